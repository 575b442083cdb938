#include "app/CmdBase.h"
#include "services/OcctSignals.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TCollection_AsciiString.hxx>

#include <QMutexLocker>

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

IMPLEMENT_STANDARD_RTTIEXT(CmdBase, Standard_Transient)

namespace
{
  //! Logs the failure of a command at Fail gravity.
  void reportFailure(const CmdBase& theCommand, const char* theMessage, const char* theTypeName)
  {
    const bool isEmpty = theMessage == nullptr || *theMessage == '\0';
    TCollection_AsciiString aText("Exception raised within ");
    aText += theCommand.DynamicType()->Name();
    aText += "\n[";
    aText += isEmpty ? theTypeName : theMessage;
    aText += "]";
    Message::DefaultMessenger()->Send(aText, Message_Fail);
  }

  //! Readable name of a C++ type ("std::runtime_error").
  std::string demangledName(const std::type_info& theType)
  {
    int aStatus = 0;
    char* aName = abi::__cxa_demangle(theType.name(), nullptr, nullptr, &aStatus);
    const std::string aResult = aStatus == 0 && aName != nullptr ? aName : theType.name();
    std::free(aName);
    return aResult;
  }
}

CmdBase::CmdBase(Corvisto* theController, QRecursiveMutex* theMutex)
: myController(theController),
  myMutex(theMutex)
{
}

CmdResult CmdBase::Perform()
{
  OcctSignals::Install();
  try
  {
    OCC_CATCH_SIGNALS
    return perform();
  }
  catch (const Standard_Failure& theFailure)
  {
    reportFailure(*this, theFailure.GetMessageString(), theFailure.DynamicType()->Name());
  }
  catch (const std::exception& theError)
  {
    // Every caller is a QML call, a slot or a render hook: nothing above
    // would catch it, and the process would end.
    reportFailure(*this, theError.what(), demangledName(typeid(theError)).c_str());
  }
  return CmdResult_Fail;
}

CmdResult CmdBase::performLocked(const std::function<CmdResult()>& theWork)
{
  QMutexLocker aLocker(myMutex);
  OCC_CATCH_SIGNALS
  return theWork();
}
