#include "import/BufferedFileReader.h"

#include "import/ModelFile.h"

#include <Standard.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cstring>

namespace
{
  // Read-ahead block: lines are cut out of it, so the file is read in large
  // requests whatever the line lengths.
  const size_t THE_BLOCK_SIZE = 64 * 1024;
  const int THE_MIN_CHUNK = 16;
} // namespace

BufferedFileReader::BufferedFileReader(const TCollection_AsciiString& thePath, int theChunk)
: myChunk(std::max(theChunk, THE_MIN_CHUNK)),
  myPath(thePath)
{
  myFile = ModelFile::OpenFile(thePath, &mySize);
  myBuffer = static_cast<char*>(Standard::Allocate(size_t(myChunk)));
  myCapacity = myChunk;
  myBuffer[0] = '\0';
}

BufferedFileReader::~BufferedFileReader()
{
  if (myFile != nullptr)
  {
    ::fclose(myFile);
  }
  Standard::Free(myBuffer);
  Standard::Free(myBlock);
}

void BufferedFileReader::SetMaxLineLength(int theLength)
{
  myMaxLength = std::max(1, std::min(theLength, int(THE_MAX_LINE_LENGTH)));
}

bool BufferedFileReader::reserve(int64_t theNeeded)
{
  if (theNeeded + 1 <= myCapacity)
  {
    return true;
  }
  // Grow geometrically in whole chunks so that a long line costs few
  // reallocations; never beyond the line limit.
  int64_t aNewCap = std::max<int64_t>(theNeeded + 1, int64_t(myCapacity) * 2);
  aNewCap = ((aNewCap + myChunk - 1) / myChunk) * myChunk;
  aNewCap = std::min<int64_t>(aNewCap, int64_t(myMaxLength) + myChunk);
  if (aNewCap < theNeeded + 1)
  {
    return false;
  }
  try
  {
    void* aNew = Standard::Reallocate(myBuffer, size_t(aNewCap));
    if (aNew == nullptr)
    {
      return false;
    }
    myBuffer = static_cast<char*>(aNew);
    myCapacity = int(aNewCap);
  }
  catch (const Standard_Failure&)
  {
    return false;
  }
  return true;
}

bool BufferedFileReader::fillBlock()
{
  if (myIsEof || myFile == nullptr)
  {
    return false;
  }
  if (myBlock == nullptr)
  {
    myBlock = static_cast<char*>(Standard::Allocate(THE_BLOCK_SIZE));
  }
  myBlockPos = 0;
  myBlockEnd = ::fread(myBlock, 1, THE_BLOCK_SIZE, myFile);
  if (myBlockEnd == 0)
  {
    myIsEof = true;
    return false;
  }
  return true;
}

bool BufferedFileReader::ReadLine()
{
  myLength = 0;
  if (myFile == nullptr || myBuffer == nullptr)
  {
    return false;
  }

  // Offsets, not pointers, into the line buffer: growing it may move it.
  int64_t aConsumed = 0;
  for (;;)
  {
    const int aPieceStart = myLength;
    bool hasLineEnd = false;
    while (!hasLineEnd && myLength < myMaxLength)
    {
      if (myBlockPos >= myBlockEnd && !fillBlock())
      {
        break;
      }
      const char* aBegin = myBlock + myBlockPos;
      const size_t anAvail = myBlockEnd - myBlockPos;
      const char* aLf = static_cast<const char*>(std::memchr(aBegin, '\n', anAvail));
      size_t aTake = aLf != nullptr ? size_t(aLf - aBegin) + 1 : anAvail;
      const size_t aRoom = size_t(myMaxLength - myLength);
      if (aTake > aRoom)
      {
        aTake = aRoom;
        aLf = nullptr;
      }
      if (!reserve(int64_t(myLength) + int64_t(aTake)))
      {
        myLength = 0;
        return false;
      }
      std::memcpy(myBuffer + myLength, aBegin, aTake);
      myLength += int(aTake);
      myBlockPos += aTake;
      aConsumed += int64_t(aTake);
      hasLineEnd = aLf != nullptr;
    }

    if (myLength == aPieceStart)
    {
      if (myLength == 0)
      {
        return false; // end of file (or read error) before any text
      }
      break; // the file ended right after a continuation: keep what was joined
    }
    if (!hasLineEnd && myLength >= myMaxLength)
    {
      break; // a piece cut at the limit: the rest follows in the next call
    }
    if (myBuffer[aPieceStart] == '#')
    {
      break; // comments are returned as read and never joined
    }

    int aLast = myLength - 1;
    while (aLast >= aPieceStart && (myBuffer[aLast] == '\0' || myBuffer[aLast] == '\n' || myBuffer[aLast] == '\r'))
    {
      --aLast;
    }
    if (aLast < aPieceStart || myBuffer[aLast] != '\\')
    {
      break;
    }
    // Continuation: the backslash becomes a blank and the next line
    // overwrites the line end that followed it.
    myBuffer[aLast] = ' ';
    myLength = aLast + 1;
    if (!hasLineEnd)
    {
      break; // the file ends with the continuation
    }
  }

  myBuffer[myLength] = '\0';
  myPosition += aConsumed;
  return true;
}
