#ifndef VMX_TESTS_APP_POINTERINPUTFIXTURE_H
#define VMX_TESTS_APP_POINTERINPUTFIXTURE_H

// Pointer, wheel and touch gestures driven through a fake controller: what
// each one records in the GUI buffer for the render thread, which controller
// operations it calls, and what the synchronisation and rendering steps make
// of the requests. The viewer has a context and a view but no display.

#include "app/PointerInput.h"

#include "AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>

#include <QQuickItem>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

//! Pixels in failure messages as "(x, y)".
void PrintTo(const Graphic3d_Vec2i& thePixel, std::ostream* theStream);

namespace PointerInputKit
{
  //! The controller as the pointer input sees it, recording each call.
  class FakeHost : public PointerInputHost
  {
  public:
    FakeHost()
    {
      Viewer.createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      Viewer.createAisContext();
      Viewer.view = new OcctView(Viewer.viewer, V3d_ORTHOGRAPHIC);
    }

    OcctViewer& InputViewer() override { return Viewer; }
    QRecursiveMutex& InputMutex() override { return Mutex; }
    const OptionState& InputOptions() const override { return Options; }
    bool IsPointerBlocked() const override { return IsBlocked; }
    bool HasInputWindow() const override { return HasWindow; }
    double ViewPixelRatio() const override { return Ratio; }
    double ThresholdScale() const override { return Threshold; }
    void RequestFrame() override { ++Frames; }
    double WheelScale() const override { return Scale; }
    void WheelZoom(double theX, double theY, double theDelta) override { Zooms.push_back({theX, theY, theDelta}); }
    void GrabMouse(QQuickItem* theTarget) override { Grabbed.push_back(theTarget); }
    void ReleaseMouseGrab() override { ++GrabReleases; }
    bool CursorPlace(QRect& theWindow, QPoint& theCursor) const override
    {
      theWindow = WindowRect;
      theCursor = Cursor;
      return HasWindow;
    }
    void MoveCursor(const QPoint& thePosition) override
    {
      Cursor = thePosition;
      CursorMoves.push_back(thePosition);
    }
    const opencascade::handle<ClipPlanePrs>& SectionPlane() const override { return Plane; }
    void FlipSectionPlane(bool) override { ++Flips; }
    Bnd_Box SectionBox() const override { return Bnd_Box(); }
    void MoveSectionPlane(double) override { ++PlaneMoves; }
    void ClickedOnEmptySpace() override { ++Clicks; }
    void FitSelection() override { ++Fits; }
    void PublishSelection(bool theIsAdded, bool theIsArea) override { Published.push_back({theIsAdded, theIsArea}); }
    bool UpdateMeasureHover() override { return IsMeasuring; }
    void RemoveMeasureHover() override { ++MeasureRemovals; }
    void SectionPlaneHovered(bool theIsHovered) override { PlaneHovers.push_back(theIsHovered); }
    void SetCursorHidden(bool theToHide) override { IsCursorHidden = theToHide; }

    OcctViewer Viewer;
    QRecursiveMutex Mutex;
    OptionState Options;
    opencascade::handle<ClipPlanePrs> Plane = new ClipPlanePrs();
    bool IsBlocked = false;
    bool HasWindow = false; // as a controller before its window comes
    double Ratio = 1.0;
    double Threshold = 1.0;
    double Scale = 1.0;
    QRect WindowRect{0, 0, 640, 480};
    QPoint Cursor{320, 240};
    bool IsMeasuring = false;
    bool IsCursorHidden = false;

    int Frames = 0, GrabReleases = 0, Flips = 0, PlaneMoves = 0, Clicks = 0, Fits = 0, MeasureRemovals = 0;
    std::vector<QQuickItem*> Grabbed;
    std::vector<QPoint> CursorMoves;
    std::vector<std::pair<bool, bool>> Published;
    std::vector<bool> PlaneHovers;
    std::vector<std::array<double, 3>> Zooms; //!< (x, y, delta) of each WheelZoom
  };

  const PointerInput::MouseSource THE_PRECISE = PointerInput::MouseSource_PreciseDevice;
  const PointerInput::MouseSource THE_EMULATED = PointerInput::MouseSource_Emulated;

  class PointerInputTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      Reset();
    }

    //! A fresh host and input, as a controller just made.
    void Reset()
    {
      myInput.reset();
      myHost.reset(new FakeHost());
      myInput.reset(new PointerInput(*myHost));
    }

    OcctViewInputBuffer& Gui() { return myHost->Viewer.viewInput.guiBuffer; }

    //! One frame's hand-over with the frame's one-shot requests dropped first.
    OcctViewInputBuffer& Sync()
    {
      myHost->Viewer.viewInput.frameBuffer.ResetRequests();
      myInput->processTouchInput();
      return myHost->Viewer.viewInput.frameBuffer;
    }

    //! The hand-over and the rendering step of one frame.
    OcctViewInputBuffer& Frame()
    {
      OcctViewInputBuffer& aFrame = Sync();
      QMutexLocker aLocker(&myHost->Mutex);
      myInput->processViewInput();
      return aFrame;
    }

    std::unique_ptr<FakeHost> myHost;
    std::unique_ptr<PointerInput> myInput;
  };
} // namespace PointerInputKit

#endif
