#include "models/TreeModelProxy.h"
#include "models/TreeSelectionModel.h"

#include "support/ModelsTestSupport.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using ModelsTestSupport::TreeBuilder;

namespace
{
  //! root -> A -> A1, A2
  //!      -> B -> B1
  //!           -> B2 -> B2a, B2b
  //!      -> C
  class TreeSelectionTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      TreeBuilder aBuilder;
      for (const auto& aPair : std::vector<std::pair<const char*, const char*>>{{"", "A"},
                                                                                {"A", "A1"},
                                                                                {"A", "A2"},
                                                                                {"", "B"},
                                                                                {"B", "B1"},
                                                                                {"B", "B2"},
                                                                                {"B2", "B2a"},
                                                                                {"B2", "B2b"},
                                                                                {"", "C"}})
      {
        aBuilder.Add(aPair.first, aPair.second);
      }
      myRoot = aBuilder.Root();
      myModel.setRootItem(aBuilder.Release());
      myProxy.setSourceModel(&myModel);
    }

    QModelIndex source(const QString& theName) const { return myModel.indexForItem(find(theName)); }

    TreeItem* find(const QString& theName) const
    {
      std::vector<TreeItem*> aStack(1, myRoot);
      while (!aStack.empty())
      {
        TreeItem* anItem = aStack.back();
        aStack.pop_back();
        if (anItem->myName == theName && anItem != myRoot)
        {
          return anItem;
        }
        aStack.insert(aStack.end(), anItem->myChildren.begin(), anItem->myChildren.end());
      }
      return nullptr;
    }

    QStringList storedNames() const
    {
      QStringList aNames;
      for (const QModelIndex& anIndex : myModel.selectedItems())
      {
        aNames.append(anIndex.data(TreeModel::Role_Name).toString());
      }
      return aNames;
    }

    QStringList markedNames() const
    {
      QStringList aNames;
      std::vector<TreeItem*> aStack(myRoot->myChildren.rbegin(), myRoot->myChildren.rend());
      while (!aStack.empty())
      {
        TreeItem* anItem = aStack.back();
        aStack.pop_back();
        if (anItem->isSelected())
        {
          aNames.append(anItem->myName);
        }
        aStack.insert(aStack.end(), anItem->myChildren.rbegin(), anItem->myChildren.rend());
      }
      return aNames;
    }

    TreeItem* myRoot = nullptr;
    TreeModel myModel;
    TreeModelProxy myProxy;
  };
}

TEST_F(TreeSelectionTest, PickedItemsBecomeTheTopmostSelectedRows)
{
  TreeSelectionModel aSelection(&myProxy);
  QStandardItemModel aForeign;
  aForeign.appendRow(new QStandardItem("A1"));

  struct Case
  {
    const char* Name;
    const char* Pattern;
    QStringList Picked;
    bool WithForeignAndInvalid;
    QStringList Selected; //!< getSelectedObjectName()
    const char* Current;  //!< name of the current index; "" when unchanged/invalid
    QStringList Marked;
  };
  const Case aCases[] = {
    {"all children of one assembly", "", {"A1", "A2"}, false, {"A"}, "A", {"A", "A1", "A2"}},
    {"parts of two assemblies", "", {"A1", "B1"}, false, {"A1", "B1"}, "", {"A1", "B1"}},
    {"nested assembly filled up", "", {"B2a", "B2b", "B1"}, false, {"B"}, "B", {"B", "B1", "B2", "B2a", "B2b"}},
    {"an assembly and its part", "", {"B2", "B2a"}, false, {"B2"}, "B2", {"B2", "B2a", "B2b"}},
    {"neighbouring rows",
     "",
     {"A", "B", "C"},
     true,
     {"A", "B", "C"},
     "",
     {"A", "A1", "A2", "B", "B1", "B2", "B2a", "B2b", "C"}},
    {"nothing", "", {}, true, {}, "", {}},
    {"a picked item hidden by the filter", "b1", {"A1", "B1"}, false, {"B1"}, "B1", {"A1", "B1"}},
  };
  for (const Case& aCase : aCases)
  {
    myProxy.setPattern(aCase.Pattern);
    aSelection.setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QModelIndexList aList;
    for (const QString& aName : aCase.Picked)
    {
      aList.append(source(aName));
    }
    if (aCase.WithForeignAndInvalid)
    {
      aList.prepend(QModelIndex());
      aList.append(aForeign.index(0, 0));
    }
    aSelection.setSelectedObjects(aList);
    EXPECT_EQ(aSelection.getSelectedObjectName(), aCase.Selected) << aCase.Name;
    EXPECT_EQ(aSelection.currentIndex().data(TreeModel::Role_Name).toString(), QString(aCase.Current)) << aCase.Name;
    EXPECT_EQ(markedNames(), aCase.Marked) << aCase.Name;
    // The view's selection reached the tree model.
    EXPECT_EQ(storedNames(), aCase.Selected) << aCase.Name;
    EXPECT_EQ(myModel.hasSelectedTreeItems(), !aCase.Selected.isEmpty()) << aCase.Name;
  }
}

TEST_F(TreeSelectionTest, ViewSelectionIsCopiedIntoTheTreeModel)
{
  TreeSelectionModel aSelection(&myProxy);
  QSignalSpy aFlagSpy(&myModel, &TreeModel::hasSelectedTreeItemsChanged);

  const QModelIndex aB = myProxy.index(1, 0);
  const QModelIndex aB2 = myProxy.index(1, 0, aB);
  aSelection.select(aB2, QItemSelectionModel::ClearAndSelect);
  EXPECT_TRUE(myModel.hasSelectedTreeItems());
  ASSERT_EQ(myModel.selectedItems().size(), 1);
  EXPECT_EQ(myModel.selectedItems().front(), source("B2"));
  EXPECT_EQ(aFlagSpy.count(), 1);

  aSelection.select(myProxy.index(2, 0), QItemSelectionModel::Select);
  EXPECT_EQ(storedNames(), QStringList({"B2", "C"}));
  EXPECT_EQ(aFlagSpy.count(), 1);

  aSelection.clearSelection();
  EXPECT_FALSE(myModel.hasSelectedTreeItems());
  EXPECT_TRUE(myModel.selectedItems().isEmpty());
  EXPECT_EQ(aFlagSpy.count(), 2);
}
