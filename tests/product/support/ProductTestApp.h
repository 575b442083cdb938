#ifndef VMX_TESTS_PRODUCT_PRODUCTTESTAPP_H
#define VMX_TESTS_PRODUCT_PRODUCTTESTAPP_H

class QApplication;

namespace ProductTest
{
  //! The one application of the main-window drawing tests: Qt Quick's basic
  //! render loop, the program's QML types registered over a plain controller.
  QApplication& GlApp();
}

#endif
