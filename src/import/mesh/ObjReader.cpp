#include "import/mesh/ObjReader.h"

#include "import/BufferedFileReader.h"
#include "import/ImportOptionIds.h"
#include "import/ReadProgress.h"
#include "import/UnitsTools.h"
#include "import/mesh/ObjReaderContext.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Standard_CLocaleSentry.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(ObjReader, CadImportMesh)

namespace
{
  void sendFail(const TCollection_AsciiString& theText) { Message::DefaultMessenger()->Send(theText, Message_Fail); }

  bool isWhiteSpace(char theChar)
  {
    return theChar == ' ' || theChar == '\t' || theChar == '\r' || theChar == '\n' || theChar == '\v'
           || theChar == '\f';
  }

  //! Text after a six-letter keyword and its separator; the keyword must be
  //! followed by white space or the end of the line.
  const char* afterKeyword6(const char* theLine)
  {
    if (theLine[6] == '\0')
    {
      return theLine + 6;
    }
    return isWhiteSpace(theLine[6]) ? theLine + 7 : nullptr;
  }

  //! A line of a valid OBJ statement that this reader does not use
  //! (objects, smoothing, lines, points, free-form geometry, display
  //! attributes) or a blank line: not counted as a line not understood.
  bool isIgnoredKeyword(const char* theLine)
  {
    static const char* const THE_KEYWORDS[] = {
      "o",        "s",    "l",          "p",         "vp",    "cstype", "deg",    "bmat",   "step", "curv",  "curv2",
      "surf",     "parm", "trim",       "hole",      "scrv",  "sp",     "end",    "con",    "mg",   "bevel", "c_interp",
      "d_interp", "lod",  "shadow_obj", "trace_obj", "ctech", "stech",  "maplib", "usemap", "call", "csh"};
    const char* aBegin = theLine;
    while (*aBegin == ' ' || *aBegin == '\t')
    {
      ++aBegin;
    }
    size_t aLen = 0;
    while (aBegin[aLen] != '\0' && !isWhiteSpace(aBegin[aLen]))
    {
      ++aLen;
    }
    if (aLen == 0)
    {
      return aBegin[0] == '\0' || isWhiteSpace(aBegin[0]);
    }
    for (const char* aKeyword : THE_KEYWORDS)
    {
      if (std::strlen(aKeyword) == aLen && std::strncmp(aBegin, aKeyword, aLen) == 0)
      {
        return true;
      }
    }
    return false;
  }

  //! Leading comment text without its "#" and surrounding blanks and line end.
  std::string commentText(const char* theLine)
  {
    const char* aBegin = theLine + 1;
    while (*aBegin == ' ' || *aBegin == '\t')
    {
      ++aBegin;
    }
    size_t aLen = std::strlen(aBegin);
    while (aLen > 0 && isWhiteSpace(aBegin[aLen - 1]))
    {
      --aLen;
    }
    return std::string(aBegin, aLen);
  }
}

ObjReader::ObjReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  myCsCode(0),
  myPollInterval(1.0)
{
  const unsigned int aCode = unsigned(Interface_Static::IVal(ImportOptionIds::ReadObjCs0));
  myCsCode = aCode > 1 ? 0 : int(aCode);
  myScaleFactor = UnitsTools::UnitsScaleFactor(UnitsTools::StaticOptionUnits(ImportOptionIds::ReadObjUnit),
                                               UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
}

ObjReader::~ObjReader() = default;

void ObjReader::StaticInit()
{
  UnitsTools::DefineStaticUnitsOption("XOBJ", ImportOptionIds::ReadObjUnit, LengthUnit_MM);
  if (Interface_Static::IsPresent(ImportOptionIds::ReadObjCs0))
  {
    return;
  }
  Interface_Static::Init("XOBJ", ImportOptionIds::ReadObjCs0, 'e', "");
  Interface_Static::Init("XOBJ", ImportOptionIds::ReadObjCs0, '&', "enum 0");
  Interface_Static::Init("XOBJ", ImportOptionIds::ReadObjCs0, '&', "eval posYfwd_posZup");
  Interface_Static::Init("XOBJ", ImportOptionIds::ReadObjCs0, '&', "eval negZfwd_posYup");
  Interface_Static::SetIVal(ImportOptionIds::ReadObjCs0, 0);
}

//! The leading block of comment lines, which becomes the document's "Comments".
struct ObjReader::LeadingComments
{
  bool IsOpen = true;
  std::string Text;
};

bool ObjReader::checkOpened(const BufferedFileReader& theFile, const TCollection_AsciiString& thePath)
{
  if (theFile.File() == nullptr)
  {
    sendFail(TCollection_AsciiString("File '") + thePath + "' is not found!");
    return false;
  }
  if (theFile.Size() == 0)
  {
    sendFail(TCollection_AsciiString("File '") + thePath + "' is empty!");
    return false;
  }
  return true;
}

void ObjReader::flushComments(LeadingComments& theComments) const
{
  if (theComments.IsOpen)
  {
    theComments.IsOpen = false;
    if (!theComments.Text.empty())
    {
      AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments), theComments.Text.c_str());
    }
  }
}

bool ObjReader::readDataLine(const char* theLine, ObjReaderContext& theCtx)
{
  switch (theLine[0])
  {
  case 'v':
    if (theLine[1] == ' ' || theLine[1] == '\t')
    {
      theCtx.addPosition(theLine + 2);
      return true;
    }
    if ((theLine[1] == 'n' || theLine[1] == 't') && (theLine[2] == ' ' || theLine[2] == '\t'))
    {
      if (theLine[1] == 'n')
      {
        theCtx.addNormal(theLine + 3);
      }
      else
      {
        theCtx.addTexCoord(theLine + 3);
      }
      return true;
    }
    return false;
  case 'f':
    if (theLine[1] == ' ' || theLine[1] == '\t')
    {
      theCtx.addFace(theLine + 2);
      return true;
    }
    return false;
  case 'g':
    if (isWhiteSpace(theLine[1]))
    {
      theCtx.setGroup(theLine + 2);
      return true;
    }
    return false;
  case 'm':
  case 'u':
  {
    const bool isLibrary = std::strncmp(theLine, "mtllib", 6) == 0;
    const char* aRest = isLibrary || std::strncmp(theLine, "usemtl", 6) == 0 ? afterKeyword6(theLine) : nullptr;
    if (aRest == nullptr)
    {
      return false;
    }
    if (isLibrary)
    {
      theCtx.loadMaterialLibrary(aRest);
    }
    else
    {
      theCtx.useMaterial(aRest);
    }
    return true;
  }
  default:
    return false;
  }
}

ObjReader::LinesEnd ObjReader::readLines(BufferedFileReader& theFile, ObjReaderContext& theCtx,
                                         ReadProgress& theProgress, bool& theIsCutShort)
{
  LeadingComments aComments;
  while (theFile.ReadLine())
  {
    theCtx.nextLine();
    if (!theProgress.Poll(theFile.Position()))
    {
      return LinesEnd_Break;
    }

    const char* aLine = theFile.Line();
    // OBJ has no count to check a file against: a data line without its
    // line end at the end of the file is the one sign of a cut.
    theIsCutShort =
      (aLine[0] == 'v' || aLine[0] == 'f') && theFile.LineLength() > 0 && aLine[theFile.LineLength() - 1] != '\n';
    if (aLine[0] == '\n' || aLine[0] == '\0')
    {
      continue;
    }
    if (aLine[0] == '#')
    {
      if (aComments.IsOpen)
      {
        const std::string aText = commentText(aLine);
        if (!aText.empty())
        {
          aComments.Text += (aComments.Text.empty() ? "" : "\n") + aText;
        }
      }
      continue;
    }
    if (!readDataLine(aLine, theCtx) && !isIgnoredKeyword(aLine))
    {
      ++myNbLinesNotUnderstood;
    }
    flushComments(aComments);
    if (!theCtx.checkMemoryLimit())
    {
      myIsCutByMemory = true;
      return LinesEnd_MemoryLimit;
    }
  }
  flushComments(aComments);
  return LinesEnd_File;
}

bool ObjReader::perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  Standard_CLocaleSentry aLocaleSentry;
  BufferedFileReader aFile(thePath, 256);
  if (!checkOpened(aFile, thePath))
  {
    return false;
  }
  ReadProgress aProgress(theRange, "Reading text OBJ file", aFile.Size(), myPollInterval);
  myNbLinesNotUnderstood = 0;
  ObjReaderContext aCtx(thePath, ObjReaderContext::Conversion::Make(myCsCode, myScaleFactor), myMemoryBudget);

  bool isDone = true;
  bool isInterrupted = false;
  bool isCutShort = false;
  try
  {
    const LinesEnd anEnd = readLines(aFile, aCtx, aProgress, isCutShort);
    if (anEnd == LinesEnd_Break)
    {
      return false;
    }
    isDone = anEnd == LinesEnd_File;
    aCtx.closeMesh(TCollection_AsciiString(), true);
    aCtx.reportSplitPolygons();
  }
  catch (const Standard_Failure& theFailure)
  {
    CadImport::SendReadFailure(TCollection_AsciiString("Error while reading OBJ file '") + thePath + "' at line "
                                 + aCtx.lineNumber() + ":\n" + theFailure.GetMessageString(),
                               thePath, CadImport::IsOutOfMemory(theFailure));
    isDone = false;
    isInterrupted = true;
  }
  catch (const std::bad_alloc&)
  {
    CadImport::SendReadFailure(TCollection_AsciiString("Error while reading OBJ file '") + thePath + "' at line "
                                 + aCtx.lineNumber() + ":\nout of memory",
                               thePath, true);
    isDone = false;
    isInterrupted = true;
    // Running out of memory is no fault of the file: what was read may stay.
    myIsCutByMemory = true;
  }
  if (isInterrupted)
  {
    // keep what was read before the failure, if that can still be done
    try
    {
      aCtx.closeMesh(TCollection_AsciiString(), true);
    }
    catch (...)
    {
    }
  }

  if (!aCtx.resultShape().IsNull())
  {
    myResultShapes.Append(aCtx.resultShape());
  }
  if (isDone)
  {
    aProgress.Finish();
  }
  if (isDone && isCutShort)
  {
    CadImport::SendDamageWarning(
      CadImport::DamagedFileText(thePath, "it ends inside a line, the rest of the model may be missing"));
  }
  return isDone;
}
