#include "services/LangController.h"

#include "services/PersistentSettings.h"
#include "services/StorageData.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>

namespace
{
  const char* const THE_PREFIX = "velmora_";
  const char* const THE_SUFFIX = ".qm";

  LangController::WarningHandler& warningHandler()
  {
    static LangController::WarningHandler THE_HANDLER;
    return THE_HANDLER;
  }

  //! Qt's own texts in the language of the program's translation. Without
  //! Qt's catalogue (the distribution's translations package is missing)
  //! they stay English: said on the console, not in a box.
  void installQtTranslator(QTranslator& theTranslator, const QString& theLanguageName)
  {
    const QString aPath = LangController::qtTranslationPath(theLanguageName);
    if (aPath.isEmpty())
    {
      return;
    }
    // The exact file, as for the program's own catalogue.
    if (theTranslator.load(aPath, QString(), QStringLiteral(""), QStringLiteral("")))
    {
      QCoreApplication::installTranslator(&theTranslator);
    }
    else
    {
      qWarning("Qt's translation %s cannot be loaded: Qt's dialogs stay in English", qPrintable(aPath));
    }
  }

  void showWarning(const QString& theTitle, const QString& theText)
  {
    if (warningHandler())
    {
      warningHandler()(theTitle, theText);
      return;
    }
    QMessageBox::warning(nullptr, theTitle, theText, QMessageBox::Ok);
  }
}

QString LangController::qtTranslationPath(const QString& theLanguageName)
{
  for (int aLanguage = QLocale::C + 1; aLanguage <= QLocale::LastLanguage; ++aLanguage)
  {
    if (QLocale::languageToString(QLocale::Language(aLanguage)) != theLanguageName)
    {
      continue;
    }
    // "de_DE" gives "de": Qt's catalogues are named by language alone.
    const QString aCode = QLocale(QLocale::Language(aLanguage)).name().section('_', 0, 0);
    if (aCode.isEmpty() || aCode == QLatin1String("C") || aCode == QLatin1String("en"))
    {
      return QString();
    }
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qt_" + aCode + ".qm";
  }
  return QString();
}

LangController::LangController(PersistentSettings* theSettings)
: LangController(theSettings, languageList())
{
}

LangController::LangController(PersistentSettings* theSettings, const QVector<Language>& theLanguages)
: mySettings(theSettings),
  myLanguages(theLanguages),
  myCurrentIndex(-1)
{
  if (myLanguages.isEmpty())
  {
    myLanguages.append({QStringLiteral("English"), QString()});
  }
  applyStartLanguage();
}

LangController::~LangController()
{
  QCoreApplication::removeTranslator(&myTranslator);
  QCoreApplication::removeTranslator(&myQtTranslator);
}

void LangController::applyStartLanguage()
{
  const QString aSaved = mySettings != nullptr
                           ? mySettings->value(PersistentSettings::Storage_Roaming, "langStr", QString()).toString()
                           : QString();
  const int aSavedIndex = aSaved.isEmpty() ? -1 : languages().indexOf(aSaved);
  setLanguage(aSavedIndex >= 0 ? aSavedIndex : systemLanguageIndex(), false);
}

QStringList LangController::languages() const
{
  QStringList aNames;
  for (const Language& aLanguage : myLanguages)
  {
    aNames.append(aLanguage.name);
  }
  return aNames;
}

const QVector<LangController::Language>& LangController::languageList()
{
  static QVector<Language> THE_LIST;
  if (THE_LIST.isEmpty())
  {
    // Without a resources folder the translations path is a bare
    // "/translations": no folder of this program.
    const QString aResources = StorageData().resourcesStorage();
    THE_LIST = scanFolder(aResources.isEmpty() ? QString() : StorageData().translationsStorage());
  }
  return THE_LIST;
}

QVector<LangController::Language> LangController::scanFolder(const QString& theFolder)
{
  QVector<Language> aList;
  aList.append({QStringLiteral("English"), QString()});
  if (theFolder.isEmpty())
  {
    return aList;
  }
  for (QDirIterator anIter(theFolder); anIter.hasNext();)
  {
    anIter.next();
    const QFileInfo anInfo = anIter.fileInfo();
    const QString aFileName = anInfo.fileName();
    if (!anInfo.isFile() || !aFileName.startsWith(THE_PREFIX) || !aFileName.endsWith(THE_SUFFIX))
    {
      continue;
    }
    const QString aName =
      aFileName.mid(int(qstrlen(THE_PREFIX)), aFileName.size() - int(qstrlen(THE_PREFIX)) - int(qstrlen(THE_SUFFIX)));
    if (!aName.isEmpty())
    {
      aList.append({aName, anInfo.absoluteFilePath()});
    }
  }
  return aList;
}

int LangController::systemLanguageIndex() const
{
  const QInputMethod* anInput =
    qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr ? QGuiApplication::inputMethod() : nullptr;
  return anInput != nullptr ? languageIndex(anInput->locale()) : 0;
}

int LangController::languageIndex(const QLocale& theLocale) const
{
  const int anIndex = languages().indexOf(QLocale::languageToString(theLocale.language()));
  return anIndex > 0 ? anIndex : 0;
}

bool LangController::setLanguage(int theIndex, bool theToSave)
{
  if (theIndex == myCurrentIndex)
  {
    return false;
  }
  if (theIndex < 0 || theIndex >= myLanguages.size())
  {
    theIndex = 0;
  }

  QCoreApplication::removeTranslator(&myTranslator);
  QCoreApplication::removeTranslator(&myQtTranslator);
  const Language& aLanguage = myLanguages.at(theIndex);
  bool isLoaded = true;
  if (!aLanguage.path.isEmpty())
  {
    // The exact file: Qt's default delimiters and suffix would fall back to
    // shorter names and might load another file.
    isLoaded = myTranslator.load(aLanguage.path, QString(), QStringLiteral(""), QStringLiteral(""));
    if (isLoaded)
    {
      QCoreApplication::installTranslator(&myTranslator);
      installQtTranslator(myQtTranslator, aLanguage.name);
    }
    else
    {
      showWarning(tr("Translation error"), tr("Can't load translation file %1").arg(aLanguage.path));
    }
  }
  myCurrentIndex = theIndex;

  // A file that failed to load is not remembered: the next start would fail
  // again, with the same box.
  if (theToSave && isLoaded && mySettings != nullptr)
  {
    mySettings->setValue(PersistentSettings::Storage_Roaming, "langStr", aLanguage.name);
  }
  emit languageChanged();
  return true;
}

void LangController::setWarningHandler(const WarningHandler& theHandler) { warningHandler() = theHandler; }
