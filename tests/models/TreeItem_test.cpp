#include "models/TreeItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
  TreeItem* addChild(TreeItem* theParent, const char* theName)
  {
    TreeItem* anItem = new TreeItem(theName, QString(), opencascade::handle<TCollection_HAsciiString>(), theParent);
    theParent->appendChild(anItem);
    return anItem;
  }
}

// The cached row must follow changes of the parent's list made by anyone
// (removals, direct appends), and an item its parent does not list stays -1.
TEST(TreeItem, RowFollowsTheParentsList)
{
  std::unique_ptr<TreeItem> aRoot(
    new TreeItem("root", QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr));
  TreeItem* aFirst = addChild(aRoot.get(), "first");
  TreeItem* aSecond = addChild(aRoot.get(), "second");
  TreeItem* aThird = addChild(aRoot.get(), "third");
  EXPECT_EQ(0, aRoot->row());
  EXPECT_EQ(0, aFirst->row());
  EXPECT_EQ(1, aSecond->row());
  EXPECT_EQ(2, aThird->row());

  aRoot->myChildren.removeOne(aFirst);
  delete aFirst;
  EXPECT_EQ(0, aSecond->row());
  EXPECT_EQ(1, aThird->row());

  // Appended by hand, as a builder may do, before an existing sibling.
  TreeItem* aFront = new TreeItem("front", QString(), opencascade::handle<TCollection_HAsciiString>(), aRoot.get());
  aRoot->myChildren.prepend(aFront);
  EXPECT_EQ(0, aFront->row());
  EXPECT_EQ(2, aThird->row());

  std::unique_ptr<TreeItem> anUnlisted(
    new TreeItem("orphan", QString(), opencascade::handle<TCollection_HAsciiString>(), aRoot.get()));
  EXPECT_EQ(-1, anUnlisted->row());
}

// Selection marks follow the same upward rule as the hidden flag; the flags
// are independent of each other.
TEST(TreeItem, SelectionMarkPropagatesLikeHiddenFlag)
{
  std::unique_ptr<TreeItem> aRoot(
    new TreeItem("root", QString(), opencascade::handle<TCollection_HAsciiString>(), nullptr));
  TreeItem* anAsm = addChild(aRoot.get(), "asm");
  TreeItem* aLeft = addChild(anAsm, "left");
  TreeItem* aRight = addChild(anAsm, "right");
  TreeItem* anOther = addChild(aRoot.get(), "other");

  aLeft->setSelectedRecursive(true, true, true);
  EXPECT_FALSE(anAsm->isSelected());
  aRight->setSelectedRecursive(true, true, true);
  EXPECT_TRUE(anAsm->isSelected());
  EXPECT_FALSE(aRoot->isSelected()); // "other" is not selected
  anOther->setSelectedRecursive(true, true, false);
  EXPECT_TRUE(aRoot->isSelected());

  aRoot->setSelectedRecursive(false, false, true);
  EXPECT_FALSE(aLeft->isSelected());
  EXPECT_FALSE(anAsm->isSelected());
  EXPECT_FALSE(aLeft->isHidden());
  EXPECT_FALSE(anAsm->isHidden());
}
