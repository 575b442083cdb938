// Mass properties of a 3 M-triangle sphere: MeshData_MeshGProps against OCCT's
// BRepGProp_MeshProps on the same triangles, in the same run.
#include "mesh/MeshData_MeshGProps.h"

#include <BRepGProp_MeshProps.hxx>
#include <TopLoc_Location.hxx>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
  const int THE_NB_U = 1225; // 2 * 1225 * 1225 = 3.0 M triangles

  struct Sphere
  {
    Handle(MeshData_Data) Mesh;
    Handle(Poly_Triangulation) Tri;
  };

  //! A closed latitude/longitude grid on a sphere of radius 10 (poles included
  //! as degenerate triangles), as a mesh and as a plain triangulation twin.
  const Sphere& sphere()
  {
    static Sphere aSphere;
    if (!aSphere.Mesh.IsNull())
    {
      return aSphere;
    }
    const int aNbV = THE_NB_U + 1;
    aSphere.Mesh = new MeshData_Data();
    aSphere.Tri = new Poly_Triangulation(THE_NB_U * aNbV, 2 * THE_NB_U * THE_NB_U, false);
    for (int j = 0; j < aNbV; ++j)
    {
      const double aLat = M_PI * j / THE_NB_U - M_PI / 2;
      for (int i = 0; i < THE_NB_U; ++i)
      {
        const double aLon = 2 * M_PI * i / THE_NB_U;
        const NCollection_Vec3<float> aNode(float(10 * std::cos(aLat) * std::cos(aLon)),
                                            float(10 * std::cos(aLat) * std::sin(aLon)), float(10 * std::sin(aLat)));
        aSphere.Mesh->Nodes.Append(aNode);
        aSphere.Tri->SetNode(j * THE_NB_U + i + 1, gp_Pnt(aNode.x(), aNode.y(), aNode.z()));
      }
    }
    int aTriIndex = 1;
    for (int j = 0; j < THE_NB_U; ++j)
    {
      for (int i = 0; i < THE_NB_U; ++i)
      {
        const int a = j * THE_NB_U + i, b = j * THE_NB_U + (i + 1) % THE_NB_U;
        const int c = a + THE_NB_U, d = b + THE_NB_U;
        aSphere.Mesh->Elements.Append(NCollection_Vec4<int>(a, b, d, -1));
        aSphere.Mesh->Elements.Append(NCollection_Vec4<int>(a, d, c, -1));
        aSphere.Tri->SetTriangle(aTriIndex++, Poly_Triangle(a + 1, b + 1, d + 1));
        aSphere.Tri->SetTriangle(aTriIndex++, Poly_Triangle(a + 1, d + 1, c + 1));
      }
    }
    return aSphere;
  }

  void ourProps(benchmark::State& theState)
  {
    const Sphere& aSphere = sphere();
    for (auto _ : theState)
    {
      const MeshData_MeshGProps aProps(MeshData_MeshGProps::ObjectType_Volume, aSphere.Mesh, TopLoc_Location(),
                                       TopAbs_FORWARD, gp_Pnt(1, 2, 3));
      theState.counters["volume"] = aProps.Mass();
    }
  }

  void occtProps(benchmark::State& theState)
  {
    const Sphere& aSphere = sphere();
    for (auto _ : theState)
    {
      BRepGProp_MeshProps aProps(BRepGProp_MeshProps::Vinert);
      aProps.SetLocation(gp_Pnt(1, 2, 3));
      aProps.Perform(aSphere.Tri, TopLoc_Location(), TopAbs_FORWARD);
      theState.counters["volume"] = aProps.Mass();
    }
  }
}

BENCHMARK(ourProps)->Unit(benchmark::kMillisecond);
BENCHMARK(occtProps)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
