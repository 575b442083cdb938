// Memory running out inside OCCT's BREP reader is told as such, in the binary
// layout too, whose reader wraps the failed allocation in a failure of its own.

#include "support/ImportTestSupport.h"

#include "common/OutOfMemoryChild.h"

#include "import/shape/CadImportShape.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! Nodes of the fixture's triangulation: 24 MB of points, more than the
  //! child's budget, and as much in the file, so that the pre-check lets it by.
  const int THE_NB_NODES = 1000000;
  const rlim_t THE_BUDGET = rlim_t(16) << 20;

  //! A binary BREP of a face whose triangulation holds THE_NB_NODES nodes.
  std::string largeTriangulation()
  {
    TopoDS_Face aFace = BRepBuilderAPI_MakeFace(gp_Pln(), 0, 1, 0, 1).Face();
    Handle(Poly_Triangulation) aTris = new Poly_Triangulation(THE_NB_NODES, 1, false);
    for (int aNode = 1; aNode <= THE_NB_NODES; ++aNode)
    {
      aTris->SetNode(aNode, gp_Pnt(aNode % 2, aNode % 3, 0));
    }
    aTris->SetTriangle(1, Poly_Triangle(1, 2, 3));
    BRep_Builder().UpdateFace(aFace, aTris);
    std::ostringstream aStream(std::ios::out | std::ios::binary);
    BinTools::Write(aFace, aStream);
    return aStream.str();
  }

  bool read(const std::string& thePath)
  {
    Handle(CadImportShape) aReader = new CadImportShape(ImportTest::NewDocument(), -1, FileFormat::BinBREP);
    return aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
  }
} // namespace

TEST(BrepOutOfMemoryDeathTest, BinaryReadOutOfMemoryIsToldAsSuch)
{
  // Large blocks mapped and unmapped each time: malloc would otherwise keep
  // what the fixture freed and lend it to the reader inside the limit.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  TempDir aDir;
  const std::string aPath = aDir.Write("large.bbrep", largeTriangulation());
  {
    // Without a limit the file reads: what fails below is memory alone.
    ScopedRecorder aLog;
    ASSERT_TRUE(read(aPath)) << aLog->Dump();
  }
  const auto readUnderLimit = [&]()
  {
    long aPages = 0;
    std::ifstream("/proc/self/statm") >> aPages;
    const rlim_t aLimit = rlim_t(aPages) * rlim_t(sysconf(_SC_PAGESIZE)) + THE_BUDGET;
    const rlimit aRlimit = {aLimit, aLimit};
    if (setrlimit(RLIMIT_AS, &aRlimit) != 0)
    {
      std::exit(2);
    }
    ScopedRecorder aLog;
    const bool isRead = read(aPath);
    const bool isTold = aLog->Has(Message_Fail, "Not enough memory to read " + aPath)
                        && !aLog->HasSubstring(Message_Fail, "internal error");
    std::fprintf(stderr, "%s", aLog->Dump().c_str());
    std::exit(!isRead && isTold ? 0 : 1);
  };
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(readUnderLimit(), ::testing::ExitedWithCode(0), "");
}
