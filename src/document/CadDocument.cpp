#include "document/CadDocument.h"

#include "document/CadDocumentApplication.h"

#include <BRep_Tool.hxx>
#include <BinDrivers.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Integer.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XmlDrivers.hxx>
#include <XmlXCAFDrivers.hxx>

#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(CadDocument, Standard_Transient)
IMPLEMENT_STANDARD_RTTIEXT(CadDocumentApplication, TDocStd_Application)

CadDocumentApplication::~CadDocumentApplication() = default;

namespace
{
  const int THE_UNDO_LIMIT = 10;

  //! Forgets the three colour references of a label; true when any was there.
  bool forgetColors(const TDF_Label& theLabel, bool theGeneric, bool theSurface, bool theCurve)
  {
    bool isChanged = false;
    if (theGeneric && theLabel.ForgetAttribute(XCAFDoc::ColorRefGUID(XCAFDoc_ColorGen)))
    {
      isChanged = true;
    }
    if (theSurface && theLabel.ForgetAttribute(XCAFDoc::ColorRefGUID(XCAFDoc_ColorSurf)))
    {
      isChanged = true;
    }
    if (theCurve && theLabel.ForgetAttribute(XCAFDoc::ColorRefGUID(XCAFDoc_ColorCurv)))
    {
      isChanged = true;
    }
    return isChanged;
  }
}

const char* CadDocument::MetadataKeyName(MetadataKey theKey)
{
  static const char* const THE_NAMES[MetadataKey_NB] = {
    "File path",     "Author",   "Originating system",   "Organization",
    "Pre-processor", "Comments", "Overall nodes number", "Overall elements number",
    "Nb. LODs"};
  return theKey >= 0 && theKey < MetadataKey_NB ? THE_NAMES[theKey] : "";
}

opencascade::handle<TDocStd_Application> CadDocument::CreateXCAFApp()
{
  opencascade::handle<CadDocumentApplication> anApp = new CadDocumentApplication();
  BinDrivers::DefineFormat(anApp);
  XmlDrivers::DefineFormat(anApp);
  XmlXCAFDrivers::DefineFormat(anApp);
  return anApp;
}

namespace
{
  //! Empties the label tree and closes the document in the application; the handle becomes null.
  void closeDocument(const opencascade::handle<TDocStd_Application>& theApp,
                     opencascade::handle<TDocStd_Document>& theDoc)
  {
    if (theDoc.IsNull())
    {
      return;
    }
    if (theDoc->HasOpenCommand())
    {
      theDoc->AbortCommand();
    }
    theDoc->Main().Root().ForgetAllAttributes(true);
    if (!theApp.IsNull() && theDoc->IsOpened())
    {
      theApp->Close(theDoc);
    }
    theDoc.Nullify();
  }
} // namespace

CadDocument::CadDocument(const opencascade::handle<TDocStd_Application>& theApp)
: myApp(theApp),
  myNodalProps(256),
  myElementalProps(256),
  myMetadata(new SharedMetadataMap())
{
  myDefaultStyle.SetColorSurf(Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_GRAY80), 1.0f));
  myDefaultStyle.SetColorCurv(Quantity_Color(Quantity_NOC_GRAY80));
  NewDocument();
}

// The application and the document hold each other, and the label tree's
// attributes hold handles in cycles: only closing frees them.
CadDocument::~CadDocument() { closeDocument(myApp, myDoc); }

void CadDocument::NewDocument()
{
  myMetadata->Clear(true);
  myLights.Clear();
  closeDocument(myApp, myDoc);
  if (!myApp.IsNull())
  {
    myApp->NewDocument("BinXCAF", myDoc);
  }
  if (!myDoc.IsNull())
  {
    myDoc->SetUndoLimit(THE_UNDO_LIMIT);
  }
  SetMeshData();
}

void CadDocument::SetMeshData()
{
  myNodalProps.Clear();
  myElementalProps.Clear();
  myHasMeshSummary = false;
  myMeshSummaryFlags = {{false, false, false}};
}

opencascade::handle<XCAFDoc_ShapeTool> CadDocument::ShapeTool() const
{
  return myDoc.IsNull() ? opencascade::handle<XCAFDoc_ShapeTool>() : XCAFDoc_DocumentTool::ShapeTool(myDoc->Main());
}

opencascade::handle<XCAFDoc_ColorTool> CadDocument::ColorTool() const
{
  return myDoc.IsNull() ? opencascade::handle<XCAFDoc_ColorTool>() : XCAFDoc_DocumentTool::ColorTool(myDoc->Main());
}

opencascade::handle<XCAFDoc_DimTolTool> CadDocument::DimTolTool() const
{
  return myDoc.IsNull() ? opencascade::handle<XCAFDoc_DimTolTool>() : XCAFDoc_DocumentTool::DimTolTool(myDoc->Main());
}

opencascade::handle<XCAFDoc_ViewTool> CadDocument::ViewTool() const
{
  return myDoc.IsNull() ? opencascade::handle<XCAFDoc_ViewTool>() : XCAFDoc_DocumentTool::ViewTool(myDoc->Main());
}

TCollection_AsciiString CadDocument::DimTolEntry() const
{
  TCollection_AsciiString anEntry;
  if (!myDoc.IsNull())
  {
    TDF_Tool::Entry(DimTolTool()->BaseLabel(), anEntry);
  }
  return anEntry;
}

TCollection_AsciiString CadDocument::ViewEntry() const
{
  TCollection_AsciiString anEntry;
  if (!myDoc.IsNull())
  {
    TDF_Tool::Entry(ViewTool()->BaseLabel(), anEntry);
  }
  return anEntry;
}

bool CadDocument::HasShapes() const
{
  if (myDoc.IsNull())
  {
    return false;
  }
  for (TDF_ChildIterator aChildIt(ShapeTool()->BaseLabel(), false); aChildIt.More(); aChildIt.Next())
  {
    TopoDS_Shape aShape;
    if (XCAFDoc_ShapeTool::GetShape(aChildIt.Value(), aShape) && XCAFDoc_ShapeTool::IsFree(aChildIt.Value()))
    {
      return true;
    }
  }
  return false;
}

TCollection_AsciiString CadDocument::DefineChildId(const TDF_Label& theLabel,
                                                   const TCollection_AsciiString& theParentId)
{
  TCollection_AsciiString anEntry;
  TDF_Tool::Entry(theLabel, anEntry);
  if (theParentId.IsEmpty())
  {
    return anEntry + ".";
  }
  return theParentId + "\n" + anEntry + ".";
}

TCollection_AsciiString CadDocument::ReadNameAttribute(const TDF_Label& theLabel)
{
  opencascade::handle<TDataStd_Name> aName;
  if (theLabel.IsNull() || !theLabel.FindAttribute(TDataStd_Name::GetID(), aName))
  {
    return TCollection_AsciiString();
  }
  // replacement character 0: non-ASCII characters are written as UTF-8
  return TCollection_AsciiString(aName->Get(), 0);
}

bool CadDocument::IsMeshShape(const TDF_Label& theLabel, TopoDS_Shape& theShape,
                              opencascade::handle<MeshData_Data>& theMesh)
{
  theMesh.Nullify();
  theShape.Nullify();
  if (theLabel.IsNull() || !XCAFDoc_ShapeTool::GetShape(theLabel, theShape) || theShape.IsNull())
  {
    return false;
  }

  TopExp_Explorer aFaceIt(theShape, TopAbs_FACE);
  if (!aFaceIt.More())
  {
    return false;
  }
  TopLoc_Location aLoc;
  theMesh =
    opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc));
  return !theMesh.IsNull();
}

bool CadDocument::SetColor(const TDF_Label& theLabel, const Quantity_Color& theColor, bool theToSet)
{
  if (theLabel.IsNull() || myDoc.IsNull())
  {
    return false;
  }

  bool isChanged = false;
  TopoDS_Shape aShape;
  if (XCAFDoc_ShapeTool::GetShape(theLabel, aShape) && !aShape.IsNull())
  {
    const opencascade::handle<XCAFDoc_ShapeTool> aShapeTool = ShapeTool();
    for (TopExp_Explorer aFaceIt(aShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
    {
      TDF_Label aSubLabel;
      if (aShapeTool->Search(aFaceIt.Current(), aSubLabel, true, true, true))
      {
        isChanged = forgetColors(aSubLabel, true, true, true) || isChanged;
      }
      TopLoc_Location aLoc;
      opencascade::handle<MeshData_Data> aMesh =
        opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc));
      if (!aMesh.IsNull())
      {
        // the mesh's own material would otherwise keep overriding the label colour
        aMesh->Material = MeshData_Material();
      }
    }
    for (TopExp_Explorer anEdgeIt(aShape, TopAbs_EDGE); anEdgeIt.More(); anEdgeIt.Next())
    {
      TDF_Label aSubLabel;
      if (aShapeTool->Search(anEdgeIt.Current(), aSubLabel, true, true, true))
      {
        isChanged = forgetColors(aSubLabel, true, true, true) || isChanged;
      }
    }
  }

  isChanged = forgetColors(theLabel, false, true, true) || isChanged;
  if (theToSet)
  {
    ColorTool()->SetColor(theLabel, theColor, XCAFDoc_ColorGen);
    return true;
  }
  return forgetColors(theLabel, true, false, false) || isChanged;
}

void CadDocument::DeleteShape(const TDF_Label& theLabel, bool theToUpdateAssemblies)
{
  if (theLabel.IsNull() || myDoc.IsNull())
  {
    return;
  }
  TDF_LabelMap aDeleting;
  deleteShape(theLabel, theToUpdateAssemblies, aDeleting);
}

void CadDocument::deleteShape(const TDF_Label& theLabel, bool theToUpdateAssemblies, TDF_LabelMap& theDeleting)
{
  if (theLabel.IsNull() || !theDeleting.Add(theLabel))
  {
    return;
  }

  const opencascade::handle<XCAFDoc_ShapeTool> aShapeTool = ShapeTool();
  if (theLabel.Father() == aShapeTool->BaseLabel())
  {
    // a top-level shape: drop the components that use it, and the
    // assemblies that are left empty by that
    TDF_LabelSequence aUsers;
    XCAFDoc_ShapeTool::GetUsers(theLabel, aUsers, false);
    for (TDF_LabelSequence::Iterator aUserIt(aUsers); aUserIt.More(); aUserIt.Next())
    {
      const TDF_Label& aUser = aUserIt.Value();
      if (!XCAFDoc_ShapeTool::IsComponent(aUser))
      {
        continue;
      }
      const TDF_Label anAssembly = aUser.Father();
      aUser.ForgetAllAttributes(true);
      if (XCAFDoc_ShapeTool::NbComponents(anAssembly, false) == 0)
      {
        aShapeTool->RemoveShape(anAssembly, true);
      }
    }
    TDF_LabelMap aVisited;
    removeSubtree(theLabel, aVisited);
  }

  TDataStd_Integer::Set(theLabel, 0);
  {
    TDF_LabelMap aVisited;
    removeSubtree(theLabel, aVisited);
  }

  TDF_Label aRef;
  if (XCAFDoc_ShapeTool::IsReference(theLabel) && XCAFDoc_ShapeTool::GetReferredShape(theLabel, aRef))
  {
    deleteShape(aRef, false, theDeleting);
  }

  if (theToUpdateAssemblies)
  {
    aShapeTool->UpdateAssemblies();
  }
}

void CadDocument::removeSubtree(const TDF_Label& theLabel, TDF_LabelMap& theVisited)
{
  // Depth-first with an explicit stack: each label is removed on entry, the
  // shapes its components referred to follow in component order, and its
  // components are removed last. A label is entered once, so a reference
  // cycle (malformed file) cannot loop, and deep chains need no call depth.
  struct Frame
  {
    TDF_LabelSequence Components;
    TDF_LabelSequence Referred;
    int NextReferred = 1;
  };
  const opencascade::handle<XCAFDoc_ShapeTool> aShapeTool = ShapeTool();
  std::vector<Frame> aStack;
  auto enter = [&](const TDF_Label& theEntered)
  {
    if (!theVisited.Add(theEntered))
    {
      return;
    }
    Frame aFrame;
    XCAFDoc_ShapeTool::GetComponents(theEntered, aFrame.Components, false);
    for (TDF_LabelSequence::Iterator aCompIt(aFrame.Components); aCompIt.More(); aCompIt.Next())
    {
      TDF_Label aRef;
      if (XCAFDoc_ShapeTool::GetReferredShape(aCompIt.Value(), aRef))
      {
        aFrame.Referred.Append(aRef);
      }
    }
    aShapeTool->RemoveShape(theEntered, true);
    aStack.push_back(std::move(aFrame));
  };

  enter(theLabel);
  while (!aStack.empty())
  {
    Frame& aTop = aStack.back();
    if (aTop.NextReferred <= aTop.Referred.Length())
    {
      const TDF_Label aRef = aTop.Referred.Value(aTop.NextReferred++);
      enter(aRef);
      continue;
    }
    for (TDF_LabelSequence::Iterator aCompIt(aTop.Components); aCompIt.More(); aCompIt.Next())
    {
      aShapeTool->RemoveComponent(aCompIt.Value());
    }
    aStack.pop_back();
  }
}
