#include "app/SceneSelection.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The selection flags that enable the user interface's actions, from the
// tree items of a selection: annotations and saved views are not parts. The
// selection runs on a viewer that was never made, with a host of its own.
namespace
{
  class FakeHost : public SceneSelectionHost
  {
  public:
    TreeModel* HostTree() const override { return Tree; }
    const opencascade::handle<CadDocument>& HostDocument() const override { return Document; }
    bool IsHostSceneReady() const override { return true; }
    void RepublishTree() override {}
    void InvalidateView() override {}
    void RequestFrame() override {}

    TreeModel* Tree = nullptr;
    opencascade::handle<CadDocument> Document = new CadDocument(CadDocument::CreateXCAFApp());
  };

  //! A selection on a viewer without viewer, context or view.
  struct Fixture
  {
    explicit Fixture(TreeModel* theTree) { Host.Tree = theTree; }

    OcctViewer Viewer;
    QRecursiveMutex Mutex;
    CommandTable Commands;
    FakeHost Host;
    SceneSelection Selection{Viewer, Mutex, Commands, Host};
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
  Fixture aFixture(&aTree);
  SceneSelection& aSelection = aFixture.Selection;
  const TCollection_AsciiString aDimTol = aFixture.Host.Document->DimTolEntry();
  const TCollection_AsciiString aView = aFixture.Host.Document->ViewEntry();
  ASSERT_FALSE(aDimTol.IsEmpty());
  ASSERT_FALSE(aView.IsEmpty());

  // One row of each kind.
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  aRoot->appendChild(new TreeItem("part", "0:1:1:1", new TCollection_HAsciiString("0:1:1:1."), aRoot));
  aRoot->appendChild(new TreeItem("dimension", "", new TCollection_HAsciiString(aDimTol + ":1."), aRoot));
  aRoot->appendChild(new TreeItem("view", "", new TCollection_HAsciiString(aView + ":1."), aRoot));
  aRoot->appendChild(new TreeItem("no id", "", opencascade::handle<TCollection_HAsciiString>(), aRoot));
  aTree.setRootItem(aRoot);

  QSignalSpy anEmptySpy(&aSelection, &SceneSelection::isEmptySelectionChanged);
  QSignalSpy aPartSpy(&aSelection, &SceneSelection::isModelPartSelectionChanged);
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
    aSelection.UpdateState(aList);
    EXPECT_EQ(aSelection.IsEmpty(), aCase.IsEmpty) << aCase.Name;
    EXPECT_EQ(aSelection.IsModelPartSelected(), aCase.IsPart) << aCase.Name;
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
  Fixture aFixture(nullptr);
  SceneSelection& aSelection = aFixture.Selection;
  QSignalSpy aSelected(&aSelection, &SceneSelection::objectsSelected);
  aSelection.ApplyTreeItems();
  aSelection.SelectParents();
  aSelection.Clear();
  aSelection.FilterItems({});
  EXPECT_EQ(aSelected.count(), 0);
  EXPECT_TRUE(aSelection.SelectedTreeItemPath().isEmpty());
  EXPECT_TRUE(aSelection.ContextMenuActions().isEmpty());
  EXPECT_EQ(aSelection.SelectedMaterial(), -2);
  aSelection.SetSelectedMaterial(3);
  EXPECT_EQ(aSelection.SelectedMaterial(), -2);
}
