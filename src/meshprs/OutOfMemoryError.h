#ifndef VMX_MESHPRS_OUTOFMEMORYERROR_H
#define VMX_MESHPRS_OUTOFMEMORYERROR_H

#include <exception>

// One test for "memory ran out" that the viewer (which leaves an object out)
// and the background tasks (which tell the user) both apply, so the two
// never disagree about what counts as running out.
namespace OutOfMemoryError
{
  //! Whether theError says that memory ran out: std::bad_alloc, OCCT's
  //! Standard_OutOfMemory, or a thread that could not be started because
  //! no address space was left for its stack (std::system_error, or TBB's
  //! "pthread_create has failed"). A null theError is not.
  bool Is(const std::exception_ptr& theError);
}

#endif
