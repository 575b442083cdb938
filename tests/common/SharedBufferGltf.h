#pragma once

#include <string>

namespace TestGltf
{
  //! A glTF 2.0 file of one mesh whose two triangle primitives index one
  //! shared buffer of six nodes, (0 0 0) (1 0 0) (0 1 0) (0 0 1) (1 0 1)
  //! (0 1 1): primitive 0 uses nodes 0 1 2, primitive 1 uses 5 3 4.
  inline std::string SharedBufferGltf()
  {
    // The buffer: 18 little-endian floats, then six 16-bit indices, in base64.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":1},{"attributes":{"POSITION":0},"indices":2}]}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":6,"type":"VEC3"},)"
           R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"},)"
           R"({"bufferView":1,"byteOffset":6,"componentType":5123,"count":3,"type":"SCALAR"}],)"
           R"("bufferViews":[{"buffer":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":12}],)"
           R"("buffers":[{"byteLength":84,"uri":"data:application/octet-stream;base64,)"
           R"(AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AACAPwAAAAAAAIA/AAAAAAAAgD8AAIA/)"
           R"(AAABAAIABQADAAQA"}]})";
  }
} // namespace TestGltf
