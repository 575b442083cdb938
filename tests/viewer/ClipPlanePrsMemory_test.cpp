#include "viewer/ClipPlanePrs.h"

#include "common/FailCapture.h"
#include "meshprs/MeshPrsArrays.h"
#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"

#include <Geom_Plane.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
  //! Arrays per group of the plane shown in mode 1, computed while theNbFailures
  //! allocations fail; the Fail messages sent meanwhile go to theMessages.
  std::vector<size_t> shownArrays(int theNbFailures, std::vector<std::string>& theMessages)
  {
    ViewerTestKit::Scene<> aScene;
    Handle(ClipPlanePrs) aPrs = new ClipPlanePrs();
    aPrs->SetComponent(new Geom_Plane(gp_Pnt(0, 0, 5), gp::DZ()));
    aPrs->SetSize(200.0);
    aPrs->SetPlaneOn(true);

    {
      TestKit::FailCapture aCapture;
      MeshPrsArrays::FailNextAllocations(theNbFailures);
      aScene.Ctx->Display(aPrs, 1, 0, false);
      theMessages = aCapture.Messages();
    }

    std::vector<size_t> aResult;
    for (const PrsInspect::Group& aGroup : PrsInspect::Groups(*aPrs, 1))
    {
      aResult.push_back(aGroup.Arrays.size());
    }
    return aResult;
  }
}

TEST(ClipPlanePrsMemory, PlaneWithoutMemoryKeepsItsArrowsAndSaysWhy)
{
  std::vector<std::string> aMessages;
  const std::vector<size_t> aNormal = shownArrays(0, aMessages);
  ASSERT_TRUE(aMessages.empty());
  ASSERT_EQ(aNormal.size(), 4u);
  ASSERT_GE(aNormal[0], 1u);
  ASSERT_EQ(aNormal[3], 1u);

  // The plane body and the dashed normal are the plane's own arrays.
  const std::vector<size_t> aShort = shownArrays(2, aMessages);
  ASSERT_EQ(aShort.size(), 4u);
  EXPECT_EQ(aShort[0], aNormal[0] - 1) << "body group keeps the arrow outline only";
  EXPECT_EQ(aShort[1], aNormal[1]);
  EXPECT_EQ(aShort[2], aNormal[2]);
  EXPECT_EQ(aShort[3], 0u);
  EXPECT_EQ(aMessages, (std::vector<std::string>{"Not enough memory to display the clipping plane (1 quadrangle)",
                                                 "Not enough memory to display the clipping plane (2 segments)"}));
}
