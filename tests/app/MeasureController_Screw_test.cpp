#include "app/Corvisto.h"
#include "app/MeasureController.h"

#include "common/RecordingPrinter.h"
#include "support/AppTestEnvironment.h"
#include "support/MeasureViewer.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Point.hxx>
#include <STEPControl_Reader.hxx>
#include <Select3D_SensitivePoly.hxx>
#include <Select3D_SensitiveSegment.hxx>
#include <SelectMgr_Selection.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <QApplication>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Measured values on a real model, against OCCT's own properties of the same
// edges and faces; picks are rays through the interactive context.
namespace
{
  using AppTest::Click;
  using AppTest::MeasureViewer;

  typedef MeasureController::MeasureType Type;
  const Type THE_DISTANCE = MeasureController::MeasureType_Distance;
  const Type THE_LENGTH = MeasureController::MeasureType_Length;
  const Type THE_ANGLE = MeasureController::MeasureType_Angle;
  const Type THE_RADIUS = MeasureController::MeasureType_Radius;

  //! The solid of screw.step turned about an oblique axis; null when the
  //! file cannot be read. OCCT's axis picking cannot hit the flat box of a
  //! segment parallel to a coordinate axis: turned, the screw has none.
  TopoDS_Shape readScrew()
  {
    STEPControl_Reader aReader;
    if (aReader.ReadFile("/usr/share/opencascade/data/step/screw.step") != IFSelect_RetDone
        || aReader.TransferRoots() < 1)
    {
      return TopoDS_Shape();
    }
    gp_Trsf aTurn;
    aTurn.SetRotation(gp_Ax1(gp::Origin(), gp_Dir(1.0, 2.0, 3.0)), 0.3);
    return BRepBuilderAPI_Transform(aReader.OneShape(), aTurn, true).Shape();
  }

  //! Rays through the middle of what edge picking sees of a presentation's
  //! one edge (its first sensitive in mode 2); empty when it has none. OCCT's
  //! axis picking misses some exact hits (flat boxes of axis-parallel
  //! segments), so there are a few directions to try.
  std::vector<Click> clicksOnEdge(const opencascade::handle<CafShapePrs>& thePrs)
  {
    const opencascade::handle<SelectMgr_Selection>& aSel = thePrs->Selection(2);
    if (aSel.IsNull() || aSel->Entities().IsEmpty())
    {
      return {};
    }
    const opencascade::handle<Select3D_SensitiveEntity>& anEntity = aSel->Entities().First()->BaseSensitive();
    gp_Pnt aFrom, aTo;
    if (const opencascade::handle<Select3D_SensitiveSegment> aSeg =
          opencascade::handle<Select3D_SensitiveSegment>::DownCast(anEntity))
    {
      aFrom = aSeg->StartPoint();
      aTo = aSeg->EndPoint();
    }
    else if (const opencascade::handle<Select3D_SensitivePoly> aPoly =
               opencascade::handle<Select3D_SensitivePoly>::DownCast(anEntity))
    {
      int aLow = 0, anUp = 0;
      aPoly->ArrayBounds(aLow, anUp);
      const int aMid = (aLow + anUp) / 2;
      aFrom = aPoly->GetPoint3d(aMid);
      aTo = aPoly->GetPoint3d(aMid + 1);
    }
    else
    {
      return {};
    }
    const gp_Vec aSeg(aFrom, aTo);
    std::vector<Click> aClicks;
    for (double aShare : {0.5, 0.37, 0.61})
    {
      const gp_Pnt aMid(aFrom.XYZ() * (1.0 - aShare) + aTo.XYZ() * aShare);
      for (const gp_Vec& anAcross : {gp_Vec(0.3, 0.5, 0.8), gp_Vec(1, 0, 0), gp_Vec(0, 1, 0), gp_Vec(0, 0, 1)})
      {
        const gp_Vec aSide = aSeg.Crossed(anAcross);
        if (aSide.Magnitude() > 1.0e-9)
        {
          aClicks.push_back({aMid, gp_Dir(aSide)});
        }
      }
    }
    return aClicks;
  }

  //! Hovers along the first of theClicks that detects something; false when none does.
  bool hoverAny(MeasureViewer& theViewer, const std::vector<Click>& theClicks, Click& theHit)
  {
    for (const Click& aClick : theClicks)
    {
      theViewer.Hover(aClick.at, aClick.dir);
      QMutexLocker aLocker(&theViewer.Mutex());
      if (theViewer.context->HasDetected())
      {
        theHit = aClick;
        return true;
      }
    }
    return false;
  }

  //! The first triangle of a meshed face: its centre, and the ray to it along
  //! the normal of its three nodes (from the outer side); the nodes' normal.
  bool clickOnFace(const TopoDS_Face& theFace, Click& theClick, gp_Dir& theNormal)
  {
    TopLoc_Location aLoc;
    const opencascade::handle<Poly_Triangulation> aTris = BRep_Tool::Triangulation(theFace, aLoc);
    if (aTris.IsNull() || aTris->NbTriangles() < 1)
    {
      return false;
    }
    int aN1 = 0, aN2 = 0, aN3 = 0;
    aTris->Triangle(1).Get(aN1, aN2, aN3);
    const gp_Pnt aP1 = aTris->Node(aN1).Transformed(aLoc.Transformation());
    const gp_Pnt aP2 = aTris->Node(aN2).Transformed(aLoc.Transformation());
    const gp_Pnt aP3 = aTris->Node(aN3).Transformed(aLoc.Transformation());
    theNormal = gp_Dir(gp_Vec(aP1, aP2).Crossed(gp_Vec(aP1, aP3)));
    theClick = {gp_Pnt((aP1.XYZ() + aP2.XYZ() + aP3.XYZ()) / 3.0), theNormal.Reversed()};
    return true;
  }

  using MeasureScrewTest = AppTest::MeasureTest;
}

TEST_F(MeasureScrewTest, ScrewValuesMatchOcctsOwnProperties)
{
  const TopoDS_Shape aScrew = readScrew();
  ASSERT_FALSE(aScrew.IsNull());
  TestKit::ScopedPrinter aPrinter;

  // Each edge alone, so that nothing stands in front of it.
  TopTools_IndexedMapOfShape anEdges;
  TopExp::MapShapes(aScrew, TopAbs_EDGE, anEdges);
  ASSERT_EQ(anEdges.Extent(), 22);
  int aNbCircles = 0;
  for (int anIndex = 1; anIndex <= anEdges.Extent(); ++anIndex)
  {
    SCOPED_TRACE("edge " + std::to_string(anIndex));
    const TopoDS_Edge anEdge = TopoDS::Edge(anEdges(anIndex).Located(TopLoc_Location()));
    if (BRep_Tool::Degenerated(anEdge))
    {
      continue;
    }
    myViewer.reset(new MeasureViewer());
    const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(anEdge);
    myViewer->initMeasure(THE_LENGTH);
    Click aClick;
    ASSERT_TRUE(hoverAny(*myViewer, clicksOnEdge(aPrs), aClick));
    GProp_GProps aProps;
    BRepGProp::LinearProperties(anEdge, aProps);
    EXPECT_EQ(myViewer->selectToMeasure(THE_LENGTH), myViewer->FormatLength(aProps.Mass()));

    const BRepAdaptor_Curve aCurve(anEdge);
    if (aCurve.GetType() == GeomAbs_Circle)
    {
      ++aNbCircles;
      myViewer->initMeasure(THE_RADIUS);
      myViewer->Hover(aClick.at, aClick.dir);
      EXPECT_EQ(myViewer->selectToMeasure(THE_RADIUS),
                myViewer->FormatLength(aProps.Mass() / (aCurve.LastParameter() - aCurve.FirstParameter())));
    }
  }
  EXPECT_GT(aNbCircles, 0);

  // Planar faces: the perimeter, and the angle of each pair of them.
  std::vector<TopoDS_Face> aPlanes;
  for (TopExp_Explorer aFaceIt(aScrew, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
  {
    const TopoDS_Face& aFace = TopoDS::Face(aFaceIt.Current());
    if (BRepAdaptor_Surface(aFace).GetType() == GeomAbs_Plane)
    {
      aPlanes.push_back(aFace);
    }
  }
  ASSERT_GE(aPlanes.size(), 2u);
  for (size_t aFirst = 0; aFirst < aPlanes.size(); ++aFirst)
  {
    myViewer.reset(new MeasureViewer());
    const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(aPlanes[aFirst]);
    Click aClick;
    gp_Dir aNormal;
    ASSERT_TRUE(clickOnFace(aPlanes[aFirst], aClick, aNormal));
    GProp_GProps aProps;
    BRepGProp::LinearProperties(aPlanes[aFirst], aProps);
    myViewer->initMeasure(THE_LENGTH);
    myViewer->Hover(aClick.at, aClick.dir);
    EXPECT_EQ(myViewer->selectToMeasure(THE_LENGTH), myViewer->FormatLength(aProps.Mass())) << "face " << aFirst;

    for (size_t aSecond = aFirst + 1; aSecond < aPlanes.size(); ++aSecond)
    {
      SCOPED_TRACE("faces " + std::to_string(aFirst) + " " + std::to_string(aSecond));
      const opencascade::handle<CafShapePrs> anOther = myViewer->Show(aPlanes[aSecond]);
      Click anOtherClick;
      gp_Dir anOtherNormal;
      ASSERT_TRUE(clickOnFace(aPlanes[aSecond], anOtherClick, anOtherNormal));
      myViewer->initMeasure(THE_ANGLE);
      myViewer->Hover(aClick.at, aClick.dir);
      EXPECT_EQ(myViewer->selectToMeasure(THE_ANGLE), "");
      {
        // Out of the way of the second ray.
        QMutexLocker aLocker(&myViewer->Mutex());
        myViewer->context->Erase(aPrs, false);
      }
      myViewer->Hover(anOtherClick.at, anOtherClick.dir);
      EXPECT_EQ(myViewer->selectToMeasure(THE_ANGLE),
                MeasureController::formatAngle(aNormal.Angle(anOtherNormal) * 180.0 / M_PI));
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->Display(aPrs, false);
      myViewer->context->Remove(anOther, false);
    }
  }

  // Two points on the whole part, from two sides.
  const double aDeflection = 0.01;
  myViewer.reset(new MeasureViewer());
  myViewer->Show(aScrew, OcctPrsDataSource_Shape, aDeflection);
  Bnd_Box aBox;
  BRepBndLib::Add(aScrew, aBox);
  const gp_Pnt aCentre((aBox.CornerMin().XYZ() + aBox.CornerMax().XYZ()) * 0.5);
  myViewer->initMeasure(THE_DISTANCE);
  myViewer->Hover(aCentre, gp_Dir(-1.0, -0.2, -0.1));
  EXPECT_EQ(myViewer->selectToMeasure(THE_DISTANCE), "");
  myViewer->Hover(aCentre, gp_Dir(0.1, 1.0, 0.3));
  const QString aText = myViewer->selectToMeasure(THE_DISTANCE);
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    ASSERT_EQ(Measure().Points().Length(), 2);
    const gp_Pnt aFrom = Measure().Points().First()->Component()->Pnt();
    const gp_Pnt aTo = Measure().Points().Last()->Component()->Pnt();
    const BRepExtrema_DistShapeShape aDist(BRepBuilderAPI_MakeVertex(aFrom).Vertex(),
                                           BRepBuilderAPI_MakeVertex(aTo).Vertex());
    ASSERT_TRUE(aDist.IsDone());
    EXPECT_EQ(aText, myViewer->FormatLength(aDist.Value()));
    for (const gp_Pnt& aMarker : {aFrom, aTo})
    {
      const BRepExtrema_DistShapeShape anOnPart(BRepBuilderAPI_MakeVertex(aMarker).Vertex(), aScrew);
      ASSERT_TRUE(anOnPart.IsDone());
      EXPECT_LE(anOnPart.Value(), aDeflection + 1.0e-9);
    }
  }
  EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>());
}
