#include "product/FileAssociation.h"

#include "import/FileFormatTable.h"
#include "models/OptionListModel.h"
#include "services/PersistentSettings.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWindow>

#include <cstring>
#include <deque>
#include <iterator>
#include <string>

namespace
{
  const char* const THE_DEFAULTS_GROUP = "[Default Applications]";

  //! A folder from the environment, else theFallback below the home folder.
  QString xdgFolder(const char* theVariable, const char* theFallback)
  {
    const QString aValue = qEnvironmentVariable(theVariable);
    if (!aValue.isEmpty() && QDir::isAbsolutePath(aValue))
    {
      return aValue;
    }
    return QDir::homePath() + "/" + theFallback;
  }

  //! A line without its line end; theEnd gets the line end ("\r" or "").
  QByteArray lineBody(const QByteArray& theLine, QByteArray& theEnd)
  {
    if (theLine.endsWith('\r'))
    {
      theEnd = "\r";
      return theLine.left(theLine.size() - 1);
    }
    theEnd.clear();
    return theLine;
  }

  bool isGroupHeader(const QByteArray& theBody) { return theBody.trimmed().startsWith('['); }

  //! The key of a "key=value" line; empty for comments and other lines.
  QByteArray keyOf(const QByteArray& theBody, QByteArray* theValue = nullptr)
  {
    const QByteArray aTrimmed = theBody.trimmed();
    const int anEq = aTrimmed.indexOf('=');
    if (aTrimmed.startsWith('#') || anEq <= 0)
    {
      return QByteArray();
    }
    if (theValue != nullptr)
    {
      *theValue = aTrimmed.mid(anEq + 1).trimmed();
    }
    return aTrimmed.left(anEq).trimmed();
  }

  QList<QByteArray> listOf(const QByteArray& theValue)
  {
    QList<QByteArray> anItems;
    for (const QByteArray& anItem : theValue.split(';'))
    {
      if (!anItem.trimmed().isEmpty())
      {
        anItems << anItem.trimmed();
      }
    }
    return anItems;
  }

  QByteArray joinList(const QList<QByteArray>& theItems)
  {
    QByteArray aValue;
    for (const QByteArray& anItem : theItems)
    {
      aValue += anItem + ';';
    }
    return aValue;
  }
}

namespace
{
  //! Globs of our types that shared-mime-info (2.2) declares itself.
  const char* const THE_SHARED_GLOBS[] = {"igs", "iges", "stl", "obj", "gltf", "glb"};
  //! Extensions the shared database gives to other kinds of file: claiming
  //! them would make the viewer the program of, say, RLE bitmaps.
  const char* const THE_FOREIGN_EXTENSIONS[] = {"rle"};

  bool isIn(const char* theExtension, const char* const* theBegin, const char* const* theEnd)
  {
    for (const char* const* anIter = theBegin; anIter != theEnd; ++anIter)
    {
      if (std::strcmp(*anIter, theExtension) == 0)
      {
        return true;
      }
    }
    return false;
  }

  QVector<FileAssociation::FileType> makeFileTypes()
  {
    // The texts live as long as the program: the records point into them.
    static std::deque<std::string> THE_EXTENSIONS;
    QVector<FileAssociation::FileType> aTypes;
    for (const FileFormatRow& aRow : FileFormatTable::Rows())
    {
      if (aRow.MimeType == nullptr)
      {
        continue;
      }
      for (const char* anExt : FileFormatTable::OfferedExtensions(aRow))
      {
        if (isIn(anExt, std::begin(THE_FOREIGN_EXTENSIONS), std::end(THE_FOREIGN_EXTENSIONS)))
        {
          continue;
        }
        THE_EXTENSIONS.push_back(std::string(".") + anExt);
        const bool isShared = isIn(anExt, std::begin(THE_SHARED_GLOBS), std::end(THE_SHARED_GLOBS));
        aTypes.append({THE_EXTENSIONS.back().c_str(), aRow.MimeType, !isShared});
      }
    }
    return aTypes;
  }
}

const QVector<FileAssociation::FileType>& FileAssociation::FileTypes()
{
  static const QVector<FileType> THE_TYPES = makeFileTypes();
  return THE_TYPES;
}

FileAssociation::FileAssociation(QObject* theParent)
: QObject(theParent),
  myDataHome(xdgFolder("XDG_DATA_HOME", ".local/share")),
  myConfigHome(xdgFolder("XDG_CONFIG_HOME", ".config"))
{
}

void FileAssociation::setSettings(PersistentSettings* theSettings) { mySettings = theSettings; }

void FileAssociation::setOptionModel(OptionListModel* theModel) { myOptionModel = theModel; }

QString FileAssociation::desktopFilePath() const { return myDataHome + "/applications/" + ProgramId() + ".desktop"; }

QString FileAssociation::mimePackagePath() const { return myDataHome + "/mime/packages/" + ProgramId() + ".xml"; }

QString FileAssociation::mimeAppsPath() const { return myConfigHome + "/mimeapps.list"; }

void FileAssociation::setApplicationPath(const QString& thePath, bool theIsOptionOn)
{
  myAppPath = thePath;
  if (!myIsQuestionPending)
  {
    return;
  }
  if (theIsOptionOn)
  {
    // Nothing to ask; a later switch of the option must apply at once.
    myIsQuestionPending = false;
    return;
  }
  associateFileTypes(false);
}

void FileAssociation::onOptionChanged(bool theToAssociate)
{
  // While the question is pending, start-up decides (and the answer's own
  // switch of the option arrives here).
  if (!myIsQuestionPending)
  {
    associateFileTypes(theToAssociate);
  }
}

void FileAssociation::associateFileTypes(bool theToAssociate)
{
  if (myIsQuestionPending)
  {
    if (!theToAssociate)
    {
      ask();
      return;
    }
    myIsQuestionPending = false;
  }
  if (theToAssociate)
  {
    associate();
  }
  else
  {
    removeAssociation();
  }
}

void FileAssociation::answer(bool theIsYes)
{
  if (theIsYes)
  {
    if (!mySettings.isNull())
    {
      mySettings->setValue(PersistentSettings::Storage_Local, OptionId(), true);
    }
    // Its change notice is ignored: the question is still pending here.
    if (!myOptionModel.isNull())
    {
      myOptionModel->setOptionValue(QString::fromLatin1(OptionId()), true);
    }
  }
  myIsQuestionPending = false;
  if (theIsYes)
  {
    associate();
  }
  else
  {
    removeAssociation();
  }
}

FileAssociation::~FileAssociation()
{
  if (QMessageBox* aBox = myQuestionBox.data())
  {
    disconnect(aBox, nullptr, this, nullptr);
    delete aBox;
  }
}

void FileAssociation::ask()
{
  if (myAsk)
  {
    answer(myAsk());
    return;
  }
  if (!myQuestionBox.isNull())
  {
    return; // already on the screen
  }
  // Not modal and not run in a loop of its own: the main window can be
  // closed, the program quit and the model read while the question waits.
  QMessageBox* aBox = new QMessageBox();
  // Told apart from the program's other windows in a task bar.
  aBox->setWindowTitle(tr("File association"));
  aBox->setText(tr("File association"));
  aBox->setInformativeText(tr("Velmora Viewer is not currently your default application for displaying 3D models. "
                              "Do you want to associate file types?"));
  aBox->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  aBox->setDefaultButton(QMessageBox::Yes);
  aBox->setWindowModality(Qt::NonModal);
  aBox->setAttribute(Qt::WA_DeleteOnClose);
  // An open question does not keep the program running once the main
  // window is closed.
  aBox->setAttribute(Qt::WA_QuitOnClose, false);
  myQuestionBox = aBox;
  connect(aBox, &QMessageBox::finished, this,
          [this, aBox](int)
          {
            // Escape and the window's close button count as the escape button, No.
            answer(aBox->clickedButton() == aBox->button(QMessageBox::Yes));
          });
  if (QWindow* aParent = myQuestionParent.data())
  {
    // Above the main window and counted with it, placed over its middle
    // (no window manager may be there to place it).
    aBox->winId();
    aBox->windowHandle()->setTransientParent(aParent);
    aBox->adjustSize();
    const QRect aFrame = aParent->geometry();
    aBox->move(aFrame.center() - QPoint(aBox->width() / 2, aBox->height() / 2));
  }
  aBox->show();
}

void FileAssociation::associate()
{
  if (myAppPath.isEmpty())
  {
    fail("Error: File association without the application path!");
    return;
  }
  const QByteArray aDesktop = DesktopFile(myAppPath);
  const QByteArray aPackage = MimePackage();
  const QString aDesktopId = QString::fromLatin1(ProgramId()) + ".desktop";

  QFile aListFile(mimeAppsPath());
  const QByteArray aList = aListFile.open(QIODevice::ReadOnly) ? aListFile.readAll() : QByteArray();
  aListFile.close();
  QStringList aTypes;
  for (const FileType& aType : FileTypes())
  {
    if (!aTypes.contains(aType.mimeType))
    {
      aTypes << aType.mimeType;
    }
  }

  const auto readAll = [](const QString& thePath)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.readAll() : QByteArray();
  };
  const bool isDesktopSet = readAll(desktopFilePath()) == aDesktop;
  const bool isPackageSet = readAll(mimePackagePath()) == aPackage;
  QStringList aToRestore;
  for (const FileType& aType : FileTypes())
  {
    if (isDesktopSet && (isPackageSet || !aType.isOurs) && DefaultOf(aList, aType.mimeType) == aDesktopId)
    {
      log(QString("Extension ") + aType.extension + " already associated!");
    }
    else
    {
      aToRestore << aType.extension;
    }
  }
  if (aToRestore.isEmpty())
  {
    return;
  }

  bool isOk = writeFile(desktopFilePath(), aDesktop);
  if (isOk && !isPackageSet)
  {
    isOk = writeFile(mimePackagePath(), aPackage) && updateMimeDatabase();
  }
  isOk = isOk && writeFile(mimeAppsPath(), EditDefaults(aList, aTypes, aDesktopId, true));
  if (!isOk)
  {
    return;
  }
  for (const QString& anExtension : aToRestore)
  {
    log("Restored association for extension: " + anExtension);
  }
}

void FileAssociation::removeAssociation()
{
  const QString aDesktopId = QString::fromLatin1(ProgramId()) + ".desktop";
  QStringList aTypes;
  for (const FileType& aType : FileTypes())
  {
    aTypes << aType.mimeType;
  }

  bool isOk = true;
  QFile aListFile(mimeAppsPath());
  if (aListFile.exists())
  {
    if (!aListFile.open(QIODevice::ReadOnly))
    {
      fail("Error: Unable to read file association '" + mimeAppsPath() + "'!");
      return;
    }
    const QByteArray aList = aListFile.readAll();
    aListFile.close();
    isOk = writeFile(mimeAppsPath(), EditDefaults(aList, aTypes, aDesktopId, false));
  }
  for (const QString& aPath : {desktopFilePath(), mimePackagePath()})
  {
    if (!QFileInfo::exists(aPath))
    {
      continue;
    }
    if (!QFile::remove(aPath))
    {
      fail("Error: Unable to remove file association '" + aPath + "'!");
      isOk = false;
    }
    else if (aPath == mimePackagePath())
    {
      isOk = updateMimeDatabase() && isOk;
    }
  }
  if (!isOk)
  {
    return;
  }
  for (const FileType& aType : FileTypes())
  {
    log(QString("Removed association for extension: ") + aType.extension);
  }
}

bool FileAssociation::writeFile(const QString& thePath, const QByteArray& theBytes) const
{
  QFile anOld(thePath);
  if (anOld.open(QIODevice::ReadOnly) && anOld.readAll() == theBytes)
  {
    return true;
  }
  anOld.close();
  QSaveFile aFile(thePath);
  if (!QDir().mkpath(QFileInfo(thePath).absolutePath()) || !aFile.open(QIODevice::WriteOnly)
      || aFile.write(theBytes) != theBytes.size() || !aFile.commit())
  {
    fail("Error: Unable to write file association '" + thePath + "'!");
    return false;
  }
  return true;
}

bool FileAssociation::updateMimeDatabase() const
{
  const QString aProgram = QStandardPaths::findExecutable("update-mime-database");
  QProcess aProcess;
  aProcess.setProcessChannelMode(QProcess::MergedChannels);
  if (!aProgram.isEmpty())
  {
    aProcess.start(aProgram, QStringList{myDataHome + "/mime"});
  }
  if (aProgram.isEmpty() || !aProcess.waitForFinished(60000) || aProcess.exitStatus() != QProcess::NormalExit
      || aProcess.exitCode() != 0)
  {
    fail("Error: Unable to update the MIME database in '" + myDataHome + "/mime'!");
    return false;
  }
  return true;
}

void FileAssociation::fail(const QString& theText) const
{
  Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), Message_Fail);
}

void FileAssociation::log(const QString& theText) const
{
  Message::DefaultMessenger()->Send(TCollection_AsciiString(theText.toUtf8().constData()), Message_Info);
}

QString FileAssociation::ExecValue(const QString& theAppPath)
{
  // Quoted only when needed: a quoted program is not found by tools that
  // take Exec's first word as it stands.
  static const QString THE_RESERVED = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
  bool isQuoted = false;
  for (const QChar aChar : theAppPath)
  {
    isQuoted = isQuoted || THE_RESERVED.contains(aChar);
  }
  QString anArg;
  if (isQuoted)
  {
    anArg = "\"";
    for (const QChar aChar : theAppPath)
    {
      if (aChar == '"' || aChar == '`' || aChar == '$' || aChar == '\\')
      {
        anArg += '\\';
      }
      anArg += aChar;
    }
    anArg += "\"";
  }
  else
  {
    anArg = theAppPath;
  }
  anArg.replace("%", "%%");
  // The key file's own escapes come last.
  QString aValue = anArg + " %f";
  aValue.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r");
  return aValue;
}

QByteArray FileAssociation::DesktopFile(const QString& theAppPath)
{
  QString aTypes;
  for (const FileType& aType : FileTypes())
  {
    if (!aTypes.contains(QString(aType.mimeType) + ";"))
    {
      aTypes += QString(aType.mimeType) + ";";
    }
  }
  QString anIcon = theAppPath;
  anIcon.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r");
  const QString aText = "[Desktop Entry]\n"
                        "Type=Application\n"
                        "Name=Velmora Viewer\n"
                        "Comment=Viewer for 3D CAD models and meshes\n"
                        "Exec="
                        + ExecValue(theAppPath)
                        + "\n"
                          "Icon="
                        + anIcon
                        + "\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "MimeType="
                        + aTypes + "\n";
  return aText.toUtf8();
}

QByteArray FileAssociation::MimePackage()
{
  // Types in their first order, each with the globs the shared database
  // lacks; a type it does not know at all gets a comment too.
  QStringList aTypes;
  for (const FileType& aType : FileTypes())
  {
    if (aType.isOurs && !aTypes.contains(aType.mimeType))
    {
      aTypes << aType.mimeType;
    }
  }
  QByteArray aText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const QString& aMime : aTypes)
  {
    aText += "  <mime-type type=\"" + aMime.toUtf8() + "\">\n";
    bool isKnown = false;
    QByteArray aGlobs;
    for (const FileType& aType : FileTypes())
    {
      if (aMime != aType.mimeType)
      {
        continue;
      }
      isKnown = isKnown || !aType.isOurs;
      if (aType.isOurs)
      {
        aGlobs += QByteArray("    <glob pattern=\"*") + aType.extension + "\"/>\n";
      }
    }
    if (!isKnown)
    {
      for (const FileFormatRow& aRow : FileFormatTable::Rows())
      {
        if (aRow.MimeType != nullptr && aMime == aRow.MimeType && aRow.DialogTitle != nullptr)
        {
          aText += QByteArray("    <comment>") + aRow.DialogTitle + " model</comment>\n";
          break;
        }
      }
    }
    aText += aGlobs + "  </mime-type>\n";
  }
  return aText + "</mime-info>\n";
}

QString FileAssociation::DefaultOf(const QByteArray& theContent, const QString& theType)
{
  bool isInGroup = false;
  for (const QByteArray& aLine : theContent.split('\n'))
  {
    QByteArray anEnd;
    const QByteArray aBody = lineBody(aLine, anEnd);
    if (isGroupHeader(aBody))
    {
      isInGroup = aBody.trimmed() == THE_DEFAULTS_GROUP;
      continue;
    }
    QByteArray aValue;
    if (isInGroup && keyOf(aBody, &aValue) == theType.toUtf8())
    {
      const QList<QByteArray> anItems = listOf(aValue);
      return anItems.isEmpty() ? QString() : QString::fromUtf8(anItems.first());
    }
  }
  return QString();
}

namespace
{
  //! A mimeapps.list cut into its lines, with how it ends.
  struct ListLines
  {
    QList<QByteArray> lines;
    bool hasFinalEnd = false;
    //! The last line when it has no line end; followed by new lines, it gets one.
    int unendedLine = -1;
    //! Ends new lines as the file's own line ends do.
    QByteArray lineEnd;

    explicit ListLines(const QByteArray& theContent)
    : lines(theContent.split('\n'))
    {
      // split() gives an empty last piece after a final line end (or for nothing).
      hasFinalEnd = theContent.isEmpty() || theContent.endsWith('\n');
      if (hasFinalEnd)
      {
        lines.removeLast();
      }
      unendedLine = hasFinalEnd ? -1 : lines.size() - 1;
      lineEnd = theContent.contains("\r\n") ? QByteArray("\r") : QByteArray();
    }

    //! Removes the line at theIndex; theInsertAt follows the lines after it.
    void RemoveLine(int theIndex, int& theInsertAt)
    {
      lines.removeAt(theIndex);
      if (theInsertAt > theIndex)
      {
        --theInsertAt;
      }
      if (unendedLine == theIndex)
      {
        // The line before it keeps its end: the file now ends with one.
        unendedLine = -1;
        hasFinalEnd = true;
      }
      else if (unendedLine > theIndex)
      {
        --unendedLine;
      }
    }

    QByteArray Join() const
    {
      QByteArray aResult = lines.join('\n');
      if (hasFinalEnd && !lines.isEmpty())
      {
        aResult += '\n';
      }
      return aResult;
    }
  };

  //! Puts theId first in (theToSet) or takes it out of the lines of theTypes
  //! in the defaults groups of theList; lines that need no change stay byte
  //! for byte. Removes from theMissing the types found and gives the line
  //! after the last filled line of the first defaults group (-1 without one).
  int editDefaultLines(ListLines& theList, const QStringList& theTypes, const QByteArray& theId, bool theToSet,
                       QStringList& theMissing)
  {
    QList<QByteArray>& aLines = theList.lines;
    int anInsertAt = -1; //!< after the last filled line of the first defaults group
    int aGroupsSeen = 0; //!< defaults groups met so far
    bool isInGroup = false;
    for (int anIndex = 0; anIndex < aLines.size(); ++anIndex)
    {
      QByteArray anEnd;
      const QByteArray aBody = lineBody(aLines[anIndex], anEnd);
      if (isGroupHeader(aBody))
      {
        isInGroup = aBody.trimmed() == THE_DEFAULTS_GROUP;
        if (isInGroup && ++aGroupsSeen == 1)
        {
          anInsertAt = anIndex + 1;
        }
        continue;
      }
      if (!isInGroup)
      {
        continue;
      }
      if (aGroupsSeen == 1 && !aBody.trimmed().isEmpty())
      {
        anInsertAt = anIndex + 1;
      }
      QByteArray aValue;
      const QByteArray aKey = keyOf(aBody, &aValue);
      if (aKey.isEmpty() || !theTypes.contains(QString::fromUtf8(aKey)))
      {
        continue;
      }
      theMissing.removeAll(QString::fromUtf8(aKey));
      QList<QByteArray> anItems = listOf(aValue);
      if (theToSet ? (!anItems.isEmpty() && anItems.first() == theId) : !anItems.contains(theId))
      {
        continue; // left as it is, byte for byte
      }
      anItems.removeAll(theId);
      if (theToSet)
      {
        anItems.prepend(theId);
      }
      if (!anItems.isEmpty())
      {
        aLines[anIndex] = aKey + '=' + joinList(anItems) + anEnd;
        continue;
      }
      // Only our id was named: the line goes.
      theList.RemoveLine(anIndex, anInsertAt);
      --anIndex;
    }
    return anInsertAt;
  }

  //! Adds a line naming theId for each of theTypes at theInsertAt, or in a
  //! new defaults group at the end when theInsertAt is -1.
  void insertDefaultLines(ListLines& theList, const QStringList& theTypes, const QByteArray& theId, int theInsertAt)
  {
    QList<QByteArray>& aLines = theList.lines;
    if (theInsertAt < 0)
    {
      QByteArray anEnd;
      if (!aLines.isEmpty() && !lineBody(aLines.last(), anEnd).trimmed().isEmpty())
      {
        aLines << theList.lineEnd;
      }
      aLines << QByteArray(THE_DEFAULTS_GROUP) + theList.lineEnd;
      theInsertAt = aLines.size();
    }
    if (theList.unendedLine >= 0 && theInsertAt > theList.unendedLine)
    {
      aLines[theList.unendedLine] += theList.lineEnd;
      theList.unendedLine = -1;
      theList.hasFinalEnd = true;
    }
    for (const QString& aType : theTypes)
    {
      aLines.insert(theInsertAt++, aType.toUtf8() + '=' + theId + ';' + theList.lineEnd);
    }
  }
}

QByteArray FileAssociation::EditDefaults(const QByteArray& theContent, const QStringList& theTypes,
                                         const QString& theDesktopId, bool theToSet)
{
  const QByteArray anId = theDesktopId.toUtf8();
  ListLines aList(theContent);
  QStringList aMissing = theTypes;
  aMissing.removeDuplicates();
  const int anInsertAt = editDefaultLines(aList, theTypes, anId, theToSet, aMissing);
  if (theToSet && !aMissing.isEmpty())
  {
    insertDefaultLines(aList, aMissing, anId, anInsertAt);
  }
  return aList.Join();
}
