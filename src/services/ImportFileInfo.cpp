#include "services/ImportFileInfo.h"

#include "import/FileFormatTools.h"
#include "import/ModelFile.h"

#include <QFileInfo>
#include <QUrl>

ImportFileInfo ImportFileInfo::FromEntry(const QString& theEntry, int theFormat)
{
  ImportFileInfo anInfo;
  anInfo.url = theEntry;

  const QUrl anUrl(theEntry, QUrl::TolerantMode);
  const QString aPath = anUrl.isLocalFile() ? anUrl.toLocalFile() : theEntry;
  anInfo.path = aPath.toUtf8().constData();
  anInfo.name = QFileInfo(aPath).fileName().toUtf8().constData();

  anInfo.format = theFormat;
  // An empty entry names no file (closing the model imports one): there is
  // nothing to open. Nor is a path that is no readable file looked into: the
  // task tells the user what it is instead of a vaguer "cannot be opened".
  if (theFormat == int(FileFormat::UNKNOWN) && !anInfo.path.IsEmpty())
  {
    FileFormat aFormat = FileFormat::UNKNOWN;
    if (ModelFile::Check(anInfo.path) == ModelFile::Access::Readable)
    {
      aFormat = FileFormatTools::DetectByContent(anInfo.path);
    }
    if (aFormat == FileFormat::UNKNOWN)
    {
      aFormat = FileFormatTools::DetectByExtension(anInfo.name);
    }
    anInfo.format = int(aFormat);
  }
  return anInfo;
}
