#include "product/GlDriverWarmUp.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <set>
#include <system_error>

namespace
{
  //! The file names of the objects loaded in the process.
  std::set<std::string> loadedObjects()
  {
    std::set<std::string> aNames;
    dl_iterate_phdr(
      [](dl_phdr_info* theInfo, size_t, void* theNames)
      {
        if (theInfo->dlpi_name != nullptr && theInfo->dlpi_name[0] != '\0')
        {
          static_cast<std::set<std::string>*>(theNames)->insert(theInfo->dlpi_name);
        }
        return 0;
      },
      &aNames);
    return aNames;
  }

  //! Loads the driver through a connection of its own; whether GLX answered.
  bool loadDriver(const std::string& theDisplay)
  {
    const std::set<std::string> aBefore = loadedObjects();
    Display* aDisplay = XOpenDisplay(theDisplay.c_str());
    if (aDisplay == nullptr)
    {
      return false;
    }
    const bool isLoaded = glXQueryExtensionsString(aDisplay, DefaultScreen(aDisplay)) != nullptr;
    // Closing the connection would unload the driver again: whatever came
    // in with it stays for the rest of the process.
    for (const std::string& aName : loadedObjects())
    {
      if (aBefore.count(aName) == 0)
      {
        (void)dlopen(aName.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      }
    }
    XCloseDisplay(aDisplay);
    return isLoaded;
  }
}

bool GlDriverWarmUp::IsWanted(const char* theDisplay, const char* thePlatform, const char* theGlIntegration)
{
  const auto isUnsetOr = [](const char* theValue, const char* theExpected)
  { return theValue == nullptr || theValue[0] == '\0' || std::strcmp(theValue, theExpected) == 0; };
  return theDisplay != nullptr && theDisplay[0] != '\0' && isUnsetOr(thePlatform, "xcb")
         && isUnsetOr(theGlIntegration, "xcb_glx");
}

GlDriverWarmUp::GlDriverWarmUp(const std::string& theDisplay)
{
  if (theDisplay.empty())
  {
    return;
  }
  // Qt uses Xlib from more than one thread too; the call must come before
  // any other Xlib call of the process.
  XInitThreads();
  try
  {
    myThread = std::thread([this, theDisplay]() { myIsLoaded = loadDriver(theDisplay); });
  }
  catch (const std::system_error&)
  {
    // No thread to be had (address space or thread limit): the driver loads
    // with the window, as without the warm-up.
  }
}

GlDriverWarmUp::~GlDriverWarmUp() { Wait(); }

bool GlDriverWarmUp::Wait()
{
  if (myThread.joinable())
  {
    myThread.join();
  }
  return myIsLoaded;
}
