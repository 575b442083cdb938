#include "import/ModelFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ModelFile::Access ModelFile::AccessOfError(int theErrno)
{
  switch (theErrno)
  {
  case 0:
    return Access::Readable;
  case ENOENT:
  case ENOTDIR:
    return Access::Missing;
  case EACCES:
  case EPERM:
    return Access::PermissionDenied;
  case EISDIR:
    return Access::Folder;
  case ENXIO:
  case ENODEV:
    return Access::NotRegular;
  default:
    return Access::Unreadable;
  }
}

ModelFile::Access ModelFile::Check(const TCollection_AsciiString& thePath, int* theErrno)
{
  int anError = 0;
  Access anAccess = Access::Readable;
  struct stat aStat;
  if (thePath.IsEmpty())
  {
    anError = ENOENT;
    anAccess = Access::Missing;
  }
  else if (::stat(thePath.ToCString(), &aStat) != 0)
  {
    anError = errno;
    anAccess = AccessOfError(anError);
  }
  else if (S_ISDIR(aStat.st_mode))
  {
    anAccess = Access::Folder;
  }
  else if (!S_ISREG(aStat.st_mode))
  {
    anAccess = Access::NotRegular;
  }
  else
  {
    // The mode bits alone do not say (root, access lists): ask open().
    const int aFd = ::open(thePath.ToCString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (aFd < 0)
    {
      anError = errno;
      anAccess = AccessOfError(anError);
    }
    else
    {
      ::close(aFd);
    }
  }
  if (theErrno != nullptr)
  {
    *theErrno = anError;
  }
  return anAccess;
}

ModelFile::ModelFile(const TCollection_AsciiString& thePath)
{
  if (thePath.IsEmpty())
  {
    return;
  }
  // The cheap refusal: most FIFOs, devices and folders never reach open().
  struct stat aStat;
  if (::stat(thePath.ToCString(), &aStat) != 0 || !S_ISREG(aStat.st_mode))
  {
    return;
  }
  // O_NONBLOCK: if the name was swapped for a FIFO since stat(), open()
  // must not wait for a writer; the descriptor check below refuses it.
  const int aFd = ::open(thePath.ToCString(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (aFd < 0)
  {
    return;
  }
  if (::fstat(aFd, &aStat) != 0 || !S_ISREG(aStat.st_mode))
  {
    ::close(aFd);
    return;
  }
  const int aFlags = ::fcntl(aFd, F_GETFL);
  if (aFlags != -1)
  {
    ::fcntl(aFd, F_SETFL, aFlags & ~O_NONBLOCK);
  }
  myFd = aFd;
  mySize = static_cast<int64_t>(aStat.st_size);
}

ModelFile::~ModelFile()
{
  if (myFd >= 0)
  {
    ::close(myFd);
  }
}

TCollection_AsciiString ModelFile::DescriptorPath() const
{
  if (myFd < 0)
  {
    return TCollection_AsciiString();
  }
  return TCollection_AsciiString("/proc/self/fd/") + myFd;
}

FILE* ModelFile::ReleaseFile()
{
  if (myFd < 0)
  {
    return nullptr;
  }
  FILE* aFile = ::fdopen(myFd, "rb");
  if (aFile == nullptr)
  {
    return nullptr; // the descriptor stays ours and is closed with us
  }
  myFd = -1;
  mySize = 0;
  return aFile;
}

bool ModelFile::OpenStream(std::ifstream& theStream, std::ios::openmode theMode) const
{
  if (myFd < 0)
  {
    return false;
  }
  // The descriptor's own name opens the very file checked above, even if
  // the path now names something else.
  theStream.open(DescriptorPath().ToCString(), theMode | std::ios::in);
  if (!theStream.is_open() || !theStream.good())
  {
    theStream.close();
    return false;
  }
  return true;
}

FILE* ModelFile::OpenFile(const TCollection_AsciiString& thePath, int64_t* theSize)
{
  ModelFile aFile(thePath);
  const int64_t aSize = aFile.Size();
  FILE* aStream = aFile.ReleaseFile();
  if (theSize != nullptr)
  {
    *theSize = aStream != nullptr ? aSize : 0;
  }
  return aStream;
}

bool ModelFile::OpenStream(std::ifstream& theStream, const TCollection_AsciiString& thePath, int64_t* theSize)
{
  const ModelFile aFile(thePath);
  const bool isOpen = aFile.OpenStream(theStream, std::ios::binary);
  if (theSize != nullptr)
  {
    *theSize = isOpen ? aFile.Size() : 0;
  }
  return isOpen;
}
