// Shaded arrays of a face of about 3 M triangles: MeshPrsBuilder::CreateShadedMesh
// (smooth, stored normals) against StdPrs_ShadedShape::FillTriangles over a plain
// triangulation of the same nodes, triangles and normals. Reported per call:
// time, bytes of the resulting array and rise of the peak resident set.
// Report-only: without stored normals, flat shading, mesh edges, face boundaries.
#include "PeakMemory.h"
#include "RingGrid.h"
#include "mesh/MeshData_Data.h"
#include "meshprs/MeshPrsBuilder.h"

#include <BRep_Builder.hxx>
#include <Graphic3d_Buffer.hxx>
#include <Graphic3d_IndexBuffer.hxx>
#include <Poly_Triangulation.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <TopoDS_Face.hxx>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
  // A UV sphere: 1225 x 1225 quads split into triangles, about 3 M triangles.
  constexpr int THE_RINGS = 1225;
  constexpr int THE_SECTORS = 1225;

  struct Scene
  {
    RingGrid WithNormals;
    RingGrid NoNormals;
    TopoDS_Face MeshFace;
    TopoDS_Face MeshNoNormalsFace;
    TopoDS_Face PolyFace;

    Scene()
    : WithNormals(THE_RINGS, THE_SECTORS, true, SphereNodes(THE_RINGS, THE_SECTORS)),
      NoNormals(THE_RINGS, THE_SECTORS, false, SphereNodes(THE_RINGS, THE_SECTORS))
    {
      MeshFace = MeshData_Data::MakeFace(WithNormals.Mesh);
      MeshNoNormalsFace = MeshData_Data::MakeFace(NoNormals.Mesh);
      BRep_Builder().MakeFace(PolyFace, WithNormals.Poly);
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  double arrayMiB(const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    if (theArray.IsNull())
    {
      return 0.0;
    }
    double aBytes = double(theArray->Attributes()->Size());
    if (!theArray->Indices().IsNull())
    {
      aBytes += double(theArray->Indices()->Size());
    }
    return aBytes / (1024.0 * 1024.0);
  }

  template <class Maker> void arrayBench(benchmark::State& theState, Maker theMaker)
  {
    scene();
    Handle(Graphic3d_ArrayOfPrimitives) aKept;
    theState.counters["peak_rise_MiB"] = PeakMemory::RiseMiB([&]() { aKept = theMaker(); });
    theState.counters["array_MiB"] = arrayMiB(aKept);
    aKept.Nullify();
    for (auto _ : theState)
    {
      Handle(Graphic3d_ArrayOfPrimitives) anArray = theMaker();
      benchmark::DoNotOptimize(anArray.get());
      theState.PauseTiming();
      anArray.Nullify();
      theState.ResumeTiming();
    }
  }

  MeshPrsBuilder::PrsProperties props(bool theIsSmooth)
  {
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = theIsSmooth;
    return aProps;
  }

  void BM_Smooth_CreateShadedMesh(benchmark::State& theState)
  {
    arrayBench(theState, []() { return MeshPrsBuilder::CreateShadedMesh(scene().MeshFace, props(true)); });
  }

  void BM_Smooth_OcctFillTriangles(benchmark::State& theState)
  {
    arrayBench(theState, []() { return StdPrs_ShadedShape::FillTriangles(scene().PolyFace); });
  }

  void BM_ReportOnly_NoNormals_CreateShadedMesh(benchmark::State& theState)
  {
    arrayBench(theState, []() { return MeshPrsBuilder::CreateShadedMesh(scene().MeshNoNormalsFace, props(true)); });
  }

  // FillTriangles keeps the normals it computes: each call gets a fresh copy
  // of the triangulation without normals, made outside the timing.
  void BM_ReportOnly_NoNormals_OcctFillTriangles(benchmark::State& theState)
  {
    scene();
    auto aFreshFace = []()
    {
      Handle(Poly_Triangulation) aCopy = scene().NoNormals.Poly->Copy();
      TopoDS_Face aFace;
      BRep_Builder().MakeFace(aFace, aCopy);
      return aFace;
    };
    TopoDS_Face aFace = aFreshFace();
    Handle(Graphic3d_ArrayOfPrimitives) aKept;
    theState.counters["peak_rise_MiB"] =
      PeakMemory::RiseMiB([&]() { aKept = StdPrs_ShadedShape::FillTriangles(aFace); });
    theState.counters["array_MiB"] = arrayMiB(aKept);
    aKept.Nullify();
    for (auto _ : theState)
    {
      theState.PauseTiming();
      aFace = aFreshFace();
      theState.ResumeTiming();
      Handle(Graphic3d_ArrayOfTriangles) anArray = StdPrs_ShadedShape::FillTriangles(aFace);
      benchmark::DoNotOptimize(anArray.get());
      theState.PauseTiming();
      anArray.Nullify();
      theState.ResumeTiming();
    }
  }

  void BM_ReportOnly_Flat_CreateShadedMesh(benchmark::State& theState)
  {
    arrayBench(theState, []() { return MeshPrsBuilder::CreateShadedMesh(scene().MeshFace, props(false)); });
  }

  void BM_ReportOnly_CreateMeshEdges(benchmark::State& theState)
  {
    arrayBench(theState, []() { return MeshPrsBuilder::CreateMeshEdges(scene().MeshFace); });
  }

  // The outline a selected mesh part is highlighted with, rebuilt at every
  // selection change.
  void BM_ReportOnly_CreateFaceBoundaries(benchmark::State& theState)
  {
    arrayBench(theState, []() { return MeshPrsBuilder::CreateFaceBoundaries(scene().MeshFace); });
  }
}

BENCHMARK(BM_Smooth_CreateShadedMesh)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Smooth_OcctFillTriangles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReportOnly_NoNormals_CreateShadedMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportOnly_NoNormals_OcctFillTriangles)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportOnly_Flat_CreateShadedMesh)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportOnly_CreateMeshEdges)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportOnly_CreateFaceBoundaries)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
