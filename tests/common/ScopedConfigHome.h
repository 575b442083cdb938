#ifndef VMX_TESTS_COMMON_SCOPEDCONFIGHOME_H
#define VMX_TESTS_COMMON_SCOPEDCONFIGHOME_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

//! Points the children started from here at theConfigHome for the scope.
class ScopedConfigHome
{
public:
  explicit ScopedConfigHome(const QString& theConfigHome)
  : myOld(qgetenv("XDG_CONFIG_HOME"))
  {
    qputenv("XDG_CONFIG_HOME", theConfigHome.toUtf8());
  }
  ~ScopedConfigHome() { qputenv("XDG_CONFIG_HOME", myOld); }

  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

private:
  QByteArray myOld;
};

#endif
