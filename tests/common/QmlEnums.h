#ifndef VMX_TESTS_COMMON_QMLENUMS_H
#define VMX_TESTS_COMMON_QMLENUMS_H

#include <QList>
#include <QMetaEnum>
#include <QMetaObject>
#include <QPair>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <initializer_list>

namespace QmlEnums
{
  //! Enumeration keys ("DisplayMode_Shading") with their values.
  using KeyValues = QList<QPair<QString, int>>;

  //! The keys of the enumerations that theScopes declare themselves (not
  //! those of their base classes), with their values.
  inline KeyValues Declared(std::initializer_list<const QMetaObject*> theScopes)
  {
    KeyValues aKeys;
    for (const QMetaObject* aScope : theScopes)
    {
      for (int anEnum = aScope->enumeratorOffset(); anEnum < aScope->enumeratorCount(); ++anEnum)
      {
        const QMetaEnum aMetaEnum = aScope->enumerator(anEnum);
        for (int aKey = 0; aKey < aMetaEnum.keyCount(); ++aKey)
        {
          aKeys.append({QString::fromLatin1(aMetaEnum.key(aKey)), aMetaEnum.value(aKey)});
        }
      }
    }
    return aKeys;
  }

  //! Reads each key as QML spells it, "theType.Key", with "import theImport"
  //! (as "OCCT 1.0"). Returns one "theType.Key: value" text for each key QML
  //! reads otherwise than given or not at all; a first text "no component:
  //! ..." when the probe itself does not load. Needs the application object.
  inline QStringList Mismatches(const QString& theImport, const QString& theType, const KeyValues& theKeys)
  {
    QStringList aSpelt;
    for (const QPair<QString, int>& aKey : theKeys)
    {
      aSpelt << theType + "." + aKey.first;
    }
    QQmlEngine anEngine;
    QQmlComponent aComponent(&anEngine);
    aComponent.setData(
      ("import QtQml 2.15\nimport " + theImport + "\nQtObject { property var values: [" + aSpelt.join(", ") + "] }\n")
        .toUtf8(),
      QUrl());
    QScopedPointer<QObject> aProbe(aComponent.create());
    if (aProbe.isNull())
    {
      return {"no component: " + aComponent.errorString()};
    }
    const QVariantList aRead = aProbe->property("values").toList();
    QStringList aMismatches;
    for (int anIndex = 0; anIndex < theKeys.size(); ++anIndex)
    {
      const QVariant aValue = anIndex < aRead.size() ? aRead.at(anIndex) : QVariant();
      bool isNumber = false;
      const int aNumber = aValue.toInt(&isNumber);
      if (!aValue.isValid() || !isNumber || aNumber != theKeys.at(anIndex).second)
      {
        aMismatches << aSpelt.at(anIndex) + ": " + aValue.toString();
      }
    }
    return aMismatches;
  }
} // namespace QmlEnums

#endif
