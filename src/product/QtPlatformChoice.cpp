#include "product/QtPlatformChoice.h"

QByteArray ChooseQtPlatform(const QProcessEnvironment& theEnvironment)
{
  const QByteArray aRequested = theEnvironment.value("QT_QPA_PLATFORM").toLocal8Bit();
  return aRequested.isEmpty() ? QByteArray("xcb") : aRequested;
}
