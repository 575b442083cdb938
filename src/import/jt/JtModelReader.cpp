#include "import/jt/JtModelReader.h"

#include "import/CadImport.h"
#include "import/ModelFile.h"
#include "import/jt/JtShapeLod.h"

#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <climits>

IMPLEMENT_STANDARD_RTTIEXT(JtFileStream, JtStream)
IMPLEMENT_STANDARD_RTTIEXT(JtLodSegment, JtLateLoaded)
IMPLEMENT_STANDARD_RTTIEXT(JtFileModel, JtModel)
IMPLEMENT_STANDARD_RTTIEXT(JtModelReader, JtModelSource)

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName)
: JtStream(theFileName)
{
  int64_t aSize = 0;
  myFile = ModelFile::OpenFile(theFileName, &aSize);
  myFileSize = uint64_t(aSize);
}

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName,
                           const std::shared_ptr<const std::vector<uint8_t>>& theBytes)
: JtStream(theFileName),
  myBytes(theBytes),
  myFileSize(theBytes ? uint64_t(theBytes->size()) : 0)
{
}

JtFileStream::~JtFileStream()
{
  if (myFile != nullptr)
  {
    std::fclose(myFile);
  }
}

bool JtFileStream::ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError)
{
  const uint8_t* aSegment = nullptr;
  if (!SegmentBytes(theEntry, theBytes, aSegment, theError))
  {
    return false;
  }
  if (aSegment != theBytes.data())
  {
    theBytes.assign(aSegment, aSegment + theEntry.Length);
  }
  return true;
}

bool JtFileStream::SegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBuffer, const uint8_t*& theSegment,
                                std::string& theError)
{
  theBuffer.clear();
  theSegment = nullptr;
  const auto aName = [&]() { return "segment " + JtGuidText(theEntry.SegmentId); };
  if (myFile == nullptr && myBytes == nullptr)
  {
    theError = "the file is not open";
    return false;
  }
  // The file may have changed since its table was read.
  if (theEntry.Offset > myFileSize || theEntry.Length > myFileSize - theEntry.Offset
      || theEntry.Offset > uint64_t(INT64_MAX))
  {
    theError = aName() + " lies outside the file";
    return false;
  }
  if (myBytes != nullptr)
  {
    theSegment = myBytes->data() + theEntry.Offset;
    return true;
  }
  theBuffer.resize(theEntry.Length);
  if (fseeko(myFile, off_t(theEntry.Offset), SEEK_SET) != 0
      || std::fread(theBuffer.data(), 1, theBuffer.size(), myFile) != theBuffer.size())
  {
    theBuffer.clear();
    theError = aName() + " cannot be read";
    return false;
  }
  theSegment = theBuffer.data();
  return true;
}

namespace
{
  //! Decodes the shape segment of theEntry that starts at theSegment: its
  //! data (inflated when compressed), then its level. On a failure
  //! theObject is null and theError names the segment.
  bool decodeShapeSegment(const uint8_t* theSegment, const JtTocEntry& theEntry, bool theBigEndian, int theMajorVersion,
                          Handle(Standard_Transient)& theObject, std::string& theError)
  {
    theObject.Nullify();
    std::vector<uint8_t> anInflated;
    const uint8_t* aData = nullptr;
    size_t aSize = 0;
    if (!JtFile::SegmentView(theSegment, size_t(theEntry.Length), theEntry, theBigEndian, anInflated, aData, aSize,
                             theError))
    {
      return false;
    }
    if (!JtDecodeShapeLodSegment(aData, aSize, theBigEndian, theMajorVersion, theObject, theError))
    {
      theObject.Nullify();
      theError = "segment " + JtGuidText(theEntry.SegmentId) + ": " + theError;
      return false;
    }
    return true;
  }
} // namespace

JtLodSegment::JtLodSegment(const JtGuid& theSegmentId, const JtTocEntry* theEntry, bool theIsBigEndian,
                           int theMajorVersion)
: mySegmentId(theSegmentId),
  myHasEntry(theEntry != nullptr),
  myIsBigEndian(theIsBigEndian),
  myMajorVersion(theMajorVersion)
{
  if (theEntry != nullptr)
  {
    myEntry = *theEntry;
  }
}

bool JtLodSegment::Load(const Handle(JtStream)& theStream)
{
  myObject.Nullify();
  myLoadError.Clear();
  std::string anError;
  const Handle(JtFileStream) aStream = Handle(JtFileStream)::DownCast(theStream);
  std::vector<uint8_t> aBuffer;
  const uint8_t* aSegment = nullptr;
  if (!myHasEntry)
  {
    anError = "segment " + JtGuidText(mySegmentId) + " is not in the table of contents";
  }
  else if (aStream.IsNull() || !aStream->IsOpen())
  {
    anError = "the file cannot be read again";
  }
  // Decoded where the bytes lie: in the file read whole, or as read.
  else if (aStream->SegmentBytes(myEntry, aBuffer, aSegment, anError)
           && decodeShapeSegment(aSegment, myEntry, myIsBigEndian, myMajorVersion, myObject, anError))
  {
    return true;
  }
  myLoadError = TCollection_AsciiString(anError.c_str());
  return false;
}

Handle(JtStream) JtFileModel::OpenStream() const
{
  const Handle(JtFileStream) aStream = myBytes ? new JtFileStream(myPath, myBytes) : new JtFileStream(myPath);
  if (!aStream->IsOpen())
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + myPath + "': the file cannot be opened again",
                           Message_Fail);
    return Handle(JtStream)();
  }
  return Handle(JtStream)(aStream);
}

Handle(JtFileModel) JtModelReader::ReadModel(const std::string& thePath, std::string& theError, int64_t theMemoryBudget)
{
  JtFile aFile;
  const bool isOpen = aFile.Open(thePath, theError);
  const JtFileHeader& aHeader = aFile.Header();
  if (aHeader.MajorVersion != 0 && aHeader.MajorVersion != 8)
  {
    theError = "JT version " + aHeader.Version + " is not supported: this reader opens JT 8 files";
    return Handle(JtFileModel)();
  }
  if (!isOpen)
  {
    return Handle(JtFileModel)();
  }
  const JtTocEntry* anLsg = aFile.FindSegment(aHeader.LsgSegmentId);
  if (anLsg == nullptr)
  {
    theError = "the scene graph segment " + JtGuidText(aHeader.LsgSegmentId) + " is not in the table of contents";
    return Handle(JtFileModel)();
  }
  std::vector<uint8_t> aData;
  if (!aFile.ReadSegment(*anLsg, aData, theError))
  {
    return Handle(JtFileModel)();
  }
  JtSceneGraph aGraph;
  if (!aGraph.Parse(aData.data(), aData.size(), aHeader.IsBigEndian, theError))
  {
    return Handle(JtFileModel)();
  }
  // Shared subtrees place their shapes once per path: a small file can
  // name more than any memory holds, so count before building.
  const JtPlacedTotals aTotals = aGraph.PlacedTotals();
  if (theMemoryBudget >= 0 && aTotals.Bytes() > theMemoryBudget)
  {
    theError = aTotals.Refusal(thePath, theMemoryBudget);
    return Handle(JtFileModel)();
  }
  const Handle(JtFileModel) aModel = BuildModel(TCollection_AsciiString(thePath.c_str()), aGraph, aFile, theError);
  if (!aModel.IsNull())
  {
    aModel->SetBytes(aFile.Bytes());
    // A file cut short keeps the segments before its end; the shapes whose
    // segments are cut off fail one by one when their meshes are loaded.
    size_t aNbCut = 0, aNbCutShapes = 0;
    for (const JtTocEntry& anEntry : aFile.Toc())
    {
      if (!aFile.LiesInside(anEntry))
      {
        ++aNbCut;
        const int aType = anEntry.SegmentType();
        aNbCutShapes += aType >= JtSegmentType_Shape && aType <= JtSegmentType_ShapeLod9 ? 1 : 0;
      }
    }
    if (aNbCut > 0)
    {
      aModel->Damage.push_back(std::to_string(aNbCut) + " of its " + std::to_string(aFile.Toc().size())
                               + (aNbCut == 1 ? " segments lies" : " segments lie") + " past its end, "
                               + (aNbCutShapes == 0 ? std::string("none") : std::to_string(aNbCutShapes))
                               + " of them with shape data");
    }
  }
  return aModel;
}

Handle(JtModel) JtModelReader::Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  return ReadWithin(thePath, -1, theRange);
}

Handle(JtModel) JtModelReader::ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                                          const Message_ProgressRange& theRange)
{
  Message_ProgressScope aScope(theRange, "Reading JT scene graph", 1);
  std::string anError;
  const Handle(JtFileModel) aModel = ReadModel(thePath.ToCString(), anError, theMemoryBudget);
  if (aModel.IsNull())
  {
    // The budget refusal is a sentence of its own; other faults name the file.
    const bool isSentence = anError.rfind("File '", 0) == 0;
    CadImport::SendMessage(isSentence ? TCollection_AsciiString(anError.c_str())
                                      : TCollection_AsciiString("JT file '") + thePath + "': " + anError.c_str(),
                           Message_Fail);
    return Handle(JtModel)();
  }
  for (const std::string& aWarning : aModel->Warnings)
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + thePath + "': " + aWarning.c_str(), Message_Warning);
  }
  for (const std::string& aDamage : aModel->Damage)
  {
    CadImport::SendDamageWarning(CadImport::DamagedFileText(thePath, aDamage.c_str()));
  }
  aScope.Next();
  return Handle(JtModel)(aModel);
}
