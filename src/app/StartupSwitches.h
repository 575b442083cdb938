#ifndef VMX_APP_STARTUPSWITCHES_H
#define VMX_APP_STARTUPSWITCHES_H

#include <QString>
#include <QStringList>

class OcctViewer;

//! What the program's command line and environment set before the viewer
//! exists: the OpenGL switches, the console switch and the OCCT resource
//! variables. GUI thread, before the first frame.
class StartupSwitches
{
public:
  //! Takes the recognised switches (any case) out of theArgs and sets the
  //! matching flags of theViewer; other elements stay in order. Returns true
  //! when "--cout" was among them.
  static bool Take(QStringList& theArgs, OcctViewer& theViewer);

  //! Points the texture folder at theAppDir/resources when it exists and
  //! empties the OCCT resource variables, so that OCCT's built-in defaults
  //! are used rather than whatever the environment names.
  static void InitEnvironment(const QString& theAppDir, OcctViewer& theViewer);

  //! Leaves exactly one plain stream printer on standard output on OCCT's
  //! default messenger when theToPrint, none otherwise. OCCT's messenger
  //! comes with one of its own: without this every message would reach the
  //! console, and twice with "--cout". Printers of other kinds (the log file,
  //! the user interface's) stay. Calling it again changes nothing.
  static void SetConsoleOutput(bool theToPrint);
};

#endif
