#include "viewer/OcctContext.h"

#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"
#include "viewer/CafShapeDrawer.h"
#include "viewer/OcctDisplayMode.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Printer.hxx>
#include <Message_PrinterToReport.hxx>
#include <SelectMgr_SelectionManager.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

#include <functional>

namespace
{
  typedef ViewerTestKit::Scene<OcctContext> Scene;

  //! Counts what the context asks of an object.
  class CountingObject : public AIS_InteractiveObject
  {
  public:
    int NbCompute = 0;
    int NbSelection = 0;
    int NbHilightSelected = 0;
    std::function<void()> OnHilightSelected;

    void Compute(const Handle(PrsMgr_PresentationManager)&, const Handle(Prs3d_Presentation)&,
                 const Standard_Integer) override
    {
      ++NbCompute;
    }
    void ComputeSelection(const Handle(SelectMgr_Selection)&, const Standard_Integer) override { ++NbSelection; }
    void HilightSelected(const Handle(PrsMgr_PresentationManager)&, const SelectMgr_SequenceOfOwner&) override
    {
      ++NbHilightSelected;
      if (OnHilightSelected)
      {
        OnHilightSelected();
      }
    }
  };

  //! Captures failure messages sent to OCCT's default messenger.
  class FailCatcher : public Message_Printer
  {
  public:
    std::vector<std::string> Fails;
    FailCatcher() { Message::DefaultMessenger()->AddPrinter(this); }
    ~FailCatcher() override {}
    void Detach() { Message::DefaultMessenger()->RemovePrinter(this); }

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      if (theGravity == Message_Fail)
      {
        const_cast<FailCatcher*>(this)->Fails.push_back(theString.ToCString());
      }
    }
  };

  Handle(MeshData_Data) twoTriangles()
  {
    return ViewerTestKit::MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, -1}, {0, 2, 3, -1}});
  }

  //! Parts of one document, shown through the context.
  struct Parts
  {
    Handle(CadDocument) Doc = ViewerTestKit::NewDocument();

    Handle(CafShapeOwner) Add(const TopoDS_Shape& theShape, Quantity_NameOfColor theColor = Quantity_NOC_RED)
    {
      const TDF_Label aLabel = ViewerTestKit::AddPart(Doc, theShape);
      Doc->ColorTool()->SetColor(aLabel, Quantity_Color(theColor), XCAFDoc_ColorSurf);
      return ViewerTestKit::PartOwner(Doc, aLabel);
    }

    //! A part displayed through the context and its first pass.
    Handle(CafShapeOwner) Show(const Handle(OcctContext)& theCtx, const TopoDS_Shape& theShape)
    {
      Handle(CafShapeOwner) anOwner = Add(theShape);
      theCtx->EntityDisplay(anOwner);
      theCtx->PendingUpdatePerform();
      return anOwner;
    }
  };

  Handle(CafShapePrs) prsOf(const Handle(CafShapeOwner)& theOwner)
  {
    return Handle(CafShapePrs)::DownCast(theOwner->Selectable());
  }

  //! Whether the sensitives of the owner are active in the presentation's selection.
  bool isPickable(const Handle(CafShapeOwner)& theOwner)
  {
    const Handle(CafShapePrs) aPrs = prsOf(theOwner);
    if (aPrs.IsNull() || aPrs->Selection(CafShapePrs::CafSelMode_Geometry).IsNull())
    {
      return false;
    }
    bool isActive = false;
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(
           aPrs->Selection(CafShapePrs::CafSelMode_Geometry)->Entities());
         anIter.More(); anIter.Next())
    {
      if (anIter.Value()->BaseSensitive()->OwnerId() == theOwner)
      {
        isActive = isActive || anIter.Value()->IsActiveForSelection();
      }
    }
    return isActive;
  }

  //! Vertices of all triangle arrays of a presentation.
  int triangleVertices(const Handle(Prs3d_Presentation)& thePrs)
  {
    int aCount = 0;
    for (const PrsInspect::Group& aGroup : PrsInspect::Groups(thePrs))
    {
      for (const PrsInspect::Array& anArray : aGroup.Arrays)
      {
        aCount += anArray.Type == Graphic3d_TOPA_TRIANGLES ? anArray.NbVertices : 0;
      }
    }
    return aCount;
  }

  int nbTriangleArrays(const Handle(Prs3d_Presentation)& thePrs)
  {
    return thePrs.IsNull() ? 0 : PrsInspect::Count(PrsInspect::Groups(thePrs), Graphic3d_TOPA_TRIANGLES);
  }
}

TEST(OcctContext, PendingFlagsAccumulateAndApplyInOnePass)
{
  Scene aScene;
  Handle(CountingObject) anObject = new CountingObject();
  aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_RecomputePrs);
  aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_UpdateHighlight);
  EXPECT_EQ(1, aScene.Ctx->NbPendingUpdates());
  EXPECT_EQ(0x06, aScene.Ctx->PendingUpdateFlags(anObject));
  aScene.Ctx->PendingUpdateRemove(anObject);
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());
  aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_RecomputePrs);
  aScene.Ctx->PendingUpdateClear();
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(0, anObject->NbCompute);

  // Display with both recomputations asked: displayed once, nothing recomputed.
  aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_Display | OcctUpdateFlags_RecomputePrs
                                           | OcctUpdateFlags_RecomputeSelection);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(anObject));
  EXPECT_EQ(1, anObject->NbCompute);
  EXPECT_EQ(1, anObject->NbSelection);
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());

  struct Case
  {
    int Flags;
    int Compute, Selection, Hilight; // increments
  };
  const Case aCases[] = {
    {OcctUpdateFlags_RecomputePrs, 1, 0, 0},
    {OcctUpdateFlags_RecomputeSelection, 0, 1, 0},
    {OcctUpdateFlags_UpdateHighlight, 0, 0, 1},
    {0x0E, 1, 1, 1},
    {0x01 | 0x10, 0, 0, 0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Flags);
    const int aCompute = anObject->NbCompute, aSelection = anObject->NbSelection,
              aHilight = anObject->NbHilightSelected;
    aScene.Ctx->PendingUpdateAdd(anObject, aCase.Flags);
    aScene.Ctx->PendingUpdatePerform();
    EXPECT_EQ(aCase.Compute, anObject->NbCompute - aCompute);
    EXPECT_EQ(aCase.Selection, anObject->NbSelection - aSelection);
    EXPECT_EQ(aCase.Hilight, anObject->NbHilightSelected - aHilight);
  }

  // An entry added while the pass runs waits for the next pass.
  anObject->OnHilightSelected = [&]() { aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_RecomputePrs); };
  aScene.Ctx->PendingUpdateAdd(anObject, OcctUpdateFlags_UpdateHighlight);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(OcctUpdateFlags_RecomputePrs, aScene.Ctx->PendingUpdateFlags(anObject));
  anObject->OnHilightSelected = nullptr;
}

TEST(OcctContext, EntityDisplayShowsAtTheNextPass)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aBox = aParts.Add(ViewerTestKit::Box(1.0, 0.1));
  aScene.Ctx->EntityDisplay(aBox);
  const Handle(CafShapePrs) aPrs = prsOf(aBox);
  ASSERT_FALSE(aPrs.IsNull());
  EXPECT_EQ(aScene.Ctx, aPrs->GetContext());
  EXPECT_EQ(PrsMgr_DisplayStatus_Erased, aScene.Ctx->DisplayStatus(aPrs));
  EXPECT_FALSE(aScene.Ctx->IsDisplayed(aPrs));
  EXPECT_EQ(OcctUpdateFlags_Display, aScene.Ctx->PendingUpdateFlags(aPrs));

  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(aPrs));
  EXPECT_TRUE(aScene.Ctx->SelectionManager()->IsActivated(aPrs, CafShapePrs::CafSelMode_Geometry));
  EXPECT_TRUE(isPickable(aBox));

  // The same style again: nothing to do.
  aScene.Ctx->EntityDisplay(aBox);
  EXPECT_EQ(aPrs, prsOf(aBox));
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());

  // Ignored: null and foreign owners.
  aScene.Ctx->EntityDisplay(Handle(SelectMgr_EntityOwner)());
  aScene.Ctx->EntityDisplay(new SelectMgr_EntityOwner());
  aScene.Ctx->EntityRemove(Handle(SelectMgr_EntityOwner)());
  aScene.Ctx->EntityRemove(new SelectMgr_EntityOwner(aPrs));
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());
  EXPECT_EQ(1, aPrs->Owners().Length());
}

TEST(OcctContext, RecolouredPartMovesToANewPresentation)
{
  Scene aScene;
  Parts aParts;
  // A part alone in its presentation.
  Handle(CafShapeOwner) aLone = aParts.Show(aScene.Ctx, ViewerTestKit::Box(1.0, 0.1));
  const Handle(CafShapePrs) aLonePrs = prsOf(aLone);

  aLone->label->Style.SetColorSurf(Quantity_Color(Quantity_NOC_BLUE1));
  aScene.Ctx->EntityDisplay(aLone);
  EXPECT_NE(aLonePrs, prsOf(aLone));
  EXPECT_FALSE(aScene.Ctx->IsDisplayed(aLonePrs));
  EXPECT_EQ(PrsMgr_DisplayStatus_None, aScene.Ctx->DisplayStatus(aLonePrs)); // removed
  EXPECT_EQ(0, aScene.Ctx->PendingUpdateFlags(aLonePrs));

  // A part leaving a presentation that keeps other parts: 0x0E for it.
  Handle(CafShapeOwner) aFirst = aParts.Add(ViewerTestKit::Box(2.0, 0.1));
  Handle(CafShapeOwner) aSecond = aParts.Add(ViewerTestKit::Box(3.0, 0.1));
  Handle(CafShapePrs) aShared =
    new CafShapePrs(aFirst->label->Style, OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
  aShared->AddEntity(aFirst);
  aShared->AddEntity(aSecond);
  aScene.Ctx->Display(aShared, false);
  aSecond->label->Style.SetColorSurf(Quantity_Color(Quantity_NOC_GREEN));
  aScene.Ctx->EntityDisplay(aSecond);
  EXPECT_EQ(0x0E, aScene.Ctx->PendingUpdateFlags(aShared));
  EXPECT_EQ(1, aShared->Owners().Length());
  EXPECT_EQ(OcctUpdateFlags_Display, aScene.Ctx->PendingUpdateFlags(prsOf(aSecond)));
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(prsOf(aSecond)));
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(aShared));
}

TEST(OcctContext, HidingTheLastPartErasesShowingRedisplays)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aFirst = aParts.Add(ViewerTestKit::Box(1.0, 0.1));
  Handle(CafShapeOwner) aSecond = aParts.Add(ViewerTestKit::Box(2.0, 0.1));
  Handle(CafShapePrs) aPrs =
    new CafShapePrs(aFirst->label->Style, OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
  aPrs->AddEntity(aFirst);
  aPrs->AddEntity(aSecond);
  aScene.Ctx->Display(aPrs, false);
  EXPECT_TRUE(isPickable(aFirst));

  aScene.Ctx->SetEntityVisibility(aFirst, false);
  EXPECT_FALSE(aFirst->label->Style.IsVisible());
  EXPECT_EQ(OcctUpdateFlags_GroupVisibility, aScene.Ctx->PendingUpdateFlags(aPrs));
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(aPrs));
  EXPECT_FALSE(isPickable(aFirst));
  EXPECT_TRUE(isPickable(aSecond));
  EXPECT_EQ(1, aPrs->Shape().NbChildren());

  // A recomputed selection keeps the hidden part unpickable.
  aScene.Ctx->PendingUpdateAdd(aPrs, 0x0E);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_FALSE(isPickable(aFirst));
  EXPECT_TRUE(isPickable(aSecond));

  aScene.Ctx->SetEntityVisibility(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_FALSE(aScene.Ctx->IsDisplayed(aPrs));

  aScene.Ctx->SetEntityVisibility(aSecond, true);
  aScene.Ctx->SetEntityVisibility(aSecond, true); // unchanged: no entry change
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->IsDisplayed(aPrs));
  EXPECT_TRUE(isPickable(aSecond));
  EXPECT_FALSE(isPickable(aFirst));
}

TEST(OcctContext, SelectedStateAndWrongSelectable)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aBox = aParts.Show(aScene.Ctx, ViewerTestKit::Box(1.0, 0.1));

  EXPECT_FALSE(aScene.Ctx->SetSelectedState(Handle(SelectMgr_EntityOwner)(), true));
  EXPECT_FALSE(aScene.Ctx->SetSelectedState(new CafShapeOwner(new CafLabel(), TopoDS_Shape(), 4), true));
  EXPECT_TRUE(aScene.Ctx->SetSelectedState(aBox, true));
  EXPECT_TRUE(aBox->IsSelected());
  EXPECT_EQ(1, aScene.Ctx->NbSelected());
  EXPECT_FALSE(aScene.Ctx->SetSelectedState(aBox, true));
  EXPECT_EQ(1, aScene.Ctx->NbSelected());
  // The highlight is drawn at the next pass.
  EXPECT_NE(0, aScene.Ctx->PendingUpdateFlags(prsOf(aBox)) & OcctUpdateFlags_UpdateHighlight);
  EXPECT_TRUE(aScene.Ctx->SetSelectedState(aBox, false));
  EXPECT_FALSE(aBox->IsSelected());
  EXPECT_FALSE(aScene.Ctx->SetSelectedState(aBox, false));

  // A selected part moving to a new presentation stays selected.
  EXPECT_TRUE(aScene.Ctx->SetSelectedState(aBox, true));
  aBox->label->Style.SetColorSurf(Quantity_Color(Quantity_NOC_BLUE1));
  aScene.Ctx->EntityDisplay(aBox);
  EXPECT_TRUE(aBox->IsSelected());
  EXPECT_EQ(1, aScene.Ctx->NbSelected());

  // An owner whose selectable is not a shape presentation: reported, nothing changes.
  Handle(AIS_Shape) aForeign = new AIS_Shape(ViewerTestKit::Box(1.0));
  Handle(CafShapeOwner) aStray = aParts.Add(ViewerTestKit::Box(5.0, 0.1));
  aStray->SetSelectable(aForeign);
  FailCatcher* aCatcher = new FailCatcher();
  Handle(Message_Printer) aKeep = aCatcher;
  aScene.Ctx->EntityRemove(aStray);
  aCatcher->Detach();
  ASSERT_EQ(1u, aCatcher->Fails.size());
  EXPECT_EQ("Internal error! Wrong selectable within OcctContext::entityRemove()", aCatcher->Fails[0]);
  EXPECT_EQ(aForeign.get(), aStray->Selectable().get());
}

TEST(OcctContext, SelectionHighlightFollowsSelectedShownParts)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aFirst = aParts.Add(MeshData_Data::MakeFace(twoTriangles()));
  Handle(CafShapeOwner) aSecond = aParts.Add(MeshData_Data::MakeFace(twoTriangles()));
  Handle(CafShapePrs) aPrs =
    new CafShapePrs(aFirst->label->Style, OcctPrsDataSource_Mesh, CafShapePrs::CafSelMode_Geometry);
  aPrs->AddEntity(aFirst);
  aPrs->AddEntity(aSecond);
  aScene.Ctx->Display(aPrs, false);
  const Handle(PrsMgr_PresentationManager)& aPm = aScene.Ctx->MainPrsMgr();

  aScene.Ctx->SetSelectedState(aFirst, true);
  aScene.Ctx->SetSelectedState(aSecond, true);
  aScene.Ctx->PendingUpdatePerform();
  Handle(Prs3d_Presentation) aSelPrs = aPrs->GetSelectPresentation(aPm);
  EXPECT_TRUE(aSelPrs->IsDisplayed());
  EXPECT_EQ(1, nbTriangleArrays(aSelPrs));
  EXPECT_TRUE(aFirst->isSelectionDrawn);

  // Selecting a hidden part changes nothing in the highlight.
  aScene.Ctx->SetSelectedState(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->SetEntityVisibility(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  const int aNbGroups = aSelPrs->NumberOfGroups();
  aScene.Ctx->SetSelectedState(aSecond, true);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(aNbGroups, aSelPrs->NumberOfGroups());

  // Deselecting a part whose highlight was drawn before it was hidden rebuilds.
  aScene.Ctx->SetSelectedState(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->SetEntityVisibility(aSecond, true);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->SetSelectedState(aSecond, true);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(8, triangleVertices(aSelPrs));
  aScene.Ctx->SetEntityVisibility(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(8, triangleVertices(aSelPrs)); // hiding alone does not touch the highlight
  aScene.Ctx->SetSelectedState(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(4, triangleVertices(aSelPrs));

  // Deselecting all: the highlight is rebuilt empty and erased.
  aScene.Ctx->SetSelectedState(aFirst, false);
  aScene.Ctx->SetSelectedState(aSecond, false);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_EQ(0, aSelPrs->NumberOfGroups());
  EXPECT_FALSE(aSelPrs->IsDisplayed());
}

TEST(OcctContext, SelectedVolumeMeshWithoutSurfaceIsHighlighted)
{
  Scene aScene;
  Parts aParts;
  Handle(MeshData_VolumeData) aTets = ViewerTestKit::Tetrahedron();
  MeshData_VolumeData::Tetrahedron aSecond;
  aSecond[0] = 1;
  aSecond[1] = 2;
  aSecond[2] = 0;
  aSecond[3] = 3;
  aTets->Tetrahedra.Append(aSecond);
  Handle(CafShapeOwner) anOwner = aParts.Add(MeshData_Data::MakeFace(aTets));
  ASSERT_EQ(OcctPrsDataSource_VolumeMesh, anOwner->label->DataSource);
  aScene.Ctx->EntityDisplay(anOwner);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->SetSelectedState(anOwner, true);
  aScene.Ctx->PendingUpdatePerform();
  const Handle(Prs3d_Presentation) aSelPrs = prsOf(anOwner)->GetSelectPresentation(aScene.Ctx->MainPrsMgr());
  EXPECT_EQ(1, nbTriangleArrays(aSelPrs));
  EXPECT_TRUE(aSelPrs->IsDisplayed());
}

TEST(OcctContext, HighlightsNeverRemeshTheDocument)
{
  Scene aScene;
  Parts aParts;
  // A coarse mesh of a curved part: the highlight style's deflection would
  // ask for a finer one.
  const TopoDS_Shape aCylinder = BRepPrimAPI_MakeCylinder(50.0, 100.0).Shape();
  BRepMesh_IncrementalMesh(aCylinder, 20.0);
  for (TopExp_Explorer aFaceIt(aCylinder, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
  {
    TopLoc_Location aFaceLoc;
    BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aFaceLoc)->Deflection(20.0);
  }
  Handle(CafShapeOwner) anOwner = aParts.Add(aCylinder);
  TopLoc_Location aLoc;
  const TopoDS_Face aFace = TopoDS::Face(TopExp_Explorer(aCylinder, TopAbs_FACE).Current());
  const Handle(Poly_Triangulation) aBefore = BRep_Tool::Triangulation(aFace, aLoc);
  ASSERT_FALSE(aBefore.IsNull());
  aScene.Ctx->EntityDisplay(anOwner);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->SetSelectedState(anOwner, true);
  aScene.Ctx->PendingUpdatePerform();
  aScene.Ctx->MainPrsMgr()->BeginImmediateDraw();
  anOwner->HilightWithColor(aScene.Ctx->MainPrsMgr(), aScene.DynamicStyle, 0);
  aScene.DynamicStyle->SetDisplayMode(DisplayMode_SmoothShading);
  anOwner->HilightWithColor(aScene.Ctx->MainPrsMgr(), aScene.DynamicStyle, 0);
  EXPECT_EQ(aBefore, BRep_Tool::Triangulation(aFace, aLoc));
  EXPECT_GT(nbTriangleArrays(prsOf(anOwner)->GetSelectPresentation(aScene.Ctx->MainPrsMgr())), 0);
}

TEST(OcctContext, HoverDrawsThePartInTheHoverMode)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aBox = aParts.Show(aScene.Ctx, ViewerTestKit::Box(1.0, 0.1));
  const Handle(CafShapePrs) aPrs = prsOf(aBox);
  const Handle(PrsMgr_PresentationManager)& aPm = aScene.Ctx->MainPrsMgr();

  // Shaded in mode 2, with the hover style's fill aspect.
  aScene.DynamicStyle->SetDisplayMode(DisplayMode_Shading);
  aPm->BeginImmediateDraw();
  aBox->HilightWithColor(aPm, aScene.DynamicStyle, 0);
  Handle(Prs3d_Presentation) aHover = aPrs->GetHilightPresentation(aPm);
  EXPECT_GT(nbTriangleArrays(aHover), 0);
  EXPECT_EQ(Graphic3d_ZLayerId_Top, aHover->GetZLayer());
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates()); // hover asks for no pending update

  // Mode 0: edges in the first hover style's line colour, width 1, even
  // when a later hover style asks otherwise.
  aScene.DynamicStyle->SetDisplayMode(DisplayMode_Wireframe);
  aBox->HilightWithColor(aPm, aScene.DynamicStyle, 0);
  Handle(OcctHighlightStyle) anOther = new OcctHighlightStyle(aScene.DefaultStyle, true);
  anOther->SetColor(Quantity_NOC_GREEN);
  anOther->SetZLayer(Graphic3d_ZLayerId_Topmost); // re-derives its colours
  anOther->SetDisplayMode(DisplayMode_Wireframe);
  anOther->LineAspect()->SetWidth(3.0);
  aBox->HilightWithColor(aPm, anOther, 0);
  aHover = aPrs->GetHilightPresentation(aPm);
  EXPECT_EQ(Graphic3d_ZLayerId_Topmost, aHover->GetZLayer());
  const std::vector<PrsInspect::Group> aGroups = PrsInspect::Groups(aHover);
  ASSERT_FALSE(aGroups.empty());
  EXPECT_EQ(0, PrsInspect::Count(aGroups, Graphic3d_TOPA_TRIANGLES));
  for (const PrsInspect::Group& aGroup : aGroups)
  {
    for (const PrsInspect::Array& anArray : aGroup.Arrays)
    {
      EXPECT_FLOAT_EQ(1.0f, anArray.Aspect->LineWidth());
      EXPECT_FALSE(anArray.Aspect->ColorRGBA().GetRGB().IsEqual(Quantity_NOC_GREEN));
    }
  }
  aPm->EndImmediateDraw(aScene.Viewer);
}

TEST(OcctContext, DetachingErasesHighlightsAndClearDocumentEmptiesAll)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aBox = aParts.Show(aScene.Ctx, ViewerTestKit::Box(1.0, 0.1));
  const Handle(CafShapePrs) aPrs = prsOf(aBox);
  const Handle(PrsMgr_PresentationManager)& aPm = aScene.Ctx->MainPrsMgr();
  aScene.Ctx->SetSelectedState(aBox, true);
  aScene.Ctx->PendingUpdatePerform();
  aPm->BeginImmediateDraw();
  aBox->HilightWithColor(aPm, aScene.DynamicStyle, 0);
  aPm->EndImmediateDraw(aScene.Viewer);
  Handle(Prs3d_Presentation) aSel = aPrs->GetSelectPresentation(aPm);
  Handle(Prs3d_Presentation) aHover = aPrs->GetHilightPresentation(aPm);
  ASSERT_GT(aSel->NumberOfGroups(), 0);
  ASSERT_GT(aHover->NumberOfGroups(), 0);

  aPrs->SetContext(Handle(AIS_InteractiveContext)());
  EXPECT_EQ(0, aSel->NumberOfGroups());
  EXPECT_FALSE(aSel->IsDisplayed());
  EXPECT_EQ(0, aHover->NumberOfGroups());
  EXPECT_FALSE(aHover->IsDisplayed());
  aPrs->SetContext(aScene.Ctx);

  EXPECT_TRUE(aScene.Ctx->UpdateTextureMaps());

  aScene.Ctx->PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs);
  aScene.Ctx->ClearDocument();
  EXPECT_EQ(0, aScene.Ctx->NbSelected());
  EXPECT_EQ(0, aScene.Ctx->NbPendingUpdates());
  AIS_ListOfInteractive anObjects;
  aScene.Ctx->ObjectsInside(anObjects);
  EXPECT_TRUE(anObjects.IsEmpty());
  EXPECT_FALSE(aScene.Ctx->UpdateTextureMaps());

  // Nothing hovered, selected or shown: the origin, never NaN.
  Handle(V3d_View) aView = new V3d_View(aScene.Viewer);
  const gp_Pnt aCentre = aScene.Ctx->GravityPoint(aView);
  EXPECT_TRUE(aCentre.IsEqual(gp_Pnt(0.0, 0.0, 0.0), 0.0));
  aView->Remove();
}

TEST(OcctContext, SelectedBoxUnitesSelectedParts)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aSmall = aParts.Add(ViewerTestKit::Box(1.0, 0.1));
  Handle(CafShapeOwner) aLarge = aParts.Add(ViewerTestKit::Box(5.0, 0.1));
  aScene.Ctx->EntityDisplay(aSmall);
  aScene.Ctx->EntityDisplay(aLarge);
  aScene.Ctx->PendingUpdatePerform();
  EXPECT_TRUE(aScene.Ctx->BndBoxSelected().IsVoid());
  aScene.Ctx->SetSelectedState(aSmall, true);
  Bnd_Box aBox = aScene.Ctx->BndBoxSelected();
  ASSERT_FALSE(aBox.IsVoid());
  EXPECT_NEAR(1.0, aBox.CornerMax().X(), 1e-6);
  aScene.Ctx->SetSelectedState(aLarge, true);
  aBox = aScene.Ctx->BndBoxSelected();
  EXPECT_NEAR(5.0, aBox.CornerMax().X(), 1e-6);
}

TEST(OcctContext, SelectedLookOfStylesAndItsClearing)
{
  Scene aScene;
  Parts aParts;
  Handle(CafShapeOwner) aBox = aParts.Show(aScene.Ctx, ViewerTestKit::Box(1.0, 0.1));
  const Handle(CafShapePrs) aPrs = prsOf(aBox);
  aScene.Ctx->SetSelectedState(aBox, true);
  // The look follows the selection at the next style dispatch.
  aPrs->SetToDispatchStyles();
  aScene.Ctx->PendingUpdateAdd(aPrs, OcctUpdateFlags_RecomputePrs);
  aScene.Ctx->PendingUpdatePerform();

  // Selected owners are drawn in the lighter look of their style.
  ASSERT_EQ(1, aPrs->CustomAspectsMap().Extent());
  Handle(CafShapeDrawer) aDrawer =
    Handle(CafShapeDrawer)::DownCast(AIS_DataMapOfShapeDrawer::Iterator(aPrs->CustomAspectsMap()).Value());
  EXPECT_TRUE(aDrawer->isDrawnSelected);
  const std::array<double, 3> aLight = ViewerTestKit::Srgb(aDrawer->ShadingAspect()->Aspect()->InteriorColor());
  EXPECT_NEAR(1.0, aLight[0], 1e-3);
  EXPECT_NEAR(0.7, aLight[1], 1e-3);

  aPrs->ClearSelected();
  EXPECT_FALSE(aDrawer->isDrawnSelected);
  EXPECT_TRUE(aDrawer->ShadingAspect()->Aspect()->InteriorColor().IsEqual(Quantity_NOC_RED));
}
