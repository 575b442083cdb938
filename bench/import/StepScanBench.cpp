// Cost of the scan that runs over a STEP file before OCCT's reader, against
// that reader in the same run: CadImportStepScan::Check over the file, and
// STEPCAFControl_Reader reading it and transferring it into a document, as the
// import does. Each run is a child process of its own, so that each peak
// memory is that run's; rounds alternate scan and read so that the machine's
// load hits both. Prints medians; fails (exit code 1) when the scan takes more
// than 5 % of the read's time on any file.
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
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace
{
  struct Run
  {
    double Seconds = 0.0;
    int Problem = 0; //!< the scan's finding, as a number; for a read, 1 when it failed
  };

  double secondsSince(const std::chrono::steady_clock::time_point& theStart)
  {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - theStart).count();
  }

  Run scan(const std::string& thePath)
  {
    const auto aStart = std::chrono::steady_clock::now();
    std::ifstream aStream(thePath, std::ios::binary);
    const CadImportStepScan::Finding aFinding = CadImportStepScan::Check(aStream);
    return Run{secondsSince(aStart), int(aFinding.Kind)};
  }

  Run read(const std::string& thePath)
  {
    CadImportFactory::InitTranslators();
    Handle(TDocStd_Document) aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
    const auto aStart = std::chrono::steady_clock::now();
    STEPCAFControl_Reader aReader;
    const bool isRead = aReader.ReadFile(thePath.c_str()) == IFSelect_RetDone && aReader.Transfer(aDoc);
    return Run{secondsSince(aStart), isRead ? 0 : 1};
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
  OSD::SetSignal(false);
  // the reader's progress texts would drown the figures
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

  bool isOk = true;
  std::printf("%-40s %10s %9s %9s %10s %9s %7s\n", "file", "MiB", "scan ms", "scan MiB", "read ms", "read MiB",
              "scan %");
  for (const std::string& aPath : aFiles)
  {
    std::error_code anError;
    const double aSizeMiB = double(std::filesystem::file_size(aPath, anError)) / 1048576.0;
    if (anError)
    {
      std::fprintf(stderr, "%s is missing\n", aPath.c_str());
      return 2;
    }
    std::vector<double> aScanTimes, aReadTimes, aScanPeaks, aReadPeaks;
    for (int aRound = 0; aRound < aNbRounds; ++aRound)
    {
      Run aScan, aRead;
      double aScanPeak = 0.0, aReadPeak = 0.0;
      if (!BenchChild::RunForked([&aPath]() { return scan(aPath); }, aScan, &aScanPeak)
          || !BenchChild::RunForked([&aPath]() { return read(aPath); }, aRead, &aReadPeak))
      {
        std::fprintf(stderr, "%s: a run failed\n", aPath.c_str());
        return 2;
      }
      if (aScan.Problem != 0 || aRead.Problem != 0)
      {
        std::fprintf(stderr, "%s: scan finding %d, read failed %d\n", aPath.c_str(), aScan.Problem, aRead.Problem);
        return 2;
      }
      aScanTimes.push_back(aScan.Seconds);
      aReadTimes.push_back(aRead.Seconds);
      aScanPeaks.push_back(aScanPeak);
      aReadPeaks.push_back(aReadPeak);
    }
    const double aScan = median(aScanTimes);
    const double aRead = median(aReadTimes);
    const double aShare = 100.0 * aScan / aRead;
    std::printf("%-40s %10.2f %9.2f %9.1f %10.1f %9.1f %7.2f\n",
                std::filesystem::path(aPath).filename().string().c_str(), aSizeMiB, aScan * 1000.0, median(aScanPeaks),
                aRead * 1000.0, median(aReadPeaks), aShare);
    isOk = isOk && aShare < 5.0;
  }
  std::printf("%d rounds, medians; target: scan under 5 %% of the read\n", aNbRounds);
  return isOk ? 0 : 1;
}
