// The reading of binary data into the mesh: the chunk reader and the
// conversion of an accessor's elements to nodes, normals, UVs and triangles.

#include "import/gltf/GltfReaderContext.h"

#include "import/ReadProgress.h"

#include <NCollection_BaseAllocator.hxx>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

  //! How a read of items ended.
  enum class ItemsRead
  {
    Done,  //!< every item was read
    Short, //!< the data ended early
    Broken //!< the user asked to stop
  };

  //! Packed items are read in pieces of this many bytes, the progress polled
  //! between two: one read of a huge accessor would not heed a break.
  constexpr int64_t THE_BYTES_PER_POLL = int64_t(1) << 22;

  //! Items read one by one between two polls.
  constexpr int THE_ITEMS_PER_POLL = 4096;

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

  //! Reads theNb packed items straight into a vector that is one block, in
  //! pieces with a poll of thePoll (given the bytes written) between two.
  template <class T, class PollFunc>
  ItemsRead readPackedItems(std::istream& theStream, MeshData_DataVector<T>& theVec, int theNb, const PollFunc& thePoll)
  {
    const int aPiece = int(std::max<int64_t>(THE_BYTES_PER_POLL / int64_t(sizeof(T)), 1));
    char* aData = reinterpret_cast<char*>(&theVec.ChangeValue(0));
    for (int aFirst = 0; aFirst < theNb; aFirst += aPiece)
    {
      const std::streamsize aSize = std::streamsize(std::min(aPiece, theNb - aFirst)) * std::streamsize(sizeof(T));
      theStream.read(aData + std::streamsize(aFirst) * std::streamsize(sizeof(T)), aSize);
      if (!theStream.good() || theStream.gcount() != aSize)
      {
        return ItemsRead::Short;
      }
      if (!thePoll(int64_t(aFirst) * int64_t(sizeof(T)) + aSize))
      {
        return ItemsRead::Broken;
      }
    }
    return ItemsRead::Done;
  }

  //! Reads theNb packed items straight into a sized vector when it is one
  //! block; otherwise, or for strided data, item by item through the chunk
  //! reader. Either way the vector is emptied when the data cannot be read or
  //! the read is broken off, so that no entry is left unwritten.
  template <class T, class PollFunc>
  ItemsRead readItems(std::istream& theStream, GltfReaderContext::GltfChunkReader& theReader, bool theIsPacked,
                      MeshData_DataVector<T>& theVec, int theNb, const PollFunc& thePoll)
  {
    if (theIsPacked && theVec.BlockSize() >= theNb)
    {
      const ItemsRead aRes = readPackedItems(theStream, theVec, theNb, thePoll);
      if (aRes != ItemsRead::Done)
      {
        theVec.Clear();
      }
      return aRes;
    }
    VectorWriter<T> aWriter(theVec);
    for (int anIter = 0; anIter < theNb; ++anIter)
    {
      const char* anElem = theReader.Next();
      if (anElem == nullptr)
      {
        theVec.Clear();
        return ItemsRead::Short;
      }
      std::memcpy(aWriter[anIter].ChangeData(), anElem, sizeof(T));
      if (anIter % THE_ITEMS_PER_POLL == THE_ITEMS_PER_POLL - 1 && !thePoll(int64_t(anIter + 1) * int64_t(sizeof(T))))
      {
        theVec.Clear();
        return ItemsRead::Broken;
      }
    }
    return ItemsRead::Done;
  }

  //! Reads theNbTris packed triangles of indices of type IndexT a few
  //! thousand at a time, polling between two reads; appends, from theNbKept
  //! on, those whose three nodes exist (the caller reports the others).
  template <class IndexT, class PollFunc>
  ItemsRead readPackedTriangles(std::istream& theStream, int theNbTris, uint32_t theNbNodes,
                                VectorWriter<MeshData_Data::Vec4i>& theElems, int& theNbKept, const PollFunc& thePoll)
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
        return ItemsRead::Short;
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
      if (!thePoll(int64_t(aFirst + aNbTris) * int64_t(sizeof(MeshData_Data::Vec4i))))
      {
        return ItemsRead::Broken;
      }
    }
    return ItemsRead::Done;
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

  //! Triangles through the chunk reader (strided indices), from theNbKept on,
  //! with the same node check and polls as the packed read.
  template <class PollFunc>
  ItemsRead readStridedTriangles(GltfReaderContext::GltfChunkReader& theReader, int theComponentType, int theNbTris,
                                 uint32_t theNbNodes, VectorWriter<MeshData_Data::Vec4i>& theElems, int& theNbKept,
                                 const PollFunc& thePoll)
  {
    for (int aTriIter = 0; aTriIter < theNbTris; ++aTriIter)
    {
      uint32_t anIndices[3];
      for (int aCorner = 0; aCorner < 3; ++aCorner)
      {
        const char* anElem = theReader.Next();
        if (anElem == nullptr)
        {
          return ItemsRead::Short;
        }
        anIndices[aCorner] = readIndex(anElem, theComponentType);
      }
      // A triangle naming a missing node is dropped: a zero-filled place
      // would read as a quad, and one message per triangle floods the log.
      if (anIndices[0] < theNbNodes && anIndices[1] < theNbNodes && anIndices[2] < theNbNodes)
      {
        theElems[theNbKept++] = MeshData_Data::Vec4i(int(anIndices[0]), int(anIndices[1]), int(anIndices[2]), -1);
      }
      if (aTriIter % THE_ITEMS_PER_POLL == THE_ITEMS_PER_POLL - 1
          && !thePoll(int64_t(aTriIter + 1) * int64_t(sizeof(MeshData_Data::Vec4i))))
      {
        return ItemsRead::Broken;
      }
    }
    return ItemsRead::Done;
  }

  //! Leaves the first theNbKept triangles as the whole element vector.
  void shrinkElements(MeshData_Data& theMesh, int theNbKept)
  {
    VectorWriter<MeshData_Data::Vec4i> anElems(theMesh.Elements);
    std::vector<MeshData_Data::Vec4i> aKept(static_cast<size_t>(theNbKept));
    for (int anIter = 0; anIter < theNbKept; ++anIter)
    {
      aKept[size_t(anIter)] = anElems[anIter];
    }
    theMesh.Elements.Clear();
    if (theNbKept > 0)
    {
      theMesh.Elements.SetValue(theNbKept - 1, MeshData_Data::Vec4i());
      VectorWriter<MeshData_Data::Vec4i> aShrunk(theMesh.Elements);
      for (int anIter = 0; anIter < theNbKept; ++anIter)
      {
        aShrunk[anIter] = aKept[size_t(anIter)];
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

bool GltfReaderContext::pollData(int64_t theBytes)
{
  return myDataProgress == nullptr || myDataProgress->Poll(myDataBytes + theBytes);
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
  const bool isPacked = aStride == anElemSize;
  switch (theType)
  {
  case GltfArrayType_Indices:
    return readTriangles(*theMesh, aPrefix, theAccessor.ComponentType, theStream, aReader, isPacked, aNbEntries);
  case GltfArrayType_Position:
  case GltfArrayType_Normal:
  case GltfArrayType_TCoord0:
    return readVertexData(*theMesh, aPrefix, theType, theStream, aReader, isPacked, aNbEntries);
  default:
    return true;
  }
}

bool GltfReaderContext::readTriangles(MeshData_Data& theMesh, const TCollection_AsciiString& thePrefix,
                                      int theComponentType, std::istream& theStream, GltfChunkReader& theReader,
                                      bool theIsPacked, int theNbTris)
{
  sizeVector(theMesh.Elements, theNbTris, myMeshAlloc);
  VectorWriter<MeshData_Data::Vec4i> anElems(theMesh.Elements);
  const uint32_t aNbNodes = uint32_t(theMesh.Nodes.Length());
  const auto aPoll = [this](int64_t theBytes) { return pollData(theBytes); };
  int aNbKept = 0;
  ItemsRead aRes = ItemsRead::Done;
  if (!theIsPacked)
  {
    aRes = readStridedTriangles(theReader, theComponentType, theNbTris, aNbNodes, anElems, aNbKept, aPoll);
  }
  else if (theComponentType == 5121)
  {
    aRes = readPackedTriangles<uint8_t>(theStream, theNbTris, aNbNodes, anElems, aNbKept, aPoll);
  }
  else if (theComponentType == 5123)
  {
    aRes = readPackedTriangles<uint16_t>(theStream, theNbTris, aNbNodes, anElems, aNbKept, aPoll);
  }
  else
  {
    aRes = readPackedTriangles<uint32_t>(theStream, theNbTris, aNbNodes, anElems, aNbKept, aPoll);
  }
  if (aRes != ItemsRead::Done)
  {
    theMesh.Elements.Clear();
    if (aRes == ItemsRead::Short)
    {
      CadImport::SendMessage(thePrefix + "' reading error.", Message_Fail);
    }
    return false;
  }
  if (aNbKept < theNbTris)
  {
    CadImport::SendMessage(thePrefix + "' refers to invalid indices.", Message_Fail);
    shrinkElements(theMesh, aNbKept);
  }
  myDataBytes += int64_t(theNbTris) * int64_t(sizeof(MeshData_Data::Vec4i));
  return true;
}

bool GltfReaderContext::readVertexData(MeshData_Data& theMesh, const TCollection_AsciiString& thePrefix,
                                       GltfArrayType theType, std::istream& theStream, GltfChunkReader& theReader,
                                       bool theIsPacked, int theNbEntries)
{
  // Vertex data without gaps goes from the file straight into the mesh.
  static_assert(sizeof(MeshData_Data::Vec3f) == 12 && sizeof(MeshData_Data::Vec2f) == 8,
                "mesh vectors hold packed floats");
  const auto aPoll = [this](int64_t theBytes) { return pollData(theBytes); };
  ItemsRead aRes = ItemsRead::Done;
  int64_t aBytes = 0;
  if (theType == GltfArrayType_TCoord0)
  {
    sizeVector(theMesh.TexCoords, theNbEntries, myMeshAlloc);
    aRes = readItems(theStream, theReader, theIsPacked, theMesh.TexCoords, theNbEntries, aPoll);
    aBytes = int64_t(theNbEntries) * int64_t(sizeof(MeshData_Data::Vec2f));
  }
  else
  {
    MeshData_DataVector<MeshData_Data::Vec3f>& aTarget =
      theType == GltfArrayType_Position ? theMesh.Nodes : theMesh.Normals;
    sizeVector(aTarget, theNbEntries, myMeshAlloc);
    aRes = readItems(theStream, theReader, theIsPacked, aTarget, theNbEntries, aPoll);
    aBytes = int64_t(theNbEntries) * int64_t(sizeof(MeshData_Data::Vec3f));
  }
  if (aRes != ItemsRead::Done)
  {
    if (aRes == ItemsRead::Short)
    {
      CadImport::SendMessage(thePrefix + "' reading error.", Message_Fail);
    }
    return false;
  }
  if (theType == GltfArrayType_Position && myIsScaled)
  {
    VectorWriter<MeshData_Data::Vec3f> aWriter(theMesh.Nodes);
    for (int anIter = 0; anIter < theNbEntries; ++anIter)
    {
      MeshData_Data::Vec3f& aVec = aWriter[anIter];
      aVec.x() = float(double(aVec.x()) * myScaleFactor);
      aVec.y() = float(double(aVec.y()) * myScaleFactor);
      aVec.z() = float(double(aVec.z()) * myScaleFactor);
    }
  }
  else if (theType == GltfArrayType_TCoord0)
  {
    VectorWriter<MeshData_Data::Vec2f> aWriter(theMesh.TexCoords);
    for (int anIter = 0; anIter < theNbEntries; ++anIter)
    {
      MeshData_Data::Vec2f& aVec = aWriter[anIter];
      aVec.y() = 1.0f - aVec.y();
    }
  }
  myDataBytes += aBytes;
  return true;
}
