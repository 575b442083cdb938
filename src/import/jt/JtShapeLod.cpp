#include "import/jt/JtShapeLod.h"

#include "import/jt/JtBytes.h"
#include "import/jt/JtCodec.h"
#include "import/jt/JtNormals.h"
#include "import/jt/JtQuantize.h"
#include "import/jt/JtShapeLodPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

IMPLEMENT_STANDARD_RTTIEXT(JtShapeLodMesh, JtTriStripSet)

namespace
{
  const uint8_t THE_LSG_TAIL[8] = {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97};

  bool isLsgType(const JtGuid& theGuid, uint32_t theFirst)
  {
    return theGuid.Data1 == theFirst && theGuid.Data2 == 0x2ac8 && theGuid.Data3 == 0x11d1
           && std::equal(theGuid.Data4, theGuid.Data4 + 8, THE_LSG_TAIL);
  }

  bool isGuid(const JtGuid& theGuid, uint32_t theD1, uint16_t theD2, uint16_t theD3,
              std::initializer_list<uint8_t> theTail)
  {
    return theGuid.Data1 == theD1 && theGuid.Data2 == theD2 && theGuid.Data3 == theD3
           && std::equal(theTail.begin(), theTail.end(), theGuid.Data4);
  }

  bool isEndMarker(const JtGuid& theGuid)
  {
    return theGuid.Data1 == 0xFFFFFFFFu && theGuid.Data2 == 0xFFFF && theGuid.Data3 == 0xFFFF
           && std::all_of(theGuid.Data4, theGuid.Data4 + 8, [](uint8_t theByte) { return theByte == 0xFF; });
  }

  bool fail(std::string& theError, const std::string& theText)
  {
    theError = theText;
    return false;
  }

  //! Bindings: how often a vertex attribute is given.
  enum Binding
  {
    Binding_None = 0,
    Binding_PerVertex = 1
  };

  //! The unique attribute arrays of the lossy form, before expansion.
  struct UniqueArrays
  {
    std::vector<float> Positions; //!< xyz
    std::vector<float> Normals;   //!< xyz
    std::vector<float> TexCoords; //!< uv
    std::vector<float> Colors;    //!< rgba
  };

  //! The fields of the compressed rep data that steer decoding.
  struct RepHeader
  {
    int NormalBinding = 0;
    int TextureBinding = 0;
    int ColorBinding = 0;
    int BitsPerVertex = 0;
  };

  bool readPacket(JtByteCursor& theCursor, JtPredictor thePredictor, size_t theMaxValues,
                  std::vector<int32_t>& theValues, const char* theWhat, std::string& theError)
  {
    if (JtReadInt32Packet(theCursor, thePredictor, theMaxValues, theValues, theError))
    {
      return true;
    }
    theError = std::string(theWhat) + ": " + theError;
    return false;
  }

  bool readCoordinates(JtByteCursor& theCursor, size_t theMaxValues, UniqueArrays& theArrays, std::string& theError)
  {
    JtUniformQuantizer aQuantizers[3];
    for (JtUniformQuantizer& aQuantizer : aQuantizers)
    {
      if (!aQuantizer.Read(theCursor))
      {
        return fail(theError, "vertex quantizer is damaged");
      }
    }
    const int32_t aNbVertices = theCursor.I32();
    if (theCursor.Failed() || aNbVertices < 0 || size_t(aNbVertices) > theMaxValues)
    {
      return fail(theError, "vertex count is damaged");
    }
    std::vector<int32_t> aCodes;
    static const char* const THE_NAMES[3] = {"x coordinates", "y coordinates", "z coordinates"};
    for (int k = 0; k < 3; ++k)
    {
      if (!readPacket(theCursor, JtPredictor::Lag1, theMaxValues, aCodes, THE_NAMES[k], theError))
      {
        return false;
      }
      if (aCodes.size() != size_t(aNbVertices))
      {
        return fail(theError, std::string(THE_NAMES[k]) + " do not match the vertex count");
      }
      if (aCodes.empty())
      {
        // A shape without vertices: nothing to place, and no array to index.
        continue;
      }
      if (k == 0)
      {
        // Sized only once real codes back the stated count.
        theArrays.Positions.resize(size_t(aNbVertices) * 3);
      }
      if (!aQuantizers[k].Dequantize(aCodes.data(), aCodes.size(), theArrays.Positions.data() + k, 3))
      {
        return fail(theError, "vertex coordinate code out of range");
      }
    }
    return true;
  }

  bool readNormals(JtByteCursor& theCursor, size_t theMaxValues, UniqueArrays& theArrays, std::string& theError)
  {
    const int aNbBits = theCursor.U8();
    const int32_t aNbNormals = theCursor.I32();
    if (theCursor.Failed() || aNbBits > 13 || aNbNormals < 0 || size_t(aNbNormals) > theMaxValues)
    {
      return fail(theError, "normal array header is damaged");
    }
    std::vector<int32_t> aCodes[4];
    static const char* const THE_NAMES[4] = {"normal sextants", "normal octants", "normal angles", "normal angles"};
    for (int k = 0; k < 4; ++k)
    {
      if (!readPacket(theCursor, JtPredictor::Lag1, theMaxValues, aCodes[k], THE_NAMES[k], theError))
      {
        return false;
      }
      if (aCodes[k].size() != size_t(aNbNormals))
      {
        return fail(theError, std::string(THE_NAMES[k]) + " do not match the normal count");
      }
    }
    theArrays.Normals.resize(size_t(aNbNormals) * 3);
    if (!JtDecodeDeeringNormals(aCodes[0].data(), aCodes[1].data(), aCodes[2].data(), aCodes[3].data(),
                                size_t(aNbNormals), aNbBits, theArrays.Normals.data()))
    {
      return fail(theError, "normal code out of range");
    }
    return true;
  }

  bool readTexCoords(JtByteCursor& theCursor, size_t theMaxValues, UniqueArrays& theArrays, std::string& theError)
  {
    JtUniformQuantizer aQuantizers[2];
    for (JtUniformQuantizer& aQuantizer : aQuantizers)
    {
      if (!aQuantizer.Read(theCursor))
      {
        return fail(theError, "texture coordinate quantizer is damaged");
      }
    }
    theCursor.U8(); // suggested bits: the quantizers hold the real ones
    std::vector<int32_t> aCodes[2];
    for (int k = 0; k < 2; ++k)
    {
      if (!readPacket(theCursor, JtPredictor::Lag1, theMaxValues, aCodes[k], "texture coordinates", theError))
      {
        return false;
      }
    }
    if (aCodes[0].size() != aCodes[1].size())
    {
      return fail(theError, "texture coordinates do not match each other in count");
    }
    theArrays.TexCoords.resize(aCodes[0].size() * 2);
    for (int k = 0; k < 2 && !aCodes[0].empty(); ++k)
    {
      if (!aQuantizers[k].Dequantize(aCodes[k].data(), aCodes[k].size(), theArrays.TexCoords.data() + k, 2))
      {
        return fail(theError, "texture coordinate code out of range");
      }
    }
    return true;
  }

  //! Hue 0..6, saturation and value 0..1 into red, green, blue.
  void hsvToRgb(float theH, float theS, float theV, float* theRgb)
  {
    const float aH = std::min(std::max(theH, 0.0f), 6.0f);
    const int aSector = std::min(int(aH), 5);
    const float aFrac = aH - float(aSector);
    const float p = theV * (1.0f - theS), q = theV * (1.0f - theS * aFrac), t = theV * (1.0f - theS * (1.0f - aFrac));
    const float aTable[6][3] = {{theV, t, p}, {q, theV, p}, {p, theV, t}, {p, q, theV}, {t, p, theV}, {theV, p, q}};
    std::copy(aTable[aSector], aTable[aSector] + 3, theRgb);
  }

  bool readColors(JtByteCursor& theCursor, size_t theMaxValues, UniqueArrays& theArrays, std::string& theError)
  {
    const bool isHsv = theCursor.U8() != 0;
    JtUniformQuantizer aQuantizers[4];
    if (isHsv)
    {
      // HSV ranges are fixed: hue 0..6, the others 0..1.
      for (int k = 0; k < 4; ++k)
      {
        aQuantizers[k].Min = 0.0f;
        aQuantizers[k].Max = k == 0 ? 6.0f : 1.0f;
        aQuantizers[k].NbBits = theCursor.U8();
        if (aQuantizers[k].NbBits > 32)
        {
          theCursor.Fail();
        }
      }
    }
    else
    {
      for (JtUniformQuantizer& aQuantizer : aQuantizers)
      {
        aQuantizer.Read(theCursor);
      }
    }
    theCursor.U8(); // bits: the quantizers hold them per component
    const int aNbFloats = theCursor.U8();
    const bool isPerComponent = theCursor.U8() != 0;
    if (theCursor.Failed())
    {
      return fail(theError, "colour quantizer is damaged");
    }
    std::vector<int32_t> aCodes[4];
    size_t aNbColors = 0;
    if (isPerComponent)
    {
      for (int k = 0; k < 4; ++k)
      {
        if (!readPacket(theCursor, JtPredictor::Lag1, theMaxValues, aCodes[k], "colours", theError))
        {
          return false;
        }
      }
      aNbColors = aCodes[0].size();
      for (int k = 1; k < 4; ++k)
      {
        if (aCodes[k].size() != aNbColors && !(aNbFloats == 3 && k == 3 && aCodes[k].empty()))
        {
          return fail(theError, "colour components do not match each other in count");
        }
      }
    }
    else
    {
      // One packed code per colour, 8 bits per component, red highest.
      std::vector<int32_t> aPacked;
      if (!readPacket(theCursor, JtPredictor::Null, theMaxValues, aPacked, "colours", theError))
      {
        return false;
      }
      aNbColors = aPacked.size();
      for (int k = 0; k < 4; ++k)
      {
        aCodes[k].resize(aNbColors);
        aQuantizers[k] = JtUniformQuantizer();
        aQuantizers[k].Max = 1.0f;
        aQuantizers[k].NbBits = 8;
      }
      for (size_t i = 0; i < aNbColors; ++i)
      {
        const uint32_t aCode = uint32_t(aPacked[i]);
        for (int k = 0; k < 4; ++k)
        {
          aCodes[k][i] = int32_t((aCode >> (24 - 8 * k)) & 0xFFu);
        }
      }
    }
    theArrays.Colors.assign(aNbColors * 4, 1.0f);
    for (int k = 0; k < 4 && aNbColors != 0; ++k)
    {
      if (aCodes[k].size() != aNbColors || (aNbFloats == 3 && k == 3))
      {
        continue; // three components: alpha stays 1
      }
      if (!aQuantizers[k].Dequantize(aCodes[k].data(), aNbColors, theArrays.Colors.data() + k, 4))
      {
        return fail(theError, "colour code out of range");
      }
    }
    if (isHsv)
    {
      for (size_t i = 0; i < aNbColors; ++i)
      {
        float* aColor = theArrays.Colors.data() + 4 * i;
        hsvToRgb(aColor[0], aColor[1], aColor[2], aColor);
      }
    }
    return true;
  }

  //! theOut becomes the unique entries (Width floats each) of the indices.
  //! Zeroing the array first and copying whole entries in a plain loop
  //! costs less than an iterator that gives the floats one by one.
  template <size_t Width>
  void gather(const std::vector<float>& theUnique, const std::vector<int32_t>& theIndices, std::vector<float>& theOut)
  {
    theOut.resize(theIndices.size() * Width);
    float* anOut = theOut.data();
    const float* aUnique = theUnique.data();
    const int32_t* anIndices = theIndices.data();
    for (size_t i = 0; i < theIndices.size(); ++i)
    {
      const float* anEntry = aUnique + Width * size_t(uint32_t(anIndices[i]));
      for (size_t k = 0; k < Width; ++k)
      {
        anOut[Width * i + k] = anEntry[k];
      }
    }
  }

  //! Copies the unique entry of every strip vertex; an attribute whose
  //! array does not cover an index is left out.
  bool expandLossy(const RepHeader& theHeader, const UniqueArrays& theArrays, const std::vector<int32_t>& theIndices,
                   JtShapeLodMesh& theMesh, std::string& theError)
  {
    const size_t aNb = theIndices.size();
    const size_t aNbPositions = theArrays.Positions.size() / 3;
    uint32_t aMaxIndex = 0;
    for (size_t i = 0; i < aNb; ++i)
    {
      aMaxIndex = std::max(aMaxIndex, uint32_t(theIndices[i]));
    }
    if (aNb != 0 && aMaxIndex >= aNbPositions)
    {
      const auto aFirstBad = std::find_if(theIndices.begin(), theIndices.end(),
                                          [&](int32_t theIndex) { return uint32_t(theIndex) >= aNbPositions; });
      return fail(theError, "vertex index " + std::to_string(*aFirstBad) + " outside the "
                              + std::to_string(aNbPositions) + " vertices");
    }
    gather<3>(theArrays.Positions, theIndices, theMesh.Positions);
    auto isCovered = [&](int theBinding, const std::vector<float>& theUnique, size_t theWidth)
    { return theBinding == Binding_PerVertex && aNb != 0 && theUnique.size() / theWidth > aMaxIndex; };
    if (isCovered(theHeader.NormalBinding, theArrays.Normals, 3))
    {
      gather<3>(theArrays.Normals, theIndices, theMesh.Normals);
    }
    if (isCovered(theHeader.TextureBinding, theArrays.TexCoords, 2))
    {
      gather<2>(theArrays.TexCoords, theIndices, theMesh.TexCoords);
    }
    if (isCovered(theHeader.ColorBinding, theArrays.Colors, 4))
    {
      gather<4>(theArrays.Colors, theIndices, theMesh.Colors);
    }
    return true;
  }

  bool decodeLossy(JtByteCursor& theCursor, const RepHeader& theHeader, size_t theMaxValues, JtShapeLodMesh& theMesh,
                   std::string& theError)
  {
    UniqueArrays anArrays;
    if (!readCoordinates(theCursor, theMaxValues, anArrays, theError))
    {
      return false;
    }
    if (theHeader.NormalBinding != Binding_None && !readNormals(theCursor, theMaxValues, anArrays, theError))
    {
      return false;
    }
    if (theHeader.TextureBinding != Binding_None && !readTexCoords(theCursor, theMaxValues, anArrays, theError))
    {
      return false;
    }
    if (theHeader.ColorBinding != Binding_None && !readColors(theCursor, theMaxValues, anArrays, theError))
    {
      return false;
    }
    std::vector<int32_t> anIndices;
    if (!readPacket(theCursor, JtPredictor::StripIndex, theMaxValues, anIndices, "vertex indices", theError))
    {
      return false;
    }
    return expandLossy(theHeader, anArrays, anIndices, theMesh, theError);
  }

  //! Lossless records: [u v] [r g b] [nx ny nz] x y z as F32, the optional
  //! parts present when bound per vertex.
  bool decodeLossless(JtByteCursor& theCursor, const RepHeader& theHeader, JtShapeLodMesh& theMesh,
                      std::string& theError)
  {
    std::vector<uint8_t> aBytes;
    if (!JtShapeLodDetail::ReadLosslessBlock(theCursor, aBytes, theError))
    {
      theError = "vertex data: " + theError;
      return false;
    }
    const bool hasTex = theHeader.TextureBinding == Binding_PerVertex;
    const bool hasColor = theHeader.ColorBinding == Binding_PerVertex;
    const bool hasNormal = theHeader.NormalBinding == Binding_PerVertex;
    const size_t aStride = 4 * (3 + (hasTex ? 2 : 0) + (hasColor ? 3 : 0) + (hasNormal ? 3 : 0));
    if (aBytes.size() % aStride != 0)
    {
      return fail(theError, "lossless vertex data is not a whole number of vertices");
    }
    const size_t aNb = aBytes.size() / aStride;
    theMesh.Positions.resize(aNb * 3);
    if (hasTex)
    {
      theMesh.TexCoords.resize(aNb * 2);
    }
    if (hasColor)
    {
      theMesh.Colors.resize(aNb * 4);
    }
    if (hasNormal)
    {
      theMesh.Normals.resize(aNb * 3);
    }
    JtByteCursor aRecords(aBytes.data(), aBytes.size(), theCursor.IsBigEndian());
    for (size_t i = 0; i < aNb; ++i)
    {
      if (hasTex)
      {
        theMesh.TexCoords[2 * i] = aRecords.F32();
        theMesh.TexCoords[2 * i + 1] = aRecords.F32();
      }
      if (hasColor)
      {
        for (int k = 0; k < 3; ++k)
        {
          theMesh.Colors[4 * i + size_t(k)] = aRecords.F32();
        }
        theMesh.Colors[4 * i + 3] = 1.0f;
      }
      if (hasNormal)
      {
        for (int k = 0; k < 3; ++k)
        {
          theMesh.Normals[3 * i + size_t(k)] = aRecords.F32();
        }
      }
      for (int k = 0; k < 3; ++k)
      {
        theMesh.Positions[3 * i + size_t(k)] = aRecords.F32();
      }
    }
    return true;
  }

  //! Triangles of the primitives: OpenGL triangle strips (every second
  //! triangle reversed, so that all face the same way) or polygon fans.
  void buildTriangles(JtShapeLodMesh& theMesh)
  {
    const std::vector<int>& aPrims = theMesh.Primitives;
    if (theMesh.ElementKind != JtShapeLodMesh::Kind_TriStrips && theMesh.ElementKind != JtShapeLodMesh::Kind_Polygons)
    {
      return;
    }
    size_t aNbTriangles = 0;
    for (size_t p = 0; p + 1 < aPrims.size(); ++p)
    {
      aNbTriangles += size_t(std::max(0, aPrims[p + 1] - aPrims[p] - 2));
    }
    theMesh.Indices.resize(aNbTriangles * 3);
    int* anOut = theMesh.Indices.data();
    const bool isStrip = theMesh.ElementKind == JtShapeLodMesh::Kind_TriStrips;
    for (size_t p = 0; p + 1 < aPrims.size(); ++p)
    {
      const int aFirst = aPrims[p], anEnd = aPrims[p + 1];
      for (int k = aFirst; k + 2 < anEnd; ++k)
      {
        if (!isStrip)
        {
          *anOut++ = aFirst;
          *anOut++ = k + 1;
          *anOut++ = k + 2;
        }
        else if (((k - aFirst) & 1) == 0)
        {
          *anOut++ = k;
          *anOut++ = k + 1;
          *anOut++ = k + 2;
        }
        else
        {
          *anOut++ = k + 1;
          *anOut++ = k;
          *anOut++ = k + 2;
        }
      }
    }
  }

  //! A vertex shape LOD element (tri-strips, polylines, points, polygons)
  //! after its element header.
  bool decodeVertexShape(JtByteCursor& theCursor, JtShapeLodMesh::Kind theKind, bool theHasOwnVersion,
                         size_t theMaxValues, Handle(Standard_Transient)& theResult, std::string& theError)
  {
    // Vertex shape LOD data: version, bindings, quantization; then the
    // element's own version. The rep data repeats what decoding needs.
    theCursor.I16();
    theCursor.I32();
    theCursor.Skip(4);
    if (theHasOwnVersion)
    {
      theCursor.I16();
    }
    RepHeader aHeader;
    theCursor.I16();
    aHeader.NormalBinding = theCursor.U8();
    aHeader.TextureBinding = theCursor.U8();
    aHeader.ColorBinding = theCursor.U8();
    aHeader.BitsPerVertex = theCursor.U8();
    theCursor.Skip(3); // normal, texture and colour bits: the arrays hold their own
    if (theCursor.Failed())
    {
      return fail(theError, "shape data ends early");
    }
    const Handle(JtShapeLodMesh) aMesh = new JtShapeLodMesh();
    aMesh->ElementKind = theKind;
    std::vector<int32_t> aPrims;
    if (!readPacket(theCursor, JtPredictor::Stride1, theMaxValues, aPrims, "primitive list", theError))
    {
      return false;
    }
    const bool isOk = aHeader.BitsPerVertex == 0 ? decodeLossless(theCursor, aHeader, *aMesh, theError)
                                                 : decodeLossy(theCursor, aHeader, theMaxValues, *aMesh, theError);
    if (!isOk)
    {
      return false;
    }
    if (!JtShapeLodDetail::CheckPrimitiveList(aPrims, aMesh->Positions.size() / 3, theError))
    {
      return false;
    }
    aMesh->Primitives.assign(aPrims.begin(), aPrims.end());
    buildTriangles(*aMesh);
    theResult = aMesh;
    return true;
  }
}

bool JtDecodeShapeLodSegment(const uint8_t* theData, size_t theSize, bool theBigEndian, int theMajorVersion,
                             Handle(Standard_Transient)& theResult, std::string& theError)
{
  theResult.Nullify();
  theError.clear();
  if (theMajorVersion >= 9)
  {
    // JT 9 and 10 store meshes with other codecs and a topological coder.
    return fail(theError, "shape data of JT " + std::to_string(theMajorVersion) + " files is not supported");
  }
  if (theData == nullptr && theSize != 0)
  {
    return fail(theError, "shape data is missing");
  }
  const size_t aMaxValues = JtShapeLodDetail::MaxValues(theSize);
  JtByteCursor aCursor(theData, theSize, theBigEndian);
  while (aCursor.Remaining() > 0)
  {
    const int32_t aLength = aCursor.I32();
    if (aCursor.Failed() || aLength < 16 || !aCursor.HasRoom(aLength, 1))
    {
      return fail(theError, "shape element header is damaged");
    }
    JtByteCursor anElement = aCursor.Sub(size_t(aLength));
    const JtGuid aType = anElement.Guid();
    if (isEndMarker(aType))
    {
      break;
    }
    anElement.U8(); // base type
    if (anElement.Failed())
    {
      return fail(theError, "shape element header is damaged");
    }
    bool isOk = true;
    if (isLsgType(aType, 0x10dd10ab))
    {
      isOk = decodeVertexShape(anElement, JtShapeLodMesh::Kind_TriStrips, true, aMaxValues, theResult, theError);
    }
    else if (isLsgType(aType, 0x10dd109f))
    {
      isOk = decodeVertexShape(anElement, JtShapeLodMesh::Kind_Polygons, true, aMaxValues, theResult, theError);
    }
    else if (isLsgType(aType, 0x10dd10a1))
    {
      isOk = decodeVertexShape(anElement, JtShapeLodMesh::Kind_Polylines, true, aMaxValues, theResult, theError);
    }
    else if (isGuid(aType, 0x98134716, 0x0011, 0x0818, {0x19, 0x98, 0x08, 0x00, 0x09, 0x83, 0x5d, 0x5a}))
    {
      isOk = decodeVertexShape(anElement, JtShapeLodMesh::Kind_Points, true, aMaxValues, theResult, theError);
    }
    else if (isGuid(aType, 0xe40373c2, 0x1ad9, 0x11d3, {0x9d, 0xaf, 0x00, 0xa0, 0xc9, 0xc7, 0xdd, 0xc2}))
    {
      isOk = JtShapeLodDetail::DecodePrimitiveSet(anElement, aMaxValues, theResult, theError);
    }
    else if (isGuid(aType, 0x3e637aed, 0x2a89, 0x41f8, {0xa9, 0xfd, 0x55, 0x37, 0x37, 0x03, 0x96, 0x82}))
    {
      const Handle(JtShapeLodMesh) anEmpty = new JtShapeLodMesh();
      anEmpty->ElementKind = JtShapeLodMesh::Kind_Null;
      theResult = anEmpty;
    }
    else
    {
      continue; // an element of another kind: skipped by its length
    }
    if (!isOk)
    {
      theResult.Nullify();
      return false;
    }
    return true;
  }
  return fail(theError, "segment holds no shape data");
}
