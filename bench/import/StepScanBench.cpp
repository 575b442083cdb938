// Cost of the checks that run over a STEP file before OCCT's reader and
// translators, against those in the same run: CadImportStepScan::Check over
// the text; STEPCAFControl_Reader loading the file; CadImportStepModel::Check
// over the loaded model (loops, assemblies that contain themselves, chains
// longer than the reader's stack holds); then the transfer into a document, as
// the import does. Each round is a fresh process of this program that scans,
// then reads, so that the machine's load hits both alike and neither finds the
// other's memory or caches; its peak resident size is taken after each step.
// Prints medians per file, the longest chain the transfer would follow, the
// sums over the files and the load average over the run; fails (exit code 1)
// when a check refuses a file OCCT reads, or when the checks together take
// more than 5 % of OCCT's read (load and transfer) summed over the files.
// Files OCCT itself does not read are listed and left out.
//
//   StepScanBench [--rounds N] [FILE...]
//
// Without files: OCCT's samples screw.step and linkrods.step (package
// occt-misc). The assembly of 1,000 instances is written by
// `ImportTool_bench --only samples --keep DIR --rounds 1`.

#include "import/CadImportFactory.h"
#include "import/shape/CadImportStepModel.h"
#include "import/shape/CadImportStepScan.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XSControl_WorkSession.hxx>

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
    double CheckSeconds = 0.0, CheckCpu = 0.0, CheckMiB = 0.0;
    double ReadSeconds = 0.0, ReadCpu = 0.0, ReadMiB = 0.0;
    double Longest = 0.0;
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

  //! Exit code of a round whose file OCCT does not read: left out of the figures.
  constexpr int THE_NOT_READ = 3;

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
    const bool isLoaded = aReader.ReadFile(thePath.c_str()) == IFSelect_RetDone;
    double aLoadSeconds = wallSeconds() - aWall;
    double aLoadCpu = cpuSeconds() - aCpu;
    const double aLoadMiB = peakMiB() - aPeak;

    // The model check, between OCCT's load and its transfer as in the import.
    aPeak = peakMiB();
    aWall = wallSeconds();
    aCpu = cpuSeconds();
    CadImportStepScan::Finding aFound;
    CadImportStepModel::Failure aFailure;
    int64_t aLongest = 0;
    const bool isChecked =
      isLoaded
      && CadImportStepModel::Check(aReader.ChangeReader().WS()->Protocol(), aReader.ChangeReader().StepModel(), aFound,
                                   aFailure, &aLongest);
    aRound.CheckSeconds = wallSeconds() - aWall;
    aRound.CheckCpu = cpuSeconds() - aCpu;
    aRound.CheckMiB = peakMiB() - aPeak;
    aRound.Longest = double(aLongest);
    if (isChecked && aFound.Kind != CadImportStepScan::Problem::None)
    {
      std::fprintf(stderr, "%s: the model check refuses it: %s\n", thePath.c_str(), aFound.Text().ToCString());
      return 1;
    }

    aPeak = peakMiB();
    aWall = wallSeconds();
    aCpu = cpuSeconds();
    const bool isRead = isChecked && aReader.Transfer(aDoc);
    aRound.ReadSeconds = wallSeconds() - aWall + aLoadSeconds;
    aRound.ReadCpu = cpuSeconds() - aCpu + aLoadCpu;
    aRound.ReadMiB = std::max(peakMiB() - aPeak, aLoadMiB);
    if (!isRead)
    {
      std::fprintf(stderr, "%s: OCCT does not read it\n", thePath.c_str());
      return THE_NOT_READ;
    }
    std::printf("%.9f %.9f %.3f %.9f %.9f %.3f %.9f %.9f %.3f %.0f\n", aRound.ScanSeconds, aRound.ScanCpu,
                aRound.ScanMiB, aRound.CheckSeconds, aRound.CheckCpu, aRound.CheckMiB, aRound.ReadSeconds,
                aRound.ReadCpu, aRound.ReadMiB, aRound.Longest);
    return 0;
  }

  std::string loadAverage()
  {
    std::ifstream aFile("/proc/loadavg");
    std::string aOne, aFive, aFifteen;
    aFile >> aOne >> aFive >> aFifteen;
    return aOne + " " + aFive + " " + aFifteen;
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
    aFiles = {"/usr/share/opencascade/data/step/screw.step", "/usr/share/opencascade/data/step/linkrods.step"};
  }
  const std::string aSelf = std::filesystem::canonical("/proc/self/exe").string();

  bool isOk = true;
  int aNbMeasured = 0;
  RoundFigures aSums;
  const std::string aLoadBefore = loadAverage();
  std::printf("%-32s %7s | %8s %8s | %8s %8s %8s | %9s %9s %8s | %7s %6s %6s\n", "file", "MiB", "scan ms", "scan cpu",
              "check ms", "chk cpu", "chk MiB", "read ms", "read cpu", "read MiB", "longest", "both %", "cpu %");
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
    bool isNotRead = false;
    for (int aRound = 0; aRound < aNbRounds && !isNotRead; ++aRound)
    {
      std::string anOutput;
      int aStatus = 0;
      RoundFigures aFigures;
      if (!BenchChild::RunSelf(aSelf.c_str(), {"--round", aPath}, anOutput, &aStatus)
          || std::sscanf(anOutput.c_str(), "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf", &aFigures.ScanSeconds,
                         &aFigures.ScanCpu, &aFigures.ScanMiB, &aFigures.CheckSeconds, &aFigures.CheckCpu,
                         &aFigures.CheckMiB, &aFigures.ReadSeconds, &aFigures.ReadCpu, &aFigures.ReadMiB,
                         &aFigures.Longest)
               != 10)
      {
        // A sample OCCT itself fails on says nothing of the checks' cost.
        isNotRead = WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == THE_NOT_READ;
        if (!isNotRead)
        {
          std::fprintf(stderr, "%s: a round failed\n", aPath.c_str());
          isOk = false;
          break;
        }
      }
      aRounds.push_back(aFigures);
    }
    if (isNotRead || aRounds.size() != size_t(aNbRounds))
    {
      std::printf("%-32s %7.2f | %s\n", std::filesystem::path(aPath).filename().string().c_str(), aSizeMiB,
                  isNotRead ? "left out: OCCT does not read it" : "failed");
      continue;
    }
    const auto medianOf = [&aRounds](double RoundFigures::*theField)
    {
      std::vector<double> aValues;
      for (const RoundFigures& aRound : aRounds)
      {
        aValues.push_back(aRound.*theField);
      }
      return BenchChild::Median(aValues);
    };
    const double aChecks = medianOf(&RoundFigures::ScanSeconds) + medianOf(&RoundFigures::CheckSeconds);
    const double aChecksCpu = medianOf(&RoundFigures::ScanCpu) + medianOf(&RoundFigures::CheckCpu);
    const double aShare = 100.0 * aChecks / medianOf(&RoundFigures::ReadSeconds);
    const double aCpuShare = 100.0 * aChecksCpu / medianOf(&RoundFigures::ReadCpu);
    std::printf("%-32s %7.2f | %8.2f %8.2f | %8.2f %8.2f %8.1f | %9.1f %9.1f %8.1f | %7.0f %6.2f %6.2f\n",
                std::filesystem::path(aPath).filename().string().c_str(), aSizeMiB,
                medianOf(&RoundFigures::ScanSeconds) * 1000.0, medianOf(&RoundFigures::ScanCpu) * 1000.0,
                medianOf(&RoundFigures::CheckSeconds) * 1000.0, medianOf(&RoundFigures::CheckCpu) * 1000.0,
                medianOf(&RoundFigures::CheckMiB), medianOf(&RoundFigures::ReadSeconds) * 1000.0,
                medianOf(&RoundFigures::ReadCpu) * 1000.0, medianOf(&RoundFigures::ReadMiB),
                medianOf(&RoundFigures::Longest), aShare, aCpuShare);
    ++aNbMeasured;
    for (double RoundFigures::*aField :
         {&RoundFigures::ScanSeconds, &RoundFigures::ScanCpu, &RoundFigures::CheckSeconds, &RoundFigures::CheckCpu,
          &RoundFigures::ReadSeconds, &RoundFigures::ReadCpu})
    {
      aSums.*aField += medianOf(aField);
    }
    aSums.Longest = std::max(aSums.Longest, medianOf(&RoundFigures::Longest));
  }
  if (aNbMeasured > 0)
  {
    const double aBoth = 100.0 * (aSums.ScanSeconds + aSums.CheckSeconds) / aSums.ReadSeconds;
    std::printf("%-40s | %8.1f %8.1f | %8.1f %8.1f %8s | %9.1f %9.1f %8s | %7.0f %6.2f %6.2f\n", "sum over the files",
                aSums.ScanSeconds * 1000.0, aSums.ScanCpu * 1000.0, aSums.CheckSeconds * 1000.0,
                aSums.CheckCpu * 1000.0, "", aSums.ReadSeconds * 1000.0, aSums.ReadCpu * 1000.0, "", aSums.Longest,
                aBoth, 100.0 * (aSums.ScanCpu + aSums.CheckCpu) / aSums.ReadCpu);
    std::printf("model check alone: %.2f %% of OCCT's read (CPU %.2f %%); text scan alone: %.2f %% (CPU %.2f %%)\n",
                100.0 * aSums.CheckSeconds / aSums.ReadSeconds, 100.0 * aSums.CheckCpu / aSums.ReadCpu,
                100.0 * aSums.ScanSeconds / aSums.ReadSeconds, 100.0 * aSums.ScanCpu / aSums.ReadCpu);
    isOk = isOk && aBoth < 5.0;
  }
  std::printf("%d files, %d rounds each (a fresh process each: scan, load, model check, transfer), medians; ms of "
              "wall clock and of the process's CPU; MiB the peak resident size grew by; longest: entities in the "
              "longest chain the transfer would follow (at most %lld are read); both %%: scan and model check "
              "against OCCT's load and transfer, target under 5 %% over all files; load average %s before, %s after\n",
              aNbMeasured, aNbRounds, static_cast<long long>(CadImportStepScan::THE_MAX_CHAIN), aLoadBefore.c_str(),
              loadAverage().c_str());
  return isOk ? 0 : 1;
}
