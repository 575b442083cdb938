// The tool panels the bar opens, driven by mouse events: style,
// orientation, section, explode and materials, the keys after a panel
// action, and the material previews they show.

#include "support/QmlWindowFixture.h"
#include "support/ToolBarFixture.h"
#include "support/ToolBarLayout.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

namespace
{
  using namespace ToolBarFixture;

  // ---- the panels ----

  struct StyleCase
  {
    int mode;
    int highlighted;
  };

  TEST_F(ToolBarTest, StylePanelHighlightsTheCurrentModeAndSetsTheChosenOne)
  {
    const StyleCase aCases[] = {{DisplayMode_SmoothShading, 0}, {DisplayMode_EdgeShading, 1},
                                {DisplayMode_Wireframe, 2},     {DisplayMode_WireframeHLR, 3},
                                {DisplayMode_Shading, 0},       {DisplayMode_Shrink, 0}};
    for (const StyleCase& aCase : aCases)
    {
      RecordingViewer::DisplayMode() = aCase.mode;
      eval("tool_bar.state = 'default'");
      QQuickItem* aPanel = openPanel("style");
      ASSERT_NE(aPanel, nullptr);
      EXPECT_EQ(aPanel->property("highlightedIndex").toInt(), aCase.highlighted) << "mode " << aCase.mode;
    }
    const int aModes[] = {DisplayMode_SmoothShading, DisplayMode_EdgeShading, DisplayMode_Wireframe,
                          DisplayMode_WireframeHLR};
    QQuickItem* aPanel = openPanel("style");
    for (int anIndex = 0; anIndex < 4; ++anIndex)
    {
      recordedCalls().clear();
      clickIn(aPanel, QString("styleEntry%1").arg(anIndex));
      const QList<RecordedCall> aCalls = callsNamed("UpdateDisplayModes");
      ASSERT_EQ(aCalls.size(), 1) << anIndex;
      EXPECT_EQ(aCalls[0].args[0].toInt(), aModes[anIndex]);
      EXPECT_EQ(aPanel->property("highlightedIndex").toInt(), anIndex);
    }
  }

  TEST_F(ToolBarTest, OrientationPanelRunsTheViewCommands)
  {
    QQuickItem* aPanel = openPanel("orientation");
    ASSERT_NE(aPanel, nullptr);
    for (int anIndex = 0; anIndex < 8; ++anIndex)
    {
      recordedCalls().clear();
      clickIn(aPanel, QString("orientationEntry%1").arg(anIndex));
      const QList<RecordedCall> aCalls = callsNamed("cadRunCommand");
      ASSERT_EQ(aCalls.size(), 1) << anIndex;
      EXPECT_EQ(aCalls[0].args[0].toInt(), Corvisto::CmdId_CmdNavigationAction_Top + anIndex);
    }
  }

  // A panel is made while the pointer rests on the tool button that opened
  // it, and the pop-up places it only afterwards: no entry may keep the hover
  // of a place where it stood for a moment. The first opening in a window
  // shows it (the pop-up has never been placed); "Left" of the orientation
  // panel is made under the button's centre.
  TEST_F(ToolBarTest, OpeningAPanelLightsNoEntryAwayFromThePointer)
  {
    click("orientationBtn");
    QQuickItem* aPanel = placedPanel();
    ASSERT_NE(aPanel, nullptr);
    const QColor aHovered = eval("main_item.aHoveredColor").value<QColor>();
    for (int anIndex = 0; anIndex < 8; ++anIndex)
    {
      QQuickItem* anEntry = findItem(aPanel, QString("orientationEntry%1").arg(anIndex));
      ASSERT_NE(anEntry, nullptr) << anIndex;
      EXPECT_NE(anEntry->property("color").value<QColor>(), aHovered) << "entry " << anIndex;
    }
  }

  struct SectionCase
  {
    const char* normal;
    int highlighted;
  };

  TEST_F(ToolBarTest, SectionPanelSetsThePlaneAndShowsItsHelpersWhileOpen)
  {
    const SectionCase aCases[] = {{"OFF", 0}, {"DX", 1}, {"DY", 2}, {"DZ", 3}, {"", 0}};
    for (const SectionCase& aCase : aCases)
    {
      RecordingViewer::ClipNormal() = aCase.normal;
      eval("tool_bar.state = 'default'");
      recordedCalls().clear();
      QQuickItem* aPanel = openPanel("section");
      ASSERT_NE(aPanel, nullptr);
      EXPECT_EQ(aPanel->property("highlightedIndex").toInt(), aCase.highlighted) << aCase.normal;
      const QList<RecordedCall> aShown = callsNamed("showClipHelpers");
      ASSERT_EQ(aShown.size(), 1);
      EXPECT_EQ(aShown[0].args[0].toBool(), aCase.highlighted != 0);
    }
    QQuickItem* aPanel = openPanel("section");
    const char* aNormals[] = {"OFF", "DX", "DY", "DZ"};
    for (int anIndex = 0; anIndex < 4; ++anIndex)
    {
      recordedCalls().clear();
      clickIn(aPanel, QString("sectionEntry%1").arg(anIndex));
      ASSERT_EQ(recordedCalls().size(), 2) << anIndex;
      EXPECT_EQ(recordedCalls()[0].name, "setClipPlaneNormal");
      EXPECT_EQ(recordedCalls()[0].args, QVariantList({QString(aNormals[anIndex]), -1}));
      EXPECT_EQ(recordedCalls()[1].name, "setClipPlanePosition");
      EXPECT_EQ(recordedCalls()[1].args[0].toDouble(), 0.0);
    }
    recordedCalls().clear();
    eval("tool_bar.state = 'default'");
    ASSERT_TRUE(spinUntil([]() { return !callsNamed("showClipHelpers").isEmpty(); }));
    EXPECT_FALSE(callsNamed("showClipHelpers").last().args[0].toBool());
  }

  TEST_F(ToolBarTest, ExplodeSetsThePositionAndKeepsItsValue)
  {
    QQuickItem* aPanel = openPanel("explode");
    ASSERT_NE(aPanel, nullptr);
    recordedCalls().clear();
    clickIn(aPanel, "explodeMaxButton");
    ASSERT_FALSE(callsNamed("SetExplodePosition").isEmpty());
    EXPECT_DOUBLE_EQ(callsNamed("SetExplodePosition").last().args[0].toDouble(), 1.0);
    findItem(aPanel, "explodeSlider")->setProperty("value", 40);
    EXPECT_DOUBLE_EQ(callsNamed("SetExplodePosition").last().args[0].toDouble(), 0.4);

    eval("tool_bar.state = 'default'");
    ASSERT_TRUE(spinUntil([this]() { return eval("lastExplodeValue").toInt() == 40; }));
    aPanel = openPanel("explode");
    ASSERT_NE(aPanel, nullptr);
    EXPECT_EQ(findItem(aPanel, "explodeSlider")->property("value").toInt(), 40);
    clickIn(aPanel, "explodeMinButton");
    EXPECT_DOUBLE_EQ(callsNamed("SetExplodePosition").last().args[0].toDouble(), 0.0);
  }

  TEST_F(ToolBarTest, MaterialsAreDeadWithoutASelectionAndAClickSetsTheMaterial)
  {
    myViewer->setProperty("selectedMaterial", -2);
    QQuickItem* aPanel = openPanel("materials");
    ASSERT_NE(aPanel, nullptr);
    EXPECT_EQ(aPanel->property("count").toInt(), 22);
    for (int anIndex = 0; anIndex < 6; ++anIndex)
    {
      QQuickItem* anEntry = findItem(aPanel, QString("gridButton%1").arg(anIndex));
      ASSERT_NE(anEntry, nullptr);
      EXPECT_FALSE(anEntry->isEnabled()) << anIndex;
    }
    recordedCalls().clear();
    clickIn(aPanel, "gridButton5");
    EXPECT_TRUE(callsNamed("selectedMaterial").isEmpty());

    myViewer->setProperty("selectedMaterial", 3);
    EXPECT_EQ(aPanel->property("highlightedIndex").toInt(), 3);
    EXPECT_TRUE(findItem(aPanel, "gridButton5")->isEnabled());
    recordedCalls().clear();
    clickIn(aPanel, "gridButton5");
    ASSERT_EQ(callsNamed("selectedMaterial").size(), 1);
    EXPECT_EQ(callsNamed("selectedMaterial")[0].args[0].toInt(), 5);
    EXPECT_EQ(aPanel->property("highlightedIndex").toInt(), 5);
  }

  //! A panel action done with the pointer, after which the keys must still
  //! reach the window: Escape closes the panel, Ctrl+O asks for a file.
  struct PanelKeysCase
  {
    const char* name;
    const char* button;   //!< the tool button that opens the panel
    bool isPicked;        //!< a part is picked in the view first
    const char* control;  //!< what the pointer acts on in the panel
    bool isDrag;          //!< dragged sideways rather than clicked
    const char* recorded; //!< the viewer call that shows the action happened
  };

  void PrintTo(const PanelKeysCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class PanelKeysTest : public ToolBarTest, public ::testing::WithParamInterface<PanelKeysCase>
  {
  };

  TEST_P(PanelKeysTest, KeysReachTheWindowAfterAPanelAction)
  {
    const PanelKeysCase& aCase = GetParam();
    if (aCase.isPicked)
    {
      // The pick itself is the controller's: the view gives the keys to the
      // window, and the selection takes a material.
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, viewerPoint(600, 450));
      myViewer->setProperty("selectedMaterial", 3);
    }
    else
    {
      myViewer->setProperty("selectedMaterial", -2);
    }
    click(aCase.button);
    QQuickItem* aPanel = placedPanel();
    ASSERT_NE(aPanel, nullptr);
    QQuickItem* aControl = findItem(aPanel, aCase.control);
    ASSERT_NE(aControl, nullptr);
    ASSERT_TRUE(aControl->isEnabled());
    recordedCalls().clear();
    const QPoint aCentre = centreOf(aControl);
    if (aCase.isDrag)
    {
      QTest::mousePress(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre);
      QTest::mouseMove(myWindow, aCentre + QPoint(20, 0));
      QTest::mouseMove(myWindow, aCentre + QPoint(40, 0));
      QTest::mouseRelease(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre + QPoint(40, 0));
    }
    else
    {
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aCentre);
    }
    ASSERT_TRUE(spinUntil([&]() { return !callsNamed(aCase.recorded).isEmpty(); })) << "the panel did nothing";

    // The keys come back once the pointer has let go, without a click in the view.
    const auto isKeptByPanel = [this, aPanel]()
    {
      QQuickItem* anItem = myWindow->activeFocusItem();
      while (anItem != nullptr && anItem != aPanel)
      {
        anItem = anItem->parentItem();
      }
      return anItem != nullptr;
    };
    EXPECT_TRUE(spinUntil([&]() { return !isKeptByPanel(); })) << "the panel kept the keys";
    recordedCalls().clear();
    pressKey(Qt::Key_Escape);
    EXPECT_EQ(barState().toStdString(), "default") << "Escape did not close the panel";
    const QList<RecordedCall> aReleases = callsNamed("navigationKeyReleased");
    ASSERT_EQ(aReleases.size(), 1) << "Escape did not reach the viewer";
    EXPECT_EQ(aReleases[0].args[0].toInt(), int(Qt::Key_Escape));
    EXPECT_TRUE(pressKey(Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(callsNamed("showImportDialog").size(), 1) << "Ctrl+O did not reach the viewer";
  }

  INSTANTIATE_TEST_SUITE_P(Actions, PanelKeysTest,
                           ::testing::Values(PanelKeysCase{"BronzeOnAPickedPart", "materialsBtn", true, "gridButton6",
                                                           false, "selectedMaterial"},
                                             PanelKeysCase{"ExplodeSliderDragged", "explodeBtn", false, "explodeSlider",
                                                           true, "SetExplodePosition"}),
                           [](const ::testing::TestParamInfo<PanelKeysCase>& theInfo)
                           { return std::string(theInfo.param.name); });

  // In the smallest window the grid shows one row of the 22 materials: the
  // wheel brings every row in, and a click on any material applies it.
  TEST_F(ToolBarTest, EveryMaterialIsReachableWithTheWheelInTheSmallestWindow)
  {
    load(QRect(0, 0, 870, 600));
    ASSERT_EQ(eval("root_window.width").toInt(), 870);
    myViewer->setProperty("selectedMaterial", 0);
    QQuickItem* aGrid = openPanel("materials");
    ASSERT_NE(aGrid, nullptr);
    const ToolBarLayout::GridLayout aLayout = ToolBarLayout::MaterialsGrid(870);
    ASSERT_GT(aLayout.rows, 1);
    QQuickItem* aBar = findItem(aGrid, "gridScrollBar");
    ASSERT_NE(aBar, nullptr);
    EXPECT_TRUE(aBar->isVisible()); // the mouse can drag the rest in too
    QSet<int> aReached;
    for (int aRow = 0; aRow < aLayout.rows; ++aRow)
    {
      for (int anIndex = aRow * aLayout.columns; anIndex < std::min(22, (aRow + 1) * aLayout.columns); ++anIndex)
      {
        recordedCalls().clear();
        const QPoint aPoint = ToolBarLayout::MaterialCentre(anIndex, 870, aRow);
        QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aPoint);
        QCoreApplication::processEvents();
        if (!callsNamed("selectedMaterial").isEmpty())
        {
          aReached.insert(callsNamed("selectedMaterial").last().args[0].toInt());
        }
      }
      wheel(centreOf(aGrid), -120);
    }
    EXPECT_EQ(aReached.size(), 22) << aReached.size() << " of 22 reached";
    // Past the last row the wheel stops; back up, the first row returns.
    for (int aRow = 0; aRow < aLayout.rows; ++aRow)
    {
      wheel(centreOf(aGrid), 120);
    }
    recordedCalls().clear();
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, ToolBarLayout::MaterialCentre(1, 870, 0));
    ASSERT_EQ(callsNamed("selectedMaterial").size(), 1);
    EXPECT_EQ(callsNamed("selectedMaterial")[0].args[0].toInt(), 1);
  }

  // ---- the material previews ----

  TEST(MaterialPreviews, EveryMaterialInEverySizeAndGoldIsYellowerThanSilver)
  {
    qmlTestApp();
    const QDir aFolder(":/materials");
    EXPECT_EQ(aFolder.entryList(QDir::Files).size(), 23 * 4);
    for (const int aSize : {32, 48, 64, 96})
    {
      const QImage aGold(QString(":/materials/gold_%1px.png").arg(aSize));
      const QImage aSilver(QString(":/materials/silver_%1px.png").arg(aSize));
      ASSERT_EQ(aGold.size(), QSize(aSize, aSize));
      ASSERT_EQ(aSilver.size(), QSize(aSize, aSize));
      const auto yellowness = [aSize](const QImage& theImage)
      {
        const QColor aCentre = theImage.pixelColor(aSize / 2, aSize / 2);
        return (aCentre.red() + aCentre.green()) / 2 - aCentre.blue();
      };
      EXPECT_GT(yellowness(aGold), yellowness(aSilver) + 40) << aSize;
      EXPECT_EQ(aGold.pixelColor(0, 0).alpha(), 0) << "the corner is transparent";
    }
    // The see-through materials show the checker through the sphere.
    const QImage aGlass(":/materials/glass_96px.png");
    const QImage aStone(":/materials/stone_96px.png");
    auto spread = [](const QImage& theImage)
    {
      int aMin = 255, aMax = 0;
      for (int aX = 30; aX < 66; ++aX)
      {
        const int aGrey = qGray(theImage.pixel(aX, 60));
        aMin = std::min(aMin, aGrey);
        aMax = std::max(aMax, aGrey);
      }
      return aMax - aMin;
    };
    EXPECT_GT(spread(aGlass), spread(aStone));
  }
}
