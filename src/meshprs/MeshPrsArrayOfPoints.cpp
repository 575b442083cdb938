#include "meshprs/MeshPrsArrayOfPoints.h"

IMPLEMENT_STANDARD_RTTIEXT(MeshPrsArrayOfPoints, Graphic3d_ArrayOfPrimitives)
