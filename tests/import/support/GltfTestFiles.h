#ifndef VMX_TESTS_IMPORT_GLTFTESTFILES_H
#define VMX_TESTS_IMPORT_GLTFTESTFILES_H

#include "import/gltf/GltfReaderContext.h"

#include <Message_ProgressRange.hxx>

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

//! Writers of glTF test files (GLB and the glTF 1.0 binary layout) with every
//! header field under the caller's control, the bytes they carry, and a
//! parsing context with its own driver containers.
namespace GltfTest
{

  //! Little-endian bytes of arrays.
  std::string Bytes(const std::vector<float>& theValues);
  std::string Bytes(const std::vector<uint16_t>& theValues);
  std::string Bytes(const std::vector<uint32_t>& theValues);
  std::string Bytes(const std::vector<uint8_t>& theValues);
  std::string U32(uint32_t theValue);

  //! Standard base64 with "=" padding.
  std::string Base64(const std::string& theBytes);

  //! One GLB chunk; the length field is the data size unless overridden.
  struct Chunk
  {
    uint32_t Type = 0;
    std::string Data;
    int64_t LengthField = -1;
  };

  constexpr uint32_t ChunkJson = 0x4E4F534A;
  constexpr uint32_t ChunkBin = 0x004E4942;

  //! JSON chunk padded with blanks to 4 bytes, binary chunk padded with zeros.
  Chunk JsonChunk(const std::string& theJson);
  Chunk BinChunk(const std::string& theBytes);

  //! "glTF", version, length (the true size unless overridden), chunks as given.
  std::string Glb(const std::vector<Chunk>& theChunks, uint32_t theVersion = 2, int64_t theLengthField = -1);

  //! glTF 1.0 binary: 20-byte header, JSON content, body.
  std::string Gltf1Binary(const std::string& theJson, const std::string& theBody, uint32_t theContentFormat = 0,
                          int64_t theLengthField = -1);

  //! "File '<path>' defines invalid glTF!\n".
  std::string errorPrefix(const std::string& thePath);

  //! A parsing context over one file with its own driver containers.
  struct ContextRun
  {
    NCollection_Sequence<TopoDS_Shape> Shapes;
    GltfReaderContext::NodeAttribsMap Attribs;
    Handle(CadDocument::SharedMetadataMap) Metadata;
    std::string Path;
    std::unique_ptr<GltfReaderContext> Context;

    explicit ContextRun(const std::string& thePath, double theScale = 1.0);

    //! Container, JSON and root index.
    bool Parse();

    //! Every pass in the reader's order; the result of the scene pass.
    bool ReadAll(const Message_ProgressRange& theRange = Message_ProgressRange());

    //! Reads accessor theId into the mesh as the array type.
    bool Read(const Handle(MeshData_Data)& theMesh, const char* theId, GltfArrayType theType);
  };

  //! Sets "xstep.cascade.unit" to millimetres for its lifetime.
  class ScopedMillimetres
  {
  public:
    ScopedMillimetres();
    ~ScopedMillimetres();
    ScopedMillimetres(const ScopedMillimetres&) = delete;
    ScopedMillimetres& operator=(const ScopedMillimetres&) = delete;

  private:
    std::string mySaved;
  };

  //! Waits up to 10 s for a read; when it is still blocked (on a FIFO),
  //! releases it by opening the FIFO's other end and returns false.
  bool WaitOrUnblock(std::future<bool>& theResult, const std::string& theFifo);

  //! The assimp test models ("/usr/share/assimp/models/").
  const std::string& SampleRoot();
  bool SamplesInstalled();
  //! Under the CI run the sample models are installed: missing ones fail.
  bool SamplesRequired();

//! Skips the test when the sample models are missing, fails it under CI.
#define GLTF_TEST_NEED_SAMPLES()                                                                                       \
  if (!GltfTest::SamplesInstalled())                                                                                   \
  {                                                                                                                    \
    if (GltfTest::SamplesRequired())                                                                                   \
    {                                                                                                                  \
      FAIL() << "assimp-testmodels is not installed";                                                                  \
    }                                                                                                                  \
    GTEST_SKIP() << "assimp-testmodels is not installed";                                                              \
  }

} // namespace GltfTest

#endif
