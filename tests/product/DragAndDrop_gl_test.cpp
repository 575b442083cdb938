#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <X11/Xlib.h>

// Real drag and drop between two programs on an X server of their own (no
// window manager): a Qt drag source beside the viewer, the pointer moved by
// xdotool, the XDND messages exchanged by the X server. Each drop must end
// in the dropped file being opened, as the viewer's output tells.
namespace
{
  const QString THE_STEP = "/usr/share/opencascade/data/step/screw.step";
  const QString THE_STL = "/usr/share/assimp/models/STL/Spider_binary.stl";

  //! A process whose output is collected as it comes.
  struct Child
  {
    QProcess process;
    QString output;

    const QString& Read()
    {
      process.waitForReadyRead(10);
      output += QString::fromLocal8Bit(process.readAll());
      return output;
    }

    ~Child()
    {
      if (process.state() != QProcess::NotRunning)
      {
        process.kill();
        process.waitForFinished(TestWaits::Ms(5000));
      }
    }
  };

  //! Xvfb on a free display, the viewer and the drag source on it.
  class DragAndDropSession
  {
  public:
    bool Start(const char* theLoop, QString& theError)
    {
      myServer.process.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
      if (!TaskTestSupport::WaitUntilUnderLoad(
            [&]() { return myServer.Read().contains('\n') || myServer.process.state() == QProcess::NotRunning; },
            15000))
      {
        theError = "Xvfb did not report its display";
        return false;
      }
      myEnv = QProcessEnvironment::systemEnvironment();
      myEnv.insert("DISPLAY", ":" + myServer.output.trimmed());
      myEnv.insert("QSG_RENDER_LOOP", theLoop);

      // Without a window manager the viewer opens at its default place,
      // 1000 x 600 in the middle of the screen; the source sits top left.
      myViewer.process.setProcessEnvironment(myEnv);
      myViewer.process.setProcessChannelMode(QProcess::MergedChannels);
      // "--cout": the test follows the imports on the console output.
      myViewer.process.start(VMX_VIEWER_EXE, QStringList{"--cout"});
      mySource.process.setProcessEnvironment(myEnv);
      mySource.process.start(VMX_DRAG_SOURCE_EXE, {"10", "10", "120", "80", THE_STEP, THE_STL});
      if (!TaskTestSupport::WaitUntilUnderLoad([&]() { return mySource.Read().contains("ready\n"); }, 15000))
      {
        theError = "the drag source did not show its window: " + mySource.output;
        return false;
      }
      if (!TaskTestSupport::WaitUntilUnderLoad(
            [&]() {
              return runXdotool({"search", "--onlyvisible", "--name", "^Velmora Viewer$"});
            },
            15000))
      {
        theError = "the viewer did not show its window: " + myViewer.Read();
        return false;
      }
      // A window just mapped may still be setting up its first frames; a
      // loaded machine takes seconds for them.
      if (!WaitBandGone())
      {
        theError = "the viewer's window never settled";
        return false;
      }
      return true;
    }

    //! One drag from the source onto the middle of the viewer; the action
    //! the source was told ("copy", "ignore", ...), empty when it did not end.
    QString Drag(int theNumber)
    {
      runXdotool({"mousemove", "60", "50", "mousedown", "1", "mousemove", "80", "60", "mousemove", "640", "400",
                  "sleep", "0.3", "mouseup", "1"});
      const QString aPrefix = QString("drag %1 ").arg(theNumber);
      QString anAction;
      TaskTestSupport::WaitUntilUnderLoad(
        [&]()
        {
          const QString& anOutput = mySource.Read();
          const int aFrom = anOutput.indexOf(aPrefix);
          const int anEnd = aFrom < 0 ? -1 : anOutput.indexOf('\n', aFrom);
          if (anEnd >= 0)
          {
            anAction = anOutput.mid(aFrom, anEnd - aFrom).section(' ', -1);
          }
          return anEnd >= 0;
        },
        10000);
      return anAction;
    }

    //! Waits until the viewer reports theFile read and shown after theFrom
    //! in its output.
    bool WaitOpened(const QString& theFile, int theFrom)
    {
      return TaskTestSupport::WaitUntilUnderLoad(
        [&]()
        {
          const QString& anOutput = myViewer.Read();
          int aRead = anOutput.indexOf("File " + theFile + "\n", theFrom);
          if (aRead < 0)
          {
            aRead = anOutput.indexOf("Mesh " + theFile + "\n", theFrom);
          }
          return aRead >= 0 && anOutput.indexOf("presentation computed", aRead) >= 0;
        },
        20000);
    }

    //! Waits until the import band has faded out of the window: the window
    //! takes no drop while it shows (a slow machine fades it slowly).
    bool WaitBandGone()
    {
      if (myDisplay == nullptr)
      {
        myDisplay = XOpenDisplay(myEnv.value("DISPLAY").toLocal8Bit().constData());
      }
      // Right after start-up the search walks over short-lived windows of
      // the program; one gone in between fails the query: ask again.
      QRect aWindow;
      TaskTestSupport::WaitUntilUnderLoad(
        [&]()
        {
          aWindow = viewerGeometry();
          return !aWindow.isEmpty();
        },
        15000);
      if (myDisplay == nullptr || aWindow.isEmpty())
      {
        return false;
      }
      return TestKit::WaitUntilSettled(
        [&]() {
          return PrivateDisplay::GrabScreenArea(myDisplay, aWindow.x(), aWindow.y(), aWindow.width(), aWindow.height());
        },
        TestWaits::LoadMs(30000));
    }

    Child& Viewer() { return myViewer; }

    ~DragAndDropSession()
    {
      if (myDisplay != nullptr)
      {
        XCloseDisplay(myDisplay);
      }
      mySource.process.kill();
      mySource.process.waitForFinished(TestWaits::Ms(5000));
      myViewer.process.terminate();
      myViewer.process.waitForFinished(TestWaits::Ms(10000));
      myServer.process.terminate();
      myServer.process.waitForFinished(TestWaits::Ms(5000));
    }

  private:
    //! The viewer window's place on the screen, from xdotool's shell output.
    QRect viewerGeometry()
    {
      QProcess aTool;
      aTool.setProcessEnvironment(myEnv);
      aTool.start("xdotool", {"search", "--onlyvisible", "--name", "^Velmora Viewer$", "getwindowgeometry", "--shell"});
      if (!aTool.waitForFinished(TestWaits::Ms(10000)))
      {
        return QRect();
      }
      QRect aRect;
      for (const QString& aLine : QString::fromLocal8Bit(aTool.readAllStandardOutput()).split('\n'))
      {
        const QString aValue = aLine.section('=', 1);
        if (aLine.startsWith("X="))
          aRect.moveLeft(aValue.toInt());
        else if (aLine.startsWith("Y="))
          aRect.moveTop(aValue.toInt());
        else if (aLine.startsWith("WIDTH="))
          aRect.setWidth(aValue.toInt());
        else if (aLine.startsWith("HEIGHT="))
          aRect.setHeight(aValue.toInt());
      }
      return aRect;
    }

    bool runXdotool(const QStringList& theArgs)
    {
      QProcess aTool;
      aTool.setProcessEnvironment(myEnv);
      aTool.start("xdotool", theArgs);
      return aTool.waitForFinished(TestWaits::Ms(10000)) && aTool.exitStatus() == QProcess::NormalExit
             && aTool.exitCode() == 0;
    }

  private:
    Child myServer; // declared first: it goes last
    Child myViewer;
    Child mySource;
    QProcessEnvironment myEnv;
    Display* myDisplay = nullptr;
  };

  struct LoopCase
  {
    const char* name;
    const char* loop;
  };

  void PrintTo(const LoopCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class DragAndDropTest : public ::testing::TestWithParam<LoopCase>
  {
  };

  // Files of two formats in turn, so that none is refused as open already.
  // The drags cross back over the source as the pointer starts moving, which
  // makes the source send its messages in bursts from time to time.
  TEST_P(DragAndDropTest, EveryDropOpensTheDroppedFile)
  {
    ASSERT_TRUE(QFileInfo::exists(THE_STEP) && QFileInfo::exists(THE_STL)) << "sample models are missing";
    DragAndDropSession aSession;
    QString anError;
    ASSERT_TRUE(aSession.Start(GetParam().loop, anError)) << anError.toStdString();

    int aDragNumber = 0;
    for (int aDrop = 0; aDrop < 20; ++aDrop)
    {
      const QString aFile = aDrop % 2 == 0 ? THE_STEP : THE_STL;
      const int aFrom = aSession.Viewer().Read().size();
      // The source refuses a drop itself when the pointer is let go before
      // the viewer answered; such a drag did not reach the viewer: again,
      // with the same file.
      QString anAction;
      for (int anAttempt = 0; anAttempt < 4 && (anAction.isEmpty() || anAction == "ignore"); ++anAttempt)
      {
        QThread::msleep(anAttempt * 500);
        anAction = aSession.Drag(aDragNumber);
        aDragNumber += anAction.isEmpty() ? 0 : 1;
      }
      ASSERT_EQ(anAction.toStdString(), "copy") << "drop " << aDrop << " of " << aFile.toStdString();
      ASSERT_TRUE(aSession.WaitOpened(aFile, aFrom))
        << "drop " << aDrop << " of " << aFile.toStdString() << " was accepted but did not open it; output:\n"
        << aSession.Viewer().Read().mid(aFrom).toStdString();
      // The import's end reaches the window shortly after the output; the
      // window takes no drop until its progress band has faded out.
      ASSERT_TRUE(aSession.WaitBandGone()) << "the import band stayed after drop " << aDrop;
    }
  }

  INSTANTIATE_TEST_SUITE_P(Loops, DragAndDropTest,
                           ::testing::Values(LoopCase{"Basic", "basic"}, LoopCase{"Threaded", "threaded"}),
                           [](const ::testing::TestParamInfo<LoopCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
