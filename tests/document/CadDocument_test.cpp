#include "document/CadDocument.h"
#include "document/CadDocumentApplication.h"
#include "support/DocumentTestKit.h"

#include <gtest/gtest.h>

#include <BRep_Tool.hxx>
#include <TColStd_SequenceOfAsciiString.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc.hxx>

#include <functional>
#include <string>
#include <vector>

using namespace DocumentTestKit;

namespace
{
  opencascade::handle<MeshData_Data> texturedMesh()
  {
    opencascade::handle<MeshData_Data> aMesh = TriangleMesh();
    aMesh->Material.MaterialAspect = Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Gold);
    aMesh->Material.TexturePath = "skin.png";
    return aMesh;
  }

  bool hasColor(const TDF_Label& theLabel, XCAFDoc_ColorType theType)
  {
    return theLabel.IsAttribute(XCAFDoc::ColorRefGUID(theType));
  }

  int nbColorRefs(const TDF_Label& theLabel)
  {
    return int(hasColor(theLabel, XCAFDoc_ColorGen)) + int(hasColor(theLabel, XCAFDoc_ColorSurf))
           + int(hasColor(theLabel, XCAFDoc_ColorCurv));
  }

  bool hasShape(const TDF_Label& theLabel)
  {
    TopoDS_Shape aShape;
    return XCAFDoc_ShapeTool::GetShape(theLabel, aShape) && !aShape.IsNull();
  }
}

TEST(CadDocumentTest, FreshDocument)
{
  const opencascade::handle<TDocStd_Application> anApp = CadDocument::CreateXCAFApp();
  ASSERT_TRUE(anApp->IsKind(STANDARD_TYPE(CadDocumentApplication)));
  TColStd_SequenceOfAsciiString aFormats;
  anApp->ReadingFormats(aFormats);
  EXPECT_EQ(3, aFormats.Length());

  const opencascade::handle<CadDocument> aDoc = new CadDocument(anApp);
  EXPECT_STREQ("CadDocument", aDoc->DynamicType()->Name());
  ASSERT_FALSE(aDoc->Document().IsNull());
  EXPECT_EQ(10, aDoc->Document()->GetUndoLimit());
  EXPECT_EQ(TCollection_ExtendedString("BinXCAF"), aDoc->Document()->StorageFormat());
  EXPECT_FALSE(aDoc->HasShapes());
  EXPECT_EQ(0, aDoc->Metadata()->Extent());
  EXPECT_EQ(0, aDoc->Lights().Length());
  EXPECT_FALSE(aDoc->HasMeshSummary());
  for (int anIndex = -1; anIndex <= 3; ++anIndex)
  {
    EXPECT_FALSE(aDoc->MeshSummaryFlag(anIndex));
  }
  EXPECT_EQ(0, aDoc->NodalPropertyList().Length());
  EXPECT_EQ(0, aDoc->ElementalPropertyList().Length());

  const CafShapeStyle& aStyle = aDoc->DefaultStyle();
  EXPECT_EQ(Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_GRAY80), 1.0f), aStyle.GetColorSurfRGBA());
  EXPECT_EQ(Quantity_Color(Quantity_NOC_GRAY80), aStyle.GetColorCurv());
  EXPECT_TRUE(aStyle.IsSetColorSurf());
  EXPECT_TRUE(aStyle.IsSetColorCurv());
  EXPECT_STREQ("Default", aStyle.material.StringName().ToCString());
  EXPECT_TRUE(aStyle.texturePath.IsEmpty());
  EXPECT_FALSE(aStyle.isDrawnSelected);
  EXPECT_TRUE(aStyle.hasCollision);
  EXPECT_FALSE(aStyle.hasMeshProperties);

  EXPECT_STREQ("0:1:4", aDoc->DimTolEntry().ToCString());
  EXPECT_STREQ("0:1:7", aDoc->ViewEntry().ToCString());
}

// The application holds its open documents and they hold it: a document that
// is not closed keeps both, and its whole label tree, alive for good.
TEST(CadDocumentTest, DestructionClosesTheDocument)
{
  const opencascade::handle<TDocStd_Application> anApp = CadDocument::CreateXCAFApp();
  opencascade::handle<TDocStd_Document> aTDoc;
  {
    const opencascade::handle<CadDocument> aDoc = new CadDocument(anApp);
    AddPart(aDoc, Box(1.0));
    aDoc->NewDocument();
    AddPart(aDoc, Box(1.0));
    EXPECT_EQ(1, anApp->NbDocuments());
    aTDoc = aDoc->Document();
  }
  EXPECT_EQ(0, anApp->NbDocuments());
  ASSERT_FALSE(aTDoc.IsNull());
  EXPECT_FALSE(aTDoc->IsOpened());
  EXPECT_EQ(0, TDF_Tool::NbAttributes(aTDoc->Main().Root()));
}

// NewDocument leaves one empty document with undo limit 10; the shared
// metadata map is emptied in place so that its holders see the change.
TEST(CadDocumentTest, NewDocumentEmptiesEverything)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const opencascade::handle<CadDocument::SharedMetadataMap> aMap = aDoc->Metadata();
  AddPart(aDoc, Box(1.0));
  ASSERT_TRUE(aDoc->HasShapes());
  aMap->Add(CadDocument::MetadataKeyName(CadDocument::MetadataKey_FilePath),
            new TCollection_HAsciiString("/tmp/a.step"));
  aDoc->Lights().Append(new CadLightsConfig());
  aDoc->Document()->OpenCommand();
  AddPart(aDoc, Box(2.0));

  for (int aRound = 0; aRound < 2; ++aRound)
  {
    SCOPED_TRACE(aRound);
    const opencascade::handle<TDocStd_Document> anOld = aDoc->Document();
    aDoc->NewDocument();
    ASSERT_FALSE(aDoc->Document().IsNull());
    EXPECT_NE(anOld, aDoc->Document());
    EXPECT_EQ(10, aDoc->Document()->GetUndoLimit());
    EXPECT_FALSE(aDoc->Document()->HasOpenCommand());
    EXPECT_FALSE(aDoc->HasShapes());
    EXPECT_EQ(aMap, aDoc->Metadata());
    EXPECT_EQ(0, aMap->Extent());
    EXPECT_EQ(0, aDoc->Lights().Length());
  }
  // the new document is usable
  AddPart(aDoc, Box(1.0));
  EXPECT_TRUE(aDoc->HasShapes());
}

// Without an application (its creation failed) the document stays null and
// nothing that reaches for it may crash.
TEST(CadDocumentTest, NullApplicationLeavesNullDocument)
{
  const opencascade::handle<CadDocument> aDoc = new CadDocument(opencascade::handle<TDocStd_Application>());
  EXPECT_TRUE(aDoc->Document().IsNull());
  aDoc->NewDocument();
  EXPECT_TRUE(aDoc->Document().IsNull());
  EXPECT_TRUE(aDoc->ShapeTool().IsNull());
  EXPECT_TRUE(aDoc->ColorTool().IsNull());
  EXPECT_TRUE(aDoc->DimTolTool().IsNull());
  EXPECT_TRUE(aDoc->ViewTool().IsNull());
  EXPECT_TRUE(aDoc->DimTolEntry().IsEmpty());
  EXPECT_TRUE(aDoc->ViewEntry().IsEmpty());
  EXPECT_FALSE(aDoc->HasShapes());

  // a label of another document
  const opencascade::handle<CadDocument> anOther = NewDocument();
  const TDF_Label aLabel = AddPart(anOther, Box(1.0));
  EXPECT_FALSE(aDoc->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), true));
  aDoc->DeleteShape(aLabel, true);
  EXPECT_TRUE(hasShape(aLabel));
}

TEST(CadDocumentTest, MetadataKeyNames)
{
  const std::vector<std::string> aNames = {
    "File path",     "Author",   "Originating system",   "Organization",
    "Pre-processor", "Comments", "Overall nodes number", "Overall elements number",
    "Nb. LODs"};
  ASSERT_EQ(size_t(CadDocument::MetadataKey_NB), aNames.size());
  for (size_t anIndex = 0; anIndex < aNames.size(); ++anIndex)
  {
    EXPECT_EQ(aNames[anIndex], CadDocument::MetadataKeyName(CadDocument::MetadataKey(anIndex)));
  }
  EXPECT_STREQ("", CadDocument::MetadataKeyName(CadDocument::MetadataKey_NB));
  EXPECT_STREQ("", CadDocument::MetadataKeyName(CadDocument::MetadataKey(-1)));
}

TEST(CadDocumentTest, DefineChildId)
{
  const Assembly anAsm = MakeAssembly();
  const TCollection_AsciiString aRootId = CadDocument::DefineChildId(anAsm.Root, "");
  EXPECT_EQ(Entry(anAsm.Root) + ".", aRootId.ToCString());
  const TCollection_AsciiString aSubId = CadDocument::DefineChildId(anAsm.RootSub, aRootId);
  EXPECT_EQ(Entry(anAsm.Root) + ".\n" + Entry(anAsm.RootSub) + ".", aSubId.ToCString());
  const TCollection_AsciiString aLeafId = CadDocument::DefineChildId(anAsm.SubPart, aSubId);
  EXPECT_EQ(std::string(aSubId.ToCString()) + "\n" + Entry(anAsm.SubPart) + ".", aLeafId.ToCString());
}

TEST(CadDocumentTest, ReadNameAttributeGivesUtf8)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const TDF_Label aNamed = AddPart(aDoc, Box(1.0));
  const TDF_Label aPlain = AddPart(aDoc, Box(2.0));
  aPlain.ForgetAttribute(TDataStd_Name::GetID());
  const char* aUtf8 = "Geh\xC3\xA4use \xE2\x84\x96"
                      "7 \xE9\x83\xA8\xE5\x93\x81";
  TDataStd_Name::Set(aNamed, TCollection_ExtendedString(aUtf8, true));
  EXPECT_STREQ(aUtf8, CadDocument::ReadNameAttribute(aNamed).ToCString());
  EXPECT_TRUE(CadDocument::ReadNameAttribute(aPlain).IsEmpty());
  EXPECT_TRUE(CadDocument::ReadNameAttribute(TDF_Label()).IsEmpty());
}

// Only the first face decides; the out shape is always the label's shape.
TEST(CadDocumentTest, IsMeshShapeLooksAtFirstFace)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const opencascade::handle<MeshData_Data> aFirstMesh = texturedMesh();
  struct Case
  {
    const char* Name;
    TDF_Label Label;
    bool IsMesh;
    bool HasShape;
  };
  const TDF_Label anEmpty = aDoc->Document()->Main().FindChild(20);
  const std::vector<Case> aCases = {
    {"null label", TDF_Label(), false, false},
    {"label without shape", anEmpty, false, false},
    {"exact box", AddPart(aDoc, Box(1.0)), false, true},
    {"no faces", AddPart(aDoc, Compound({})), false, true},
    {"mesh face first", AddPart(aDoc, Compound({MeshFace(aFirstMesh), Box(1.0)})), true, true},
    {"exact face first", AddPart(aDoc, Compound({Box(1.0), MeshFace()})), false, true},
    {"two mesh faces", AddPart(aDoc, Compound({MeshFace(aFirstMesh), MeshFace()})), true, true},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    TopoDS_Shape aShape = Box(5.0);
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    EXPECT_EQ(aCase.IsMesh, CadDocument::IsMeshShape(aCase.Label, aShape, aMesh));
    EXPECT_EQ(aCase.IsMesh, !aMesh.IsNull());
    EXPECT_EQ(aCase.HasShape, !aShape.IsNull());
    if (aCase.IsMesh)
    {
      EXPECT_EQ(aFirstMesh, aMesh);
    }
  }
}

TEST(CadDocumentTest, HasShapesNeedsAFreeTopLevelShape)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  EXPECT_FALSE(aDoc->HasShapes());
  aDoc->ShapeTool()->NewShape(); // an empty compound counts as a shape
  EXPECT_TRUE(aDoc->HasShapes());

  const Assembly anAsm = MakeAssembly();
  EXPECT_TRUE(anAsm.Doc->HasShapes());
  anAsm.Doc->DeleteShape(anAsm.Root, true);
  EXPECT_FALSE(anAsm.Doc->HasShapes());
}

// SetColor leaves one generic colour (or none) on the label and removes the
// overrides of its faces and edges and the materials of its meshes.
TEST(CadDocumentTest, SetColor)
{
  struct Case
  {
    const char* Name;
    std::function<TDF_Label(const opencascade::handle<CadDocument>&)> Make;
    bool ToSet;
    bool Result;
  };
  const auto aBare = [](const opencascade::handle<CadDocument>& d) { return AddPart(d, Box(1.0)); };
  const auto aGeneric = [](const opencascade::handle<CadDocument>& d)
  {
    const TDF_Label aLabel = AddPart(d, Box(1.0));
    d->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_BLUE1), XCAFDoc_ColorGen);
    return aLabel;
  };
  const auto aSubShapes = [](const opencascade::handle<CadDocument>& d)
  {
    const TopoDS_Shape aBox = Box(1.0);
    const TDF_Label aLabel = AddPart(d, aBox);
    d->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_BLUE1), XCAFDoc_ColorSurf);
    int aCount = 0;
    for (TopExp_Explorer aFaceIt(aBox, TopAbs_FACE); aFaceIt.More() && aCount < 3; aFaceIt.Next(), ++aCount)
    {
      const TDF_Label aSub = d->ShapeTool()->AddSubShape(aLabel, aFaceIt.Current());
      d->ColorTool()->SetColor(aSub, Quantity_Color(Quantity_NOC_GREEN),
                               aCount == 0 ? XCAFDoc_ColorGen : XCAFDoc_ColorSurf);
    }
    const TDF_Label anEdge = d->ShapeTool()->AddSubShape(aLabel, TopExp_Explorer(aBox, TopAbs_EDGE).Current());
    d->ColorTool()->SetColor(anEdge, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorCurv);
    return aLabel;
  };
  const auto anEdgeOnly = [](const opencascade::handle<CadDocument>& d)
  {
    const TopoDS_Shape aBox = Box(1.0);
    const TDF_Label aLabel = AddPart(d, aBox);
    const TDF_Label anEdge = d->ShapeTool()->AddSubShape(aLabel, TopExp_Explorer(aBox, TopAbs_EDGE).Current());
    d->ColorTool()->SetColor(anEdge, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorCurv);
    return aLabel;
  };
  const auto aMeshes = [](const opencascade::handle<CadDocument>& d) {
    return AddPart(d, Compound({MeshFace(texturedMesh()), MeshFace(texturedMesh())}));
  };
  const auto aLabelOnly = [](const opencascade::handle<CadDocument>& d)
  {
    const TDF_Label aLabel = d->Document()->Main().FindChild(30);
    d->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorCurv);
    return aLabel;
  };

  const std::vector<Case> aCases = {
    {"bare part, set", aBare, true, true},
    {"bare part, unset", aBare, false, false},
    {"generic colour, set", aGeneric, true, true},
    {"generic colour, unset", aGeneric, false, true},
    {"face and edge colours, set", aSubShapes, true, true},
    {"face and edge colours, unset", aSubShapes, false, true},
    {"edge colour only, unset", anEdgeOnly, false, true},
    {"mesh materials, set", aMeshes, true, true},
    {"mesh materials, unset", aMeshes, false, false}, // a reset material is no change
    {"label without shape, unset", aLabelOnly, false, true},
  };

  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const opencascade::handle<CadDocument> aDoc = NewDocument();
    const TDF_Label aLabel = aCase.Make(aDoc);
    EXPECT_EQ(aCase.Result, aDoc->SetColor(aLabel, Quantity_Color(Quantity_NOC_YELLOW), aCase.ToSet));

    EXPECT_EQ(aCase.ToSet ? 1 : 0, nbColorRefs(aLabel));
    Quantity_Color aColor;
    EXPECT_EQ(aCase.ToSet, aDoc->ColorTool()->GetColor(aLabel, XCAFDoc_ColorGen, aColor));
    if (aCase.ToSet)
    {
      EXPECT_EQ(Quantity_Color(Quantity_NOC_YELLOW), aColor);
    }
    for (TDF_ChildIterator aChildIt(aLabel, true); aChildIt.More(); aChildIt.Next())
    {
      EXPECT_EQ(0, nbColorRefs(aChildIt.Value())) << Entry(aChildIt.Value());
    }
    TopoDS_Shape aShape;
    XCAFDoc_ShapeTool::GetShape(aLabel, aShape);
    for (TopExp_Explorer aFaceIt(aShape, TopAbs_FACE); aFaceIt.More(); aFaceIt.Next())
    {
      TopLoc_Location aLoc;
      const opencascade::handle<MeshData_Data> aMesh =
        opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIt.Current()), aLoc));
      if (!aMesh.IsNull())
      {
        EXPECT_EQ(Graphic3d_NameOfMaterial_DEFAULT, aMesh->Material.MaterialAspect.Name());
        EXPECT_TRUE(aMesh->Material.TexturePath.IsEmpty());
      }
    }
  }

  const opencascade::handle<CadDocument> aDoc = NewDocument();
  EXPECT_FALSE(aDoc->SetColor(TDF_Label(), Quantity_Color(Quantity_NOC_YELLOW), true));
}

// Deleting a part used by the only component of an assembly removes that
// assembly too; deleting an instance removes the part it refers to.
TEST(CadDocumentTest, DeleteShape)
{
  {
    SCOPED_TRACE("part of a one-component assembly");
    const opencascade::handle<CadDocument> aDoc = NewDocument();
    const TDF_Label aPart = AddPart(aDoc, Box(1.0));
    const TDF_Label anAsm = AddAssembly(aDoc);
    const TDF_Label aKept = AddPart(aDoc, Box(2.0));
    aDoc->ShapeTool()->AddComponent(anAsm, aPart, TopLoc_Location());
    aDoc->ShapeTool()->UpdateAssemblies();

    aDoc->DeleteShape(aPart, true);
    EXPECT_FALSE(hasShape(aPart));
    EXPECT_FALSE(hasShape(anAsm));
    EXPECT_TRUE(hasShape(aKept));
    TDF_LabelSequence aFree;
    aDoc->ShapeTool()->GetFreeShapes(aFree);
    ASSERT_EQ(1, aFree.Length());
    EXPECT_EQ(aKept, aFree.First());
  }
  {
    SCOPED_TRACE("instance in a shared assembly");
    const Assembly anAsm = MakeAssembly();
    anAsm.Doc->DeleteShape(anAsm.RootSub, true);
    EXPECT_FALSE(XCAFDoc_ShapeTool::IsComponent(anAsm.RootSub));
    EXPECT_FALSE(hasShape(anAsm.Sub));
    EXPECT_FALSE(hasShape(anAsm.Other));
    EXPECT_TRUE(hasShape(anAsm.Root));
    EXPECT_EQ(1, XCAFDoc_ShapeTool::NbComponents(anAsm.Root));
  }
  {
    SCOPED_TRACE("null label");
    const Assembly anAsm = MakeAssembly();
    anAsm.Doc->DeleteShape(TDF_Label(), true);
    EXPECT_TRUE(hasShape(anAsm.Root));
  }
}

// A reference cycle below the deleted shape (malformed file) must not send
// the removal into endless recursion.
TEST(CadDocumentTest, DeleteShapeTerminatesOnReferenceCycles)
{
  const opencascade::handle<CadDocument> aDoc = NewDocument();
  const opencascade::handle<XCAFDoc_ShapeTool> aTool = aDoc->ShapeTool();
  const TDF_Label aPart = AddPart(aDoc, Box(1.0));
  const TDF_Label aTop = AddAssembly(aDoc);
  const TDF_Label aFirst = AddAssembly(aDoc);
  const TDF_Label aSecond = AddAssembly(aDoc);
  aTool->AddComponent(aTop, aFirst, TopLoc_Location());
  aTool->AddComponent(aFirst, aSecond, TopLoc_Location());
  aTool->AddComponent(aFirst, aPart, TopLoc_Location());
  aTool->AddComponent(aSecond, aFirst, TopLoc_Location());

  aDoc->DeleteShape(aTop, false);
  EXPECT_FALSE(hasShape(aTop));
  EXPECT_EQ(0, XCAFDoc_ShapeTool::NbComponents(aFirst));
  EXPECT_EQ(0, XCAFDoc_ShapeTool::NbComponents(aSecond));
}
