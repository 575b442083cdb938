// Every method the main windows call on their viewer item by name, and the
// panels on the viewer handed to them, exists on that item's type: the calls
// are plain QML calls, and a misspelt or renamed method would only fail when
// the user reaches that line. The same for the enumeration keys they read
// on the viewer types.
#include "app/Corvisto.h"
#include "product/KisoViewer.h"

#include "common/QmlEnums.h"
#include "common/TaskTestSupport.h"
#include "support/RecordingViewer.h"

#include <QDir>
#include <QFile>
#include <QMap>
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

  //! What the QML text calls on theObject ("theObject.name(" and
  //! "theObject.signal.connect(") that theType does not have. A member of
  //! another item ("item.viewer.name(") is not theObject.
  QStringList missingCalls(const QString& theQml, const QString& theObject, const QMetaObject& theType)
  {
    const QSet<QString> aNames = methodNames(theType);
    const QRegularExpression aCall("(?<![\\w.])" + QRegularExpression::escape(theObject)
                                   + "\\s*\\.\\s*(\\w+)\\s*(?:\\(|\\.\\s*connect\\s*\\()");
    QStringList aMissing;
    for (auto aMatch = aCall.globalMatch(theQml); aMatch.hasNext();)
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
    EXPECT_EQ(missingCalls(aQml, "shape_viewer", KisoViewer::staticMetaObject).join(' ').toStdString(),
              "mouseButonPressed importFinishd");
    // A panel's own property, not another item's nor the window's item.
    const QString aPanel = "onClicked: viewer.cadRunComand(Corvisto.CmdId_CmdDelete)\n"
                           "onPressed: viewer.onParentSelection()\n"
                           "onLoaded: item.viewer.setUp()\n"
                           "x: shape_viewer.fitAl()\n";
    EXPECT_EQ(missingCalls(aPanel, "viewer", Corvisto::staticMetaObject).join(' ').toStdString(), "cadRunComand");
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
      EXPECT_EQ(missingCalls(aQml, "shape_viewer", aType).join(' ').toStdString(), "") << aName.toStdString();
    }
    EXPECT_GE(aCallers, 2);
  }

  // The panels call their "viewer" property. Both windows hand their panels
  // their viewer item, and the second window's is the bare controller: a
  // panel may call only what the controller has. The about window with the
  // update check is built by the program's window alone: its calls are the
  // product item's.
  TEST(ViewerCalls, EveryPanelCallExists)
  {
    const QDir aDir(QStringLiteral(VMX_SOURCE_DIR "/src/qml"));
    const QStringList aFiles = aDir.entryList({"*.qml"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aFiles.isEmpty());
    static const QRegularExpression THE_ANY_CALL("(?<![\\w.])viewer\\s*\\.\\s*\\w+\\s*\\(");
    QStringList aCallers;
    for (const QString& aName : aFiles)
    {
      QFile aFile(aDir.filePath(aName));
      ASSERT_TRUE(aFile.open(QIODevice::ReadOnly | QIODevice::Text)) << aName.toStdString();
      const QString aQml = QString::fromUtf8(aFile.readAll());
      if (aQml.contains(THE_ANY_CALL))
      {
        aCallers.append(aName);
      }
      const QMetaObject& aType =
        aName == "AboutWindow_vmx.qml" ? KisoViewer::staticMetaObject : Corvisto::staticMetaObject;
      EXPECT_EQ(missingCalls(aQml, "viewer", aType).join(' ').toStdString(), "") << aName.toStdString();
    }
    // The pattern does see the panels' calls.
    EXPECT_TRUE(aCallers.contains("ContextMenu.qml")) << aCallers.join(' ').toStdString();
    EXPECT_TRUE(aCallers.contains("AboutWindow_vmx.qml")) << aCallers.join(' ').toStdString();
  }

  // "Corvisto.DisplayMode_Shading", "KisoViewer.UiNavigateMode_Orbit": each
  // key the QML files read on a viewer type is one of the controller's
  // enumerations, wherever it is declared, and QML reads its value under that
  // name: on the product item and on the window tests' stand-in for it too.
  TEST(ViewerCalls, EveryEnumerationKeyReadsItsValue)
  {
    TaskTestSupport::App();
    static const bool THE_REGISTERED = []()
    {
      qmlRegisterType<Corvisto>("VmxEnumProbe", 1, 0, "Corvisto");
      qmlRegisterType<KisoViewer>("VmxEnumProbe", 1, 0, "KisoViewer");
      qmlRegisterType<RecordingViewer>("VmxEnumProbe", 1, 0, "RecordingViewer");
      return true;
    }();
    ASSERT_TRUE(THE_REGISTERED);
    QMap<QString, int> aDeclared;
    for (const QPair<QString, int>& aKey : QmlEnums::Declared(
           {&Corvisto::staticMetaObject, &OcctDisplayModes::staticMetaObject, &PointerInput::staticMetaObject}))
    {
      aDeclared.insert(aKey.first, aKey.second);
    }
    const QDir aDir(QStringLiteral(VMX_SOURCE_DIR "/src/qml"));
    const QStringList aFiles = aDir.entryList({"*.qml"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(aFiles.isEmpty());
    static const QRegularExpression THE_KEY("(?<![\\w.])(Corvisto|KisoViewer)\\.([A-Z]\\w*)");
    QMap<QString, QmlEnums::KeyValues> aRead; // type name -> keys read on it
    for (const QString& aName : aFiles)
    {
      QFile aFile(aDir.filePath(aName));
      ASSERT_TRUE(aFile.open(QIODevice::ReadOnly | QIODevice::Text)) << aName.toStdString();
      const QString aQml = QString::fromUtf8(aFile.readAll());
      for (auto aMatch = THE_KEY.globalMatch(aQml); aMatch.hasNext();)
      {
        const QRegularExpressionMatch aKey = aMatch.next();
        EXPECT_TRUE(aDeclared.contains(aKey.captured(2)))
          << aName.toStdString() << ": " << aKey.captured(0).toStdString();
        const QPair<QString, int> aPair(aKey.captured(2), aDeclared.value(aKey.captured(2), -2));
        if (!aRead[aKey.captured(1)].contains(aPair))
        {
          aRead[aKey.captured(1)].append(aPair);
        }
      }
    }
    // The pattern does see both names.
    ASSERT_TRUE(aRead.value("Corvisto").contains({"DisplayMode_SmoothShading", DisplayMode_SmoothShading}));
    ASSERT_TRUE(aRead.value("KisoViewer").contains({"UiNavigateMode_Orbit", PointerInput::UiNavigateMode_Orbit}));
    EXPECT_EQ(QmlEnums::Mismatches("VmxEnumProbe 1.0", "Corvisto", aRead.value("Corvisto")).join(", ").toStdString(),
              "");
    for (const char* aType : {"KisoViewer", "RecordingViewer"})
    {
      EXPECT_EQ(QmlEnums::Mismatches("VmxEnumProbe 1.0", aType, aRead.value("KisoViewer")).join(", ").toStdString(),
                "");
    }
  }
}
