// Accessors and bufferViews: their layout in the JSON, their checks, and the
// memory the mesh arrays will take.

#include "import/gltf/GltfReaderContext.h"

#include "import/gltf/GltfMeshArena.h"

#include <algorithm>
#include <cstring>

namespace
{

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

  //! Calls theFunc(accessor id, array type) for every accessor that the
  //! triangle primitives of a list read: their attributes, then their indices.
  template <class Func> void forEachReadAccessor(const rapidjson::Value* thePrimitives, const Func& theFunc)
  {
    forEachChild(thePrimitives,
                 [&](const rapidjson::Value& thePrimitive)
                 {
                   const rapidjson::Value* aMode = GltfReaderContext::objectMember(&thePrimitive, "mode");
                   const rapidjson::Value* anAttributes = GltfReaderContext::objectMember(&thePrimitive, "attributes");
                   if ((aMode != nullptr && !(aMode->IsInt() && aMode->GetInt() == 4)) || anAttributes == nullptr
                       || !anAttributes->IsObject())
                   {
                     return;
                   }
                   for (auto anAttr = anAttributes->MemberBegin(); anAttr != anAttributes->MemberEnd(); ++anAttr)
                   {
                     theFunc(&anAttr->value, GltfReaderContext::parseArrayType(anAttr->name.GetString()));
                   }
                   if (const rapidjson::Value* anIndices = GltfReaderContext::objectMember(&thePrimitive, "indices"))
                   {
                     theFunc(anIndices, GltfArrayType_Indices);
                   }
                 });
  }

} // namespace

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
      case 5121:
        return 1;
      case 5123:
        return 2;
      case 5125:
        return 4;
      default:
        break;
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
                 if (aPrimitives != nullptr && aPrimitives->IsArray())
                 {
                   forEachReadAccessor(aPrimitives, addAccessor);
                 }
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

int64_t GltfReaderContext::meshDataBytes(const JsonValue& thePrimitives) const
{
  // Every primitive reads its accessors itself, shared ones included.
  NCollection_DataMap<TCollection_AsciiString, int64_t> aBuffers;
  int64_t aTotal = 0;
  forEachReadAccessor(&thePrimitives,
                      [&](const JsonValue* theId, GltfArrayType theType)
                      {
                        const JsonValue* anAccessor = findChild(GltfRootElement_Accessors, theId);
                        if (anAccessor != nullptr && anAccessor->IsObject())
                        {
                          aTotal += accessorArrayBytes(*anAccessor, theType, aBuffers);
                        }
                      });
  return aTotal;
}

bool GltfReaderContext::parseAccessor(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                                      const JsonValue& theAccessor, GltfArrayType theType, int theMode)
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

bool GltfReaderContext::parseBufferView(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                                        const JsonValue& theView, const GltfAccessor& theAccessor,
                                        GltfArrayType theType, int theMode)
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
