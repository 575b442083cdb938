#ifndef VMX_IMPORT_FILEFORMATTABLE_H
#define VMX_IMPORT_FILEFORMATTABLE_H

#include "import/CadImport.h"

#include <vector>

//! One model format: what detection, the reader factory and the option
//! set-up know of it. Adding a format (or a reader for a known one) is
//! adding (or filling) its row.
struct FileFormatRow
{
  typedef opencascade::handle<CadImport> (*ReaderFactory)(const opencascade::handle<CadDocument>& theDoc,
                                                          int theMemoryBudget,
                                                          FileFormat theFormat);
  typedef void (*OptionsInitialiser)();

  FileFormat Format;
  //! The format's name, FileFormat_Name(Format).
  const char* Name;
  //! Lower-case extensions (no dot) that DetectByExtension gives as this
  //! format. Each extension belongs to one row at most.
  std::vector<const char*> Extensions;
  //! Extensions that decide the format when DetectByContent recognises no
  //! signature (formats without a reliable one).
  std::vector<const char*> ContentFallbackExtensions;
  //! Makes the reader of one file; null when the format has no reader.
  ReaderFactory CreateReader;
  //! Declares the reader's data-exchange options; null when it has none.
  OptionsInitialiser InitOptions;
};

//! The table of model formats, one row per FileFormat value except UNKNOWN.
class FileFormatTable
{
public:
  static const std::vector<FileFormatRow>& Rows();

  //! The row of the format; null for UNKNOWN or a value outside the enumeration.
  static const FileFormatRow* Find(FileFormat theFormat);
};

#endif
