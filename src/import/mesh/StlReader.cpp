#include "import/mesh/StlReader.h"

#include "import/BufferedFileReader.h"
#include "import/ImportOptionIds.h"
#include "import/NumberText.h"
#include "import/ReadProgress.h"
#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_MergeNodesTool.h"
#include "mesh/MeshData_NodeFilter.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressScope.hxx>
#include <Standard_CLocaleSentry.hxx>
#include <Standard_CString.hxx>
#include <TopoDS_Face.hxx>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(StlReader, CadImportMesh)

namespace
{
  const char* const THE_SMOOTH_ANGLE_OPTION = ImportOptionIds::ReadStlSmoothangle2;
  const char* const THE_UNIT_OPTION = ImportOptionIds::ReadStlUnit;
  const char* const THE_CORRUPTED = "File is corrupted or not in STL format!\n";

  const int THE_HEADER_SIZE = 84;
  //! Bytes of the header that hold text; the next four are the triangle count.
  const int THE_HEADER_TEXT_SIZE = 80;
  const int THE_RECORD_SIZE = 50;
  //! Records read at once: 4050 bytes.
  const int THE_RECORDS_PER_CHUNK = 81;
  //! How many records ahead the node lookups are prefetched.
  const size_t THE_PREFETCH_RECORDS = 4;
  //! Binary progress and user break are looked at once per this many records.
  const int64_t THE_BINARY_STEP = 2048;
  //! Bytes after the header inspected to tell text from binary.
  const int THE_PROBE_SIZE = 128;
  const int THE_LINE_SIZE = 4096;
  //! Longest comment kept from the first line of a text file.
  const size_t THE_MAX_COMMENT = THE_LINE_SIZE - 1;

  typedef NCollection_Vec3<float> Vec3f;

  TCollection_AsciiString toText(int64_t theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  bool isBlank(char theChar) { return std::isspace(static_cast<unsigned char>(theChar)) != 0; }

  //! First character of the line that is not white space; null for a blank line.
  const char* firstNonBlank(const char* theLine)
  {
    for (; *theLine != '\0'; ++theLine)
    {
      if (!isBlank(*theLine))
      {
        return theLine;
      }
    }
    return nullptr;
  }

  //! True when the text begins with the keyword written all in lower case or
  //! all in upper case; the comparison stops at the first difference, so it
  //! never reads past the text's NUL.
  bool isKeyword(const char* theText, const char* theLower)
  {
    size_t aPos = 0;
    while (theLower[aPos] != '\0' && theText[aPos] == theLower[aPos])
    {
      ++aPos;
    }
    if (theLower[aPos] == '\0')
    {
      return true;
    }
    for (aPos = 0; theLower[aPos] != '\0'; ++aPos)
    {
      if (theText[aPos] != static_cast<char>(std::toupper(static_cast<unsigned char>(theLower[aPos]))))
      {
        return false;
      }
    }
    return true;
  }

  //! A little-endian float of a binary record, wherever it lies in the buffer.
  float readFloatLE(const unsigned char* theBytes)
  {
    const uint32_t aBits = uint32_t(theBytes[0]) | (uint32_t(theBytes[1]) << 8) | (uint32_t(theBytes[2]) << 16)
                           | (uint32_t(theBytes[3]) << 24);
    float aValue = 0.0f;
    std::memcpy(&aValue, &aBits, sizeof(aValue));
    return aValue;
  }

  //! False when a coordinate, once scaled, is not a number a view can hold
  //! (see MeshData_NodeFilter): such a node would poison every bounding box.
  bool isSoundTriangle(const Vec3f (&theNodes)[3], double theScale)
  {
    for (const Vec3f& aNode : theNodes)
    {
      // Scaled as the merge tool will store it: an overflow becomes infinite.
      const Vec3f aStored(float(double(aNode.x()) * theScale), float(double(aNode.y()) * theScale),
                          float(double(aNode.z()) * theScale));
      if (!MeshData_NodeFilter::IsSound(aStored))
      {
        return false;
      }
    }
    return true;
  }

  //! False when a coordinate of the record is not one a model holds: beyond
  //! 1e20, or not zero yet below 1e-20. Bytes that are no STL at all (an
  //! image, compressed data) read as such floats almost everywhere, while
  //! every record of a real model, however damaged, holds none.
  bool isPlausibleTriangle(const Vec3f (&theNodes)[3])
  {
    for (const Vec3f& aNode : theNodes)
    {
      for (int aCoord = 0; aCoord < 3; ++aCoord)
      {
        const float aValue = std::abs(aNode[aCoord]);
        if (!(aValue <= 1e20f) || (aValue != 0.0f && aValue < 1e-20f))
        {
          return false;
        }
      }
    }
    return true;
  }

  //! True when the file starts with the signature of a common kind of file
  //! that is no STL (PNG, JPEG, ZIP, PDF): a binary STL's header is free
  //! text, but never one of these.
  bool hasForeignSignature(const unsigned char* theHeader)
  {
    static const char* const THE_SIGNATURES[] = {"\x89PNG\r\n\x1a\n", "\xFF\xD8\xFF", "PK\x03\x04", "%PDF-"};
    for (const char* aSignature : THE_SIGNATURES)
    {
      if (std::memcmp(theHeader, aSignature, std::strlen(aSignature)) == 0)
      {
        return true;
      }
    }
    return false;
  }

  void sendSkipped(int64_t theNbSkipped)
  {
    if (theNbSkipped > 0)
    {
      CadImport::SendDamageWarning(toText(theNbSkipped) + " invalid elements have been skipped in STL file!");
    }
  }

  //! Lines of a text STL file, read into one fixed buffer.
}

//! Lines of a text file, read one by one.
class StlReader::TextLines
{
public:
  explicit TextLines(FILE* theFile)
  : myFile(theFile)
  {
    myBuffer[0] = '\0';
  }

  //! The next line that is not blank, from its first non-blank character
  //! (line end included); null at the end of the file.
  const char* Next()
  {
    while (std::fgets(myBuffer, THE_LINE_SIZE, myFile) != nullptr)
    {
      if (const char* aText = firstNonBlank(myBuffer))
      {
        return aText;
      }
    }
    return nullptr;
  }

private:
  FILE* myFile;
  char myBuffer[THE_LINE_SIZE];
};

namespace
{
  //! Failure of a text facet: "expected but found" with the line, or an
  //! unexpected end of the file with the triangle count.
  bool failText(const char* theExpected, const char* theLine, int64_t theNbTriangles)
  {
    TCollection_AsciiString aText(THE_CORRUPTED);
    if (theLine != nullptr)
    {
      aText += TCollection_AsciiString(theExpected) + " is expected but found '" + theLine + "'";
    }
    else if (theExpected != nullptr)
    {
      aText += TCollection_AsciiString("Unexpected end of file while expecting ") + theExpected + " at element "
               + toText(theNbTriangles);
    }
    else
    {
      aText += TCollection_AsciiString("Unexpected end of file at element ") + toText(theNbTriangles);
    }
    CadImport::SendMessage(aText, Message_Fail);
    return false;
  }
} // namespace

StlReader::StlReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  mySmoothAngle(MeshData_MergeSmoothAngle_45),
  myPollSeconds(1.0)
{
  myScaleFactor = UnitsTools::UnitsScaleFactor(UnitsTools::StaticOptionUnits(THE_UNIT_OPTION),
                                               UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
  // An undeclared option reads as 0 (no merging) without a word: keep the default then.
  if (Interface_Static::IsPresent(THE_SMOOTH_ANGLE_OPTION))
  {
    const int aMode = Interface_Static::IVal(THE_SMOOTH_ANGLE_OPTION);
    if (aMode >= MeshData_MergeSmoothAngle_0 && aMode <= MeshData_MergeSmoothAngle_90)
    {
      mySmoothAngle = static_cast<MeshData_MergeSmoothAngle>(aMode);
    }
  }
}

StlReader::~StlReader() = default;

void StlReader::StaticInit()
{
  if (!Interface_Static::IsPresent(THE_SMOOTH_ANGLE_OPTION))
  {
    Interface_Static::Init("XSTL", THE_SMOOTH_ANGLE_OPTION, 'e', "");
    for (const char* aLine : {"enum 0", "eval 0", "eval 20", "eval 45", "eval 60", "eval 90"})
    {
      Interface_Static::Init("XSTL", THE_SMOOTH_ANGLE_OPTION, '&', aLine);
    }
    Interface_Static::SetCVal(THE_SMOOTH_ANGLE_OPTION, "45");
  }
  UnitsTools::DefineStaticUnitsOption("XSTL", THE_UNIT_OPTION, LengthUnit_MM);
}

opencascade::handle<MeshData_MergeNodesTool> StlReader::newMergeTool(int theNbExpected) const
{
  opencascade::handle<MeshData_MergeNodesTool> aTool =
    new MeshData_MergeNodesTool(myMesh.get(), mySmoothAngle, theNbExpected);
  aTool->ScaleFactor = myScaleFactor;
  // -1 (no budget) becomes all bits set: no limit.
  aTool->MemoryLimit = static_cast<uint64_t>(MemoryBudgetBytes());
  return aTool;
}

void StlReader::addCurrentMesh()
{
  if (!myMesh.IsNull() && myMesh->Nodes.Length() > 1)
  {
    myResultShapes.Append(MeshData_Data::MakeFace(myMesh));
  }
}

void StlReader::addComments(const char* theText, size_t theLength) const
{
  while (theLength > 0 && isBlank(theText[theLength - 1]))
  {
    --theLength;
  }
  if (theLength != 0)
  {
    AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments),
                TCollection_AsciiString(theText, int(theLength)));
  }
}

bool StlReader::perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  myMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, false);
  const Standard_CLocaleSentry aLocale;
  bool isRead = false;
  {
    BufferedFileReader aReader(thePath, 256);
    if (aReader.File() == nullptr)
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is not found!", Message_Fail);
    }
    else if (aReader.Size() <= 0)
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is empty!", Message_Fail);
    }
    else
    {
      isRead = readFile(aReader.File(), aReader.Size(), thePath, theRange);
    }
  }
  addCurrentMesh();
  return isRead;
}

bool StlReader::readFile(FILE* theFile, int64_t theFileSize, const TCollection_AsciiString& thePath,
                         const Message_ProgressRange& theRange)
{
  unsigned char aHeader[THE_HEADER_SIZE + THE_PROBE_SIZE];
  if (std::fread(aHeader, 1, THE_HEADER_SIZE, theFile) != size_t(THE_HEADER_SIZE))
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is not in STL format - header is missing!",
                           Message_Fail);
    return false;
  }
  if (hasForeignSignature(aHeader))
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is corrupted or not in STL format!",
                           Message_Fail);
    return false;
  }
  const uint32_t aDeclared = uint32_t(aHeader[80]) | (uint32_t(aHeader[81]) << 8) | (uint32_t(aHeader[82]) << 16)
                             | (uint32_t(aHeader[83]) << 24);

  // Binary when a byte after the header is not 7-bit text, or when the size
  // is exactly that of the declared records: a binary file whose first
  // facets have small coordinates may hold only text-like bytes.
  const size_t aNbProbed = std::fread(aHeader + THE_HEADER_SIZE, 1, THE_PROBE_SIZE, theFile);
  bool isBinary = aDeclared >= 1 && theFileSize == THE_HEADER_SIZE + int64_t(THE_RECORD_SIZE) * aDeclared;
  for (size_t aByte = 0; aByte < aNbProbed && !isBinary; ++aByte)
  {
    isBinary = aHeader[THE_HEADER_SIZE + aByte] > 126;
  }
  if (::fseeko(theFile, 0, SEEK_SET) != 0)
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' reading failure!", Message_Fail);
    return false;
  }

  if (!isBinary)
  {
    char aKeyword[6] = {};
    if (std::fread(aKeyword, 1, 5, theFile) != 5
        || (std::strcmp(aKeyword, "solid") != 0 && std::strcmp(aKeyword, "SOLID") != 0))
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is corrupted or not in STL format!",
                             Message_Fail);
      return false;
    }
    // The rest of the first line is the solid's name; a huge line is skipped
    // beyond what a comment can usefully hold.
    std::string aComment;
    for (int aChar = std::getc(theFile); aChar != EOF && aChar != '\n'; aChar = std::getc(theFile))
    {
      if (aComment.size() < THE_MAX_COMMENT)
      {
        aComment.push_back(char(aChar));
      }
    }
    if (std::ferror(theFile))
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is corrupted or not in STL format!",
                             Message_Fail);
      return false;
    }
    addComments(aComment.c_str(), std::strlen(aComment.c_str()));
    return readAscii(theFile, theFileSize, theRange);
  }

  if (std::fread(aHeader, 1, THE_HEADER_SIZE, theFile) != size_t(THE_HEADER_SIZE))
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' reading failure!", Message_Fail);
    return false;
  }
  // Text of the header: up to its first NUL, never into the count bytes.
  const char* aText = reinterpret_cast<const char*>(aHeader);
  size_t aLength = 0;
  while (aLength < size_t(THE_HEADER_TEXT_SIZE) && aText[aLength] != '\0' && aText[aLength] != '\r'
         && aText[aLength] != '\n')
  {
    ++aLength;
  }
  addComments(aText, aLength);
  return readBinary(theFile, theFileSize, thePath, aDeclared, theRange);
}

StlReader::FacetEnd StlReader::readFacet(TextLines& theLines, MeshData_MergeNodesTool& theTool, int64_t& theNbTriangles,
                                         int64_t& theNbSkipped)
{
  // "outer loop", three vertices, "endloop", "endfacet"
  const auto failAt = [&](const char* theExpected, const char* theLine)
  {
    sendSkipped(theNbSkipped);
    failText(theExpected, theLine, theNbTriangles);
    return FacetEnd_Failed;
  };
  const char* aLine = theLines.Next();
  if (aLine == nullptr || !isKeyword(aLine, "outer"))
  {
    return failAt("OUTER LOOP", aLine);
  }
  int aNbVertices = 0;
  for (; aNbVertices < 3; ++aNbVertices)
  {
    aLine = theLines.Next();
    if (aLine != nullptr && isKeyword(aLine, "endloop"))
    {
      break;
    }
    if (aLine == nullptr || !isKeyword(aLine, "vertex"))
    {
      return failAt("VERTEX", aLine);
    }
    // Numbers start right after the keyword; the reader skips the blanks
    // and stops at the line's NUL.
    const char* aPos = aLine + 6;
    Vec3f& aNode = theTool.TriangleNodes[aNbVertices];
    for (int aCoord = 0; aCoord < 3; ++aCoord)
    {
      const char* anEnd = nullptr;
      aNode[aCoord] = float(NumberText::Read(aPos, &anEnd));
      if (aCoord == 2 && anEnd == aPos)
      {
        return failAt("VERTEX", nullptr);
      }
      aPos = anEnd;
    }
  }
  if (aNbVertices < 3)
  {
    ++theNbSkipped;
  }
  else
  {
    if (isSoundTriangle(theTool.TriangleNodes, myScaleFactor))
    {
      ++theNbTriangles;
      if (!theTool.PushTriangle())
      {
        sendSkipped(theNbSkipped);
        myIsCutByMemory = true;
        return FacetEnd_MemoryLimit;
      }
    }
    else
    {
      ++theNbSkipped;
    }
    aLine = theLines.Next();
    if (aLine == nullptr || !isKeyword(aLine, "endloop"))
    {
      return failAt("ENDLOOP", aLine);
    }
  }
  aLine = theLines.Next();
  if (aLine == nullptr || !isKeyword(aLine, "endfacet"))
  {
    return failAt(aLine == nullptr ? nullptr : "ENDFACET", aLine);
  }
  return FacetEnd_Read;
}

bool StlReader::readAscii(FILE* theFile, int64_t theFileSize, const Message_ProgressRange& theRange)
{
  opencascade::handle<MeshData_MergeNodesTool> aTool = newMergeTool(-1);
  ReadProgress aProgress(theRange, "Reading text STL file", theFileSize, myPollSeconds);
  int64_t aNbTriangles = 0;
  int64_t aNbSkipped = 0;
  TextLines aLines(theFile);
  for (;;)
  {
    if (!aProgress.PollLazily([theFile]() { return int64_t(::ftello(theFile)); }))
    {
      sendSkipped(aNbSkipped);
      return false;
    }

    const char* aLine = aLines.Next();
    if (aLine == nullptr)
    {
      sendSkipped(aNbSkipped);
      return failText("FACET", nullptr, aNbTriangles);
    }
    if (isKeyword(aLine, "endsolid"))
    {
      // Only another solid may follow; anything else ends the model.
      aLine = aLines.Next();
      if (aLine == nullptr || !isKeyword(aLine, "solid"))
      {
        break;
      }
      CadImport::SendMessage("Non-standard STL file defines more then one SOLID item!", Message_Warning);
      if (myMesh->Elements.Length() > 0)
      {
        addCurrentMesh();
        myMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, false);
      }
      aTool = newMergeTool(-1);
      continue;
    }
    if (!isKeyword(aLine, "facet"))
    {
      sendSkipped(aNbSkipped);
      return failText("FACET", aLine, aNbTriangles);
    }
    if (readFacet(aLines, *aTool, aNbTriangles, aNbSkipped) != FacetEnd_Read)
    {
      return false;
    }
  }

  sendSkipped(aNbSkipped);
  aProgress.Finish();
  return true;
}

bool StlReader::readBinary(FILE* theFile, int64_t theFileSize, const TCollection_AsciiString& thePath,
                           uint32_t theDeclaredCount, const Message_ProgressRange& theRange)
{
  // The size decides what is read: a partial last record is ignored, and
  // the header's count is never trusted for allocation.
  const int64_t aNbTriangles = (theFileSize - THE_HEADER_SIZE) / THE_RECORD_SIZE;
  if (aNbTriangles < 1)
  {
    CadImport::SendMessage("Corrupted binary STL file!", Message_Fail);
    return false;
  }
  // Told once the records show that this is an STL at all.
  const bool isCountOff = aNbTriangles != int64_t(theDeclaredCount);
  const auto warnCount = [&]()
  {
    if (isCountOff)
    {
      CadImport::SendDamageWarning(TCollection_AsciiString("Binary STL file defines ")
                                   + (aNbTriangles < int64_t(theDeclaredCount) ? "more" : "less") + " triangles ("
                                   + toText(theDeclaredCount) + ") than can be read (" + toText(aNbTriangles)
                                   + ") - probably corrupted file");
    }
  };

  const opencascade::handle<MeshData_MergeNodesTool> aTool =
    newMergeTool(int(std::min<int64_t>(aNbTriangles, INT_MAX)));
  // The size gives the number of elements, and nodes seldom outnumber them:
  // one block each, taken as they are appended, instead of many small ones.
  // Never more than the memory limit lets the tool append.
  const int aReserve = int(std::min<uint64_t>(uint64_t(aTool->NbExpectedElements),
                                              aTool->MemoryLimit / MeshData_MergeNodesTool::BytesPerItem()));
  myMesh->Elements.ReserveForAppend(aReserve);
  myMesh->Nodes.ReserveForAppend(aReserve);
  Message_ProgressScope aScope(theRange, "Reading binary STL file", double(aNbTriangles));
  unsigned char aBuffer[THE_LINE_SIZE];
  int64_t aNbSkipped = 0;
  int64_t aNbNoise = 0;
  for (int64_t aRecord = 0; aRecord < aNbTriangles;)
  {
    const size_t aNbChunk = size_t(std::min<int64_t>(THE_RECORDS_PER_CHUNK, aNbTriangles - aRecord));
    if (std::fread(aBuffer, THE_RECORD_SIZE, aNbChunk, theFile) != aNbChunk)
    {
      sendSkipped(aNbSkipped);
      CadImport::SendMessage("File is corrupted or not in STL format!", Message_Fail);
      return false;
    }
    for (size_t anIndex = 0; anIndex < aNbChunk; ++anIndex)
    {
      if (anIndex + THE_PREFETCH_RECORDS < aNbChunk)
      {
        // The node table is far larger than the cache: its buckets for a
        // record a few ahead are loaded while this one is merged.
        const unsigned char* anAhead = aBuffer + (anIndex + THE_PREFETCH_RECORDS) * THE_RECORD_SIZE + 12;
        for (int aVertex = 0; aVertex < 3; ++aVertex, anAhead += 12)
        {
          aTool->Prefetch(Vec3f(readFloatLE(anAhead), readFloatLE(anAhead + 4), readFloatLE(anAhead + 8)));
        }
      }
      // Skip the normal (12 bytes); the attribute (2 bytes) follows the vertices.
      const unsigned char* aBytes = aBuffer + anIndex * THE_RECORD_SIZE + 12;
      for (Vec3f& aNode : aTool->TriangleNodes)
      {
        aNode.SetValues(readFloatLE(aBytes), readFloatLE(aBytes + 4), readFloatLE(aBytes + 8));
        aBytes += 12;
      }
      if (!isPlausibleTriangle(aTool->TriangleNodes))
      {
        ++aNbNoise;
      }
      if (!isSoundTriangle(aTool->TriangleNodes, myScaleFactor))
      {
        ++aNbSkipped;
      }
      else if (!aTool->PushTriangle())
      {
        warnCount();
        sendSkipped(aNbSkipped);
        myIsCutByMemory = true;
        return false;
      }
      if ((++aRecord % THE_BINARY_STEP) == 0)
      {
        aScope.Next(double(THE_BINARY_STEP));
        // A break is not a complete read: the caller then adds nothing.
        if (aScope.UserBreak())
        {
          sendSkipped(aNbSkipped);
          return false;
        }
      }
    }
  }
  // Random bytes and other files named .stl disagree with their count and
  // hold noise: most of their "records" are beyond any view or specks far
  // below any model's size. A file that is only damaged keeps the sound part.
  if (isCountOff && aNbNoise * 2 > aNbTriangles)
  {
    myMesh.Nullify(); // nothing of it is a model
    CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is corrupted or not in STL format!",
                           Message_Fail);
    return false;
  }
  warnCount();
  sendSkipped(aNbSkipped);
  return true;
}
