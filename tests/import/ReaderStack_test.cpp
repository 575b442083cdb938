// The readers' library calls run on a stack far larger than a thread's, on
// the calling thread: recursion that would end a thread completes, what the
// work throws (a fault OCCT converts included) comes back to the caller, the
// caller's per-thread scopes see what the work reports, and a stack that
// cannot be had fails the read with "Not enough memory to read ...".

#include "support/ImportTestSupport.h"

#include "common/OutOfMemoryChild.h"

#include "import/CadImport.h"
#include "import/ReaderStack.h"
#include "import/shape/CadImportShape.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <OSD.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <Standard_ProgramError.hxx>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

namespace
{
  //! Recurses theLevels deep, a kilobyte a frame; the bytes of stack between
  //! theTop and the deepest frame.
  size_t recurse(size_t theLevels, const volatile char* theTop)
  {
    volatile char aFrame[1024];
    aFrame[0] = char(theLevels);
    if (theLevels == 0)
    {
      return size_t(theTop - aFrame);
    }
    return recurse(theLevels - 1, theTop) + size_t(aFrame[0] - char(theLevels));
  }

  class ReaderStackTest : public testing::Test
  {
  protected:
    static void SetUpTestSuite() { OSD::SetSignal(false); }
  };

  //! The text of theWork's failure as the caller catches it; "" when it ran through.
  std::string failureOf(const std::function<void()>& theWork)
  {
    try
    {
      OCC_CATCH_SIGNALS
      if (!ReaderStack::Run(theWork))
      {
        return "no stack";
      }
    }
    catch (const Standard_Failure& theFailure)
    {
      return std::string(theFailure.DynamicType()->Name()) + ": " + theFailure.GetMessageString();
    }
    catch (const std::bad_alloc&)
    {
      return "bad_alloc";
    }
    catch (const std::exception& theError)
    {
      return std::string("std: ") + theError.what();
    }
    return "";
  }
} // namespace

TEST_F(ReaderStackTest, HoldsRecursionFarDeeperThanAThreadStack)
{
  // Five times the 8 MiB a thread has by default.
  const size_t aBytes = size_t(40) << 20;
  size_t aUsed = 0;
  ASSERT_TRUE(ReaderStack::Run(
    [&]()
    {
      volatile char aTop = 0;
      aUsed = recurse(aBytes / 1024, &aTop);
    }));
  EXPECT_GE(aUsed, aBytes);
  EXPECT_LT(aUsed, ReaderStack::THE_STACK_BYTES);
}

TEST_F(ReaderStackTest, WhatTheWorkThrowsComesBack)
{
  const struct
  {
    const char* Name;
    std::function<void()> Work;
    std::string Expected; //!< as failureOf tells it; a prefix for faults
  } aCases[] = {
    {"runs through", []() {}, ""},
    {"OCCT exception", []() { throw Standard_ProgramError("bad index"); }, "Standard_ProgramError: bad index"},
    {"standard exception", []() { throw std::runtime_error("bad text"); }, "std: bad text"},
    {"memory", []() { throw std::bad_alloc(); }, "bad_alloc"},
    // A fault outside any guard of the work's own: OCCT turns it into an
    // exception on the reader stack, not by a jump back to the caller's guard.
    {"fault", []() { std::raise(SIGSEGV); }, "OSD_SIGSEGV"},
    {"run inside a run", []() { ReaderStack::Run([]() { throw Standard_ProgramError("inner"); }); },
     "Standard_ProgramError: inner"},
  };
  for (int aRound = 0; aRound < 2; ++aRound)
  {
    for (const auto& aCase : aCases)
    {
      const std::string aFailure = failureOf(aCase.Work);
      EXPECT_EQ(aFailure.substr(0, aCase.Expected.size()), aCase.Expected) << aCase.Name << ": " << aFailure;
      EXPECT_EQ(aFailure.empty(), aCase.Expected.empty()) << aCase.Name;
    }
  }
  // The caller's own guard still catches a fault of its own afterwards.
  EXPECT_EQ(failureOf([]() {}), "");
  bool isCaught = false;
  try
  {
    OCC_CATCH_SIGNALS
    std::raise(SIGSEGV);
  }
  catch (const Standard_Failure&)
  {
    isCaught = true;
  }
  EXPECT_TRUE(isCaught);
}

// The import task keeps a file's damage warnings, and rewrites its failures,
// through scopes of its own thread: a reader on the reader stack reaches them.
TEST_F(ReaderStackTest, TheCallersScopesHold)
{
  CadImport::DamageWarnings aWarnings;
  ASSERT_TRUE(ReaderStack::Run([]() { CadImport::SendDamageWarning("File 'x' is damaged: a test"); }));
  ASSERT_EQ(aWarnings.Texts().size(), 1u);
  EXPECT_STREQ(aWarnings.Texts().front().ToCString(), "File 'x' is damaged: a test");
}

// Address space too short for a stack: the read fails as memory running out,
// the work never runs. In a child under an address-space limit that leaves
// less than a stack free.
TEST(ReaderStackDeathTest, NoStackFailsTheReadAsMemory)
{
  ImportTest::TempDir aDir;
  const std::string aPath = aDir / "box.brep";
  ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), aPath.c_str()));
  const auto runUnderLimit = [&]()
  {
    Handle(CadImportShape) aReader = new CadImportShape(ImportTest::NewDocument(), -1, FileFormat::BREP);
    long aPages = 0;
    std::ifstream("/proc/self/statm") >> aPages;
    const rlim_t aLimit = rlim_t(aPages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(16) << 20);
    const rlimit aRlimit = {aLimit, aLimit};
    if (setrlimit(RLIMIT_AS, &aRlimit) != 0)
    {
      std::exit(2);
    }
    bool isRead = true;
    bool hasStack = true;
    bool isRun = false;
    bool isTold = false;
    {
      ImportTest::ScopedRecorder aLog;
      isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
      hasStack = ReaderStack::Run([&]() { isRun = true; });
      isTold = aLog->Has(Message_Fail, "Not enough memory to read " + aPath);
      std::fprintf(stderr, "read %d, stack %d, run %d\n%s", int(isRead), int(hasStack), int(isRun),
                   aLog->Dump().c_str());
    }
    std::exit(!isRead && !hasStack && !isRun && isTold ? 0 : 1);
  };
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(runUnderLimit(), ::testing::ExitedWithCode(0), "");
}
