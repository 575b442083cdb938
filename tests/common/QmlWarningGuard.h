#ifndef VMX_TESTS_COMMON_QMLWARNINGGUARD_H
#define VMX_TESTS_COMMON_QMLWARNINGGUARD_H

#include <QStringList>
#include <QtMessageHandler>

// For its lifetime, keeps every warning that a QML engine reports, from any
// thread and at any time: while a file loads, from a binding, from a signal
// handler that throws (TypeError, ReferenceError) or from console.warn and
// console.error. Each warning still reaches the previous message handler.
// When the guard goes, every warning not taken fails the running test.
// Guards may nest; the innermost one alone keeps the warnings.
class QmlWarningGuard
{
public:
  QmlWarningGuard();
  ~QmlWarningGuard();
  QmlWarningGuard(const QmlWarningGuard&) = delete;
  QmlWarningGuard& operator=(const QmlWarningGuard&) = delete;

  // The warnings kept so far; they are forgotten.
  QStringList Take();

  // Whether a message is a QML engine's warning.
  static bool IsQmlWarning(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage);

private:
  static void onMessage(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage);

private:
  QmlWarningGuard* myOuter = nullptr;
  QStringList myWarnings;
};

#endif
