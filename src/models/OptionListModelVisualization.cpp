#include "models/OptionListModelVisualization.h"

#include <QCoreApplication>

namespace
{
  bool isFullResolution(const QVariant& theValue) { return theValue.toInt() == 3; }
  bool isRayTracing(const QVariant& theValue) { return theValue.toInt() == 1; }
  bool isPathTracing(const QVariant& theValue) { return theValue.toInt() == 2; }
}

OptionListModelVisualization::OptionListModelVisualization(PersistentSettings* theSettings)
: OptionListModel(theSettings)
{
  const PersistentSettings::Storage R = PersistentSettings::Storage_Roaming;
  const PersistentSettings::Storage L = PersistentSettings::Storage_Local;
  addDependency("stereoMode", {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"}, IsNotZero);
  addDependency("isPerspective", {"fieldOfView", "cullingDistance"}, IsOn);
  // Multisampling has no effect on a resized frame buffer.
  addDependency("supersamplingMode", {"antialiasingMode"}, isFullResolution);
  addDependency("toEnableOit", {"weightOitDepthFactor"}, IsOn);
  // Path tracing has its own anti-aliasing, reflections and shadows.
  addDependency("raytracingRender", {"isAdaptiveRayTraceAA", "isReflectionRender", "isShadowRender"}, isRayTracing);
  addDependency("raytracingRender", {"raytracingDepth"}, IsNotZero);
  addDependency("raytracingRender",
                {"pathTracingMin", "pathTracingMax", "isTwoSidedBsdf", "isAdaptiveScreenSampling"}, isPathTracing);
  addDependency("toShowCapping", {"isCappingWithTexture", "isCappingGlobalMaterial"}, IsOn);

  addGroup("groupVisGeneral", QT_TRANSLATE_NOOP("OptionListModelVisualization", "General"));
  addEnum(L, "supersamplingMode", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Rendering resolution"),
          MakeTitles({"25%", "50%", "75%", "100%", "150%", "200%"}), 3);
  addEnum(L, "antialiasingMode", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anti-aliasing method"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 2x"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 4x"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "MSAA 8x")}),
          0, disabledUnless("supersamplingMode", isFullResolution));
  addSwitch(L, "isHighLightQuality2", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Highest lighting quality"),
            false);
  addSwitch(L, "isVSyncOn", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] VSync"), true, 0, 1);
  addSwitch(L, "toEnableDepthPrepass", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Depth pre-pass"),
            false, 0, 1);
  addSwitch(L, "toEnableOit", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Order-independent transparency"),
            false);
  addRange(L, "weightOitDepthFactor", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Weight OIT Depth Factor"), 0,
           0, 100, disabledUnless("toEnableOit", IsOn));
  addSwitch(L, "toBlendRgbaTextures",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Force blending for RGBA textures"), false, 0,
            1);
  addEnum(L, "textureAnisoFilter",
          QT_TRANSLATE_NOOP("OptionListModelVisualization", "Anisotropic filtering level of the texture"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Fast"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Middle"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Best")}),
          0);
  addSwitch(L, "isPerspective", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Perspective mode"), false);
  const int isOrthographic = disabledUnless("isPerspective", IsOn);
  addRange(L, "fieldOfView", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Field of view (degrees)"), 40, 10, 70,
           isOrthographic);
  addRange(L, "cullingDistance", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Culling distance, %"),
           100, 0, 100, isOrthographic, 1);
  addRange(L, "cullingSize", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Culling size, px"), 0, 0, 50,
           0, 1);
  // Chosen through the toolbar, not on the page; still stored and applied.
  addEnum(L, "navigateMode", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Navigation mode"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Orbit"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Flight"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Walk")}),
          0);
  hideOption("navigateMode");
  addEnum(L, "freeNodesStyle", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Free nodes marker"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Plus"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Point")}),
          0);
  // -1: edges of every mesh are shown.
  addRange(L, "meshEdgesLimit",
           QT_TRANSLATE_NOOP("OptionListModelVisualization", "Hide edges for big meshes (nodes number limit)"), 100000,
           -1, 500000);

  addGroup("groupVisColors", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Colors"));
  addColor(L, "faceColor", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Face selection"), QColor(Qt::gray));
  addColor(L, "edgeColor", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Edge selection"), QColor(Qt::red));
  addColor(L, "clippingPlaneColor", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Clipping plane"),
           QColor(Qt::green));

  addGroup("groupMeshing", QT_TRANSLATE_NOOP("OptionListModelVisualization", "BRep triangulation"));
  addEnum(L, "meshQuality", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Shape Meshing Quality"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Very Rough"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Rough"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Normal"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "High"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Very High")}),
          2);
  addSwitch(L, "isoOnMesh", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Map isolines onto triangulation"),
            false);
  addEnum(L, "mesherMinSize", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Minimal edge size"),
          MakeTitles({"100.0", "10.0", "1.0", "0.1", "0.01", "0.001",
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "No limit")}),
          3);
  addSwitch(L, "isMesherInParallel", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Multi-threading"),
            true, 0, 1);
  addSwitch(L, "isMesherAdaptiveMin", QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Adaptive Min size"),
            false, 0, 1);
  addSwitch(L, "isMesherInternalVerticesMode",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "[Advanced] Take into account internal Face vertices"),
            true, 0, 1);
  addSwitch(L, "isMesherControlSurfaceDeflection",
            QT_TRANSLATE_NOOP("OptionListModelVisualization",
                              "[Advanced] Check the deviation of triangulation and interior of the Face"),
            true, 0, 1);

  addGroup("groupVisExtra", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Clipping planes"));
  addSwitch(R, "toShowCapping", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Show capping"), false);
  const int isNoCapping = disabledUnless("toShowCapping", IsOn);
  addSwitch(L, "isCappingWithTexture",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Enable hatch texture on capping"), true, isNoCapping);
  addSwitch(L, "isCappingGlobalMaterial",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Use default material for capping plane"), false,
            isNoCapping);

  addGroup("groupVisStereo", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic output"));
  addEnum(L, "stereoMode", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereo output mode"),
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
  const int isNoStereo = disabledUnless("stereoMode", IsNotZero);
  addSwitch(L, "stereoOutRev",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic output, reverse Left/Right"), false,
            isNoStereo);
  addRange(L, "stereoCamIOD", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic camera, IOD [%]"), 30, 1,
           100, isNoStereo);
  addRange(L, "stereoCamZFocus", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Stereoscopic camera, ZFocus"), 50,
           1, 100, isNoStereo);

  addGroup("groupVisRayTrace", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Ray-tracing rendering"));
  addEnum(L, "raytracingRender", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Raytracing render"),
          MakeTitles({QT_TRANSLATE_NOOP("OptionListModelVisualization", "Off"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Ray-Tracing"),
                      QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-Tracing")}),
          0);
  const int isNoRayTracing = disabledUnless("raytracingRender", isRayTracing);
  const int isNoPathTracing = disabledUnless("raytracingRender", isPathTracing);
  addSwitch(L, "isAdaptiveRayTraceAA",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Adaptive RayTracing anti-aliasing"), false,
            isNoRayTracing);
  addSwitch(L, "isReflectionRender", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Specular reflections"), false,
            isNoRayTracing);
  addSwitch(L, "isShadowRender", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Shadows rendering"), false,
            isNoRayTracing);
  addRange(L, "raytracingDepth", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Raytracing depth"), 10, 1, 20,
           disabledUnless("raytracingRender", IsNotZero));
  addRange(L, "pathTracingMin", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing iterations (Min)"), 1,
           1, 100, isNoPathTracing);
  addRange(L, "pathTracingMax", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing iterations (Max)"), 100,
           1, 4096, isNoPathTracing);
  addSwitch(L, "isTwoSidedBsdf", QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing two-sided BSDF"),
            false, isNoPathTracing);
  addSwitch(L, "isAdaptiveScreenSampling",
            QT_TRANSLATE_NOOP("OptionListModelVisualization", "Path-tracing adaptive screen sampling"), false,
            isNoPathTracing);
}

