#include "meshprs/OutOfMemoryError.h"

#include <Standard_OutOfMemory.hxx>

#include <cstring>
#include <new>
#include <stdexcept>
#include <system_error>

bool OutOfMemoryError::Is(const std::exception_ptr& theError)
{
  if (!theError)
  {
    return false;
  }
  try
  {
    std::rethrow_exception(theError);
  }
  catch (const std::bad_alloc&)
  {
    return true;
  }
  catch (const Standard_OutOfMemory&)
  {
    return true;
  }
  catch (const std::system_error& theFailure)
  {
    // std::thread reports a thread it could not create this way
    return theFailure.code() == std::errc::resource_unavailable_try_again
           || theFailure.code() == std::errc::not_enough_memory;
  }
  catch (const std::runtime_error& theFailure)
  {
    // TBB's words when it cannot start a worker
    return std::strncmp(theFailure.what(), "pthread_create has failed", 25) == 0;
  }
  catch (...)
  {
  }
  return false;
}
