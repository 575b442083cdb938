// Renders the material previews of the materials panel at build time: a
// sphere shaded in software from OCCT's own material table, so that the
// previews follow the colours the viewer really uses. Needs no display and no
// GL: Phong shading of an analytic sphere into a QImage.
//
// usage: vmx_materialpreview <output folder> <size>...
// writes <folder>/<name>_<size>px.png for every material and size.
#include <Graphic3d_MaterialAspect.hxx>
#include <Quantity_Color.hxx>

#include <QDir>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
  struct PreviewMaterial
  {
    const char*              file;
    Graphic3d_NameOfMaterial material;
  };

  // The file names are the ones the materials panel asks for.
  const PreviewMaterial THE_MATERIALS[] = {
    { "aluminium", Graphic3d_NameOfMaterial_Aluminum },
    { "brass", Graphic3d_NameOfMaterial_Brass },
    { "bronze", Graphic3d_NameOfMaterial_Bronze },
    { "charcoal", Graphic3d_NameOfMaterial_Charcoal },
    { "chrome", Graphic3d_NameOfMaterial_Chrome },
    { "copper", Graphic3d_NameOfMaterial_Copper },
    { "diamond", Graphic3d_NameOfMaterial_Diamond },
    { "glass", Graphic3d_NameOfMaterial_Glass },
    { "gold", Graphic3d_NameOfMaterial_Gold },
    { "ionized", Graphic3d_NameOfMaterial_Ionized },
    { "jade", Graphic3d_NameOfMaterial_Jade },
    { "metalized", Graphic3d_NameOfMaterial_Metalized },
    { "neon", Graphic3d_NameOfMaterial_Neon },
    { "obsidian", Graphic3d_NameOfMaterial_Obsidian },
    { "pewter", Graphic3d_NameOfMaterial_Pewter },
    { "plaster", Graphic3d_NameOfMaterial_Plastered },
    { "plastified", Graphic3d_NameOfMaterial_Plastified },
    { "satined", Graphic3d_NameOfMaterial_Satin },
    { "shiny_plastified", Graphic3d_NameOfMaterial_ShinyPlastified },
    { "silver", Graphic3d_NameOfMaterial_Silver },
    { "steel", Graphic3d_NameOfMaterial_Steel },
    { "stone", Graphic3d_NameOfMaterial_Stone },
    { "water", Graphic3d_NameOfMaterial_Water },
  };

  struct Rgb
  {
    double r = 0.0, g = 0.0, b = 0.0;
  };

  Rgb operator+(const Rgb& theA, const Rgb& theB) { return { theA.r + theB.r, theA.g + theB.g, theA.b + theB.b }; }
  Rgb operator*(const Rgb& theA, double theK) { return { theA.r * theK, theA.g * theK, theA.b * theK }; }
  Rgb operator*(const Rgb& theA, const Rgb& theB) { return { theA.r * theB.r, theA.g * theB.g, theA.b * theB.b }; }

  Rgb toRgb(const Quantity_Color& theColor)
  {
    // Quantity_Color keeps linear RGB in 7.6.
    return { theColor.Red(), theColor.Green(), theColor.Blue() };
  }

  double linearToSrgb(double theValue)
  {
    const double aValue = std::clamp(theValue, 0.0, 1.0);
    return aValue <= 0.0031308 ? aValue * 12.92 : 1.055 * std::pow(aValue, 1.0 / 2.4) - 0.055;
  }

  //! The shading terms of one material; aspect materials take the object's
  //! colour in the viewer, so their preview is shaded on a neutral grey.
  struct Shading
  {
    Rgb    ambient, diffuse, specular, emissive;
    double shininess = 0.0;
    double alpha = 1.0;
  };

  Shading shadingOf(Graphic3d_NameOfMaterial theName)
  {
    const Graphic3d_MaterialAspect aMat(theName);
    Shading aShading;
    aShading.ambient = toRgb(aMat.AmbientColor());
    aShading.diffuse = toRgb(aMat.DiffuseColor());
    aShading.specular = toRgb(aMat.SpecularColor());
    aShading.emissive = toRgb(aMat.EmissiveColor());
    aShading.shininess = std::max(1.0, double(aMat.Shininess()) * 128.0);
    aShading.alpha = double(aMat.Alpha());
    if (aMat.MaterialType(Graphic3d_MATERIAL_ASPECT))
    {
      const Rgb aGrey { 0.5, 0.5, 0.5 };
      aShading.ambient = aShading.ambient * aGrey;
      aShading.diffuse = aShading.diffuse * aGrey;
      aShading.emissive = aShading.emissive * aGrey;
    }
    return aShading;
  }

  //! The background behind a transparent sphere: a light checker, so that
  //! the see-through materials read as such.
  Rgb checkerAt(double theX, double theY, int theSize)
  {
    const int aCell = std::max(2, theSize / 6);
    const bool isDark = ((int(theX) / aCell) + (int(theY) / aCell)) % 2 == 1;
    const double aLinear = isDark ? 0.25 : 0.8;
    return { aLinear, aLinear, aLinear };
  }

  //! Linear colour and coverage of one sample point; coverage 0 outside the sphere.
  bool shadeSample(const Shading& theShading, double theX, double theY, int theSize, Rgb& theColor)
  {
    const double aRadius = theSize * 0.46;
    const double aCentre = theSize * 0.5;
    const double aNx = (theX - aCentre) / aRadius;
    const double aNy = (aCentre - theY) / aRadius;
    const double aR2 = aNx * aNx + aNy * aNy;
    if (aR2 > 1.0)
    {
      return false;
    }
    const double aNz = std::sqrt(1.0 - aR2);
    // A directional light from the upper left front, the viewer along +Z.
    const double aLx = -0.45, aLy = 0.55, aLz = 0.70;
    const double aLen = std::sqrt(aLx * aLx + aLy * aLy + aLz * aLz);
    const double aNdotL = std::max(0.0, (aNx * aLx + aNy * aLy + aNz * aLz) / aLen);
    double aHx = aLx / aLen, aHy = aLy / aLen, aHz = aLz / aLen + 1.0;
    const double aHLen = std::sqrt(aHx * aHx + aHy * aHy + aHz * aHz);
    aHx /= aHLen;
    aHy /= aHLen;
    aHz /= aHLen;
    const double aNdotH = std::max(0.0, aNx * aHx + aNy * aHy + aNz * aHz);
    const double aSpec = aNdotL > 0.0 ? std::pow(aNdotH, theShading.shininess) : 0.0;
    Rgb aColor = theShading.ambient * 0.35 + theShading.diffuse * aNdotL + theShading.specular * aSpec
               + theShading.emissive;
    if (theShading.alpha < 1.0)
    {
      aColor = aColor * theShading.alpha + checkerAt(theX, theY, theSize) * (1.0 - theShading.alpha);
    }
    theColor = aColor;
    return true;
  }

  QImage renderPreview(const Shading& theShading, int theSize)
  {
    const int aSub = 4; // samples per pixel and axis, for smooth edges
    QImage anImage(theSize, theSize, QImage::Format_ARGB32);
    for (int aY = 0; aY < theSize; ++aY)
    {
      QRgb* aLine = reinterpret_cast<QRgb*>(anImage.scanLine(aY));
      for (int aX = 0; aX < theSize; ++aX)
      {
        Rgb aSum;
        int aCovered = 0;
        for (int aSy = 0; aSy < aSub; ++aSy)
        {
          for (int aSx = 0; aSx < aSub; ++aSx)
          {
            Rgb aSample;
            if (shadeSample(theShading, aX + (aSx + 0.5) / aSub, aY + (aSy + 0.5) / aSub, theSize, aSample))
            {
              aSum = aSum + aSample;
              ++aCovered;
            }
          }
        }
        if (aCovered == 0)
        {
          aLine[aX] = qRgba(0, 0, 0, 0);
          continue;
        }
        const Rgb aMean = aSum * (1.0 / aCovered);
        aLine[aX] = qRgba(int(std::lround(linearToSrgb(aMean.r) * 255.0)),
                          int(std::lround(linearToSrgb(aMean.g) * 255.0)),
                          int(std::lround(linearToSrgb(aMean.b) * 255.0)), (255 * aCovered) / (aSub * aSub));
      }
    }
    return anImage;
  }
}

int main(int theArgc, char** theArgv)
{
  if (theArgc < 3)
  {
    std::fprintf(stderr, "usage: vmx_materialpreview <output folder> <size>...\n");
    return 2;
  }
  const QString aFolder = QString::fromLocal8Bit(theArgv[1]);
  if (!QDir().mkpath(aFolder))
  {
    std::fprintf(stderr, "vmx_materialpreview: cannot create %s\n", theArgv[1]);
    return 1;
  }
  std::vector<int> aSizes;
  for (int anArg = 2; anArg < theArgc; ++anArg)
  {
    const int aSize = std::atoi(theArgv[anArg]);
    if (aSize < 8 || aSize > 1024)
    {
      std::fprintf(stderr, "vmx_materialpreview: bad size %s\n", theArgv[anArg]);
      return 2;
    }
    aSizes.push_back(aSize);
  }
  for (const PreviewMaterial& aMaterial : THE_MATERIALS)
  {
    const Shading aShading = shadingOf(aMaterial.material);
    for (int aSize : aSizes)
    {
      const QString aPath = QString("%1/%2_%3px.png").arg(aFolder, QString::fromLatin1(aMaterial.file)).arg(aSize);
      if (!renderPreview(aShading, aSize).save(aPath, "PNG"))
      {
        std::fprintf(stderr, "vmx_materialpreview: cannot write %s\n", qPrintable(aPath));
        return 1;
      }
    }
  }
  return 0;
}
