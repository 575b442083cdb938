#include "common/QmlWarningGuard.h"
#include "common/TaskTestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>

// The pieces of the test kit that the window tests stand on: a window test
// that sees no warning proves something only if warnings raised at run time
// are caught, and the private folders must be in place in every program that
// links the kit, including this one, which calls nothing of them.
namespace
{
  //! Creates the object of theQml and emits its signal poke(): the handler
  //! runs at run time, after loading, as a mouse handler of the window does.
  void loadAndPoke(const QByteArray& theQml)
  {
    TaskTestSupport::App();
    QQmlEngine anEngine;
    QQmlComponent aComponent(&anEngine);
    aComponent.setData(theQml, QUrl("qrc:/fixture.qml"));
    std::unique_ptr<QObject> anObject(aComponent.create());
    ASSERT_NE(anObject, nullptr) << aComponent.errorString().toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(anObject.get(), "poke"));
  }

  QByteArray fixtureWithHandler(const char* theHandler)
  {
    return QByteArray("import QtQml 2.2\nQtObject {\n  signal poke()\n  onPoke: { ") + theHandler + " }\n}\n";
  }

  struct WarningCase
  {
    const char* name;
    const char* handler;
    const char* expected; //!< a part of the one warning, null for none
  };

  class QmlWarningGuardTest : public ::testing::TestWithParam<WarningCase>
  {
  };

  TEST_P(QmlWarningGuardTest, KeepsWhatTheEngineReportsAtRunTime)
  {
    QmlWarningGuard aGuard;
    loadAndPoke(fixtureWithHandler(GetParam().handler));
    // Messages that are not the engine's pass.
    qWarning("a warning of C++ code");
    const QStringList aWarnings = aGuard.Take();
    if (GetParam().expected == nullptr)
    {
      EXPECT_TRUE(aWarnings.isEmpty()) << aWarnings.join('\n').toStdString();
      return;
    }
    ASSERT_EQ(aWarnings.size(), 1) << aWarnings.join('\n').toStdString();
    EXPECT_TRUE(aWarnings.first().contains(GetParam().expected)) << aWarnings.first().toStdString();
  }

  INSTANTIATE_TEST_SUITE_P(
    Handlers, QmlWarningGuardTest,
    ::testing::Values(
      // The fault of a window calling a viewer method that is not built yet.
      WarningCase{"MissingMethodOfAQObject", "Qt.application.noSuchMethod(1)", "is not a function"},
      WarningCase{"UnknownName", "noSuchObject.value = 1", "ReferenceError"},
      WarningCase{"ConsoleError", "console.error('broken')", "broken"},
      WarningCase{"ConsoleWarn", "console.warn('odd')", "odd"},
      WarningCase{"GuardedCall", "if (typeof Qt.application.noSuchMethod === 'function') Qt.application.noSuchMethod()",
                  nullptr},
      WarningCase{"ConsoleLog", "console.log('fine')", nullptr}),
    [](const ::testing::TestParamInfo<WarningCase>& theInfo) { return std::string(theInfo.param.name); });

  void pokeUnderAGuard()
  {
    QmlWarningGuard aGuard;
    loadAndPoke(fixtureWithHandler("Qt.application.noSuchMethod()"));
  }

  // A warning nobody took fails the test when the guard goes.
  TEST(QmlWarningGuardTest, WarningNotTakenFailsTheTest)
  {
    EXPECT_NONFATAL_FAILURE(pokeUnderAGuard(), "is not a function");
  }

  // The innermost guard keeps the warning; the outer one sees none of it.
  TEST(QmlWarningGuardTest, InnermostGuardKeepsTheWarning)
  {
    QmlWarningGuard anOuter;
    {
      QmlWarningGuard anInner;
      loadAndPoke(fixtureWithHandler("noSuchObject.value = 1"));
      EXPECT_EQ(anInner.Take().size(), 1);
    }
    EXPECT_TRUE(anOuter.Take().isEmpty());
  }

  // The configuration, run-time and temporary folders Qt uses lie in one
  // private folder named after this program.
  TEST(TestFoldersTest, ProgramRunsInPrivateFolders)
  {
    const QStringList aPaths{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                             QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), QDir::tempPath()};
    const QString aRoot = QFileInfo(aPaths.first()).absolutePath();
    EXPECT_TRUE(QFileInfo(aRoot).fileName().startsWith("qml_tests_")) << aRoot.toStdString();
    for (const QString& aPath : aPaths)
    {
      EXPECT_EQ(QFileInfo(aPath).absolutePath().toStdString(), aRoot.toStdString());
      EXPECT_TRUE(QFileInfo(aPath).isDir()) << aPath.toStdString();
    }
  }
}
