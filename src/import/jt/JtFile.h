#ifndef VMX_IMPORT_JTFILE_H
#define VMX_IMPORT_JTFILE_H

// The container of a JT file: the version header, the table of contents
// and the segments it points at, with whole-segment zlib compression undone.
// Every offset and length from the file is checked against the file's size
// before anything is read or allocated.

#include "import/jt/JtBytes.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

//! The fixed header at the start of a JT file.
struct JtFileHeader
{
  std::string Version; //!< "M.n" as written after "Version "
  int MajorVersion = 0;
  bool IsBigEndian = false;
  uint64_t TocOffset = 0;
  JtGuid LsgSegmentId;
  size_t Size = 0; //!< bytes of the header in the file
};

//! One entry of the table of contents.
struct JtTocEntry
{
  JtGuid SegmentId;
  uint64_t Offset = 0;
  uint32_t Length = 0; //!< whole segment, its 24-byte header included
  uint32_t Attributes = 0;

  int SegmentType() const { return int(Attributes >> 24); }
};

//! Segment types the reader tells apart.
enum JtSegmentType
{
  JtSegmentType_Lsg = 1,
  JtSegmentType_JtBrep = 2,
  JtSegmentType_Pmi = 3,
  JtSegmentType_MetaData = 4,
  JtSegmentType_Shape = 6,
  JtSegmentType_ShapeLod0 = 7,
  JtSegmentType_ShapeLod9 = 16,
  JtSegmentType_XtBrep = 17,
  JtSegmentType_Wireframe = 18
};

//! Reading of the JT container; one open file per object.
class JtFile
{
public:
  //! Bytes of the version text at the start of the file.
  static const size_t THE_VERSION_SIZE = 80;
  //! Bytes of a segment header (GUID, type, length).
  static const size_t THE_SEGMENT_HEADER_SIZE = 24;

  //! Parses the header from the file's first bytes (at least 80). The
  //! version is read for every JT version; the rest of the header only
  //! where the layout is known (8, 9, 10). False with an error otherwise.
  static bool ParseHeader(const uint8_t* theData, size_t theSize, JtFileHeader& theHeader, std::string& theError);

  //! Parses the table of contents at the cursor. Segments that lie past the
  //! end of a file of theFileSize bytes are kept: a file cut short still
  //! has the segments before its end (see LiesInside).
  static bool ParseToc(JtByteCursor& theCursor, int theMajorVersion, uint64_t theFileSize,
                       std::vector<JtTocEntry>& theToc, std::string& theError);

  //! True for the segment types that may be compressed as a whole.
  static bool IsCompressible(int theSegmentType);

  //! The data of a whole segment (theSegment holds its header too): the
  //! header is checked against the entry and a compressed segment is
  //! inflated. theData receives the bytes after the 24-byte header (and
  //! after the compression fields of a compressible segment).
  static bool SegmentData(const uint8_t* theSegment, size_t theSize, const JtTocEntry& theEntry, bool theBigEndian,
                          std::vector<uint8_t>& theData, std::string& theError);

  //! The same without copying a segment that is not compressed: theData
  //! then points into theSegment, otherwise at theInflated.
  static bool SegmentView(const uint8_t* theSegment, size_t theSize, const JtTocEntry& theEntry, bool theBigEndian,
                          std::vector<uint8_t>& theInflated, const uint8_t*& theData, size_t& theDataSize,
                          std::string& theError);

  //! Inflates a zlib stream; false when it is damaged or would exceed theLimit bytes.
  static bool Inflate(const uint8_t* theData, size_t theSize, size_t theLimit, std::vector<uint8_t>& theResult,
                      std::string& theError);

public:
  JtFile() = default;
  ~JtFile();
  JtFile(const JtFile&) = delete;
  JtFile& operator=(const JtFile&) = delete;

  //! Opens the file and reads its header; for JT 8 files also the table
  //! of contents. False with an error (the header stays readable after a
  //! version that is not 8, for the caller's message).
  bool Open(const std::string& thePath, std::string& theError);

  //! Files up to this size are read whole at once: later reads of their
  //! segments, from any thread, take no further calls to the system.
  static const uint64_t THE_WHOLE_FILE_BYTES = uint64_t(1) << 20;

  const JtFileHeader& Header() const { return myHeader; }

  //! The whole file, when it was read at once (see THE_WHOLE_FILE_BYTES).
  const std::shared_ptr<const std::vector<uint8_t>>& Bytes() const { return myBytes; }
  const std::vector<JtTocEntry>& Toc() const { return myToc; }
  uint64_t FileSize() const { return myFileSize; }

  //! False when the file ends before the segment does.
  bool LiesInside(const JtTocEntry& theEntry) const
  {
    return theEntry.Offset <= myFileSize && theEntry.Length <= myFileSize - theEntry.Offset;
  }

  //! The entry of the segment; null when the table has none.
  const JtTocEntry* FindSegment(const JtGuid& theId) const;

  //! The bytes of the whole segment, header included, as stored.
  bool ReadSegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError);

  //! The segment's data (see SegmentData).
  bool ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theData, std::string& theError);

private:
  bool readAt(uint64_t theOffset, void* theDst, size_t theSize);

private:
  FILE* myFile = nullptr;
  std::shared_ptr<const std::vector<uint8_t>> myBytes;
  uint64_t myFileSize = 0;
  JtFileHeader myHeader;
  std::vector<JtTocEntry> myToc;
};

//! The GUID as text in the usual 8-4-4-4-12 form, for messages.
std::string JtGuidText(const JtGuid& theGuid);

#endif
