#include "services/LangController.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "services/PersistentSettings.h"
#include "support/ServicesTestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

using ServicesTestEnvironment::WriteFile;

namespace
{
  //! A translation source of one context, compiled with lrelease.
  bool makeQm(const QString& theQmPath, const char* theLanguage, const char* theHello)
  {
    const QString aTs = theQmPath + ".ts";
    const QByteArray aText = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
                                        "<TS version=\"2.1\" language=\"")
                             + theLanguage + "\">\n" + "<context><name>LangTest</name><message><source>Hello</source>"
                             + "<translation>" + theHello + "</translation></message></context>\n</TS>\n";
    if (!WriteFile(aTs, aText))
    {
      return false;
    }
    const QString aTool = QStandardPaths::findExecutable("lrelease");
    if (aTool.isEmpty())
    {
      ADD_FAILURE() << "lrelease not found";
      return false;
    }
    QProcess aProcess;
    aProcess.start(aTool, {"-silent", aTs, "-qm", theQmPath});
    return aProcess.waitForFinished(TestWaits::Ms(30000)) && aProcess.exitCode() == 0 && QFile::exists(theQmPath);
  }

  QString hello() { return QCoreApplication::translate("LangTest", "Hello"); }

  QSet<QString> asSet(const QVector<LangController::Language>& theList, int theFrom)
  {
    QSet<QString> aSet;
    for (int anIter = theFrom; anIter < theList.size(); ++anIter)
    {
      aSet.insert(theList.at(anIter).name + "=" + QFileInfo(theList.at(anIter).path).fileName());
    }
    return aSet;
  }

  class LangControllerTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      TaskTestSupport::App();
      ASSERT_TRUE(myDir.isValid());
      LangController::setWarningHandler([this](const QString& theTitle, const QString& theText)
                                        { myWarnings.append(theTitle + ": " + theText); });
    }

    void TearDown() override { LangController::setWarningHandler(LangController::WarningHandler()); }

    //! A settings store of its own with the given "langStr" (none when null).
    std::unique_ptr<PersistentSettings> openStore(const char* theLangStr)
    {
      const QString anApp = QString("lang%1").arg(++myStores);
      QByteArray anIni = "[General]\nwindowVisibility=2\n";
      if (theLangStr != nullptr)
      {
        anIni += QByteArray("langStr=") + theLangStr + "\n";
      }
      EXPECT_TRUE(WriteFile(myDir.filePath(anApp + ".ini"), anIni));
      return std::make_unique<PersistentSettings>("Velmora", anApp, myDir.path());
    }

    //! English, German, French and two broken files; the list is given in
    //! this order.
    QVector<LangController::Language> fixtureList()
    {
      const QString aFolder = myDir.filePath("translations");
      QDir().mkpath(aFolder);
      EXPECT_TRUE(makeQm(aFolder + "/velmora_German.qm", "de", "Hallo"));
      EXPECT_TRUE(makeQm(aFolder + "/velmora_French.qm", "fr", "Bonjour"));
      EXPECT_TRUE(WriteFile(aFolder + "/velmora_Klingon.qm", QByteArray("not a translation file at all")));
      EXPECT_TRUE(WriteFile(aFolder + "/velmora_Latin.qm", QByteArray()));
      return {{"English", ""},
              {"German", aFolder + "/velmora_German.qm"},
              {"French", aFolder + "/velmora_French.qm"},
              {"Klingon", aFolder + "/velmora_Klingon.qm"},
              {"Latin", aFolder + "/velmora_Latin.qm"}};
    }

    QTemporaryDir myDir;
    QStringList myWarnings;
    int myStores = 0;
  };
}

TEST_F(LangControllerTest, ScanListsOnlyExactlyNamedTranslationFiles)
{
  const QString aFolder = myDir.filePath("scan");
  for (const char* aName : {"velmora_German.qm", "velmora_French.qm", "Velmora_Spanish.qm", "velmora_Italian.QM",
                            "velmora_.qm", "notes.txt", "velmora_Dutch.qm.bak", "sub/velmora_Polish.qm"})
  {
    ASSERT_TRUE(WriteFile(aFolder + "/" + aName, "x"));
  }
  QDir().mkpath(aFolder + "/velmora_Czech.qm");

  const QVector<LangController::Language> aList = LangController::scanFolder(aFolder);
  ASSERT_FALSE(aList.isEmpty());
  EXPECT_EQ(aList.front().name, QString("English"));
  EXPECT_TRUE(aList.front().path.isEmpty());
  // The folder's order is not sorted: compare as a set.
  EXPECT_EQ(asSet(aList, 1), QSet<QString>({"German=velmora_German.qm", "French=velmora_French.qm"}));
  for (const LangController::Language& aLanguage : aList.mid(1))
  {
    EXPECT_TRUE(QFileInfo(aLanguage.path).isAbsolute()) << aLanguage.path.toStdString();
  }

  for (const QString& aMissing : {QString(), myDir.filePath("none"), QString("/translations")})
  {
    const QVector<LangController::Language> anOnly = LangController::scanFolder(aMissing);
    ASSERT_EQ(anOnly.size(), 1) << aMissing.toStdString();
    EXPECT_EQ(anOnly.front().name, QString("English"));
  }
}

TEST_F(LangControllerTest, SetLanguageInstallsSavesAndAnnounces)
{
  std::unique_ptr<PersistentSettings> aStore = openStore(nullptr);
  LangController aController(aStore.get(), fixtureList());
  // The offscreen platform's input method speaks no listed language.
  ASSERT_EQ(aController.currentIndex(), 0);
  EXPECT_EQ(aController.languages(), QStringList({"English", "German", "French", "Klingon", "Latin"}));
  QSignalSpy aSpy(&aController, &LangController::languageChanged);

  const QString aFolder = myDir.filePath("translations");
  struct Step
  {
    int Index;
    bool ToSave;
    bool Result;
    int Current;
    const char* Hello;
    const char* Stored;  //!< "langStr" afterwards; null for none
    const char* Warning; //!< file named by the warning box; null for none
  };
  const Step aSteps[] = {
    {0, true, false, 0, "Hello", nullptr, nullptr}, // the current language: nothing happens
    {1, true, true, 1, "Hallo", "German", nullptr},
    {1, true, false, 1, "Hallo", "German", nullptr},
    {2, false, true, 2, "Bonjour", "German", nullptr},            // applied, not saved
    {99, true, true, 0, "Hello", "English", nullptr},             // outside the list: English
    {-5, true, true, 0, "Hello", "English", nullptr},             // outside the list again: English re-applied
    {3, true, true, 3, "Hello", "English", "velmora_Klingon.qm"}, // damaged: not saved
    {4, true, true, 4, "Hello", "English", "velmora_Latin.qm"},   // empty
    {2, true, true, 2, "Bonjour", "French", nullptr},
  };
  for (const Step& aStep : aSteps)
  {
    aSpy.clear();
    myWarnings.clear();
    EXPECT_EQ(aController.setLanguage(aStep.Index, aStep.ToSave), aStep.Result) << aStep.Index;
    EXPECT_EQ(aSpy.count(), aStep.Result ? 1 : 0) << aStep.Index;
    EXPECT_EQ(aController.currentIndex(), aStep.Current) << aStep.Index;
    EXPECT_EQ(hello(), QString(aStep.Hello)) << aStep.Index;
    const QVariant aStored = aStore->value(PersistentSettings::Storage_Roaming, "langStr", QVariant());
    EXPECT_EQ(aStored, aStep.Stored != nullptr ? QVariant(QString(aStep.Stored)) : QVariant()) << aStep.Index;
    if (aStep.Warning != nullptr)
    {
      EXPECT_EQ(myWarnings,
                QStringList(QString("Translation error: Can't load translation file ") + aFolder + "/" + aStep.Warning))
        << aStep.Index;
    }
    else
    {
      EXPECT_TRUE(myWarnings.isEmpty()) << aStep.Index;
    }
  }
  EXPECT_TRUE(aController.emptyString().isEmpty());
}

// Qt's own dialogs (file and print dialogs, standard buttons) follow the
// language, from the distribution's Qt translations; English drops them.
TEST_F(LangControllerTest, QtDialogsFollowTheLanguage)
{
  const QString aQtGerman = LangController::qtTranslationPath("German");
  EXPECT_EQ(QFileInfo(aQtGerman).fileName(), QString("qt_de.qm"));
  EXPECT_EQ(QFileInfo(LangController::qtTranslationPath("French")).fileName(), QString("qt_fr.qm"));
  EXPECT_TRUE(LangController::qtTranslationPath("English").isEmpty());
  EXPECT_TRUE(LangController::qtTranslationPath("Klingon").isEmpty());
  ASSERT_TRUE(QFile::exists(aQtGerman)) << aQtGerman.toStdString() << ": install qttranslations5-l10n";

  std::unique_ptr<PersistentSettings> aStore = openStore(nullptr);
  LangController aController(aStore.get(), fixtureList());
  struct Case
  {
    int Index;
    const char* Yes;   //!< "QPlatformTheme": the Yes button of message boxes
    const char* Print; //!< "QPrintDialog": the print dialog's title
    const char* Open;  //!< "QFileDialog": the file dialog's button
  };
  const Case aCases[] = {
    {1, "&Ja", "Drucken", "&\u00d6ffnen"},
    {2, "&Oui", "Imprimer", "&Ouvrir"},
    {0, "&Yes", "Print", "&Open"},
    {3, "&Yes", "Print", "&Open"}, // the program's file is damaged: no Qt texts either
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Index);
    aController.setLanguage(aCase.Index, false);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString::fromUtf8(aCase.Yes));
    EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print"), QString::fromUtf8(aCase.Print));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QString::fromUtf8(aCase.Open));
    // The program's own texts still come from its own file.
    EXPECT_EQ(hello(), QString(aCase.Index == 1 ? "Hallo" : aCase.Index == 2 ? "Bonjour" : "Hello"));
  }
}

TEST_F(LangControllerTest, MissingFileIsNotReplacedByAShorterName)
{
  // Qt's default file-name fallbacks would turn ".../my_app/tr/velmora_German"
  // into ".../my.qm" and load it.
  const QVector<LangController::Language> aFixture = fixtureList();
  ASSERT_TRUE(QFile::copy(aFixture.at(1).path, myDir.filePath("my.qm")));
  const QString aMissing = myDir.filePath("my_app/tr/velmora_German.qm");
  QDir().mkpath(myDir.filePath("my_app/tr"));

  std::unique_ptr<PersistentSettings> aStore = openStore(nullptr);
  LangController aController(aStore.get(), {{"English", ""}, {"German", aMissing}});
  EXPECT_TRUE(aController.setLanguage(1, true));
  EXPECT_EQ(hello(), QString("Hello"));
  EXPECT_EQ(myWarnings, QStringList("Translation error: Can't load translation file " + aMissing));
  EXPECT_FALSE(aStore->contains(PersistentSettings::Storage_Roaming, "langStr"));
}

TEST_F(LangControllerTest, StartLanguageFromTheStoreElseTheInputMethod)
{
  const QVector<LangController::Language> aList = fixtureList();
  struct Case
  {
    const char* Stored;
    int Expected;
    const char* Hello;
  };
  const Case aCases[] = {
    {"French", 2, "Bonjour"}, {"German", 1, "Hallo"},
    {"Spanish", 0, "Hello"}, // a removed file: the input method's language (none here)
    {"german", 0, "Hello"},  // names compare exactly
    {"", 0, "Hello"},         {nullptr, 0, "Hello"},
  };
  for (const Case& aCase : aCases)
  {
    std::unique_ptr<PersistentSettings> aStore = openStore(aCase.Stored);
    LangController aController(aStore.get(), aList);
    EXPECT_EQ(aController.currentIndex(), aCase.Expected) << (aCase.Stored ? aCase.Stored : "<none>");
    EXPECT_EQ(hello(), QString(aCase.Hello)) << (aCase.Stored ? aCase.Stored : "<none>");
    // The start language is applied, not saved.
    EXPECT_EQ(aStore->value(PersistentSettings::Storage_Roaming, "langStr", QVariant()),
              aCase.Stored ? QVariant(QString(aCase.Stored)) : QVariant());
  }
  EXPECT_TRUE(myWarnings.isEmpty());

  LangController aController(nullptr, aList);
  EXPECT_EQ(aController.languageIndex(QLocale(QLocale::German, QLocale::Germany)), 1);
  EXPECT_EQ(aController.languageIndex(QLocale(QLocale::French, QLocale::Canada)), 2);
  EXPECT_EQ(aController.languageIndex(QLocale(QLocale::Spanish)), 0);
  EXPECT_EQ(aController.languageIndex(QLocale::c()), 0);
}

TEST_F(LangControllerTest, ShippedTranslationsTranslateEveryContext)
{
  // Every context of each source file, one sample message each, looked up in
  // the compiled file beside the test program.
  const QString aSources = QString(VMX_SOURCE_DIR) + "/src/resources/translations";
  const QString aCompiled = QCoreApplication::applicationDirPath() + "/resources/translations";
  for (const QString& aName : {QString("German"), QString("French")})
  {
    QFile aTs(aSources + "/velmora_" + aName + ".ts");
    ASSERT_TRUE(aTs.open(QIODevice::ReadOnly)) << aName.toStdString();
    QTranslator aTranslator;
    ASSERT_TRUE(aTranslator.load(aCompiled + "/velmora_" + aName + ".qm", QString(), "", "")) << aName.toStdString();

    QXmlStreamReader aReader(&aTs);
    QString aContext, aSource;
    QSet<QString> aSampled;
    while (!aReader.atEnd())
    {
      aReader.readNext();
      if (!aReader.isStartElement())
      {
        continue;
      }
      if (aReader.name() == QLatin1String("name"))
      {
        aContext = aReader.readElementText();
      }
      else if (aReader.name() == QLatin1String("source"))
      {
        aSource = aReader.readElementText();
      }
      else if (aReader.name() == QLatin1String("translation") && !aSampled.contains(aContext))
      {
        aSampled.insert(aContext);
        const QString anExpected = aReader.readElementText();
        EXPECT_FALSE(anExpected.isEmpty()) << aName.toStdString() << " " << aContext.toStdString();
        EXPECT_EQ(aTranslator.translate(aContext.toUtf8().constData(), aSource.toUtf8().constData()), anExpected)
          << aName.toStdString() << " " << aContext.toStdString();
      }
    }
    EXPECT_FALSE(aReader.hasError());
    EXPECT_TRUE(aSampled.contains("FilePropertiesModel"));
    EXPECT_TRUE(aSampled.contains("LangController"));
  }
}
