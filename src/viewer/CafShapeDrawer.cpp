#include "viewer/CafShapeDrawer.h"

#include "meshprs/MeshPrsBuilder.h"
#include "meshprs/MeshTexture.h"

#include <Graphic3d_TextureParams.hxx>
#include <OSD_File.hxx>
#include <OSD_Path.hxx>
#include <Prs3d_IsoAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <algorithm>
#include <cmath>

IMPLEMENT_STANDARD_RTTIEXT(CafShapeDrawer, AIS_ColoredDrawer)

namespace
{
  //! Colour arithmetic is done on screen (sRGB) values, where the blend
  //! weights and distance thresholds were chosen.
  struct Srgb
  {
    double r = 0.0, g = 0.0, b = 0.0;

    explicit Srgb(const Quantity_Color& theColor) { theColor.Values(r, g, b, Quantity_TOC_sRGB); }
    Srgb(double theR, double theG, double theB)
    : r(theR),
      g(theG),
      b(theB)
    {
    }

    Quantity_Color ToColor() const { return Quantity_Color(r, g, b, Quantity_TOC_sRGB); }

    double SquareDistance(const Srgb& theOther) const
    {
      return (r - theOther.r) * (r - theOther.r) + (g - theOther.g) * (g - theOther.g)
             + (b - theOther.b) * (b - theOther.b);
    }
  };

  //! The selected look: the colour moved 70 % of the way to white; when that
  //! is hardly distinguishable from the colour, its contrast colour.
  Quantity_Color selectedLook(const Quantity_Color& theColor)
  {
    const Srgb aSrc(theColor);
    const double aWhite = 0.7;
    const double aKeep = 1.0 - aWhite;
    const Srgb aBlend(std::clamp(aSrc.r * aKeep + aWhite, 0.0, 1.0), std::clamp(aSrc.g * aKeep + aWhite, 0.0, 1.0),
                      std::clamp(aSrc.b * aKeep + aWhite, 0.0, 1.0));
    if (aBlend.SquareDistance(aSrc) < 0.01)
    {
      return CafShapeDrawer::contrastColor(theColor, 0.25);
    }
    return aBlend.ToColor();
  }

  //! Pixel formats whose images carry an alpha channel.
  bool hasAlpha(Image_Format theFormat)
  {
    switch (theFormat)
    {
    case Image_Format_Alpha:
    case Image_Format_RGBA:
    case Image_Format_BGRA:
    case Image_Format_AlphaF:
    case Image_Format_RGBAF:
    case Image_Format_BGRAF:
    case Image_Format_RGBAF_half:
      return true;
    default:
      return false;
    }
  }

  //! A texture naming a file that is not there would fail on every frame.
  bool isRegularFile(const TCollection_AsciiString& thePath)
  {
    OSD_File aFile{OSD_Path(thePath)};
    return aFile.Exists() && aFile.KindOfFile() == OSD_FILE;
  }

  Handle(Prs3d_LineAspect) copyLineAspect(const Handle(Prs3d_LineAspect)& theSrc)
  {
    Handle(Prs3d_LineAspect) anAspect = new Prs3d_LineAspect(Quantity_NOC_BLACK, Aspect_TOL_SOLID, 1.0);
    if (!theSrc.IsNull())
    {
      *anAspect->Aspect() = *theSrc->Aspect();
    }
    return anAspect;
  }

  Handle(Prs3d_IsoAspect) copyIsoAspect(const Handle(Prs3d_IsoAspect)& theSrc)
  {
    Handle(Prs3d_IsoAspect) anAspect = new Prs3d_IsoAspect(Quantity_NOC_GRAY75, Aspect_TOL_SOLID, 0.5, 1);
    if (!theSrc.IsNull())
    {
      *anAspect->Aspect() = *theSrc->Aspect();
      anAspect->SetNumber(theSrc->Number());
    }
    return anAspect;
  }
}

CafShapeDrawer::CafShapeDrawer(const Handle(Prs3d_Drawer)& theParent, const CafShapeStyle& theStyle)
: AIS_ColoredDrawer(theParent),
  style(theStyle),
  textureAlpha(0),
  isDrawnSelected(theStyle.isDrawnSelected)
{
  SetHidden(!theStyle.IsVisible());

  Handle(Graphic3d_AspectFillArea3d) aFill = new Graphic3d_AspectFillArea3d();
  if (!theParent.IsNull() && !theParent->ShadingAspect().IsNull())
  {
    *aFill = *theParent->ShadingAspect()->Aspect();
  }
  SetShadingAspect(new Prs3d_ShadingAspect(aFill));

  const bool hasParent = !theParent.IsNull();
  SetLineAspect(copyLineAspect(hasParent ? theParent->LineAspect() : Handle(Prs3d_LineAspect)()));
  SetWireAspect(copyLineAspect(hasParent ? theParent->WireAspect() : Handle(Prs3d_LineAspect)()));
  SetFreeBoundaryAspect(copyLineAspect(hasParent ? theParent->FreeBoundaryAspect() : Handle(Prs3d_LineAspect)()));
  SetUnFreeBoundaryAspect(copyLineAspect(hasParent ? theParent->UnFreeBoundaryAspect() : Handle(Prs3d_LineAspect)()));
  SetUIsoAspect(copyIsoAspect(hasParent ? theParent->UIsoAspect() : Handle(Prs3d_IsoAspect)()));
  SetVIsoAspect(copyIsoAspect(hasParent ? theParent->VIsoAspect() : Handle(Prs3d_IsoAspect)()));

  SetAutoTriangulation(false);
  Init();
}

CafShapeDrawer::~CafShapeDrawer() = default;

Handle(OcctDefaultStyle) CafShapeDrawer::defaultStyle() const { return OcctDefaultStyle::FromChain(myLink); }

Quantity_Color CafShapeDrawer::contrastColor(const Quantity_Color& theColor, double theStep)
{
  const Srgb aSrc(theColor);
  const Srgb aLighter(std::min(aSrc.r + theStep, 1.0), std::min(aSrc.g + theStep, 1.0),
                      std::min(aSrc.b + theStep, 1.0));
  const Srgb aDarker(std::max(aSrc.r - theStep, 0.0), std::max(aSrc.g - theStep, 0.0), std::max(aSrc.b - theStep, 0.0));
  return aDarker.SquareDistance(aSrc) > aLighter.SquareDistance(aSrc) ? aDarker.ToColor() : aLighter.ToColor();
}

void CafShapeDrawer::Init()
{
  const Handle(OcctDefaultStyle) aDefStyle = defaultStyle();
  Handle(Graphic3d_Texture2D) aTexture;
  if (!aDefStyle.IsNull() && !aDefStyle->colorScaleProperty.IsNull())
  {
    const Handle(MeshData_Property)& aProp = aDefStyle->colorScaleProperty;
    aTexture = MeshPrsBuilder::CreateColorscaleTexture(128, aProp->Name.IsEqual("intensity"), aProp->ColorRangeLower,
                                                       aProp->ColorRangeUpper, aProp->IsInverted);
  }
  else if (!aDefStyle.IsNull() && aDefStyle->toShowNodalAttributes && !style.texturePath.IsEmpty()
           && isRegularFile(style.texturePath))
  {
    aTexture = MeshPrsBuilder::CreateImageTexture(style.texturePath, aDefStyle->textureFormats);
    if (!aTexture.IsNull())
    {
      const int aLevel = std::clamp(aDefStyle->textureAnisotropy, int(Graphic3d_LOTA_OFF), int(Graphic3d_LOTA_QUALITY));
      aTexture->GetParams()->SetAnisoFilter(Graphic3d_LevelOfTextureAnisotropy(aLevel));
      if (textureAlpha == 0 && aDefStyle->toBlendRgbaTextures)
      {
        textureAlpha = 1;
        if (Handle(MeshTexture) anImageTexture = Handle(MeshTexture)::DownCast(aTexture))
        {
          const Handle(Image_PixMap) anImage = anImageTexture->ProbeImage();
          if (!anImage.IsNull() && hasAlpha(anImage->Format()))
          {
            textureAlpha = 3;
          }
        }
      }
    }
  }

  const Handle(Graphic3d_AspectFillArea3d)& aFill = myShadingAspect->Aspect();
  if (!aTexture.IsNull())
  {
    aFill->SetTextureMap(aTexture);
    aFill->SetTextureMapOn();
  }
  else
  {
    aFill->SetTextureMapOff();
  }
  Update();
}

void CafShapeDrawer::Update()
{
  const Handle(OcctDefaultStyle) aDefStyle = defaultStyle();
  const bool toUseStyleColors = aDefStyle.IsNull() || aDefStyle->toUseStyleColors;

  Graphic3d_MaterialAspect aMat = !myLink.IsNull() && !myLink->ShadingAspect().IsNull()
                                    ? myLink->ShadingAspect()->Aspect()->FrontMaterial()
                                    : myShadingAspect->Aspect()->FrontMaterial();
  const Quantity_Color& aSurf = style.GetColorSurf();
  const float anAlpha = style.GetColorSurfRGBA().Alpha();
  const Quantity_Color& aCurv = style.GetColorCurv();

  Quantity_Color aFace = toUseStyleColors ? aSurf : aMat.DiffuseColor();
  Quantity_Color anEdge = aCurv;
  if (isDrawnSelected)
  {
    // Deliberately from the style colour, even when the face colour came
    // from the material.
    aFace = selectedLook(aSurf);
    anEdge = selectedLook(aCurv);
  }

  myUnFreeBoundaryAspect->SetColor(anEdge);
  myFreeBoundaryAspect->SetColor(anEdge);
  myWireAspect->SetColor(anEdge);

  if (toUseStyleColors && style.material.Name() != Graphic3d_NameOfMaterial_DEFAULT)
  {
    aMat = style.material;
  }
  if (aMat.DiffuseColor() != aFace)
  {
    aMat.SetColor(aFace);
  }
  // The alpha comes from model files: out of range it must neither throw nor
  // store NaN. NaN and values of 1 or more leave the material opaque.
  if (toUseStyleColors && anAlpha < 1.0f)
  {
    aMat.SetTransparency(std::clamp(1.0f - anAlpha, 0.0f, 1.0f));
  }
  if (textureAlpha == 3 && 1.0f - aMat.Transparency() >= 1.0f)
  {
    // Nearly opaque, so that the image's own alpha blends.
    aMat.SetTransparency(0.00999999f);
  }
  if (!aDefStyle.IsNull() && !aDefStyle->colorScaleProperty.IsNull())
  {
    // The colour scale must not be tinted by the style colour.
    aMat = Graphic3d_MaterialAspect(Graphic3d_NOM_PLASTIC);
    aMat.SetAmbientColor(Quantity_Color(0.7, 0.7, 0.7, Quantity_TOC_RGB));
    aMat.SetDiffuseColor(Quantity_Color(0.7, 0.7, 0.7, Quantity_TOC_RGB));
    aMat.SetSpecularColor(Quantity_Color(Quantity_NOC_BLACK));
    aMat.SetEmissiveColor(Quantity_Color(Quantity_NOC_BLACK));
    aFace = Quantity_Color(Quantity_NOC_WHITE);
  }

  const Handle(Graphic3d_AspectFillArea3d)& aFill = myShadingAspect->Aspect();
  aFill->SetInteriorColor(aFace);
  aFill->SetFrontMaterial(aMat);
  myUIsoAspect->SetColor(aFace);
  myVIsoAspect->SetColor(aFace);
}
