#include "models/TreeModel.h"

#include "support/ModelsTestSupport.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using ModelsTestSupport::CheckedModel;
using ModelsTestSupport::Outline;
using ModelsTestSupport::TreeBuilder;

namespace
{
  //! root -> A -> A1 -> A1x
  //!      -> B -> B1
  //!           -> B2 -> B2a
  void addStandardTree(TreeBuilder& theBuilder)
  {
    theBuilder.Add("", "A");
    theBuilder.Add("A", "A1");
    theBuilder.Add("A1", "A1x");
    theBuilder.Add("", "B");
    theBuilder.Add("B", "B1");
    theBuilder.Add("B", "B2");
    theBuilder.Add("B2", "B2a");
  }

  //! Every dataChanged notice of a model.
  class ChangeRecorder
  {
  public:
    struct Notice
    {
      QModelIndex First, Last;
      QVector<int> Roles;
    };

    explicit ChangeRecorder(TreeModel& theModel)
    {
      QObject::connect(&theModel, &QAbstractItemModel::dataChanged, &myContext,
                       [this](const QModelIndex& theFirst, const QModelIndex& theLast, const QVector<int>& theRoles) {
                         myNotices.push_back({theFirst, theLast, theRoles});
                       });
      QObject::connect(&theModel, &QAbstractItemModel::modelReset, &myContext, [this] { ++myResets; });
      QObject::connect(&theModel, &TreeModel::hasSelectedTreeItemsChanged, &myContext,
                       [this] { ++mySelectionSignals; });
    }

    const std::vector<Notice>& Notices() const { return myNotices; }
    int Resets() const { return myResets; }
    int SelectionSignals() const { return mySelectionSignals; }

    //! Names of the items whose rows were notified as a whole (column 0,
    //! no role list), one entry per notice.
    std::multiset<std::string> RowNames() const
    {
      std::multiset<std::string> aNames;
      for (const Notice& aNotice : myNotices)
      {
        EXPECT_EQ(aNotice.First, aNotice.Last);
        EXPECT_EQ(0, aNotice.First.column());
        EXPECT_TRUE(aNotice.Roles.isEmpty());
        aNames.insert(aNotice.First.data(TreeModel::Role_Name).toString().toStdString());
      }
      return aNames;
    }

  private:
    QObject myContext;
    std::vector<Notice> myNotices;
    int myResets = 0;
    int mySelectionSignals = 0;
  };

  //! Names of the items (root excluded) whose flag is set.
  std::set<std::string> flagged(const TreeItem* theRoot, bool (TreeItem::*theFlag)() const)
  {
    std::set<std::string> aNames;
    std::vector<const TreeItem*> aStack(theRoot->myChildren.cbegin(), theRoot->myChildren.cend());
    while (!aStack.empty())
    {
      const TreeItem* anItem = aStack.back();
      aStack.pop_back();
      if ((anItem->*theFlag)())
      {
        aNames.insert(anItem->myName.toStdString());
      }
      aStack.insert(aStack.end(), anItem->myChildren.cbegin(), anItem->myChildren.cend());
    }
    return aNames;
  }

  //! Every index of column 0, depth-first, parents first.
  std::vector<QModelIndex> allIndexes(const TreeModel& theModel)
  {
    std::vector<QModelIndex> anIndexes;
    std::vector<QModelIndex> aStack{QModelIndex()};
    while (!aStack.empty())
    {
      const QModelIndex aParent = aStack.back();
      aStack.pop_back();
      for (int aRow = theModel.rowCount(aParent) - 1; aRow >= 0; --aRow)
      {
        const QModelIndex aChild = theModel.index(aRow, 0, aParent);
        anIndexes.push_back(aChild);
        aStack.push_back(aChild);
      }
    }
    return anIndexes;
  }

  struct PropagationCase
  {
    const char* Name;
    std::vector<QString> HiddenBefore; //!< hidden one by one before the step
    QString Target;
    bool ToHide;
    std::set<std::string> HiddenAfter;
    bool RootHiddenAfter;
    std::multiset<std::string> Notified;
  };

  const PropagationCase THE_PROPAGATION_CASES[] = {
    {"OnlyChildHidesAssembly", {}, "A1", true, {"A", "A1", "A1x"}, false, {"A", "A1", "A1x"}},
    {"OneOfTwoLeavesParentVisible", {}, "B1", true, {"B1"}, false, {"B1"}},
    {"WalkStopsAtVisibleSibling", {}, "B2a", true, {"B2", "B2a"}, false, {"B2", "B2a"}},
    {"HidingAllTopLevelHidesRoot",
     {"A"},
     "B",
     true,
     {"A", "A1", "A1x", "B", "B1", "B2", "B2a"},
     true,
     {"B", "B1", "B2", "B2a"}},
    {"ShowReachesRoot", {"A", "B"}, "B2a", false, {"A", "A1", "A1x", "B1"}, false, {"B", "B2", "B2a"}},
    {"ShowWholeSubtree", {"B"}, "B", false, {}, false, {"B", "B1", "B2", "B2a"}},
    {"UnchangedItemNoNotice", {"B1"}, "B1", true, {"B1"}, false, {}},
  };

  class TreeModelPropagation : public ::testing::TestWithParam<PropagationCase>
  {
  };
}

// setItemHidden notifies each changed row once and no other row; the
// selection mark follows the same rule through setSelectedRecursive.
TEST_P(TreeModelPropagation, FlagsAndNotices)
{
  const PropagationCase& aCase = GetParam();
  {
    TreeModel aModel;
    CheckedModel aChecked(&aModel);
    TreeBuilder aBuilder;
    addStandardTree(aBuilder);
    aModel.setRootItem(aBuilder.Release());
    for (const QString& aName : aCase.HiddenBefore)
    {
      aModel.setItemHidden(aModel.indexForItem(aBuilder.Item(aName)), true);
    }
    ChangeRecorder aRecorder(aModel);
    aModel.setItemHidden(aModel.indexForItem(aBuilder.Item(aCase.Target)), aCase.ToHide);
    EXPECT_EQ(aCase.HiddenAfter, flagged(aModel.rootItem(), &TreeItem::isHidden));
    EXPECT_EQ(aCase.RootHiddenAfter, aModel.rootItem()->isHidden());
    EXPECT_EQ(aCase.Notified, aRecorder.RowNames());
    for (const QModelIndex& anIndex : allIndexes(aModel))
    {
      EXPECT_EQ(aModel.isItemHidden(anIndex),
                !aModel.data(anIndex, TreeModel::Role_Comp).toMap().value("visible").toBool());
    }
  }
  {
    TreeBuilder aBuilder;
    addStandardTree(aBuilder);
    for (const QString& aName : aCase.HiddenBefore)
    {
      aBuilder.Item(aName)->setSelectedRecursive(true, true, true);
    }
    aBuilder.Item(aCase.Target)->setSelectedRecursive(aCase.ToHide, true, true);
    EXPECT_EQ(aCase.HiddenAfter, flagged(aBuilder.Root(), &TreeItem::isSelected));
    EXPECT_EQ(aCase.RootHiddenAfter, aBuilder.Root()->isSelected());
    EXPECT_TRUE(flagged(aBuilder.Root(), &TreeItem::isHidden).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeModelPropagation, ::testing::ValuesIn(THE_PROPAGATION_CASES),
                         [](const ::testing::TestParamInfo<PropagationCase>& theInfo)
                         { return std::string(theInfo.param.Name); });

namespace
{
  struct IdCase
  {
    const char* Name;
    //! The sought id, made from the tree.
    std::function<opencascade::handle<TCollection_HAsciiString>(const TreeBuilder&)> Sought;
    QString Start;    //!< name of the start item; empty: the root
    QString Expected; //!< name of the found item; empty: invalid index
  };

  opencascade::handle<TCollection_HAsciiString> idOf(const TreeBuilder& theBuilder, const char* theName)
  {
    return theBuilder.Item(theName)->myPathId;
  }

  opencascade::handle<TCollection_HAsciiString> copyOf(const TreeBuilder& theBuilder, const char* theName,
                                                       const char* theSuffix = "")
  {
    TCollection_AsciiString aText = idOf(theBuilder, theName)->String();
    aText += theSuffix;
    return new TCollection_HAsciiString(aText);
  }

  const IdCase THE_ID_CASES[] = {
    {"SharedObjectOfNestedInstance", [](const TreeBuilder& theB) { return idOf(theB, "Leaf"); }, "", "Leaf"},
    {"EqualCopyOfNestedInstance", [](const TreeBuilder& theB) { return copyOf(theB, "Leaf"); }, "", "Leaf"},
    {"EqualCopyOfAssembly", [](const TreeBuilder& theB) { return copyOf(theB, "Sub"); }, "", "Sub"},
    {"TopLevelBesideLongerEntry", [](const TreeBuilder& theB) { return idOf(theB, "One"); }, "", "One"},
    {"BelowStartIndex", [](const TreeBuilder& theB) { return idOf(theB, "Leaf"); }, "Sub", "Leaf"},
    {"StartItemItself", [](const TreeBuilder& theB) { return idOf(theB, "Sub"); }, "Sub", "Sub"},
    {"NotBelowStartIndex", [](const TreeBuilder& theB) { return idOf(theB, "Leaf"); }, "Ten", ""},
    {"ForeignId", [](const TreeBuilder&) { return new TCollection_HAsciiString("7:7:7:7."); }, "", ""},
    {"PathPrefixWithoutItem", [](const TreeBuilder& theB) { return copyOf(theB, "Sub", "\n0:1:1:99."); }, "", ""},
    {"NullId", [](const TreeBuilder&) { return opencascade::handle<TCollection_HAsciiString>(); }, "", ""},
  };

  class TreeModelIndexForId : public ::testing::TestWithParam<IdCase>
  {
  };
}

TEST_P(TreeModelIndexForId, FindsItemByPathId)
{
  const IdCase& aCase = GetParam();
  // "0:1:1:10." comes first and must not capture ids under "0:1:1:1.".
  TreeBuilder aBuilder;
  aBuilder.Add("", "Ten", "0:1:1:10");
  aBuilder.Add("Ten", "TenChild", "0:1:1:11");
  aBuilder.Add("", "One", "0:1:1:1");
  aBuilder.Add("One", "Sub", "0:1:1:2");
  aBuilder.Add("Sub", "Leaf", "0:1:1:3");
  aBuilder.Add("Sub", "Leaf2", "0:1:1:4");
  const opencascade::handle<TCollection_HAsciiString> aSought = aCase.Sought(aBuilder);
  TreeModel aModel;
  aModel.setRootItem(aBuilder.Release());

  const QModelIndex aStart = aCase.Start.isEmpty() ? QModelIndex() : aModel.indexForItem(aBuilder.Item(aCase.Start));
  const QModelIndex aFound = aModel.indexForId(aSought, aStart);
  if (aCase.Expected.isEmpty())
  {
    EXPECT_FALSE(aFound.isValid());
  }
  else
  {
    EXPECT_EQ(aModel.indexForItem(aBuilder.Item(aCase.Expected)), aFound);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeModelIndexForId, ::testing::ValuesIn(THE_ID_CASES),
                         [](const ::testing::TestParamInfo<IdCase>& theInfo)
                         { return std::string(theInfo.param.Name); });

// The empty roots of the model and of a cleared scene carry a null id: nothing is found.
TEST(TreeModel, IndexForIdUnderNullRootIdIsInvalid)
{
  TreeBuilder aBuilder(false);
  aBuilder.Add("", "A");
  const opencascade::handle<TCollection_HAsciiString> anId = aBuilder.Item("A")->myPathId;
  TreeModel aModel;
  aModel.setRootItem(aBuilder.Release());
  EXPECT_FALSE(aModel.indexForId(anId).isValid());
  EXPECT_FALSE(TreeModel().indexForId(new TCollection_HAsciiString("0:1:1:1.")).isValid());
}

namespace
{
  struct RemoveCase
  {
    const char* Name;
    QSet<QString> Names; //!< items whose entries are removed; "<root>" is the root's entry
    QString Outline;
    bool IsReset;
  };

  const RemoveCase THE_REMOVE_CASES[] = {
    {"TopLevelRowsMoveUp", {"A"}, "B(B1 B2(B2a))", true},
    {"Nested", {"B2"}, "A(A1(A1x)) B(B1)", true},
    {"SeveralAtDifferentDepths", {"A1x", "B1"}, "A(A1) B(B2(B2a))", true},
    {"ParentAndItsChild", {"B", "B2a"}, "A(A1(A1x))", true},
    {"RootEntryRemovesEverything", {"<root>"}, "", true},
    {"EmptySetChangesNothing", {}, "A(A1(A1x)) B(B1 B2(B2a))", false},
  };

  class TreeModelRemoveItems : public ::testing::TestWithParam<RemoveCase>
  {
  };
}

// removeItems prunes by entry; a reset also drops the stored selection,
// whose indexes would otherwise point at deleted items.
TEST_P(TreeModelRemoveItems, PrunesAndDropsSelection)
{
  const RemoveCase& aCase = GetParam();
  TreeModel aModel;
  CheckedModel aChecked(&aModel);
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aBuilder.Root()->myEntry = "0:1:1";
  QSet<QString> anEntries;
  for (const QString& aName : aCase.Names)
  {
    anEntries.insert(aName == "<root>" ? QStringLiteral("0:1:1") : aBuilder.Item(aName)->myEntry);
  }
  aModel.setRootItem(aBuilder.Release());
  const QModelIndex aSelected = aModel.indexForItem(aBuilder.Item("B2a"));
  aModel.setSelectedTreeItems({aSelected}, true);

  ChangeRecorder aRecorder(aModel);
  aModel.removeItems(anEntries);
  EXPECT_EQ(aCase.Outline, Outline(aModel));
  EXPECT_EQ(aCase.IsReset ? 1 : 0, aRecorder.Resets());
  EXPECT_EQ(!aCase.IsReset, aModel.hasSelectedTreeItems());
  EXPECT_EQ(aCase.IsReset ? 0 : 1, aModel.selectedItems().size());
  EXPECT_EQ(aCase.IsReset ? 1 : 0, aRecorder.SelectionSignals());
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeModelRemoveItems, ::testing::ValuesIn(THE_REMOVE_CASES),
                         [](const ::testing::TestParamInfo<RemoveCase>& theInfo)
                         { return std::string(theInfo.param.Name); });

// Replacing the tree drops the stored selection and tells QML once.
TEST(TreeModel, SetRootItemDropsSelection)
{
  TreeModel aModel;
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aModel.setRootItem(aBuilder.Release());
  aModel.setSelectedTreeItems({aModel.index(0, 0)}, true);
  ChangeRecorder aRecorder(aModel);

  aModel.setRootItem(new TreeItem(QString(), QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr));
  EXPECT_TRUE(aModel.selectedItems().isEmpty());
  EXPECT_FALSE(aModel.hasSelectedTreeItems());
  EXPECT_EQ(1, aRecorder.SelectionSignals());
  EXPECT_EQ(1, aRecorder.Resets());
  EXPECT_EQ(0, aModel.rowCount());
}

// The model must never delete the tree it is given, and always holds a root.
TEST(TreeModel, SetRootItemKeepsAValidRoot)
{
  TreeModel aModel;
  CheckedModel aChecked(&aModel);
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  TreeItem* aRoot = aBuilder.Release();
  aModel.setRootItem(aRoot);
  aModel.setRootItem(aRoot); // the same tree again
  EXPECT_EQ("A(A1(A1x)) B(B1 B2(B2a))", Outline(aModel));

  aModel.setRootItem(aBuilder.Item("B")); // a subtree of the current tree
  EXPECT_EQ("B1 B2(B2a)", Outline(aModel));
  EXPECT_EQ(nullptr, aModel.rootItem()->myParent);

  aModel.setRootItem(nullptr);
  ASSERT_NE(nullptr, aModel.rootItem());
  EXPECT_EQ(0, aModel.rowCount());
  EXPECT_TRUE(aModel.rootItem()->myPathId.IsNull());
}

TEST(TreeModel, ShapeRolesAndHeader)
{
  TreeModel anEmpty;
  EXPECT_EQ(QString(), anEmpty.getRootItemName());
  EXPECT_EQ(0, anEmpty.rowCount());

  TreeModel aModel;
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aBuilder.Root()->myName = "Model";
  aBuilder.Root()->myEntry = "0:1:1";
  aModel.setRootItem(aBuilder.Release());

  const QHash<int, QByteArray> aRoles = aModel.roleNames();
  EXPECT_EQ(3, aRoles.size());
  EXPECT_EQ("name", aRoles.value(257));
  EXPECT_EQ("ocaf", aRoles.value(258));
  EXPECT_EQ("comp", aRoles.value(259));

  EXPECT_EQ("A", aModel.getRootItemName());
  EXPECT_EQ(2, aModel.columnCount());
  EXPECT_EQ("Model", aModel.headerData(0, Qt::Horizontal, TreeModel::Role_Name).toString());
  EXPECT_EQ("0:1:1", aModel.headerData(0, Qt::Horizontal, TreeModel::Role_Ocaf).toString());
  EXPECT_FALSE(aModel.headerData(0, Qt::Horizontal, Qt::DisplayRole).isValid());

  const QModelIndex aB = aModel.index(1, 0);
  const QModelIndex aBCell1 = aModel.index(1, 1);
  EXPECT_EQ("B", aModel.data(aBCell1, TreeModel::Role_Name).toString());
  EXPECT_EQ(aBuilder.Item("B")->myEntry, aModel.data(aB, TreeModel::Role_Ocaf).toString());
  EXPECT_EQ(0, aModel.rowCount(aBCell1));
  EXPECT_EQ(2, aModel.rowCount(aB));
  EXPECT_FALSE(aModel.index(0, 0, aBCell1).isValid());
  EXPECT_FALSE(aModel.data(aB, Qt::DisplayRole).isValid());

  // The parent of a cell in column 1 is the column-0 cell holding the children.
  const QModelIndex aB2Cell1 = aModel.index(1, 1, aB);
  EXPECT_EQ(aB, aModel.parent(aB2Cell1));
  EXPECT_FALSE(aModel.parent(aB).isValid());

  const QVariantMap aComp = aModel.data(aB, TreeModel::Role_Comp).toMap();
  EXPECT_EQ(QStringList({"name", "visible"}), aComp.keys());
  EXPECT_EQ("B", aComp.value("name").toString());
  EXPECT_TRUE(aComp.value("visible").toBool());

  EXPECT_EQ(Qt::NoItemFlags, aModel.flags(QModelIndex()));
  EXPECT_TRUE(aModel.flags(aB).testFlag(Qt::ItemIsSelectable));
  EXPECT_TRUE(aModel.flags(aB).testFlag(Qt::ItemIsEnabled));

  // The invisible root has no index.
  EXPECT_FALSE(aModel.indexForItem(aModel.rootItem()).isValid());
  EXPECT_FALSE(aModel.indexForItem(nullptr).isValid());
}

// Indexes that are invalid or belong to another model (the filter proxy's,
// handed over by mistake) are refused, not dereferenced.
TEST(TreeModel, InvalidAndForeignIndexesHaveNoEffect)
{
  TreeModel aModel;
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aModel.setRootItem(aBuilder.Release());
  QStandardItemModel aForeignModel;
  aForeignModel.appendRow(new QStandardItem("x"));
  const QModelIndex aForeign = aForeignModel.index(0, 0);

  ChangeRecorder aRecorder(aModel);
  for (const QModelIndex& anIndex : {QModelIndex(), aForeign})
  {
    EXPECT_FALSE(aModel.isItemHidden(anIndex));
    aModel.setItemHidden(anIndex, true);
    EXPECT_FALSE(aModel.setData(anIndex, "renamed", TreeModel::Role_Name));
    EXPECT_FALSE(aModel.data(anIndex, TreeModel::Role_Name).isValid());
    EXPECT_FALSE(aModel.parent(anIndex).isValid());
  }
  // Below a foreign index there is nothing (an invalid one means the root).
  EXPECT_EQ(0, aModel.rowCount(aForeign));
  EXPECT_FALSE(aModel.index(0, 0, aForeign).isValid());
  EXPECT_FALSE(aModel.indexForId(aBuilder.Item("A1x")->myPathId, aForeign).isValid());
  EXPECT_TRUE(aRecorder.Notices().empty());
  EXPECT_TRUE(flagged(aModel.rootItem(), &TreeItem::isHidden).empty());
  EXPECT_EQ("x", aForeignModel.item(0)->text().toStdString());
}

// A rename must reach the views: one notice for the row when the value changed.
TEST(TreeModel, SetDataNotifiesChangedRow)
{
  TreeModel aModel;
  CheckedModel aChecked(&aModel);
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aModel.setRootItem(aBuilder.Release());
  const QModelIndex aB1 = aModel.indexForItem(aBuilder.Item("B1"));
  ChangeRecorder aRecorder(aModel);

  EXPECT_TRUE(aModel.setData(aB1.siblingAtColumn(1), "Renamed", TreeModel::Role_Name));
  ASSERT_EQ(1u, aRecorder.Notices().size());
  EXPECT_EQ(aB1, aRecorder.Notices()[0].First);
  EXPECT_EQ(aB1.siblingAtColumn(1), aRecorder.Notices()[0].Last);
  EXPECT_TRUE(aRecorder.Notices()[0].Roles.contains(TreeModel::Role_Name));
  EXPECT_TRUE(aRecorder.Notices()[0].Roles.contains(TreeModel::Role_Comp));
  EXPECT_EQ("Renamed", aModel.data(aB1, TreeModel::Role_Name).toString());
  EXPECT_EQ("Renamed", aModel.data(aB1, TreeModel::Role_Comp).toMap().value("name").toString());

  EXPECT_TRUE(aModel.setData(aB1, "Renamed", TreeModel::Role_Name));
  EXPECT_EQ(1u, aRecorder.Notices().size());

  EXPECT_TRUE(aModel.setData(aB1, "0:1:1:42", TreeModel::Role_Ocaf));
  ASSERT_EQ(2u, aRecorder.Notices().size());
  EXPECT_EQ(QVector<int>{TreeModel::Role_Ocaf}, aRecorder.Notices()[1].Roles);
  EXPECT_EQ("0:1:1:42", aModel.data(aB1, TreeModel::Role_Ocaf).toString());

  EXPECT_FALSE(aModel.setData(aB1, QVariantMap(), TreeModel::Role_Comp));
  EXPECT_FALSE(aModel.setData(aB1, "x", Qt::DisplayRole));
  EXPECT_EQ(2u, aRecorder.Notices().size());
}

TEST(TreeModel, SelectionStoredAndSignalledOnChange)
{
  TreeModel aModel;
  TreeBuilder aBuilder;
  addStandardTree(aBuilder);
  aModel.setRootItem(aBuilder.Release());
  ChangeRecorder aRecorder(aModel);

  const QModelIndexList aList{aModel.index(0, 0), aModel.index(1, 0)};
  aModel.setSelectedTreeItems(aList, true);
  aModel.setSelectedTreeItems(aList, true);
  EXPECT_EQ(aList, aModel.selectedItems());
  EXPECT_TRUE(aModel.hasSelectedTreeItems());
  EXPECT_TRUE(aModel.property("hasSelectedTreeItems").toBool());
  EXPECT_EQ(1, aRecorder.SelectionSignals());
  aModel.setSelectedTreeItems(QModelIndexList(), false);
  EXPECT_EQ(2, aRecorder.SelectionSignals());
  EXPECT_FALSE(aModel.hasSelectedTreeItems());
}

// Depth comes from the file: a chain of 100 000 nested items must not
// overflow the stack anywhere (lookup, propagation up and down, deletion).
TEST(TreeModel, DeepChainNeedsNoCallStack)
{
  const int aDepth = 100000;
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  TreeItem* aLeaf = aRoot;
  for (int aLevel = 0; aLevel < aDepth; ++aLevel)
  {
    // Equal short ids keep memory flat: identity picks the right item.
    TreeItem* aChild = new TreeItem(QString::number(aLevel), QString(), new TCollection_HAsciiString("c."), aLeaf);
    aLeaf->appendChild(aChild);
    aLeaf = aChild;
  }
  TreeModel aModel;
  aModel.setRootItem(aRoot);
  const QModelIndex aLeafIndex = aModel.indexForItem(aLeaf);
  EXPECT_EQ(aLeafIndex, aModel.indexForId(aLeaf->myPathId));

  ChangeRecorder aRecorder(aModel);
  aModel.setItemHidden(aLeafIndex, true); // only children all the way up
  EXPECT_TRUE(aRoot->isHidden());
  EXPECT_EQ(size_t(aDepth), aRecorder.Notices().size());
  aModel.setItemHidden(aModel.index(0, 0), false);
  EXPECT_FALSE(aLeaf->isHidden());
  EXPECT_FALSE(aRoot->isHidden());

  aModel.setRootItem(nullptr);
  EXPECT_EQ(0, aModel.rowCount());
}

namespace
{
  struct RealTreeCase
  {
    const char* Name;
    std::function<opencascade::handle<CadDocument>()> Make;
    QString Outline; //!< expected outline; empty: not checked
  };

  const RealTreeCase THE_REAL_TREES[] = {
    {"MadeAssembly", [] { return ModelsTestSupport::MakeAssemblyDocument(); }, "Top(Sub(Bolt Bolt) Bolt) Plate"},
    {"Glb",
     []
     {
       return ModelsTestSupport::ReadGltf(
         "/usr/share/assimp/models/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb");
     },
     ""},
    {"Iges", [] { return ModelsTestSupport::ReadIges("/usr/share/opencascade/data/iges/bearing.iges"); }, ""},
  };

  class TreeModelRealTrees : public ::testing::TestWithParam<RealTreeCase>
  {
  };

  //! The deepest item that has children; the root for a flat tree.
  TreeItem* deepestAssembly(const TreeModel& theModel)
  {
    TreeItem* aBest = theModel.rootItem();
    int aBestDepth = 0;
    for (const QModelIndex& anIndex : allIndexes(theModel))
    {
      TreeItem* anItem = theModel.itemForIndex(anIndex);
      int aDepth = 0;
      for (const TreeItem* anUp = anItem; anUp->myParent != nullptr; anUp = anUp->myParent)
      {
        ++aDepth;
      }
      if (!anItem->myChildren.isEmpty() && aDepth > aBestDepth)
      {
        aBest = anItem;
        aBestDepth = aDepth;
      }
    }
    return aBest;
  }

  //! Hidden flag of every item, by item.
  std::map<const TreeItem*, bool> hiddenFlags(const TreeModel& theModel)
  {
    std::map<const TreeItem*, bool> aFlags;
    for (const QModelIndex& anIndex : allIndexes(theModel))
    {
      aFlags[theModel.itemForIndex(anIndex)] = theModel.isItemHidden(anIndex);
    }
    return aFlags;
  }

  //! setItemHidden, then checks that exactly the changed rows got one notice each.
  void setHiddenAndCheckNotices(TreeModel& theModel, TreeItem* theItem, bool theToHide)
  {
    const std::map<const TreeItem*, bool> aBefore = hiddenFlags(theModel);
    ChangeRecorder aRecorder(theModel);
    theModel.setItemHidden(theModel.indexForItem(theItem), theToHide);
    const std::map<const TreeItem*, bool> anAfter = hiddenFlags(theModel);
    std::multiset<const TreeItem*> aChanged;
    for (const auto& aFlag : anAfter)
    {
      if (aBefore.at(aFlag.first) != aFlag.second)
      {
        aChanged.insert(aFlag.first);
      }
    }
    std::multiset<const TreeItem*> aNotified;
    for (const ChangeRecorder::Notice& aNotice : aRecorder.Notices())
    {
      EXPECT_EQ(aNotice.First, aNotice.Last);
      aNotified.insert(theModel.itemForIndex(aNotice.First));
    }
    EXPECT_EQ(aChanged, aNotified);
  }
}

// Trees of real files, built as the import task builds them, under the
// model tester through every kind of change.
TEST_P(TreeModelRealTrees, ConsistentThroughChanges)
{
  const RealTreeCase& aCase = GetParam();
  const opencascade::handle<CadDocument> aDoc = aCase.Make();
  ASSERT_FALSE(aDoc.IsNull()) << "cannot read the model of " << aCase.Name;

  TreeModel aModel;
  CheckedModel aChecked(&aModel);
  aModel.setRootItem(ModelsTestSupport::BuildTree(aDoc));
  ASSERT_GT(aModel.rowCount(), 0);
  if (!aCase.Outline.isEmpty())
  {
    EXPECT_EQ(aCase.Outline, Outline(aModel));
  }

  // Every item is found by its own id object and by an equal copy.
  const std::vector<QModelIndex> anIndexes = allIndexes(aModel);
  for (const QModelIndex& anIndex : anIndexes)
  {
    const TreeItem* anItem = aModel.itemForIndex(anIndex);
    ASSERT_EQ(anIndex, aModel.indexForId(anItem->myPathId)) << anItem->myPathId->ToCString();
    ASSERT_EQ(anIndex, aModel.indexForId(new TCollection_HAsciiString(anItem->myPathId->String())));
    const QVariantMap aComp = aModel.data(anIndex, TreeModel::Role_Comp).toMap();
    EXPECT_EQ(anItem->myName, aComp.value("name").toString());
    EXPECT_TRUE(aComp.value("visible").toBool());
  }

  // Hiding every child of an assembly (of the root in a flat tree) hides
  // it; showing one child shows every ancestor again.
  TreeItem* anAssembly = deepestAssembly(aModel);
  ASSERT_NE(nullptr, anAssembly);
  for (TreeItem* aChild : anAssembly->myChildren)
  {
    setHiddenAndCheckNotices(aModel, aChild, true);
  }
  EXPECT_TRUE(anAssembly->isHidden());
  setHiddenAndCheckNotices(aModel, anAssembly->myChildren.last(), false);
  for (const TreeItem* anUp = anAssembly; anUp != nullptr; anUp = anUp->myParent)
  {
    EXPECT_FALSE(anUp->isHidden());
  }
  setHiddenAndCheckNotices(aModel, aModel.itemForIndex(aModel.index(0, 0)), true);
  setHiddenAndCheckNotices(aModel, aModel.itemForIndex(aModel.index(0, 0)), false);

  const QModelIndex aFirstChild = aModel.indexForItem(anAssembly->myChildren.first());
  EXPECT_TRUE(aModel.setData(aFirstChild, "renamed", TreeModel::Role_Name));

  // Removing an instance by its entry drops every occurrence of it.
  const TreeItem* aRemoved = anAssembly->myChildren.first();
  const opencascade::handle<TCollection_HAsciiString> aRemovedId = aRemoved->myPathId;
  aModel.removeItems({aRemoved->myEntry});
  EXPECT_FALSE(aModel.indexForId(aRemovedId).isValid());
  EXPECT_LT(allIndexes(aModel).size(), anIndexes.size());

  aModel.setRootItem(new TreeItem(QString(), QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr));
  EXPECT_EQ(0, aModel.rowCount());
}

INSTANTIATE_TEST_SUITE_P(Files, TreeModelRealTrees, ::testing::ValuesIn(THE_REAL_TREES),
                         [](const ::testing::TestParamInfo<RealTreeCase>& theInfo)
                         { return std::string(theInfo.param.Name); });
