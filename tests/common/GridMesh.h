#ifndef VMX_TESTS_COMMON_GRIDMESH_H
#define VMX_TESTS_COMMON_GRIDMESH_H

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// A wavy grid mesh made in code, of any size, and written as binary STL:
// for tests that need a model as big as they choose.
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
}

#endif
