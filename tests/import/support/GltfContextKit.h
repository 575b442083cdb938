#ifndef VMX_TESTS_IMPORT_GLTFCONTEXTKIT_H
#define VMX_TESTS_IMPORT_GLTFCONTEXTKIT_H

#include "import/gltf/GltfReaderContext.h"
#include "mesh/MeshData_Data.h"

#include <cstdint>
#include <string>
#include <vector>

//! Small documents for GltfReaderContext, meshes read back as flat arrays,
//! and the table of accessor cases.
namespace GltfContextKit
{
  //! The mandatory root members around the given accessors, bufferViews and buffers.
  std::string gltfJson(const std::string& theAccessors, const std::string& theViews, const std::string& theBuffers);

  Handle(MeshData_Data) newMesh();

  //! Gives the mesh theNb nodes at (i, 0, 0).
  void addNodes(const Handle(MeshData_Data)& theMesh, int theNb);

  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec3f>& theVec);
  std::vector<float> flat(const MeshData_DataVector<MeshData_Data::Vec2f>& theVec);

  //! Triangles as three indices each; a fourth index other than -1 shows as 99.
  std::vector<int> flat(const MeshData_DataVector<MeshData_Data::Vec4i>& theVec);

  //! Peak resident size of the process so far, in MiB.
  double peakResidentMiB();

  enum class Container
  {
    Text,
    Glb,
    Gltf1Binary
  };

  struct AccessorCase
  {
    const char* Name;
    //! Root members "accessors", "bufferViews" and "buffers" (accessor "0" is read).
    std::string Accessors;
    std::string Views;
    std::string Buffers;
    Container Kind;
    //! Binary body; "data.bin" beside the file.
    std::string Body;
    std::string External;
    GltfArrayType Type;
    double Scale;
    bool Result;
    //! Expected failure after the error prefix; empty: no message at all.
    std::string Message;
    //! Expected content of the vector the type fills (three indices a triangle).
    std::vector<float> Values;
    std::vector<int> Triangles;
  };

  //! Three positions, 36 bytes, in one view of one buffer.
  extern const std::vector<float> THE_POS;
  extern const std::string THE_POS_BYTES;
  extern const std::string THE_VIEW;
  extern const std::string THE_BUFFER;
  extern const std::string THE_VEC3;

  std::string acc(const std::string& theMembers);

  //! Positions and normals interleaved: p0 n0 p1 n1 p2 n2.
  std::string interleaved();

  //! Enough interleaved positions and normals that reading them takes several
  //! reads of the chunk buffer (a row of 24 bytes never divides it evenly).
  const int THE_NB_MANY = 3 * GltfReaderContext::GltfChunkReader::THE_BUFFER_SIZE / 24 + 5;

  //! p_i = (i, i + 0.25, -i), n_i = (0, 0, 1), interleaved.
  std::string manyInterleaved();

  std::vector<float> manyPositions(double theScale);

  //! Triangle i is (i % 4, (i + 1) % 4, (i + 2) % 4), over several chunk buffers.
  std::vector<uint32_t> manyIndices();

  std::vector<int> asInts(const std::vector<uint32_t>& theValues);

  std::string manyAccessor(const char* theMembers);

  //! The whole file of a case in its container.
  std::string fileFor(const AccessorCase& theCase);

  //! Cases that read: component types, scaling, strides and sources.
  std::vector<AccessorCase> AccessorReadCases();

  //! Cases refused with a message of the accessor, the bufferView or the buffer.
  std::vector<AccessorCase> AccessorMessageCases();
} // namespace GltfContextKit

#endif
