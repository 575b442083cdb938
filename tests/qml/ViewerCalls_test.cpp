// Every method the main windows call on their viewer item by name exists on
// that item's type: the calls are plain QML calls, and a misspelt or renamed
// method would only fail when the user reaches that line.
#include "app/Corvisto.h"
#include "product/KisoViewer.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace
{
  //! Names of the methods, slots and signals of theType and its bases.
  QSet<QString> methodNames(const QMetaObject& theType)
  {
    QSet<QString> aNames;
    for (int aMethod = 0; aMethod < theType.methodCount(); ++aMethod)
    {
      aNames.insert(QString::fromLatin1(theType.method(aMethod).name()));
    }
    return aNames;
  }

  //! What the QML text calls on the viewer item ("shape_viewer.name(" and
  //! "shape_viewer.signal.connect(") that theType does not have.
  QStringList missingCalls(const QString& theQml, const QMetaObject& theType)
  {
    const QSet<QString> aNames = methodNames(theType);
    static const QRegularExpression THE_CALL("\\bshape_viewer\\s*\\.\\s*(\\w+)\\s*(?:\\(|\\.\\s*connect\\s*\\()");
    QStringList aMissing;
    for (auto aMatch = THE_CALL.globalMatch(theQml); aMatch.hasNext();)
    {
      const QString aName = aMatch.next().captured(1);
      if (!aNames.contains(aName) && !aMissing.contains(aName))
      {
        aMissing.append(aName);
      }
    }
    return aMissing;
  }

  // The check itself: a misspelt method is found, a real one is not.
  TEST(ViewerCalls, MisspeltMethodIsFound)
  {
    const QString aQml = "onClicked: shape_viewer.printViewer()\n"
                         "onPressed: shape_viewer.mouseButonPressed(Qt.point(1, 2), 0, 0, 0, \"\")\n"
                         "Component.onCompleted: shape_viewer.importFinishd.connect(f)\n"
                         "x: shape_viewer.openedFile\n";
    EXPECT_EQ(missingCalls(aQml, KisoViewer::staticMetaObject).join(' ').toStdString(),
              "mouseButonPressed importFinishd");
  }

  // The second window holds the bare controller; the program's window and
  // the components split from it hold the product item.
  TEST(ViewerCalls, EveryWindowCallExists)
  {
    const QDir aDir(QStringLiteral(VMX_SOURCE_DIR "/src/qml"));
    const QStringList aFiles = aDir.entryList({"*.qml"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aFiles.isEmpty());
    int aCallers = 0;
    for (const QString& aName : aFiles)
    {
      QFile aFile(aDir.filePath(aName));
      ASSERT_TRUE(aFile.open(QIODevice::ReadOnly | QIODevice::Text)) << aName.toStdString();
      const QString aQml = QString::fromUtf8(aFile.readAll());
      if (aQml.contains("shape_viewer."))
      {
        ++aCallers;
      }
      const QMetaObject& aType = aName == "main.qml" ? Corvisto::staticMetaObject : KisoViewer::staticMetaObject;
      EXPECT_EQ(missingCalls(aQml, aType).join(' ').toStdString(), "") << aName.toStdString();
    }
    EXPECT_GE(aCallers, 2);
  }
}
