#include "import/ObjReader.h"

#include "import/BufferedFileReader.h"
#include "import/ObjReaderContext.h"
#include "import/UnitsTools.h"

#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressScope.hxx>
#include <Standard_CLocaleSentry.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(ObjReader, CadImportMesh)

namespace
{
  //! The clock is read once per this many lines: reading it per line would
  //! cost more than parsing a short line.
  constexpr int THE_LINES_PER_CLOCK_CHECK = 64;

  void sendFail(const TCollection_AsciiString& theText)
  {
    Message::DefaultMessenger()->Send(theText, Message_Fail);
  }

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
      "o", "s", "l", "p", "vp", "cstype", "deg", "bmat", "step", "curv", "curv2", "surf", "parm", "trim",
      "hole", "scrv", "sp", "end", "con", "mg", "bevel", "c_interp", "d_interp", "lod", "shadow_obj",
      "trace_obj", "ctech", "stech", "maplib", "usemap", "call", "csh"};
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

ObjReader::ObjReader(const opencascade::handle<CadDocument>& theDoc,
                     int theMemoryBudget,
                     FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  myCsCode(0),
  myPollInterval(1.0)
{
  const unsigned int aCode = unsigned(Interface_Static::IVal("read.obj.cs0"));
  myCsCode = aCode > 1 ? 0 : int(aCode);
  myScaleFactor = UnitsTools::UnitsScaleFactor(UnitsTools::StaticOptionUnits("read.obj.unit"),
                                               UnitsTools::StaticOptionUnits("xstep.cascade.unit"));
}

ObjReader::~ObjReader() = default;

void ObjReader::StaticInit()
{
  UnitsTools::DefineStaticUnitsOption("XOBJ", "read.obj.unit", LengthUnit_MM);
  if (Interface_Static::IsPresent("read.obj.cs0"))
  {
    return;
  }
  Interface_Static::Init("XOBJ", "read.obj.cs0", 'e', "");
  Interface_Static::Init("XOBJ", "read.obj.cs0", '&', "enum 0");
  Interface_Static::Init("XOBJ", "read.obj.cs0", '&', "eval posYfwd_posZup");
  Interface_Static::Init("XOBJ", "read.obj.cs0", '&', "eval negZfwd_posYup");
  Interface_Static::SetIVal("read.obj.cs0", 0);
}

bool ObjReader::perform(const TCollection_AsciiString& thePath,
                        const Message_ProgressRange& theRange)
{
  Standard_CLocaleSentry aLocaleSentry;
  BufferedFileReader aFile(thePath, 256);
  if (aFile.File() == nullptr)
  {
    sendFail(TCollection_AsciiString("File '") + thePath + "' is not found!");
    return false;
  }
  if (aFile.Size() == 0)
  {
    sendFail(TCollection_AsciiString("File '") + thePath + "' is empty!");
    return false;
  }

  const int aNbMiB = int(std::min<int64_t>(aFile.Size() >> 20, INT_MAX - 1));
  Message_ProgressScope aScope(theRange, "Reading text OBJ file", std::max(aNbMiB, 1));
  int aNbStepsDone = 0;
  using Clock = std::chrono::steady_clock;
  Clock::time_point aPollStart = Clock::now();
  int aLinesToClockCheck = 0;

  myNbLinesNotUnderstood = 0;
  ObjReaderContext aCtx(thePath, ObjReaderContext::Conversion::Make(myCsCode, myScaleFactor), myMemoryBudget);

  // The leading block of comment lines becomes the document's "Comments".
  bool isLeadingComment = true;
  std::string aComments;
  auto flushComments = [&]()
  {
    if (isLeadingComment)
    {
      isLeadingComment = false;
      if (!aComments.empty())
      {
        AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments), aComments.c_str());
      }
    }
  };

  bool isDone = true;
  bool isInterrupted = false;
  bool isCutShort = false;
  try
  {
    while (aFile.ReadLine())
    {
      aCtx.nextLine();
      if (--aLinesToClockCheck <= 0)
      {
        aLinesToClockCheck = THE_LINES_PER_CLOCK_CHECK;
        const Clock::time_point aNow = Clock::now();
        if (std::chrono::duration<double>(aNow - aPollStart).count() >= myPollInterval)
        {
          if (aScope.UserBreak())
          {
            return false;
          }
          const int aTarget = int(std::min<int64_t>(aFile.Position() >> 20, aNbMiB));
          if (aTarget > aNbStepsDone)
          {
            aScope.Next(aTarget - aNbStepsDone);
            aNbStepsDone = aTarget;
          }
          aPollStart = aNow;
        }
      }

      const char* aLine = aFile.Line();
      // OBJ has no count to check a file against: a data line without its
      // line end at the end of the file is the one sign of a cut.
      isCutShort =
        (aLine[0] == 'v' || aLine[0] == 'f') && aFile.LineLength() > 0 && aLine[aFile.LineLength() - 1] != '\n';
      bool isUnderstood = true;
      switch (aLine[0])
      {
        case '\n':
        case '\0':
          continue;
        case '#':
          if (isLeadingComment)
          {
            const std::string aText = commentText(aLine);
            if (!aText.empty())
            {
              aComments += (aComments.empty() ? "" : "\n") + aText;
            }
          }
          continue;
        case 'v':
          if (aLine[1] == ' ' || aLine[1] == '\t')
          {
            aCtx.addPosition(aLine + 2);
          }
          else if ((aLine[1] == 'n' || aLine[1] == 't') && (aLine[2] == ' ' || aLine[2] == '\t'))
          {
            if (aLine[1] == 'n')
            {
              aCtx.addNormal(aLine + 3);
            }
            else
            {
              aCtx.addTexCoord(aLine + 3);
            }
          }
          else
          {
            isUnderstood = false;
          }
          break;
        case 'f':
          if (aLine[1] == ' ' || aLine[1] == '\t')
          {
            aCtx.addFace(aLine + 2);
          }
          else
          {
            isUnderstood = false;
          }
          break;
        case 'g':
          if (isWhiteSpace(aLine[1]))
          {
            aCtx.setGroup(aLine + 2);
          }
          else
          {
            isUnderstood = false;
          }
          break;
        case 'm':
        case 'u':
        {
          const bool isLibrary = std::strncmp(aLine, "mtllib", 6) == 0;
          const char* aRest = isLibrary || std::strncmp(aLine, "usemtl", 6) == 0 ? afterKeyword6(aLine) : nullptr;
          if (aRest == nullptr)
          {
            isUnderstood = false;
          }
          else if (isLibrary)
          {
            aCtx.loadMaterialLibrary(aRest);
          }
          else
          {
            aCtx.useMaterial(aRest);
          }
          break;
        }
        default:
          isUnderstood = false;
          break;
      }
      if (!isUnderstood && !isIgnoredKeyword(aLine))
      {
        ++myNbLinesNotUnderstood;
      }
      flushComments();
      if (!aCtx.checkMemoryLimit())
      {
        isDone = false;
        myIsCutByMemory = true;
        break;
      }
    }
    flushComments();
    aCtx.closeMesh(TCollection_AsciiString(), true);
    aCtx.reportSplitPolygons();
  }
  catch (const Standard_Failure& theFailure)
  {
    CadImport::SendReadFailure(TCollection_AsciiString("Error while reading OBJ file '") + thePath + "' at line "
             + aCtx.lineNumber() + ":\n" + theFailure.GetMessageString(), thePath, CadImport::IsOutOfMemory(theFailure));
    isDone = false;
    isInterrupted = true;
  }
  catch (const std::bad_alloc&)
  {
    CadImport::SendReadFailure(TCollection_AsciiString("Error while reading OBJ file '") + thePath + "' at line "
             + aCtx.lineNumber() + ":\nout of memory", thePath, true);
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
    aScope.Next(aNbMiB - aNbStepsDone);
  }
  if (isDone && isCutShort)
  {
    CadImport::SendDamageWarning(TCollection_AsciiString("File '") + thePath
                                 + "' is damaged: it ends inside a line, the rest of the model may be missing");
  }
  return isDone;
}
