#include "app/PointerInput.h"

#include <Graphic3d_TransformPers.hxx>
#include <Message.hxx>
#include <SelectMgr_ViewerSelector.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

// The render thread's side of the input: the synchronisation step moves the
// GUI requests into the frame buffer and evaluates touch gestures; the
// rendering step applies hover, picking and area selection.

namespace
{
  //! Twist angles below it are taken as noise of a pinch.
  constexpr double THE_MIN_TWIST = 0.03490658503988659; // 2 degrees
}

void PointerInput::processTouchInput()
{
  myHost.InputViewer().viewInput.Flush();
  evaluateTouch();
}

void PointerInput::evaluateTouch()
{
  OcctViewer& aViewer = myHost.InputViewer();
  OcctViewInputBuffer& aFrame = aViewer.viewInput.frameBuffer;
  const double aScale = myHost.ThresholdScale();
  if (myInput.touchPoints.size() == 1)
  {
    TouchPoint& aTouch = myInput.touchPoints.begin()->second;
    if (myInput.rotationStartPending)
    {
      aFrame.toStartRotation = true;
      aFrame.rotationStart = myInput.touchStart;
      myInput.rotationStartPending = false;
      if (!aViewer.view.IsNull())
      {
        aViewer.view->Invalidate();
      }
    }
    const Graphic3d_Vec2d aMove = aTouch.to - aTouch.from;
    if (std::abs(aMove.x()) + std::abs(aMove.y()) > 6.0 * aScale)
    {
      const double aGain = aViewer.navigation.navigationMode == UiNavigateMode_FirstPersonWalk
                             ? myHost.InputOptions().walkMouseFactor.load()
                             : myHost.InputOptions().orbitFactor.load();
      aFrame.toRotate = true;
      aFrame.rotationTarget = aFrame.rotationStart + (aTouch.to - aFrame.rotationStart) * aGain;
      aTouch.from = aTouch.to;
    }
    return;
  }
  if (myInput.touchPoints.size() != 2)
  {
    return;
  }

  TouchPoint& aFirst = myInput.touchPoints.begin()->second;
  TouchPoint& aSecond = std::next(myInput.touchPoints.begin())->second;
  const double aFromDist = (aFirst.from - aSecond.from).Modulus();
  const double aToDist = (aFirst.to - aSecond.to).Modulus();
  bool isRecorded = false;
  if (myHost.InputOptions().isZRotation.load())
  {
    const Graphic3d_Vec2d aU = aSecond.from - aFirst.from;
    const Graphic3d_Vec2d aW = aSecond.to - aFirst.to;
    const double aDot = aU.Dot(aW);
    const double aCross = aU.x() * aW.y() - aU.y() * aW.x();
    const double anAngle = aDot > 1.0e-7 ? std::atan(aCross / aDot) : 0.0;
    if (std::abs(anAngle) > THE_MIN_TWIST)
    {
      aFrame.toRotateZ = true;
      aFrame.zRotationAngle = anAngle;
      isRecorded = true;
    }
  }
  if (std::abs(aToDist - aFromDist) > 6.0 * aScale)
  {
    const Graphic3d_Vec2d aCentre = (aFirst.from + aSecond.from) * 0.5;
    aFrame.zoomSteps.emplace_back(int(aCentre.x()), int(aCentre.y()), (aToDist - aFromDist) * 0.13);
    isRecorded = true;
  }
  const Graphic3d_Vec2d aPan = (aFirst.to + aSecond.to) * 0.5 - (aFirst.from + aSecond.from) * 0.5;
  if (std::abs(aPan.x()) + std::abs(aPan.y()) > 4.0 * aScale)
  {
    aFrame.toPan = true;
    aFrame.panDelta = Graphic3d_Vec2i(int(aPan.x()), int(-aPan.y()));
    isRecorded = true;
  }
  if (isRecorded)
  {
    aFirst.from = aFirst.to;
    aSecond.from = aSecond.to;
  }
}

namespace
{
  //! Detection at a pixel; OCCT faults in the selector become a trace.
  void moveToSafe(const opencascade::handle<OcctContext>& theCtx, const opencascade::handle<V3d_View>& theView,
                  const Graphic3d_Vec2i& thePnt)
  {
    if (theView->Window().IsNull())
    {
      return; // no pixels to detect at
    }
    try
    {
      OCC_CATCH_SIGNALS
      theCtx->MoveTo(theView, thePnt.x(), thePnt.y());
    }
    catch (const Standard_Failure& theFailure)
    {
      Message::SendTrace(TCollection_AsciiString("Detection failed: ") + theFailure.GetMessageString());
    }
  }
}

void PointerInput::processViewInput()
{
  OcctViewer& aViewer = myHost.InputViewer();
  OcctViewInputBuffer& aFrame = aViewer.viewInput.frameBuffer;
  const opencascade::handle<OcctContext>& aCtx = aViewer.context;
  const opencascade::handle<OcctView>& aView = aViewer.view;
  Graphic3d_Vec2i& aHover = aViewer.lastHoverPoint;
  if (aCtx.IsNull() || aView.IsNull())
  {
    return;
  }

  const bool isWalk = aViewer.navigation.navigationMode == UiNavigateMode_FirstPersonWalk;
  if (aFrame.selectionKind == 1 || aFrame.toAddToSelection)
  {
    if (!aFrame.toAddToSelection)
    {
      aCtx->ClearSelected(false);
    }
    if (!aFrame.selectionPoints.empty() && aFrame.selectionPoints.back() != aHover)
    {
      aHover = aFrame.selectionPoints.back();
      moveToSafe(aCtx, aView, aHover);
    }
    try
    {
      OCC_CATCH_SIGNALS
      aCtx->SelectDetected(aFrame.toAddToSelection ? AIS_SelectionScheme_XOR : AIS_SelectionScheme_Replace);
    }
    catch (const Standard_Failure& theFailure)
    {
      Message::SendFail(TCollection_AsciiString("Selection failed: ") + theFailure.GetMessageString());
    }
    aCtx->ClearDetected();
    moveToSafe(aCtx, aView, aHover);
    myHost.PublishSelection(aFrame.toAddToSelection, false);
    aFrame.selectionKind = 0;
  }

  bool toHideCursor = false;
  if (aFrame.toMoveTo && !isWalk
      && (aFrame.moveToPoint != aHover || aFrame.toRotate || aFrame.toStartRotation || aView->IsInvalidated()))
  {
    aHover = aFrame.moveToPoint;
    moveToSafe(aCtx, aView, aHover);
    // The measuring marker stands in for the cursor while it follows the model.
    toHideCursor = myHost.UpdateMeasureHover();
    bool isOnPlane = false;
    for (aCtx->InitDetected(); aCtx->MoreDetected(); aCtx->NextDetected())
    {
      const opencascade::handle<SelectMgr_EntityOwner> anOwner = aCtx->DetectedCurrentOwner();
      if (!anOwner.IsNull() && anOwner->Selectable() == myHost.SectionPlane())
      {
        isOnPlane = true;
        break;
      }
    }
    myHost.SectionPlaneHovered(isOnPlane);
  }
  else if (!aFrame.toMoveTo || isWalk)
  {
    myHost.RemoveMeasureHover();
  }
  aFrame.toMoveTo = false;
  myHost.SetCursorHidden(toHideCursor);

  if (aFrame.toCommitSelection)
  {
    aFrame.selectionKind = 0;
  }
  processRubberBand();
}

void PointerInput::selectArea(bool theIsRectangle, const Graphic3d_Vec2i& theFrom, const Graphic3d_Vec2i& theTo,
                              bool theToOverlap, const TColgp_Array1OfPnt2d& thePolygon)
{
  const opencascade::handle<OcctContext>& aCtx = myHost.InputViewer().context;
  const opencascade::handle<OcctView>& aView = myHost.InputViewer().view;
  const Graphic3d_Vec2i aMin(std::min(theFrom.x(), theTo.x()), std::min(theFrom.y(), theTo.y()));
  const Graphic3d_Vec2i aMax(std::max(theFrom.x(), theTo.x()), std::max(theFrom.y(), theTo.y()));
  try
  {
    OCC_CATCH_SIGNALS
    if (theIsRectangle)
    {
      aCtx->MainSelector()->AllowOverlapDetection(theToOverlap);
      aCtx->SelectRectangle(aMin, aMax, aView, AIS_SelectionScheme_Replace);
    }
    else
    {
      aCtx->SelectPolygon(thePolygon, aView, AIS_SelectionScheme_Replace);
    }
  }
  catch (const Standard_Failure& theFailure)
  {
    Message::SendFail(TCollection_AsciiString("Area selection failed: ") + theFailure.GetMessageString());
  }
  aCtx->MainSelector()->AllowOverlapDetection(false);
}

void PointerInput::processRubberBand()
{
  OcctViewer& aViewer = myHost.InputViewer();
  OcctViewInputBuffer& aFrame = aViewer.viewInput.frameBuffer;
  const opencascade::handle<OcctContext>& aCtx = aViewer.context;
  const opencascade::handle<OcctView>& aView = aViewer.view;
  opencascade::handle<AIS_RubberBand>& aRubber = aViewer.rubberBand;
  const std::vector<Graphic3d_Vec2i>& aPnts = aFrame.selectionPoints;
  if ((aFrame.selectionKind == 2 && !aPnts.empty()) || aFrame.selectionKind == 3)
  {
    if (aRubber.IsNull())
    {
      const Quantity_Color aColor(0.0, 0.6, 0.8, Quantity_TOC_sRGB);
      aRubber = new AIS_RubberBand(aColor, Aspect_TOL_SOLID, aColor, 0.8, 2.0, true);
      aRubber->SetZLayer(Graphic3d_ZLayerId_TopOSD);
      aRubber->SetTransformPersistence(
        new Graphic3d_TransformPers(Graphic3d_TMF_2d, Aspect_TOTP_LEFT_UPPER, Graphic3d_Vec2i(0, 0)));
      aRubber->SetDisplayMode(0);
    }
    aRubber->ClearPoints();
    aRubber->SetToUpdate();
    if (aFrame.selectionKind == 2)
    {
      aRubber->SetRectangle(aPnts.front().x(), -aPnts.front().y(), aPnts.back().x(), -aPnts.back().y());
      aRubber->SetLineType(Aspect_TOL_EMPTY);
      aRubber->SetPolygonClosed(true);
    }
    else
    {
      for (const Graphic3d_Vec2i& aPnt : aPnts)
      {
        aRubber->AddPoint(Graphic3d_Vec2i(aPnt.x(), -aPnt.y()));
      }
      aRubber->SetLineType(Aspect_TOL_SOLID);
      aRubber->SetPolygonClosed(false);
    }
    if (aCtx->IsDisplayed(aRubber))
    {
      aCtx->Redisplay(aRubber, false);
    }
    else
    {
      aCtx->Display(aRubber, 0, -1, false);
    }
    aView->Invalidate();
    aFrame.selectionKind = 0;
  }
  else if (aFrame.selectionKind == 2)
  {
    aFrame.selectionKind = 0;
  }

  if (!aFrame.toCommitSelection || aRubber.IsNull() || !aCtx->IsDisplayed(aRubber))
  {
    return;
  }
  aCtx->Remove(aRubber, false);
  const NCollection_Sequence<Graphic3d_Vec2i>& aBand = aRubber->Points();
  const bool isRectangle = aBand.Length() == 4
                           && ((aBand(1).x() == aBand(2).x() && aBand(2).y() == aBand(3).y()
                                && aBand(3).x() == aBand(4).x() && aBand(4).y() == aBand(1).y())
                               || (aBand(1).y() == aBand(2).y() && aBand(2).x() == aBand(3).x()
                                   && aBand(3).y() == aBand(4).y() && aBand(4).x() == aBand(1).x()));
  // Band points are (x, -y); its first and third points are the drawn corners.
  std::vector<Graphic3d_Vec2i> aDistinct;
  for (int anIndex = 1; anIndex <= aBand.Length(); ++anIndex)
  {
    if (std::find(aDistinct.begin(), aDistinct.end(), aBand(anIndex)) == aDistinct.end())
    {
      aDistinct.push_back(aBand(anIndex));
    }
  }
  TColgp_Array1OfPnt2d aPoly(1, std::max(1, aBand.Length()));
  for (int anIndex = 1; anIndex <= aBand.Length(); ++anIndex)
  {
    aPoly.SetValue(anIndex, gp_Pnt2d(aBand(anIndex).x(), -aBand(anIndex).y()));
  }
  if (isRectangle)
  {
    const Graphic3d_Vec2i aFrom(aBand(1).x(), -aBand(1).y());
    const Graphic3d_Vec2i aTo(aBand(3).x(), -aBand(3).y());
    // Drawn upwards: what the band touches; downwards: what lies inside.
    selectArea(true, aFrom, aTo, aFrom.y() > aTo.y(), aPoly);
  }
  else if (aDistinct.size() >= 3)
  {
    selectArea(false, Graphic3d_Vec2i(), Graphic3d_Vec2i(), false, aPoly);
  }
  myHost.PublishSelection(false, true);
}
