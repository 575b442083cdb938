// Shaded triangles of an exact shape of about a million triangles (64
// spherical faces): OcctShadedShape::FillTriangles, which the shape
// presentation uses, against OCCT's StdPrs_ShadedShape::FillTriangles, which
// it replaces. Normals are computed into the triangulations before timing, as
// the first display leaves them. The mirrored case places the same faces by a
// mirror, which only ours draws right side out.
#include "viewer/OcctShadedShape.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Ax2.hxx>
#include <gp_Sphere.hxx>

#include <benchmark/benchmark.h>

namespace
{
  struct Scene
  {
    TopoDS_Compound Spheres;
    TopoDS_Shape Mirrored;
    int NbTriangles = 0;

    Scene()
    {
      BRep_Builder aBuilder;
      aBuilder.MakeCompound(Spheres);
      for (int anIdx = 0; anIdx < 64; ++anIdx)
      {
        const gp_Ax3 aPlace(gp_Pnt(3.0 * (anIdx % 8), 3.0 * (anIdx / 8), 0.0), gp::DZ());
        aBuilder.Add(Spheres, BRepBuilderAPI_MakeFace(gp_Sphere(aPlace, 1.0)).Shape());
      }
      BRepMesh_IncrementalMesh(Spheres, 0.00025);
      gp_Trsf aMirror;
      aMirror.SetMirror(gp_Ax2(gp::Origin(), gp::DX()));
      Mirrored = Spheres.Moved(aMirror, false);
      // The first fill computes the normals into the triangulations.
      NbTriangles = StdPrs_ShadedShape::FillTriangles(Spheres)->EdgeNumber() / 3;
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  template <class Fill> void fillBench(benchmark::State& theState, const TopoDS_Shape& theShape, Fill theFill)
  {
    for (auto _ : theState)
    {
      Handle(Graphic3d_ArrayOfTriangles) anArray = theFill(theShape);
      benchmark::DoNotOptimize(anArray.get());
    }
    theState.counters["triangles"] = double(scene().NbTriangles);
  }

  void BM_Fill_OcctShadedShape(benchmark::State& theState)
  {
    fillBench(theState, scene().Spheres, &OcctShadedShape::FillTriangles);
  }
  void BM_Fill_OcctStdPrs(benchmark::State& theState)
  {
    fillBench(theState, scene().Spheres,
              [](const TopoDS_Shape& theShape) { return StdPrs_ShadedShape::FillTriangles(theShape); });
  }
  void BM_FillMirrored_OcctShadedShape(benchmark::State& theState)
  {
    fillBench(theState, scene().Mirrored, &OcctShadedShape::FillTriangles);
  }
  void BM_FillMirrored_OcctStdPrs(benchmark::State& theState)
  {
    fillBench(theState, scene().Mirrored,
              [](const TopoDS_Shape& theShape) { return StdPrs_ShadedShape::FillTriangles(theShape); });
  }
}

BENCHMARK(BM_Fill_OcctShadedShape)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Fill_OcctStdPrs)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillMirrored_OcctShadedShape)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FillMirrored_OcctStdPrs)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
