#ifndef VMX_PRODUCT_MALLOCSTART_H
#define VMX_PRODUCT_MALLOCSTART_H

#include <optional>
#include <string>

//! How the program sets up malloc before the viewer is loaded.
//!
//! Big models live in blocks of tens to hundreds of megabytes (mesh arrays,
//! picking trees, GPU buffer copies). Touching such a block page by page costs
//! one kernel fault per 4 KiB; where the kernel gives transparent huge pages
//! only on request ("madvise", Debian's default), glibc's malloc makes that
//! request for its big blocks when the tunable "glibc.malloc.hugetlb" is 1.
//! Tunables are read when a process starts, so the program starts itself
//! again once with the tunable; the restarted program puts the user's own
//! value back, for the programs it starts in turn.
//!
//! A presentation's vertex arrays are filled on the import's threads and
//! freed on the render thread once the driver holds its copies. With an arena
//! per thread (glibc's default: up to eight per core) the freed blocks stay in
//! the arenas of the threads that made them, and the driver's copies of the
//! next arrays take new memory: a 4 M-triangle model peaked 70 MiB higher.
//! A few arenas let the render thread take those blocks again.
namespace MallocStart
{
  //! The GLIBC_TUNABLES value to restart with, or nothing when a restart gains
  //! nothing: huge pages are given always or never (theThpMode is the text of
  //! /sys/kernel/mm/transparent_hugepage/enabled, empty when unreadable), or
  //! the user set the tunable; nor when a tool is preloaded (LD_PRELOAD: a
  //! memory profiler, valgrind), which watches this process image and would
  //! lose the program. theTunables and thePreload are null when unset.
  std::optional<std::string> RestartTunables(const std::string& theThpMode, const char* theTunables,
                                             const char* thePreload);

  //! The mark the restarted program is given: GLIBC_TUNABLES as it was (null: unset).
  std::string MarkFor(const char* theTunables);

  //! GLIBC_TUNABLES to put back from a mark; nothing: unset it.
  std::optional<std::string> TunablesFromMark(const std::string& theMark);

  //! Whether to limit malloc's arenas: not when the user chose their number
  //! in theTunables (GLIBC_TUNABLES, null when unset).
  bool LimitsArenas(const char* theTunables);

  //! The number of arenas the program allows.
  constexpr int THE_ARENAS = 4;

  //! Limits malloc's arenas unless the user chose their number; after Apply,
  //! before any thread is started.
  void LimitArenas();

  //! First thing in main. Restarts the program with the tunable when that
  //! helps (does not return then); in the restarted program puts the
  //! environment back. Returns when the program goes on as it is, also when
  //! the restart fails.
  void Apply(char** theArgv);
}

#endif
