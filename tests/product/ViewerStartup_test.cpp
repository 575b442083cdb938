#include "product/ViewerStartup.h"

#include "models/FilePropertiesModel.h"
#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "models/TreeSelectionModel.h"
#include "product/OptionListModel_vmx.h"
#include "services/LangController.h"
#include "services/MsgPrinter.h"
#include "services/PersistentSettings.h"
#include "services/QmlContextNames.h"
#include "services/ScaleController.h"
#include "services/StorageData.h"
#include "services/WindowRect.h"

#include <Standard_Failure.hxx>
#include <Standard_OutOfRange.hxx>

#include <QCoreApplication>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace
{
  struct WindowRectCase
  {
    const char* name;
    QRect available;
    QSize screen;
    double ratio;
    QRect expected;
  };

  class DefaultWindowRectTest : public ::testing::TestWithParam<WindowRectCase>
  {
  };

  TEST_P(DefaultWindowRectTest, CentresTheScaledWindowOnTheWholeScreen)
  {
    const WindowRectCase& aCase = GetParam();
    EXPECT_EQ(ViewerStartup::DefaultWindowRect(aCase.available, aCase.screen, aCase.ratio), aCase.expected);
  }

  INSTANTIATE_TEST_SUITE_P(
    Screens, DefaultWindowRectTest,
    ::testing::Values(
      // A panel at the bottom: the whole screen is centred, not the available area.
      WindowRectCase{"PanelBelow", QRect(0, 0, 1920, 1040), QSize(1920, 1080), 1.0, QRect(460, 240, 1000, 600)},
      WindowRectCase{"Scaled", QRect(0, 0, 2560, 1440), QSize(2560, 1440), 1.5, QRect(530, 270, 1500, 900)},
      // A fractional ratio keeps the integer part of the size.
      WindowRectCase{"FractionalRatio", QRect(0, 0, 1920, 1080), QSize(1920, 1080), 1.25, QRect(335, 165, 1250, 750)},
      // Smaller than the window: its size is cut to the available area, and it
      // is still centred on the whole screen.
      WindowRectCase{"SmallScreen", QRect(0, 30, 800, 570), QSize(800, 600), 1.0, QRect(0, 45, 800, 570)},
      // A second screen's origin offsets the result.
      WindowRectCase{"OffsetOrigin", QRect(1920, 0, 1280, 1024), QSize(1280, 1024), 1.0, QRect(2060, 212, 1000, 600)}),
    [](const ::testing::TestParamInfo<WindowRectCase>& theInfo) { return std::string(theInfo.param.name); });

  namespace custom
  {
    struct Failure : std::logic_error
    {
      using std::logic_error::logic_error;
    };
  }

  TEST(ViewerStartupTest, ExceptionTextsNameTheExceptionReadably)
  {
    EXPECT_EQ(ViewerStartup::ExceptionText(std::runtime_error("x")), "std::runtime_error : x");
    // The type name is demangled, namespaces included.
    EXPECT_EQ(ViewerStartup::ExceptionText(custom::Failure("bad")), "(anonymous namespace)::custom::Failure : bad");
    EXPECT_EQ(ViewerStartup::ExceptionText(Standard_Failure("broken shape")), "broken shape");
    // Without a message the box would show "[]": the failure's type is named.
    EXPECT_EQ(ViewerStartup::ExceptionText(Standard_OutOfRange("")), "Standard_OutOfRange");
  }

  TEST(ViewerStartupTest, CriticalTextsCarryTheErrorAndTheLogFile)
  {
    EXPECT_EQ(ViewerStartup::CriticalLogText("QML Engine script loading fails"),
              "Application will exit. Critical error occurred: QML Engine script loading fails");
    EXPECT_EQ(ViewerStartup::CriticalBoxText("std::runtime_error : x", "/tmp/Kiso_12.log"),
              "Velmora Viewer detected an unrecoverable error and now will exit.\n"
              "Try to start the application again.\n\n"
              "See log file /tmp/Kiso_12.log for details.\n"
              "[std::runtime_error : x]");
  }

  TEST(ViewerStartupTest, ExecutablePathIsTheRunningProgram)
  {
    const std::filesystem::path anExe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ViewerStartup::ExecutablePath().toStdString(), anExe.string());
  }

  //! The objects start-up publishes, owned by the test, on a QML engine of
  //! its own (the application object comes first).
  class PublishContextTest : public ::testing::Test
  {
  protected:
    ViewerStartup::ContextObjects objects()
    {
      ViewerStartup::ContextObjects anObjects;
      anObjects.Storage = &myStorage;
      anObjects.Scale = &myScale;
      anObjects.Settings = &mySettings;
      anObjects.Placement = &myPlacement;
      anObjects.Tree = &myTree;
      anObjects.Printer = &myPrinter;
      anObjects.Lang = &myLang;
      anObjects.TreeProxy = &myTreeProxy;
      anObjects.TreeSelection = &myTreeSelection;
      anObjects.FileProps = &myFileProps;
      anObjects.MainOptions = &myMainOptions;
      anObjects.VisOptions = &myVisOptions;
      anObjects.ImportExportOptions = &myImportExportOptions;
      anObjects.ProductOptions = &myProductOptions;
      return anObjects;
    }

    QObject* published(const char* theName) const
    {
      return myEngine.rootContext()->contextProperty(theName).value<QObject*>();
    }

    int myArgc = 1;
    char myArg0[16] = "product_tests";
    char* myArgv[2] = {myArg0, nullptr};
    QCoreApplication myApp{myArgc, myArgv};
    StorageData myStorage;
    ScaleController myScale;
    PersistentSettings mySettings;
    WindowRect myPlacement;
    TreeModel myTree;
    MsgPrinterConnector myPrinter;
    LangController myLang{nullptr, QVector<LangController::Language>()};
    TreeModelProxy myTreeProxy;
    TreeSelectionModel myTreeSelection{&myTreeProxy};
    FilePropertiesModel myFileProps;
    OptionListModelGeneral myMainOptions{&mySettings, &myLang};
    OptionListModelVisualization myVisOptions{&mySettings};
    OptionListModelImportExport myImportExportOptions{&mySettings};
    OptionListModel_vmx myProductOptions{&mySettings};
    QQmlEngine myEngine;
  };

  // Every name the user interface reads is there, each object under its own name.
  TEST_F(PublishContextTest, PublishesEveryNameWithItsObject)
  {
    ViewerStartup::PublishContext(*myEngine.rootContext(), objects());
    for (const char* aName : QmlContextNames::All)
    {
      EXPECT_TRUE(myEngine.rootContext()->contextProperty(aName).isValid()) << aName;
    }
    EXPECT_EQ(published(QmlContextNames::StorageData), &myStorage);
    EXPECT_EQ(published(QmlContextNames::ScaleController), &myScale);
    EXPECT_EQ(published(QmlContextNames::PersistentSettings), &mySettings);
    EXPECT_EQ(published(QmlContextNames::RootWindowPlacement), &myPlacement);
    EXPECT_EQ(published(QmlContextNames::MessagePrinter), &myPrinter);
    EXPECT_EQ(published(QmlContextNames::TreeModel), &myTree);
    EXPECT_EQ(published(QmlContextNames::TreeItemModel), &myTree);
    EXPECT_EQ(published(QmlContextNames::TreeModelProxy), &myTreeProxy);
    EXPECT_EQ(published(QmlContextNames::TreeSelectionModel), &myTreeSelection);
    EXPECT_EQ(published(QmlContextNames::LangController), &myLang);
    EXPECT_EQ(published(QmlContextNames::FileProperties), &myFileProps);
    EXPECT_EQ(published(QmlContextNames::MainOptions), &myMainOptions);
    EXPECT_EQ(published(QmlContextNames::VisOptions), &myVisOptions);
    EXPECT_EQ(published(QmlContextNames::ImportExportOptions), &myImportExportOptions);
    EXPECT_EQ(published(QmlContextNames::ProductOptions), &myProductOptions);
    EXPECT_EQ(myEngine.rootContext()->contextProperty(QmlContextNames::VersionOfQt).toString(), QString(qVersion()));
  }

  struct MissingCase
  {
    const char* name;
    ViewerStartup::ContextObjects (*drop)(ViewerStartup::ContextObjects);
    const char* contextName;
  };

  class PublishMissingTest : public PublishContextTest, public ::testing::WithParamInterface<MissingCase>
  {
  };

  // Without one of the objects the window would fail in use: nothing at all
  // is published and the error names what is missing.
  TEST_P(PublishMissingTest, MissingObjectPublishesNothing)
  {
    try
    {
      ViewerStartup::PublishContext(*myEngine.rootContext(), GetParam().drop(objects()));
      ADD_FAILURE() << "no exception";
    }
    catch (const std::invalid_argument& theError)
    {
      EXPECT_NE(std::string(theError.what()).find(GetParam().contextName), std::string::npos) << theError.what();
    }
    for (const char* aName : QmlContextNames::All)
    {
      EXPECT_FALSE(myEngine.rootContext()->contextProperty(aName).isValid()) << aName;
    }
  }

  INSTANTIATE_TEST_SUITE_P(Objects, PublishMissingTest,
                           ::testing::Values(MissingCase{"Storage",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Storage = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::StorageData},
                                             MissingCase{"Scale",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Scale = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::ScaleController},
                                             MissingCase{"Settings",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Settings = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::PersistentSettings},
                                             MissingCase{"Placement",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Placement = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::RootWindowPlacement},
                                             MissingCase{"Tree",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Tree = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::TreeModel},
                                             MissingCase{"Printer",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Printer = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::MessagePrinter},
                                             MissingCase{"Lang",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.Lang = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::LangController},
                                             MissingCase{"FileProps",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.FileProps = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::FileProperties},
                                             MissingCase{"MainOptions",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.MainOptions = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::MainOptions},
                                             MissingCase{"VisOptions",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.VisOptions = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::VisOptions},
                                             MissingCase{"ImportExportOptions",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.ImportExportOptions = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::ImportExportOptions},
                                             MissingCase{"ProductOptions",
                                                         [](ViewerStartup::ContextObjects theObjects)
                                                         {
                                                           theObjects.ProductOptions = nullptr;
                                                           return theObjects;
                                                         },
                                                         QmlContextNames::ProductOptions}),
                           [](const ::testing::TestParamInfo<MissingCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
