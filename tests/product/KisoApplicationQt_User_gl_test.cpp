// The program itself driven as a user drives it, on an X server of its own:
// edge drags, snapping to the top row and restoring with the mouse.

#include "product/KisoApplicationQt.h"

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: included
// after everything else, for the helpers below only.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#undef None
#undef Bool
#undef Status
#undef Always

namespace
{
  //! The program on an X server of its own, driven with xdotool and watched
  //! through an Xlib connection of the test.
  class UserSession
  {
  public:
    ~UserSession() { Disconnect(); }

    //! Lets go of the program's server; it goes away with the program.
    void Disconnect()
    {
      if (myDisplay != nullptr)
      {
        XCloseDisplay(myDisplay);
        myDisplay = nullptr;
      }
    }

    //! Starts the program on a model with settings of its own.
    bool Start(const QString& theModel, QString& theError)
    {
      const QString aFolder = TestFolders::NewFolder("user");
      TestFolders::SeedProgramSettings(aFolder.toStdString());
      // Settings of its own: the window starts where a first start puts it.
      const QStringList anArgs{"-c", "export XDG_CONFIG_HOME='" + aFolder + "'; exec \"$0\" \"$@\"", VMX_VIEWER_EXE,
                               theModel};
      if (!myScreen.Start("sh", anArgs, theError) || !myScreen.WaitForMainWindow())
      {
        theError += " no main window; stderr: " + QString::fromLocal8Bit(myScreen.Process().readAllStandardError());
        return false;
      }
      const QString aDisplayName = myScreen.DisplayName();
      // XOpenDisplay reads the authority from the environment; put it back after.
      const QByteArray anOld = qgetenv("XAUTHORITY");
      qputenv("XAUTHORITY", myScreen.AuthorityFile().toLocal8Bit());
      for (int anAttempt = 0; anAttempt < 20 && myDisplay == nullptr; ++anAttempt)
      {
        myDisplay = XOpenDisplay(aDisplayName.toLocal8Bit().constData());
        if (myDisplay == nullptr)
        {
          QThread::msleep(100);
        }
      }
      qputenv("XAUTHORITY", anOld);
      if (myDisplay == nullptr)
      {
        theError = "cannot open " + aDisplayName;
        return false;
      }
      // A program that crashes takes its server along: that fails the test,
      // it must not end the test program.
      XSetIOErrorExitHandler(
        myDisplay, [](Display*, void*) {}, nullptr);
      myMainWindow = findWindow("Velmora Viewer");
      if (myMainWindow == 0)
      {
        theError = "no window named \"Velmora Viewer\"";
        return false;
      }
      return true;
    }

    //! Runs xdotool on the program's server.
    bool Xdotool(const QStringList& theArgs)
    {
      const bool isDone = myScreen.RunTool("xdotool", theArgs);
      // Leaves the program time to take the input in.
      QThread::msleep(60);
      return isDone;
    }

    bool MoveTo(const QPoint& thePoint)
    {
      return Xdotool({"mousemove", QString::number(thePoint.x()), QString::number(thePoint.y())});
    }

    //! The main window's rectangle on the screen; empty when it is gone.
    QRect MainGeometry()
    {
      XWindowAttributes anAttribs;
      if (XGetWindowAttributes(myDisplay, myMainWindow, &anAttribs) == 0)
      {
        return QRect();
      }
      return QRect(anAttribs.x, anAttribs.y, anAttribs.width, anAttribs.height);
    }

    //! Waits until the main window has the rectangle.
    bool MainSettlesAt(const QRect& theExpected, int theTimeoutMs = 5000)
    {
      return TaskTestSupport::WaitUntil([&]() { return MainGeometry() == theExpected; }, theTimeoutMs);
    }

    //! The whole screen as the user sees it.
    QImage GrabScreen()
    {
      XSync(myDisplay, False);
      const ::Window aRoot = DefaultRootWindow(myDisplay);
      XWindowAttributes anAttribs;
      XGetWindowAttributes(myDisplay, aRoot, &anAttribs);
      return PrivateDisplay::GrabScreenArea(myDisplay, 0, 0, anAttribs.width, anAttribs.height);
    }

    PrivateDisplay& Screen() { return myScreen; }

  private:
    ::Window findWindow(const char* theName)
    {
      ::Window aRoot = 0, aParent = 0;
      ::Window* aChildren = nullptr;
      unsigned int aCount = 0;
      ::Window aFound = 0;
      if (XQueryTree(myDisplay, DefaultRootWindow(myDisplay), &aRoot, &aParent, &aChildren, &aCount) == 0)
      {
        return 0;
      }
      for (unsigned int anIndex = 0; anIndex < aCount && aFound == 0; ++anIndex)
      {
        char* aName = nullptr;
        if (XFetchName(myDisplay, aChildren[anIndex], &aName) != 0 && aName != nullptr)
        {
          if (qstrcmp(aName, theName) == 0)
          {
            aFound = aChildren[anIndex];
          }
          XFree(aName);
        }
      }
      if (aChildren != nullptr)
      {
        XFree(aChildren);
      }
      return aFound;
    }

  private:
    PrivateDisplay myScreen;
    Display* myDisplay = nullptr;
    ::Window myMainWindow = 0;
  };

  bool isSnapBlue(QRgb thePixel)
  {
    // The preview's border colour, #00aae6.
    return qRed(thePixel) < 40 && std::abs(qGreen(thePixel) - 0xaa) < 40 && std::abs(qBlue(thePixel) - 0xe6) < 40;
  }

  // The real program with a model, driven with the mouse on its own screen:
  // an edge drag resizes, a title-bar drag to the top row shows the preview
  // and the release fills the screen, a double click restores the window and
  // a later click in the view leaves it windowed.
  TEST(KisoApplicationQtUserTest, ResizeSnapAndRestoreWithTheMouse)
  {
    UserSession aSession;
    QString anError;
    ASSERT_TRUE(aSession.Start("/usr/share/opencascade/data/step/screw.step", anError)) << anError.toStdString();
    // The model is read and shown before the window is handled.
    EXPECT_TRUE(TaskTestSupport::WaitUntil(
      [&]() { return TestKit::ShowsModel(aSession.GrabScreen().copy(aSession.MainGeometry())); }, 30000));
    const QRect aStart = aSession.MainGeometry();
    ASSERT_FALSE(aStart.isEmpty());
    ASSERT_LT(aStart.right() + 100, 1280) << "the window leaves no room to grow";

    // Right edge, 100 pixels out.
    const QPoint anEdge(aStart.right() - 1, aStart.center().y());
    ASSERT_TRUE(aSession.MoveTo(anEdge));
    ASSERT_TRUE(aSession.Xdotool({"mousedown", "1"}));
    for (int aStep = 1; aStep <= 5; ++aStep)
    {
      aSession.MoveTo(anEdge + QPoint(20 * aStep, 0));
    }
    ASSERT_TRUE(aSession.Xdotool({"mouseup", "1"}));
    const QRect aWider(aStart.topLeft(), aStart.size() + QSize(100, 0));
    ASSERT_TRUE(aSession.MainSettlesAt(aWider)) << "width " << aSession.MainGeometry().width();

    // A plain title-bar drag keeps the new place as the normal geometry.
    QPoint aTitle = aWider.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    for (int aStep = 1; aStep <= 4; ++aStep)
    {
      aSession.MoveTo(aTitle - QPoint(5 * aStep, 5 * aStep));
    }
    aSession.Xdotool({"mouseup", "1"});
    const QRect aNormal = aWider.translated(-20, -20);
    ASSERT_TRUE(aSession.MainSettlesAt(aNormal));

    // To the top row: the preview frames the whole screen.
    aTitle = aNormal.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    for (int aY = aTitle.y() - 20; aY > 0; aY -= 20)
    {
      aSession.MoveTo(QPoint(aTitle.x(), aY));
    }
    aSession.MoveTo(QPoint(aTitle.x(), 0));
    aSession.MoveTo(QPoint(aTitle.x() + 10, 0));
    const auto isPreview = [](const QImage& theShot)
    {
      return !theShot.isNull() && isSnapBlue(theShot.pixel(640, 1)) && isSnapBlue(theShot.pixel(1, 400))
             && isSnapBlue(theShot.pixel(1278, 400)) && isSnapBlue(theShot.pixel(640, 798));
    };
    QImage aShot;
    TaskTestSupport::WaitUntil([&]() { return isPreview(aShot = aSession.GrabScreen()); }, 10000);
    ASSERT_FALSE(aShot.isNull());
    EXPECT_TRUE(isPreview(aShot)) << "no preview border; screen saved as "
                                  << [&]()
    {
      const QString aFile = TestFolders::Root() + "/../frameless_preview.png";
      aShot.save(aFile);
      return aFile.toStdString();
    }();

    // Only the frame is drawn: without a compositor a window over the whole
    // screen would hide the main window under a black rectangle.
    const QPoint aBelow = aSession.MainGeometry().center();
    EXPECT_GT(qGray(aShot.pixel(aBelow)), 40) << "the preview hides the window under it";

    // The release fills the screen.
    aSession.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(QRect(0, 0, 1280, 800))) << "after the release";

    // A double click on the title bar restores the normal geometry.
    aSession.MoveTo(QPoint(900, 30));
    aSession.Xdotool({"click", "--repeat", "2", "--delay", "100", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(aNormal)) << "after the double click";

    // A click in the view leaves it so. Without a window manager full screen
    // is a state, not a size: a title-bar drag tells, as it would restore a
    // full-screen window first instead of just moving it.
    aSession.MoveTo(aNormal.center());
    aSession.Xdotool({"click", "1"});
    QThread::msleep(700);
    EXPECT_EQ(aSession.MainGeometry(), aNormal) << "after a click in the view";
    aTitle = aNormal.topLeft() + QPoint(900, 30);
    aSession.MoveTo(aTitle);
    aSession.Xdotool({"mousedown", "1"});
    aSession.MoveTo(aTitle + QPoint(5, 5));
    aSession.MoveTo(aTitle + QPoint(10, 10));
    aSession.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(aSession.MainSettlesAt(aNormal.translated(10, 10))) << "the window was not windowed";

    aSession.Disconnect();
    ASSERT_TRUE(aSession.Screen().CloseMainWindow());
    EXPECT_TRUE(aSession.Screen().WaitForExit(TestWaits::Ms(20000)));
    EXPECT_EQ(aSession.Screen().Process().exitCode(), 0);
  }
}
