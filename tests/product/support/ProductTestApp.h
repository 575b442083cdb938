#ifndef VMX_TESTS_PRODUCT_PRODUCTTESTAPP_H
#define VMX_TESTS_PRODUCT_PRODUCTTESTAPP_H

class QApplication;

namespace ProductTest
{
  //! The one application of the main-window drawing tests: Qt Quick's basic
  //! render loop, the program's QML types registered over a plain controller.
  QApplication& GlApp();

  //! The application of the tests that draw a viewer item alone: Qt
  //! Quick's basic render loop, no QML types of the program; the one that
  //! runs already when there is one.
  QApplication& PlainGlApp();
}

#endif
