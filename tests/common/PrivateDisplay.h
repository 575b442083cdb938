#ifndef VMX_TESTS_COMMON_PRIVATEDISPLAY_H
#define VMX_TESTS_COMMON_PRIVATEDISPLAY_H

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>

#include "common/TestWaits.h"

// Runs a program on a virtual X server of its own (xvfb-run), so that no
// other window of a parallel test covers it, and watches it through Xlib:
// finds its largest window, grabs that window's pixels from the screen and
// closes it the way a window manager does (WM_DELETE_WINDOW).
class PrivateDisplay
{
public:
  // How long a start or a window may take: the sanitized program starts
  // several times slower, and more so beside other tests. Every wait below
  // stretches its limit by the machine's load per processor as well.
  static constexpr int THE_WAIT_MS = TestWaits::Ms(15000);

  PrivateDisplay();
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // Starts the program and connects to its display; false with theError set
  // when either fails within the time-out.
  bool Start(const QString& theProgram, const QStringList& theArgs, QString& theError, int theTimeoutMs = THE_WAIT_MS);

  // Waits until a viewable top-level window larger than 100 x 100 exists.
  bool WaitForMainWindow(int theTimeoutMs = THE_WAIT_MS);

  // The main window's pixels as shown on the screen; null before the window exists.
  QImage GrabMainWindow() const;

  // The main window's pixels in theArea (window coordinates, clipped to the
  // window): a strip grabs in a fraction of the time of the whole window, so
  // a short change on the screen is not missed.
  QImage GrabMainWindowArea(const QRect& theArea) const;

  // Asks the main window to close, as a window manager does.
  bool CloseMainWindow();

  // Waits for the program's end, or sees that it has ended; false on time-out.
  bool WaitForExit(int theTimeoutMs = 15000);

  QProcess& Process() { return myProcess; }

  // The private server's display name and authority file, for tools that
  // play the user there (xdotool); empty before Start().
  QString DisplayName() const { return myDisplayName; }
  QString AuthorityFile() const { return myAuthFile; }

  // Runs an X tool (xdotool) on the private server, as the user would; true
  // when it ended by itself with exit code 0 within 10 s. theOutput and
  // theErrors, when given, take what it printed.
  bool RunTool(const QString& theTool, const QStringList& theArgs, QString* theOutput = nullptr,
               QString* theErrors = nullptr) const;

  // Whether this process is the child that runs one test on a display of
  // its own (see RunCurrentTestOnOwnDisplay).
  static bool IsOwnDisplayChild();

  // Runs the current test again in a child on an X server of its own and
  // fails unless it passes there. For tests that move the pointer or need
  // their window to stay active: the windows of the tests running beside
  // them on a shared display take hover, enter and focus events.
  static void RunCurrentTestOnOwnDisplay();

  // The pixels of a screen area as the user sees them (GL windows included),
  // read from the root window of theDisplay (an Xlib Display*); null on failure.
  static QImage GrabScreenArea(void* theDisplay, int theLeft, int theTop, int theWidth, int theHeight);

private:
  void disconnectDisplay();

private:
  QProcess myProcess;
  QString myFolder;
  QString myDisplayName;
  QString myAuthFile;
  void* myDisplay = nullptr;
  unsigned long myWindow = 0;
};

#endif
