// An STL read cut short by the memory budget or by the user, and its progress.

#include "import/mesh/StlReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/StlFixture.h"
#include "support/StlReaderFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace StlReaderFixture;
using ImportTest::Metadata;
using ImportTest::ScopedRecorder;
using StlFixture::Triangle;

TEST_F(StlReaderTest, MemoryBudgetTruncatesTheMesh)
{
  // Mode 0: 4 items of 120 bytes per triangle; 1 MiB holds 2185 triangles.
  Interface_Static::SetCVal("read.stl.smoothangle2", "0");
  const std::vector<Triangle> aTris = StlFixture::Strip(3000);
  struct BudgetCase
  {
    const char* Name;
    std::string Bytes;
    int Expected; //!< element count in the message
  };
  const BudgetCase aCases[] = {{"binary", StlFixture::Binary("big", aTris), 3000},
                               {"text", StlFixture::Text("big", aTris), 2185}};
  for (const BudgetCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    const StlRead aRead = readBytes(aCase.Bytes, 1);
    EXPECT_TRUE(aRead.Ok) << "more than 100 triangles were read";
    EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{2185});
    EXPECT_TRUE(myLog->Has(Message_Fail, "STL file contains more than " + std::to_string(aCase.Expected)
                                           + " elements and 6555 vertices\nwhich does not fit into 1 MiB limit."
                                             "\nMesh data will be truncated!"))
      << myLog->Dump();
    EXPECT_EQ(Metadata(aRead.Doc, "Overall elements number"), "2185");
  }
}

TEST_F(StlReaderTest, UserBreakEndsTheReadWithNothingAdded)
{
  const std::vector<Triangle> aTris = StlFixture::Strip(5000);
  struct BreakCase
  {
    const char* Name;
    std::string Bytes;
  };
  const BreakCase aCases[] = {{"binary", StlFixture::Binary("big", aTris)}, {"text", StlFixture::Text("big", aTris)}};
  for (const BreakCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    aProgress->ToBreak = true;
    // Look at the break at every text facet rather than once a second.
    const StlRead aRead = readBytes(aCase.Bytes, -1, aProgress, 0.0);
    EXPECT_FALSE(aRead.Ok);
    TDF_LabelSequence aFree;
    aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
    EXPECT_EQ(aFree.Length(), 0);
    EXPECT_EQ(Metadata(aRead.Doc, "Overall nodes number"), "<missing>");
    int aNbRead = 0;
    for (int aNb : aRead.ElementsPerFace())
      aNbRead += aNb;
    EXPECT_LT(aNbRead, 5000) << "the read went on after the break";
  }
}

TEST_F(StlReaderTest, BinaryProgressAdvancesWhileReading)
{
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  const StlRead aRead = readBytes(StlFixture::Binary("big", StlFixture::Strip(5000)), -1, aProgress);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{5000});
  EXPECT_GE(aProgress->NbShows.load(), 2);
  EXPECT_GT(aProgress->GetPosition(), 0.0);
}
