// The model tree of a JT file, built from its logical scene graph: nodes,
// faces with their levels of detail, primitive sets, materials, placements
// and the unit.

#include "import/jt/JtModelReader.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace
{
  const char* const THE_NAME_KEY = "JT_PROP_NAME";
  const char* const THE_PLAIN_NAME_KEY = "Name::";
  const char* const THE_SHAPE_KEY = "JT_LLPROP_SHAPEIMPL";
  const char* const THE_UNITS_KEY = "JT_PROP_MEASUREMENT_UNITS";
  //! Deeper trees are taken as damage: the walk is recursive.
  const int THE_MAX_DEPTH = 512;
  //! Most nodes the walks below level-of-detail nodes may visit: a shared
  //! subtree is walked once per path, so a small hostile graph could ask
  //! for an exponential number of visits.
  const int64_t THE_MAX_VISITS = 1000000;

  //! Builds the model tree from the scene graph; nodes reached from several
  //! parents are made once.
  class ModelBuilder
  {
  public:
    ModelBuilder(const JtSceneGraph& theGraph, const JtFile& theFile, JtFileModel& theModel)
    : myGraph(theGraph),
      myFile(theFile),
      myModel(theModel)
    {
    }

    bool Build(std::string& theError)
    {
      const Handle(JtModelNode) aRoot = makeNode(myGraph.RootId(), Handle(JtMaterial)(), 0);
      if (myIsTooDeep)
      {
        theError = "the scene graph is nested deeper than " + std::to_string(THE_MAX_DEPTH) + " levels";
        return false;
      }
      if (myNbVisits > THE_MAX_VISITS)
      {
        theError = "the scene graph reaches its shapes along more than " + std::to_string(THE_MAX_VISITS) + " paths";
        return false;
      }
      if (aRoot.IsNull())
      {
        theError = "the scene graph has no usable root";
        return false;
      }
      myModel.Roots.push_back(aRoot);
      myModel.Unit = topUnit();
      // A face with fewer levels than the model shows its coarsest one at
      // the levels it lacks.
      myModel.NbLods = std::max(myNbLods, myFaces.empty() ? 0 : 1);
      for (const Handle(JtFaceTriangulation)& aFace : myFaces)
      {
        std::vector<Handle(JtShapeNode)>& aLods = aFace->ChangeLods();
        while (!aLods.empty() && int(aLods.size()) < myModel.NbLods)
        {
          aLods.push_back(aLods.back());
        }
      }
      if (myNbMissing > 0)
      {
        myModel.Warnings.push_back(std::to_string(myNbMissing) + " references to missing nodes are ignored");
      }
      if (myNbCycles > 0)
      {
        myModel.Warnings.push_back(std::to_string(myNbCycles) + " references that close a cycle are ignored");
      }
      if (myNbBadTransforms > 0)
      {
        myModel.Warnings.push_back(std::to_string(myNbBadTransforms)
                                   + " degenerate transforms are replaced by the identity");
      }
      return true;
    }

  private:
    //! The unit named nearest to the root (breadth first).
    LengthUnit topUnit() const
    {
      std::vector<int32_t> aLevel = {myGraph.RootId()};
      std::set<int32_t> aSeen;
      while (!aLevel.empty())
      {
        std::vector<int32_t> aNext;
        for (const int32_t anId : aLevel)
        {
          const JtLsgNode* aNode = myGraph.FindNode(anId);
          if (aNode == nullptr || !aSeen.insert(anId).second)
          {
            continue;
          }
          const JtLsgAtom* aUnit = myGraph.FindProperty(anId, THE_UNITS_KEY);
          if (aUnit != nullptr)
          {
            const LengthUnit aKnown = JtModelReader::UnitOf(aUnit->ValueText());
            if (aKnown != LengthUnit_UNDEFINED)
            {
              return aKnown;
            }
          }
          aNext.insert(aNext.end(), aNode->ChildIds.begin(), aNode->ChildIds.end());
        }
        aLevel.swap(aNext);
      }
      return LengthUnit_UNDEFINED;
    }

    const JtLsgNode* usableNode(int32_t theId)
    {
      const JtLsgNode* aNode = myGraph.FindNode(theId);
      if (aNode == nullptr)
      {
        ++myNbMissing;
        return nullptr;
      }
      return (aNode->Flags & 0x1) != 0 ? nullptr : aNode;
    }

    //! The node's own material, or the inherited one.
    Handle(JtMaterial) materialOf(const JtLsgNode& theNode, const Handle(JtMaterial)& theInherited)
    {
      Handle(JtMaterial) aResult = theInherited;
      for (const int32_t anId : theNode.AttributeIds)
      {
        const JtLsgAttribute* anAttr = myGraph.FindAttribute(anId);
        if (anAttr == nullptr || anAttr->AttributeKind != JtLsgAttribute::Kind_Material)
        {
          continue;
        }
        Handle(JtMaterial)& aMade = myMaterials[anId];
        if (aMade.IsNull())
        {
          aMade = new JtMaterial();
          const auto aVec = [](const std::array<float, 4>& theColor)
          { return NCollection_Vec4<float>(theColor[0], theColor[1], theColor[2], theColor[3]); };
          aMade->Ambient = aVec(anAttr->Ambient);
          aMade->Diffuse = aVec(anAttr->Diffuse);
          aMade->Specular = aVec(anAttr->Specular);
          aMade->Emission = aVec(anAttr->Emission);
          // Stored as the specular exponent, 1..128.
          const float aShine = anAttr->Shininess / 128.0f;
          aMade->Shininess = std::isfinite(aShine) ? std::min(std::max(aShine, 0.0f), 1.0f) : 0.0f;
        }
        aResult = aMade;
      }
      return aResult;
    }

    //! The product of the node's transforms; false when it has none.
    bool locationOf(const JtLsgNode& theNode, gp_Trsf& theTrsf)
    {
      bool hasAny = false;
      std::array<double, 16> aProduct{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
      for (const int32_t anId : theNode.AttributeIds)
      {
        const JtLsgAttribute* anAttr = myGraph.FindAttribute(anId);
        if (anAttr == nullptr || anAttr->AttributeKind != JtLsgAttribute::Kind_Transform)
        {
          continue;
        }
        // Row vectors: p' = p * A1 * A2, so A1 acts first.
        std::array<double, 16> aNext{};
        for (int aRow = 0; aRow < 4; ++aRow)
        {
          for (int aCol = 0; aCol < 4; ++aCol)
          {
            for (int anInner = 0; anInner < 4; ++anInner)
            {
              aNext[size_t(aRow * 4 + aCol)] +=
                aProduct[size_t(aRow * 4 + anInner)] * anAttr->Matrix[size_t(anInner * 4 + aCol)];
            }
          }
        }
        aProduct = aNext;
        hasAny = true;
      }
      theTrsf = gp_Trsf();
      if (hasAny && !JtModelReader::ToTrsf(aProduct, theTrsf))
      {
        ++myNbBadTransforms;
      }
      return hasAny;
    }

    bool hasTransform(const JtLsgNode& theNode)
    {
      for (const int32_t anId : theNode.AttributeIds)
      {
        const JtLsgAttribute* anAttr = myGraph.FindAttribute(anId);
        if (anAttr != nullptr && anAttr->AttributeKind == JtLsgAttribute::Kind_Transform)
        {
          return true;
        }
      }
      return false;
    }

    Handle(JtLateLoaded) lateLoadOf(const JtLsgNode& theShape)
    {
      const JtLsgAtom* anAtom = myGraph.FindProperty(theShape.Id, THE_SHAPE_KEY);
      if (anAtom == nullptr || anAtom->AtomKind != JtLsgAtom::Kind_LateLoaded)
      {
        return Handle(JtLateLoaded)();
      }
      // One segment, one property: the faces that place it share its load.
      Handle(JtLateLoaded)& aSegment = mySegments[anAtom->SegmentId];
      if (aSegment.IsNull())
      {
        const JtTocEntry* anEntry = myFile.FindSegment(anAtom->SegmentId);
        aSegment =
          new JtLodSegment(anAtom->SegmentId, anEntry, myFile.Header().IsBigEndian, myFile.Header().MajorVersion);
      }
      return aSegment;
    }

    template <class Node>
    Handle(Node) shapeNode(const JtLsgNode& theShape, const Handle(JtMaterial)& theMaterial,
                           const std::string& theContextName)
    {
      const Handle(Node) aNode = new Node();
      std::string aName = JtModelReader::NodeName(myGraph, theShape.Id);
      if (aName.empty())
      {
        aName = theContextName;
      }
      aNode->ShortName = TCollection_AsciiString(aName.c_str());
      const JtLsgAtom* aFull = myGraph.FindProperty(theShape.Id, THE_NAME_KEY);
      aNode->FullName = aFull != nullptr ? TCollection_AsciiString(aFull->ValueText().c_str()) : aNode->ShortName;
      aNode->Material = theMaterial;
      const Handle(JtLateLoaded) aLoad = lateLoadOf(theShape);
      if (!aLoad.IsNull())
      {
        aNode->ChangeLateLoads().push_back(aLoad);
      }
      return aNode;
    }

    //! The face of a shape outside any level-of-detail node (made once).
    Handle(JtFaceTriangulation) singleFace(const JtLsgNode& theShape, const Handle(JtMaterial)& theInherited,
                                           const std::string& theContextName)
    {
      Handle(JtFaceTriangulation)& aFace = mySingleFaces[theShape.Id];
      if (aFace.IsNull())
      {
        const Handle(JtMaterial) aMaterial = materialOf(theShape, theInherited);
        const Handle(JtShapeNode) aLevel = shapeNode<JtShapeNode>(theShape, aMaterial, theContextName);
        aFace = new JtFaceTriangulation();
        aFace->SetName(aLevel->ShortName);
        aFace->SetMaterial(aMaterial);
        aFace->ChangeLods().push_back(aLevel);
        myFaces.push_back(aFace);
      }
      return aFace;
    }

    //! Shapes below a level's subtree in walk order, each with its material.
    void collectShapes(int32_t theId, const Handle(JtMaterial)& theInherited, int theDepth,
                       std::vector<std::pair<const JtLsgNode*, Handle(JtMaterial)>>& theShapes)
    {
      if (theDepth > THE_MAX_DEPTH)
      {
        myIsTooDeep = true;
        return;
      }
      if (++myNbVisits > THE_MAX_VISITS)
      {
        return;
      }
      const JtLsgNode* aNode = usableNode(theId);
      if (aNode == nullptr || !myOnPath.insert(theId).second)
      {
        if (aNode != nullptr)
        {
          ++myNbCycles;
        }
        return;
      }
      const Handle(JtMaterial) aMaterial = materialOf(*aNode, theInherited);
      if (aNode->NodeKind == JtLsgNode::Kind_Shape)
      {
        theShapes.emplace_back(aNode, aMaterial);
      }
      else
      {
        for (const int32_t aChild : childrenToFollow(*aNode, 0))
        {
          collectShapes(aChild, aMaterial, theDepth + 1, theShapes);
        }
      }
      myOnPath.erase(theId);
    }

    //! The children a walk follows: the selected one of a switch, the
    //! level's child of a level-of-detail node, all of the others.
    std::vector<int32_t> childrenToFollow(const JtLsgNode& theNode, int theLevel)
    {
      if (theNode.NodeKind == JtLsgNode::Kind_Switch)
      {
        if (theNode.SelectedChild >= 0 && size_t(theNode.SelectedChild) < theNode.ChildIds.size())
        {
          return {theNode.ChildIds[size_t(theNode.SelectedChild)]};
        }
        return {};
      }
      if (theNode.NodeKind == JtLsgNode::Kind_Lod || theNode.NodeKind == JtLsgNode::Kind_RangeLod)
      {
        if (theNode.ChildIds.empty())
        {
          return {};
        }
        return {theNode.ChildIds[std::min(size_t(theLevel), theNode.ChildIds.size() - 1)]};
      }
      return theNode.ChildIds;
    }

    //! The faces of a level-of-detail node: face i holds the i-th shape of
    //! every level (child k is level k, finest first).
    void addLodFaces(JtModelNode& theParent, const JtLsgNode& theLod, const Handle(JtMaterial)& theInherited,
                     int theDepth)
    {
      const Handle(JtMaterial) aMaterial = materialOf(theLod, theInherited);
      std::vector<std::vector<std::pair<const JtLsgNode*, Handle(JtMaterial)>>> aLevels;
      size_t aNbFaces = 0;
      for (const int32_t aChild : theLod.ChildIds)
      {
        aLevels.emplace_back();
        collectShapes(aChild, aMaterial, theDepth + 1, aLevels.back());
        aNbFaces = std::max(aNbFaces, aLevels.back().size());
      }
      myNbLods = std::max(myNbLods, int(std::min<size_t>(aLevels.size(), INT_MAX)));
      const std::string aContextName = theParent.Name.ToCString();
      for (size_t aFaceIndex = 0; aFaceIndex < aNbFaces; ++aFaceIndex)
      {
        const Handle(JtFaceTriangulation) aFace = new JtFaceTriangulation();
        for (const auto& aLevel : aLevels)
        {
          if (aFaceIndex >= aLevel.size())
          {
            aFace->ChangeLods().push_back(Handle(JtShapeNode)());
            continue;
          }
          const Handle(JtShapeNode) aShape =
            shapeNode<JtShapeNode>(*aLevel[aFaceIndex].first, aLevel[aFaceIndex].second, aContextName);
          if (aFace->Lods().empty() || aFace->Name().IsEmpty())
          {
            aFace->SetName(aShape->ShortName);
            aFace->SetMaterial(aShape->Material);
          }
          aFace->ChangeLods().push_back(aShape);
        }
        theParent.Faces.push_back(aFace);
        myFaces.push_back(aFace);
      }
    }

    //! Adds what the child brings to the parent: a face, a primitive set,
    //! the faces of a level-of-detail node, or a child node.
    void addChild(JtModelNode& theParent, int32_t theChildId, const Handle(JtMaterial)& theMaterial, int theDepth)
    {
      const JtLsgNode* aChild = usableNode(theChildId);
      if (aChild == nullptr)
      {
        return;
      }
      const bool isPlaced = hasTransform(*aChild);
      const std::string aContextName = theParent.Name.ToCString();
      if (!isPlaced && aChild->NodeKind == JtLsgNode::Kind_Shape)
      {
        theParent.Faces.push_back(singleFace(*aChild, theMaterial, aContextName));
        return;
      }
      if (!isPlaced && aChild->NodeKind == JtLsgNode::Kind_PrimitiveShape)
      {
        theParent.PrimitiveSets.push_back(
          shapeNode<JtPrimitiveSetNode>(*aChild, materialOf(*aChild, theMaterial), aContextName));
        return;
      }
      if (aChild->NodeKind == JtLsgNode::Kind_NullShape)
      {
        return;
      }
      if (!isPlaced && (aChild->NodeKind == JtLsgNode::Kind_Lod || aChild->NodeKind == JtLsgNode::Kind_RangeLod))
      {
        if (!myOnPath.insert(theChildId).second)
        {
          ++myNbCycles;
          return;
        }
        addLodFaces(theParent, *aChild, theMaterial, theDepth);
        myOnPath.erase(theChildId);
        return;
      }
      const Handle(JtModelNode) aNode = makeNode(theChildId, theMaterial, theDepth + 1);
      if (!aNode.IsNull())
      {
        theParent.Children.push_back(aNode);
      }
    }

    Handle(JtModelNode) makeNode(int32_t theId, const Handle(JtMaterial)& theInherited, int theDepth)
    {
      if (theDepth > THE_MAX_DEPTH)
      {
        myIsTooDeep = true;
        return Handle(JtModelNode)();
      }
      const auto aMade = myNodes.find(theId);
      if (aMade != myNodes.end())
      {
        return aMade->second;
      }
      const JtLsgNode* aLsgNode = usableNode(theId);
      if (aLsgNode == nullptr)
      {
        return Handle(JtModelNode)();
      }
      if (!myOnPath.insert(theId).second)
      {
        ++myNbCycles;
        return Handle(JtModelNode)();
      }
      const Handle(JtModelNode) aNode = new JtModelNode();
      aNode->Name = TCollection_AsciiString(JtModelReader::NodeName(myGraph, theId).c_str());
      locationOf(*aLsgNode, aNode->Location);
      const Handle(JtMaterial) aMaterial = materialOf(*aLsgNode, theInherited);
      switch (aLsgNode->NodeKind)
      {
      case JtLsgNode::Kind_Shape:
        aNode->Faces.push_back(singleFace(*aLsgNode, theInherited, aNode->Name.ToCString()));
        break;
      case JtLsgNode::Kind_PrimitiveShape:
        aNode->PrimitiveSets.push_back(shapeNode<JtPrimitiveSetNode>(*aLsgNode, aMaterial, aNode->Name.ToCString()));
        break;
      case JtLsgNode::Kind_Lod:
      case JtLsgNode::Kind_RangeLod:
        addLodFaces(*aNode, *aLsgNode, theInherited, theDepth);
        break;
      default:
        for (const int32_t aChild : childrenToFollow(*aLsgNode, 0))
        {
          addChild(*aNode, aChild, aMaterial, theDepth);
        }
        break;
      }
      myOnPath.erase(theId);
      myNodes[theId] = aNode;
      return aNode;
    }

  private:
    const JtSceneGraph& myGraph;
    const JtFile& myFile;
    JtFileModel& myModel;
    std::map<int32_t, Handle(JtModelNode)> myNodes;
    std::map<int32_t, Handle(JtFaceTriangulation)> mySingleFaces;
    std::map<int32_t, Handle(JtMaterial)> myMaterials;
    //! Orders segment ids byte by byte (no padding in a JtGuid).
    static_assert(sizeof(JtGuid) == 16, "a GUID is its 16 bytes");
    struct GuidLess
    {
      bool operator()(const JtGuid& theFirst, const JtGuid& theSecond) const
      {
        return std::memcmp(&theFirst, &theSecond, sizeof(JtGuid)) < 0;
      }
    };
    std::map<JtGuid, Handle(JtLateLoaded), GuidLess> mySegments;
    std::vector<Handle(JtFaceTriangulation)> myFaces;
    std::set<int32_t> myOnPath;
    int64_t myNbVisits = 0;
    int myNbLods = 0;
    int myNbMissing = 0;
    int myNbCycles = 0;
    int myNbBadTransforms = 0;
    bool myIsTooDeep = false;
  };
} // namespace

std::string JtModelReader::NodeName(const JtSceneGraph& theGraph, int32_t theNodeId)
{
  const JtLsgAtom* aPlain = theGraph.FindProperty(theNodeId, THE_PLAIN_NAME_KEY);
  if (aPlain != nullptr && !aPlain->ValueText().empty())
  {
    return aPlain->ValueText();
  }
  const JtLsgAtom* aName = theGraph.FindProperty(theNodeId, THE_NAME_KEY);
  if (aName == nullptr)
  {
    return std::string();
  }
  const std::string aText = aName->ValueText();
  return aText.substr(0, aText.find(';'));
}

LengthUnit JtModelReader::UnitOf(const std::string& theText)
{
  std::string aLower;
  for (const char aChar : theText)
  {
    aLower.push_back(char(std::tolower(static_cast<unsigned char>(aChar))));
  }
  static const std::pair<const char*, LengthUnit> THE_UNITS[] = {
    {"millimeters", LengthUnit_MM}, {"centimeters", LengthUnit_CM}, {"meters", LengthUnit_M},
    {"inches", LengthUnit_INCH},    {"feet", LengthUnit_FT},        {"micrometers", LengthUnit_UM}};
  for (const auto& aUnit : THE_UNITS)
  {
    if (aLower == aUnit.first)
    {
      return aUnit.second;
    }
  }
  return LengthUnit_UNDEFINED;
}

bool JtModelReader::ToTrsf(const std::array<double, 16>& theMatrix, gp_Trsf& theTrsf)
{
  theTrsf = gp_Trsf();
  for (const double aValue : theMatrix)
  {
    if (!std::isfinite(aValue))
    {
      return false;
    }
  }
  // Column-vector form: a(i, j) = M(j, i); the translation is row 3.
  const auto anA = [&](int theRow, int theCol) { return theMatrix[size_t(theCol * 4 + theRow)]; };
  try
  {
    theTrsf.SetValues(anA(0, 0), anA(0, 1), anA(0, 2), theMatrix[12], anA(1, 0), anA(1, 1), anA(1, 2), theMatrix[13],
                      anA(2, 0), anA(2, 1), anA(2, 2), theMatrix[14]);
  }
  catch (const Standard_Failure&)
  {
    theTrsf = gp_Trsf();
    return false;
  }
  return true;
}

Handle(JtFileModel) JtModelReader::BuildModel(const TCollection_AsciiString& thePath, const JtSceneGraph& theGraph,
                                              const JtFile& theFile, std::string& theError)
{
  const Handle(JtFileModel) aModel = new JtFileModel(thePath);
  ModelBuilder aBuilder(theGraph, theFile, *aModel);
  return aBuilder.Build(theError) ? aModel : Handle(JtFileModel)();
}
