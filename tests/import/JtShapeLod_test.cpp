// Shape LOD segments: the sample file's meshes against what its scene graph
// stores, and small segments built here for everything the sample does not
// use (byte orders, lossless data, colours, texture coordinates, polygons,
// primitive sets, damage).

#include "import/jt/JtShapeLod.h"
#include "import/support/JtCodecTestKit.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

using namespace JtCodecTestKit;

namespace
{
  bool decodeSegment(const std::vector<uint8_t>& theSegment, bool theBigEndian, Handle(Standard_Transient)& theResult,
                     std::string& theError, int theVersion = 8)
  {
    return JtDecodeShapeLodSegment(theSegment.data(), theSegment.size(), theBigEndian, theVersion, theResult, theError);
  }

  Handle(JtShapeLodMesh) decodeMesh(const std::vector<uint8_t>& theSegment, bool theBigEndian)
  {
    Handle(Standard_Transient) aResult;
    std::string anError;
    EXPECT_TRUE(decodeSegment(theSegment, theBigEndian, aResult, anError)) << anError;
    return Handle(JtShapeLodMesh)::DownCast(aResult);
  }

  void quantizer(Bytes& theOut, float theMin, float theMax, int theBits)
  {
    theOut.F32(theMin).F32(theMax).U8(uint32_t(theBits));
  }

  //! A tri-strip (or polygon) set with lossy data; every field can be
  //! spoiled by a test. Five unique vertices on a 4 x 2 grid at z = 5.
  struct LossyFixture
  {
    bool BigEndian = false;
    uint32_t ElementType = 0x10dd10ab; //!< tri-strip set; 0x10dd109f polygon set
    std::vector<int32_t> Primitives = {0, 4, 7};
    int32_t NbVertices = 5;
    std::vector<int32_t> X = {0, 0, 1, 1, 3}; //!< 2 bits over 0..3
    std::vector<int32_t> Y = {0, 1, 0, 1, 0}; //!< 1 bit over -1..1
    std::vector<int32_t> Z = {0, 0, 0, 0, 0}; //!< no bits: z = 5
    std::vector<int32_t> Sextants = {1, 1, 1, 1, 5};
    std::vector<int32_t> Octants = {6, 6, 6, 6, 7};
    std::vector<int32_t> Thetas = {3, 3, 3, 3, 3}; //!< 2 bits: the axis in odd sextants
    std::vector<int32_t> Psis = {0, 0, 0, 0, 0};
    int NormalBinding = 1; //!< 1 per vertex; 2 per facet, 3 per primitive
    bool WithTexture = true;
    bool WithColors = true;
    bool HsvColors = false;
    std::vector<int32_t> Indices = {0, 1, 2, 3, 2, 3, 4};
    int32_t ElementLengthExtra = 0; //!< added to the element's stated length

    std::vector<uint8_t> Segment() const
    {
      Bytes aBody(BigEndian);
      const int aNormalBinding = NormalBinding, aTextureBinding = WithTexture ? 1 : 0,
                aColorBinding = WithColors ? 1 : 0;
      aBody.I16(1).I32(aNormalBinding | (aTextureBinding << 8) | (aColorBinding << 16)).U8(2).U8(0).U8(1).U8(8);
      aBody.I16(1);
      aBody.I16(1).U8(uint32_t(aNormalBinding)).U8(uint32_t(aTextureBinding)).U8(uint32_t(aColorBinding));
      aBody.U8(2).U8(0).U8(1).U8(8);
      BitlengthPacket(aBody, Residuals(Primitives, 2));
      quantizer(aBody, 0.0f, 3.0f, 2);
      quantizer(aBody, -1.0f, 1.0f, 1);
      quantizer(aBody, 5.0f, 5.0f, 0);
      aBody.I32(NbVertices);
      for (const std::vector<int32_t>* aCodes : {&X, &Y, &Z})
      {
        BitlengthPacket(aBody, Residuals(*aCodes, 0));
      }
      aBody.U8(2).I32(int32_t(Sextants.size()));
      for (const std::vector<int32_t>* aCodes : {&Sextants, &Octants, &Thetas, &Psis})
      {
        BitlengthPacket(aBody, Residuals(*aCodes, 0));
      }
      if (WithTexture)
      {
        quantizer(aBody, 0.0f, 1.0f, 1);
        quantizer(aBody, 0.0f, 2.0f, 1);
        aBody.U8(1);
        BitlengthPacket(aBody, Residuals({0, 0, 1, 1, 1}, 0));
        BitlengthPacket(aBody, Residuals({0, 1, 0, 1, 0}, 0));
      }
      if (WithColors)
      {
        if (HsvColors)
        {
          // Hue 2 bits over 0..6 (codes 0, 2, 4, 6), saturation, value, alpha 1 bit.
          aBody.U8(1).U8(2).U8(1).U8(1).U8(1);
          aBody.U8(2).U8(3).U8(1);
          BitlengthPacket(aBody, Residuals({1, 2, 0, 1, 2}, 0));
          for (int k = 0; k < 3; ++k)
          {
            BitlengthPacket(aBody, Residuals({1, 1, 1, 1, 1}, 0));
          }
        }
        else
        {
          aBody.U8(0);
          for (int k = 0; k < 4; ++k)
          {
            quantizer(aBody, 0.0f, 1.0f, 8);
          }
          aBody.U8(8).U8(4).U8(1);
          BitlengthPacket(aBody, Residuals({255, 0, 0, 51, 102}, 0));
          BitlengthPacket(aBody, Residuals({0, 255, 0, 51, 102}, 0));
          BitlengthPacket(aBody, Residuals({0, 0, 255, 51, 102}, 0));
          BitlengthPacket(aBody, Residuals({255, 255, 255, 255, 0}, 0));
        }
      }
      BitlengthPacket(aBody, Residuals(Indices, 4));

      Bytes aSegment(BigEndian);
      Element(aSegment, ElementType, 0x2ac8, 0x11d1, THE_LSG_TAIL, aBody.Data);
      // Spoil the stated length when asked to.
      const int32_t aLength = int32_t(16 + 1 + aBody.Data.size()) + ElementLengthExtra;
      Bytes aLengthBytes(BigEndian);
      aLengthBytes.I32(aLength);
      std::copy(aLengthBytes.Data.begin(), aLengthBytes.Data.end(), aSegment.Data.begin());
      EndMarker(aSegment);
      return aSegment.Data;
    }
  };

  //! A lossless tri-strip set of one strip of four vertices: records of
  //! [u v] [r g b] [nx ny nz] x y z.
  std::vector<uint8_t> losslessSegment(bool theBigEndian, bool theCompressed)
  {
    Bytes aRecords(theBigEndian);
    for (int i = 0; i < 4; ++i)
    {
      aRecords.F32(0.25f * float(i)).F32(1.0f - 0.25f * float(i));
      aRecords.F32(0.1f * float(i)).F32(0.5f).F32(1.0f);
      aRecords.F32(0.0f).F32(0.0f).F32(1.0f);
      aRecords.F32(float(i % 2)).F32(float(i / 2)).F32(-2.5f);
    }
    Bytes aBody(theBigEndian);
    aBody.I16(1).I32(0x010101).U8(0).U8(0).U8(0).U8(0);
    aBody.I16(1);
    aBody.I16(1).U8(1).U8(1).U8(1).U8(0).U8(0).U8(0).U8(0);
    BitlengthPacket(aBody, Residuals({0, 4}, 2));
    aBody.I32(int32_t(aRecords.Data.size()));
    if (theCompressed)
    {
      std::vector<uint8_t> aPacked(compressBound(uLong(aRecords.Data.size())));
      uLongf aSize = uLongf(aPacked.size());
      EXPECT_EQ(compress(aPacked.data(), &aSize, aRecords.Data.data(), uLong(aRecords.Data.size())), Z_OK);
      aPacked.resize(aSize);
      aBody.I32(int32_t(aPacked.size())).Raw(aPacked);
    }
    else
    {
      aBody.I32(-int32_t(aRecords.Data.size())).Raw(aRecords.Data);
    }
    Bytes aSegment(theBigEndian);
    Element(aSegment, 0x10dd10ab, 0x2ac8, 0x11d1, THE_LSG_TAIL, aBody.Data);
    EndMarker(aSegment);
    return aSegment.Data;
  }

  const uint8_t THE_PRIMITIVE_TAIL[8] = {0x9d, 0xaf, 0x00, 0xa0, 0xc9, 0xc7, 0xdd, 0xc2};

  std::vector<uint8_t> primitiveSegment(bool theBigEndian, const std::vector<uint8_t>& theBody)
  {
    Bytes aSegment(theBigEndian);
    Element(aSegment, 0xe40373c2, 0x1ad9, 0x11d3, THE_PRIMITIVE_TAIL, theBody);
    EndMarker(aSegment);
    return aSegment.Data;
  }

  //! Per mesh of the sample: what its scene graph stores for the shape
  //! (vertex and polygon counts, untransformed box), in segment order.
  struct ConrodMesh
  {
    size_t NbVertices;
    size_t NbTriangles;
    float Box[6];
  };

  const ConrodMesh THE_CONROD[] = {
    {893, 847, {-8.02882099f, -1.20395577f, -0.5f, 1.20395577f, 1.21066844f, 0.5f}},
    {6217, 5567, {-8.02882099f, -1.2497499f, -0.5f, 1.24816644f, 1.24694741f, 0.5f}},
    {172, 168, {-9.0f, 0.0f, -9.0f, 9.0f, 58.0999985f, 9.0f}},
    {2494, 2278, {-31.5f, -31.5f, -5.76460912e-17f, 31.5f, 31.5f, 65.0f}},
    {2324, 2130, {-54.0f, -6.29850826e-13f, -67.5f, 54.0f, 16.0f, 72.1500015f}},
    {1044, 1018, {-26.0f, -26.0f, -1.5f, 26.0f, 26.0f, 23.5f}},
    {1042, 1016, {-31.5f, -31.5f, -1.39999998f, 31.5f, 31.5f, 27.6000004f}},
    {1077, 1019, {-38.0f, -38.0f, -1.5f, 38.0f, 38.0f, 27.5f}},
    {4188, 3900, {-40.0f, -40.0f, -5.76460912e-17f, 40.0f, 40.0f, 48.0f}},
  };
}

// ---- The sample file ----

TEST(JtShapeLodTest, ConrodMeshesMatchTheirSceneGraph)
{
  const std::vector<std::vector<uint8_t>> aSegments = ShapeLodSegments(ConrodPath());
  ASSERT_EQ(aSegments.size(), std::size(THE_CONROD));
  size_t aNbAgree = 0, aNbDisagree = 0, aNbDegenerate = 0, aNbTriangles = 0;
  for (size_t s = 0; s < aSegments.size(); ++s)
  {
    const Handle(JtShapeLodMesh) aMesh = decodeMesh(aSegments[s], false);
    ASSERT_FALSE(aMesh.IsNull()) << "segment " << s;
    const ConrodMesh& anExpected = THE_CONROD[s];
    const size_t aNbVertices = aMesh->Positions.size() / 3;
    EXPECT_EQ(aNbVertices, anExpected.NbVertices) << "segment " << s;
    EXPECT_EQ(aMesh->Indices.size() / 3, anExpected.NbTriangles) << "segment " << s;
    ASSERT_EQ(aMesh->Normals.size(), aMesh->Positions.size()) << "segment " << s;
    float aBox[6] = {1e30f, 1e30f, 1e30f, -1e30f, -1e30f, -1e30f};
    for (size_t v = 0; v < aNbVertices; ++v)
    {
      for (int k = 0; k < 3; ++k)
      {
        aBox[k] = std::min(aBox[k], aMesh->Positions[3 * v + size_t(k)]);
        aBox[k + 3] = std::max(aBox[k + 3], aMesh->Positions[3 * v + size_t(k)]);
      }
    }
    for (int k = 0; k < 6; ++k)
    {
      EXPECT_EQ(aBox[k], anExpected.Box[k]) << "segment " << s << " box field " << k;
    }
    // Winding against the decoded normals at the corners.
    for (size_t t = 0; t < aMesh->Indices.size() / 3; ++t)
    {
      const int* anIds = &aMesh->Indices[3 * t];
      ASSERT_TRUE(anIds[0] >= 0 && size_t(anIds[0]) < aNbVertices && anIds[1] >= 0 && size_t(anIds[1]) < aNbVertices
                  && anIds[2] >= 0 && size_t(anIds[2]) < aNbVertices);
      const float* p0 = &aMesh->Positions[3 * size_t(anIds[0])];
      const float* p1 = &aMesh->Positions[3 * size_t(anIds[1])];
      const float* p2 = &aMesh->Positions[3 * size_t(anIds[2])];
      const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
      ++aNbTriangles;
      if (n[0] == 0.0 && n[1] == 0.0 && n[2] == 0.0)
      {
        ++aNbDegenerate;
        continue;
      }
      double aDot = 0.0;
      for (int j = 0; j < 3; ++j)
      {
        const float* aNormal = &aMesh->Normals[3 * size_t(anIds[j])];
        aDot += n[0] * aNormal[0] + n[1] * aNormal[1] + n[2] * aNormal[2];
      }
      ++(aDot > 0.0 ? aNbAgree : aNbDisagree);
    }
  }
  // Zero-area triangles are kept: the stored polygon counts include them.
  EXPECT_EQ(aNbTriangles, 17943u);
  EXPECT_GT(aNbDegenerate, 2000u);
  // Alternating winding makes nearly all agree (without it, about half would).
  EXPECT_GT(double(aNbAgree), 0.99 * double(aNbAgree + aNbDisagree)) << aNbAgree << " / " << aNbDisagree;
}

TEST(JtShapeLodTest, ConcurrentDecodingGivesTheSameMeshes)
{
  const std::vector<std::vector<uint8_t>> aSegments = ShapeLodSegments(ConrodPath());
  ASSERT_FALSE(aSegments.empty());
  std::vector<Handle(JtShapeLodMesh)> aSerial;
  for (const std::vector<uint8_t>& aSegment : aSegments)
  {
    aSerial.push_back(decodeMesh(aSegment, false));
    ASSERT_FALSE(aSerial.back().IsNull());
  }
  std::vector<int> aMismatches(4, 0);
  std::vector<std::thread> aThreads;
  for (int w = 0; w < 4; ++w)
  {
    aThreads.emplace_back(
      [&, w]()
      {
        for (int aRound = 0; aRound < 10; ++aRound)
        {
          for (size_t s = 0; s < aSegments.size(); ++s)
          {
            const size_t anIndex = (s + size_t(w)) % aSegments.size();
            Handle(Standard_Transient) aResult;
            std::string anError;
            JtDecodeShapeLodSegment(aSegments[anIndex].data(), aSegments[anIndex].size(), false, 8, aResult, anError);
            const Handle(JtShapeLodMesh) aMesh = Handle(JtShapeLodMesh)::DownCast(aResult);
            if (aMesh.IsNull() || aMesh->Positions != aSerial[anIndex]->Positions
                || aMesh->Normals != aSerial[anIndex]->Normals || aMesh->Indices != aSerial[anIndex]->Indices)
            {
              ++aMismatches[size_t(w)];
            }
          }
        }
      });
  }
  for (std::thread& aThread : aThreads)
  {
    aThread.join();
  }
  EXPECT_EQ(aMismatches, std::vector<int>(4, 0));
}

// ---- Built segments ----

TEST(JtShapeLodTest, LossyTriStripsInEitherByteOrder)
{
  for (bool isBig : {false, true})
  {
    LossyFixture aFixture;
    aFixture.BigEndian = isBig;
    const Handle(JtShapeLodMesh) aMesh = decodeMesh(aFixture.Segment(), isBig);
    ASSERT_FALSE(aMesh.IsNull()) << "big-endian " << isBig;
    // One vertex per strip vertex; the unique vertices are 0 (0,-1), 1 (0,1), 2 (1,-1), 3 (1,1), 4 (3,-1).
    EXPECT_EQ(aMesh->Positions,
              (std::vector<float>{0, -1, 5, 0, 1, 5, 1, -1, 5, 1, 1, 5, 1, -1, 5, 1, 1, 5, 3, -1, 5}));
    // Strip 0 (4 vertices) alternates winding; strip 1 (3 vertices) has one triangle.
    EXPECT_EQ(aMesh->Indices, (std::vector<int>{0, 1, 2, 2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(aMesh->Primitives, (std::vector<int>{0, 4, 7}));
    ASSERT_EQ(aMesh->Normals.size(), 21u);
    EXPECT_NEAR(aMesh->Normals[2], -1.0f, 1e-6); // (0, 0, -1)
    EXPECT_NEAR(aMesh->Normals[18], 1.0f, 1e-6); // unique 4: (1, 0, 0)
    EXPECT_NEAR(aMesh->Normals[20], 0.0f, 1e-6);
    EXPECT_EQ(aMesh->TexCoords, (std::vector<float>{0, 0, 0, 2, 1, 0, 1, 2, 1, 0, 1, 2, 1, 0}));
    ASSERT_EQ(aMesh->Colors.size(), 28u);
    EXPECT_EQ(std::vector<float>(aMesh->Colors.begin(), aMesh->Colors.begin() + 8),
              (std::vector<float>{1, 0, 0, 1, 0, 1, 0, 1}));
    EXPECT_NEAR(aMesh->Colors[24], 0.4f, 1e-6); // unique 4: 102 / 255
    EXPECT_EQ(aMesh->Colors[27], 0.0f);
  }
}

TEST(JtShapeLodTest, AShapeWithoutVerticesDecodesWithoutTouchingItsArrays)
{
  // Found by fuzzing: empty vertex, texture and colour arrays were indexed
  // through a null pointer (caught by the sanitizer build).
  for (bool isDecorated : {false, true})
  {
    LossyFixture aFixture;
    aFixture.Primitives = {0};
    aFixture.NbVertices = 0;
    aFixture.X = aFixture.Y = aFixture.Z = {};
    aFixture.Sextants = aFixture.Octants = aFixture.Thetas = aFixture.Psis = {};
    aFixture.WithTexture = isDecorated;
    aFixture.WithColors = false;
    aFixture.Indices = {};
    Handle(Standard_Transient) aResult;
    std::string anError;
    if (decodeSegment(aFixture.Segment(), false, aResult, anError))
    {
      const Handle(JtShapeLodMesh) aMesh = Handle(JtShapeLodMesh)::DownCast(aResult);
      ASSERT_FALSE(aMesh.IsNull());
      EXPECT_TRUE(aMesh->Positions.empty());
      EXPECT_TRUE(aMesh->Indices.empty());
    }
    else
    {
      EXPECT_FALSE(anError.empty());
    }
  }
}

TEST(JtShapeLodTest, NormalsNotBoundPerVertexAreReadPastAndLeftOut)
{
  for (int aBinding : {2, 3})
  {
    LossyFixture aFixture;
    aFixture.NormalBinding = aBinding;
    const Handle(JtShapeLodMesh) aMesh = decodeMesh(aFixture.Segment(), false);
    ASSERT_FALSE(aMesh.IsNull()) << "binding " << aBinding;
    EXPECT_TRUE(aMesh->Normals.empty()) << "binding " << aBinding;
    // What follows the normal array still decodes in step.
    EXPECT_EQ(aMesh->Indices.size(), 9u);
    EXPECT_EQ(aMesh->TexCoords.size(), 14u);
    EXPECT_EQ(aMesh->Colors.size(), 28u);
  }
}

TEST(JtShapeLodTest, HsvColoursBecomeRgb)
{
  LossyFixture aFixture;
  aFixture.HsvColors = true;
  const Handle(JtShapeLodMesh) aMesh = decodeMesh(aFixture.Segment(), false);
  ASSERT_FALSE(aMesh.IsNull());
  ASSERT_EQ(aMesh->Colors.size(), 28u);
  // Hue codes 1, 2, 0 are 2 (green), 4 (blue), 0 (red); saturation and value 1.
  EXPECT_EQ(std::vector<float>(aMesh->Colors.begin(), aMesh->Colors.begin() + 12),
            (std::vector<float>{0, 1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1}));
}

TEST(JtShapeLodTest, PolygonSetsBecomeFans)
{
  LossyFixture aFixture;
  aFixture.ElementType = 0x10dd109f;
  aFixture.Primitives = {0, 5};
  aFixture.Indices = {0, 2, 4, 3, 1};
  const Handle(JtShapeLodMesh) aMesh = decodeMesh(aFixture.Segment(), false);
  ASSERT_FALSE(aMesh.IsNull());
  EXPECT_EQ(aMesh->ElementKind, JtShapeLodMesh::Kind_Polygons);
  EXPECT_EQ(aMesh->Indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 3, 4}));
}

TEST(JtShapeLodTest, LosslessVerticesRawOrCompressed)
{
  for (bool isBig : {false, true})
  {
    for (bool isCompressed : {false, true})
    {
      const Handle(JtShapeLodMesh) aMesh = decodeMesh(losslessSegment(isBig, isCompressed), isBig);
      ASSERT_FALSE(aMesh.IsNull()) << "big-endian " << isBig << " compressed " << isCompressed;
      EXPECT_EQ(aMesh->Positions, (std::vector<float>{0, 0, -2.5f, 1, 0, -2.5f, 0, 1, -2.5f, 1, 1, -2.5f}));
      EXPECT_EQ(aMesh->Indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
      EXPECT_EQ(aMesh->Normals.size(), 12u);
      EXPECT_EQ(aMesh->Normals[11], 1.0f);
      EXPECT_EQ(aMesh->TexCoords, (std::vector<float>{0, 1, 0.25f, 0.75f, 0.5f, 0.5f, 0.75f, 0.25f}));
      ASSERT_EQ(aMesh->Colors.size(), 16u);
      EXPECT_EQ(aMesh->Colors[4], 0.1f);
      EXPECT_EQ(aMesh->Colors[7], 1.0f);
    }
  }
}

TEST(JtShapeLodTest, PrimitiveSetsInEachForm)
{
  for (bool isBig : {false, true})
  {
    // Lossless: raw records of reserved, params1, params2, params3, colour, type.
    Bytes aRecords(isBig);
    for (int i = 0; i < 2; ++i)
    {
      aRecords.I32(0).F32(1).F32(2).F32(3).F32(0).F32(0).F32(float(5 + i)).F32(0.5f).F32(0.25f).F32(0).F32(0);
      aRecords.F32(1).F32(0).F32(0).I32(i == 0 ? 1 : 3);
    }
    Bytes aLossless(isBig);
    aLossless.I32(0).I32(0).I16(1).I32(0).I32(int32_t(aRecords.Data.size())).I32(-int32_t(aRecords.Data.size()));
    aLossless.Raw(aRecords.Data);

    // Lossy with few primitives: plain params3, params1, params2, type.
    Bytes aFew(isBig);
    aFew.I32(0).I32(0).I16(2).I32(8).I32(1);
    aFew.F32(0.5f).F32(0.25f).F32(0).F32(0).F32(1).F32(2).F32(3).F32(0).F32(0).F32(7).I32(1);
    aFew.I32(0); // texture generation (version 2)

    // Lossy with five: quantized per ordinate, 4 bits over 0..15.
    Bytes aMany(isBig);
    aMany.I32(0).I32(0).I16(1).I32(4).I32(5).U8(0);
    auto aGroup = [&](int theNbOrdinates, const std::vector<int32_t>& theCodes)
    {
      aMany.I32(2 * theNbOrdinates);
      for (int k = 0; k < theNbOrdinates; ++k)
      {
        aMany.F32(0.0f).F32(15.0f);
      }
      BitlengthPacket(aMany, Residuals(theCodes, 0));
    };
    aGroup(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});           // params1
    aGroup(4, {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4}); // params3
    aGroup(3, {15, 15, 15, 15, 15, 0, 0, 0, 0, 0, 7, 7, 7, 7, 7});           // params2
    BitlengthPacket(aMany, Residuals({1, 3, 1, 3, 1}, 0));

    struct Case
    {
      const char* Name;
      const Bytes* Body;
      std::vector<int> Types;
      std::vector<float> First; //!< params1, params2, params3 of primitive 0
    };
    const Case aCases[] = {
      {"lossless", &aLossless, {1, 3}, {1, 2, 3, 0, 0, 5, 0.5f, 0.25f, 0, 0}},
      {"few", &aFew, {1}, {1, 2, 3, 0, 0, 7, 0.5f, 0.25f, 0, 0}},
      {"many", &aMany, {1, 3, 1, 3, 1}, {0, 5, 10, 15, 0, 7, 1, 2, 3, 4}},
    };
    for (const Case& aCase : aCases)
    {
      Handle(Standard_Transient) aResult;
      std::string anError;
      ASSERT_TRUE(decodeSegment(primitiveSegment(isBig, aCase.Body->Data), isBig, aResult, anError))
        << aCase.Name << ": " << anError;
      const Handle(JtPrimitiveSet) aSet = Handle(JtPrimitiveSet)::DownCast(aResult);
      ASSERT_FALSE(aSet.IsNull()) << aCase.Name;
      EXPECT_EQ(aSet->Types, aCase.Types) << aCase.Name;
      ASSERT_EQ(aSet->NbParams(), int(aCase.Types.size())) << aCase.Name;
      const NCollection_Vec3<float> p1 = aSet->Params1(0), p2 = aSet->Params2(0);
      const NCollection_Vec4<float> p3 = aSet->Params3(0);
      EXPECT_EQ((std::vector<float>{p1.x(), p1.y(), p1.z(), p2.x(), p2.y(), p2.z(), p3.x(), p3.y(), p3.z(), p3.w()}),
                aCase.First)
        << aCase.Name << " big-endian " << isBig;
    }
  }
}

TEST(JtShapeLodTest, NullShapeAndSkippedElements)
{
  // An element of an unknown type is skipped by its length; a null shape
  // LOD gives an empty mesh.
  Bytes aSegment;
  const uint8_t aTail[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Element(aSegment, 0x12345678, 1, 2, aTail, {9, 9, 9});
  Bytes aNullBody;
  aNullBody.I16(1);
  for (int k = 0; k < 6; ++k)
  {
    aNullBody.F32(float(k));
  }
  const uint8_t aNullTail[8] = {0xa9, 0xfd, 0x55, 0x37, 0x37, 0x03, 0x96, 0x82};
  Element(aSegment, 0x3e637aed, 0x2a89, 0x41f8, aNullTail, aNullBody.Data);
  EndMarker(aSegment);
  const Handle(JtShapeLodMesh) aMesh = decodeMesh(aSegment.Data, false);
  ASSERT_FALSE(aMesh.IsNull());
  EXPECT_EQ(aMesh->ElementKind, JtShapeLodMesh::Kind_Null);
  EXPECT_TRUE(aMesh->Positions.empty());
}

// ---- Damage ----

TEST(JtShapeLodTest, DamagedSegmentsFailWithAReason)
{
  struct Case
  {
    const char* Name;
    std::vector<uint8_t> Segment;
    const char* Reason; //!< part of the error text
  };
  std::vector<Case> aCases;
  auto aSpoilt = [&](const char* theName, const char* theReason, auto theSpoil)
  {
    LossyFixture aFixture;
    theSpoil(aFixture);
    aCases.push_back({theName, aFixture.Segment(), theReason});
  };
  aSpoilt("vertex count above the codes", "vertex count", [](LossyFixture& f) { f.NbVertices = 1000; });
  aSpoilt("vertex count beyond the bound", "vertex count", [](LossyFixture& f) { f.NbVertices = 0x7FFFFFFF; });
  aSpoilt("vertex index past the vertices", "vertex index", [](LossyFixture& f) { f.Indices[6] = 9; });
  aSpoilt("negative vertex index", "vertex index", [](LossyFixture& f) { f.Indices[0] = -1; });
  aSpoilt("primitive past the vertices", "primitive list", [](LossyFixture& f) { f.Primitives = {0, 4, 9}; });
  aSpoilt("primitives out of order", "primitive list", [](LossyFixture& f) { f.Primitives = {0, 5, 4, 7}; });
  // Lists that leave vertices outside every primitive: the mesh would lose them unseen.
  aSpoilt("no primitive value", "primitive list holds 0 values for 7 vertices",
          [](LossyFixture& f) { f.Primitives = {}; });
  aSpoilt("one primitive value", "primitive list holds 1 value for 7 vertices",
          [](LossyFixture& f) { f.Primitives = {7}; });
  aSpoilt("primitives end early", "covers vertices 0 to 4 of 7", [](LossyFixture& f) { f.Primitives = {0, 4}; });
  aSpoilt("primitives start late", "covers vertices 2 to 7 of 7", [](LossyFixture& f) { f.Primitives = {2, 4, 7}; });
  aSpoilt("sextant 6", "normal code", [](LossyFixture& f) { f.Sextants[2] = 6; });
  aSpoilt("x code above 2 bits", "code out of range", [](LossyFixture& f) { f.X[1] = 4; });
  aSpoilt("fewer normals than stated", "normal", [](LossyFixture& f) { f.Psis.pop_back(); });
  aSpoilt("element longer than the segment", "element header", [](LossyFixture& f) { f.ElementLengthExtra = 1000; });
  aSpoilt("element shorter than its data", "ends early", [](LossyFixture& f) { f.ElementLengthExtra = -20; });
  aCases.push_back(
    {"nothing but the end marker",
     {16, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
     "no shape data"});
  aCases.push_back({"empty", {}, "no shape data"});
  for (const Case& aCase : aCases)
  {
    Handle(Standard_Transient) aResult;
    std::string anError;
    EXPECT_FALSE(decodeSegment(aCase.Segment, false, aResult, anError)) << aCase.Name;
    EXPECT_TRUE(aResult.IsNull()) << aCase.Name;
    EXPECT_NE(anError.find(aCase.Reason), std::string::npos) << aCase.Name << ": \"" << anError << "\"";
  }
}

TEST(JtShapeLodTest, EveryTruncationOfAnElementFails)
{
  struct Case
  {
    const char* Name;
    std::vector<uint8_t> Segment;
    bool BigEndian;
  };
  LossyFixture aBig;
  aBig.BigEndian = true;
  const Case aCases[] = {{"lossy", LossyFixture().Segment(), false},
                         {"lossy big-endian", aBig.Segment(), true},
                         {"lossless zlib", losslessSegment(false, true), false},
                         {"lossless raw", losslessSegment(false, false), false}};
  for (const Case& aCase : aCases)
  {
    // The element ends 20 bytes before the segment (the end marker).
    const size_t anElementEnd = aCase.Segment.size() - 20;
    for (size_t aCut = 0; aCut < anElementEnd; ++aCut)
    {
      Handle(Standard_Transient) aResult;
      std::string anError;
      const std::vector<uint8_t> aPart(aCase.Segment.begin(), aCase.Segment.begin() + long(aCut));
      EXPECT_FALSE(decodeSegment(aPart, aCase.BigEndian, aResult, anError)) << aCase.Name << " cut at " << aCut;
      EXPECT_FALSE(anError.empty()) << aCase.Name << " cut at " << aCut;
    }
  }
}

TEST(JtShapeLodTest, FlippedBytesNeverCrash)
{
  // Every byte of a real segment set to a few values in turn: decoding may
  // fail or succeed, but stays within the data and within bounds.
  const std::vector<std::vector<uint8_t>> aSegments = ShapeLodSegments(ConrodPath());
  ASSERT_GE(aSegments.size(), 3u);
  std::vector<uint8_t> aSegment = aSegments[2]; // the smallest mesh
  for (size_t i = 0; i < aSegment.size(); ++i)
  {
    const uint8_t anOriginal = aSegment[i];
    for (uint8_t aValue : {uint8_t(0x00), uint8_t(0xff), uint8_t(anOriginal ^ 0x10)})
    {
      aSegment[i] = aValue;
      Handle(Standard_Transient) aResult;
      std::string anError;
      if (decodeSegment(aSegment, false, aResult, anError))
      {
        const Handle(JtShapeLodMesh) aMesh = Handle(JtShapeLodMesh)::DownCast(aResult);
        ASSERT_FALSE(aMesh.IsNull());
        const int aNbVertices = int(aMesh->Positions.size() / 3);
        for (int anIndex : aMesh->Indices)
        {
          ASSERT_TRUE(anIndex >= 0 && anIndex < aNbVertices) << "byte " << i;
        }
      }
      else
      {
        EXPECT_FALSE(anError.empty());
      }
    }
    aSegment[i] = anOriginal;
  }
}

TEST(JtShapeLodTest, LaterVersionsAreRefusedWithAReason)
{
  Handle(Standard_Transient) aResult;
  std::string anError;
  EXPECT_FALSE(decodeSegment(LossyFixture().Segment(), false, aResult, anError, 9));
  EXPECT_NE(anError.find("JT 9"), std::string::npos) << anError;
}
