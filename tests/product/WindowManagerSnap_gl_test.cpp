#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"

#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

// The real program under a window manager (openbox), driven with xdotool:
// a half snap, by the mouse or by the keyboard, gives a window on that half
// of the screen, not a full-screen one stretched by the window manager.
namespace
{
  //! The program on its own screen (1280 x 800) with openbox running.
  class WindowManagerSession
  {
  public:
    bool Start(QString& theError)
    {
      if (QStandardPaths::findExecutable("openbox").isEmpty())
      {
        theError = "openbox is not installed (.ci/packages)";
        return false;
      }
      const QString aFolder = TestFolders::NewFolder("wm");
      TestFolders::SeedProgramSettings(aFolder.toStdString());
      // The window manager first, so that it manages the main window from its
      // first mapping.
      const QStringList anArgs{"-c",
                               "export XDG_CONFIG_HOME='" + aFolder
                                 + "'; openbox --sm-disable >/dev/null 2>&1 & sleep 1; exec \"$0\" \"$@\"",
                               VMX_VIEWER_EXE, "/usr/share/opencascade/data/step/screw.step"};
      if (!myScreen.Start("sh", anArgs, theError) || !myScreen.WaitForMainWindow())
      {
        theError += " no main window; stderr: " + QString::fromLocal8Bit(myScreen.Process().readAllStandardError());
        return false;
      }
      QString anId;
      TaskTestSupport::WaitUntil(
        [&]()
        {
          myScreen.RunTool("xdotool", {"search", "--onlyvisible", "--name", "^Velmora Viewer$"}, &anId);
          return !anId.trimmed().isEmpty();
        },
        10000);
      myWindow = anId.trimmed().section('\n', 0, 0);
      if (myWindow.isEmpty())
      {
        theError = "no visible window named \"Velmora Viewer\"";
        return false;
      }
      return true;
    }

    //! The main window's rectangle on the screen (its frame is the window
    //! itself: it has no decorations); empty when it cannot be read.
    QRect Geometry()
    {
      QString anOutput;
      if (!myScreen.RunTool("xdotool", {"getwindowgeometry", "--shell", myWindow}, &anOutput))
      {
        return QRect();
      }
      const auto valueOf = [&](const char* theKey)
      {
        const QRegularExpressionMatch aMatch =
          QRegularExpression(QString("^%1=(-?\\d+)$").arg(theKey), QRegularExpression::MultilineOption).match(anOutput);
        return aMatch.hasMatch() ? aMatch.captured(1).toInt() : -1;
      };
      return QRect(valueOf("X"), valueOf("Y"), valueOf("WIDTH"), valueOf("HEIGHT"));
    }

    bool SettlesAt(const QRect& theExpected, int theTimeoutMs = 8000)
    {
      return TaskTestSupport::WaitUntil([&]() { return Geometry() == theExpected; }, theTimeoutMs);
    }

    bool Xdotool(const QStringList& theArgs)
    {
      const bool isDone = myScreen.RunTool("xdotool", theArgs);
      QThread::msleep(60);
      return isDone;
    }

    bool MoveTo(const QPoint& thePoint)
    {
      return Xdotool({"mousemove", QString::number(thePoint.x()), QString::number(thePoint.y())});
    }

    //! Drags the window by its title bar along the points.
    void DragTitleBar(const std::vector<QPoint>& thePath)
    {
      const QRect aStart = Geometry();
      MoveTo(grip(aStart));
      Xdotool({"mousedown", "1"});
      for (const QPoint& aPoint : thePath)
      {
        MoveTo(aPoint);
      }
      Xdotool({"mouseup", "1"});
    }

    //! Where the title bar is taken: its empty part left of the window
    //! buttons, clear of the tool buttons.
    static QPoint grip(const QRect& theWindow) { return theWindow.topLeft() + QPoint(theWindow.width() - 150, 30); }

    //! Closes the program with its own close button, as a user does.
    bool Close()
    {
      const QRect aWindow = Geometry();
      MoveTo(aWindow.topLeft() + QPoint(aWindow.width() - 20, 10));
      QThread::msleep(300);
      Xdotool({"click", "1"});
      return myScreen.WaitForExit(TestWaits::Ms(20000));
    }

    PrivateDisplay& Screen() { return myScreen; }

  private:
    PrivateDisplay myScreen;
    QString myWindow;
  };

  TEST(WindowManagerSnapTest, HalfSnapsAreWindowsOnThatHalf)
  {
    WindowManagerSession aSession;
    QString anError;
    ASSERT_TRUE(aSession.Start(anError)) << anError.toStdString();
    const QRect aStart = aSession.Geometry();
    ASSERT_FALSE(aStart.isEmpty());
    const QRect aLeftHalf(0, 0, 870, 800); // the half (640) is raised to 870
    const QRect aRightHalf(1280 - 870, 0, 870, 800);

    // By the mouse: the title bar to the left edge of the screen.
    const QPoint aGrip = WindowManagerSession::grip(aStart);
    aSession.DragTitleBar({aGrip - QPoint(40, 0), QPoint(200, aGrip.y()), QPoint(3, aGrip.y())});
    EXPECT_TRUE(aSession.SettlesAt(aLeftHalf))
      << "after the drag to the left edge: " << aSession.Geometry().width() << " wide";

    // By the keyboard, from the snapped window.
    aSession.MoveTo(aLeftHalf.center());
    aSession.Xdotool({"click", "1"});
    aSession.Xdotool({"key", "ctrl+Right"});
    EXPECT_TRUE(aSession.SettlesAt(aRightHalf)) << "after Ctrl+Right: " << aSession.Geometry().width() << " wide";
    aSession.Xdotool({"key", "ctrl+Left"});
    EXPECT_TRUE(aSession.SettlesAt(aLeftHalf)) << "after Ctrl+Left: " << aSession.Geometry().width() << " wide";

    // The top row stays the whole screen.
    const QRect aNow = aSession.Geometry();
    const QPoint aTopGrip = WindowManagerSession::grip(aNow);
    aSession.DragTitleBar(
      {aTopGrip + QPoint(0, 20), aTopGrip + QPoint(0, 5), QPoint(aTopGrip.x(), 0), QPoint(aTopGrip.x() + 10, 0)});
    EXPECT_TRUE(aSession.SettlesAt(QRect(0, 0, 1280, 800))) << "after the drag to the top row";

    EXPECT_TRUE(aSession.Close()) << "the program did not end with its close button";
  }
}
