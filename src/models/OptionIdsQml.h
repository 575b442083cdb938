#ifndef VMX_MODELS_OPTIONIDSQML_H
#define VMX_MODELS_OPTIONIDSQML_H

#include "models/OptionIds.h"

#include <QObject>
#include <QString>

//! The option ids the QML compares or sets, published as the singleton
//! "OptionIds" of the "OCCT" module so that the QML names the constants of
//! OptionIds.h instead of a second copy of each string.
class OptionIdsQml : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString isAutoSync READ isAutoSync CONSTANT)
  Q_PROPERTY(QString isHighLight READ isHighLight CONSTANT)
  Q_PROPERTY(QString isPerspective READ isPerspective CONSTANT)
  Q_PROPERTY(QString navigateMode READ navigateMode CONSTANT)
public:
  using QObject::QObject;

  QString isAutoSync() const { return QString::fromLatin1(OptionIds::IsAutoSync); }
  QString isHighLight() const { return QString::fromLatin1(OptionIds::IsHighLight); }
  QString isPerspective() const { return QString::fromLatin1(OptionIds::IsPerspective); }
  QString navigateMode() const { return QString::fromLatin1(OptionIds::NavigateMode); }
};

#endif
