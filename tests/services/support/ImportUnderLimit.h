#ifndef VMX_TESTS_SERVICES_IMPORTUNDERLIMIT_H
#define VMX_TESTS_SERVICES_IMPORTUNDERLIMIT_H

#include "ImportToolTestKit.h"

#include "common/TaskTestSupport.h"
#include "import/ReaderStack.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

//! Imports under an address-space limit (RLIMIT_AS), in a child process of
//! a death test, set once the program is up, as a user's machine would be.
namespace ImportUnderLimit
{
  //! Address space a STEP, IGES or BREP read reserves for its stack (with the
  //! guard below it) before OCCT reads: a headroom meant for OCCT's own
  //! allocations comes on top of it, else the reservation runs short first.
  constexpr int THE_READER_STACK_MIB = int(ReaderStack::THE_STACK_BYTES >> 20) + 1;

  //! Address space in use now, in bytes.
  inline rlim_t AddressSpace()
  {
    long aPages = 0;
    std::ifstream("/proc/self/statm") >> aPages;
    return rlim_t(aPages) * rlim_t(::sysconf(_SC_PAGESIZE));
  }

  //! Leaves theHeadroomMiB of address space over what is in use now; exits
  //! with 2 when the limit cannot be set.
  inline void Limit(int theHeadroomMiB)
  {
    const rlim_t aLimit = AddressSpace() + (rlim_t(theHeadroomMiB) << 20);
    const rlimit aRlimit = {aLimit, aLimit};
    if (::setrlimit(RLIMIT_AS, &aRlimit) != 0)
    {
      std::exit(2);
    }
  }

  //! In the child: the program up (application, scene, task manager, a
  //! Recorder of the messages), the import of thePath made, then the limit
  //! at theHeadroomMiB over the address space in use, and the import run.
  //! theCheck(recorder, task status) gives the exit code (0 when all held);
  //! 2 when the limit cannot be set.
  template <class Recorder, class Check>
  [[noreturn]] void Run(const std::string& thePath, int theHeadroomMiB, const Check& theCheck)
  {
    // One malloc arena for every thread, as the program sets it up at start:
    // a thread's own arena would reserve address space the limit then misses.
    ::mallopt(M_ARENA_MAX, 1);
    TaskTestSupport::App();
    int anExitCode = 0;
    {
      ImportToolTestKit::Scene aScene;
      TaskManager aManager;
      aManager.start();
      Recorder aRecorder;
      const QSharedPointer<ImportTool> aTask =
        ImportToolTestKit::NewTask(aScene, {QString::fromStdString(thePath)}, new ProgressIndicator(-1));

      Limit(theHeadroomMiB);
      const int aStatus = ImportToolTestKit::RunOnWorker(aManager, aTask, 100000);
      anExitCode = theCheck(aRecorder, aStatus);
    }
    std::exit(anExitCode);
  }
} // namespace ImportUnderLimit

#endif
