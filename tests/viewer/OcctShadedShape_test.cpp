#include "viewer/OcctShadedShape.h"

#include "common/FailCapture.h"
#include "meshprs/MeshPrsArrays.h"
#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <StdPrs_ShadedShape.hxx>
#include <TopExp_Explorer.hxx>
#include <gp_Ax2.hxx>
#include <gp_Quaternion.hxx>

#include <gtest/gtest.h>

#include <string>

namespace
{
  //! A block with a round hole (reversed and curved faces) and a sphere
  //! beside it, meshed.
  TopoDS_Shape blockAndSphere()
  {
    const TopoDS_Shape aBlock = BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 2, 3).Shape();
    const TopoDS_Shape aHole = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(1.5, 1, -1), gp::DZ()), 0.3, 5).Shape();
    const TopoDS_Shape aShape = ViewerTestKit::Compound(
      {BRepAlgoAPI_Cut(aBlock, aHole).Shape(), BRepPrimAPI_MakeSphere(gp_Pnt(3, 1, 2), 1.2).Shape()});
    BRepMesh_IncrementalMesh(aShape, 0.02);
    return aShape;
  }

  gp_Trsf turned()
  {
    gp_Trsf aTrsf;
    aTrsf.SetRotation(gp_Quaternion(gp_Vec(1, 2, 3), 0.7));
    aTrsf.SetTranslationPart(gp_Vec(1, -2, 3));
    return aTrsf;
  }

  //! theExpected's triangles, vertices and normals, in its order.
  void expectSameArrays(const Handle(Graphic3d_ArrayOfTriangles)& theActual,
                        const Handle(Graphic3d_ArrayOfTriangles)& theExpected)
  {
    ASSERT_FALSE(theActual.IsNull());
    ASSERT_FALSE(theExpected.IsNull());
    ASSERT_EQ(theActual->VertexNumber(), theExpected->VertexNumber());
    ASSERT_EQ(theActual->EdgeNumber(), theExpected->EdgeNumber());
    ASSERT_TRUE(theActual->HasVertexNormals());
    for (int aVertex = 1; aVertex <= theExpected->VertexNumber(); ++aVertex)
    {
      ASSERT_LT(theActual->Vertice(aVertex).Distance(theExpected->Vertice(aVertex)), 1e-5) << "vertex " << aVertex;
      const gp_Vec aNormalDiff = gp_Vec(theActual->VertexNormal(aVertex)) - gp_Vec(theExpected->VertexNormal(aVertex));
      ASSERT_LT(aNormalDiff.Magnitude(), 1e-5) << "normal " << aVertex;
    }
    for (int anEdge = 1; anEdge <= theExpected->EdgeNumber(); ++anEdge)
    {
      ASSERT_EQ(theActual->Edge(anEdge), theExpected->Edge(anEdge)) << "index " << anEdge;
    }
  }

  //! What a mirror makes of OCCT's triangles of the unplaced shape: every
  //! node and normal carried over by theMirror, every triangle turned over.
  Handle(Graphic3d_ArrayOfTriangles) mirrorImage(const TopoDS_Shape& theShape, const gp_Trsf& theMirror)
  {
    const Handle(Graphic3d_ArrayOfTriangles) aPlain = StdPrs_ShadedShape::FillTriangles(theShape);
    Handle(Graphic3d_ArrayOfTriangles) anImage =
      new Graphic3d_ArrayOfTriangles(aPlain->VertexNumber(), aPlain->EdgeNumber(), Graphic3d_ArrayFlags_VertexNormal);
    for (int aVertex = 1; aVertex <= aPlain->VertexNumber(); ++aVertex)
    {
      anImage->AddVertex(aPlain->Vertice(aVertex).Transformed(theMirror),
                         aPlain->VertexNormal(aVertex).Transformed(theMirror));
    }
    for (int anEdge = 1; anEdge + 2 <= aPlain->EdgeNumber(); anEdge += 3)
    {
      anImage->AddEdges(aPlain->Edge(anEdge), aPlain->Edge(anEdge + 2), aPlain->Edge(anEdge + 1));
    }
    return anImage;
  }

  struct Placement
  {
    const char* Name;
    gp_Trsf Trsf;
  };

  std::vector<Placement> mirrors()
  {
    gp_Trsf aPlane;
    aPlane.SetMirror(gp_Ax2(gp_Pnt(0.3, 0.1, 0), gp_Dir(1, 1, 0.2)));
    gp_Trsf aPoint;
    aPoint.SetMirror(gp_Pnt(-1, 2, 0.5));
    gp_Trsf aScaled;
    aScaled.SetScaleFactor(-2.0);
    aScaled.SetTranslationPart(gp_Vec(0, 0, 4));
    // (x, y, z) -> (0.5 - y, 0.25 - x, z + 0.75)
    gp_Trsf aMatrix;
    aMatrix.SetValues(0, -1, 0, 0.5, -1, 0, 0, 0.25, 0, 0, 1, 0.75);
    return {{"plane mirror", aPlane},
            {"point mirror", aPoint},
            {"scale -2", aScaled},
            {"matrix", aMatrix},
            {"mirror after a turn", turned() * aPlane}};
  }
}

TEST(OcctShadedShape, WithoutMirrorAsOcctFillsIt)
{
  const TopoDS_Shape aShape = blockAndSphere();
  gp_Trsf aScaled;
  aScaled.SetScale(gp_Pnt(1, 1, 1), 2.5);
  const Placement aCases[] = {{"unplaced", gp_Trsf()}, {"turned", turned()}, {"scaled", aScaled}};
  for (const Placement& aCase : aCases)
  {
    for (const bool isReversed : {false, true})
    {
      SCOPED_TRACE(std::string(aCase.Name) + (isReversed ? ", reversed" : ""));
      const TopoDS_Shape aPlaced = (isReversed ? aShape.Reversed() : aShape).Moved(aCase.Trsf, false);
      expectSameArrays(OcctShadedShape::FillTriangles(aPlaced), StdPrs_ShadedShape::FillTriangles(aPlaced));
    }
  }
}

TEST(OcctShadedShape, MirroredPlacementGivesTheMirrorImage)
{
  // OCCT turns the normals of a mirrored face but keeps its winding: inside out.
  const TopoDS_Shape aShape = blockAndSphere();
  for (const Placement& aMirror : mirrors())
  {
    for (const bool isReversed : {false, true})
    {
      SCOPED_TRACE(std::string(aMirror.Name) + (isReversed ? ", reversed" : ""));
      const TopoDS_Shape aUnplaced = isReversed ? aShape.Reversed() : aShape;
      expectSameArrays(OcctShadedShape::FillTriangles(aUnplaced.Moved(aMirror.Trsf, false)),
                       mirrorImage(aUnplaced, aMirror.Trsf));
    }
  }
  // A mirror inside a moved compound, placed by the product of both.
  gp_Trsf aShift;
  aShift.SetTranslation(gp_Vec(5, 0, 0));
  const gp_Trsf aMirror = mirrors().front().Trsf;
  const TopoDS_Shape aNested = ViewerTestKit::Compound({aShape.Moved(aMirror, false)}).Moved(aShift, false);
  expectSameArrays(OcctShadedShape::FillTriangles(aNested), mirrorImage(aShape, aShift * aMirror));
}

TEST(OcctShadedShape, NothingToShade)
{
  Handle(MeshData_Data) aMesh = ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});
  const TopoDS_Shape aCases[] = {
    TopoDS_Shape(),
    BRepPrimAPI_MakeBox(1, 1, 1).Shape(), // not meshed
    MeshData_Data::MakeFace(aMesh),       // a mesh of the mesh presentations
    ViewerTestKit::PlainFace(0),          // an empty triangulation
    BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape(),
  };
  for (const TopoDS_Shape& aShape : aCases)
  {
    EXPECT_TRUE(OcctShadedShape::FillTriangles(aShape).IsNull());
  }
  // A triangle over three nodes in a row shades nothing and is left out, so
  // is one naming a node that is not there.
  // (Normals are given: OCCT's own normal estimate would read the missing node.)
  Handle(Poly_Triangulation) aTris = new Poly_Triangulation(4, 4, false, true);
  const gp_Pnt aNodes[4] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(0, 1, 0), gp_Pnt(2, 0, 0)};
  for (int aNode = 1; aNode <= 4; ++aNode)
  {
    aTris->SetNode(aNode, aNodes[aNode - 1]);
    aTris->SetNormal(aNode, gp_Vec3f(0.0f, 0.0f, 1.0f));
  }
  aTris->SetTriangle(1, Poly_Triangle(1, 2, 3));
  aTris->SetTriangle(2, Poly_Triangle(1, 2, 4));
  aTris->SetTriangle(3, Poly_Triangle(1, 5, 3));
  aTris->SetTriangle(4, Poly_Triangle(0, 2, 3));
  TopoDS_Face aFace;
  BRep_Builder().MakeFace(aFace, aTris);
  const Handle(Graphic3d_ArrayOfTriangles) anArray = OcctShadedShape::FillTriangles(aFace);
  ASSERT_FALSE(anArray.IsNull());
  EXPECT_EQ(anArray->EdgeNumber(), 3);
}

TEST(OcctShadedShape, ArrayThatCannotBeAllocatedIsReported)
{
  const TopoDS_Shape aShape = blockAndSphere();
  TestKit::FailCapture aCapture;
  MeshPrsArrays::FailNextAllocations(1);
  EXPECT_TRUE(OcctShadedShape::FillTriangles(aShape).IsNull());
  ASSERT_EQ(aCapture.Messages().size(), 1u);
  EXPECT_EQ(aCapture.Messages().front().rfind("Not enough memory to display shape (", 0), 0u)
    << aCapture.Messages().front();
  EXPECT_FALSE(OcctShadedShape::FillTriangles(aShape).IsNull());
}

TEST(OcctShadedShape, GroupsAsOcctShadesAShape)
{
  // A closed solid (culled and capped), an open shell, a free edge and a
  // face without triangles: the same groups as OCCT's shaded presentation.
  const TopoDS_Shape aSolid = blockAndSphere();
  TopoDS_Shape anOpenFace;
  for (TopExp_Explorer aFaceIt(BRepPrimAPI_MakeBox(gp_Pnt(0, 5, 0), 1, 1, 1).Shape(), TopAbs_FACE); aFaceIt.More();
       aFaceIt.Next())
  {
    anOpenFace = aFaceIt.Current();
    break;
  }
  BRepMesh_IncrementalMesh(anOpenFace, 0.1);
  const TopoDS_Shape aCases[] = {
    aSolid,
    ViewerTestKit::Compound({aSolid, anOpenFace, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Shape(),
                             ViewerTestKit::PlainFace(0)}),
    anOpenFace,
  };
  const Handle(V3d_Viewer) aViewer = ViewerTestKit::NewHeadlessViewer();
  const Handle(Prs3d_Drawer) aDrawer = new OcctDefaultStyle();
  aDrawer->SetAutoTriangulation(false);
  aDrawer->SetFaceBoundaryDraw(false); // the caller's
  for (const TopoDS_Shape& aShape : aCases)
  {
    SCOPED_TRACE(int(aShape.ShapeType()));
    Handle(Prs3d_Presentation) anOurs = new Prs3d_Presentation(aViewer->StructureManager());
    Handle(Prs3d_Presentation) aPeer = new Prs3d_Presentation(aViewer->StructureManager());
    OcctShadedShape::Add(anOurs, aShape, aDrawer);
    StdPrs_ShadedShape::Add(aPeer, aShape, aDrawer, StdPrs_Volume_Autodetection);
    const std::vector<PrsInspect::Group> anOurGroups = PrsInspect::Groups(anOurs);
    const std::vector<PrsInspect::Group> aPeerGroups = PrsInspect::Groups(aPeer);
    ASSERT_EQ(anOurGroups.size(), aPeerGroups.size());
    for (size_t aGroup = 0; aGroup < aPeerGroups.size(); ++aGroup)
    {
      EXPECT_EQ(anOurGroups[aGroup].Closed, aPeerGroups[aGroup].Closed) << "group " << aGroup;
      ASSERT_EQ(anOurGroups[aGroup].Arrays.size(), aPeerGroups[aGroup].Arrays.size()) << "group " << aGroup;
      for (size_t anArray = 0; anArray < aPeerGroups[aGroup].Arrays.size(); ++anArray)
      {
        EXPECT_EQ(anOurGroups[aGroup].Arrays[anArray].Type, aPeerGroups[aGroup].Arrays[anArray].Type);
        EXPECT_EQ(anOurGroups[aGroup].Arrays[anArray].NbVertices, aPeerGroups[aGroup].Arrays[anArray].NbVertices);
        EXPECT_EQ(anOurGroups[aGroup].Arrays[anArray].NbIndices, aPeerGroups[aGroup].Arrays[anArray].NbIndices);
      }
    }
  }
}
