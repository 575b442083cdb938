#include "app/Corvisto.h"
#include "app/MeasureController.h"
#include "mesh/MeshData_Data.h"
#include "viewer/CafLabel.h"

#include "common/RecordingPrinter.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/MeasureViewer.h"

#include <AIS_ListOfInteractive.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Point.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Poly_Polygon3D.hxx>
#include <Prs3d_DimensionAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <PrsDim_AngleDimension.hxx>
#include <PrsDim_LengthDimension.hxx>
#include <PrsDim_RadiusDimension.hxx>
#include <STEPControl_Reader.hxx>
#include <Select3D_SensitivePoly.hxx>
#include <Select3D_SensitiveSegment.hxx>
#include <SelectMgr_Selection.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QApplication>
#include <QMutexLocker>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Measuring on a viewer without a display: picks are made by rays through
// the interactive context, so each case knows exactly which point, edge or
// face it clicks.
namespace
{
  using AppTest::Click;
  using AppTest::MeasureViewer;

  typedef MeasureController::MeasureType Type;
  const Type THE_DISTANCE = MeasureController::MeasureType_Distance;
  const Type THE_LENGTH = MeasureController::MeasureType_Length;
  const Type THE_ANGLE = MeasureController::MeasureType_Angle;
  const Type THE_RADIUS = MeasureController::MeasureType_Radius;

  const QString THE_DEG = QString(QChar(0x00B0));

  enum class Dim
  {
    None,
    Length,
    Angle,
    Radius
  };

  //! A dimension's kind.
  Dim kindOf(const opencascade::handle<PrsDim_Dimension>& theDim)
  {
    if (!opencascade::handle<PrsDim_LengthDimension>::DownCast(theDim).IsNull())
    {
      return Dim::Length;
    }
    if (!opencascade::handle<PrsDim_AngleDimension>::DownCast(theDim).IsNull())
    {
      return Dim::Angle;
    }
    if (!opencascade::handle<PrsDim_RadiusDimension>::DownCast(theDim).IsNull())
    {
      return Dim::Radius;
    }
    return Dim::None;
  }

  QString toQString(const TCollection_ExtendedString& theText)
  {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(theText.ToExtString()), theText.Length());
  }

  bool isRed(const opencascade::handle<PrsDim_Dimension>& theDim)
  {
    return theDim->Attributes()->HasOwnDimensionAspect()
           && theDim->DimensionAspect()->LineAspect()->Aspect()->Color().IsEqual(Quantity_NOC_RED);
  }

  gp_Dir dir(double theX, double theY, double theZ) { return gp_Dir(theX, theY, theZ); }

  //! A face of a cylinder of radius 5 and height 10 along Z made into a NURBS
  //! surface; with theToReverse its u runs the other way.
  TopoDS_Shape nurbsCylinder(bool theToReverse)
  {
    const opencascade::handle<Geom_CylindricalSurface> aCyl = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 5.0);
    opencascade::handle<Geom_BSplineSurface> aNurbs =
      GeomConvert::SurfaceToBSplineSurface(new Geom_RectangularTrimmedSurface(aCyl, 0.0, 2.0 * M_PI, 0.0, 10.0));
    if (theToReverse)
    {
      aNurbs->UReverse();
    }
    return BRepBuilderAPI_MakeFace(aNurbs, 1.0e-7).Shape();
  }

  //! An arc of radius 12.345 about the origin in the XY plane, as a B-spline,
  //! with its polygon for picking.
  const TopoDS_Edge& bsplineArc()
  {
    static const TopoDS_Edge THE_ARC = []
    {
      const opencascade::handle<Geom_TrimmedCurve> anArc =
        GC_MakeArcOfCircle(gp_Circ(gp::XOY(), 12.345), 0.0, M_PI * 0.5, true).Value();
      const TopoDS_Edge anEdge = BRepBuilderAPI_MakeEdge(GeomConvert::CurveToBSplineCurve(anArc)).Edge();
      BRepMesh_IncrementalMesh(anEdge, 0.01);
      return anEdge;
    }();
    return THE_ARC;
  }

  //! A click on the middle of a segment of the arc's polygon: the point is
  //! on what picking sees, a little inside the curve.
  Click onArc()
  {
    TopLoc_Location aLoc;
    const opencascade::handle<Poly_Polygon3D> aPoly = BRep_Tool::Polygon3D(bsplineArc(), aLoc);
    if (aPoly.IsNull() || aPoly->NbNodes() < 3)
    {
      return {gp::Origin(), gp::DZ()};
    }
    const int aMid = aPoly->NbNodes() / 2;
    const gp_Pnt aPnt = aPoly->Nodes().Value(aMid).XYZ() * 0.5 + aPoly->Nodes().Value(aMid + 1).XYZ() * 0.5;
    return {aPnt, gp_Dir(-aPnt.X(), -aPnt.Y(), -5.0)};
  }

  using MeasureControllerTest = AppTest::MeasureTest;
}

TEST_F(MeasureControllerTest, EachKindOfPickGivesItsTextAndDimension)
{
  struct Case
  {
    const char* name;
    std::function<TopoDS_Shape()> shape;
    Type type;
    std::vector<Click> clicks;
    std::vector<QString> texts; //!< after each click
    Dim dim;                    //!< the newest dimension after the last click
    double value;               //!< its value (model units or radians)
    int nbPoints;               //!< distance markers kept
    bool isHighlight;
    std::set<int> modes; //!< active on the part after the last click
  };
  const auto aPlate = [] { return BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -1), gp_Pnt(10, 10, 0)).Shape(); };
  const auto aTall = [] { return BRepPrimAPI_MakeBox(3.0, 4.0, 10.0).Shape(); };
  const auto aCube = [] { return BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape(); };
  const auto aUnit = [] { return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(); };
  const auto aCyl1 = [] { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); };
  const auto aCyl5 = [] { return BRepPrimAPI_MakeCylinder(5.0, 10.0).Shape(); };
  const auto anEdges = []
  {
    // Two straight edges running opposite ways.
    BRep_Builder aBuilder;
    TopoDS_Compound aComp;
    aBuilder.MakeCompound(aComp);
    aBuilder.Add(aComp, BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0)).Edge());
    aBuilder.Add(aComp, BRepBuilderAPI_MakeEdge(gp_Pnt(2, 1, 0), gp_Pnt(0, 1, 0)).Edge());
    return TopoDS_Shape(aComp);
  };
  const gp_Dir aDown = -gp::DZ();
  const double a37 = 37.0 * M_PI / 180.0;
  const Click aCylSide{gp_Pnt(5.0 * std::cos(a37), 5.0 * std::sin(a37), 4.0),
                       gp_Dir(-std::cos(a37), -std::sin(a37), 0.0)};
  const Case aCases[] = {
    {"distance of two points",
     aPlate,
     THE_DISTANCE,
     {{gp_Pnt(0, 0, 0), aDown}, {gp_Pnt(3, 4, 0), aDown}},
     {"", "5 mm"},
     Dim::Length,
     5.0,
     2,
     false,
     {101}},
    {"distance of one point to itself",
     aPlate,
     THE_DISTANCE,
     {{gp_Pnt(1, 1, 0), aDown}, {gp_Pnt(1, 1, 0), aDown}},
     {"", ""},
     Dim::None,
     0.0,
     0,
     false,
     {101}},
    {"length of a straight edge",
     aTall,
     THE_LENGTH,
     {{gp_Pnt(0, 0, 5), dir(1, 1, 0)}},
     {"10 mm"},
     Dim::Length,
     10.0,
     0,
     false,
     {2, 4}},
    {"length of a circle",
     aCyl1,
     THE_LENGTH,
     {{gp_Pnt(0, 1, 2), dir(0, -1, -1)}},
     {"6.28319 mm"},
     Dim::None,
     0.0,
     0,
     true,
     {2, 4}},
    {"perimeter of a square", aCube, THE_LENGTH, {{gp_Pnt(1, 1, 2), aDown}}, {"8 mm"}, Dim::None, 0.0, 0, true, {2, 4}},
    // Two circles; the seam is no boundary.
    {"perimeter of a cylinder's side", aCyl5, THE_LENGTH, {aCylSide}, {"62.8319 mm"}, Dim::None, 0.0, 0, true, {2, 4}},
    {"angle of two faces",
     aCube,
     THE_ANGLE,
     {{gp_Pnt(1, 1, 2), aDown}, {gp_Pnt(2, 1, 1), dir(-1, 0, 0)}},
     {"", "90" + THE_DEG},
     Dim::Angle,
     M_PI * 0.5,
     0,
     false,
     {1, 2, 4}},
    {"angle of anti-parallel edges",
     anEdges,
     THE_ANGLE,
     {{gp_Pnt(1, 0, 0), aDown}, {gp_Pnt(1, 1, 0), aDown}},
     {"", "0" + THE_DEG},
     Dim::Angle,
     M_PI,
     0,
     false,
     {1, 2, 4}},
    {"angle of an edge in a plane",
     aCube,
     THE_ANGLE,
     {{gp_Pnt(1, 1, 2), aDown}, {gp_Pnt(1, 0, 2), dir(0, 1, -1)}},
     {"", "0" + THE_DEG},
     Dim::None,
     0.0,
     0,
     false,
     {1, 2, 4}},
    {"angle of an edge along the normal",
     aCube,
     THE_ANGLE,
     {{gp_Pnt(1, 1, 2), aDown}, {gp_Pnt(0, 0, 1), dir(1, 1, 0)}},
     {"", "90" + THE_DEG},
     Dim::None,
     0.0,
     0,
     false,
     {1, 2, 4}},
    {"angle at the middle of three vertices",
     aUnit,
     THE_ANGLE,
     {{gp_Pnt(1, 0, 0), dir(-1, 1, 1)}, {gp_Pnt(0, 0, 0), dir(1, 1, 1)}, {gp_Pnt(0, 1, 0), dir(1, -1, 1)}},
     {"", "", "90" + THE_DEG},
     Dim::Angle,
     M_PI * 0.5,
     0,
     false,
     {1, 2, 4}},
    {"radius of a cylinder", aCyl5, THE_RADIUS, {aCylSide}, {"5 mm"}, Dim::Radius, 5.0, 0, false, {2, 4}},
    {"radius of a plane", aCube, THE_RADIUS, {{gp_Pnt(1, 1, 2), aDown}}, {"N/A"}, Dim::None, 0.0, 0, false, {2, 4}},
    {"radius of a NURBS cylinder",
     [] { return nurbsCylinder(false); },
     THE_RADIUS,
     {aCylSide},
     {"5 mm"},
     Dim::Radius,
     5.0,
     0,
     false,
     {2, 4}},
    // Its curvature is positive: the smaller one is 0.
    {"radius of a reversed NURBS cylinder",
     [] { return nurbsCylinder(true); },
     THE_RADIUS,
     {aCylSide},
     {"5 mm"},
     Dim::Radius,
     5.0,
     0,
     false,
     {2, 4}},
    {"radius of a B-spline arc",
     [] { return TopoDS_Shape(bsplineArc()); },
     THE_RADIUS,
     {onArc()},
     {"12.3 mm"},
     Dim::Radius,
     12.345,
     0,
     false,
     {2, 4}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    myViewer.reset(new MeasureViewer());
    TestKit::ScopedPrinter aPrinter;
    const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(aCase.shape());
    ASSERT_FALSE(aPrs.IsNull());
    myViewer->initMeasure(aCase.type);
    ASSERT_EQ(aCase.clicks.size(), aCase.texts.size());
    for (size_t anIndex = 0; anIndex < aCase.clicks.size(); ++anIndex)
    {
      myViewer->Hover(aCase.clicks[anIndex].at, aCase.clicks[anIndex].dir);
      EXPECT_EQ(myViewer->selectToMeasure(aCase.type), aCase.texts[anIndex]) << "click " << anIndex;
    }
    EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>());
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_TRUE(Measure().isActive());
    EXPECT_TRUE(Measure().PickedShapes().isEmpty()) << "a finished measurement keeps no pick";
    EXPECT_EQ(Measure().Points().Length(), aCase.nbPoints);
    EXPECT_TRUE(Measure().FirstPointMarker().IsNull());
    EXPECT_EQ(!Measure().Highlight().IsNull(), aCase.isHighlight);
    if (!Measure().Highlight().IsNull())
    {
      EXPECT_TRUE(myViewer->context->IsDisplayed(Measure().Highlight()));
      EXPECT_EQ(Measure().Highlight()->ZLayer(), Graphic3d_ZLayerId_Topmost);
    }
    EXPECT_EQ(myViewer->Modes(aPrs), aCase.modes);
    if (aCase.dim == Dim::None)
    {
      EXPECT_TRUE(Measure().Dimensions().IsEmpty());
      continue;
    }
    if (Measure().Dimensions().Length() != 1)
    {
      ADD_FAILURE() << Measure().Dimensions().Length() << " dimensions";
      continue;
    }
    const opencascade::handle<PrsDim_Dimension>& aDim = Measure().Dimensions().Last();
    EXPECT_EQ(kindOf(aDim), aCase.dim);
    EXPECT_NEAR(aDim->GetValue(), aCase.value, 1.0e-9);
    EXPECT_EQ(toQString(aDim->GetCustomValue()), aCase.texts.back()) << "the view shows the text QML gets";
    EXPECT_TRUE(isRed(aDim));
    EXPECT_EQ(aDim->ZLayer(), Graphic3d_ZLayerId_Topmost);
    EXPECT_TRUE(myViewer->context->IsDisplayed(aDim));
    if (aCase.dim == Dim::Length)
    {
      // Upright: the plane's normal has no Z part.
      EXPECT_NEAR(aDim->GetPlane().Axis().Direction().Z(), 0.0, 1.0e-12);
    }
  }
}

TEST_F(MeasureControllerTest, OnlyTheNewestDimensionIsRedAndAClickBesideClearsAll)
{
  const opencascade::handle<CafShapePrs> aPrs =
    myViewer->Show(BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -1), gp_Pnt(10, 10, 0)).Shape());
  myViewer->initMeasure(THE_DISTANCE);
  const gp_Pnt aPoints[] = {gp_Pnt(0, 0, 0), gp_Pnt(3, 4, 0), gp_Pnt(0, 0, 0), gp_Pnt(0, 6, 0)};
  for (const gp_Pnt& aPnt : aPoints)
  {
    myViewer->Hover(aPnt, -gp::DZ());
    myViewer->selectToMeasure(THE_DISTANCE);
  }
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    ASSERT_EQ(Measure().Dimensions().Length(), 2);
    EXPECT_FALSE(isRed(Measure().Dimensions().First()));
    EXPECT_FALSE(Measure().Dimensions().First()->Attributes()->HasOwnDimensionAspect()) << "the context's look";
    EXPECT_TRUE(isRed(Measure().Dimensions().Last()));
    EXPECT_EQ(toQString(Measure().Dimensions().Last()->GetCustomValue()), "6 mm");
    EXPECT_EQ(Measure().Points().Length(), 4);
    for (int anIndex = 1; anIndex <= Measure().Dimensions().Length(); ++anIndex)
    {
      EXPECT_TRUE(myViewer->context->IsDisplayed(Measure().Dimensions().Value(anIndex)));
    }
  }

  // A first point, then a click beside the model: everything goes, measuring goes on.
  myViewer->Hover(gp_Pnt(1, 1, 0), -gp::DZ());
  EXPECT_EQ(myViewer->selectToMeasure(THE_DISTANCE), "");
  std::vector<opencascade::handle<AIS_InteractiveObject>> aShown;
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    ASSERT_FALSE(Measure().FirstPointMarker().IsNull());
    aShown.push_back(Measure().FirstPointMarker());
    for (int anIndex = 1; anIndex <= Measure().Dimensions().Length(); ++anIndex)
    {
      aShown.push_back(Measure().Dimensions().Value(anIndex));
      aShown.push_back(Measure().Points().Value(anIndex));
    }
  }
  myViewer->HoverAside();
  EXPECT_EQ(myViewer->selectToMeasure(THE_DISTANCE), "");
  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_TRUE(Measure().isActive());
  EXPECT_TRUE(Measure().Dimensions().IsEmpty());
  EXPECT_TRUE(Measure().Points().IsEmpty());
  EXPECT_TRUE(Measure().FirstPointMarker().IsNull());
  EXPECT_TRUE(Measure().PickedShapes().isEmpty());
  for (const opencascade::handle<AIS_InteractiveObject>& anObject : aShown)
  {
    EXPECT_FALSE(myViewer->context->IsDisplayed(anObject));
  }
  EXPECT_EQ(myViewer->Modes(aPrs), std::set<int>{101});
}

TEST_F(MeasureControllerTest, StopRestoresPartPickingAndUnknownTypesMeasureNothing)
{
  const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape());
  const opencascade::handle<CafShapePrs> aPlane =
    myViewer->Show(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 2.0, 2.0, 2.0).Shape());
  myViewer->initMeasure(THE_LENGTH);
  myViewer->Hover(gp_Pnt(1, 0, 2), gp_Dir(0, 1, -1));
  ASSERT_EQ(myViewer->selectToMeasure(THE_LENGTH), "2 mm");
  EXPECT_EQ(myViewer->Modes(aPrs), (std::set<int>{2, 4}));

  myViewer->stopMeasure();
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_FALSE(Measure().isActive());
    EXPECT_TRUE(Measure().Dimensions().IsEmpty());
    EXPECT_EQ(myViewer->context->NbSelected(), 0);
  }
  EXPECT_EQ(myViewer->Modes(aPrs), std::set<int>{101});
  EXPECT_EQ(myViewer->Modes(aPlane), std::set<int>{101});
  // The whole part is picked again.
  myViewer->Hover(gp_Pnt(1, 1, 2), -gp::DZ());
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_FALSE(opencascade::handle<CafShapeOwner>::DownCast(myViewer->context->DetectedOwner()).IsNull());
  }

  // QML may pass any number: outside 0 to 4 nothing can be picked or measured.
  for (int aType : {4, 5, -1, 1000})
  {
    SCOPED_TRACE(aType);
    myViewer->initMeasure(aType);
    EXPECT_TRUE(myViewer->Modes(aPrs).empty());
    myViewer->Hover(gp_Pnt(1, 1, 2), -gp::DZ());
    EXPECT_EQ(myViewer->selectToMeasure(aType), "");
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_TRUE(Measure().isActive());
    EXPECT_TRUE(Measure().Dimensions().IsEmpty());
    EXPECT_TRUE(Measure().Highlight().IsNull());
  }
}

TEST_F(MeasureControllerTest, HoverMarkerFollowsTheModelInDistanceModeOnly)
{
  myViewer->Show(BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -1), gp_Pnt(10, 10, 0)).Shape());
  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_FALSE(Measure().updateHoverPoint()) << "not measuring";

  myViewer->initMeasure(THE_DISTANCE);
  const gp_Pnt aSpots[] = {gp_Pnt(2, 3, 0), gp_Pnt(-4, 7, 0)};
  for (const gp_Pnt& aSpot : aSpots)
  {
    myViewer->Hover(aSpot, -gp::DZ());
    EXPECT_TRUE(Measure().updateHoverPoint());
    ASSERT_FALSE(Measure().HoverMarker().IsNull());
    EXPECT_LT(Measure().HoverMarker()->Component()->Pnt().Distance(aSpot), 1.0e-9);
    EXPECT_TRUE(myViewer->context->IsDisplayed(Measure().HoverMarker()));
  }
  const opencascade::handle<AIS_Point> aMarker = Measure().HoverMarker();
  myViewer->HoverAside();
  EXPECT_FALSE(Measure().updateHoverPoint());
  EXPECT_TRUE(Measure().HoverMarker().IsNull());
  EXPECT_FALSE(myViewer->context->IsDisplayed(aMarker));

  // A frame without hover drops the marker.
  myViewer->Hover(aSpots[0], -gp::DZ());
  EXPECT_TRUE(Measure().updateHoverPoint());
  EXPECT_FALSE(Measure().removeHoverPoint());
  EXPECT_TRUE(Measure().HoverMarker().IsNull());

  myViewer->initMeasure(THE_LENGTH);
  myViewer->Hover(aSpots[0], -gp::DZ());
  EXPECT_FALSE(Measure().updateHoverPoint());
  EXPECT_TRUE(Measure().HoverMarker().IsNull());
}

TEST_F(MeasureControllerTest, MeshPartsOfferOnlyTheirPoints)
{
  // A mesh face stands on a placeholder: no edge, face or vertex can be
  // picked on it, and nothing is measured or thrown.
  opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
  aMesh->AddNode(gp_XYZ(0, 0, 0), 0.0);
  aMesh->AddNode(gp_XYZ(10, 0, 0), 0.0);
  aMesh->AddNode(gp_XYZ(0, 10, 0), 0.0);
  aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 2, -1));
  const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(MeshData_Data::MakeFace(aMesh), OcctPrsDataSource_Mesh);
  ASSERT_FALSE(aPrs.IsNull());
  TestKit::ScopedPrinter aPrinter;
  for (Type aType : {THE_LENGTH, THE_RADIUS, THE_ANGLE})
  {
    SCOPED_TRACE(int(aType));
    myViewer->initMeasure(aType);
    EXPECT_TRUE(myViewer->Modes(aPrs).empty());
    for (const gp_Pnt& aPnt : {gp_Pnt(1, 1, 0), gp_Pnt(5, 5, 0)})
    {
      myViewer->Hover(aPnt, -gp::DZ());
      EXPECT_EQ(myViewer->selectToMeasure(aType), "");
    }
  }
  myViewer->initMeasure(THE_DISTANCE);
  EXPECT_EQ(myViewer->Modes(aPrs), std::set<int>{101});
  myViewer->Hover(gp_Pnt(1, 1, 0), -gp::DZ());
  EXPECT_EQ(myViewer->selectToMeasure(THE_DISTANCE), "");
  myViewer->Hover(gp_Pnt(4, 5, 0), -gp::DZ());
  EXPECT_EQ(myViewer->selectToMeasure(THE_DISTANCE), "5 mm");
  EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>());
}

TEST(MeasureControllerTools, AnglesFoldAndPlanesStandUpright)
{
  const QString aDeg(QChar(0x00B0));
  // Within OCCT's angular precision (1e-12 rad) of a half turn, and twice that.
  const double aNearlyHalfTurn = 180.0 - 0.99e-12 * 180.0 / M_PI;
  const double aNearHalfTurn = 180.0 - 2.0e-12 * 180.0 / M_PI;
  const std::pair<double, QString> anAngles[] = {
    {90.0, "90" + aDeg},       {-90.0, "90" + aDeg},          {180.0, "0" + aDeg},           {-180.0, "0" + aDeg},
    {0.0, "0" + aDeg},         {1.0e-11, "0" + aDeg},         {aNearlyHalfTurn, "0" + aDeg}, {45.5, "45.5" + aDeg},
    {179.99, "179.99" + aDeg}, {aNearHalfTurn, "180" + aDeg},
  };
  for (const auto& anAngle : anAngles)
  {
    EXPECT_EQ(MeasureController::formatAngle(anAngle.first), anAngle.second) << anAngle.first;
  }

  struct PlaneCase
  {
    gp_Pnt from, to;
    gp_Dir normal; //!< up to sign
  };
  const PlaneCase aPlanes[] = {
    {gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 10), gp::DY()},
    {gp_Pnt(1, 2, 3), gp_Pnt(1, 2, -7), gp::DY()},
    {gp_Pnt(0, 0, 0), gp_Pnt(3, 4, 0), gp_Dir(4, -3, 0)},
    {gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 4), gp::DY()},
  };
  for (const PlaneCase& aCase : aPlanes)
  {
    const gp_Pln aPlane = MeasureController::makeMeasurePlane(aCase.from, aCase.to);
    EXPECT_TRUE(aPlane.Axis().Direction().IsParallel(aCase.normal, 1.0e-12));
    EXPECT_LT(aPlane.Distance(aCase.from), 1.0e-12);
    EXPECT_LT(aPlane.Distance(aCase.to), 1.0e-12);
  }
  EXPECT_THROW(MeasureController::makeMeasurePlane(gp_Pnt(1, 1, 1), gp_Pnt(1, 1, 1)), Standard_Failure);
}

TEST(MeasureControllerTools, ParametersOfVerticesOnEdgesAndFaces)
{
  const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(2.0, 3.0, 4.0).Shape();
  for (TopExp_Explorer aFaceIt(aBox, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
  {
    const TopoDS_Face& aFace = TopoDS::Face(aFaceIt.Current());
    const opencascade::handle<Geom_Surface> aSurf = BRep_Tool::Surface(aFace);
    for (TopExp_Explorer aVertIt(aFace, TopAbs_VERTEX); aVertIt.More(); aVertIt.Next())
    {
      const gp_Pnt aPnt = BRep_Tool::Pnt(TopoDS::Vertex(aVertIt.Current()));
      double aU = 0.0, aV = 0.0;
      ASSERT_TRUE(MeasureController::faceParametersAt(aPnt, aFace, aU, aV));
      EXPECT_LT(aSurf->Value(aU, aV).Distance(aPnt), 1.0e-12);
    }
    double aU = 0.0, aV = 0.0;
    EXPECT_FALSE(MeasureController::faceParametersAt(gp_Pnt(1.0, 1.5, 2.0), aFace, aU, aV)) << "no vertex there";
  }
  const TopoDS_Edge anEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 5)).Edge();
  double aFirst = 0.0, aLast = 0.0;
  BRep_Tool::Range(anEdge, aFirst, aLast);
  EXPECT_EQ(MeasureController::edgeParameterAt(gp_Pnt(0, 0, 0), anEdge), aFirst);
  EXPECT_EQ(MeasureController::edgeParameterAt(gp_Pnt(0, 0, 5), anEdge), aLast);
}

TEST_F(MeasureControllerTest, SubShapePicksAreNoPartSelectionAndOtherObjectsKeepTheirModes)
{
  const opencascade::handle<CafShapePrs> aPrs = myViewer->Show(BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape());
  // An object of another kind, as the section plane is: measuring leaves its picking alone.
  const opencascade::handle<AIS_Shape> anOther = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(10, 0, 0), 1, 1, 1).Shape());
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->Display(anOther, 0, 0, false);
  }
  myViewer->initMeasure(THE_ANGLE);
  EXPECT_EQ(myViewer->Modes(anOther), std::set<int>{0});

  // The click that measures also selects in the view: an edge is no part.
  myViewer->Hover(gp_Pnt(1, 0, 2), gp_Dir(0, 1, -1));
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->SelectDetected(AIS_SelectionScheme_Replace);
    ASSERT_EQ(myViewer->context->NbSelected(), 1);
  }
  EXPECT_EQ(myViewer->getSelectedMaterial(), -2) << "no shape presentation counts as selected";
  QSignalSpy aSelected(myViewer.get(), &Corvisto::objectsSelected);
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->publishViewSelection(false, false);
  }
  ASSERT_TRUE(aSelected.wait(TestWaits::Ms(2000)));
  EXPECT_TRUE(aSelected.first().first().value<QModelIndexList>().isEmpty());

  myViewer->stopMeasure();
  EXPECT_EQ(myViewer->Modes(anOther), std::set<int>{0});
  EXPECT_EQ(myViewer->Modes(aPrs), std::set<int>{101});
}
