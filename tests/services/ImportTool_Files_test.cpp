// Import requests and their files: names, formats, detection, budgets and
// the failures of bad input.

#include "services/ImportTool.h"

#include "import/FileFormat.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ImportToolTestKit.h"
#include "support/ServicesTestEnvironment.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/ImportToolFixture.h"

using namespace ImportToolFixture;
using TaskTestSupport::ScopedPrinter;

TEST(ImportFileInfoTest, EntryGivesPathNameAndFormat)
{
  TaskTestSupport::App();
  const QString aStep = screwCopy("a b.dat");
  struct Case
  {
    const char* what;
    QString entry;
    int format;
    std::string path;
    std::string name;
    int expectedFormat;
    bool expectCannotOpen;
  };
  const std::string aStepPath = aStep.toStdString();
  const std::vector<Case> aCases = {
    {"URL of a local file, format detected by content", QUrl::fromLocalFile(aStep).toString(QUrl::FullyEncoded), 0,
     aStepPath, "a b.dat", int(FileFormat::STEP), false},
    {"plain path, given format wins over content", aStep, int(FileFormat::IGES), aStepPath, "a b.dat",
     int(FileFormat::IGES), false},
    {"missing file with a given format is not opened", "/no/such/m.iges", int(FileFormat::STL), "/no/such/m.iges",
     "m.iges", int(FileFormat::STL), false},
    // the task tells what the path is; a vaguer "cannot be opened" comes first no more
    {"missing file, detection falls back to the extension", "/no/such/m.iges", 0, "/no/such/m.iges", "m.iges",
     int(FileFormat::IGES), false},
    {"empty entry (closing the model): nothing to open", "", 0, "", "", int(FileFormat::UNKNOWN), false},
  };
  for (const Case& aCase : aCases)
  {
    ScopedPrinter aPrinter;
    const ImportFileInfo anInfo = ImportFileInfo::FromEntry(aCase.entry, aCase.format);
    EXPECT_EQ(aCase.entry, anInfo.url) << aCase.what;
    EXPECT_EQ(aCase.path, anInfo.path.ToCString()) << aCase.what;
    EXPECT_EQ(aCase.name, anInfo.name.ToCString()) << aCase.what;
    EXPECT_EQ(aCase.expectedFormat, anInfo.format) << aCase.what;
    EXPECT_FALSE(anInfo.modified.isValid()) << aCase.what;
    EXPECT_FALSE(anInfo.loaded) << aCase.what;
    EXPECT_EQ(aCase.expectCannotOpen, contains(aPrinter->Texts(Message_Fail), "The file cannot be opened"))
      << aCase.what;
  }
}

TEST(ImportToolBudgetTest, LimitMinusHeap)
{
  struct Case
  {
    int limit;
    long long heap;
    int budget;
  };
  const Case aCases[] = {
    {-1, 100, -1},                                       // no limit stays no limit
    {0, 100, -1},    {4000, 100, 3900}, {4000, 4000, 1}, // a heap at or over the limit must not read as "no limit"
    {4000, 9000, 1}, {4000, -1, 4000},                   // heap counter unavailable
  };
  for (const Case& aCase : aCases)
  {
    EXPECT_EQ(aCase.budget, ImportTool::MemoryBudget(aCase.limit, aCase.heap)) << aCase.limit << " " << aCase.heap;
  }
}

TEST_F(ImportToolTest, TaskNameListsFileNames)
{
  Scene aScene;
  ImportTool aTask(aScene.Host(), {"file:///tmp/x/a.stp", "/tmp/y/b.stl"}, int(FileFormat::STEP), nullptr);
  EXPECT_STREQ("Import from a.stp, b.stl", aTask.Name().ToCString());
  ASSERT_EQ(2, aTask.Files().Length());
  EXPECT_STREQ("/tmp/x/a.stp", aTask.Files().Value(0).path.ToCString());
  EXPECT_TRUE(aTask.IsExclusive());
}

TEST_F(ImportToolTest, GivenFormatSkipsDetection)
{
  // A STEP file whose schema line lies beyond what detection by content reads.
  QFile aScrew(QString::fromStdString(THE_SCREW));
  ASSERT_TRUE(aScrew.open(QIODevice::ReadOnly));
  QByteArray aBytes = aScrew.readAll();
  const int aHeader = aBytes.indexOf("HEADER;") + int(strlen("HEADER;"));
  aBytes.insert(aHeader, "\n/* " + QByteArray(3000, 'x') + " */\n");

  struct Case
  {
    const char* name;
    int format;
    int status;
  };
  const Case aCases[] = {
    {"late.step", 0, TaskStatus_Done},                    // content unknown: the extension decides
    {"late.dat", int(FileFormat::STEP), TaskStatus_Done}, // given format used as is
    {"late.dat", 0, TaskStatus_Failed},                   // neither content nor extension known
  };
  for (const Case& aCase : aCases)
  {
    const QString aPath = TempPath(aCase.name);
    ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aPath, aBytes));
    Scene aScene;
    myTask = NewTask(aScene, {aPath}, new ProgressIndicator(-1), aCase.format);
    EXPECT_EQ(aCase.status, RunOnWorker(myManager, myTask)) << aCase.name << " " << aCase.format;
  }
}

TEST_F(ImportToolTest, BadInputFailsWithItsMessage)
{
  const QString aFolder = TempPath("bad");
  QDir().mkpath(aFolder);
  const QString aScrew = screwCopy();
  const QString aTruncated = aFolder + "/truncated.step";
  ASSERT_TRUE(CopyFile(THE_LINKRODS, aTruncated, 900 * 1024));
  const QString anEmpty = aFolder + "/x.step";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(anEmpty, QByteArray()));
  const QString aJunk = aFolder + "/junk.step";
  QByteArray aJunkBytes;
  for (int anIter = 0; anIter < 4096; ++anIter)
  {
    aJunkBytes.append(char((anIter * 131 + 7) & 0xFF));
  }
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aJunk, aJunkBytes));
  const QString anEmptyData = aFolder + "/nodata.step";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(
    anEmptyData,
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('x'),'2;1');\nFILE_NAME('x','2020-01-01T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n"));
  const QString aText = aFolder + "/a.txt";
  ASSERT_TRUE(ServicesTestEnvironment::WriteFile(aText, "just words\n"));
  const QString aVrml = QString::fromStdString(OcctData("vrml/face.vrml"));
  const QString aMissing = aFolder + "/missing.step";
  const std::string aMissingText = "Import failed - file '" + aMissing.toStdString() + "' does not exist!";

  struct Case
  {
    const char* what;
    QStringList files;
    int status;
    std::vector<std::string> fails;    // in order
    std::vector<std::string> warnings; // in order
    size_t nbShown;
    std::vector<bool> loaded;
  };
  const std::vector<Case> aCases = {
    {"empty list", {}, TaskStatus_Failed, {"Nothing to import!"}, {}, 0, {}},
    {"one empty path (closing the model): failed, nothing reported", {""}, TaskStatus_Failed, {}, {}, 0, {false}},
    {"missing file", {aMissing}, TaskStatus_Failed, {aMissingText}, {}, 0, {false}},
    {"folder as path",
     {aFolder},
     TaskStatus_Failed,
     {"Import failed - '" + aFolder.toStdString() + "' is a folder"},
     {},
     0,
     {false}},
    {"good file then a missing one", {aScrew, aMissing}, TaskStatus_Failed, {aMissingText}, {}, 0, {true, false}},
    {"truncated STEP",
     {aTruncated},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + aTruncated.toStdString()},
     {},
     0,
     {false}},
    {"empty STEP",
     {anEmpty},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + anEmpty.toStdString()},
     {},
     0,
     {false}},
    {"binary junk as STEP",
     {aJunk},
     TaskStatus_Failed,
     {"Error occurred reading STEP file!\n" + aJunk.toStdString()},
     {},
     0,
     {false}},
    {"empty DATA section",
     {anEmptyData},
     TaskStatus_Failed,
     {"Error occurred transferring STEP file!\n" + anEmptyData.toStdString()},
     {},
     0,
     {false}},
    {"text file", {aText}, TaskStatus_Failed, {"File a.txt has unknown format"}, {}, 0, {false}},
    {"VRML has no reader", {aVrml}, TaskStatus_Failed, {"File face.vrml has unknown format"}, {}, 0, {false}},
    {"three unknown files",
     {aText, aVrml, aText},
     TaskStatus_Failed,
     {"Files have unknown format"},
     {"File a.txt has unknown format", "File face.vrml has unknown format", "File a.txt has unknown format"},
     0,
     {false, false, false}},
    {"good and unknown", {aScrew, aText}, TaskStatus_Done, {}, {"File a.txt has unknown format"}, 1, {true, false}},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    {
      ScopedPrinter aPrinter;
      myTask = NewTask(aScene, aCase.files, new ProgressIndicator(-1));
      EXPECT_EQ(aCase.status, RunOnWorker(myManager, myTask)) << aCase.what;
      // OCCT's own parser messages may come in between
      const std::vector<std::string> aFails = aPrinter->Texts(Message_Fail);
      auto aFound = aFails.begin();
      for (const std::string& anExpected : aCase.fails)
      {
        aFound = std::find(aFound, aFails.end(), anExpected);
        EXPECT_NE(aFails.end(), aFound) << aCase.what << ": " << anExpected;
      }
      EXPECT_EQ(aCase.fails.empty(), aFails.empty()) << aCase.what;
      EXPECT_EQ(aCase.warnings, aPrinter->Texts(Message_Warning)) << aCase.what;
    }
    EXPECT_EQ(aCase.nbShown, aScene.DisplayedOwners().size()) << aCase.what;
    ASSERT_EQ(int(aCase.loaded.size()), myTask->Files().Length()) << aCase.what;
    for (size_t aFileIter = 0; aFileIter < aCase.loaded.size(); ++aFileIter)
    {
      EXPECT_EQ(aCase.loaded[aFileIter], myTask->Files().Value(int(aFileIter)).loaded)
        << aCase.what << " " << aFileIter;
    }

    Scene aNextScene;
    EXPECT_EQ(TaskStatus_Done, import(aNextScene, {aScrew})) << aCase.what;
  }
}

TEST_F(ImportToolTest, NonAsciiFolderReads)
{
  Scene aScene;
  const QString aPath = TempPath(QString::fromUtf8("\xC3\x9Cnic\xC3\xB8"
                                                   "de/screw.step"));
  QDir().mkpath(QFileInfo(aPath).path());
  ASSERT_TRUE(CopyFile(THE_SCREW, aPath));
  EXPECT_EQ(TaskStatus_Done, import(aScene, {QUrl::fromLocalFile(aPath).toString()}));
  EXPECT_EQ(1u, aScene.DisplayedOwners().size());
}
