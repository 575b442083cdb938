// The reading of binary data into the mesh: the chunk reader and the
// conversion of an accessor's elements to nodes, normals, UVs and triangles.

#include "import/gltf/GltfReaderContext.h"

#include <NCollection_BaseAllocator.hxx>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

  //! Entry i of a sized vector; one block when the block size allowed it.
  template <class T> class VectorWriter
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

  uint32_t readIndex(const char* theData, int theComponentType)
  {
    switch (theComponentType)
    {
    case 5121:
      return uint32_t(static_cast<unsigned char>(theData[0]));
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

GltfReaderContext::GltfChunkReader::GltfChunkReader(std::istream& theStream, int theStride, int theElemSize,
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

bool GltfReaderContext::readBufferData(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theBufferId,
                                       const GltfAccessor& theAccessor, std::istream& theStream, int64_t theAvailable,
                                       GltfArrayType theType, int theMode)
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
