#include "services/BackgroundTask.h"

#include "meshprs/OutOfMemoryError.h"

#include <Standard_Failure.hxx>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace
{
  //! Readable name of a C++ type.
  TCollection_AsciiString typeName(const std::type_info& theType)
  {
    int aStatus = 0;
    char* aName = abi::__cxa_demangle(theType.name(), nullptr, nullptr, &aStatus);
    const TCollection_AsciiString aResult(aStatus == 0 && aName != nullptr ? aName : theType.name());
    std::free(aName);
    return aResult;
  }

  //! The text, or the fallback when it is empty.
  TCollection_AsciiString textOr(const char* theText, const TCollection_AsciiString& theFallback)
  {
    return theText != nullptr && *theText != '\0' ? TCollection_AsciiString(theText) : theFallback;
  }
}

BackgroundTask::BackgroundTask(const Handle(ProgressIndicator)& theIndicator)
: QObject(nullptr),
  myIndicator(theIndicator),
  myIsExclusive(true)
{
}

bool BackgroundTask::IsOutOfMemory(const std::exception_ptr& theError) { return OutOfMemoryError::Is(theError); }

TCollection_AsciiString BackgroundTask::ErrorText(const std::exception_ptr& theError)
{
  if (!theError)
  {
    return TCollection_AsciiString();
  }
  try
  {
    std::rethrow_exception(theError);
  }
  catch (const Standard_Failure& theFailure)
  {
    return textOr(theFailure.GetMessageString(), theFailure.DynamicType()->Name());
  }
  catch (const std::exception& theFailure)
  {
    return textOr(theFailure.what(), typeName(typeid(theFailure)));
  }
  catch (...)
  {
  }
  return "unknown exception";
}
