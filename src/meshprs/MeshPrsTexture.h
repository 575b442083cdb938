#ifndef VMX_MESHPRS_MESHPRSTEXTURE_H
#define VMX_MESHPRS_MESHPRSTEXTURE_H

#include <Graphic3d_Texture2D.hxx>
#include <Image_PixMap.hxx>

// A 2D texture over a pixmap generated in memory (the colour scale); exists only
// to reach the base's constructor from a pixmap and a texture type.
class MeshPrsTexture : public Graphic3d_Texture2D
{
  DEFINE_STANDARD_RTTIEXT(MeshPrsTexture, Graphic3d_Texture2D)
public:
  MeshPrsTexture(const Handle(Image_PixMap)& thePixMap, Graphic3d_TypeOfTexture theType)
  : Graphic3d_Texture2D(thePixMap, theType)
  {
  }
};

DEFINE_STANDARD_HANDLE(MeshPrsTexture, Graphic3d_Texture2D)

#endif
