#ifndef VMX_VIEWER_CADSTORABLEOBJECT_H
#define VMX_VIEWER_CADSTORABLEOBJECT_H

#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <iosfwd>
#include <string>

//! Writes records of a document stream. A record is, little-endian and back
//! to back: int32 total length (this field included), int32 length and bytes
//! of the type name, int32 length and bytes of the object's name, payload.
class CadWriterContext
{
public:
  //! Writes one whole record; false when the stream failed.
  static bool WriteRecord(std::ostream& theStream, const TCollection_AsciiString& theType,
                          const TCollection_AsciiString& theName, const std::string& thePayload);

  static void AppendInt32(std::string& theBytes, std::int32_t theValue);
  static void AppendDouble(std::string& theBytes, double theValue);
};

//! Reads records of a document stream: the header here, the payload by the
//! object that the type name designates.
class CadReaderContext
{
public:
  //! Reads the header of the next record. False when the stream ends inside
  //! it, or when a length is negative or does not fit in the record's length.
  bool ReadRecordHeader(std::istream& theStream);

  //! Type name of the current record.
  const TCollection_AsciiString& RecordType() const { return myType; }
  //! Object name of the current record.
  const TCollection_AsciiString& RecordName() const { return myName; }
  //! Total length of the current record, its length field included.
  std::int64_t RecordLength() const { return myLength; }
  //! Bytes of the current record read so far (its header).
  std::int64_t ConsumedBytes() const { return myConsumed; }

  static bool ReadInt32(std::istream& theStream, std::int32_t& theValue);
  static bool ReadDouble(std::istream& theStream, double& theValue);

private:
  TCollection_AsciiString myType;
  TCollection_AsciiString myName;
  std::int64_t myLength = 0;
  std::int64_t myConsumed = 0;
};

//! An object that writes itself as one record of a document stream and reads
//! itself back from one.
class CadStorableObject
{
public:
  virtual ~CadStorableObject() = default;

  //! Writes the whole record; true when the stream is good afterwards.
  virtual bool Store(std::ostream& theStream, CadWriterContext& theContext) const = 0;

  //! Reads the payload of the record whose header theContext has just read;
  //! false leaves the object unchanged.
  virtual bool Restore(std::istream& theStream, CadReaderContext& theContext) = 0;
};

#endif
