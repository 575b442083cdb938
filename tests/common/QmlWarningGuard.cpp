#include "common/QmlWarningGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <mutex>

namespace
{
  // Guards the current guard and every guard's list: messages arrive from
  // the render thread and the task worker too.
  std::mutex& guardMutex()
  {
    static std::mutex THE_MUTEX;
    return THE_MUTEX;
  }

  QmlWarningGuard* THE_CURRENT = nullptr;

  //! The handler found when the first guard installed its own, which stays
  //! installed (passing everything on) from then on: a handler installed
  //! later by other test code keeps working.
  QtMessageHandler THE_PREVIOUS = nullptr;

  bool startsWithAny(const QString& theText, std::initializer_list<const char*> thePrefixes)
  {
    for (const char* aPrefix : thePrefixes)
    {
      if (theText.startsWith(QLatin1String(aPrefix)))
      {
        return true;
      }
    }
    return false;
  }
}

QmlWarningGuard::QmlWarningGuard()
{
  static std::once_flag THE_INSTALLED;
  std::call_once(THE_INSTALLED, []() { THE_PREVIOUS = qInstallMessageHandler(&QmlWarningGuard::onMessage); });
  std::lock_guard<std::mutex> aLock(guardMutex());
  myOuter = THE_CURRENT;
  THE_CURRENT = this;
}

QmlWarningGuard::~QmlWarningGuard()
{
  QStringList aLeft;
  {
    std::lock_guard<std::mutex> aLock(guardMutex());
    THE_CURRENT = myOuter;
    aLeft.swap(myWarnings);
  }
  for (const QString& aWarning : aLeft)
  {
    ADD_FAILURE() << "QML warning: " << aWarning.toStdString();
  }
}

QStringList QmlWarningGuard::Take()
{
  std::lock_guard<std::mutex> aLock(guardMutex());
  QStringList aResult;
  aResult.swap(myWarnings);
  return aResult;
}

bool QmlWarningGuard::IsQmlWarning(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
{
  if (theType != QtWarningMsg && theType != QtCriticalMsg && theType != QtFatalMsg)
  {
    return false;
  }
  // The engine logs its errors with the document's URL as the source file,
  // console.* uses the "qml" and "js" categories, and warnings of an object
  // without a known document start with a placeholder for the file.
  const QString aFile = QString::fromUtf8(theContext.file != nullptr ? theContext.file : "");
  const QString aCategory = QString::fromLatin1(theContext.category != nullptr ? theContext.category : "");
  return startsWithAny(aFile, {"qrc:", "file:"}) || aFile.endsWith(QLatin1String(".qml"))
         || aFile.endsWith(QLatin1String(".js")) || aCategory == QLatin1String("qml")
         || aCategory == QLatin1String("js") || aCategory.startsWith(QLatin1String("qt.qml"))
         || startsWithAny(theMessage, {"qrc:", "file:", "<Unknown File>"});
}

void QmlWarningGuard::onMessage(QtMsgType theType, const QMessageLogContext& theContext, const QString& theMessage)
{
  {
    std::lock_guard<std::mutex> aLock(guardMutex());
    if (THE_CURRENT != nullptr && IsQmlWarning(theType, theContext, theMessage))
    {
      THE_CURRENT->myWarnings.append(theMessage);
    }
  }
  if (THE_PREVIOUS != nullptr)
  {
    THE_PREVIOUS(theType, theContext, theMessage);
  }
  else
  {
    // What Qt prints without a handler of its own.
    std::fprintf(stderr, "%s\n", qFormatLogMessage(theType, theContext, theMessage).toLocal8Bit().constData());
    std::fflush(stderr);
  }
}
