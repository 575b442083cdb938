#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/ViewImage.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "models/TreeModelProxy.h"
#include "services/PersistentSettings.h"
#include "support/QmlWindowFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

// The assembly panel of the main window over a real tree model, its filter
// proxy and selection model, driven with real mouse and key events; the
// side menu opened in-process.
namespace
{
  //! Items of the hand-built tree, by what the tests do with them.
  struct TreeItems
  {
    TreeItem* top = nullptr;    //!< the top-level assembly
    TreeItem* many = nullptr;   //!< assembly of 150 leaves
    TreeItem* other = nullptr;  //!< assembly with the odd names
    TreeItem* sub = nullptr;    //!< sub-assembly of "other"
    TreeItem* deep = nullptr;   //!< leaf of "sub"
    TreeItem* hidden = nullptr; //!< a hidden part
    QList<TreeItem*> leaves;    //!< the 150 leaves of "many"
  };

  TreeItem* addChild(TreeItem* theParent, const QString& theName)
  {
    const QString anEntry = theParent->myEntry + ":" + QString::number(theParent->myChildren.size() + 1);
    opencascade::handle<TCollection_HAsciiString> anId = new TCollection_HAsciiString(
      (QString(theParent->myPathId.IsNull() ? "" : theParent->myPathId->ToCString()) + "\n" + anEntry + ".")
        .toUtf8()
        .constData());
    TreeItem* anItem = new TreeItem(theName, anEntry, anId, theParent);
    theParent->appendChild(anItem);
    return anItem;
  }

  class AssemblyPanelTest : public QmlWindowFixture
  {
  protected:
    //! Loads the window and gives the model a tree of theTopCount top-level
    //! assemblies; the first holds the interesting parts.
    void loadTree(int theTopCount = 1, const QRect& theStartRect = QRect(0, 0, 1000, 600))
    {
      load(theStartRect);
      TreeItem* aRoot = new TreeItem("", "0:1", new TCollection_HAsciiString(""), nullptr);
      myItems = TreeItems();
      myItems.top = addChild(aRoot, "Asm Top");
      myItems.many = addChild(myItems.top, "Asm Many");
      for (int anIndex = 0; anIndex < 150; ++anIndex)
      {
        myItems.leaves << addChild(myItems.many, QString("Leaf %1").arg(anIndex));
      }
      myItems.other = addChild(myItems.top, "Asm Other");
      myItems.sub = addChild(myItems.other, "Sub Asm");
      myItems.deep = addChild(myItems.sub, "Deep Leaf");
      addChild(myItems.sub, "Deep Other");
      myItems.hidden = addChild(myItems.other, "Hidden Part");
      myItems.hidden->setHiddenRecursive(true, false, true);
      addChild(myItems.other, "<b>Markup</b> &amp; name");
      addChild(myItems.other, "odd *?[ name");
      addChild(myItems.other, "Line\nbreak");
      addChild(myItems.other, "");
      addChild(myItems.other, QString(200, QChar('W')));
      for (int aTop = 1; aTop < theTopCount; ++aTop)
      {
        addChild(aRoot, QString("Asm Top %1").arg(aTop + 1));
      }
      myKit.Tree().setRootItem(aRoot);
      QCoreApplication::processEvents();
      recordedCalls().clear();
    }

    QObject* object(const QString& theExpression) { return eval(theExpression).value<QObject*>(); }

    QItemSelectionModel* selection() { return qobject_cast<QItemSelectionModel*>(object("TreeSelectionModel")); }

    QModelIndex proxyIndex(const TreeItem* theItem)
    {
      return myKit.TreeProxy().mapFromSource(myKit.Tree().indexForItem(theItem));
    }

    bool isExpanded(const TreeItem* theItem)
    {
      QQuickItem* aView = qobject_cast<QQuickItem*>(object("assembly_window.assemblyView"));
      QVariant aResult;
      QMetaObject::invokeMethod(aView, "isExpanded", Q_RETURN_ARG(QVariant, aResult),
                                Q_ARG(QVariant, QVariant::fromValue(proxyIndex(theItem))));
      return aResult.toBool();
    }

    void expand(const TreeItem* theItem)
    {
      QQuickItem* aView = qobject_cast<QQuickItem*>(object("assembly_window.assemblyView"));
      QMetaObject::invokeMethod(aView, "expand", Q_ARG(QVariant, QVariant::fromValue(proxyIndex(theItem))));
      QCoreApplication::processEvents();
    }

    //! Names of the selected rows, sorted.
    QStringList selectedNames()
    {
      QStringList aNames;
      for (const QModelIndex& anIndex : selection()->selectedIndexes())
      {
        aNames << anIndex.data(257).toString();
      }
      aNames.sort();
      return aNames;
    }

    //! The item rectangle of a tree row, once the row is laid out.
    QQuickItem* rowItem(int theRow)
    {
      QQuickItem* aFound = nullptr;
      spinUntil(
        [&]()
        {
          aFound = findItem(myWindow->contentItem(), QString("itemRect_%1").arg(theRow));
          return aFound != nullptr && aFound->isVisible() && aFound->width() > 0;
        });
      return aFound;
    }

    QPoint centre(QQuickItem* theItem)
    {
      return theItem->mapToScene(QPointF(theItem->width() / 2, theItem->height() / 2)).toPoint();
    }

    void clickRow(int theRow, Qt::KeyboardModifiers theModifiers = Qt::NoModifier,
                  Qt::MouseButton theButton = Qt::LeftButton)
    {
      QQuickItem* anItem = rowItem(theRow);
      ASSERT_NE(anItem, nullptr) << "row " << theRow;
      QTest::mouseClick(myWindow, theButton, theModifiers, centre(anItem));
      QCoreApplication::processEvents();
    }

    //! Types the text into the focused item, key by key.
    void typeText(const QString& theText)
    {
      for (const QChar aChar : theText)
      {
        QTest::keyClick(myWindow, aChar.toLatin1());
      }
      QCoreApplication::processEvents();
    }

    int currentRow() { return eval("assembly_window.assemblyView.treeView.__listView.currentIndex").toInt(); }
    int page() { return eval("assembly_window.__visibleItemNb").toInt(); }
    int rowCount() { return eval("assembly_window.assemblyView.treeView.__listView.count").toInt(); }

    TreeItems myItems;
  };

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

  // ---- as a user sees it: the real program on a small STEP assembly ----

  //! An assembly of a box at the left and a cylinder at the right, with names.
  bool writeAssembly(const QString& thePath)
  {
    Handle(TDocStd_Document) aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
    Handle(XCAFDoc_ShapeTool) aTool = XCAFDoc_DocumentTool::ShapeTool(aDoc->Main());
    const TDF_Label anAsm = aTool->NewShape();
    TDataStd_Name::Set(anAsm, "Demo assembly");
    const TDF_Label aBox = aTool->AddShape(BRepPrimAPI_MakeBox(60, 60, 60).Shape(), false);
    TDataStd_Name::Set(aBox, "Box part");
    const TDF_Label aCyl = aTool->AddShape(BRepPrimAPI_MakeCylinder(25, 60).Shape(), false);
    TDataStd_Name::Set(aCyl, "Cylinder part");
    gp_Trsf aLeft, aRight;
    aLeft.SetTranslation(gp_Vec(-150, 0, 0));
    aRight.SetTranslation(gp_Vec(150, 0, 0));
    aTool->AddComponent(anAsm, aBox, TopLoc_Location(aLeft));
    aTool->AddComponent(anAsm, aCyl, TopLoc_Location(aRight));
    aTool->UpdateAssemblies();
    STEPCAFControl_Writer aWriter;
    aWriter.SetNameMode(true);
    return aWriter.Transfer(aDoc, STEPControl_AsIs)
           && aWriter.Write(thePath.toLocal8Bit().constData()) == IFSelect_RetDone;
  }

  bool near(QRgb thePixel, const QColor& theColor, int theTolerance)
  {
    return std::abs(qRed(thePixel) - theColor.red()) <= theTolerance
           && std::abs(qGreen(thePixel) - theColor.green()) <= theTolerance
           && std::abs(qBlue(thePixel) - theColor.blue()) <= theTolerance;
  }

  //! Pixels of theArea of the image within theTolerance of theColor.
  int countNear(const QImage& theImage, const QRect& theArea, const QColor& theColor, int theTolerance = 40)
  {
    int aCount = 0;
    const QRect anArea = theArea.intersected(theImage.rect());
    for (int aY = anArea.top(); aY <= anArea.bottom(); ++aY)
    {
      for (int aX = anArea.left(); aX <= anArea.right(); ++aX)
      {
        aCount += near(theImage.pixel(aX, aY), theColor, theTolerance) ? 1 : 0;
      }
    }
    return aCount;
  }

  //! Pixels of theArea that differ between two images.
  int countChanged(const QImage& theA, const QImage& theB, const QRect& theArea)
  {
    int aCount = 0;
    for (int aY = theArea.top(); aY <= theArea.bottom(); ++aY)
    {
      for (int aX = theArea.left(); aX <= theArea.right(); ++aX)
      {
        aCount += near(theA.pixel(aX, aY), QColor(theB.pixel(aX, aY)), 24) ? 0 : 1;
      }
    }
    return aCount;
  }

  //! The program on an X server of its own, driven with xdotool.
  class UserPanel
  {
  public:
    bool Start(const QString& theModel, QString& theError)
    {
      myFolder = TestFolders::NewFolder("panel_user");
      TestFolders::SeedProgramSettings(myFolder.toStdString());
      // Settings of its own: the shell sets them, then becomes the program.
      const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + myFolder + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE,
                               theModel};
      if (!myScreen.Start("sh", anArgs, theError) || !myScreen.WaitForMainWindow())
      {
        theError += " no main window";
        return false;
      }
      return true;
    }

    //! Runs xdotool on the main window: "%1" in the arguments is the window.
    bool Xdotool(const QStringList& theArgs)
    {
      const bool isDone = myScreen.RunTool("xdotool", QStringList{"search", "--name", "Velmora Viewer"} + theArgs);
      QThread::msleep(100);
      return isDone;
    }

    //! Waits until the import band has gone and the window stands still:
    //! while the band shows, it takes the clicks and keys over it.
    bool WaitSettled()
    {
      return TestKit::WaitUntilSettled([this]() { return myScreen.GrabMainWindow(); });
    }

    //! A click at a point of the main window.
    bool Click(const QPoint& thePoint, int theButton = 1)
    {
      return Xdotool({"mousemove", "--window", "%1", QString::number(thePoint.x()), QString::number(thePoint.y()),
                      "click", QString::number(theButton)});
    }

    //! Waits until the grabbed main window satisfies theCondition; the last grab.
    //! A slow machine may take long to start, read and draw while other tests run.
    QImage GrabUntil(const std::function<bool(const QImage&)>& theCondition, int theTimeoutMs = 30000)
    {
      QImage anImage;
      TaskTestSupport::WaitUntil(
        [&]()
        {
          anImage = myScreen.GrabMainWindow();
          return !anImage.isNull() && theCondition(anImage);
        },
        theTimeoutMs);
      return anImage;
    }

    //! Saves the image to look at: in VMX_TEST_PNG_DIR when that is set,
    //! else beside the program's settings (removed with the test's folder).
    QString Save(const QImage& theImage, const QString& theName)
    {
      const QString aKeep = qEnvironmentVariable("VMX_TEST_PNG_DIR");
      const QString aPath = (aKeep.isEmpty() ? myFolder : aKeep) + "/assembly_panel_" + theName;
      theImage.save(aPath);
      return aPath;
    }

    PrivateDisplay& Screen() { return myScreen; }

  private:
    PrivateDisplay myScreen;
    QString myFolder;
  };

  // Rows of the panel at scale 1, in window coordinates: the panel starts
  // 62 pixels down; the tree 15 + 23 + 15 below it; rows of 27 then 25.
  const QRect THE_SEARCH_BOX(25, 80, 120, 14);
  const QRect THE_ROW_0(20, 117, 190, 23);
  const QRect THE_ROW_1(40, 144, 170, 21);
  const QRect THE_ROW_2(40, 169, 170, 21);
  const QRect THE_LEAF_ICONS(28, 144, 20, 46);
  const QRect THE_VIEW(230, 70, 760, 520);
  const QColor THE_DARK_TEXT("#333333");
  const QColor THE_BLUE("#00aae6");

  TEST(AssemblyPanelUser, PanelListsSelectsAndFiltersTheAssembly)
  {
    const QString aModel = TestFolders::NewFolder("panel_model") + "/demo.step";
    ASSERT_TRUE(writeAssembly(aModel));
    UserPanel aUser;
    QString anError;
    ASSERT_TRUE(aUser.Start(aModel, anError)) << anError.toStdString();

    // The assembly opens expanded: dark names in the first three rows.
    const QImage aListed = aUser.GrabUntil(
      [](const QImage& theImage) {
        return countNear(theImage, THE_ROW_0, THE_DARK_TEXT) > 30 && countNear(theImage, THE_ROW_2, THE_DARK_TEXT) > 20;
      });
    const QString aListedPath = aUser.Save(aListed, "listed.png");
    EXPECT_GT(countNear(aListed, THE_SEARCH_BOX, Qt::white, 8),
              THE_SEARCH_BOX.width() * THE_SEARCH_BOX.height() * 9 / 10)
      << aListedPath.toStdString();
    EXPECT_GT(countNear(aListed, THE_ROW_1, THE_DARK_TEXT), 20) << aListedPath.toStdString();
    // The leaf icons beside the parts.
    EXPECT_GT(countNear(aListed, THE_LEAF_ICONS, QColor("#737373"), 30), 10) << aListedPath.toStdString();

    ASSERT_TRUE(aUser.WaitSettled()) << "the import band stayed";
    // A click on the box's row: blue text, the box highlighted in the view.
    ASSERT_TRUE(aUser.Click(THE_ROW_1.center() - QPoint(THE_ROW_1.width() / 2 - 40, 0)));
    const QImage aSelected =
      aUser.GrabUntil([](const QImage& theImage) { return countNear(theImage, THE_ROW_1, THE_BLUE, 30) > 20; });
    const QString aSelectedPath = aUser.Save(aSelected, "selected.png");
    EXPECT_GT(countNear(aSelected, THE_ROW_1, THE_BLUE, 30), 20) << aSelectedPath.toStdString();
    EXPECT_EQ(countNear(aSelected, THE_ROW_2, THE_BLUE, 30), 0) << aSelectedPath.toStdString();
    EXPECT_GT(countChanged(aListed, aSelected, THE_VIEW), 50) << aSelectedPath.toStdString();

    ASSERT_TRUE(aUser.WaitSettled());
    // "zzz" matches nothing: only the top row stays.
    ASSERT_TRUE(aUser.Click(THE_SEARCH_BOX.center()));
    ASSERT_TRUE(aUser.Xdotool({"windowfocus", "--sync", "%1", "type", "zzz"}));
    const QImage aFiltered = aUser.GrabUntil(
      [](const QImage& theImage)
      {
        return countNear(theImage, THE_ROW_1, THE_DARK_TEXT) == 0 && countNear(theImage, THE_ROW_1, THE_BLUE, 30) == 0
               && countNear(theImage, THE_ROW_2, THE_DARK_TEXT) == 0;
      });
    const QString aFilteredPath = aUser.Save(aFiltered, "filtered.png");
    EXPECT_GT(countNear(aFiltered, THE_ROW_0, THE_DARK_TEXT), 30) << aFilteredPath.toStdString();
    EXPECT_EQ(countNear(aFiltered, THE_ROW_1, THE_DARK_TEXT), 0) << aFilteredPath.toStdString();
    EXPECT_EQ(countNear(aFiltered, THE_ROW_2, THE_DARK_TEXT), 0) << aFilteredPath.toStdString();

    ASSERT_TRUE(aUser.Screen().CloseMainWindow());
    EXPECT_TRUE(aUser.Screen().WaitForExit());
    const QString anErrors = QString::fromLocal8Bit(aUser.Screen().Process().readAllStandardError());
    EXPECT_FALSE(anErrors.contains("qrc:/")) << anErrors.toStdString();
  }
} // namespace
