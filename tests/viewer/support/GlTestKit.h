#ifndef VMX_TESTS_VIEWER_GLTESTKIT_H
#define VMX_TESTS_VIEWER_GLTESTKIT_H

#include "viewer/OcctView.h"

#include <Aspect_DisplayConnection.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

namespace GlTestKit
{
  //! A viewer and one view on a virtual X window of the X server named by
  //! DISPLAY. Throws (so the test fails) when no display can be opened.
  struct Scene
  {
    opencascade::handle<Aspect_DisplayConnection> Display;
    opencascade::handle<OpenGl_GraphicDriver> Driver;
    opencascade::handle<V3d_Viewer> Viewer;
    opencascade::handle<OcctView> View;

    explicit Scene(int theWidth = 400, int theHeight = 300);
    ~Scene();

  private:
    void init(int theWidth, int theHeight);
  };
}

#endif
