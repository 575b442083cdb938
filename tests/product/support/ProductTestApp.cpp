#include "ProductTestApp.h"

#include "app/Corvisto.h"
#include "product/ViewerStartup.h"

#include <QApplication>

namespace ProductTest
{
  QApplication& GlApp()
  {
    static QApplication* THE_APP = []()
    {
      qputenv("QSG_RENDER_LOOP", "basic");
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "product_gl_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      QApplication* anApp = new QApplication(THE_ARGC, THE_ARGV);
      ViewerStartup::RegisterTypes<Corvisto>();
      return anApp;
    }();
    return *THE_APP;
  }

  QApplication& PlainGlApp()
  {
    static QApplication* THE_APP = []()
    {
      qputenv("QSG_RENDER_LOOP", "basic");
      if (QApplication* anApp = qobject_cast<QApplication*>(QCoreApplication::instance()))
      {
        return anApp;
      }
      static int THE_ARGC = 1;
      static char THE_ARG0[] = "product_gl_tests";
      static char* THE_ARGV[] = {THE_ARG0, nullptr};
      return new QApplication(THE_ARGC, THE_ARGV);
    }();
    return *THE_APP;
  }
}
