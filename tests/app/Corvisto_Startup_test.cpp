// The controller's start: command-line switches and the console printer,
// the environment it sets for OCCT, the objects start-up hands it, the
// taskbar progress and the window it hooks into.

#include "app/Corvisto.h"
#include "app/StartupSwitches.h"
#include "app/TaskbarProgress.h"
#include "models/TreeModel.h"
#include "services/PersistentSettings.h"
#include "services/ScaleController.h"

#include "common/TaskTestSupport.h"
#include "support/AppTestEnvironment.h"
#include "support/CorvistoFixture.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>

#include <QDir>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using TaskTestSupport::ScopedPrinter;
  //! Number of stream printers at Info level on the default messenger.
  int countInfoStreamPrinters()
  {
    int aCount = 0;
    for (const opencascade::handle<Message_Printer>& aPrinter : Message::DefaultMessenger()->Printers())
    {
      if (aPrinter->IsKind(STANDARD_TYPE(Message_PrinterOStream)) && aPrinter->GetTraceLevel() == Message_Info)
      {
        ++aCount;
      }
    }
    return aCount;
  }

  void removeInfoStreamPrinters()
  {
    Message_SequenceOfPrinters& aPrinters = Message::DefaultMessenger()->ChangePrinters();
    for (Message_SequenceOfPrinters::Iterator anIter(aPrinters); anIter.More();)
    {
      if (anIter.Value()->IsKind(STANDARD_TYPE(Message_PrinterOStream))
          && anIter.Value()->GetTraceLevel() == Message_Info)
      {
        aPrinters.Remove(anIter);
      }
      else
      {
        anIter.Next();
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Command line

TEST(CorvistoSwitches, TakesRecognisedSwitchesInAnyCaseAndKeepsTheRest)
{
  struct Case
  {
    QStringList Args;
    QStringList Remaining;
    bool DebugGl, DebugGlsl, Core, Ffp, Cout;
  };
  const Case THE_CASES[] = {
    {{"prog", "--GLCORE", "a.stp"}, {"prog", "a.stp"}, false, false, true, false, false},
    {{"prog", "--debug", "--GlDebug", "x"}, {"prog", "x"}, true, false, false, false, false},
    {{"prog", "--debuggl"}, {"prog"}, true, false, false, false, false},
    {{"prog", "--glsldebug", "--DEBUGGLSL"}, {"prog"}, false, true, false, false, false},
    {{"prog", "--coregl", "--compatgl"}, {"prog"}, false, false, false, false, false},
    {{"prog", "--glcompat", "--coregl"}, {"prog"}, false, false, true, false, false},
    {{"prog", "--glcore", "--glffp"}, {"prog"}, false, false, false, true, false},
    {{"prog", "--cout", "b.stl", "--Cout"}, {"prog", "b.stl"}, false, false, false, false, true},
    // unknown switches and near misses stay where they are
    {{"prog", "--glcore2", "-glcore", "--other"},
     {"prog", "--glcore2", "-glcore", "--other"},
     false,
     false,
     false,
     false,
     false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Args.join(' ').toStdString());
    OcctViewer aViewer;
    QStringList anArgs = aCase.Args;
    const bool toCout = StartupSwitches::Take(anArgs, aViewer);
    EXPECT_EQ(anArgs, aCase.Remaining);
    EXPECT_EQ(aViewer.glCaps.toDebugGl, aCase.DebugGl);
    EXPECT_EQ(aViewer.glCaps.toDebugGlsl, aCase.DebugGlsl);
    EXPECT_EQ(aViewer.glCaps.isCoreProfile, aCase.Core);
    EXPECT_EQ(aViewer.glCaps.toUseFfp, aCase.Ffp);
    EXPECT_EQ(toCout, aCase.Cout);
  }
}

TEST_F(CorvistoTest, ConstructionTakesSwitchesFromTheApplicationArguments)
{
  AppTest::SetArguments({"prog", "--GLCORE", "a.stp"});
  ScopedPrinter aPrinter;
  Corvisto aController;

  EXPECT_TRUE(aController.glCaps.isCoreProfile);
  EXPECT_EQ(aController.Arguments(), QStringList({"prog", "a.stp"}));
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  ASSERT_FALSE(aController.Document().IsNull());
  EXPECT_FALSE(aController.Document()->Document().IsNull());
  EXPECT_TRUE(aController.Tasks().isRunning());
  EXPECT_TRUE(aController.Tasks().IsIdle());
}

TEST_F(CorvistoTest, CoutSwitchAddsAnInfoPrinter)
{
  removeInfoStreamPrinters();
  {
    AppTest::SetArguments({"prog"});
    Corvisto aController;
    EXPECT_EQ(countInfoStreamPrinters(), 0);
  }
  AppTest::SetArguments({"prog", "--COUT"});
  Corvisto aController;
  EXPECT_EQ(countInfoStreamPrinters(), 1);
  EXPECT_EQ(aController.Arguments(), QStringList({"prog"}));
  removeInfoStreamPrinters();
}

// OCCT's messenger starts with a console printer of its own: without the
// switch nothing of ours reaches standard output, with it every message
// appears there once, however many controllers the process makes.
TEST_F(CorvistoTest, ConsoleGetsEachMessageOnceWithTheSwitchAndNoneWithout)
{
  struct Case
  {
    const char* Name;
    std::vector<QStringList> Controllers; //!< arguments of controllers alive at the same time
    int Lines;                            //!< lines of each message on standard output
  };
  const Case THE_CASES[] = {
    {"without the switch", {{"prog"}}, 0},
    {"with the switch", {{"prog", "--cout"}}, 1},
    {"two controllers with it", {{"prog", "--cout"}, {"prog", "--COUT"}}, 1},
    {"without, then with it", {{"prog"}, {"prog", "--cout"}}, 1},
    {"with, then without it", {{"prog", "--cout"}, {"prog"}}, 0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    // The process's start: OCCT's own printer on standard output.
    removeInfoStreamPrinters();
    Message::DefaultMessenger()->AddPrinter(new Message_PrinterOStream(Message_Info));

    std::vector<std::unique_ptr<Corvisto>> aControllers;
    for (const QStringList& anArgs : aCase.Controllers)
    {
      AppTest::SetArguments(anArgs);
      aControllers.emplace_back(new Corvisto());
    }

    std::ostringstream aCaptured;
    std::streambuf* aPrevious = std::cout.rdbuf(aCaptured.rdbuf());
    Message::DefaultMessenger()->Send("console probe info", Message_Info);
    Message::DefaultMessenger()->Send("console probe fail", Message_Fail);
    std::cout.rdbuf(aPrevious);

    const std::string anOutput = aCaptured.str();
    const auto countOf = [&anOutput](const std::string& theText)
    {
      int aCount = 0;
      for (size_t aPos = anOutput.find(theText); aPos != std::string::npos; aPos = anOutput.find(theText, aPos + 1))
      {
        ++aCount;
      }
      return aCount;
    };
    EXPECT_EQ(countOf("console probe info"), aCase.Lines) << anOutput;
    EXPECT_EQ(countOf("console probe fail"), aCase.Lines) << anOutput;
  }
  removeInfoStreamPrinters();
}

// ---------------------------------------------------------------------------
// Environment and section plane

TEST_F(CorvistoTest, EnvironmentPointsTexturesAtResourcesOnlyWhenTheFolderExists)
{
  QTemporaryDir aBare;
  QTemporaryDir aWithResources;
  ASSERT_TRUE(aBare.isValid() && aWithResources.isValid());
  ASSERT_TRUE(QDir(aWithResources.path()).mkdir("resources"));

  qunsetenv("CSF_MDTVTexturesDirectory");
  qputenv("CSF_STEPDefaults", "/somewhere/else");
  OcctViewer aViewer;
  StartupSwitches::InitEnvironment(aBare.path(), aViewer);
  EXPECT_FALSE(qEnvironmentVariableIsSet("CSF_MDTVTexturesDirectory"));
  EXPECT_TRUE(aViewer.resourcesDir.IsEmpty());
  for (const char* aName : {"CSF_ShadersDirectory", "CSF_SHMessage", "CSF_XSMessage", "CSF_StandardDefaults",
                            "CSF_PluginDefaults", "CSF_XCAFDefaults", "CSF_TObjDefaults", "CSF_StandardLiteDefaults",
                            "CSF_IGESDefaults", "CSF_STEPDefaults", "CSF_XmlOcafResource", "CSF_MIGRATION_TYPES"})
  {
    EXPECT_TRUE(qEnvironmentVariableIsSet(aName)) << aName;
    EXPECT_TRUE(qEnvironmentVariableIsEmpty(aName)) << aName;
  }

  StartupSwitches::InitEnvironment(aWithResources.path(), aViewer);
  EXPECT_EQ(qEnvironmentVariable("CSF_MDTVTexturesDirectory"), aWithResources.path() + "/resources/Textures");
  EXPECT_STREQ(aViewer.resourcesDir.ToCString(), (aWithResources.path() + "/resources").toUtf8().constData());
  qunsetenv("CSF_MDTVTexturesDirectory");
}

TEST_F(CorvistoTest, SectionPlaneIsTheOnlyClipPlaneCappingAndOff)
{
  Corvisto aController;
  ASSERT_EQ(aController.clipPlanes->Size(), 1);
  const opencascade::handle<Graphic3d_ClipPlane>& aPlane = aController.clipPlanes->First();
  EXPECT_FALSE(aPlane->IsOn());
  EXPECT_TRUE(aPlane->IsCapping());
  const Graphic3d_ClipPlane::Equation& anEq = aPlane->GetEquation();
  EXPECT_NEAR(anEq.x(), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(anEq.y()), 1.0, 1e-12);
  EXPECT_NEAR(anEq.z(), 0.0, 1e-12);
  EXPECT_NEAR(anEq.w(), 0.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Objects given by start-up

TEST_F(CorvistoTest, GlobalObjectsMissingOneIsAnInternalError)
{
  TreeModel aTreeModel;
  ScaleController aScale;
  PersistentSettings aSettings;
  struct Case
  {
    const char* name;
    ScaleController* scale;
    TreeModel* tree;
    PersistentSettings* settings;
    bool isError;
  };
  const Case aCases[] = {
    {"all given", &aScale, &aTreeModel, &aSettings, false},
    {"no scale", nullptr, &aTreeModel, &aSettings, true},
    {"no tree", &aScale, nullptr, &aSettings, true},
    {"no settings", &aScale, &aTreeModel, nullptr, true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Corvisto aController;
    ScopedPrinter aPrinter;
    aController.setGlobalObjects(aCase.scale, aCase.tree, aCase.settings);
    EXPECT_EQ(aController.scaleController(), aCase.scale);
    EXPECT_EQ(aController.treeModel(), aCase.tree);
    EXPECT_EQ(aController.persistentSettings(), aCase.settings);
    const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
    const std::vector<std::string> anExpected =
      aCase.isError ? std::vector<std::string>{"Internal Error. Global properties are not set!"}
                    : std::vector<std::string>();
    EXPECT_EQ(aFails, anExpected);
  }
}

// ---------------------------------------------------------------------------
// Taskbar

TEST(TaskbarProgress, KeepsVisibilityAndAValueFrom0To100)
{
  TaskbarProgress aProgress;
  EXPECT_FALSE(aProgress.isVisible());
  EXPECT_EQ(aProgress.value(), 0);
  const int THE_VALUES[][2] = {{50, 50}, {100, 100}, {101, 100}, {-5, 0}, {0, 0}};
  for (const auto& aValue : THE_VALUES)
  {
    aProgress.setValue(aValue[0]);
    EXPECT_EQ(aProgress.value(), aValue[1]) << aValue[0];
  }
}

TEST_F(CorvistoTest, TaskBarProgressFollowsTheWindow)
{
  Corvisto aController;
  aController.SetTaskBarProgress(50); // no window yet: nothing to show it on
  EXPECT_EQ(aController.TaskbarButton(), nullptr);

  QQuickWindow aWindow;
  aController.setParentItem(aWindow.contentItem());
  TaskbarProgress* aButton = aController.TaskbarButton();
  ASSERT_NE(aButton, nullptr);
  EXPECT_EQ(aButton->window(), &aWindow);
  EXPECT_EQ(aButton->parent(), &aController);
  EXPECT_FALSE(aButton->isVisible());

  aController.SetTaskBarProgress(50);
  EXPECT_TRUE(aButton->isVisible());
  EXPECT_EQ(aButton->value(), 50);
  aController.SetTaskBarProgress(-1);
  EXPECT_FALSE(aButton->isVisible());
  aController.setParentItem(nullptr);
}

// ---------------------------------------------------------------------------
// The window

TEST_F(CorvistoTest, WindowGetsHooksAndFormat)
{
  struct Case
  {
    QStringList Args;
    QSurfaceFormat::OpenGLContextProfile Profile;
  };
  const Case THE_CASES[] = {
    {{"prog"}, QSurfaceFormat::CompatibilityProfile},
    {{"prog", "--coregl", "--debug"}, QSurfaceFormat::CoreProfile},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Args.join(' ').toStdString());
    AppTest::SetArguments(aCase.Args);
    ScopedPrinter aPrinter;
    Corvisto aController;
    struct ProbeWindow : public QQuickWindow
    {
      using QObject::receivers;
    } aWindow;
    aController.setParentItem(aWindow.contentItem());

    const QSurfaceFormat aFormat = aWindow.requestedFormat();
    EXPECT_EQ(aFormat.majorVersion(), 4);
    EXPECT_EQ(aFormat.minorVersion(), 5);
    EXPECT_EQ(aFormat.profile(), aCase.Profile);
    EXPECT_TRUE(aFormat.testOption(QSurfaceFormat::DeprecatedFunctions));
    EXPECT_EQ(aFormat.testOption(QSurfaceFormat::DebugContext), aController.glCaps.toDebugGl);
    EXPECT_FALSE(aWindow.clearBeforeRendering());
    EXPECT_EQ(aWindow.receivers(SIGNAL(beforeRendering())), 1);
    EXPECT_EQ(aWindow.receivers(SIGNAL(beforeSynchronizing())), 1);
    EXPECT_EQ(aWindow.receivers(SIGNAL(sceneGraphInvalidated())), 1);

    // The models come from start-up, not from the window.
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
    aController.setParentItem(nullptr);
  }
}
