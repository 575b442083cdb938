#ifndef VMX_PRODUCT_HUGEPAGESTART_H
#define VMX_PRODUCT_HUGEPAGESTART_H

#include <optional>
#include <string>

//! Big models live in blocks of tens to hundreds of megabytes (mesh arrays,
//! picking trees, GPU buffer copies). Touching such a block page by page costs
//! one kernel fault per 4 KiB; where the kernel gives transparent huge pages
//! only on request ("madvise", Debian's default), glibc's malloc makes that
//! request for its big blocks when the tunable "glibc.malloc.hugetlb" is 1.
//! Tunables are read when a process starts, so the program starts itself
//! again once with the tunable; the restarted program puts the user's own
//! value back, for the programs it starts in turn.
namespace HugePageStart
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

  //! First thing in main. Restarts the program with the tunable when that
  //! helps (does not return then); in the restarted program puts the
  //! environment back. Returns when the program goes on as it is, also when
  //! the restart fails.
  void Apply(char** theArgv);
}

#endif
