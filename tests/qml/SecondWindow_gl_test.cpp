#include "common/ViewImage.h"
#include "support/QmlWindowFixture.h"

#include "app/MeasureController.h"

#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

// The second main window ("main.qml") that the program carries but never
// loads: every unit of the compiled interface loads, and the window works
// around a real controller when a test loads it.
namespace
{
  const char* const THE_SCREW = "/usr/share/opencascade/data/step/screw.step";

  //! The compiled units: every ".qml" at the root of the resources.
  QStringList compiledUnits()
  {
    QStringList aNames;
    for (QDirIterator anIt(":/", {"*.qml"}, QDir::Files); anIt.hasNext();)
    {
      anIt.next();
      aNames << anIt.fileName();
    }
    aNames.sort();
    return aNames;
  }

  TEST(SecondWindowUnits, EveryCompiledUnitIsCountedAndCompiles)
  {
    qmlTestApp();
    const QStringList aNames = compiledUnits();
    EXPECT_EQ(aNames.size(), 60) << aNames.join(' ').toStdString();
    QQmlEngine anEngine;
    for (const QString& aName : aNames)
    {
      QQmlComponent aComponent(&anEngine, QUrl("qrc:///" + aName));
      EXPECT_EQ(aComponent.status(), QQmlComponent::Ready)
        << aName.toStdString() << ": " << aComponent.errorString().toStdString();
    }
  }

  class SecondWindowTest : public QmlWindowFixture
  {
  protected:
    //! Loads main.qml with everything start-up publishes and hands the
    //! controller its objects as start-up does for the product window.
    void loadSecond()
    {
      qmlTestApp();
      myKit.Scale().updateScale(96.0, 1.0);
      myKit.Placement().setStartRect(QRect(0, 0, 1100, 700));
      const QString anError = myKit.Load(QUrl("qrc:///main.qml"));
      ASSERT_TRUE(anError.isEmpty()) << anError.toStdString();
      myRoot = myKit.Root();
      myWindow = myKit.Window();
      myController = myWindow->findChild<Corvisto*>("corvisto");
      ASSERT_NE(myController, nullptr);
      myController->setGlobalObjects(&myKit.Scale(), &myKit.Tree(), &myKit.Settings());
      myController->setFilePropertiesModel(&myKit.FileProperties());
      myController->setOptionModels(&myKit.MainOptions(), &myKit.VisOptions(), &myKit.ImportExportOptions(),
                                    &myKit.Lang());
    }

    void show()
    {
      myWindow->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
    }

    //! Opens screw.step through the controller and waits for the end.
    void openScrew()
    {
      QSignalSpy aFinished(myController, &Corvisto::importFinished);
      ASSERT_TRUE(myController->OnFileImport(THE_SCREW));
      ASSERT_TRUE(spinUntil([&aFinished]() { return !aFinished.isEmpty(); }, 30000)) << "the import never ended";
      ASSERT_EQ(myController->openedFile(), QString(THE_SCREW));
    }

    QQuickItem* item(const QString& theName) const { return findItem(myWindow->contentItem(), theName); }

    //! Opens an overlay ("about" or "settings") and returns its page control.
    QQuickItem* openOverlay(const QString& theState, const QString& thePages)
    {
      eval("root_item.state = '" + theState + "'");
      QQuickItem* aPages = nullptr;
      spinUntil([&]() { return (aPages = item(thePages)) != nullptr; });
      return aPages;
    }

    Corvisto* myController = nullptr;
  };

  TEST_F(SecondWindowTest, LoadsHiddenWithTheControllerAndTheToolBar)
  {
    loadSecond();
    EXPECT_FALSE(myWindow->isVisible());
    EXPECT_STREQ(myController->metaObject()->className(), "Corvisto");
    for (const char* aButton : {"menuBtn", "styleBtn", "orientationBtn", "sectionBtn", "explodeBtn", "materialsBtn",
                                "measureBtn", "massPropsBtn"})
    {
      EXPECT_NE(item(aButton), nullptr) << aButton;
    }
    // The overlays are built on demand only.
    EXPECT_EQ(item("settingsWindow"), nullptr);
    EXPECT_EQ(item("aboutWindow"), nullptr);
  }

  TEST_F(SecondWindowTest, UnreferencedUnitsInstantiate)
  {
    loadSecond();
    for (const char* aUnit : {"MinorAssemblyBar", "PropertiesWindow", "UnfoldedButton"})
    {
      const QString aMake = QString("Qt.createComponent('qrc:///%1.qml').createObject(root_item, "
                                    "{ viewer: shape_viewer, visible: true })")
                              .arg(aUnit);
      const QString aPlain = QString("Qt.createComponent('qrc:///%1.qml').createObject(root_item, "
                                     "{ visible: true })")
                               .arg(aUnit);
      QObject* anObject = eval(QString(aUnit) == "UnfoldedButton" ? aPlain : aMake).value<QObject*>();
      ASSERT_NE(anObject, nullptr) << aUnit;
      QCoreApplication::processEvents();
      delete anObject;
    }
  }

  TEST_F(SecondWindowTest, ShownWindowDisplaysTheOpenedModel)
  {
    loadSecond();
    show();
    openScrew();
    bool isShown = false;
    QImage aShot;
    spinUntil(
      [&]()
      {
        aShot = myWindow->grabWindow();
        return isShown = TestKit::ShowsModel(aShot);
      },
      10000);
    if (!isShown)
    {
      aShot.save(QDir::tempPath() + "/second_window_model.png");
    }
    EXPECT_TRUE(isShown) << "last view: " << (QDir::tempPath() + "/second_window_model.png").toStdString();
  }

  TEST_F(SecondWindowTest, SettingsPagesListTheirModels)
  {
    loadSecond();
    show();
    QQuickItem* aPages = openOverlay("settings", "settingsPages");
    ASSERT_NE(aPages, nullptr);
    EXPECT_EQ(aPages->property("count").toInt(), 3);
    const struct
    {
      const char* page;
      OptionListModel* model;
      const char* title;
    } aCases[] = {
      {"mainOptionsPage", &myKit.MainOptions(), "Main options"},
      {"visOptionsPage", &myKit.VisOptions(), "Visualization options"},
      {"importOptionsPage", &myKit.ImportExportOptions(), "Import options"},
    };
    for (int anIndex = 0; anIndex < 3; ++anIndex)
    {
      QMetaObject::invokeMethod(aPages, "setCurrentIndex", Q_ARG(QVariant, anIndex));
      QCoreApplication::processEvents();
      EXPECT_EQ(aPages->property("currentTitle").toString(), aCases[anIndex].title);
      QQuickItem* aList = findItem(item(aCases[anIndex].page), "optionsList");
      ASSERT_NE(aList, nullptr) << aCases[anIndex].page;
      EXPECT_GT(aCases[anIndex].model->rowCount(), 0);
      EXPECT_EQ(aList->property("count").toInt(), aCases[anIndex].model->rowCount()) << aCases[anIndex].page;
    }
  }

  TEST_F(SecondWindowTest, SwitchOnVisualizationPageStoresTheOption)
  {
    loadSecond();
    show();
    QQuickItem* aPages = openOverlay("settings", "settingsPages");
    ASSERT_NE(aPages, nullptr);
    QMetaObject::invokeMethod(aPages, "setCurrentIndex", Q_ARG(QVariant, 1));
    OptionListModel& aModel = myKit.VisOptions();
    QQuickItem* aList = findItem(item("visOptionsPage"), "optionsList");
    ASSERT_NE(aList, nullptr);
    // The first visible, enabled switch.
    QString anId;
    for (int aRow = 0; aRow < aModel.rowCount() && anId.isEmpty(); ++aRow)
    {
      const QModelIndex anIndex = aModel.index(aRow);
      if (aModel.data(anIndex, OptionListModel::CtrlRole).toString() == "switch"
          && aModel.data(anIndex, OptionListModel::VisibleRole).toBool()
          && aModel.data(anIndex, OptionListModel::EnabledRole).toBool())
      {
        anId = aModel.data(anIndex, OptionListModel::IDRole).toString();
        QMetaObject::invokeMethod(aList, "positionViewAtIndex", Q_ARG(int, aRow), Q_ARG(int, 4));
      }
    }
    ASSERT_FALSE(anId.isEmpty()) << "no switch on the page";
    QQuickItem* aSwitch = nullptr;
    ASSERT_TRUE(spinUntil(
      [&]() { return (aSwitch = findItem(findItem(aList, "optionRow_" + anId), "switchControl")) != nullptr; }));
    const bool aBefore = aModel.getOptionValue(anId).toBool();
    const QPoint aCentre = aSwitch->mapToScene(QPointF(aSwitch->width() / 2, aSwitch->height() / 2)).toPoint();
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre);
    QCoreApplication::processEvents();
    EXPECT_EQ(aModel.getOptionValue(anId).toBool(), !aBefore) << anId.toStdString();
    PersistentSettings& aSettings = myKit.Settings();
    const PersistentSettings::Storage aStorage = aSettings.contains(PersistentSettings::Storage_Local, anId)
                                                   ? PersistentSettings::Storage_Local
                                                   : PersistentSettings::Storage_Roaming;
    ASSERT_TRUE(aSettings.contains(aStorage, anId)) << anId.toStdString() << " is not stored";
    EXPECT_EQ(aSettings.value(aStorage, anId, aBefore).toBool(), !aBefore);
    EXPECT_EQ(aSwitch->property("switchedOn").toBool(), !aBefore);
  }

  struct ColorCase
  {
    const char* name;
    const char* stored;
    const char* fallback;
    const char* shown;
  };

  class ColorOptionTest : public SecondWindowTest, public ::testing::WithParamInterface<ColorCase>
  {
  };

  // A colour row shows the stored colour, its default when the stored text
  // is no colour, and white when neither is.
  TEST_P(ColorOptionTest, InvalidStoredColourFallsBackToTheDefault)
  {
    loadSecond();
    show();
    const ColorCase& aCase = GetParam();
    QObject* aPage =
      eval(QString("(function() {"
                   "  var aModel = Qt.createQmlObject('import QtQuick 2.6; ListModel {}', root_item);"
                   "  aModel.append({ optionID: 'bg', optionText: 'Background', optionValue: '%1',"
                   "                  defaultOptionValue: '%2', optionCtrl: 'color', optionVisible: true,"
                   "                  optionEnabled: true, minValue: 0, maxValue: 0, valuesList: '' });"
                   "  return Qt.createComponent('qrc:///OptionsPage.qml').createObject(root_item,"
                   "           { myModel: aModel, width: 500, height: 300 });"
                   "})()")
             .arg(aCase.stored, aCase.fallback))
        .value<QObject*>();
    ASSERT_NE(aPage, nullptr);
    QQuickItem* aSwatch = nullptr;
    ASSERT_TRUE(
      spinUntil([&]() { return (aSwatch = findItem(qobject_cast<QQuickItem*>(aPage), "colorControl")) != nullptr; }));
    EXPECT_EQ(aSwatch->property("color").value<QColor>(), QColor(aCase.shown));
    delete aPage;
  }

  INSTANTIATE_TEST_SUITE_P(Colours, ColorOptionTest,
                           ::testing::Values(ColorCase{"Stored", "#445566", "#112233", "#445566"},
                                             ColorCase{"InvalidStored", "not a colour", "#112233", "#112233"},
                                             ColorCase{"BothInvalid", "#12345", "red-ish", "#ffffff"}),
                           [](const ::testing::TestParamInfo<ColorCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  TEST_F(SecondWindowTest, AboutShowsFilePropertiesAndTheDriver)
  {
    loadSecond();
    show();
    openScrew();
    ASSERT_GT(myKit.FileProperties().rowCount(), 0);
    QQuickItem* aPages = openOverlay("about", "aboutPages");
    ASSERT_NE(aPages, nullptr);
    EXPECT_EQ(aPages->property("count").toInt(), 4);
    QQuickItem* aList = findItem(item("fileInformationPage"), "filePropertiesList");
    ASSERT_NE(aList, nullptr);
    EXPECT_EQ(aList->property("count").toInt(), myKit.FileProperties().rowCount());
    // Bound, not read once: the text arrives with the first frame.
    QQuickItem* aGl = findItem(item("aboutPage"), "openGLInfo");
    ASSERT_NE(aGl, nullptr);
    EXPECT_TRUE(spinUntil([aGl]() { return !aGl->property("text").toString().isEmpty(); }, 5000));
  }

  TEST_F(SecondWindowTest, FileInformationIsEmptyWithoutAFile)
  {
    loadSecond();
    show();
    ASSERT_NE(openOverlay("about", "aboutPages"), nullptr);
    QQuickItem* aList = findItem(item("fileInformationPage"), "filePropertiesList");
    ASSERT_NE(aList, nullptr);
    EXPECT_EQ(aList->property("count").toInt(), 0);
    EXPECT_TRUE(findItem(item("fileInformationPage"), "noFileProperties")->isVisible());
  }

  TEST_F(SecondWindowTest, MeasurePanelStartsAndStopsTheTool)
  {
    loadSecond();
    show();
    openScrew();
    eval("tool_bar.state = 'measure'");
    QQuickItem* aMode = nullptr;
    ASSERT_TRUE(spinUntil([&]() { return (aMode = item("measureMode_0")) != nullptr; }));
    QQuickItem* aState = item("measureState");
    ASSERT_NE(aState, nullptr);
    EXPECT_EQ(aState->property("text").toString(), "Not measuring");
    MeasureController* aTool = myController->measure();
    ASSERT_NE(aTool, nullptr);

    auto click = [this](QQuickItem* theItem)
    {
      const QPoint aCentre = theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre);
      QCoreApplication::processEvents();
    };
    click(aMode);
    EXPECT_TRUE(aTool->isActive());
    EXPECT_EQ(aState->property("text").toString(), "Pick the shapes to measure");
    click(item("measureStop"));
    EXPECT_FALSE(aTool->isActive());
    EXPECT_EQ(aState->property("text").toString(), "Not measuring");
  }

  TEST_F(SecondWindowTest, MovesAndResizesReachThePlacement)
  {
    loadSecond();
    show();
    const QRect aTarget(40, 30, 1000, 640);
    myWindow->setGeometry(aTarget);
    ASSERT_TRUE(spinUntil([&]() { return myWindow->geometry() == aTarget; }));
    QCoreApplication::processEvents();
    myKit.Placement().updateWindowed();
    EXPECT_EQ(myKit.Placement().windowed(), aTarget);
  }

  // The shown window with a model, its tool bar and an open settings page,
  // kept as a picture for a person to look at.
  TEST_F(SecondWindowTest, GrabOfTheShownWindowIsSaved)
  {
    loadSecond();
    show();
    openScrew();
    QQuickItem* aPages = openOverlay("settings", "settingsPages");
    ASSERT_NE(aPages, nullptr);
    QCoreApplication::processEvents();
    const QImage aShot = myWindow->grabWindow();
    ASSERT_FALSE(aShot.isNull());
    // Beside the test program: it outlives the run.
    const QString aFile = QCoreApplication::applicationDirPath() + "/second_window.png";
    ASSERT_TRUE(aShot.save(aFile));
    std::cout << "second window grab: " << aFile.toStdString() << std::endl;

    QQuickItem* aLine = item("blueLine");
    ASSERT_NE(aLine, nullptr);
    const QPoint aLinePoint = aLine->mapToScene(QPointF(aLine->width() / 2, aLine->height() / 2)).toPoint();
    EXPECT_EQ(QColor(aShot.pixel(aLinePoint)), QColor("#00aae6"));
    QQuickItem* aPage = item("mainOptionsPage");
    ASSERT_NE(aPage, nullptr);
    const QPoint aPagePoint = aPage->mapToScene(QPointF(aPage->width() - 5, aPage->height() - 5)).toPoint();
    EXPECT_EQ(QColor(aShot.pixel(aPagePoint)), QColor("#f0f0f0"));
  }
}
