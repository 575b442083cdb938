#ifndef VMX_SERVICES_IMPORTFILEINFO_H
#define VMX_SERVICES_IMPORTFILEINFO_H

#include <TCollection_AsciiString.hxx>

#include <QDateTime>
#include <QString>

//! One file to import, or opened: kept by the import task for each entry it
//! was given and copied by the controller for each file that was read.
struct ImportFileInfo
{
  QString url;                  //!< the entry as given: a URL text or a plain path
  QDateTime modified;           //!< last modification, taken when the task reads the file; invalid until then
  TCollection_AsciiString path; //!< local file path, UTF-8
  TCollection_AsciiString name; //!< file name without folders, UTF-8
  int format = 0;               //!< FileFormat value, given or detected
  bool loaded = false;          //!< the file's reader succeeded

  //! A record for one entry of a file list: a local-file URL gives its local
  //! path, anything else is taken as a path. theFormat 0 (UNKNOWN) asks for
  //! detection: by content, then by the extension of the name. Detection
  //! reads the start of the file on the calling thread; a path that is no
  //! readable regular file is not opened (the task reports what it is).
  static ImportFileInfo FromEntry(const QString& theEntry, int theFormat);
};

#endif
