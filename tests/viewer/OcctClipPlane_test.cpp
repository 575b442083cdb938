#include "viewer/OcctClipPlane.h"

#include <gtest/gtest.h>

TEST(OcctClipPlane, SectionPlaneIsTheOffY0PlaneWithCapping)
{
  const Handle(Graphic3d_ClipPlane) aPlane = OcctCreateSectionPlane();
  ASSERT_FALSE(aPlane.IsNull());
  EXPECT_FALSE(aPlane->IsOn());
  EXPECT_TRUE(aPlane->IsCapping());
  const Graphic3d_ClipPlane::Equation& anEq = aPlane->GetEquation();
  EXPECT_DOUBLE_EQ(0.0, anEq.x());
  EXPECT_DOUBLE_EQ(1.0, anEq.y());
  EXPECT_DOUBLE_EQ(0.0, anEq.z());
  EXPECT_DOUBLE_EQ(0.0, anEq.w());
  // Two calls give two planes: the viewer owns its own.
  EXPECT_NE(aPlane, OcctCreateSectionPlane());
}
