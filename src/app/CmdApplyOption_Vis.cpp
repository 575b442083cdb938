// The visualization applier of CmdApplyOption.
#include "app/CmdApplyOption.h"

#include "app/Corvisto.h"
#include "models/OptionListModel.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <cmath>

namespace
{
  //! Stores theValue in the requested rendering parameters and puts it on the
  //! view (with a redraw) when the view shows another value or when asked
  //! not to compare.
  template <typename T>
  void setViewParam(Corvisto& theCtrl, T Graphic3d_RenderingParams::*theField, T theValue, bool theToCompare = true)
  {
    theCtrl.renderSettings.renderParams.*theField = theValue;
    if (!theCtrl.view.IsNull() && (!theToCompare || !(theCtrl.view->RenderingParams().*theField == theValue)))
    {
      theCtrl.view->ChangeRenderingParams().*theField = theValue;
      theCtrl.invalidateView();
    }
  }

  const char* const THE_MESHER_FLAGS[] = {"isMesherInParallel", "isMesherAdaptiveMin", "isMesherInternalVerticesMode",
                                          "isMesherControlSurfaceDeflection"};

  Standard_Boolean& mesherFlag(IMeshTools_Parameters& theParams, int theIndex)
  {
    switch (theIndex)
    {
    case 0:
      return theParams.InParallel;
    case 1:
      return theParams.AdjustMinSize;
    case 2:
      return theParams.InternalVerticesMode;
    default:
      return theParams.ControlSurfaceDeflection;
    }
  }
}

void CmdApplyOption::locked(const std::function<void()>& theWork)
{
  performLocked(
    [&theWork]()
    {
      theWork();
      return CmdResult_Done;
    });
}

bool CmdApplyOption::applyMesherOption()
{
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  const int anInt = myValue.toInt();
  const bool aBool = myValue.toBool();
  for (int aFlag = 0; aFlag < 4; ++aFlag)
  {
    if (anId == QLatin1String(THE_MESHER_FLAGS[aFlag]))
    {
      if (bool(mesherFlag(aCtrl.defaultStyle->meshParameters, aFlag)) != aBool)
      {
        locked([&]() { mesherFlag(aCtrl.defaultStyle->meshParameters, aFlag) = aBool; });
      }
      return true;
    }
  }
  if (anId == QLatin1String("meshQuality"))
  {
    locked(
      [&]()
      {
        if (aCtrl.OptionSwitches().meshQuality.exchange(anInt) != anInt)
        {
          setMeshQuality(&aCtrl);
        }
      });
  }
  else if (anId == QLatin1String("mesherMinSize"))
  {
    aCtrl.OptionSwitches().mesherMinSizeLevel = anInt;
    updateMesherMinSize();
  }
  else if (anId == QLatin1String("isoOnMesh"))
  {
    setIsoOnMesh(aBool);
  }
  else
  {
    return false;
  }
  return true;
}

bool CmdApplyOption::applyRayTracingOption()
{
  Corvisto& aCtrl = *myController;
  const int anInt = myValue.toInt();
  const bool aBool = myValue.toBool();
  const Graphic3d_RenderingParams& aParams = aCtrl.renderSettings.renderParams;
  auto is = [this](const char* theId) { return myOptionId == QLatin1String(theId); };
  if (is("raytracingRender"))
  {
    aCtrl.setRayTracingMode(anInt);
  }
  else if (is("isAdaptiveRayTraceAA"))
  {
    locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::IsAntialiasingEnabled, Standard_Boolean(aBool)); });
  }
  else if (is("isReflectionRender"))
  {
    locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::IsReflectionEnabled, Standard_Boolean(aBool)); });
  }
  else if (is("isShadowRender"))
  {
    locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::IsShadowEnabled, Standard_Boolean(aBool)); });
  }
  else if (is("raytracingDepth"))
  {
    locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::RaytracingDepth, Standard_Integer(anInt)); });
  }
  else if (is("pathTracingMin") || is("pathTracingMax"))
  {
    locked(
      [&]()
      {
        (is("pathTracingMin") ? aCtrl.redraw.pathTracingMin : aCtrl.redraw.pathTracingMax) = anInt;
        aCtrl.updateWindow();
      });
  }
  else if (is("isTwoSidedBsdf"))
  {
    if (bool(aParams.TwoSidedBsdfModels) != aBool)
    {
      locked([&]()
             { setViewParam(aCtrl, &Graphic3d_RenderingParams::TwoSidedBsdfModels, Standard_Boolean(aBool), false); });
    }
  }
  else if (is("isAdaptiveScreenSampling"))
  {
    if (bool(aParams.AdaptiveScreenSampling) != aBool)
    {
      locked(
        [&]()
        { setViewParam(aCtrl, &Graphic3d_RenderingParams::AdaptiveScreenSampling, Standard_Boolean(aBool), false); });
    }
  }
  else
  {
    return false;
  }
  return true;
}

bool CmdApplyOption::applyRenderingOption()
{
  if (applyMesherOption() || applyRayTracingOption())
  {
    return true;
  }
  Corvisto& aCtrl = *myController;
  const int anInt = myValue.toInt();
  const bool aBool = myValue.toBool();
  const Graphic3d_RenderingParams& aParams = aCtrl.renderSettings.renderParams;
  auto is = [this](const char* theId) { return myOptionId == QLatin1String(theId); };
  if (is("isHighLightQuality2"))
  {
    locked(
      [&]()
      {
        if (aCtrl.setHighLightQuality(aBool))
        {
          aCtrl.updateWindow();
        }
      });
  }
  else if (is("isVSyncOn"))
  {
    aCtrl.renderSettings.swapIntervalSetting = aBool ? 1 : 0;
  }
  else if (is("toEnableDepthPrepass"))
  {
    if (bool(aParams.ToEnableDepthPrepass) != aBool)
    {
      locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::ToEnableDepthPrepass, Standard_Boolean(aBool)); });
    }
  }
  else if (is("toEnableOit"))
  {
    const Graphic3d_RenderTransparentMethod aMethod = aBool ? Graphic3d_RTM_BLEND_OIT : Graphic3d_RTM_BLEND_UNORDERED;
    if (aParams.TransparencyMethod != aMethod)
    {
      locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::TransparencyMethod, aMethod); });
    }
  }
  else if (is("weightOitDepthFactor"))
  {
    const Standard_ShortReal aFactor = Standard_ShortReal(anInt * 0.01);
    if (std::abs(aFactor - aParams.OitDepthFactor) > 0.001f)
    {
      locked([&]() { setViewParam(aCtrl, &Graphic3d_RenderingParams::OitDepthFactor, aFactor); });
    }
  }
  else if (is("isPerspective"))
  {
    setPerspective(aBool);
  }
  else if (is("fieldOfView"))
  {
    locked([&]() { aCtrl.renderSettings.fieldOfView = anInt; });
  }
  else if (is("cullingDistance") || is("cullingSize"))
  {
    const bool isDistance = is("cullingDistance");
    const float aFraction = float(anInt * 0.01);
    const bool isChanged = isDistance ? std::abs(aFraction - aCtrl.renderSettings.cullingDistance) > 0.001f
                                      : anInt != aCtrl.renderSettings.cullingSize;
    if (isChanged)
    {
      locked(
        [&]()
        {
          if (isDistance)
          {
            aCtrl.renderSettings.cullingDistance = aFraction;
          }
          else
          {
            aCtrl.renderSettings.cullingSize = anInt;
          }
          if (!aCtrl.view.IsNull())
          {
            aCtrl.updateCulling();
            aCtrl.invalidateView();
          }
        });
    }
  }
  else if (is("navigateMode"))
  {
    aCtrl.setNavigationMode(anInt);
  }
  else
  {
    return false;
  }
  return true;
}

bool CmdApplyOption::applyStereoOption()
{
  Corvisto& aCtrl = *myController;
  const int anInt = myValue.toInt();
  const bool aBool = myValue.toBool();
  auto is = [this](const char* theId) { return myOptionId == QLatin1String(theId); };
  if (is("stereoMode"))
  {
    if (anInt != 0)
    {
      if (OptionListModel* aVis = aCtrl.visOptionsModel())
      {
        aVis->setOptionValue(QStringLiteral("isPerspective"), true);
      }
    }
    setStereoMode(anInt);
  }
  else if (is("stereoOutRev"))
  {
    Graphic3d_RenderingParams& aParams = aCtrl.renderSettings.renderParams;
    locked(
      [&]()
      {
        if (bool(aParams.ToReverseStereo) != aBool)
        {
          aParams.ToReverseStereo = aBool;
          aCtrl.invalidateView();
        }
      });
  }
  else if (is("stereoCamIOD"))
  {
    setStereoIOD(anInt);
  }
  else if (is("stereoCamZFocus"))
  {
    setStereoZFocus(anInt);
  }
  else
  {
    return false;
  }
  return true;
}

void CmdApplyOption::applyVisualizationOption()
{
  if (applyRenderingOption() || applyStereoOption())
  {
    return;
  }
  Corvisto& aCtrl = *myController;
  const QString& anId = myOptionId;
  const int anInt = myValue.toInt();
  const bool aBool = myValue.toBool();
  Graphic3d_RenderingParams& aParams = aCtrl.renderSettings.renderParams;
  auto is = [&anId](const char* theId) { return anId == QLatin1String(theId); };
  if (is("antialiasingMode"))
  {
    const int aSamples = (anInt >= 1 && anInt <= 3) ? (1 << anInt) : 0;
    locked(
      [&]()
      {
        if (aParams.NbMsaaSamples != aSamples)
        {
          aParams.NbMsaaSamples = aSamples;
          aCtrl.invalidateView();
        }
      });
  }
  else if (is("textureAnisoFilter"))
  {
    if (anInt >= 0 && anInt <= 3 && anInt != aCtrl.defaultStyle->textureAnisotropy)
    {
      locked(
        [&]()
        {
          aCtrl.defaultStyle->textureAnisotropy = anInt;
          updateTextures();
        });
    }
  }
  else if (is("toBlendRgbaTextures"))
  {
    if (aCtrl.defaultStyle->toBlendRgbaTextures != aBool)
    {
      locked(
        [&]()
        {
          aCtrl.defaultStyle->toBlendRgbaTextures = aBool;
          updateTextures();
        });
    }
  }
  else if (is("supersamplingMode"))
  {
    static const float THE_SCALES[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
    const float aScale = (anInt >= 0 && anInt <= 5) ? THE_SCALES[anInt] : 1.0f;
    locked(
      [&]()
      {
        if (aParams.RenderResolutionScale != aScale)
        {
          aParams.RenderResolutionScale = aScale;
          aCtrl.invalidateView();
        }
      });
  }
  else if (is("freeNodesStyle"))
  {
    if (anInt >= 0 && anInt <= 2 && anInt != int(aCtrl.defaultStyle->freeNodesStyle))
    {
      locked([&]() { aCtrl.defaultStyle->SetFreeNodesStyle(OcctDefaultStyle::MarkerStyle(anInt)); });
    }
  }
  else if (is("meshEdgesLimit"))
  {
    setMeshEdgesLimit(anInt);
  }
  else if (is("toShowCapping"))
  {
    aCtrl.SetClipPlaneCapping(aBool);
  }
  else if (is("isCappingWithTexture"))
  {
    updateCappingTexture(aBool);
  }
  else if (is("isCappingGlobalMaterial"))
  {
    setCappingGlobalMaterial(aBool);
  }
  else if (is("faceColor") || is("edgeColor"))
  {
    SetSelectionColor(&aCtrl, myValue, is("faceColor"));
  }
  else if (!is("clippingPlaneColor"))
  {
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString(
        (QStringLiteral("Internal Error. Unhandled visualization option \n") + anId).toUtf8().constData()),
      Message_Fail);
  }
}
