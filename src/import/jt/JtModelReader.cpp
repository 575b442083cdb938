#include "import/jt/JtModelReader.h"

#include "import/CadImport.h"
#include "import/ModelFile.h"
#include "import/ThreadPool.h"
#include "import/jt/JtDecodePace.h"
#include "import/jt/JtShapeLod.h"

#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

IMPLEMENT_STANDARD_RTTIEXT(JtFileStream, JtStream)
IMPLEMENT_STANDARD_RTTIEXT(JtLodSegment, JtLateLoaded)
IMPLEMENT_STANDARD_RTTIEXT(JtFileModel, JtModel)
IMPLEMENT_STANDARD_RTTIEXT(JtModelReader, JtModelSource)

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
    ModelBuilder(const JtSceneGraph& theGraph, const JtFile& theFile, JtFileModel& theModel,
                 const std::shared_ptr<JtSegmentReadAhead>& theReadAhead)
    : myGraph(theGraph),
      myFile(theFile),
      myModel(theModel),
      myReadAhead(theReadAhead)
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
          new JtLodSegment(anAtom->SegmentId, anEntry, myFile.Header().IsBigEndian, myFile.Header().MajorVersion,
                           myReadAhead, anEntry != nullptr ? size_t(anEntry - myFile.Toc().data()) : 0);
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
    std::shared_ptr<JtSegmentReadAhead> myReadAhead;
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

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName)
: JtStream(theFileName)
{
  int64_t aSize = 0;
  myFile = ModelFile::OpenFile(theFileName, &aSize);
  myFileSize = uint64_t(aSize);
}

JtFileStream::JtFileStream(const TCollection_AsciiString& theFileName,
                           const std::shared_ptr<const std::vector<uint8_t>>& theBytes)
: JtStream(theFileName),
  myBytes(theBytes),
  myFileSize(theBytes ? uint64_t(theBytes->size()) : 0)
{
}

JtFileStream::~JtFileStream()
{
  if (myFile != nullptr)
  {
    std::fclose(myFile);
  }
}

bool JtFileStream::ReadSegment(const JtTocEntry& theEntry, std::vector<uint8_t>& theBytes, std::string& theError)
{
  const uint8_t* aSegment = nullptr;
  if (!SegmentBytes(theEntry, theBytes, aSegment, theError))
  {
    return false;
  }
  if (aSegment != theBytes.data())
  {
    theBytes.assign(aSegment, aSegment + theEntry.Length);
  }
  return true;
}

bool JtFileStream::SegmentBytes(const JtTocEntry& theEntry, std::vector<uint8_t>& theBuffer, const uint8_t*& theSegment,
                                std::string& theError)
{
  theBuffer.clear();
  theSegment = nullptr;
  const auto aName = [&]() { return "segment " + JtGuidText(theEntry.SegmentId); };
  if (myFile == nullptr && myBytes == nullptr)
  {
    theError = "the file is not open";
    return false;
  }
  // The file may have changed since its table was read.
  if (theEntry.Offset > myFileSize || theEntry.Length > myFileSize - theEntry.Offset
      || theEntry.Offset > uint64_t(INT64_MAX))
  {
    theError = aName() + " lies outside the file";
    return false;
  }
  if (myBytes != nullptr)
  {
    theSegment = myBytes->data() + theEntry.Offset;
    return true;
  }
  theBuffer.resize(theEntry.Length);
  if (fseeko(myFile, off_t(theEntry.Offset), SEEK_SET) != 0
      || std::fread(theBuffer.data(), 1, theBuffer.size(), myFile) != theBuffer.size())
  {
    theBuffer.clear();
    theError = aName() + " cannot be read";
    return false;
  }
  theSegment = theBuffer.data();
  return true;
}

namespace
{
  //! The slack on top of twice a segment's expected time (by
  //! THE_JT_DECODE_NS_PER_BYTE) that the loading waits for it while a
  //! worker decodes it ahead.
  const int64_t THE_WAIT_SLACK_NS = 200000;

  //! Decodes the shape segment of theEntry that starts at theSegment: its
  //! data (inflated when compressed), then its level. On a failure
  //! theObject is null and theError names the segment.
  bool decodeShapeSegment(const uint8_t* theSegment, const JtTocEntry& theEntry, bool theBigEndian, int theMajorVersion,
                          Handle(Standard_Transient)& theObject, std::string& theError)
  {
    theObject.Nullify();
    std::vector<uint8_t> anInflated;
    const uint8_t* aData = nullptr;
    size_t aSize = 0;
    if (!JtFile::SegmentView(theSegment, size_t(theEntry.Length), theEntry, theBigEndian, anInflated, aData, aSize,
                             theError))
    {
      return false;
    }
    if (!JtDecodeShapeLodSegment(aData, aSize, theBigEndian, theMajorVersion, theObject, theError))
    {
      theObject.Nullify();
      theError = "segment " + JtGuidText(theEntry.SegmentId) + ": " + theError;
      return false;
    }
    return true;
  }

  enum SlotState
  {
    SlotState_Free,     //!< not begun: the first of a worker and the loading takes it
    SlotState_Decoding, //!< a worker decodes it
    SlotState_Ready,    //!< decoded, not taken
    SlotState_Done      //!< taken, failed or left to the loading
  };
} // namespace

struct JtSegmentReadAhead::Slot
{
  std::atomic<int> State{SlotState_Free};
  std::atomic<int64_t> StartNs{0};
  Handle(Standard_Transient) Object; //!< under myMutex
};

class JtSegmentReadAhead::Run
{
public:
  typedef ThreadPool::SharedJob<JtSegmentReadAhead> Job;

  explicit Run(const std::shared_ptr<Job>& theJob)
  : myJob(theJob)
  {
  }

  ~Run()
  {
    myJob->Stop();
    ThreadPool::Shared().FinishShared(false, false);
  }

  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

private:
  std::shared_ptr<Job> myJob;
};

JtSegmentReadAhead::JtSegmentReadAhead(const JtFile& theFile)
: myBytes(theFile.Bytes()),
  myIsBigEndian(theFile.Header().IsBigEndian),
  myMajorVersion(theFile.Header().MajorVersion)
{
  const std::vector<JtTocEntry>& aToc = theFile.Toc();
  mySlotOfToc.assign(aToc.size(), -1);
  for (size_t anIndex = 0; myBytes != nullptr && anIndex < aToc.size(); ++anIndex)
  {
    const JtTocEntry& anEntry = aToc[anIndex];
    const int aType = anEntry.SegmentType();
    if (aType >= JtSegmentType_ShapeLod0 && aType <= JtSegmentType_ShapeLod9 && theFile.LiesInside(anEntry)
        && anEntry.Offset + anEntry.Length <= myBytes->size() && myEntries.size() < size_t(INT_MAX))
    {
      mySlotOfToc[anIndex] = int(myEntries.size());
      myEntries.push_back(anEntry);
      myNbBytes += int64_t(anEntry.Length);
    }
  }
  mySlots.reset(new Slot[myEntries.size()]);
  myOrder.resize(myEntries.size());
  for (size_t aSlot = 0; aSlot < myOrder.size(); ++aSlot)
  {
    myOrder[aSlot] = aSlot;
  }
  std::stable_sort(myOrder.begin(), myOrder.end(),
                   [this](size_t theFirst, size_t theSecond)
                   { return myEntries[theFirst].Length > myEntries[theSecond].Length; });
}

JtSegmentReadAhead::~JtSegmentReadAhead() = default;

void JtSegmentReadAhead::operator()(int theWorker, int theIndex)
{
  (void)theWorker;
  const size_t aSlotIndex = myOrder[size_t(theIndex)];
  Slot& aSlot = mySlots[aSlotIndex];
  aSlot.StartNs = JtSteadyNs();
  int aFree = SlotState_Free;
  if (!aSlot.State.compare_exchange_strong(aFree, SlotState_Decoding))
  {
    return;
  }
  const JtTocEntry& anEntry = myEntries[aSlotIndex];
  Handle(Standard_Transient) anObject;
  try
  {
    // A failure leaves the object null: the loading decodes again and tells it.
    std::string anError;
    decodeShapeSegment(myBytes->data() + anEntry.Offset, anEntry, myIsBigEndian, myMajorVersion, anObject, anError);
  }
  catch (...)
  {
    // Whatever went wrong, the loading decodes the segment again and
    // tells it; the slot must not stay taken.
    anObject.Nullify();
  }
  {
    std::lock_guard<std::mutex> aLock(myMutex);
    aSlot.Object = anObject;
    aSlot.State = anObject.IsNull() ? SlotState_Done : SlotState_Ready;
  }
  myDecoded.notify_all();
}

bool JtSegmentReadAhead::IsDecoded(size_t theTocIndex) const
{
  if (theTocIndex >= mySlotOfToc.size() || mySlotOfToc[theTocIndex] < 0)
  {
    return false;
  }
  const int aState = mySlots[size_t(mySlotOfToc[theTocIndex])].State.load();
  return aState == SlotState_Decoding || aState == SlotState_Ready;
}

Handle(Standard_Transient) JtSegmentReadAhead::Take(size_t theTocIndex)
{
  if (theTocIndex >= mySlotOfToc.size() || mySlotOfToc[theTocIndex] < 0)
  {
    return Handle(Standard_Transient)();
  }
  const size_t aSlotIndex = size_t(mySlotOfToc[theTocIndex]);
  Slot& aSlot = mySlots[aSlotIndex];
  int aFree = SlotState_Free;
  if (aSlot.State.compare_exchange_strong(aFree, SlotState_Done))
  {
    return Handle(Standard_Transient)();
  }
  std::unique_lock<std::mutex> aLock(myMutex);
  if (aSlot.State.load() == SlotState_Decoding)
  {
    // A held-up worker is not waited for: past the deadline the loading
    // decodes its own copy.
    const int64_t aDeadline = aSlot.StartNs.load()
                              + int64_t(2.0 * THE_JT_DECODE_NS_PER_BYTE * double(myEntries[aSlotIndex].Length))
                              + THE_WAIT_SLACK_NS;
    const int64_t aWait = std::max<int64_t>(aDeadline - JtSteadyNs(), 0);
    myDecoded.wait_for(aLock, std::chrono::nanoseconds(aWait),
                       [&aSlot]() { return aSlot.State.load() != SlotState_Decoding; });
  }
  if (aSlot.State.load() != SlotState_Ready)
  {
    return Handle(Standard_Transient)();
  }
  aSlot.State = SlotState_Done;
  Handle(Standard_Transient) anObject;
  std::swap(anObject, aSlot.Object);
  return anObject;
}

std::unique_ptr<JtSegmentReadAhead::Run>
JtSegmentReadAhead::Start(const std::shared_ptr<JtSegmentReadAhead>& theReadAhead)
{
  ThreadPool& aPool = ThreadPool::Shared();
  if (theReadAhead == nullptr || theReadAhead->NbBytes() < THE_JT_PARALLEL_BYTES || aPool.NbWorkers() < 2)
  {
    return nullptr;
  }
  const std::shared_ptr<Run::Job> aJob = std::make_shared<Run::Job>(theReadAhead, 0, int(theReadAhead->NbItems()));
  if (!aPool.StartShared(aJob, aPool.NbWorkers() - 1))
  {
    return nullptr;
  }
  return std::unique_ptr<Run>(new Run(aJob));
}

JtLodSegment::JtLodSegment(const JtGuid& theSegmentId, const JtTocEntry* theEntry, bool theIsBigEndian,
                           int theMajorVersion, const std::shared_ptr<JtSegmentReadAhead>& theReadAhead,
                           size_t theTocIndex)
: mySegmentId(theSegmentId),
  myHasEntry(theEntry != nullptr),
  myIsBigEndian(theIsBigEndian),
  myMajorVersion(theMajorVersion),
  myReadAhead(theReadAhead),
  myTocIndex(theTocIndex)
{
  if (theEntry != nullptr)
  {
    myEntry = *theEntry;
  }
}

bool JtLodSegment::Load(const Handle(JtStream)& theStream)
{
  myObject.Nullify();
  myLoadError.Clear();
  Handle(Standard_Transient) anObject;
  if (!LoadCopy(theStream, anObject, myLoadError))
  {
    return false;
  }
  myObject = anObject;
  return true;
}

bool JtLodSegment::LoadCopy(const Handle(JtStream)& theStream, Handle(Standard_Transient)& theObject,
                            TCollection_AsciiString& theError) const
{
  theObject.Nullify();
  std::string anError;
  const Handle(JtFileStream) aStream = Handle(JtFileStream)::DownCast(theStream);
  std::vector<uint8_t> aBuffer;
  const uint8_t* aSegment = nullptr;
  if (myHasEntry && myReadAhead)
  {
    theObject = myReadAhead->Take(myTocIndex);
    if (!theObject.IsNull())
    {
      return true;
    }
  }
  if (!myHasEntry)
  {
    anError = "segment " + JtGuidText(mySegmentId) + " is not in the table of contents";
  }
  else if (aStream.IsNull() || !aStream->IsOpen())
  {
    anError = "the file cannot be read again";
  }
  // Decoded where the bytes lie: in the file read whole, or as read.
  else if (aStream->SegmentBytes(myEntry, aBuffer, aSegment, anError)
           && decodeShapeSegment(aSegment, myEntry, myIsBigEndian, myMajorVersion, theObject, anError))
  {
    return true;
  }
  theError = TCollection_AsciiString(anError.c_str());
  return false;
}

Handle(JtStream) JtFileModel::OpenStream() const
{
  const Handle(JtFileStream) aStream = myBytes ? new JtFileStream(myPath, myBytes) : new JtFileStream(myPath);
  if (!aStream->IsOpen())
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + myPath + "': the file cannot be opened again",
                           Message_Fail);
    return Handle(JtStream)();
  }
  return Handle(JtStream)(aStream);
}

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
                                              const JtFile& theFile, std::string& theError,
                                              const std::shared_ptr<JtSegmentReadAhead>& theReadAhead)
{
  const Handle(JtFileModel) aModel = new JtFileModel(thePath);
  ModelBuilder aBuilder(theGraph, theFile, *aModel, theReadAhead);
  return aBuilder.Build(theError) ? aModel : Handle(JtFileModel)();
}

Handle(JtFileModel) JtModelReader::ReadModel(const std::string& thePath, std::string& theError, int64_t theMemoryBudget)
{
  JtFile aFile;
  const bool isOpen = aFile.Open(thePath, theError);
  const JtFileHeader& aHeader = aFile.Header();
  if (aHeader.MajorVersion != 0 && aHeader.MajorVersion != 8)
  {
    theError = "JT version " + aHeader.Version + " is not supported: this reader opens JT 8 files";
    return Handle(JtFileModel)();
  }
  if (!isOpen)
  {
    return Handle(JtFileModel)();
  }
  const JtTocEntry* anLsg = aFile.FindSegment(aHeader.LsgSegmentId);
  if (anLsg == nullptr)
  {
    theError = "the scene graph segment " + JtGuidText(aHeader.LsgSegmentId) + " is not in the table of contents";
    return Handle(JtFileModel)();
  }
  // The shapes' segments are decoded on the pool while this thread reads
  // the scene graph; no more is begun once the model is built.
  const std::shared_ptr<JtSegmentReadAhead> aReadAhead = std::make_shared<JtSegmentReadAhead>(aFile);
  const std::unique_ptr<JtSegmentReadAhead::Run> aReadAheadRun = JtSegmentReadAhead::Start(aReadAhead);
  std::vector<uint8_t> aData;
  if (!aFile.ReadSegment(*anLsg, aData, theError))
  {
    return Handle(JtFileModel)();
  }
  JtSceneGraph aGraph;
  if (!aGraph.Parse(aData.data(), aData.size(), aHeader.IsBigEndian, theError))
  {
    return Handle(JtFileModel)();
  }
  // Shared subtrees place their shapes once per path: a small file can
  // name more than any memory holds, so count before building.
  const JtPlacedTotals aTotals = aGraph.PlacedTotals();
  if (theMemoryBudget >= 0 && aTotals.Bytes() > theMemoryBudget)
  {
    theError = aTotals.Refusal(thePath, theMemoryBudget);
    return Handle(JtFileModel)();
  }
  const Handle(JtFileModel) aModel =
    BuildModel(TCollection_AsciiString(thePath.c_str()), aGraph, aFile, theError, aReadAheadRun ? aReadAhead : nullptr);
  if (!aModel.IsNull())
  {
    aModel->SetBytes(aFile.Bytes());
    // A file cut short keeps the segments before its end; the shapes whose
    // segments are cut off fail one by one when their meshes are loaded.
    size_t aNbCut = 0, aNbCutShapes = 0;
    for (const JtTocEntry& anEntry : aFile.Toc())
    {
      if (!aFile.LiesInside(anEntry))
      {
        ++aNbCut;
        const int aType = anEntry.SegmentType();
        aNbCutShapes += aType >= JtSegmentType_Shape && aType <= JtSegmentType_ShapeLod9 ? 1 : 0;
      }
    }
    if (aNbCut > 0)
    {
      aModel->Damage.push_back(std::to_string(aNbCut) + " of its " + std::to_string(aFile.Toc().size())
                               + (aNbCut == 1 ? " segments lies" : " segments lie") + " past its end, "
                               + (aNbCutShapes == 0 ? std::string("none") : std::to_string(aNbCutShapes))
                               + " of them with shape data");
    }
  }
  return aModel;
}

Handle(JtModel) JtModelReader::Read(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  return ReadWithin(thePath, -1, theRange);
}

Handle(JtModel) JtModelReader::ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                                          const Message_ProgressRange& theRange)
{
  Message_ProgressScope aScope(theRange, "Reading JT scene graph", 1);
  std::string anError;
  const Handle(JtFileModel) aModel = ReadModel(thePath.ToCString(), anError, theMemoryBudget);
  if (aModel.IsNull())
  {
    // The budget refusal is a sentence of its own; other faults name the file.
    const bool isSentence = anError.rfind("File '", 0) == 0;
    CadImport::SendMessage(isSentence ? TCollection_AsciiString(anError.c_str())
                                      : TCollection_AsciiString("JT file '") + thePath + "': " + anError.c_str(),
                           Message_Fail);
    return Handle(JtModel)();
  }
  for (const std::string& aWarning : aModel->Warnings)
  {
    CadImport::SendMessage(TCollection_AsciiString("JT file '") + thePath + "': " + aWarning.c_str(), Message_Warning);
  }
  for (const std::string& aDamage : aModel->Damage)
  {
    CadImport::SendDamageWarning(CadImport::DamagedFileText(thePath, aDamage.c_str()));
  }
  aScope.Next();
  return Handle(JtModel)(aModel);
}
