#include "viewer/OcctFontCatalog.h"

#include <Font_FontMgr.hxx>
#include <Standard_Failure.hxx>

#include <future>
#include <mutex>

namespace
{
  std::mutex& catalogMutex()
  {
    static std::mutex THE_MUTEX;
    return THE_MUTEX;
  }

  // Destroyed at exit before the OCCT libraries it calls: a program that ends
  // during start-up waits for the scan instead of leaving it running.
  std::future<void>& catalogJob()
  {
    static std::future<void> THE_JOB;
    return THE_JOB;
  }

  bool& isStarted()
  {
    static bool THE_STARTED = false;
    return THE_STARTED;
  }
}

void OcctFontCatalog::Start()
{
  std::lock_guard<std::mutex> aLock(catalogMutex());
  if (isStarted())
  {
    return;
  }
  isStarted() = true;
  try
  {
    catalogJob() = std::async(std::launch::async,
                              []
                              {
                                try
                                {
                                  Font_FontMgr::GetInstance();
                                }
                                catch (const Standard_Failure&)
                                {
                                  // A font that cannot be read is left out by OCCT; anything
                                  // worse shows again when the view asks for a font.
                                }
                              });
  }
  catch (const std::system_error&)
  {
    // No thread to spare: OCCT builds the catalogue on first use, as without Start().
  }
}

void OcctFontCatalog::Wait()
{
  std::lock_guard<std::mutex> aLock(catalogMutex());
  if (catalogJob().valid())
  {
    catalogJob().get();
  }
}
