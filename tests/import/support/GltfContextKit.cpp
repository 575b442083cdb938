#include "GltfContextKit.h"

#include "GltfTestFiles.h"

#include <OSD_MemInfo.hxx>

using GltfTest::BinChunk;
using GltfTest::Bytes;
using GltfTest::Glb;
using GltfTest::Gltf1Binary;
using GltfTest::JsonChunk;

namespace GltfContextKit
{
  std::string gltfJson(const std::string& theAccessors, const std::string& theViews, const std::string& theBuffers)
  {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[]}],"nodes":[],"meshes":[],)"
           R"("accessors":)"
           + theAccessors + R"(,"bufferViews":)" + theViews + R"(,"buffers":)" + theBuffers + "}";
  }

  Handle(MeshData_Data) newMesh() { return new MeshData_Data(MeshData_Data::AllocStrategy_Preset); }

  void addNodes(const Handle(MeshData_Data)& theMesh, int theNb)
  {
    for (int anIter = 0; anIter < theNb; ++anIter)
    {
      theMesh->Nodes.SetValue(anIter, MeshData_Data::Vec3f(float(anIter), 0.0f, 0.0f));
    }
  }

  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec3f>& theVec)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      for (int aComp = 0; aComp < 3; ++aComp)
      {
        aRes.push_back(theVec.Value(anIter)[aComp]);
      }
    }
    return aRes;
  }

  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec2f>& theVec)
  {
    std::vector<float> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      aRes.push_back(theVec.Value(anIter).x());
      aRes.push_back(theVec.Value(anIter).y());
    }
    return aRes;
  }

  std::vector<int> flat(const MeshData_DataVector<MeshData_Data::Vec4i>& theVec)
  {
    std::vector<int> aRes;
    for (int anIter = 0; anIter < theVec.Length(); ++anIter)
    {
      const MeshData_Data::Vec4i& anElem = theVec.Value(anIter);
      aRes.insert(aRes.end(), {anElem[0], anElem[1], anElem[2]});
      if (anElem[3] != -1)
      {
        aRes.push_back(99);
      }
    }
    return aRes;
  }

  double peakResidentMiB()
  {
    OSD_MemInfo aMem(false);
    aMem.SetActive(OSD_MemInfo::MemWorkingSetPeak, true);
    aMem.Update();
    return aMem.ValuePreciseMiB(OSD_MemInfo::MemWorkingSetPeak);
  }

  const std::vector<float> THE_POS = {1, 2, 3, 4, 5, 6, 7, 8, 9.5f};
  const std::string THE_POS_BYTES = Bytes(THE_POS);
  const std::string THE_VIEW = R"([{"buffer":0,"byteLength":36}])";
  const std::string THE_BUFFER = R"([{"byteLength":36}])";

  std::string acc(const std::string& theMembers) { return "[{" + theMembers + "}]"; }
  const std::string THE_VEC3 = R"("bufferView":0,"componentType":5126,"count":3,"type":"VEC3")";

  std::string interleaved() { return Bytes(std::vector<float>{1, 2, 3, 0, 0, 1, 4, 5, 6, 0, 1, 0, 7, 8, 9, 1, 0, 0}); }

  std::string manyInterleaved()
  {
    std::vector<float> aValues;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      const float aPos[6] = {float(anIter), float(anIter) + 0.25f, -float(anIter), 0, 0, 1};
      aValues.insert(aValues.end(), aPos, aPos + 6);
    }
    return Bytes(aValues);
  }

  std::vector<float> manyPositions(double theScale)
  {
    std::vector<float> aValues;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      for (const float aCoord : {float(anIter), float(anIter) + 0.25f, -float(anIter)})
      {
        aValues.push_back(float(double(aCoord) * theScale));
      }
    }
    return aValues;
  }

  std::vector<uint32_t> manyIndices()
  {
    std::vector<uint32_t> anIndices;
    for (int anIter = 0; anIter < THE_NB_MANY; ++anIter)
    {
      for (int aCorner = 0; aCorner < 3; ++aCorner)
      {
        anIndices.push_back(uint32_t((anIter + aCorner) % 4));
      }
    }
    return anIndices;
  }

  std::vector<int> asInts(const std::vector<uint32_t>& theValues)
  {
    return std::vector<int>(theValues.begin(), theValues.end());
  }

  std::string manyAccessor(const char* theMembers)
  {
    return acc(R"("bufferView":0,"componentType":5126,"count":)" + std::to_string(THE_NB_MANY) + theMembers);
  }

  std::string fileFor(const AccessorCase& theCase)
  {
    const std::string aJson = theCase.Kind == Container::Gltf1Binary
                                ? R"({"asset":{},"scene":"s","scenes":{},"nodes":{},"meshes":{},"accessors":)"
                                    + theCase.Accessors + R"(,"bufferViews":)" + theCase.Views + R"(,"buffers":)"
                                    + theCase.Buffers + "}"
                                : gltfJson(theCase.Accessors, theCase.Views, theCase.Buffers);
    switch (theCase.Kind)
    {
    case Container::Text:
      return aJson;
    case Container::Glb:
      return Glb({JsonChunk(aJson), BinChunk(theCase.Body)});
    case Container::Gltf1Binary:
      return Gltf1Binary(aJson, theCase.Body);
    }
    return aJson;
  }
} // namespace GltfContextKit
