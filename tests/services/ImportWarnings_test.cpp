// What the user sees of a damaged file that is still shown: one box with the
// readers' damage warnings over the model; and that no box names a C++ type
// or a signal, whoever sent the failure.

#include "services/ImportTool.h"
#include "services/MsgPrinter.h"

#include "common/OutOfMemoryChild.h"
#include "common/TaskTestSupport.h"
#include "support/ImportToolTestKit.h"
#include "support/ImportUnderLimit.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QFile>
#include <QFileInfo>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ImportToolTestKit;

namespace
{
  //! The program's log printer on the default messenger, writing to a file of
  //! the test, with the texts its connector pushes to the boxes.
  class BoxRecorder
  {
  public:
    BoxRecorder()
    : myLogPath(TempPath("velmora.log").toStdString()),
      myPrinter(new MsgPrinter(myLogPath))
    {
      QObject::connect(
        myPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed, myPrinter->Connector(),
        [this](const QString& theMsg) { push("error", theMsg); }, Qt::DirectConnection);
      QObject::connect(
        myPrinter->Connector(), &MsgPrinterConnector::infoMessagePushed, myPrinter->Connector(),
        [this](const QString& theMsg) { push("info", theMsg); }, Qt::DirectConnection);
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }

    ~BoxRecorder() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }

    //! "error: text" or "info: text", in the order pushed.
    std::vector<std::string> Boxes() const
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      return myBoxes;
    }

    std::string Log() const
    {
      std::ifstream aFile(myLogPath);
      std::stringstream aText;
      aText << aFile.rdbuf();
      return aText.str();
    }

  private:
    void push(const char* theKind, const QString& theMsg)
    {
      std::lock_guard<std::mutex> aLock(myMutex);
      myBoxes.push_back(std::string(theKind) + ": " + theMsg.toStdString());
    }

    std::string myLogPath;
    Handle(MsgPrinter) myPrinter;
    mutable std::mutex myMutex;
    std::vector<std::string> myBoxes;
  };

  class ImportWarningsTest : public ::testing::Test
  {
  protected:
    ImportWarningsTest()
    {
      TaskTestSupport::App();
      myManager.start();
    }
    TaskManager myManager;
  };

  //! A binary STL of theNbTriangles triangles in a row; the first theNbNaN
  //! have a NaN coordinate.
  std::string binaryStl(const QString& thePath, uint32_t theNbTriangles, uint32_t theNbNaN = 0)
  {
    std::string aBytes(80, ' ');
    aBytes.append(reinterpret_cast<const char*>(&theNbTriangles), 4);
    for (uint32_t aTri = 0; aTri < theNbTriangles; ++aTri)
    {
      const float aX = float(aTri);
      const float aFirst = aTri < theNbNaN ? std::numeric_limits<float>::quiet_NaN() : aX;
      const float aValues[12] = {0, 0, 1, aFirst, 0, 0, aX + 1, 0, 0, aX, 1, 0};
      aBytes.append(reinterpret_cast<const char*>(aValues), sizeof(aValues));
      aBytes.append(2, '\0');
    }
    std::ofstream(thePath.toStdString(), std::ios::binary) << aBytes;
    return thePath.toStdString();
  }

  //! theFile cut to its first theSize bytes.
  void cutFile(const std::string& theFile, size_t theSize)
  {
    std::ifstream anIn(theFile, std::ios::binary);
    std::string aBytes((std::istreambuf_iterator<char>(anIn)), std::istreambuf_iterator<char>());
    anIn.close();
    std::ofstream(theFile, std::ios::binary | std::ios::trunc) << aBytes.substr(0, theSize);
  }

  //! An OBJ grid of 2 x theNbCells triangles, cut inside its last face line.
  std::string objCutInLine(const QString& thePath, int theNbCells)
  {
    std::ostringstream aText;
    for (int aCol = 0; aCol <= theNbCells; ++aCol)
    {
      aText << "v " << aCol << " 0 0\nv " << aCol << " 1 0\n";
    }
    for (int aCol = 0; aCol < theNbCells; ++aCol)
    {
      const int aCorner = 2 * aCol + 1;
      aText << "f " << aCorner << ' ' << aCorner + 2 << ' ' << aCorner + 3 << "\nf " << aCorner << ' ' << aCorner + 3
            << ' ' << aCorner + 1 << '\n';
    }
    std::string aBytes = aText.str();
    aBytes.resize(aBytes.size() - 4); // "f 1 2 3\n" loses " 3\n" and more
    std::ofstream(thePath.toStdString(), std::ios::binary) << aBytes;
    return thePath.toStdString();
  }

  //! Words that belong in the log, not in a message box.
  bool isTechnical(const std::string& theText)
  {
    for (const char* aWord : {"std::", "SIG", "Standard_", "OSD_", "bad_alloc"})
    {
      if (theText.find(aWord) != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  //! In the child: the program up, then little address space left, then a
  //! STEP import; exits 0 when the boxes say "Not enough memory" and name no
  //! type or signal.
  void stepUnderLimit(const std::string& thePath, int theHeadroomMiB)
  {
    ImportUnderLimit::Run<BoxRecorder>(
      thePath, theHeadroomMiB,
      [&thePath](BoxRecorder& aRecorder, int aStatus)
      {
        int anExitCode = 0;
        bool hasMemoryText = false;
        for (const std::string& aBox : aRecorder.Boxes())
        {
          std::fprintf(stderr, "box %s\n", aBox.c_str());
          hasMemoryText = hasMemoryText || aBox.rfind("error: Not enough memory to read " + thePath, 0) == 0;
          anExitCode = isTechnical(aBox) ? 3 : anExitCode;
        }
        if (aStatus != TaskStatus_Failed || !hasMemoryText)
        {
          std::fprintf(stderr, "status %d\n", aStatus);
          anExitCode = anExitCode != 0 ? anExitCode : 4;
        }
        return anExitCode;
      });
  }

  int countOf(const std::string& theText, const std::string& thePart)
  {
    int aCount = 0;
    for (size_t aPos = theText.find(thePart); aPos != std::string::npos; aPos = theText.find(thePart, aPos + 1))
    {
      ++aCount;
    }
    return aCount;
  }
}

// A damaged file that keeps its model: the model is shown, and one box tells
// what was lost, in the reader's words; the log keeps the warning too. A sound
// file brings no box.
TEST_F(ImportWarningsTest, DamagedFileShowsOneBoxOverTheModel)
{
  const std::string aHalfStl = binaryStl(TempPath("half.stl"), 400);
  cutFile(aHalfStl, 84 + 200 * 50 + 20);
  const struct
  {
    std::string path;
    std::string warning; // empty: no box at all
  } aCases[] = {
    {aHalfStl, "Binary STL file defines more triangles (400) than can be read (200) - probably corrupted file"},
    {objCutInLine(TempPath("cut.obj"), 100), "is damaged: it ends inside a line, the rest of the model may be missing"},
    {binaryStl(TempPath("nan.stl"), 300, 3), "3 invalid elements have been skipped in STL file!"},
    {binaryStl(TempPath("sound.stl"), 300), ""},
  };
  for (const auto& aCase : aCases)
  {
    Scene aScene;
    BoxRecorder aRecorder;
    const QSharedPointer<ImportTool> aTask =
      NewTask(aScene, {QString::fromStdString(aCase.path)}, new ProgressIndicator(-1));
    ASSERT_EQ(TaskStatus_Done, RunOnWorker(myManager, aTask)) << aCase.path;
    EXPECT_FALSE(aScene.DisplayedOwners().empty()) << aCase.path;
    const std::vector<std::string> aBoxes = aRecorder.Boxes();
    if (aCase.warning.empty())
    {
      EXPECT_TRUE(aBoxes.empty()) << aCase.path << ": " << (aBoxes.empty() ? "" : aBoxes.front());
      continue;
    }
    ASSERT_EQ(1u, aBoxes.size()) << aCase.path;
    EXPECT_EQ(0u, aBoxes.front().rfind("info: ", 0)) << aBoxes.front();
    EXPECT_NE(std::string::npos, aBoxes.front().find(aCase.warning)) << aBoxes.front();
    EXPECT_EQ(1, countOf(aRecorder.Log(), aCase.warning)) << aCase.path;
  }
}

// Damage in many files of one import: still one box, the first warnings
// listed and the rest counted.
TEST_F(ImportWarningsTest, ManyWarningsAreCutInOneBox)
{
  QStringList aFiles;
  const int aNbFiles = ImportTool::THE_MAX_LISTED_WARNINGS + 2;
  for (int aFileIter = 0; aFileIter < aNbFiles; ++aFileIter)
  {
    const std::string aPath = binaryStl(TempPath(QString("part%1.stl").arg(aFileIter)), 200);
    cutFile(aPath, 84 + 150 * 50);
    aFiles.append(QString::fromStdString(aPath));
  }
  Scene aScene;
  BoxRecorder aRecorder;
  ASSERT_EQ(TaskStatus_Done, RunOnWorker(myManager, NewTask(aScene, aFiles, new ProgressIndicator(-1))));
  const std::vector<std::string> aBoxes = aRecorder.Boxes();
  ASSERT_EQ(1u, aBoxes.size());
  EXPECT_EQ(ImportTool::THE_MAX_LISTED_WARNINGS, countOf(aBoxes.front(), "defines more triangles (200)"));
  EXPECT_NE(std::string::npos, aBoxes.front().find("\xE2\x80\xA6"
                                                   "and 2 more"))
    << aBoxes.front();
  EXPECT_EQ(aNbFiles, countOf(aRecorder.Log(), "defines more triangles (200)"));
}

// OCCT's parsers catch exceptions themselves and send their texts as fail
// messages: sent during a read, such a text reaches the box in plain words
// (once, whatever the reader says after it), and the log keeps it whole.
TEST_F(ImportWarningsTest, TechnicalFailDuringReadIsToldPlainly)
{
  const std::string aPath = binaryStl(TempPath("model.stl"), 300);
  const std::string aRaw = "  ...  Exception Raised while reading Step File : 'model.stl':\n"
                           "Standard_OutOfMemory: Out of memory    ...";
  Scene aScene;
  BoxRecorder aRecorder;
  // Sends the raw fail from inside the read, as a parser would, then a reader's own failure.
  const Handle(HookPrinter) aHook = new HookPrinter();
  aHook->OnMessage = [&](const std::string& theText, Message_Gravity theGravity)
  {
    if (theGravity == Message_Info && theText.rfind("Mesh ", 0) == 0)
    {
      Message::DefaultMessenger()->Send(aRaw.c_str(), Message_Fail);
      Message::DefaultMessenger()->Send("Error occurred reading STEP file!", Message_Fail);
    }
  };
  Message::DefaultMessenger()->AddPrinter(aHook);
  const int aStatus =
    RunOnWorker(myManager, NewTask(aScene, {QString::fromStdString(aPath)}, new ProgressIndicator(-1)));
  Message::DefaultMessenger()->RemovePrinter(aHook);
  ASSERT_EQ(TaskStatus_Done, aStatus);

  EXPECT_EQ(std::vector<std::string>{"error: Not enough memory to read " + aPath}, aRecorder.Boxes());
  const std::string aLog = aRecorder.Log();
  EXPECT_NE(std::string::npos, aLog.find(aRaw)) << aLog;
  EXPECT_NE(std::string::npos, aLog.find("Error occurred reading STEP file!")) << aLog;

  // Outside a read, a fail message is shown as sent.
  Message::DefaultMessenger()->Send("Standard_Failure outside", Message_Fail);
  EXPECT_EQ("error: Standard_Failure outside", aRecorder.Boxes().back());
}

// Which failure texts are technical: type and signal names are, the user's
// own path is not.
TEST(ImportWarnings, UserFailText)
{
  const TCollection_AsciiString aPath("/models/Standard_OSD_parts.stp");
  const TCollection_AsciiString aMemory = TCollection_AsciiString("Not enough memory to read ") + aPath;
  const TCollection_AsciiString anInternal =
    TCollection_AsciiString("The reader failed on '") + aPath + "' (internal error)";
  const struct
  {
    const char* text;
    TCollection_AsciiString expected; // empty: the text itself
  } aCases[] = {
    {"Exception Raised while reading Step File:\nStandard_OutOfMemory: Out of memory", aMemory},
    {"std::bad_alloc", aMemory},
    {"OSD_SIGSEGV: SIGSEGV 'segmentation violation' detected. Address 0", anInternal},
    {"Standard_NullObject: null handle", anInternal},
    {"SIGBUS", anInternal},
    {"Error occurred reading STEP file!\n/models/Standard_OSD_parts.stp", ""},
    {"File '/models/Standard_OSD_parts.stp' contains no readable geometry", ""},
  };
  for (const auto& aCase : aCases)
  {
    const TCollection_AsciiString anExpected =
      aCase.expected.IsEmpty() ? TCollection_AsciiString(aCase.text) : aCase.expected;
    EXPECT_STREQ(anExpected.ToCString(), ImportTool::UserFailText(aCase.text, aPath).ToCString()) << aCase.text;
  }
}

// OCCT's STEP parser catches memory running out and sends its own fail
// message naming Standard_OutOfMemory: the user reads "Not enough memory".
// In a child process under an address-space limit, as in ImportMemory.
TEST_F(ImportWarningsTest, StepShortageEndsWithTheMessage)
{
  // The STEP parser runs short among small blocks.
  if (OutOfMemoryChild::SmallBlocksSkip() != nullptr)
  {
    GTEST_SKIP() << OutOfMemoryChild::SmallBlocksSkip();
  }
  // Written once, by the parent: the child runs the test again from its start,
  // and memory freed after writing would stay with the child's heap.
  const char* aKnown = std::getenv("VMX_STEP_SHORTAGE_FIXTURE");
  std::string aPath = aKnown != nullptr ? aKnown : "";
  if (aPath.empty() || !QFileInfo::exists(QString::fromStdString(aPath)))
  {
    aPath = TempPath("boxes.stp").toStdString();
    TopoDS_Compound aCompound;
    BRep_Builder aBuilder;
    aBuilder.MakeCompound(aCompound);
    for (int aBox = 0; aBox < 3000; ++aBox)
    {
      aBuilder.Add(aCompound, BRepPrimAPI_MakeBox(gp_Pnt(aBox * 2.0, 0.0, 0.0), 1.0, 1.0, 1.0).Shape());
    }
    ASSERT_TRUE(WriteStepSingleProduct(QString::fromStdString(aPath), aCompound));
    ::setenv("VMX_STEP_SHORTAGE_FIXTURE", aPath.c_str(), 1);
  }
  const OutOfMemoryChild::Scope aChild;
  EXPECT_EXIT(stepUnderLimit(aPath, 8 + ImportUnderLimit::THE_READER_STACK_MIB), ::testing::ExitedWithCode(0), "");
}
