#include "models/OptionListModel.h"
#include "support/QmlWindowFixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

// The building blocks of the panels (scroll bar, list and grid of action
// buttons, slider) made inside the loaded main window, so that they read
// its theme as the panels do; and the overflow bar of the main window.
namespace
{
  class SharedComponentsTest : public QmlWindowFixture
  {
  protected:
    //! Creates theQml (a component of the user interface's folder) inside
    //! root_item and returns it.
    QQuickItem* create(const QString& theQml)
    {
      const QString aSource = "import QtQuick 2.6\nimport QtQuick.Controls 1.5\nimport \"qrc:/\"\n" + theQml;
      QVariant anObject =
        eval(QString("Qt.createQmlObject(%1, root_item, 'qrc:/SharedComponentsTest.qml')").arg(jsString(aSource)));
      QQuickItem* anItem = qobject_cast<QQuickItem*>(anObject.value<QObject*>());
      EXPECT_NE(anItem, nullptr) << theQml.toStdString();
      QCoreApplication::processEvents();
      return anItem;
    }

    static QString jsString(const QString& theText)
    {
      QString aText = theText;
      aText.replace("\\", "\\\\").replace("'", "\\'").replace("\n", "\\n");
      return "'" + aText + "'";
    }

    QPoint centre(QQuickItem* theItem)
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    //! A mouse event as the platform sends it, with the buttons held.
    void sendMouse(QEvent::Type theType, const QPoint& thePos, Qt::MouseButtons theButtons)
    {
      QMouseEvent anEvent(theType, thePos, thePos, myWindow->mapToGlobal(thePos),
                          theType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, theButtons, Qt::NoModifier);
      QCoreApplication::sendEvent(myWindow, &anEvent);
      QCoreApplication::processEvents();
    }

    //! A flickable of 100 x 100 pixels at (400, 200) with its vertical bar,
    //! the bar theBarLength long.
    QQuickItem* scrolledArea(int theContentHeight, int theBarLength = 100)
    {
      return create(
        QString("Flickable { x: 400; y: 200; width: 100; height: 100; contentWidth: 100; contentHeight: %1\n"
                "  property alias bar: the_bar\n"
                "  CustomScrollBar { id: the_bar; parent: root_item; x: 520; y: 200; height: %2 }\n"
                "  Component.onCompleted: the_bar.flickable = this }")
          .arg(theContentHeight)
          .arg(theBarLength));
    }

    QQuickItem* barOf(QQuickItem* theArea) { return qvariant_cast<QQuickItem*>(theArea->property("bar")); }
  };

  // ---- scroll bar ----

  TEST_F(SharedComponentsTest, ScrollBarShowsOnlyOnOverflow)
  {
    load();
    EXPECT_FALSE(barOf(scrolledArea(50))->isVisible());
    EXPECT_FALSE(barOf(scrolledArea(100))->isVisible());
    EXPECT_TRUE(barOf(scrolledArea(101))->isVisible());
  }

  TEST_F(SharedComponentsTest, ThumbAtItsEndPutsTheContentAtItsEnd)
  {
    load();
    QQuickItem* anArea = scrolledArea(1000);
    QQuickItem* aBar = barOf(anArea);
    QQuickItem* aThumb = findItem(aBar, "scroller");
    ASSERT_NE(aThumb, nullptr);
    EXPECT_EQ(aThumb->height(), 20); // the shortest thumb, above a tenth of the bar
    // Dragged by the mouse past the bar's end.
    const QPoint aStart = centre(aThumb);
    sendMouse(QEvent::MouseMove, aStart, Qt::NoButton);
    sendMouse(QEvent::MouseButtonPress, aStart, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, aStart + QPoint(0, 40), Qt::LeftButton);
    EXPECT_EQ(aThumb->y(), 40);
    EXPECT_DOUBLE_EQ(anArea->property("contentY").toDouble(), 40.0 * 900 / 80);
    sendMouse(QEvent::MouseMove, aStart + QPoint(0, 300), Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, aStart + QPoint(0, 300), Qt::NoButton);
    EXPECT_EQ(aThumb->y(), 80);
    EXPECT_DOUBLE_EQ(anArea->property("contentY").toDouble(), 900);
    // And the thumb follows the content.
    anArea->setProperty("contentY", 450);
    EXPECT_DOUBLE_EQ(aThumb->y(), 40);
  }

  TEST_F(SharedComponentsTest, ClickOnTheBarJumpsToThatFraction)
  {
    load();
    QQuickItem* anArea = scrolledArea(1000);
    QQuickItem* aBar = barOf(anArea);
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aBar->mapToScene(QPointF(3, 50)).toPoint());
    EXPECT_DOUBLE_EQ(anArea->property("contentY").toDouble(), 450);
  }

  // A bar no longer than its shortest thumb has no room to move it: the
  // content must stay where it is, not become NaN.
  TEST_F(SharedComponentsTest, ShortBarMovesNothingAndNeverGivesNaN)
  {
    load();
    QQuickItem* anArea = scrolledArea(1000, 20);
    QQuickItem* aBar = barOf(anArea);
    QQuickItem* aThumb = findItem(aBar, "scroller");
    QMetaObject::invokeMethod(aBar, "moveThumb", Q_ARG(QVariant, 10));
    EXPECT_EQ(anArea->property("contentY").toDouble(), 0);
    anArea->setProperty("contentY", 300);
    EXPECT_FALSE(std::isnan(aThumb->y()));
    EXPECT_EQ(aThumb->y(), 0);
    EXPECT_EQ(anArea->property("contentY").toDouble(), 300);
  }

  TEST_F(SharedComponentsTest, ContentEqualToTheViewMovesNothing)
  {
    load();
    QQuickItem* anArea = scrolledArea(100);
    QQuickItem* aBar = barOf(anArea);
    QQuickItem* aThumb = findItem(aBar, "scroller");
    QMetaObject::invokeMethod(aBar, "moveThumb", Q_ARG(QVariant, 30));
    EXPECT_EQ(anArea->property("contentY").toDouble(), 0);
    EXPECT_EQ(aThumb->y(), 0);
    // The content pulled by a flick: the thumb stays a number.
    anArea->setProperty("contentY", 10);
    EXPECT_FALSE(std::isnan(aThumb->y()));
    EXPECT_EQ(aThumb->y(), 0);
  }

  TEST_F(SharedComponentsTest, HoverMakesTheBarTwiceAsThick)
  {
    load();
    QTest::mouseMove(myWindow, QPoint(300, 300));
    QQuickItem* aBar = barOf(scrolledArea(1000));
    ASSERT_TRUE(spinUntil([&]() { return aBar->width() == 6; })) << aBar->width();
    QTest::mouseMove(myWindow, aBar->mapToScene(QPointF(3, 50)).toPoint());
    EXPECT_TRUE(spinUntil([&]() { return aBar->width() == 12; })) << aBar->width();
    QTest::mouseMove(myWindow, QPoint(300, 300));
    EXPECT_TRUE(spinUntil([&]() { return aBar->width() == 6; })) << aBar->width();
  }

  // ---- grid and list of buttons ----

  TEST_F(SharedComponentsTest, GridWrapsToTheColumnsBesideThePanel)
  {
    load(QRect(0, 0, 900, 600));
    ASSERT_EQ(eval("root_window.width").toInt(), 900);
    QQuickItem* aGrid = create("GridView_vmx { elementsNum: 22 }");
    EXPECT_EQ(aGrid->width(), 594); // 8 columns of 75
    aGrid->setProperty("elementsNum", 3);
    EXPECT_EQ(aGrid->width(), 3 * 75 - 6);
  }

  //! Three actions; the second disabled; each counts its triggers.
  const char* const THE_ACTIONS =
    "  property int triggered0: 0\n  property int triggered2: 0\n  property int lastClicked: -1\n"
    "  onBtnClicked: lastClicked = index\n"
    "  Action { id: action0; text: 'One'; iconName: 'vmx_viewer_menu_open'; onTriggered: "
    "parent_of_actions.triggered0++ }\n"
    "  Action { id: action1; text: 'Two'; iconName: 'vmx_viewer_menu_close'; enabled: false }\n"
    "  Action { id: action2; text: 'Three'; iconName: 'vmx_viewer_menu_print'; onTriggered: "
    "parent_of_actions.triggered2++ }\n"
    "  model: [ action0, action1, action2 ]\n";

  struct ButtonsCase
  {
    const char* name;
    const char* component;
    const char* buttonName;
  };

  class ButtonsTest : public SharedComponentsTest, public ::testing::WithParamInterface<ButtonsCase>
  {
  };

  TEST_P(ButtonsTest, ClickTriggersTheActionAndCheckableHighlights)
  {
    load();
    QQuickItem* aView =
      create(QString("%1 { id: parent_of_actions; x: 300; y: 150; width: 400; height: 200; checkable: true\n%2}")
               .arg(GetParam().component, THE_ACTIONS));
    QQuickItem* aButtons[3] = {};
    ASSERT_TRUE(spinUntil(
      [&]()
      {
        for (int anIndex = 0; anIndex < 3; ++anIndex)
        {
          aButtons[anIndex] = findItem(aView, QString("%1%2").arg(GetParam().buttonName).arg(anIndex));
          if (aButtons[anIndex] == nullptr)
          {
            return false;
          }
        }
        // Each button fades in at its place.
        return aButtons[2]->opacity() == 1.0 && aButtons[2]->y() == 5;
      }));
    EXPECT_FALSE(aButtons[1]->isEnabled());
    EXPECT_TRUE(aButtons[2]->isEnabled());

    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aButtons[2]));
    EXPECT_EQ(aView->property("triggered2").toInt(), 1);
    EXPECT_EQ(aView->property("triggered0").toInt(), 0);
    EXPECT_EQ(aView->property("lastClicked").toInt(), 2);
    EXPECT_EQ(aView->property("highlightedIndex").toInt(), 2);
    EXPECT_EQ(aButtons[2]->property("state").toString(), "active");

    // A highlight moved elsewhere leaves the button standard again.
    aView->setProperty("highlightedIndex", 0);
    EXPECT_EQ(aButtons[2]->property("state").toString(), "standard");
    EXPECT_EQ(aButtons[0]->property("state").toString(), "active");

    // The disabled action's button does nothing.
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aButtons[1]));
    EXPECT_EQ(aView->property("lastClicked").toInt(), 2);
  }

  INSTANTIATE_TEST_SUITE_P(Views, ButtonsTest,
                           ::testing::Values(ButtonsCase{"List", "HorizontalListView_vmx", "listButton"},
                                             ButtonsCase{"Grid", "GridView_vmx", "gridButton"}),
                           [](const ::testing::TestParamInfo<ButtonsCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  TEST_F(SharedComponentsTest, ButtonTurnsHoveredUnderTheMouse)
  {
    load();
    QQuickItem* aView =
      create(QString("HorizontalListView_vmx { id: parent_of_actions; x: 300; y: 150; width: 400; height: 200\n%1}")
               .arg(THE_ACTIONS));
    QQuickItem* aButton = nullptr;
    ASSERT_TRUE(
      spinUntil([&]() { return (aButton = findItem(aView, "listButton0")) != nullptr && aButton->opacity() == 1.0; }));
    EXPECT_GT(aView->implicitWidth(), 3 * aButton->width());
    QTest::mouseMove(myWindow, centre(aButton));
    EXPECT_TRUE(spinUntil([&]() { return aButton->property("state").toString() == "hovered"; }));
    QTest::mouseMove(myWindow, QPoint(10, 500));
    EXPECT_TRUE(spinUntil([&]() { return aButton->property("state").toString() == "standard"; }));
  }

  // ---- slider ----

  TEST_F(SharedComponentsTest, SliderHandleAndLabelFollowTheValue)
  {
    load();
    QQuickItem* aSlider = create("CustomSlider { x: 300; y: 150; from: 0; to: 10; value: 5 }");
    EXPECT_EQ(aSlider->width(), 200);
    QQuickItem* aLabel = findItem(aSlider, "textualLabel");
    ASSERT_NE(aLabel, nullptr);
    EXPECT_EQ(aLabel->property("text").toString(), "5");
    QQuickItem* aHandle = qvariant_cast<QQuickItem*>(aSlider->property("handle"));
    EXPECT_DOUBLE_EQ(aHandle->x(), 0.5 * (200 - 5));
    aSlider->setProperty("showValue", false);
    EXPECT_FALSE(aLabel->isVisible());
  }

  // ---- overflow bar ----

  TEST_F(SharedComponentsTest, OverflowBarPerspectiveSetsTheOption)
  {
    load();
    EXPECT_FALSE(eval("minor_overflow_bar.visible").toBool());
    eval("tool_bar.state = 'overflow'");
    ASSERT_TRUE(spinUntil([&]() { return eval("minor_overflow_bar.visible").toBool(); }));
    QQuickItem* aButton = findItem(myWindow->contentItem(), "minor_overflow_bar_perspective");
    ASSERT_NE(aButton, nullptr);
    ASSERT_FALSE(myKit.VisOptions().getOptionValue("isPerspective").toBool());
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aButton));
    EXPECT_TRUE(myKit.VisOptions().getOptionValue("isPerspective").toBool());
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aButton));
    EXPECT_FALSE(myKit.VisOptions().getOptionValue("isPerspective").toBool());
  }

  TEST_F(SharedComponentsTest, OverflowBarModesAndPolygonUndo)
  {
    load();
    eval("tool_bar.state = 'overflow'");
    ASSERT_TRUE(spinUntil([&]() { return eval("minor_overflow_bar.visible").toBool(); }));
    QQuickItem* aPan = findItem(myWindow->contentItem(), "minor_overflow_bar_pan");
    ASSERT_NE(aPan, nullptr);
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aPan));
    EXPECT_EQ(eval("minor_overflow_bar.transformation").toString(), "pan");
    myKit.VisOptions().setOptionValue("navigateMode", 2);
    eval("minor_overflow_bar.onOptionValueChanged('navigateMode', KisoViewer.UiNavigateMode_FirstPersonWalk)");
    EXPECT_EQ(eval("minor_overflow_bar.transformation").toString(), "rotate_fps_walk");
    // Perspective off leaves walk navigation for orbit.
    eval("minor_overflow_bar.onOptionValueChanged('isPerspective', false)");
    EXPECT_EQ(myKit.VisOptions().getOptionValue("navigateMode").toInt(), 0);
    eval("tool_bar.state = 'default'");
    EXPECT_TRUE(spinUntil([&]() { return !eval("minor_overflow_bar.visible").toBool(); }));
  }
} // namespace
