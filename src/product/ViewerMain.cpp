#include "product/GlDriverWarmUp.h"
#include "product/KisoViewer.h"
#include "product/QtPlatformChoice.h"
#include "product/StartupWatch.h"
#include "product/ViewerStartup.h"

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

namespace
{
  //! Programs the viewer starts (mail client, browser) choose their own platform.
  void forgetPlatformChoice() { qunsetenv("QT_QPA_PLATFORM"); }
}

//! The program's main, in the library the small starter (main.cpp) loads.
extern "C" __attribute__((visibility("default"))) int VmxViewerMain(int theArgc, char** theArgv)
{
  // Every Qt message of the program, from its first one, goes to standard error in one format.
  KisoViewer::InstallMessageHandler();
  // A start that cannot get memory says so and ends, before and while Qt starts.
  StartupWatch::Install();
  if (!ViewerStartup::CheckRoomToStart())
  {
    return 1;
  }
  // Read by the application object when it is made; a "-platform" argument
  // still wins over it.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
  {
    qputenv("QT_QPA_PLATFORM", ChooseQtPlatform(QProcessEnvironment::systemEnvironment()));
    qAddPreRoutine(forgetPlatformChoice);
  }
  // The OpenGL driver loads beside the start-up, not inside the making of the window.
  std::unique_ptr<GlDriverWarmUp> aWarmUp;
  const char* aDisplay = std::getenv("DISPLAY");
  if (GlDriverWarmUp::IsWanted(aDisplay, std::getenv("QT_QPA_PLATFORM"), std::getenv("QT_XCB_GL_INTEGRATION")))
  {
    aWarmUp = std::make_unique<GlDriverWarmUp>(aDisplay);
  }
  return ViewerStartup::Run(theArgc, theArgv);
}
