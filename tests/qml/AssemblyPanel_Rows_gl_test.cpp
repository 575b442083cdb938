// The assembly panel's rows over a real tree model, its filter proxy and
// selection model, driven with real mouse and key events: the model reset,
// rows, clicks, keys and selections made elsewhere.

#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "support/AssemblyPanelFixture.h"
#include "support/QmlWindowFixture.h"

#include <QItemSelectionModel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
  using namespace AssemblyPanelFixture;

  // ---- the model reset ----

  TEST_F(AssemblyPanelTest, SingleTopLevelAssemblyOpensAfterReset)
  {
    loadTree(1);
    EXPECT_TRUE(isExpanded(myItems.top));
    // Its two assemblies are rows 1 and 2.
    EXPECT_TRUE(spinUntil([&]() { return rowCount() == 3; })) << rowCount();
  }

  TEST_F(AssemblyPanelTest, TwoTopLevelAssembliesStayClosedAfterReset)
  {
    loadTree(2);
    EXPECT_FALSE(isExpanded(myItems.top));
    EXPECT_EQ(rowCount(), 2);
  }

  // ---- rows ----

  TEST_F(AssemblyPanelTest, NamesAreTextHiddenPartsGreyWithInvisibleIcons)
  {
    loadTree();
    expand(myItems.other);
    QStringList aTexts;
    QQuickItem* aHiddenText = nullptr;
    ASSERT_TRUE(spinUntil([&]() { return rowCount() == 10; }));
    for (int aRow = 0; aRow < rowCount(); ++aRow)
    {
      QQuickItem* aRect = rowItem(aRow);
      ASSERT_NE(aRect, nullptr);
      QQuickItem* aText = findItem(aRect, "leafText");
      ASSERT_NE(aText, nullptr);
      aTexts << aText->property("text").toString();
      EXPECT_EQ(aText->property("textFormat").toInt(), int(Qt::PlainText));
      if (aTexts.last() == "Hidden Part")
      {
        aHiddenText = aText;
      }
    }
    EXPECT_TRUE(aTexts.contains("<b>Markup</b> &amp; name")) << aTexts.join("|").toStdString();
    EXPECT_TRUE(aTexts.contains("Line break")) << aTexts.join("|").toStdString();
    EXPECT_TRUE(aTexts.contains(""));
    // The widest name widens the column beyond the panel: the horizontal bar shows.
    EXPECT_TRUE(spinUntil(
      [&]() { return eval("assembly_window.assemblyView.treeView.flickableItem.contentWidth").toDouble() > 221; }));
    QQuickItem* aHorizontalBar = findItem(myWindow->contentItem(), "scrollbar_horizontal");
    ASSERT_NE(aHorizontalBar, nullptr);
    EXPECT_TRUE(spinUntil([&]() { return aHorizontalBar->isVisible(); }));
    EXPECT_FALSE(findItem(myWindow->contentItem(), "scrollbar_vertical")->isVisible());
    ASSERT_NE(aHiddenText, nullptr);
    EXPECT_EQ(aHiddenText->property("color").value<QColor>(), QColor("#737373"));
    ASSERT_NE(rowItem(1), nullptr);
    QQuickItem* aShownText = findItem(rowItem(1), "leafText");
    EXPECT_EQ(aShownText->property("color").value<QColor>(), QColor("#333333"));
    QQuickItem* aLeafIcon = findItem(aHiddenText->parentItem(), "leafIcon");
    ASSERT_NE(aLeafIcon, nullptr);
    EXPECT_TRUE(aLeafIcon->property("source").toString().endsWith("vmxviewer_node_end_invisible.svg"));
  }

  // ---- clicks ----

  struct ClickCase
  {
    const char* name;
    QList<int> selectedBefore; //!< rows 1 ("Asm Many") and 2 ("Asm Other")
    int clickedRow;
    Qt::KeyboardModifiers modifiers;
    QStringList selectedAfter;
    int notices; //!< changedSelectedIndexes emitted
  };

  class ClickTest : public AssemblyPanelTest, public ::testing::WithParamInterface<ClickCase>
  {
  };

  // The mass-properties dialog and the materials panel follow the tree's
  // selection: a click in the tree must reach them with the new selection in
  // the tree model, where the controller reads it. The very first selection
  // after opening them used to see the old one (the whole model's values, a
  // material applied to nothing).
  TEST_F(AssemblyPanelTest, OpenToolsSeeTheSelectionTheTreeJustMade)
  {
    loadTree();
    expand(myItems.top);
    eval("properties_window_loader.openDialog()");
    eval("tool_bar.state = 'materials'");
    QQuickItem* aLoader = findItem(myWindow->contentItem(), "panelLoader");
    ASSERT_NE(aLoader, nullptr);
    ASSERT_TRUE(spinUntil([aLoader]() { return aLoader->property("item").value<QQuickItem*>() != nullptr; }));
    for (int aRow : {1, 2})
    {
      SCOPED_TRACE(aRow);
      recordedCalls().clear();
      clickRow(aRow);
      ASSERT_TRUE(spinUntil([]() { return !callsNamed("getMassProperties").isEmpty(); }));
      ASSERT_TRUE(spinUntil([]() { return callsNamed("onTreeItemsSelected").size() >= 2; }));
      QTest::qWait(50);
      for (const RecordedCall& aCall : callsNamed("getMassProperties"))
      {
        EXPECT_EQ(aCall.args.value(0).toInt(), 1) << "mass properties of a stale selection";
      }
      for (const RecordedCall& aCall : callsNamed("onTreeItemsSelected"))
      {
        EXPECT_EQ(aCall.args.value(0).toInt(), 1) << "material read for a stale selection";
      }
    }
    eval("tool_bar.state = 'default'");
    eval("properties_window_loader.visible = false");
  }

  TEST_P(ClickTest, ClickSelectsByModifier)
  {
    loadTree();
    const QModelIndex aRows[] = {proxyIndex(myItems.top), proxyIndex(myItems.many), proxyIndex(myItems.other)};
    for (int aRow : GetParam().selectedBefore)
    {
      selection()->select(aRows[aRow], QItemSelectionModel::Select);
    }
    recordedCalls().clear();
    clickRow(GetParam().clickedRow, GetParam().modifiers);
    EXPECT_EQ(selectedNames(), GetParam().selectedAfter);
    EXPECT_EQ(callsNamed("onTreeItemsSelected").size(), GetParam().notices);
  }

  INSTANTIATE_TEST_SUITE_P(
    Clicks, ClickTest,
    ::testing::Values(ClickCase{"PlainOnOther", {2}, 1, Qt::NoModifier, {"Asm Many"}, 1},
                      ClickCase{"PlainOnOnlySelected", {1}, 1, Qt::NoModifier, {"Asm Many"}, 0},
                      ClickCase{"PlainOnOneOfTwo", {1, 2}, 1, Qt::NoModifier, {"Asm Many"}, 1},
                      ClickCase{"PlainOnNothingSelected", {}, 2, Qt::NoModifier, {"Asm Other"}, 1},
                      ClickCase{"CtrlAddsUnselected", {2}, 1, Qt::ControlModifier, {"Asm Many", "Asm Other"}, 1},
                      ClickCase{"CtrlRemovesSelected", {1, 2}, 1, Qt::ControlModifier, {"Asm Other"}, 1},
                      ClickCase{"ShiftOnUnselected", {2}, 1, Qt::ShiftModifier, {"Asm Other"}, 0},
                      ClickCase{"ShiftOnSelected", {1, 2}, 1, Qt::ShiftModifier, {"Asm Many", "Asm Other"}, 0}),
    [](const ::testing::TestParamInfo<ClickCase>& theInfo) { return std::string(theInfo.param.name); });

  TEST_F(AssemblyPanelTest, SelectedRowTurnsBlue)
  {
    loadTree();
    clickRow(2);
    ASSERT_NE(rowItem(2), nullptr);
    ASSERT_NE(rowItem(1), nullptr);
    EXPECT_EQ(findItem(rowItem(2), "leafText")->property("color").value<QColor>(), QColor("#00aae6"));
    EXPECT_EQ(findItem(rowItem(1), "leafText")->property("color").value<QColor>(), QColor("#333333"));
  }

  TEST_F(AssemblyPanelTest, DoubleClickFitsTheViewToTheSelection)
  {
    loadTree();
    QQuickItem* aRow = rowItem(1);
    ASSERT_NE(aRow, nullptr);
    QTest::mouseDClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(aRow));
    QCoreApplication::processEvents();
    EXPECT_EQ(callsNamed("fitSelected").size(), 1);
    EXPECT_EQ(selectedNames(), QStringList{"Asm Many"});
  }

  TEST_F(AssemblyPanelTest, ExpanderOpensAndClosesAnAssembly)
  {
    loadTree();
    ASSERT_NE(rowItem(1), nullptr);
    QQuickItem* anExpander = findItem(myWindow->contentItem(), "expander_1");
    ASSERT_NE(anExpander, nullptr);
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(anExpander));
    EXPECT_TRUE(spinUntil([&]() { return isExpanded(myItems.many); }));
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, centre(anExpander));
    EXPECT_TRUE(spinUntil([&]() { return !isExpanded(myItems.many); }));
    EXPECT_TRUE(selectedNames().isEmpty());
  }

  // ---- keys ----

  TEST_F(AssemblyPanelTest, KeysMoveTheSelectionByRowPageAndEnd)
  {
    loadTree();
    expand(myItems.many);
    ASSERT_TRUE(spinUntil([&]() { return rowCount() == 153; }));
    clickRow(1);
    ASSERT_EQ(currentRow(), 1);

    EXPECT_TRUE(pressKey(Qt::Key_Down));
    EXPECT_EQ(currentRow(), 2);
    EXPECT_EQ(selectedNames(), QStringList{"Leaf 0"});

    // The rows shown make the page; the panel holds about twenty.
    const int aPage = page();
    EXPECT_GE(aPage, 10);
    EXPECT_LE(aPage, 25);
    recordedCalls().clear();
    EXPECT_TRUE(pressKey(Qt::Key_PageDown));
    EXPECT_EQ(currentRow(), 2 + aPage);
    EXPECT_EQ(selectedNames(), QStringList{QString("Leaf %1").arg(aPage)});
    EXPECT_EQ(callsNamed("onTreeItemsSelected").size(), 1);

    const int aRow = currentRow();
    const int aBackPage = page();
    EXPECT_TRUE(pressKey(Qt::Key_PageUp));
    EXPECT_EQ(currentRow(), std::max(0, aRow - aBackPage));
    EXPECT_TRUE(pressKey(Qt::Key_PageUp));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(selectedNames(), QStringList{"Asm Top"});

    EXPECT_TRUE(pressKey(Qt::Key_End));
    EXPECT_EQ(currentRow(), 152);
    EXPECT_EQ(selectedNames(), QStringList{"Asm Other"});
    // Past the end: clamped, nothing changes, nothing is announced.
    recordedCalls().clear();
    EXPECT_TRUE(pressKey(Qt::Key_PageDown));
    EXPECT_EQ(currentRow(), 152);
    EXPECT_TRUE(callsNamed("onTreeItemsSelected").isEmpty());

    EXPECT_TRUE(pressKey(Qt::Key_Home));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_TRUE(pressKey(Qt::Key_Up));
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(selectedNames(), QStringList{"Asm Top"});
  }

  // ---- selection from the view ----

  TEST_F(AssemblyPanelTest, PickedDeepLeafOpensItsAssembliesAndBecomesCurrent)
  {
    loadTree();
    ASSERT_FALSE(isExpanded(myItems.other));
    emit myViewer->objectsSelected({myKit.Tree().indexForItem(myItems.deep)});
    QCoreApplication::processEvents();
    EXPECT_TRUE(isExpanded(myItems.other));
    EXPECT_TRUE(isExpanded(myItems.sub));
    EXPECT_EQ(selection()->currentIndex(), proxyIndex(myItems.deep));
    EXPECT_EQ(selectedNames(), QStringList{"Deep Leaf"});
  }

  // The view publishes its selection from the render thread: the signal
  // reaches QML queued, which needs its argument type registered.
  TEST_F(AssemblyPanelTest, SelectionFromAnotherThreadReachesTheTree)
  {
    loadTree();
    const QModelIndexList aList{myKit.Tree().indexForItem(myItems.deep)};
    std::thread aRenderThread([&]() { emit myViewer->objectsSelected(aList); });
    aRenderThread.join();
    EXPECT_TRUE(spinUntil([&]() { return selectedNames() == QStringList{"Deep Leaf"}; }))
      << selectedNames().join("|").toStdString();
    EXPECT_TRUE(isExpanded(myItems.sub));
  }

  struct PickCase
  {
    int leaves;
    bool expands;
  };

  class PickTest : public AssemblyPanelTest, public ::testing::WithParamInterface<PickCase>
  {
  };

  TEST_P(PickTest, OverAHundredPickedRowsOpenNothing)
  {
    loadTree();
    QModelIndexList aList;
    for (int anIndex = 0; anIndex < GetParam().leaves; ++anIndex)
    {
      aList << myKit.Tree().indexForItem(myItems.leaves.at(anIndex));
    }
    emit myViewer->objectsSelected(aList);
    QCoreApplication::processEvents();
    EXPECT_EQ(selection()->selectedIndexes().size(), GetParam().leaves);
    EXPECT_EQ(isExpanded(myItems.many), GetParam().expands);
  }

  INSTANTIATE_TEST_SUITE_P(Picks, PickTest, ::testing::Values(PickCase{100, true}, PickCase{101, false}));

  // ---- the internal list of the tree (private API of the tree view) ----

  TEST_F(AssemblyPanelTest, TreeKeepsItsInternalListSettings)
  {
    loadTree();
    EXPECT_EQ(eval("assembly_window.assemblyView.treeView.__listView.cacheBuffer").toInt(), 0);
    EXPECT_EQ(eval("assembly_window.assemblyView.treeView.__listView.highlightMoveDuration").toInt(), 100);
    // The view and its selection share one proxy object.
    EXPECT_EQ(object("assembly_window.assemblyView.treeView.model"), &myKit.TreeProxy());
    EXPECT_EQ(selection()->model(), &myKit.TreeProxy());
  }
} // namespace
