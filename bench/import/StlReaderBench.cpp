// Timing of the STL reader against OCCT's RWStl in the same run.
//
// Writes wavy-grid STL files (binary and text) into a temporary folder,
// reads each one in child processes (one process per read, so that the peak
// memory is that read's own) with StlReader and with RWStl::ReadFile, keeps
// the best of N runs, checks that both readers give the same counts when
// every coincident node is merged, and prints the ratios against targets:
// time and peak memory within 1.25 x RWStl when merging always ("90"), time
// within 1.5 x when merging up to 45 degrees. The folder is removed at the end.
//
//   StlReaderBench [--quick] [--repeat N]
//
// --quick uses 100 k triangles per file instead of 1 M and 5 M.

#include "document/CadDocument.h"
#include "import/mesh/StlReader.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD_Timer.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Controller.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"

namespace
{
  //! What one read in a child process measured.
  struct Measure
  {
    bool Ok = false;
    double Seconds = 0.0;
    double PeakMiB = 0.0;
    long long Nodes = 0;
    long long Triangles = 0; //!< with three distinct nodes
    long long Elements = 0;  //!< all, degenerate ones included
  };

  enum class Reader
  {
    Ours,
    Peer
  };

  //! Grid of nx x ny quads over a gentle wave, each quad cut into two triangles.
  class WavyGrid
  {
  public:
    explicit WavyGrid(long long theNbTriangles)
    {
      myNx = std::max(1, int(std::sqrt(double(theNbTriangles) / 2.0)));
      myNy = std::max(1, int((theNbTriangles / 2 + myNx - 1) / myNx));
    }

    long long NbTriangles() const { return 2LL * myNx * myNy; }

    //! Calls theFunc(p0, p1, p2) for every triangle, row by row.
    template <class Func> void ForEach(Func theFunc) const
    {
      for (int j = 0; j < myNy; ++j)
      {
        for (int i = 0; i < myNx; ++i)
        {
          const Point a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
          theFunc(a, b, c);
          theFunc(a, c, d);
        }
      }
    }

    struct Point
    {
      float X, Y, Z;
    };

  private:
    Point point(int i, int j) const
    {
      const float x = float(i) * 0.5f, y = float(j) * 0.5f;
      return Point{x, y, float(3.0 * std::sin(x * 0.05) * std::cos(y * 0.07))};
    }

  private:
    int myNx = 1;
    int myNy = 1;
  };

  void putUint32(std::vector<unsigned char>& theBuf, uint32_t theValue)
  {
    for (int aByte = 0; aByte < 4; ++aByte)
    {
      theBuf.push_back((unsigned char)((theValue >> (8 * aByte)) & 0xFF));
    }
  }

  void putFloat(std::vector<unsigned char>& theBuf, float theValue)
  {
    uint32_t aBits = 0;
    std::memcpy(&aBits, &theValue, sizeof(aBits));
    putUint32(theBuf, aBits);
  }

  bool writeBinary(const std::string& thePath, const WavyGrid& theGrid)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::vector<unsigned char> aBuf(80, 0);
    const char aTitle[] = "wavy grid";
    std::memcpy(aBuf.data(), aTitle, sizeof(aTitle) - 1);
    putUint32(aBuf, uint32_t(theGrid.NbTriangles()));
    theGrid.ForEach(
      [&](const WavyGrid::Point& a, const WavyGrid::Point& b, const WavyGrid::Point& c)
      {
        for (int k = 0; k < 3; ++k)
          putFloat(aBuf, 0.0f);
        for (const WavyGrid::Point* p : {&a, &b, &c})
        {
          putFloat(aBuf, p->X);
          putFloat(aBuf, p->Y);
          putFloat(aBuf, p->Z);
        }
        aBuf.push_back(0);
        aBuf.push_back(0);
        if (aBuf.size() >= (1u << 20))
        {
          std::fwrite(aBuf.data(), 1, aBuf.size(), aFile);
          aBuf.clear();
        }
      });
    std::fwrite(aBuf.data(), 1, aBuf.size(), aFile);
    return std::fclose(aFile) == 0;
  }

  bool writeText(const std::string& thePath, const WavyGrid& theGrid)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::fprintf(aFile, "solid wavy\n");
    theGrid.ForEach(
      [&](const WavyGrid::Point& a, const WavyGrid::Point& b, const WavyGrid::Point& c)
      {
        std::fprintf(aFile, "  facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n    outer loop\n");
        for (const WavyGrid::Point* p : {&a, &b, &c})
        {
          std::fprintf(aFile, "      vertex %.7e %.7e %.7e\n", p->X, p->Y, p->Z);
        }
        std::fprintf(aFile, "    endloop\n  endfacet\n");
      });
    std::fprintf(aFile, "endsolid wavy\n");
    return std::fclose(aFile) == 0;
  }

  //! Counts of a triangulation read by RWStl.
  void countPeer(const Handle(Poly_Triangulation)& theTris, Measure& theMeasure)
  {
    theMeasure.Nodes = theTris->NbNodes();
    theMeasure.Triangles = theTris->NbTriangles();
    theMeasure.Elements = theTris->NbTriangles();
  }

  //! Counts of the meshes read by our reader.
  void countOurs(const Handle(StlReader)& theReader, Measure& theMeasure)
  {
    for (NCollection_Sequence<TopoDS_Shape>::Iterator anIter(theReader->ResultShapes()); anIter.More(); anIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(MeshData_Data) aMesh =
        Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(anIter.Value()), aLoc));
      if (aMesh.IsNull())
      {
        continue;
      }
      theMeasure.Nodes += aMesh->Nodes.Length();
      for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
      {
        const NCollection_Vec4<int>& aNodes = aMesh->Elements.Value(anElem);
        ++theMeasure.Elements;
        theMeasure.Triangles += aNodes[0] != aNodes[1] && aNodes[1] != aNodes[2] && aNodes[0] != aNodes[2] ? 1 : 0;
      }
    }
  }

  //! The read itself, in the child process.
  Measure readInChild(Reader theReader, const std::string& thePath, int theAngle)
  {
    Measure aRes;
    OSD_Timer aTimer;
    if (theReader == Reader::Peer)
    {
      aTimer.Start();
      const Handle(Poly_Triangulation) aTris = RWStl::ReadFile(thePath.c_str(), theAngle * M_PI / 180.0);
      aTimer.Stop();
      aRes.Ok = !aTris.IsNull();
      if (aRes.Ok)
      {
        countPeer(aTris, aRes);
      }
    }
    else
    {
      Interface_Static::SetCVal("read.stl.smoothangle2", std::to_string(theAngle).c_str());
      const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      aTimer.Start();
      const Handle(StlReader) aReader = new StlReader(aDoc, -1, FileFormat::STL);
      aRes.Ok = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
      aTimer.Stop();
      countOurs(aReader, aRes);
    }
    aRes.Seconds = aTimer.ElapsedTime();
    return aRes;
  }

  //! One read in a child process; its peak resident size comes from the child's usage.
  Measure runChild(Reader theReader, const std::string& thePath, int theAngle)
  {
    Measure aRes;
    double aPeakMiB = 0.0;
    if (!BenchChild::RunForked([&] { return readInChild(theReader, thePath, theAngle); }, aRes, &aPeakMiB))
    {
      return Measure();
    }
    aRes.PeakMiB = aPeakMiB;
    return aRes;
  }

  //! Best time and best peak of theRepeat runs; not ok when any run failed.
  Measure bestOf(int theRepeat, Reader theReader, const std::string& thePath, int theAngle)
  {
    return BenchChild::BestOf<Measure>(theRepeat, [&] { return runChild(theReader, thePath, theAngle); },
                                       {&Measure::Seconds, &Measure::PeakMiB});
  }

  struct BenchFile
  {
    std::string Name;
    long long Triangles;
    bool IsText;
  };
} // namespace

int main(int theArgc, char** theArgv)
{
  bool isQuick = false;
  int aRepeat = 3;
  if (!BenchChild::ParseQuickRepeat(theArgc, theArgv, isQuick, aRepeat))
  {
    return 2;
  }

  // Options are declared once here; every child inherits them.
  STEPControl_Controller::Init();
  StlReader::StaticInit();
  Interface_Static::SetCVal("read.stl.unit", "MM");
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));

  const std::string aDir = BenchChild::MakeTempDir("vmx_stl_bench");
  if (aDir.empty())
  {
    return 1;
  }

  const long long aSmall = isQuick ? 100000 : 1000000;
  const std::vector<BenchFile> aFiles = {{"binary_1M.stl", aSmall, false},
                                         {"binary_5M.stl", isQuick ? 5 * aSmall : 5000000, false},
                                         {"text_1M.stl", aSmall, true}};
  int aNbMissed = 0;
  for (const BenchFile& aFile : aFiles)
  {
    const WavyGrid aGrid(aFile.Triangles);
    const std::string aPath = aDir + "/" + aFile.Name;
    const bool isWritten = aFile.IsText ? writeText(aPath, aGrid) : writeBinary(aPath, aGrid);
    if (!isWritten)
    {
      std::cerr << "cannot write " << aPath << "\n";
      ++aNbMissed;
      continue;
    }
    std::cout << aFile.Name << ": " << aGrid.NbTriangles() << " triangles, "
              << std::filesystem::file_size(aPath) / (1024 * 1024) << " MiB" << std::endl;

    for (int anAngle : {90, 45})
    {
      const Measure aPeer = bestOf(aRepeat, Reader::Peer, aPath, anAngle);
      const Measure aOurs = bestOf(aRepeat, Reader::Ours, aPath, anAngle);
      if (!aPeer.Ok || !aOurs.Ok)
      {
        std::cout << "  angle " << anAngle << ": read failed (RWStl " << aPeer.Ok << ", ours " << aOurs.Ok << ")\n";
        ++aNbMissed;
        continue;
      }
      const double aTimeRatio = aOurs.Seconds / std::max(aPeer.Seconds, 1e-9);
      const double aMemRatio = aOurs.PeakMiB / std::max(aPeer.PeakMiB, 1e-9);
      const double aTimeTarget = anAngle == 90 ? 1.25 : 1.5;
      bool isMet = aTimeRatio <= aTimeTarget;
      std::printf("  angle %d: RWStl %.3f s %.1f MiB %lld nodes | ours %.3f s %.1f MiB %lld nodes"
                  " | time x%.2f (target %.2f)",
                  anAngle, aPeer.Seconds, aPeer.PeakMiB, aPeer.Nodes, aOurs.Seconds, aOurs.PeakMiB, aOurs.Nodes,
                  aTimeRatio, aTimeTarget);
      if (anAngle == 90)
      {
        std::printf(" memory x%.2f (target 1.25)", aMemRatio);
        isMet = isMet && aMemRatio <= 1.25;
        // Merging always: both readers must give the same mesh.
        if (aOurs.Nodes != aPeer.Nodes || aOurs.Triangles != aPeer.Triangles || aOurs.Elements != aGrid.NbTriangles())
        {
          std::printf(" COUNTS DIFFER (ours %lld/%lld triangles)", aOurs.Triangles, aOurs.Elements);
          isMet = false;
        }
      }
      std::printf(" %s\n", isMet ? "ok" : "MISSED");
      std::fflush(stdout);
      aNbMissed += isMet ? 0 : 1;
    }
    std::filesystem::remove(aPath);
  }

  std::error_code anError;
  std::filesystem::remove_all(aDir, anError);
  return aNbMissed == 0 ? 0 : 1;
}
