// The camera the viewer item shares with the 3D mouse's library: what the
// accessors read from the last frame, what a write changes at the next, the
// middle-button rule, the extents handed over after an import, and the pivot
// with its marker.

#include "support/KisoViewerNavigationFixture.h"

#include <Bnd_Box.hxx>
#include <Graphic3d_Camera.hxx>
#include <gp.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace KisoViewerNavigationKit;

namespace
{

  gp_Pnt pointOf(const KinelibPoint& thePoint) { return gp_Pnt(thePoint.x, thePoint.y, thePoint.z); }
  gp_Pnt middleOf(const Bnd_Box& theBox) { return (theBox.CornerMin().XYZ() + theBox.CornerMax().XYZ()) / 2.0; }
}

// With the sample open the library reads the camera the last frame drew,
// and a camera written by it is applied by the next frame only.
TEST_F(KisoViewerNavigationGl, CameraAccessorsReadTheFrameAndWritesApplyAtTheNext)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();

  KinelibValue aFov{};
  aFov.type = unset_type;
  ASSERT_EQ(Library("view.fov", false, aFov), 0);
  const opencascade::handle<Graphic3d_Camera> aCamera = new Graphic3d_Camera(myViewer->view->Camera());
  EXPECT_NEAR(aFov.d, aCamera->FOVy() * M_PI / 180.0, 1e-9);

  // The library writes 45 degrees as a float: it arrives as a double.
  KinelibValue aNewFov{};
  aNewFov.type = float_type;
  aNewFov.f = float(M_PI / 4.0);
  ASSERT_EQ(Library("view.fov", true, aNewFov), 0);
  EXPECT_TRUE(myViewer->appliedNavigationFrame().HasFov);
  Frames();
  ASSERT_EQ(Library("view.fov", false, aFov), 0);
  EXPECT_NEAR(aFov.d, M_PI / 4.0, 1e-6);

  KinelibValue anExtents{};
  anExtents.type = unset_type;
  ASSERT_EQ(Library("view.extents", false, anExtents), 0);
  const gp_XYZ aSize = aCamera->ViewDimensions(aCamera->Distance());
  EXPECT_NEAR(anExtents.box.max.x - anExtents.box.min.x, aSize.X(), 1e-6 * aSize.X());
  KinelibValue aFrustum{};
  aFrustum.type = unset_type;
  ASSERT_EQ(Library("view.frustum", false, aFrustum), 0);
  EXPECT_LT(aFrustum.frustum.left, 0.0);
  EXPECT_GT(aFrustum.frustum.farVal, aFrustum.frustum.nearVal);

  // Extents that keep the scale within 0.01 queue nothing.
  KinelibValue aSame = anExtents;
  aSame.type = box_type;
  myViewer->SetViewExtents(aSame.box); // the first one sets the pending scale
  Frames();
  ASSERT_EQ(Library("view.extents", true, aSame), 0);
  EXPECT_FALSE(myViewer->appliedNavigationFrame().HasScale);

  // The camera-to-world turned a quarter about the Z axis through the pivot.
  KinelibValue anAffine{};
  anAffine.type = unset_type;
  ASSERT_EQ(Library("view.affine", false, anAffine), 0);
  KinelibValue aPivot{};
  aPivot.type = unset_type;
  ASSERT_EQ(Library("pivot.position", false, aPivot), 0);
  const gp_Pnt aCentre(aPivot.point.x, aPivot.point.y, aPivot.point.z);
  const double* m = anAffine.matrix.m;
  gp_Trsf aCameraToWorld;
  aCameraToWorld.SetValues(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  EXPECT_TRUE(gp_Pnt(m[3], m[7], m[11]).IsEqual(myViewer->view->Camera()->Eye(), 1e-6))
    << "the camera frame's origin is not the eye";
  gp_Trsf aTurn;
  aTurn.SetRotation(gp_Ax1(aCentre, gp::DZ()), M_PI / 2.0);
  const gp_Trsf aTurned = aTurn.Multiplied(aCameraToWorld);
  KinelibValue aWrite{};
  aWrite.type = matrix_type;
  for (int aRow = 0; aRow < 3; ++aRow)
  {
    for (int aCol = 0; aCol < 4; ++aCol)
      aWrite.matrix.m[4 * aRow + aCol] = aTurned.Value(aRow + 1, aCol + 1);
  }
  aWrite.matrix.m[15] = 1.0;

  const gp_Pnt anEyeBefore = myViewer->view->Camera()->Eye();
  const gp_Pnt anEyeExpected = anEyeBefore.Transformed(aTurn);
  const QImage aBefore = myWindow->grabWindow();
  // A first write replaced by a second before any frame: only the second counts.
  KinelibValue aFirst = aWrite;
  aFirst.matrix.m[3] += 1000.0;
  ASSERT_EQ(Library("view.affine", true, aFirst), 0);
  ASSERT_EQ(Library("view.affine", true, aWrite), 0);
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEyeBefore, 1e-9)) << "applied before a frame";
  Frames();
  const double aTolerance = 1e-6 * std::max(1.0, anEyeBefore.Distance(aCentre));
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEyeExpected, aTolerance))
    << "the eye did not turn about the pivot";
  EXPECT_NE(aBefore, myWindow->grabWindow());

  // A matrix with NaN is refused and the view keeps drawing.
  KinelibValue aBad = aWrite;
  aBad.matrix.m[5] = std::nan("");
  EXPECT_EQ(Library("view.affine", true, aBad), THE_ACCESSOR_FAILED);
  KinelibValue aSingular{};
  aSingular.type = matrix_type;
  EXPECT_EQ(Library("view.affine", true, aSingular), THE_ACCESSOR_FAILED);
  KinelibValue aWideFov{};
  aWideFov.type = double_type;
  aWideFov.d = M_PI;
  EXPECT_EQ(Library("view.fov", true, aWideFov), THE_ACCESSOR_FAILED);
  Frames();
  EXPECT_FALSE(myViewer->appliedNavigationFrame().HasMatrix);
  EXPECT_FALSE(myWindow->grabWindow().isNull());
}

// "motion" true is refused while the middle button is held unless set
// first; once moving, the accessors answer again and the mouse stands aside.
TEST_F(KisoViewerNavigationGl, MiddleButtonRuleAndMotionFlag)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;
  KinelibValue aMotion{};
  aMotion.type = bool_type;
  aMotion.l = 1;
  ASSERT_EQ(Library("motion", true, aMotion), 0);
  EXPECT_TRUE(myViewer->is3dMouseMoving());
  EXPECT_TRUE(myViewer->appliedNavigationFrame().ClearDetected);
  Frames();
  EXPECT_FALSE(myViewer->appliedNavigationFrame().ClearDetected) << "hover cleared once, by the frame";

  myViewer->mouseButtonPressed(QPoint(320, 240), Qt::MiddleButton, 0, aMouse, QString());
  KinelibValue aFov{};
  aFov.type = unset_type;
  EXPECT_EQ(Library("view.fov", false, aFov), 0) << "moving: the held button does not matter";

  aMotion.l = 0;
  ASSERT_EQ(Library("motion", true, aMotion), 0);
  EXPECT_EQ(Library("view.fov", false, aFov), THE_NO_DATA) << "held middle button without motion";
  myViewer->mouseButtonReleased(QPoint(320, 240), 0, 0, aMouse, QString());
  EXPECT_EQ(Library("view.fov", false, aFov), 0);
}

// The finished import hands the library the model's extents, the front view
// and the pivot, which is the model's centre.
TEST_F(KisoViewerNavigationGl, ImportHandsTheLibraryExtentsFrontViewAndPivot)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const Bnd_Box aBox = SceneBox();
  ASSERT_FALSE(aBox.IsVoid());
  const double aTolerance = 1e-6 * std::sqrt(aBox.SquareExtent());

  const KinelibValue anExtents = Kept("model.extents");
  ASSERT_EQ(anExtents.type, box_type);
  EXPECT_TRUE(pointOf(anExtents.box.min).IsEqual(aBox.CornerMin(), aTolerance));
  EXPECT_TRUE(pointOf(anExtents.box.max).IsEqual(aBox.CornerMax(), aTolerance));

  const KinelibValue aFront = Kept("views.front");
  ASSERT_EQ(aFront.type, matrix_type);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(aFront.matrix.m[i], i % 5 == 0 ? 1.0 : 0.0) << "element " << i;

  const KinelibValue aPivot = Kept("pivot.position");
  ASSERT_EQ(aPivot.type, point_type);
  EXPECT_TRUE(pointOf(aPivot.point).IsEqual(middleOf(aBox), aTolerance));
  EXPECT_TRUE(RotationCentre().IsEqual(middleOf(aBox), aTolerance));
}

// The pointer, the hit and the target answer from the camera the last frame
// drew; a new target is applied by the next frame, a bad one refused.
TEST_F(KisoViewerNavigationGl, PointerHitAndTargetFollowTheCamera)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const double aRatio = myWindow->devicePixelRatio();
  const PointerInput::MouseSource aMouse = PointerInput::MouseSource_PreciseDevice;

  // Pointer positions in item pixels, away from the centre on both axes,
  // in both projections.
  struct Row
  {
    bool IsOrthographic;
    QPoint Pointer;
  };
  const Row aRows[] = {{true, QPoint(320, 240)},
                       {true, QPoint(100, 400)},
                       {false, QPoint(320, 240)},
                       {false, QPoint(100, 400)},
                       {false, QPoint(600, 30)}};
  for (const Row& aRow : aRows)
  {
    const QPoint& aPointer = aRow.Pointer;
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->renderSettings.isOrthographic = aRow.IsOrthographic;
    }
    myViewer->mousePositionChanged(aPointer, 0, 0, aMouse, QString(), nullptr);
    Frames();
    ASSERT_EQ(myViewer->view->Camera()->IsOrthographic(), aRow.IsOrthographic);
    const QPointF anExpected(aPointer.x() * aRatio, aPointer.y() * aRatio);

    KinelibValue aPoint{};
    aPoint.type = unset_type;
    ASSERT_EQ(Library("pointer.position", false, aPoint), 0);
    EXPECT_EQ(aPoint.type, point_type);
    const QPointF aShown = PixelOf(pointOf(aPoint.point));
    const std::string aCase = std::string(aRow.IsOrthographic ? "orthographic" : "perspective") + ", pointer "
                              + std::to_string(aPointer.x()) + "," + std::to_string(aPointer.y());
    EXPECT_NEAR(aShown.x(), anExpected.x(), 1.0) << aCase;
    EXPECT_NEAR(aShown.y(), anExpected.y(), 1.0) << aCase;

    KinelibValue aHit{};
    aHit.type = unset_type;
    ASSERT_EQ(Library("hit.lookat", false, aHit), 0);
    const gp_Pnt anEye = myViewer->view->Camera()->Eye();
    const gp_Pnt aLookAt = pointOf(aHit.point);
    if (aRow.IsOrthographic)
    {
      EXPECT_TRUE(aLookAt.IsEqual(myViewer->view->Camera()->Center(), 1e-9)) << "orthographic: not the target";
      continue;
    }
    const double aDistance = anEye.Distance(RotationCentre());
    EXPECT_NEAR(anEye.Distance(aLookAt), aDistance, 1e-6 * aDistance) << aCase << ": not as far as the pivot";
    const QPointF aHitShown = PixelOf(aLookAt);
    EXPECT_NEAR(aHitShown.x(), anExpected.x(), 1.0) << aCase << ": not on the pointer's ray";
    EXPECT_NEAR(aHitShown.y(), anExpected.y(), 1.0) << aCase << ": not on the pointer's ray";
  }

  KinelibValue aTarget{};
  aTarget.type = unset_type;
  ASSERT_EQ(Library("view.target", false, aTarget), 0);
  EXPECT_TRUE(pointOf(aTarget.point).IsEqual(myViewer->view->Camera()->Center(), 1e-9));

  // A new target on the far side of the model: the eye stays, the view turns to it.
  const Bnd_Box aBox = SceneBox();
  const gp_Pnt anEye = myViewer->view->Camera()->Eye();
  const gp_Pnt aNewTarget = aBox.CornerMax();
  KinelibValue aWrite{};
  aWrite.type = point_type;
  aWrite.point = KinelibPoint{aNewTarget.X(), aNewTarget.Y(), aNewTarget.Z()};
  ASSERT_EQ(Library("view.target", true, aWrite), 0);
  Frames();
  const double aTolerance = 1e-6 * anEye.Distance(aNewTarget);
  EXPECT_TRUE(myViewer->view->Camera()->Eye().IsEqual(anEye, aTolerance)) << "the eye moved";
  EXPECT_TRUE(myViewer->view->Camera()->Center().IsEqual(aNewTarget, aTolerance)) << "the target was not applied";

  struct Bad
  {
    KinelibPoint Point;
    int32_t Expected;
  };
  const Bad aBadRows[] = {
    {KinelibPoint{std::nan(""), 0.0, 0.0}, THE_ACCESSOR_FAILED},
    {KinelibPoint{0.0, HUGE_VAL, 0.0}, THE_ACCESSOR_FAILED},
  };
  for (const Bad& aRow : aBadRows)
  {
    KinelibValue aBad{};
    aBad.type = point_type;
    aBad.point = aRow.Point;
    EXPECT_EQ(Library("view.target", true, aBad), aRow.Expected);
  }
  // The eye itself as the target has no direction: the camera is kept.
  KinelibValue anOnEye{};
  anOnEye.type = point_type;
  const gp_Pnt anEyeNow = myViewer->view->Camera()->Eye();
  anOnEye.point = KinelibPoint{anEyeNow.X(), anEyeNow.Y(), anEyeNow.Z()};
  EXPECT_EQ(Library("view.target", true, anOnEye), 0);
  Frames();
  EXPECT_TRUE(myViewer->view->Camera()->Center().IsEqual(aNewTarget, aTolerance));
  EXPECT_FALSE(myWindow->grabWindow().isNull());
}

// The rotation centre: the model's centre while the whole model is in
// view, the point under the window centre once the model crosses a side.
TEST_F(KisoViewerNavigationGl, PivotIsTheModelCentreOrThePointUnderTheWindowCentre)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  const Bnd_Box aBox = SceneBox();
  const gp_Pnt aModelCentre = middleOf(aBox);
  const double aSize = std::sqrt(aBox.SquareExtent());
  int aWidth = 0, aHeight = 0;
  myViewer->view->Window()->Size(aWidth, aHeight);

  // A point of the model's surface away from the window centre: looking at
  // it from closer up (same direction, orthographic) puts it under the centre.
  gp_Pnt aSurface;
  bool isFound = false;
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    ASSERT_TRUE(myViewer->view->Camera()->IsOrthographic());
    const auto& aSelector = myViewer->context->MainSelector();
    for (int aY = aHeight / 4; aY < 3 * aHeight / 4 && !isFound; aY += 8)
    {
      for (int aX = aWidth / 4; aX < 3 * aWidth / 4 && !isFound; aX += 8)
      {
        if (std::abs(aX - aWidth / 2) < aWidth / 8 && std::abs(aY - aHeight / 2) < aHeight / 8)
          continue;
        aSelector->Pick(aX, aY, myViewer->view);
        if (aSelector->NbPicked() > 0)
        {
          aSurface = aSelector->PickedPoint(1);
          isFound = !aSurface.IsEqual(aModelCentre, 0.05 * aSize);
        }
      }
    }
  }
  ASSERT_TRUE(isFound) << "no surface point away from the centre";

  struct Row
  {
    const char* Case;
    bool IsCloseUp;
    gp_Pnt Expected;
  };
  const Row aRows[] = {
    {"whole model in view", false, aModelCentre},
    {"close up: the model crosses every side", true, aSurface},
  };
  for (const Row& aRow : aRows)
  {
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->view->FitAll(0.01, false);
      if (aRow.IsCloseUp)
      {
        const opencascade::handle<Graphic3d_Camera>& aCamera = myViewer->view->Camera();
        const gp_Vec aShift(aCamera->Center(), aSurface);
        aCamera->SetEyeAndCenter(aCamera->Eye().Translated(aShift), aSurface);
        aCamera->SetScale(aCamera->Scale() * 0.05);
      }
      myViewer->view->ZFitAll();
    }
    Frames();
    myViewer->updatePivot(false);
    const gp_Pnt aCentre = RotationCentre();
    EXPECT_TRUE(aCentre.IsEqual(aRow.Expected, 1e-3 * aSize))
      << aRow.Case << ": (" << aCentre.X() << ", " << aCentre.Y() << ", " << aCentre.Z() << ")";
    const KinelibValue aKept = Kept("pivot.position");
    EXPECT_TRUE(pointOf(aKept.point).IsEqual(aCentre, 1e-9)) << aRow.Case << ": not published";
  }
}

// While the 3D mouse moves the marker shows the pivot; when the motion ends
// it goes and the pivot is published again.
TEST_F(KisoViewerNavigationGl, PivotMarkerShowsWhileMovingAndGoesWhenMotionEnds)
{
  ASSERT_TRUE(myViewer->setWindowHandle(0));
  WaitForSample();
  Frames();
  struct Step
  {
    const char* Name;
    bool Value;
    bool IsShownAfter;
    bool IsMovingAfter;
  };
  const Step aSteps[] = {
    {"motion", true, false, true},
    {"pivot.visible", true, true, true},
    {"motion", false, true, false},
    {"pivot.visible", false, false, false},
  };
  for (const Step& aStep : aSteps)
  {
    KinelibValue aValue{};
    aValue.type = bool_type;
    aValue.l = aStep.Value ? 1 : 0;
    ASSERT_EQ(Library(aStep.Name, true, aValue), 0) << aStep.Name << " " << aStep.Value;
    EXPECT_TRUE(FramesUntil([&] { return myViewer->isPivotMarkerShown() == aStep.IsShownAfter; }))
      << aStep.Name << " " << aStep.Value;
    EXPECT_EQ(myViewer->is3dMouseMoving(), aStep.IsMovingAfter) << aStep.Name << " " << aStep.Value;
    KinelibValue aVisible{};
    aVisible.type = unset_type;
    ASSERT_EQ(Library("pivot.visible", false, aVisible), 0);
    EXPECT_EQ(aVisible.l != 0, aStep.IsShownAfter) << aStep.Name << " " << aStep.Value;
  }
  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_FALSE(myViewer->context->IsDisplayed(myViewer->pivotMarker()));
}
