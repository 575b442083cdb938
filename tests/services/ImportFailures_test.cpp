// What the user reads when an import cannot go on: plain words for the box,
// the technical detail (exception texts, signal names, C++ types) in the log.

#include "services/ImportTool.h"

#include "import/ModelFile.h"

#include "common/TaskTestSupport.h"
#include "support/ImportToolTestKit.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace ImportToolTestKit;
using TaskTestSupport::ScopedPrinter;

namespace
{
  class ImportFailuresTest : public ::testing::Test
  {
  protected:
    ImportFailuresTest()
    {
      TaskTestSupport::App();
      myManager.start();
    }
    TaskManager myManager;
  };

  //! Words that belong in the log, not in a message box.
  bool isTechnical(const std::string& theText)
  {
    for (const char* aWord : {"std::", "SIG", "Standard_", "pthread", "["})
    {
      if (theText.find(aWord) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  bool containsText(const std::vector<std::string>& theTexts, const std::string& thePart)
  {
    for (const std::string& aText : theTexts)
    {
      if (aText.find(thePart) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  //! A text BREP cut short where OCCT's reader throws, not where it stops quietly.
  std::string faultingBrep(const QString& theFolder)
  {
    const QString aWhole = theFolder + "/whole.brep";
    if (!WriteBrep(aWhole, BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape()))
    {
      return std::string();
    }
    const QString aCut = theFolder + "/cut.brep";
    QFile aFile(aWhole);
    QFile anOut(aCut);
    if (!aFile.open(QIODevice::ReadOnly) || !anOut.open(QIODevice::WriteOnly))
    {
      return std::string();
    }
    const QByteArray aBytes = aFile.readAll();
    anOut.write(aBytes.left(int(aBytes.size() * 0.9)));
    return aCut.toStdString();
  }
}

// Paths that are no readable model file: each is told as what it is, in one
// message, and nothing is read or shown.
TEST_F(ImportFailuresTest, UnreadablePathsSayWhatTheyAre)
{
  const QString aFolder = QFileInfo(TempPath("x")).absolutePath();
  ASSERT_TRUE(QDir().mkpath(aFolder));
  const std::string aDir = aFolder.toStdString();
  const std::string aModelFolder = aDir + "/x.stl";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(aModelFolder)));
  const std::string aFifo = aDir + "/pipe.stl";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  const std::string aLoop = aDir + "/loop.obj";
  ASSERT_EQ(0, ::symlink(aLoop.c_str(), aLoop.c_str()));
  const std::string aMissing = aDir + "/missing.ply";
  const std::string aCut = faultingBrep(aFolder);
  ASSERT_FALSE(aCut.empty());

  const struct
  {
    std::string path;
    std::string fail;
    std::string logged; // part of a warning kept for the log, empty: none
  } aCases[] = {
    {aModelFolder, "Import failed - '" + aModelFolder + "' is a folder", ""},
    {aFifo, "Import failed - '" + aFifo + "' is not a regular file", ""},
    {aMissing, "Import failed - file '" + aMissing + "' does not exist!", ""},
    {aLoop, "Import failed - '" + aLoop + "' cannot be read: too many levels of symbolic links", ""},
    {aCut, "The reader failed on '" + aCut + "' (internal error)", "Exception raised during BREP import\n["},
  };
  for (const auto& aCase : aCases)
  {
    Scene aScene;
    ScopedPrinter aPrinter;
    const QSharedPointer<ImportTool> aTask =
      NewTask(aScene, {QString::fromStdString(aCase.path)}, new ProgressIndicator(-1));
    // a FIFO without writer must not hold the task
    EXPECT_EQ(TaskStatus_Failed, RunOnWorker(myManager, aTask, 20000)) << aCase.path;
    EXPECT_EQ(std::vector<std::string>{aCase.fail}, aPrinter->Texts(Message_Fail)) << aCase.path;
    EXPECT_FALSE(isTechnical(aCase.fail)) << aCase.fail;
    if (!aCase.logged.empty())
    {
      EXPECT_TRUE(containsText(aPrinter->Texts(Message_Warning), aCase.logged)) << aCase.path;
    }
    EXPECT_TRUE(aScene.DisplayedOwners().empty()) << aCase.path;
    EXPECT_FALSE(aTask->Files().Value(0).loaded) << aCase.path;
  }
}

// The user that cannot read a file is told so. Tests may run as root, who
// reads whatever the mode says: the check then runs in a child process that
// has given up root.
TEST(ImportAccessTest, UnreadableFileIsPermissionDenied)
{
  const QString aFolder = QFileInfo(TempPath("locked/x")).absolutePath();
  ASSERT_TRUE(QDir().mkpath(aFolder));
  const std::string aPath = aFolder.toStdString() + "/locked.stl";
  {
    std::ofstream(aPath) << "solid x\nendsolid x\n";
  }
  ASSERT_EQ(0, ::chmod(aPath.c_str(), 0));
  // Every folder of the test's own tree on the way open to anyone, so that
  // only the file's mode refuses: from the file's folder up to the tree's
  // root, the folder that holds the temporary folder.
  const QString aTreeRoot = QFileInfo(QDir::tempPath()).absolutePath();
  for (QString aStep = aFolder; aStep.startsWith(aTreeRoot); aStep = QFileInfo(aStep).absolutePath())
  {
    ASSERT_EQ(0, ::chmod(aStep.toUtf8().constData(), 0755)) << aStep.toStdString();
    if (aStep == aTreeRoot)
    {
      break;
    }
  }

  const auto checkAsUser = [&aPath]()
  {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
    {
      std::exit(2);
    }
    const TCollection_AsciiString aText = ImportTool::AccessFailure(aPath.c_str());
    const std::string anExpected = "Import failed - '" + aPath + "' cannot be read: permission denied";
    std::exit(anExpected == aText.ToCString() ? 0 : 1);
  };
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(checkAsUser(), ::testing::ExitedWithCode(0), "");

  // What a failed stat() or open() means, error by error.
  const struct
  {
    int error;
    ModelFile::Access access;
  } anErrors[] = {
    {0, ModelFile::Access::Readable},
    {EACCES, ModelFile::Access::PermissionDenied},
    {EPERM, ModelFile::Access::PermissionDenied},
    {ENOENT, ModelFile::Access::Missing},
    {ENOTDIR, ModelFile::Access::Missing},
    {EISDIR, ModelFile::Access::Folder},
    {ENXIO, ModelFile::Access::NotRegular},
    {ELOOP, ModelFile::Access::Unreadable},
    {EIO, ModelFile::Access::Unreadable},
  };
  for (const auto& anError : anErrors)
  {
    EXPECT_EQ(anError.access, ModelFile::AccessOfError(anError.error)) << anError.error;
  }
}

// An exception while the task builds the presentations: memory running out
// is told as such, anything else as an internal error of the import; the
// exception's own text goes to the log only.
TEST_F(ImportFailuresTest, DisplayFailuresInPlainWords)
{
  const std::string aMemory = "Not enough memory to display screw.step";
  const std::string anInternal = "Import from screw.step failed (internal error)";
  const struct
  {
    const char* what;
    std::function<void()> fault;
    std::string fail;
  } aCases[] = {
    {"std::bad_alloc", [] { throw std::bad_alloc(); }, aMemory},
    {"OCCT out of memory", [] { throw Standard_OutOfMemory("Standard_OutOfMemory"); }, aMemory},
    {"thread not started", [] { throw std::system_error(EAGAIN, std::generic_category(), "thread"); }, aMemory},
    {"TBB worker not started",
     [] { throw std::runtime_error("pthread_create has failed: Resource temporarily unavailable"); }, aMemory},
    {"OCCT exception", [] { throw Standard_Failure("length text broke"); }, anInternal},
    {"access fault", [] { std::raise(SIGSEGV); }, anInternal},
    {"other exception", [] { throw std::logic_error("a bug"); }, anInternal},
  };
  const QString aScrew = TempPath("screw.step");
  ASSERT_TRUE(CopyFile(OcctData("step/screw.step"), aScrew));
  for (const auto& aCase : aCases)
  {
    Scene aScene;
    const ImportToolHost aHost = aScene.FaultingHost(aCase.fault);
    ScopedPrinter aPrinter;
    const QSharedPointer<ImportTool> aTask = NewTask(aHost, {aScrew}, new ProgressIndicator(-1));
    EXPECT_EQ(TaskStatus_Failed, RunOnWorker(myManager, aTask)) << aCase.what;
    EXPECT_EQ(std::vector<std::string>{aCase.fail}, aPrinter->Texts(Message_Fail)) << aCase.what;
    EXPECT_TRUE(containsText(aPrinter->Texts(Message_Warning), "Exception raised during Import from screw.step\n["))
      << aCase.what;

    Scene aNextScene;
    EXPECT_EQ(TaskStatus_Done, RunOnWorker(myManager, NewTask(aNextScene, {aScrew}, new ProgressIndicator(-1))))
      << aCase.what;
  }
}
