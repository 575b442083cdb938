#include "mesh/MeshData_Tools.h"

#include "mesh/MeshData_Data.h"
#include "support/MeshTestPrinter.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <Standard_OutOfRange.hxx>
#include <TopoDS_Compound.hxx>

#include "support/MeshTestPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;
  typedef NCollection_Vec4<int> Vec4i;

  //! Plane of the test polygons: tilted so that the projection step matters.
  const Vec3f THE_ORIGIN(1.0f, -2.0f, 0.5f);
  const Vec3f THE_DX(0.6f, 0.8f, 0.0f);
  const Vec3f THE_DY(-0.48f, 0.36f, 0.8f);

  Vec3f onPlane(double theX, double theY) { return THE_ORIGIN + THE_DX * float(theX) + THE_DY * float(theY); }

  NCollection_Array1<int> arrayOf(const std::vector<int>& theIndices, int theLower = 1)
  {
    NCollection_Array1<int> anArray(theLower, theLower + int(theIndices.size()) - 1);
    for (size_t i = 0; i < theIndices.size(); ++i)
    {
      anArray.SetValue(theLower + int(i), theIndices[i]);
    }
    return anArray;
  }

  //! Point-in-polygon by crossings, in the plane's own 2D coordinates.
  bool isInside(const std::vector<std::pair<double, double>>& thePoly, double theX, double theY)
  {
    bool isIn = false;
    for (size_t i = 0, j = thePoly.size() - 1; i < thePoly.size(); j = i++)
    {
      const auto& a = thePoly[i];
      const auto& b = thePoly[j];
      if ((a.second > theY) != (b.second > theY)
          && theX < (b.first - a.first) * (theY - a.second) / (b.second - a.second) + a.first)
      {
        isIn = !isIn;
      }
    }
    return isIn;
  }

  //! Signed area in the plane's 2D coordinates (positive counter-clockwise).
  double signedArea(const std::vector<std::pair<double, double>>& thePoly)
  {
    double anArea = 0.0;
    for (size_t i = 0, j = thePoly.size() - 1; i < thePoly.size(); j = i++)
    {
      anArea += thePoly[j].first * thePoly[i].second - thePoly[i].first * thePoly[j].second;
    }
    return anArea / 2.0;
  }
}

TEST(MeshData_Tools, TriangulatePolygonSplitsInsideWithItsWinding)
{
  typedef std::vector<std::pair<double, double>> Poly2d;
  Poly2d aPentagon;
  for (int i = 0; i < 5; ++i)
  {
    aPentagon.push_back({2.0 * std::cos(2 * M_PI * i / 5), 2.0 * std::sin(2 * M_PI * i / 5)});
  }
  const Poly2d aPentagonCw(aPentagon.rbegin(), aPentagon.rend());
  const Poly2d anL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  const Poly2d anLCw(anL.rbegin(), anL.rend());
  // A concave arrow head whose fan from node 0 would leave the polygon.
  const Poly2d anArrow = {{0, 1}, {3, 0}, {1, 1}, {3, 2}, {0, 1.01}};

  struct Case
  {
    const char* Name;
    Poly2d Polygon;
    int NbTriangles;
  };
  const Case aCases[] = {
    {"convex pentagon", aPentagon, 3},
    {"convex pentagon clockwise", aPentagonCw, 3},
    {"L hexagon", anL, 4},
    {"L hexagon clockwise", anLCw, 4},
    {"arrow", anArrow, 3},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    MeshData_Data aMesh;
    aMesh.Nodes.Append(Vec3f(99, 99, 99)); // node 0 unused: indices are not positions in the polygon
    std::vector<int> anIndices;
    for (const auto& aPnt : aCase.Polygon)
    {
      anIndices.push_back(aMesh.Nodes.Length());
      aMesh.Nodes.Append(onPlane(aPnt.first, aPnt.second));
    }
    const int aNb = MeshData_Tools::TriangulatePolygon(aMesh, arrayOf(anIndices));
    ASSERT_EQ(aNb, aCase.NbTriangles);
    ASSERT_EQ(aMesh.Elements.Length(), aNb);

    const double aPolyArea = signedArea(aCase.Polygon);
    double anAreaSum = 0.0;
    for (int e = 0; e < aNb; ++e)
    {
      const Vec4i& anElem = aMesh.Elements.Value(e);
      EXPECT_EQ(anElem[3], -1);
      Poly2d aTri2d;
      for (int k = 0; k < 3; ++k)
      {
        ASSERT_GE(anElem[k], 1);
        aTri2d.push_back(aCase.Polygon[anElem[k] - 1]);
      }
      const double aTriArea = signedArea(aTri2d);
      // Wound like the polygon.
      EXPECT_GT(aTriArea * aPolyArea, 0.0) << "element " << e;
      anAreaSum += aTriArea;
      const double aCx = (aTri2d[0].first + aTri2d[1].first + aTri2d[2].first) / 3.0;
      const double aCy = (aTri2d[0].second + aTri2d[1].second + aTri2d[2].second) / 3.0;
      EXPECT_TRUE(isInside(aCase.Polygon, aCx, aCy)) << "element " << e;
    }
    EXPECT_NEAR(anAreaSum, aPolyArea, 1e-4 * std::abs(aPolyArea));
  }
}

TEST(MeshData_Tools, TriangulatePolygonDegenerateInputs)
{
  MeshTestPrinterScope aScope;
  MeshData_Data aMesh;
  for (int i = 0; i < 6; ++i)
  {
    // All on one line, exactly: every cross product is 0 in float as well.
    aMesh.Nodes.Append(Vec3f(float(i), float(2 * i), float(3 * i)));
  }
  aMesh.Nodes.Append(onPlane(0, 0));
  aMesh.Nodes.Append(onPlane(1, 0));
  aMesh.Nodes.Append(onPlane(1, 1));
  aMesh.Nodes.Append(onPlane(0, 1));

  // Fewer than 3 nodes: nothing.
  EXPECT_EQ(MeshData_Tools::TriangulatePolygon(aMesh, arrayOf({0, 1})), 0);
  EXPECT_EQ(MeshData_Tools::TriangulatePolygon(aMesh, NCollection_Array1<int>()), 0);
  EXPECT_EQ(aMesh.Elements.Length(), 0);

  // Collinear: zero normal, no Delaunay triangle, the fan (degenerate triangles).
  EXPECT_EQ(MeshData_Tools::TriangulatePolygon(aMesh, arrayOf({0, 1, 2, 3, 4, 5})), 4);
  ASSERT_EQ(aMesh.Elements.Length(), 4);
  EXPECT_EQ(aMesh.Elements.Value(0), Vec4i(0, 1, 2, -1));
  EXPECT_EQ(aMesh.Elements.Value(3), Vec4i(0, 4, 5, -1));

  // A square listed twice around: coincident points merge, two triangles.
  aMesh.Elements.Clear();
  const int aNb = MeshData_Tools::TriangulatePolygon(aMesh, arrayOf({6, 7, 8, 9, 6, 7, 8, 9}));
  EXPECT_EQ(aNb, 2);
  EXPECT_EQ(aMesh.Elements.Length(), aNb);

  // A node outside the mesh is the caller's fault: raised, nothing appended.
  aMesh.Elements.Clear();
  EXPECT_THROW(MeshData_Tools::TriangulatePolygon(aMesh, arrayOf({0, 1, 2, 3, 100})), Standard_OutOfRange);
  EXPECT_EQ(aMesh.Elements.Length(), 0);
}

TEST(MeshData_Tools, HugePolygonIsSplitByFanWithWarning)
{
  MeshTestPrinterScope aScope;
  MeshData_Data aMesh;
  const int aNbNodes = MeshData_Tools::MaxDelaunayNodes() + 1;
  std::vector<int> anIndices;
  for (int i = 0; i < aNbNodes; ++i)
  {
    anIndices.push_back(i);
    aMesh.Nodes.Append(onPlane(std::cos(2 * M_PI * i / aNbNodes), std::sin(2 * M_PI * i / aNbNodes)));
  }
  EXPECT_EQ(MeshData_Tools::TriangulatePolygon(aMesh, arrayOf(anIndices)), aNbNodes - 2);
  EXPECT_EQ(aMesh.Elements.Value(0), Vec4i(0, 1, 2, -1));
  ASSERT_EQ(aScope.Printer->Entries.size(), 1u);
  EXPECT_EQ(aScope.Printer->Entries[0].Gravity, Message_Warning);
}

TEST(MeshData_Tools, TriangulatePolygonFan)
{
  MeshData_Data aMesh;
  EXPECT_EQ(MeshData_Tools::TriangulatePolygonFan(aMesh, arrayOf({4, 7, 9, 12}, 0)), 2);
  ASSERT_EQ(aMesh.Elements.Length(), 2);
  EXPECT_EQ(aMesh.Elements.Value(0), Vec4i(4, 7, 9, -1));
  EXPECT_EQ(aMesh.Elements.Value(1), Vec4i(4, 9, 12, -1));
  EXPECT_EQ(MeshData_Tools::TriangulatePolygonFan(aMesh, arrayOf({1, 2})), 0);
  EXPECT_EQ(MeshData_Tools::TriangulatePolygonFan(aMesh, arrayOf({1, 2, 3}, -5)), 1);
  EXPECT_EQ(aMesh.Elements.Value(2), Vec4i(1, 2, 3, -1));
}
