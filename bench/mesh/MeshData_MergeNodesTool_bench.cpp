// Node merging of a triangle soup: MeshData_MergeNodesTool against OCCT's
// Poly_MergeNodesTool on the same wavy grid, in the same run.
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_MergeNodesTool.h"

#include <Poly_MergeNodesTool.hxx>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;

  //! Triangles of an n x n grid on a wavy surface, each with its own positions.
  const std::vector<Vec3f>& soup(int theSide)
  {
    static std::vector<Vec3f> aSoup;
    static int aSide = 0;
    if (aSide == theSide)
    {
      return aSoup;
    }
    aSide = theSide;
    aSoup.clear();
    aSoup.reserve(size_t(theSide) * theSide * 6);
    auto node = [](int i, int j)
    { return Vec3f(float(i), float(j), float(10.0 * std::sin(i * 0.05) * std::cos(j * 0.07))); };
    for (int i = 0; i < theSide; ++i)
    {
      for (int j = 0; j < theSide; ++j)
      {
        for (const Vec3f& aPnt :
             {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j), node(i + 1, j + 1), node(i, j + 1)})
        {
          aSoup.push_back(aPnt);
        }
      }
    }
    return aSoup;
  }

  void ourTool(benchmark::State& theState, MeshData_MergeSmoothAngle theMode)
  {
    const std::vector<Vec3f>& aSoup = soup(int(theState.range(0)));
    const int aNbTris = int(aSoup.size() / 3);
    for (auto _ : theState)
    {
      Handle(MeshData_Data) aMesh = new MeshData_Data();
      MeshData_MergeNodesTool aTool(aMesh.get(), theMode, aNbTris);
      for (size_t i = 0; i < aSoup.size(); i += 3)
      {
        aTool.TriangleNodes[0] = aSoup[i];
        aTool.TriangleNodes[1] = aSoup[i + 1];
        aTool.TriangleNodes[2] = aSoup[i + 2];
        aTool.PushTriangle();
      }
      theState.counters["nodes"] = aMesh->Nodes.Length();
      benchmark::DoNotOptimize(aMesh);
    }
    theState.SetItemsProcessed(theState.iterations() * aNbTris);
  }

  void occtTool(benchmark::State& theState, double theAngle)
  {
    const std::vector<Vec3f>& aSoup = soup(int(theState.range(0)));
    const int aNbTris = int(aSoup.size() / 3);
    for (auto _ : theState)
    {
      Poly_MergeNodesTool aTool(theAngle, 0.0, aNbTris);
      for (size_t i = 0; i < aSoup.size(); i += 3)
      {
        for (int k = 0; k < 3; ++k)
        {
          aTool.ChangeElementNode(k).SetCoord(aSoup[i + k].x(), aSoup[i + k].y(), aSoup[i + k].z());
        }
        aTool.PushLastTriangle();
      }
      Handle(Poly_Triangulation) aResult = aTool.Result();
      theState.counters["nodes"] = aResult->NbNodes();
      benchmark::DoNotOptimize(aResult);
    }
    theState.SetItemsProcessed(theState.iterations() * aNbTris);
  }
}

BENCHMARK_CAPTURE(ourTool, mode90, MeshData_MergeSmoothAngle_90)->Arg(700)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(occtTool, angle90, M_PI / 2)->Arg(700)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourTool, mode45, MeshData_MergeSmoothAngle_45)->Arg(700)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(occtTool, angle45, M_PI / 4)->Arg(700)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ourTool, mode0, MeshData_MergeSmoothAngle_0)->Arg(700)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
