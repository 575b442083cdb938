#include "mesh/MeshData_MeshGProps.h"

#include "mesh/MeshData_Tools.h"
#include "support/MeshTestPrint.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_MeshProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <OSD_File.hxx>
#include <OSD_Path.hxx>
#include <Standard_OutOfRange.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax2.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
  typedef NCollection_Vec3<float> Vec3f;
  typedef NCollection_Vec4<int> Vec4i;

  //! A mesh with the nodes and triangles of an OCCT triangulation.
  Handle(MeshData_Data) meshOf(const Handle(Poly_Triangulation)& theTri)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int i = 1; i <= theTri->NbNodes(); ++i)
    {
      const gp_Pnt aPnt = theTri->Node(i);
      aMesh->Nodes.Append(Vec3f(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z())));
    }
    for (int i = 1; i <= theTri->NbTriangles(); ++i)
    {
      int n1 = 0, n2 = 0, n3 = 0;
      theTri->Triangle(i).Get(n1, n2, n3);
      aMesh->Elements.Append(Vec4i(n1 - 1, n2 - 1, n3 - 1, -1));
    }
    return aMesh;
  }

  //! The same triangles as a plain triangulation with float-rounded nodes,
  //! so that OCCT's computation sees exactly what the mesh holds.
  Handle(Poly_Triangulation) twinOf(const MeshData_Data& theMesh)
  {
    Handle(Poly_Triangulation) aTri = new Poly_Triangulation(theMesh.Nodes.Length(), theMesh.Elements.Length(), false);
    for (int i = 0; i < theMesh.Nodes.Length(); ++i)
    {
      const Vec3f& aNode = theMesh.Nodes.Value(i);
      aTri->SetNode(i + 1, gp_Pnt(aNode.x(), aNode.y(), aNode.z()));
    }
    for (int i = 0; i < theMesh.Elements.Length(); ++i)
    {
      const Vec4i& e = theMesh.Elements.Value(i);
      aTri->SetTriangle(i + 1, Poly_Triangle(e[0] + 1, e[1] + 1, e[2] + 1));
    }
    return aTri;
  }

  struct Totals
  {
    GProp_GProps Ours;
    GProp_GProps Occt;
    int NbFaces = 0;
  };

  //! Sums per-face properties of the meshed shape, ours and OCCT's on the same triangles.
  Totals sumFaces(const TopoDS_Shape& theShape, int theType, const gp_Pnt& theRef)
  {
    Totals aTotals;
    aTotals.Ours = GProp_GProps(theRef);
    aTotals.Occt = GProp_GProps(theRef);
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      const TopoDS_Face& aFace = TopoDS::Face(aFaceIter.Current());
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation)& aTri = BRep_Tool::Triangulation(aFace, aLoc);
      if (aTri.IsNull())
      {
        continue;
      }
      ++aTotals.NbFaces;
      Handle(MeshData_Data) aMesh = meshOf(aTri);
      aTotals.Ours.Add(MeshData_MeshGProps(theType, aMesh, aLoc, aFace.Orientation(), theRef));

      BRepGProp_MeshProps anOcct(theType == 0 ? BRepGProp_MeshProps::Vinert : BRepGProp_MeshProps::Sinert);
      anOcct.SetLocation(theRef);
      anOcct.Perform(twinOf(*aMesh), aLoc, aFace.Orientation());
      aTotals.Occt.Add(anOcct);
    }
    return aTotals;
  }

  double maxAbs(const gp_Mat& theMat)
  {
    double aMax = 0.0;
    for (int r = 1; r <= 3; ++r)
    {
      for (int c = 1; c <= 3; ++c)
      {
        aMax = std::max(aMax, std::abs(theMat(r, c)));
      }
    }
    return aMax;
  }

  //! Relative differences of mass, centre (over the size) and inertia (over its largest entry).
  void expectClose(const GProp_GProps& theActual, const GProp_GProps& theExpected, double theTolMass,
                   double theTolInertia, double theSize)
  {
    EXPECT_NEAR(theActual.Mass(), theExpected.Mass(), theTolMass * std::abs(theExpected.Mass()));
    EXPECT_LE(theActual.CentreOfMass().Distance(theExpected.CentreOfMass()), theTolMass * theSize);
    const gp_Mat aDiff = theActual.MatrixOfInertia() - theExpected.MatrixOfInertia();
    EXPECT_LE(maxAbs(aDiff), theTolInertia * maxAbs(theExpected.MatrixOfInertia()));
  }

  //! Unit cube [0,1]^3 as six outward quads.
  Handle(MeshData_Data) unitCube()
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int i = 0; i < 8; ++i)
    {
      aMesh->Nodes.Append(Vec3f(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)));
    }
    // Corner i = x + 2y + 4z; each face counter-clockwise seen from outside.
    const Vec4i aFaces[6] = {Vec4i(0, 2, 3, 1), Vec4i(4, 5, 7, 6), Vec4i(0, 1, 5, 4),
                             Vec4i(2, 6, 7, 3), Vec4i(0, 4, 6, 2), Vec4i(1, 3, 7, 5)};
    for (const Vec4i& aFace : aFaces)
    {
      aMesh->Elements.Append(aFace);
    }
    return aMesh;
  }

  //! Path of a sample file of the occt-misc package. Under CI a missing file fails.
  std::string sampleFile(const char* theName)
  {
    const std::string aPath = std::string("/usr/share/opencascade/data/occ/") + theName;
    if (!OSD_File(OSD_Path(aPath.c_str())).Exists())
    {
      const char* aCi = std::getenv("CI");
      if (aCi != nullptr && std::string(aCi) == "true")
      {
        ADD_FAILURE() << "missing sample file " << aPath << " (package occt-misc)";
      }
      return std::string();
    }
    return aPath;
  }
}

TEST(MeshData_MeshGProps, MeshedSolidsMatchOcct)
{
  gp_Trsf aMove;
  aMove.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 0.4);
  aMove.SetTranslationPart(gp_Vec(3, -2, 1));
  struct Case
  {
    const char* Name;
    TopoDS_Shape Shape;
    double MinRadius; // smallest curvature radius; 0 for planar faces only
    double Size;
  };
  const Case aCases[] = {
    {"box", BRepPrimAPI_MakeBox(10, 20, 30).Shape(), 0.0, 30},
    {"sphere", BRepPrimAPI_MakeSphere(10).Shape(), 10.0, 20},
    {"torus off origin", BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(5, -3, 2), gp_Dir(0, 1, 1)), 20, 5).Shape(), 5.0, 50},
    // Faces under a location: nodes stay exact in float, the location applies in double.
    {"located box", BRepPrimAPI_MakeBox(gp_Pnt(1, 2, 3), 4, 5, 6).Shape().Moved(TopLoc_Location(aMove)), 0.0, 10},
  };
  // Fine enough to bound the error by the deflection, coarse enough to mesh in a second.
  const double aDefl = 0.01;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    BRepMesh_IncrementalMesh(aCase.Shape, aDefl, false, 0.1);
    const gp_Pnt aRef = MeshData_Tools::VertexBarycentre(aCase.Shape);
    for (int aType : {0, 1})
    {
      SCOPED_TRACE(aType == 0 ? "volume" : "area");
      const Totals aTotals = sumFaces(aCase.Shape, aType, aRef);
      ASSERT_GT(aTotals.NbFaces, 0);
      // (a) OCCT on the same triangles.
      expectClose(aTotals.Ours, aTotals.Occt, 1e-6, 1e-6, aCase.Size);
      // (b) the exact solid: the mesh's error follows the deflection.
      GProp_GProps anExact;
      if (aType == 0)
      {
        BRepGProp::VolumeProperties(aCase.Shape, anExact);
      }
      else
      {
        BRepGProp::SurfaceProperties(aCase.Shape, anExact);
      }
      const double aRel = aCase.MinRadius > 0.0 ? aDefl / aCase.MinRadius : 1e-9;
      expectClose(aTotals.Ours, anExact, 2.0 * aRel, 4.0 * aRel, aCase.Size);
    }
  }
}

TEST(MeshData_MeshGProps, SampleModelsMatchOcct)
{
  for (const char* aName : {"CrankArm.brep", "bottle.brep"})
  {
    SCOPED_TRACE(aName);
    const std::string aPath = sampleFile(aName);
    if (aPath.empty())
    {
      std::cout << "[  SKIPPED ] sample file " << aName << " not installed (package occt-misc)\n";
      continue;
    }
    TopoDS_Shape aShape;
    BRep_Builder aBuilder;
    ASSERT_TRUE(BRepTools::Read(aShape, aPath.c_str(), aBuilder));
    BRepMesh_IncrementalMesh(aShape, 0.5, false, 0.5);
    const gp_Pnt aRef = MeshData_Tools::VertexBarycentre(aShape);
    for (int aType : {0, 1})
    {
      const Totals aTotals = sumFaces(aShape, aType, aRef);
      ASSERT_GT(aTotals.NbFaces, 0);
      expectClose(aTotals.Ours, aTotals.Occt, 1e-6, 1e-6, 100.0);
    }
  }
}

TEST(MeshData_MeshGProps, UnitCubeUnderOrientationAndLocation)
{
  gp_Trsf aRigid;
  aRigid.SetRotation(gp_Ax1(gp_Pnt(1, 1, 1), gp_Dir(0, 1, 1)), 1.1);
  aRigid.SetTranslationPart(gp_Vec(-4, 2, 7));
  gp_Trsf aMirror;
  aMirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 3), gp_Dir(1, 0, 0)));
  struct Case
  {
    const char* Name;
    gp_Trsf Trsf;
    TopAbs_Orientation Orientation;
    double Volume;
  };
  const Case aCases[] = {
    {"identity", gp_Trsf(), TopAbs_FORWARD, 1.0},
    {"identity reversed", gp_Trsf(), TopAbs_REVERSED, -1.0},
    {"rigid", aRigid, TopAbs_FORWARD, 1.0},
    {"rigid reversed", aRigid, TopAbs_REVERSED, -1.0},
    // Mirrored points and flipped winding cancel.
    {"mirror", aMirror, TopAbs_FORWARD, 1.0},
    {"mirror reversed", aMirror, TopAbs_REVERSED, -1.0},
  };
  const Handle(MeshData_Data) aCube = unitCube();
  for (const Case& aCase : aCases)
  {
    for (const gp_Pnt& aRef : {gp_Pnt(0, 0, 0), gp_Pnt(12, -30, 4)})
    {
      SCOPED_TRACE(testing::Message() << aCase.Name << " ref " << aRef.X());
      const TopLoc_Location aLoc(aCase.Trsf);
      const MeshData_MeshGProps aVol(MeshData_MeshGProps::ObjectType_Volume, aCube, aLoc, aCase.Orientation, aRef);
      EXPECT_NEAR(aVol.Mass(), aCase.Volume, 1e-9);
      EXPECT_EQ(aVol.ObjectType(), 0);
      const gp_Pnt aCentre = gp_Pnt(0.5, 0.5, 0.5).Transformed(aCase.Trsf);
      EXPECT_LE(aVol.CentreOfMass().Distance(aCentre), 1e-9);
      // About the centre of mass: diag(1/6) for the unit cube (any rotation), signed with the volume.
      const gp_Mat anInertia = aVol.MatrixOfInertia();
      for (int r = 1; r <= 3; ++r)
      {
        for (int c = 1; c <= 3; ++c)
        {
          EXPECT_NEAR(anInertia(r, c), r == c ? aCase.Volume / 6.0 : 0.0, 1e-9) << r << "," << c;
        }
      }
      const MeshData_MeshGProps anArea(MeshData_MeshGProps::ObjectType_Area, aCube, aLoc, aCase.Orientation, aRef);
      EXPECT_NEAR(anArea.Mass(), 6.0, 1e-9);
      EXPECT_LE(anArea.CentreOfMass().Distance(aCentre), 1e-9);
    }
  }
}

TEST(MeshData_MeshGProps, SquareAsQuadOrTrianglesAndDegenerateInputs)
{
  Handle(MeshData_Data) aQuad = new MeshData_Data();
  for (const Vec3f& aNode : {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0)})
  {
    aQuad->Nodes.Append(aNode);
  }
  Handle(MeshData_Data) aTris = new MeshData_Data();
  aTris->Nodes = aQuad->Nodes;
  aQuad->Elements.Append(Vec4i(0, 1, 2, 3));
  aTris->Elements.Append(Vec4i(0, 1, 2, -1));
  aTris->Elements.Append(Vec4i(0, 2, 3, -1));
  for (const Handle(MeshData_Data)& aMesh : {aQuad, aTris})
  {
    for (TopAbs_Orientation anOri : {TopAbs_FORWARD, TopAbs_REVERSED})
    {
      const MeshData_MeshGProps aProps(MeshData_MeshGProps::ObjectType_Area, aMesh, TopLoc_Location(), anOri,
                                       gp_Pnt(3, 3, 3));
      EXPECT_NEAR(aProps.Mass(), 1.0, 1e-12);
      EXPECT_LE(aProps.CentreOfMass().Distance(gp_Pnt(0.5, 0.5, 0.0)), 1e-12);
    }
  }

  // Null mesh: nothing, about the given point.
  const MeshData_MeshGProps aNull(MeshData_MeshGProps::ObjectType_Volume, Handle(MeshData_Data)(), TopLoc_Location(),
                                  TopAbs_FORWARD, gp_Pnt(1, 2, 3));
  EXPECT_EQ(aNull.Mass(), 0.0);
  EXPECT_LE(aNull.CentreOfMass().Distance(gp_Pnt(1, 2, 3)), 1e-12);
  EXPECT_EQ(maxAbs(aNull.MatrixOfInertia()), 0.0);

  // Degenerate triangles add nothing.
  Handle(MeshData_Data) aFlat = new MeshData_Data();
  aFlat->Nodes = aQuad->Nodes;
  aFlat->Elements.Append(Vec4i(0, 1, 1, -1));
  aFlat->Elements.Append(Vec4i(2, 2, 2, 2));
  const MeshData_MeshGProps aFlatProps(MeshData_MeshGProps::ObjectType_Area, aFlat, TopLoc_Location(), TopAbs_FORWARD,
                                       gp_Pnt());
  EXPECT_EQ(aFlatProps.Mass(), 0.0);
  EXPECT_EQ(aFlatProps.CentreOfMass().Distance(gp_Pnt()), 0.0);

  // A non-finite node drops its triangles instead of making every sum NaN.
  Handle(MeshData_Data) aCube = unitCube();
  aCube->Nodes.Append(Vec3f(std::numeric_limits<float>::quiet_NaN(), 0, 0));
  aCube->Nodes.Append(Vec3f(std::numeric_limits<float>::infinity(), 0, 0));
  aCube->Elements.Append(Vec4i(0, 8, 1, -1));
  aCube->Elements.Append(Vec4i(0, 1, 2, 9));
  const MeshData_MeshGProps aCubeProps(MeshData_MeshGProps::ObjectType_Volume, aCube, TopLoc_Location(), TopAbs_FORWARD,
                                       gp_Pnt());
  EXPECT_NEAR(aCubeProps.Mass(), 1.0, 1e-9);
  EXPECT_EQ(aCubeProps.NbSkippedTriangles(), 2);
  EXPECT_LE(aCubeProps.CentreOfMass().Distance(gp_Pnt(0.5, 0.5, 0.5)), 1e-9);

  // A node outside the mesh is raised to the caller.
  aFlat->Elements.Append(Vec4i(0, 1, 40, -1));
  EXPECT_THROW(
    MeshData_MeshGProps(MeshData_MeshGProps::ObjectType_Area, aFlat, TopLoc_Location(), TopAbs_FORWARD, gp_Pnt()),
    Standard_OutOfRange);
}

TEST(MeshData_Tools, VertexBarycentre)
{
  // Two edges: the shared vertex B is visited twice.
  const gp_Pnt a(0, 0, 0), b(4, 0, 0), c(4, 8, 4);
  const TopoDS_Shape aWire = BRepBuilderAPI_MakePolygon(a, b, c).Shape();
  const gp_Pnt aBary = MeshData_Tools::VertexBarycentre(aWire);
  EXPECT_LE(aBary.Distance(gp_Pnt((a.XYZ() + 2.0 * b.XYZ() + c.XYZ()) / 4.0)), 1e-12);

  // Faces made from meshes alone have no vertex.
  TopoDS_Compound aComp;
  BRep_Builder aBuilder;
  aBuilder.MakeCompound(aComp);
  EXPECT_EQ(MeshData_Tools::VertexBarycentre(aComp).Distance(gp_Pnt()), 0.0);
  Handle(MeshData_Data) aMesh = unitCube();
  aBuilder.Add(aComp, MeshData_Data::MakeFace(aMesh));
  EXPECT_EQ(MeshData_Tools::VertexBarycentre(aComp).Distance(gp_Pnt()), 0.0);
}
