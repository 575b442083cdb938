#include "document/CadDocumentExplorer.h"

#include "document/CadCollisionAttribute.h"
#include "document/CadDocument.h"

#include <Message.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <Standard_ProgramError.hxx>
#include <TDF_Tool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

CadDocumentExplorer::CadDocumentExplorer()
: myRootIndex(1),
  myStack(256),
  myTop(-1),
  myHasMore(false),
  myToStopAtAssemblies(false)
{
}

CadDocumentExplorer::CadDocumentExplorer(const NCollection_Sequence<TDF_Label>& theRoots, bool theToStopAtAssemblies,
                                         const opencascade::handle<XCAFDoc_ColorTool>& theColorTool,
                                         const CafShapeStyle& theDefaultStyle)
: CadDocumentExplorer()
{
  Init(theRoots, theToStopAtAssemblies, theColorTool, theDefaultStyle);
}

CadDocumentExplorer::CadDocumentExplorer(const TDF_Label& theRoot, bool theToStopAtAssemblies,
                                         const opencascade::handle<XCAFDoc_ColorTool>& theColorTool,
                                         const CafShapeStyle& theDefaultStyle)
: CadDocumentExplorer()
{
  Init(theRoot, theToStopAtAssemblies, theColorTool, theDefaultStyle);
}

void CadDocumentExplorer::Init(const NCollection_Sequence<TDF_Label>& theRoots, bool theToStopAtAssemblies,
                               const opencascade::handle<XCAFDoc_ColorTool>& theColorTool,
                               const CafShapeStyle& theDefaultStyle)
{
  myColorTool = theColorTool;
  myDefaultStyle = theDefaultStyle;
  myRoots = theRoots;
  myRootIndex = 1;
  myToStopAtAssemblies = theToStopAtAssemblies;
  initRoot();
}

void CadDocumentExplorer::Init(const TDF_Label& theRoot, bool theToStopAtAssemblies,
                               const opencascade::handle<XCAFDoc_ColorTool>& theColorTool,
                               const CafShapeStyle& theDefaultStyle)
{
  NCollection_Sequence<TDF_Label> aRoots;
  aRoots.Append(theRoot);
  Init(aRoots, theToStopAtAssemblies, theColorTool, theDefaultStyle);
}

TDF_Label CadDocumentExplorer::referred(const TDF_Label& theLabel)
{
  TDF_Label aRef;
  if (XCAFDoc_ShapeTool::GetReferredShape(theLabel, aRef))
  {
    return aRef;
  }
  return theLabel;
}

void CadDocumentExplorer::resetStack()
{
  for (int anIndex = 0; anIndex <= myTop; ++anIndex)
  {
    myStack.ChangeValue(anIndex) = CadDocumentNode();
  }
  myTop = -1;
}

bool CadDocumentExplorer::startRoot()
{
  resetStack();
  while (myRootIndex <= myRoots.Length() && myRoots.Value(myRootIndex).IsNull())
  {
    ++myRootIndex;
  }
  if (myRootIndex > myRoots.Length())
  {
    myHasMore = false;
    myCurrent = CadDocumentNode();
    return false;
  }

  myHasMore = true;
  if (XCAFDoc_ShapeTool::IsAssembly(referred(myRoots.Value(myRootIndex))))
  {
    return true;
  }
  initCurrent(false);
  return false;
}

void CadDocumentExplorer::initRoot()
{
  if (startRoot())
  {
    Next(); // opens the root assembly
  }
}

void CadDocumentExplorer::initCurrent(bool theIsAssembly)
{
  myCurrent = CadDocumentNode();
  if (theIsAssembly)
  {
    if (myTop < 0)
    {
      throw Standard_ProgramError("CadDocumentExplorer - internal error");
    }
    myCurrent = myStack.Value(myTop);
    return;
  }

  if (myTop < 0)
  {
    if (myRootIndex > myRoots.Length())
    {
      return;
    }
    myCurrent.Label = myRoots.Value(myRootIndex);
    myCurrent.RefLabel = referred(myCurrent.Label);
    myCurrent.LocalLocation = XCAFDoc_ShapeTool::GetLocation(myCurrent.Label);
    myCurrent.Location = myCurrent.LocalLocation;
    myCurrent.Style = mergeStyle(myDefaultStyle, myCurrent.Label, myCurrent.RefLabel);
    myCurrent.Id = CadDocument::DefineChildId(myCurrent.Label, TCollection_AsciiString());
    return;
  }

  const CadDocumentNode& aTop = myStack.Value(myTop);
  myCurrent.Label = aTop.ChildIterator.Value();
  myCurrent.RefLabel = referred(myCurrent.Label);
  myCurrent.LocalLocation = XCAFDoc_ShapeTool::GetLocation(myCurrent.Label);
  myCurrent.Location = aTop.Location * myCurrent.LocalLocation;
  myCurrent.Style = mergeStyle(aTop.Style, myCurrent.Label, myCurrent.RefLabel);
  myCurrent.Id = CadDocument::DefineChildId(myCurrent.Label, aTop.Id);
}

bool CadDocumentExplorer::nextRoot()
{
  ++myRootIndex;
  return !startRoot() || openRoot();
}

bool CadDocumentExplorer::openRoot()
{
  const TDF_Label& aRoot = myRoots.Value(myRootIndex);
  CadDocumentNode aNode;
  aNode.Label = aRoot;
  aNode.RefLabel = referred(aRoot);
  // the root assembly is shown with the plain default style
  aNode.Style = myDefaultStyle;
  aNode.Id = CadDocument::DefineChildId(aRoot, TCollection_AsciiString());
  aNode.ChildIterator.Initialize(aNode.RefLabel, false);
  aNode.IsAssembly = true;
  myTop = 0;
  myStack.SetValue(myTop, aNode);
  if (myToStopAtAssemblies)
  {
    initCurrent(true);
    return true;
  }
  return false;
}

void CadDocumentExplorer::openAssembly(const TDF_Label& theLabel, const TDF_Label& theRef)
{
  const CadDocumentNode& aParent = myStack.Value(myTop);
  CadDocumentNode aNode;
  aNode.Label = theLabel;
  aNode.RefLabel = theRef;
  aNode.LocalLocation = XCAFDoc_ShapeTool::GetLocation(theLabel);
  aNode.Location = aParent.Location * aNode.LocalLocation;
  aNode.Style = mergeStyle(aParent.Style, theLabel, theRef);
  aNode.Id = CadDocument::DefineChildId(theLabel, aParent.Id);
  aNode.ChildIterator.Initialize(theRef, false);
  aNode.IsAssembly = true;
  ++myTop;
  myStack.SetValue(myTop, aNode);
}

bool CadDocumentExplorer::isOpen(const TDF_Label& theRef) const
{
  for (int anIndex = 0; anIndex <= myTop; ++anIndex)
  {
    if (myStack.Value(anIndex).RefLabel == theRef)
    {
      return true;
    }
  }
  return false;
}

void CadDocumentExplorer::Next()
{
  if (!myHasMore)
  {
    throw Standard_ProgramError("CadDocumentExplorer::Next() - out of range");
  }

  if (myTop < 0)
  {
    // the walk is at a root that has not been opened
    const bool isDone = XCAFDoc_ShapeTool::IsAssembly(referred(myRoots.Value(myRootIndex))) ? openRoot() : nextRoot();
    if (isDone)
    {
      return;
    }
  }
  else if (!myCurrent.IsAssembly)
  {
    // a current assembly is the top entry itself: its first child is still unvisited
    myStack.ChangeValue(myTop).ChildIterator.Next();
  }

  for (;;)
  {
    CadDocumentNode& aTop = myStack.ChangeValue(myTop);
    if (!aTop.ChildIterator.More())
    {
      aTop = CadDocumentNode();
      --myTop;
      if (myTop < 0)
      {
        // the root is done: go on with the next one without recursing, so
        // that a long run of empty root assemblies costs no call depth
        if (nextRoot())
        {
          return;
        }
        continue;
      }
      myStack.ChangeValue(myTop).ChildIterator.Next();
      continue;
    }

    const TDF_Label aLabel = aTop.ChildIterator.Value();
    if (!aLabel.HasChild() && !aLabel.HasAttribute())
    {
      aTop.ChildIterator.Next();
      continue;
    }

    const TDF_Label aRef = referred(aLabel);
    if (!XCAFDoc_ShapeTool::IsAssembly(aRef))
    {
      myHasMore = true;
      initCurrent(false);
      return;
    }

    if (!aRef.HasAttribute() && !aRef.HasChild())
    {
      aTop.ChildIterator.Next();
      continue;
    }

    if (isOpen(aRef))
    {
      TCollection_AsciiString anEntry, aRefEntry;
      TDF_Tool::Entry(aLabel, anEntry);
      TDF_Tool::Entry(aRef, aRefEntry);
      Message::SendWarning(TCollection_AsciiString("Assembly component ") + anEntry + " refers to " + aRefEntry
                           + ", which contains it; the component is skipped");
      aTop.ChildIterator.Next();
      continue;
    }

    openAssembly(aLabel, aRef);
    if (myToStopAtAssemblies)
    {
      initCurrent(true);
      return;
    }
  }
}

CafShapeStyle CadDocumentExplorer::mergeStyle(const CafShapeStyle& theParent, const TDF_Label& theLabel,
                                              const TDF_Label& theRef) const
{
  if (myColorTool.IsNull())
  {
    return theParent;
  }

  CafShapeStyle aStyle = theParent;
  auto applyLabel = [this, &aStyle](const TDF_Label& theApplied)
  {
    Quantity_ColorRGBA aColor;
    if (myColorTool->GetColor(theApplied, XCAFDoc_ColorGen, aColor))
    {
      aStyle.SetColorCurv(aColor.GetRGB());
      aStyle.SetColorSurf(aColor);
    }
    if (myColorTool->GetColor(theApplied, XCAFDoc_ColorSurf, aColor))
    {
      aStyle.SetColorSurf(aColor);
    }
    if (myColorTool->GetColor(theApplied, XCAFDoc_ColorCurv, aColor))
    {
      aStyle.SetColorCurv(aColor.GetRGB());
    }
    opencascade::handle<CadCollisionAttribute> aCollision;
    if (theApplied.FindAttribute(CadCollisionAttribute::GetID(), aCollision))
    {
      aStyle.hasCollision = aCollision->Get();
    }
  };

  applyLabel(theRef);
  if (theLabel != theRef)
  {
    applyLabel(theLabel);
  }
  return aStyle;
}
