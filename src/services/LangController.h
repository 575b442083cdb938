#ifndef VMX_SERVICES_LANGCONTROLLER_H
#define VMX_SERVICES_LANGCONTROLLER_H

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVector>

#include <functional>

class PersistentSettings;

// The user-interface language: finds the translation files ("velmora_" +
// English language name + ".qm") in the program's translations folder,
// chooses the start language (the saved one, else the input method's),
// installs one translator in the application and tells QML, through the
// notify signal of emptyString, to evaluate every translated text again.
// GUI thread only.
class LangController : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString emptyString READ emptyString NOTIFY languageChanged)
public:
  struct Language
  {
    QString name; // shown to the user and saved under "langStr"
    QString path; // full path of the translation file; empty for English
  };

  // Shows a failed load to the user: title and text, both translated.
  typedef std::function<void(const QString& theTitle, const QString& theText)> WarningHandler;

  // Applies the start language over the process's language list.
  explicit LangController(PersistentSettings* theSettings);

  // The same over a given list (its first entry is English).
  LangController(PersistentSettings* theSettings, const QVector<Language>& theLanguages);

  ~LangController() override;

  // Names of the language list, in list order.
  QStringList languages() const;

  // The language list of the process's translations folder, built once.
  static const QVector<Language>& languageList();

  // English first, then the translation files of the folder in the order
  // the folder yields them; an empty or missing folder gives English alone.
  static QVector<Language> scanFolder(const QString& theFolder);

  // Index of the input method's language in the list; 0 when it has none.
  int systemLanguageIndex() const;

  // Index of a locale's language in the list; 0 when it has none.
  int languageIndex(const QLocale& theLocale) const;

  // Applies the language at theIndex (English for an index outside the
  // list) and saves its name when asked; false when it is the current one.
  // A file that cannot be loaded is shown with the warning handler, leaves
  // the source texts in place and is not saved.
  Q_INVOKABLE bool setLanguage(int theIndex, bool theToSave);

  int currentIndex() const { return myCurrentIndex; }

  // Qt's own translation of a language of the list (file and print dialogs,
  // standard buttons: "qt_de.qm" for "German") in Qt's translations folder;
  // empty for English and for a name that is no language of QLocale.
  static QString qtTranslationPath(const QString& theLanguageName);

  // Always empty: appended to translated texts in QML so that they are
  // evaluated again when the language changes.
  QString emptyString() const { return QString(); }

  // Replaces the modal warning box (null restores it); tests and
  // unattended runs must not block.
  static void setWarningHandler(const WarningHandler& theHandler);

signals:
  void languageChanged();

private:
  void applyStartLanguage();

private:
  PersistentSettings* mySettings; // not owned
  QVector<Language> myLanguages;
  QTranslator myTranslator;
  QTranslator myQtTranslator; // Qt's own texts, in the same language
  int myCurrentIndex;
};

#endif
