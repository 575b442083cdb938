// Defaults of the sanitizer run-times, linked into every program of a
// VMX_SANITIZE build. Options in ASAN_OPTIONS, UBSAN_OPTIONS and
// LSAN_OPTIONS still override them.

extern "C"
{
  const char* __asan_default_options();
  const char* __ubsan_default_options();
  const char* __lsan_default_options();

  const char* __asan_default_options()
  {
    // Qt and OCCT are not instrumented: a global seen from two of our
    // libraries is not a fault of ours. The fast unwinder stays: the slow
    // one on every allocation deadlocks libgcc's unwinder between the
    // program's threads. A leak's stack stops at the first OCCT frame
    // (no frame pointers there): rerun the one test with
    // ASAN_OPTIONS=fast_unwind_on_malloc=0 to see which call of ours made it.
    return "detect_odr_violation=0:halt_on_error=1:suppressions=" VMX_ASAN_SUPPRESSIONS;
  }

  const char* __ubsan_default_options()
  {
    return "print_stacktrace=1:halt_on_error=1";
  }

  const char* __lsan_default_options()
  {
    // Leaks inside OCCT, Qt, Mesa and the X libraries, never in our code.
    return "suppressions=" VMX_LSAN_SUPPRESSIONS ":print_suppressions=0";
  }
}
