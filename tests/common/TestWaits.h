#ifndef VMX_TESTS_COMMON_TESTWAITS_H
#define VMX_TESTS_COMMON_TESTWAITS_H

#include <algorithm>
#include <cstdio>

#include <unistd.h>

// Upper bounds for waits that end as soon as what they wait for happens.
// The sanitized build runs several times slower, and more so beside other
// tests, so its bounds are longer; a passing test waits no longer for it.
namespace TestWaits
{
#if defined(VMX_SANITIZE)
  constexpr int THE_SLOWDOWN = 4;
#else
  constexpr int THE_SLOWDOWN = 1;
#endif

  constexpr int Ms(int theMs) { return theMs * THE_SLOWDOWN; }

  //! Threads that want a processor per processor, now or over the last
  //! minute (whichever is more; 0 when unknown): /proc/loadavg's
  //! one-minute load and its count of runnable threads.
  inline double LoadPerProcessor()
  {
    double aLoad = 0.0;
    int aRunnable = 0;
    int aTotal = 0;
    FILE* aFile = std::fopen("/proc/loadavg", "r");
    if (aFile == nullptr)
    {
      return 0.0;
    }
    const int aNbRead = std::fscanf(aFile, "%lf %*f %*f %d/%d", &aLoad, &aRunnable, &aTotal);
    std::fclose(aFile);
    const long aNbProcessors = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (aNbRead < 1 || aNbProcessors <= 0)
    {
      return 0.0;
    }
    return std::max(aLoad, aNbRead == 3 ? double(aRunnable) : 0.0) / double(aNbProcessors);
  }

  //! Ms(theMs) for work that competes for the processors: longer by the
  //! load per processor, as a busy machine gives each thread that much less
  //! time. Read when the wait ends: the one-minute load lags behind a load
  //! that has just begun.
  inline int LoadMs(int theMs) { return int(double(Ms(theMs)) * (1.0 + LoadPerProcessor())); }
} // namespace TestWaits

#endif
