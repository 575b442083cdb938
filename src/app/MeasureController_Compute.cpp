#include "app/MeasureController.h"

#include "app/Corvisto.h"

#include <AIS_ColoredShape.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLProp_CLProps.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>
#include <PrsDim_AngleDimension.hxx>
#include <PrsDim_LengthDimension.hxx>
#include <PrsDim_RadiusDimension.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include <cfloat>
#include <cmath>
#include <functional>

// The measurements themselves: lengths, radii, angles and distances of
// picked shapes, with the dimension or highlight that shows each.

namespace
{
  //! Points closer than this are the same point.
  constexpr double THE_SAME = DBL_MIN;

  bool isEdgeOfKind(const TopoDS_Shape& theShape, GeomAbs_CurveType theKind)
  {
    return theShape.ShapeType() == TopAbs_EDGE && BRepAdaptor_Curve(TopoDS::Edge(theShape)).GetType() == theKind;
  }

  bool isPlanarFace(const TopoDS_Shape& theShape)
  {
    return theShape.ShapeType() == TopAbs_FACE
           && BRepAdaptor_Surface(TopoDS::Face(theShape)).GetType() == GeomAbs_Plane;
  }

  //! A face with a surface: a mesh's faces may have none, and OCCT's
  //! surface tools fault on them.
  bool hasSurface(const TopoDS_Face& theFace)
  {
    TopLoc_Location aLoc;
    return !BRep_Tool::Surface(theFace, aLoc).IsNull();
  }

  //! The parameter of a contact point on an edge: from the distance's
  //! solution when it lies on the edge, else from the edge's ends.
  double contactOnEdge(BRepExtrema_SupportType theType, const TopoDS_Edge& theEdge, const gp_Pnt& thePnt,
                       const std::function<void(double&)>& theParam)
  {
    if (theType == BRepExtrema_IsOnEdge)
    {
      double aParam = 0.0;
      theParam(aParam);
      return aParam;
    }
    return MeasureController::edgeParameterAt(thePnt, theEdge);
  }

  //! The face parameters of a contact point; false when a vertex contact is
  //! not a vertex of the face.
  bool contactOnFace(BRepExtrema_SupportType theType, const TopoDS_Shape& theSupport, const TopoDS_Face& theFace,
                     const gp_Pnt& thePnt, const std::function<void(double&)>& theEdgeParam,
                     const std::function<void(double&, double&)>& theFaceParams, gp_Pnt2d& theUV)
  {
    if (theType == BRepExtrema_IsInFace)
    {
      double aU = 0.0, aV = 0.0;
      theFaceParams(aU, aV);
      theUV.SetCoord(aU, aV);
      return true;
    }
    if (theType == BRepExtrema_IsOnEdge)
    {
      double aParam = 0.0;
      theEdgeParam(aParam);
      theUV = BRepAdaptor_Curve2d(TopoDS::Edge(theSupport), theFace).Value(aParam);
      return true;
    }
    double aU = 0.0, aV = 0.0;
    if (!MeasureController::faceParametersAt(thePnt, theFace, aU, aV))
    {
      return false;
    }
    theUV.SetCoord(aU, aV);
    return true;
  }
}

bool MeasureController::shapeDistance(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond, double& theDistance,
                                      gp_Pnt& theOnFirst, gp_Pnt& theOnSecond)
{
  BRepExtrema_DistShapeShape aDist(theFirst, theSecond, Extrema_ExtFlag_MINMAX, Extrema_ExtAlgo_Grad);
  if (!aDist.IsDone() || aDist.NbSolution() < 1)
  {
    return false;
  }
  theDistance = aDist.Value();
  theOnFirst = aDist.PointOnShape1(1);
  theOnSecond = aDist.PointOnShape2(1);
  return true;
}

gp_Pln MeasureController::makeMeasurePlane(const gp_Pnt& theP1, const gp_Pnt& theP2)
{
  const gp_Dir aDir(gp_Vec(theP1, theP2));
  const gp_Dir aNormal =
    aDir.IsParallel(gp::DZ(), Precision::Angular()) ? aDir.Crossed(gp::DX()) : aDir.Crossed(gp::DZ());
  return gp_Pln(theP1, aNormal);
}

QString MeasureController::formatAngle(double theDegrees)
{
  // Directions a rounding error away from (anti-)parallel read 0 as well.
  const double aTol = Precision::Angular() * THE_DEGREES;
  double anAngle = std::abs(theDegrees);
  if (anAngle <= aTol || std::abs(anAngle - 180.0) <= aTol)
  {
    anAngle = 0.0;
  }
  return Corvisto::FormatFloat(anAngle) + QChar(0x00B0);
}

double MeasureController::edgeParameterAt(const gp_Pnt& thePnt, const TopoDS_Edge& theEdge)
{
  double aFirst = 0.0, aLast = 0.0;
  const opencascade::handle<Geom_Curve> aCurve = BRep_Tool::Curve(theEdge, aFirst, aLast);
  if (aCurve.IsNull())
  {
    return aFirst;
  }
  const gp_Pnt aStart = aCurve->Value(aFirst);
  return aStart.Distance(thePnt) <= THE_SAME ? aFirst : aLast;
}

bool MeasureController::faceParametersAt(const gp_Pnt& thePnt, const TopoDS_Face& theFace, double& theU, double& theV)
{
  TopTools_IndexedDataMapOfShapeListOfShape aMap;
  TopExp::MapShapesAndAncestors(theFace, TopAbs_VERTEX, TopAbs_EDGE, aMap);
  for (int anIndex = 1; anIndex <= aMap.Extent(); ++anIndex)
  {
    const TopoDS_Vertex& aVertex = TopoDS::Vertex(aMap.FindKey(anIndex));
    if (BRep_Tool::Pnt(aVertex).Distance(thePnt) > THE_SAME || aMap(anIndex).IsEmpty())
    {
      continue;
    }
    const TopoDS_Edge& anEdge = TopoDS::Edge(aMap(anIndex).First());
    const double aParam = edgeParameterAt(thePnt, anEdge);
    const gp_Pnt2d aUV = BRepAdaptor_Curve2d(anEdge, theFace).Value(aParam);
    theU = aUV.X();
    theV = aUV.Y();
    return true;
  }
  return false;
}

void MeasureController::measureLength(const TopoDS_Shape& theShape, Outcome& theOut) const
{
  if (theShape.ShapeType() == TopAbs_EDGE)
  {
    const TopoDS_Edge& anEdge = TopoDS::Edge(theShape);
    const BRepAdaptor_Curve aCurve(anEdge);
    const double aLength = GCPnts_AbscissaPoint::Length(aCurve);
    theOut.text = myController->FormatLength(aLength);
    if (aCurve.GetType() != GeomAbs_Line)
    {
      theOut.highlight = new AIS_ColoredShape(anEdge);
    }
    else if (aLength > THE_TOLERANCE)
    {
      // A line of no length has no plane to stand in: the text alone.
      opencascade::handle<PrsDim_LengthDimension> aDim = new PrsDim_LengthDimension(
        anEdge, makeMeasurePlane(aCurve.Value(aCurve.FirstParameter()), aCurve.Value(aCurve.LastParameter())));
      aDim->SetFlyout(0.0);
      theOut.dimension = aDim;
    }
    return;
  }
  if (theShape.ShapeType() != TopAbs_FACE)
  {
    return;
  }
  // The perimeter: seams and degenerated edges are no boundary one sees.
  const TopoDS_Face& aFace = TopoDS::Face(theShape);
  double aLength = 0.0;
  for (TopExp_Explorer anIter(aFace, TopAbs_EDGE); anIter.More(); anIter.Next())
  {
    const TopoDS_Edge& anEdge = TopoDS::Edge(anIter.Current());
    if ((anEdge.Orientation() != TopAbs_FORWARD && anEdge.Orientation() != TopAbs_REVERSED)
        || BRep_Tool::Degenerated(anEdge) || BRep_Tool::IsClosed(anEdge, aFace))
    {
      continue;
    }
    aLength += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(anEdge));
  }
  theOut.text = myController->FormatLength(aLength);
  theOut.highlight = new AIS_ColoredShape(aFace);
}

void MeasureController::measureRadius(const TopoDS_Shape& theShape,
                                      const opencascade::handle<SelectMgr_EntityOwner>& theOwner, Outcome& theOut)
{
  if (theShape.ShapeType() == TopAbs_FACE && hasSurface(TopoDS::Face(theShape)))
  {
    const BRepAdaptor_Surface aSurf(TopoDS::Face(theShape), true);
    if (aSurf.GetType() == GeomAbs_Cylinder && aSurf.Cylinder().Radius() > THE_TOLERANCE)
    {
      const gp_Cylinder aCyl = aSurf.Cylinder();
      const gp_Circ aCircle(gp_Ax2(aCyl.Axis().Location(), aCyl.Axis().Direction()), aCyl.Radius());
      theOut.dimension = new PrsDim_RadiusDimension(aCircle);
      theOut.text = myController->FormatLength(aCyl.Radius());
    }
  }
  else if (theShape.ShapeType() == TopAbs_EDGE)
  {
    const BRepAdaptor_Curve aCurve(TopoDS::Edge(theShape));
    if (aCurve.GetType() == GeomAbs_Circle && aCurve.Circle().Radius() > THE_TOLERANCE)
    {
      theOut.dimension = new PrsDim_RadiusDimension(aCurve.Circle());
      theOut.text = myController->FormatLength(aCurve.Circle().Radius());
    }
  }
  gp_Pnt aPicked;
  gp_Vec aRay;
  if (theOut.dimension.IsNull() && myController->context->SelectedPoint(aPicked, aRay, theOwner))
  {
    measureCurvature(theShape, aPicked, theOut);
  }
}

void MeasureController::measureCurvature(const TopoDS_Shape& theShape, const gp_Pnt& thePicked, Outcome& theOut) const
{
  const BRepExtrema_DistShapeShape aDist(BRepBuilderAPI_MakeVertex(thePicked).Vertex(), theShape,
                                         Extrema_ExtFlag_MINMAX, Extrema_ExtAlgo_Grad);
  if (!aDist.IsDone() || aDist.NbSolution() < 1 || aDist.Value() <= THE_TOLERANCE)
  {
    return;
  }
  if (theShape.ShapeType() == TopAbs_FACE)
  {
    const TopoDS_Face& aFace = TopoDS::Face(theShape);
    if (!hasSurface(aFace))
    {
      return;
    }
    const BRepAdaptor_Surface aSurf(aFace);
    for (int anIndex = 1; anIndex <= aDist.NbSolution(); ++anIndex)
    {
      if (aDist.SupportTypeShape2(anIndex) != BRepExtrema_IsInFace)
      {
        continue;
      }
      double aU = 0.0, aV = 0.0;
      aDist.ParOnFaceS2(anIndex, aU, aV);
      BRepLProp_SLProps aProps(aSurf, aU, aV, 2, DBL_MIN);
      if (!aProps.IsNormalDefined() || !aProps.IsCurvatureDefined())
      {
        continue;
      }
      // The principal curvature of larger magnitude: the sign of each
      // depends on the face's orientation, its size does not.
      gp_Dir aMaxDir, aMinDir;
      const double aMax = aProps.MaxCurvature(), aMin = aProps.MinCurvature();
      if (aProps.IsUmbilic())
      {
        aMaxDir = aMinDir = gp_Dir(aProps.D1U());
      }
      else
      {
        aProps.CurvatureDirections(aMaxDir, aMinDir);
      }
      const bool isMax = std::abs(aMax) >= std::abs(aMin);
      const double aCurvature = isMax ? aMax : aMin;
      if (std::abs(aCurvature) <= THE_TOLERANCE)
      {
        continue;
      }
      const double aRadius = std::abs(1.0 / aCurvature);
      const gp_Pnt aPnt = aProps.Value();
      const gp_Pnt aCentre = aPnt.Translated(gp_Vec(aProps.Normal()) * (1.0 / aCurvature));
      const gp_Circ aCircle(gp_Ax2(aCentre, isMax ? aMaxDir : aMinDir), aRadius);
      theOut.dimension = new PrsDim_RadiusDimension(aCircle, aPnt);
      theOut.text = myController->FormatLength(aRadius);
      return;
    }
    return;
  }
  for (int anIndex = 1; anIndex <= aDist.NbSolution(); ++anIndex)
  {
    if (aDist.SupportTypeShape2(anIndex) != BRepExtrema_IsOnEdge)
    {
      continue;
    }
    double aParam = 0.0;
    aDist.ParOnEdgeS2(anIndex, aParam);
    const BRepAdaptor_Curve aCurve(TopoDS::Edge(aDist.SupportOnShape2(anIndex)));
    BRepLProp_CLProps aProps(aCurve, aParam, 2, DBL_MIN);
    if (!aProps.IsTangentDefined() || std::abs(aProps.Curvature()) <= THE_TOLERANCE)
    {
      continue;
    }
    gp_Pnt aCentre;
    gp_Dir aTangent, aNormal;
    aProps.CentreOfCurvature(aCentre);
    aProps.Tangent(aTangent);
    aProps.Normal(aNormal);
    const double aRadius = std::abs(1.0 / aProps.Curvature());
    const gp_Circ aCircle(gp_Ax2(aCentre, aNormal.Crossed(aTangent)), aRadius);
    theOut.dimension = new PrsDim_RadiusDimension(aCircle, aProps.Value());
    // Three significant digits: the curvature at a click is no exact value.
    theOut.text = myController->FormatLength(QString::asprintf("%.3g", aRadius).toDouble());
    return;
  }
}

void MeasureController::measureAngle(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond, Outcome& theOut) const
{
  opencascade::handle<PrsDim_AngleDimension> aDim;
  if (isPlanarFace(theFirst) && isPlanarFace(theSecond))
  {
    aDim = new PrsDim_AngleDimension(TopoDS::Face(theFirst), TopoDS::Face(theSecond));
  }
  else if (isEdgeOfKind(theFirst, GeomAbs_Line) && isEdgeOfKind(theSecond, GeomAbs_Line))
  {
    aDim = new PrsDim_AngleDimension(TopoDS::Edge(theFirst), TopoDS::Edge(theSecond));
  }
  if (!aDim.IsNull())
  {
    theOut.text = formatAngle(aDim->GetValue() * THE_DEGREES);
    // Parallel shapes give no angle to draw.
    if (aDim->IsValid())
    {
      theOut.dimension = aDim;
    }
    return;
  }

  const bool isLinePlane = isEdgeOfKind(theFirst, GeomAbs_Line) && isPlanarFace(theSecond);
  if (isLinePlane || (isPlanarFace(theFirst) && isEdgeOfKind(theSecond, GeomAbs_Line)))
  {
    const TopoDS_Edge& anEdge = TopoDS::Edge(isLinePlane ? theFirst : theSecond);
    const gp_Pln aPlane = BRepAdaptor_Surface(TopoDS::Face(isLinePlane ? theSecond : theFirst)).Plane();
    gp_Dir aNormal = aPlane.Axis().Direction();
    if (!aPlane.Position().Direct())
    {
      aNormal.Reverse();
    }
    const double anAngle = BRepAdaptor_Curve(anEdge).Line().Direction().Angle(aNormal) * THE_DEGREES;
    theOut.text = formatAngle(std::abs(90.0 - anAngle));
    return;
  }
  measureContactAngle(theFirst, theSecond, theOut);
}

void MeasureController::measureContactAngle(const TopoDS_Shape& theFirst, const TopoDS_Shape& theSecond,
                                            Outcome& theOut) const
{
  theOut.text = notAvailable();
  const bool isFirstEdge = theFirst.ShapeType() == TopAbs_EDGE;
  const TopoDS_Shape& anE = isFirstEdge ? theFirst : theSecond;
  const TopoDS_Shape& anF = isFirstEdge ? theSecond : theFirst;
  const bool isE = anE.ShapeType() == TopAbs_EDGE, isEFace = anE.ShapeType() == TopAbs_FACE;
  const bool isF = anF.ShapeType() == TopAbs_EDGE, isFFace = anF.ShapeType() == TopAbs_FACE;
  if ((!isE && !isEFace) || (!isF && !isFFace) || (isEFace && !hasSurface(TopoDS::Face(anE)))
      || (isFFace && !hasSurface(TopoDS::Face(anF))))
  {
    return;
  }
  const BRepExtrema_DistShapeShape aDist(anE, anF, Extrema_ExtFlag_MINMAX, Extrema_ExtAlgo_Grad);
  if (!aDist.IsDone() || aDist.NbSolution() < 1)
  {
    return;
  }
  // One contact point only: a line of contact has no one angle.
  const gp_Pnt aP1 = aDist.PointOnShape1(1), aP2 = aDist.PointOnShape2(1);
  for (int anIndex = 2; anIndex <= aDist.NbSolution(); ++anIndex)
  {
    if (aDist.PointOnShape1(anIndex).Distance(aP1) > THE_SAME || aDist.PointOnShape2(anIndex).Distance(aP2) > THE_SAME)
    {
      return;
    }
  }

  const auto anEdgeParam1 = [&aDist](double& theT) { aDist.ParOnEdgeS1(1, theT); };
  const auto anEdgeParam2 = [&aDist](double& theT) { aDist.ParOnEdgeS2(1, theT); };
  const auto aFaceParams1 = [&aDist](double& theU, double& theV) { aDist.ParOnFaceS1(1, theU, theV); };
  const auto aFaceParams2 = [&aDist](double& theU, double& theV) { aDist.ParOnFaceS2(1, theU, theV); };
  const BRepExtrema_SupportType aType1 = aDist.SupportTypeShape1(1), aType2 = aDist.SupportTypeShape2(1);

  if (isE && isF)
  {
    const TopoDS_Edge& anEdge1 = TopoDS::Edge(anE);
    const TopoDS_Edge& anEdge2 = TopoDS::Edge(anF);
    BRepLProp_CLProps aProps1(BRepAdaptor_Curve(anEdge1), contactOnEdge(aType1, anEdge1, aP1, anEdgeParam1), 2,
                              DBL_MIN);
    BRepLProp_CLProps aProps2(BRepAdaptor_Curve(anEdge2), contactOnEdge(aType2, anEdge2, aP2, anEdgeParam2), 2,
                              DBL_MIN);
    if (aProps1.IsTangentDefined() && aProps2.IsTangentDefined())
    {
      gp_Dir aT1, aT2;
      aProps1.Tangent(aT1);
      aProps2.Tangent(aT2);
      theOut.text = formatAngle(aT1.Angle(aT2) * THE_DEGREES);
    }
    return;
  }
  if (isEFace && isFFace)
  {
    gp_Pnt2d aUV1, aUV2;
    const TopoDS_Face& aFace1 = TopoDS::Face(anE);
    const TopoDS_Face& aFace2 = TopoDS::Face(anF);
    if (!contactOnFace(aType1, aDist.SupportOnShape1(1), aFace1, aP1, anEdgeParam1, aFaceParams1, aUV1)
        || !contactOnFace(aType2, aDist.SupportOnShape2(1), aFace2, aP2, anEdgeParam2, aFaceParams2, aUV2))
    {
      return;
    }
    BRepLProp_SLProps aProps1(BRepAdaptor_Surface(aFace1), aUV1.X(), aUV1.Y(), 2, DBL_MIN);
    BRepLProp_SLProps aProps2(BRepAdaptor_Surface(aFace2), aUV2.X(), aUV2.Y(), 2, DBL_MIN);
    if (aProps1.IsNormalDefined() && aProps2.IsNormalDefined())
    {
      theOut.text = formatAngle(aProps1.Normal().Angle(aProps2.Normal()) * THE_DEGREES);
    }
    return;
  }
  // An edge (the first shape of the distance) and a face.
  const TopoDS_Edge& anEdge = TopoDS::Edge(anE);
  const TopoDS_Face& aFace = TopoDS::Face(anF);
  gp_Pnt2d aUV;
  if (!contactOnFace(aType2, aDist.SupportOnShape2(1), aFace, aP2, anEdgeParam2, aFaceParams2, aUV))
  {
    return;
  }
  BRepLProp_CLProps aCurveProps(BRepAdaptor_Curve(anEdge), contactOnEdge(aType1, anEdge, aP1, anEdgeParam1), 2,
                                DBL_MIN);
  BRepLProp_SLProps aSurfProps(BRepAdaptor_Surface(aFace), aUV.X(), aUV.Y(), 2, DBL_MIN);
  if (aCurveProps.IsTangentDefined() && aSurfProps.IsNormalDefined())
  {
    gp_Dir aTangent;
    aCurveProps.Tangent(aTangent);
    theOut.text = formatAngle(90.0 - aTangent.Angle(aSurfProps.Normal()) * THE_DEGREES);
  }
}

void MeasureController::measureVertexAngle(Outcome& theOut) const
{
  theOut.text = notAvailable();
  for (const TopoDS_Shape& aPick : myPicked)
  {
    if (aPick.ShapeType() != TopAbs_VERTEX)
    {
      return;
    }
  }
  opencascade::handle<PrsDim_AngleDimension> aDim = new PrsDim_AngleDimension(
    TopoDS::Vertex(myPicked.at(0)), TopoDS::Vertex(myPicked.at(1)), TopoDS::Vertex(myPicked.at(2)));
  // The angle at the middle vertex as it is: neither made absolute nor folded.
  theOut.text = Corvisto::FormatFloat(aDim->GetValue() * THE_DEGREES) + QChar(0x00B0);
  if (aDim->IsValid())
  {
    theOut.dimension = aDim;
  }
}
