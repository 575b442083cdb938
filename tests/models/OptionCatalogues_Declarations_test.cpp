// What each option page declares: its rows, the language row and the
// context its titles are translated in.

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"

#include "common/RecordingPrinter.h"
#include "services/LangController.h"
#include "services/StorageData.h"
#include "support/ModelsTestSupport.h"
#include "support/OptionCataloguesFixture.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OptionCataloguesFixture;

using ModelsTestSupport::CheckedModel;

namespace
{
  //! Every text comes back as "context|source": shows where each was looked up.
  class ContextEcho : public QTranslator
  {
  public:
    QString translate(const char* theContext, const char* theSource, const char*, int) const override
    {
      return QString::fromUtf8(theContext) + "|" + QString::fromUtf8(theSource);
    }
    bool isEmpty() const override { return false; }
  };

  enum Scope
  {
    G,
    R,
    L
  }; // G: a group header, which has no scope of its own

  struct Row
  {
    const char* Id;
    const char* Title;
    const char* Ctrl;
    Scope Storage;
    QVariant Default;
    int Min, Max;
    QStringList Values;
    bool Enabled, Visible;
  };

  const QVariant NONE; // a group's default
  const QStringList NO_VALUES;
  const QStringList HIGHLIGHT_MODES = {"Wireframe", "As display mode"};
  const QStringList UNITS = {"INCH", "MM", "??", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
  const QStringList SMOOTH_ANGLES = {"No merging", "20\xc2\xb0", "45\xc2\xb0", "60\xc2\xb0", "Any angle"};

  // The pages as a first start shows them: nothing stored. "langEnum" is
  // checked on its own (its value is the language in use).
  const std::vector<Row> GENERAL_ROWS = {
    {"langEnum", "Language", "combo", L, -1, 0, 0, LANGUAGES, true, true},
    {"backgroundMode", "Viewer background", "combo", R, 0, 0, 0, {"Gray", "Gradient"}, true, true},
    {"toWriteLogFile", "Write log file", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"toShowTrihedron", "Show trihedron", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"groupInteraction", "Interaction", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"isAutoSync", "Auto-sync with assembly tree", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"zRotation", "Enable z-rotation", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"orbitAccel", "Accelerate rotation (Orbit view), %", "slider", L, 300, 0, 500, NO_VALUES, true, true},
    {"mouseAccel", "Mouse input sensitivity (First Person), %", "slider", L, 100, 0, 500, NO_VALUES, true, true},
    {"toUseRawMouseInput", "Use RAW mouse input", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"rotateMode",
     "Rotate around point",
     "combo",
     L,
     0,
     0,
     0,
     {"Active", "Picked", "Picked center", "Camera at", "Scene center"},
     true,
     true},
    {"isHighLight", "Dynamic selection highlight", "switch", L, true, 0, 0, NO_VALUES, true, true},
    {"isDynHighlightPopup", "Pop-up highlighting of detected parts", "switch", L, false, 0, 0, NO_VALUES, true, true},
    {"isDynHighlightTrace", "[Advanced] Show diagnostic info within dynamic highlighting", "switch", L, false, 0, 0,
     NO_VALUES, true, false},
    {"dynHighlightMode", "Highlighting of detected parts", "combo", L, 1, 0, 0, HIGHLIGHT_MODES, true, true},
    {"selHighlightMode", "Highlighting of selected parts", "combo", L, 1, 0, 0, HIGHLIGHT_MODES, true, true},
    {"animDelay1",
     "Animated transaction duration, ms",
     "combo",
     R,
     2,
     0,
     0,
     {"0", "50", "100", "200", "500", "1000"},
     true,
     true},
    {"groupPerf", "Performance counters", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"toShowOsdPerf", "Show performance counters", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfFps", "Framerate", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"osdPerfCpu", "CPU (rendering thread)", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"osdPerfLayers", "Rendered layers", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfStructs", "Rendered structures", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfGroups", "Rendered primitive groups", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfArrays", "Rendered primitive arrays", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfTris", "Rendered triangles", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfPnts", "Rendered points", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"osdPerfMem", "GPU memory usage", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"groupAdvanced", "Advanced", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"isVerboseOutput", "Verbose output (log extra messages)", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"toUseFfp", "[Advanced] Use deprecated OpenGL Fixed-Function-Pipeline", "switch", L, false, 0, 0, NO_VALUES, true,
     false},
    {"toDebugGl", "[Advanced] Create debug OpenGL context", "switch", L, false, 0, 0, NO_VALUES, true, false},
    {"toDebugGlsl", "[Advanced] GLSL warnings log", "switch", L, false, 0, 0, NO_VALUES, true, false},
    {"isContinuousRedraw", "[Advanced] Continuous rendering without immediate buffer caching", "switch", L, false, 0, 0,
     NO_VALUES, true, false},
  };

  const QStringList OFF_ON_RT = {"Off", "Ray-Tracing", "Path-Tracing"};
  const std::vector<Row> VISUALIZATION_ROWS = {
    {"groupVisGeneral", "General", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"supersamplingMode",
     "Rendering resolution",
     "combo",
     L,
     3,
     0,
     0,
     {"25%", "50%", "75%", "100%", "150%", "200%"},
     true,
     true},
    {"antialiasingMode",
     "Anti-aliasing method",
     "combo",
     L,
     0,
     0,
     0,
     {"Off", "MSAA 2x", "MSAA 4x", "MSAA 8x"},
     true,
     true},
    {"isHighLightQuality2", "Highest lighting quality", "switch", L, false, 0, 0, NO_VALUES, true, true},
    {"isVSyncOn", "[Advanced] VSync", "switch", L, true, 0, 0, NO_VALUES, true, false},
    {"toEnableDepthPrepass", "[Advanced] Depth pre-pass", "switch", L, false, 0, 0, NO_VALUES, true, false},
    {"toEnableOit", "Order-independent transparency", "switch", L, false, 0, 0, NO_VALUES, true, true},
    {"weightOitDepthFactor", "Weight OIT Depth Factor", "slider", L, 0, 0, 100, NO_VALUES, false, true},
    {"toBlendRgbaTextures", "[Advanced] Force blending for RGBA textures", "switch", L, false, 0, 0, NO_VALUES, true,
     false},
    {"textureAnisoFilter",
     "Anisotropic filtering level of the texture",
     "combo",
     L,
     0,
     0,
     0,
     {"Off", "Fast", "Middle", "Best"},
     true,
     true},
    {"isPerspective", "Perspective mode", "switch", L, false, 0, 0, NO_VALUES, true, true},
    {"fieldOfView", "Field of view (degrees)", "slider", L, 40, 10, 70, NO_VALUES, false, true},
    {"cullingDistance", "[Advanced] Culling distance, %", "slider", L, 100, 0, 100, NO_VALUES, false, false},
    {"cullingSize", "[Advanced] Culling size, px", "slider", L, 0, 0, 50, NO_VALUES, true, false},
    {"navigateMode", "Navigation mode", "combo", L, 0, 0, 0, {"Orbit", "Flight", "Walk"}, true, false},
    {"freeNodesStyle", "Free nodes marker", "combo", L, 0, 0, 0, {"Plus", "Point"}, true, true},
    {"meshEdgesLimit", "Hide edges for big meshes (nodes number limit)", "slider", L, 100000, -1, 500000, NO_VALUES,
     true, true},
    {"groupVisColors", "Colors", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"faceColor", "Face selection", "color", L, QColor("#a0a0a4"), 0, 0, NO_VALUES, true, true},
    {"edgeColor", "Edge selection", "color", L, QColor("#ff0000"), 0, 0, NO_VALUES, true, true},
    {"clippingPlaneColor", "Clipping plane", "color", L, QColor("#00ff00"), 0, 0, NO_VALUES, true, true},
    {"groupMeshing", "BRep triangulation", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"meshQuality",
     "Shape Meshing Quality",
     "combo",
     L,
     2,
     0,
     0,
     {"Very Rough", "Rough", "Normal", "High", "Very High"},
     true,
     true},
    {"isoOnMesh", "Map isolines onto triangulation", "switch", L, false, 0, 0, NO_VALUES, true, true},
    {"mesherMinSize",
     "Minimal edge size",
     "combo",
     L,
     3,
     0,
     0,
     {"100.0", "10.0", "1.0", "0.1", "0.01", "0.001", "No limit"},
     true,
     true},
    {"isMesherInParallel", "[Advanced] Multi-threading", "switch", L, true, 0, 0, NO_VALUES, true, false},
    {"isMesherAdaptiveMin", "[Advanced] Adaptive Min size", "switch", L, false, 0, 0, NO_VALUES, true, false},
    {"isMesherInternalVerticesMode", "[Advanced] Take into account internal Face vertices", "switch", L, true, 0, 0,
     NO_VALUES, true, false},
    {"isMesherControlSurfaceDeflection", "[Advanced] Check the deviation of triangulation and interior of the Face",
     "switch", L, true, 0, 0, NO_VALUES, true, false},
    {"groupVisExtra", "Clipping planes", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"toShowCapping", "Show capping", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"isCappingWithTexture", "Enable hatch texture on capping", "switch", L, true, 0, 0, NO_VALUES, false, true},
    {"isCappingGlobalMaterial", "Use default material for capping plane", "switch", L, false, 0, 0, NO_VALUES, false,
     true},
    {"groupVisStereo", "Stereoscopic output", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"stereoMode",
     "Stereo output mode",
     "combo",
     L,
     0,
     0,
     0,
     {"Off", "Row-interlaced", "Column-interlaced", "ChessBoard", "Anaglyph Red-Cyan", "Anaglyph Yellow-Blue",
      "Anaglyph Green-Magenta", "Side-by-side", "Over/Under", "Shutter glasses"},
     true,
     true},
    {"stereoOutRev", "Stereoscopic output, reverse Left/Right", "switch", L, false, 0, 0, NO_VALUES, false, true},
    {"stereoCamIOD", "Stereoscopic camera, IOD [%]", "slider", L, 30, 1, 100, NO_VALUES, false, true},
    {"stereoCamZFocus", "Stereoscopic camera, ZFocus", "slider", L, 50, 1, 100, NO_VALUES, false, true},
    {"groupVisRayTrace", "Ray-tracing rendering", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"raytracingRender", "Raytracing render", "combo", L, 0, 0, 0, OFF_ON_RT, true, true},
    {"isAdaptiveRayTraceAA", "Adaptive RayTracing anti-aliasing", "switch", L, false, 0, 0, NO_VALUES, false, true},
    {"isReflectionRender", "Specular reflections", "switch", L, false, 0, 0, NO_VALUES, false, true},
    {"isShadowRender", "Shadows rendering", "switch", L, false, 0, 0, NO_VALUES, false, true},
    {"raytracingDepth", "Raytracing depth", "slider", L, 10, 1, 20, NO_VALUES, false, true},
    {"pathTracingMin", "Path-tracing iterations (Min)", "slider", L, 1, 1, 100, NO_VALUES, false, true},
    {"pathTracingMax", "Path-tracing iterations (Max)", "slider", L, 100, 1, 4096, NO_VALUES, false, true},
    {"isTwoSidedBsdf", "Path-tracing two-sided BSDF", "switch", L, false, 0, 0, NO_VALUES, false, true},
    {"isAdaptiveScreenSampling", "Path-tracing adaptive screen sampling", "switch", L, false, 0, 0, NO_VALUES, false,
     true},
  };

  const std::vector<Row> IMPORT_ROWS = {
    {"groupGeneralXde", "General", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"xstep.gui.unit", "Display units", "combo", R, 1, 0, 0, UNITS, true, true},
    {"xstep.cascade.unit", "System units", "combo", R, 1, 0, 0, UNITS, true, true},
    {"groupStepImport", "STEP Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.step.product.mode",
     "Read geometry from",
     "combo",
     R,
     1,
     0,
     0,
     {"Shape Definition Representation", "Product Definition"},
     true,
     true},
    {"read.step.product.context", "Product context", "combo", R, 0, 0, 0, {"All", "Design", "Analysis"}, true, true},
    {"read.step.shape.repr",
     "Preferred representation",
     "combo",
     R,
     0,
     0,
     0,
     {"All", "Advanced BRep", "Manifold Surface", "Geometrically Bounded Surface", "FBSR", "EBWSR", "GBWSR"},
     true,
     true},
    {"read.step.assembly.level",
     "Read assembly as",
     "combo",
     R,
     0,
     0,
     0,
     {"All", "Assembly", "Structure", "Shape"},
     true,
     true},
    {"read.step.shape.relationship", "Read Shape Representation Relationships (AP203 hybrid models)", "switch", R, true,
     0, 0, NO_VALUES, true, true},
    {"read.step.shape.aspect", "Read Shape Aspect entities", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"groupIgesImport", "IGES Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.iges.bspline.continuity",
     "Curve continuity",
     "combo",
     R,
     1,
     0,
     0,
     {"Allow C0", "Prefer C1", "Force C2 for splines"},
     true,
     true},
    {"read.surfacecurve.mode",
     "Edge representation",
     "combo",
     R,
     0,
     0,
     0,
     {"Default", "Prefer 2D curves", "Force 2D curves", "Prefer 3D curves", "Force 3D curves"},
     true,
     true},
    {"read.iges.onlyvisible", "Only visible", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"groupJtImport", "JT Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.jt.unit", "Unit", "combo", R, 2, 0, 0, UNITS, true, true},
    {"read.jt.lod0",
     "Constant Level of Detail",
     "combo",
     L,
     0,
     0,
     0,
     {"Best", "Normal", "Low", "Rough", "Distant"},
     true,
     true},
    {"read.jt.prim2brep", "BRep from Primitive Sets", "switch", R, false, 0, 0, NO_VALUES, true, true},
    {"read.jt.primdedupl", "Try deduplicating JT primitives", "switch", R, true, 0, 0, NO_VALUES, true, true},
    {"read.jt.smoothangle2", "Smooth angle to merge vertices", "combo", R, 0, 0, 0, SMOOTH_ANGLES, true, true},
    {"groupPlyImport", "PLY Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.ply.unit", "Unit", "combo", R, 2, 0, 0, UNITS, true, true},
    {"groupStlImport", "STL Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.stl.smoothangle2", "Smooth angle to merge vertices", "combo", R, 2, 0, 0, SMOOTH_ANGLES, true, true},
    {"read.stl.unit", "Unit", "combo", R, 2, 0, 0, UNITS, true, true},
    {"groupObjImport", "OBJ Import", "group", G, NONE, 0, 0, NO_VALUES, true, true},
    {"read.obj.unit", "Unit", "combo", R, 2, 0, 0, UNITS, true, true},
    {"read.obj.cs0",
     "Coordinate system mapping",
     "combo",
     R,
     0,
     0,
     0,
     {"+Yforward +Zup (OCCT)", "-Zforward +Yup"},
     true,
     true},
  };

  void checkRows(const OptionListModel& thePage, const std::vector<Row>& theRows)
  {
    ASSERT_EQ(thePage.rowCount(), int(theRows.size()));
    for (int aRow = 0; aRow < int(theRows.size()); ++aRow)
    {
      const Row& anExp = theRows[aRow];
      const QModelIndex anIndex = thePage.index(aRow, 0);
      ASSERT_EQ(anIndex.data(OptionListModel::IDRole).toString(), QString(anExp.Id)) << "row " << aRow;
      EXPECT_EQ(anIndex.data(OptionListModel::NameRole).toString(), QString::fromUtf8(anExp.Title)) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::CtrlRole).toString(), QString(anExp.Ctrl)) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::DefaultValueRole), anExp.Default) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::MinValueRole).toInt(), anExp.Min) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::MaxValueRole).toInt(), anExp.Max) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::ValuesListRole).toStringList(), anExp.Values) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::EnabledRole).toBool(), anExp.Enabled) << anExp.Id;
      EXPECT_EQ(anIndex.data(OptionListModel::VisibleRole).toBool(), anExp.Visible) << anExp.Id;
      const OptionItem& anItem = thePage.options().FindFromIndex(aRow + 1);
      if (anExp.Storage != G)
      {
        EXPECT_EQ(anItem.myStorage,
                  anExp.Storage == L ? PersistentSettings::Storage_Local : PersistentSettings::Storage_Roaming)
          << anExp.Id;
        if (QByteArray(anExp.Id) != "langEnum")
        {
          EXPECT_EQ(anIndex.data(OptionListModel::ValueRole), anExp.Default) << anExp.Id;
        }
      }
      // The advanced marker of the title and the advanced flag go together.
      EXPECT_EQ(anItem.myIsAdvanced, QByteArray(anExp.Title).startsWith("[Advanced] ")) << anExp.Id;
    }
  }
}

TEST_F(OptionCataloguesTest, EmptySettingsGiveEveryRowItsDeclaration)
{
  struct Case
  {
    Page Which;
    const std::vector<Row>* Rows;
  };
  for (const Case& aCase :
       {Case{General, &GENERAL_ROWS}, Case{Visualization, &VISUALIZATION_ROWS}, Case{ImportExport, &IMPORT_ROWS}})
  {
    SCOPED_TRACE(int(aCase.Which));
    std::unique_ptr<OptionListModel> aPage = makePage(aCase.Which);
    CheckedModel aChecked(aPage.get());
    checkRows(*aPage, *aCase.Rows);
    EXPECT_TRUE(myLog->AllTexts().empty());

    // Revealing advanced options shows all of them, but not the navigation
    // mode, which is hidden without being advanced.
    aPage->revealAdvancedOptions();
    for (int aRow = 0; aRow < aPage->rowCount(); ++aRow)
    {
      const QModelIndex anIndex = aPage->index(aRow, 0);
      EXPECT_EQ(anIndex.data(OptionListModel::VisibleRole).toBool(),
                anIndex.data(OptionListModel::IDRole).toString() != "navigateMode")
        << aRow;
    }
  }
}

TEST_F(OptionCataloguesTest, LanguageRowHoldsTheLanguageInUse)
{
  // A stored index is checked against the language list, then replaced by
  // the language in use; the language is stored elsewhere.
  struct Case
  {
    const char* Ini;
    bool IsReported;
  };
  for (const Case& aCase : {Case{"", false}, Case{"langEnum=0\n", false}, Case{"langEnum=3\n", true}})
  {
    myLog->Clear();
    std::unique_ptr<OptionListModel> aPage = makePage(General, aCase.Ini);
    EXPECT_EQ(aPage->getOptionValue("langEnum"), QVariant(2)) << aCase.Ini;
    EXPECT_EQ(myLog->AllTexts().size(), aCase.IsReported ? 1u : 0u) << aCase.Ini;

    // Restoring the defaults leaves the language alone, and nothing is
    // announced for it.
    QSignalSpy aSpy(aPage.get(), &OptionListModel::optionChanged);
    aPage->setOptionValue("toShowTrihedron", false);
    aPage->restoreSettings();
    EXPECT_EQ(aPage->getOptionValue("langEnum"), QVariant(2));
    EXPECT_EQ(aPage->getOptionValue("toShowTrihedron"), QVariant(true));
    for (const QList<QVariant>& aSignal : aSpy)
    {
      EXPECT_NE(aSignal.at(0).toString(), "langEnum");
    }
  }

  std::unique_ptr<OptionListModel> aPage = makePage(General);
  EXPECT_EQ(aPage->index(aPage->rowOf("toWriteLogFile"), 0).data(OptionListModel::DescrRole).toString(),
            QString::fromLocal8Bit(StorageData::logFilePath().c_str()));
  EXPECT_FALSE(aPage->index(aPage->rowOf("toWriteLogFile"), 0).data(OptionListModel::DescrRole).toString().isEmpty());
}

TEST_F(OptionCataloguesTest, TitlesAreTranslatedInTheContextOfTheirPage)
{
  ContextEcho anEcho;
  QCoreApplication::installTranslator(&anEcho);
  struct Case
  {
    Page Which;
    const char* Id;
    const char* Title;
    const char* SecondValue; //!< null for an option without value titles
  };
  const Case aCases[] = {
    {General, "backgroundMode", "OptionListModelGeneral|Viewer background", "OptionListModelGeneral|Gradient"},
    {General, "groupPerf", "OptionListModelGeneral|Performance counters", nullptr},
    {Visualization, "stereoMode", "OptionListModelVisualization|Stereo output mode",
     "OptionListModelVisualization|Row-interlaced"},
    // Unit texts are shared with the rest of the program.
    {ImportExport, "xstep.gui.unit", "OptionListModelImportExport|Display units", "UnitsTools|MM"},
    {ImportExport, "read.stl.unit", "OptionListModelImportExport|Unit", "UnitsTools|MM"},
    {ImportExport, "read.stl.smoothangle2", "OptionListModelImportExport|Smooth angle to merge vertices",
     "OptionListModelImportExport|20\xc2\xb0"},
    {ImportExport, "groupStlImport", "OptionListModelImportExport|STL Import", nullptr},
  };
  for (const Case& aCase : aCases)
  {
    std::unique_ptr<OptionListModel> aPage = makePage(aCase.Which);
    const QModelIndex anIndex = aPage->index(aPage->rowOf(aCase.Id), 0);
    EXPECT_EQ(anIndex.data(OptionListModel::NameRole).toString(), QString::fromUtf8(aCase.Title));
    if (aCase.SecondValue != nullptr)
    {
      const QStringList aValues = anIndex.data(OptionListModel::ValuesListRole).toStringList();
      ASSERT_GE(aValues.size(), 2) << aCase.Id;
      EXPECT_EQ(aValues.at(1), QString::fromUtf8(aCase.SecondValue));
    }
  }
  QCoreApplication::removeTranslator(&anEcho);
}
