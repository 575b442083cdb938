#ifndef VMX_TESTS_COMMON_GRIDMESH_H
#define VMX_TESTS_COMMON_GRIDMESH_H

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A wavy grid mesh made in code, of any size, and written as binary STL,
// OBJ, binary PLY or glTF: for tests that need a model as big as they choose.
namespace GridMesh
{
  //! theNbCells x theNbCells squares, two triangles each, as node coordinates
  //! (x, y, z per node) and triangles (three node indices each).
  inline void Make(int theNbCells, std::vector<float>& theNodes, std::vector<uint32_t>& theTriangles)
  {
    const int aNbNodes = theNbCells + 1;
    for (int aRow = 0; aRow < aNbNodes; ++aRow)
    {
      for (int aCol = 0; aCol < aNbNodes; ++aCol)
      {
        theNodes.insert(theNodes.end(), {float(aCol), float(aRow), float((aRow * 7 + aCol * 3) % 5) * 0.1f});
      }
    }
    for (int aRow = 0; aRow < theNbCells; ++aRow)
    {
      for (int aCol = 0; aCol < theNbCells; ++aCol)
      {
        const uint32_t aCorner = uint32_t(aRow * aNbNodes + aCol);
        theTriangles.insert(theTriangles.end(), {aCorner, aCorner + 1, aCorner + uint32_t(aNbNodes) + 1, aCorner,
                                                 aCorner + uint32_t(aNbNodes) + 1, aCorner + uint32_t(aNbNodes)});
      }
    }
  }

  //! Writes the bytes of a plain value.
  template <class T> void Put(std::ofstream& theFile, const T& theValue)
  {
    theFile.write(reinterpret_cast<const char*>(&theValue), sizeof(theValue));
  }

  //! The grid as binary STL; whether every byte was written.
  inline bool WriteStl(const std::string& thePath, int theNbCells)
  {
    std::vector<float> aNodes;
    std::vector<uint32_t> aTris;
    Make(theNbCells, aNodes, aTris);
    std::ofstream aFile(thePath, std::ios::binary);
    const std::string aHeader(80, ' ');
    aFile.write(aHeader.data(), 80);
    Put(aFile, uint32_t(aTris.size() / 3));
    for (size_t aTri = 0; aTri < aTris.size(); aTri += 3)
    {
      const float aNormal[3] = {0.0f, 0.0f, 1.0f};
      aFile.write(reinterpret_cast<const char*>(aNormal), sizeof(aNormal));
      for (int aCorner = 0; aCorner < 3; ++aCorner)
      {
        aFile.write(reinterpret_cast<const char*>(&aNodes[aTris[aTri + aCorner] * 3]), 3 * sizeof(float));
      }
      Put(aFile, uint16_t(0));
    }
    return bool(aFile);
  }

  //! The grid as text OBJ.
  inline bool WriteObj(const std::string& thePath, int theNbCells)
  {
    std::vector<float> aNodes;
    std::vector<uint32_t> aTris;
    GridMesh::Make(theNbCells, aNodes, aTris);
    std::ofstream aFile(thePath);
    for (size_t aNode = 0; aNode < aNodes.size(); aNode += 3)
    {
      aFile << "v " << aNodes[aNode] << ' ' << aNodes[aNode + 1] << ' ' << aNodes[aNode + 2] << '\n';
    }
    for (size_t aTri = 0; aTri < aTris.size(); aTri += 3)
    {
      aFile << "f " << aTris[aTri] + 1 << ' ' << aTris[aTri + 1] + 1 << ' ' << aTris[aTri + 2] + 1 << '\n';
    }
    return bool(aFile);
  }

  //! The grid as binary PLY.
  inline bool WritePly(const std::string& thePath, int theNbCells)
  {
    std::vector<float> aNodes;
    std::vector<uint32_t> aTris;
    GridMesh::Make(theNbCells, aNodes, aTris);
    std::ofstream aFile(thePath, std::ios::binary);
    aFile << "ply\nformat binary_little_endian 1.0\nelement vertex " << aNodes.size() / 3
          << "\nproperty float x\nproperty float y\nproperty float z\nelement face " << aTris.size() / 3
          << "\nproperty list uchar int vertex_indices\nend_header\n";
    aFile.write(reinterpret_cast<const char*>(aNodes.data()), std::streamsize(aNodes.size() * sizeof(float)));
    for (size_t aTri = 0; aTri < aTris.size(); aTri += 3)
    {
      Put(aFile, uint8_t(3));
      aFile.write(reinterpret_cast<const char*>(&aTris[aTri]), 3 * sizeof(uint32_t));
    }
    return bool(aFile);
  }

  //! The grid as glTF 2.0: binary (GLB, one file) or text with its buffer
  //! beside it, named after the file with ".bin".
  inline bool WriteGltf(const std::string& thePath, int theNbCells, bool theIsBinary)
  {
    std::vector<float> aNodes;
    std::vector<uint32_t> aTris;
    GridMesh::Make(theNbCells, aNodes, aTris);
    float aMax[3] = {0.0f, 0.0f, 0.0f};
    for (size_t aNode = 0; aNode < aNodes.size(); ++aNode)
    {
      aMax[aNode % 3] = std::max(aMax[aNode % 3], aNodes[aNode]);
    }
    const size_t aNodeBytes = aNodes.size() * sizeof(float);
    const size_t anIndexBytes = aTris.size() * sizeof(uint32_t);
    const size_t aSlash = thePath.rfind('/');
    const std::string aFolder = aSlash == std::string::npos ? std::string(".") : thePath.substr(0, aSlash);
    const std::string aFileName = aSlash == std::string::npos ? thePath : thePath.substr(aSlash + 1);
    const std::string aBinName = aFileName.substr(0, aFileName.rfind('.')) + ".bin";
    std::string aJson =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
      "\"buffers\":[{"
      + (theIsBinary ? std::string() : "\"uri\":\"" + aBinName + "\",")
      + "\"byteLength\":" + std::to_string(aNodeBytes + anIndexBytes)
      + "}],"
        "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":"
      + std::to_string(aNodeBytes)
      + "},"
        "{\"buffer\":0,\"byteOffset\":"
      + std::to_string(aNodeBytes) + ",\"byteLength\":" + std::to_string(anIndexBytes)
      + "}],"
        "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":"
      + std::to_string(aNodes.size() / 3) + ",\"type\":\"VEC3\",\"min\":[0,0,0],\"max\":[" + std::to_string(aMax[0])
      + "," + std::to_string(aMax[1]) + "," + std::to_string(aMax[2])
      + "]},"
        "{\"bufferView\":1,\"componentType\":5125,\"count\":"
      + std::to_string(aTris.size()) + ",\"type\":\"SCALAR\"}]}";
    const auto writeBuffer = [&](std::ofstream& theFile)
    {
      theFile.write(reinterpret_cast<const char*>(aNodes.data()), std::streamsize(aNodeBytes));
      theFile.write(reinterpret_cast<const char*>(aTris.data()), std::streamsize(anIndexBytes));
    };
    if (!theIsBinary)
    {
      std::ofstream aText(thePath);
      aText << aJson;
      std::ofstream aBin(aFolder + "/" + aBinName, std::ios::binary);
      writeBuffer(aBin);
      return bool(aText) && bool(aBin);
    }
    while (aJson.size() % 4 != 0)
    {
      aJson += ' ';
    }
    std::ofstream aFile(thePath, std::ios::binary);
    Put(aFile, uint32_t(0x46546C67)); // "glTF"
    Put(aFile, uint32_t(2));
    Put(aFile, uint32_t(12 + 8 + aJson.size() + 8 + aNodeBytes + anIndexBytes));
    Put(aFile, uint32_t(aJson.size()));
    Put(aFile, uint32_t(0x4E4F534A)); // "JSON"
    aFile.write(aJson.data(), std::streamsize(aJson.size()));
    Put(aFile, uint32_t(aNodeBytes + anIndexBytes));
    Put(aFile, uint32_t(0x004E4942)); // "BIN\0"
    writeBuffer(aFile);
    return bool(aFile);
  }
}

#endif
