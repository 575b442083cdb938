#ifndef VMX_PRODUCT_FILEASSOCIATION_H
#define VMX_PRODUCT_FILEASSOCIATION_H

#include "models/OptionIds.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWindow>

#include <functional>

class OptionListModel;
class PersistentSettings;
class QMessageBox;

//! Makes the viewer the current user's default program for the model files
//! it opens, the freedesktop way: a desktop file "Velmora.Viewer.1.desktop"
//! in "<data home>/applications", the MIME types the shared database lacks
//! in "<data home>/mime/packages" (then update-mime-database), and the
//! defaults in the "[Default Applications]" group of
//! "<config home>/mimeapps.list", whose other lines stay byte for byte.
//!
//! The option "toAssociateFileTypes" holds the user's choice. While it is off
//! the user is asked once per run, at start; switching it later writes or
//! removes the association at once. GUI thread only.
class FileAssociation : public QObject
{
  Q_OBJECT
public:
  //! One model extension and the MIME type files of it have.
  struct FileType
  {
    const char* extension; //!< with the dot
    const char* mimeType;
    bool isOurs; //!< not in shared-mime-info 2.2: our package declares it
  };

  //! The program identifier, also the desktop file's name without ".desktop".
  static const char* ProgramId() { return "Velmora.Viewer.1"; }
  //! The option that holds the user's choice.
  static const char* OptionId() { return OptionIds::ToAssociateFileTypes; }
  //! The extensions the open dialog offers, in the format table's order, less
  //! those the shared database gives to other kinds of file.
  static const QVector<FileType>& FileTypes();

  //! Folders from the environment (XDG_DATA_HOME, XDG_CONFIG_HOME, with
  //! their defaults below the home folder).
  explicit FileAssociation(QObject* theParent = nullptr);
  //! Closes a question still open, unanswered: nothing is written.
  ~FileAssociation() override;

  //! Start-up: keeps the executable's path; with the question still pending
  //! asks it (the option is off) or drops it (the option is on: nothing is
  //! written, later switches apply at once).
  void setApplicationPath(const QString& thePath, bool theIsOptionOn);

  //! A change of the option: applied unless the question is still pending.
  void onOptionChanged(bool theToAssociate);

  //! Writes (true) or removes (false) the association. With the question
  //! pending and false, asks first: Yes stores the option as on and
  //! associates. The question is asked at most once. The box does not
  //! block: the program goes on (loads its model, closes, quits) while it
  //! is open, and the answer is applied when it comes.
  void associateFileTypes(bool theToAssociate);

  bool isQuestionPending() const { return myIsQuestionPending; }
  //! The window the question is shown over (not owned).
  void setQuestionParent(QWindow* theWindow) { myQuestionParent = theWindow; }

  //! Where "toAssociateFileTypes" is stored when the user agrees (not owned).
  void setSettings(PersistentSettings* theSettings);
  //! The product options, switched on when the user agrees (not owned).
  void setOptionModel(OptionListModel* theModel);

  //! Replaces the question box (tests): returns true for Yes.
  void setQuestion(const std::function<bool()>& theAsk) { myAsk = theAsk; }
  void setDataHome(const QString& thePath) { myDataHome = thePath; }
  void setConfigHome(const QString& thePath) { myConfigHome = thePath; }

  QString desktopFilePath() const;
  QString mimePackagePath() const;
  QString mimeAppsPath() const;

  //! The Exec value (as in the file, key-file escapes applied) that runs
  //! theAppPath on one file: the path quoted only when it needs it.
  static QString ExecValue(const QString& theAppPath);
  //! The desktop file for theAppPath.
  static QByteArray DesktopFile(const QString& theAppPath);
  //! Our MIME package: the types and globs of FileTypes() the shared
  //! database lacks.
  static QByteArray MimePackage();

  //! theContent of a mimeapps.list with theTypes' defaults set to theDesktopId
  //! first (theToSet) or without theDesktopId; other lines unchanged.
  static QByteArray EditDefaults(const QByteArray& theContent, const QStringList& theTypes, const QString& theDesktopId,
                                 bool theToSet);
  //! The first default of theType in theContent's "[Default Applications]".
  static QString DefaultOf(const QByteArray& theContent, const QString& theType);

private:
  //! Shows the question box; the answer arrives in answer().
  void ask();
  void answer(bool theIsYes);
  void associate();
  void removeAssociation();
  //! Writes theBytes to thePath unless it holds them already; false on failure (reported).
  bool writeFile(const QString& thePath, const QByteArray& theBytes) const;
  //! Rebuilds the user's MIME database; false on failure (reported).
  bool updateMimeDatabase() const;
  void fail(const QString& theText) const;
  void log(const QString& theText) const;

private:
  QString myAppPath;                       //!< GUI thread
  QString myDataHome;                      //!< GUI thread
  QString myConfigHome;                    //!< GUI thread
  QPointer<PersistentSettings> mySettings; //!< not owned; GUI thread
  QPointer<OptionListModel> myOptionModel; //!< not owned; GUI thread
  std::function<bool()> myAsk;             //!< GUI thread; null: the message box
  QPointer<QMessageBox> myQuestionBox;     //!< owned while open; GUI thread
  QPointer<QWindow> myQuestionParent;      //!< not owned; GUI thread
  bool myIsQuestionPending = true;         //!< GUI thread
};

#endif
