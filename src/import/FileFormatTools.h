#ifndef VMX_IMPORT_FILEFORMATTOOLS_H
#define VMX_IMPORT_FILEFORMATTOOLS_H

#include "import/FileFormat.h"

#include <TCollection_AsciiString.hxx>

//! Format detection and path splitting. Paths are UTF-8.
class FileFormatTools
{
public:
  //! Number of leading bytes examined by DetectByContent.
  static constexpr int THE_CONTENT_SIZE = 2048;

  //! Classifies the file by its first bytes (with extension checks for a few
  //! formats). A file that cannot be opened as a regular file is reported
  //! with the fail message "The file cannot be opened" and gives UNKNOWN.
  static FileFormat DetectByContent(const TCollection_AsciiString& thePath);

  //! Classifies the given leading bytes of a file (at most THE_CONTENT_SIZE
  //! are examined); thePath gives the extension and the folder for the
  //! checks that need them. The file itself is not opened.
  static FileFormat DetectByContent(const TCollection_AsciiString& thePath, const char* theData, size_t theSize);

  //! Classifies the path by its lower-case extension.
  static FileFormat DetectByExtension(const TCollection_AsciiString& thePath);

  //! Lower-case extension of the path, without the dot; empty when none.
  static TCollection_AsciiString ExtensionOf(const TCollection_AsciiString& thePath);

  //! Splits at the last "." among the last 20 characters (the final one not
  //! counted); the extension is returned in lower case without the dot.
  static void SplitName(const TCollection_AsciiString& theName, TCollection_AsciiString& theNameOut,
                        TCollection_AsciiString& theExtOut);

  //! Splits a path into its folder (ending with the separator) and file name.
  static void SplitPath(const TCollection_AsciiString& thePath, TCollection_AsciiString& theFolder,
                        TCollection_AsciiString& theFileName);

  //! Looks for the file named by thePath below theBaseFolder, trying ever
  //! longer tails of thePath ("tex.png", "b/tex.png", "a/b/tex.png").
  //! Both "/" and "\" separate folders in thePath, so paths written on
  //! Windows are found as well. On success theTail receives the tail found
  //! (with "/" separators), relative to theBaseFolder.
  static bool FindRelativeFile(const TCollection_AsciiString& thePath, const TCollection_AsciiString& theBaseFolder,
                               TCollection_AsciiString& theTail);
};

#endif
