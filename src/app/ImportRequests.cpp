#include "app/ImportRequests.h"

#include <QFileInfo>

bool ImportRequests::IsOpenedUnchanged(const QStringList& theLocalPaths) const
{
  if (theLocalPaths.size() != 1 || openedFiles.size() != 1)
  {
    return false;
  }
  // Exact comparison of the resolved files: on this system "A.step" and
  // "a.step" are two files.
  const QFileInfo aRequested(theLocalPaths.first());
  const QFileInfo anOpened(openedFiles.first().url);
  const QString aRequestedPath = aRequested.canonicalFilePath();
  return !aRequestedPath.isEmpty() && aRequestedPath == anOpened.canonicalFilePath()
         && aRequested.lastModified() == openedFiles.first().modified;
}

QStringList ImportRequests::TakeWaiting(bool& theToAdd)
{
  QStringList aFiles;
  aFiles.swap(pendingFiles);
  theToAdd = pendingToAdd;
  pendingToAdd = false;
  return aFiles;
}
