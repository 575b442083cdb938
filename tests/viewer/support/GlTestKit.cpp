#include "GlTestKit.h"

#include <Standard_Failure.hxx>
#include <Xw_Window.hxx>

#include <iostream>

namespace GlTestKit
{
  Scene::Scene(int theWidth, int theHeight)
  {
    try
    {
      init(theWidth, theHeight);
    }
    catch (const Standard_Failure& theErr)
    {
      // The test fails on the rethrown exception; say why.
      std::cerr << "GL scene: " << theErr.DynamicType()->Name() << ": " << theErr.GetMessageString() << std::endl;
      throw;
    }
  }

  void Scene::init(int theWidth, int theHeight)
  {
    Display = new Aspect_DisplayConnection();
    Driver = new OpenGl_GraphicDriver(Display, false);
    Viewer = new V3d_Viewer(Driver);
    Viewer->SetDefaultLights();
    Viewer->SetLightOn();
    View = new OcctView(Viewer);
    opencascade::handle<Xw_Window> aWindow = new Xw_Window(Display, "vmx_viewer_gl_test", 0, 0, theWidth, theHeight);
    aWindow->SetVirtual(true);
    View->SetWindow(aWindow);
  }

  Scene::~Scene()
  {
    if (!View.IsNull())
    {
      View->Remove();
    }
  }
}
