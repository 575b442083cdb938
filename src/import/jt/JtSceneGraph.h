#ifndef VMX_IMPORT_JTSCENEGRAPH_H
#define VMX_IMPORT_JTSCENEGRAPH_H

// The logical scene graph of a JT 8 file as stored: graph elements (nodes
// and attributes), property atoms and the property table, keyed by their
// object ids. Building the assembly from it is the model reader's work.

#include "import/PlacedTotals.h"
#include "import/jt/JtBytes.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

//! A graph node element.
struct JtLsgNode
{
  enum Kind
  {
    Kind_Base,
    Kind_Group,
    Kind_Partition,
    Kind_Instance,
    Kind_MetaData,
    Kind_Part,
    Kind_Lod,
    Kind_RangeLod,
    Kind_Switch,
    Kind_Shape,          //!< tri-strip, polyline, point or polygon set
    Kind_PrimitiveShape, //!< primitive set
    Kind_NullShape
  };

  Kind NodeKind = Kind_Base;
  int32_t Id = 0;
  uint32_t Flags = 0; //!< 0x1: ignore the subtree
  std::vector<int32_t> AttributeIds;
  std::vector<int32_t> ChildIds; //!< an instance has its one child here
  int32_t SelectedChild = -1;    //!< switch node
  // Shape nodes: stored boxes (min xyz, max xyz) and counts.
  std::array<float, 6> TransformedBox{};
  std::array<float, 6> UntransformedBox{};
  int32_t VertexCount = 0;  //!< the maximum of the stored range
  int32_t PolygonCount = 0; //!< the maximum of the stored range
  // Partition: its transformed box (when valid).
  bool HasPartitionBox = false;
  std::array<float, 6> PartitionBox{};
};

//! An attribute element (material, transform or another kind).
struct JtLsgAttribute
{
  enum Kind
  {
    Kind_Other,
    Kind_Material,
    Kind_Transform
  };

  Kind AttributeKind = Kind_Other;
  int32_t Id = 0;
  uint8_t StateFlags = 0;
  std::array<float, 4> Ambient{{0.2f, 0.2f, 0.2f, 1.0f}};
  std::array<float, 4> Diffuse{{0.8f, 0.8f, 0.8f, 1.0f}};
  std::array<float, 4> Specular{{0.0f, 0.0f, 0.0f, 1.0f}};
  std::array<float, 4> Emission{{0.0f, 0.0f, 0.0f, 1.0f}};
  float Shininess = 0.0f; //!< exponent as stored (1..128)
  //! Row-major 4x4, row-vector convention (translation in 12..14).
  std::array<double, 16> Matrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
};

//! A property atom element.
struct JtLsgAtom
{
  enum Kind
  {
    Kind_Other,
    Kind_String,
    Kind_Integer,
    Kind_Float,
    Kind_Date,
    Kind_ObjectReference,
    Kind_LateLoaded
  };

  Kind AtomKind = Kind_Other;
  int32_t Id = 0;
  std::string Text;    //!< string atoms, UTF-8
  int32_t Integer = 0; //!< integer and object reference atoms
  float Float = 0.0f;  //!< float atoms
  JtGuid SegmentId;    //!< late-loaded atoms
  int32_t SegmentType = 0;

  //! The value as text (for messages and names); empty for late-loaded atoms.
  std::string ValueText() const;
};

//! What the scene graph places, its shared subtrees placed at every path
//! that reaches them.
using JtPlacedTotals = PlacedTotals;

//! The parsed LSG segment.
class JtSceneGraph
{
public:
  //! Parses the inflated LSG data of a JT 8 file. False with a plain-words
  //! error on damage; unknown element types are skipped by their length.
  bool Parse(const uint8_t* theData, size_t theSize, bool theBigEndian, std::string& theError);

  const std::map<int32_t, JtLsgNode>& Nodes() const { return myNodes; }
  const std::map<int32_t, JtLsgAttribute>& Attributes() const { return myAttributes; }
  const std::map<int32_t, JtLsgAtom>& Atoms() const { return myAtoms; }
  //! Per node id, its (key atom id, value atom id) pairs in file order.
  const std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>>& Properties() const { return myProperties; }

  //! Id of the partition (the first graph element).
  int32_t RootId() const { return myRootId; }

  const JtLsgNode* FindNode(int32_t theId) const;
  const JtLsgAttribute* FindAttribute(int32_t theId) const;
  const JtLsgAtom* FindAtom(int32_t theId) const;

  //! The value atom of the node's property whose key is the string theKey; null when absent.
  const JtLsgAtom* FindProperty(int32_t theNodeId, std::string_view theKey) const;

  //! Totals placed from the root, following the children a reader follows
  //! (the selected child of a switch; for a level-of-detail node, the most
  //! of its levels). Each node is looked at once: a node reached along many
  //! paths multiplies its totals, so the cost does not grow with the paths.
  JtPlacedTotals PlacedTotals() const;

  //! Elements read per type (first GUID word), for checks and messages.
  const std::map<uint32_t, int>& ElementCounts() const { return myElementCounts; }
  //! Known elements whose data ended before their stated length (the rest was skipped).
  int NbElementsWithSlack() const { return myNbSlack; }
  //! Bytes left after the property table.
  size_t TrailingBytes() const { return myTrailing; }

private:
  bool parseElements(JtByteCursor& theCursor, bool theIsAtoms, std::string& theError);
  //! False for an element type it does not know (left for skipping).
  bool parseGraphElement(const JtGuid& theType, JtByteCursor& theData);
  bool parseNodeElement(const JtGuid& theType, JtByteCursor& theData);
  bool parseAttributeElement(const JtGuid& theType, JtByteCursor& theData);
  bool parseAtomElement(const JtGuid& theType, JtByteCursor& theData);
  bool parsePropertyTable(JtByteCursor& theCursor, std::string& theError);

private:
  std::map<int32_t, JtLsgNode> myNodes;
  std::map<int32_t, JtLsgAttribute> myAttributes;
  std::map<int32_t, JtLsgAtom> myAtoms;
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> myProperties;
  std::map<uint32_t, int> myElementCounts;
  int32_t myRootId = 0;
  bool myHasRoot = false;
  int myNbSlack = 0;
  size_t myTrailing = 0;
};

#endif
