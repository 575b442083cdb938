// JT 8 mesh decoding against our binary STL reader, and the JT loading job
// on the pool against the same job forced onto one thread.
//
// 1. "jt_decode": reads conrod.jt's header, table of contents and its nine
//    Shape LOD segments and decodes them (17,943 triangles); "stl_read/0"
//    and "stl_read/45": StlReader on a binary STL file of exactly those
//    triangles (written once into a temporary folder), with node merging
//    off ("0", its cheapest mode) and at its default ("45"). Target: JT time
//    per triangle <= the STL reader's with merging off.
// 2. "pool_load/serial" and "pool_load/pool": JtReaderContext loads 2,000
//    faces whose levels are conrod's LOD segments (faces share the nine
//    segments in turn), each worker through its own stream on the real file.
//    Target on 4 or more logical processors: pool time <= 0.5 x serial.
// 3. "cpu_control/0" and "/1": plain arithmetic on one thread and on all,
//    the parallel speed the machine gives right now (other load takes it).
//
//   JtDecodeBench [--benchmark_repetitions=N] [other Google Benchmark flags]
//
// The ratios are printed after the table, from the fastest repetition (the
// fastest median with --benchmark_report_aggregates_only).

#include "JtFixedSource.h"

#include "document/CadDocument.h"
#include "import/jt/JtFile.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReaderContext.h"
#include "import/jt/JtShapeLod.h"
#include "import/mesh/StlReader.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressIndicator.hxx>
#include <STEPControl_Controller.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";
  const int THE_NB_POOL_FACES = 2000;

  //! Conrod's LOD segments and the STL file of their triangles.
  struct Fixture
  {
    std::vector<JtTocEntry> LodEntries;
    size_t NbTriangles = 0;
    std::string StlPath;
    std::string Error;
  };

  //! Reads the file's table and its LOD segments; decodes them all.
  bool decodeFile(const char* thePath, std::vector<Handle(JtShapeLodMesh)>* theMeshes, size_t& theNbTriangles,
                  std::string& theError)
  {
    JtFile aFile;
    if (!aFile.Open(thePath, theError))
    {
      return false;
    }
    theNbTriangles = 0;
    std::vector<uint8_t> aData;
    for (const JtTocEntry& anEntry : aFile.Toc())
    {
      if (anEntry.SegmentType() < JtSegmentType_ShapeLod0 || anEntry.SegmentType() > JtSegmentType_ShapeLod9)
      {
        continue;
      }
      Handle(Standard_Transient) aResult;
      if (!aFile.ReadSegment(anEntry, aData, theError)
          || !JtDecodeShapeLodSegment(aData.data(), aData.size(), aFile.Header().IsBigEndian,
                                      aFile.Header().MajorVersion, aResult, theError))
      {
        return false;
      }
      const Handle(JtShapeLodMesh) aMesh = Handle(JtShapeLodMesh)::DownCast(aResult);
      theNbTriangles += aMesh->Indices.size() / 3;
      if (theMeshes != nullptr)
      {
        theMeshes->push_back(aMesh);
      }
    }
    return true;
  }

  void putU32(std::vector<uint8_t>& theBuf, uint32_t theValue)
  {
    for (int i = 0; i < 4; ++i)
    {
      theBuf.push_back(uint8_t(theValue >> (8 * i)));
    }
  }

  void putF32(std::vector<uint8_t>& theBuf, float theValue)
  {
    uint32_t aBits;
    std::memcpy(&aBits, &theValue, 4);
    putU32(theBuf, aBits);
  }

  bool writeStl(const std::string& thePath, const std::vector<Handle(JtShapeLodMesh)>& theMeshes, size_t theNb)
  {
    std::vector<uint8_t> aBuf(80, 0);
    putU32(aBuf, uint32_t(theNb));
    for (const Handle(JtShapeLodMesh)& aMesh : theMeshes)
    {
      for (size_t t = 0; t < aMesh->Indices.size() / 3; ++t)
      {
        for (int k = 0; k < 3; ++k)
        {
          putF32(aBuf, 0.0f);
        }
        for (int j = 0; j < 3; ++j)
        {
          const float* aPos = &aMesh->Positions[3 * size_t(aMesh->Indices[3 * t + size_t(j)])];
          putF32(aBuf, aPos[0]);
          putF32(aBuf, aPos[1]);
          putF32(aBuf, aPos[2]);
        }
        aBuf.push_back(0);
        aBuf.push_back(0);
      }
    }
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    const bool isOk = std::fwrite(aBuf.data(), 1, aBuf.size(), aFile) == aBuf.size();
    return std::fclose(aFile) == 0 && isOk;
  }

  Fixture& fixture()
  {
    static Fixture THE_FIXTURE = []()
    {
      Fixture aFixture;
      std::vector<Handle(JtShapeLodMesh)> aMeshes;
      if (!decodeFile(THE_CONROD, &aMeshes, aFixture.NbTriangles, aFixture.Error))
      {
        return aFixture;
      }
      JtFile aFile;
      aFile.Open(THE_CONROD, aFixture.Error);
      for (const JtTocEntry& anEntry : aFile.Toc())
      {
        if (anEntry.SegmentType() >= JtSegmentType_ShapeLod0 && anEntry.SegmentType() <= JtSegmentType_ShapeLod9)
        {
          aFixture.LodEntries.push_back(anEntry);
        }
      }
      const std::filesystem::path aDir =
        std::filesystem::temp_directory_path() / ("jt_decode_bench_" + std::to_string(::getpid()));
      std::filesystem::create_directories(aDir);
      aFixture.StlPath = (aDir / "conrod.stl").string();
      if (!writeStl(aFixture.StlPath, aMeshes, aFixture.NbTriangles))
      {
        aFixture.Error = "cannot write " + aFixture.StlPath;
      }
      return aFixture;
    }();
    return THE_FIXTURE;
  }

  void BM_JtDecode(benchmark::State& theState)
  {
    const Fixture& aFixture = fixture();
    if (!aFixture.Error.empty())
    {
      theState.SkipWithError(aFixture.Error.c_str());
      return;
    }
    for (auto _ : theState)
    {
      size_t aNb = 0;
      std::string anError;
      if (!decodeFile(THE_CONROD, nullptr, aNb, anError) || aNb != aFixture.NbTriangles)
      {
        theState.SkipWithError("decoding failed");
        return;
      }
    }
    theState.SetItemsProcessed(int64_t(theState.iterations()) * int64_t(aFixture.NbTriangles));
  }

  void BM_StlRead(benchmark::State& theState)
  {
    const Fixture& aFixture = fixture();
    if (!aFixture.Error.empty())
    {
      theState.SkipWithError(aFixture.Error.c_str());
      return;
    }
    Interface_Static::SetCVal("read.stl.smoothangle2", std::to_string(theState.range(0)).c_str());
    for (auto _ : theState)
    {
      theState.PauseTiming();
      Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      theState.ResumeTiming();
      const Handle(StlReader) aReader = new StlReader(aDoc, -1, FileFormat::STL);
      if (!aReader->Perform(aFixture.StlPath.c_str(), Handle(Message_ProgressIndicator)()))
      {
        theState.SkipWithError("STL reading failed");
        return;
      }
      theState.PauseTiming();
      aDoc.Nullify();
      theState.ResumeTiming();
    }
    theState.SetItemsProcessed(int64_t(theState.iterations()) * int64_t(aFixture.NbTriangles));
  }

  //! Many faces over conrod's real segments, loaded through real streams.
  Handle(JtModel) manyShapeModel(const Fixture& theFixture)
  {
    const Handle(JtFileModel) aModel = new JtFileModel(THE_CONROD);
    aModel->NbLods = 1;
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->Name = "bench";
    for (int aFace = 0; aFace < THE_NB_POOL_FACES; ++aFace)
    {
      const JtTocEntry& anEntry = theFixture.LodEntries[size_t(aFace) % theFixture.LodEntries.size()];
      const Handle(JtShapeNode) aLevel = new JtShapeNode();
      aLevel->ChangeLateLoads().push_back(new JtLodSegment(anEntry.SegmentId, &anEntry, false, 8));
      const Handle(JtFaceTriangulation) aPlaceholder = new JtFaceTriangulation();
      aPlaceholder->ChangeLods().push_back(aLevel);
      aRoot->Faces.push_back(aPlaceholder);
    }
    aModel->Roots.push_back(aRoot);
    return Handle(JtModel)(aModel);
  }

  void BM_PoolLoad(benchmark::State& theState)
  {
    const Fixture& aFixture = fixture();
    if (!aFixture.Error.empty() || aFixture.LodEntries.empty())
    {
      theState.SkipWithError("no LOD segments");
      return;
    }
    const bool isParallel = theState.range(0) != 0;
    for (auto _ : theState)
    {
      theState.PauseTiming();
      JtModelSource::SetDefault(new JtFixedSource(manyShapeModel(aFixture)));
      Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      theState.ResumeTiming();
      {
        JtReaderContext aContext;
        aContext.SetParallel(isParallel);
        if (!aContext.Perform(aDoc->Document(), "conrod.jt", Message_ProgressRange())
            || aContext.Faces().Length() != THE_NB_POOL_FACES)
        {
          theState.SkipWithError("loading failed");
          return;
        }
        theState.PauseTiming();
      }
      aDoc.Nullify();
      theState.ResumeTiming();
    }
    theState.SetLabel(isParallel ? "pool" : "serial");
  }

  //! The same fixed arithmetic split over 1 or all logical processors: how
  //! much parallel speed the machine offers in this run, to read the pool
  //! ratio against (a busy machine cannot give the pool its cores).
  void BM_CpuControl(benchmark::State& theState)
  {
    const int aNbThreads = theState.range(0) != 0 ? int(std::max(1u, std::thread::hardware_concurrency())) : 1;
    const long THE_WORK = 200000000L;
    for (auto _ : theState)
    {
      std::vector<std::thread> aThreads;
      std::vector<double> aSums(size_t(aNbThreads), 0.0);
      for (int t = 0; t < aNbThreads; ++t)
      {
        aThreads.emplace_back(
          [&aSums, t, aNbThreads, THE_WORK]()
          {
            double aSum = 0.0;
            for (long i = t; i < THE_WORK; i += aNbThreads)
            {
              aSum += 1e-9 * double(i);
            }
            aSums[size_t(t)] = aSum;
          });
      }
      for (std::thread& aThread : aThreads)
      {
        aThread.join();
      }
      benchmark::DoNotOptimize(aSums);
    }
  }

  //! Keeps the fastest time per iteration of every benchmark for the ratios.
  class RatioReporter : public benchmark::ConsoleReporter
  {
  public:
    void ReportRuns(const std::vector<Run>& theRuns) override
    {
      for (const Run& aRun : theRuns)
      {
        // Single runs, or the medians when only aggregates are reported.
        const bool isMedian = aRun.run_type == Run::RT_Aggregate && aRun.aggregate_name == "median";
        if (aRun.error_occurred || aRun.iterations == 0 || (aRun.run_type != Run::RT_Iteration && !isMedian))
        {
          continue;
        }
        const double aSeconds = aRun.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(aRun.time_unit);
        double& aBest = Best[aRun.run_name.str()];
        aBest = aBest == 0.0 ? aSeconds : std::min(aBest, aSeconds);
      }
      ConsoleReporter::ReportRuns(theRuns);
    }

    std::map<std::string, double> Best;
  };
}

BENCHMARK(BM_JtDecode)->Name("jt_decode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StlRead)->Name("stl_read")->Arg(0)->Arg(45)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolLoad)->Name("pool_load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpuControl)->Name("cpu_control")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int theArgc, char** theArgv)
{
  STEPControl_Controller::Init();
  StlReader::StaticInit();
  // The readers' per-file messages would bury the table.
  Message::DefaultMessenger()->ChangePrinters().Clear();
  benchmark::Initialize(&theArgc, theArgv);
  RatioReporter aReporter;
  benchmark::RunSpecifiedBenchmarks(&aReporter);
  benchmark::Shutdown();

  const Fixture& aFixture = fixture();
  std::error_code anIgnored;
  std::filesystem::remove_all(std::filesystem::path(aFixture.StlPath).parent_path(), anIgnored);
  const double aJt = aReporter.Best["jt_decode"], aStl0 = aReporter.Best["stl_read/0"];
  const double aStl45 = aReporter.Best["stl_read/45"];
  const double aSerial = aReporter.Best["pool_load/0/real_time"], aPool = aReporter.Best["pool_load/1/real_time"];
  const unsigned aNbCpu = std::thread::hardware_concurrency();
  bool isMet = true;
  if (aJt > 0.0 && aStl0 > 0.0)
  {
    const double aTri = double(aFixture.NbTriangles);
    std::printf("per triangle: JT decode %.1f ns, STL read %.1f ns (merging off), %.1f ns (45 degrees)\n",
                1e9 * aJt / aTri, 1e9 * aStl0 / aTri, 1e9 * aStl45 / aTri);
    std::printf("JT / STL per triangle: %.2f (target <= 1.00): %s\n", aJt / aStl0, aJt <= aStl0 ? "met" : "NOT met");
    isMet = isMet && aJt <= aStl0;
  }
  if (aSerial > 0.0 && aPool > 0.0)
  {
    const bool isPoolOk = aNbCpu < 4 || aPool <= 0.5 * aSerial;
    std::printf("pool / serial loading of %d faces: %.2f on %u logical processors (target <= 0.50%s): %s\n",
                THE_NB_POOL_FACES, aPool / aSerial, aNbCpu, aNbCpu < 4 ? ", not checked below 4" : "",
                isPoolOk ? "met" : "NOT met");
    isMet = isMet && isPoolOk;
  }
  const double aCpu1 = aReporter.Best["cpu_control/0/real_time"], aCpuAll = aReporter.Best["cpu_control/1/real_time"];
  if (aCpu1 > 0.0 && aCpuAll > 0.0)
  {
    std::printf("machine now: plain arithmetic on %u threads runs %.1f x as fast as on one\n", aNbCpu, aCpu1 / aCpuAll);
  }
  return isMet ? 0 : 2;
}
