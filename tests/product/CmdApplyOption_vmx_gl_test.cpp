#include "product/CmdApplyOption_vmx.h"
#include "product/KisoViewer.h"

#include "app/Corvisto.h"
#include "common/RecordingPrinter.h"
#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "product/OptionListModel_vmx.h"
#include "product/ViewerStartup.h"
#include "services/LangController.h"
#include "services/PersistentSettings.h"
#include "services/QmlContextNames.h"
#include "support/ProductTestApp.h"

#include <Graphic3d_TextureParams.hxx>

#include <QApplication>
#include <QFile>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>

// One change of the product's page applied to a controller made by QML, in
// an engine that publishes the visualization page and the product's page as
// start-up does. The controller has no window: no frame is drawn here.
namespace
{
  class CmdApplyOptionVmxTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ProductTest::GlApp();
      myLog = new TestKit::RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myLog);
    }

    void TearDown() override
    {
      clear();
      Message::DefaultMessenger()->RemovePrinter(myLog);
    }

    //! The controller first, the pages before their store (their parent).
    void clear()
    {
      myCtrl.reset();
      myEngine.reset();
      myPage.reset();
      myVis.reset();
      myStore.reset();
    }

    //! The two pages over a fresh INI file holding theIni, and the controller.
    void make(const QByteArray& theIni = QByteArray())
    {
      clear();
      static int THE_COUNTER = 0;
      const QString aName = QString("vmx_apply_%1").arg(++THE_COUNTER);
      QFile aFile(myDir.path() + "/" + aName + ".ini");
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\n" + theIni);
      aFile.close();
      myStore = std::make_unique<PersistentSettings>("Velmora", aName, myDir.path());
      myVis = std::make_unique<OptionListModelVisualization>(myStore.get());
      myPage = std::make_unique<OptionListModel_vmx>(myStore.get());
      myEngine = std::make_unique<QQmlEngine>();
      myEngine->rootContext()->setContextProperty(QmlContextNames::VisOptions, myVis.get());
      myEngine->rootContext()->setContextProperty(QmlContextNames::ProductOptions, myPage.get());
      QQmlComponent aComponent(myEngine.get());
      aComponent.setData("import OCCT 1.0\nCorvisto {}", QUrl());
      myCtrl.reset(qobject_cast<Corvisto*>(aComponent.create()));
      ASSERT_NE(myCtrl, nullptr) << aComponent.errorString().toStdString();
    }

  public:
    CmdResult apply(const QString& theId, const QVariant& theValue)
    {
      return opencascade::handle<CmdApplyOption_vmx>(new CmdApplyOption_vmx(myCtrl.get(), theId, theValue))->Perform();
    }

  protected:
    const Graphic3d_RenderingParams& params() const { return myCtrl->renderSettings.renderParams; }

    QTemporaryDir myDir;
    opencascade::handle<TestKit::RecordingPrinter> myLog;
    std::unique_ptr<PersistentSettings> myStore;
    std::unique_ptr<OptionListModel> myVis;
    std::unique_ptr<OptionListModel> myPage;
    std::unique_ptr<QQmlEngine> myEngine;
    std::unique_ptr<Corvisto> myCtrl;
  };
}

TEST_F(CmdApplyOptionVmxTest, EachOptionReachesTheController)
{
  struct Case
  {
    const char* Id;
    QVariant Value;
    std::function<void(CmdApplyOptionVmxTest&)> Prepare; // may be empty
    std::function<bool(const Corvisto&)> Holds;
  };
  const Case THE_CASES[] = {
    {"isPerspective", true, {}, [](const Corvisto& c) { return !c.renderSettings.isOrthographic; }},
    {"isPerspective", false, [](CmdApplyOptionVmxTest& t) { t.apply("isPerspective", true); },
     [](const Corvisto& c) { return c.renderSettings.isOrthographic; }},
    {"stereoCamIOD", 30, {}, [](const Corvisto& c) { return std::abs(c.renderSettings.stereoIOD - 0.097) < 1e-12; }},
    {"stereoCamIOD", 1, {}, [](const Corvisto& c) { return std::abs(c.renderSettings.stereoIOD - 0.0129) < 1e-12; }},
    {"stereoCamZFocus",
     50,
     {},
     [](const Corvisto& c) { return std::abs(c.renderSettings.stereoZFocus - 1.5) < 1e-12; }},
    {"stereoCamZFocus",
     100,
     {},
     [](const Corvisto& c) { return std::abs(c.renderSettings.stereoZFocus - 2.5) < 1e-12; }},
    {"stereoOutRev", true, {}, [](const Corvisto& c) { return bool(c.renderSettings.renderParams.ToReverseStereo); }},
    {"stereoMode",
     4,
     {},
     [](const Corvisto& c) { return c.renderSettings.stereoMode == 4 && !c.renderSettings.isOrthographic; }},
    {"toShowCapping", true, {}, [](const Corvisto& c) { return bool(c.clipPlanes->First()->IsCapping()); }},
    {"toShowOsdPerf", true, {}, [](const Corvisto& c) { return bool(c.renderSettings.renderParams.ToShowStats); }},
    // The hatch of the program's resources, repeated and modulated; off again drops it.
    {"isCappingWithTexture",
     true,
     {},
     [](const Corvisto& c)
     {
       const Handle(Graphic3d_TextureMap)& aTex = c.clipPlanes->First()->CappingTexture();
       return !aTex.IsNull() && aTex->GetParams()->IsRepeat() && aTex->GetParams()->IsModulate();
     }},
    {"isCappingWithTexture", false, [](CmdApplyOptionVmxTest& t) { t.apply("isCappingWithTexture", true); },
     [](const Corvisto& c) { return c.clipPlanes->First()->CappingTexture().IsNull(); }},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Id) + " = " + aCase.Value.toString().toStdString());
    make();
    if (aCase.Prepare)
    {
      aCase.Prepare(*this);
    }
    EXPECT_EQ(apply(aCase.Id, aCase.Value), CmdResult_Done);
    EXPECT_TRUE(aCase.Holds(*myCtrl));
    EXPECT_TRUE(myLog->Texts(Message_Fail).empty()) << myLog->Texts(Message_Fail).front();
  }
}

// The two counter rows set their bits of the counter mask and leave the others.
TEST_F(CmdApplyOptionVmxTest, CounterRowsSetTheirBits)
{
  typedef Graphic3d_RenderingParams P;
  make();
  EXPECT_EQ(params().CollectedStats, P::PerfCounters_Basic);
  myCtrl->renderSettings.renderParams.CollectedStats = P::PerfCounters_FrameRate;
  apply("osdPerfCpu", true);
  EXPECT_EQ(int(params().CollectedStats), P::PerfCounters_FrameRate | P::PerfCounters_CPU);
  EXPECT_EQ(int(params().CollectedStats), 3);
  apply("osdPerfFps", false);
  EXPECT_EQ(params().CollectedStats, P::PerfCounters_CPU);
  apply("osdPerfCpu", false);
  EXPECT_EQ(params().CollectedStats, P::PerfCounters_NONE);
}

// A preset sets five options of the visualization page, each stored and
// applied like a user's change; Auto and unknown qualities set nothing.
TEST_F(CmdApplyOptionVmxTest, QualityPresetsSetTheVisualizationPage)
{
  struct Case
  {
    int Quality;
    int Supersampling;
    int Antialiasing;
    bool IsHighLight;
    int Anisotropy;
    int MeshQuality;
    float Scale;
    int Samples;
  };
  const Case THE_CASES[] = {
    {1, 1, 0, false, 0, 0, 0.5f, 0},
    {2, 2, 1, false, 1, 2, 0.75f, 2},
    {3, 3, 2, true, 2, 3, 1.0f, 4},
    {4, 3, 3, true, 3, 4, 1.0f, 8},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Quality);
    // Away from every preset value first.
    make("supersamplingMode=5\nantialiasingMode=0\nisHighLightQuality2=false\ntextureAnisoFilter=0\nmeshQuality=1\n"
         "isHighLightQuality2=true\n");
    // A context whose limits are known and give 8x.
    myCtrl->OptionSwitches().msaaChoices.store(4);
    QObject::connect(myVis.get(), &OptionListModel::optionChanged, myCtrl.get(), &Corvisto::onVisOptionChanged);
    EXPECT_EQ(apply("QualityOptions", aCase.Quality), CmdResult_Done);
    const auto aStored = [this](const char* theId)
    { return myStore->value(PersistentSettings::Storage_Local, theId, QVariant()); };
    EXPECT_EQ(myVis->getOptionValue("supersamplingMode").toInt(), aCase.Supersampling);
    EXPECT_EQ(myVis->getOptionValue("antialiasingMode").toInt(), aCase.Antialiasing);
    EXPECT_EQ(myVis->getOptionValue("isHighLightQuality2").toBool(), aCase.IsHighLight);
    EXPECT_EQ(myVis->getOptionValue("textureAnisoFilter").toInt(), aCase.Anisotropy);
    EXPECT_EQ(myVis->getOptionValue("meshQuality").toInt(), aCase.MeshQuality);
    EXPECT_EQ(aStored("supersamplingMode").toInt(), aCase.Supersampling);
    EXPECT_EQ(aStored("meshQuality").toInt(), aCase.MeshQuality);
    EXPECT_EQ(aStored("isHighLightQuality2").toBool(), aCase.IsHighLight);
    // Applied through the visualization page's own connection.
    EXPECT_EQ(params().RenderResolutionScale, aCase.Scale);
    EXPECT_EQ(params().NbMsaaSamples, aCase.Samples);
    EXPECT_EQ(myCtrl->defaultStyle->textureAnisotropy, aCase.Anisotropy);
    EXPECT_EQ(myCtrl->OptionSwitches().meshQuality.load(), aCase.MeshQuality);
  }
  for (int aQuality : {0, 5, -1})
  {
    SCOPED_TRACE(aQuality);
    make();
    QSignalSpy aChanged(myVis.get(), &OptionListModel::optionChanged);
    EXPECT_EQ(apply("QualityOptions", aQuality), CmdResult_Done);
    EXPECT_EQ(aChanged.count(), 0);
  }
}

// A context that offers fewer samples shortens the anti-aliasing choices:
// the preset takes the last one offered instead of an index beyond them.
TEST_F(CmdApplyOptionVmxTest, QualityPresetKeepsToTheOfferedAntiAliasing)
{
  for (int aQuality : {3, 4})
  {
    SCOPED_TRACE(aQuality);
    make();
    opencascade::handle<OptionValueTitles> aTwo = new OptionValueTitles(0, 1);
    aTwo->ChangeValue(0) = "Off";
    aTwo->ChangeValue(1) = "MSAA 2x";
    myVis->findOption("antialiasingMode")->myValueTitles = aTwo;
    myCtrl->OptionSwitches().msaaChoices.store(2);
    apply("QualityOptions", aQuality);
    EXPECT_EQ(myVis->getOptionValue("antialiasingMode").toInt(), 1);
    EXPECT_EQ(myStore->value(PersistentSettings::Storage_Local, "antialiasingMode", QVariant()).toInt(), 1);
    EXPECT_EQ(myVis->getOptionValue("supersamplingMode").toInt(), 3);
  }
}

// The stored preset is applied when the window comes, before the context's
// limits are known: the stored anti-aliasing stays, and the adaptation to
// the context gives the preset the best the context has.
TEST_F(CmdApplyOptionVmxTest, QualityPresetBeforeTheContextWaitsForItsLimits)
{
  struct Case
  {
    int Quality;
    int MaxMsaa;
    int Stored; //!< anti-aliasing stored before the start
    int Shown;  //!< anti-aliasing once the limits are known
  };
  const Case THE_CASES[] = {{4, 4, 2, 2}, {4, 8, 2, 3}, {3, 2, 1, 1}, {1, 8, 2, 0}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(testing::Message() << aCase.Quality << " " << aCase.MaxMsaa);
    make(QByteArray("antialiasingMode=") + QByteArray::number(aCase.Stored) + "\n");
    // The pages handed over as at start-up, so that the adaptation finds them.
    LangController aLang(myStore.get(), QVector<LangController::Language>());
    OptionListModelGeneral aMain(myStore.get(), &aLang);
    OptionListModelImportExport anIe(myStore.get());
    myCtrl->setOptionModels(&aMain, myVis.get(), &anIe, &aLang);
    apply("QualityOptions", aCase.Quality);
    EXPECT_EQ(myVis->getOptionValue("antialiasingMode").toInt(), aCase.Stored);
    ASSERT_TRUE(QMetaObject::invokeMethod(myCtrl.get(), "adaptOptionsToCaps", Qt::DirectConnection,
                                          Q_ARG(int, aCase.MaxMsaa), Q_ARG(int, 1), Q_ARG(bool, true),
                                          Q_ARG(bool, true)));
    EXPECT_EQ(myVis->getOptionValue("antialiasingMode").toInt(), aCase.Shown);
    EXPECT_EQ(myStore->value(PersistentSettings::Storage_Local, "antialiasingMode", QVariant()).toInt(), aCase.Shown);
    EXPECT_EQ(myCtrl->OptionSwitches().presetAntialiasing.load(), -1);
  }
}

// Switching stereo on stores and applies perspective first, as its own
// change, while the outer change still holds the controller; off leaves
// perspective as it is.
TEST_F(CmdApplyOptionVmxTest, StereoModeTurnsPerspectiveOnFirst)
{
  make("isPerspective=false\n");
  struct Seen
  {
    QString Id;
    int StereoMode;
    bool IsLockedByOuter;
  };
  std::vector<Seen> aSeen;
  Corvisto* aCtrl = myCtrl.get();
  // The product item's connection: each change of the page is applied.
  QObject::connect(myPage.get(), &OptionListModel::optionChanged, myCtrl.get(),
                   [&aSeen, aCtrl](const QString& theId, const QVariant& theValue)
                   {
                     bool isLocked = false;
                     std::thread(
                       [&]()
                       {
                         isLocked = !aCtrl->Mutex().tryLock();
                         if (!isLocked)
                         {
                           aCtrl->Mutex().unlock();
                         }
                       })
                       .join();
                     aSeen.push_back({theId, aCtrl->renderSettings.stereoMode, isLocked});
                     opencascade::handle<CmdApplyOption_vmx>(new CmdApplyOption_vmx(aCtrl, theId, theValue))->Perform();
                   });
  EXPECT_TRUE(myPage->setOptionValue("stereoMode", 4));
  ASSERT_EQ(aSeen.size(), 2u);
  EXPECT_EQ(aSeen[0].Id, "stereoMode");
  EXPECT_FALSE(aSeen[0].IsLockedByOuter);
  EXPECT_EQ(aSeen[1].Id, "isPerspective");
  EXPECT_EQ(aSeen[1].StereoMode, 0);
  EXPECT_TRUE(aSeen[1].IsLockedByOuter);
  EXPECT_EQ(myCtrl->renderSettings.stereoMode, 4);
  EXPECT_FALSE(myCtrl->renderSettings.isOrthographic);
  EXPECT_TRUE(myPage->getOptionValue("isPerspective").toBool());
  EXPECT_TRUE(myStore->value(PersistentSettings::Storage_Local, "isPerspective", false).toBool());
  // The visualization page is not the one changed.
  EXPECT_FALSE(myVis->getOptionValue("isPerspective").toBool());

  aSeen.clear();
  EXPECT_TRUE(myPage->setOptionValue("stereoMode", 0));
  ASSERT_EQ(aSeen.size(), 1u);
  EXPECT_EQ(myCtrl->renderSettings.stereoMode, 0);
  EXPECT_TRUE(myPage->getOptionValue("isPerspective").toBool());
  EXPECT_FALSE(myCtrl->renderSettings.isOrthographic);
}

TEST_F(CmdApplyOptionVmxTest, GroupsAndUnknownIds)
{
  make();
  struct Case
  {
    const char* Id;
    CmdResult Result;
    const char* Fail; // message at Fail, or null
  };
  const Case THE_CASES[] = {
    {"", CmdResult_Done, nullptr},
    {"groupPerf", CmdResult_Fail, nullptr},
    {"groupVisStereo", CmdResult_Fail, nullptr},
    {"noSuchOption", CmdResult_Done, "Internal Error. Unhandled visualization option \nnoSuchOption"},
  };
  const Graphic3d_RenderingParams aBefore = params();
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Id);
    const size_t aNbFails = myLog->Texts(Message_Fail).size();
    EXPECT_EQ(apply(aCase.Id, 1), aCase.Result);
    const std::vector<std::string> aFails = myLog->Texts(Message_Fail);
    ASSERT_EQ(aFails.size(), aNbFails + (aCase.Fail != nullptr ? 1 : 0));
    if (aCase.Fail != nullptr)
    {
      EXPECT_EQ(aFails.back(), aCase.Fail);
    }
  }
  EXPECT_EQ(params().ToShowStats, aBefore.ToShowStats);
  EXPECT_EQ(params().CollectedStats, aBefore.CollectedStats);
  // Failures name the base command.
  const opencascade::handle<CmdApplyOption> aCmd = new CmdApplyOption_vmx(myCtrl.get(), "stereoMode", 1);
  EXPECT_EQ(aCmd->DynamicType(), STANDARD_TYPE(CmdApplyOption));
}

// A controller outside any engine has no pages to reach: the mode is still
// applied, the preset does nothing.
TEST_F(CmdApplyOptionVmxTest, ControllerOutsideAnEngine)
{
  Corvisto aCtrl;
  EXPECT_EQ(opencascade::handle<CmdApplyOption_vmx>(new CmdApplyOption_vmx(&aCtrl, "stereoMode", 4))->Perform(),
            CmdResult_Done);
  EXPECT_EQ(aCtrl.renderSettings.stereoMode, 4);
  EXPECT_EQ(opencascade::handle<CmdApplyOption_vmx>(new CmdApplyOption_vmx(&aCtrl, "QualityOptions", 1))->Perform(),
            CmdResult_Done);
  EXPECT_EQ(aCtrl.renderSettings.renderParams.RenderResolutionScale, 1.0f);
  EXPECT_EQ(CmdApplyOption_vmx::contextOptionModel(&aCtrl, QmlContextNames::ProductOptions), nullptr);
}

// The product viewer applies the stored page when it gets a window, without
// a word about the association switch (not an option of the controller), and
// follows the page with one connection however often the window changes.
TEST_F(CmdApplyOptionVmxTest, ProductViewerAppliesThePageAtItsWindowAndFollowsIt)
{
  //! The product page telling how many connections its signal has.
  class CountingPage : public OptionListModel_vmx
  {
  public:
    using OptionListModel_vmx::OptionListModel_vmx;
    int Connections() const { return receivers(SIGNAL(optionChanged(QString, QVariant))); }
  };
  make("toShowCapping=true\ntoShowOsdPerf=true\ntoAssociateFileTypes=false\n");
  CountingPage* aPage = new CountingPage(myStore.get());
  myPage.reset(aPage);
  myEngine->rootContext()->setContextProperty(QmlContextNames::ProductOptions, aPage);
  std::unique_ptr<KisoViewer> aViewer = std::make_unique<KisoViewer>();
  QQmlEngine::setContextForObject(aViewer.get(), myEngine->rootContext());
  QQuickWindow aFirst;
  QQuickWindow aSecond;
  const int aBefore = aPage->Connections();
  aViewer->setParentItem(aFirst.contentItem());
  EXPECT_TRUE(aViewer->clipPlanes->First()->IsCapping());
  EXPECT_TRUE(aViewer->renderSettings.renderParams.ToShowStats);
  EXPECT_TRUE(myLog->Texts(Message_Fail).empty()) << myLog->Texts(Message_Fail).front();
  EXPECT_TRUE(myLog->Texts(Message_Warning).empty()) << myLog->Texts(Message_Warning).front();
  EXPECT_EQ(aPage->Connections(), aBefore + 1);

  aViewer->setParentItem(aSecond.contentItem());
  EXPECT_EQ(aPage->Connections(), aBefore + 1) << "connected again: every change would be applied twice";
  aPage->setOptionValue(QStringLiteral("toShowCapping"), false);
  EXPECT_FALSE(aViewer->clipPlanes->First()->IsCapping());
  aViewer->setParentItem(nullptr);
  aViewer.reset();
}
