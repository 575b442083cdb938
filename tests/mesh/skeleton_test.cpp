#include <gtest/gtest.h>
#include <Standard_Version.hxx>
TEST(Skeleton, OcctVersion) { EXPECT_GE(OCC_VERSION_HEX, 0x070600); }
