#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "services/BackgroundTask.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"

#include "common/RecordingPrinter.h"
#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"

#include <Interface_Static.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <V3d_Viewer.hxx>

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// One option change turned into its effect on the controller, the viewer
// settings, the default style or OCCT's data-exchange parameters; the pages
// handed over at start-up and applied before the first frame.
namespace
{
  typedef CmdApplyOption::OptionGroup Group;
  const Group G = CmdApplyOption::OptionGroup_General;
  const Group V = CmdApplyOption::OptionGroup_Visualization;
  const Group X = CmdApplyOption::OptionGroup_ImportExport;

  CmdResult apply(Corvisto& theCtrl, Group theGroup, const QString& theId, const QVariant& theValue)
  {
    return opencascade::handle<CmdApplyOption>(new CmdApplyOption(&theCtrl, theId, theValue, theGroup))->Perform();
  }

  bool hasText(const TestKit::RecordingPrinter& thePrinter, Message_Gravity theGravity, const std::string& theText)
  {
    const std::vector<std::string> aTexts = thePrinter.Texts(theGravity);
    return std::find(aTexts.begin(), aTexts.end(), theText) != aTexts.end();
  }

  class CmdApplyOptionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"options"});
      myLog = new TestKit::RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myLog);
    }
    void TearDown() override { Message::DefaultMessenger()->RemovePrinter(myLog); }

    //! A store over a fresh INI file holding theIni.
    std::unique_ptr<PersistentSettings> openStore(const QByteArray& theIni)
    {
      static int THE_COUNTER = 0;
      const QString aName = QString("apply_%1").arg(++THE_COUNTER);
      QFile aFile(myDir.path() + "/" + aName + ".ini");
      EXPECT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\n" + theIni);
      aFile.close();
      return std::make_unique<PersistentSettings>("Velmora", aName, myDir.path());
    }

    QTemporaryDir myDir;
    opencascade::handle<TestKit::RecordingPrinter> myLog;
  };
}

TEST_F(CmdApplyOptionTest, EachOptionReachesItsTarget)
{
  struct Case
  {
    Group Grp;
    const char* Id;
    QVariant Value;
    std::function<void(Corvisto&)> Prepare; // may be empty
    std::function<bool(const Corvisto&)> Holds;
  };
  const double aRad = M_PI / 180.0;
  const std::vector<Case> THE_CASES = {
    {G, "toShowTrihedron", false, {}, [](const Corvisto& c) { return !c.trihedron->isShown; }},
    {G,
     "backgroundMode",
     1,
     {},
     [](const Corvisto& c) { return c.renderSettings.backgroundMode == OcctBackgroundMode_Gradient; }},
    {G,
     "backgroundMode",
     2,
     {},
     [](const Corvisto& c) { return c.renderSettings.backgroundMode == OcctBackgroundMode_Gray; }},
    {G, "mouseAccel", 150, {}, [](const Corvisto& c) { return c.OptionSwitches().walkMouseFactor == 1.5; }},
    {G, "rotateMode", 3, {}, [](const Corvisto& c) { return c.navigation.rotationCenterMode == 3; }},
    {G, "rotateMode", 5, {}, [](const Corvisto& c) { return c.navigation.rotationCenterMode == 0; }},
    // 0x200 in 7.6; 0x100 is now the line counter.
    {G,
     "osdPerfMem",
     true,
     {},
     [](const Corvisto& c)
     {
       const int aMask = c.renderSettings.renderParams.CollectedStats;
       return (aMask & Graphic3d_RenderingParams::PerfCounters_EstimMem) != 0
              && (aMask & Graphic3d_RenderingParams::PerfCounters_Lines) == 0;
     }},
    {G,
     "osdPerfFps",
     false,
     {},
     [](const Corvisto& c) {
       return (c.renderSettings.renderParams.CollectedStats & Graphic3d_RenderingParams::PerfCounters_FrameRate) == 0;
     }},
    {G, "animDelay1", 4, {}, [](const Corvisto& c) { return c.animationDuration == 0.5; }},
    {G, "animDelay1", 9, {}, [](const Corvisto& c) { return c.animationDuration == 0.0; }},
    {G, "dynHighlightMode", 1, {}, [](const Corvisto& c) { return c.dynamicStyle->DisplayMode() == -1; }},
    {G,
     "isDynHighlightPopup",
     true,
     {},
     [](const Corvisto& c) { return c.dynamicStyle->ZLayer() == Graphic3d_ZLayerId_Topmost; }},
    {G, "toUseFfp", true, {}, [](const Corvisto& c) { return c.glCaps.toUseFfp && !c.glCaps.isCoreProfile; }},
    {V,
     "supersamplingMode",
     0,
     {},
     [](const Corvisto& c) { return c.renderSettings.renderParams.RenderResolutionScale == 0.25f; }},
    {V, "supersamplingMode", 7, [](Corvisto& c) { c.renderSettings.renderParams.RenderResolutionScale = 2.0f; },
     [](const Corvisto& c) { return c.renderSettings.renderParams.RenderResolutionScale == 1.0f; }},
    {V, "antialiasingMode", 2, {}, [](const Corvisto& c) { return c.renderSettings.renderParams.NbMsaaSamples == 4; }},
    {V,
     "toEnableOit",
     true,
     {},
     [](const Corvisto& c) { return c.renderSettings.renderParams.TransparencyMethod == Graphic3d_RTM_BLEND_OIT; }},
    // A difference below 0.001 keeps the stored factor.
    {V, "weightOitDepthFactor", 50, [](Corvisto& c) { c.renderSettings.renderParams.OitDepthFactor = 0.5005f; },
     [](const Corvisto& c) { return c.renderSettings.renderParams.OitDepthFactor == 0.5005f; }},
    {V,
     "weightOitDepthFactor",
     30,
     {},
     [](const Corvisto& c) { return std::abs(c.renderSettings.renderParams.OitDepthFactor - 0.3f) < 1e-6f; }},
    {V,
     "meshQuality",
     0,
     {},
     [aRad](const Corvisto& c)
     {
       return c.defaultStyle->DeviationCoefficient() == 0.1
              && std::abs(c.defaultStyle->DeviationAngle() - 30 * aRad) < 1e-12
              && c.defaultStyle->TypeOfDeflection() == Aspect_TOD_RELATIVE;
     }},
    // Outside the levels only the deflection type changes.
    {V, "meshQuality", 5,
     [](Corvisto& c)
     {
       c.defaultStyle->SetTypeOfDeflection(Aspect_TOD_ABSOLUTE);
       c.defaultStyle->SetDeviationCoefficient(0.5);
     },
     [](const Corvisto& c) {
       return c.defaultStyle->DeviationCoefficient() == 0.5
              && c.defaultStyle->TypeOfDeflection() == Aspect_TOD_RELATIVE;
     }},
    // The level is millimetres expressed in the document unit.
    {V, "mesherMinSize", 2, [](Corvisto&) { Interface_Static::SetCVal("xstep.cascade.unit", "M"); },
     [](const Corvisto& c) { return std::abs(c.defaultStyle->meshParameters.MinSize - 0.001) < 1e-15; }},
    {V, "mesherMinSize", 6, {}, [](const Corvisto& c) { return c.defaultStyle->meshParameters.MinSize == 1e-7; }},
    {V,
     "isMesherAdaptiveMin",
     true,
     {},
     [](const Corvisto& c) { return bool(c.defaultStyle->meshParameters.AdjustMinSize); }},
    {V, "isPerspective", true, {}, [](const Corvisto& c) { return !c.renderSettings.isOrthographic; }},
    {V,
     "stereoMode",
     4,
     {},
     [](const Corvisto& c) { return c.renderSettings.stereoMode == 4 && !c.renderSettings.isOrthographic; }},
    {V, "stereoCamIOD", 50, {}, [](const Corvisto& c) { return std::abs(c.renderSettings.stereoIOD - 0.155) < 1e-12; }},
    {V,
     "stereoCamZFocus",
     25,
     {},
     [](const Corvisto& c) { return std::abs(c.renderSettings.stereoZFocus - 1.0) < 1e-12; }},
    {V,
     "cullingDistance",
     40,
     {},
     [](const Corvisto& c) { return std::abs(c.renderSettings.cullingDistance - 0.4f) < 1e-6f; }},
    {V, "textureAnisoFilter", 4, {}, [](const Corvisto& c) { return c.defaultStyle->textureAnisotropy == 0; }},
    {V, "textureAnisoFilter", 2, {}, [](const Corvisto& c) { return c.defaultStyle->textureAnisotropy == 2; }},
    {V,
     "freeNodesStyle",
     1,
     {},
     [](const Corvisto& c) { return c.defaultStyle->freeNodesStyle == OcctDefaultStyle::MarkerStyle_Point; }},
    {V, "meshEdgesLimit", -1, {}, [](const Corvisto& c) { return c.defaultStyle->meshEdgesLimit == -1; }},
    // The hatch of the program's resources, repeated and modulated; off again drops it.
    {V,
     "isCappingWithTexture",
     true,
     {},
     [](const Corvisto& c)
     {
       const Handle(Graphic3d_TextureMap)& aTex = c.clipPlanes->First()->CappingTexture();
       return !aTex.IsNull() && aTex->GetParams()->IsRepeat() && aTex->GetParams()->IsModulate()
              && !aTex->GetImage(Handle(Image_SupportedFormats)()).IsNull()
              && aTex->GetImage(Handle(Image_SupportedFormats)())->Format() == Image_Format_RGBA;
     }},
    {V, "isCappingWithTexture", false, [](Corvisto& c) { apply(c, V, "isCappingWithTexture", true); },
     [](const Corvisto& c) { return c.clipPlanes->First()->CappingTexture().IsNull(); }},
    {V,
     "isCappingGlobalMaterial",
     true,
     {},
     [](const Corvisto& c) { return !c.clipPlanes->First()->ToUseObjectMaterial(); }},
    {V, "navigateMode", 3, {}, [](const Corvisto& c) { return c.navigation.navigationMode == 0; }},
    {V, "navigateMode", 1, {}, [](const Corvisto& c) { return c.navigation.navigationMode == 1; }},
    {V, "pathTracingMax", 300, {}, [](const Corvisto& c) { return c.redraw.pathTracingMax == 300; }},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Id) + " = " + aCase.Value.toString().toStdString());
    Corvisto aCtrl;
    if (aCase.Prepare)
    {
      aCase.Prepare(aCtrl);
    }
    EXPECT_EQ(apply(aCtrl, aCase.Grp, aCase.Id, aCase.Value), CmdResult_Done);
    EXPECT_TRUE(aCase.Holds(aCtrl));
    EXPECT_TRUE(myLog->Texts(Message_Fail).empty()) << myLog->Texts(Message_Fail).front();
  }
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
}

TEST_F(CmdApplyOptionTest, ExchangeParametersTakeOnlyDeclaredValues)
{
  Corvisto aCtrl; // declares the parameters
  struct Case
  {
    const char* Id;
    QVariant Value;
    int Expected; // the parameter afterwards
    bool IsRefused;
  };
  const Case THE_CASES[] = {
    {"read.surfacecurve.mode", 4, -3, false},
    {"read.surfacecurve.mode", 2, -2, false},
    {"read.surfacecurve.mode", 9, 0, false},
    {"read.step.assembly.level", 1, 2, false},
    {"read.stl.unit", 0, 1, false}, // index 0 is inches
    {"read.iges.onlyvisible", true, 1, false},
    {"read.stl.smoothangle2", 3, 3, false},
    // OCCT itself would take these and read the unit as none afterwards.
    {"read.step.assembly.level", 5, 2, true},
    {"xstep.cascade.unit", 11, 2, true},
    {"read.stl.smoothangle2", 7, 3, true},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Id) + " = " + aCase.Value.toString().toStdString());
    const size_t aNbWarnings = myLog->Texts(Message_Warning).size();
    EXPECT_EQ(apply(aCtrl, X, aCase.Id, aCase.Value), CmdResult_Done);
    EXPECT_EQ(Interface_Static::IVal(aCase.Id), aCase.Expected);
    EXPECT_EQ(myLog->Texts(Message_Warning).size(), aNbWarnings + (aCase.IsRefused ? 1 : 0));
    if (aCase.IsRefused)
    {
      EXPECT_EQ(myLog->Texts(Message_Warning).back(), std::string("param ") + aCase.Id + " command returned false");
    }
  }
  apply(aCtrl, X, "read.stl.unit", 1);
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 2);
}

TEST_F(CmdApplyOptionTest, RefusedAndUnknownIds)
{
  Corvisto aCtrl;
  struct Case
  {
    int Grp;
    const char* Id;
    CmdResult Result;
    const char* Fail; // message at Fail, or null
  };
  const Case THE_CASES[] = {
    {1, "", CmdResult_Done, nullptr},
    {0, "groupInteraction", CmdResult_Fail, nullptr},
    {1, "groupRendering", CmdResult_Fail, nullptr},
    {7, "backgroundMode", CmdResult_Fail, nullptr},
    {0, "noSuchOption", CmdResult_Done, nullptr}, // general ids are ignored silently
    {1, "clippingPlaneColor", CmdResult_Done, nullptr},
    {1, "noSuchOption", CmdResult_Done, "Internal Error. Unhandled visualization option \nnoSuchOption"},
    {2, "read.none", CmdResult_Done, "Internal Error. Unhandled exchange option \nread.none"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Id) + " in group " + std::to_string(aCase.Grp));
    const size_t aNbFails = myLog->Texts(Message_Fail).size();
    EXPECT_EQ(apply(aCtrl, Group(aCase.Grp), aCase.Id, 1), aCase.Result);
    const std::vector<std::string> aFails = myLog->Texts(Message_Fail);
    ASSERT_EQ(aFails.size(), aNbFails + (aCase.Fail != nullptr ? 1 : 0));
    if (aCase.Fail != nullptr)
    {
      EXPECT_EQ(aFails.back(), aCase.Fail);
    }
  }
  EXPECT_EQ(aCtrl.renderSettings.backgroundMode, OcctBackgroundMode_Gray);
}

TEST_F(CmdApplyOptionTest, PagesAreAppliedAtHandOverAndColoursReachTheContext)
{
  std::unique_ptr<PersistentSettings> aStore =
    openStore("toShowTrihedron=false\nbackgroundMode=1\nread.stl.unit=0\nmeshQuality=4\n");
  LangController aLang(aStore.get(), QVector<LangController::Language>());
  OptionListModelGeneral aMain(aStore.get(), &aLang);
  OptionListModelVisualization aVis(aStore.get());
  OptionListModelImportExport anIe(aStore.get());

  Corvisto aCtrl;
  aCtrl.setOptionModels(&aMain, &aVis, &anIe, &aLang);
  EXPECT_FALSE(aCtrl.trihedron->isShown);
  EXPECT_EQ(aCtrl.renderSettings.backgroundMode, OcctBackgroundMode_Gradient);
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 1);
  EXPECT_EQ(aCtrl.defaultStyle->DeviationCoefficient(), 0.00001);

  // A later edit arrives through the page's announcement.
  EXPECT_TRUE(aMain.setOptionValue(QStringLiteral("toShowTrihedron"), true));
  EXPECT_TRUE(aCtrl.trihedron->isShown);
  EXPECT_TRUE(anIe.setOptionValue(QStringLiteral("read.stl.unit"), 1));
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 2);

  // With nothing stored the selection colours are the page's, not a view default.
  aCtrl.viewer = new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
  aCtrl.createAisContext();
  const QColor aFace = aVis.getOptionValue(QStringLiteral("faceColor")).value<QColor>();
  const QColor anEdge = aVis.getOptionValue(QStringLiteral("edgeColor")).value<QColor>();
  ASSERT_TRUE(aFace.isValid() && anEdge.isValid());
  const Handle(Graphic3d_AspectFillArea3d)& aFill = aCtrl.selectionStyle->ShadingAspect()->Aspect();
  EXPECT_TRUE(
    aFill->InteriorColor().IsEqual(Quantity_Color(aFace.redF(), aFace.greenF(), aFace.blueF(), Quantity_TOC_sRGB)));
  EXPECT_TRUE(
    aFill->EdgeColor().IsEqual(Quantity_Color(anEdge.redF(), anEdge.greenF(), anEdge.blueF(), Quantity_TOC_sRGB)));
  EXPECT_EQ(aCtrl.defaultStyle->DeviationCoefficient(), 0.00001) << "the mesh quality survives the context";

  // An invalid colour changes nothing.
  const Quantity_Color aBefore = aFill->InteriorColor();
  CmdApplyOption::SetSelectionColor(&aCtrl, QColor(), true);
  EXPECT_TRUE(aFill->InteriorColor().IsEqual(aBefore));
  aCtrl.context.Nullify();
  aCtrl.viewer.Nullify();
  Interface_Static::SetIVal("read.stl.unit", 2);
}

TEST_F(CmdApplyOptionTest, MissingPageIsReportedAndNothingIsConnected)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  LangController aLang(aStore.get(), QVector<LangController::Language>());
  OptionListModelGeneral aMain(aStore.get(), &aLang);
  OptionListModelVisualization aVis(aStore.get());

  Corvisto aCtrl;
  aCtrl.setOptionModels(&aMain, &aVis, nullptr, &aLang);
  EXPECT_TRUE(hasText(*myLog, Message_Fail, "Internal Error. Global properties are not set!"));
  EXPECT_TRUE(aMain.setOptionValue(QStringLiteral("toShowTrihedron"), false));
  EXPECT_TRUE(aCtrl.trihedron->isShown);
}

namespace
{
  //! Holds the worker until released.
  class HoldingTask : public BackgroundTask
  {
  public:
    HoldingTask()
    : BackgroundTask(opencascade::handle<ProgressIndicator>())
    {
    }
    QSemaphore Started;
    QSemaphore Release;
    TaskStatus Perform() override
    {
      Started.release();
      Release.tryAcquire(1, 30000);
      return TaskStatus_Done;
    }
  };
}

TEST_F(CmdApplyOptionTest, ExchangeWritesWaitWhileATaskRuns)
{
  Corvisto aCtrl;
  Interface_Static::SetIVal("read.stl.unit", 2);
  QSharedPointer<HoldingTask> aTask(new HoldingTask());
  aCtrl.Tasks().AddTask(aTask);
  ASSERT_TRUE(aTask->Started.tryAcquire(1, 10000));

  // The reader on the worker may hold the parameter's text: no write now.
  aCtrl.onExchangeOptionChanged(QStringLiteral("read.stl.unit"), 0);
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 2);
  EXPECT_EQ(aCtrl.PendingExchangeOptions(), 1);

  aTask->Release.release();
  ASSERT_TRUE(TaskTestSupport::SpinUntil([&] { return aCtrl.Tasks().IsIdle(); }));
  aCtrl.onExchangeOptionChanged(QStringLiteral("read.iges.onlyvisible"), true);
  EXPECT_EQ(Interface_Static::IVal("read.stl.unit"), 1);
  EXPECT_EQ(Interface_Static::IVal("read.iges.onlyvisible"), 1);
  EXPECT_EQ(aCtrl.PendingExchangeOptions(), 0);
  Interface_Static::SetIVal("read.stl.unit", 2);
  Interface_Static::SetIVal("read.iges.onlyvisible", 0);
}

// The resource macros declare their functions in the enclosing namespace: global here.
static void dropImages() { Q_CLEANUP_RESOURCE(images); }
static void restoreImages() { Q_INIT_RESOURCE(images); }

TEST_F(CmdApplyOptionTest, MissingHatchLeavesThePlanesUntextured)
{
  Corvisto aCtrl;
  dropImages();
  EXPECT_EQ(apply(aCtrl, V, "isCappingWithTexture", true), CmdResult_Done);
  restoreImages();
  EXPECT_TRUE(aCtrl.clipPlanes->First()->CappingTexture().IsNull());
  EXPECT_TRUE(hasText(*myLog, Message_Fail, "Internal Error. hatch.png is not found!"));
}

TEST_F(CmdApplyOptionTest, LanguageSwitchRefreshesEveryPageAndTheFilePage)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  const QVector<LangController::Language> aLanguages =
    LangController::scanFolder(QCoreApplication::applicationDirPath() + "/resources/translations");
  ASSERT_GE(aLanguages.size(), 2) << "the program's translations next to the test program";
  LangController aLang(aStore.get(), aLanguages);
  OptionListModelGeneral aMain(aStore.get(), &aLang);
  OptionListModelVisualization aVis(aStore.get());
  OptionListModelImportExport anIe(aStore.get());
  FilePropertiesModel aFileProps;
  aFileProps.setPropertyMap(opencascade::handle<CadDocument::SharedMetadataMap>());

  Corvisto aCtrl;
  aCtrl.setGlobalObjects(nullptr, nullptr, aStore.get());
  aCtrl.setFilePropertiesModel(&aFileProps);
  aCtrl.setOptionModels(&aMain, &aVis, &anIe, &aLang);
  const QString anEnglish =
    aMain.data(aMain.index(aMain.rowOf("toShowTrihedron"), 0), OptionListModel::NameRole).toString();

  QSignalSpy aMainSpy(&aMain, &QAbstractItemModel::dataChanged);
  QSignalSpy aVisSpy(&aVis, &QAbstractItemModel::dataChanged);
  QSignalSpy anIeSpy(&anIe, &QAbstractItemModel::dataChanged);
  QSignalSpy aFileSpy(&aFileProps, &QAbstractItemModel::dataChanged);
  EXPECT_TRUE(aMain.setOptionValue(QStringLiteral("langEnum"), 1));
  EXPECT_FALSE(aVisSpy.isEmpty());
  EXPECT_FALSE(anIeSpy.isEmpty());
  EXPECT_FALSE(aFileSpy.isEmpty());
  EXPECT_GE(aMainSpy.size(), 2) << "the value row and the refreshed titles";
  EXPECT_NE(aMain.data(aMain.index(aMain.rowOf("toShowTrihedron"), 0), OptionListModel::NameRole).toString(),
            anEnglish);
  aLang.setLanguage(0, false);
}

TEST_F(CmdApplyOptionTest, VisualizationPageFollowsTheContextCapabilities)
{
  struct Case
  {
    const char* Name;
    QByteArray Ini;
    int MaxMsaa, RaytraceCaps;
    bool HasAdaptiveSampling, IsGl33;
    int MaxAnisotropy;
    int AaChoices; //!< "Off" and the MSAA levels offered
    bool IsAaEnabled;
    int AaValue;
    bool IsRtSupported; //!< no " [unsupported by hardware]" and rows enabled
    int RtValue;
    bool IsScreenSamplingEnabled;
    bool IsAnisoEnabled;
    bool HqValue;
    int Preset = -1; //!< anti-aliasing of a quality preset made before the limits were known
    int Told = 0;    //!< messages to the user about a reset choice
  };
  const Case aCases[] = {
    {"MSAA 4, stored 8x", "antialiasingMode=3\n", 4, 1, true, true, 16, 3, true, 0, true, 0, false, true, true, -1, 1},
    {"MSAA 4, stored 4x", "antialiasingMode=2\n", 4, 1, true, true, 16, 3, true, 2, true, 0, false, true, true},
    // "Best" applied at start, before the limits: the best the context has, silently.
    {"MSAA 4, preset 8x", "antialiasingMode=2\n", 4, 1, true, true, 16, 3, true, 2, true, 0, false, true, true, 3, 0},
    {"MSAA 8, preset 2x", "antialiasingMode=3\n", 8, 1, true, true, 16, 4, true, 1, true, 0, false, true, true, 1, 0},
    {"MSAA 8, stored 8x", "antialiasingMode=3\n", 8, 1, true, true, 16, 4, true, 3, true, 0, false, true, true},
    {"no MSAA", "", 1, 1, true, true, 16, 1, false, 0, true, 0, false, true, true},
    {"no ray tracing", "raytracingRender=2\n", 8, 0, true, true, 16, 4, true, 0, false, 0, false, true, true, -1, 1},
    {"path tracing, no adaptive sampling", "raytracingRender=2\n", 8, 1, false, true, 16, 4, true, 0, true, 2, false,
     true, true},
    {"path tracing with it", "raytracingRender=2\n", 8, 1, true, true, 16, 4, true, 0, true, 2, true, true, true},
    {"low anisotropy", "", 8, 1, true, true, 2, 4, true, 0, true, 0, false, false, true},
    {"GL below 3.3", "", 8, 1, true, false, 16, 4, true, 0, true, 0, false, true, false},
    {"GL 3.3, stored off", "isHighLightQuality2=false\n", 8, 1, true, true, 16, 4, true, 0, true, 0, false, true,
     false},
  };
  for (const Case& aCase : aCases)
  {
    std::unique_ptr<PersistentSettings> aStore = openStore(aCase.Ini);
    LangController aLang(aStore.get(), QVector<LangController::Language>());
    OptionListModelGeneral aMain(aStore.get(), &aLang);
    OptionListModelVisualization aVis(aStore.get());
    OptionListModelImportExport anIe(aStore.get());
    Corvisto aCtrl;
    aCtrl.setOptionModels(&aMain, &aVis, &anIe, &aLang);
    aCtrl.glCaps.maxAnisotropy = aCase.MaxAnisotropy;
    aCtrl.OptionSwitches().presetAntialiasing.store(aCase.Preset);
    // The messages to the user have a gravity below every trace level (the
    // verbose option applied above sets them).
    myLog->SetTraceLevel(MsgPrinter::PopupGravity());
    const size_t aNbTold = myLog->Texts(MsgPrinter::PopupGravity()).size();
    QSignalSpy aChanged(&aVis, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(QMetaObject::invokeMethod(&aCtrl, "adaptOptionsToCaps", Qt::DirectConnection, Q_ARG(int, aCase.MaxMsaa),
                                          Q_ARG(int, aCase.RaytraceCaps), Q_ARG(bool, aCase.HasAdaptiveSampling),
                                          Q_ARG(bool, aCase.IsGl33)))
      << aCase.Name;

    const OptionItem* anAa = aVis.findOption(QStringLiteral("antialiasingMode"));
    ASSERT_NE(anAa, nullptr);
    EXPECT_EQ(anAa->myValueTitles->Length(), aCase.AaChoices) << aCase.Name;
    EXPECT_EQ(anAa->myIsEnabled, aCase.IsAaEnabled) << aCase.Name;
    EXPECT_EQ(aVis.getOptionValue(QStringLiteral("antialiasingMode")).toInt(), aCase.AaValue) << aCase.Name;
    // A choice taken back is applied as well.
    EXPECT_EQ(aCtrl.renderSettings.renderParams.NbMsaaSamples, aCase.AaValue == 0 ? 0 : (1 << aCase.AaValue))
      << aCase.Name;

    const OptionItem* aRt = aVis.findOption(QStringLiteral("raytracingRender"));
    EXPECT_EQ(TCollection_AsciiString(aRt->myTitle).Search(" [unsupported by hardware]") < 0, aCase.IsRtSupported)
      << aCase.Name;
    EXPECT_EQ(aRt->myIsEnabled, aCase.IsRtSupported) << aCase.Name;
    EXPECT_EQ(aVis.getOptionValue(QStringLiteral("raytracingRender")).toInt(), aCase.RtValue) << aCase.Name;
    EXPECT_EQ(aCtrl.rayTracingMode(), aCase.RtValue) << aCase.Name;
    if (!aCase.IsRtSupported)
    {
      for (const char* anId : {"isAdaptiveRayTraceAA", "isReflectionRender", "isShadowRender", "raytracingDepth",
                               "pathTracingMin", "pathTracingMax", "isTwoSidedBsdf"})
      {
        EXPECT_FALSE(aVis.findOption(QLatin1String(anId))->myIsEnabled) << aCase.Name << " " << anId;
      }
    }
    EXPECT_EQ(aVis.findOption(QStringLiteral("isAdaptiveScreenSampling"))->myIsEnabled, aCase.IsScreenSamplingEnabled)
      << aCase.Name;
    EXPECT_EQ(aVis.findOption(QStringLiteral("textureAnisoFilter"))->myIsEnabled, aCase.IsAnisoEnabled) << aCase.Name;
    // Without a context the driver reports no blended order-independent transparency.
    EXPECT_FALSE(aVis.findOption(QStringLiteral("toEnableOit"))->myIsEnabled) << aCase.Name;
    EXPECT_FALSE(aVis.findOption(QStringLiteral("weightOitDepthFactor"))->myIsEnabled) << aCase.Name;

    const OptionItem* aHq = aVis.findOption(QStringLiteral("isHighLightQuality2"));
    EXPECT_EQ(aHq->myDefaultValue.toBool(), aCase.IsGl33) << aCase.Name;
    EXPECT_EQ(aHq->myValue.toBool(), aCase.HqValue) << aCase.Name;
    EXPECT_GE(aChanged.count(), 1) << aCase.Name << ": the page shows the new states";
    EXPECT_EQ(myLog->Texts(MsgPrinter::PopupGravity()).size(), aNbTold + size_t(aCase.Told)) << aCase.Name;
    EXPECT_EQ(aCtrl.OptionSwitches().msaaChoices.load(), aCase.AaChoices) << aCase.Name;
    EXPECT_EQ(aCtrl.OptionSwitches().presetAntialiasing.load(), -1) << aCase.Name;
  }
}
