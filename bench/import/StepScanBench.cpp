// Cost of the scan that runs over a STEP file before OCCT's reader, against
// that reader in the same run: CadImportStepScan::Check over the file, then
// STEPCAFControl_Reader reading it and transferring it into a document, as the
// import does. Each round is a fresh process of this program that scans, then
// reads, so that the machine's load hits both alike and neither finds the other's
// memory or caches; its peak resident size is taken after each step. Prints
// medians; fails (exit code 1) when the scan takes more than 5 % of the read's
// time on any file.
//
//   StepScanBench [--rounds N] [FILE...]
//
// Without files: OCCT's samples screw.step and linkrods.step (package
// occt-misc). The assembly of 1,000 instances is written by
// `ImportTool_bench --only samples --keep DIR --rounds 1`.

#include "import/CadImportFactory.h"
#include "import/shape/CadImportStepScan.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <TDocStd_Document.hxx>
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

#include <sys/resource.h>
#include <time.h>

#include "ChildProcess.h"

namespace
{
  //! One round's figures: seconds of wall clock and of the process's CPU
  //! time (all its threads), and the growth of the peak resident size in MiB.
  struct RoundFigures
  {
    double ScanSeconds = 0.0, ScanCpu = 0.0, ScanMiB = 0.0;
    double ReadSeconds = 0.0, ReadCpu = 0.0, ReadMiB = 0.0;
  };

  double cpuSeconds()
  {
    timespec aTime = {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &aTime);
    return double(aTime.tv_sec) + double(aTime.tv_nsec) * 1e-9;
  }

  double wallSeconds()
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }

  double peakMiB()
  {
    struct rusage aUsage = {};
    ::getrusage(RUSAGE_SELF, &aUsage);
    return double(aUsage.ru_maxrss) / 1024.0; // kilobytes on Linux
  }

  //! The child's work: scan thePath, then read it; prints the round's figures.
  int runRound(const std::string& thePath)
  {
    OSD::SetSignal(false);
    // the reader's progress texts would drown the figures
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    CadImportFactory::InitTranslators();
    Handle(TDocStd_Document) aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);

    RoundFigures aRound;
    double aPeak = peakMiB();
    double aWall = wallSeconds(), aCpu = cpuSeconds();
    std::ifstream aStream(thePath, std::ios::binary);
    const CadImportStepScan::Finding aFinding = CadImportStepScan::Check(aStream);
    aRound.ScanSeconds = wallSeconds() - aWall;
    aRound.ScanCpu = cpuSeconds() - aCpu;
    aRound.ScanMiB = peakMiB() - aPeak;
    if (aFinding.Kind != CadImportStepScan::Problem::None)
    {
      std::fprintf(stderr, "%s: the scan refuses it: %s\n", thePath.c_str(), aFinding.Text().ToCString());
      return 1;
    }

    aPeak = peakMiB();
    aWall = wallSeconds();
    aCpu = cpuSeconds();
    STEPCAFControl_Reader aReader;
    const bool isRead = aReader.ReadFile(thePath.c_str()) == IFSelect_RetDone && aReader.Transfer(aDoc);
    aRound.ReadSeconds = wallSeconds() - aWall;
    aRound.ReadCpu = cpuSeconds() - aCpu;
    aRound.ReadMiB = peakMiB() - aPeak;
    if (!isRead)
    {
      std::fprintf(stderr, "%s: OCCT does not read it\n", thePath.c_str());
      return 1;
    }
    std::printf("%.9f %.9f %.3f %.9f %.9f %.3f\n", aRound.ScanSeconds, aRound.ScanCpu, aRound.ScanMiB,
                aRound.ReadSeconds, aRound.ReadCpu, aRound.ReadMiB);
    return 0;
  }

  double median(std::vector<double> theValues)
  {
    std::sort(theValues.begin(), theValues.end());
    const size_t aMiddle = theValues.size() / 2;
    return theValues.size() % 2 == 1 ? theValues[aMiddle] : (theValues[aMiddle - 1] + theValues[aMiddle]) / 2.0;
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
  for (int anArg = 1; anArg < theArgc; ++anArg)
  {
    if (std::strcmp(theArgv[anArg], "--rounds") == 0 && anArg + 1 < theArgc)
    {
      aNbRounds = std::max(1, std::atoi(theArgv[++anArg]));
    }
    else
    {
      aFiles.emplace_back(theArgv[anArg]);
    }
  }
  if (aFiles.empty())
  {
    aFiles = {"/usr/share/opencascade/data/step/screw.step", "/usr/share/opencascade/data/step/linkrods.step"};
  }
  const std::string aSelf = std::filesystem::canonical("/proc/self/exe").string();

  bool isOk = true;
  std::printf("%-32s %7s | %8s %8s %8s | %9s %9s %8s | %6s %6s\n", "file", "MiB", "scan ms", "scan cpu", "scan MiB",
              "read ms", "read cpu", "read MiB", "scan %", "cpu %");
  for (const std::string& aPath : aFiles)
  {
    std::error_code anError;
    const double aSizeMiB = double(std::filesystem::file_size(aPath, anError)) / 1048576.0;
    if (anError)
    {
      std::fprintf(stderr, "%s is missing\n", aPath.c_str());
      return 2;
    }
    std::vector<RoundFigures> aRounds;
    for (int aRound = 0; aRound < aNbRounds; ++aRound)
    {
      std::string anOutput;
      RoundFigures aFigures;
      if (!BenchChild::RunSelf(aSelf.c_str(), {"--round", aPath}, anOutput)
          || std::sscanf(anOutput.c_str(), "%lf %lf %lf %lf %lf %lf", &aFigures.ScanSeconds, &aFigures.ScanCpu,
                         &aFigures.ScanMiB, &aFigures.ReadSeconds, &aFigures.ReadCpu, &aFigures.ReadMiB)
               != 6)
      {
        std::fprintf(stderr, "%s: a round failed\n", aPath.c_str());
        return 2;
      }
      aRounds.push_back(aFigures);
    }
    const auto medianOf = [&aRounds](double RoundFigures::*theField)
    {
      std::vector<double> aValues;
      for (const RoundFigures& aRound : aRounds)
      {
        aValues.push_back(aRound.*theField);
      }
      return median(aValues);
    };
    const double aShare = 100.0 * medianOf(&RoundFigures::ScanSeconds) / medianOf(&RoundFigures::ReadSeconds);
    const double aCpuShare = 100.0 * medianOf(&RoundFigures::ScanCpu) / medianOf(&RoundFigures::ReadCpu);
    std::printf("%-32s %7.2f | %8.2f %8.2f %8.1f | %9.1f %9.1f %8.1f | %6.2f %6.2f\n",
                std::filesystem::path(aPath).filename().string().c_str(), aSizeMiB,
                medianOf(&RoundFigures::ScanSeconds) * 1000.0, medianOf(&RoundFigures::ScanCpu) * 1000.0,
                medianOf(&RoundFigures::ScanMiB), medianOf(&RoundFigures::ReadSeconds) * 1000.0,
                medianOf(&RoundFigures::ReadCpu) * 1000.0, medianOf(&RoundFigures::ReadMiB), aShare, aCpuShare);
    isOk = isOk && aShare < 5.0;
  }
  std::printf("%d rounds (a fresh process each, scan then read), medians; ms of wall clock and of the process's CPU; "
              "MiB the peak resident size grew by; target: scan under 5 %% of the read\n",
              aNbRounds);
  return isOk ? 0 : 1;
}
