// Scene graph, meshes and primitives.

#include "import/gltf/GltfReaderContext.h"

#include "import/ReadProgress.h"
#include "import/gltf/GltfMeshArena.h"
#include "mesh/MeshData_NodeFilter.h"

#include <BRep_Builder.hxx>
#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

  //! Nesting depth of scene nodes beyond which a file is refused: the
  //! translation recurses once per level.
  const int THE_MAX_NODE_DEPTH = 1000;

  bool isFinite(const gp_Trsf& theTrsf)
  {
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 4; ++aCol)
      {
        if (!std::isfinite(theTrsf.Value(aRow, aCol)))
        {
          return false;
        }
      }
    }
    return true;
  }

  //! Keeps a node marked as being translated for the scope's lifetime.
  class NodeInProgress
  {
  public:
    NodeInProgress(NCollection_Map<TCollection_AsciiString>& theMap, const TCollection_AsciiString& theId)
    : myMap(theMap),
      myId(theId)
    {
      myMap.Add(myId);
    }
    ~NodeInProgress() { myMap.Remove(myId); }
    NodeInProgress(const NodeInProgress&) = delete;
    NodeInProgress& operator=(const NodeInProgress&) = delete;

  private:
    NCollection_Map<TCollection_AsciiString>& myMap;
    TCollection_AsciiString myId;
  };

  typedef GltfReaderContext::JsonValue JsonValue;

  //! The placement of a node's "matrix" (column-major; its translation
  //! scaled by theTranslationScale); false after a failure message.
  bool readNodeMatrix(const TCollection_AsciiString& thePrefix, const JsonValue& theMatrix, double theTranslationScale,
                      TopLoc_Location& theLoc)
  {
    double aValues[16];
    switch (GltfReaderContext::readNumbers(&theMatrix, 16, aValues))
    {
    case 1:
      CadImport::SendMessage(thePrefix + "' defines invalid transformation matrix array.", Message_Fail);
      return false;
    case 2:
      CadImport::SendMessage(thePrefix + "' defines invalid transformation matrix.", Message_Fail);
      return false;
    default:
      break;
    }
    static const double THE_IDENTITY[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (std::memcmp(aValues, THE_IDENTITY, sizeof(THE_IDENTITY)) == 0)
    {
      return true;
    }
    // A singular or non-finite matrix makes no placement.
    gp_Trsf aTrsf;
    bool isValid = true;
    try
    {
      aTrsf.SetValues(aValues[0], aValues[4], aValues[8], aValues[12], aValues[1], aValues[5], aValues[9], aValues[13],
                      aValues[2], aValues[6], aValues[10], aValues[14]);
      if (theTranslationScale != 1.0)
      {
        aTrsf.SetTranslationPart(aTrsf.TranslationPart() * theTranslationScale);
      }
    }
    catch (const Standard_Failure&)
    {
      isValid = false;
    }
    if (!isValid || !isFinite(aTrsf))
    {
      CadImport::SendMessage(thePrefix + "' defines invalid transformation matrix.", Message_Fail);
      return false;
    }
    if (aTrsf.Form() != gp_Identity)
    {
      theLoc = TopLoc_Location(aTrsf);
    }
    return true;
  }

  //! Applies a node's "rotation" quaternion; false after a failure message.
  bool applyNodeRotation(const TCollection_AsciiString& thePrefix, const JsonValue& theRotation, gp_Trsf& theTrsf)
  {
    double aQuat[4];
    switch (GltfReaderContext::readNumbers(&theRotation, 4, aQuat))
    {
    case 1:
      CadImport::SendMessage(thePrefix + "' defines invalid rotation quaternion.", Message_Fail);
      return false;
    case 2:
      CadImport::SendMessage(thePrefix + "' defines invalid rotation.", Message_Fail);
      return false;
    default:
      break;
    }
    if (std::abs(aQuat[0]) > DBL_MIN || std::abs(aQuat[1]) > DBL_MIN || std::abs(aQuat[2]) > DBL_MIN
        || std::abs(aQuat[3] - 1.0) > DBL_MIN)
    {
      // A zero or overflowing quaternion would place everything at NaN.
      const double aNorm2 = aQuat[0] * aQuat[0] + aQuat[1] * aQuat[1] + aQuat[2] * aQuat[2] + aQuat[3] * aQuat[3];
      if (!std::isnormal(aNorm2))
      {
        CadImport::SendMessage(thePrefix + "' defines invalid rotation.", Message_Fail);
        return false;
      }
      theTrsf.SetRotation(gp_Quaternion(aQuat[0], aQuat[1], aQuat[2], aQuat[3]));
    }
    return true;
  }

  //! Applies a node's "translation", scaled; false after a failure message.
  bool applyNodeTranslation(const TCollection_AsciiString& thePrefix, const JsonValue& theTranslation, double theScale,
                            gp_Trsf& theTrsf)
  {
    double aVec[3];
    switch (GltfReaderContext::readNumbers(&theTranslation, 3, aVec))
    {
    case 1:
      CadImport::SendMessage(thePrefix + "' defines invalid translation vector.", Message_Fail);
      return false;
    case 2:
      CadImport::SendMessage(thePrefix + "' defines invalid translation.", Message_Fail);
      return false;
    default:
      break;
    }
    const gp_Vec aPart = gp_Vec(aVec[0], aVec[1], aVec[2]) * theScale;
    if (!std::isfinite(aPart.X()) || !std::isfinite(aPart.Y()) || !std::isfinite(aPart.Z()))
    {
      CadImport::SendMessage(thePrefix + "' defines invalid translation.", Message_Fail);
      return false;
    }
    theTrsf.SetTranslationPart(aPart);
    return true;
  }

  //! Whether factors of one size but unlike signs (a mirror across one or
  //! three planes through the node's origin, with a uniform scale).
  bool isMirroringScale(const double theFactors[3])
  {
    const double aSize = std::abs(theFactors[0]);
    const bool isOneSize =
      std::abs(std::abs(theFactors[1]) - aSize) <= 1e-7 && std::abs(std::abs(theFactors[2]) - aSize) <= 1e-7;
    const bool isOneSign =
      (theFactors[0] < 0.0) == (theFactors[1] < 0.0) && (theFactors[0] < 0.0) == (theFactors[2] < 0.0);
    return isOneSize && !isOneSign;
  }

  //! Applies a node's uniform or mirroring "scale" (another non-uniform one
  //! is warned about and applied by its first factor); false after a
  //! failure message.
  bool applyNodeScale(const TCollection_AsciiString& theId, const TCollection_AsciiString& thePrefix,
                      const JsonValue& theScale, gp_Trsf& theTrsf)
  {
    double aFactors[3];
    const int aRes = GltfReaderContext::readNumbers(&theScale, 3, aFactors);
    if (aRes == 1)
    {
      CadImport::SendMessage(thePrefix + "' defines invalid scale vector.", Message_Fail);
      return false;
    }
    if (aRes == 2 || std::abs(aFactors[0]) <= DBL_MIN || std::abs(aFactors[1]) <= DBL_MIN
        || std::abs(aFactors[2]) <= DBL_MIN)
    {
      CadImport::SendMessage(thePrefix + "' defines invalid scale.", Message_Fail);
      return false;
    }
    if (isMirroringScale(aFactors))
    {
      // A similarity a placement can hold exactly: rotation after the
      // scale, as glTF composes them, then the translation.
      const gp_Mat aLinear =
        theTrsf.VectorialPart().Multiplied(gp_Mat(aFactors[0], 0.0, 0.0, 0.0, aFactors[1], 0.0, 0.0, 0.0, aFactors[2]));
      const gp_XYZ aMove = theTrsf.TranslationPart();
      theTrsf.SetValues(aLinear(1, 1), aLinear(1, 2), aLinear(1, 3), aMove.X(), aLinear(2, 1), aLinear(2, 2),
                        aLinear(2, 3), aMove.Y(), aLinear(3, 1), aLinear(3, 2), aLinear(3, 3), aMove.Z());
      return true;
    }
    if (std::abs(aFactors[0] - aFactors[1]) > 1e-7 || std::abs(aFactors[0] - aFactors[2]) > 1e-7
        || std::abs(aFactors[1] - aFactors[2]) > 1e-7)
    {
      CadImport::SendMessage(TCollection_AsciiString("glTF reader, scene node '") + theId
                               + "' defines unsupported scaling " + TCollection_AsciiString(aFactors[0]) + " "
                               + TCollection_AsciiString(aFactors[1]) + " " + TCollection_AsciiString(aFactors[2]),
                             Message_Warning);
    }
    if (std::abs(aFactors[0] - 1.0) > 1e-7)
    {
      theTrsf.SetScaleFactor(aFactors[0]);
    }
    return true;
  }

} // namespace

bool GltfReaderContext::parseScene(const Message_ProgressRange& theRange)
{
  // glTF 2.0 files without a default scene show their first one.
  const JsonValue* aSceneId = myRoot[GltfRootElement_Scene].Value;
  const TCollection_AsciiString anId = aSceneId != nullptr ? idText(aSceneId) : TCollection_AsciiString("0");
  const JsonValue* aScene = findChild(GltfRootElement_Scenes, anId);
  if (aScene == nullptr)
  {
    CadImport::SendMessage(myErrorPrefix + "Default scene is not found.", Message_Fail);
    return false;
  }
  const JsonValue* aNodes = objectMember(aScene, "nodes");
  if (aNodes == nullptr || !aNodes->IsArray())
  {
    CadImport::SendMessage(myErrorPrefix + "Empty scene '" + anId + "'.", Message_Fail);
    return false;
  }
  // A node named along many paths is placed at each: the viewer would build
  // every placement, however little the file holds.
  if (!checkPlacementBudget(*aNodes))
  {
    return false;
  }
  // A file with big meshes fills them from one mapping; the count only
  // reserves address space, memory is taken as the arrays are written.
  const int64_t anArrayBytes = meshArrayBytes();
  if (anArrayBytes >= THE_MIN_ARENA_BYTES && uint64_t(anArrayBytes) < (uint64_t(1) << 40))
  {
    const Handle(GltfMeshArena) anArena = new GltfMeshArena(size_t(anArrayBytes));
    if (anArena->IsValid())
    {
      myMeshAlloc = anArena;
    }
  }
  return parseSceneNodes(myShapes, aNodes, theRange);
}

bool GltfReaderContext::parseSceneNodes(NCollection_Sequence<TopoDS_Shape>& theTarget, const JsonValue* theList,
                                        const Message_ProgressRange& theRange)
{
  if (theList == nullptr || !theList->IsArray())
  {
    CadImport::SendMessage(myErrorPrefix + "Scene nodes is not array.", Message_Fail);
    return false;
  }
  Message_ProgressScope aScope(theRange, "Reading scene nodes", double(theList->Size()));
  for (rapidjson::SizeType anIter = 0; anIter < theList->Size(); ++anIter)
  {
    if (aScope.UserBreak())
    {
      return true;
    }
    const JsonValue& anEntry = (*theList)[anIter];
    const TCollection_AsciiString anId = idText(&anEntry);
    const JsonValue* aNode = findChild(GltfRootElement_Nodes, anId);
    if (aNode == nullptr)
    {
      CadImport::SendMessage(myErrorPrefix + "Scene refers to non-existing node '" + anId + "'.", Message_Warning);
      return true;
    }
    TopoDS_Shape aShape;
    if (!parseSceneNode(aShape, anId, *aNode, aScope.Next()))
    {
      return false;
    }
    if (!aShape.IsNull() && (!myToSkipFacelessNodes || TopExp_Explorer(aShape, TopAbs_FACE).More()))
    {
      theTarget.Append(aShape);
    }
  }
  return true;
}

bool GltfReaderContext::parseNodeLocation(const TCollection_AsciiString& theId, const JsonValue& theNode,
                                          TopLoc_Location& theLoc)
{
  const JsonValue* aMatrix = objectMember(&theNode, "matrix");
  const JsonValue* aRotation = objectMember(&theNode, "rotation");
  const JsonValue* aScale = objectMember(&theNode, "scale");
  const JsonValue* aTranslation = objectMember(&theNode, "translation");
  const TCollection_AsciiString aPrefix = myErrorPrefix + "Scene node '" + theId;
  if (aMatrix != nullptr)
  {
    if (aRotation != nullptr || aScale != nullptr || aTranslation != nullptr)
    {
      CadImport::SendMessage(aPrefix + "' defines ambiguous transformation.", Message_Fail);
      return false;
    }
    return readNodeMatrix(aPrefix, *aMatrix, myIsScaled ? myScaleFactor : 1.0, theLoc);
  }
  if (aRotation == nullptr && aScale == nullptr && aTranslation == nullptr)
  {
    return true;
  }

  gp_Trsf aTrsf;
  if ((aRotation != nullptr && !applyNodeRotation(aPrefix, *aRotation, aTrsf))
      || (aTranslation != nullptr && !applyNodeTranslation(aPrefix, *aTranslation, myScaleFactor, aTrsf))
      || (aScale != nullptr && !applyNodeScale(theId, aPrefix, *aScale, aTrsf)))
  {
    return false;
  }
  if (aTrsf.Form() != gp_Identity)
  {
    theLoc = TopLoc_Location(aTrsf);
  }
  return true;
}

bool GltfReaderContext::parseSceneNode(TopoDS_Shape& theResult, const TCollection_AsciiString& theId,
                                       const JsonValue& theNode, const Message_ProgressRange& theRange)
{
  const JsonValue* aName = objectMember(&theNode, "name");
  const JsonValue* aChildren = objectMember(&theNode, "children");
  const JsonValue* aMeshes = objectMember(&theNode, "meshes");
  const JsonValue* aMesh = objectMember(&theNode, "mesh");
  if (const TopoDS_Shape* aCached = myNodeShapes.Seek(theId))
  {
    theResult = *aCached;
    return true;
  }

  const TCollection_AsciiString aPrefix = myErrorPrefix + "Scene node '" + theId;
  TopLoc_Location aLoc;
  if (!canEnterNode(aPrefix, theId) || !parseNodeLocation(theId, theNode, aLoc))
  {
    return false;
  }
  const NodeInProgress aGuard(myNodesInProgress, theId);

  const bool hasMeshList = aMeshes != nullptr && aMeshes->IsArray();
  const int aNbParts = (aChildren != nullptr ? 1 : 0) + (hasMeshList ? 1 : 0) + (aMesh != nullptr ? 1 : 0);
  Message_ProgressScope aScope(theRange, nullptr, double(aNbParts > 0 ? aNbParts : 1));

  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  int aNbSubShapes = 0;
  TopoDS_Shape aLast;
  const auto addShape = [&](const TopoDS_Shape& theShape)
  {
    aBuilder.Add(aCompound, theShape);
    aLast = theShape;
    ++aNbSubShapes;
  };
  const auto failWithCompound = [&]()
  {
    theResult = aCompound;
    bindShape(theResult, aLoc, theId, aName, false);
    return false;
  };

  if (aChildren != nullptr)
  {
    NCollection_Sequence<TopoDS_Shape> aChildShapes;
    if (!parseSceneNodes(aChildShapes, aChildren, aScope.Next()))
    {
      return failWithCompound();
    }
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aChild(aChildShapes); aChild.More(); aChild.Next())
    {
      addShape(aChild.Value());
    }
  }

  const auto addMesh = [&](const JsonValue& theMeshId, const Message_ProgressRange& theMeshRange)
  {
    TopoDS_Shape aMeshShape;
    if (!parseNodeMesh(aPrefix, theMeshId, aMeshShape, theMeshRange))
    {
      return false;
    }
    if (!aMeshShape.IsNull())
    {
      addShape(aMeshShape);
    }
    return true;
  };

  if (hasMeshList)
  {
    Message_ProgressScope aMeshScope(aScope.Next(), "Reading scene meshes", double(aMeshes->Size()));
    for (rapidjson::SizeType anIter = 0; anIter < aMeshes->Size() && !aMeshScope.UserBreak(); ++anIter)
    {
      if (!addMesh((*aMeshes)[anIter], aMeshScope.Next()))
      {
        return failWithCompound();
      }
    }
  }
  if (aMesh != nullptr)
  {
    if (!addMesh(*aMesh, aScope.Next()))
    {
      return failWithCompound();
    }
  }

  theResult = aNbSubShapes == 1 ? aLast : TopoDS_Shape(aCompound);
  bindShape(theResult, aLoc, theId, aName, false);
  return true;
}

bool GltfReaderContext::canEnterNode(const TCollection_AsciiString& thePrefix,
                                     const TCollection_AsciiString& theId) const
{
  // A node is cached only once translated: a node met again while it is
  // being translated closes a cycle, which would recurse for ever.
  if (myNodesInProgress.Contains(theId))
  {
    CadImport::SendMessage(thePrefix + "' is its own ancestor.", Message_Fail);
    return false;
  }
  if (myNodesInProgress.Extent() >= THE_MAX_NODE_DEPTH)
  {
    CadImport::SendMessage(thePrefix + "' is nested too deeply.", Message_Fail);
    return false;
  }
  return true;
}

bool GltfReaderContext::parseNodeMesh(const TCollection_AsciiString& thePrefix, const JsonValue& theMeshId,
                                      TopoDS_Shape& theShape, const Message_ProgressRange& theRange)
{
  const TCollection_AsciiString aMeshId = idText(&theMeshId);
  const JsonValue* aMeshValue = findChild(GltfRootElement_Meshes, aMeshId);
  if (aMeshValue == nullptr)
  {
    CadImport::SendMessage(thePrefix + "' refers to non-existing mesh.", Message_Fail);
    return false;
  }
  return parseMesh(theShape, aMeshId, *aMeshValue, theRange);
}

void GltfReaderContext::bindShape(TopoDS_Shape& theShape, const TopLoc_Location& theLoc,
                                  const TCollection_AsciiString& theId, const JsonValue* theName, bool theIsMesh)
{
  if (theShape.IsNull())
  {
    return;
  }
  if (!theLoc.IsIdentity())
  {
    // Scaled and mirrored placements are legitimate in glTF.
    theShape.Move(theLoc, Standard_False);
  }
  CadImportMesh::NodeAttribs anAttribs;
  anAttribs.Name = theName != nullptr && theName->IsString() ? TCollection_AsciiString(theName->GetString()) : theId;
  anAttribs.Id = theId;
  myAttribs.Bind(theShape, anAttribs);
  (theIsMesh ? myMeshShapes : myNodeShapes).Bind(theId, theShape);
}

bool GltfReaderContext::parseMesh(TopoDS_Shape& theResult, const TCollection_AsciiString& theId,
                                  const JsonValue& theMesh, const Message_ProgressRange& theRange)
{
  const JsonValue* aName = objectMember(&theMesh, "name");
  const JsonValue* aPrimitives = objectMember(&theMesh, "primitives");
  if (aPrimitives == nullptr || !aPrimitives->IsArray())
  {
    CadImport::SendMessage(myErrorPrefix + "Primitive array attributes within Mesh '" + theId + "' is not an array.",
                           Message_Fail);
    return false;
  }
  if (const TopoDS_Shape* aCached = myMeshShapes.Seek(theId))
  {
    theResult = *aCached;
    return true;
  }

  // The data of one mesh can take most of the read: its progress is that
  // of the bytes of arrays filled, polled as they are read.
  ReadProgress aProgress(theRange, "Reading mesh data", meshDataBytes(*aPrimitives), myPollSeconds);
  const DataProgressScope aDataScope(*this, aProgress);
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  TopoDS_Face aFirst;
  int aNbFaces = 0;
  for (rapidjson::SizeType anIter = 0; anIter < aPrimitives->Size(); ++anIter)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset);
    aMesh->Name = theId;
    if (!parsePrimitive(aMesh, theId, (*aPrimitives)[anIter]))
    {
      return false;
    }
    if (aMesh->Nodes.Length() == 0)
    {
      continue;
    }
    const TopoDS_Face aFace = MeshData_Data::MakeFace(aMesh);
    if (aNbFaces == 0)
    {
      aFirst = aFace;
    }
    else
    {
      if (aNbFaces == 1)
      {
        aBuilder.MakeCompound(aCompound);
        aBuilder.Add(aCompound, aFirst);
      }
      aBuilder.Add(aCompound, aFace);
    }
    ++aNbFaces;
  }
  theResult = aNbFaces == 1 ? TopoDS_Shape(aFirst) : aNbFaces > 1 ? TopoDS_Shape(aCompound) : TopoDS_Shape();
  bindShape(theResult, TopLoc_Location(), theId, aName, true);
  aProgress.Finish();
  return true;
}

bool GltfReaderContext::parsePrimitive(const Handle(MeshData_Data)& theMesh, const TCollection_AsciiString& theMeshId,
                                       const JsonValue& thePrimitive)
{
  const JsonValue* anAttributes = objectMember(&thePrimitive, "attributes");
  const JsonValue* anIndices = objectMember(&thePrimitive, "indices");
  const JsonValue* aMaterial = objectMember(&thePrimitive, "material");
  const JsonValue* aMode = objectMember(&thePrimitive, "mode");
  const TCollection_AsciiString aWithin = TCollection_AsciiString("Primitive array within Mesh '") + theMeshId;
  if (anAttributes == nullptr || !anAttributes->IsObject())
  {
    CadImport::SendMessage(myErrorPrefix + aWithin + "' defines no attributes.", Message_Fail);
    return false;
  }
  const int THE_TRIANGLES = 4;
  if (aMode != nullptr)
  {
    if (!aMode->IsInt() || aMode->GetInt() < 0 || aMode->GetInt() > 6)
    {
      CadImport::SendMessage(myErrorPrefix + aWithin + "' has unknown mode.", Message_Fail);
      return false;
    }
    if (aMode->GetInt() != THE_TRIANGLES)
    {
      CadImport::SendMessage(aWithin + "' skipped due to unsupported mode.", Message_Warning);
      return true;
    }
  }
  if (aMaterial != nullptr)
  {
    if (const MeshData_Material* aRecord = myMaterials.Seek(idText(aMaterial)))
    {
      theMesh->Material = *aRecord;
    }
  }

  bool hasPositions = false;
  if (!parsePrimitiveAttributes(theMesh, theMeshId, *anAttributes, hasPositions))
  {
    return false;
  }
  if (!hasPositions)
  {
    CadImport::SendMessage(myErrorPrefix + aWithin + "' does not define vertex positions.", Message_Fail);
    return false;
  }
  if (anIndices != nullptr)
  {
    return parsePrimitiveIndices(theMesh, *anIndices);
  }

  // Without indices the nodes are drawn three by three.
  const int aNbTriangles = theMesh->Nodes.Length() / 3;
  if (aNbTriangles > 0)
  {
    theMesh->Elements.Clear();
    theMesh->Elements.SetIncrement(aNbTriangles);
    theMesh->Elements.SetValue(aNbTriangles - 1, MeshData_Data::Vec4i());
    for (int anIter = 0; anIter < aNbTriangles; ++anIter)
    {
      theMesh->Elements.ChangeValue(anIter) = MeshData_Data::Vec4i(3 * anIter, 3 * anIter + 1, 3 * anIter + 2, -1);
    }
  }
  return true;
}

bool GltfReaderContext::parsePrimitiveAttributes(const Handle(MeshData_Data)& theMesh,
                                                 const TCollection_AsciiString& theMeshId,
                                                 const JsonValue& theAttributes, bool& theHasPositions)
{
  const int THE_TRIANGLES = 4;
  for (JsonValue::ConstMemberIterator anAttr = theAttributes.MemberBegin(); anAttr != theAttributes.MemberEnd();
       ++anAttr)
  {
    const TCollection_AsciiString anAccId = idText(&anAttr->value);
    if (anAccId.IsEmpty())
    {
      CadImport::SendMessage(myErrorPrefix + "Primitive array attribute accessor key within Mesh '" + theMeshId
                               + "' is not a string.",
                             Message_Fail);
      return false;
    }
    const GltfArrayType aType = parseArrayType(anAttr->name.GetString());
    if (aType == GltfArrayType_Unknown)
    {
      continue;
    }
    const JsonValue* anAccessor = primitiveAccessor(anAccId, "attribute");
    if (anAccessor == nullptr)
    {
      return false;
    }
    if (!parseAccessor(theMesh, anAccId, *anAccessor, aType, THE_TRIANGLES))
    {
      return false;
    }
    theHasPositions = theHasPositions || aType == GltfArrayType_Position;
  }
  return true;
}

const GltfReaderContext::JsonValue* GltfReaderContext::primitiveAccessor(const TCollection_AsciiString& theId,
                                                                         const char* theRole)
{
  const JsonValue* anAccessor = findChild(GltfRootElement_Accessors, theId);
  if (anAccessor == nullptr || !anAccessor->IsObject())
  {
    CadImport::SendMessage(myErrorPrefix + "Primitive array " + theRole + " accessor key '" + theId
                             + "' points to non-existing object.",
                           Message_Fail);
    return nullptr;
  }
  return anAccessor;
}

bool GltfReaderContext::parsePrimitiveIndices(const Handle(MeshData_Data)& theMesh, const JsonValue& theIndices)
{
  const int THE_TRIANGLES = 4;
  const TCollection_AsciiString anAccId = idText(&theIndices);
  const JsonValue* anAccessor = primitiveAccessor(anAccId, "indices");
  if (anAccessor == nullptr)
  {
    return false;
  }
  if (!parseAccessor(theMesh, anAccId, *anAccessor, GltfArrayType_Indices, THE_TRIANGLES))
  {
    return false;
  }
  // Primitives often index one vertex buffer shared by all of them: the
  // vertices this one does not reference are not part of it, and left in
  // they would show as free points.
  MeshData_NodeFilter::RemoveUnused(*theMesh);
  return true;
}
