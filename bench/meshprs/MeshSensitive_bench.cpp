// Picking a face of millions of elements: MeshSensitive against OCCT's
// Select3D_SensitiveTriangulation (interior) over the same triangles.
// Build = construction plus BVH(); pick = 1000 point picks through Matches
// (hits and misses); peak = rise of the resident-set high-water mark.
//
// Load and first pick of a 4 M-triangle face with the hierarchy deferred
// (MeshBvhQueue, as the program runs): Load = what the import task spends
// (construction plus BVH(), which only queues); the FirstPick cases time one
// pick alone: OnDemand right after the load, before any release (the pick
// tests every element); AfterWorker after the released worker finished;
// WhileWorker right after the release, while the worker builds.
#include "PeakMemory.h"
#include "RingGrid.h"
#include "meshprs/MeshBvhQueue.h"
#include "meshprs/MeshSensitive.h"

#include <Graphic3d_Camera.hxx>
#include <Poly_Triangulation.hxx>
#include <Select3D_SensitiveTriangulation.hxx>
#include <SelectBasics_PickResult.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_SelectingVolumeManager.hxx>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
  // An annulus of rings x sectors quads split into triangles, gently waved, so
  // that picks land on it, beside it and in its hole (inside its box).
  constexpr int THE_RINGS = 1024;
  constexpr int THE_SECTORS = 1024;
  constexpr int THE_NB_PICKS = 1000;
  constexpr int THE_WINDOW = 1000;

  struct Scene
  {
    RingGrid Grid;
    Handle(SelectMgr_EntityOwner) Owner;
    std::vector<SelectMgr_SelectingVolumeManager> Picks;
    SelectMgr_SelectingVolumeManager HitPick; // at a point of the band

    Scene()
    : Grid(THE_RINGS, THE_SECTORS, false,
           [](int theRing, int theSector, Graphic3d_Vec3& thePos, Graphic3d_Vec3&)
           {
             const double aRadius = 0.3 + 0.7 * theRing / THE_RINGS;
             const double anAngle = 2.0 * M_PI * theSector / THE_SECTORS;
             thePos = Graphic3d_Vec3(float(aRadius * std::cos(anAngle)), float(aRadius * std::sin(anAngle)),
                                     float(0.1 * aRadius * std::sin(5.0 * anAngle)));
           }),
      Owner(new SelectMgr_EntityOwner())
    {
      Handle(Graphic3d_Camera) aCamera = new Graphic3d_Camera();
      aCamera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
      aCamera->SetCenter(gp_Pnt(0, 0, 0));
      aCamera->SetEye(gp_Pnt(0.2, -0.3, 10));
      aCamera->SetUp(gp::DY());
      aCamera->OrthogonalizeUp();
      aCamera->SetScale(2.2);
      aCamera->SetZRange(1.0, 100.0);
      std::mt19937 aRandom(7);
      std::uniform_real_distribution<double> aPixel(0.0, double(THE_WINDOW));
      Picks.resize(THE_NB_PICKS);
      for (SelectMgr_SelectingVolumeManager& aMgr : Picks)
      {
        aMgr.InitPointSelectingVolume(gp_Pnt2d(aPixel(aRandom), aPixel(aRandom)));
        aMgr.SetPixelTolerance(2);
        aMgr.SetCamera(aCamera);
        aMgr.SetWindowSize(THE_WINDOW, THE_WINDOW);
        aMgr.BuildSelectingVolume();
      }
      const gp_Pnt aNdc = aCamera->Project(gp_Pnt(0.65, 0.0, 0.0));
      HitPick.InitPointSelectingVolume(
        gp_Pnt2d((aNdc.X() + 1.0) * 0.5 * THE_WINDOW, (1.0 - aNdc.Y()) * 0.5 * THE_WINDOW));
      HitPick.SetPixelTolerance(2);
      HitPick.SetCamera(aCamera);
      HitPick.SetWindowSize(THE_WINDOW, THE_WINDOW);
      HitPick.BuildSelectingVolume();
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  // The same annulus with twice the rings: 4 M triangles.
  const Handle(MeshData_Data)& bigMesh()
  {
    static RingGrid theGrid(2 * THE_RINGS, THE_SECTORS, false,
                            [](int theRing, int theSector, Graphic3d_Vec3& thePos, Graphic3d_Vec3&)
                            {
                              const double aRadius = 0.3 + 0.7 * theRing / (2 * THE_RINGS);
                              const double anAngle = 2.0 * M_PI * theSector / THE_SECTORS;
                              thePos =
                                Graphic3d_Vec3(float(aRadius * std::cos(anAngle)), float(aRadius * std::sin(anAngle)),
                                               float(0.1 * aRadius * std::sin(5.0 * anAngle)));
                            });
    return theGrid.Mesh;
  }

  enum class FirstPick
  {
    None,        // load only
    OnDemand,    // before any release
    AfterWorker, // the worker built first
    WhileWorker  // while the worker builds
  };

  // Times the load (construction plus BVH()) with deferring on, or one pick
  // alone after it as theCase says.
  void deferredBench(benchmark::State& theState, FirstPick theCase)
  {
    bigMesh();
    scene();
    MeshBvhQueue::SetDeferring(true);
    int aNbHits = 0;
    for (auto _ : theState)
    {
      if (theCase != FirstPick::None)
      {
        theState.PauseTiming();
      }
      Handle(Select3D_SensitiveSet) aSet = new MeshSensitive(scene().Owner, bigMesh(), TopLoc_Location());
      aSet->BVH();
      if (theCase != FirstPick::None)
      {
        if (theCase != FirstPick::OnDemand)
        {
          MeshBvhQueue::Release();
        }
        if (theCase == FirstPick::AfterWorker)
        {
          MeshBvhQueue::WaitReleased();
        }
        theState.ResumeTiming();
        SelectBasics_PickResult aResult;
        aNbHits += aSet->Matches(scene().HitPick, aResult) ? 1 : 0;
      }
      theState.PauseTiming();
      MeshBvhQueue::Release();
      MeshBvhQueue::WaitReleased();
      aSet.Nullify();
      theState.ResumeTiming();
    }
    MeshBvhQueue::SetDeferring(false);
    theState.counters["triangles"] = double(bigMesh()->Elements.Length());
    theState.counters["hits"] = aNbHits;
  }

  // The same load with the hierarchy built at once (deferring off).
  void BM_Load4M_Eager(benchmark::State& theState)
  {
    bigMesh();
    for (auto _ : theState)
    {
      Handle(Select3D_SensitiveSet) aSet = new MeshSensitive(scene().Owner, bigMesh(), TopLoc_Location());
      aSet->BVH();
      theState.PauseTiming();
      aSet.Nullify();
      theState.ResumeTiming();
    }
  }
  void BM_Load4M_Deferred(benchmark::State& theState) { deferredBench(theState, FirstPick::None); }
  void BM_FirstPick4M_OnDemand(benchmark::State& theState) { deferredBench(theState, FirstPick::OnDemand); }
  void BM_FirstPick4M_AfterWorker(benchmark::State& theState) { deferredBench(theState, FirstPick::AfterWorker); }
  void BM_FirstPick4M_WhileWorker(benchmark::State& theState) { deferredBench(theState, FirstPick::WhileWorker); }

  Handle(Select3D_SensitiveSet) makeOurs()
  {
    return new MeshSensitive(scene().Owner, scene().Grid.Mesh, TopLoc_Location());
  }

  Handle(Select3D_SensitiveSet) makePeer()
  {
    return new Select3D_SensitiveTriangulation(scene().Owner, scene().Grid.Poly, TopLoc_Location(), true);
  }

  template <class Maker> void buildBench(benchmark::State& theState, Maker theMaker)
  {
    scene();
    // The rise of the peak over one build, measured apart from the timing loop.
    theState.counters["peak_rise_MiB"] = PeakMemory::RiseMiB(
      [&]()
      {
        Handle(Select3D_SensitiveSet) aSet = theMaker();
        aSet->BVH();
      });
    for (auto _ : theState)
    {
      Handle(Select3D_SensitiveSet) aSet = theMaker();
      aSet->BVH();
      benchmark::DoNotOptimize(aSet.get());
      theState.PauseTiming();
      aSet.Nullify();
      theState.ResumeTiming();
    }
    theState.counters["triangles"] = double(scene().Grid.Poly->NbTriangles());
  }

  template <class Maker> void pickBench(benchmark::State& theState, Maker theMaker)
  {
    Handle(Select3D_SensitiveSet) aSet = theMaker();
    aSet->BVH();
    int aNbHits = 0;
    for (auto _ : theState)
    {
      aNbHits = 0;
      for (SelectMgr_SelectingVolumeManager& aMgr : scene().Picks)
      {
        SelectBasics_PickResult aResult;
        aNbHits += aSet->Matches(aMgr, aResult) ? 1 : 0;
      }
    }
    // Time per iteration in ms equals the time per pick in microseconds.
    theState.counters["hits"] = aNbHits;
  }

  void BM_Build_MeshSensitive(benchmark::State& theState) { buildBench(theState, makeOurs); }
  void BM_Build_OcctTriangulation(benchmark::State& theState) { buildBench(theState, makePeer); }
  void BM_Pick1000_MeshSensitive(benchmark::State& theState) { pickBench(theState, makeOurs); }
  void BM_Pick1000_OcctTriangulation(benchmark::State& theState) { pickBench(theState, makePeer); }

  // The peer's own triangulation (which a mesh face does not need) is reported apart.
  void BM_OcctTriangulationData(benchmark::State& theState)
  {
    const Handle(Poly_Triangulation)& aPoly = scene().Grid.Poly;
    for (auto _ : theState)
    {
      benchmark::DoNotOptimize(aPoly->NbNodes());
    }
    const double aNodeBytes = double(aPoly->InternalNodes().Stride()) * aPoly->NbNodes();
    const double aTriBytes = double(sizeof(Poly_Triangle)) * aPoly->NbTriangles();
    theState.counters["poly_MiB"] = (aNodeBytes + aTriBytes) / (1024.0 * 1024.0);
  }
}

BENCHMARK(BM_Build_MeshSensitive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Build_OcctTriangulation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pick1000_MeshSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick1000_OcctTriangulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctTriangulationData)->Iterations(1);

BENCHMARK(BM_Load4M_Eager)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load4M_Deferred)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPick4M_OnDemand)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPick4M_AfterWorker)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPick4M_WhileWorker)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
