#include "viewer/CadStorableObject.h"

#include <cstring>
#include <istream>
#include <ostream>

namespace
{
  void appendLittleEndian(std::string& theBytes, std::uint64_t theValue, int theSize)
  {
    for (int aByte = 0; aByte < theSize; ++aByte)
    {
      theBytes.push_back(char((theValue >> (8 * aByte)) & 0xFF));
    }
  }

  bool readLittleEndian(std::istream& theStream, std::uint64_t& theValue, int theSize)
  {
    unsigned char aBytes[8] = {};
    if (!theStream.read(reinterpret_cast<char*>(aBytes), theSize))
    {
      return false;
    }
    theValue = 0;
    for (int aByte = theSize - 1; aByte >= 0; --aByte)
    {
      theValue = (theValue << 8) | aBytes[aByte];
    }
    return true;
  }

  //! A length-prefixed text of at most theMaxLength bytes.
  bool readText(std::istream& theStream, std::int64_t theMaxLength, TCollection_AsciiString& theText,
                std::int64_t& theConsumed)
  {
    std::int32_t aLength = 0;
    if (!CadReaderContext::ReadInt32(theStream, aLength))
    {
      return false;
    }
    theConsumed += 4;
    // The length comes from the file: never allocate more than the record holds.
    if (aLength < 0 || aLength > theMaxLength - theConsumed)
    {
      return false;
    }
    std::string aBytes(size_t(aLength), '\0');
    if (aLength > 0 && !theStream.read(&aBytes[0], aLength))
    {
      return false;
    }
    theConsumed += aLength;
    theText = TCollection_AsciiString(aBytes.c_str());
    return true;
  }
}

void CadWriterContext::AppendInt32(std::string& theBytes, std::int32_t theValue)
{
  appendLittleEndian(theBytes, std::uint32_t(theValue), 4);
}

void CadWriterContext::AppendDouble(std::string& theBytes, double theValue)
{
  std::uint64_t aBits = 0;
  std::memcpy(&aBits, &theValue, sizeof(aBits));
  appendLittleEndian(theBytes, aBits, 8);
}

bool CadWriterContext::WriteRecord(std::ostream& theStream, const TCollection_AsciiString& theType,
                                   const TCollection_AsciiString& theName, const std::string& thePayload)
{
  // Built whole in memory: the length is known before anything is written,
  // and the stream need not be seekable.
  std::string aRecord;
  AppendInt32(aRecord, 0);
  AppendInt32(aRecord, theType.Length());
  aRecord.append(theType.ToCString(), size_t(theType.Length()));
  AppendInt32(aRecord, theName.Length());
  aRecord.append(theName.ToCString(), size_t(theName.Length()));
  aRecord += thePayload;
  std::string aLength;
  AppendInt32(aLength, std::int32_t(aRecord.size()));
  aRecord.replace(0, 4, aLength);
  theStream.write(aRecord.data(), std::streamsize(aRecord.size()));
  return theStream.good();
}

bool CadReaderContext::ReadInt32(std::istream& theStream, std::int32_t& theValue)
{
  std::uint64_t aBits = 0;
  if (!readLittleEndian(theStream, aBits, 4))
  {
    return false;
  }
  theValue = std::int32_t(std::uint32_t(aBits));
  return true;
}

bool CadReaderContext::ReadDouble(std::istream& theStream, double& theValue)
{
  std::uint64_t aBits = 0;
  if (!readLittleEndian(theStream, aBits, 8))
  {
    return false;
  }
  std::memcpy(&theValue, &aBits, sizeof(theValue));
  return true;
}

bool CadReaderContext::ReadRecordHeader(std::istream& theStream)
{
  myType.Clear();
  myName.Clear();
  myLength = 0;
  myConsumed = 0;
  std::int32_t aLength = 0;
  if (!ReadInt32(theStream, aLength) || aLength < 12)
  {
    return false;
  }
  myLength = aLength;
  myConsumed = 4;
  return readText(theStream, myLength, myType, myConsumed) && readText(theStream, myLength, myName, myConsumed);
}
