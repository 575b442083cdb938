#ifndef VMX_IMPORT_MODELFILE_H
#define VMX_IMPORT_MODELFILE_H

#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <cstdio>
#include <fstream>

//! One model file opened for reading, refused unless it is a regular file.
//!
//! FIFOs, devices and folders are refused at once: the path is checked with
//! stat() first, then opened without blocking and checked again on the
//! descriptor, so a file swapped for a FIFO in between cannot make a reader
//! wait for a writer. Every reader opens its files here.
class ModelFile
{
public:
  //! What a path names, as far as reading it goes.
  enum class Access
  {
    Readable,         //!< a regular file this process may read
    Missing,          //!< nothing by that name (or a folder on the way is missing)
    Folder,           //!< a folder
    NotRegular,       //!< a FIFO, device or socket
    PermissionDenied, //!< the file or a folder on the way may not be read
    Unreadable        //!< any other failure of stat() or open(); the error number tells
  };

  //! Looks at the path without keeping it open: stat(), then an open for
  //! reading that does not wait for a writer. theErrno (when given) receives
  //! the error number of the failed call, 0 when none failed.
  static Access Check(const TCollection_AsciiString& thePath, int* theErrno = nullptr);

  //! The access that a stat() or open() failing with theErrno reports.
  static Access AccessOfError(int theErrno);

  //! Opens the file; IsOpen() tells whether it is a readable regular file.
  explicit ModelFile(const TCollection_AsciiString& thePath);

  //! Closes the descriptor unless it was handed over.
  ~ModelFile();

  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  bool IsOpen() const { return myFd >= 0; }

  //! Size of the file in bytes when opened, 0 when not open.
  int64_t Size() const { return mySize; }

  //! A path naming the open file itself, whatever happened to the name it
  //! was opened by: for OCCT readers that take nothing but a path. Empty
  //! when not open.
  TCollection_AsciiString DescriptorPath() const;

  //! Hands the file over as a C stream positioned at its start (the caller
  //! closes it); null when not open. The object is closed afterwards.
  FILE* ReleaseFile();

  //! Opens theStream on the open file, at its start; false when not open or
  //! when the stream did not open.
  bool OpenStream(std::ifstream& theStream, std::ios::openmode theMode) const;

  //! Convenience: the file as a C stream, null when it is not a readable
  //! regular file; theSize (when given) receives its size, 0 on failure.
  static FILE* OpenFile(const TCollection_AsciiString& thePath, int64_t* theSize = nullptr);

  //! Convenience: theStream opened in binary mode on the file; false when it
  //! is not a readable regular file. theSize (when given) receives its size.
  static bool OpenStream(std::ifstream& theStream, const TCollection_AsciiString& thePath, int64_t* theSize = nullptr);

private:
  int myFd = -1;
  int64_t mySize = 0;
};

#endif
