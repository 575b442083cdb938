// Cost of the looks that run over IGES and BREP files before OCCT reads them,
// against OCCT's own read of the same files in the same run:
// CadImportIgesScan::Check, then IGESCAFControl_Reader reading and
// transferring the file into a document; BrepPrecheck::Check, then
// BRepTools::Read or BinTools::Read. Each round is a fresh process of this
// program that looks, then reads, so that the machine's load hits both alike.
// Prints medians, the look's share of the read and the load average.
//
// It also reads the costliest chain of composed locations the BREP look lets
// through (each location the previous one times a translation, as long as
// the look takes it), text and binary: OCCT's binary location reader sees no
// cancel, so that read's time is what a cancel may wait for. Fails (exit
// code 1) when it takes the task manager's second or more.
//
//   ShapePrecheckBench [--rounds N] [FILE...]
//
// Without files: OCCT's samples (package occt-misc), IGES and the five
// largest BREP files.

#include "import/CadImportFactory.h"
#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportIgesScan.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "import/support/BrepLocationsFile.h"

namespace
{
  struct RoundFigures
  {
    double LookSeconds = 0.0;
    double ReadSeconds = 0.0;
  };

  double wallSeconds()
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  bool endsWith(const std::string& theText, const char* theEnd)
  {
    const size_t aLength = std::strlen(theEnd);
    return theText.size() >= aLength && theText.compare(theText.size() - aLength, aLength, theEnd) == 0;
  }

  //! The child's work: look over thePath, then read it; prints the figures.
  int runRound(const std::string& thePath)
  {
    OSD::SetSignal(false);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    const bool isIges = endsWith(thePath, ".igs") || endsWith(thePath, ".iges");
    const bool isBinary = endsWith(thePath, ".bbrep");
    RoundFigures aRound;
    std::ifstream aStream(thePath, std::ios::binary);
    double aStart = wallSeconds();
    bool isLetThrough = false;
    if (isIges)
    {
      isLetThrough = CadImportIgesScan::Check(aStream).Kind == CadImportIgesScan::Problem::None;
    }
    else
    {
      TCollection_AsciiString aProblem;
      isLetThrough = BrepPrecheck::Check(aStream, int64_t(std::filesystem::file_size(thePath)), isBinary, aProblem);
    }
    aRound.LookSeconds = wallSeconds() - aStart;
    if (!isLetThrough)
    {
      std::fprintf(stderr, "%s: the look refuses it\n", thePath.c_str());
      return 1;
    }
    bool isRead = false;
    if (isIges)
    {
      CadImportFactory::InitTranslators();
      Handle(TDocStd_Document) aDoc;
      XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
      aStart = wallSeconds();
      IGESCAFControl_Reader aReader;
      isRead = aReader.ReadFile(thePath.c_str()) == IFSelect_RetDone && aReader.Transfer(aDoc);
    }
    else
    {
      std::ifstream aShapeStream(thePath, std::ios::binary);
      aStart = wallSeconds();
      TopoDS_Shape aShape;
      if (isBinary)
      {
        BinTools::Read(aShape, aShapeStream);
      }
      else
      {
        BRepTools::Read(aShape, aShapeStream, BRep_Builder());
      }
      isRead = !aShape.IsNull();
    }
    aRound.ReadSeconds = wallSeconds() - aStart;
    if (!isRead)
    {
      std::fprintf(stderr, "%s: OCCT does not read it\n", thePath.c_str());
      return 1;
    }
    std::printf("%.9f %.9f\n", aRound.LookSeconds, aRound.ReadSeconds);
    return 0;
  }

  //! A placed vertex behind theLevels locations, each the previous one times
  //! a new translation, the previous one first: OCCT copies it at each step.
  std::string locationChain(int theLevels, bool theIsBinary)
  {
    return BrepLocationsFile::Write(BrepLocationsFile::Chain(theLevels, true), theIsBinary);
  }

  bool isLetThrough(const std::string& theBytes, bool theIsBinary)
  {
    std::istringstream aStream(theBytes, std::ios::in | std::ios::binary);
    TCollection_AsciiString aProblem;
    return BrepPrecheck::Check(aStream, int64_t(theBytes.size()), theIsBinary, aProblem);
  }

  //! The longest chain the look lets through, written under theFolder.
  std::string costliestChain(const std::filesystem::path& theFolder, bool theIsBinary)
  {
    int aLow = 2, aHigh = 20000;
    while (aHigh - aLow > 1)
    {
      const int aMiddle = (aLow + aHigh) / 2;
      (isLetThrough(locationChain(aMiddle, theIsBinary), theIsBinary) ? aLow : aHigh) = aMiddle;
    }
    const std::string aPath =
      (theFolder / ("chain-" + std::to_string(aLow) + (theIsBinary ? ".bbrep" : ".brep"))).string();
    std::ofstream(aPath, std::ios::binary) << locationChain(aLow, theIsBinary);
    return aPath;
  }
} // namespace

int main(int theArgc, char** theArgv)
{
  if (theArgc == 3 && std::strcmp(theArgv[1], "--round") == 0)
  {
    return runRound(theArgv[2]);
  }
  int aNbRounds = 5;
  std::vector<std::string> aFiles;
  BenchChild::ParseCountAndFiles(theArgc, theArgv, "--rounds", aNbRounds, aFiles);
  if (aFiles.empty())
  {
    const std::string aData = "/usr/share/opencascade/data";
    aFiles = {aData + "/iges/bearing.iges", aData + "/iges/hammer.iges"};
    std::vector<std::filesystem::path> aBreps;
    std::error_code anError;
    for (const auto& anEntry : std::filesystem::directory_iterator(aData + "/occ", anError))
    {
      if (anEntry.path().extension() == ".brep")
      {
        aBreps.push_back(anEntry.path());
      }
    }
    std::sort(aBreps.begin(), aBreps.end(),
              [](const std::filesystem::path& theLeft, const std::filesystem::path& theRight)
              { return std::filesystem::file_size(theLeft) > std::filesystem::file_size(theRight); });
    for (size_t anIndex = 0; anIndex < std::min(aBreps.size(), size_t(5)); ++anIndex)
    {
      aFiles.push_back(aBreps[anIndex].string());
    }
  }
  const std::filesystem::path aFolder =
    std::filesystem::temp_directory_path() / ("ShapePrecheckBench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(aFolder);
  const std::vector<std::string> aChains = {costliestChain(aFolder, false), costliestChain(aFolder, true)};
  std::vector<std::string> anAll = aFiles;
  anAll.insert(anAll.end(), aChains.begin(), aChains.end());
  const std::string aSelf = std::filesystem::canonical("/proc/self/exe").string();

  bool isOk = true;
  std::printf("%-28s %8s | %9s %9s | %7s\n", "file", "MiB", "look ms", "read ms", "look %");
  for (const std::string& aPath : anAll)
  {
    std::error_code anError;
    const double aSizeMiB = double(std::filesystem::file_size(aPath, anError)) / 1048576.0;
    if (anError)
    {
      std::fprintf(stderr, "%s is missing\n", aPath.c_str());
      return 2;
    }
    std::vector<double> aLooks, aReads;
    for (int aRound = 0; aRound < aNbRounds; ++aRound)
    {
      std::string anOutput;
      RoundFigures aFigures;
      if (!BenchChild::RunSelf(aSelf.c_str(), {"--round", aPath}, anOutput)
          || std::sscanf(anOutput.c_str(), "%lf %lf", &aFigures.LookSeconds, &aFigures.ReadSeconds) != 2)
      {
        std::fprintf(stderr, "%s: a round failed\n", aPath.c_str());
        return 2;
      }
      aLooks.push_back(aFigures.LookSeconds);
      aReads.push_back(aFigures.ReadSeconds);
    }
    const double aShare = 100.0 * BenchChild::Median(aLooks) / BenchChild::Median(aReads);
    std::printf("%-28s %8.3f | %9.2f %9.1f | %7.2f\n", std::filesystem::path(aPath).filename().string().c_str(),
                aSizeMiB, BenchChild::Median(aLooks) * 1000.0, BenchChild::Median(aReads) * 1000.0, aShare);
    const bool isChain = std::find(aChains.begin(), aChains.end(), aPath) != aChains.end();
    isOk = isOk && (!isChain || BenchChild::Median(aReads) < 1.0);
  }
  std::filesystem::remove_all(aFolder);
  double aLoad[3] = {0.0, 0.0, 0.0};
  std::ifstream("/proc/loadavg") >> aLoad[0] >> aLoad[1] >> aLoad[2];
  std::printf("%d rounds (a fresh process each, look then read), medians of wall clock; load average %.2f %.2f %.2f; "
              "chain-N: the longest chain of composed locations let through, whose read a cancel may wait "
              "for (target: under 1000 ms)\n",
              aNbRounds, aLoad[0], aLoad[1], aLoad[2]);
  return isOk ? 0 : 1;
}
