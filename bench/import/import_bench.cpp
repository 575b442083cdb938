// Timing harness of the model readers: reads each file into a fresh document
// with our reader (or, with --peer, with OCCT's own reader of that format) in
// a child process of its own, so that the peak memory is that file's, and
// prints one line of key=value fields per file. OCCT has no PLY reader: the
// peer of PLY files is assimp's importer (its mesh counts fill the line).
//
//   import_bench [--peer] [--repeat N] FILE...
//   import_bench --compare [--repeat N] FILE...
//   import_bench --write-binbrep IN.brep OUT.brep   (binary copy of a BREP file)
//
// With --compare each file is read by our reader and by the peer in turns, so
// that both see the same machine load, and a third line gives the medians of
// the paired ratios ours/peer (below 1: ours is faster or smaller).
//
// With --repeat N each file is read N times (N processes) and the line of the
// run with the median time is printed.

#include "ChildProcess.h"
#include "ImportPeer.h"
#include "document/CadDocument.h"
#include "import/CadImportFactory.h"
#include "import/FileFormatTools.h"
#include "import/ModelReaders.h"
#include "mesh/MeshData_Data.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <OSD_MemInfo.hxx>
#include <OSD_Timer.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
  //! Keeps the first failure message of the read for the "error" field.
  class FailRecorder : public Message_Printer
  {
  public:
    mutable std::string FirstFail;

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      if (theGravity >= Message_Fail && FirstFail.empty())
      {
        FirstFail = theString.ToCString();
      }
    }
  };

  struct Counts
  {
    long long Labels = 0;
    long long Faces = 0;
    long long Nodes = 0;
    long long Triangles = 0;
  };

  Counts countDocument(const Handle(CadDocument)& theDoc)
  {
    Counts aCounts;
    const Handle(XCAFDoc_ShapeTool) aShapeTool = theDoc->ShapeTool();
    for (TDF_ChildIterator aLabelIter(aShapeTool->Label(), true); aLabelIter.More(); aLabelIter.Next())
    {
      ++aCounts.Labels;
    }
    TDF_LabelSequence aRoots;
    aShapeTool->GetFreeShapes(aRoots);
    for (const TDF_Label& aRoot : aRoots)
    {
      const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aRoot);
      for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        ++aCounts.Faces;
        TopLoc_Location aLoc;
        const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
        if (const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(aTris))
        {
          // The Poly_Triangulation part of a mesh is its bounding box only.
          int aNbTris = 0, aNbQuads = 0;
          aMesh->NbElements(aNbTris, aNbQuads);
          aCounts.Nodes += aMesh->Nodes.Length();
          aCounts.Triangles += aNbTris + 2LL * aNbQuads;
        }
        else if (!aTris.IsNull())
        {
          aCounts.Nodes += aTris->NbNodes();
          aCounts.Triangles += aTris->NbTriangles();
        }
      }
    }
    return aCounts;
  }

  std::string oneLine(std::string theText)
  {
    for (char& aChar : theText)
    {
      if (aChar == '\n' || aChar == '\r')
      {
        aChar = '|';
      }
    }
    return theText;
  }

  //! Reads one file in this process and prints its line.
  int runChild(const std::string& thePath, bool theIsPeer)
  {
    OSD::SetSignal(false);
    const Handle(Message_Messenger)& aMessenger = Message::DefaultMessenger();
    aMessenger->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(FailRecorder) aRecorder = new FailRecorder();
    aMessenger->AddPrinter(aRecorder);
    // Every format the program reads, JT included.
    ModelReaders::Register();

    const TCollection_AsciiString aPath(thePath.c_str());
    FileFormat aFormat = FileFormatTools::DetectByContent(aPath);
    if (aFormat == FileFormat::UNKNOWN)
    {
      aFormat = FileFormatTools::DetectByExtension(aPath);
    }
    // A file that cannot be opened fails detection by content first; the
    // error field reports the reader's own message, not the detection's.
    aRecorder->FirstFail.clear();
    Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());

    bool isOk = false;
    bool hasReader = true;
    std::string anError;
    OSD_Timer aTimer;
    Counts aPeerCounts;
    const bool isAssimpPeer = theIsPeer && aFormat == FileFormat::PLY;
    // Declared here so that its scene (the peer's memory) lives until the peak is read.
    Assimp::Importer anAssimp;
    try
    {
      OCC_CATCH_SIGNALS
      if (isAssimpPeer)
      {
        aTimer.Start();
        const aiScene* aScene = anAssimp.ReadFile(thePath, 0);
        aTimer.Stop();
        isOk = aScene != nullptr;
        for (unsigned int aMesh = 0; isOk && aMesh < aScene->mNumMeshes; ++aMesh)
        {
          ++aPeerCounts.Faces;
          aPeerCounts.Nodes += aScene->mMeshes[aMesh]->mNumVertices;
          aPeerCounts.Triangles += aScene->mMeshes[aMesh]->mNumFaces;
        }
        if (!isOk)
        {
          anError = anAssimp.GetErrorString();
        }
      }
      else if (theIsPeer)
      {
        aTimer.Start();
        isOk = ImportPeer_Read(aFormat, aPath, aDoc, hasReader);
        aTimer.Stop();
      }
      else
      {
        const Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, aFormat);
        hasReader = !aReader.IsNull();
        if (hasReader)
        {
          aTimer.Start();
          isOk = aReader->Perform(aPath, Handle(Message_ProgressIndicator)());
          aTimer.Stop();
        }
      }
    }
    catch (const Standard_Failure& theFailure)
    {
      aTimer.Stop();
      isOk = false;
      anError = std::string("exception ") + theFailure.DynamicType()->Name() + ": " + theFailure.GetMessageString();
    }
    if (!hasReader)
    {
      anError = "no reader";
    }
    else if (!isOk && anError.empty())
    {
      anError = aRecorder->FirstFail.empty() ? "failed" : aRecorder->FirstFail;
    }

    const Counts aCounts = isAssimpPeer ? aPeerCounts : countDocument(aDoc);
    OSD_MemInfo aMem(false);
    aMem.SetActive(false);
    aMem.SetActive(OSD_MemInfo::MemWorkingSetPeak, true);
    aMem.Update();
    const double aPeakMib = aMem.ValuePreciseMiB(OSD_MemInfo::MemWorkingSetPeak);

    std::ostringstream aLine;
    aLine << "file=" << thePath << " reader=" << (theIsPeer ? "peer" : "ours") << " format=" << FileFormat_Name(aFormat)
          << " ok=" << (isOk ? 1 : 0) << " seconds=" << aTimer.ElapsedTime() << " labels=" << aCounts.Labels
          << " faces=" << aCounts.Faces << " nodes=" << aCounts.Nodes << " triangles=" << aCounts.Triangles
          << " peak_mib=" << aPeakMib;
    if (!anError.empty())
    {
      aLine << " error=" << oneLine(anError);
    }
    std::cout << aLine.str() << std::endl;
    return 0;
  }

  //! Runs one child for the file and returns its line (a line of its own when
  //! the child died).
  std::string runProcess(const char* theSelf, const std::string& thePath, bool theIsPeer)
  {
    std::vector<std::string> anArgs = {"--child"};
    if (theIsPeer)
    {
      anArgs.push_back("--peer");
    }
    anArgs.push_back(thePath);
    std::string anOutput;
    int aStatus = -1;
    BenchChild::RunSelf(theSelf, anArgs, anOutput, &aStatus);
    if (aStatus == -1)
    {
      return "file=" + thePath + " ok=0 error=cannot start a process";
    }
    // The child prints exactly one line starting with "file=".
    const size_t aStart = anOutput.rfind("file=");
    if (WIFEXITED(aStatus) && WEXITSTATUS(aStatus) == 0 && aStart != std::string::npos)
    {
      std::string aLine = anOutput.substr(aStart);
      while (!aLine.empty() && (aLine.back() == '\n' || aLine.back() == '\r'))
      {
        aLine.pop_back();
      }
      return aLine;
    }
    std::ostringstream aLine;
    aLine << "file=" << thePath << " reader=" << (theIsPeer ? "peer" : "ours") << " ok=0 error=";
    if (WIFSIGNALED(aStatus))
    {
      aLine << "killed by signal " << WTERMSIG(aStatus);
    }
    else
    {
      aLine << "exit code " << WEXITSTATUS(aStatus);
    }
    return aLine.str();
  }

  double fieldValue(const std::string& theLine, const char* theKey)
  {
    const std::string aKey = std::string(" ") + theKey + "=";
    const size_t aPos = theLine.find(aKey);
    return aPos == std::string::npos ? 0.0 : std::atof(theLine.c_str() + aPos + aKey.size());
  }

  //! The line of the run with the median time; counts a failed median.
  std::string medianLine(std::vector<std::string> theRuns, int& theNbFailed)
  {
    std::sort(theRuns.begin(), theRuns.end(),
              [](const std::string& theA, const std::string& theB)
              { return fieldValue(theA, "seconds") < fieldValue(theB, "seconds"); });
    const std::string& aMedian = theRuns[theRuns.size() / 2];
    theNbFailed += aMedian.find(" ok=1") == std::string::npos ? 1 : 0;
    return aMedian;
  }

  double median(std::vector<double> theValues)
  {
    std::sort(theValues.begin(), theValues.end());
    const size_t aMid = theValues.size() / 2;
    return theValues.size() % 2 != 0 ? theValues[aMid] : 0.5 * (theValues[aMid - 1] + theValues[aMid]);
  }

  //! Medians of the ratios ours/peer of runs made in turns; "nan" when a run
  //! of the pair failed or measured nothing.
  std::string ratioLine(const std::string& thePath, const std::vector<std::string>& theOurs,
                        const std::vector<std::string>& thePeers)
  {
    std::vector<double> aTimes, aPeaks;
    for (size_t aRun = 0; aRun < theOurs.size() && aRun < thePeers.size(); ++aRun)
    {
      const std::string& anOurs = theOurs[aRun];
      const std::string& aPeer = thePeers[aRun];
      if (anOurs.find(" ok=1") == std::string::npos || aPeer.find(" ok=1") == std::string::npos
          || fieldValue(aPeer, "seconds") <= 0.0 || fieldValue(aPeer, "peak_mib") <= 0.0)
      {
        continue;
      }
      aTimes.push_back(fieldValue(anOurs, "seconds") / fieldValue(aPeer, "seconds"));
      aPeaks.push_back(fieldValue(anOurs, "peak_mib") / fieldValue(aPeer, "peak_mib"));
    }
    std::ostringstream aLine;
    aLine << "file=" << thePath << " compare=ours/peer pairs=" << aTimes.size();
    if (aTimes.empty())
    {
      aLine << " time_ratio=nan peak_ratio=nan";
    }
    else
    {
      aLine << " time_ratio=" << median(aTimes) << " peak_ratio=" << median(aPeaks);
    }
    return aLine.str();
  }

  int writeBinaryBrep(const char* theInput, const char* theOutput)
  {
    TopoDS_Shape aShape;
    if (!BRepTools::Read(aShape, theInput, BRep_Builder()) || aShape.IsNull())
    {
      std::cerr << "cannot read " << theInput << std::endl;
      return 1;
    }
    if (!BinTools::Write(aShape, theOutput))
    {
      std::cerr << "cannot write " << theOutput << std::endl;
      return 1;
    }
    return 0;
  }

  int usage()
  {
    std::cerr << "usage: import_bench [--peer] [--repeat N] FILE...\n"
                 "       import_bench --compare [--repeat N] FILE...\n"
                 "       import_bench --write-binbrep IN.brep OUT.brep\n";
    return 2;
  }
} // namespace

int main(int theArgc, char** theArgv)
{
  bool isChild = false;
  bool isPeer = false;
  bool isCompare = false;
  int aRepeat = 1;
  std::vector<std::string> aFiles;
  for (int anArg = 1; anArg < theArgc; ++anArg)
  {
    const std::string aText = theArgv[anArg];
    if (aText == "--child")
    {
      isChild = true;
    }
    else if (aText == "--peer")
    {
      isPeer = true;
    }
    else if (aText == "--compare")
    {
      isCompare = true;
    }
    else if (aText == "--repeat" && anArg + 1 < theArgc)
    {
      aRepeat = std::max(1, std::atoi(theArgv[++anArg]));
    }
    else if (aText == "--write-binbrep" && anArg + 2 < theArgc)
    {
      return writeBinaryBrep(theArgv[anArg + 1], theArgv[anArg + 2]);
    }
    else if (aText.rfind("--", 0) == 0)
    {
      return usage();
    }
    else
    {
      aFiles.push_back(aText);
    }
  }
  if (aFiles.empty())
  {
    return usage();
  }
  if (isChild)
  {
    return runChild(aFiles.front(), isPeer);
  }
  if (isCompare && isPeer)
  {
    return usage();
  }

  // The executable itself, started afresh for each file.
  const char* aSelf = "/proc/self/exe";
  char aSelfPath[4096] = {};
  const ssize_t aLen = ::readlink(aSelf, aSelfPath, sizeof(aSelfPath) - 1);
  const std::string aSelfText = aLen > 0 ? std::string(aSelfPath, size_t(aLen)) : std::string(theArgv[0]);

  int aNbFailed = 0;
  for (const std::string& aFile : aFiles)
  {
    std::vector<std::string> aRuns, aPeerRuns;
    for (int aRun = 0; aRun < aRepeat; ++aRun)
    {
      aRuns.push_back(runProcess(aSelfText.c_str(), aFile, isPeer));
      if (isCompare)
      {
        aPeerRuns.push_back(runProcess(aSelfText.c_str(), aFile, true));
      }
    }
    if (isCompare)
    {
      std::cout << medianLine(aRuns, aNbFailed) << std::endl;
      std::cout << medianLine(aPeerRuns, aNbFailed) << std::endl;
      std::cout << ratioLine(aFile, aRuns, aPeerRuns) << std::endl;
    }
    else
    {
      std::cout << medianLine(aRuns, aNbFailed) << std::endl;
    }
  }
  return aNbFailed == 0 ? 0 : 1;
}
