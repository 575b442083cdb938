#include "import/jt/JtSceneGraph.h"

#include "import/jt/JtFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

namespace
{
  JtGuid makeGuid(uint32_t theData1, uint16_t theData2, uint16_t theData3, std::array<uint8_t, 8> theTail)
  {
    JtGuid aGuid;
    aGuid.Data1 = theData1;
    aGuid.Data2 = theData2;
    aGuid.Data3 = theData3;
    for (size_t anIter = 0; anIter < 8; ++anIter)
    {
      aGuid.Data4[anIter] = theTail[anIter];
    }
    return aGuid;
  }

  //! The "10dd..." family of object types.
  JtGuid lsgGuid(uint32_t theData1)
  {
    return makeGuid(theData1, 0x2ac8, 0x11d1, {0x9b, 0x6b, 0x00, 0x80, 0xc7, 0xbb, 0x59, 0x97});
  }

  //! The "ce35724..." family of object types.
  JtGuid metaGuid(uint32_t theData1)
  {
    return makeGuid(theData1, 0x38fb, 0x11d1, {0xa5, 0x06, 0x00, 0x60, 0x97, 0xbd, 0xc6, 0xe1});
  }

  const JtGuid THE_END_OF_ELEMENTS =
    makeGuid(0xffffffff, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff});
  const JtGuid THE_BASE_NODE = lsgGuid(0x10dd1035);
  const JtGuid THE_GROUP = lsgGuid(0x10dd101b);
  const JtGuid THE_PARTITION = lsgGuid(0x10dd103e);
  const JtGuid THE_INSTANCE = lsgGuid(0x10dd102a);
  const JtGuid THE_META_DATA = metaGuid(0xce357245);
  const JtGuid THE_PART = metaGuid(0xce357244);
  const JtGuid THE_LOD = lsgGuid(0x10dd102c);
  const JtGuid THE_RANGE_LOD = lsgGuid(0x10dd104c);
  const JtGuid THE_SWITCH = lsgGuid(0x10dd10f3);
  const JtGuid THE_BASE_SHAPE = lsgGuid(0x10dd1059);
  const JtGuid THE_VERTEX_SHAPE = lsgGuid(0x10dd107f);
  const JtGuid THE_TRI_STRIP_SET = lsgGuid(0x10dd1077);
  const JtGuid THE_POLYLINE_SET = lsgGuid(0x10dd1046);
  const JtGuid THE_POINT_SET = makeGuid(0x98134716, 0x0010, 0x0818, {0x19, 0x98, 0x08, 0x00, 0x09, 0x83, 0x5d, 0x5a});
  const JtGuid THE_POLYGON_SET = lsgGuid(0x10dd1048);
  const JtGuid THE_NULL_SHAPE = makeGuid(0xd239e7b6, 0xdd77, 0x4289, {0xa0, 0x7d, 0xb0, 0xee, 0x79, 0xf7, 0x94, 0x94});
  const JtGuid THE_PRIMITIVE_SET =
    makeGuid(0xe40373c1, 0x1ad9, 0x11d3, {0x9d, 0xaf, 0x00, 0xa0, 0xc9, 0xc7, 0xdd, 0xc2});
  const JtGuid THE_MATERIAL = lsgGuid(0x10dd1030);
  const JtGuid THE_TRANSFORM = lsgGuid(0x10dd1083);
  const JtGuid THE_BASE_ATOM = lsgGuid(0x10dd104b);
  const JtGuid THE_STRING_ATOM = lsgGuid(0x10dd106e);
  const JtGuid THE_INTEGER_ATOM = lsgGuid(0x10dd102b);
  const JtGuid THE_FLOAT_ATOM = lsgGuid(0x10dd1019);
  const JtGuid THE_OBJECT_REF_ATOM = lsgGuid(0x10dd1004);
  const JtGuid THE_DATE_ATOM = metaGuid(0xce357246);
  const JtGuid THE_LATE_LOADED_ATOM =
    makeGuid(0xe0b05be5, 0xfbbd, 0x11d1, {0xa3, 0xa7, 0x00, 0xaa, 0x00, 0xd1, 0x09, 0x54});

  //! Base types of elements (the byte after the type GUID).
  enum BaseType
  {
    BaseType_Node = 0,
    BaseType_Group = 1,
    BaseType_Shape = 2,
    BaseType_Attribute = 3,
    BaseType_Property = 5
  };

  bool readIdVector(JtByteCursor& theCursor, std::vector<int32_t>& theIds)
  {
    const int32_t aNb = theCursor.I32();
    if (!theCursor.HasRoom(aNb, 4))
    {
      return false;
    }
    theIds.resize(size_t(aNb));
    for (int32_t& anId : theIds)
    {
      anId = theCursor.I32();
    }
    return !theCursor.Failed();
  }

  void readBox(JtByteCursor& theCursor, std::array<float, 6>& theBox)
  {
    for (float& aValue : theBox)
    {
      aValue = theCursor.F32();
    }
  }

  void readBaseNode(JtByteCursor& theCursor, JtLsgNode& theNode)
  {
    theNode.Id = theCursor.I32();
    theNode.Flags = theCursor.U32();
    readIdVector(theCursor, theNode.AttributeIds);
  }

  void readGroup(JtByteCursor& theCursor, JtLsgNode& theNode)
  {
    readBaseNode(theCursor, theNode);
    readIdVector(theCursor, theNode.ChildIds);
  }

  void readBaseShape(JtByteCursor& theCursor, JtLsgNode& theNode)
  {
    readBaseNode(theCursor, theNode);
    readBox(theCursor, theNode.TransformedBox);
    readBox(theCursor, theNode.UntransformedBox);
    theCursor.F32(); // area
    theCursor.I32(); // vertex count range
    theNode.VertexCount = theCursor.I32();
    theCursor.I32(); // node count range
    theCursor.I32();
    theCursor.I32(); // polygon count range
    theNode.PolygonCount = theCursor.I32();
    theCursor.I32(); // in-memory size
    theCursor.F32(); // compression level
  }

  void readVertexShape(JtByteCursor& theCursor, JtLsgNode& theNode)
  {
    readBaseShape(theCursor, theNode);
    theCursor.I32();   // normal binding
    theCursor.I32();   // texture binding
    theCursor.I32();   // colour binding
    theCursor.Skip(4); // quantization parameters
  }

  std::array<float, 4> readColor(JtByteCursor& theCursor, bool theIsSingle)
  {
    if (theIsSingle)
    {
      const float aValue = theCursor.F32();
      return {{aValue, aValue, aValue, 1.0f}};
    }
    std::array<float, 4> aColor;
    for (float& aValue : aColor)
    {
      aValue = theCursor.F32();
    }
    return aColor;
  }

  void readBaseAttribute(JtByteCursor& theCursor, JtLsgAttribute& theAttribute)
  {
    theAttribute.Id = theCursor.I32();
    theAttribute.StateFlags = theCursor.U8();
    theCursor.U32(); // field inhibit flags
  }

  void readBaseAtom(JtByteCursor& theCursor, JtLsgAtom& theAtom)
  {
    theAtom.Id = theCursor.I32();
    theAtom.Integer = 0;
    theCursor.U32(); // state flags
  }
  //! Shape nodes: false for a type that is not one.
  bool readShapeNode(const JtGuid& theType, JtByteCursor& theData, JtLsgNode& theNode)
  {
    if (theType == THE_TRI_STRIP_SET || theType == THE_POLYGON_SET || theType == THE_VERTEX_SHAPE)
    {
      theNode.NodeKind = JtLsgNode::Kind_Shape;
      readVertexShape(theData, theNode);
    }
    else if (theType == THE_POLYLINE_SET || theType == THE_POINT_SET)
    {
      theNode.NodeKind = JtLsgNode::Kind_Shape;
      readVertexShape(theData, theNode);
      theData.F32(); // area factor
    }
    else if (theType == THE_NULL_SHAPE)
    {
      theNode.NodeKind = JtLsgNode::Kind_NullShape;
      readBaseShape(theData, theNode);
      theData.I16();
    }
    else if (theType == THE_BASE_SHAPE)
    {
      theNode.NodeKind = JtLsgNode::Kind_NullShape;
      readBaseShape(theData, theNode);
    }
    else if (theType == THE_PRIMITIVE_SET)
    {
      theNode.NodeKind = JtLsgNode::Kind_PrimitiveShape;
      readBaseShape(theData, theNode);
      theData.I32();   // texture binding
      theData.I32();   // colour binding
      theData.Skip(2); // quantization
      if (theData.I16() == 1)
      {
        theData.I32(); // texture-coordinate generation
      }
    }
    else
    {
      return false;
    }
    return true;
  }
  //! Walks every node once, keeping the totals of its subtree.
  class TotalsWalk
  {
  public:
    explicit TotalsWalk(const JtSceneGraph& theGraph)
    : myGraph(theGraph)
    {
    }

    JtPlacedTotals Of(int32_t theId, int theDepth)
    {
      const auto aKnown = myTotals.find(theId);
      if (aKnown != myTotals.end())
      {
        return aKnown->second;
      }
      const JtLsgNode* aNode = myGraph.FindNode(theId);
      // Deeper trees and cycles are refused or cut by the model builder.
      if (aNode == nullptr || (aNode->Flags & 0x1) != 0 || theDepth > THE_MAX_DEPTH || !myOnPath.insert(theId).second)
      {
        return JtPlacedTotals();
      }
      JtPlacedTotals aTotals;
      switch (aNode->NodeKind)
      {
      case JtLsgNode::Kind_Shape:
        aTotals.Instances = 1;
        aTotals.Triangles = std::max<int64_t>(aNode->PolygonCount, 0);
        aTotals.Vertices = std::max<int64_t>(aNode->VertexCount, 0);
        break;
      case JtLsgNode::Kind_PrimitiveShape:
        aTotals.Instances = 1;
        break;
      case JtLsgNode::Kind_NullShape:
        break;
      case JtLsgNode::Kind_Switch:
        if (aNode->SelectedChild >= 0 && size_t(aNode->SelectedChild) < aNode->ChildIds.size())
        {
          aTotals = Of(aNode->ChildIds[size_t(aNode->SelectedChild)], theDepth + 1);
        }
        break;
      case JtLsgNode::Kind_Lod:
      case JtLsgNode::Kind_RangeLod:
        // Whichever level is read: the most of any of them.
        for (const int32_t aChild : aNode->ChildIds)
        {
          const JtPlacedTotals aLevel = Of(aChild, theDepth + 1);
          aTotals.Instances = std::max(aTotals.Instances, aLevel.Instances);
          aTotals.Triangles = std::max(aTotals.Triangles, aLevel.Triangles);
          aTotals.Vertices = std::max(aTotals.Vertices, aLevel.Vertices);
        }
        break;
      default:
        addChildren(*aNode, theDepth, aTotals);
        break;
      }
      myOnPath.erase(theId);
      myTotals[theId] = aTotals;
      return aTotals;
    }

  private:
    //! A child named n times counts n times: multiplied, not walked again.
    void addChildren(const JtLsgNode& theNode, int theDepth, JtPlacedTotals& theTotals)
    {
      std::map<int32_t, int64_t> aTimes;
      for (const int32_t aChild : theNode.ChildIds)
      {
        ++aTimes[aChild];
      }
      for (const auto& aChild : aTimes)
      {
        theTotals.Add(Of(aChild.first, theDepth + 1), aChild.second);
      }
    }

    //! As deep as the model builder goes.
    static const int THE_MAX_DEPTH = 512;
    const JtSceneGraph& myGraph;
    std::map<int32_t, JtPlacedTotals> myTotals;
    std::set<int32_t> myOnPath;
  };
} // namespace

JtPlacedTotals JtSceneGraph::PlacedTotals() const
{
  return myHasRoot ? TotalsWalk(*this).Of(myRootId, 0) : JtPlacedTotals();
}

std::string JtLsgAtom::ValueText() const
{
  switch (AtomKind)
  {
  case Kind_String:
    return Text;
  case Kind_Integer:
  case Kind_ObjectReference:
    return std::to_string(Integer);
  case Kind_Float:
  {
    char aText[32];
    std::snprintf(aText, sizeof(aText), "%g", double(Float));
    return aText;
  }
  default:
    return std::string();
  }
}

const JtLsgNode* JtSceneGraph::FindNode(int32_t theId) const
{
  const auto anIter = myNodes.find(theId);
  return anIter == myNodes.end() ? nullptr : &anIter->second;
}

const JtLsgAttribute* JtSceneGraph::FindAttribute(int32_t theId) const
{
  const auto anIter = myAttributes.find(theId);
  return anIter == myAttributes.end() ? nullptr : &anIter->second;
}

const JtLsgAtom* JtSceneGraph::FindAtom(int32_t theId) const
{
  const auto anIter = myAtoms.find(theId);
  return anIter == myAtoms.end() ? nullptr : &anIter->second;
}

const JtLsgAtom* JtSceneGraph::FindProperty(int32_t theNodeId, std::string_view theKey) const
{
  const auto aProps = myProperties.find(theNodeId);
  if (aProps == myProperties.end())
  {
    return nullptr;
  }
  for (const auto& aPair : aProps->second)
  {
    const JtLsgAtom* aKey = FindAtom(aPair.first);
    if (aKey != nullptr && aKey->AtomKind == JtLsgAtom::Kind_String && aKey->Text == theKey)
    {
      return FindAtom(aPair.second);
    }
  }
  return nullptr;
}

bool JtSceneGraph::Parse(const uint8_t* theData, size_t theSize, bool theBigEndian, std::string& theError)
{
  *this = JtSceneGraph();
  JtByteCursor aCursor(theData, theSize, theBigEndian);
  if (!parseElements(aCursor, false, theError) || !parseElements(aCursor, true, theError)
      || !parsePropertyTable(aCursor, theError))
  {
    return false;
  }
  if (!myHasRoot)
  {
    theError = "the scene graph has no partition node";
    return false;
  }
  myTrailing = aCursor.Remaining();
  return true;
}

bool JtSceneGraph::parseElements(JtByteCursor& theCursor, bool theIsAtoms, std::string& theError)
{
  const char* aWhat = theIsAtoms ? "property" : "graph";
  for (;;)
  {
    const size_t aStart = theCursor.Position();
    const int32_t aLength = theCursor.I32();
    if (theCursor.Failed())
    {
      theError = std::string("the scene graph ends before the end of its ") + aWhat + " elements";
      return false;
    }
    // The length counts the type GUID, the base type and the data.
    if (aLength < 16 || !theCursor.HasRoom(aLength, 1))
    {
      theError = std::string("a ") + aWhat + " element at byte " + std::to_string(aStart) + " has the length "
                 + std::to_string(aLength) + ", which does not fit in the scene graph";
      return false;
    }
    JtByteCursor anElement = theCursor.Sub(size_t(aLength));
    const JtGuid aType = anElement.Guid();
    if (aType == THE_END_OF_ELEMENTS)
    {
      return true;
    }
    anElement.U8(); // base type: the GUID tells more
    if (anElement.Failed())
    {
      theError = std::string("a ") + aWhat + " element at byte " + std::to_string(aStart) + " is too short";
      return false;
    }
    const bool isKnown = theIsAtoms ? parseAtomElement(aType, anElement) : parseGraphElement(aType, anElement);
    if (anElement.Failed())
    {
      theError = std::string("the ") + aWhat + " element of type " + JtGuidText(aType) + " at byte "
                 + std::to_string(aStart) + " is damaged: its data does not fit in its length "
                 + std::to_string(aLength);
      return false;
    }
    if (isKnown)
    {
      ++myElementCounts[aType.Data1];
      if (anElement.Remaining() > 0)
      {
        ++myNbSlack;
      }
    }
  }
}

bool JtSceneGraph::parseGraphElement(const JtGuid& theType, JtByteCursor& theData)
{
  return parseNodeElement(theType, theData) || parseAttributeElement(theType, theData);
}

bool JtSceneGraph::parseNodeElement(const JtGuid& theType, JtByteCursor& theData)
{
  JtLsgNode aNode;
  bool isNode = true;
  if (theType == THE_PARTITION)
  {
    aNode.NodeKind = JtLsgNode::Kind_Partition;
    readGroup(theData, aNode);
    const int32_t aFlags = theData.I32();
    theData.MbString(); // file name of an external partition
    readBox(theData, aNode.PartitionBox);
    aNode.HasPartitionBox = true;
    theData.F32();       // area
    theData.Skip(6 * 4); // vertex, node and polygon count ranges
    if ((aFlags & 0x1) != 0)
    {
      std::array<float, 6> anUntransformed;
      readBox(theData, anUntransformed);
    }
  }
  else if (theType == THE_GROUP)
  {
    aNode.NodeKind = JtLsgNode::Kind_Group;
    readGroup(theData, aNode);
  }
  else if (theType == THE_INSTANCE)
  {
    aNode.NodeKind = JtLsgNode::Kind_Instance;
    readBaseNode(theData, aNode);
    aNode.ChildIds.push_back(theData.I32());
  }
  else if (theType == THE_META_DATA || theType == THE_PART)
  {
    aNode.NodeKind = theType == THE_PART ? JtLsgNode::Kind_Part : JtLsgNode::Kind_MetaData;
    readGroup(theData, aNode);
    theData.I16(); // meta data version
    if (theType == THE_PART)
    {
      theData.I16(); // part version
      theData.I32(); // reserved
    }
  }
  else if (theType == THE_LOD || theType == THE_RANGE_LOD)
  {
    aNode.NodeKind = theType == THE_RANGE_LOD ? JtLsgNode::Kind_RangeLod : JtLsgNode::Kind_Lod;
    readGroup(theData, aNode);
    std::vector<int32_t> aReserved; // VecF32, read as words
    readIdVector(theData, aReserved);
    theData.I32();
    if (theType == THE_RANGE_LOD)
    {
      std::vector<int32_t> aLimits; // VecF32 range limits, read as words
      readIdVector(theData, aLimits);
      theData.Skip(3 * 4); // centre
    }
  }
  else if (theType == THE_SWITCH)
  {
    aNode.NodeKind = JtLsgNode::Kind_Switch;
    readGroup(theData, aNode);
    theData.I16(); // version
    aNode.SelectedChild = theData.I32();
  }
  else if (theType == THE_BASE_NODE)
  {
    aNode.NodeKind = JtLsgNode::Kind_Base;
    readBaseNode(theData, aNode);
  }
  else
  {
    isNode = readShapeNode(theType, theData, aNode);
  }

  if (isNode)
  {
    if (!theData.Failed())
    {
      if (!myHasRoot && aNode.NodeKind == JtLsgNode::Kind_Partition)
      {
        myHasRoot = true;
        myRootId = aNode.Id;
      }
      myNodes[aNode.Id] = std::move(aNode);
    }
  }
  return isNode;
}

bool JtSceneGraph::parseAttributeElement(const JtGuid& theType, JtByteCursor& theData)
{
  JtLsgAttribute anAttribute;
  if (theType == THE_MATERIAL)
  {
    anAttribute.AttributeKind = JtLsgAttribute::Kind_Material;
    readBaseAttribute(theData, anAttribute);
    const uint16_t aFlags = theData.U16();
    const bool hasPatterns = (aFlags & 0x1) != 0;
    anAttribute.Ambient = readColor(theData, hasPatterns && (aFlags & 0x2) != 0);
    anAttribute.Diffuse = readColor(theData, false);
    anAttribute.Specular = readColor(theData, hasPatterns && (aFlags & 0x8) != 0);
    anAttribute.Emission = readColor(theData, hasPatterns && (aFlags & 0x4) != 0);
    anAttribute.Shininess = theData.F32();
  }
  else if (theType == THE_TRANSFORM)
  {
    anAttribute.AttributeKind = JtLsgAttribute::Kind_Transform;
    readBaseAttribute(theData, anAttribute);
    // One value per set bit, the most significant bit for element 0.
    const uint16_t aMask = theData.U16();
    for (int anElement = 0; anElement < 16; ++anElement)
    {
      if ((aMask & (0x8000u >> anElement)) != 0)
      {
        anAttribute.Matrix[size_t(anElement)] = double(theData.F32());
      }
    }
  }
  else
  {
    return false;
  }
  if (!theData.Failed())
  {
    myAttributes[anAttribute.Id] = anAttribute;
  }
  return true;
}

bool JtSceneGraph::parseAtomElement(const JtGuid& theType, JtByteCursor& theData)
{
  JtLsgAtom anAtom;
  readBaseAtom(theData, anAtom);
  if (theType == THE_STRING_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_String;
    anAtom.Text = theData.MbString();
  }
  else if (theType == THE_INTEGER_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_Integer;
    anAtom.Integer = theData.I32();
  }
  else if (theType == THE_FLOAT_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_Float;
    anAtom.Float = theData.F32();
  }
  else if (theType == THE_OBJECT_REF_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_ObjectReference;
    anAtom.Integer = theData.I32();
  }
  else if (theType == THE_DATE_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_Date;
    theData.Skip(6 * 2);
  }
  else if (theType == THE_LATE_LOADED_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_LateLoaded;
    anAtom.SegmentId = theData.Guid();
    anAtom.SegmentType = theData.I32();
  }
  else if (theType == THE_BASE_ATOM)
  {
    anAtom.AtomKind = JtLsgAtom::Kind_Other;
  }
  else
  {
    // Unknown atom: skipped by its length, its base data does not matter.
    theData = JtByteCursor();
    return false;
  }
  if (!theData.Failed())
  {
    myAtoms[anAtom.Id] = std::move(anAtom);
  }
  return true;
}

bool JtSceneGraph::parsePropertyTable(JtByteCursor& theCursor, std::string& theError)
{
  theCursor.I16(); // version
  const int32_t aNbNodes = theCursor.I32();
  // A node takes at least its id and the closing key.
  if (!theCursor.HasRoom(aNbNodes, 8))
  {
    theError = "the property table is cut short or announces more nodes than it holds";
    return false;
  }
  for (int32_t aNode = 0; aNode < aNbNodes; ++aNode)
  {
    const int32_t aNodeId = theCursor.I32();
    std::vector<std::pair<int32_t, int32_t>>& aPairs = myProperties[aNodeId];
    for (;;)
    {
      const int32_t aKey = theCursor.I32();
      if (aKey == 0 || theCursor.Failed())
      {
        break;
      }
      aPairs.emplace_back(aKey, theCursor.I32());
    }
    if (theCursor.Failed())
    {
      theError = "the property table is cut short";
      return false;
    }
  }
  return true;
}
