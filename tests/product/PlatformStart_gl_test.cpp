#include "common/PrivateDisplay.h"
#include "common/TestWaits.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

// The real program and the Qt platform it runs on.
namespace
{
  // Without X11 there is no GLX context to draw with: the program says so
  // (log and console; no box, nobody could see one) and ends, instead of
  // dying on an X error or running without a view.
  TEST(PlatformStartGlTest, NoGlxPlatformEndsWithTheCriticalError)
  {
    QProcess aProgram;
    QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
    anEnv.insert("QT_QPA_PLATFORM", "offscreen");
    aProgram.setProcessEnvironment(anEnv);
    aProgram.setProcessChannelMode(QProcess::MergedChannels);
    aProgram.start(VMX_VIEWER_EXE, {"/usr/share/opencascade/data/step/screw.step"});
    ASSERT_TRUE(aProgram.waitForFinished(TestWaits::Ms(30000))) << "the program kept running";
    const QString anOutput = QString::fromLocal8Bit(aProgram.readAll());
    EXPECT_EQ(aProgram.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aProgram.exitCode(), 1);
    EXPECT_TRUE(anOutput.contains("Application will exit. Critical error occurred: "
                                  "OpenGL through GLX is not available on the Qt platform 'offscreen'"))
      << anOutput.toStdString();
  }

  // On X11 without a GLX context in the window (Qt drawing through EGL)
  // nothing could ever be drawn: the program ends with the critical box
  // instead of an empty window that logs a failure per frame.
  TEST(PlatformStartGlTest, NoGlxContextEndsWithTheCriticalBox)
  {
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(
      "env", {"QT_XCB_GL_INTEGRATION=xcb_egl", VMX_VIEWER_EXE, "--cout", "/usr/share/opencascade/data/step/screw.step"},
      anError))
      << anError.toStdString();
    QString anOutput;
    QElapsedTimer aTimer;
    aTimer.start();
    while (!anOutput.contains("Critical error occurred") && aTimer.elapsed() < TestWaits::LoadMs(20000)
           && aDisplay.Process().state() != QProcess::NotRunning)
    {
      aDisplay.Process().waitForReadyRead(200);
      anOutput += QString::fromLocal8Bit(aDisplay.Process().readAllStandardOutput());
      anOutput += QString::fromLocal8Bit(aDisplay.Process().readAllStandardError());
    }
    EXPECT_TRUE(anOutput.contains("No OpenGL context through GLX")) << anOutput.toStdString();
    // The main window is gone; the box is what stays on the screen.
    ASSERT_TRUE(aDisplay.WaitForMainWindow()) << "no critical box";
    ASSERT_TRUE(aDisplay.CloseMainWindow());
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000))) << "the program kept running behind the box";
    EXPECT_EQ(aDisplay.Process().exitCode(), 1);
  }

  // In a Wayland session (where Qt would pick Wayland by itself) the program
  // asks for X11, which the session provides through XWayland.
  TEST(PlatformStartGlTest, WaylandSessionRunsOnX11)
  {
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start(
      "env", {"-u", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0", VMX_VIEWER_EXE},
      anError))
      << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();
    ASSERT_TRUE(aDisplay.CloseMainWindow());
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000)));
    EXPECT_EQ(aDisplay.Process().exitCode(), 0);
    const QString anErrors = QString::fromLocal8Bit(aDisplay.Process().readAllStandardError());
    EXPECT_FALSE(anErrors.contains("wayland", Qt::CaseInsensitive)) << anErrors.toStdString();
  }
}
