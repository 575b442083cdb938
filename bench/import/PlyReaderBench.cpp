// Timing of the PLY reader against assimp's PLY importer in the same run.
//
// Writes grids of triangles (vertex x, y, z, normals and uchar RGB; faces as
// "list uchar int") as binary little-endian, binary big-endian and text PLY
// into a temporary folder, reads each file in child processes (one process
// per read, so that the peak memory is that read's own) with PlyReader through
// the mesh-import driver and with Assimp::Importer::ReadFile(path, 0), keeps
// the best of N runs, checks that both give the same vertex and face counts,
// and prints the ratios against the targets: time within 1.25 x assimp for
// binary files, 1.5 x for text, peak memory within 1.0 x. The folder is
// removed at the end.
//
//   PlyReaderBench [--quick] [--repeat N]
//
// --quick uses 100 k and 300 k faces per file instead of 1 M and 3 M.
//
// Peak memory is the growth of the resident set over what the child inherits
// from this process (the peak is reset in the child through
// /proc/self/clear_refs); the absolute peak is printed beside it.

#include "document/CadDocument.h"
#include "import/UnitsTools.h"
#include "import/mesh/PlyReader.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <Message_ProgressIndicator.hxx>
#include <OSD_Timer.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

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
    double PeakMiB = 0.0; //!< absolute resident peak
    double OwnMiB = 0.0;  //!< peak growth over the resident size at the start
    long long Vertices = 0;
    long long Faces = 0;
  };

  enum class Reader
  {
    Ours,
    Assimp
  };

  enum class Encoding
  {
    BinaryLE,
    BinaryBE,
    Text
  };

  //! An indicator that shows nothing: the reader's progress and break polling
  //! run as they do under the import task.
  class SilentProgress : public Message_ProgressIndicator
  {
  protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
  };

  //! Grid of nx x ny quads over a gentle wave, each cut into two triangles.
  class Grid
  {
  public:
    explicit Grid(long long theNbFaces)
    {
      // Twice as long as wide: nx = 2 ny, 2 nx ny faces.
      myNy = std::max(1, int(std::lround(std::sqrt(double(theNbFaces) / 4.0))));
      myNx = std::max(1, int((theNbFaces / 2 + myNy - 1) / myNy));
    }

    long long NbVertices() const { return (long long)(myNx + 1) * (myNy + 1); }
    long long NbFaces() const { return 2LL * myNx * myNy; }

    struct Vertex
    {
      float Pos[3];
      float Normal[3];
      unsigned char Rgb[3];
    };

    //! Calls theFunc(vertex) row by row.
    template <class Func> void ForEachVertex(Func theFunc) const
    {
      for (int j = 0; j <= myNy; ++j)
      {
        for (int i = 0; i <= myNx; ++i)
        {
          const double x = i * 0.5, y = j * 0.5;
          const double dzdx = 3.0 * 0.05 * std::cos(x * 0.05) * std::cos(y * 0.07);
          const double dzdy = -3.0 * 0.07 * std::sin(x * 0.05) * std::sin(y * 0.07);
          const double aLen = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0);
          Vertex aVert;
          aVert.Pos[0] = float(x);
          aVert.Pos[1] = float(y);
          aVert.Pos[2] = float(3.0 * std::sin(x * 0.05) * std::cos(y * 0.07));
          aVert.Normal[0] = float(-dzdx / aLen);
          aVert.Normal[1] = float(-dzdy / aLen);
          aVert.Normal[2] = float(1.0 / aLen);
          aVert.Rgb[0] = (unsigned char)(i * 255 / myNx);
          aVert.Rgb[1] = (unsigned char)(j * 255 / myNy);
          aVert.Rgb[2] = 128;
          theFunc(aVert);
        }
      }
    }

    //! Calls theFunc(a, b, c) with 0-based vertex indices for every triangle.
    template <class Func> void ForEachFace(Func theFunc) const
    {
      for (int j = 0; j < myNy; ++j)
      {
        for (int i = 0; i < myNx; ++i)
        {
          const int a = j * (myNx + 1) + i, b = a + 1, c = b + myNx + 1, d = a + myNx + 1;
          theFunc(a, b, c);
          theFunc(a, c, d);
        }
      }
    }

  private:
    int myNx = 1;
    int myNy = 1;
  };

  //! Buffered writer of binary values in the file's byte order.
  class BinaryOut
  {
  public:
    BinaryOut(FILE* theFile, bool theIsBigEndian)
    : myFile(theFile),
      myIsBigEndian(theIsBigEndian)
    {
    }
    ~BinaryOut() { Flush(); }

    void Put(const void* theValue, size_t theSize)
    {
      const unsigned char* aBytes = static_cast<const unsigned char*>(theValue);
      // The host is little-endian.
      for (size_t aByte = 0; aByte < theSize; ++aByte)
      {
        myBuf.push_back(aBytes[myIsBigEndian ? theSize - 1 - aByte : aByte]);
      }
      if (myBuf.size() >= (1u << 20))
      {
        Flush();
      }
    }

    void Flush()
    {
      if (!myBuf.empty())
      {
        myIsOk = std::fwrite(myBuf.data(), 1, myBuf.size(), myFile) == myBuf.size() && myIsOk;
        myBuf.clear();
      }
    }

    bool IsOk() const { return myIsOk; }

  private:
    FILE* myFile;
    bool myIsBigEndian;
    bool myIsOk = true;
    std::vector<unsigned char> myBuf;
  };

  bool writePly(const std::string& thePath, const Grid& theGrid, Encoding theEncoding)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    const char* aFormat = theEncoding == Encoding::Text       ? "ascii"
                          : theEncoding == Encoding::BinaryBE ? "binary_big_endian"
                                                              : "binary_little_endian";
    std::fprintf(aFile,
                 "ply\nformat %s 1.0\ncomment vmx benchmark grid\nelement vertex %lld\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "property float nx\nproperty float ny\nproperty float nz\n"
                 "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                 "element face %lld\nproperty list uchar int vertex_indices\nend_header\n",
                 aFormat, theGrid.NbVertices(), theGrid.NbFaces());
    bool isOk = true;
    if (theEncoding == Encoding::Text)
    {
      theGrid.ForEachVertex(
        [&](const Grid::Vertex& theVert)
        {
          std::fprintf(aFile, "%g %g %g %g %g %g %d %d %d\n", theVert.Pos[0], theVert.Pos[1], theVert.Pos[2],
                       theVert.Normal[0], theVert.Normal[1], theVert.Normal[2], theVert.Rgb[0], theVert.Rgb[1],
                       theVert.Rgb[2]);
        });
      theGrid.ForEachFace([&](int a, int b, int c) { std::fprintf(aFile, "3 %d %d %d\n", a, b, c); });
    }
    else
    {
      BinaryOut anOut(aFile, theEncoding == Encoding::BinaryBE);
      theGrid.ForEachVertex(
        [&](const Grid::Vertex& theVert)
        {
          for (float aValue : theVert.Pos)
            anOut.Put(&aValue, sizeof(aValue));
          for (float aValue : theVert.Normal)
            anOut.Put(&aValue, sizeof(aValue));
          for (unsigned char aValue : theVert.Rgb)
            anOut.Put(&aValue, 1);
        });
      const unsigned char aThree = 3;
      theGrid.ForEachFace(
        [&](int a, int b, int c)
        {
          anOut.Put(&aThree, 1);
          for (int32_t anIndex : {a, b, c})
            anOut.Put(&anIndex, sizeof(anIndex));
        });
      anOut.Flush();
      isOk = anOut.IsOk();
    }
    return std::fclose(aFile) == 0 && isOk;
  }

  //! A "Vm...:  N kB" field of /proc/self/status, in MiB; 0 when absent.
  double statusMiB(const char* theField)
  {
    std::ifstream aStatus("/proc/self/status");
    const std::string aKey = std::string(theField) + ":";
    for (std::string aLine; std::getline(aStatus, aLine);)
    {
      if (aLine.compare(0, aKey.size(), aKey) == 0)
      {
        return std::atof(aLine.c_str() + aKey.size()) / 1024.0;
      }
    }
    return 0.0;
  }

  //! Resets the resident peak to the current size (Linux 4.0 and later).
  bool resetPeak()
  {
    std::ofstream aClear("/proc/self/clear_refs");
    aClear << "5";
    aClear.flush();
    return aClear.good();
  }

  void countOurs(const Handle(CadDocument)& theDoc, Measure& theMeasure)
  {
    TDF_LabelSequence aRoots;
    theDoc->ShapeTool()->GetFreeShapes(aRoots);
    for (const TDF_Label& aRoot : aRoots)
    {
      for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aRoot), TopAbs_FACE); aFaceIter.More();
           aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
        if (!aMesh.IsNull())
        {
          theMeasure.Vertices += aMesh->Nodes.Length();
          theMeasure.Faces += aMesh->Elements.Length();
        }
      }
    }
  }

  //! The read itself, in the child process.
  Measure readInChild(Reader theReader, const std::string& thePath)
  {
    Measure aRes;
    const bool isReset = resetPeak();
    const double aStartMiB = statusMiB("VmRSS");
    OSD_Timer aTimer;
    if (theReader == Reader::Assimp)
    {
      Assimp::Importer anImporter;
      aTimer.Start();
      const aiScene* aScene = anImporter.ReadFile(thePath, 0);
      aTimer.Stop();
      aRes.Ok = aScene != nullptr;
      for (unsigned int aMesh = 0; aRes.Ok && aMesh < aScene->mNumMeshes; ++aMesh)
      {
        aRes.Vertices += aScene->mMeshes[aMesh]->mNumVertices;
        aRes.Faces += aScene->mMeshes[aMesh]->mNumFaces;
      }
    }
    else
    {
      aTimer.Start();
      const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      const Handle(PlyReader) aReader = new PlyReader(aDoc, -1, FileFormat::PLY);
      aRes.Ok = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)(new SilentProgress()));
      aTimer.Stop();
      countOurs(aDoc, aRes);
    }
    aRes.Seconds = aTimer.ElapsedTime();
    aRes.PeakMiB = statusMiB("VmHWM");
    aRes.OwnMiB = isReset ? aRes.PeakMiB - aStartMiB : aRes.PeakMiB;
    return aRes;
  }

  //! One read in a child process, so that its peak memory is its own.
  Measure runChild(Reader theReader, const std::string& thePath)
  {
    Measure aRes;
    if (!BenchChild::RunForked([&] { return readInChild(theReader, thePath); }, aRes))
    {
      aRes.Ok = false;
    }
    return aRes;
  }

  //! Best time and best peaks of theRepeat runs; not ok when any run failed.
  Measure bestOf(int theRepeat, Reader theReader, const std::string& thePath)
  {
    return BenchChild::BestOf<Measure>(theRepeat, [&] { return runChild(theReader, thePath); },
                                       {&Measure::Seconds, &Measure::PeakMiB, &Measure::OwnMiB});
  }

  struct BenchFile
  {
    std::string Name;
    long long Faces;
    Encoding Enc;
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
  STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
  UnitsTools::InitStatic();
  PlyReader::StaticInit();
  Interface_Static::SetCVal("read.ply.unit", "MM");
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));

  const std::string aDir = BenchChild::MakeTempDir("vmx_ply_bench");
  if (aDir.empty())
  {
    return 1;
  }

  const long long aSmall = isQuick ? 100000 : 1000000;
  std::vector<BenchFile> aFiles;
  for (long long aFaces : {aSmall, 3 * aSmall})
  {
    const std::string aSize = isQuick ? std::to_string(aFaces / 1000) + "k" : std::to_string(aFaces / 1000000) + "M";
    aFiles.push_back({"binary_le_" + aSize + ".ply", aFaces, Encoding::BinaryLE});
    aFiles.push_back({"binary_be_" + aSize + ".ply", aFaces, Encoding::BinaryBE});
    aFiles.push_back({"text_" + aSize + ".ply", aFaces, Encoding::Text});
  }
  int aNbMissed = 0;
  for (const BenchFile& aFile : aFiles)
  {
    const Grid aGrid(aFile.Faces);
    const std::string aPath = aDir + "/" + aFile.Name;
    if (!writePly(aPath, aGrid, aFile.Enc))
    {
      std::cerr << "cannot write " << aPath << "\n";
      ++aNbMissed;
      continue;
    }
    std::printf("%s: %lld vertices, %lld faces, %.0f MiB\n", aFile.Name.c_str(), aGrid.NbVertices(), aGrid.NbFaces(),
                double(std::filesystem::file_size(aPath)) / (1024.0 * 1024.0));
    std::fflush(stdout);

    const Measure aPeer = bestOf(aRepeat, Reader::Assimp, aPath);
    const Measure aOurs = bestOf(aRepeat, Reader::Ours, aPath);
    std::filesystem::remove(aPath);
    if (!aPeer.Ok || !aOurs.Ok)
    {
      std::printf("  read failed (assimp %d, ours %d) MISSED\n", int(aPeer.Ok), int(aOurs.Ok));
      ++aNbMissed;
      continue;
    }

    const double aTimeTarget = aFile.Enc == Encoding::Text ? 1.5 : 1.25;
    const double aMemTarget = 1.0;
    const double aTimeRatio = aOurs.Seconds / std::max(aPeer.Seconds, 1e-9);
    const double aMemRatio = aOurs.OwnMiB / std::max(aPeer.OwnMiB, 1e-9);
    std::printf("  assimp %.3f s %.1f MiB (peak %.1f) | ours %.3f s %.1f MiB (peak %.1f)"
                " | time x%.2f (target %.2f) memory x%.2f (target %.2f)",
                aPeer.Seconds, aPeer.OwnMiB, aPeer.PeakMiB, aOurs.Seconds, aOurs.OwnMiB, aOurs.PeakMiB, aTimeRatio,
                aTimeTarget, aMemRatio, aMemTarget);
    bool isMet = aTimeRatio <= aTimeTarget && aMemRatio <= aMemTarget;
    // Both readers must see the file's mesh as it is.
    if (aOurs.Vertices != aPeer.Vertices || aOurs.Faces != aPeer.Faces || aOurs.Vertices != aGrid.NbVertices()
        || aOurs.Faces != aGrid.NbFaces())
    {
      std::printf(" COUNTS DIFFER (assimp %lld/%lld, ours %lld/%lld)", aPeer.Vertices, aPeer.Faces, aOurs.Vertices,
                  aOurs.Faces);
      isMet = false;
    }
    std::printf(" %s\n", isMet ? "ok" : "MISSED");
    std::fflush(stdout);
    aNbMissed += isMet ? 0 : 1;
  }

  std::error_code anError;
  std::filesystem::remove_all(aDir, anError);
  return aNbMissed == 0 ? 0 : 1;
}
