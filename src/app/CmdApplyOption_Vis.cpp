// The visualization handlers of CmdApplyOption: rendering, meshing, ray
// tracing, stereoscopic output, textures, capping and selection colours.
#include "app/CmdApplyOption.h"

#include "app/CmdApplyOption_RenderParam.h"
#include "app/Corvisto.h"
#include "models/OptionIds.h"
#include "models/OptionListModel.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <cmath>

struct CmdApplyOption::VisualizationHandlers
{
  //! A row with nothing to apply here.
  static void nothing(CmdApplyOption&) {}

  //! The flag of a mesher switch, by id.
  static Standard_Boolean& mesherFlag(IMeshTools_Parameters& theParams, const QString& theId)
  {
    if (theId == QLatin1String(OptionIds::IsMesherInParallel))
    {
      return theParams.InParallel;
    }
    if (theId == QLatin1String(OptionIds::IsMesherAdaptiveMin))
    {
      return theParams.AdjustMinSize;
    }
    if (theId == QLatin1String(OptionIds::IsMesherInternalVerticesMode))
    {
      return theParams.InternalVerticesMode;
    }
    return theParams.ControlSurfaceDeflection;
  }

  static void mesherSwitch(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool aBool = theCmd.myValue.toBool();
    if (bool(mesherFlag(aCtrl.defaultStyle->meshParameters, theCmd.myOptionId)) != aBool)
    {
      theCmd.locked([&]() { mesherFlag(aCtrl.defaultStyle->meshParameters, theCmd.myOptionId) = aBool; });
    }
  }

  static void meshQuality(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const int anInt = theCmd.myValue.toInt();
    theCmd.locked(
      [&]()
      {
        if (aCtrl.OptionSwitches().meshQuality.exchange(anInt) != anInt)
        {
          setMeshQuality(&aCtrl);
        }
      });
  }

  static void mesherMinSize(CmdApplyOption& theCmd)
  {
    theCmd.myController->OptionSwitches().mesherMinSizeLevel = theCmd.myValue.toInt();
    theCmd.updateMesherMinSize();
  }

  static void isoOnMesh(CmdApplyOption& theCmd) { theCmd.setIsoOnMesh(theCmd.myValue.toBool()); }

  static void rayTracing(CmdApplyOption& theCmd) { theCmd.myController->setRayTracingMode(theCmd.myValue.toInt()); }

  //! A switch of the rendering parameters, put on the view at once.
  template <Standard_Boolean Graphic3d_RenderingParams::*theField> static void viewSwitch(CmdApplyOption& theCmd)
  {
    const Standard_Boolean aValue = theCmd.myValue.toBool();
    theCmd.locked([&]() { theCmd.setViewParam(theField, aValue); });
  }

  //! A path-tracing switch: the view's copy is rewritten, without comparing,
  //! when the requested one changes.
  template <Standard_Boolean Graphic3d_RenderingParams::*theField> static void pathTracingSwitch(CmdApplyOption& theCmd)
  {
    const bool aBool = theCmd.myValue.toBool();
    if (bool(theCmd.myController->renderSettings.renderParams.*theField) != aBool)
    {
      theCmd.locked([&]() { theCmd.setViewParam(theField, Standard_Boolean(aBool), false); });
    }
  }

  static void rayTracingDepth(CmdApplyOption& theCmd)
  {
    const Standard_Integer aDepth = theCmd.myValue.toInt();
    theCmd.locked([&]() { theCmd.setViewParam(&Graphic3d_RenderingParams::RaytracingDepth, aDepth); });
  }

  static void pathTracingFrames(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool isMin = theCmd.myOptionId == QLatin1String(OptionIds::PathTracingMin);
    theCmd.locked(
      [&]()
      {
        (isMin ? aCtrl.redraw.pathTracingMin : aCtrl.redraw.pathTracingMax) = theCmd.myValue.toInt();
        aCtrl.updateWindow();
      });
  }

  static void highLightQuality(CmdApplyOption& theCmd)
  {
    const bool aBool = theCmd.myValue.toBool();
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.toUseFragmentShading = aBool; });
  }

  // The render thread reads the swap interval: never written in place.
  static void vsync(CmdApplyOption& theCmd)
  {
    const int anInterval = theCmd.myValue.toBool() ? 1 : 0;
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.swapIntervalSetting = anInterval; });
  }

  static void depthPrepass(CmdApplyOption& theCmd)
  {
    const bool aBool = theCmd.myValue.toBool();
    if (bool(theCmd.myController->renderSettings.renderParams.ToEnableDepthPrepass) != aBool)
    {
      theCmd.locked(
        [&]() { theCmd.setViewParam(&Graphic3d_RenderingParams::ToEnableDepthPrepass, Standard_Boolean(aBool)); });
    }
  }

  static void transparency(CmdApplyOption& theCmd)
  {
    const Graphic3d_RenderTransparentMethod aMethod =
      theCmd.myValue.toBool() ? Graphic3d_RTM_BLEND_OIT : Graphic3d_RTM_BLEND_UNORDERED;
    if (theCmd.myController->renderSettings.renderParams.TransparencyMethod != aMethod)
    {
      theCmd.locked([&]() { theCmd.setViewParam(&Graphic3d_RenderingParams::TransparencyMethod, aMethod); });
    }
  }

  static void oitDepthFactor(CmdApplyOption& theCmd)
  {
    const Standard_ShortReal aFactor = Standard_ShortReal(theCmd.myValue.toInt() * 0.01);
    if (std::abs(aFactor - theCmd.myController->renderSettings.renderParams.OitDepthFactor) > 0.001f)
    {
      theCmd.locked([&]() { theCmd.setViewParam(&Graphic3d_RenderingParams::OitDepthFactor, aFactor); });
    }
  }

  static void perspective(CmdApplyOption& theCmd) { theCmd.setPerspective(theCmd.myValue.toBool()); }

  static void fieldOfView(CmdApplyOption& theCmd)
  {
    const int aDegrees = theCmd.myValue.toInt();
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings) { theSettings.fieldOfView = aDegrees; });
  }

  static void culling(CmdApplyOption& theCmd)
  {
    const OcctRenderSettings& aSettings = theCmd.myController->renderSettings;
    const int anInt = theCmd.myValue.toInt();
    const bool isDistance = theCmd.myOptionId == QLatin1String(OptionIds::CullingDistance);
    const float aFraction = float(anInt * 0.01);
    const bool isChanged =
      isDistance ? std::abs(aFraction - aSettings.cullingDistance) > 0.001f : anInt != aSettings.cullingSize;
    if (!isChanged)
    {
      return;
    }
    // The viewer rewrites the layers' culling and redraws.
    theCmd.editRenderSettings(
      [&](OcctRenderSettings& theEdited)
      {
        if (isDistance)
        {
          theEdited.cullingDistance = aFraction;
        }
        else
        {
          theEdited.cullingSize = anInt;
        }
      });
  }

  static void navigationMode(CmdApplyOption& theCmd) { theCmd.myController->setNavigationMode(theCmd.myValue.toInt()); }

  static void stereoMode(CmdApplyOption& theCmd)
  {
    const int aMode = theCmd.myValue.toInt();
    if (aMode != 0)
    {
      if (OptionListModel* aVis = theCmd.myController->visOptionsModel())
      {
        aVis->setOptionValue(QLatin1String(OptionIds::IsPerspective), true);
      }
    }
    theCmd.setStereoMode(aMode);
  }

  static void stereoReverse(CmdApplyOption& theCmd)
  {
    const bool aBool = theCmd.myValue.toBool();
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings)
                              { theSettings.renderParams.ToReverseStereo = aBool; });
  }

  static void stereoIOD(CmdApplyOption& theCmd) { theCmd.setStereoIOD(theCmd.myValue.toInt()); }

  static void stereoZFocus(CmdApplyOption& theCmd) { theCmd.setStereoZFocus(theCmd.myValue.toInt()); }

  static void antialiasing(CmdApplyOption& theCmd)
  {
    const int anInt = theCmd.myValue.toInt();
    const int aSamples = (anInt >= 1 && anInt <= 3) ? (1 << anInt) : 0;
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings)
                              { theSettings.renderParams.NbMsaaSamples = aSamples; });
  }

  static void supersampling(CmdApplyOption& theCmd)
  {
    static const float THE_SCALES[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
    const int anInt = theCmd.myValue.toInt();
    const float aScale = (anInt >= 0 && anInt <= 5) ? THE_SCALES[anInt] : 1.0f;
    theCmd.editRenderSettings([&](OcctRenderSettings& theSettings)
                              { theSettings.renderParams.RenderResolutionScale = aScale; });
  }

  static void anisotropy(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const int anInt = theCmd.myValue.toInt();
    if (anInt >= 0 && anInt <= 3 && anInt != aCtrl.defaultStyle->textureAnisotropy)
    {
      theCmd.locked(
        [&]()
        {
          aCtrl.defaultStyle->textureAnisotropy = anInt;
          theCmd.updateTextures();
        });
    }
  }

  static void blendRgbaTextures(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const bool aBool = theCmd.myValue.toBool();
    if (aCtrl.defaultStyle->toBlendRgbaTextures != aBool)
    {
      theCmd.locked(
        [&]()
        {
          aCtrl.defaultStyle->toBlendRgbaTextures = aBool;
          theCmd.updateTextures();
        });
    }
  }

  static void freeNodes(CmdApplyOption& theCmd)
  {
    Corvisto& aCtrl = *theCmd.myController;
    const int anInt = theCmd.myValue.toInt();
    if (anInt >= 0 && anInt <= 2 && anInt != int(aCtrl.defaultStyle->freeNodesStyle))
    {
      theCmd.locked([&]() { aCtrl.defaultStyle->SetFreeNodesStyle(OcctDefaultStyle::MarkerStyle(anInt)); });
    }
  }

  static void meshEdgesLimit(CmdApplyOption& theCmd) { theCmd.setMeshEdgesLimit(theCmd.myValue.toInt()); }

  static void capping(CmdApplyOption& theCmd) { theCmd.myController->SetClipPlaneCapping(theCmd.myValue.toBool()); }

  static void cappingTexture(CmdApplyOption& theCmd) { theCmd.updateCappingTexture(theCmd.myValue.toBool()); }

  static void cappingMaterial(CmdApplyOption& theCmd) { theCmd.setCappingGlobalMaterial(theCmd.myValue.toBool()); }

  static void selectionColor(CmdApplyOption& theCmd)
  {
    SetSelectionColor(theCmd.myController, theCmd.myValue, theCmd.myOptionId == QLatin1String(OptionIds::FaceColor));
  }
};

const CmdApplyOption::HandlerTable& CmdApplyOption::visualizationTable()
{
  using H = VisualizationHandlers;
  using P = Graphic3d_RenderingParams;
  static const HandlerTable THE_TABLE = {
    {OptionIds::SupersamplingMode, &H::supersampling},
    {OptionIds::AntialiasingMode, &H::antialiasing},
    {OptionIds::IsHighLightQuality2, &H::highLightQuality},
    {OptionIds::IsVSyncOn, &H::vsync},
    {OptionIds::ToEnableDepthPrepass, &H::depthPrepass},
    {OptionIds::ToEnableOit, &H::transparency},
    {OptionIds::WeightOitDepthFactor, &H::oitDepthFactor},
    {OptionIds::ToBlendRgbaTextures, &H::blendRgbaTextures},
    {OptionIds::TextureAnisoFilter, &H::anisotropy},
    {OptionIds::IsPerspective, &H::perspective},
    {OptionIds::FieldOfView, &H::fieldOfView},
    {OptionIds::CullingDistance, &H::culling},
    {OptionIds::CullingSize, &H::culling},
    {OptionIds::NavigateMode, &H::navigationMode},
    {OptionIds::FreeNodesStyle, &H::freeNodes},
    {OptionIds::MeshEdgesLimit, &H::meshEdgesLimit},
    {OptionIds::FaceColor, &H::selectionColor},
    {OptionIds::EdgeColor, &H::selectionColor},
    // The section reads it from the store when it makes a plane.
    {OptionIds::ClippingPlaneColor, &H::nothing},
    {OptionIds::MeshQuality, &H::meshQuality},
    {OptionIds::IsoOnMesh, &H::isoOnMesh},
    {OptionIds::MesherMinSize, &H::mesherMinSize},
    {OptionIds::IsMesherInParallel, &H::mesherSwitch},
    {OptionIds::IsMesherAdaptiveMin, &H::mesherSwitch},
    {OptionIds::IsMesherInternalVerticesMode, &H::mesherSwitch},
    {OptionIds::IsMesherControlSurfaceDeflection, &H::mesherSwitch},
    {OptionIds::ToShowCapping, &H::capping},
    {OptionIds::IsCappingWithTexture, &H::cappingTexture},
    {OptionIds::IsCappingGlobalMaterial, &H::cappingMaterial},
    {OptionIds::StereoMode, &H::stereoMode},
    {OptionIds::StereoOutRev, &H::stereoReverse},
    {OptionIds::StereoCamIOD, &H::stereoIOD},
    {OptionIds::StereoCamZFocus, &H::stereoZFocus},
    {OptionIds::RaytracingRender, &H::rayTracing},
    {OptionIds::IsAdaptiveRayTraceAA, &H::viewSwitch<&P::IsAntialiasingEnabled>},
    {OptionIds::IsReflectionRender, &H::viewSwitch<&P::IsReflectionEnabled>},
    {OptionIds::IsShadowRender, &H::viewSwitch<&P::IsShadowEnabled>},
    {OptionIds::RaytracingDepth, &H::rayTracingDepth},
    {OptionIds::PathTracingMin, &H::pathTracingFrames},
    {OptionIds::PathTracingMax, &H::pathTracingFrames},
    {OptionIds::IsTwoSidedBsdf, &H::pathTracingSwitch<&P::TwoSidedBsdfModels>},
    {OptionIds::IsAdaptiveScreenSampling, &H::pathTracingSwitch<&P::AdaptiveScreenSampling>},
  };
  return THE_TABLE;
}

void CmdApplyOption::applyVisualizationOption()
{
  if (const Handler aHandler = findHandler(visualizationTable()))
  {
    aHandler(*this);
    return;
  }
  Message::DefaultMessenger()->Send(
    TCollection_AsciiString(
      (QStringLiteral("Internal Error. Unhandled visualization option \n") + myOptionId).toUtf8().constData()),
    Message_Fail);
}
