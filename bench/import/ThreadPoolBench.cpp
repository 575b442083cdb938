// The JT reader's pool against OCCT's own parallel loop on the same work: 1000
// items, each filling a strategy-1 mesh of about 5000 triangles (a grid of 50
// x 50), run as the reader runs its jobs (opened on the pool, items taken by
// the calling thread too, the workers waited for). Compare the BM_Pool and
// BM_Occt rows of one run; the pool should stay within 1.25x of
// OSD_Parallel::For. BM_PoolEmptyJob is what opening and waiting for a job
// costs.
#include "import/ThreadPool.h"
#include "mesh/MeshData_Data.h"

#include <OSD_Parallel.hxx>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace
{
  constexpr int THE_NB_ITEMS = 1000;
  constexpr int THE_GRID = 51; // 51 x 51 nodes, 50 x 50 x 2 = 5000 triangles

  void fillMesh(int theItem, std::vector<Handle(MeshData_Data)>& theMeshes)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset);
    const int aNbNodes = THE_GRID * THE_GRID;
    const int aNbTris = (THE_GRID - 1) * (THE_GRID - 1) * 2;
    aMesh->Nodes.SetIncrement(aNbNodes);
    aMesh->Normals.SetIncrement(aNbNodes);
    aMesh->Elements.SetIncrement(aNbTris);
    int aNode = 0;
    for (int i = 0; i < THE_GRID; ++i)
    {
      for (int j = 0; j < THE_GRID; ++j, ++aNode)
      {
        const float aZ = float(std::sin(0.1 * i + theItem) * std::cos(0.1 * j));
        aMesh->Nodes.SetValue(aNode, MeshData_Data::Vec3f(float(i), float(j), aZ));
        aMesh->Normals.SetValue(aNode, MeshData_Data::Vec3f(0.0f, 0.0f, 1.0f));
      }
    }
    int anElem = 0;
    for (int i = 0; i + 1 < THE_GRID; ++i)
    {
      for (int j = 0; j + 1 < THE_GRID; ++j)
      {
        const int a = i * THE_GRID + j, b = a + 1, c = a + THE_GRID, d = c + 1;
        aMesh->Elements.SetValue(anElem++, MeshData_Data::Vec4i(a, b, d, -1));
        aMesh->Elements.SetValue(anElem++, MeshData_Data::Vec4i(a, d, c, -1));
      }
    }
    theMeshes[size_t(theItem)] = aMesh;
  }

  void BM_Serial(benchmark::State& theState)
  {
    for (auto _ : theState)
    {
      std::vector<Handle(MeshData_Data)> aMeshes(THE_NB_ITEMS);
      for (int anItem = 0; anItem < THE_NB_ITEMS; ++anItem)
      {
        fillMesh(anItem, aMeshes);
      }
      benchmark::DoNotOptimize(aMeshes.data());
    }
  }

  //! Runs the items of theFunctor as the JT reader runs its jobs.
  template <class Functor> void runJob(ThreadPool& thePool, Functor& theFunctor, int theNbItems)
  {
    ThreadPool::Job<Functor> aJob(theFunctor, 0, theNbItems);
    const bool isOpen = thePool.Open(aJob);
    aJob.Perform(thePool.NbWorkers());
    if (isOpen)
    {
      thePool.Wait();
    }
  }

  void BM_Pool(benchmark::State& theState)
  {
    const int aNbItems = int(theState.range(0));
    ThreadPool aPool;
    for (auto _ : theState)
    {
      std::vector<Handle(MeshData_Data)> aMeshes(static_cast<size_t>(aNbItems));
      auto aFunctor = [&aMeshes](int, int theItem) { fillMesh(theItem, aMeshes); };
      runJob(aPool, aFunctor, aNbItems);
      benchmark::DoNotOptimize(aMeshes.data());
    }
  }

  void BM_Occt(benchmark::State& theState)
  {
    const int aNbItems = int(theState.range(0));
    const bool aToUseOcctThreads = theState.range(1) != 0;
    const bool aWasOcct = OSD_Parallel::ToUseOcctThreads();
    OSD_Parallel::SetUseOcctThreads(aToUseOcctThreads);
    for (auto _ : theState)
    {
      std::vector<Handle(MeshData_Data)> aMeshes(static_cast<size_t>(aNbItems));
      OSD_Parallel::For(0, aNbItems, [&](int theItem) { fillMesh(theItem, aMeshes); });
      benchmark::DoNotOptimize(aMeshes.data());
    }
    OSD_Parallel::SetUseOcctThreads(aWasOcct);
  }

  void BM_PoolEmptyJob(benchmark::State& theState)
  {
    ThreadPool aPool;
    auto aFunctor = [](int, int) {};
    for (auto _ : theState)
    {
      runJob(aPool, aFunctor, 0);
    }
  }
} // namespace

BENCHMARK(BM_Serial)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pool)->Arg(THE_NB_ITEMS)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Occt)
  ->Args({THE_NB_ITEMS, 0})
  ->Args({THE_NB_ITEMS, 1})
  ->Args({200, 0})
  ->Unit(benchmark::kMillisecond)
  ->UseRealTime();
BENCHMARK(BM_PoolEmptyJob)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
