#include "services/OcctSignals.h"

#include <OSD.hxx>

#include <csignal>
#include <mutex>

void OcctSignals::Install()
{
  // One thread at a time: a thread saving between another's install and
  // restore would keep OCCT's handler as the one before.
  static std::mutex THE_MUTEX;
  std::lock_guard<std::mutex> aLock(THE_MUTEX);
  struct sigaction aBefore
  {
  };
  const bool isSaved = ::sigaction(SIGINT, nullptr, &aBefore) == 0;
  OSD::SetSignal(false);
  if (isSaved)
  {
    ::sigaction(SIGINT, &aBefore, nullptr);
  }
}
