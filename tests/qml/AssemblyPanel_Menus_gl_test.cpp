// The assembly panel's search field and context menu, and the side menu
// opened in-process.

#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "support/AssemblyPanelFixture.h"
#include "support/QmlWindowFixture.h"

#include "common/PrivateDisplay.h"
#include "services/PersistentSettings.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
  using namespace AssemblyPanelFixture;

  // ---- search ----

  TEST_F(AssemblyPanelTest, SearchRefusesThe25thCharacterTypedOrPasted)
  {
    loadTree();
    QQuickItem* aField = qobject_cast<QQuickItem*>(object("assembly_window.searchText"));
    ASSERT_NE(aField, nullptr);
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aField));
    typeText("abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(aField->property("text").toString(), "abcdefghijklmnopqrstuvwx");
    typeText("y");
    EXPECT_EQ(aField->property("text").toString(), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(aField->property("cursorPosition").toInt(), 24);
    EXPECT_EQ(myKit.TreeProxy().pattern(), "abcdefghijklmnopqrstuvwx");

    eval("assembly_window.searchText.text = 'asm'");
    eval("assembly_window.searchText.cursorPosition = 1");
    eval("assembly_window.searchText.insert(1, 'a very long pasted text of many words')");
    EXPECT_EQ(aField->property("text").toString(), "asm");
    const int aCursor = aField->property("cursorPosition").toInt();
    EXPECT_GE(aCursor, 0);
    EXPECT_LE(aCursor, 3);
    EXPECT_EQ(myKit.TreeProxy().pattern(), "asm");
  }

  struct SearchCase
  {
    const char* name;
    QString typed;
    int rowsOfMany;  //!< rows left under "Asm Many"
    int rowsOfOther; //!< rows left under "Asm Other"
  };

  class SearchTest : public AssemblyPanelTest, public ::testing::WithParamInterface<SearchCase>
  {
  };

  TEST_P(SearchTest, SearchNarrowsToMatchesAndTheirAssemblies)
  {
    loadTree();
    QQuickItem* aField = qobject_cast<QQuickItem*>(object("assembly_window.searchText"));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aField));
    typeText(GetParam().typed);
    EXPECT_EQ(myKit.TreeProxy().pattern(), GetParam().typed.toLower());
    const QModelIndex aMany = proxyIndex(myItems.many);
    const QModelIndex anOther = proxyIndex(myItems.other);
    EXPECT_EQ(aMany.isValid() ? myKit.TreeProxy().rowCount(aMany) : 0, GetParam().rowsOfMany);
    EXPECT_EQ(anOther.isValid() ? myKit.TreeProxy().rowCount(anOther) : 0, GetParam().rowsOfOther);
    // The top-level row always stays.
    EXPECT_EQ(myKit.TreeProxy().rowCount(), 1);
  }

  INSTANTIATE_TEST_SUITE_P(
    Searches, SearchTest,
    ::testing::Values(SearchCase{"UpperCaseTyped", "LEAF 7", 11, 0}, SearchCase{"WildcardsLiteral", "*?[", 0, 1},
                      SearchCase{"DeepMatchKeepsAssemblies", "deep", 0, 1}, SearchCase{"Nothing", "zzz", 0, 0}),
    [](const ::testing::TestParamInfo<SearchCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(AssemblyPanelTest, CancelIconAndNewImportClearTheSearch)
  {
    loadTree();
    QQuickItem* anIcon = qobject_cast<QQuickItem*>(object("assembly_window.searchIcon"));
    ASSERT_NE(anIcon, nullptr);
    EXPECT_TRUE(anIcon->property("source").toString().endsWith("/vmx_viewer_search_icon.svg"));
    eval("assembly_window.searchText.text = 'Leaf'");
    EXPECT_TRUE(anIcon->property("source").toString().endsWith("/vmx_viewer_search_icon_cancel.svg"));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(anIcon));
    EXPECT_EQ(eval("assembly_window.searchText.text").toString(), "");
    EXPECT_EQ(myKit.TreeProxy().pattern(), "");

    eval("assembly_window.searchText.text = 'Leaf'");
    emit myViewer->importFinished();
    QCoreApplication::processEvents();
    EXPECT_EQ(eval("assembly_window.searchText.text").toString(), "");
    EXPECT_EQ(myKit.TreeProxy().pattern(), "");
  }

  // ---- context menu ----

  TEST_F(AssemblyPanelTest, RightClickSelectsTheRowAndAsksTheMenu)
  {
    loadTree();
    // The viewer offers Hide for the row: the tree's menu asks the viewer.
    RecordingViewer::ContextActions() = {Corvisto::CmdId_CmdShowHide_Hide};
    clickRow(2, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(selectedNames(), QStringList{"Asm Other"});
    ASSERT_TRUE(spinUntil([this]() { return eval("assembly_window.assemblyView.contextMenu.visible").toBool(); }));
    EXPECT_TRUE(eval("assembly_window.assemblyView.contextVisible").toBool());
    EXPECT_TRUE(eval("assembly_window.assemblyView.contextMenu.itemAt(1).visible").toBool());
    recordedCalls().clear();
    eval("assembly_window.assemblyView.contextMenu.itemAt(1).triggered()");
    const QList<RecordedCall> aRuns = callsNamed("cadRunCommand");
    ASSERT_EQ(aRuns.size(), 1);
    EXPECT_EQ(aRuns.first().args.at(0).toInt(), int(Corvisto::CmdId_CmdShowHide_Hide));
    // Closed, it leaves the window's shortcuts working.
    eval("assembly_window.assemblyView.contextMenu.close()");
    ASSERT_TRUE(spinUntil([this]() { return !eval("assembly_window.assemblyView.contextMenu.visible").toBool(); }));
    EXPECT_TRUE(pressKey(Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(callsNamed("showImportDialog").size(), 1);
  }

  // Without entries for the selection the tree shows no menu.
  TEST_F(AssemblyPanelTest, RightClickWithoutEntriesShowsNoMenu)
  {
    loadTree();
    RecordingViewer::ContextActions() = {};
    clickRow(2, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(eval("assembly_window.assemblyView.contextVisible").toBool());
    EXPECT_FALSE(eval("assembly_window.assemblyView.contextMenu.visible").toBool());
  }

  // ---- side menu ----

  class SideMenuTest : public AssemblyPanelTest
  {
  protected:
    void openMenu()
    {
      eval("side_bar.open()");
      ASSERT_TRUE(spinUntil([&]() { return eval("side_bar.opened").toBool(); }));
    }

    //! The rows of the menu by row number, once laid out.
    QList<QQuickItem*> menuRows()
    {
      QList<QQuickItem*> aRows;
      spinUntil(
        [&]()
        {
          aRows.clear();
          for (int aRow = 0; aRow < 10; ++aRow)
          {
            QQuickItem* anItem = findItem(myWindow->contentItem(), QString("sideBarRow_%1").arg(aRow));
            if (anItem == nullptr || !anItem->isVisible())
            {
              return false;
            }
            aRows << anItem;
          }
          return true;
        });
      return aRows;
    }
  };

  TEST_F(SideMenuTest, SeparatorsAre11AndRows44PixelsHigh)
  {
    loadTree();
    openMenu();
    const QList<QQuickItem*> aRows = menuRows();
    ASSERT_EQ(aRows.size(), 10);
    for (int aRow = 0; aRow < 10; ++aRow)
    {
      const bool isSeparator = aRow == 2 || aRow == 5 || aRow == 8;
      EXPECT_EQ(aRows.at(aRow)->height(), isSeparator ? 11 : 44) << aRow;
    }
  }

  struct MenuCase
  {
    int row;
    QString call;      //!< recorded viewer call, or empty
    QString rootState; //!< state of root_item after it, or empty
  };

  class MenuEntryTest : public SideMenuTest, public ::testing::WithParamInterface<MenuCase>
  {
  };

  TEST_P(MenuEntryTest, EntryActsAndClosesTheMenu)
  {
    loadTree();
    openMenu();
    const QList<QQuickItem*> aRows = menuRows();
    ASSERT_EQ(aRows.size(), 10);
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aRows.at(GetParam().row)));
    EXPECT_TRUE(spinUntil([&]() { return !eval("side_bar.visible").toBool(); }));
    if (!GetParam().call.isEmpty())
    {
      EXPECT_EQ(callsNamed(GetParam().call).size(), 1);
    }
    if (!GetParam().rootState.isEmpty())
    {
      EXPECT_EQ(eval("root_item.state").toString(), GetParam().rootState);
    }
  }

  INSTANTIATE_TEST_SUITE_P(Entries, MenuEntryTest,
                           ::testing::Values(MenuCase{0, "showImportDialog", ""}, MenuCase{1, "closeStudy", ""},
                                             MenuCase{2, "", "default"}, MenuCase{3, "makeScreenShot", ""},
                                             MenuCase{4, "printViewer", ""}, MenuCase{6, "", "settings"},
                                             MenuCase{7, "", "about"}));

  TEST_F(SideMenuTest, EntriesShowTheirIcons)
  {
    loadTree();
    openMenu();
    const QStringList anIcons = eval("(function() { var a = []; for (var i = 0; i < side_bar.items.length; ++i) "
                                     "a.push(side_bar.items[i].iconName); return a })()")
                                  .toStringList();
    EXPECT_EQ(anIcons, (QStringList{"vmx_viewer_menu_open", "vmx_viewer_menu_close", "", "vmx_viewer_menu_screenshot",
                                    "vmx_viewer_menu_print", "", "vmx_viewer_menu_options", "vmx_viewer_menu_about", "",
                                    "vmx_viewer_menu_quit"}));
    ASSERT_EQ(menuRows().size(), 10);
    QQuickItem* anIcon = findItem(myWindow->contentItem(), "sideBarIcon_0");
    ASSERT_NE(anIcon, nullptr);
    EXPECT_TRUE(spinUntil([&]() { return anIcon->property("status").toInt() == 1; })) << "Image.Ready";
  }

  TEST_F(SideMenuTest, EscapeClosesTheMenu)
  {
    if (!PrivateDisplay::IsOwnDisplayChild())
    {
      // The window must stay active until Escape: alone on a display, no
      // other test's window takes the focus.
      PrivateDisplay::RunCurrentTestOnOwnDisplay();
      return;
    }
    loadTree();
    openMenu();
    // The pop-up takes Escape as a shortcut of the active window.
    myWindow->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(myWindow));
    ASSERT_TRUE(eval("side_bar.activeFocus").toBool());
    QTest::keyClick(myWindow, Qt::Key_Escape);
    EXPECT_TRUE(spinUntil([&]() { return !eval("side_bar.visible").toBool(); }));
  }

  TEST_F(SideMenuTest, QuitClosesTheWindowFirstSoThatItsPlaceIsStored)
  {
    loadTree();
    QSignalSpy aQuit(&myKit.Engine(), &QQmlEngine::quit);
    openMenu();
    const QList<QQuickItem*> aRows = menuRows();
    ASSERT_EQ(aRows.size(), 10);
    ASSERT_FALSE(myKit.Settings().value(PersistentSettings::Storage_Local, "windowPosition", QVariant()).isValid());
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aRows.at(9)));
    EXPECT_EQ(aQuit.count(), 1);
    EXPECT_TRUE(myKit.Settings().value(PersistentSettings::Storage_Local, "windowPosition", QVariant()).isValid());
    EXPECT_FALSE(myWindow->isVisible());
  }
} // namespace
