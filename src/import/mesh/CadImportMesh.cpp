#include "import/mesh/CadImportMesh.h"

#include "import/FileFormatTools.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_NodeFilter.h"
#include "mesh/MeshData_VolumeData.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Timer.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <TColStd_MapOfTransient.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeMapTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

IMPLEMENT_STANDARD_RTTIEXT(CadImportMesh, CadImport)

namespace
{
  //! The mesh of a face, when its triangulation is one of ours.
  Handle(MeshData_Data) faceMesh(const TopoDS_Face& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(theFace, aLoc));
  }

  //! Label name for a shape without a better one.
  const char* shapeTypeName(TopAbs_ShapeEnum theType)
  {
    switch (theType)
    {
    case TopAbs_COMPOUND:
      return "Compound";
    case TopAbs_COMPSOLID:
      return "CompSolid";
    case TopAbs_SOLID:
      return "Solid";
    case TopAbs_SHELL:
      return "Shell";
    case TopAbs_FACE:
      return "Face";
    case TopAbs_WIRE:
      return "Wire";
    case TopAbs_EDGE:
      return "Edge";
    case TopAbs_VERTEX:
      return "Vertex";
    case TopAbs_SHAPE:
      return "Shape";
    }
    return "Unknown";
  }

  //! Totals over the meshes of a result.
  struct MeshCounts
  {
    int64_t Nodes = 0;
    int64_t SurfaceElements = 0;
    int64_t VolumeElements = 0;
    //! What a failed read must have reached to be kept: elements, or the nodes
    //! of a point cloud (a mesh without elements).
    int64_t PartialUnits = 0;

    void Add(const TopoDS_Shape& theShape)
    {
      if (theShape.IsNull())
      {
        return;
      }
      for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
      {
        const Handle(MeshData_Data) aMesh = faceMesh(TopoDS::Face(aFaceIter.Current()));
        if (aMesh.IsNull())
        {
          continue;
        }
        // The Poly_Triangulation part only holds the bounding box: count the
        // mesh's own vectors.
        Nodes += aMesh->Nodes.Length();
        SurfaceElements += aMesh->Elements.Length();
        PartialUnits += aMesh->Elements.IsEmpty() ? aMesh->Nodes.Length() : aMesh->Elements.Length();
        if (const Handle(MeshData_VolumeData) aVolume = Handle(MeshData_VolumeData)::DownCast(aMesh))
        {
          VolumeElements += aVolume->Tetrahedra.Length() + aVolume->Pyramids.Length() + aVolume->Prisms.Length()
                            + aVolume->Hexahedra.Length();
        }
      }
    }
  };

  //! True when a compound holds something else than faces or faces of
  //! meshes with different names; thePartMesh receives its first face mesh.
  bool isAssemblyCompound(const TopoDS_Shape& theCompound, Handle(MeshData_Data)& thePartMesh)
  {
    TCollection_AsciiString aPartName;
    for (TopoDS_Iterator aChildIter(theCompound, true, false); aChildIter.More(); aChildIter.Next())
    {
      const TopoDS_Shape& aChild = aChildIter.Value();
      if (aChild.ShapeType() != TopAbs_FACE)
      {
        return true;
      }
      const Handle(MeshData_Data) aMesh = faceMesh(TopoDS::Face(aChild));
      if (aMesh.IsNull())
      {
        continue;
      }
      if (thePartMesh.IsNull())
      {
        thePartMesh = aMesh;
        aPartName = aMesh->Name;
      }
      else if (!aMesh->Name.IsEqual(aPartName))
      {
        return true;
      }
    }
    return false;
  }

  //! The label of a shape added below theParent (top level, an assembly's
  //! component or a sub-shape of a part), its referred label for a reference.
  TDF_Label addLabel(XCAFDoc_ShapeTool& theShapeTool, const TopoDS_Shape& theShape, const TopoDS_Shape& theShapeToAdd,
                     const TDF_Label& theParent, bool theIsAssembly)
  {
    TDF_Label aLabel;
    if (theParent.IsNull())
    {
      aLabel = theShapeTool.AddShape(theShapeToAdd, theIsAssembly, true);
    }
    else if (XCAFDoc_ShapeTool::IsAssembly(theParent))
    {
      aLabel = theShapeTool.AddComponent(theParent, theShapeToAdd, theIsAssembly);
    }
    else
    {
      aLabel = theShapeTool.AddSubShape(theParent, theShape);
      if (!aLabel.IsNull())
      {
        XCAFDoc_ShapeMapTool::Set(aLabel)->SetShape(theShape);
      }
    }
    if (!aLabel.IsNull() && XCAFDoc_ShapeTool::IsReference(aLabel))
    {
      TDF_Label aReferred;
      if (XCAFDoc_ShapeTool::GetReferredShape(aLabel, aReferred))
      {
        aLabel = aReferred;
      }
    }
    return aLabel;
  }

  //! The reader's name of the shape, else the file name at top level, else
  //! its part mesh's name, else its type.
  TCollection_AsciiString
  labelName(const NCollection_DataMap<TopoDS_Shape, CadImportMesh::NodeAttribs, TopTools_ShapeMapHasher>& theAttribs,
            const TopoDS_Shape& theShape, const TDF_Label& theParent, const TCollection_AsciiString& theName,
            const Handle(MeshData_Data)& thePartMesh)
  {
    if (const CadImportMesh::NodeAttribs* anAttribs = theAttribs.Seek(theShape))
    {
      if (!anAttribs->Name.IsEmpty())
      {
        return anAttribs->Name;
      }
    }
    if (theParent.IsNull())
    {
      return !theName.IsEmpty() ? theName : TCollection_AsciiString(shapeTypeName(theShape.ShapeType()));
    }
    return !thePartMesh.IsNull() && !thePartMesh->Name.IsEmpty()
             ? thePartMesh->Name
             : TCollection_AsciiString(shapeTypeName(theShape.ShapeType()));
  }

} // namespace

CadImportMesh::CadImportMesh(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImport(theDoc, theMemoryBudget, theFormat),
  myToAddToDocument(true),
  myScaleFactor(1.0),
  myNbLinesNotUnderstood(-1),
  myIsCutByMemory(false)
{
}

CadImportMesh::~CadImportMesh() = default;

bool CadImportMesh::Perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_FilePath), thePath);

  OSD_Timer aTimer;
  aTimer.Start();
  const bool isDone = perform(thePath, theRange);

  // A cancelled read is not a read, however much it got through: the import
  // ends as aborted and must not show a partial model.
  if (theRange.UserBreak())
  {
    return false;
  }

  // A failed read leaves nothing of the file: what a reader got before its
  // failure is not the model. Only a read cut short by memory (the budget
  // or an allocation) keeps what it got, as its reader has said, when that
  // is worth showing.
  if (!isDone && !myIsCutByMemory)
  {
    return false;
  }
  removeUnsoundNodes(thePath);

  MeshCounts aCounts;
  for (NCollection_Sequence<TopoDS_Shape>::Iterator aShapeIter(myResultShapes); aShapeIter.More(); aShapeIter.Next())
  {
    aCounts.Add(aShapeIter.Value());
  }
  if (!isDone && aCounts.PartialUnits < THE_MIN_PARTIAL_ELEMENTS)
  {
    return false;
  }
  // A file read to its end without a single node would open as an empty
  // view without a word: it is a failure.
  if (aCounts.Nodes == 0)
  {
    SendNothingRead(thePath, myNbLinesNotUnderstood);
    return false;
  }

  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_OverallNodesNumber),
              TCollection_AsciiString(std::to_string(aCounts.Nodes).c_str()));
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_OverallElementsNumber),
              TCollection_AsciiString(std::to_string(aCounts.SurfaceElements).c_str()));

  TCollection_AsciiString aFolder, aFileName;
  FileFormatTools::SplitPath(thePath, aFolder, aFileName);
  if (myToAddToDocument && !myDoc.IsNull() && !myDoc->Document().IsNull())
  {
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShapeIter(myResultShapes); aShapeIter.More(); aShapeIter.Next())
    {
      addShapeToDocument(aShapeIter.Value(), TDF_Label(), aFileName);
    }
    myDoc->ShapeTool()->UpdateAssemblies();
  }
  if (!myDoc.IsNull())
  {
    myDoc->SetMeshData();
  }

  aTimer.Stop();
  TCollection_AsciiString aMsg = TCollection_AsciiString("Mesh ") + thePath + "\n" + "["
                                 + std::to_string(aCounts.Nodes).c_str() + " nodes] ["
                                 + std::to_string(aCounts.SurfaceElements).c_str() + " 2d elements]";
  if (aCounts.VolumeElements != 0)
  {
    aMsg += TCollection_AsciiString("[") + std::to_string(aCounts.VolumeElements).c_str() + " 3d elements]";
  }
  aMsg += TCollection_AsciiString("\n[read in ") + TCollection_AsciiString(aTimer.ElapsedTime()) + " s]";
  Message::DefaultMessenger()->Send(aMsg, Message_Info);
  return true;
}

void CadImportMesh::removeUnsoundNodes(const TCollection_AsciiString& thePath)
{
  // Instances share their mesh: each one is looked at once.
  TColStd_MapOfTransient aVisited;
  int64_t aNbElements = 0;
  int64_t aNbFreeNodes = 0;
  MeshData_NodeFilter::Dropped aDropped;
  for (NCollection_Sequence<TopoDS_Shape>::Iterator aShapeIter(myResultShapes); aShapeIter.More(); aShapeIter.Next())
  {
    if (aShapeIter.Value().IsNull())
    {
      continue;
    }
    for (TopExp_Explorer aFaceIter(aShapeIter.Value(), TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      const Handle(MeshData_Data) aMesh = faceMesh(TopoDS::Face(aFaceIter.Current()));
      if (aMesh.IsNull() || !aVisited.Add(aMesh))
      {
        continue;
      }
      const bool isCloud = aMesh->Elements.IsEmpty();
      aNbElements += aMesh->Elements.Length();
      aNbFreeNodes += isCloud ? aMesh->Nodes.Length() : 0;
      const MeshData_NodeFilter::Dropped aMeshDropped = MeshData_NodeFilter::RemoveUnsound(*aMesh);
      aDropped.Elements += aMeshDropped.Elements;
      aDropped.Nodes += isCloud ? aMeshDropped.Nodes : 0;
    }
  }
  if (aDropped.Elements == 0 && aDropped.Nodes == 0)
  {
    return;
  }
  TCollection_AsciiString aText;
  if (aDropped.Elements != 0)
  {
    aText += TCollection_AsciiString(std::to_string(aDropped.Elements).c_str()) + " of "
             + std::to_string(aNbElements).c_str() + " elements";
  }
  if (aDropped.Nodes != 0)
  {
    aText += TCollection_AsciiString(aDropped.Elements != 0 ? " and " : "") + std::to_string(aDropped.Nodes).c_str()
             + " of " + std::to_string(aNbFreeNodes).c_str() + " points";
  }
  aText += TCollection_AsciiString(" with coordinates that are not numbers or exceed ")
           + TCollection_AsciiString(MeshData_NodeFilter::MaxCoordinate()) + " were left out";
  SendDamageWarning(DamagedFileText(thePath, aText));
}

bool CadImportMesh::addShapeToDocument(const TopoDS_Shape& theShape, const TDF_Label& theParent,
                                       const TCollection_AsciiString& theName)
{
  if (theShape.IsNull() || myDoc.IsNull() || myDoc->Document().IsNull())
  {
    return false;
  }
  const Handle(XCAFDoc_ShapeTool) aShapeTool = myDoc->ShapeTool();

  // A compound of faces whose meshes share one name is one part; mixed names
  // or non-face children make it an assembly of its children.
  TopoDS_Shape aShapeToAdd = theShape;
  Handle(MeshData_Data) aPartMesh;
  const bool isAssembly = theShape.ShapeType() == TopAbs_COMPOUND && isAssemblyCompound(theShape, aPartMesh);
  if (isAssembly)
  {
    TopoDS_Compound anEmpty;
    BRep_Builder().MakeCompound(anEmpty);
    anEmpty.Location(theShape.Location(), false);
    aShapeToAdd = anEmpty;
  }

  const TDF_Label aLabel = addLabel(*aShapeTool, theShape, aShapeToAdd, theParent, isAssembly);
  if (aLabel.IsNull())
  {
    return false;
  }

  if (aPartMesh.IsNull())
  {
    TopExp_Explorer aFaceIter(theShape, TopAbs_FACE);
    if (aFaceIter.More())
    {
      aPartMesh = faceMesh(TopoDS::Face(aFaceIter.Current()));
    }
  }

  // The shape tool names new labels itself ("COMPOUND", "ASSEMBLY"): ours
  // replaces it.
  TDataStd_Name::Set(
    aLabel, TCollection_ExtendedString(labelName(myNodeAttribs, theShape, theParent, theName, aPartMesh), true));

  if (theShape.ShapeType() == TopAbs_FACE && !aPartMesh.IsNull()
      && aPartMesh->Material.MaterialAspect.Name() != Graphic3d_NameOfMaterial_DEFAULT)
  {
    const Graphic3d_MaterialAspect& aMat = aPartMesh->Material.MaterialAspect;
    myDoc->ColorTool()->SetColor(aLabel, Quantity_ColorRGBA(aMat.DiffuseColor(), 1.0f - aMat.Transparency()),
                                 XCAFDoc_ColorGen);
  }

  for (TopoDS_Iterator aChildIter(theShape, true, false); aChildIter.More(); aChildIter.Next())
  {
    addShapeToDocument(aChildIter.Value(), aLabel, TCollection_AsciiString());
  }
  return true;
}
