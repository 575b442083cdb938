// JT 8 reading against our binary STL reader, and the JT loading job on the
// pool against the same job forced onto one thread.
//
// 1. Reading, per triangle. All rows read conrod.jt or a binary STL file of
//    exactly the triangles of the meshes that reading conrod.jt makes (17,943,
//    each mesh once although the assembly places some several times; written
//    once into a temporary folder). The file is in the page cache after the
//    first iteration: no row waits for the disk.
//    "jt_read": the import task's reading of conrod.jt: a JtReader made for a
//      fresh document, Perform through the mesh driver with the file's parser
//      (the whole file read at once, table, scene graph, model), the
//      assembly written into the document (labels, names, colours,
//      locations) and the face meshes loaded as the reader loads them:
//      decoded, made into meshes and boxed on the pool's lasting workers
//      (half as many as levels, largest level first) while the calling
//      thread writes the assembly, then on the calling thread for what no
//      worker has taken, the workers waited for; on one processor all on the
//      calling thread; then the driver's checks of the nodes, counts and
//      metadata.
//    "stl_read/0" and "/45": the same for a StlReader on the STL file, with
//      node merging off ("0", its cheapest mode) and at its default ("45").
//    "jt_read_large" and "stl_read_large": the same reads (STL with merging
//      off) on a larger file: conrod's nine shape segments stored 12 times
//      over under GUIDs of their own, one tri-strip shape each in one part
//      (JtManyShapesFile.h), 215,316 triangles, and the binary STL file of
//      the triangles reading it gives. The per-file work (header, table,
//      scene graph, document) is spread over 12 times the triangles, as in
//      larger real files; the pool takes part as for jt_read, with all its
//      workers (108 levels).
//    "jt_decode": one stage of jt_read alone: the file's table and its nine
//      Shape LOD segments read and decoded into arrays on one thread; no
//      document, no mesh, no parser of the scene graph.
//    Document creation and the release of the document and the reader lie
//    outside the timed part of every row.
//    Target: jt_read per triangle <= stl_read/0 per triangle, and
//    jt_read_large <= stl_read_large. jt_decode
//    against stl_read/0 is printed for comparison with earlier figures; it
//    sets a stage against a whole read and is no target.
// 2. "pool_load/serial" and "pool_load/pool": JtReaderContext loads 2,000
//    faces whose levels are conrod's LOD segments (faces share the nine
//    segments in turn), each worker through its own stream on the real file.
//    Target on 4 or more logical processors: pool time <= 0.5 x serial.
// 3. "cpu_control/0" and "/1": plain arithmetic on one thread and on all,
//    the parallel speed the machine gives right now (other load takes it).
//
//   JtDecodeBench [--pairs=N] [Google Benchmark flags]
//
// Without --pairs the table runs once and the ratios come from the fastest
// repetition (the fastest median with --benchmark_report_aggregates_only).
// --pairs=N runs jt_read, stl_read/0, jt_decode, jt_read_large and
// stl_read_large in turn N times (A B A B:
// a change of machine load hits both sides of a pair alike) and prints each
// pair's ratio and their median, with the load average before and after.

#include "ChildProcess.h"
#include "JtFixedSource.h"
#include "JtManyShapesFile.h"

#include "document/CadDocument.h"
#include "import/jt/JtFile.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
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
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";
  const int THE_NB_POOL_FACES = 2000;
  //! Copies of conrod's shape segments in the larger file.
  const int THE_LARGE_COPIES = 12;

  //! Conrod's LOD segments and the STL file of the triangles its reading gives.
  struct Fixture
  {
    std::vector<JtTocEntry> LodEntries;
    size_t NbDecoded = 0;   //!< triangles of all LOD segments
    size_t NbTriangles = 0; //!< triangles of the meshes JtReader makes (each mesh once)
    std::string StlPath;
    std::string LargeJtPath;     //!< conrod's segments THE_LARGE_COPIES times over
    std::string LargeStlPath;    //!< the triangles reading LargeJtPath gives
    size_t NbLargeTriangles = 0; //!< of the meshes JtReader makes of LargeJtPath
    std::string Error;
  };

  //! Reads the file's table and its LOD segments; decodes them all.
  bool decodeFile(const char* thePath, size_t& theNbTriangles, std::string& theError)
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
    }
    return true;
  }

  //! JtReader on the file into theDoc, as the import task runs it; the
  //! reader is handed back so that the caller chooses when it is released.
  bool readJt(const Handle(CadDocument)& theDoc, Handle(JtReader)& theReader, const char* thePath = THE_CONROD)
  {
    theReader = new JtReader(theDoc, -1, FileFormat::JT);
    return theReader->Perform(thePath, Message_ProgressRange());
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

  //! Binary STL records of the triangles of every mesh in the document, each
  //! mesh once in its own coordinates: the triangles the JT file stores. A
  //! part placed several times is read once from JT but would be written
  //! out several times to STL; counting it once compares equal work. False
  //! when a face has no mesh.
  bool writeStl(const std::string& thePath, const Handle(CadDocument)& theDoc, size_t& theNbTriangles)
  {
    std::vector<uint8_t> aBuf(80, 0);
    putU32(aBuf, 0); // the count, set below
    theNbTriangles = 0;
    TDF_LabelSequence aFree;
    theDoc->ShapeTool()->GetFreeShapes(aFree);
    std::set<const MeshData_Data*> aWritten;
    for (const TDF_Label& aLabel : aFree)
    {
      for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabel), TopAbs_FACE); aFaceIter.More();
           aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
        if (aMesh.IsNull())
        {
          return false;
        }
        if (!aWritten.insert(aMesh.get()).second)
        {
          continue;
        }
        for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
        {
          const MeshData_Data::Vec4i& aNodes = aMesh->Elements.Value(anElem);
          for (int k = 0; k < 3; ++k)
          {
            putF32(aBuf, 0.0f);
          }
          for (int j = 0; j < 3; ++j)
          {
            const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(aNodes[j]);
            putF32(aBuf, aNode.x());
            putF32(aBuf, aNode.y());
            putF32(aBuf, aNode.z());
          }
          aBuf.push_back(0);
          aBuf.push_back(0);
          ++theNbTriangles;
        }
      }
    }
    for (int i = 0; i < 4; ++i)
    {
      aBuf[80 + size_t(i)] = uint8_t(theNbTriangles >> (8 * i));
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
      if (!decodeFile(THE_CONROD, aFixture.NbDecoded, aFixture.Error))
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
      JtModelSource::SetDefault(new JtModelReader());
      const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      Handle(JtReader) aReader;
      if (!readJt(aDoc, aReader))
      {
        aFixture.Error = "JtReader cannot read conrod.jt";
      }
      else if (!writeStl(aFixture.StlPath, aDoc, aFixture.NbTriangles) || aFixture.NbTriangles == 0)
      {
        aFixture.Error = "cannot write " + aFixture.StlPath;
      }
      else if (aFixture.NbTriangles != aFixture.NbDecoded)
      {
        // Conrod has one level per shape: reading keeps every decoded triangle.
        aFixture.Error = "JtReader keeps " + std::to_string(aFixture.NbTriangles) + " of the "
                         + std::to_string(aFixture.NbDecoded) + " decoded triangles";
      }
      if (!aFixture.Error.empty())
      {
        return aFixture;
      }
      aFixture.LargeJtPath = (aDir / "many.jt").string();
      aFixture.LargeStlPath = (aDir / "many.stl").string();
      const Handle(CadDocument) aLargeDoc = new CadDocument(CadDocument::CreateXCAFApp());
      if (!JtManyShapesFile::Write(THE_CONROD, THE_LARGE_COPIES, aFixture.LargeJtPath, aFixture.Error))
      {
        return aFixture;
      }
      if (!readJt(aLargeDoc, aReader, aFixture.LargeJtPath.c_str()))
      {
        aFixture.Error = "JtReader cannot read " + aFixture.LargeJtPath;
      }
      else if (!writeStl(aFixture.LargeStlPath, aLargeDoc, aFixture.NbLargeTriangles))
      {
        aFixture.Error = "cannot write " + aFixture.LargeStlPath;
      }
      else if (aFixture.NbLargeTriangles != size_t(THE_LARGE_COPIES) * aFixture.NbDecoded)
      {
        aFixture.Error =
          "JtReader makes " + std::to_string(aFixture.NbLargeTriangles) + " triangles of " + aFixture.LargeJtPath;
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
      if (!decodeFile(THE_CONROD, aNb, anError) || aNb != aFixture.NbDecoded)
      {
        theState.SkipWithError("decoding failed");
        return;
      }
    }
    theState.SetItemsProcessed(int64_t(theState.iterations()) * int64_t(aFixture.NbDecoded));
  }

  //! Times theRead into a new document per iteration, the reader made inside
  //! it; making the document and freeing both are left out, so that rows of
  //! different readers time the read alone.
  template <typename ReaderType, typename ReadFunction>
  void timeReads(benchmark::State& theState, size_t theNbTriangles, const char* theFailure, ReadFunction theRead)
  {
    for (auto _ : theState)
    {
      theState.PauseTiming();
      Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
      Handle(ReaderType) aReader;
      theState.ResumeTiming();
      if (!theRead(aDoc, aReader))
      {
        theState.SkipWithError(theFailure);
        return;
      }
      theState.PauseTiming();
      aReader.Nullify();
      aDoc.Nullify();
      theState.ResumeTiming();
    }
    theState.SetItemsProcessed(int64_t(theState.iterations()) * int64_t(theNbTriangles));
  }

  void BM_JtRead(benchmark::State& theState, bool theIsLarge)
  {
    const Fixture& aFixture = fixture();
    const char* aPath = theIsLarge ? aFixture.LargeJtPath.c_str() : THE_CONROD;
    const size_t aNbTriangles = theIsLarge ? aFixture.NbLargeTriangles : aFixture.NbTriangles;
    if (!aFixture.Error.empty())
    {
      theState.SkipWithError(aFixture.Error.c_str());
      return;
    }
    // The pool rows install a source of their own.
    JtModelSource::SetDefault(new JtModelReader());
    timeReads<JtReader>(theState, aNbTriangles, "JT reading failed",
                        [&](const Handle(CadDocument)& theDoc, Handle(JtReader)& theReader)
                        { return readJt(theDoc, theReader, aPath); });
  }

  void BM_StlRead(benchmark::State& theState, bool theIsLarge)
  {
    const Fixture& aFixture = fixture();
    const std::string& aPath = theIsLarge ? aFixture.LargeStlPath : aFixture.StlPath;
    const size_t aNbTriangles = theIsLarge ? aFixture.NbLargeTriangles : aFixture.NbTriangles;
    if (!aFixture.Error.empty())
    {
      theState.SkipWithError(aFixture.Error.c_str());
      return;
    }
    // The larger file's row reads with merging off only.
    const int64_t anAngle = theIsLarge ? 0 : theState.range(0);
    Interface_Static::SetCVal("read.stl.smoothangle2", std::to_string(anAngle).c_str());
    timeReads<StlReader>(theState, aNbTriangles, "STL reading failed",
                         [&](const Handle(CadDocument)& theDoc, Handle(StlReader)& theReader)
                         {
                           theReader = new StlReader(theDoc, -1, FileFormat::STL);
                           return theReader->Perform(aPath.c_str(), Message_ProgressRange());
                         });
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
  //! Keeps the fastest and the last time per iteration of every benchmark.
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
        Last[aRun.run_name.str()] = aSeconds;
      }
      ConsoleReporter::ReportRuns(theRuns);
    }

    std::map<std::string, double> Best;
    std::map<std::string, double> Last;
  };

  std::string loadText()
  {
    double aLoad[3] = {-1.0, -1.0, -1.0};
    char aText[64];
    if (::getloadavg(aLoad, 3) != 3)
    {
      return "unknown";
    }
    std::snprintf(aText, sizeof(aText), "%.2f %.2f %.2f", aLoad[0], aLoad[1], aLoad[2]);
    return aText;
  }

  //! Takes "--pairs=N" out of the arguments; 0 without it.
  int takePairs(int& theArgc, char** theArgv)
  {
    int aPairs = 0;
    int anOut = 1;
    for (int anArg = 1; anArg < theArgc; ++anArg)
    {
      if (std::strncmp(theArgv[anArg], "--pairs=", 8) == 0)
      {
        aPairs = std::max(0, std::atoi(theArgv[anArg] + 8));
        continue;
      }
      theArgv[anOut++] = theArgv[anArg];
    }
    theArgc = anOut;
    return aPairs;
  }

  //! jt_read, stl_read/0, jt_decode, jt_read_large and stl_read_large in
  //! turn, theNbPairs times; true when both median JT / STL ratios meet the
  //! target.
  bool runPairs(int theNbPairs, RatioReporter& theReporter)
  {
    const double aTri = double(fixture().NbTriangles), aLargeTri = double(fixture().NbLargeTriangles);
    const std::string aLoadBefore = loadText();
    std::vector<double> aReadRatios, aDecodeRatios, aLargeRatios;
    for (int aPair = 1; aPair <= theNbPairs; ++aPair)
    {
      for (const char* aRow : {"jt_read", "stl_read/0", "jt_decode", "jt_read_large", "stl_read_large"})
      {
        benchmark::RunSpecifiedBenchmarks(&theReporter, std::string("^") + aRow + "$");
      }
      const double aJt = theReporter.Last["jt_read"], aStl = theReporter.Last["stl_read/0"];
      const double aDecode = theReporter.Last["jt_decode"] / double(fixture().NbDecoded) * aTri;
      const double aLargeJt = theReporter.Last["jt_read_large"], aLargeStl = theReporter.Last["stl_read_large"];
      if (aJt <= 0.0 || aStl <= 0.0 || aDecode <= 0.0 || aLargeJt <= 0.0 || aLargeStl <= 0.0)
      {
        std::printf("pair %d failed\n", aPair);
        return false;
      }
      aReadRatios.push_back(aJt / aStl);
      aDecodeRatios.push_back(aDecode / aStl);
      aLargeRatios.push_back(aLargeJt / aLargeStl);
      std::printf("pair %d: per triangle JT read %.1f ns, STL read %.1f ns, JT decode stage %.1f ns; JT read / STL "
                  "%.2f, JT decode / STL %.2f; larger file: JT read %.1f ns, STL read %.1f ns, JT / STL %.2f\n",
                  aPair, 1e9 * aJt / aTri, 1e9 * aStl / aTri, 1e9 * aDecode / aTri, aReadRatios.back(),
                  aDecodeRatios.back(), 1e9 * aLargeJt / aLargeTri, 1e9 * aLargeStl / aLargeTri, aLargeRatios.back());
    }
    const double aMedian = BenchChild::Median(aReadRatios), aLargeMedian = BenchChild::Median(aLargeRatios);
    std::printf("load average (1, 5, 15 min) before %s, after %s; %u logical processors\n", aLoadBefore.c_str(),
                loadText().c_str(), std::thread::hardware_concurrency());
    std::printf("median of %d pairs: JT read / STL read per triangle %.2f (target <= 1.00): %s\n", theNbPairs, aMedian,
                aMedian <= 1.0 ? "met" : "NOT met");
    std::printf("median of %d pairs: larger file (%.0f triangles), JT read / STL read per triangle %.2f (target <= "
                "1.00): %s\n",
                theNbPairs, aLargeTri, aLargeMedian, aLargeMedian <= 1.0 ? "met" : "NOT met");
    std::printf("median of %d pairs: JT decode stage / STL read per triangle %.2f (not the same work: no target)\n",
                theNbPairs, BenchChild::Median(aDecodeRatios));
    return aMedian <= 1.0 && aLargeMedian <= 1.0;
  }
}

BENCHMARK_CAPTURE(BM_JtRead, conrod, false)->Name("jt_read")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StlRead, conrod, false)->Name("stl_read")->Arg(0)->Arg(45)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_JtRead, large, true)->Name("jt_read_large")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StlRead, large, true)->Name("stl_read_large")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JtDecode)->Name("jt_decode")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolLoad)->Name("pool_load")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CpuControl)->Name("cpu_control")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int theArgc, char** theArgv)
{
  STEPControl_Controller::Init();
  StlReader::StaticInit();
  JtReader::StaticInit();
  // The readers' per-file messages would bury the table.
  Message::DefaultMessenger()->ChangePrinters().Clear();
  const int aNbPairs = takePairs(theArgc, theArgv);
  benchmark::Initialize(&theArgc, theArgv);
  RatioReporter aReporter;
  bool isMet = true;
  if (aNbPairs > 0)
  {
    isMet = runPairs(aNbPairs, aReporter);
  }
  else
  {
    benchmark::RunSpecifiedBenchmarks(&aReporter);
  }
  benchmark::Shutdown();

  const Fixture& aFixture = fixture();
  std::error_code anIgnored;
  std::filesystem::remove_all(std::filesystem::path(aFixture.StlPath).parent_path(), anIgnored);
  if (aNbPairs > 0)
  {
    return isMet ? 0 : 2;
  }
  const double aJt = aReporter.Best["jt_read"], aDecode = aReporter.Best["jt_decode"];
  const double aLargeJt = aReporter.Best["jt_read_large"], aLargeStl = aReporter.Best["stl_read_large"];
  const double aStl0 = aReporter.Best["stl_read/0"], aStl45 = aReporter.Best["stl_read/45"];
  const double aSerial = aReporter.Best["pool_load/0/real_time"], aPool = aReporter.Best["pool_load/1/real_time"];
  const unsigned aNbCpu = std::thread::hardware_concurrency();
  const double aTri = double(aFixture.NbTriangles);
  if (aJt > 0.0 && aStl0 > 0.0)
  {
    std::printf("per triangle: JT read %.1f ns, STL read %.1f ns (merging off), %.1f ns (45 degrees)\n",
                1e9 * aJt / aTri, 1e9 * aStl0 / aTri, 1e9 * aStl45 / aTri);
    std::printf("JT read / STL read per triangle: %.2f (target <= 1.00): %s\n", aJt / aStl0,
                aJt <= aStl0 ? "met" : "NOT met");
    isMet = isMet && aJt <= aStl0;
  }
  if (aLargeJt > 0.0 && aLargeStl > 0.0)
  {
    const double aLargeTri = double(aFixture.NbLargeTriangles);
    std::printf("larger file, per triangle: JT read %.1f ns, STL read %.1f ns (merging off); JT / STL %.2f (target "
                "<= 1.00): %s\n",
                1e9 * aLargeJt / aLargeTri, 1e9 * aLargeStl / aLargeTri, aLargeJt / aLargeStl,
                aLargeJt <= aLargeStl ? "met" : "NOT met");
    isMet = isMet && aLargeJt <= aLargeStl;
  }
  if (aDecode > 0.0 && aStl0 > 0.0)
  {
    const double aDecodePerTri = aDecode / double(aFixture.NbDecoded);
    std::printf("JT decode stage %.1f ns per triangle, / STL read %.2f (not the same work: no target)\n",
                1e9 * aDecodePerTri, aDecodePerTri * aTri / aStl0);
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
