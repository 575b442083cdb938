#ifndef VMX_IMPORT_BUFFEREDFILEREADER_H
#define VMX_IMPORT_BUFFEREDFILEREADER_H

#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <cstdio>

//! Opens one model file for binary reading and hands out its text lines.
//!
//! Lines keep their line end (LF or CR LF) and are NUL-terminated. A line
//! whose last character before the line end is a backslash is joined with
//! the next one (the backslash becomes a blank, the line end in between is
//! dropped); a line beginning with "#" is never joined. Long lines come back
//! whole; only a line (or a run of joined lines) longer than the limit of
//! SetMaxLineLength() is handed out in pieces of that size.
//!
//! Readers that parse binary data may use File() directly instead of
//! ReadLine(); the two must not be mixed on one object.
class BufferedFileReader
{
public:
  //! Upper limit of the line buffer: longer lines arrive in pieces.
  static constexpr int THE_MAX_LINE_LENGTH = 16 * 1024 * 1024;

  //! Opens the file (a readable regular file only, as ModelFile::OpenFile);
  //! theChunk is the initial buffer size and the step by
  //! which the buffer grows (values below 16 are raised to 16). A file that
  //! cannot be opened leaves File() null and Size() 0; it is not reported.
  BufferedFileReader(const TCollection_AsciiString& thePath, int theChunk = 256);

  //! Closes the file and frees the buffer.
  ~BufferedFileReader();

  BufferedFileReader(const BufferedFileReader&) = delete;
  BufferedFileReader& operator=(const BufferedFileReader&) = delete;

  //! Reads the next line into Line(). False at the end of the file, on a
  //! read error, or when the file is not open.
  bool ReadLine();

  //! The open file, null when it could not be opened.
  FILE* File() const { return myFile; }

  //! Size of the file in bytes, 0 when it could not be opened.
  int64_t Size() const { return mySize; }

  //! File offset just after the text of the last line returned.
  int64_t Position() const { return myPosition; }

  //! The last line returned, NUL-terminated (it may contain NUL bytes of
  //! the file: LineLength() counts every byte).
  const char* Line() const { return myBuffer; }

  //! Number of bytes of the last line returned, without the terminating NUL.
  int LineLength() const { return myLength; }

  //! Current capacity of the line buffer in bytes.
  int Capacity() const { return myCapacity; }

  //! The path given to the constructor.
  const TCollection_AsciiString& Path() const { return myPath; }

  //! Line length above which lines are split into pieces; defaults to
  //! THE_MAX_LINE_LENGTH (tests lower it).
  void SetMaxLineLength(int theLength);

private:
  //! Makes room for at least theNeeded bytes plus the terminating NUL.
  bool reserve(int64_t theNeeded);
  //! Refills the read-ahead block; false at the end of the file.
  bool fillBlock();

private:
  FILE* myFile = nullptr;
  char* myBuffer = nullptr; //!< line buffer
  int myCapacity = 0;       //!< size of the line buffer in bytes
  int myChunk = 256;        //!< growth step of the line buffer
  int myLength = 0;         //!< length of the last line returned
  int myMaxLength = THE_MAX_LINE_LENGTH;
  int64_t myPosition = 0;
  int64_t mySize = 0;
  TCollection_AsciiString myPath;

  char* myBlock = nullptr; //!< read-ahead block
  size_t myBlockPos = 0;
  size_t myBlockEnd = 0;
  bool myIsEof = false;
};

#endif
