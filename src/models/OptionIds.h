#ifndef VMX_MODELS_OPTIONIDS_H
#define VMX_MODELS_OPTIONIDS_H

#include "import/ImportOptionIds.h"
#include "services/LogOptionIds.h"

//! Ids of the option rows. Each id is also the key its value is stored under
//! in the settings file, so a spelling here is a stored format: never change
//! one. The catalogues declare their rows with these, the appliers look
//! their handlers up by them. Ids that a lower layer uses are declared there
//! and named here by a using-declaration.
namespace OptionIds
{
  // General page.
  inline constexpr char LangEnum[] = "langEnum";
  inline constexpr char BackgroundMode[] = "backgroundMode";
  using LogOptionIds::ToWriteLogFile;
  inline constexpr char ToShowTrihedron[] = "toShowTrihedron";
  inline constexpr char GroupInteraction[] = "groupInteraction";
  inline constexpr char IsAutoSync[] = "isAutoSync";
  inline constexpr char ZRotation[] = "zRotation";
  inline constexpr char OrbitAccel[] = "orbitAccel";
  inline constexpr char MouseAccel[] = "mouseAccel";
  inline constexpr char ToUseRawMouseInput[] = "toUseRawMouseInput";
  inline constexpr char RotateMode[] = "rotateMode";
  inline constexpr char IsHighLight[] = "isHighLight";
  inline constexpr char IsDynHighlightPopup[] = "isDynHighlightPopup";
  inline constexpr char IsDynHighlightTrace[] = "isDynHighlightTrace";
  inline constexpr char DynHighlightMode[] = "dynHighlightMode";
  inline constexpr char SelHighlightMode[] = "selHighlightMode";
  inline constexpr char AnimDelay1[] = "animDelay1";
  inline constexpr char GroupPerf[] = "groupPerf";
  inline constexpr char ToShowOsdPerf[] = "toShowOsdPerf";
  inline constexpr char OsdPerfFps[] = "osdPerfFps";
  inline constexpr char OsdPerfCpu[] = "osdPerfCpu";
  inline constexpr char OsdPerfLayers[] = "osdPerfLayers";
  inline constexpr char OsdPerfStructs[] = "osdPerfStructs";
  inline constexpr char OsdPerfGroups[] = "osdPerfGroups";
  inline constexpr char OsdPerfArrays[] = "osdPerfArrays";
  inline constexpr char OsdPerfTris[] = "osdPerfTris";
  inline constexpr char OsdPerfPnts[] = "osdPerfPnts";
  inline constexpr char OsdPerfMem[] = "osdPerfMem";
  inline constexpr char GroupAdvanced[] = "groupAdvanced";
  using LogOptionIds::IsVerboseOutput;
  inline constexpr char ToUseFfp[] = "toUseFfp";
  inline constexpr char ToDebugGl[] = "toDebugGl";
  inline constexpr char ToDebugGlsl[] = "toDebugGlsl";
  inline constexpr char IsContinuousRedraw[] = "isContinuousRedraw";

  // Visualization page.
  inline constexpr char GroupVisGeneral[] = "groupVisGeneral";
  inline constexpr char SupersamplingMode[] = "supersamplingMode";
  inline constexpr char AntialiasingMode[] = "antialiasingMode";
  inline constexpr char IsHighLightQuality2[] = "isHighLightQuality2";
  inline constexpr char IsVSyncOn[] = "isVSyncOn";
  inline constexpr char ToEnableDepthPrepass[] = "toEnableDepthPrepass";
  inline constexpr char ToEnableOit[] = "toEnableOit";
  inline constexpr char WeightOitDepthFactor[] = "weightOitDepthFactor";
  inline constexpr char ToBlendRgbaTextures[] = "toBlendRgbaTextures";
  inline constexpr char TextureAnisoFilter[] = "textureAnisoFilter";
  inline constexpr char IsPerspective[] = "isPerspective";
  inline constexpr char FieldOfView[] = "fieldOfView";
  inline constexpr char CullingDistance[] = "cullingDistance";
  inline constexpr char CullingSize[] = "cullingSize";
  inline constexpr char NavigateMode[] = "navigateMode";
  inline constexpr char FreeNodesStyle[] = "freeNodesStyle";
  inline constexpr char MeshEdgesLimit[] = "meshEdgesLimit";
  inline constexpr char GroupVisColors[] = "groupVisColors";
  inline constexpr char FaceColor[] = "faceColor";
  inline constexpr char EdgeColor[] = "edgeColor";
  inline constexpr char ClippingPlaneColor[] = "clippingPlaneColor";
  inline constexpr char GroupMeshing[] = "groupMeshing";
  inline constexpr char MeshQuality[] = "meshQuality";
  inline constexpr char IsoOnMesh[] = "isoOnMesh";
  inline constexpr char MesherMinSize[] = "mesherMinSize";
  inline constexpr char IsMesherInParallel[] = "isMesherInParallel";
  inline constexpr char IsMesherAdaptiveMin[] = "isMesherAdaptiveMin";
  inline constexpr char IsMesherInternalVerticesMode[] = "isMesherInternalVerticesMode";
  inline constexpr char IsMesherControlSurfaceDeflection[] = "isMesherControlSurfaceDeflection";
  inline constexpr char GroupVisExtra[] = "groupVisExtra";
  inline constexpr char ToShowCapping[] = "toShowCapping";
  inline constexpr char IsCappingWithTexture[] = "isCappingWithTexture";
  inline constexpr char IsCappingGlobalMaterial[] = "isCappingGlobalMaterial";
  inline constexpr char GroupVisStereo[] = "groupVisStereo";
  inline constexpr char StereoMode[] = "stereoMode";
  inline constexpr char StereoOutRev[] = "stereoOutRev";
  inline constexpr char StereoCamIOD[] = "stereoCamIOD";
  inline constexpr char StereoCamZFocus[] = "stereoCamZFocus";
  inline constexpr char GroupVisRayTrace[] = "groupVisRayTrace";
  inline constexpr char RaytracingRender[] = "raytracingRender";
  inline constexpr char IsAdaptiveRayTraceAA[] = "isAdaptiveRayTraceAA";
  inline constexpr char IsReflectionRender[] = "isReflectionRender";
  inline constexpr char IsShadowRender[] = "isShadowRender";
  inline constexpr char RaytracingDepth[] = "raytracingDepth";
  inline constexpr char PathTracingMin[] = "pathTracingMin";
  inline constexpr char PathTracingMax[] = "pathTracingMax";
  inline constexpr char IsTwoSidedBsdf[] = "isTwoSidedBsdf";
  inline constexpr char IsAdaptiveScreenSampling[] = "isAdaptiveScreenSampling";

  // Import page: the names of the readers' static parameters.
  inline constexpr char GroupGeneralXde[] = "groupGeneralXde";
  using ImportOptionIds::XstepCascadeUnit;
  using ImportOptionIds::XstepGuiUnit;
  inline constexpr char GroupStepImport[] = "groupStepImport";
  using ImportOptionIds::ReadStepAssemblyLevel;
  using ImportOptionIds::ReadStepProductContext;
  using ImportOptionIds::ReadStepProductMode;
  using ImportOptionIds::ReadStepShapeAspect;
  using ImportOptionIds::ReadStepShapeRelationship;
  using ImportOptionIds::ReadStepShapeRepr;
  inline constexpr char GroupIgesImport[] = "groupIgesImport";
  using ImportOptionIds::ReadIgesBsplineContinuity;
  using ImportOptionIds::ReadIgesOnlyvisible;
  using ImportOptionIds::ReadSurfacecurveMode;
  inline constexpr char GroupJtImport[] = "groupJtImport";
  using ImportOptionIds::ReadJtLod0;
  using ImportOptionIds::ReadJtPrim2brep;
  using ImportOptionIds::ReadJtPrimdedupl;
  using ImportOptionIds::ReadJtSmoothangle2;
  using ImportOptionIds::ReadJtUnit;
  inline constexpr char GroupPlyImport[] = "groupPlyImport";
  using ImportOptionIds::ReadPlyUnit;
  inline constexpr char GroupStlImport[] = "groupStlImport";
  using ImportOptionIds::ReadStlSmoothangle2;
  using ImportOptionIds::ReadStlUnit;
  inline constexpr char GroupObjImport[] = "groupObjImport";
  using ImportOptionIds::ReadObjCs0;
  using ImportOptionIds::ReadObjUnit;

  // The product's page (its other rows share the ids above).
  inline constexpr char QualityOptions[] = "QualityOptions";
  inline constexpr char ToAssociateFileTypes[] = "toAssociateFileTypes";
}

#endif
