#include "app/Corvisto.h"
#include "app/MeasureController.h"
#include "mesh/MeshData_Data.h"
#include "viewer/CafLabel.h"

#include "common/RecordingPrinter.h"
#include "support/AppTestEnvironment.h"

#include <AIS_ListOfInteractive.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Polygon3D.hxx>
#include <BRepBndLib.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_DimensionAspect.hxx>
#include <Prs3d_LineAspect.hxx>
#include <PrsDim_AngleDimension.hxx>
#include <PrsDim_LengthDimension.hxx>
#include <PrsDim_RadiusDimension.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QApplication>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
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
  typedef MeasureController::MeasureType Type;
  const Type THE_DISTANCE = MeasureController::MeasureType_Distance;
  const Type THE_LENGTH = MeasureController::MeasureType_Length;
  const Type THE_ANGLE = MeasureController::MeasureType_Angle;
  const Type THE_RADIUS = MeasureController::MeasureType_Radius;

  const QString THE_DEG = QString(QChar(0x00B0));

  //! A controller with a headless viewer, view and context.
  class MeasureViewer : public Corvisto
  {
  public:
    MeasureViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }

    //! Shows a part the way an import does; exact shapes are meshed first.
    opencascade::handle<CafShapePrs> Show(const TopoDS_Shape& theShape,
                                          OcctPrsDataSource theSource = OcctPrsDataSource_Shape,
                                          double theDeflection = 0.01)
    {
      if (theSource == OcctPrsDataSource_Shape)
      {
        BRepMesh_IncrementalMesh(theShape, theDeflection);
      }
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(TCollection_AsciiString("0:1:1:") + (++myNbShown) + ".");
      aLabel->DataSource = theSource;
      // A shape presentation draws, and OCCT's sub-shape picking finds, the document's shapes.
      aLabel->Label = Document()->ShapeTool()->AddShape(theShape, false);
      const opencascade::handle<CafShapeOwner> anOwner = CafShapeOwner::Create(aLabel, theShape);
      QMutexLocker aLocker(&Mutex());
      context->EntityDisplay(anOwner);
      context->PendingUpdatePerform();
      return opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable());
    }

    //! Hover along a ray that reaches theAt going in theDir.
    void Hover(const gp_Pnt& theAt, const gp_Dir& theDir)
    {
      QMutexLocker aLocker(&Mutex());
      context->MoveTo(gp_Ax1(theAt.Translated(-gp_Vec(theDir) * 200.0), theDir), view, false);
    }

    //! Hover along a ray that misses everything.
    void HoverAside() { Hover(gp_Pnt(1000.0, 1000.0, 1000.0), gp::DZ()); }

    //! The modes active on a presentation.
    std::set<int> Modes(const opencascade::handle<AIS_InteractiveObject>& thePrs)
    {
      QMutexLocker aLocker(&Mutex());
      TColStd_ListOfInteger aList;
      context->ActivatedModes(thePrs, aList);
      return std::set<int>(aList.begin(), aList.end());
    }

  private:
    int myNbShown = 0;
  };

  //! One click: where the ray goes.
  struct Click
  {
    gp_Pnt at;
    gp_Dir dir;
  };

  enum class Dim { None, Length, Angle, Radius };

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
    static const TopoDS_Edge THE_ARC = [] {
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
      return { gp::Origin(), gp::DZ() };
    }
    const int aMid = aPoly->NbNodes() / 2;
    const gp_Pnt aPnt = aPoly->Nodes().Value(aMid).XYZ() * 0.5 + aPoly->Nodes().Value(aMid + 1).XYZ() * 0.5;
    return { aPnt, gp_Dir(-aPnt.X(), -aPnt.Y(), -5.0) };
  }

  class MeasureControllerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"measure"});
      myViewer.reset(new MeasureViewer());
    }

    MeasureController& Measure() { return *myViewer->measure(); }

    std::unique_ptr<MeasureViewer> myViewer;
  };
}

TEST_F(MeasureControllerTest, EachKindOfPickGivesItsTextAndDimension)
{
  struct Case
  {
    const char*                       name;
    std::function<TopoDS_Shape()>     shape;
    Type                              type;
    std::vector<Click>                clicks;
    std::vector<QString>              texts;    //!< after each click
    Dim                               dim;      //!< the newest dimension after the last click
    double                            value;    //!< its value (model units or radians)
    int                               nbPoints; //!< distance markers kept
    bool                              isHighlight;
    std::set<int>                     modes;    //!< active on the part after the last click
  };
  const auto aPlate = [] { return BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -1), gp_Pnt(10, 10, 0)).Shape(); };
  const auto aTall = [] { return BRepPrimAPI_MakeBox(3.0, 4.0, 10.0).Shape(); };
  const auto aCube = [] { return BRepPrimAPI_MakeBox(2.0, 2.0, 2.0).Shape(); };
  const auto aUnit = [] { return BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(); };
  const auto aCyl1 = [] { return BRepPrimAPI_MakeCylinder(1.0, 2.0).Shape(); };
  const auto aCyl5 = [] { return BRepPrimAPI_MakeCylinder(5.0, 10.0).Shape(); };
  const auto anEdges = [] {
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
  const Click aCylSide { gp_Pnt(5.0 * std::cos(a37), 5.0 * std::sin(a37), 4.0), gp_Dir(-std::cos(a37), -std::sin(a37), 0.0) };
  const Case aCases[] = {
    { "distance of two points", aPlate, THE_DISTANCE,
      { { gp_Pnt(0, 0, 0), aDown }, { gp_Pnt(3, 4, 0), aDown } }, { "", "5 mm" },
      Dim::Length, 5.0, 2, false, { 101 } },
    { "distance of one point to itself", aPlate, THE_DISTANCE,
      { { gp_Pnt(1, 1, 0), aDown }, { gp_Pnt(1, 1, 0), aDown } }, { "", "" },
      Dim::None, 0.0, 0, false, { 101 } },
    { "length of a straight edge", aTall, THE_LENGTH,
      { { gp_Pnt(0, 0, 5), dir(1, 1, 0) } }, { "10 mm" },
      Dim::Length, 10.0, 0, false, { 2, 4 } },
    { "length of a circle", aCyl1, THE_LENGTH,
      { { gp_Pnt(0, 1, 2), dir(0, -1, -1) } }, { "6.28319 mm" },
      Dim::None, 0.0, 0, true, { 2, 4 } },
    { "perimeter of a square", aCube, THE_LENGTH,
      { { gp_Pnt(1, 1, 2), aDown } }, { "8 mm" },
      Dim::None, 0.0, 0, true, { 2, 4 } },
    // Two circles; the seam is no boundary.
    { "perimeter of a cylinder's side", aCyl5, THE_LENGTH,
      { aCylSide }, { "62.8319 mm" },
      Dim::None, 0.0, 0, true, { 2, 4 } },
    { "angle of two faces", aCube, THE_ANGLE,
      { { gp_Pnt(1, 1, 2), aDown }, { gp_Pnt(2, 1, 1), dir(-1, 0, 0) } }, { "", "90" + THE_DEG },
      Dim::Angle, M_PI * 0.5, 0, false, { 1, 2, 4 } },
    { "angle of anti-parallel edges", anEdges, THE_ANGLE,
      { { gp_Pnt(1, 0, 0), aDown }, { gp_Pnt(1, 1, 0), aDown } }, { "", "0" + THE_DEG },
      Dim::Angle, M_PI, 0, false, { 1, 2, 4 } },
    { "angle of an edge in a plane", aCube, THE_ANGLE,
      { { gp_Pnt(1, 1, 2), aDown }, { gp_Pnt(1, 0, 2), dir(0, 1, -1) } }, { "", "0" + THE_DEG },
      Dim::None, 0.0, 0, false, { 1, 2, 4 } },
    { "angle of an edge along the normal", aCube, THE_ANGLE,
      { { gp_Pnt(1, 1, 2), aDown }, { gp_Pnt(0, 0, 1), dir(1, 1, 0) } }, { "", "90" + THE_DEG },
      Dim::None, 0.0, 0, false, { 1, 2, 4 } },
    { "angle at the middle of three vertices", aUnit, THE_ANGLE,
      { { gp_Pnt(1, 0, 0), dir(-1, 1, 1) }, { gp_Pnt(0, 0, 0), dir(1, 1, 1) }, { gp_Pnt(0, 1, 0), dir(1, -1, 1) } },
      { "", "", "90" + THE_DEG },
      Dim::Angle, M_PI * 0.5, 0, false, { 1, 2, 4 } },
    { "radius of a cylinder", aCyl5, THE_RADIUS,
      { aCylSide }, { "5 mm" },
      Dim::Radius, 5.0, 0, false, { 2, 4 } },
    { "radius of a plane", aCube, THE_RADIUS,
      { { gp_Pnt(1, 1, 2), aDown } }, { "N/A" },
      Dim::None, 0.0, 0, false, { 2, 4 } },
    { "radius of a NURBS cylinder", [] { return nurbsCylinder(false); }, THE_RADIUS,
      { aCylSide }, { "5 mm" },
      Dim::Radius, 5.0, 0, false, { 2, 4 } },
    // Its curvature is positive: the smaller one is 0.
    { "radius of a reversed NURBS cylinder", [] { return nurbsCylinder(true); }, THE_RADIUS,
      { aCylSide }, { "5 mm" },
      Dim::Radius, 5.0, 0, false, { 2, 4 } },
    { "radius of a B-spline arc", [] { return TopoDS_Shape(bsplineArc()); }, THE_RADIUS,
      { onArc() }, { "12.3 mm" },
      Dim::Radius, 12.345, 0, false, { 2, 4 } },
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
