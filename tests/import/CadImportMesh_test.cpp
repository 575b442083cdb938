#include "common/TestShapes.h"
#include "import/mesh/CadImportMesh.h"

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_VolumeData.h"
#include "support/ImportTestSupport.h"

#include <BRep_Builder.hxx>
#include <Message_ProgressScope.hxx>
#include <Quantity_ColorRGBA.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using ImportTest::Metadata;
using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;

namespace
{
  //! A mesh reader whose perform() is the test's lambda.
  class FakeMeshReader : public CadImportMesh
  {
  public:
    typedef std::function<bool(FakeMeshReader&, const Message_ProgressRange&)> Body;

    FakeMeshReader(const Handle(CadDocument)& theDoc, Body theBody)
    : CadImportMesh(theDoc, -1, FileFormat::STL),
      myBody(std::move(theBody))
    {
    }

    void Append(const TopoDS_Shape& theShape) { myResultShapes.Append(theShape); }
    void Bind(const TopoDS_Shape& theShape, const char* theName)
    {
      myNodeAttribs.Bind(theShape, NodeAttribs{theName, "id"});
    }
    void SetAddToDocument(bool theToAdd) { myToAddToDocument = theToAdd; }
    void SetCutByMemory() { myIsCutByMemory = true; }

  protected:
    bool perform(const TCollection_AsciiString&, const Message_ProgressRange& theRange) override
    {
      return myBody(*this, theRange);
    }

  private:
    Body myBody;
  };

  //! A strip of theNbTriangles triangles (or quads) named theName.
  Handle(MeshData_Data) makeMesh(int theNbElems, const char* theName = "", bool theQuads = false)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    aMesh->Name = theName;
    for (int anIndex = 0; anIndex < theNbElems + 2; ++anIndex)
    {
      aMesh->Nodes.Append(MeshData_Data::Vec3f(float(anIndex), float(anIndex % 2), 0.0f));
    }
    if (theQuads)
    {
      aMesh->Nodes.Append(MeshData_Data::Vec3f(0.0f, 0.0f, 1.0f));
    }
    for (int anIndex = 0; anIndex < theNbElems; ++anIndex)
    {
      aMesh->Elements.Append(MeshData_Data::Vec4i(anIndex, anIndex + 1, anIndex + 2, theQuads ? theNbElems + 2 : -1));
    }
    return aMesh;
  }

  TopoDS_Face makeFace(int theNbElems, const char* theName = "")
  {
    return MeshData_Data::MakeFace(makeMesh(theNbElems, theName));
  }

  TopoDS_Compound makeCompound(std::initializer_list<TopoDS_Shape> theShapes)
  {
    return TestShapes::MakeCompound(theShapes);
  }

  TDF_LabelSequence freeShapes(const Handle(CadDocument)& theDoc)
  {
    TDF_LabelSequence aLabels;
    theDoc->ShapeTool()->GetFreeShapes(aLabels);
    return aLabels;
  }

  std::string labelName(const TDF_Label& theLabel) { return CadDocument::ReadNameAttribute(theLabel).ToCString(); }

  //! Runs a reader that appends the given shapes and answers theResult.
  bool readShapes(const Handle(CadDocument)& theDoc, std::initializer_list<TopoDS_Shape> theShapes,
                  bool theResult = true, const char* thePath = "/models/part.stl")
  {
    Handle(FakeMeshReader) aReader = new FakeMeshReader(theDoc,
                                                        [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                                                        {
                                                          for (const TopoDS_Shape& aShape : theShapes)
                                                          {
                                                            theReader.Append(aShape);
                                                          }
                                                          return theResult;
                                                        });
    return aReader->Perform(thePath, Handle(Message_ProgressIndicator)());
  }

  // A failed read leaves nothing, however much it got; a read the memory
  // budget cut short keeps its mesh from 100 elements on.
  TEST(CadImportMeshTest, FailedReadKeepsOnlyABudgetCut)
  {
    const struct
    {
      const char* Label;
      bool ReaderResult;
      int NbElems;
      bool Quads;
      bool CutByBudget;
      bool Expected;
    } aCases[] = {
      {"failed after 150 triangles", false, 150, false, false, false},
      {"failed after 1000 quads", false, 1000, true, false, false},
      {"budget cut after 150 triangles", false, 150, false, true, true},
      {"budget cut after 100 triangles", false, 100, false, true, true},
      {"budget cut after 100 quads", false, 100, true, true, true},
      {"budget cut after 99 triangles", false, 99, false, true, false},
      {"failed before any", false, 0, false, false, false},
      {"read 1 triangle", true, 1, false, false, true},
    };
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      Handle(FakeMeshReader) aReader =
        new FakeMeshReader(aDoc,
                           [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                           {
                             if (aCase.NbElems > 0)
                             {
                               theReader.Append(MeshData_Data::MakeFace(makeMesh(aCase.NbElems, "", aCase.Quads)));
                             }
                             if (aCase.CutByBudget)
                             {
                               theReader.SetCutByMemory();
                             }
                             return aCase.ReaderResult;
                           });
      EXPECT_EQ(aCase.Expected, aReader->Perform("/models/part.stl", Handle(Message_ProgressIndicator)()))
        << aCase.Label;
      EXPECT_EQ("/models/part.stl", Metadata(aDoc, "File path")) << aCase.Label;
      EXPECT_EQ(aCase.Expected ? 1 : 0, freeShapes(aDoc).Length()) << aCase.Label;
      EXPECT_EQ(aCase.Expected ? std::to_string(aCase.NbElems) : "<missing>", Metadata(aDoc, "Overall elements number"))
        << aCase.Label;
      EXPECT_EQ(aCase.Expected ? 1 : 0, aRecorder->Count(Message_Info)) << aCase.Label;
    }
  }

  // A point cloud has no elements: a budget cut keeps it once it holds 100
  // whole nodes, as a mesh is kept from 100 elements.
  TEST(CadImportMeshTest, PartialPointCloudCountsItsNodes)
  {
    const struct
    {
      int NbNodes;
      bool Expected;
    } aCases[] = {{150, true}, {100, true}, {99, false}};
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      Handle(FakeMeshReader) aReader =
        new FakeMeshReader(aDoc,
                           [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                           {
                             Handle(MeshData_Data) aCloud = new MeshData_Data();
                             for (int anIndex = 0; anIndex < aCase.NbNodes; ++anIndex)
                             {
                               aCloud->Nodes.Append(MeshData_Data::Vec3f(float(anIndex), 0.0f, 0.0f));
                             }
                             theReader.Append(MeshData_Data::MakeFace(aCloud));
                             theReader.SetCutByMemory();
                             return false;
                           });
      EXPECT_EQ(aCase.Expected, aReader->Perform("/models/cloud.ply", Handle(Message_ProgressIndicator)()))
        << aCase.NbNodes;
      EXPECT_EQ(aCase.Expected ? 1 : 0, freeShapes(aDoc).Length()) << aCase.NbNodes;
      EXPECT_EQ(aCase.Expected ? std::to_string(aCase.NbNodes) : "<missing>", Metadata(aDoc, "Overall nodes number"))
        << aCase.NbNodes;
    }
  }

  TEST(CadImportMeshTest, UserBreakAddsNothing)
  {
    // Readers that stop on a break may still answer true (or hold many
    // triangles): the break decides.
    for (const bool aReaderResult : {true, false})
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      Handle(ImportTest::TestProgressIndicator) anIndicator = new ImportTest::TestProgressIndicator();
      Handle(FakeMeshReader) aReader =
        new FakeMeshReader(aDoc,
                           [&](FakeMeshReader& theReader, const Message_ProgressRange& theRange)
                           {
                             Message_ProgressScope aScope(theRange, "Reading", 2);
                             theReader.Append(makeFace(500));
                             aScope.Next();
                             anIndicator->ToBreak = true;
                             return aReaderResult || !aScope.UserBreak();
                           });
      EXPECT_FALSE(aReader->Perform("/models/part.stl", anIndicator));
      EXPECT_EQ(0, freeShapes(aDoc).Length());
      EXPECT_EQ("<missing>", Metadata(aDoc, "Overall nodes number"));
      EXPECT_EQ(0, aRecorder->Count(Message_Info)) << aRecorder->Dump();
    }
  }

  TEST(CadImportMeshTest, RangeOverloadNestsInTheCallersScope)
  {
    Handle(CadDocument) aDoc = NewDocument();
    Handle(ImportTest::TestProgressIndicator) anIndicator = new ImportTest::TestProgressIndicator();
    Message_ProgressScope aFileScope(anIndicator->Start(), "File", 2);
    Handle(FakeMeshReader) aReader =
      new FakeMeshReader(aDoc,
                         [&](FakeMeshReader& theReader, const Message_ProgressRange& theRange)
                         {
                           Message_ProgressScope aScope(theRange, "Reading", 1);
                           theReader.Append(makeFace(1));
                           aScope.Next();
                           return true;
                         });
    ASSERT_TRUE(aReader->Perform("/models/first.stl", aFileScope.Next()));
    // The reader's steps filled the first of the caller's two steps.
    EXPECT_NEAR(0.5, anIndicator->GetPosition(), 1e-9);
    EXPECT_EQ(1, freeShapes(aDoc).Length());

    anIndicator->ToBreak = true;
    Handle(FakeMeshReader) aSecond = new FakeMeshReader(aDoc,
                                                        [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                                                        {
                                                          theReader.Append(makeFace(200));
                                                          return true;
                                                        });
    EXPECT_FALSE(aSecond->Perform("/models/second.stl", aFileScope.Next()));
    EXPECT_EQ(1, freeShapes(aDoc).Length());
  }

  TEST(CadImportMeshTest, OneFaceBecomesOneLabelNamedAfterTheFile)
  {
    Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aRecorder;
    ASSERT_TRUE(readShapes(aDoc, {makeFace(1, "mesh name")}, true, "/models/sub dir/part.stl"));

    const TDF_LabelSequence aRoots = freeShapes(aDoc);
    ASSERT_EQ(1, aRoots.Length());
    EXPECT_EQ("part.stl", labelName(aRoots.First()));
    EXPECT_FALSE(XCAFDoc_ShapeTool::IsAssembly(aRoots.First()));
    EXPECT_FALSE(aDoc->ColorTool()->IsSet(aRoots.First(), XCAFDoc_ColorGen));
    EXPECT_EQ("3", Metadata(aDoc, "Overall nodes number"));
    EXPECT_EQ("1", Metadata(aDoc, "Overall elements number"));

    const std::vector<ImportTest::RecordingPrinter::Record> aRecords = aRecorder->Records();
    ASSERT_EQ(1u, aRecords.size());
    EXPECT_EQ(Message_Info, aRecords[0].Gravity);
    EXPECT_TRUE(std::regex_match(aRecords[0].Text,
                                 std::regex("Mesh /models/sub dir/part\\.stl\n\\[3 nodes\\] \\[1 2d elements\\]\n"
                                            "\\[read in [0-9.e+-]+ s\\]")))
      << aRecords[0].Text;
  }

  TEST(CadImportMeshTest, CompoundOfOneNameIsOnePartWithSubShapes)
  {
    const struct
    {
      const char* MeshName;
      const char* SubShapeName;
    } aCases[] = {{"A", "A"}, {"", "Face"}}; // a mesh without name: named after its type
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ASSERT_TRUE(readShapes(
        aDoc, {makeCompound({makeFace(1, aCase.MeshName), makeFace(2, aCase.MeshName), makeFace(3, aCase.MeshName)})}));
      const TDF_LabelSequence aRoots = freeShapes(aDoc);
      ASSERT_EQ(1, aRoots.Length());
      EXPECT_FALSE(XCAFDoc_ShapeTool::IsAssembly(aRoots.First()));
      EXPECT_EQ("part.stl", labelName(aRoots.First()));
      TDF_LabelSequence aSubShapes;
      XCAFDoc_ShapeTool::GetSubShapes(aRoots.First(), aSubShapes);
      std::vector<std::string> aNames;
      for (const TDF_Label& aSub : aSubShapes)
      {
        aNames.push_back(labelName(aSub));
      }
      EXPECT_EQ(std::vector<std::string>(3, aCase.SubShapeName), aNames);
    }
  }

  TEST(CadImportMeshTest, MixedNamesMakeAnAssemblyOfColouredParts)
  {
    Handle(CadDocument) aDoc = NewDocument();
    Handle(MeshData_Data) aMeshA = makeMesh(1, "A");
    Handle(MeshData_Data) aMeshB = makeMesh(1, "B");
    Graphic3d_MaterialAspect aMat(Graphic3d_NameOfMaterial_UserDefined);
    aMat.SetDiffuseColor(Quantity_Color(Quantity_NOC_RED));
    aMat.SetTransparency(0.25f);
    aMeshB->Material.MaterialAspect = aMat;
    ASSERT_TRUE(readShapes(aDoc, {makeCompound({MeshData_Data::MakeFace(aMeshA), MeshData_Data::MakeFace(aMeshB)})}));

    const TDF_LabelSequence aRoots = freeShapes(aDoc);
    ASSERT_EQ(1, aRoots.Length());
    EXPECT_EQ("part.stl", labelName(aRoots.First()));
    ASSERT_TRUE(XCAFDoc_ShapeTool::IsAssembly(aRoots.First()));
    TDF_LabelSequence aComps;
    XCAFDoc_ShapeTool::GetComponents(aRoots.First(), aComps);
    ASSERT_EQ(2, aComps.Length());
    std::vector<std::string> aNames;
    for (const TDF_Label& aComp : aComps)
    {
      TDF_Label aReferred;
      ASSERT_TRUE(XCAFDoc_ShapeTool::GetReferredShape(aComp, aReferred));
      aNames.push_back(labelName(aReferred));
      Quantity_ColorRGBA aColor;
      const bool hasColor = aDoc->ColorTool()->GetColor(aReferred, XCAFDoc_ColorGen, aColor);
      EXPECT_EQ(labelName(aReferred) == "B", hasColor) << labelName(aReferred);
      if (hasColor)
      {
        EXPECT_TRUE(aColor.GetRGB().IsEqual(Quantity_Color(Quantity_NOC_RED)));
        EXPECT_NEAR(0.75f, aColor.Alpha(), 1e-6f);
      }
    }
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), aNames);
  }

  TEST(CadImportMeshTest, NestedCompoundsBecomeSubAssemblies)
  {
    Handle(CadDocument) aDoc = NewDocument();
    const TopoDS_Compound anInner = makeCompound({makeFace(1, "C"), makeFace(1, "C")});
    ASSERT_TRUE(readShapes(aDoc, {makeCompound({makeFace(1, "A"), anInner})}));

    const TDF_LabelSequence aRoots = freeShapes(aDoc);
    ASSERT_EQ(1, aRoots.Length());
    ASSERT_TRUE(XCAFDoc_ShapeTool::IsAssembly(aRoots.First()));
    TDF_LabelSequence aComps;
    XCAFDoc_ShapeTool::GetComponents(aRoots.First(), aComps);
    ASSERT_EQ(2, aComps.Length());
    TDF_Label aPartA, aPartC;
    XCAFDoc_ShapeTool::GetReferredShape(aComps.Value(1), aPartA);
    XCAFDoc_ShapeTool::GetReferredShape(aComps.Value(2), aPartC);
    EXPECT_EQ("A", labelName(aPartA));
    // Below a parent, a compound part takes the name of its meshes.
    EXPECT_EQ("C", labelName(aPartC));
    EXPECT_FALSE(XCAFDoc_ShapeTool::IsAssembly(aPartC));
    TDF_LabelSequence aSubShapes;
    XCAFDoc_ShapeTool::GetSubShapes(aPartC, aSubShapes);
    EXPECT_EQ(2, aSubShapes.Length());
  }

  TEST(CadImportMeshTest, MaterialGivesAColourOnlyWhenNotDefault)
  {
    const struct
    {
      const char* Label;
      bool UserMaterial;
      float Transparency;
      bool HasColor;
      float Alpha;
    } aCases[] = {
      {"default material", false, 0.0f, false, 0.0f},
      {"default material with transparency", false, 0.5f, false, 0.0f},
      {"user material", true, 0.0f, true, 1.0f},
      {"user material, transparency 0.25", true, 0.25f, true, 0.75f},
    };
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      Handle(MeshData_Data) aMesh = makeMesh(1, "m");
      Graphic3d_MaterialAspect aMat = aCase.UserMaterial
                                        ? Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_UserDefined)
                                        : Graphic3d_MaterialAspect();
      aMat.SetDiffuseColor(Quantity_Color(0.2, 0.4, 0.6, Quantity_TOC_RGB));
      aMat.SetTransparency(aCase.Transparency);
      aMesh->Material.MaterialAspect = aMat;
      ASSERT_TRUE(readShapes(aDoc, {MeshData_Data::MakeFace(aMesh)})) << aCase.Label;
      const TDF_LabelSequence aRoots = freeShapes(aDoc);
      ASSERT_EQ(1, aRoots.Length());
      Quantity_ColorRGBA aColor;
      ASSERT_EQ(aCase.HasColor, aDoc->ColorTool()->GetColor(aRoots.First(), XCAFDoc_ColorGen, aColor)) << aCase.Label;
      if (aCase.HasColor)
      {
        EXPECT_TRUE(aColor.GetRGB().IsEqual(aMat.DiffuseColor())) << aCase.Label;
        EXPECT_NEAR(aCase.Alpha, aColor.Alpha(), 1e-6f) << aCase.Label;
      }
    }
  }

  TEST(CadImportMeshTest, NodeAttributeNamesTheLabel)
  {
    Handle(CadDocument) aDoc = NewDocument();
    const TopoDS_Face aFace = makeFace(1, "mesh");
    Handle(FakeMeshReader) aReader = new FakeMeshReader(aDoc,
                                                        [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                                                        {
                                                          theReader.Append(aFace);
                                                          // Bound to the reversed face: orientation does not matter.
                                                          theReader.Bind(aFace.Reversed(), "node name");
                                                          return true;
                                                        });
    ASSERT_TRUE(aReader->Perform("/models/scene.gltf", Handle(Message_ProgressIndicator)()));
    const TDF_LabelSequence aRoots = freeShapes(aDoc);
    ASSERT_EQ(1, aRoots.Length());
    EXPECT_EQ("node name", labelName(aRoots.First()));
  }

  TEST(CadImportMeshTest, VolumeMeshCountsItsVolumeElements)
  {
    Handle(MeshData_VolumeData) aVolume = new MeshData_VolumeData();
    for (int anIndex = 0; anIndex < 8; ++anIndex)
    {
      aVolume->Nodes.Append(MeshData_Data::Vec3f(float(anIndex & 1), float((anIndex >> 1) & 1), float(anIndex >> 2)));
    }
    aVolume->Elements.Append(MeshData_Data::Vec4i(0, 1, 3, 2));
    aVolume->Tetrahedra.Append(MeshData_VolumeData::Tetrahedron());
    aVolume->Tetrahedra.Append(MeshData_VolumeData::Tetrahedron());
    aVolume->Hexahedra.Append(MeshData_VolumeData::Hexahedron());

    const struct
    {
      TopoDS_Shape Shape;
      const char* Counts;
    } aCases[] = {
      {MeshData_Data::MakeFace(aVolume), "[8 nodes] [1 2d elements][3 3d elements]\n"},
      {makeFace(2), "[4 nodes] [2 2d elements]\n"},
    };
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      ASSERT_TRUE(readShapes(aDoc, {aCase.Shape}, true, "/m/v.stl"));
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Info, std::string("Mesh /m/v.stl\n") + aCase.Counts))
        << aRecorder->Dump();
    }
  }

  TEST(CadImportMeshTest, SecondFileKeepsTheFirstMetadata)
  {
    Handle(CadDocument) aDoc = NewDocument();
    ASSERT_TRUE(readShapes(aDoc, {makeFace(1)}, true, "/models/first.stl"));
    ASSERT_TRUE(readShapes(aDoc, {makeFace(5)}, true, "/models/second.stl"));
    EXPECT_EQ("/models/first.stl", Metadata(aDoc, "File path"));
    EXPECT_EQ("3", Metadata(aDoc, "Overall nodes number"));
    EXPECT_EQ("1", Metadata(aDoc, "Overall elements number"));
    const TDF_LabelSequence aRoots = freeShapes(aDoc);
    ASSERT_EQ(2, aRoots.Length());
    EXPECT_EQ("first.stl", labelName(aRoots.Value(1)));
    EXPECT_EQ("second.stl", labelName(aRoots.Value(2)));
  }

  TEST(CadImportMeshTest, NullShapesAreSkippedAndUnaddedResultsStayOut)
  {
    Handle(CadDocument) aDoc = NewDocument();
    ASSERT_TRUE(readShapes(aDoc, {TopoDS_Shape(), makeFace(1), makeCompound({})}));
    // The empty compound is a part of its own, the null shape is left out.
    EXPECT_EQ(2, freeShapes(aDoc).Length());

    // A reader that fills the document itself: nothing is added for it.
    Handle(CadDocument) aSelf = NewDocument();
    Handle(FakeMeshReader) aReader = new FakeMeshReader(aSelf,
                                                        [&](FakeMeshReader& theReader, const Message_ProgressRange&)
                                                        {
                                                          theReader.SetAddToDocument(false);
                                                          theReader.Append(makeFace(1));
                                                          return true;
                                                        });
    ASSERT_TRUE(aReader->Perform("/models/self.jt", Handle(Message_ProgressIndicator)()));
    EXPECT_EQ(0, freeShapes(aSelf).Length());
    EXPECT_EQ("1", Metadata(aSelf, "Overall elements number"));
  }
} // namespace
