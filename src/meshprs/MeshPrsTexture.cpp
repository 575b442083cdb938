#include "meshprs/MeshPrsTexture.h"

IMPLEMENT_STANDARD_RTTIEXT(MeshPrsTexture, Graphic3d_Texture2D)
