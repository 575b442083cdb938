#ifndef VMX_IMPORT_FILEFORMATTABLE_H
#define VMX_IMPORT_FILEFORMATTABLE_H

#include "import/CadImport.h"

#include <string>
#include <vector>

//! One model format: what detection, the reader factory and the option
//! set-up know of it. Adding a format (or a reader for a known one) is
//! adding (or filling) its row.
struct FileFormatRow
{
  typedef opencascade::handle<CadImport> (*ReaderFactory)(const opencascade::handle<CadDocument>& theDoc,
                                                          int theMemoryBudget, FileFormat theFormat);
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
  //! Title of the format's entry in the open dialog; null when the dialog
  //! has none (no reader, or its files come under another format's entry).
  const char* DialogTitle = nullptr;
  //! Extensions the dialog offers under that entry, when not Extensions:
  //! a file type detected as another format still gets its own entry, and
  //! kinds the reader cannot take (compressed or XML STEP) are not offered.
  std::vector<const char*> DialogExtensions = {};
  //! MIME type of the format's files, for the desktop's file association;
  //! null when the program does not offer to open them.
  const char* MimeType = nullptr;
  //! Extensions the format catalogue (FileFormatModel) names the format by,
  //! when not the open dialog's.
  std::vector<const char*> CatalogueExtensions = {};
};

//! One entry of the open dialog's list of name filters.
struct FileDialogEntry
{
  std::string Title;                 //!< "STEP"
  std::vector<std::string> Patterns; //!< "*.stp", "*.STP", ...: each extension in lower and upper case
};

//! The table of model formats, one row per FileFormat value except UNKNOWN.
class FileFormatTable
{
public:
  static const std::vector<FileFormatRow>& Rows();

  //! The row of the format; null for UNKNOWN or a value outside the enumeration.
  static const FileFormatRow* Find(FileFormat theFormat);

  //! The open dialog's entries, one per format with a dialog title, in
  //! table order; only formats with a reader have one.
  static std::vector<FileDialogEntry> OpenDialogEntries();

  //! The lower-case extensions the open dialog offers for the row: its
  //! DialogExtensions, else its Extensions; none without a dialog entry.
  static const std::vector<const char*>& OfferedExtensions(const FileFormatRow& theRow);

  //! The lower-case extensions the format catalogue names the format by:
  //! the row's CatalogueExtensions, else what the open dialog offers; none
  //! for UNKNOWN.
  static const std::vector<const char*>& CatalogueExtensions(FileFormat theFormat);

  //! Every pattern of the open dialog's entries, in their order, once each.
  static std::vector<std::string> OpenDialogPatterns();

  //! The open dialog's name filters: theAllTitle followed by every pattern
  //! in brackets, then one "TITLE (patterns)" per entry.
  static std::vector<std::string> OpenDialogFilters(const std::string& theAllTitle);
};

#endif
