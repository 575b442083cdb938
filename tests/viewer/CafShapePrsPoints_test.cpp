#include "viewer/CafShapePrs.h"

#include "common/FailCapture.h"
#include "meshprs/MeshPrsArrays.h"
#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"
#include "viewer/OcctDisplayMode.h"

#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <PrsMgr_Presentation.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
  typedef ViewerTestKit::Scene<> Scene;

  // theNbNodes points spread over a sphere of radius 1 around theCentre, no
  // elements: a mesh as a point-cloud file gives it (free nodes never computed).
  Handle(MeshData_Data) sphereCloud(int theNbNodes, const gp_Pnt& theCentre)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    const double aGolden = M_PI * (3.0 - std::sqrt(5.0));
    for (int aNode = 0; aNode < theNbNodes; ++aNode)
    {
      const double aZ = 1.0 - 2.0 * (aNode + 0.5) / theNbNodes;
      const double aRadius = std::sqrt(1.0 - aZ * aZ);
      const double anAngle = aGolden * aNode;
      aMesh->Nodes.Append(Graphic3d_Vec3(float(theCentre.X() + aRadius * std::cos(anAngle)),
                                         float(theCentre.Y() + aRadius * std::sin(anAngle)),
                                         float(theCentre.Z() + aZ)));
    }
    return aMesh;
  }

  Handle(CafShapePrs) displayed(Scene& theScene, const Handle(CadDocument)& theDoc, const TopoDS_Shape& theShape,
                                int theMode)
  {
    const Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(theDoc, ViewerTestKit::AddPart(theDoc, theShape));
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(anOwner->label->Style, anOwner->label->DataSource, CafShapePrs::CafSelMode_Geometry);
    aPrs->AddEntity(anOwner);
    theScene.Ctx->Display(aPrs, theMode, CafShapePrs::CafSelMode_Geometry, false);
    return aPrs;
  }

  using TestKit::FailCapture;

  int nbArrays(const std::vector<PrsInspect::Group>& theGroups)
  {
    int aCount = 0;
    for (const PrsInspect::Group& aGroup : theGroups)
    {
      aCount += int(aGroup.Arrays.size());
    }
    return aCount;
  }
}

TEST(CafShapePrsPoints, PointCloudIsDrawnAsItsNodesInEveryShadedMode)
{
  const gp_Pnt aCentre(10.0, -4.0, 2.0);
  const int aNbNodes = 2000;
  for (int aMode : {DisplayMode_Shading, DisplayMode_SmoothShading, DisplayMode_EdgeShading, DisplayMode_Shrink,
                    DisplayMode_WireframeHLR})
  {
    SCOPED_TRACE("mode " + std::to_string(aMode));
    Scene aScene;
    Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
    const Handle(CafShapePrs) aPrs =
      displayed(aScene, aDoc, MeshData_Data::MakeFace(sphereCloud(aNbNodes, aCentre)), aMode);

    const std::vector<PrsInspect::Group> aGroups = PrsInspect::Groups(*aPrs, aMode);
    ASSERT_EQ(PrsInspect::Count(aGroups, Graphic3d_TOPA_POINTS), 1);
    EXPECT_EQ(nbArrays(aGroups), 1) << "no other primitives for a cloud";
    for (const PrsInspect::Group& aGroup : aGroups)
    {
      for (const PrsInspect::Array& anArray : aGroup.Arrays)
      {
        EXPECT_EQ(anArray.NbVertices, aNbNodes);
        EXPECT_FALSE(Handle(Graphic3d_AspectMarker3d)::DownCast(anArray.Aspect).IsNull())
          << "drawn with the free-node marker";
      }
    }

    // The box that fitting and culling use covers the sphere, and not more.
    Bnd_Box aBox;
    for (PrsMgr_Presentations::Iterator aPrsIt(aPrs->Presentations()); aPrsIt.More(); aPrsIt.Next())
    {
      if (aPrsIt.Value()->Mode() == aMode)
      {
        aBox.Add(aPrsIt.Value()->MinMaxValues());
      }
    }
    ASSERT_FALSE(aBox.IsVoid());
    EXPECT_LT(aBox.CornerMin().Distance(aCentre.Translated(gp_Vec(-1.0, -1.0, -1.0))), 0.01);
    EXPECT_LT(aBox.CornerMax().Distance(aCentre.Translated(gp_Vec(1.0, 1.0, 1.0))), 0.01);
  }
}

TEST(CafShapePrsPoints, FailingBuilderLeavesAnEmptyPresentationAndAMessage)
{
  struct Case
  {
    const char* name;
    Handle(MeshData_Data) mesh;
    const char* message;
  };
  const Case aCases[] = {
    {"surface mesh", ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}}),
     "Not enough memory to display mesh (2 triangles)"},
    {"point cloud", sphereCloud(50, gp_Pnt(0.0, 0.0, 0.0)), "Not enough memory to display points (50 nodes)"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Scene aScene;
    Handle(CadDocument) aDoc = ViewerTestKit::NewDocument();
    FailCapture aCapture;
    MeshPrsArrays::FailNextAllocations(1);
    const Handle(CafShapePrs) aPrs =
      displayed(aScene, aDoc, MeshData_Data::MakeFace(aCase.mesh), DisplayMode_SmoothShading);

    EXPECT_EQ(MeshPrsArrays::PendingFailures(), 0) << "the presentation was computed";
    EXPECT_EQ(nbArrays(PrsInspect::Groups(*aPrs, DisplayMode_SmoothShading)), 0);
    EXPECT_EQ(aCapture.Messages(), std::vector<std::string>(1, aCase.message));
  }
}
