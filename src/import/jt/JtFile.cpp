#include "import/jt/JtFile.h"

#include "import/ModelFile.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <climits>

namespace
{
  //! Most bytes an inflated segment may take: far above any real LSG, well
  //! below what a hostile stream could make us allocate.
  const size_t THE_INFLATE_LIMIT = size_t(1) << 30;

  std::string toText(uint64_t theValue) { return std::to_string(theValue); }
} // namespace

std::string JtGuidText(const JtGuid& theGuid)
{
  char aText[40];
  std::snprintf(aText, sizeof(aText), "%08" PRIx32 "-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", theGuid.Data1,
                unsigned(theGuid.Data2), unsigned(theGuid.Data3), theGuid.Data4[0], theGuid.Data4[1], theGuid.Data4[2],
                theGuid.Data4[3], theGuid.Data4[4], theGuid.Data4[5], theGuid.Data4[6], theGuid.Data4[7]);
  return aText;
}

bool JtFile::ParseHeader(const uint8_t* theData, size_t theSize, JtFileHeader& theHeader, std::string& theError)
{
  theHeader = JtFileHeader();
  if (theData == nullptr || theSize < THE_VERSION_SIZE)
  {
    theError = "the file is too short to be a JT file";
    return false;
  }
  // "Version M.n" and a comment, padded either with blanks alone or with
  // blanks and a line-end tail: only the text after "Version " matters.
  const std::string aText(reinterpret_cast<const char*>(theData), THE_VERSION_SIZE);
  static const char THE_PREFIX[] = "Version ";
  if (aText.compare(0, sizeof(THE_PREFIX) - 1, THE_PREFIX) != 0)
  {
    theError = "the file has no JT version text";
    return false;
  }
  size_t aPos = sizeof(THE_PREFIX) - 1;
  const size_t aStart = aPos;
  int aMajor = 0;
  while (aPos < aText.size() && std::isdigit(static_cast<unsigned char>(aText[aPos])) && aPos - aStart < 4)
  {
    aMajor = aMajor * 10 + (aText[aPos] - '0');
    ++aPos;
  }
  if (aPos == aStart)
  {
    theError = "the file has no JT version number";
    return false;
  }
  if (aPos < aText.size() && aText[aPos] == '.')
  {
    ++aPos;
    while (aPos < aText.size() && std::isdigit(static_cast<unsigned char>(aText[aPos])) && aPos - aStart < 9)
    {
      ++aPos;
    }
  }
  theHeader.Version = aText.substr(aStart, aPos - aStart);
  if (!theHeader.Version.empty() && theHeader.Version.back() == '.')
  {
    theHeader.Version.pop_back();
  }
  theHeader.MajorVersion = aMajor;
  if (aMajor < 8 || aMajor > 10)
  {
    // The rest of the layout is unknown: the caller reports the version.
    theHeader.Size = THE_VERSION_SIZE;
    return true;
  }

  JtByteCursor aCursor(theData, theSize, false);
  aCursor.Seek(THE_VERSION_SIZE);
  const uint8_t anOrder = aCursor.U8();
  if (!aCursor.Failed() && anOrder > 1)
  {
    theError = "the byte order field holds " + toText(anOrder) + " instead of 0 or 1";
    return false;
  }
  theHeader.IsBigEndian = anOrder == 1;
  aCursor.SetBigEndian(theHeader.IsBigEndian);
  aCursor.I32(); // reserved file attributes
  if (aMajor >= 10)
  {
    theHeader.TocOffset = aCursor.U64();
  }
  else
  {
    const int32_t anOffset = aCursor.I32();
    if (anOffset < 0)
    {
      aCursor.Fail();
    }
    theHeader.TocOffset = uint64_t(std::max(anOffset, 0));
  }
  theHeader.LsgSegmentId = aCursor.Guid();
  if (aCursor.Failed())
  {
    theError = "the file header is cut short or damaged";
    return false;
  }
  theHeader.Size = aCursor.Position();
  return true;
}

bool JtFile::ParseToc(JtByteCursor& theCursor, int theMajorVersion, uint64_t theFileSize,
                      std::vector<JtTocEntry>& theToc, std::string& theError)
{
  theToc.clear();
  const bool isWide = theMajorVersion >= 10;
  const size_t anEntrySize = isWide ? 32 : 28;
  const int32_t aNb = theCursor.I32();
  if (!theCursor.HasRoom(aNb, anEntrySize))
  {
    theError = "the table of contents is cut short or damaged";
    return false;
  }
  theToc.reserve(size_t(aNb));
  for (int32_t anIndex = 0; anIndex < aNb; ++anIndex)
  {
    JtTocEntry anEntry;
    anEntry.SegmentId = theCursor.Guid();
    if (isWide)
    {
      anEntry.Offset = theCursor.U64();
    }
    else
    {
      const int32_t anOffset = theCursor.I32();
      anEntry.Offset = anOffset < 0 ? UINT64_MAX : uint64_t(anOffset);
    }
    const int32_t aLength = theCursor.I32();
    anEntry.Attributes = theCursor.U32();
    if (theCursor.Failed())
    {
      theError = "the table of contents is cut short or damaged";
      return false;
    }
    anEntry.Length = uint32_t(aLength);
    // A segment past the end is no fault of the table: the file may be cut
    // short after it. Reading that segment fails on its own.
    if (aLength < int32_t(THE_SEGMENT_HEADER_SIZE) || anEntry.Offset == UINT64_MAX)
    {
      theError = "segment " + JtGuidText(anEntry.SegmentId) + " lies outside the file (offset "
                 + (anEntry.Offset == UINT64_MAX ? std::string("negative") : toText(anEntry.Offset)) + ", length "
                 + std::to_string(aLength) + ", file size " + toText(theFileSize) + ")";
      return false;
    }
    theToc.push_back(anEntry);
  }
  return true;
}

bool JtFile::IsCompressible(int theSegmentType)
{
  switch (theSegmentType)
  {
  case JtSegmentType_Lsg:
  case JtSegmentType_JtBrep:
  case JtSegmentType_Pmi:
  case JtSegmentType_MetaData:
  case JtSegmentType_XtBrep:
  case JtSegmentType_Wireframe:
    return true;
  default:
    return false;
  }
}

bool JtFile::Inflate(const uint8_t* theData, size_t theSize, size_t theLimit, std::vector<uint8_t>& theResult,
                     std::string& theError)
{
  theResult.clear();
  z_stream aStream{};
  if (inflateInit(&aStream) != Z_OK)
  {
    theError = "the decompressor cannot start";
    return false;
  }
  aStream.next_in = const_cast<Bytef*>(theData);
  aStream.avail_in = uInt(std::min<size_t>(theSize, UINT_MAX));
  size_t aProduced = 0;
  int aStatus = Z_OK;
  while (aStatus == Z_OK)
  {
    if (aProduced == theResult.size())
    {
      if (theResult.size() >= theLimit)
      {
        inflateEnd(&aStream);
        theError = "the compressed data expands beyond " + toText(theLimit) + " bytes";
        return false;
      }
      // Grows with the output, never ahead of it by more than what was produced.
      theResult.resize(std::min(theLimit, std::max<size_t>(theResult.size() * 2, std::max<size_t>(theSize * 2, 4096))));
    }
    aStream.next_out = theResult.data() + aProduced;
    aStream.avail_out = uInt(std::min<size_t>(theResult.size() - aProduced, UINT_MAX));
    aStatus = inflate(&aStream, Z_NO_FLUSH);
    aProduced = theResult.size() - aStream.avail_out;
    if (aStatus == Z_BUF_ERROR && (aStream.avail_in > 0 || aStream.avail_out == 0))
    {
      aStatus = Z_OK; // only the output was full
    }
  }
  inflateEnd(&aStream);
  if (aStatus != Z_STREAM_END)
  {
    theError = aStatus == Z_BUF_ERROR ? "the compressed data is cut short" : "the compressed data is damaged";
    theResult.clear();
    return false;
  }
  theResult.resize(aProduced);
  return true;
}

bool JtFile::SegmentData(const uint8_t* theSegment, size_t theSize, const JtTocEntry& theEntry, bool theBigEndian,
                         std::vector<uint8_t>& theData, std::string& theError)
{
  std::vector<uint8_t> anInflated;
  const uint8_t* aData = nullptr;
  size_t aSize = 0;
  theData.clear();
  if (!SegmentView(theSegment, theSize, theEntry, theBigEndian, anInflated, aData, aSize, theError))
  {
    return false;
  }
  if (aData == anInflated.data())
  {
    theData.swap(anInflated);
  }
  else
  {
    theData.assign(aData, aData + aSize);
  }
  return true;
}

bool JtFile::SegmentView(const uint8_t* theSegment, size_t theSize, const JtTocEntry& theEntry, bool theBigEndian,
                         std::vector<uint8_t>& theInflated, const uint8_t*& theData, size_t& theDataSize,
                         std::string& theError)
{
  theData = nullptr;
  theDataSize = 0;
  JtByteCursor aCursor(theSegment, theSize, theBigEndian);
  const JtGuid anId = aCursor.Guid();
  const int32_t aType = aCursor.I32();
  const int32_t aLength = aCursor.I32();
  // Named in messages only: the text is made when one is written.
  const auto aName = [&]() { return "segment " + JtGuidText(theEntry.SegmentId); };
  if (aCursor.Failed())
  {
    theError = aName() + " is cut short";
    return false;
  }
  if (anId != theEntry.SegmentId)
  {
    theError = aName() + " starts with the id " + JtGuidText(anId) + " instead of its own";
    return false;
  }
  if (aLength < int32_t(THE_SEGMENT_HEADER_SIZE) || uint32_t(aLength) != theEntry.Length || size_t(aLength) > theSize)
  {
    theError = aName() + " has the length " + std::to_string(aLength) + " where the table of contents says "
               + toText(theEntry.Length);
    return false;
  }
  aCursor = JtByteCursor(theSegment, size_t(aLength), theBigEndian);
  aCursor.Seek(THE_SEGMENT_HEADER_SIZE);
  if (!IsCompressible(aType))
  {
    theData = theSegment + THE_SEGMENT_HEADER_SIZE;
    theDataSize = size_t(aLength) - THE_SEGMENT_HEADER_SIZE;
    return true;
  }
  const uint32_t aFlag = aCursor.U32();
  const int32_t aCompressed = aCursor.I32();
  const uint8_t anAlgorithm = aCursor.U8();
  if (aCursor.Failed())
  {
    theError = aName() + " is cut short in its compression fields";
    return false;
  }
  if (aFlag != 2 || anAlgorithm == 1)
  {
    theData = theSegment + aCursor.Position();
    theDataSize = size_t(aLength) - aCursor.Position();
    return true;
  }
  if (anAlgorithm != 2)
  {
    theError = aName() + " uses compression algorithm " + toText(anAlgorithm) + ", which this reader does not know";
    return false;
  }
  // The stored length counts the algorithm byte.
  if (aCompressed < 1 || !aCursor.HasRoom(int64_t(aCompressed) - 1, 1))
  {
    theError = aName() + " has the compressed length " + std::to_string(aCompressed) + ", past its end";
    return false;
  }
  std::string anInflateError;
  if (!Inflate(theSegment + aCursor.Position(), size_t(aCompressed - 1), THE_INFLATE_LIMIT, theInflated,
               anInflateError))
  {
    theError = aName() + ": " + anInflateError;
    return false;
  }
  theData = theInflated.data();
  theDataSize = theInflated.size();
  return true;
}

JtFile::~JtFile()
{
  if (myFile != nullptr)
  {
    std::fclose(myFile);
  }
}

bool JtFile::readAt(uint64_t theOffset, void* theDst, size_t theSize)
{
  if (myBytes)
  {
    if (theOffset > myFileSize || theSize > myFileSize - theOffset)
    {
      return false;
    }
    std::copy(myBytes->data() + theOffset, myBytes->data() + theOffset + theSize, static_cast<uint8_t*>(theDst));
    return true;
  }
  if (myFile == nullptr || theOffset > myFileSize || theSize > myFileSize - theOffset || theOffset > uint64_t(INT64_MAX)
      || fseeko(myFile, off_t(theOffset), SEEK_SET) != 0)
  {
    return false;
  }
  return theSize == 0 || std::fread(theDst, 1, theSize, myFile) == theSize;
}

bool JtFile::Open(const std::string& thePath, std::string& theError)
{
  myToc.clear();
  myHeader = JtFileHeader();
  myBytes.reset();
  if (myFile != nullptr)
  {
    std::fclose(myFile);
  }
  // A FIFO or device in place of the file is refused without waiting on it.
  int64_t aSize = 0;
  myFile = ModelFile::OpenFile(TCollection_AsciiString(thePath.c_str()), &aSize);
  if (myFile == nullptr)
  {
    theError = "the file cannot be opened";
    return false;
  }
  myFileSize = uint64_t(aSize);
  if (myFileSize <= THE_WHOLE_FILE_BYTES)
  {
    const std::shared_ptr<std::vector<uint8_t>> aBytes = std::make_shared<std::vector<uint8_t>>(size_t(myFileSize));
    if (std::fread(aBytes->data(), 1, aBytes->size(), myFile) == aBytes->size())
    {
      myBytes = aBytes;
      std::fclose(myFile);
      myFile = nullptr;
    }
    else if (std::fseek(myFile, 0, SEEK_SET) != 0)
    {
      theError = "the file cannot be read";
      return false;
    }
  }
  uint8_t aHead[128];
  const size_t aHeadSize = size_t(std::min<uint64_t>(myFileSize, sizeof(aHead)));
  if (!readAt(0, aHead, aHeadSize))
  {
    theError = "the file cannot be read";
    return false;
  }
  if (!ParseHeader(aHead, aHeadSize, myHeader, theError))
  {
    return false;
  }
  if (myHeader.MajorVersion != 8)
  {
    return true;
  }
  // The entry count first, then the entries it announces, if they fit.
  uint8_t aCount[4];
  if (!readAt(myHeader.TocOffset, aCount, 4))
  {
    theError = "the table of contents lies outside the file (offset " + toText(myHeader.TocOffset) + ", file size "
               + toText(myFileSize) + ")";
    return false;
  }
  JtByteCursor aCountCursor(aCount, 4, myHeader.IsBigEndian);
  const int32_t aNb = aCountCursor.I32();
  const uint64_t aTocSize = 4 + uint64_t(std::max(aNb, 0)) * 28;
  if (aNb < 0 || aTocSize > myFileSize - myHeader.TocOffset)
  {
    theError = "the table of contents announces " + std::to_string(aNb) + " segments, more than the file holds";
    return false;
  }
  std::vector<uint8_t> aTocBytes(static_cast<size_t>(aTocSize));
  if (!readAt(myHeader.TocOffset, aTocBytes.data(), aTocBytes.size()))
  {
    theError = "the table of contents cannot be read";
    return false;
  }
  JtByteCursor aCursor(aTocBytes.data(), aTocBytes.size(), myHeader.IsBigEndian);
  return ParseToc(aCursor, myHeader.MajorVersion, myFileSize, myToc, theError);
}

const JtTocEntry* JtFile::FindSegment(const JtGuid& theId) const
{
  for (const JtTocEntry& anEntry : myToc)
  {
    if (anEntry.SegmentId == theId)
    {
      return &anEntry;
    }
  }
  return nullptr;
}

bool JtFile::ReadSegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError)
{
  theBytes.clear();
  if (!LiesInside(theEntry))
  {
    theError = "segment " + JtGuidText(theEntry.SegmentId) + " lies outside the file (offset " + toText(theEntry.Offset)
               + ", length " + toText(theEntry.Length) + ", file size " + toText(myFileSize) + ")";
    return false;
  }
  theBytes.resize(theEntry.Length);
  if (!readAt(theEntry.Offset, theBytes.data(), theBytes.size()))
  {
    theError = "segment " + JtGuidText(theEntry.SegmentId) + " cannot be read";
    theBytes.clear();
    return false;
  }
  return true;
}

bool JtFile::ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theData, std::string& theError)
{
  std::vector<uint8_t> aBytes;
  return ReadSegmentBytes(theEntry, aBytes, theError)
         && SegmentData(aBytes.data(), aBytes.size(), theEntry, myHeader.IsBigEndian, theData, theError);
}
