// The main window's title and tool bar driven by mouse events: the buttons
// where the program check clicks them, labels in every language, the panels'
// buttons, the menu, and dragging and full screen by the logo (the panels:
// ToolBar_Panels_gl_test.cpp).

#include "services/LangController.h"
#include "support/QmlWindowFixture.h"
#include "support/ToolBarFixture.h"
#include "support/ToolBarLayout.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
  using namespace ToolBarFixture;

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
}
