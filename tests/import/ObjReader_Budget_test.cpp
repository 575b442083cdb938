// An OBJ read cut short: by the memory budget or by the user.

#include "import/mesh/ObjReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/ObjReaderFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace ObjReaderFixture;
using ImportTest::Metadata;

namespace
{
  //! A grid of n x n quads split into triangles, one face line per triangle.
  std::string gridObj(int theNb, const std::string& theHead = "")
  {
    std::string aText = theHead;
    for (int j = 0; j <= theNb; ++j)
      for (int i = 0; i <= theNb; ++i)
        aText += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
    const int aRow = theNb + 1;
    for (int j = 0; j < theNb; ++j)
      for (int i = 0; i < theNb; ++i)
      {
        const int a = j * aRow + i + 1, b = a + 1, c = a + aRow + 1, d = a + aRow;
        aText += "f " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + "\n";
        aText += "f " + std::to_string(a) + " " + std::to_string(c) + " " + std::to_string(d) + "\n";
      }
    return aText;
  }
}

// The byte estimate stops the read at the budget; 100 elements or more are
// kept as a partial model, fewer are not. A dropped face must not switch the
// check off.
TEST_F(ObjReaderTest, BudgetTruncatesTheMesh)
{
  const std::string aGrid = gridObj(200); // 80 000 triangles, about 3.5 MiB estimated
  const struct
  {
    const char* Name;
    std::string Obj;
    int Budget;
    bool Ok;
    bool IsTruncated;
    std::string Message;
  } aCases[] = {
    {"no limit", aGrid, -1, true, false, ""},
    {"other negative budget", aGrid, -7, true, false, ""},
    {"budget 0 stops at the first data line", aGrid, 0, false, true,
     "OBJ file contains more than 0 elements and 1 vertices\nwhich does not fit into 0 MiB limit.\n"
     "Mesh data will be truncated!"},
    {"small budget keeps a partial mesh", aGrid, 2, true, true, "which does not fit into 2 MiB limit."},
    {"after an invalid face", "f 7 8 9\n" + aGrid, 2, true, true, "which does not fit into 2 MiB limit."},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ObjRead aRead = readText(aCase.Obj, {}, aCase.Budget);
    EXPECT_EQ(aRead.Ok, aCase.Ok);
    if (!aCase.IsTruncated)
    {
      EXPECT_EQ(aRead.NbTriangles(), 80000);
      EXPECT_EQ(aRead.NbNodes(), 201 * 201);
      continue;
    }
    EXPECT_LT(aRead.NbTriangles(), 80000);
    bool hasMessage = false;
    for (const Msg& aMsg : aRead.Messages)
    {
      hasMessage = hasMessage
                   || (aMsg.Gravity == Message_Fail && aMsg.Text.find(aCase.Message) != std::string::npos
                       && aMsg.Text.find("Mesh data will be truncated!") != std::string::npos);
    }
    EXPECT_TRUE(hasMessage) << ::testing::PrintToString(aRead.Messages);
    if (aCase.Ok)
    {
      EXPECT_GE(aRead.NbTriangles(), 100);
      EXPECT_NE(Metadata(aRead.Doc, "Overall elements number"), "<missing>");
    }
  }
}

TEST_F(ObjReaderTest, UserBreakStopsWithNothingRead)
{
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->ToBreak = true;
  const ObjRead aRead = readText(gridObj(30), {}, -1, aProgress, 0.0);
  EXPECT_FALSE(aRead.Ok);
  EXPECT_TRUE(aRead.Reader->ResultShapes().IsEmpty());
  EXPECT_TRUE(aRead.Messages.empty()) << ::testing::PrintToString(aRead.Messages);
}
