// Buffers: external files, embedded base64 data and the GLB binary chunk; the
// stream an accessor's bytes are read from (GltfReaderData.cpp reads them).

#include "import/gltf/GltfReaderContext.h"

#include "import/ModelFile.h"

#include <NCollection_BaseAllocator.hxx>
#include <Standard_ArrayStreamBuffer.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

  // Embedded buffers: glTF 2.0 names the same base64 payload by either type.
  const char* const THE_BASE64_PREFIXES[] = {"data:application/octet-stream;base64,",
                                             "data:application/gltf-buffer;base64,"};

  //! Length of the embedded-buffer prefix theUri starts with, 0 when none.
  size_t base64PrefixLength(const char* theUri, size_t theUriLen)
  {
    for (const char* aPrefix : THE_BASE64_PREFIXES)
    {
      const size_t aLen = std::strlen(aPrefix);
      if (theUriLen >= aLen && std::memcmp(theUri, aPrefix, aLen) == 0)
      {
        return aLen;
      }
    }
    return 0;
  }

  //! The cache is emptied when it would grow beyond this many open files.
  const int THE_MAX_CACHED_STREAMS = 50;

  //! Text of a uri for a message: "data:" uris can be megabytes long.
  TCollection_AsciiString uriForMessage(const TCollection_AsciiString& theUri)
  {
    const int THE_MAX_LEN = 100;
    if (theUri.Length() <= THE_MAX_LEN)
    {
      return theUri;
    }
    return theUri.SubString(1, 64) + "...";
  }

  int base64Value(char theChar)
  {
    if (theChar >= 'A' && theChar <= 'Z')
    {
      return theChar - 'A';
    }
    if (theChar >= 'a' && theChar <= 'z')
    {
      return theChar - 'a' + 26;
    }
    if (theChar >= '0' && theChar <= '9')
    {
      return theChar - '0' + 52;
    }
    if (theChar == '+' || theChar == '-')
    {
      return 62;
    }
    if (theChar == '/' || theChar == '_')
    {
      return 63;
    }
    return -1;
  }

  //! Size of a buffer file, 0 when it is no readable regular file.
  int64_t fileBytes(const TCollection_AsciiString& thePath)
  {
    const ModelFile aFile(thePath);
    return aFile.IsOpen() ? aFile.Size() : 0;
  }

} // namespace

int64_t GltfReaderContext::bufferBytes(const TCollection_AsciiString& theId, const JsonValue& theBuffer) const
{
  // The same choice of data as parseBuffer makes, measured without reading it.
  const JsonValue* aUri = objectMember(&theBuffer, "uri");
  if (myIsBinary && (theId == "binary_glTF" || aUri == nullptr))
  {
    return std::max(fileBytes(myPath) - myBinBodyOffset, int64_t(0));
  }
  if (aUri == nullptr || !aUri->IsString() || aUri->GetStringLength() == 0)
  {
    return 0;
  }
  const size_t aUriLen = aUri->GetStringLength();
  if (const size_t aPrefixLen = base64PrefixLength(aUri->GetString(), aUriLen))
  {
    return int64_t((aUriLen - aPrefixLen) * 3 / 4);
  }
  return fileBytes(myFolder + TCollection_AsciiString(aUri->GetString()));
}

Handle(GltfReaderContext::GltfIFStream) GltfReaderContext::cachedStream(const TCollection_AsciiString& thePath)
{
  if (const Handle(GltfIFStream)* aCached = myStreams.Seek(thePath))
  {
    return *aCached;
  }
  // One open file per buffer file: a process has few descriptors to spare.
  if (myStreams.Extent() > THE_MAX_CACHED_STREAMS)
  {
    myStreams.Clear();
  }
  Handle(GltfIFStream) aStream = new GltfIFStream();
  myStreams.Bind(thePath, aStream);
  aStream->Open(thePath);
  return aStream;
}

TCollection_AsciiString GltfReaderContext::fileRefusal(const TCollection_AsciiString& theShown,
                                                       const TCollection_AsciiString& thePath)
{
  int anErrno = 0;
  const TCollection_AsciiString aQuoted = TCollection_AsciiString("refers to '") + theShown + "', which ";
  switch (ModelFile::Check(thePath, &anErrno))
  {
  case ModelFile::Access::Missing:
    return TCollection_AsciiString("refers to non-existing file '") + theShown + "'.";
  case ModelFile::Access::Folder:
    return aQuoted + "is a folder.";
  case ModelFile::Access::NotRegular:
    return aQuoted + "is not a regular file.";
  case ModelFile::Access::PermissionDenied:
    return aQuoted + "cannot be read: permission denied.";
  case ModelFile::Access::Unreadable:
    return aQuoted + "cannot be read: " + std::strerror(anErrno) + ".";
  case ModelFile::Access::Readable:
    break;
  }
  // Readable now, but it did not open when it was read.
  return aQuoted + "could not be opened.";
}

const GltfReaderContext::DecodedBuffer& GltfReaderContext::decodedBuffer(const TCollection_AsciiString& theBufferId,
                                                                         const char* theStr, size_t theLen)
{
  // Every accessor of an embedded buffer reads from one decoded copy.
  if (const DecodedBuffer* aCached = myDecoded.Seek(theBufferId))
  {
    return *aCached;
  }
  DecodedBuffer aDecoded;
  aDecoded.Data = decodeBase64(theStr, theLen, &aDecoded.Size);
  if (aDecoded.Data.IsNull())
  {
    CadImport::SendReadFailure("Fail to allocate memory.", myPath, true);
  }
  return *myDecoded.Bound(theBufferId, aDecoded);
}

bool GltfReaderContext::parseBuffer(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                                    const JsonValue& theBuffer, const GltfAccessor& theAccessor,
                                    const GltfBufferView& theView, GltfArrayType theType, int theMode)
{
  const TCollection_AsciiString aPrefix = myErrorPrefix + "Buffer '" + theId;
  // Offsets past the end of the data leave nothing to read: the read then
  // fails on the bytes present instead of seeking beyond the file.
  int64_t aStart = 0;
  const bool isStartValid = !__builtin_add_overflow(theAccessor.ByteOffset, theView.ByteOffset, &aStart);
  const JsonValue* aUri = objectMember(&theBuffer, "uri");

  if (myIsBinary && (theId == "binary_glTF" || aUri == nullptr))
  {
    const Handle(GltfIFStream) aStream = cachedStream(myPath);
    if (!aStream->Stream.is_open() || !aStream->Stream.good())
    {
      aStream->Stream.close();
      CadImport::SendMessage(aPrefix + "' " + fileRefusal(myPath, myPath), Message_Fail);
      return false;
    }
    const int64_t aBodySize = aStream->Size - myBinBodyOffset;
    int64_t anAvailable = 0;
    if (isStartValid && aStart < aBodySize)
    {
      aStream->Stream.seekg(std::streamoff(aStart + myBinBodyOffset));
      if (!aStream->Stream.good())
      {
        aStream->Stream.close();
        CadImport::SendMessage(aPrefix + "' refers to non-existing location.", Message_Fail);
        return false;
      }
      anAvailable = aBodySize - aStart;
    }
    return readBufferData(theMesh, theId, theAccessor, aStream->Stream, anAvailable, theType, theMode);
  }

  if (aUri == nullptr || !aUri->IsString() || aUri->GetStringLength() == 0)
  {
    CadImport::SendMessage(aPrefix + "' does not define uri.", Message_Fail);
    return false;
  }

  const char* aUriText = aUri->GetString();
  const size_t aUriLen = aUri->GetStringLength();
  if (const size_t aPrefixLen = base64PrefixLength(aUriText, aUriLen))
  {
    const DecodedBuffer& aData = decodedBuffer(theId, aUriText + aPrefixLen, aUriLen - aPrefixLen);
    if (aData.Data.IsNull())
    {
      return false;
    }
    Standard_ArrayStreamBuffer aStreamBuf(reinterpret_cast<const char*>(aData.Data->Data()), aData.Size);
    std::istream aStream(&aStreamBuf);
    int64_t anAvailable = 0;
    if (isStartValid && aStart < int64_t(aData.Size))
    {
      aStream.seekg(std::streamoff(aStart));
      anAvailable = int64_t(aData.Size) - aStart;
    }
    return readBufferData(theMesh, theId, theAccessor, aStream, anAvailable, theType, theMode);
  }

  const TCollection_AsciiString anUriString(aUriText);
  const Handle(GltfIFStream) aStream = cachedStream(myFolder + anUriString);
  if (!aStream->Stream.is_open() || !aStream->Stream.good())
  {
    aStream->Stream.close();
    CadImport::SendMessage(aPrefix + "' " + fileRefusal(uriForMessage(anUriString), myFolder + anUriString),
                           Message_Fail);
    return false;
  }
  int64_t anAvailable = 0;
  if (isStartValid && aStart < aStream->Size)
  {
    aStream->Stream.seekg(std::streamoff(aStart));
    if (!aStream->Stream.good())
    {
      aStream->Stream.close();
      CadImport::SendMessage(aPrefix + "' refers to invalid location.", Message_Fail);
      return false;
    }
    anAvailable = aStream->Size - aStart;
  }
  return readBufferData(theMesh, theId, theAccessor, aStream->Stream, anAvailable, theType, theMode);
}

Handle(NCollection_Buffer) GltfReaderContext::decodeBase64(const char* theStr, size_t theLen, size_t* theDecodedSize)
{
  if (theDecodedSize != nullptr)
  {
    *theDecodedSize = 0;
  }
  const size_t aSize = theLen * 3 / 4;
  Handle(NCollection_Buffer) aBuffer = new NCollection_Buffer(NCollection_BaseAllocator::CommonBaseAllocator());
  bool isAllocated = aSize == 0;
  try
  {
    isAllocated = isAllocated || aBuffer->Allocate(aSize);
  }
  catch (const Standard_Failure&)
  {
    isAllocated = false;
  }
  catch (const std::bad_alloc&)
  {
    isAllocated = false;
  }
  if (!isAllocated)
  {
    // Null only when memory ran out: the caller, which knows the file, says so.
    return Handle(NCollection_Buffer)();
  }

  // Groups of four characters; a character outside the alphabet keeps its
  // place in the group and yields no bits. A group writes at most three
  // bytes and a partial group fewer, so the output never exceeds aSize.
  Standard_Byte* aData = aBuffer->ChangeData();
  size_t aWritten = 0;
  for (size_t aGroup = 0; aGroup < theLen; aGroup += 4)
  {
    int aValues[4];
    for (size_t anIter = 0; anIter < 4; ++anIter)
    {
      aValues[anIter] = aGroup + anIter < theLen ? base64Value(theStr[aGroup + anIter]) : -1;
    }
    const unsigned aA = aValues[0] < 0 ? 0u : unsigned(aValues[0]);
    const unsigned aB = aValues[1] < 0 ? 0u : unsigned(aValues[1]);
    const unsigned aC = aValues[2] < 0 ? 0u : unsigned(aValues[2]);
    const unsigned aD = aValues[3] < 0 ? 0u : unsigned(aValues[3]);
    if (aValues[1] >= 0)
    {
      aData[aWritten++] = Standard_Byte(((aA << 2) | ((aB >> 4) & 0x3)) & 0xFF);
    }
    if (aValues[2] >= 0)
    {
      aData[aWritten++] = Standard_Byte(((aB << 4) | ((aC >> 2) & 0xF)) & 0xFF);
    }
    if (aValues[3] >= 0)
    {
      aData[aWritten++] = Standard_Byte(((aC << 6) | (aD & 0x3F)) & 0xFF);
    }
  }
  // Padding leaves the end of the buffer unwritten: never hand out
  // uninitialised bytes.
  if (aWritten < aSize)
  {
    std::memset(aData + aWritten, 0, aSize - aWritten);
  }
  if (theDecodedSize != nullptr)
  {
    *theDecodedSize = aWritten;
  }
  return aBuffer;
}
