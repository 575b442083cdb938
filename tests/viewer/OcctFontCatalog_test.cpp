#include "viewer/OcctFontCatalog.h"

#include "common/TestWaits.h"

#include <Font_FontMgr.hxx>
#include <Font_NameOfFont.hxx>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

// OCCT's font manager is created once per process: these run in that order.
// Nothing started: a viewer made without Start() must not wait for a scan
// that never comes.
TEST(OcctFontCatalog, WaitWithoutStartReturnsAtOnce)
{
  std::future<void> aWaits = std::async(std::launch::async,
                                        []
                                        {
                                          OcctFontCatalog::Wait();
                                          OcctFontCatalog::Wait();
                                        });
  EXPECT_EQ(aWaits.wait_for(std::chrono::milliseconds(TestWaits::Ms(5000))), std::future_status::ready);
}

TEST(OcctFontCatalog, StartedCatalogueIsTheOneTheViewFinds)
{
  OcctFontCatalog::Start();
  OcctFontCatalog::Start();
  // The render thread of each window waits at once with the others.
  std::vector<std::thread> aWaiters;
  for (int anIdx = 0; anIdx < 4; ++anIdx)
  {
    aWaiters.emplace_back([] { OcctFontCatalog::Wait(); });
  }
  for (std::thread& aWaiter : aWaiters)
  {
    aWaiter.join();
  }
  const Handle(Font_FontMgr) aManager = Font_FontMgr::GetInstance();
  EXPECT_EQ(aManager, Font_FontMgr::GetInstance());
  Font_NListOfSystemFont aFonts;
  aManager->AvailableFonts(aFonts);
  // The trihedron's labels ask for the sans-serif alias.
  if (!aFonts.IsEmpty())
  {
    Font_FontAspect anAspect = Font_FontAspect_Regular;
    EXPECT_FALSE(aManager->FindFont(Font_NOF_SANS_SERIF, Font_StrictLevel_Any, anAspect).IsNull());
  }
}
