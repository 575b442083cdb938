#ifndef VMX_TESTS_COMMON_TESTWAITS_H
#define VMX_TESTS_COMMON_TESTWAITS_H

#include <algorithm>
#include <cstdlib>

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

  //! How many times slower than on an idle machine this one runs now: the
  //! one-minute load average over the processors, from 1 (idle or less) to
  //! 8. A machine shared by several test runs reaches loads of 3 and more.
  inline double LoadFactor()
  {
    double aLoad = 0.0;
    const long aCpus = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (::getloadavg(&aLoad, 1) != 1 || aCpus <= 0)
    {
      return 1.0;
    }
    return std::min(8.0, std::max(1.0, aLoad / double(aCpus)));
  }

  //! Ms(theMs) stretched by the load now: for a limit that work competing
  //! for the processors may reach (a model read, a program's start).
  inline int ScaledMs(int theMs) { return int(Ms(theMs) * LoadFactor()); }
} // namespace TestWaits

#endif
