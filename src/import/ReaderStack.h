#ifndef VMX_IMPORT_READERSTACK_H
#define VMX_IMPORT_READERSTACK_H

#include <cstddef>
#include <cstdint>
#include <functional>

//! Runs a reader's library calls on a stack of their own, far larger than a
//! thread's 8 MiB: OCCT's translators recurse once or more per level of an
//! assembly, a nested representation or a subfigure, and real models must not
//! run out of stack where the pre-checks let them through.
//!
//! The stack is switched to on the calling thread, not on a thread of its own:
//! what a reader reports goes through per-thread scopes of the caller (the
//! import task's rewrite of failures, the damage warnings it keeps, OCCT's
//! signal handlers and error handlers), which hold on the new stack as they
//! are. Each run reserves its stack and releases it when it ends: the pages
//! are reserved, not touched, so only what a reader uses becomes memory, and
//! the address space is held only while a reader runs.
class ReaderStack
{
public:
  //! Size of the stack. The pre-checks' depth limits derive from it.
  static constexpr size_t THE_STACK_BYTES = size_t(64) << 20;

  //! How many times over the stack holds the deepest chain a pre-check lets
  //! through, at the bytes per level measured for OCCT: room for what the
  //! measurements did not cover (another path through the translator, larger
  //! frames in a sanitizer build).
  static constexpr size_t THE_MARGIN = 8;

  //! The most levels of theBytesPerLevel (measured) that a pre-check may let through.
  static constexpr int64_t MaxLevels(size_t theBytesPerLevel)
  {
    return int64_t(THE_STACK_BYTES / (theBytesPerLevel * THE_MARGIN));
  }

  //! Runs theWork on the reader stack of the calling thread and returns once
  //! it has ended; an exception that escaped it, a fault that OCCT turned into
  //! one included, is thrown again here. False, theWork not run, when no
  //! stack can be had (the address space is short).
  static bool Run(const std::function<void()>& theWork);
};

#endif
