// Picking a face of millions of elements: MeshSensitive against OCCT's
// Select3D_SensitiveTriangulation (interior) over the same triangles.
// Build = construction plus BVH(); pick = 1000 point picks through Matches
// (hits and misses); peak = rise of the resident-set high-water mark.
#include "PeakMemory.h"
#include "RingGrid.h"
#include "meshprs/MeshSensitive.h"

#include <Graphic3d_Camera.hxx>
#include <Poly_Triangulation.hxx>
#include <SelectBasics_PickResult.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_SelectingVolumeManager.hxx>
#include <Select3D_SensitiveTriangulation.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
  // An annulus of rings x sectors quads split into triangles, gently waved, so
  // that picks land on it, beside it and in its hole (inside its box).
  constexpr int THE_RINGS   = 1024;
  constexpr int THE_SECTORS = 1024;
  constexpr int THE_NB_PICKS = 1000;
  constexpr int THE_WINDOW = 1000;

  struct Scene
  {
    RingGrid Grid;
    Handle(SelectMgr_EntityOwner) Owner;
    std::vector<SelectMgr_SelectingVolumeManager> Picks;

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
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  Handle(Select3D_SensitiveSet) makeOurs()
  {
    return new MeshSensitive(scene().Owner, scene().Grid.Mesh, TopLoc_Location());
  }

  Handle(Select3D_SensitiveSet) makePeer()
  {
    return new Select3D_SensitiveTriangulation(scene().Owner, scene().Grid.Poly, TopLoc_Location(), true);
  }

  template <class Maker>
  void buildBench(benchmark::State& theState, Maker theMaker)
  {
    scene();
    // The rise of the peak over one build, measured apart from the timing loop.
    theState.counters["peak_rise_MiB"] = PeakMemory::RiseMiB([&]()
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

  template <class Maker>
  void pickBench(benchmark::State& theState, Maker theMaker)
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
    const double aTriBytes  = double(sizeof(Poly_Triangle)) * aPoly->NbTriangles();
    theState.counters["poly_MiB"] = (aNodeBytes + aTriBytes) / (1024.0 * 1024.0);
  }
}

BENCHMARK(BM_Build_MeshSensitive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Build_OcctTriangulation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Pick1000_MeshSensitive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick1000_OcctTriangulation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OcctTriangulationData)->Iterations(1);

BENCHMARK_MAIN();
