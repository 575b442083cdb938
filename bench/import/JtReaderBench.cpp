// JT mesh loading on the pool against the same loading forced onto one
// thread: a model made in memory of 2,000 faces of 5,000 triangles each,
// whose late-loaded levels copy one shared buffer (as a decoder builds a new
// object from the file's bytes). Each run is a child process of its own, so
// its peak memory is its own.
// Targets (one run, at least 4 logical processors): pool time <= 0.5 x the
// serial time; peak memory rise <= 1.3 x the bytes of the final meshes.
#include "ChildProcess.h"
#include "JtFixedSource.h"

#include "document/CadDocument.h"
#include "import/jt/JtReaderContext.h"

#include <BRep_Tool.hxx>
#include <OSD_Timer.hxx>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

namespace
{
  constexpr int THE_NB_FACES = 2000;
  constexpr int THE_GRID = 51; // 51 x 51 nodes, 50 x 50 x 2 = 5000 triangles

  //! The "file": one level's data, shared by every face.
  Handle(JtTriStripSet) makeGrid()
  {
    const Handle(JtTriStripSet) aSet = new JtTriStripSet();
    for (int i = 0; i < THE_GRID; ++i)
    {
      for (int j = 0; j < THE_GRID; ++j)
      {
        aSet->Positions.insert(aSet->Positions.end(), {float(i), float(j), float((i * j) % 7)});
        aSet->Normals.insert(aSet->Normals.end(), {0.0f, 0.0f, 1.0f});
      }
    }
    for (int i = 0; i + 1 < THE_GRID; ++i)
    {
      for (int j = 0; j + 1 < THE_GRID; ++j)
      {
        const int a = i * THE_GRID + j, b = a + 1, c = a + THE_GRID, d = c + 1;
        aSet->Indices.insert(aSet->Indices.end(), {a, b, d, a, d, c});
      }
    }
    return aSet;
  }

  class CopyingLoad : public JtLateLoaded
  {
  public:
    explicit CopyingLoad(const Handle(JtTriStripSet)& theData)
    : myData(theData)
    {
    }

    bool Load(const Handle(JtStream)&) override
    {
      const Handle(JtTriStripSet) aCopy = new JtTriStripSet();
      aCopy->Positions = myData->Positions;
      aCopy->Normals = myData->Normals;
      aCopy->Indices = myData->Indices;
      myObject = aCopy;
      return true;
    }

  private:
    Handle(JtTriStripSet) myData;
  };

  class BenchModel : public JtModel
  {
  public:
    Handle(JtStream) OpenStream() const override { return new JtStream("bench.jt"); }
  };

  Handle(JtModel) makeModel()
  {
    const Handle(JtModel) aModel = new BenchModel();
    aModel->NbLods = 1;
    const Handle(JtTriStripSet) aGrid = makeGrid();
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->Name = "bench";
    for (int aFace = 0; aFace < THE_NB_FACES; ++aFace)
    {
      const Handle(JtShapeNode) aLevel = new JtShapeNode();
      aLevel->ChangeLateLoads().push_back(new CopyingLoad(aGrid));
      const Handle(JtFaceTriangulation) aPlaceholder = new JtFaceTriangulation();
      aPlaceholder->ChangeLods().push_back(aLevel);
      aRoot->Faces.push_back(aPlaceholder);
    }
    aModel->Roots.push_back(aRoot);
    return aModel;
  }

  double residentMiB()
  {
    std::ifstream aStatm("/proc/self/statm");
    long aPages = 0, aResident = 0;
    aStatm >> aPages >> aResident;
    return double(aResident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  }

  struct RunResult
  {
    bool Ok;
    double Seconds;
    double BaseMiB;
    double MeshMiB;
  };

  RunResult runOnce(bool theToParallel)
  {
    RunResult aResult{false, 0.0, 0.0, 0.0};
    const Handle(JtModel) aModel = makeModel();
    JtModelSource::SetDefault(new JtFixedSource(aModel));
    const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    aResult.BaseMiB = residentMiB();
    JtReaderContext aContext;
    aContext.SetParallel(theToParallel);
    OSD_Timer aTimer;
    aTimer.Start();
    aResult.Ok = aContext.Perform(aDoc->Document(), "bench.jt", Message_ProgressRange());
    aResult.Seconds = aTimer.ElapsedTime();
    int64_t aBytes = 0;
    for (int aFace = 1; aFace <= aContext.Faces().Length(); ++aFace)
    {
      TopLoc_Location aLoc;
      const Handle(MeshData_Data) aMesh =
        Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(aContext.Faces().Value(aFace), aLoc));
      if (aMesh.IsNull())
      {
        aResult.Ok = false;
        continue;
      }
      aBytes += int64_t(aMesh->Nodes.Length() + aMesh->Normals.Length()) * int64_t(sizeof(MeshData_Data::Vec3f))
                + int64_t(aMesh->Elements.Length()) * int64_t(sizeof(MeshData_Data::Vec4i));
    }
    aResult.MeshMiB = double(aBytes) / (1024.0 * 1024.0);
    return aResult;
  }
} // namespace

int main()
{
  std::printf("JT loading: %d faces x %d triangles, %u logical processors\n", THE_NB_FACES,
              (THE_GRID - 1) * (THE_GRID - 1) * 2, std::thread::hardware_concurrency());
  RunResult aRuns[2];
  double aPeaks[2] = {0.0, 0.0};
  for (const bool isParallel : {false, true})
  {
    const int anIndex = isParallel ? 1 : 0;
    if (!BenchChild::RunForked([&] { return runOnce(isParallel); }, aRuns[anIndex], &aPeaks[anIndex])
        || !aRuns[anIndex].Ok)
    {
      std::printf("%s run failed\n", isParallel ? "pool" : "serial");
      return 1;
    }
    const double aRise = aPeaks[anIndex] - aRuns[anIndex].BaseMiB;
    std::printf("%-6s %8.3f s  peak rise %8.1f MiB  final meshes %8.1f MiB  rise/meshes %.2f\n",
                isParallel ? "pool" : "serial", aRuns[anIndex].Seconds, aRise, aRuns[anIndex].MeshMiB,
                aRise / aRuns[anIndex].MeshMiB);
  }
  const double aTimeRatio = aRuns[1].Seconds / aRuns[0].Seconds;
  const double aMemRatio = (aPeaks[1] - aRuns[1].BaseMiB) / aRuns[1].MeshMiB;
  const bool isTimeOk = std::thread::hardware_concurrency() < 4 || aTimeRatio <= 0.5;
  const bool isMemOk = aMemRatio <= 1.3;
  std::printf("pool/serial time %.2f (target <= 0.50%s), pool memory rise/meshes %.2f (target <= 1.30): %s\n",
              aTimeRatio, std::thread::hardware_concurrency() < 4 ? ", not checked below 4 processors" : "", aMemRatio,
              isTimeOk && isMemOk ? "met" : "NOT met");
  return isTimeOk && isMemOk ? 0 : 2;
}
