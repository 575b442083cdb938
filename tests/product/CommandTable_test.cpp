// The 3D-mouse commands seen from each side: the tree the library shows, the
// images it is given, the buttons of our module and the actions the product
// binds all name the same commands.
#include "kinelib/KinelibCommands.h"
#include "kinelib/KinelibDriver.h"
#include "navigation/ActionNode.h"
#include "navigation/KinelibImage.h"
#include "product/KisoViewerCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
  std::vector<std::string> treeIds()
  {
    Vmr::Orbitrax::CCommandSet aSet(Vmr::kCommandSetId, Vmr::kCommandSetLabel);
    EXPECT_TRUE(Vmr::buildCommandTree(aSet));
    std::vector<std::string> anIds;
    for (const siActionNodeEx_s* aCategory = aSet.children; aCategory != nullptr; aCategory = aCategory->next)
    {
      for (const siActionNodeEx_s* aCommand = aCategory->children; aCommand != nullptr; aCommand = aCommand->next)
      {
        anIds.emplace_back(aCommand->id);
      }
    }
    return anIds;
  }

  std::vector<std::string> imageIds()
  {
    Vmr::KinelibImageList anImages;
    EXPECT_TRUE(Vmr::buildCommandImages(anImages, "/base"));
    std::vector<std::string> anIds;
    for (const Vmr::KinelibImage& anImage : anImages)
    {
      EXPECT_GT(anImage.Path().size(), std::string("/base/").size()) << anImage.CommandId();
      anIds.push_back(anImage.CommandId());
    }
    return anIds;
  }
}

TEST(CommandTable, TreeImagesAndBindingsNameTheSameCommands)
{
  const std::vector<std::string> aTree = treeIds();
  ASSERT_EQ(aTree.size(), vmxkl::kCommandCount);
  EXPECT_EQ(imageIds(), aTree);
  EXPECT_EQ(KisoViewerCommands::BoundIds(), aTree);

  std::vector<std::string> aSorted = aTree;
  std::sort(aSorted.begin(), aSorted.end());
  EXPECT_EQ(std::adjacent_find(aSorted.begin(), aSorted.end()), aSorted.end()) << "a command twice";
}

TEST(CommandTable, EveryButtonPicksACommandOfTheTree)
{
  const std::vector<std::string> aTree = treeIds();
  for (const char* aButton : vmxkl::kButtonCommands)
  {
    EXPECT_NE(std::find(aTree.begin(), aTree.end(), aButton), aTree.end()) << aButton;
  }
}
