// Accessors, bufferViews, buffers and the reading of binary data.

#include "import/GltfReaderContext.h"

#include "import/GltfMeshArena.h"
#include "import/ModelFile.h"

#include <NCollection_BaseAllocator.hxx>
#include <Standard_ArrayStreamBuffer.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

//! Entry i of a sized vector; one block when the block size allowed it.
template <class T>
class VectorWriter
{
public:
  explicit VectorWriter(MeshData_DataVector<T>& theVec)
  : myVec(theVec),
    myData(theVec.BlockSize() >= theVec.Length() ? &theVec.ChangeValue(0) : nullptr)
  {
  }

  T& operator[](int theIndex) { return myData != nullptr ? myData[theIndex] : myVec.ChangeValue(theIndex); }

private:
  MeshData_DataVector<T>& myVec;
  T* myData;
};

//! Sizes a vector of the mesh to theNb entries, in one block when its block
//! size is still free, taken from theAlloc when given; the entries are left
//! for the reader to write.
template <class T>
void sizeVector(MeshData_DataVector<T>& theVec, int theNb, const Handle(NCollection_BaseAllocator)& theAlloc)
{
  if (!theAlloc.IsNull())
  {
    theVec.SetAllocator(theAlloc);
  }
  theVec.ResizeForOverwrite(theNb);
}

//! Reads theNb packed items straight into a sized vector when it is one
//! block; otherwise, or for strided data, item by item through the chunk
//! reader. Either way the vector is emptied when the data cannot be read, so
//! that no entry is left unwritten.
template <class T>
bool readItems(std::istream& theStream, GltfReaderContext::GltfChunkReader& theReader, bool theIsPacked,
               MeshData_DataVector<T>& theVec, int theNb)
{
  if (theIsPacked && theVec.BlockSize() >= theNb)
  {
    const std::streamsize aSize = std::streamsize(theNb) * std::streamsize(sizeof(T));
    theStream.read(reinterpret_cast<char*>(&theVec.ChangeValue(0)), aSize);
    if (theStream.good() && theStream.gcount() == aSize)
    {
      return true;
    }
    theVec.Clear();
    return false;
  }
  VectorWriter<T> aWriter(theVec);
  for (int anIter = 0; anIter < theNb; ++anIter)
  {
    const char* anElem = theReader.Next();
    if (anElem == nullptr)
    {
      theVec.Clear();
      return false;
    }
    std::memcpy(aWriter[anIter].ChangeData(), anElem, sizeof(T));
  }
  return true;
}

//! Reads theNbTris packed triangles of indices of type IndexT a few
//! thousand at a time; appends, from theNbKept on, those whose three nodes
//! exist (the caller reports the others).
template <class IndexT>
bool readPackedTriangles(std::istream& theStream, int theNbTris, uint32_t theNbNodes,
                         VectorWriter<MeshData_Data::Vec4i>& theElems, int& theNbKept)
{
  const int THE_TRIS_PER_READ = 4096;
  std::vector<IndexT> anIndices(size_t(3 * std::min(theNbTris, THE_TRIS_PER_READ)));
  for (int aFirst = 0; aFirst < theNbTris; aFirst += THE_TRIS_PER_READ)
  {
    const int aNbTris = std::min(THE_TRIS_PER_READ, theNbTris - aFirst);
    const std::streamsize aSize = std::streamsize(aNbTris) * 3 * std::streamsize(sizeof(IndexT));
    theStream.read(reinterpret_cast<char*>(anIndices.data()), aSize);
    if (!theStream.good() || theStream.gcount() != aSize)
    {
      return false;
    }
    for (int aTriIter = 0; aTriIter < aNbTris; ++aTriIter)
    {
      const uint32_t aNode0 = anIndices[size_t(3 * aTriIter)];
      const uint32_t aNode1 = anIndices[size_t(3 * aTriIter + 1)];
      const uint32_t aNode2 = anIndices[size_t(3 * aTriIter + 2)];
      if (aNode0 < theNbNodes && aNode1 < theNbNodes && aNode2 < theNbNodes)
      {
        theElems[theNbKept++] = MeshData_Data::Vec4i(int(aNode0), int(aNode1), int(aNode2), -1);
      }
    }
  }
  return true;
}

//! Position of the text in the list of names, -1 when absent.
int nameIndex(const char* const* theNames, int theNb, const char* theText)
{
  for (int anIter = 0; anIter < theNb; ++anIter)
  {
    if (std::strcmp(theText, theNames[anIter]) == 0)
    {
      return anIter;
    }
  }
  return -1;
}

uint32_t readIndex(const char* theData, int theComponentType)
{
  switch (theComponentType)
  {
    case 5121: return uint32_t(static_cast<unsigned char>(theData[0]));
    case 5123:
    {
      uint16_t aValue = 0;
      std::memcpy(&aValue, theData, sizeof(aValue));
      return aValue;
    }
    default:
    {
      uint32_t aValue = 0;
      std::memcpy(&aValue, theData, sizeof(aValue));
      return aValue;
    }
  }
}

} // namespace

GltfReaderContext::GltfChunkReader::GltfChunkReader(std::istream& theStream,
                                                    int theStride,
                                                    int theElemSize,
                                                    int64_t theNbElements)
: myStream(theStream),
  myTotal(SpanBytes(theStride, theElemSize, theNbElements)),
  myStride(theStride),
  myElemSize(theElemSize),
  myChunkSize(theStride * (THE_BUFFER_SIZE / theStride))
{
}

int64_t GltfReaderContext::GltfChunkReader::SpanBytes(int theStride, int theElemSize, int64_t theNbElements)
{
  return theNbElements > 0 ? (theNbElements - 1) * int64_t(theStride) + theElemSize : 0;
}

const char* GltfReaderContext::GltfChunkReader::Next()
{
  if (myPos != nullptr)
  {
    myPos += myStride;
    if (myPos + myElemSize <= myEnd)
    {
      return myPos;
    }
  }
  if (myRead >= myTotal)
  {
    return nullptr;
  }
  if (!myBuffer)
  {
    myBuffer.reset(new char[size_t(std::min(myTotal, int64_t(myChunkSize)))]);
  }
  const int64_t aToRead = std::min(myTotal - myRead, int64_t(myChunkSize));
  myStream.read(myBuffer.get(), std::streamsize(aToRead));
  if (!myStream.good() || myStream.gcount() != std::streamsize(aToRead))
  {
    return nullptr;
  }
  myRead += aToRead;
  myEnd = myBuffer.get() + aToRead;
  myPos = myBuffer.get();
  return myPos;
}

bool GltfReaderContext::toInt64(const JsonValue& theValue, int64_t& theResult)
{
  if (theValue.IsInt64())
  {
    theResult = theValue.GetInt64();
    return true;
  }
  if (theValue.IsUint64())
  {
    return false;
  }
  const double aValue = theValue.GetDouble();
  if (!(aValue > -9.2233720368547758e18 && aValue < 9.2233720368547758e18))
  {
    return false;
  }
  theResult = int64_t(aValue);
  return true;
}

GltfAccessorLayout GltfReaderContext::parseLayout(const char* theType)
{
  static const char* const THE_NAMES[] = {"SCALAR", "VEC2", "VEC3", "VEC4", "MAT2", "MAT3", "MAT4"};
  const int anIndex = nameIndex(THE_NAMES, 7, theType);
  return anIndex < 0 ? GltfAccessorLayout_Invalid : GltfAccessorLayout(GltfAccessorLayout_Scalar + anIndex);
}

GltfArrayType GltfReaderContext::parseArrayType(const char* theName)
{
  static const char* const THE_NAMES[] = {"POSITION", "NORMAL", "COLOR", "TEXCOORD_0", "TEXCOORD_1", "JOINT", "WEIGHT"};
  const int anIndex = nameIndex(THE_NAMES, 7, theName);
  return anIndex < 0 ? GltfArrayType_Unknown : GltfArrayType(GltfArrayType_Position + anIndex);
}

int GltfReaderContext::readElementSize(GltfArrayType theType, GltfAccessorLayout theLayout, int theComponentType)
{
  switch (theType)
  {
    case GltfArrayType_Indices:
      if (theLayout == GltfAccessorLayout_Scalar)
      {
        switch (theComponentType)
        {
          case 5121: return 1;
          case 5123: return 2;
          case 5125: return 4;
          default: break;
        }
      }
      return 0;
    case GltfArrayType_Position:
    case GltfArrayType_Normal:
      return theLayout == GltfAccessorLayout_Vec3 && theComponentType == 5126 ? 12 : 0;
    case GltfArrayType_TCoord0:
      return theLayout == GltfAccessorLayout_Vec2 && theComponentType == 5126 ? 8 : 0;
    default:
      return 0;
  }
}

namespace
{
  //! Calls theFunc for every member of an array or object value.
  template <class Func> void forEachChild(const rapidjson::Value* theValue, const Func& theFunc)
  {
    if (theValue == nullptr)
    {
      return;
    }
    if (theValue->IsArray())
    {
      for (rapidjson::SizeType anIter = 0; anIter < theValue->Size(); ++anIter)
      {
        theFunc((*theValue)[anIter]);
      }
    }
    else if (theValue->IsObject())
    {
      for (auto aMember = theValue->MemberBegin(); aMember != theValue->MemberEnd(); ++aMember)
      {
        theFunc(aMember->value);
      }
    }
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

int64_t GltfReaderContext::accessorArrayBytes(const JsonValue& theAccessor, GltfArrayType theType,
                                              NCollection_DataMap<TCollection_AsciiString, int64_t>& theBuffers) const
{
  // Mirrors the checks of parseAccessor and readBufferData: an accessor that
  // they refuse, or whose elements its buffer cannot hold, is never sized.
  const JsonValue* aType = objectMember(&theAccessor, "type");
  const JsonValue* aCompType = objectMember(&theAccessor, "componentType");
  const JsonValue* aCount = objectMember(&theAccessor, "count");
  const JsonValue* anOffset = objectMember(&theAccessor, "byteOffset");
  const JsonValue* aStride = objectMember(&theAccessor, "byteStride");
  int64_t aNb = 0;
  if (aType == nullptr || !aType->IsString() || aCompType == nullptr || !aCompType->IsInt() || aCount == nullptr
      || !aCount->IsNumber() || !toInt64(*aCount, aNb) || aNb <= 0)
  {
    return 0;
  }
  const bool isIndices = theType == GltfArrayType_Indices;
  const int anElemSize = readElementSize(theType, parseLayout(aType->GetString()), aCompType->GetInt());
  if (anElemSize == 0 || (isIndices ? aNb > 6442450943LL : aNb >= 2147483648LL))
  {
    return 0;
  }
  int64_t anAccOffset = 0;
  if (anOffset != nullptr && anOffset->IsNumber() && (!toInt64(*anOffset, anAccOffset) || anAccOffset < 0))
  {
    return 0;
  }
  const JsonValue* aView = findChild(GltfRootElement_BufferViews, objectMember(&theAccessor, "bufferView"));
  const JsonValue* aBufferId = objectMember(aView, "buffer");
  const JsonValue* aBuffer = findChild(GltfRootElement_Buffers, aBufferId);
  if (aBuffer == nullptr || !aBuffer->IsObject())
  {
    return 0;
  }
  int64_t aStrideBytes = aStride != nullptr && aStride->IsInt64() ? aStride->GetInt64() : 0;
  const JsonValue* aViewStride = objectMember(aView, "byteStride");
  if (aStrideBytes == 0 && aViewStride != nullptr && aViewStride->IsInt64() && aViewStride->GetInt64() > 0
      && aViewStride->GetInt64() <= 255)
  {
    aStrideBytes = aViewStride->GetInt64();
  }
  if (aStrideBytes < 0 || aStrideBytes > 255 || (aStrideBytes != 0 && aStrideBytes < anElemSize))
  {
    return 0;
  }
  int64_t aViewOffset = 0;
  const JsonValue* aViewOffsetValue = objectMember(aView, "byteOffset");
  if (aViewOffsetValue != nullptr && aViewOffsetValue->IsNumber()
      && (!toInt64(*aViewOffsetValue, aViewOffset) || aViewOffset < 0))
  {
    return 0;
  }

  const TCollection_AsciiString aBufferKey = idText(aBufferId);
  const int64_t* aKnown = theBuffers.Seek(aBufferKey);
  const int64_t aBufferBytes =
    aKnown != nullptr ? *aKnown : *theBuffers.Bound(aBufferKey, bufferBytes(aBufferKey, *aBuffer));
  const int64_t aNbElems = isIndices ? aNb / 3 * 3 : aNb;
  const int64_t aSpan =
    GltfChunkReader::SpanBytes(int(aStrideBytes > 0 ? aStrideBytes : anElemSize), anElemSize, aNbElems);
  int64_t aStart = 0;
  if (__builtin_add_overflow(anAccOffset, aViewOffset, &aStart) || aStart >= aBufferBytes
      || aSpan > aBufferBytes - aStart)
  {
    return 0;
  }
  // The vectors the elements go to: four indices a triangle, and positions,
  // normals and texture coordinates of the size they are read with.
  return isIndices ? aNb / 3 * int64_t(sizeof(MeshData_Data::Vec4i)) : aNb * anElemSize;
}

int64_t GltfReaderContext::meshArrayBytes() const
{
  // Only accessors that a triangle primitive reads count, each once; what
  // the file merely declares reserves nothing.
  NCollection_Map<TCollection_AsciiString> aCounted;
  NCollection_DataMap<TCollection_AsciiString, int64_t> aBuffers;
  int64_t aTotal = 0;
  const auto addAccessor = [&](const JsonValue* theId, GltfArrayType theType)
  {
    const JsonValue* anAccessor = findChild(GltfRootElement_Accessors, theId);
    if (anAccessor == nullptr || !anAccessor->IsObject() || !aCounted.Add(idText(theId) + "|" + int(theType)))
    {
      return;
    }
    const int64_t aBytes = accessorArrayBytes(*anAccessor, theType, aBuffers);
    if (aBytes > 0)
    {
      aTotal += int64_t(GltfMeshArena::BlockBytes(size_t(aBytes)));
    }
  };
  forEachChild(myRoot[GltfRootElement_Meshes].Value,
               [&](const JsonValue& theMesh)
               {
                 const JsonValue* aPrimitives = objectMember(&theMesh, "primitives");
                 if (aPrimitives == nullptr || !aPrimitives->IsArray())
                 {
                   return;
                 }
                 forEachChild(aPrimitives,
                              [&](const JsonValue& thePrimitive)
                              {
                                const JsonValue* aMode = objectMember(&thePrimitive, "mode");
                                const JsonValue* anAttributes = objectMember(&thePrimitive, "attributes");
                                if ((aMode != nullptr && !(aMode->IsInt() && aMode->GetInt() == 4))
                                    || anAttributes == nullptr || !anAttributes->IsObject())
                                {
                                  return;
                                }
                                for (auto anAttr = anAttributes->MemberBegin(); anAttr != anAttributes->MemberEnd();
                                     ++anAttr)
                                {
                                  addAccessor(&anAttr->value, parseArrayType(anAttr->name.GetString()));
                                }
                                if (const JsonValue* anIndices = objectMember(&thePrimitive, "indices"))
                                {
                                  addAccessor(anIndices, GltfArrayType_Indices);
                                }
                              });
               });
  // Accessors may overlap, but no honest file stores more than about three
  // times its buffers in the arrays (16-bit indices become 16-byte
  // triangles); the rest of a larger claim comes from the common allocator.
  int64_t aBufferTotal = 0;
  for (NCollection_DataMap<TCollection_AsciiString, int64_t>::Iterator aBuffer(aBuffers); aBuffer.More();
       aBuffer.Next())
  {
    aBufferTotal += aBuffer.Value();
  }
  return std::min(aTotal, 3 * aBufferTotal + int64_t(aCounted.Extent()) * int64_t(GltfMeshArena::BlockBytes(0)));
}

bool GltfReaderContext::parseAccessor(const Handle(MeshData_Data)& theMesh,
                                      const TCollection_AsciiString& theId,
                                      const JsonValue& theAccessor,
                                      GltfArrayType theType,
                                      int theMode)
{
  const TCollection_AsciiString aPrefix = myErrorPrefix + "Accessor '" + theId;
  const JsonValue* aType = objectMember(&theAccessor, "type");
  const JsonValue* aView = objectMember(&theAccessor, "bufferView");
  const JsonValue* anOffset = objectMember(&theAccessor, "byteOffset");
  const JsonValue* aStride = objectMember(&theAccessor, "byteStride");
  const JsonValue* aCompType = objectMember(&theAccessor, "componentType");
  const JsonValue* aCount = objectMember(&theAccessor, "count");

  GltfAccessor anAcc;
  if (aType == nullptr || !aType->IsString())
  {
    CadImport::SendMessage(aPrefix + "' does not define type.", Message_Fail);
    return false;
  }
  anAcc.Layout = parseLayout(aType->GetString());
  if (anAcc.Layout == GltfAccessorLayout_Invalid)
  {
    CadImport::SendMessage(aPrefix + "' has invalid type.", Message_Fail);
    return false;
  }
  if (aView == nullptr)
  {
    CadImport::SendMessage(aPrefix + "' does not define bufferView.", Message_Fail);
    return false;
  }
  if (aCompType == nullptr || !aCompType->IsInt64())
  {
    CadImport::SendMessage(aPrefix + "' does not define componentType.", Message_Fail);
    return false;
  }
  const int64_t aCompValue = aCompType->GetInt64();
  if (aCompValue == 5124 || aCompValue < 5120 || aCompValue > 5126)
  {
    CadImport::SendMessage(aPrefix + "' defines invalid componentType value.", Message_Fail);
    return false;
  }
  anAcc.ComponentType = int(aCompValue);
  if (aCount == nullptr || !aCount->IsNumber())
  {
    CadImport::SendMessage(aPrefix + "' does not define count.", Message_Fail);
    return false;
  }
  if (anOffset != nullptr && anOffset->IsNumber())
  {
    if (!toInt64(*anOffset, anAcc.ByteOffset) || anAcc.ByteOffset < 0)
    {
      CadImport::SendMessage(aPrefix + "' defines invalid byteOffset.", Message_Fail);
      return false;
    }
  }
  if (aStride != nullptr && aStride->IsInt64())
  {
    const int64_t aStrideValue = aStride->GetInt64();
    if (aStrideValue < 0 || aStrideValue > 255)
    {
      CadImport::SendMessage(aPrefix + "' defines invalid byteStride.", Message_Fail);
      return false;
    }
    anAcc.ByteStride = int(aStrideValue);
  }
  if (!toInt64(*aCount, anAcc.Count) || anAcc.Count <= 0)
  {
    CadImport::SendMessage(aPrefix + "' defines invalid count.", Message_Fail);
    return false;
  }

  const JsonValue* aViewValue = findChild(GltfRootElement_BufferViews, aView);
  if (aViewValue == nullptr || !aViewValue->IsObject())
  {
    CadImport::SendMessage(aPrefix + "' refers to non-existing bufferView.", Message_Fail);
    return false;
  }

  // Interleaved glTF 2.0 data gives its stride in the bufferView. A stride
  // below the element size would read elements overlapping each other and
  // past the end of the chunk buffer.
  const int anElemSize = readElementSize(theType, anAcc.Layout, anAcc.ComponentType);
  if (anElemSize > 0)
  {
    if (anAcc.ByteStride == 0)
    {
      const JsonValue* aViewStride = objectMember(aViewValue, "byteStride");
      if (aViewStride != nullptr && aViewStride->IsInt64() && aViewStride->GetInt64() > 0
          && aViewStride->GetInt64() <= 255)
      {
        anAcc.ByteStride = int(aViewStride->GetInt64());
      }
    }
    if (anAcc.ByteStride != 0 && anAcc.ByteStride < anElemSize)
    {
      CadImport::SendMessage(aPrefix + "' defines invalid byteStride.", Message_Fail);
      return false;
    }
  }
  return parseBufferView(theMesh, idText(aView), *aViewValue, anAcc, theType, theMode);
}

bool GltfReaderContext::parseBufferView(const Handle(MeshData_Data)& theMesh,
                                        const TCollection_AsciiString& theId,
                                        const JsonValue& theView,
                                        const GltfAccessor& theAccessor,
                                        GltfArrayType theType,
                                        int theMode)
{
  const TCollection_AsciiString aPrefix = myErrorPrefix + "BufferView '" + theId;
  const JsonValue* aBuffer = objectMember(&theView, "buffer");
  const JsonValue* anOffset = objectMember(&theView, "byteOffset");
  const JsonValue* aLength = objectMember(&theView, "byteLength");
  const JsonValue* aTarget = objectMember(&theView, "target");
  if (aBuffer == nullptr)
  {
    CadImport::SendMessage(aPrefix + "' does not define buffer.", Message_Fail);
    return false;
  }

  GltfBufferView aView;
  bool isOffsetValid = true;
  bool isLengthValid = true;
  if (anOffset != nullptr && anOffset->IsNumber())
  {
    isOffsetValid = toInt64(*anOffset, aView.ByteOffset) && aView.ByteOffset >= 0;
  }
  if (aLength != nullptr && aLength->IsNumber())
  {
    isLengthValid = toInt64(*aLength, aView.ByteLength) && aView.ByteLength >= 0;
  }
  if (aTarget != nullptr && aTarget->IsInt64())
  {
    const int64_t aTargetValue = aTarget->GetInt64();
    if (aTargetValue != 34962 && aTargetValue != 34963)
    {
      CadImport::SendMessage(aPrefix + "' defines invalid target.", Message_Fail);
      return false;
    }
    aView.Target = int(aTargetValue);
  }
  if (!isLengthValid)
  {
    CadImport::SendMessage(aPrefix + "' defines invalid byteLength.", Message_Fail);
    return false;
  }
  if (!isOffsetValid)
  {
    CadImport::SendMessage(aPrefix + "' defines invalid byteOffset.", Message_Fail);
    return false;
  }

  const JsonValue* aBufferValue = findChild(GltfRootElement_Buffers, aBuffer);
  if (aBufferValue == nullptr || !aBufferValue->IsObject())
  {
    CadImport::SendMessage(aPrefix + "' refers to non-existing buffer.", Message_Fail);
    return false;
  }
  return parseBuffer(theMesh, idText(aBuffer), *aBufferValue, theAccessor, aView, theType, theMode);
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

const GltfReaderContext::DecodedBuffer& GltfReaderContext::decodedBuffer(const TCollection_AsciiString& theBufferId,
                                                                         const char* theStr,
                                                                         size_t theLen)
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

bool GltfReaderContext::parseBuffer(const Handle(MeshData_Data)& theMesh,
                                    const TCollection_AsciiString& theId,
                                    const JsonValue& theBuffer,
                                    const GltfAccessor& theAccessor,
                                    const GltfBufferView& theView,
                                    GltfArrayType theType,
                                    int theMode)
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
      CadImport::SendMessage(aPrefix + "refers to non-existing file '" + myPath + "'.", Message_Fail);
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
        CadImport::SendMessage(aPrefix + "refers to non-existing location.", Message_Fail);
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
    CadImport::SendMessage(aPrefix + "refers to non-existing file '" + uriForMessage(anUriString) + "'.", Message_Fail);
    return false;
  }
  int64_t anAvailable = 0;
  if (isStartValid && aStart < aStream->Size)
  {
    aStream->Stream.seekg(std::streamoff(aStart));
    if (!aStream->Stream.good())
    {
      aStream->Stream.close();
      CadImport::SendMessage(aPrefix + "refers to invalid location.", Message_Fail);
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

bool GltfReaderContext::readBufferData(const Handle(MeshData_Data)& theMesh,
                                       const TCollection_AsciiString& theBufferId,
                                       const GltfAccessor& theAccessor,
                                       std::istream& theStream,
                                       int64_t theAvailable,
                                       GltfArrayType theType,
                                       int theMode)
{
  (void)theMode; // only triangles reach the accessors
  const int anElemSize = readElementSize(theType, theAccessor.Layout, theAccessor.ComponentType);
  if (anElemSize == 0)
  {
    return true;
  }
  const TCollection_AsciiString aPrefix = myErrorPrefix + "Buffer '" + theBufferId;
  const bool isIndices = theType == GltfArrayType_Indices;
  if (isIndices ? theAccessor.Count > 6442450943LL : theAccessor.Count >= 2147483648LL)
  {
    CadImport::SendMessage(aPrefix + "' defines too big array.", Message_Fail);
    return false;
  }

  const int aNbEntries = int(isIndices ? theAccessor.Count / 3 : theAccessor.Count);
  if (aNbEntries == 0)
  {
    theMesh->Elements.Clear();
    return true;
  }
  const int64_t aNbElems = isIndices ? int64_t(aNbEntries) * 3 : int64_t(aNbEntries);
  const int aStride = theAccessor.ByteStride > 0 ? theAccessor.ByteStride : anElemSize;
  // Nothing is sized before the data is known to be there: a count taken
  // from the file alone must not decide how much memory is asked for.
  if (GltfChunkReader::SpanBytes(aStride, anElemSize, aNbElems) > theAvailable)
  {
    CadImport::SendMessage(aPrefix + "' reading error.", Message_Fail);
    return false;
  }

  GltfChunkReader aReader(theStream, aStride, anElemSize, aNbElems);
  // Vertex data without gaps goes from the file straight into the mesh.
  static_assert(sizeof(MeshData_Data::Vec3f) == 12 && sizeof(MeshData_Data::Vec2f) == 8,
                "mesh vectors hold packed floats");
  const bool isPacked = aStride == anElemSize;
  switch (theType)
  {
    case GltfArrayType_Indices:
    {
      sizeVector(theMesh->Elements, aNbEntries, myMeshAlloc);
      VectorWriter<MeshData_Data::Vec4i> anElems(theMesh->Elements);
      const uint32_t aNbNodes = uint32_t(theMesh->Nodes.Length());
      int aNbKept = 0;
      bool isRead = true;
      if (isPacked)
      {
        switch (theAccessor.ComponentType)
        {
        case 5121:
          isRead = readPackedTriangles<uint8_t>(theStream, aNbEntries, aNbNodes, anElems, aNbKept);
          break;
        case 5123:
          isRead = readPackedTriangles<uint16_t>(theStream, aNbEntries, aNbNodes, anElems, aNbKept);
          break;
        default:
          isRead = readPackedTriangles<uint32_t>(theStream, aNbEntries, aNbNodes, anElems, aNbKept);
          break;
        }
        if (!isRead)
        {
          theMesh->Elements.Clear();
          CadImport::SendMessage(aPrefix + "' reading error.", Message_Fail);
          return false;
        }
      }
      for (int aTriIter = isPacked ? aNbEntries : 0; aTriIter < aNbEntries; ++aTriIter)
      {
        uint32_t anIndices[3];
        for (int aCorner = 0; aCorner < 3; ++aCorner)
        {
          const char* anElem = aReader.Next();
          if (anElem == nullptr)
          {
            theMesh->Elements.Clear();
            CadImport::SendMessage(aPrefix + "' reading error.", Message_Fail);
            return false;
          }
          anIndices[aCorner] = readIndex(anElem, theAccessor.ComponentType);
        }
        // A triangle naming a missing node is dropped: a zero-filled place
        // would read as a quad, and one message per triangle floods the log.
        if (anIndices[0] < aNbNodes && anIndices[1] < aNbNodes && anIndices[2] < aNbNodes)
        {
          anElems[aNbKept++] = MeshData_Data::Vec4i(int(anIndices[0]), int(anIndices[1]), int(anIndices[2]), -1);
        }
      }
      if (aNbKept < aNbEntries)
      {
        CadImport::SendMessage(aPrefix + "' refers to invalid indices.", Message_Fail);
        std::vector<MeshData_Data::Vec4i> aKept(static_cast<size_t>(aNbKept));
        for (int anIter = 0; anIter < aNbKept; ++anIter)
        {
          aKept[size_t(anIter)] = anElems[anIter];
        }
        theMesh->Elements.Clear();
        if (aNbKept > 0)
        {
          theMesh->Elements.SetValue(aNbKept - 1, MeshData_Data::Vec4i());
          VectorWriter<MeshData_Data::Vec4i> aShrunk(theMesh->Elements);
          for (int anIter = 0; anIter < aNbKept; ++anIter)
          {
            aShrunk[anIter] = aKept[size_t(anIter)];
          }
        }
      }
      return true;
    }
    case GltfArrayType_Position:
    case GltfArrayType_Normal:
    {
      const bool isPosition = theType == GltfArrayType_Position;
      MeshData_DataVector<MeshData_Data::Vec3f>& aTarget = isPosition ? theMesh->Nodes : theMesh->Normals;
      sizeVector(aTarget, aNbEntries, myMeshAlloc);
      if (!readItems(theStream, aReader, isPacked, aTarget, aNbEntries))
      {
        CadImport::SendMessage(aPrefix + "' reading error.", Message_Fail);
        return false;
      }
      if (isPosition && myIsScaled)
      {
        VectorWriter<MeshData_Data::Vec3f> aWriter(aTarget);
        for (int anIter = 0; anIter < aNbEntries; ++anIter)
        {
          MeshData_Data::Vec3f& aVec = aWriter[anIter];
          aVec.x() = float(double(aVec.x()) * myScaleFactor);
          aVec.y() = float(double(aVec.y()) * myScaleFactor);
          aVec.z() = float(double(aVec.z()) * myScaleFactor);
        }
      }
      return true;
    }
    case GltfArrayType_TCoord0:
    {
      sizeVector(theMesh->TexCoords, aNbEntries, myMeshAlloc);
      if (!readItems(theStream, aReader, isPacked, theMesh->TexCoords, aNbEntries))
      {
        CadImport::SendMessage(aPrefix + "' reading error.", Message_Fail);
        return false;
      }
      VectorWriter<MeshData_Data::Vec2f> aWriter(theMesh->TexCoords);
      for (int anIter = 0; anIter < aNbEntries; ++anIter)
      {
        MeshData_Data::Vec2f& aVec = aWriter[anIter];
        aVec.y() = 1.0f - aVec.y();
      }
      return true;
    }
    default:
      return true;
  }
}
