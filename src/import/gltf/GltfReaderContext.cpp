#include "import/gltf/GltfReaderContext.h"

#include "import/ModelFile.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Path.hxx>

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <cfloat>
#include <cstring>
#include <string>

IMPLEMENT_STANDARD_RTTIEXT(GltfReaderContext::GltfIFStream, Standard_Transient)

namespace
{

  const char* const THE_ROOT_NAMES[GltfRootElement_NB] = {"asset",
                                                          "scenes",
                                                          "scene",
                                                          "nodes",
                                                          "meshes",
                                                          "accessors",
                                                          "bufferViews",
                                                          "buffers",
                                                          "animations",
                                                          "materials",
                                                          "programs",
                                                          "samplers",
                                                          "shaders",
                                                          "skins",
                                                          "techniques",
                                                          "textures",
                                                          "images",
                                                          "extensionsUsed",
                                                          "extensionsRequired"};

  uint32_t readLE32(const char* theBytes)
  {
    const unsigned char* aBytes = reinterpret_cast<const unsigned char*>(theBytes);
    return uint32_t(aBytes[0]) | (uint32_t(aBytes[1]) << 8) | (uint32_t(aBytes[2]) << 16) | (uint32_t(aBytes[3]) << 24);
  }

  //! RapidJSON input over a stream buffer. A stream that is no longer good
  //! gives no input at all: a header read that failed leaves nothing to parse.
  class JsonInput
  {
  public:
    typedef char Ch;

    explicit JsonInput(std::istream& theStream)
    : myBuf(theStream.good() ? theStream.rdbuf() : nullptr)
    {
    }

    Ch Peek() const
    {
      if (myBuf == nullptr)
      {
        return '\0';
      }
      const int aChar = myBuf->sgetc();
      return aChar == std::char_traits<char>::eof() ? '\0' : char(aChar);
    }

    Ch Take()
    {
      if (myBuf == nullptr)
      {
        return '\0';
      }
      const int aChar = myBuf->sbumpc();
      if (aChar == std::char_traits<char>::eof())
      {
        myBuf = nullptr;
        return '\0';
      }
      ++myCount;
      return char(aChar);
    }

    size_t Tell() const { return myCount; }

    // Output interface required by RapidJSON's concept; never used for input.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    size_t PutEnd(Ch*) { return 0; }

  private:
    std::streambuf* myBuf;
    size_t myCount = 0;
  };

  bool isName(const rapidjson::Value& theName, const char* theText)
  {
    const size_t aLen = std::strlen(theText);
    return theName.GetStringLength() == aLen && std::memcmp(theName.GetString(), theText, aLen) == 0;
  }

} // namespace

bool GltfReaderContext::GltfIFStream::Open(const TCollection_AsciiString& thePath)
{
  int64_t aSize = 0;
  if (!ModelFile::OpenStream(Stream, thePath, &aSize))
  {
    return false;
  }
  Size = aSize;
  return true;
}

GltfReaderContext::GltfReaderContext(NCollection_Sequence<TopoDS_Shape>& theShapes, NodeAttribsMap& theAttribs,
                                     const Handle(CadDocument::SharedMetadataMap)& theMetadata,
                                     const TCollection_AsciiString& thePath,
                                     const TCollection_AsciiString& theErrorPrefix)
: myShapes(theShapes),
  myAttribs(theAttribs),
  myMetadata(theMetadata),
  myPath(thePath),
  myErrorPrefix(theErrorPrefix)
{
  OSD_Path aFolder(thePath);
  aFolder.SetName("");
  aFolder.SetExtension("");
  aFolder.SystemName(myFolder);
}

void GltfReaderContext::setScaleFactor(double theFactor)
{
  myScaleFactor = theFactor;
  myIsScaled = std::abs(theFactor - 1.0) > DBL_MIN;
}

const char* GltfReaderContext::parseErrorText(int theCode)
{
  switch (theCode)
  {
  case rapidjson::kParseErrorNone:
    return "";
  case rapidjson::kParseErrorDocumentEmpty:
    return "Empty Document";
  case rapidjson::kParseErrorDocumentRootNotSingular:
    return "The document root must not follow by other values";
  case rapidjson::kParseErrorValueInvalid:
    return "Invalid value";
  case rapidjson::kParseErrorObjectMissName:
    return "Missing a name for object member";
  case rapidjson::kParseErrorObjectMissColon:
    return "Missing a colon after a name of object member";
  case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket:
    return "Missing a comma or '}' after an object member";
  case rapidjson::kParseErrorArrayMissCommaOrSquareBracket:
    return "Missing a comma or ']' after an array element";
  case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex:
    return "Incorrect hex digit after \\u escape in string";
  case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
    return "The surrogate pair in string is invalid";
  case rapidjson::kParseErrorStringEscapeInvalid:
    return "Invalid escape character in string";
  case rapidjson::kParseErrorStringMissQuotationMark:
    return "Missing a closing quotation mark in string";
  case rapidjson::kParseErrorStringInvalidEncoding:
    return "Invalid encoding in string";
  case rapidjson::kParseErrorNumberTooBig:
    return "Number is too big to be stored in double";
  case rapidjson::kParseErrorNumberMissFraction:
    return "Miss fraction part in number";
  case rapidjson::kParseErrorNumberMissExponent:
    return "Miss exponent in number";
  case rapidjson::kParseErrorTermination:
    return "Parsing was terminated";
  case rapidjson::kParseErrorUnspecificSyntaxError:
    return "Unspecific syntax error";
  }
  return "UNKOWN syntax error";
}

bool GltfReaderContext::parseFile()
{
  std::ifstream aFile;
  {
    GltfIFStream aProbe;
    if (!aProbe.Open(myPath))
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' is not found!", Message_Fail);
      return false;
    }
    aFile.swap(aProbe.Stream);
  }

  // A file shorter than the header leaves the stream failed: nothing is
  // parsed then, and the file is reported as empty.
  char aHeader[12] = {};
  aFile.read(aHeader, sizeof(aHeader));
  if (std::memcmp(aHeader, "glTF", 4) != 0)
  {
    aFile.seekg(0);
  }
  else
  {
    myIsBinary = true;
    const uint32_t aVersion = readLE32(aHeader + 4);
    const uint32_t aLength = readLE32(aHeader + 8);
    if (aVersion == 1 ? !readBinaryGltf1Header(aFile, aLength) : !readGlbChunks(aFile, aVersion, aLength))
    {
      return false;
    }
  }
  return parseJson(aFile);
}

bool GltfReaderContext::readBinaryGltf1Header(std::istream& theFile, uint32_t theLength)
{
  if (theLength < 20)
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' has broken glTF format!", Message_Fail);
    return false;
  }
  char aContent[8] = {};
  theFile.read(aContent, sizeof(aContent));
  myBinBodyOffset = 20 + int64_t(readLE32(aContent));
  if (readLE32(aContent + 4) != 0)
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' is written using unsupported Scene format!",
                           Message_Fail);
    return false;
  }
  return true;
}

bool GltfReaderContext::readGlbChunks(std::istream& theFile, uint32_t theVersion, uint32_t theLength)
{
  if (theVersion != 2)
  {
    CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' is written using unknown version "
                             + std::to_string(theVersion).c_str() + "!",
                           Message_Warning);
  }
  int64_t aJsonStart = 0;
  for (int aChunkIter = 0; aChunkIter < 2 && !theFile.eof(); ++aChunkIter)
  {
    const int64_t aPos = int64_t(theFile.tellg());
    if (aPos >= 0 && aPos + 8 > int64_t(theLength))
    {
      break;
    }
    char aChunk[8] = {};
    theFile.read(aChunk, sizeof(aChunk));
    if (!theFile.good())
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' is written using unsupported format!",
                             Message_Fail);
      return false;
    }
    const uint32_t aChunkLen = readLE32(aChunk);
    const uint32_t aChunkType = readLE32(aChunk + 4);
    if (aChunkType == 0x4E4F534A)
    {
      aJsonStart = aPos + 8;
    }
    else if (aChunkType == 0x004E4942)
    {
      myBinBodyOffset = aPos + 8;
    }
    if (aChunkLen != 0)
    {
      theFile.seekg(std::streamoff(aChunkLen), std::ios::cur);
    }
  }
  theFile.seekg(std::streamoff(aJsonStart));
  return true;
}

bool GltfReaderContext::parseJson(std::istream& theFile)
{
  // Iterative parsing: nesting depth costs heap, not the thread's stack.
  JsonInput anInput(theFile);
  if (myIsBinary)
  {
    myDoc.ParseStream<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(anInput);
  }
  else
  {
    myDoc.ParseStream<rapidjson::kParseIterativeFlag>(anInput);
  }
  if (myDoc.HasParseError())
  {
    if (myDoc.GetParseError() == rapidjson::kParseErrorDocumentEmpty)
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' is empty!", Message_Fail);
    }
    else
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + myPath + "' defines invalid JSON document!\n"
                               + parseErrorText(int(myDoc.GetParseError())) + ".",
                             Message_Fail);
    }
    return false;
  }
  return true;
}

bool GltfReaderContext::parseRoot()
{
  if (myDoc.IsObject())
  {
    for (JsonValue::ConstMemberIterator aMember = myDoc.MemberBegin(); aMember != myDoc.MemberEnd(); ++aMember)
    {
      for (int anElem = 0; anElem < GltfRootElement_NB; ++anElem)
      {
        if (myRoot[anElem].Value == nullptr && isName(aMember->name, THE_ROOT_NAMES[anElem]))
        {
          indexRootMember(myRoot[anElem], THE_ROOT_NAMES[anElem], aMember->value);
          break;
        }
      }
    }
  }
  for (int anElem = 0; anElem < GltfRootElement_NbMandatory; ++anElem)
  {
    // glTF 2.0 (scenes in an array) makes the default scene optional: such
    // a file is valid and shows its first scene.
    if (anElem == GltfRootElement_Scene && myRoot[anElem].Value == nullptr
        && myRoot[GltfRootElement_Scenes].Value != nullptr && myRoot[GltfRootElement_Scenes].Value->IsArray())
    {
      CadImport::SendMessage(
        TCollection_AsciiString("File '") + myPath + "' defines no default scene: scene 0 is read.", Message_Warning);
      continue;
    }
    if (myRoot[anElem].Value == nullptr)
    {
      CadImport::SendMessage(myErrorPrefix + "Member '" + THE_ROOT_NAMES[anElem] + "' is not found.", Message_Fail);
      return false;
    }
  }
  return true;
}

void GltfReaderContext::indexRootMember(GltfRootIndex& theRecord, const char* theRootName, const JsonValue& theValue)
{
  theRecord.Value = &theValue;
  theRecord.Children.Clear();
  if (theValue.IsObject())
  {
    for (JsonValue::ConstMemberIterator aChild = theValue.MemberBegin(); aChild != theValue.MemberEnd(); ++aChild)
    {
      const TCollection_AsciiString aKey(aChild->name.GetString());
      if (const JsonValue** aBound = theRecord.Children.ChangeSeek(aKey))
      {
        CadImport::SendMessage(TCollection_AsciiString("Invalid glTF syntax - key '") + aKey
                                 + "' is already defined in '" + theRootName + "'.",
                               Message_Warning);
        *aBound = &aChild->value;
      }
      else
      {
        theRecord.Children.Bind(aKey, &aChild->value);
      }
    }
  }
  else if (theValue.IsArray())
  {
    const int aNb = int(theValue.Size());
    theRecord.Children.ReSize(aNb);
    for (int anIndex = 0; anIndex < aNb; ++anIndex)
    {
      theRecord.Children.Bind(TCollection_AsciiString(anIndex), &theValue[rapidjson::SizeType(anIndex)]);
    }
  }
}

void GltfReaderContext::parseAsset()
{
  const JsonValue* anAsset = myRoot[GltfRootElement_Asset].Value;
  if (anAsset == nullptr || !anAsset->IsObject() || myMetadata.IsNull())
  {
    return;
  }
  const JsonValue* aGenerator = objectMember(anAsset, "generator");
  const TCollection_AsciiString anOrigKey(CadDocument::MetadataKeyName(CadDocument::MetadataKey_OriginatingSystem));
  if (aGenerator != nullptr && aGenerator->IsString() && !myMetadata->Contains(anOrigKey))
  {
    myMetadata->Add(anOrigKey, new TCollection_HAsciiString(aGenerator->GetString()));
  }
  const JsonValue* aCopyright = objectMember(anAsset, "copyright");
  if (aCopyright != nullptr && aCopyright->IsString())
  {
    const TCollection_AsciiString aCommentsKey(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments));
    TCollection_AsciiString aComments;
    Handle(TCollection_HAsciiString)* anOld = myMetadata->ChangeSeek(aCommentsKey);
    if (anOld != nullptr && !anOld->IsNull())
    {
      aComments = (*anOld)->String();
    }
    if (!aComments.IsEmpty())
    {
      aComments += "\n";
    }
    aComments += TCollection_AsciiString("glTF copyright: ") + aCopyright->GetString();
    if (anOld != nullptr)
    {
      *anOld = new TCollection_HAsciiString(aComments);
    }
    else
    {
      myMetadata->Add(aCommentsKey, new TCollection_HAsciiString(aComments));
    }
  }
}

TCollection_AsciiString GltfReaderContext::idText(const JsonValue* theValue)
{
  if (theValue == nullptr)
  {
    return TCollection_AsciiString();
  }
  if (theValue->IsString())
  {
    return TCollection_AsciiString(theValue->GetString());
  }
  if (theValue->IsInt())
  {
    return TCollection_AsciiString(theValue->GetInt());
  }
  return TCollection_AsciiString();
}

const GltfReaderContext::JsonValue* GltfReaderContext::objectMember(const JsonValue* theValue, const char* theName)
{
  if (theValue == nullptr || !theValue->IsObject())
  {
    return nullptr;
  }
  const JsonValue::ConstMemberIterator aMember = theValue->FindMember(theName);
  return aMember != theValue->MemberEnd() ? &aMember->value : nullptr;
}

const GltfReaderContext::JsonValue* GltfReaderContext::findChild(GltfRootElement theElem, const JsonValue* theId) const
{
  return findChild(theElem, idText(theId));
}

const GltfReaderContext::JsonValue* GltfReaderContext::findChild(GltfRootElement theElem,
                                                                 const TCollection_AsciiString& theId) const
{
  if (theId.IsEmpty())
  {
    return nullptr;
  }
  const JsonValue* const* aChild = myRoot[theElem].Children.Seek(theId);
  return aChild != nullptr ? *aChild : nullptr;
}
