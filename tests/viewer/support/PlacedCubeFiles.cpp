#include "PlacedCubeFiles.h"

#include "common/JtTestWriter.h"
#include "import/support/JtTestElements.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <cstring>
#include <fstream>
#include <sstream>

namespace PlacedCubeFiles
{
  namespace
  {
    using JtTestElements::BaseNode;
    using JtTestElements::LateLoadedAtom;
    using JtTestElements::StringAtom;
    using JtTestWriter::guid;
    using JtTestWriter::lsg;
    using JtTestWriter::Writer;

    bool writeBytes(const std::string& thePath, const std::string& theBytes)
    {
      std::ofstream aFile(thePath, std::ios::binary | std::ios::trunc);
      aFile.write(theBytes.data(), std::streamsize(theBytes.size()));
      return bool(aFile);
    }

    void appendFloat(std::string& theOut, float theValue)
    {
      char aBytes[4];
      std::memcpy(aBytes, &theValue, 4); // glTF buffers are little-endian, as is this machine
      theOut.append(aBytes, 4);
    }

    JtGuid segmentGuid(uint32_t theIndex)
    {
      return guid(0x6a3c0000 + theIndex, 0x1234, 0x11d7, {0x80, 0, 0x93, 0xc1, 0x31, 0xe9, 0xc7, 0xd7});
    }

    //! Partition 1 -> instance 2 (transform 20) -> part 3 -> range LOD 4 -> tri-strip shape 6,
    //! whose level is the segment theLod.
    std::vector<uint8_t> sceneGraph(const std::array<float, 16>& theMatrix, const JtGuid& theLod, int theNbVertices,
                                    int theNbTriangles)
    {
      Writer aW;
      JtTestElements::PartitionNode(aW, 1, {2}, "cube.jt", -4.0f, 4.0f, 6.0f);
      JtTestElements::InstanceNode(aW, 2, {20}, 3);
      JtTestElements::PartNode(aW, 3, {4});

      size_t aStart = aW.BeginElement(lsg(0x10dd104c), 1);
      BaseNode(aW, 4, {});
      aW.Ids({6});
      aW.I32(0); // reserved VecF32
      aW.I32(0);
      aW.I32(1); // range limits
      aW.F32(100.0f);
      for (int anIter = 0; anIter < 3; ++anIter)
      {
        aW.F32(0.0f);
      }
      aW.EndElement(aStart);

      aStart = aW.BeginElement(lsg(0x10dd1077), 2);
      BaseNode(aW, 6, {});
      aW.Box(-4.0f, 4.0f);
      aW.Box(0.0f, 2.0f);
      aW.F32(6.0f);
      for (const int32_t aValue : {theNbVertices, theNbVertices, 0, 0, theNbTriangles, theNbTriangles})
      {
        aW.I32(aValue);
      }
      aW.I32(4096);
      aW.F32(0.0f);
      aW.I32(1); // normals per vertex, no texture coordinates, no colours
      aW.I32(0);
      aW.I32(0);
      for (int anIter = 0; anIter < 4; ++anIter)
      {
        aW.U8(0);
      }
      aW.EndElement(aStart);

      aStart = aW.BeginElement(lsg(0x10dd1083), 3);
      aW.I32(20);
      aW.U8(0);
      aW.I32(0);
      aW.Unsigned(0xffff, 2); // all sixteen elements stored
      for (const float aValue : theMatrix)
      {
        aW.F32(aValue);
      }
      aW.EndElement(aStart);
      aW.EndMarker();

      StringAtom(aW, 100, "JT_PROP_NAME");
      StringAtom(aW, 101, "cube.asm;1;0:");
      StringAtom(aW, 102, "cube.part;1;1:");
      StringAtom(aW, 103, "JT_LLPROP_SHAPEIMPL");
      LateLoadedAtom(aW, 104, theLod);
      StringAtom(aW, 105, "JT_PROP_MEASUREMENT_UNITS");
      StringAtom(aW, 106, "Millimeters");
      aW.EndMarker();

      JtTestElements::PropertyTable(aW,
                                    {{1, 100, 101, 105, 106}, {2, 100, 102}, {3, 100, 102, 105, 106}, {6, 103, 104}});
      return aW.Data;
    }

    //! A tri-strip set shape level: one strip per triangle of theCube, lossless
    //! records of normal and position.
    std::vector<uint8_t> cubeLevel(const FanCube& theCube)
    {
      Writer aRecords;
      std::vector<int32_t> aStrips = {0};
      for (const std::array<int, 3>& aTriangle : theCube.Triangles)
      {
        for (const int aNode : aTriangle)
        {
          const gp_Dir& aNormal = theCube.Normals[size_t(aNode)];
          const gp_Pnt& aPoint = theCube.Nodes[size_t(aNode)];
          for (const double aValue : {aNormal.X(), aNormal.Y(), aNormal.Z(), aPoint.X(), aPoint.Y(), aPoint.Z()})
          {
            aRecords.F32(float(aValue));
          }
        }
        aStrips.push_back(aStrips.back() + 3);
      }

      Writer aBody;
      aBody.I16(1);
      aBody.I32(0x01); // normal binding
      for (int anIter = 0; anIter < 4; ++anIter)
      {
        aBody.U8(0);
      }
      aBody.I16(1);
      aBody.I16(1);
      aBody.U8(1); // normals per vertex
      aBody.U8(0);
      aBody.U8(0);
      for (int anIter = 0; anIter < 4; ++anIter)
      {
        aBody.U8(0); // no quantization: lossless records
      }
      // The strip starts as a null packet of Stride1 residuals: the first four
      // values as they are, then their differences from the straight line (0).
      aBody.U8(0);
      aBody.I32(int32_t(aStrips.size()));
      for (size_t anIdx = 0; anIdx < aStrips.size(); ++anIdx)
      {
        aBody.I32(anIdx < 4 ? aStrips[anIdx] : 0);
      }
      aBody.I32(int32_t(aRecords.Data.size()));
      aBody.I32(-int32_t(aRecords.Data.size()));
      aBody.Data.insert(aBody.Data.end(), aRecords.Data.begin(), aRecords.Data.end());

      Writer aW;
      const size_t aStart = aW.BeginElement(lsg(0x10dd10ab), 4);
      aW.Data.insert(aW.Data.end(), aBody.Data.begin(), aBody.Data.end());
      aW.EndElement(aStart);
      aW.EndMarker();
      return aW.Data;
    }
  }

  FanCube MakeFanCube()
  {
    FanCube aCube;
    const double aMin[3] = {CubeMin().X(), CubeMin().Y(), CubeMin().Z()};
    for (int anAxis = 0; anAxis < 3; ++anAxis)
    {
      const int aU = (anAxis + 1) % 3, aV = (anAxis + 2) % 3;
      for (int aSide = 0; aSide < 2; ++aSide)
      {
        double aNormal[3] = {0.0, 0.0, 0.0};
        aNormal[anAxis] = aSide == 0 ? -1.0 : 1.0;
        const int aFirst = int(aCube.Nodes.size());
        // Corners counter-clockwise about +axis (u x v is the axis), then the centre.
        const double aCorners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}};
        for (const auto& aCorner : aCorners)
        {
          double aPoint[3] = {aMin[0], aMin[1], aMin[2]};
          aPoint[anAxis] += double(aSide);
          aPoint[aU] += aCorner[0];
          aPoint[aV] += aCorner[1];
          aCube.Nodes.push_back(gp_Pnt(aPoint[0], aPoint[1], aPoint[2]));
          aCube.Normals.push_back(gp_Dir(aNormal[0], aNormal[1], aNormal[2]));
        }
        for (int aCorner = 0; aCorner < 4; ++aCorner)
        {
          const int aNext = (aCorner + 1) % 4;
          aCube.Triangles.push_back(aSide == 1 ? std::array<int, 3>{aFirst + 4, aFirst + aCorner, aFirst + aNext}
                                               : std::array<int, 3>{aFirst + 4, aFirst + aNext, aFirst + aCorner});
        }
      }
    }
    return aCube;
  }

  bool WriteBrep(const std::string& thePath, const gp_Trsf& thePlacement)
  {
    const TopoDS_Shape aCube = BRepPrimAPI_MakeBox(CubeMin(), 1.0, 1.0, 1.0).Shape();
    BRep_Builder aBuilder;
    TopoDS_Compound aCompound;
    aBuilder.MakeCompound(aCompound);
    aBuilder.Add(aCompound, aCube.Located(TopLoc_Location(thePlacement), false));
    return BRepTools::Write(aCompound, thePath.c_str());
  }

  bool WriteGltf(const std::string& thePath, const std::string& theNodePlacement, bool theHasNormals)
  {
    const FanCube aCube = MakeFanCube();
    std::string aBuffer;
    for (const gp_Pnt& aPoint : aCube.Nodes)
    {
      appendFloat(aBuffer, float(aPoint.X()));
      appendFloat(aBuffer, float(aPoint.Y()));
      appendFloat(aBuffer, float(aPoint.Z()));
    }
    for (const gp_Dir& aNormal : aCube.Normals)
    {
      appendFloat(aBuffer, float(aNormal.X()));
      appendFloat(aBuffer, float(aNormal.Y()));
      appendFloat(aBuffer, float(aNormal.Z()));
    }
    for (const std::array<int, 3>& aTriangle : aCube.Triangles)
    {
      for (const int aNode : aTriangle)
      {
        const uint16_t anIndex = uint16_t(aNode);
        aBuffer.append(reinterpret_cast<const char*>(&anIndex), 2);
      }
    }
    const std::string aBinName = thePath.substr(thePath.find_last_of('/') + 1) + ".bin";
    if (!writeBytes(thePath + ".bin", aBuffer))
    {
      return false;
    }

    const size_t aNbNodes = aCube.Nodes.size();
    const size_t aVecBytes = aNbNodes * 12;
    std::ostringstream aJson;
    aJson << R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
          << R"("nodes":[{"mesh":0,)" << theNodePlacement << "}],"
          << R"("meshes":[{"primitives":[{"attributes":{"POSITION":0)" << (theHasNormals ? R"(,"NORMAL":1)" : "")
          << R"(},"indices":2}]}],)"
          << R"("accessors":[{"bufferView":0,"componentType":5126,"count":)" << aNbNodes
          << R"(,"type":"VEC3","min":[1,0,0],"max":[2,1,1]},)"
          << R"({"bufferView":1,"componentType":5126,"count":)" << aNbNodes << R"(,"type":"VEC3"},)"
          << R"({"bufferView":2,"componentType":5123,"count":)" << 3 * aCube.Triangles.size()
          << R"(,"type":"SCALAR"}],)"
          << R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":)" << aVecBytes << "},"
          << R"({"buffer":0,"byteOffset":)" << aVecBytes << R"(,"byteLength":)" << aVecBytes << "},"
          << R"({"buffer":0,"byteOffset":)" << 2 * aVecBytes << R"(,"byteLength":)" << 6 * aCube.Triangles.size()
          << "}],"
          << R"("buffers":[{"byteLength":)" << aBuffer.size() << R"(,"uri":")" << aBinName << R"("}]})";
    return writeBytes(thePath, aJson.str());
  }

  bool WriteJt(const std::string& thePath, const std::array<float, 16>& theMatrix)
  {
    const FanCube aCube = MakeFanCube();
    const JtGuid aLsgId = segmentGuid(0);
    const JtGuid aLodId = segmentGuid(1);
    const int aNbTriangles = int(aCube.Triangles.size());
    const std::vector<uint8_t> aGraph = sceneGraph(theMatrix, aLodId, 3 * aNbTriangles, aNbTriangles);

    // The scene graph is stored without compression.
    const std::vector<std::vector<uint8_t>> aSegments = {JtTestElements::PlainGraphSegment(aLsgId, aGraph),
                                                         JtTestElements::Segment(aLodId, 7, cubeLevel(aCube))};
    const std::vector<uint8_t> aBytes = JtTestElements::File("8.0", {aLsgId, aLodId}, {1u << 24, 7u << 24}, aSegments);
    return writeBytes(thePath, std::string(aBytes.begin(), aBytes.end()));
  }
}
