#pragma once

#include "mesh/MeshData_Data.h"

#include <Poly_Triangulation.hxx>

#include <cmath>

// A band of rings x sectors quads, closed around the sectors, each quad split
// into two triangles: the same nodes and triangles as a mesh and as a plain
// OCCT triangulation, so that our builders and OCCT's peers see one geometry.
struct RingGrid
{
  Handle(MeshData_Data) Mesh;
  Handle(Poly_Triangulation) Poly;

  // theNodeAt(ring, sector, position, normal) places node (ring, sector) of
  // the (rings + 1) x sectors nodes; normals are stored when theWithNormals.
  template <class NodeAt>
  RingGrid(int theRings, int theSectors, bool theWithNormals, NodeAt theNodeAt)
  : Mesh(new MeshData_Data()),
    Poly(new Poly_Triangulation((theRings + 1) * theSectors, 2 * theRings * theSectors, false, theWithNormals))
  {
    for (int aRing = 0; aRing <= theRings; ++aRing)
    {
      for (int aSector = 0; aSector < theSectors; ++aSector)
      {
        Graphic3d_Vec3 aPos, aNormal;
        theNodeAt(aRing, aSector, aPos, aNormal);
        Mesh->Nodes.Append(aPos);
        const int anIdx = Mesh->Nodes.Length();
        Poly->SetNode(anIdx, gp_Pnt(aPos.x(), aPos.y(), aPos.z()));
        if (theWithNormals)
        {
          Mesh->Normals.Append(aNormal);
          Poly->SetNormal(anIdx, aNormal);
        }
      }
    }
    int aTri = 1;
    for (int aRing = 0; aRing < theRings; ++aRing)
    {
      for (int aSector = 0; aSector < theSectors; ++aSector)
      {
        const int a = aRing * theSectors + aSector;
        const int b = aRing * theSectors + (aSector + 1) % theSectors;
        const int c = b + theSectors, d = a + theSectors;
        Mesh->Elements.Append(Graphic3d_Vec4i(a, d, c, -1));
        Mesh->Elements.Append(Graphic3d_Vec4i(a, c, b, -1));
        Poly->SetTriangle(aTri++, Poly_Triangle(a + 1, d + 1, c + 1));
        Poly->SetTriangle(aTri++, Poly_Triangle(a + 1, c + 1, b + 1));
      }
    }
  }
};

// Node placement of a UV sphere of theRadius over theRings x theSectors, for
// RingGrid: the poles are left out so that no triangle is degenerate.
inline auto SphereNodes(int theRings, int theSectors, float theRadius = 10.0f)
{
  return [=](int theRing, int theSector, Graphic3d_Vec3& thePos, Graphic3d_Vec3& theNormal)
  {
    const double aLat = M_PI * (0.001 + 0.998 * theRing / theRings);
    const double aLon = 2.0 * M_PI * theSector / theSectors;
    theNormal = Graphic3d_Vec3(float(std::sin(aLat) * std::cos(aLon)), float(std::sin(aLat) * std::sin(aLon)),
                               float(std::cos(aLat)));
    thePos = theNormal * theRadius;
  };
}
