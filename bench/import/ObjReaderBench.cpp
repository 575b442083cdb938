// Times ObjReader against OCCT's RWObj_CafReader on generated OBJ files.
//
//   ObjReaderBench [--scale F] [--runs N]
//
// Writes, in a temporary folder removed afterwards, wavy grids with v/vt/vn
// and "f a/a/a b/b/b c/c/c" faces of 1 M and 3 M triangles and a grid of
// 1 M quads in 1000 groups alternating two MTL materials (F scales the
// sizes, for quick runs). Each file is read N times (default 3) by each
// reader, each read in a child process of its own so that the peak memory
// is that read's; the best time and the lowest peak count. The counts of
// both readers must agree before the ratios are printed.
// Targets: time <= 1.25 x and peak memory <= 1.0 x OCCT's reader.

#include "document/CadDocument.h"
#include "import/mesh/ObjReader.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Message_ProgressIndicator.hxx>
#include <OSD_MemInfo.hxx>
#include <OSD_Timer.hxx>
#include <RWObj_CafReader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

namespace
{
  //! A progress indicator that shows nothing: the reader's polling cost is
  //! part of what is timed.
  class SilentProgress : public Message_ProgressIndicator
  {
  protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
  };

  struct Result
  {
    bool Ok = false;
    double Seconds = 0.0;
    double PeakMiB = 0.0;
    long long Nodes = 0;
    long long Triangles = 0; //!< a quad counts 2
  };

  //! Nodes and triangles of every face of the document.
  void countDocument(const Handle(CadDocument)& theDoc, Result& theResult)
  {
    TDF_LabelSequence aLabels;
    theDoc->ShapeTool()->GetFreeShapes(aLabels);
    for (TDF_LabelSequence::Iterator aLabelIter(aLabels); aLabelIter.More(); aLabelIter.Next())
    {
      const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aLabelIter.Value());
      for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
        if (const Handle(MeshData_Data) aMesh = Handle(MeshData_Data)::DownCast(aTris))
        {
          int aNbTris = 0, aNbQuads = 0;
          aMesh->NbElements(aNbTris, aNbQuads);
          theResult.Nodes += aMesh->Nodes.Length();
          theResult.Triangles += aNbTris + 2LL * aNbQuads;
        }
        else if (!aTris.IsNull())
        {
          theResult.Nodes += aTris->NbNodes();
          theResult.Triangles += aTris->NbTriangles();
        }
      }
    }
  }

  //! One read in this process; prints "ok seconds peak nodes triangles".
  int runChild(const std::string& theReader, const std::string& thePath)
  {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    Result aRes;
    OSD_Timer aTimer;
    if (theReader == "ours")
    {
      ObjReader::StaticInit();
      Handle(ObjReader) aReader = new ObjReader(aDoc, -1, FileFormat::OBJ);
      Handle(Message_ProgressIndicator) aProgress = new SilentProgress();
      aTimer.Start();
      aRes.Ok = aReader->Perform(thePath.c_str(), aProgress);
      aTimer.Stop();
    }
    else
    {
      RWObj_CafReader aReader;
      aReader.SetDocument(aDoc->Document());
      aReader.SetFileLengthUnit(0.001);
      aReader.SetSystemLengthUnit(0.001);
      aTimer.Start();
      aRes.Ok = aReader.Perform(thePath.c_str(), Message_ProgressRange());
      aTimer.Stop();
    }
    countDocument(aDoc, aRes);
    OSD_MemInfo aMem(false);
    aMem.SetActive(false);
    aMem.SetActive(OSD_MemInfo::MemWorkingSetPeak, true);
    aMem.Update();
    std::printf("%d %.6f %.3f %lld %lld\n", aRes.Ok ? 1 : 0, aTimer.ElapsedTime(),
                aMem.ValuePreciseMiB(OSD_MemInfo::MemWorkingSetPeak), aRes.Nodes, aRes.Triangles);
    return 0;
  }

  //! Runs one read in a fresh process of this executable.
  Result runProcess(const char* theSelf, const char* theReader, const std::string& thePath)
  {
    Result aRes;
    std::string anOutput;
    if (!BenchChild::RunSelf(theSelf, {"--child", theReader, thePath}, anOutput))
    {
      return aRes;
    }
    // the child's line is its last one
    while (!anOutput.empty() && anOutput.back() == '\n')
    {
      anOutput.pop_back();
    }
    const size_t aLineStart = anOutput.rfind('\n');
    int anOk = 0;
    std::istringstream aStream(aLineStart == std::string::npos ? anOutput : anOutput.substr(aLineStart + 1));
    aStream >> anOk >> aRes.Seconds >> aRes.PeakMiB >> aRes.Nodes >> aRes.Triangles;
    aRes.Ok = anOk == 1 && !aStream.fail();
    return aRes;
  }

  //! Writes a wavy n x n grid. Triangles: every quad as two "f a/a/a ..."
  //! lines. Quads: one "f" line per quad, rows in theNbGroups groups that
  //! alternate the materials "matA" and "matB".
  bool writeGrid(const std::string& thePath, int theNb, bool theQuads, int theNbGroups)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::vector<char> aBuffer(1 << 20);
    std::setvbuf(aFile, aBuffer.data(), _IOFBF, aBuffer.size());
    std::fprintf(aFile, "# generated wavy grid\n");
    if (theQuads)
    {
      std::fprintf(aFile, "mtllib grid.mtl\n");
    }
    const int aRow = theNb + 1;
    for (int j = 0; j <= theNb; ++j)
    {
      for (int i = 0; i <= theNb; ++i)
      {
        const double x = i, y = j, z = 2.0 * std::sin(x * 0.05) * std::cos(y * 0.05);
        std::fprintf(aFile, "v %.4f %.4f %.5f\n", x, y, z);
      }
    }
    for (int j = 0; j <= theNb; ++j)
    {
      for (int i = 0; i <= theNb; ++i)
      {
        std::fprintf(aFile, "vt %.6f %.6f\n", double(i) / theNb, double(j) / theNb);
      }
    }
    for (int j = 0; j <= theNb; ++j)
    {
      for (int i = 0; i <= theNb; ++i)
      {
        const double x = i, y = j;
        const double dx = -0.1 * std::cos(x * 0.05) * std::cos(y * 0.05);
        const double dy = 0.1 * std::sin(x * 0.05) * std::sin(y * 0.05);
        const double aLen = std::sqrt(dx * dx + dy * dy + 1.0);
        std::fprintf(aFile, "vn %.5f %.5f %.5f\n", dx / aLen, dy / aLen, 1.0 / aLen);
      }
    }
    const int aRowsPerGroup = std::max(1, theNb / std::max(1, theNbGroups));
    for (int j = 0; j < theNb; ++j)
    {
      if (theQuads && j % aRowsPerGroup == 0)
      {
        const int aGroup = j / aRowsPerGroup;
        std::fprintf(aFile, "g group%d\nusemtl %s\n", aGroup, aGroup % 2 == 0 ? "matA" : "matB");
      }
      for (int i = 0; i < theNb; ++i)
      {
        const int a = j * aRow + i + 1, b = a + 1, c = a + aRow + 1, d = a + aRow;
        if (theQuads)
        {
          std::fprintf(aFile, "f %d/%d/%d %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c, d, d, d);
        }
        else
        {
          std::fprintf(aFile, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, c, c, c);
          std::fprintf(aFile, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, c, c, c, d, d, d);
        }
      }
    }
    return std::fclose(aFile) == 0;
  }

  bool writeMaterials(const std::string& thePath)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::fprintf(aFile, "newmtl matA\nKd 0.8 0.2 0.2\nKs 0.5 0.5 0.5\nNs 100\n"
                        "newmtl matB\nKd 0.2 0.2 0.8\nd 0.5\nmap_Kd grid.png\n");
    return std::fclose(aFile) == 0;
  }

  Result best(const std::vector<Result>& theRuns)
  {
    Result aBest = theRuns.front();
    for (const Result& aRun : theRuns)
    {
      aBest.Ok = aBest.Ok && aRun.Ok;
      aBest.Seconds = std::min(aBest.Seconds, aRun.Seconds);
      aBest.PeakMiB = std::min(aBest.PeakMiB, aRun.PeakMiB);
    }
    return aBest;
  }
}

int main(int theArgc, char** theArgv)
{
  if (theArgc == 4 && std::strcmp(theArgv[1], "--child") == 0)
  {
    return runChild(theArgv[2], theArgv[3]);
  }
  double aScale = 1.0;
  int aNbRuns = 3;
  for (int anArg = 1; anArg + 1 < theArgc; anArg += 2)
  {
    if (std::strcmp(theArgv[anArg], "--scale") == 0)
    {
      aScale = std::atof(theArgv[anArg + 1]);
    }
    else if (std::strcmp(theArgv[anArg], "--runs") == 0)
    {
      aNbRuns = std::max(1, std::atoi(theArgv[anArg + 1]));
    }
  }
  const std::string aSelf = std::filesystem::canonical("/proc/self/exe").string();

  const std::string aDir = BenchChild::MakeTempDir("ObjReaderBench");
  if (aDir.empty())
  {
    return 2;
  }

  // side of the grid for a number of triangles (2 per quad) or quads
  auto side = [aScale](double theNbCells) { return std::max(2, int(std::sqrt(theNbCells * aScale))); };
  const struct
  {
    const char* Name;
    int Side;
    bool Quads;
  } aFiles[] = {
    {"tri_1M.obj", side(0.5e6), false},
    {"tri_3M.obj", side(1.5e6), false},
    {"quad_1M_groups.obj", side(1.0e6), true},
  };

  int aStatus = 0;
  std::printf("%-20s %10s %10s | %9s %9s %6s | %9s %9s %6s\n", "file", "nodes", "triangles", "ours s", "occt s",
              "ratio", "ours MiB", "occt MiB", "ratio");
  for (const auto& aFile : aFiles)
  {
    const std::string aPath = aDir + "/" + aFile.Name;
    if (!writeGrid(aPath, aFile.Side, aFile.Quads, 1000) || (aFile.Quads && !writeMaterials(aDir + "/grid.mtl")))
    {
      std::cerr << "cannot write " << aPath << "\n";
      aStatus = 2;
      break;
    }
    std::vector<Result> anOurs, aPeers;
    for (int aRun = 0; aRun < aNbRuns; ++aRun)
    {
      anOurs.push_back(runProcess(aSelf.c_str(), "ours", aPath));
      aPeers.push_back(runProcess(aSelf.c_str(), "peer", aPath));
    }
    const Result anOur = best(anOurs), aPeer = best(aPeers);
    std::filesystem::remove(aPath);
    if (!anOur.Ok || !aPeer.Ok || anOur.Nodes != aPeer.Nodes || anOur.Triangles != aPeer.Triangles)
    {
      std::printf("%-20s counts differ or a read failed: ours ok=%d %lld nodes %lld triangles, "
                  "occt ok=%d %lld nodes %lld triangles\n",
                  aFile.Name, anOur.Ok ? 1 : 0, anOur.Nodes, anOur.Triangles, aPeer.Ok ? 1 : 0, aPeer.Nodes,
                  aPeer.Triangles);
      aStatus = 1;
      continue;
    }
    const double aTimeRatio = anOur.Seconds / aPeer.Seconds;
    const double aMemRatio = anOur.PeakMiB / aPeer.PeakMiB;
    std::printf("%-20s %10lld %10lld | %9.3f %9.3f %6.2f | %9.1f %9.1f %6.2f  time %s, memory %s\n", aFile.Name,
                anOur.Nodes, anOur.Triangles, anOur.Seconds, aPeer.Seconds, aTimeRatio, anOur.PeakMiB, aPeer.PeakMiB,
                aMemRatio, aTimeRatio <= 1.25 ? "met" : "MISSED", aMemRatio <= 1.0 ? "met" : "MISSED");
    std::fflush(stdout);
  }
  std::filesystem::remove_all(aDir);
  return aStatus;
}
