#include "app/MeasureController.h"

#include "app/Corvisto.h"
#include "viewer/CafShapePrs.h"
#include "viewer/CafShapePrsWalk.h"

#include <AIS_ListOfInteractive.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Tool.hxx>
#include <Geom_CartesianPoint.hxx>
#include <Message.hxx>
#include <Prs3d_DimensionAspect.hxx>
#include <PrsDim_LengthDimension.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <TopoDS.hxx>

#include <QMutexLocker>

#include <exception>

namespace
{
  //! Selection modes of OCCT's shape presentations, and the whole-part mode.
  constexpr int THE_MODE_VERTEX = 1;
  constexpr int THE_MODE_EDGE = 2;
  constexpr int THE_MODE_FACE = 4;
  constexpr int THE_MODE_PART = CafShapePrs::CafSelMode_Geometry;

  //! Runs theFunc with OCCT faults turned into exceptions; a failure is
  //! reported at Fail and gives false.
  template <typename Func> bool callGuarded(Func theFunc, const char* theWhat)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theFunc();
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      Message::SendFail(TCollection_AsciiString(theWhat) + theFailure.GetMessageString());
    }
    catch (const std::exception& theError)
    {
      Message::SendFail(TCollection_AsciiString(theWhat) + theError.what());
    }
    return false;
  }

  //! The modes of the shape presentations by picks made so far and type.
  QList<int> modesFor(int theStep, MeasureController::MeasureType theType, bool theIsFirstVertex)
  {
    if (theStep >= 3 || (theType == MeasureController::MeasureType_NB && theStep < 2))
    {
      return {};
    }
    if (theStep == 2)
    {
      return {THE_MODE_VERTEX};
    }
    switch (theType)
    {
    case MeasureController::MeasureType_Distance:
      return {THE_MODE_PART};
    case MeasureController::MeasureType_Length:
    case MeasureController::MeasureType_Radius:
      return theStep == 0 ? QList<int>{THE_MODE_EDGE, THE_MODE_FACE} : QList<int>();
    case MeasureController::MeasureType_Angle:
      if (theStep == 0)
      {
        return {THE_MODE_VERTEX, THE_MODE_EDGE, THE_MODE_FACE};
      }
      return theIsFirstVertex ? QList<int>{THE_MODE_VERTEX} : QList<int>{THE_MODE_EDGE, THE_MODE_FACE};
    default:
      return {};
    }
  }
}

MeasureController::MeasureController(Corvisto* theController)
: QObject(theController),
  myController(theController)
{
}

MeasureController::~MeasureController()
{
  // The context died with the controller's viewer: only our handles go.
  myDimensions.Clear();
  myPoints.Clear();
  myFirstPoint.Nullify();
  myHoverPoint.Nullify();
  myHighlight.Nullify();
}

MeasureController::MeasureType MeasureController::TypeOf(int theValue)
{
  return theValue >= MeasureType_Distance && theValue <= MeasureType_NB ? MeasureType(theValue) : MeasureType_NB;
}

QString MeasureController::notAvailable() { return tr("N/A"); }

TopoDS_Shape MeasureController::OwnerShape(const opencascade::handle<SelectMgr_EntityOwner>& theOwner)
{
  if (const opencascade::handle<CafShapeOwner> aPart = opencascade::handle<CafShapeOwner>::DownCast(theOwner))
  {
    return aPart->shape;
  }
  // Vertex, edge and face picks come from OCCT's shape selection, whose
  // owners keep the sub-shape apart from the presentation's placement.
  const opencascade::handle<StdSelect_BRepOwner> aSub = opencascade::handle<StdSelect_BRepOwner>::DownCast(theOwner);
  if (aSub.IsNull() || !aSub->HasShape())
  {
    return TopoDS_Shape();
  }
  const TopoDS_Shape& aShape = aSub->Shape();
  return aShape.Located(aSub->Location() * aShape.Location(), false);
}

template <typename T> void MeasureController::dropObject(opencascade::handle<T>& theObject)
{
  if (!theObject.IsNull() && !myController->context.IsNull())
  {
    myController->context->Remove(theObject, false);
  }
  theObject.Nullify();
}

void MeasureController::invalidate(bool theToRequestFrame)
{
  if (theToRequestFrame)
  {
    myController->invalidateView();
  }
  else if (!myController->view.IsNull())
  {
    myController->view->Invalidate();
  }
}

void MeasureController::setShapeModes(const QList<int>& theModes)
{
  OcctContext& aCtx = *myController->context;
  ForEachShapePrs(ShownObjects(aCtx),
                  [&aCtx, &theModes](const opencascade::handle<CafShapePrs>& aPrs)
                  {
                    aCtx.Deactivate(aPrs);
                    for (int aMode : theModes)
                    {
                      // A mesh's faces stand on a placeholder surface: OCCT's sub-shape
                      // picking would hit them only along its diagonal.
                      if (aMode != THE_MODE_PART && aPrs->DataSource() != OcctPrsDataSource_Shape)
                      {
                        continue;
                      }
                      aCtx.Activate(aPrs, aMode, false);
                      if (aMode == THE_MODE_PART)
                      {
                        // Activation makes every sensitive pickable again, hidden parts too.
                        aPrs->UpdateEntitySelectability();
                      }
                    }
                  });
}

void MeasureController::updateSelectionModes(int theStep, MeasureType theType)
{
  myIsActive.store(true);
  myIsDistanceMode = theType == MeasureType_Distance;
  OcctContext& aCtx = *myController->context;
  if (theStep == 0)
  {
    aCtx.ClearSelected(false);
  }
  const bool isFirstVertex = !myPicked.isEmpty() && myPicked.first().ShapeType() == TopAbs_VERTEX;
  setShapeModes(modesFor(theStep, theType, isFirstVertex));

  for (NCollection_Sequence<opencascade::handle<PrsDim_Dimension>>::Iterator anIter(myDimensions); anIter.More();
       anIter.Next())
  {
    aCtx.SetSelectionModeActive(anIter.Value(), -1, false);
  }
  if (myIsDistanceMode)
  {
    aCtx.SetSelectionModeActive(myHoverPoint, -1, false);
    aCtx.SetSelectionModeActive(myFirstPoint, -1, false);
  }
  else
  {
    dropObject(myHoverPoint);
    dropObject(myFirstPoint);
  }
  for (NCollection_Sequence<opencascade::handle<AIS_Point>>::Iterator anIter(myPoints); anIter.More(); anIter.Next())
  {
    aCtx.SetSelectionModeActive(anIter.Value(), -1, false);
  }
  aCtx.SetSelectionModeActive(myHighlight, -1, false);
}

bool MeasureController::detectedPoint(gp_Pnt& thePnt)
{
  OcctContext& aCtx = *myController->context;
  if (!aCtx.HasDetected())
  {
    return false;
  }
  const opencascade::handle<SelectMgr_EntityOwner> anOwner = aCtx.DetectedOwner();
  const TopoDS_Shape aShape = OwnerShape(anOwner);
  if (aShape.IsNull())
  {
    return false;
  }
  if (aShape.ShapeType() == TopAbs_VERTEX)
  {
    thePnt = BRep_Tool::Pnt(TopoDS::Vertex(aShape));
    return true;
  }
  gp_Vec aRay;
  return aCtx.SelectedPoint(thePnt, aRay, anOwner);
}

bool MeasureController::showHoverPoint()
{
  gp_Pnt aPnt;
  if (!detectedPoint(aPnt))
  {
    if (!myHoverPoint.IsNull())
    {
      dropObject(myHoverPoint);
      invalidate(false);
    }
    return false;
  }
  OcctContext& aCtx = *myController->context;
  if (!myHoverPoint.IsNull())
  {
    myHoverPoint->SetComponent(new Geom_CartesianPoint(aPnt));
    aCtx.Redisplay(myHoverPoint, false);
  }
  else
  {
    myHoverPoint = new AIS_Point(new Geom_CartesianPoint(aPnt));
    myHoverPoint->SetMarker(Aspect_TOM_O_POINT);
    myHoverPoint->SetZLayer(Graphic3d_ZLayerId_Topmost);
    aCtx.Display(myHoverPoint, 0, -1, false);
  }
  invalidate(false);
  return true;
}

bool MeasureController::updateHoverPoint()
{
  if (!myIsActive.load() || !myIsDistanceMode || myController->context.IsNull())
  {
    return false;
  }
  bool isShown = false;
  if (!callGuarded([&] { isShown = showHoverPoint(); }, "Measuring hover failed: "))
  {
    myHoverPoint.Nullify();
    return false;
  }
  return isShown;
}

bool MeasureController::removeHoverPoint()
{
  if (myHoverPoint.IsNull())
  {
    return false;
  }
  dropObject(myHoverPoint);
  invalidate(false);
  return false;
}

void MeasureController::initMeasure(MeasureType theMode)
{
  QMutexLocker aLocker(&myController->Mutex());
  if (myController->context.IsNull())
  {
    myIsActive.store(true);
    return;
  }
  const MeasureType aType = TypeOf(int(theMode));
  callGuarded(
    [&]
    {
      myIsActive.store(true);
      updateSelectionModes(0, aType);
      myPicked.clear();
      dropObject(myHoverPoint);
      dropObject(myFirstPoint);
      dropObject(myHighlight);
      invalidate(true);
    },
    "Measuring could not start: ");
}

void MeasureController::stopMeasure()
{
  QMutexLocker aLocker(&myController->Mutex());
  myIsActive.store(false);
  myIsDistanceMode = false;
  myPicked.clear();
  if (myController->context.IsNull())
  {
    return;
  }
  callGuarded(
    [&]
    {
      setShapeModes({});
      myController->context->ClearSelected(false);
      removeDimensions();
      setShapeModes({THE_MODE_PART});
      invalidate(true);
    },
    "Measuring could not stop: ");
}

void MeasureController::removeDimensions()
{
  QMutexLocker aLocker(&myController->Mutex());
  if (myController->context.IsNull())
  {
    return;
  }
  for (NCollection_Sequence<opencascade::handle<PrsDim_Dimension>>::Iterator anIter(myDimensions); anIter.More();
       anIter.Next())
  {
    myController->context->Remove(anIter.Value(), false);
  }
  myDimensions.Clear();
  for (NCollection_Sequence<opencascade::handle<AIS_Point>>::Iterator anIter(myPoints); anIter.More(); anIter.Next())
  {
    myController->context->Remove(anIter.Value(), false);
  }
  myPoints.Clear();
  dropObject(myHoverPoint);
  dropObject(myFirstPoint);
  dropObject(myHighlight);
  invalidate(true);
}

QString MeasureController::selectToMeasure(MeasureType theMode)
{
  QMutexLocker aLocker(&myController->Mutex());
  if (myController->context.IsNull())
  {
    return QString();
  }
  const MeasureType aType = TypeOf(int(theMode));
  QString aText;
  if (callGuarded([&] { aText = selectLocked(aType); }, "Measuring failed: "))
  {
    return aText;
  }
  // What was half made is dropped; the next click starts afresh.
  myPicked.clear();
  callGuarded(
    [&]
    {
      updateSelectionModes(0, aType);
      invalidate(true);
    },
    "Measuring failed: ");
  return aType == MeasureType_Radius || aType == MeasureType_Angle ? notAvailable() : QString();
}

QString MeasureController::selectLocked(MeasureType theType)
{
  OcctContext& aCtx = *myController->context;
  if (!aCtx.HasDetected())
  {
    // A click beside the model: everything goes and the type starts afresh.
    stopMeasure();
    initMeasure(theType);
    return QString();
  }

  opencascade::handle<SelectMgr_EntityOwner> anOwner = aCtx.DetectedOwner();
  TopoDS_Shape aShape = OwnerShape(anOwner);
  if (aShape.IsNull())
  {
    anOwner.Nullify();
    for (aCtx.InitSelected(); aCtx.MoreSelected(); aCtx.NextSelected())
    {
      const TopoDS_Shape aSelected = OwnerShape(aCtx.SelectedOwner());
      if (!aSelected.IsNull())
      {
        aShape = aSelected;
        anOwner = aCtx.SelectedOwner();
      }
    }
  }
  if (aShape.IsNull() || anOwner.IsNull())
  {
    initMeasure(theType);
    return QString();
  }

  Outcome anOut;
  switch (myPicked.size())
  {
  case 0:
    pickFirst(theType, aShape, anOwner, anOut);
    break;
  case 1:
    if (theType == MeasureType_Length || theType == MeasureType_Radius || theType == MeasureType_NB)
    {
      myPicked.clear();
      anOut.text = selectLocked(theType);
    }
    else
    {
      pickSecond(theType, aShape, anOut);
    }
    break;
  case 2:
    if (theType == MeasureType_Angle)
    {
      myPicked.append(aShape);
      measureVertexAngle(anOut);
      myPicked.clear();
    }
    else
    {
      myPicked.clear();
      anOut.text = selectLocked(theType);
    }
    break;
  default:
    break;
  }
  finishPick(theType, anOut);
  return anOut.text;
}

void MeasureController::pickFirst(MeasureType theType, const TopoDS_Shape& theShape,
                                  const opencascade::handle<SelectMgr_EntityOwner>& theOwner, Outcome& theOut)
{
  switch (theType)
  {
  case MeasureType_Distance:
    myPicked.clear();
    showHoverPoint();
    if (!myHoverPoint.IsNull())
    {
      dropObject(myFirstPoint);
      myFirstPoint = myHoverPoint;
      myHoverPoint.Nullify();
      myPicked.append(BRepBuilderAPI_MakeVertex(myFirstPoint->Component()->Pnt()).Vertex());
      myController->context->ClearSelected(false);
    }
    break;
  case MeasureType_Length:
    measureLength(theShape, theOut);
    break;
  case MeasureType_Radius:
    theOut.text = notAvailable();
    measureRadius(theShape, theOwner, theOut);
    break;
  case MeasureType_Angle:
    myPicked.append(theShape); // waits for the second pick
    break;
  default:
    break;
  }
}

void MeasureController::pickSecond(MeasureType theType, const TopoDS_Shape& theShape, Outcome& theOut)
{
  if (theType == MeasureType_Distance)
  {
    measureDistance(theOut);
    return;
  }
  // Angles: the second of two shapes, or of three vertices.
  const TopoDS_Shape aFirst = myPicked.first();
  myPicked.append(theShape);
  if (aFirst.ShapeType() == TopAbs_VERTEX)
  {
    return;
  }
  measureAngle(aFirst, theShape, theOut);
  myPicked.clear();
}

void MeasureController::measureDistance(Outcome& theOut)
{
  showHoverPoint();
  if (myHoverPoint.IsNull())
  {
    return; // nothing under the cursor: the first point stays
  }
  gp_Pnt aFrom, aTo;
  double aDist = 0.0;
  const bool isMeasured =
    !myFirstPoint.IsNull()
    && shapeDistance(myPicked.first(), BRepBuilderAPI_MakeVertex(myHoverPoint->Component()->Pnt()).Vertex(), aDist,
                     aFrom, aTo)
    && aDist > THE_TOLERANCE;
  if (isMeasured)
  {
    theOut.text = myController->FormatLength(aDist);
    opencascade::handle<PrsDim_LengthDimension> aDim =
      new PrsDim_LengthDimension(aFrom, aTo, makeMeasurePlane(aFrom, aTo));
    aDim->SetFlyout(0.0);
    theOut.dimension = aDim;
    OcctContext& aCtx = *myController->context;
    myFirstPoint->SetComponent(new Geom_CartesianPoint(aFrom));
    aCtx.Redisplay(myFirstPoint, false);
    myHoverPoint->SetComponent(new Geom_CartesianPoint(aTo));
    aCtx.Redisplay(myHoverPoint, false);
    myPoints.Append(myFirstPoint);
    myPoints.Append(myHoverPoint);
    myFirstPoint.Nullify();
    myHoverPoint.Nullify();
  }
  else
  {
    dropObject(myFirstPoint);
    dropObject(myHoverPoint);
  }
  myPicked.clear();
}

void MeasureController::finishPick(MeasureType theType, Outcome& theOut)
{
  OcctContext& aCtx = *myController->context;
  updateSelectionModes(myPicked.size(), theType);
  dropObject(myHighlight);
  if (!theOut.dimension.IsNull())
  {
    // The view shows the text QML gets; built from UTF-16 so that any unit reads right.
    theOut.dimension->SetCustomValue(
      TCollection_ExtendedString(reinterpret_cast<Standard_ExtString>(theOut.text.utf16())));
    theOut.dimension->SetZLayer(Graphic3d_ZLayerId_Topmost);
    opencascade::handle<Prs3d_DimensionAspect> anAspect = new Prs3d_DimensionAspect();
    anAspect->SetCommonColor(Quantity_NOC_RED);
    theOut.dimension->SetDimensionAspect(anAspect);
    if (!myDimensions.IsEmpty())
    {
      // Only the newest dimension is red; the older take the context's look.
      const opencascade::handle<PrsDim_Dimension>& aLast = myDimensions.Last();
      aLast->SetDimensionAspect(opencascade::handle<Prs3d_DimensionAspect>());
      aCtx.Redisplay(aLast, false);
    }
    myDimensions.Append(theOut.dimension);
    aCtx.Display(theOut.dimension, 0, -1, false);
  }
  else if (!theOut.highlight.IsNull())
  {
    theOut.highlight->SetZLayer(Graphic3d_ZLayerId_Topmost);
    theOut.highlight->SetColor(Quantity_NOC_RED);
    myHighlight = theOut.highlight;
    aCtx.Display(myHighlight, 0, -1, false);
  }
  invalidate(true);
}
