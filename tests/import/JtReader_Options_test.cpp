// The JT reader's options and whole imports through the reader's front door:
// through a fake source, and without any source.

#include "import/jt/JtReader.h"

#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "import/support/JtTransfer.h"
#include "mesh/MeshData_Data.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace JtFakes;
using namespace JtTransfer;
using ImportTest::ScopedRecorder;

namespace
{
  //! Options touched by a test are put back afterwards.
  class JtReaderTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      JtReader::StaticInit();
      for (const char* aName : {"read.jt.lod0", "read.jt.prim2brep", "read.jt.primdedupl", "read.jt.unit",
                                "read.jt.smoothangle2", "xstep.cascade.unit"})
      {
        mySaved[aName] = Interface_Static::CVal(aName);
      }
    }

    void TearDown() override
    {
      for (const auto& aSaved : mySaved)
      {
        Interface_Static::SetCVal(aSaved.first.c_str(), aSaved.second.c_str());
      }
    }

  private:
    std::map<std::string, std::string> mySaved;
  };
} // namespace

TEST_F(JtReaderTest, OptionsAreDeclaredWithFamiliesAndDefaults)
{
  struct Case
  {
    const char* Name;
    const char* Family;
  };
  for (const Case& aCase :
       {Case{"read.jt.lod0", "XJT"}, Case{"read.jt.prim2brep", "XJT"}, Case{"read.jt.primdedupl", "XJT"},
        Case{"read.jt.unit", "XJT"}, Case{"read.jt.smoothangle2", "XSTL"}})
  {
    SCOPED_TRACE(aCase.Name);
    const Handle(Interface_Static) anOption = Interface_Static::Static(aCase.Name);
    ASSERT_FALSE(anOption.IsNull());
    EXPECT_STREQ(anOption->Family(), aCase.Family);
  }
  const Handle(JtReader) aReader = new JtReader(ImportTest::NewDocument(), -1, FileFormat::JT);
  EXPECT_EQ(aReader->Lod(), 0);
  EXPECT_STREQ(Interface_Static::CVal("read.jt.lod0"), "BEST");
  EXPECT_EQ(aReader->SmoothAngle(), MeshData_MergeSmoothAngle_0);
  EXPECT_FALSE(aReader->IsPrim2Brep());
  EXPECT_TRUE(aReader->IsDeduplicate());
  EXPECT_DOUBLE_EQ(aReader->AngularDeflection(), M_PI / 4.0);
}

TEST_F(JtReaderTest, OptionValuesOutOfRangeFallBackToZeroAndUnitsScale)
{
  struct Case
  {
    int Lod;
    int Smooth;
    const char* Unit;
    int ExpectedLod;
    MeshData_MergeSmoothAngle ExpectedSmooth;
    double ExpectedScale;
  };
  for (const Case& aCase : {Case{2, 2, "MM", 2, MeshData_MergeSmoothAngle_45, 1.0},
                            Case{4, 4, "M", 4, MeshData_MergeSmoothAngle_90, 1000.0},
                            Case{5, 7, "CM", 0, MeshData_MergeSmoothAngle_0, 10.0},
                            Case{-1, -3, "MM", 0, MeshData_MergeSmoothAngle_0, 1.0}})
  {
    SCOPED_TRACE(aCase.Lod);
    Interface_Static::SetIVal("read.jt.lod0", aCase.Lod);
    Interface_Static::SetIVal("read.jt.smoothangle2", aCase.Smooth);
    Interface_Static::SetCVal("read.jt.unit", aCase.Unit);
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    const Handle(JtReader) aReader = new JtReader(ImportTest::NewDocument(), -1, FileFormat::JT);
    EXPECT_EQ(aReader->Lod(), aCase.ExpectedLod);
    EXPECT_EQ(aReader->SmoothAngle(), aCase.ExpectedSmooth);
    EXPECT_DOUBLE_EQ(aReader->ScaleFactor(), aCase.ExpectedScale);
  }
}

TEST_F(JtReaderTest, WholeImportThroughAFakeSource)
{
  ScopedRecorder aRecorder;
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 3;
  const Handle(JtMaterial) aRed = new JtMaterial();
  aRed->Diffuse.SetValues(1.0f, 0.0f, 0.0f, 1.0f);
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "engine";
  const Handle(JtModelNode) aPart = new JtModelNode();
  aPart->Name = "crank";
  aPart->HasColor = true;
  aPart->Color = Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED), 1.0f);
  aPart->Faces.push_back(MakeFace("crank", {MakeStrip(5), MakeStrip(3), MakeStrip(1)}, aRed));
  aRoot->Children.push_back(aPart);
  aModel->Roots.push_back(aRoot);
  const ScopedSource aSource(new FakeSource(aModel));
  // LOW is the third level: one triangle.
  Interface_Static::SetCVal("read.jt.lod0", "LOW");

  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
  ASSERT_TRUE(aReader->Perform("engine.jt", Message_ProgressRange())) << aRecorder->Dump();
  EXPECT_EQ(ImportTest::Metadata(aDoc, "Nb. LODs"), "3");
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Info, "[3 nodes] [1 2d elements]")) << aRecorder->Dump();
  ASSERT_EQ(aReader->ResultShapes().Length(), 1);
  const Handle(MeshData_Data) aMesh = meshOf(aReader->ResultShapes().First());
  ASSERT_FALSE(aMesh.IsNull());
  EXPECT_EQ(aMesh->Name, TCollection_AsciiString("crank"));
  EXPECT_NEAR(aMesh->Material.MaterialAspect.DiffuseColor().Red(), 1.0, 1.0e-6);

  TDF_LabelSequence aFree;
  aDoc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(aFree.Length(), 1);
  Handle(TDataStd_Name) aName;
  ASSERT_TRUE(aFree.First().FindAttribute(TDataStd_Name::GetID(), aName));
  EXPECT_EQ(aName->Get(), "engine");
  TDF_LabelSequence aComponents;
  XCAFDoc_ShapeTool::GetComponents(aFree.First(), aComponents);
  ASSERT_EQ(aComponents.Length(), 1);
  TDF_Label aReferred;
  ASSERT_TRUE(XCAFDoc_ShapeTool::GetReferredShape(aComponents.First(), aReferred));
  Quantity_ColorRGBA aColor;
  EXPECT_TRUE(aDoc->ColorTool()->GetColor(aReferred, XCAFDoc_ColorGen, aColor));
}

TEST_F(JtReaderTest, WithoutASourceEveryJtFileFailsCleanly)
{
  ImportTest::TempDir aDir;
  const std::string aRandom = aDir.Write("noise.jt", std::string("\x13\x88\xfe\x01garbage", 12));
  std::vector<std::string> aPaths = {aRandom, aDir / "missing.jt"};
  const char* aSample = "/usr/share/assimp/models/JT/conrod.jt";
  if (std::ifstream(aSample).good())
  {
    aPaths.push_back(aSample);
    const std::string aBytes = ImportTest::ReadFile(aSample);
    aPaths.push_back(aDir.Write("truncated.jt", aBytes.substr(0, aBytes.size() / 3)));
  }
  JtModelSource::SetDefault(Handle(JtModelSource)());
  for (const std::string& aPath : aPaths)
  {
    SCOPED_TRACE(aPath);
    ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(CadImport) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), Message_ProgressRange()));
    EXPECT_TRUE(aRecorder->Has(Message_Fail, "JT import is not available: this build has no JT file reader"))
      << aRecorder->Dump();
    TDF_LabelSequence aFree;
    aDoc->ShapeTool()->GetFreeShapes(aFree);
    EXPECT_EQ(aFree.Length(), 0);
  }
}
