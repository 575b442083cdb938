#include "product/OptionListModel_vmx.h"
#include "support/QmlWindowFixture.h"

#include <QColor>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The options window over the real product option list on the test's own
// settings: what a row shows, what a change stores and announces.
namespace
{
  class SettingsWindowTest : public QmlWindowFixture
  {
  protected:
    void SetUp() override
    {
      qmlTestApp();
      // Owned by the engine: it goes after the scene that shows it.
      myOptions = new OptionListModel_vmx(&myKit.Settings());
      myOptions->setParent(&myKit.Engine());
      myKit.Engine().rootContext()->setContextProperty("OptionModelvmx", myOptions);
      load();
    }

    //! Opens the window as the menu does and waits for its rows.
    void open()
    {
      mySpy = std::make_unique<QSignalSpy>(myOptions, &OptionListModel::optionChanged);
      eval("root_item.state = 'settings'");
      mySettings = myWindow->findChild<QQuickWindow*>("settingsWindow");
      ASSERT_NE(mySettings, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(mySettings));
      ASSERT_TRUE(spinUntil([this]() { return row("isPerspective") != nullptr; }));
    }

    //! The row of the option, scrolled into view (rows are made as they show).
    QQuickItem* row(const QString& theId) const
    {
      QQuickItem* aList = findItem(mySettings->contentItem(), "optionsList");
      if (aList == nullptr)
      {
        return nullptr;
      }
      for (int aRow = 0; aRow < myOptions->rowCount(); ++aRow)
      {
        if (myOptions->data(myOptions->index(aRow), OptionListModel::IDRole).toString() == theId)
        {
          QMetaObject::invokeMethod(aList, "positionViewAtIndex", Q_ARG(int, aRow), Q_ARG(int, 4));
          QCoreApplication::processEvents();
          break;
        }
      }
      return findItem(aList, "optionRow_" + theId);
    }

    QQuickItem* control(const QString& theId) const
    {
      QQuickItem* aLoader = findItem(row(theId), "controlItem");
      return aLoader != nullptr ? aLoader->property("item").value<QQuickItem*>() : nullptr;
    }

    QPoint centreOf(QQuickItem* theItem) const
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    //! The ids announced since the window opened, in order.
    QStringList announced() const
    {
      QStringList anIds;
      for (const QList<QVariant>& aSignal : *mySpy)
      {
        anIds << aSignal.at(0).toString();
      }
      return anIds;
    }

    OptionListModel_vmx* myOptions = nullptr;
    std::unique_ptr<QSignalSpy> mySpy;
    QQuickWindow* mySettings = nullptr;
  };

  TEST_F(SettingsWindowTest, OpensFramelessWithTheProductOptions)
  {
    open();
    EXPECT_EQ(mySettings->size(), QSize(607, 452));
    EXPECT_TRUE(mySettings->flags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(mySettings->transientParent(), myWindow);
  }

  struct ControlCase
  {
    const char* id;
    const char* control; //!< object name of the row's control; empty for none
  };

  TEST_F(SettingsWindowTest, EachKindOfRowHasItsControl)
  {
    open();
    const ControlCase aCases[] = {
      {"groupVisGeneral", ""},        {"isPerspective", "switchControl"}, {"QualityOptions", "comboControl"},
      {"stereoMode", "comboControl"}, {"stereoCamIOD", "sliderControl"},  {"toShowOsdPerf", "switchControl"}};
    for (const ControlCase& aCase : aCases)
    {
      ASSERT_NE(row(aCase.id), nullptr) << aCase.id;
      QQuickItem* aControl = control(aCase.id);
      if (QString(aCase.control).isEmpty())
      {
        EXPECT_EQ(aControl, nullptr) << aCase.id;
      }
      else
      {
        ASSERT_NE(aControl, nullptr) << aCase.id;
        EXPECT_EQ(aControl->objectName(), aCase.control) << aCase.id;
      }
    }
    // Creating the rows wrote nothing, sliders included.
    EXPECT_TRUE(announced().isEmpty()) << announced().join(",").toStdString();
  }

  TEST_F(SettingsWindowTest, SwitchStoresAndAnnounces)
  {
    open();
    QQuickItem* aSwitch = control("toShowOsdPerf");
    ASSERT_NE(aSwitch, nullptr);
    EXPECT_FALSE(aSwitch->property("switchedOn").toBool());
    QTest::mouseClick(mySettings, Qt::LeftButton, Qt::NoModifier, centreOf(aSwitch));
    ASSERT_EQ(announced(), QStringList({"toShowOsdPerf"}));
    EXPECT_TRUE(mySpy->at(0).at(1).toBool());
    EXPECT_TRUE(myKit.Settings().value(PersistentSettings::Storage_Local, "toShowOsdPerf", false).toBool());
    EXPECT_TRUE(spinUntil([&]() { return aSwitch->property("switchedOn").toBool(); }));
    // The rows that depend on it come alive at once.
    ASSERT_NE(row("osdPerfFps"), nullptr);
    EXPECT_TRUE(row("osdPerfFps")->isEnabled());
    // The next start reads it back.
    myKit.Settings().sync();
    EXPECT_TRUE(OptionListModel_vmx(&myKit.Settings()).getOptionValue("toShowOsdPerf").toBool());
  }

  TEST_F(SettingsWindowTest, StereoModeEnablesItsRowsInTheActiveColour)
  {
    open();
    const char* aDependent[] = {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"};
    for (const char* anId : aDependent)
    {
      ASSERT_NE(row(anId), nullptr) << anId;
      EXPECT_FALSE(row(anId)->isEnabled()) << anId;
    }
    QQuickItem* aCombo = control("stereoMode");
    ASSERT_NE(aCombo, nullptr);
    aCombo->setProperty("currentIndex", 2);
    EXPECT_EQ(announced(), QStringList({"stereoMode"}));
    EXPECT_EQ(myOptions->getOptionValue("stereoMode").toInt(), 2);
    for (const char* anId : aDependent)
    {
      ASSERT_TRUE(row(anId)->isEnabled()) << anId;
      const QColor aColour = findItem(row(anId), "optionText")->property("color").value<QColor>();
      EXPECT_EQ(aColour, QColor("#333333")) << anId;
    }
    // Moving a slider writes; the value the slider was created with did not.
    QQuickItem* aSlider = control("stereoCamIOD");
    ASSERT_NE(aSlider, nullptr);
    const QPoint aFrom = aSlider->mapToScene(QPointF(aSlider->width() / 2, aSlider->height() / 2)).toPoint();
    const QPoint aTo = aSlider->mapToScene(QPointF(aSlider->width() - 2, aSlider->height() / 2)).toPoint();
    QTest::mousePress(mySettings, Qt::LeftButton, Qt::NoModifier, aFrom);
    QTest::mouseMove(mySettings, (aFrom + aTo) / 2);
    QTest::mouseMove(mySettings, aTo);
    QTest::mouseRelease(mySettings, Qt::LeftButton, Qt::NoModifier, aTo);
    EXPECT_EQ(announced().last(), "stereoCamIOD");
    EXPECT_GT(myOptions->getOptionValue("stereoCamIOD").toInt(), 90);
  }

  TEST_F(SettingsWindowTest, HoldingARowShowsItsDefaultAndHidesItsControl)
  {
    open();
    QQuickItem* aRow = row("toWriteLogFile");
    ASSERT_NE(aRow, nullptr);
    const QPoint aText = aRow->mapToScene(QPointF(10, aRow->height() / 2)).toPoint();
    QTest::mousePress(mySettings, Qt::LeftButton, Qt::NoModifier, aText);
    QTest::qWait(1000);
    QTest::mouseRelease(mySettings, Qt::LeftButton, Qt::NoModifier, aText);
    QQuickItem* aPages = findItem(mySettings->contentItem(), "settingsPages");
    EXPECT_EQ(aPages->property("contextValue").toString(), "false");
    EXPECT_FALSE(findItem(aRow, "controlItem")->isVisible());
    QTest::mouseClick(mySettings, Qt::LeftButton, Qt::NoModifier, aText);
    EXPECT_EQ(aPages->property("contextValue").toString(), "");
    EXPECT_TRUE(findItem(aRow, "controlItem")->isVisible());
  }

  TEST_F(SettingsWindowTest, RestoreDefaultsAnnouncesEachReset)
  {
    myOptions->setOptionValue(QString("isPerspective"), true);
    myOptions->setOptionValue(QString("stereoMode"), 4);
    open();
    QTest::mouseClick(mySettings, Qt::LeftButton, Qt::NoModifier,
                      centreOf(findItem(mySettings->contentItem(), "restoreDefaultsButton")));
    QStringList anIds = announced();
    anIds.sort();
    EXPECT_TRUE(anIds.contains("isPerspective"));
    EXPECT_TRUE(anIds.contains("stereoMode"));
    EXPECT_FALSE(myOptions->getOptionValue("isPerspective").toBool());
    EXPECT_EQ(myOptions->getOptionValue("stereoMode").toInt(), 0);
    EXPECT_FALSE(myKit.Settings().value(PersistentSettings::Storage_Local, "isPerspective", true).toBool());
  }

  TEST_F(SettingsWindowTest, EscapeClosesAndReturnsTheMainWindowToDefault)
  {
    open();
    QTest::keyClick(mySettings, Qt::Key_Escape);
    EXPECT_EQ(eval("root_item.state").toString(), "default");
    EXPECT_TRUE(spinUntil([this]() { return !mySettings->isVisible(); }));
  }

  // Values the product model would refuse (a hand-edited store read by
  // another model): the rows show them without a single engine warning.
  TEST_F(SettingsWindowTest, RowsTakeInvalidValuesQuietly)
  {
    const QVariant aPage =
      eval("(function() {"
           "  var aModel = Qt.createQmlObject('import QtQuick 2.6; ListModel {}', root_item);"
           "  aModel.append({ optionID: 'c', optionText: 'Combo', optionValue: -1, optionCtrl: 'combo',"
           "                  optionVisible: true, optionEnabled: true, minValue: 0, maxValue: 0, valuesList: [] });"
           "  aModel.append({ optionID: 's', optionText: 'Slider', optionValue: -5, optionCtrl: 'slider',"
           "                  optionVisible: true, optionEnabled: true, minValue: 1, maxValue: 100, valuesList: [] });"
           "  return Qt.createComponent('qrc:/OptionPage_vmx.qml').createObject(root_item,"
           "           { myModel: aModel, width: 500, height: 300 });"
           "})()");
    QQuickItem* aPageItem = aPage.value<QQuickItem*>();
    ASSERT_NE(aPageItem, nullptr);
    ASSERT_TRUE(spinUntil([&]() { return findItem(aPageItem, "sliderControl") != nullptr; }));
    EXPECT_EQ(findItem(aPageItem, "comboControl")->property("currentIndex").toInt(), -1);
    EXPECT_EQ(findItem(aPageItem, "sliderControl")->property("value").toInt(), 1);
    QCoreApplication::processEvents();
  }

  TEST_F(SettingsWindowTest, CloseButtonHidesTheWindow)
  {
    open();
    QTest::mouseClick(mySettings, Qt::LeftButton, Qt::NoModifier,
                      centreOf(findItem(mySettings->contentItem(), "settingsCloseButton")));
    EXPECT_EQ(eval("root_item.state").toString(), "default");
    EXPECT_FALSE(mySettings->isVisible());
  }
}
