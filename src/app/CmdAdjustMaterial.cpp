#include "app/CmdAdjustMaterial.h"

#include "app/Corvisto.h"

#include <Graphic3d_BSDF.hxx>
#include <Prs3d_ShadingAspect.hxx>

IMPLEMENT_STANDARD_RTTIEXT(CmdAdjustMaterial, CmdBase)

namespace
{
  //! The material of number theIndex. OCCT's table has 25 entries: a number
  //! from the settings outside it would be read past its end.
  Graphic3d_MaterialAspect materialOf(int theIndex)
  {
    if (theIndex == int(Graphic3d_NameOfMaterial_UserDefined))
    {
      Graphic3d_MaterialAspect aGlass(Graphic3d_NameOfMaterial_Glass);
      aGlass.SetColor(Quantity_Color(0.45, 0.4, 0.02745, Quantity_TOC_sRGB));
      const Graphic3d_Vec3& anAbsorption = aGlass.DiffuseColor();
      aGlass.SetBSDF(Graphic3d_BSDF::CreateGlass(Graphic3d_Vec3(1.0f), anAbsorption, 0.5f, aGlass.RefractionIndex()));
      return aGlass;
    }
    if (theIndex >= 0 && theIndex < int(Graphic3d_NameOfMaterial_UserDefined))
    {
      return Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial(theIndex));
    }
    return Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_DEFAULT);
  }
}

CmdAdjustMaterial::CmdAdjustMaterial(Corvisto* theController)
: CmdBase(theController, nullptr)
{
}

CmdResult CmdAdjustMaterial::perform()
{
  if (myController == nullptr || myController->defaultStyle.IsNull())
  {
    return CmdResult_Fail;
  }
  OcctDefaultStyle& aStyle = *myController->defaultStyle;
  Graphic3d_MaterialAspect aMaterial = materialOf(aStyle.materialIndex);
  aStyle.material = aMaterial;

  const opencascade::handle<Graphic3d_SequenceOfHClipPlane>& aPlanes = myController->clipPlanes;
  const bool isCapped =
    !aPlanes.IsNull() && !aPlanes->IsEmpty() && aPlanes->First()->IsOn() && aPlanes->First()->IsCapping();
  if (aStyle.isCappingOnly && isCapped)
  {
    aMaterial.SetTransparency(1.0f);
  }
  if (aStyle.ShadingAspect().IsNull())
  {
    aStyle.SetShadingAspect(new Prs3d_ShadingAspect());
  }
  aStyle.ShadingAspect()->SetMaterial(aMaterial, Aspect_TOFM_BOTH_SIDE);
  return CmdResult_Done;
}
