#ifndef VMX_TESTS_VIEWER_NAVIGATIONGLFIXTURE_H
#define VMX_TESTS_VIEWER_NAVIGATIONGLFIXTURE_H

#include "viewer/OcctViewer.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Xw_Window.hxx>
#include <gp_Ax1.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

//! The viewer's camera navigation on a virtual window showing one box.
namespace NavigationGlFixture
{
  const int THE_WIDTH = 640;
  const int THE_HEIGHT = 480;

  //! The box of the scene: 10 x 20 x 30 away from the origin, so the scene size is 30.
  const gp_Pnt THE_BOX_MIN(5.0, -3.0, 7.0);
  const double THE_SCENE_SIZE = 30.0;

  //! A display connection; a busy X server refuses now and then, so retry
  //! for about a second before failing.
  Handle(Aspect_DisplayConnection) openDisplay();

  gp_XYZ rotated(const gp_XYZ& thePnt, const gp_Ax1& theAxis, double theAngle);

  void expectNear(const gp_XYZ& theExpected, const gp_XYZ& theActual, double theTol, const char* theWhat);

  //! Eye, centre and up of a camera at one moment.
  struct CameraState
  {
    gp_XYZ Eye, Center, Up;
    double Scale;

    explicit CameraState(const Handle(Graphic3d_Camera)& theCam)
    : Eye(theCam->Eye().XYZ()),
      Center(theCam->Center().XYZ()),
      Up(theCam->Up().XYZ()),
      Scale(theCam->Scale())
    {
    }

    gp_XYZ Dir() const { return (Center - Eye).Normalized(); }
    gp_XYZ Right() const { return Dir().Crossed(Up).Normalized(); }
    bool IsFinite() const
    {
      for (const gp_XYZ& aXyz : {Eye, Center, Up})
      {
        if (!std::isfinite(aXyz.X()) || !std::isfinite(aXyz.Y()) || !std::isfinite(aXyz.Z()))
        {
          return false;
        }
      }
      return std::isfinite(Scale);
    }
  };

  void expectSameCamera(const CameraState& theExpected, const CameraState& theActual, double theTol = 1e-9);

  //! The viewer set up as the item does it, with an own-context driver and a
  //! virtual 640 x 480 window, showing the box; the iso camera fits it.
  class OcctViewerNavigationGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_THROW(myDisplay = openDisplay());
      myViewer.reset(new OcctViewer());
      myViewer->createV3dViewer(new OpenGl_GraphicDriver(myDisplay, true));
      myViewer->createAisContext();
      myViewer->view = new OcctView(myViewer->viewer);
      Handle(Xw_Window) aWindow = new Xw_Window(myDisplay, "vmx_navigation_gl_test", 0, 0, THE_WIDTH, THE_HEIGHT);
      aWindow->SetVirtual(true);
      myViewer->view->SetWindow(aWindow);

      myBox = new AIS_Shape(BRepPrimAPI_MakeBox(THE_BOX_MIN, 10.0, 20.0, 30.0).Shape());
      myViewer->context->Display(myBox, AIS_Shaded, 0, false);
      view()->SetProj(V3d_XposYnegZpos);
      view()->Redraw(); // gives the camera the window's aspect, which picking uses
      view()->FitAll(0.01, false);
      frame(0.0); // the clock's first reading
    }

    void TearDown() override
    {
      if (myViewer && !myViewer->view.IsNull())
      {
        myViewer->view->Remove();
      }
      myViewer.reset();
    }

    const Handle(OcctView)& view() const { return myViewer->view; }
    Handle(Graphic3d_Camera) cam() const { return myViewer->view->Camera(); }
    OcctViewInputBuffer& req() { return myViewer->viewInput.frameBuffer; }
    OcctVKeySet& keys() { return myViewer->viewInput.keys; }

    //! One camera step at clock time theTime, then the item's end-of-frame
    //! clearing of the one-shot drag requests.
    void frame(double theTime)
    {
      myViewer->viewInput.timer.Reset(theTime);
      myViewer->viewerCameraActions();
    }

    void endDrag()
    {
      req().toStartRotation = false;
      req().toRotate = false;
      req().toPan = false;
      req().toRotateZ = false;
    }

    //! Window pixel (y down) of a world point, unrounded.
    gp_XY pixelOf(const gp_XYZ& thePnt) const
    {
      const gp_Pnt aNdc = cam()->Project(gp_Pnt(thePnt));
      return gp_XY((aNdc.X() + 1.0) * 0.5 * THE_WIDTH, (1.0 - aNdc.Y()) * 0.5 * THE_HEIGHT);
    }

    //! A world point seen at a window pixel (on the plane through the camera centre).
    gp_XYZ worldAt(double theX, double theY) const
    {
      const gp_Pnt aCenterNdc = cam()->Project(cam()->Center());
      return cam()
        ->UnProject(gp_Pnt(2.0 * theX / THE_WIDTH - 1.0, 1.0 - 2.0 * theY / THE_HEIGHT, aCenterNdc.Z()))
        .XYZ();
    }

    gp_XYZ boxCenter() const { return THE_BOX_MIN.XYZ() + gp_XYZ(5.0, 10.0, 15.0); }

    Handle(Aspect_DisplayConnection) myDisplay;
    std::unique_ptr<OcctViewer> myViewer;
    Handle(AIS_Shape) myBox;
  };
} // namespace NavigationGlFixture

#endif
