#include "common/PrivateDisplay.h"

#include "common/TestFolders.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

// Xlib's macros (None, Bool, Status) clash with Qt and GoogleTest: only here.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

#include <pthread.h>
#include <signal.h>

namespace
{
  Display* asDisplay(void* theDisplay) { return static_cast<Display*>(theDisplay); }

  //! A private server ends with its program, and xvfb-run does not wait
  //! for it: a request written while it shuts down meets a closed socket,
  //! whose SIGPIPE would end the test program. Xlib sees EPIPE instead
  //! (onIoError below) while this lives on the calling thread; the signal
  //! the write raised is taken back before the old mask returns.
  class SigPipeBlock
  {
  public:
    SigPipeBlock()
    {
      sigemptyset(&myPipe);
      sigaddset(&myPipe, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &myPipe, &myOld);
    }
    ~SigPipeBlock()
    {
      sigset_t aPending;
      sigemptyset(&aPending);
      if (sigismember(&myOld, SIGPIPE) == 0 && sigpending(&aPending) == 0 && sigismember(&aPending, SIGPIPE) == 1)
      {
        const timespec aNoWait{0, 0};
        sigtimedwait(&myPipe, nullptr, &aNoWait);
      }
      pthread_sigmask(SIG_SETMASK, &myOld, nullptr);
    }
    SigPipeBlock(const SigPipeBlock&) = delete;
    SigPipeBlock& operator=(const SigPipeBlock&) = delete;

  private:
    sigset_t myPipe;
    sigset_t myOld;
  };

  //! Set when the private server went away under an open connection; such a
  //! connection is left alone (closing it would touch the dead server).
  bool THE_CONNECTION_BROKEN = false;

  //! Xlib's default ends the whole process when a server goes away; a
  //! program that ends or crashes takes its private server with it, which
  //! must fail one test, not end the test program.
  int onIoError(Display*)
  {
    THE_CONNECTION_BROKEN = true;
    return 0;
  }

  void onIoErrorExit(Display*, void*) {}

  //! The program's windows come and go while the test looks at them: a
  //! window that vanished between listing and asking (BadWindow) is simply
  //! not there, where Xlib's default handler would end the test program.
  int onError(Display*, XErrorEvent*) { return 0; }

  //! Polls the condition every 50 ms until it holds or the time runs out.
  //! Polls theCondition for theTimeoutMs, stretched by the load per
  //! processor (read once the plain limit has passed): the program watched
  //! competes for the processors with everything else on the machine.
  template <typename Condition> bool pollUntil(Condition theCondition, int theTimeoutMs)
  {
    QElapsedTimer aTimer;
    aTimer.start();
    while (!theCondition())
    {
      if (aTimer.elapsed() > theTimeoutMs
          && double(aTimer.elapsed()) > theTimeoutMs * (1.0 + TestWaits::LoadPerProcessor()))
      {
        return false;
      }
      QThread::msleep(50);
    }
    return true;
  }
}

PrivateDisplay::PrivateDisplay() { myFolder = TestFolders::NewFolder("display"); }

PrivateDisplay::~PrivateDisplay()
{
  disconnectDisplay();
  if (myProcess.state() != QProcess::NotRunning)
  {
    // The program, xvfb-run and the server share a process group of their own.
    ::kill(-pid_t(myProcess.processId()), SIGKILL);
    myProcess.waitForFinished(5000);
  }
}

void PrivateDisplay::disconnectDisplay()
{
  if (myDisplay != nullptr && !THE_CONNECTION_BROKEN)
  {
    const SigPipeBlock aBlock;
    XCloseDisplay(asDisplay(myDisplay));
  }
  myDisplay = nullptr;
  myWindow = 0;
}

bool PrivateDisplay::RunTool(const QString& theTool, const QStringList& theArgs, QString* theOutput,
                             QString* theErrors) const
{
  QProcess aTool;
  QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
  anEnv.insert("DISPLAY", myDisplayName);
  anEnv.insert("XAUTHORITY", myAuthFile);
  aTool.setProcessEnvironment(anEnv);
  aTool.start(theTool, theArgs);
  const bool isDone =
    aTool.waitForFinished(10000) && aTool.exitStatus() == QProcess::NormalExit && aTool.exitCode() == 0;
  if (theOutput != nullptr)
  {
    *theOutput = QString::fromLocal8Bit(aTool.readAllStandardOutput());
  }
  if (theErrors != nullptr)
  {
    *theErrors = QString::fromLocal8Bit(aTool.readAllStandardError());
  }
  return isDone;
}

bool PrivateDisplay::Start(const QString& theProgram, const QStringList& theArgs, QString& theError, int theTimeoutMs)
{
  const QString aDisplayFile = myFolder + "/display";
  const QString anAuthFile = myFolder + "/auth";
  // The shell reports the display xvfb-run chose, then becomes the program.
  QStringList anArgs{"-a",
                     "-f",
                     anAuthFile,
                     "-s",
                     "-screen 0 1280x800x24 -noreset",
                     "sh",
                     "-c",
                     "echo \"$DISPLAY\" > '" + aDisplayFile + "'; exec \"$0\" \"$@\"",
                     theProgram};
  anArgs += theArgs;
  // The program runs as a user starts it: the render loop the tests of
  // this process may have chosen is not its own.
  QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
  anEnv.remove("QSG_RENDER_LOOP");
  myProcess.setProcessEnvironment(anEnv);
  // A session of its own, so that a test can end the program, xvfb-run and
  // the server together.
  myProcess.start("setsid", QStringList{"xvfb-run"} + anArgs);
  if (!myProcess.waitForStarted(theTimeoutMs))
  {
    theError = "xvfb-run cannot be started: " + myProcess.errorString();
    return false;
  }

  QByteArray aDisplayName;
  const bool isKnown = pollUntil(
    [&]()
    {
      QFile aFile(aDisplayFile);
      if (aFile.open(QIODevice::ReadOnly))
      {
        aDisplayName = aFile.readAll().trimmed();
      }
      return !aDisplayName.isEmpty() || myProcess.state() == QProcess::NotRunning;
    },
    theTimeoutMs);
  if (!isKnown || aDisplayName.isEmpty())
  {
    theError = "the private X server did not start: " + QString::fromLocal8Bit(myProcess.readAllStandardError());
    return false;
  }

  myDisplayName = QString::fromLatin1(aDisplayName);
  myAuthFile = anAuthFile;
  // Xlib reads the authority file from the environment when it connects.
  XSetIOErrorHandler(onIoError);
  XSetErrorHandler(onError);
  THE_CONNECTION_BROKEN = false;
  const QByteArray anOldAuth = qgetenv("XAUTHORITY");
  const bool hadAuth = qEnvironmentVariableIsSet("XAUTHORITY");
  qputenv("XAUTHORITY", QFile::encodeName(anAuthFile));
  {
    const SigPipeBlock aBlock;
    myDisplay = XOpenDisplay(aDisplayName.constData());
  }
  if (hadAuth)
  {
    qputenv("XAUTHORITY", anOldAuth);
  }
  else
  {
    qunsetenv("XAUTHORITY");
  }
  if (myDisplay == nullptr)
  {
    theError = "cannot open the private display " + QString::fromLatin1(aDisplayName);
    return false;
  }
  XSetIOErrorExitHandler(asDisplay(myDisplay), onIoErrorExit, nullptr);
  return true;
}

bool PrivateDisplay::WaitForMainWindow(int theTimeoutMs)
{
  if (myDisplay == nullptr)
  {
    return false;
  }
  Display* aDisplay = asDisplay(myDisplay);
  return pollUntil(
           [&]()
           {
             if (THE_CONNECTION_BROKEN)
             {
               return true;
             }
             const SigPipeBlock aBlock;
             ::Window aRoot = 0, aParent = 0;
             ::Window* aChildren = nullptr;
             unsigned int aCount = 0;
             myWindow = 0;
             if (XQueryTree(aDisplay, DefaultRootWindow(aDisplay), &aRoot, &aParent, &aChildren, &aCount) == 0)
             {
               return false;
             }
             long aLargest = 100 * 100;
             for (unsigned int anIndex = 0; anIndex < aCount; ++anIndex)
             {
               XWindowAttributes anAttribs;
               if (XGetWindowAttributes(aDisplay, aChildren[anIndex], &anAttribs) != 0
                   && anAttribs.map_state == IsViewable && long(anAttribs.width) * anAttribs.height > aLargest)
               {
                 aLargest = long(anAttribs.width) * anAttribs.height;
                 myWindow = aChildren[anIndex];
               }
             }
             if (aChildren != nullptr)
             {
               XFree(aChildren);
             }
             return myWindow != 0;
           },
           theTimeoutMs)
         && myWindow != 0 && !THE_CONNECTION_BROKEN;
}

QImage PrivateDisplay::GrabMainWindow() const { return GrabMainWindowArea(QRect(0, 0, 1 << 16, 1 << 16)); }

QImage PrivateDisplay::GrabMainWindowArea(const QRect& theArea) const
{
  if (myDisplay == nullptr || myWindow == 0 || THE_CONNECTION_BROKEN)
  {
    return QImage();
  }
  Display* aDisplay = asDisplay(myDisplay);
  const SigPipeBlock aBlock;
  XWindowAttributes anAttribs;
  if (XGetWindowAttributes(aDisplay, myWindow, &anAttribs) == 0 || anAttribs.map_state != IsViewable)
  {
    return QImage();
  }
  int aLeft = 0, aTop = 0;
  ::Window aChild = 0;
  XTranslateCoordinates(aDisplay, myWindow, DefaultRootWindow(aDisplay), 0, 0, &aLeft, &aTop, &aChild);
  const QRect anArea = theArea.intersected(QRect(0, 0, anAttribs.width, anAttribs.height));
  if (anArea.isEmpty())
  {
    return QImage();
  }
  const QImage anImage =
    GrabScreenArea(aDisplay, aLeft + anArea.left(), aTop + anArea.top(), anArea.width(), anArea.height());
  return THE_CONNECTION_BROKEN ? QImage() : anImage;
}

QImage PrivateDisplay::GrabScreenArea(void* theDisplay, int theLeft, int theTop, int theWidth, int theHeight)
{
  Display* aDisplay = asDisplay(theDisplay);
  XImage* anImage = XGetImage(aDisplay, DefaultRootWindow(aDisplay), theLeft, theTop, unsigned(theWidth),
                              unsigned(theHeight), AllPlanes, ZPixmap);
  if (anImage == nullptr)
  {
    return QImage();
  }
  QImage aResult(theWidth, theHeight, QImage::Format_RGB32);
  for (int aRow = 0; aRow < theHeight; ++aRow)
  {
    for (int aCol = 0; aCol < theWidth; ++aCol)
    {
      aResult.setPixel(aCol, aRow, 0xff000000u | (unsigned(XGetPixel(anImage, aCol, aRow)) & 0xffffffu));
    }
  }
  XDestroyImage(anImage);
  return aResult;
}

bool PrivateDisplay::CloseMainWindow()
{
  if (myDisplay == nullptr || myWindow == 0 || THE_CONNECTION_BROKEN)
  {
    return false;
  }
  Display* aDisplay = asDisplay(myDisplay);
  const SigPipeBlock aBlock;
  XEvent anEvent{};
  anEvent.xclient.type = ClientMessage;
  anEvent.xclient.window = myWindow;
  anEvent.xclient.message_type = XInternAtom(aDisplay, "WM_PROTOCOLS", False);
  anEvent.xclient.format = 32;
  anEvent.xclient.data.l[0] = long(XInternAtom(aDisplay, "WM_DELETE_WINDOW", False));
  anEvent.xclient.data.l[1] = CurrentTime;
  const bool isSent = XSendEvent(aDisplay, myWindow, False, NoEventMask, &anEvent) != 0;
  XSync(aDisplay, False);
  // The program takes its server with it when it ends: let go now.
  disconnectDisplay();
  return isSent && !THE_CONNECTION_BROKEN;
}

bool PrivateDisplay::WaitForExit(int theTimeoutMs)
{
  // An end already seen (while its output was read) counts too.
  return pollUntil([this]() { return myProcess.state() == QProcess::NotRunning || myProcess.waitForFinished(50); },
                   theTimeoutMs);
}

bool PrivateDisplay::IsOwnDisplayChild()
{
  QFile aCommandLine(QStringLiteral("/proc/self/cmdline"));
  return aCommandLine.open(QIODevice::ReadOnly) && aCommandLine.readAll().split('\0').contains("--own-display");
}

void PrivateDisplay::RunCurrentTestOnOwnDisplay()
{
  const ::testing::TestInfo* anInfo = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString aFilter = QStringLiteral("--gtest_filter=%1.%2").arg(anInfo->test_suite_name(), anInfo->name());
  PrivateDisplay aDisplay;
  QString anError;
  ASSERT_TRUE(aDisplay.Start(QCoreApplication::applicationFilePath(), {aFilter, "--own-display"}, anError))
    << anError.toStdString();
  // Nothing here looks at the child's windows: let go of its server while
  // it surely runs, not once the child's end has taken it down.
  aDisplay.disconnectDisplay();
  ASSERT_TRUE(aDisplay.WaitForExit(90000));
  const QByteArray anOutput = aDisplay.Process().readAllStandardOutput();
  EXPECT_EQ(aDisplay.Process().exitCode(), 0) << anOutput.toStdString();
  EXPECT_TRUE(anOutput.contains("[  PASSED  ] 1 test.")) << anOutput.toStdString();
}
