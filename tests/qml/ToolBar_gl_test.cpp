#include "app/Corvisto.h"
#include "common/PrivateDisplay.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "services/LangController.h"
#include "support/QmlWindowFixture.h"
#include "support/ToolBarLayout.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

// The title and tool bar of the main window and its tool panels, driven by
// mouse events; the viewer records what the panels ask of it.
namespace
{
  class ToolBarTest : public QmlWindowFixture
  {
  protected:
    void SetUp() override
    {
      RecordingViewer::DisplayMode() = DisplayMode_SmoothShading;
      RecordingViewer::ClipNormal() = "OFF";
      load();
    }

    QQuickItem* item(const QString& theName) const { return findItem(myWindow->contentItem(), theName); }

    QPoint centreOf(QQuickItem* theItem) const
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    void click(const QString& theName)
    {
      QQuickItem* anItem = item(theName);
      ASSERT_NE(anItem, nullptr) << theName.toStdString();
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centreOf(anItem));
      QCoreApplication::processEvents();
    }

    QString barState() { return eval("tool_bar.state").toString(); }

    //! The panel in the pop-up once it is loaded and the pop-up has opened.
    QQuickItem* openPanel(const QString& theState)
    {
      eval(QString("tool_bar.state = '%1'").arg(theState));
      return placedPanel();
    }

    //! The panel the pop-up holds, once it is loaded and in place.
    QQuickItem* placedPanel()
    {
      QQuickItem* aLoader = item("panelLoader");
      if (aLoader == nullptr)
      {
        return nullptr;
      }
      spinUntil([aLoader]() { return aLoader->property("item").value<QQuickItem*>() != nullptr; });
      // The pop-up grows in over 200 ms: click once it is in place.
      spinUntil([aLoader]()
                { return aLoader->parentItem() != nullptr && qFuzzyCompare(aLoader->parentItem()->height(), 70.0); });
      QTest::qWait(50);
      return aLoader->property("item").value<QQuickItem*>();
    }

    //! One wheel turn of theDelta (120 a notch; negative: towards the user) at thePoint.
    void wheel(const QPoint& thePoint, int theDelta)
    {
      QWheelEvent anEvent(QPointF(thePoint), QPointF(myWindow->mapToGlobal(thePoint)), QPoint(), QPoint(0, theDelta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(myWindow, &anEvent);
      QCoreApplication::processEvents();
    }

    void clickIn(QQuickItem* thePanel, const QString& theName)
    {
      QQuickItem* anItem = findItem(thePanel, theName);
      ASSERT_NE(anItem, nullptr) << theName.toStdString();
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centreOf(anItem));
      QCoreApplication::processEvents();
    }
  };

  // ---- the bar ----

  // The helper that the real-program check clicks with must hit the buttons.
  TEST_F(ToolBarTest, LayoutHelperMatchesTheButtons)
  {
    for (const char* aName : ToolBarLayout::ButtonNames())
    {
      QQuickItem* aButton = item(aName);
      ASSERT_NE(aButton, nullptr) << aName;
      EXPECT_EQ(ToolBarLayout::ButtonCentre(aName), centreOf(aButton)) << aName;
    }
    QQuickItem* aLogo = item("logoDragArea");
    ASSERT_NE(aLogo, nullptr);
    EXPECT_TRUE(aLogo->contains(aLogo->mapFromScene(ToolBarLayout::LogoPoint())));
    EXPECT_EQ(ToolBarLayout::CloseCentre(1000), centreOf(item("closeControl")));

    struct PanelCase
    {
      const char* state;
      const char* entry;
      ToolBarLayout::PanelRow row;
    };
    const PanelCase aPanels[] = {{"style", "styleEntry", ToolBarLayout::StylePanel()},
                                 {"orientation", "orientationEntry", ToolBarLayout::OrientationPanel()},
                                 {"section", "sectionEntry", ToolBarLayout::SectionPanel()}};
    for (const PanelCase& aCase : aPanels)
    {
      QQuickItem* aPanel = openPanel(aCase.state);
      ASSERT_NE(aPanel, nullptr) << aCase.state;
      for (int anIndex = 0; anIndex < std::min(aCase.row.count, 9); ++anIndex)
      {
        QQuickItem* anEntry = findItem(aPanel, QString("%1%2").arg(aCase.entry).arg(anIndex));
        ASSERT_NE(anEntry, nullptr) << aCase.state << " " << anIndex;
        const QPoint aDelta = ToolBarLayout::PanelEntryCentre(aCase.row, anIndex, 1000) - centreOf(anEntry);
        EXPECT_LE(aDelta.manhattanLength(), 2) << aCase.state << " " << anIndex;
      }
    }

    // The materials grid, its first row and, one wheel notch down, its second.
    QQuickItem* aGrid = openPanel("materials");
    ASSERT_NE(aGrid, nullptr);
    const ToolBarLayout::GridLayout aLayout = ToolBarLayout::MaterialsGrid(1000);
    EXPECT_EQ(aGrid->width(), aLayout.width);
    for (int aRow = 0; aRow < 2; ++aRow)
    {
      for (int anIndex = aRow * aLayout.columns; anIndex < (aRow + 1) * aLayout.columns; ++anIndex)
      {
        QQuickItem* aButton = findItem(aGrid, QString("gridButton%1").arg(anIndex));
        ASSERT_NE(aButton, nullptr) << anIndex;
        ASSERT_TRUE(spinUntil([aButton]() { return aButton->opacity() == 1.0; })) << anIndex;
        const QPoint aDelta = ToolBarLayout::MaterialCentre(anIndex, 1000, aRow) - centreOf(aButton);
        EXPECT_LE(aDelta.manhattanLength(), 2) << "material " << anIndex;
      }
      wheel(centreOf(aGrid), -120);
    }
  }

  // A translated label never runs over its button ("Propr. massiques" did in French).
  TEST_F(ToolBarTest, ButtonLabelsFitTheirButtons)
  {
    LangController* aLang = &myKit.Lang();
    for (const char* aLanguage : {"French", "English"})
    {
      const int anIndex = aLang->languages().indexOf(aLanguage);
      ASSERT_GE(anIndex, 0) << aLanguage;
      if (aLang->currentIndex() != anIndex)
      {
        ASSERT_TRUE(aLang->setLanguage(anIndex, false)) << aLanguage;
      }
      QCoreApplication::processEvents();
      for (const char* aName : ToolBarLayout::ButtonNames())
      {
        QQuickItem* aButton = item(aName);
        ASSERT_NE(aButton, nullptr) << aName;
        QQuickItem* aLabel = findItem(aButton, "buttonLabel");
        ASSERT_NE(aLabel, nullptr) << aName;
        const QString aText = aLabel->property("text").toString();
        EXPECT_LE(aLabel->property("implicitWidth").toDouble(), aButton->width() - 2)
          << aLanguage << " " << aName << " \"" << aText.toStdString() << "\"";
        EXPECT_FALSE(aLabel->property("truncated").toBool()) << aLanguage << " " << aName;
      }
    }
  }

  TEST_F(ToolBarTest, ToolButtonOpensAndClosesItsPanelAndIsDeadWhileLoading)
  {
    click("styleBtn");
    EXPECT_EQ(barState(), "style");
    EXPECT_TRUE(item("styleBtn")->property("checked").toBool());
    EXPECT_TRUE(
      spinUntil([this]() { return item("operationalPopup") != nullptr || eval("tool_bar.height").toInt() > 61; }));
    click("styleBtn");
    EXPECT_EQ(barState(), "default");
    EXPECT_FALSE(item("styleBtn")->property("checked").toBool());

    startImport();
    EXPECT_EQ(barState(), "loading");
    for (const char* aName : ToolBarLayout::ButtonNames())
    {
      click(aName);
      EXPECT_EQ(barState(), "loading") << aName;
    }
    EXPECT_FALSE(eval("side_bar.visible").toBool());
  }

  TEST_F(ToolBarTest, ActivatingTheOpenPanelAgainRebuildsIt)
  {
    QQuickItem* aFirst = openPanel("orientation");
    ASSERT_NE(aFirst, nullptr);
    QPointer<QQuickItem> aWatch(aFirst);
    eval("root_window.activateFlyout('orientation')");
    QQuickItem* aLoader = item("panelLoader");
    ASSERT_TRUE(spinUntil([&]() { return aLoader->property("item").value<QQuickItem*>() != nullptr; }));
    EXPECT_EQ(barState(), "orientation");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aWatch.isNull()) << "the first panel is still there";
  }

  TEST_F(ToolBarTest, MassPropsTogglesTheDialog)
  {
    click("massPropsBtn");
    EXPECT_TRUE(eval("properties_window_loader.visible").toBool());
    EXPECT_EQ(barState(), "mass_props");
    EXPECT_TRUE(item("massPropsBtn")->property("checked").toBool());
    click("massPropsBtn");
    EXPECT_FALSE(eval("properties_window_loader.visible").toBool());
    EXPECT_EQ(barState(), "default");
    EXPECT_FALSE(item("massPropsBtn")->property("checked").toBool());
  }

  // The click that closes the menu must not reopen it through the button.
  TEST_F(ToolBarTest, MenuIgnoresAClickRightAfterItClosed)
  {
    click("hmb_menu");
    EXPECT_TRUE(eval("side_bar.visible").toBool());
    EXPECT_TRUE(item("hmb_menu")->property("checked").toBool());
    // A busy machine may take longer than the 300 ms between the two
    // steps: only a click that came in time tells.
    bool isChecked = false;
    for (int aTry = 0; aTry < 5 && !isChecked; ++aTry)
    {
      QElapsedTimer aTimer;
      aTimer.start();
      eval("side_bar.visible = false");
      EXPECT_FALSE(item("hmb_menu")->property("checked").toBool());
      click("hmb_menu");
      const bool isReopened = eval("side_bar.visible").toBool();
      if (aTimer.elapsed() < 250)
      {
        EXPECT_FALSE(isReopened);
        isChecked = true;
      }
    }
    EXPECT_TRUE(isChecked) << "the machine is too slow to click within 300 ms";
    eval("side_bar.visible = false");
    ASSERT_TRUE(spinUntil([this]() { return !item("hmb_menu")->property("ignoreClick").toBool(); }));
    click("hmb_menu");
    EXPECT_TRUE(eval("side_bar.visible").toBool());
  }

  TEST_F(ToolBarTest, DraggingTheLogoMovesTheWindowAndSavesOnRelease)
  {
    const QPoint aStart = ToolBarLayout::LogoPoint();
    QTest::mousePress(myWindow, Qt::LeftButton, Qt::NoModifier, aStart);
    QTest::mouseMove(myWindow, aStart + QPoint(30, 20));
    EXPECT_EQ(eval("root_window.x").toInt(), 30);
    EXPECT_EQ(eval("root_window.y").toInt(), 20);
    EXPECT_TRUE(eval("root_window.isDrag").toBool());
    EXPECT_EQ(eval("root_window.lastWinX").toInt(), 0) << "saved before the release";
    // The window moved with the cursor: the cursor is back over the same point.
    QTest::mouseRelease(myWindow, Qt::LeftButton, Qt::NoModifier, aStart);
    EXPECT_EQ(eval("root_window.lastWinX").toInt(), 30);
    EXPECT_EQ(eval("root_window.lastWinY").toInt(), 20);
    EXPECT_FALSE(eval("root_window.isDrag").toBool());
  }

  // Without a window manager full screen changes the visibility, not the
  // geometry: the state and the saved rectangle are what can be checked.
  TEST_F(ToolBarTest, DoubleClickTogglesFullScreenAndADragRestoresUnderTheCursor)
  {
    eval("root_window.x = 40; root_window.y = 30");
    const QPoint aLogo = ToolBarLayout::LogoPoint();
    QTest::mouseDClick(myWindow, Qt::LeftButton, Qt::NoModifier, aLogo);
    EXPECT_EQ(eval("root_window.visibility").toInt(), int(QWindow::FullScreen));
    EXPECT_EQ(eval("root_window.lastWinX").toInt(), 40);
    EXPECT_FALSE(eval("root_window.doubleClickMaximize").toBool()) << "cleared by the release";
    QTest::mouseDClick(myWindow, Qt::LeftButton, Qt::NoModifier, aLogo);
    EXPECT_EQ(eval("root_window.visibility").toInt(), int(QWindow::Windowed));
    EXPECT_EQ(eval("Qt.rect(root_window.x, root_window.y, root_window.width, root_window.height)").toRect(),
              QRect(40, 30, 1000, 600));

    // From full screen, a drag restores the window with the cursor at (70, 20) of the logo.
    QTest::mouseDClick(myWindow, Qt::LeftButton, Qt::NoModifier, aLogo);
    ASSERT_EQ(eval("root_window.visibility").toInt(), int(QWindow::FullScreen));
    QTest::mousePress(myWindow, Qt::LeftButton, Qt::NoModifier, aLogo);
    QTest::mouseMove(myWindow, aLogo + QPoint(10, 5));
    EXPECT_EQ(eval("root_window.visibility").toInt(), int(QWindow::Windowed));
    const QPoint aRestored(eval("root_window.x").toInt(), eval("root_window.y").toInt());
    const QPoint aCursor = aRestored + aLogo + QPoint(40, 10);
    QTest::mouseMove(myWindow, aLogo + QPoint(40, 10));
    const QPoint aMoved(eval("root_window.x").toInt(), eval("root_window.y").toInt());
    QQuickItem* aLogoArea = item("logoDragArea");
    EXPECT_EQ(aCursor - aMoved, aLogoArea->mapToScene(QPointF(70, 20)).toPoint());
    QTest::mouseRelease(myWindow, Qt::LeftButton, Qt::NoModifier, aLogo + QPoint(40, 10));
  }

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

// ---- the program as a user drives it ----

namespace
{
  //! Runs xdotool against the program's private display; its output.
  QString xdotool(const PrivateDisplay& theDisplay, const QStringList& theArgs)
  {
    QString anOutput;
    theDisplay.RunTool("xdotool", theArgs, &anOutput);
    return anOutput;
  }

  //! The main window's top-left corner on the screen.
  QPoint windowOrigin(const PrivateDisplay& theDisplay)
  {
    const QString anId = xdotool(theDisplay, {"search", "--name", "^Velmora Viewer$"}).split('\n').first().trimmed();
    const QString aShell = xdotool(theDisplay, {"getwindowgeometry", "--shell", anId});
    QPoint anOrigin(-1, -1);
    for (const QString& aLine : aShell.split('\n'))
    {
      if (aLine.startsWith("X="))
      {
        anOrigin.setX(aLine.mid(2).toInt());
      }
      else if (aLine.startsWith("Y="))
      {
        anOrigin.setY(aLine.mid(2).toInt());
      }
    }
    return anOrigin;
  }

  void clickAt(const PrivateDisplay& theDisplay, const QPoint& theWindowPoint)
  {
    const QPoint aPoint = windowOrigin(theDisplay) + theWindowPoint;
    xdotool(theDisplay, {"mousemove", QString::number(aPoint.x()), QString::number(aPoint.y()), "click", "1"});
  }

  //! The share of the view below the pop-up that differs from the background.
  double filledFraction(const QImage& theImage)
  {
    if (theImage.isNull())
    {
      return 0.0;
    }
    const QRect anArea(ToolBarLayout::THE_TREE_WIDTH + 10, 170, theImage.width() - ToolBarLayout::THE_TREE_WIDTH - 200,
                       theImage.height() - 180);
    const QRgb aBackground = theImage.pixel(anArea.left(), anArea.bottom());
    long aCount = 0;
    for (int aY = anArea.top(); aY <= anArea.bottom(); ++aY)
    {
      for (int aX = anArea.left(); aX <= anArea.right(); ++aX)
      {
        const QRgb aPixel = theImage.pixel(aX, aY);
        if (std::abs(qGray(aPixel) - qGray(aBackground)) > 20)
        {
          ++aCount;
        }
      }
    }
    return double(aCount) / (double(anArea.width()) * anArea.height());
  }

  //! Grabs the main window until theCondition holds or theTimeoutMs passes (a
  //! loaded machine may take seconds for a pop-up or a new frame); keeps the
  //! last picture for whoever looks at a failure.
  QImage grabUntil(PrivateDisplay& theDisplay, const QString& theFolder, const QString& theName,
                   const std::function<bool(const QImage&)>& theCondition, int theTimeoutMs = 20000)
  {
    QElapsedTimer aTimer;
    aTimer.start();
    QImage anImage = theDisplay.GrabMainWindow();
    while ((anImage.isNull() || !theCondition(anImage)) && aTimer.elapsed() < TestWaits::LoadMs(theTimeoutMs))
    {
      QThread::msleep(150);
      anImage = theDisplay.GrabMainWindow();
    }
    anImage.save(theFolder + "/" + theName + ".png");
    return anImage;
  }

  //! Grabs until two grabs 300 ms apart are the same: pop-ups have finished
  //! fading and the view has drawn its last frame.
  QImage grabSettled(PrivateDisplay& theDisplay, const QString& theFolder, const QString& theName)
  {
    QImage aPrevious;
    return grabUntil(theDisplay, theFolder, theName,
                     [&](const QImage& theImage)
                     {
                       const bool isSame = theImage == aPrevious;
                       aPrevious = theImage;
                       if (!isSame)
                       {
                         QThread::msleep(150);
                       }
                       return isSame;
                     });
  }

  TEST(ToolBarProgram, StyleOrientationGoldDragAndClose)
  {
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(VMX_VIEWER_EXE, {"/usr/share/opencascade/data/step/screw.step"}, anError))
      << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow());
    const QString aShots = TestFolders::NewFolder("toolbar_program");
    grabUntil(
      aDisplay, aShots, "0_loading", [](const QImage& theImage) { return filledFraction(theImage) > 0.02; }, 30000);
    const QImage aShaded = grabSettled(aDisplay, aShots, "1_shaded");
    const int aWidth = aShaded.width();
    ASSERT_GT(filledFraction(aShaded), 0.02) << "the model never appeared: " << aShots.toStdString();

    // Style: the panel shows right of the tree; Wireframe leaves lines only.
    const QPoint aPanelPoint = ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 3, aWidth) + QPoint(120, 0);
    EXPECT_LT(qGray(aShaded.pixel(aPanelPoint)), 245);
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("styleBtn"));
    // The pop-up is white at 95 % over the view.
    const QImage aPanel = grabUntil(aDisplay, aShots, "2_style_panel",
                                    [&](const QImage& theImage) { return qGray(theImage.pixel(aPanelPoint)) >= 250; });
    EXPECT_GE(qGray(aPanel.pixel(aPanelPoint)), 250) << "no panel in " << aShots.toStdString();
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 2, aWidth));
    const double aPanelFill = filledFraction(aPanel);
    const QImage aWire = grabUntil(aDisplay, aShots, "3_wireframe",
                                   [&](const QImage& theImage) { return filledFraction(theImage) < aPanelFill / 3; });
    EXPECT_LT(filledFraction(aWire), aPanelFill / 3) << aShots.toStdString();
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::StylePanel(), 0, aWidth));
    grabUntil(aDisplay, aShots, "3_shaded_again",
              [&](const QImage& theImage) { return filledFraction(theImage) > aPanelFill * 0.8; });

    // Orientation: the top view shows another silhouette.
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("orientationBtn"));
    const double aBefore = filledFraction(grabSettled(aDisplay, aShots, "4_orientation_panel"));
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::OrientationPanel(), 0, aWidth));
    const double anAfter = filledFraction(grabUntil(aDisplay, aShots, "5_top",
                                                    [&](const QImage& theImage)
                                                    { return std::abs(filledFraction(theImage) - aBefore) > 0.01; }));
    EXPECT_GT(std::abs(anAfter - aBefore), 0.01) << aBefore << " " << anAfter;
    clickAt(aDisplay, ToolBarLayout::PanelEntryCentre(ToolBarLayout::OrientationPanel(), 6, aWidth));
    grabSettled(aDisplay, aShots, "5_iso_again");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("orientationBtn"));

    // The screw selected, Gold turns it yellow.
    const QImage aPlain = grabSettled(aDisplay, aShots, "6_iso");
    QPoint aModelPoint(-1, -1);
    for (int aY = 200; aY < aPlain.height() - 20 && aModelPoint.x() < 0; aY += 4)
    {
      for (int aX = aPlain.width() / 2 - 100; aX < aPlain.width() / 2 + 100; aX += 4)
      {
        if (qGray(aPlain.pixel(aX, aY)) < 160 && qGray(aPlain.pixel(aX + 8, aY + 8)) < 160)
        {
          aModelPoint = QPoint(aX + 4, aY + 4);
          break;
        }
      }
    }
    ASSERT_GE(aModelPoint.x(), 0) << "no model in the middle of " << aShots.toStdString();
    clickAt(aDisplay, aModelPoint);
    grabSettled(aDisplay, aShots, "6_selected");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("materialsBtn"));
    grabSettled(aDisplay, aShots, "6_materials_panel");
    // Gold lies on a later row of the grid: the wheel brings it in.
    const int aGoldRow = ToolBarLayout::MaterialRow(8, aWidth);
    const QPoint aGridPoint = ToolBarLayout::MaterialCentre(0, aWidth);
    for (int aRow = 0; aRow < aGoldRow; ++aRow)
    {
      xdotool(aDisplay, {"mousemove", QString::number(windowOrigin(aDisplay).x() + aGridPoint.x()),
                         QString::number(windowOrigin(aDisplay).y() + aGridPoint.y()), "click", "5"});
    }
    grabSettled(aDisplay, aShots, "6_materials_gold_row");
    clickAt(aDisplay, ToolBarLayout::MaterialCentre(8, aWidth, aGoldRow));
    grabSettled(aDisplay, aShots, "6_gold_applied");
    clickAt(aDisplay, ToolBarLayout::ButtonCentre("materialsBtn"));
    // A click on the empty view drops the selection and its highlight.
    clickAt(aDisplay, QPoint(aWidth / 2 + 250, aPlain.height() - 40));
    const auto isGold = [&](const QImage& theImage)
    {
      const QRgb aPixel = theImage.pixel(aModelPoint);
      return qRed(aPixel) > qBlue(aPixel) + 40 && qGreen(aPixel) > qBlue(aPixel) + 20;
    };
    grabUntil(aDisplay, aShots, "7_gold_wait", isGold);
    const QImage aGold = grabSettled(aDisplay, aShots, "7_gold");
    const QRgb aPixel = aGold.pixel(aModelPoint);
    EXPECT_GT(qRed(aPixel), qBlue(aPixel) + 40) << "not yellow: " << aShots.toStdString();
    EXPECT_GT(qGreen(aPixel), qBlue(aPixel) + 20) << "not yellow: " << aShots.toStdString();

    // The logo drags the window.
    const QPoint anOrigin = windowOrigin(aDisplay);
    const QPoint aLogo = anOrigin + ToolBarLayout::LogoPoint();
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x()), QString::number(aLogo.y()), "mousedown", "1"});
    QThread::msleep(200);
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x() + 20), QString::number(aLogo.y() + 10)});
    QThread::msleep(200);
    xdotool(aDisplay, {"mousemove", QString::number(aLogo.x() + 50), QString::number(aLogo.y() + 30), "mouseup", "1"});
    QElapsedTimer aMoveTimer;
    aMoveTimer.start();
    while (windowOrigin(aDisplay) != anOrigin + QPoint(50, 30) && aMoveTimer.elapsed() < TestWaits::LoadMs(10000))
    {
      QThread::msleep(150);
    }
    EXPECT_EQ(windowOrigin(aDisplay), anOrigin + QPoint(50, 30));

    // Close quits cleanly.
    clickAt(aDisplay, ToolBarLayout::CloseCentre(aWidth));
    ASSERT_TRUE(aDisplay.WaitForExit());
    EXPECT_EQ(aDisplay.Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aDisplay.Process().exitCode(), 0);
    const QString anErrors = QString::fromLocal8Bit(aDisplay.Process().readAllStandardError());
    EXPECT_FALSE(anErrors.contains("qrc:/")) << anErrors.toStdString();
  }
}
