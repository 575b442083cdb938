#include "AppTestEnvironment.h"

#include "common/TaskTestSupport.h"

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace
{
  // The application keeps a reference to the count and the address of the
  // array: rewriting both changes what arguments() reports.
  int THE_ARGC = 1;
  std::array<char*, 32> THE_ARGV{};
  std::vector<QByteArray> THE_STORAGE;

  //! The process's one application on theQpa platform.
  QApplication& createApp(const char* theQpa)
  {
    if (QApplication* anApp = qobject_cast<QApplication*>(QCoreApplication::instance()))
    {
      return *anApp;
    }
    ::setenv("QT_QPA_PLATFORM", theQpa, 1);
    static char THE_ARG0[] = "app_tests";
    THE_ARGV[0] = THE_ARG0;
    // kept to the end of the process: destroying it during static destruction is unsafe
    QApplication* anApp = new QApplication(THE_ARGC, THE_ARGV.data());
    // installs the handler that fails a test on "Cannot queue arguments"
    TaskTestSupport::App();
    return *anApp;
  }
}

namespace AppTest
{
  QApplication& App() { return createApp("offscreen"); }

  QApplication& GlApp()
  {
    // The viewer takes its GL context from GLX: the X11 platform, never EGL.
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
    return createApp("xcb");
  }

  void SetArguments(const QStringList& theArgs)
  {
    if (QCoreApplication::instance() == nullptr)
    {
      App();
    }
    ASSERT_LT(size_t(theArgs.size()), THE_ARGV.size());
    THE_STORAGE.clear();
    for (const QString& anArg : theArgs)
    {
      THE_STORAGE.push_back(anArg.toLocal8Bit());
    }
    THE_ARGV.fill(nullptr);
    for (size_t anIndex = 0; anIndex < THE_STORAGE.size(); ++anIndex)
    {
      THE_ARGV[anIndex] = THE_STORAGE[anIndex].data();
    }
    THE_ARGC = int(THE_STORAGE.size());
    ASSERT_EQ(QCoreApplication::arguments(), theArgs) << "the application no longer follows its argument array";
  }
}
