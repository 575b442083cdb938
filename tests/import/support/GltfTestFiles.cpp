#include "GltfTestFiles.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace GltfTest
{

  namespace
  {

    template <typename T> std::string rawBytes(const std::vector<T>& theValues)
    {
      // The test machines are little-endian, as the files are.
      std::string aRes(theValues.size() * sizeof(T), '\0');
      if (!theValues.empty())
      {
        std::memcpy(&aRes[0], theValues.data(), aRes.size());
      }
      return aRes;
    }

  } // namespace

  std::string Bytes(const std::vector<float>& theValues) { return rawBytes(theValues); }
  std::string Bytes(const std::vector<uint16_t>& theValues) { return rawBytes(theValues); }
  std::string Bytes(const std::vector<uint32_t>& theValues) { return rawBytes(theValues); }
  std::string Bytes(const std::vector<uint8_t>& theValues) { return rawBytes(theValues); }
  std::string U32(uint32_t theValue) { return rawBytes(std::vector<uint32_t>{theValue}); }

  std::string Base64(const std::string& theBytes)
  {
    static const char THE_ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string aRes;
    size_t anIter = 0;
    for (; anIter + 3 <= theBytes.size(); anIter += 3)
    {
      const uint32_t aWord = (uint32_t(uint8_t(theBytes[anIter])) << 16)
                             | (uint32_t(uint8_t(theBytes[anIter + 1])) << 8) | uint32_t(uint8_t(theBytes[anIter + 2]));
      aRes += THE_ALPHABET[(aWord >> 18) & 63];
      aRes += THE_ALPHABET[(aWord >> 12) & 63];
      aRes += THE_ALPHABET[(aWord >> 6) & 63];
      aRes += THE_ALPHABET[aWord & 63];
    }
    const size_t aRest = theBytes.size() - anIter;
    if (aRest != 0)
    {
      uint32_t aWord = uint32_t(uint8_t(theBytes[anIter])) << 16;
      if (aRest == 2)
      {
        aWord |= uint32_t(uint8_t(theBytes[anIter + 1])) << 8;
      }
      aRes += THE_ALPHABET[(aWord >> 18) & 63];
      aRes += THE_ALPHABET[(aWord >> 12) & 63];
      aRes += aRest == 2 ? THE_ALPHABET[(aWord >> 6) & 63] : '=';
      aRes += '=';
    }
    return aRes;
  }

  namespace
  {
    Chunk paddedChunk(uint32_t theType, const std::string& theData, char thePad)
    {
      Chunk aChunk;
      aChunk.Type = theType;
      aChunk.Data = theData;
      aChunk.Data.append((4 - theData.size() % 4) % 4, thePad);
      return aChunk;
    }
  } // namespace

  Chunk JsonChunk(const std::string& theJson) { return paddedChunk(ChunkJson, theJson, ' '); }

  Chunk BinChunk(const std::string& theBytes) { return paddedChunk(ChunkBin, theBytes, '\0'); }

  std::string Glb(const std::vector<Chunk>& theChunks, uint32_t theVersion, int64_t theLengthField)
  {
    std::string aBody;
    for (const Chunk& aChunk : theChunks)
    {
      aBody += U32(aChunk.LengthField >= 0 ? uint32_t(aChunk.LengthField) : uint32_t(aChunk.Data.size()));
      aBody += U32(aChunk.Type);
      aBody += aChunk.Data;
    }
    const uint32_t aLength = theLengthField >= 0 ? uint32_t(theLengthField) : uint32_t(12 + aBody.size());
    return "glTF" + U32(theVersion) + U32(aLength) + aBody;
  }

  std::string Gltf1Binary(const std::string& theJson, const std::string& theBody, uint32_t theContentFormat,
                          int64_t theLengthField)
  {
    const uint32_t aLength =
      theLengthField >= 0 ? uint32_t(theLengthField) : uint32_t(20 + theJson.size() + theBody.size());
    return "glTF" + U32(1) + U32(aLength) + U32(uint32_t(theJson.size())) + U32(theContentFormat) + theJson + theBody;
  }

  std::string errorPrefix(const std::string& thePath) { return "File '" + thePath + "' defines invalid glTF!\n"; }

  ContextRun::ContextRun(const std::string& thePath, double theScale)
  : Metadata(new CadDocument::SharedMetadataMap()),
    Path(thePath)
  {
    Context.reset(new GltfReaderContext(Shapes, Attribs, Metadata, thePath.c_str(), errorPrefix(thePath).c_str()));
    Context->setScaleFactor(theScale);
  }

  bool ContextRun::Parse() { return Context->parseFile() && Context->parseRoot(); }

  bool ContextRun::ReadAll(const Message_ProgressRange& theRange)
  {
    if (!Parse())
    {
      return false;
    }
    Context->parseAsset();
    Context->parseMaterials();
    return Context->parseScene(theRange);
  }

  bool ContextRun::Read(const Handle(MeshData_Data)& theMesh, const char* theId, GltfArrayType theType)
  {
    const GltfReaderContext::JsonValue* anAcc = Context->findChild(GltfRootElement_Accessors, theId);
    if (anAcc == nullptr)
    {
      ADD_FAILURE() << "no accessor " << theId;
      return false;
    }
    return Context->parseAccessor(theMesh, theId, *anAcc, theType, 4);
  }

  ScopedMillimetres::ScopedMillimetres()
  {
    STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
    mySaved = Interface_Static::CVal("xstep.cascade.unit");
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  }

  ScopedMillimetres::~ScopedMillimetres() { Interface_Static::SetCVal("xstep.cascade.unit", mySaved.c_str()); }

  bool WaitOrUnblock(std::future<bool>& theResult, const std::string& theFifo)
  {
    if (theResult.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
    {
      return true;
    }
    const int aWriter = ::open(theFifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (aWriter >= 0)
    {
      ::close(aWriter);
    }
    return false;
  }

  const std::string& SampleRoot()
  {
    static const std::string THE_ROOT = "/usr/share/assimp/models/";
    return THE_ROOT;
  }

  bool SamplesInstalled()
  {
    return std::filesystem::exists(SampleRoot() + "glTF2/BoxTextured-glTF-Binary/BoxTextured.glb");
  }

  bool SamplesRequired() { return std::getenv("CI") != nullptr; }

} // namespace GltfTest
