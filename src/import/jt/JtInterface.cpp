#include "import/jt/JtInterface.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

IMPLEMENT_STANDARD_RTTIEXT(JtStream, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtLateLoaded, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtTriStripSet, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtPrimitiveSet, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtMaterial, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtShapeNode, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtPrimitiveSetNode, JtShapeNode)
IMPLEMENT_STANDARD_RTTIEXT(JtFaceTriangulation, Poly_Triangulation)
IMPLEMENT_STANDARD_RTTIEXT(JtModelNode, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtModel, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(JtModelSource, Standard_Transient)

namespace
{
  // The process-wide source: written at start-up (and by tests), read by
  // every import task; guarded by its own mutex.
  std::mutex THE_SOURCE_MUTEX;
  Handle(JtModelSource) THE_SOURCE;

  Quantity_Color screenColor(const NCollection_Vec4<float>& theRgba)
  {
    const auto aClamp = [](float theValue)
    { return std::isfinite(theValue) ? std::min(std::max(theValue, 0.0f), 1.0f) : 0.0f; };
    return Quantity_Color(aClamp(theRgba.r()), aClamp(theRgba.g()), aClamp(theRgba.b()), Quantity_TOC_sRGB);
  }
} // namespace

int JtPrimitiveSet::NbParams() const
{
  const size_t aNb = std::min({Params1Data.size() / 3, Params2Data.size() / 3, Params3Data.size() / 4});
  return int(std::min<size_t>(aNb, size_t(INT_MAX)));
}

NCollection_Vec3<float> JtPrimitiveSet::Params1(int theIndex) const
{
  const float* aData = Params1Data.data() + size_t(theIndex) * 3;
  return NCollection_Vec3<float>(aData[0], aData[1], aData[2]);
}

NCollection_Vec3<float> JtPrimitiveSet::Params2(int theIndex) const
{
  const float* aData = Params2Data.data() + size_t(theIndex) * 3;
  return NCollection_Vec3<float>(aData[0], aData[1], aData[2]);
}

NCollection_Vec4<float> JtPrimitiveSet::Params3(int theIndex) const
{
  const float* aData = Params3Data.data() + size_t(theIndex) * 4;
  return NCollection_Vec4<float>(aData[0], aData[1], aData[2], aData[3]);
}

bool JtFaceTriangulation::ConvertMaterial(const Handle(JtMaterial)& theMaterial, Graphic3d_MaterialAspect& theAspect)
{
  if (theMaterial.IsNull())
  {
    return false;
  }
  // A user-defined aspect: the default one ignores the colours set on it.
  theAspect = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_UserDefined);
  theAspect.SetAmbientColor(screenColor(theMaterial->Ambient));
  theAspect.SetDiffuseColor(screenColor(theMaterial->Diffuse));
  theAspect.SetSpecularColor(screenColor(theMaterial->Specular));
  theAspect.SetEmissiveColor(screenColor(theMaterial->Emission));
  const float anAlpha = theMaterial->Diffuse.a();
  theAspect.SetTransparency(std::isfinite(anAlpha) ? 1.0f - std::min(std::max(anAlpha, 0.0f), 1.0f) : 0.0f);
  const float aShine = theMaterial->Shininess;
  theAspect.SetShininess(std::isfinite(aShine) ? std::min(std::max(aShine, 0.0f), 1.0f) : 0.0f);
  return true;
}

Handle(JtModelSource) JtModelSource::Default()
{
  std::lock_guard<std::mutex> aLock(THE_SOURCE_MUTEX);
  return THE_SOURCE;
}

void JtModelSource::SetDefault(const Handle(JtModelSource)& theSource)
{
  std::lock_guard<std::mutex> aLock(THE_SOURCE_MUTEX);
  THE_SOURCE = theSource;
}
