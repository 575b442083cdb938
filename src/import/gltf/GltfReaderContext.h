#ifndef VMX_IMPORT_GLTFREADERCONTEXT_H
#define VMX_IMPORT_GLTFREADERCONTEXT_H

#include "document/CadDocument.h"
#include "import/PlacedTotals.h"
#include "import/mesh/CadImportMesh.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_Material.h"

#include <Graphic3d_MaterialAspect.hxx>
#include <Message_Gravity.hxx>
#include <Message_ProgressRange.hxx>
#include <NCollection_Buffer.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_Map.hxx>
#include <NCollection_Sequence.hxx>
#include <Standard_Transient.hxx>
#include <TCollection_AsciiString.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

#include <rapidjson/document.h>

#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>

class ReadProgress;

//! Root members of a glTF document, in the order of the root index; the
//! first eight are mandatory.
enum GltfRootElement
{
  GltfRootElement_Asset = 0,
  GltfRootElement_Scenes,
  GltfRootElement_Scene,
  GltfRootElement_Nodes,
  GltfRootElement_Meshes,
  GltfRootElement_Accessors,
  GltfRootElement_BufferViews,
  GltfRootElement_Buffers,
  GltfRootElement_Animations,
  GltfRootElement_Materials,
  GltfRootElement_Programs,
  GltfRootElement_Samplers,
  GltfRootElement_Shaders,
  GltfRootElement_Skins,
  GltfRootElement_Techniques,
  GltfRootElement_Textures,
  GltfRootElement_Images,
  GltfRootElement_ExtensionsUsed,
  GltfRootElement_ExtensionsRequired,
  GltfRootElement_NB
};

constexpr int GltfRootElement_NbMandatory = 8;

//! The accessor's "type".
enum GltfAccessorLayout
{
  GltfAccessorLayout_Invalid = 0,
  GltfAccessorLayout_Scalar,
  GltfAccessorLayout_Vec2,
  GltfAccessorLayout_Vec3,
  GltfAccessorLayout_Vec4,
  GltfAccessorLayout_Mat2,
  GltfAccessorLayout_Mat3,
  GltfAccessorLayout_Mat4
};

//! What an accessor fills, from the primitive attribute name.
enum GltfArrayType
{
  GltfArrayType_Unknown = 0,
  GltfArrayType_Indices,
  GltfArrayType_Position,
  GltfArrayType_Normal,
  GltfArrayType_Color,
  GltfArrayType_TCoord0,
  GltfArrayType_TCoord1,
  GltfArrayType_Joint,
  GltfArrayType_Weight
};

//! A validated accessor.
struct GltfAccessor
{
  int64_t ByteOffset = 0;
  //! 0 when neither the accessor nor its bufferView gives one.
  int ByteStride = 0;
  int64_t Count = 0;
  GltfAccessorLayout Layout = GltfAccessorLayout_Invalid;
  //! OpenGL type code (5120 to 5126).
  int ComponentType = 0;
};

//! A validated bufferView.
struct GltfBufferView
{
  int64_t ByteOffset = 0;
  int64_t ByteLength = 0;
  //! 0 when not given.
  int Target = 0;
};

//! A root member and its children by id text.
struct GltfRootIndex
{
  const rapidjson::Value* Value = nullptr;
  NCollection_DataMap<TCollection_AsciiString, const rapidjson::Value*> Children;
};

//! Parsing state of one glTF file, shared by the passes of GltfReader:
//! container probe and JSON document, root index, asset metadata, materials,
//! scene graph, accessors and binary data. Lives on the stack of one read.
class GltfReaderContext
{
public:
  typedef rapidjson::Value JsonValue;
  typedef NCollection_DataMap<TopoDS_Shape, CadImportMesh::NodeAttribs, TopTools_ShapeMapHasher> NodeAttribsMap;

  //! One buffer file kept open for all accessors that read it.
  class GltfIFStream : public Standard_Transient
  {
    DEFINE_STANDARD_RTTIEXT(GltfIFStream, Standard_Transient)
  public:
    std::ifstream Stream;
    //! Size of the file when opened; -1 while not open.
    int64_t Size = -1;

    //! Opens a regular file (a FIFO, device or folder would block or feed
    //! endless bytes) in binary mode. False when it did not open.
    bool Open(const TCollection_AsciiString& thePath);
  };

  //! Hands out the elements of an accessor from a stream positioned at the
  //! first one, reading whole stride slots in chunks of up to 4096 bytes.
  //! Only the element itself of the last slot has to be present.
  class GltfChunkReader
  {
  public:
    //! Bytes read per call: big enough that a large accessor costs few reads.
    static constexpr int THE_BUFFER_SIZE = 1 << 16;

    GltfChunkReader(std::istream& theStream, int theStride, int theElemSize, int64_t theNbElements);

    //! Bytes the elements span: (count - 1) x stride + element size.
    static int64_t SpanBytes(int theStride, int theElemSize, int64_t theNbElements);

    //! The next element, or null when the data ended early or all were read.
    const char* Next();

  private:
    std::istream& myStream;
    std::unique_ptr<char[]> myBuffer;
    const char* myPos = nullptr;
    const char* myEnd = nullptr;
    int64_t myTotal = 0;
    int64_t myRead = 0;
    int myStride = 0;
    int myElemSize = 0;
    int myChunkSize = 0;
  };

public:
  GltfReaderContext(NCollection_Sequence<TopoDS_Shape>& theShapes, NodeAttribsMap& theAttribs,
                    const Handle(CadDocument::SharedMetadataMap)& theMetadata, const TCollection_AsciiString& thePath,
                    const TCollection_AsciiString& theErrorPrefix);

  //! Sets the factor from metres into the document unit.
  void setScaleFactor(double theFactor);
  //! Seconds between two polls of the progress and the user break while
  //! mesh data is read (1 by default).
  void setPollInterval(double theSeconds) { myPollSeconds = theSeconds; }
  //! Bytes the scene may place (PlacedTotals::Bytes); negative: no limit.
  void setModelBudget(int64_t theBytes) { myModelBudget = theBytes; }
  bool isBinary() const { return myIsBinary; }
  int64_t binaryBodyOffset() const { return myBinBodyOffset; }
  const rapidjson::Document& document() const { return myDoc; }

  //! Opens the file, tells text glTF, the glTF 1.0 binary layout and GLB
  //! apart and parses the JSON content into the document.
  bool parseFile();

  //! Indexes the root members; fails on a missing mandatory one.
  bool parseRoot();

  //! "generator" and "copyright" into the document metadata.
  void parseAsset();

  //! Builds the material map from "materials".
  void parseMaterials();

  //! Translates the default scene into the driver's shape sequence.
  bool parseScene(const Message_ProgressRange& theRange);

  //! The root member record.
  const GltfRootIndex& rootIndex(GltfRootElement theElem) const { return myRoot[theElem]; }

  //! Material record by id text, null when absent.
  const MeshData_Material* findMaterial(const TCollection_AsciiString& theId) const { return myMaterials.Seek(theId); }

  //! What the nodes of a scene's list place, counted without building
  //! anything or recursing: every node and mesh is looked at once.
  PlacedTotals placedTotals(const JsonValue& theSceneNodes) const;

  //! The child of a root member that theId names, as findChild gives it.
  const JsonValue* placedChild(GltfRootElement theElem, const JsonValue& theId) const;

  //! What one placement of a mesh places: one part of its triangle
  //! primitives, as their accessors count them.
  PlacedTotals meshPlacedTotals(const JsonValue& theMesh) const;

  //! False, after the refusal, when the nodes of the scene's list would
  //! place more than the model budget allows.
  bool checkPlacementBudget(const JsonValue& theSceneNodes) const;

  //! Translates the nodes of a list, appending those that hold a face.
  bool parseSceneNodes(NCollection_Sequence<TopoDS_Shape>& theTarget, const JsonValue* theList,
                       const Message_ProgressRange& theRange);

  //! Translates a node with its children and meshes, placed by its transformation.
  bool parseSceneNode(TopoDS_Shape& theResult, const TCollection_AsciiString& theId, const JsonValue& theNode,
                      const Message_ProgressRange& theRange);

  //! False, after a failure message, when the node closes a cycle or lies
  //! too deep; thePrefix is the node's message prefix.
  bool canEnterNode(const TCollection_AsciiString& thePrefix, const TCollection_AsciiString& theId) const;

  //! The shape of the mesh a node names (null when it holds no face); false
  //! after a failure message.
  bool parseNodeMesh(const TCollection_AsciiString& thePrefix, const JsonValue& theMeshId, TopoDS_Shape& theShape,
                     const Message_ProgressRange& theRange);

  //! The node's placement from "matrix" or from "rotation", "translation"
  //! and "scale"; false (after a failure message) when it is invalid.
  bool parseNodeLocation(const TCollection_AsciiString& theId, const JsonValue& theNode, TopLoc_Location& theLoc);

  //! One face per triangle primitive; a compound of several. The progress
  //! of its data goes to theRange; false, quietly, when the user broke off.
  bool parseMesh(TopoDS_Shape& theResult, const TCollection_AsciiString& theId, const JsonValue& theMesh,
                 const Message_ProgressRange& theRange = Message_ProgressRange());

  //! Fills the mesh from the primitive's attributes and indices.
  bool parsePrimitive(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theMeshId,
                      const JsonValue& thePrimitive);

  //! Reads the accessors of a primitive's "attributes"; theHasPositions is
  //! set when one of them gave the positions.
  bool parsePrimitiveAttributes(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theMeshId,
                                const JsonValue& theAttributes, bool& theHasPositions);

  //! Reads the primitive's "indices" accessor and drops the nodes it leaves unused.
  bool parsePrimitiveIndices(const Handle(MeshData_Data)& theMesh, const JsonValue& theIndices);
  //! The accessor theId of a primitive's theRole ("attribute", "indices");
  //! null, with the failure sent, when the file has no such object.
  const JsonValue* primitiveAccessor(const TCollection_AsciiString& theId, const char* theRole);

  //! Places the shape, binds its name and id and caches it.
  void bindShape(TopoDS_Shape& theShape, const TopLoc_Location& theLoc, const TCollection_AsciiString& theId,
                 const JsonValue* theName, bool theIsMesh);

  //! The material records of the common technique (also inside the
  //! "KHR_materials_common" extension) and of the metallic-roughness model;
  //! true when the material has that form and the record was filled.
  bool parseCommonExtension(MeshData_Material& theMaterial, const JsonValue& theValue);
  bool parseCommonMaterial(MeshData_Material& theMaterial, const JsonValue& theValue);
  bool parsePbrMaterial(MeshData_Material& theMaterial, const JsonValue& theValue);

  //! Sets the texture path from a texture id; true when it was set.
  bool parseTexture(MeshData_Material& theMaterial, const JsonValue* theTextureId);

  //! Checks the buffer view of an image stored in the binary body
  //! ("KHR_binary_glTF"), which is not loaded: one message says why it is
  //! skipped or what is wrong with it.
  void checkBinaryImage(const TCollection_AsciiString& theTextureId, const JsonValue& theBinary);

  //! The reader's material before any colour of the file is applied.
  static void setDefaultMaterial(MeshData_Material& theMaterial);

  //! Ray-tracing BSDF from the aspect's colours, transparency and shininess.
  static void fillBsdf(Graphic3d_MaterialAspect& theAspect);

  //! Four numbers of a JSON array of exactly four.
  static bool readColor4(const JsonValue* theValue, double theColor[4]);

  //! The numbers of a JSON array of exactly theNb entries.
  //! 0: read; 1: not an array of that size; 2: an entry is not a number.
  static int readNumbers(const JsonValue* theValue, int theNb, double* theResult);

  //! Reads one accessor into the mesh (the array type tells which vector).
  bool parseAccessor(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                     const JsonValue& theAccessor, GltfArrayType theType, int theMode);

  bool parseBufferView(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                       const JsonValue& theView, const GltfAccessor& theAccessor, GltfArrayType theType, int theMode);

  bool parseBuffer(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theId,
                   const JsonValue& theBuffer, const GltfAccessor& theAccessor, const GltfBufferView& theView,
                   GltfArrayType theType, int theMode);

  //! Reads the accessor's elements from the stream positioned at the first
  //! one; theAvailable is the number of bytes present from there on.
  bool readBufferData(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theBufferId,
                      const GltfAccessor& theAccessor, std::istream& theStream, int64_t theAvailable,
                      GltfArrayType theType, int theMode);

  //! Bytes of mesh arrays the triangle primitives of a mesh read, in the
  //! measure of accessorArrayBytes: the total of its data progress.
  int64_t meshDataBytes(const JsonValue& thePrimitives) const;

public:
  //! Text of a JSON id: a string's characters, an integer's decimal form,
  //! empty for anything else.
  static TCollection_AsciiString idText(const JsonValue* theValue);

  //! Member of an object; null when the value is not an object or lacks it.
  static const JsonValue* objectMember(const JsonValue* theValue, const char* theName);

  //! Child of a root member by the id text of theId; null when absent.
  const JsonValue* findChild(GltfRootElement theElem, const JsonValue* theId) const;
  const JsonValue* findChild(GltfRootElement theElem, const TCollection_AsciiString& theId) const;

  //! A JSON number truncated to a 64-bit integer; false when it lies outside
  //! the 64-bit range (such a number is no valid offset, length or count).
  static bool toInt64(const JsonValue& theValue, int64_t& theResult);

  //! Name of a root member.
  static const char* rootName(GltfRootElement theElem);

  //! Array type of an attribute name.
  static GltfArrayType parseArrayType(const char* theName);

  //! Layout of an accessor "type" text.
  static GltfAccessorLayout parseLayout(const char* theType);

  //! The reader's text of a RapidJSON parse error code.
  static const char* parseErrorText(int theCode);

  //! Decodes base64 text ("+" or "-" for 62, "/" or "_" for 63; any other
  //! character occupies its place in the group and yields nothing) into a
  //! buffer of theLen x 3 / 4 bytes whose unused tail is zero.
  //! theDecodedSize, when given, receives the number of bytes written.
  //! Null (after a failure message) when the buffer cannot be allocated.
  static Handle(NCollection_Buffer) decodeBase64(const char* theStr, size_t theLen, size_t* theDecodedSize = nullptr);

  //! Why the file at thePath (shown as theShown) gave no data, as the
  //! rest of a sentence on the buffer that names it: "refers to
  //! non-existing file 'a.bin'.", "refers to 'a.bin', which is not a
  //! regular file." (a FIFO or device), "..., which is a folder.".
  static TCollection_AsciiString fileRefusal(const TCollection_AsciiString& theShown,
                                             const TCollection_AsciiString& thePath);

  //! Bytes the mesh arrays would take in the arena: each accessor that a
  //! triangle primitive reads, once, as what the primitive makes it
  //! (positions or normals, texture coordinates, triangle indices), when
  //! its buffer holds all its elements; no more than three times the bytes
  //! of the buffers they read.
  int64_t meshArrayBytes() const;

  //! Bytes of the accessor's target vector when read as theType, 0 when
  //! the read would be refused or its buffer cannot hold its elements.
  //! theBuffers caches buffer sizes by buffer id.
  int64_t accessorArrayBytes(const JsonValue& theAccessor, GltfArrayType theType,
                             NCollection_DataMap<TCollection_AsciiString, int64_t>& theBuffers) const;

  //! Bytes of data a buffer holds (binary body, embedded or external file).
  int64_t bufferBytes(const TCollection_AsciiString& theId, const JsonValue& theBuffer) const;

  //! Below this many bytes of mesh arrays the arrays come from the common
  //! allocator: faults on a few pages cost less than a mapping of its own.
  static constexpr int64_t THE_MIN_ARENA_BYTES = int64_t(4) << 20;

  //! The allocator the mesh arrays of this read come from (null: the
  //! common one); set by parseScene.
  const Handle(NCollection_BaseAllocator)& meshAllocator() const { return myMeshAlloc; }

  //! Size of an element of the rows that are read, 0 for the others.
  static int readElementSize(GltfArrayType theType, GltfAccessorLayout theLayout, int theComponentType);

private:
  //! The JSON content offset and binary body of the glTF 1.0 binary layout
  //! and of GLB, the stream left at the JSON content; false after a message.
  bool readBinaryGltf1Header(std::istream& theFile, uint32_t theLength);
  bool readGlbChunks(std::istream& theFile, uint32_t theVersion, uint32_t theLength);

  //! Parses the JSON content from the stream's position into the document.
  bool parseJson(std::istream& theFile);

  void indexRootMember(GltfRootIndex& theRecord, const char* theRootName, const JsonValue& theValue);

  //! A cached open stream for the file, or a new one (the cache is emptied
  //! first when it holds more than 50 streams). Null when the file does not
  //! open; the failed stream stays cached so that later accesses fail alike.
  Handle(GltfIFStream) cachedStream(const TCollection_AsciiString& thePath);

  //! Decoded bytes of an embedded buffer, decoded once per buffer id.
  struct DecodedBuffer
  {
    Handle(NCollection_Buffer) Data;
    size_t Size = 0;
  };
  const DecodedBuffer& decodedBuffer(const TCollection_AsciiString& theBufferId, const char* theStr, size_t theLen);

  //! The triangles of an index accessor into the mesh's elements; those
  //! naming a missing node are dropped with one message.
  bool readTriangles(MeshData_Data& theMesh, const TCollection_AsciiString& thePrefix, int theComponentType,
                     std::istream& theStream, GltfChunkReader& theReader, bool theIsPacked, int theNbTris);

  //! Positions (scaled), normals or texture coordinates (V flipped).
  bool readVertexData(MeshData_Data& theMesh, const TCollection_AsciiString& thePrefix, GltfArrayType theType,
                      std::istream& theStream, GltfChunkReader& theReader, bool theIsPacked, int theNbEntries);

  //! Reports theBytes more of the current accessor to the data progress;
  //! false when the user asked to stop.
  bool pollData(int64_t theBytes);

  //! Makes a mesh's progress the data progress for its lifetime.
  class DataProgressScope
  {
  public:
    DataProgressScope(GltfReaderContext& theContext, ReadProgress& theProgress)
    : myContext(theContext),
      myPrevious(theContext.myDataProgress),
      myPreviousBytes(theContext.myDataBytes)
    {
      theContext.myDataProgress = &theProgress;
      theContext.myDataBytes = 0;
    }
    ~DataProgressScope()
    {
      myContext.myDataProgress = myPrevious;
      myContext.myDataBytes = myPreviousBytes;
    }
    DataProgressScope(const DataProgressScope&) = delete;
    DataProgressScope& operator=(const DataProgressScope&) = delete;

  private:
    GltfReaderContext& myContext;
    ReadProgress* myPrevious;
    int64_t myPreviousBytes;
  };

private:
  rapidjson::Document myDoc;
  Handle(NCollection_BaseAllocator) myMeshAlloc;
  NCollection_Sequence<TopoDS_Shape>& myShapes;
  NodeAttribsMap& myAttribs;
  double myScaleFactor = 1.0;
  bool myIsScaled = false;
  Handle(CadDocument::SharedMetadataMap) myMetadata;
  NCollection_DataMap<TCollection_AsciiString, MeshData_Material> myMaterials;
  NCollection_DataMap<TCollection_AsciiString, TopoDS_Shape> myMeshShapes;
  NCollection_DataMap<TCollection_AsciiString, TopoDS_Shape> myNodeShapes;
  NCollection_DataMap<TCollection_AsciiString, Handle(GltfIFStream)> myStreams;
  NCollection_DataMap<TCollection_AsciiString, DecodedBuffer> myDecoded;
  TCollection_AsciiString myPath;
  TCollection_AsciiString myFolder;
  TCollection_AsciiString myErrorPrefix;
  int64_t myBinBodyOffset = 0;
  bool myIsBinary = false;
  bool myToSkipFacelessNodes = true;
  GltfRootIndex myRoot[GltfRootElement_NB];
  //! Nodes being translated, to refuse a cycle, and their nesting depth.
  NCollection_Map<TCollection_AsciiString> myNodesInProgress;
  //! Progress of the mesh being read (null outside parseMesh) and the bytes
  //! of its arrays read so far.
  ReadProgress* myDataProgress = nullptr;
  int64_t myDataBytes = 0;
  double myPollSeconds = 1.0;
  int64_t myModelBudget = -1;
};

#endif
