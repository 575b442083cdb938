#include "viewer/CafShapeEmptySensitive.h"

IMPLEMENT_STANDARD_RTTIEXT(CafShapeEmptySensitive, Select3D_SensitiveEntity)
