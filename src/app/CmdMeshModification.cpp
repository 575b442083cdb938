#include "app/CmdMeshModification.h"

#include "app/Corvisto.h"
#include "meshprs/MeshBvhQueue.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"

#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <NCollection_IndexedMap.hxx>
#include <OSD.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_ErrorHandler.hxx>
#include <TDF_LabelMap.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CmdMeshModification, CmdBase)

namespace
{
  typedef NCollection_IndexedMap<TopoDS_Shape, TopTools_ShapeMapHasher> FaceMap;

  TCollection_AsciiString num(long long theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  //! The referred label of a reference, else the label itself.
  TDF_Label shapeLabel(const TDF_Label& theLabel)
  {
    TDF_Label aReferred;
    if (XCAFDoc_ShapeTool::IsReference(theLabel) && XCAFDoc_ShapeTool::GetReferredShape(theLabel, aReferred))
    {
      return aReferred;
    }
    return theLabel;
  }

  //! The leaf labels below an assembly, or the label itself.
  void addLeafLabels(const TDF_Label& theLabel, TDF_LabelMap& theLabels, int theDepth = 0)
  {
    // A cyclic reference in a broken file must not recurse for ever.
    if (theDepth > 256 || !XCAFDoc_ShapeTool::IsAssembly(theLabel))
    {
      theLabels.Add(theLabel);
      return;
    }
    TDF_LabelSequence aComponents;
    XCAFDoc_ShapeTool::GetComponents(theLabel, aComponents, false);
    for (TDF_LabelSequence::Iterator anIter(aComponents); anIter.More(); anIter.Next())
    {
      addLeafLabels(shapeLabel(anIter.Value()), theLabels, theDepth + 1);
    }
  }
}

//! The work on one face of the map, run on OCCT's pool.
class CmdMeshModification::Functor
{
public:
  Functor(CmdMeshModification& theCmd, const FaceMap& theFaces)
  : myCmd(theCmd),
    myFaces(theFaces)
  {
  }

  void operator()(int theIndex) const
  {
    // Pool threads have no catch frame: a fault must end here, as an exception.
    OSD::SetThreadLocalSignal(OSD_SignalMode_Set, false);
    try
    {
      OCC_CATCH_SIGNALS
      modifyFace(theIndex);
    }
    catch (const Standard_Failure& theFailure)
    {
      keepFailure(theFailure.GetMessageString(), theFailure.DynamicType()->Name());
    }
    catch (const std::exception& theError)
    {
      keepFailure(theError.what(), typeid(theError).name());
    }
    catch (...)
    {
      keepFailure("", "unknown exception");
    }
  }

  int NbModified() const { return myNbModified.load(); }
  bool HasFailure() const { return !myFailure.empty(); }
  const std::string& Failure() const { return myFailure; }

private:
  void modifyFace(int theIndex) const
  {
    const TopoDS_Face& aFace = TopoDS::Face(myFaces.FindKey(theIndex));
    TopLoc_Location aLoc;
    const opencascade::handle<Poly_Triangulation> anOld = BRep_Tool::Triangulation(aFace, aLoc);
    const opencascade::handle<MeshData_Data> aNew = myCmd.modifiedMesh(aFace);
    if (aNew.IsNull() || !IsDrawable(*aNew))
    {
      return;
    }
    if (const opencascade::handle<MeshData_Data> anOldMesh = opencascade::handle<MeshData_Data>::DownCast(anOld))
    {
      aNew->Material = anOldMesh->Material;
      aNew->Name = anOldMesh->Name;
    }
    MeshData_Data::UpdateFace(aFace, aNew);
    ++myNbModified;
  }

  void keepFailure(const char* theMessage, const char* theTypeName) const
  {
    std::lock_guard<std::mutex> aLock(myFailureMutex);
    if (myFailure.empty())
    {
      myFailure = (theMessage != nullptr && *theMessage != '\0') ? theMessage : theTypeName;
    }
  }

private:
  CmdMeshModification& myCmd;
  const FaceMap& myFaces;
  mutable std::atomic<int> myNbModified{0};
  mutable std::mutex myFailureMutex;
  mutable std::string myFailure; //!< the first failure; myFailureMutex
};

CmdMeshModification::CmdMeshModification(Corvisto* theController)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr)
{
}

void CmdMeshModification::AddMeshSize(const opencascade::handle<Poly_Triangulation>& theTris, MeshSize& theSize)
{
  if (const opencascade::handle<MeshData_Data> aMesh = opencascade::handle<MeshData_Data>::DownCast(theTris))
  {
    theSize.Nodes += aMesh->Nodes.Length();
    theSize.Elements += aMesh->Elements.Length();
  }
  else if (!theTris.IsNull())
  {
    theSize.Nodes += theTris->NbNodes();
    theSize.Elements += theTris->NbTriangles();
  }
}

bool CmdMeshModification::IsDrawable(const MeshData_Data& theMesh)
{
  const unsigned int aNbNodes = static_cast<unsigned int>(theMesh.Nodes.Length());
  if (aNbNodes < 1)
  {
    return false;
  }
  // Block by block: the indexed access divides for every element. A
  // negative index reads as a large unsigned one; -1 alone marks a
  // triangle's missing fourth corner.
  for (MeshData_DataVector<MeshData_Data::Vec4i>::Iterator anIter(theMesh.Elements); anIter.More(); anIter.Next())
  {
    const MeshData_Data::Vec4i& aNodes = anIter.Value();
    if (unsigned(aNodes[0]) >= aNbNodes || unsigned(aNodes[1]) >= aNbNodes || unsigned(aNodes[2]) >= aNbNodes
        || (aNodes[3] != -1 && unsigned(aNodes[3]) >= aNbNodes))
    {
      return false;
    }
  }
  return true;
}

CmdResult CmdMeshModification::perform()
{
  if (myController == nullptr || myController->treeModel() == nullptr)
  {
    return CmdResult_Fail;
  }
  const QModelIndexList anIndexes = myController->treeModel()->selectedItems();
  if (anIndexes.isEmpty())
  {
    return CmdResult_Fail;
  }
  return performLocked(
    [this, &anIndexes]()
    {
      const opencascade::handle<CadDocument>& aDoc = myController->Document();
      if (!myController->Tasks().IsIdle() || aDoc.IsNull() || aDoc->Document().IsNull())
      {
        // A task fills the document and the context on the worker meanwhile.
        Message::DefaultMessenger()->Send("Mesh modification is not possible.", Message_Info);
        return CmdResult_Fail;
      }

      FaceMap aFaces;
      TDF_LabelMap aLabels;
      MeshSize aBefore;
      for (const QModelIndex& anIndex : anIndexes)
      {
        const QByteArray anEntry = anIndex.data(TreeModel::Role_Ocaf).toString().toUtf8();
        TDF_Label anItem;
        if (!anEntry.isEmpty())
        {
          TDF_Tool::Label(aDoc->Document()->GetData(), TCollection_AsciiString(anEntry.constData()), anItem, false);
        }
        if (anItem.IsNull())
        {
          continue;
        }
        const TDF_Label aShapeLabel = shapeLabel(anItem);
        const TopoDS_Shape aShape = XCAFDoc_ShapeTool::GetShape(aShapeLabel);
        if (aShape.IsNull())
        {
          continue;
        }
        for (TopExp_Explorer anExp(aShape, TopAbs_FACE); anExp.More(); anExp.Next())
        {
          TopLoc_Location aLoc;
          const opencascade::handle<Poly_Triangulation> aTris =
            BRep_Tool::Triangulation(TopoDS::Face(anExp.Current()), aLoc);
          if (aTris.IsNull())
          {
            continue;
          }
          const TopoDS_Shape aKey = anExp.Current().Located(TopLoc_Location(), false).Oriented(TopAbs_FORWARD);
          const int aNbBefore = aFaces.Extent();
          if (aFaces.Add(aKey) > aNbBefore)
          {
            AddMeshSize(aTris, aBefore);
          }
        }
        addLeafLabels(aShapeLabel, aLabels);
      }

      const int aNbFaces = aFaces.Extent();
      // The meshes change in place: no deferred picking build may read them meanwhile.
      MeshBvhQueue::Settle();
      Functor aFunctor(*this, aFaces);
      OSD_Parallel::For(1, aNbFaces + 1, aFunctor, aNbFaces < 2);

      if (aFunctor.NbModified() < 1)
      {
        Message::DefaultMessenger()->Send("Mesh modification is not possible.", Message_Info);
      }
      else
      {
        MeshSize anAfter;
        for (int aFaceIndex = 1; aFaceIndex <= aNbFaces; ++aFaceIndex)
        {
          TopLoc_Location aLoc;
          AddMeshSize(BRep_Tool::Triangulation(TopoDS::Face(aFaces.FindKey(aFaceIndex)), aLoc), anAfter);
        }
        Message::DefaultMessenger()->Send(
          TCollection_AsciiString("Mesh modification [") + modificationName() + "] has been applied to "
            + num(aFunctor.NbModified()) + " sub-meshes.\nNumber of elements has been changed from "
            + num(aBefore.Elements) + " to " + num(anAfter.Elements) + "\nNumber of nodes has been changed from "
            + num(aBefore.Nodes) + " to " + num(anAfter.Nodes),
          Message_Info);
      }

      refreshPresentations(aLabels);
      if (aFunctor.HasFailure())
      {
        Message::DefaultMessenger()->Send(TCollection_AsciiString("Exception raised within ") + DynamicType()->Name()
                                            + "\n[" + aFunctor.Failure().c_str() + "]",
                                          Message_Fail);
        return CmdResult_Fail;
      }
      return CmdResult_Done;
    });
}

void CmdMeshModification::refreshPresentations(const TDF_LabelMap& theLabels)
{
  const opencascade::handle<OcctContext>& aCtx = myController->context;
  if (aCtx.IsNull())
  {
    return;
  }
  std::vector<opencascade::handle<CafShapeOwner>> anExactOwners;
  ForEachShapePrsObject(
    AllObjects(*aCtx),
    [&](const opencascade::handle<AIS_InteractiveObject>&, const opencascade::handle<CafShapePrs>& aPrs)
    {
      for (const opencascade::handle<CafShapeOwner>& anOwner : aPrs->Owners())
      {
        if (anOwner.IsNull() || anOwner->label.IsNull() || !theLabels.Contains(anOwner->label->Label))
        {
          continue;
        }
        if (aPrs->DataSource() != OcctPrsDataSource_Shape)
        {
          // Recompute presentation, collect owners, recompute selection.
          aCtx->PendingUpdateAdd(aPrs, 14);
          break;
        }
        anExactOwners.push_back(anOwner);
      }
    });
  for (const opencascade::handle<CafShapeOwner>& anOwner : anExactOwners)
  {
    aCtx->EntityRemove(anOwner);
    anOwner->label->DataSource = OcctPrsDataSource_Mesh;
    // Cached at construction: out of the presentation, they may change.
    CafShapeStats aStats;
    anOwner->Statistics(aStats);
    anOwner->nbTriangles = aStats.NbTriangles;
    anOwner->box.SetVoid();
    MeshData_Data::AddBoundingBox(anOwner->box, anOwner->shape);
    aCtx->EntityDisplay(anOwner);
  }
  aCtx->PendingUpdatePerform();
  myController->invalidateView();
}
