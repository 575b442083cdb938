#include "models/OptionListModelVisualization.h"

#include "models/OptionIds.h"

#include <QCoreApplication>

namespace
{
  bool isFullResolution(const QVariant& theValue) { return theValue.toInt() == 3; }
  bool isRayTracing(const QVariant& theValue) { return theValue.toInt() == 1; }
  bool isPathTracing(const QVariant& theValue) { return theValue.toInt() == 2; }
}

// Long by design: the page's catalogue of options, one row each in page order.
OptionListModelVisualization::OptionListModelVisualization(PersistentSettings* theSettings)
: OptionListModel(theSettings)
{
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  addDependency(OptionIds::StereoMode, {OptionIds::StereoOutRev, OptionIds::StereoCamIOD, OptionIds::StereoCamZFocus},
                IsNotZero);
  addDependency(OptionIds::IsPerspective, {OptionIds::FieldOfView, OptionIds::CullingDistance}, IsOn);
  // Multisampling has no effect on a resized frame buffer.
  addDependency(OptionIds::SupersamplingMode, {OptionIds::AntialiasingMode}, isFullResolution);
  addDependency(OptionIds::ToEnableOit, {OptionIds::WeightOitDepthFactor}, IsOn);
  // Path tracing has its own anti-aliasing, reflections and shadows.
  addDependency(OptionIds::RaytracingRender,
                {OptionIds::IsAdaptiveRayTraceAA, OptionIds::IsReflectionRender, OptionIds::IsShadowRender},
                isRayTracing);
  addDependency(OptionIds::RaytracingRender, {OptionIds::RaytracingDepth}, IsNotZero);
  addDependency(OptionIds::RaytracingRender,
                {OptionIds::PathTracingMin, OptionIds::PathTracingMax, OptionIds::IsTwoSidedBsdf,
                 OptionIds::IsAdaptiveScreenSampling},
                isPathTracing);
  addDependency(OptionIds::ToShowCapping, {OptionIds::IsCappingWithTexture, OptionIds::IsCappingGlobalMaterial}, IsOn);

  addGroup(OptionIds::GroupVisGeneral, QT_TRANSLATE_NOOP("OptionListModelVisualization", "General"));
  addEnum(L, OptionIds::SupersamplingMode, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Rendering resolution"),
          MakeTitles({"25%", "50%", "75%", "100%", "150%", "200%"}), 3);
  addEnum(L, OptionIds::AntialiasingMode, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anti-aliasing method"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 2x"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 4x"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 8x")}),
          0, disabledUnless(OptionIds::SupersamplingMode, isFullResolution));
  addSwitch(L, OptionIds::IsHighLightQuality2,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Highest lighting quality"), false);
  addSwitch(L, OptionIds::IsVSyncOn, QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] VSync"), true, 0, 1);
  addSwitch(L, OptionIds::ToEnableDepthPrepass,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Depth pre-pass"), false, 0, 1);
  addSwitch(L, OptionIds::ToEnableOit,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Order-independent transparency"), false);
  addRange(L, OptionIds::WeightOitDepthFactor,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Weight OIT Depth Factor"), 0, 0, 100,
           disabledUnless(OptionIds::ToEnableOit, IsOn));
  addSwitch(L, OptionIds::ToBlendRgbaTextures,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Force blending for RGBA textures"), false, 0,
            1);
  addEnum(L, OptionIds::TextureAnisoFilter,
          QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anisotropic filtering level of the texture"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Fast"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Middle"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Best")}),
          0);
  addSwitch(L, OptionIds::IsPerspective, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Perspective mode"), false);
  const int isOrthographic = disabledUnless(OptionIds::IsPerspective, IsOn);
  addRange(L, OptionIds::FieldOfView, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Field of view (degrees)"), 40,
           10, 70, isOrthographic);
  addRange(L, OptionIds::CullingDistance,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Culling distance, %"), 100, 0, 100,
           isOrthographic, 1);
  addRange(L, OptionIds::CullingSize, QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Culling size, px"),
           0, 0, 50, 0, 1);
  // Chosen through the toolbar, not on the page; still stored and applied.
  addEnum(L, OptionIds::NavigateMode, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Navigation mode"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Orbit"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Flight"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Walk")}),
          0);
  hideOption(OptionIds::NavigateMode);
  addEnum(L, OptionIds::FreeNodesStyle, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Free nodes marker"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Plus"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Point")}),
          0);
  // -1: edges of every mesh are shown.
  addRange(L, OptionIds::MeshEdgesLimit,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Hide edges for big meshes (nodes number limit)"), 100000,
           -1, 500000);

  addGroup(OptionIds::GroupVisColors, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Colors"));
  addColor(L, OptionIds::FaceColor, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Face selection"),
           QColor(Qt::gray));
  addColor(L, OptionIds::EdgeColor, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Edge selection"),
           QColor(Qt::red));
  addColor(L, OptionIds::ClippingPlaneColor, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Clipping plane"),
           QColor(Qt::green));

  addGroup(OptionIds::GroupMeshing, QT_TRANSLATE_NOOP("OptionListModelVisualization", "BRep triangulation"));
  addEnum(L, OptionIds::MeshQuality, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Shape Meshing Quality"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Very Rough"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Rough"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Normal"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "High"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Very High")}),
          2);
  addSwitch(L, OptionIds::IsoOnMesh,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Map isolines onto triangulation"), false);
  addEnum(L, OptionIds::MesherMinSize, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Minimal edge size"),
          MakeTitles({"100.0", "10.0", "1.0", "0.1", "0.01", "0.001",
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "No limit")}),
          3);
  addSwitch(L, OptionIds::IsMesherInParallel,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Multi-threading"), true, 0, 1);
  addSwitch(L, OptionIds::IsMesherAdaptiveMin,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Adaptive Min size"), false, 0, 1);
  addSwitch(L, OptionIds::IsMesherInternalVerticesMode,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Take into account internal Face vertices"),
            true, 0, 1);
  addSwitch(L, OptionIds::IsMesherControlSurfaceDeflection,
            QT_TRANSLATE_NOOP("OptionListModelVisualization",
                              "[Advanced] Check the deviation of triangulation and interior of the Face"),
            true, 0, 1);

  addGroup(OptionIds::GroupVisExtra, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Clipping planes"));
  addSwitch(R, OptionIds::ToShowCapping, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Show capping"), false);
  const int isNoCapping = disabledUnless(OptionIds::ToShowCapping, IsOn);
  addSwitch(L, OptionIds::IsCappingWithTexture,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Enable hatch texture on capping"), true, isNoCapping);
  addSwitch(L, OptionIds::IsCappingGlobalMaterial,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Use default material for capping plane"), false,
            isNoCapping);

  addGroup(OptionIds::GroupVisStereo, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic output"));
  addEnum(L, OptionIds::StereoMode, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereo output mode"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Row-interlaced"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Column-interlaced"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "ChessBoard"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anaglyph Red-Cyan"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anaglyph Yellow-Blue"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anaglyph Green-Magenta"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Side-by-side"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Over/Under"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Shutter glasses")}),
          0);
  const int isNoStereo = disabledUnless(OptionIds::StereoMode, IsNotZero);
  addSwitch(L, OptionIds::StereoOutRev,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic output, reverse Left/Right"), false,
            isNoStereo);
  addRange(L, OptionIds::StereoCamIOD,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic camera, IOD [%]"), 30, 1, 100, isNoStereo);
  addRange(L, OptionIds::StereoCamZFocus,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic camera, ZFocus"), 50, 1, 100, isNoStereo);

  addGroup(OptionIds::GroupVisRayTrace, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Ray-tracing rendering"));
  addEnum(L, OptionIds::RaytracingRender, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Raytracing render"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Ray-Tracing"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-Tracing")}),
          0);
  const int isNoRayTracing = disabledUnless(OptionIds::RaytracingRender, isRayTracing);
  const int isNoPathTracing = disabledUnless(OptionIds::RaytracingRender, isPathTracing);
  addSwitch(L, OptionIds::IsAdaptiveRayTraceAA,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Adaptive RayTracing anti-aliasing"), false,
            isNoRayTracing);
  addSwitch(L, OptionIds::IsReflectionRender, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Specular reflections"),
            false, isNoRayTracing);
  addSwitch(L, OptionIds::IsShadowRender, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Shadows rendering"), false,
            isNoRayTracing);
  addRange(L, OptionIds::RaytracingDepth, QT_TRANSLATE_NOOP("OptionListModelVisualization", "Raytracing depth"), 10, 1,
           20, disabledUnless(OptionIds::RaytracingRender, IsNotZero));
  addRange(L, OptionIds::PathTracingMin,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing iterations (Min)"), 1, 1, 100,
           isNoPathTracing);
  addRange(L, OptionIds::PathTracingMax,
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing iterations (Max)"), 100, 1, 4096,
           isNoPathTracing);
  addSwitch(L, OptionIds::IsTwoSidedBsdf,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing two-sided BSDF"), false, isNoPathTracing);
  addSwitch(L, OptionIds::IsAdaptiveScreenSampling,
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing adaptive screen sampling"), false,
            isNoPathTracing);
}
