#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The selection flags that enable the user interface's actions, from the
// tree items of a selection: annotations and saved views are not parts.
namespace
{
  class TreeController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
  };

  enum Kind
  {
    Part,
    Dimension,
    SavedView,
    NoId,
    Invalid
  };
}

TEST(SelectionFlags, FollowTheKindsOfTheSelectedItems)
{
  AppTest::App();
  TreeModel aTree;
  TreeController aCtrl;
  aCtrl.SetTreeModel(&aTree);
  const TCollection_AsciiString aDimTol = aCtrl.Document()->DimTolEntry();
  const TCollection_AsciiString aView = aCtrl.Document()->ViewEntry();
  ASSERT_FALSE(aDimTol.IsEmpty());
  ASSERT_FALSE(aView.IsEmpty());

  // One row of each kind.
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  aRoot->appendChild(new TreeItem("part", "0:1:1:1", new TCollection_HAsciiString("0:1:1:1."), aRoot));
  aRoot->appendChild(new TreeItem("dimension", "", new TCollection_HAsciiString(aDimTol + ":1."), aRoot));
  aRoot->appendChild(new TreeItem("view", "", new TCollection_HAsciiString(aView + ":1."), aRoot));
  aRoot->appendChild(new TreeItem("no id", "", opencascade::handle<TCollection_HAsciiString>(), aRoot));
  aTree.setRootItem(aRoot);

  QSignalSpy anEmptySpy(&aCtrl, &Corvisto::isEmptySelectionChanged);
  QSignalSpy aPartSpy(&aCtrl, &Corvisto::isModelPartSelectionChanged);
  struct Case
  {
    const char* Name;
    std::vector<Kind> Kinds;
    bool IsEmpty;
    bool IsPart;
  };
  const Case aCases[] = {
    {"empty", {}, true, false},
    {"a part", {Part}, false, true},
    {"a dimension only", {Dimension}, true, false},
    {"a dimension and a view", {Dimension, SavedView}, true, false},
    {"mixed", {Dimension, Part}, false, true},
    {"an item without id", {NoId}, false, true},
    {"invalid index only", {Invalid}, true, false},
  };
  bool aWasEmpty = true, aWasPart = false;
  for (const Case& aCase : aCases)
  {
    QModelIndexList aList;
    for (Kind aKind : aCase.Kinds)
    {
      aList << (aKind == Invalid ? QModelIndex() : aTree.index(int(aKind), 0));
    }
    anEmptySpy.clear();
    aPartSpy.clear();
    aCtrl.updateSelectionState(aList);
    EXPECT_EQ(aCtrl.isEmptySelection(), aCase.IsEmpty) << aCase.Name;
    EXPECT_EQ(aCtrl.isModelPartSelected(), aCase.IsPart) << aCase.Name;
    // A signal only for a value that changed, carrying the new value.
    EXPECT_EQ(anEmptySpy.count(), aWasEmpty != aCase.IsEmpty ? 1 : 0) << aCase.Name;
    EXPECT_EQ(aPartSpy.count(), aWasPart != aCase.IsPart ? 1 : 0) << aCase.Name;
    if (!anEmptySpy.isEmpty())
    {
      EXPECT_EQ(anEmptySpy.first().first().toBool(), aCase.IsEmpty) << aCase.Name;
    }
    aWasEmpty = aCase.IsEmpty;
    aWasPart = aCase.IsPart;
  }
}

TEST(SelectionFlags, WithoutTreeOrContextNothingHappens)
{
  AppTest::App();
  Corvisto aCtrl;
  QSignalSpy aSelected(&aCtrl, &Corvisto::objectsSelected);
  aCtrl.onTreeItemsSelected();
  aCtrl.onParentSelection();
  aCtrl.clearSelection();
  aCtrl.filterItems({});
  EXPECT_EQ(aSelected.count(), 0);
  EXPECT_TRUE(aCtrl.getSelectedTreeItemPath().isEmpty());
  EXPECT_TRUE(aCtrl.actionsForContextMenu().isEmpty());
  EXPECT_EQ(aCtrl.getSelectedMaterial(), -2);
  aCtrl.setSelectedMaterial(3);
  EXPECT_EQ(aCtrl.getSelectedMaterial(), -2);
}
