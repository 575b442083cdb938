#include "ImportTestSupport.h"

#include "import/CadImportFactory.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace
{
  // Tests read and write STEP and IGES through OCCT's own translators too:
  // those are set up before any test, out of the leak checker's sight.
  const bool THE_TRANSLATORS_SET_UP = (CadImportFactory::InitTranslators(), true);
} // namespace

namespace ImportTest
{

  RecordingPrinter::RecordingPrinter() { SetTraceLevel(Message_Trace); }

  void RecordingPrinter::send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    myRecords.push_back(Record{std::string(theString.ToCString(), size_t(theString.Length())), theGravity});
  }

  std::vector<RecordingPrinter::Record> RecordingPrinter::Records() const
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    return myRecords;
  }

  void RecordingPrinter::Clear()
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    myRecords.clear();
  }

  int RecordingPrinter::Count(Message_Gravity theGravity) const
  {
    int aCount = 0;
    for (const Record& aRec : Records())
    {
      aCount += aRec.Gravity == theGravity ? 1 : 0;
    }
    return aCount;
  }

  bool RecordingPrinter::Has(Message_Gravity theGravity, const std::string& theText) const
  {
    for (const Record& aRec : Records())
    {
      if (aRec.Gravity == theGravity && aRec.Text == theText)
      {
        return true;
      }
    }
    return false;
  }

  bool RecordingPrinter::HasSubstring(Message_Gravity theGravity, const std::string& theText) const
  {
    for (const Record& aRec : Records())
    {
      if (aRec.Gravity == theGravity && aRec.Text.find(theText) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  std::string RecordingPrinter::Dump() const
  {
    std::ostringstream aStream;
    for (const Record& aRec : Records())
    {
      aStream << "[" << int(aRec.Gravity) << "] " << aRec.Text << "\n";
    }
    return aStream.str();
  }

  ScopedRecorder::ScopedRecorder()
  : myPrinter(new RecordingPrinter())
  {
    Message::DefaultMessenger()->AddPrinter(myPrinter);
  }

  ScopedRecorder::~ScopedRecorder() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }

  void TestProgressIndicator::Show(const Message_ProgressScope&, const Standard_Boolean)
  {
    const int aNb = ++NbShows;
    const int aLimit = BreakAfterShows.load();
    if (aLimit >= 0 && aNb >= aLimit)
    {
      ToBreak = true;
    }
    const double aPosition = GetPosition();
    LastPosition = aPosition;
    const double aBreakAt = BreakAtPosition.load();
    if (aBreakAt > 0.0 && aPosition >= aBreakAt)
    {
      ToBreak = true;
    }
    std::lock_guard<std::mutex> aLock(myMutex);
    myPositions.push_back(aPosition);
  }

  std::vector<double> TestProgressIndicator::Positions() const
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    return myPositions;
  }

  TempDir::TempDir()
  {
    const std::filesystem::path aBase = std::filesystem::temp_directory_path();
    std::string aTemplate = (aBase / "vmx_import_test_XXXXXX").string();
    if (::mkdtemp(aTemplate.data()) == nullptr)
    {
      throw std::runtime_error("cannot create a temporary folder");
    }
    myPath = aTemplate;
  }

  TempDir::~TempDir()
  {
    std::error_code anError;
    std::filesystem::remove_all(myPath, anError);
  }

  std::string TempDir::Write(const std::string& theName, const std::string& theBytes) const
  {
    const std::filesystem::path aPath = std::filesystem::path(myPath) / theName;
    std::filesystem::create_directories(aPath.parent_path());
    std::ofstream aStream(aPath, std::ios::binary | std::ios::trunc);
    aStream.write(theBytes.data(), std::streamsize(theBytes.size()));
    if (!aStream)
    {
      throw std::runtime_error("cannot write " + aPath.string());
    }
    return aPath.string();
  }

  std::string TempDir::MakeDir(const std::string& theName) const
  {
    const std::filesystem::path aPath = std::filesystem::path(myPath) / theName;
    std::filesystem::create_directories(aPath);
    return aPath.string();
  }

  Handle(CadDocument) NewDocument() { return new CadDocument(CadDocument::CreateXCAFApp()); }

  std::string Metadata(const Handle(CadDocument)& theDoc, const char* theKey)
  {
    const Handle(TCollection_HAsciiString)* aValue = theDoc->Metadata()->Seek(TCollection_AsciiString(theKey));
    if (aValue == nullptr)
    {
      return "<missing>";
    }
    return aValue->IsNull() ? std::string() : std::string((*aValue)->ToCString());
  }

  std::string ReadFile(const std::string& thePath)
  {
    std::ifstream aStream(thePath, std::ios::binary);
    std::ostringstream aContent;
    aContent << aStream.rdbuf();
    return aContent.str();
  }

  bool RunsWithoutBlocking(const std::function<void()>& theRead, const std::string& theFifo)
  {
    std::future<void> aDone = std::async(std::launch::async, theRead);
    if (aDone.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
    {
      aDone.get();
      return true;
    }
    const int aWriter = ::open(theFifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (aWriter >= 0)
    {
      ::close(aWriter);
    }
    aDone.get();
    return false;
  }

  std::string RandomBytes(size_t theSize, unsigned theSeed)
  {
    std::mt19937 aGen(theSeed);
    std::string aBytes(theSize, '\0');
    for (char& aByte : aBytes)
    {
      aByte = char(aGen() & 0xFF);
    }
    return aBytes;
  }

} // namespace ImportTest
