#include "support/FuzzSupport.h"

#include "document/CadDocument.h"
#include "import/CadImport.h"
#include "import/CadImportFactory.h"
#include "import/ModelReaders.h"
#include "services/OcctSignals.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TDocStd_Application.hxx>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

// Leak checks are off (README): OCCT's data-exchange set-up keeps static tables
// that the leak checker would report at the end of every run, as a finding
// of the empty input. The first MiB of every block malloc returns is filled
// with 0xFF: a read of memory nobody wrote (OCCT is not instrumented) then
// sees the same bytes in a long run as in a replay, so what it causes is found
// again alone. Filling whole blocks made the large ones readers ask for cost
// seconds each. Still overridable with ASAN_OPTIONS.
extern "C" const char* __asan_default_options()
{
  return "detect_leaks=0:malloc_fill_byte=255:max_malloc_fill_size=1048576";
}

namespace
{
  std::string& tempFolder()
  {
    static std::string THE_FOLDER;
    return THE_FOLDER;
  }

  //! Runs the read with faults turned into OCCT exceptions thrown from here,
  //! the way the import task guards a reader.
  template <class Call> void guarded(const Call& theCall)
  {
    OCC_CATCH_SIGNALS
    theCall();
  }
} // namespace

namespace FuzzSupport
{

  void Init()
  {
    static std::once_flag THE_ONCE;
    std::call_once(THE_ONCE,
                   []
                   {
                     OcctSignals::Install();
                     CadImportFactory::StaticInit();
                     ModelReaders::Register();
                     // The harness runs millions of inputs: readers' messages would bury
                     // libFuzzer's own output.
                     Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));

                     const char* aBase = std::getenv("TMPDIR");
                     std::string aTemplate =
                       std::string(aBase != nullptr && *aBase != '\0' ? aBase : "/tmp") + "/vmxfuzz-XXXXXX";
                     if (::mkdtemp(aTemplate.data()) == nullptr)
                     {
                       std::perror("mkdtemp");
                       std::abort();
                     }
                     tempFolder() = aTemplate;
                     // The folder goes when the process ends normally; a crash leaves it for
                     // the finding to be looked at.
                     std::atexit(
                       []
                       {
                         const std::string aCommand = "rm -rf '" + tempFolder() + "'";
                         if (std::system(aCommand.c_str()) != 0)
                         {
                           std::fprintf(stderr, "could not remove %s\n", tempFolder().c_str());
                         }
                       });
                   });
  }

  std::string WriteInput(const std::string& theFileName, const uint8_t* theData, size_t theSize)
  {
    Init();
    const std::string aPath = tempFolder() + "/" + theFileName;
    FILE* aFile = std::fopen(aPath.c_str(), "wb");
    if (aFile == nullptr)
    {
      std::perror(aPath.c_str());
      std::abort();
    }
    const bool isWritten = theSize == 0 || std::fwrite(theData, 1, theSize, aFile) == theSize;
    if (std::fclose(aFile) != 0 || !isWritten)
    {
      std::perror(aPath.c_str());
      std::abort();
    }
    return aPath;
  }

  bool ReadFile(const std::string& thePath, FileFormat theFormat, int theBudgetMiB)
  {
    Init();
    static const Handle(TDocStd_Application) THE_APP = CadDocument::CreateXCAFApp();
    bool isRead = false;
    try
    {
      Handle(CadDocument) aDoc = new CadDocument(THE_APP);
      const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, theBudgetMiB, theFormat);
      if (!aReader.IsNull())
      {
        guarded([&] { isRead = aReader->Perform(TCollection_AsciiString(thePath.c_str()), Message_ProgressRange()); });
      }
      if (!aDoc->Document().IsNull() && aDoc->Document()->IsOpened())
      {
        THE_APP->Close(aDoc->Document());
      }
    }
    catch (const Standard_Failure&)
    {
      // reported to the user by the import task
    }
    catch (const std::exception&)
    {
    }
    return isRead;
  }

  int FuzzReader(const uint8_t* theData, size_t theSize, const std::string& theFileName, FileFormat theFormat)
  {
    ReadFile(WriteInput(theFileName, theData, theSize), theFormat);
    return 0;
  }

} // namespace FuzzSupport
