#include "meshprs/MeshPrsBuilder.h"

#include "meshprs/MeshPrsTexture.h"
#include "meshprs/MeshTexture.h"

#include <Graphic3d_TextureParams.hxx>
#include <Graphic3d_Vec3.hxx>
#include <Image_PixMap.hxx>

#include <algorithm>

namespace
{
  Standard_Byte toByte(double theComponent)
  {
    // Truncation toward zero: 0.5 gives 127.
    return static_cast<Standard_Byte>(std::clamp(theComponent, 0.0, 1.0) * 255.0);
  }
}

Handle(Graphic3d_Texture2D) MeshPrsBuilder::CreateColorscaleTexture(int theNbColors, bool theIsIntensity,
                                                                    double theLower, double theUpper,
                                                                    bool theIsInverted)
{
  // With fewer than two texels the ramp position i / (n - 1) is undefined.
  if (theNbColors < 2)
  {
    return Handle(Graphic3d_Texture2D)();
  }

  Graphic3d_Vec3d aLow(0.0, 0.0, 1.0), aMid(0.0, 1.0, 0.0), aHigh(1.0, 0.0, 0.0);
  if (theIsIntensity)
  {
    aLow = Graphic3d_Vec3d(0.0, 0.0, 0.0);
    aMid = Graphic3d_Vec3d(0.5, 0.5, 0.5);
    aHigh = Graphic3d_Vec3d(1.0, 1.0, 1.0);
  }
  if (theIsInverted)
  {
    std::swap(aLow, aHigh);
  }

  const double aRange = std::max(theUpper - theLower, 0.01);
  const double aCentre = theLower + aRange * 0.5;

  Handle(Image_PixMap) anImage = new Image_PixMap();
  if (!anImage->InitTrash(Image_Format_RGBA, Standard_Size(theNbColors), 2))
  {
    return Handle(Graphic3d_Texture2D)();
  }
  // Bottom-up: the first row in memory (v < 0.5) is the grey one.
  anImage->SetTopDown(false);

  const Graphic3d_Vec3d aGrey(0.5, 0.5, 0.5);
  Standard_Byte* aColourRow = anImage->ChangeRow(0);
  Standard_Byte* aGreyRow = anImage->ChangeRow(1);
  for (int i = 0; i < theNbColors; ++i)
  {
    const double h = double(i) / double(theNbColors - 1);
    Graphic3d_Vec3d aColour = aGrey;
    if (h >= theLower && h <= theUpper)
    {
      const double t = (h - theLower) * 2.0 / aRange;
      if (h < aCentre)
      {
        aColour = aLow * (1.0 - t) + aMid * t;
      }
      else
      {
        const double t1 = t - 1.0;
        aColour = aMid * (1.0 - t1) + aHigh * t1;
      }
    }
    Standard_Byte* aTexel = aColourRow + 4 * i;
    aTexel[0] = toByte(aColour.r());
    aTexel[1] = toByte(aColour.g());
    aTexel[2] = toByte(aColour.b());
    aTexel[3] = 255;

    Standard_Byte* aGreyTexel = aGreyRow + 4 * i;
    aGreyTexel[0] = aGreyTexel[1] = aGreyTexel[2] = 127;
    aGreyTexel[3] = 255;
  }

  Handle(MeshPrsTexture) aTexture = new MeshPrsTexture(anImage, Graphic3d_TOT_2D);
  aTexture->GetParams()->SetModulate(true);
  aTexture->GetParams()->SetFilter(Graphic3d_TOTF_BILINEAR);
  return aTexture;
}

Handle(Graphic3d_Texture2D) MeshPrsBuilder::CreateImageTexture(const TCollection_AsciiString& thePath,
                                                               const Handle(TColStd_HPackedMapOfInteger)& theFormats)
{
  return new MeshTexture(thePath, theFormats);
}
