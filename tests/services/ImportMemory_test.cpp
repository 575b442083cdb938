// Memory running out during an import, for every reader: the task ends with
// "Not enough memory ..." and nothing worse, and the program closes cleanly.
// (OCCT's STEP parser catches memory running out itself and reports a
// failed parse, which the reader cannot tell from a damaged file: not here.)
// Each case runs in a child process of its own under an address-space limit
// (RLIMIT_AS), set once the program is up, as a user's machine would be.

#include "services/ImportTool.h"
#include "services/TaskManager.h"

#include "common/GridMesh.h"
#include "common/OcctTranslators.h"
#include "common/OutOfMemoryChild.h"
#include "common/TaskTestSupport.h"
#include "support/ImportToolTestKit.h"
#include "support/ImportUnderLimit.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ImportToolTestKit;
using TaskTestSupport::ScopedPrinter;

namespace
{
  //! theNbBoxes boxes in a row, as one compound.
  TopoDS_Shape boxRow(int theNbBoxes)
  {
    TopoDS_Compound aCompound;
    BRep_Builder aBuilder;
    aBuilder.MakeCompound(aCompound);
    for (int aBox = 0; aBox < theNbBoxes; ++aBox)
    {
      aBuilder.Add(aCompound, BRepPrimAPI_MakeBox(gp_Pnt(aBox * 2.0, 0.0, 0.0), 1.0, 1.0, 1.0).Shape());
    }
    return aCompound;
  }

  bool writeCad(const std::string& thePath, const std::string& theKind, int theNbBoxes)
  {
    const TopoDS_Shape aShape = boxRow(theNbBoxes);
    if (theKind == "brep")
    {
      return BRepTools::Write(aShape, thePath.c_str());
    }
    OcctTranslators::InitIges();
    IGESControl_Controller::Init();
    IGESControl_Writer aWriter("MM", 1);
    return aWriter.AddShape(aShape) && aWriter.Write(thePath.c_str());
  }

  struct MemoryCase
  {
    const char* name; //!< file name, its extension tells the format
    int size;         //!< grid cells a side, or boxes
    int headroomMiB;  //!< address space left to the program once it is up
  };

  std::ostream& operator<<(std::ostream& theStream, const MemoryCase& theCase) { return theStream << theCase.name; }

  //! The fixture of theCase, written once and shared with the child processes
  //! through the environment (a child runs the test again from its start).
  std::string fixture(const MemoryCase& theCase)
  {
    const std::string aVariable =
      std::string("VMX_MEMORY_FIXTURE_") + std::to_string(std::hash<std::string>()(theCase.name));
    const char* aKnown = std::getenv(aVariable.c_str());
    if (aKnown != nullptr && QFileInfo::exists(QString::fromUtf8(aKnown)))
    {
      return aKnown;
    }
    const std::string aPath = TempPath(theCase.name).toStdString();
    const std::string anExt = QFileInfo(QString::fromStdString(aPath)).suffix().toStdString();
    bool isWritten = false;
    if (anExt == "stl")
    {
      isWritten = GridMesh::WriteStl(aPath, theCase.size);
    }
    else if (anExt == "obj")
    {
      isWritten = GridMesh::WriteObj(aPath, theCase.size);
    }
    else if (anExt == "ply")
    {
      isWritten = GridMesh::WritePly(aPath, theCase.size);
    }
    else if (anExt == "glb" || anExt == "gltf")
    {
      isWritten = GridMesh::WriteGltf(aPath, theCase.size, anExt == "glb");
    }
    else
    {
      isWritten = writeCad(aPath, anExt, theCase.size);
    }
    if (!isWritten)
    {
      return std::string();
    }
    ::setenv(aVariable.c_str(), aPath.c_str(), 1);
    return aPath;
  }

  //! In the child: the program up (application, scene, task manager), then
  //! the limit, the import, and the checks; exits 0 when all held.
  void importUnderLimit(const std::string& thePath, int theHeadroomMiB)
  {
    ImportUnderLimit::Run<ScopedPrinter>(
      thePath, theHeadroomMiB,
      [](ScopedPrinter& aPrinter, int aStatus)
      {
        int anExitCode = 0;
        const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
        bool hasMemoryText = false;
        for (const std::string& aText : aFails)
        {
          std::fprintf(stderr, "fail: %s\n", aText.c_str());
          hasMemoryText = hasMemoryText || aText.rfind("Not enough memory", 0) == 0;
          // technical words stay in the log
          if (aText.find("std::") != std::string::npos || aText.find("SIG") != std::string::npos
              || aText.find("pthread") != std::string::npos)
          {
            anExitCode = 3;
          }
        }
        // A reader may keep what it read before memory ran out; it still says so.
        if (aStatus == -1 || !hasMemoryText)
        {
          std::fprintf(stderr, "status %d, %s\n", aStatus, hasMemoryText ? "with the message" : "without the message");
          anExitCode = anExitCode != 0 ? anExitCode : 4;
        }
        return anExitCode;
      });
  }

  class ImportMemoryTest : public ::testing::TestWithParam<MemoryCase>
  {
  };

  //! In the child: the task manager made (as the program makes it at start),
  //! then so little address space left that no thread can start, then
  //! parallel loops as the mesher and the presentations run them.
  void parallelLoopsUnderLimit()
  {
    ::mallopt(M_ARENA_MAX, 1);
    {
      TaskManager aManager;
    }
    ImportUnderLimit::Limit(16);
    std::atomic<int> aNbDone(0);
    for (int aLoop = 0; aLoop < 20; ++aLoop)
    {
      OSD_Parallel::For(0, 1000,
                        [&aNbDone](int)
                        {
                          for (volatile int aSpin = 0; aSpin < 20000; ++aSpin)
                          {
                          }
                          ++aNbDone;
                        });
    }
    std::exit(aNbDone.load() == 20000 ? 0 : 1);
  }
}

// TBB starts its worker threads when parallel work first comes, and one that
// cannot start then (no address space left for its stack) ends the process
// from inside TBB. The task manager has them all started at once.
TEST(ParallelWorkersTest, LoopsRunWhenNoThreadCanStart)
{
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(parallelLoopsUnderLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_P(ImportMemoryTest, ShortageEndsWithTheMessage)
{
  const MemoryCase& aCase = GetParam();
  // The B-Rep and IGES readers run short among small blocks.
  const std::string aName = aCase.name;
  if (OutOfMemoryChild::SmallBlocksSkip() != nullptr && aName.rfind("boxes.", 0) == 0)
  {
    GTEST_SKIP() << OutOfMemoryChild::SmallBlocksSkip();
  }
  const std::string aPath = fixture(aCase);
  ASSERT_FALSE(aPath.empty());
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(importUnderLimit(aPath, aCase.headroomMiB), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Readers, ImportMemoryTest,
                         ::testing::Values(MemoryCase{"grid.stl", 700, 24}, MemoryCase{"grid.obj", 700, 24},
                                           MemoryCase{"grid.ply", 700, 24}, MemoryCase{"grid.glb", 700, 24},
                                           MemoryCase{"grid.gltf", 700, 24}, MemoryCase{"boxes.igs", 400, 16 + ImportUnderLimit::THE_READER_STACK_MIB},
                                           MemoryCase{"boxes.brep", 2000, 16 + ImportUnderLimit::THE_READER_STACK_MIB}),
                         [](const ::testing::TestParamInfo<MemoryCase>& theInfo)
                         {
                           std::string aName = theInfo.param.name;
                           for (char& aChar : aName)
                           {
                             aChar = aChar == '.' ? '_' : aChar;
                           }
                           return aName;
                         });
