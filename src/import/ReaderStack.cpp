#include "import/ReaderStack.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <exception>

#include <sys/mman.h>
#include <ucontext.h>

#if defined(__SANITIZE_ADDRESS__)
#define VMX_READERSTACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VMX_READERSTACK_ASAN 1
#endif
#endif

#if defined(VMX_READERSTACK_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{
  //! Inaccessible pages below the stack: a frame larger than a page that
  //! overruns the stack lands in them rather than in a neighbour's memory.
  constexpr size_t THE_GUARD_BYTES = size_t(1) << 20;

  //! One run: what the entry on the new stack needs and what it leaves.
  struct Switch
  {
    const std::function<void()>* Work = nullptr;
    std::exception_ptr Error;
    ucontext_t Caller = {};
    ucontext_t Reader = {};
#if defined(VMX_READERSTACK_ASAN)
    void* CallerFakeStack = nullptr;
    const void* CallerBottom = nullptr;
    size_t CallerSize = 0;
#endif
  };

  //! The run starting on this thread: the entry of a new context takes no pointer.
  thread_local Switch* THE_STARTING = nullptr;

  //! The work under a last-resort guard on the reader stack itself: a fault
  //! outside the reader's own guards must not jump back to a guard on the
  //! caller's stack, which the C library refuses from below it. A converted
  //! fault skips the destructors of what theWork built, as any guard does.
  void runGuarded(const std::function<void()>& theWork, std::exception_ptr& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theWork();
    }
    catch (...)
    {
      theError = std::current_exception();
    }
  }

  void readerEntry()
  {
    Switch* aSwitch = THE_STARTING;
#if defined(VMX_READERSTACK_ASAN)
    __sanitizer_finish_switch_fiber(nullptr, &aSwitch->CallerBottom, &aSwitch->CallerSize);
#endif
    runGuarded(*aSwitch->Work, aSwitch->Error);
#if defined(VMX_READERSTACK_ASAN)
    // This stack ends here: nothing of it is kept.
    __sanitizer_start_switch_fiber(nullptr, aSwitch->CallerBottom, aSwitch->CallerSize);
#endif
    // Returning resumes the caller (uc_link).
  }

  //! The stack's pages, reserved with the guard below them, not touched:
  //! only what a reader uses becomes memory. Released when it goes.
  class StackPages
  {
  public:
    StackPages()
    {
      void* aBlock = ::mmap(nullptr, THE_GUARD_BYTES + ReaderStack::THE_STACK_BYTES, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
      if (aBlock == MAP_FAILED)
      {
        return;
      }
      myBlock = static_cast<char*>(aBlock);
      if (::mprotect(myBlock, THE_GUARD_BYTES, PROT_NONE) != 0)
      {
        ::munmap(myBlock, THE_GUARD_BYTES + ReaderStack::THE_STACK_BYTES);
        myBlock = nullptr;
      }
    }

    ~StackPages()
    {
      if (myBlock != nullptr)
      {
        ::munmap(myBlock, THE_GUARD_BYTES + ReaderStack::THE_STACK_BYTES);
      }
    }

    StackPages(const StackPages&) = delete;
    StackPages& operator=(const StackPages&) = delete;

    //! The lowest usable byte; null when nothing could be reserved.
    char* Bottom() const { return myBlock != nullptr ? myBlock + THE_GUARD_BYTES : nullptr; }

  private:
    char* myBlock = nullptr;
  };

} // namespace

bool ReaderStack::Run(const std::function<void()>& theWork)
{
  // Reserved for this run alone: the program's address space, which a limit
  // may make short, holds it only while a reader runs.
  const StackPages aPages;
  char* const aBottom = aPages.Bottom();
  if (aBottom == nullptr)
  {
    return false;
  }
  Switch aSwitch;
  aSwitch.Work = &theWork;
  if (::getcontext(&aSwitch.Reader) != 0)
  {
    return false;
  }
  aSwitch.Reader.uc_stack.ss_sp = aBottom;
  aSwitch.Reader.uc_stack.ss_size = THE_STACK_BYTES;
  aSwitch.Reader.uc_link = &aSwitch.Caller;
  ::makecontext(&aSwitch.Reader, &readerEntry, 0);

  // A reader may run another on its own stack: each run keeps the one it interrupts.
  Switch* const anOuter = THE_STARTING;
  THE_STARTING = &aSwitch;
#if defined(VMX_READERSTACK_ASAN)
  __sanitizer_start_switch_fiber(&aSwitch.CallerFakeStack, aBottom, THE_STACK_BYTES);
#endif
  const int aSwapped = ::swapcontext(&aSwitch.Caller, &aSwitch.Reader);
#if defined(VMX_READERSTACK_ASAN)
  __sanitizer_finish_switch_fiber(aSwitch.CallerFakeStack, nullptr, nullptr);
#endif
  THE_STARTING = anOuter;
  if (aSwapped != 0)
  {
    return false;
  }
  if (aSwitch.Error)
  {
    std::rethrow_exception(aSwitch.Error);
  }
  return true;
}
