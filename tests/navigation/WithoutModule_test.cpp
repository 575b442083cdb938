// Run by its own test entry, with a module lacking entry points found first
// (LD_LIBRARY_PATH): disabled in the normal run, where ours is loaded.

#include "navigation/KinelibLoader.h"
#include "navigation/support/FakeViewer.h"

#include <gtest/gtest.h>

namespace
{

  using namespace navtest;

  TEST(DISABLED_WithoutModule, CallThroughsReturnTheLoadFailure)
  {
    const int32_t failure = kinelib::kErrProcNotFound;
    ASSERT_EQ(failure, kinelib::LoadResult());
    EXPECT_FALSE(kinelib::LoadErrorText().empty());

    KinelibHandle handle = 0;
    KinelibValue value{};
    EXPECT_EQ(failure, kinelib::KlCreate(&handle, "KisoViewer", nullptr, 0, nullptr));
    EXPECT_EQ(failure, kinelib::KlClose(1));
    EXPECT_EQ(failure, kinelib::KlReadValue(1, "frame.time", &value));
    EXPECT_EQ(failure, kinelib::KlWriteValue(1, "frame.time", &value));

    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    try
    {
      viewer.EnableNavigation(true);
      ADD_FAILURE() << "connected without a library";
    }
    catch (const std::system_error& e)
    {
      EXPECT_EQ(std::error_code(127, kinelib::category()), e.code());
      EXPECT_EQ(0u, std::string(e.what()).find("Cannot create a connection to the 3DMouse."));
    }
    EXPECT_FALSE(viewer.IsEnabled());
    EXPECT_NO_THROW(viewer.PutFrameTime(42));
  }

} // namespace
