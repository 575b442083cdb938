#include "common/TestWaits.h"
#include "services/LangController.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <cstdio>

// The start language follows the input method of a real X session, which
// follows the locale of the environment. Each locale needs a process of its
// own: the child runs the disabled test below on the xcb platform.

namespace
{
  const char* const THE_CHILD_TEST = "LangControllerX.DISABLED_ReportStartLanguage";
}

TEST(LangControllerX, DISABLED_ReportStartLanguage)
{
  static int anArgc = 1;
  static char anArg0[] = "services_gl_tests";
  static char* anArgv[] = {anArg0, nullptr};
  QGuiApplication anApp(anArgc, anArgv);
  LangController aController(
    nullptr, LangController::scanFolder(QCoreApplication::applicationDirPath() + "/resources/translations"));
  std::printf("start language: %s %s\n", aController.languages().at(aController.currentIndex()).toUtf8().constData(),
              QCoreApplication::translate("main_vmx", "Error").toUtf8().constData());
  std::fflush(stdout);
}

TEST(LangControllerX, StartsInTheLanguageOfTheXSession)
{
  ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "needs an X display (run under Xvfb)";
  struct Case
  {
    const char* Locale;
    const char* Expected;
  };
  const Case aCases[] = {
    {"de_DE.UTF-8", "German Fehler"},
    {"fr_FR.UTF-8", "French Erreur"},
    {"es_ES.UTF-8", "English Error"}, // no translation file
    {"C", "English Error"},
  };
  for (const Case& aCase : aCases)
  {
    QProcessEnvironment anEnv = QProcessEnvironment::systemEnvironment();
    anEnv.insert("QT_QPA_PLATFORM", "xcb");
    anEnv.insert("LC_ALL", aCase.Locale);
    anEnv.insert("LANG", aCase.Locale);
    QProcess aChild;
    aChild.setProcessEnvironment(anEnv);
    aChild.start(QString("/proc/self/exe"),
                 {QString("--gtest_filter=") + THE_CHILD_TEST, "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(aChild.waitForFinished(TestWaits::Ms(60000))) << aCase.Locale;
    const QString anOutput = QString::fromUtf8(aChild.readAllStandardOutput());
    EXPECT_EQ(aChild.exitCode(), 0) << aCase.Locale << "\n"
                                    << anOutput.toStdString()
                                    << QString::fromUtf8(aChild.readAllStandardError()).toStdString();
    EXPECT_TRUE(anOutput.contains(QString("start language: ") + aCase.Expected + "\n")) << aCase.Locale << "\n"
                                                                                        << anOutput.toStdString();
  }
}
