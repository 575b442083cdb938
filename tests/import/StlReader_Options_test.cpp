// STL reading options: solids, smoothing angle, file unit and range.

#include "import/mesh/StlReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/StlFixture.h"
#include "support/StlReaderFixture.h"

#include <Interface_Static.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace StlReaderFixture;
using ImportTest::Metadata;
using ImportTest::ScopedRecorder;
using StlFixture::Triangle;

TEST_F(StlReaderTest, TwoSolidsBecomeFacesInFileOrder)
{
  const std::string aBytes = StlFixture::Text("one", {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}})
                             + StlFixture::Text("two", {Triangle{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}}});
  const StlRead aRead = readBytes(aBytes);
  ASSERT_TRUE(aRead.Ok) << myLog->Dump();
  ASSERT_EQ(aRead.Meshes.size(), 2u);
  EXPECT_EQ(aRead.Meshes[0]->Nodes.Value(0), MeshData_Data::Vec3f(0, 0, 0));
  EXPECT_EQ(aRead.Meshes[1]->Nodes.Value(0), MeshData_Data::Vec3f(5, 0, 0));
  EXPECT_EQ(myLog->Count(Message_Warning), 1) << myLog->Dump();

  // Each solid is a top-level part of the document.
  TDF_LabelSequence aFree;
  aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
  EXPECT_EQ(aFree.Length(), 2);
  EXPECT_EQ(Metadata(aRead.Doc, "Overall elements number"), "2");
}

TEST_F(StlReaderTest, SmoothAngleOptionChoosesTheMerging)
{
  // A fold of 30 degrees: cos 30 = 0.866 merges at "45" and wider, not at "20".
  const std::string aText = StlFixture::Text("fold", fold(30.0));
  const std::string aBinary = StlFixture::Binary("fold", fold(30.0));
  struct ModeCase
  {
    const char* Text;
    int Value; //!< set with SetIVal when Text is null
    MeshData_MergeSmoothAngle Mode;
    int Nodes;
  };
  const ModeCase aCases[] = {
    {"0", 0, MeshData_MergeSmoothAngle_0, 6},
    {"20", 0, MeshData_MergeSmoothAngle_20, 6},
    {"45", 0, MeshData_MergeSmoothAngle_45, 4},
    {"60", 0, MeshData_MergeSmoothAngle_60, 4},
    {"90", 0, MeshData_MergeSmoothAngle_90, 4},
    // Interface_Static accepts any integer; the reader keeps its default.
    {nullptr, 7, MeshData_MergeSmoothAngle_45, 4},
  };
  for (const ModeCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Text != nullptr ? aCase.Text : "SetIVal 7");
    if (aCase.Text != nullptr)
    {
      ASSERT_TRUE(Interface_Static::SetCVal("read.stl.smoothangle2", aCase.Text));
    }
    else
    {
      ASSERT_TRUE(Interface_Static::SetIVal("read.stl.smoothangle2", aCase.Value));
    }
    for (const std::string* aBytes : {&aText, &aBinary})
    {
      const StlRead aRead = readBytes(*aBytes);
      ASSERT_TRUE(aRead.Ok) << myLog->Dump();
      EXPECT_EQ(aRead.Reader->SmoothAngleMode(), aCase.Mode);
      EXPECT_EQ(aRead.NbNodes(), aCase.Nodes);
      EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{2});
    }
  }
  Interface_Static::SetCVal("read.stl.smoothangle2", "0");
  const StlRead aFlat = readBytes(StlFixture::Text("flat", fold(0.0)));
  EXPECT_EQ(aFlat.NbNodes(), 6) << "mode 0 never merges";
}

TEST_F(StlReaderTest, ScalesFromTheFileUnit)
{
  Interface_Static::SetCVal("read.stl.unit", "INCH");
  const std::vector<Triangle> aTris = {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}}};
  for (const std::string& aBytes : {StlFixture::Text("inch", aTris), StlFixture::Binary("inch", aTris)})
  {
    const StlRead aRead = readBytes(aBytes);
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    ASSERT_EQ(aRead.Meshes.size(), 1u);
    EXPECT_DOUBLE_EQ(aRead.Reader->ScaleFactor(), 25.4);
    EXPECT_FLOAT_EQ(aRead.Meshes[0]->Nodes.Value(1).x(), 25.4f);
    EXPECT_FLOAT_EQ(aRead.Meshes[0]->Nodes.Value(2).y(), 50.8f);
  }
}

TEST_F(StlReaderTest, OutOfRangeOnceScaledIsSkipped)
{
  // 1e38 fits a float, but not once turned from metres into millimetres.
  Interface_Static::SetCVal("read.stl.unit", "M");
  const std::vector<Triangle> aTris = {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                       Triangle{{{0, 0, 0}, {1e38f, 0, 0}, {0, 1, 0}}}};
  const StlRead aRead = readBytes(StlFixture::Binary("m", aTris));
  EXPECT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{1});
  EXPECT_TRUE(myLog->Has(Message_Warning, "1 invalid elements have been skipped in STL file!")) << myLog->Dump();
  expectConsistent(aRead);
}
