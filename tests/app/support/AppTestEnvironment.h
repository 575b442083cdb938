#ifndef VMX_TESTS_APP_APPTESTENVIRONMENT_H
#define VMX_TESTS_APP_APPTESTENVIRONMENT_H

#include <QStringList>

class QApplication;

namespace AppTest
{
  //! The process's application (offscreen platform), created on first use.
  QApplication& App();

  //! The process's application on the X display named by DISPLAY, for tests
  //! that draw; created on first use. Without a display Qt ends the process.
  QApplication& GlApp();

  //! Makes QCoreApplication::arguments() report theArgs from now on, as if
  //! the program had been started with them.
  void SetArguments(const QStringList& theArgs);
}

#endif
