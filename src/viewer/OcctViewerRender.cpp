// The render settings of the viewer: background, shading, culling, projection,
// the presentations that follow the settings, ray tracing and the lights.
#include "viewer/OcctViewer.h"

#include "viewer/OcctViewerDetail.h"

#include <Geom_CartesianPoint.hxx>
#include <Graphic3d_TextureEnv.hxx>
#include <Graphic3d_TransformPers.hxx>
#include <Prs3d_PointAspect.hxx>
#include <TColStd_SequenceOfInteger.hxx>

#include <cfloat>
#include <cmath>

namespace
{
  using OcctViewerDetail::glDriverOf;
  using OcctViewerDetail::sendMessage;
  using OcctViewerDetail::shadingModel;

  //! Gravity of messages meant as an information pop-up.
  const Message_Gravity THE_POPUP_GRAVITY = static_cast<Message_Gravity>(-1);

  //! Sends theText once: the flag remembers that it was shown.
  void sendOnce(bool& theShown, const char* theText)
  {
    if (!theShown)
    {
      theShown = true;
      sendMessage(theText, THE_POPUP_GRAVITY);
    }
  }
}

void OcctViewer::applySettings()
{
  setBackgroundMode(renderSettings.backgroundMode);
  if (!view.IsNull())
  {
    const Graphic3d_TypeOfShadingModel aModel = shadingModel(renderSettings.toUseFragmentShading);
    if (view->ShadingModel() != aModel)
    {
      view->Invalidate();
      view->SetShadingModel(aModel);
    }
  }
}

bool OcctViewer::setBackgroundMode(BackgroundMode theMode)
{
  const bool isChanged = theMode != renderSettings.backgroundMode;
  renderSettings.backgroundMode = theMode;
  if (view.IsNull())
  {
    return false;
  }

  // Screen colours: sRGB, so that 0.941 reads back as 240.
  Quantity_Color aFirst(Quantity_NOC_BLACK);
  Quantity_Color aSecond(Quantity_NOC_BLACK);
  Aspect_GradientFillMethod aMethod = Aspect_GFM_NONE;
  switch (theMode)
  {
  case BackgroundMode_Gray:
  {
    const double aGray = 0.9411764705882353;
    aFirst = Quantity_Color(aGray, aGray, aGray, Quantity_TOC_sRGB);
    aSecond = aFirst;
    break;
  }
  case BackgroundMode_Gradient:
  {
    aFirst = Quantity_Color(0.62, 0.64, 0.67, Quantity_TOC_sRGB);
    aSecond = Quantity_Color(0.91, 0.93, 0.94, Quantity_TOC_sRGB);
    aMethod = Aspect_GFM_VER;
    break;
  }
  }
  view->SetBgGradientColors(aFirst, aSecond, aMethod, false);
  view->SetBackgroundColor(aSecond);
  if (!isChanged)
  {
    return false;
  }
  view->Invalidate();
  return true;
}

int OcctViewer::setRenderSettings(const OcctRenderSettings& theSettings)
{
  const OcctRenderSettings anOld = renderSettings;
  const Graphic3d_RenderingParams& anOldParams = anOld.renderParams;
  const Graphic3d_RenderingParams& aNewParams = theSettings.renderParams;
  // Only the parameters the frame copies to the view count as a change.
  const bool isFrameChanged =
    anOld.raytraceMode != theSettings.raytraceMode || anOld.stereoMode != theSettings.stereoMode
    || anOld.fieldOfView != theSettings.fieldOfView || anOld.isOrthographic != theSettings.isOrthographic
    || anOld.stereoIOD != theSettings.stereoIOD || anOld.stereoZFocus != theSettings.stereoZFocus
    || anOldParams.RenderResolutionScale != aNewParams.RenderResolutionScale
    || anOldParams.NbMsaaSamples != aNewParams.NbMsaaSamples || anOldParams.ToShowStats != aNewParams.ToShowStats
    || anOldParams.CollectedStats != aNewParams.CollectedStats
    || anOldParams.ToReverseStereo != aNewParams.ToReverseStereo;

  // The setters below compare with what is stored: store the rest first.
  renderSettings = theSettings;
  renderSettings.backgroundMode = anOld.backgroundMode;
  renderSettings.toUseFragmentShading = anOld.toUseFragmentShading;

  int aChanges = isFrameChanged ? OcctRenderChange_Frame : OcctRenderChange_None;
  if (theSettings.backgroundMode != anOld.backgroundMode)
  {
    setBackgroundMode(theSettings.backgroundMode);
    aChanges |= OcctRenderChange_Background;
  }
  if (theSettings.toUseFragmentShading != anOld.toUseFragmentShading)
  {
    setHighLightQuality(theSettings.toUseFragmentShading);
    aChanges |= OcctRenderChange_Shading;
  }
  if (theSettings.cullingDistance != anOld.cullingDistance || theSettings.cullingSize != anOld.cullingSize)
  {
    updateCulling();
    aChanges |= OcctRenderChange_Culling;
  }
  if (theSettings.swapIntervalSetting != anOld.swapIntervalSetting)
  {
    const Handle(OpenGl_GraphicDriver) aDriver = glDriverOf(viewer);
    if (!aDriver.IsNull())
    {
      aDriver->ChangeOptions().swapInterval = theSettings.swapIntervalSetting;
    }
    aChanges |= OcctRenderChange_Driver;
  }
  if (aChanges != OcctRenderChange_None && !view.IsNull())
  {
    view->Invalidate();
  }
  return aChanges;
}

void OcctViewer::setDebugGlsl(bool theToDebug)
{
  if (glCaps.toDebugGlsl == theToDebug)
  {
    return;
  }
  glCaps.toDebugGlsl = theToDebug;
  const Handle(OpenGl_GraphicDriver) aDriver = glDriverOf(viewer);
  if (!aDriver.IsNull())
  {
    aDriver->ChangeOptions().glslWarnings = theToDebug;
  }
}

bool OcctViewer::setHighLightQuality(bool theToUseFragment)
{
  renderSettings.toUseFragmentShading = theToUseFragment;
  const Graphic3d_TypeOfShadingModel aModel = shadingModel(theToUseFragment);
  if (view.IsNull() || view->ShadingModel() == aModel)
  {
    return false;
  }
  view->Invalidate();
  view->SetShadingModel(aModel);
  return true;
}

void OcctViewer::updateCappingTextureScale()
{
  if (view.IsNull() || clipPlanes.IsNull())
  {
    return;
  }
  for (Graphic3d_SequenceOfHClipPlane::Iterator aPlaneIter(*clipPlanes); aPlaneIter.More(); aPlaneIter.Next())
  {
    const Handle(Graphic3d_ClipPlane)& aPlane = aPlaneIter.Value();
    if (aPlane.IsNull() || aPlane->CappingTexture().IsNull())
    {
      continue;
    }
    // An empty scene has no size to scale to (and its box has no corners).
    const Bnd_Box aBox = view->View()->MinMaxValues(false);
    if (aBox.IsVoid())
    {
      continue;
    }
    const gp_XYZ aSize = aBox.CornerMax().XYZ() - aBox.CornerMin().XYZ();
    const double anExtent = Max(aSize.X(), Max(aSize.Y(), aSize.Z()));
    if (anExtent > DBL_MIN)
    {
      // Texture coordinates on the cap are model coordinates: one repeat
      // spans anExtent / CappingTextureRepeats of the model.
      const float aScale = float(CappingTextureRepeats / anExtent);
      aPlane->CappingTexture()->GetParams()->SetScale(Graphic3d_Vec2(aScale, aScale));
    }
  }
}

void OcctViewer::updateCulling()
{
  if (viewer.IsNull())
  {
    return;
  }

  double aDistance = -1.0;
  if (renderSettings.cullingDistance > 0.0f && renderSettings.cullingDistance < 1.0f && !view.IsNull())
  {
    const Bnd_Box aBox = view->View()->MinMaxValues(false);
    if (!aBox.IsVoid())
    {
      const double aDiag4 = 4.0 * std::sqrt(aBox.SquareExtent());
      if (aDiag4 > DBL_MIN)
      {
        aDistance = double(renderSettings.cullingDistance) * aDiag4;
      }
    }
  }

  TColStd_SequenceOfInteger aLayers;
  viewer->GetAllZLayers(aLayers);
  for (TColStd_SequenceOfInteger::Iterator aLayerIter(aLayers); aLayerIter.More(); aLayerIter.Next())
  {
    const Graphic3d_ZLayerId aLayer = aLayerIter.Value();
    Graphic3d_ZLayerSettings aSettings = viewer->ZLayerSettings(aLayer);
    aSettings.SetCullingSize(double(renderSettings.cullingSize));
    aSettings.SetCullingDistance(aDistance);
    viewer->SetZLayerSettings(aLayer, aSettings);
  }
}

void OcctViewer::viewerSetProjection()
{
  if (view.IsNull())
  {
    return;
  }

  const Handle(Graphic3d_Camera)& aCam = view->Camera();
  if (std::abs(double(renderSettings.fieldOfView) - aCam->FOVy()) > 1.0)
  {
    aCam->SetFOVy(double(renderSettings.fieldOfView));
    view->Invalidate();
  }

  const Graphic3d_Camera::Projection aProj = renderSettings.isOrthographic ? Graphic3d_Camera::Projection_Orthographic
                                             : renderSettings.stereoMode != 0
                                               ? Graphic3d_Camera::Projection_Stereo
                                               : Graphic3d_Camera::Projection_Perspective;
  if (aCam->ProjectionType() != aProj)
  {
    aCam->SetProjectionType(aProj);
    view->Invalidate();
  }

  if (renderSettings.stereoMode != 0 && !renderSettings.isOrthographic)
  {
    if (std::abs(aCam->IOD() - renderSettings.stereoIOD) > DBL_MIN)
    {
      aCam->SetIOD(aCam->GetIODType(), renderSettings.stereoIOD);
      view->Invalidate();
    }
    if (std::abs(aCam->ZFocus() - renderSettings.stereoZFocus) > DBL_MIN)
    {
      aCam->SetZFocus(aCam->ZFocusType(), renderSettings.stereoZFocus);
      view->Invalidate();
    }
  }

  Graphic3d_RenderingParams& aParams = view->ChangeRenderingParams();
  aParams.ToReverseStereo = renderSettings.renderParams.ToReverseStereo;
  switch (renderSettings.stereoMode)
  {
  case 0:
  case 9:
  case 10:
    aParams.StereoMode = Graphic3d_StereoMode_QuadBuffer;
    break;
  case 1:
    aParams.StereoMode = Graphic3d_StereoMode_RowInterlaced;
    break;
  case 2:
    aParams.StereoMode = Graphic3d_StereoMode_ColumnInterlaced;
    break;
  case 3:
    aParams.StereoMode = Graphic3d_StereoMode_ChessBoard;
    break;
  case 4:
    aParams.StereoMode = Graphic3d_StereoMode_Anaglyph;
    aParams.AnaglyphFilter = Graphic3d_RenderingParams::Anaglyph_RedCyan_Optimized;
    break;
  case 5:
    aParams.StereoMode = Graphic3d_StereoMode_Anaglyph;
    aParams.AnaglyphFilter = Graphic3d_RenderingParams::Anaglyph_YellowBlue_Optimized;
    break;
  case 6:
    aParams.StereoMode = Graphic3d_StereoMode_Anaglyph;
    aParams.AnaglyphFilter = Graphic3d_RenderingParams::Anaglyph_GreenMagenta_Simple;
    break;
  case 7:
    aParams.StereoMode = Graphic3d_StereoMode_SideBySide;
    break;
  case 8:
    aParams.StereoMode = Graphic3d_StereoMode_OverUnder;
    break;
  default:
    break;
  }
}

void OcctViewer::viewerUpdatePresentations()
{
  if (view.IsNull())
  {
    return;
  }

  trihedron->Place(view, displayScale);

  const Handle(Graphic3d_TransformPers)& aStatsPos = view->ChangeRenderingParams().StatsPosition;
  if (!aStatsPos.IsNull() && aStatsPos->IsTrihedronOr2d())
  {
    aStatsPos->SetOffset2d(Graphic3d_Vec2i(int(displayScale * 60.0), int(displayScale * 12.0)));
  }

  if (navigation.navigationMode == 2)
  {
    if (walkMarker.IsNull())
    {
      walkMarker = new AIS_Point(new Geom_CartesianPoint(0.0, 0.0, 0.0));
      walkMarker->SetZLayer(Graphic3d_ZLayerId_TopOSD);
      walkMarker->SetTransformPersistence(
        new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_CENTER, Graphic3d_Vec2i(0, 0)));
      walkMarker->Attributes()->SetPointAspect(new Prs3d_PointAspect(Aspect_TOM_X, Quantity_NOC_WHITE, 3.0));
    }
    if (!walkMarker->HasInteractiveContext() && !context.IsNull())
    {
      context->Display(walkMarker, 0, -1, false);
    }
  }
  else if (!walkMarker.IsNull())
  {
    if (walkMarker->HasInteractiveContext())
    {
      walkMarker->InteractiveContext()->Remove(walkMarker, false);
    }
    walkMarker.Nullify();
  }
}

void OcctViewer::viewerRasterOrRaytrace()
{
  if (view.IsNull())
  {
    return;
  }

  bool isWanted = renderSettings.raytraceMode != 0;
  if (isWanted)
  {
    if ((glCaps.raytraceCaps & 1) == 0)
    {
      sendOnce(rtUnsupportedShown, "Installed hardware does not support features for Ray-Tracing.\n"
                                   "Temporarily switching to Rasterization...");
      isWanted = false;
    }
    else if ((sceneNeeds & 2) != 0 && (glCaps.raytraceCaps & 2) == 0)
    {
      sendOnce(rtTexturesShown, "Installed hardware does not support Texturing in Ray-Tracing.\n"
                                "Temporarily switching to Rasterization...");
      isWanted = false;
    }
    else if ((sceneNeeds & 4) != 0 && (glCaps.raytraceCaps & 4) == 0)
    {
      sendOnce(rtNodalShown, "Nodal colors are not supported by Ray-Tracing.\n"
                             "Temporarily switching to Rasterization...");
      isWanted = false;
    }
  }

  Graphic3d_RenderingParams& aParams = view->ChangeRenderingParams();
  const Graphic3d_RenderingMode aMethod = isWanted ? Graphic3d_RM_RAYTRACING : Graphic3d_RM_RASTERIZATION;
  const bool isGi = renderSettings.raytraceMode == 2;
  if (aParams.Method != aMethod || bool(aParams.IsGlobalIlluminationEnabled) != isGi)
  {
    view->Invalidate();
    aParams.Method = aMethod;
    aParams.IsGlobalIlluminationEnabled = isGi;
  }

  if (isWanted && renderSettings.raytraceMode == 2)
  {
    if (view->TextureEnv().IsNull())
    {
      view->SetTextureEnv(new Graphic3d_TextureEnv(resourcesDir + "/envmap.png"));
    }
  }
  else if (!view->TextureEnv().IsNull())
  {
    view->SetTextureEnv(Handle(Graphic3d_TextureEnv)());
  }
}

void OcctViewer::viewerSetupLights()
{
  if (viewer.IsNull())
  {
    return;
  }

  Handle(CadLightsConfig) aConfig = documentLights;
  if (aConfig.IsNull())
  {
    const Graphic3d_RenderingParams& aParams = view.IsNull() ? renderSettings.renderParams : view->RenderingParams();
    const bool isPathTracing = aParams.Method == Graphic3d_RM_RAYTRACING && aParams.IsGlobalIlluminationEnabled;
    aConfig = isPathTracing ? pathTraceLights : rasterLights;
  }
  if (aConfig == installedLights)
  {
    return;
  }

  // DelLight edits the list being walked: walk a copy.
  const V3d_ListOfLight aDefined = viewer->DefinedLights();
  for (V3d_ListOfLight::Iterator aLightIter(aDefined); aLightIter.More(); aLightIter.Next())
  {
    viewer->DelLight(aLightIter.Value());
  }
  installedLights = aConfig;
  if (aConfig.IsNull())
  {
    return;
  }
  for (Graphic3d_LightSet::Iterator aLightIter(aConfig->LightSet()); aLightIter.More(); aLightIter.Next())
  {
    viewer->AddLight(aLightIter.Value());
    viewer->SetLightOn(aLightIter.Value());
  }
}
