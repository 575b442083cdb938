#ifndef VMX_TESTS_COMMON_TESTWAITS_H
#define VMX_TESTS_COMMON_TESTWAITS_H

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
} // namespace TestWaits

#endif
