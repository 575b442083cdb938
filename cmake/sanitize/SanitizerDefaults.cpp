// Defaults of the sanitizer run-times, linked into every program of a
// VMX_SANITIZE build. Options in ASAN_OPTIONS, UBSAN_OPTIONS and
// LSAN_OPTIONS still override them.

#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// intercept_tls_get_addr=0: the run-time's interceptor of __tls_get_addr (up
// to GCC 13) may take a thread-local block for one that carries an old glibc
// header, by where the block starts in its page, and record a range read from
// the memory before it; the leak checker's tracer then dies scanning that
// range at exit ("Tracer caught signal 11"), now and then, after the test
// passed. glibc keeps those blocks on the heap, where the checker sees them.
#define VMX_ASAN_OPTIONS                                                                                               \
  "detect_odr_violation=0:halt_on_error=1:intercept_tls_get_addr=0:suppressions=" VMX_ASAN_SUPPRESSIONS

extern "C"
{
  const char* __asan_default_options();
  const char* __ubsan_default_options();
  const char* __lsan_default_options();

  // Defined by FullStacks.cpp, in the programs VmxSanitize.cmake names.
  __attribute__((weak)) bool vmx_sanitize_full_stacks();

  const char* __asan_default_options()
  {
    // Qt and OCCT are not instrumented: a global seen from two of our
    // libraries is not a fault of ours. The fast unwinder stays but in the
    // programs that ask for full stacks: the slow one on every allocation
    // deadlocks libgcc's unwinder between the viewer's threads. A leak's
    // stack then stops at the first OCCT frame (no frame pointers there):
    // rerun the one test with ASAN_OPTIONS=fast_unwind_on_malloc=0 to see
    // which call of ours made it.
    if (vmx_sanitize_full_stacks != nullptr && vmx_sanitize_full_stacks())
    {
      return VMX_ASAN_OPTIONS ":fast_unwind_on_malloc=0";
    }
    return VMX_ASAN_OPTIONS;
  }

  const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

  const char* __lsan_default_options()
  {
    // Leaks inside OCCT, Qt, Mesa and the X libraries, never in our code.
    return "suppressions=" VMX_LSAN_SUPPRESSIONS ":print_suppressions=0";
  }

  // Mesa unloads its GL driver (dri/swrast_dri.so) when the last display
  // connection closes, while blocks it allocated are still referenced from
  // its globals. The leak checker no longer sees those globals and reports
  // the blocks as leaked from an unknown module, which no suppression can
  // name. The program exports this dlclose (see VmxSanitize.cmake): it keeps
  // the GL drivers loaded and hands every other library to the run-time's.
  int dlclose(void* theHandle) noexcept
  {
    using DlClose = int (*)(void*);
    static const DlClose THE_NEXT = reinterpret_cast<DlClose>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* aMap = nullptr;
    if (dlinfo(theHandle, RTLD_DI_LINKMAP, &aMap) == 0 && aMap != nullptr && aMap->l_name != nullptr
        && std::strstr(aMap->l_name, "/dri/") != nullptr)
    {
      return 0;
    }
    return THE_NEXT(theHandle);
  }

  // The run-time's dlopen wraps glibc's, which then takes the run-time for
  // the caller and searches its paths, not the caller's: a module that the
  // caller finds through its run path ($ORIGIN/../lib) is not found. The
  // program exports this dlopen (see VmxSanitize.cmake): a bare name that
  // the run-time's dlopen does not find is looked for along the caller's own
  // search path.
  void* dlopen(const char* theName, int theFlags) noexcept
  {
    using DlOpen = void* (*)(const char*, int);
    static const DlOpen THE_NEXT = reinterpret_cast<DlOpen>(dlsym(RTLD_NEXT, "dlopen"));
    void* const aCaller = __builtin_return_address(0);
    void* aLibrary = THE_NEXT(theName, theFlags);
    if (aLibrary != nullptr || theName == nullptr || std::strchr(theName, '/') != nullptr)
    {
      return aLibrary;
    }
    Dl_info anInfo;
    link_map* aCallerMap = nullptr;
    Dl_serinfo aSize;
    if (dladdr1(aCaller, &anInfo, reinterpret_cast<void**>(&aCallerMap), RTLD_DL_LINKMAP) == 0 || aCallerMap == nullptr
        || dlinfo(aCallerMap, RTLD_DI_SERINFOSIZE, &aSize) != 0)
    {
      return THE_NEXT(theName, theFlags);
    }
    Dl_serinfo* aPaths = static_cast<Dl_serinfo*>(std::malloc(aSize.dls_size));
    if (aPaths == nullptr)
    {
      return THE_NEXT(theName, theFlags);
    }
    *aPaths = aSize;
    if (dlinfo(aCallerMap, RTLD_DI_SERINFO, aPaths) == 0)
    {
      for (unsigned int anIndex = 0; anIndex < aPaths->dls_cnt && aLibrary == nullptr; ++anIndex)
      {
        const std::string aPath = std::string(aPaths->dls_serpath[anIndex].dls_name) + "/" + theName;
        if (::access(aPath.c_str(), F_OK) == 0)
        {
          aLibrary = THE_NEXT(aPath.c_str(), theFlags);
        }
      }
    }
    std::free(aPaths);
    // The look-up's own calls cleared the loader's error: the caller's
    // dlerror() must still say why the name was not found.
    return aLibrary != nullptr ? aLibrary : THE_NEXT(theName, theFlags);
  }
}

// The run-time's operator new stops the program when memory runs out, even
// with allocator_may_return_null=1, where the language throws std::bad_alloc
// and our code answers with "Not enough memory". These forward to the
// run-time's nothrow forms (same allocation kind, so its delete still checks
// the pairing) and throw. Weak: a test program may replace them itself.
__attribute__((weak)) void* operator new(std::size_t theSize)
{
  if (void* aBlock = ::operator new(theSize, std::nothrow))
  {
    return aBlock;
  }
  throw std::bad_alloc();
}

__attribute__((weak)) void* operator new[](std::size_t theSize)
{
  if (void* aBlock = ::operator new[](theSize, std::nothrow))
  {
    return aBlock;
  }
  throw std::bad_alloc();
}

// OCCT turns a fault into an exception: its signal handler makes the
// exception object and long-jumps to the nearest OCC_CATCH_SIGNALS, past the
// handle that would release it, so every caught fault leaves that object
// behind. Its frames carry no names the leak checker could match. The
// program exports this sigaction and __longjmp_chk (see VmxSanitize.cmake):
// a fault handler runs with the leak checker off for its thread until it
// long-jumps or returns.
namespace
{
  using FaultAction = void (*)(int, siginfo_t*, void*);
  FaultAction THE_FAULT_ACTIONS[NSIG] = {};
  thread_local bool THE_IS_IN_FAULT = false;

  bool isFault(int theSignal)
  {
    return theSignal == SIGSEGV || theSignal == SIGBUS || theSignal == SIGFPE || theSignal == SIGILL;
  }

  void onFault(int theSignal, siginfo_t* theInfo, void* theContext)
  {
    __lsan_disable();
    THE_IS_IN_FAULT = true;
    THE_FAULT_ACTIONS[theSignal](theSignal, theInfo, theContext);
    THE_IS_IN_FAULT = false;
    __lsan_enable();
  }
} // namespace

extern "C"
{
  int sigaction(int theSignal, const struct sigaction* theAction, struct sigaction* theOld) noexcept
  {
    using SigAction = int (*)(int, const struct sigaction*, struct sigaction*);
    static const SigAction THE_NEXT = reinterpret_cast<SigAction>(dlsym(RTLD_NEXT, "sigaction"));
    if (theAction == nullptr || !isFault(theSignal) || (theAction->sa_flags & SA_SIGINFO) == 0
        || theAction->sa_sigaction == nullptr)
    {
      return THE_NEXT(theSignal, theAction, theOld);
    }
    struct sigaction aWrapped = *theAction;
    aWrapped.sa_sigaction = onFault;
    THE_FAULT_ACTIONS[theSignal] = theAction->sa_sigaction;
    return THE_NEXT(theSignal, &aWrapped, theOld);
  }

  [[noreturn]] void __longjmp_chk(__jmp_buf_tag* theTarget, int theValue) noexcept
  {
    using LongJmp = void (*)(__jmp_buf_tag*, int);
    static const LongJmp THE_NEXT = reinterpret_cast<LongJmp>(dlsym(RTLD_NEXT, "__longjmp_chk"));
    if (THE_IS_IN_FAULT)
    {
      THE_IS_IN_FAULT = false;
      __lsan_enable();
    }
    THE_NEXT(theTarget, theValue);
    __builtin_unreachable();
  }
}

// Without a session bus, D-Bus starts one on demand (autolaunch): Qt's D-Bus
// thread forks the program, and the child allocates before it runs
// dbus-launch. The sanitizer's allocator, unlike glibc's, is not readied for
// a fork: when another thread held its lock at that moment, the child waits
// for ever and the program with it (a test hung to its time-out). A bus
// address that does not exist, set before any thread starts, fails at once
// and forks nothing; an address given by the caller is kept.
namespace
{
  __attribute__((constructor)) void noBusAutolaunch()
  {
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vmx-sanitize-no-bus", 0);
  }
} // namespace
