#include "services/MsgPrinter.h"

#include "common/TaskTestSupport.h"
#include "services/StorageData.h"
#include "support/ServicesTestEnvironment.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TCollection_ExtendedString.hxx>

#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

using ServicesTestEnvironment::ReadFile;
using ServicesTestEnvironment::WriteFile;

namespace
{
  QStringList fileLines(const std::string& thePath)
  {
    QStringList aLines = QString::fromUtf8(ReadFile(QString::fromStdString(thePath))).split('\n');
    if (!aLines.isEmpty() && aLines.back().isEmpty())
    {
      aLines.removeLast();
    }
    return aLines;
  }

  // Adds a printer to OCCT's default messenger for the scope of a test.
  class ScopedDefaultPrinter
  {
  public:
    explicit ScopedDefaultPrinter(const Handle(Message_Printer)& thePrinter)
    : myPrinter(thePrinter)
    {
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }
    ~ScopedDefaultPrinter() { Message::DefaultMessenger()->RemovePrinter(myPrinter); }
    ScopedDefaultPrinter(const ScopedDefaultPrinter&) = delete;
    ScopedDefaultPrinter& operator=(const ScopedDefaultPrinter&) = delete;

  private:
    Handle(Message_Printer) myPrinter;
  };

  class MsgPrinterTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ASSERT_TRUE(myDir.isValid()); }

    std::string logPath(const char* theName = "run.log") const { return myDir.filePath(theName).toStdString(); }

    QTemporaryDir myDir;
  };

  TEST_F(MsgPrinterTest, SwitchGravityAndTraceLevelDecideLinesAndPushes)
  {
    const int aPopup = int(MsgPrinter::PopupGravity());
    const int aGravities[] = {aPopup, 0, 1, 2, 3, 4};
    for (bool toWrite : {true, false})
    {
      for (Message_Gravity aLevel : {Message_Trace, Message_Info})
      {
        for (int aGravity : aGravities)
        {
          const std::string aPath = logPath();
          Handle(MsgPrinter) aPrinter = new MsgPrinter(aPath);
          aPrinter->SetToWriteLogFile(toWrite);
          aPrinter->SetTraceLevel(aLevel);
          QSignalSpy anErrors(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed);
          QSignalSpy anInfos(aPrinter->Connector(), &MsgPrinterConnector::infoMessagePushed);
          Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
          aMessenger->Send(TCollection_AsciiString("message"), static_cast<Message_Gravity>(aGravity));

          const bool isWritten = toWrite && aGravity != aPopup && aGravity >= int(aLevel);
          const std::string aCase = std::string("switch ") + (toWrite ? "on" : "off") + ", level "
                                    + std::to_string(int(aLevel)) + ", gravity " + std::to_string(aGravity);
          EXPECT_EQ(fileLines(aPath), isWritten ? QStringList({"message"}) : QStringList()) << aCase;
          // failures and pop-ups reach the user whether or not the log is kept
          EXPECT_EQ(anErrors.count(), aGravity == 4 ? 1 : 0) << aCase;
          EXPECT_EQ(anInfos.count(), aGravity == aPopup ? 1 : 0) << aCase;
          if (!anErrors.isEmpty())
          {
            EXPECT_EQ(anErrors.front().front().toString(), QString("message"));
          }
        }
      }
    }
  }

  TEST_F(MsgPrinterTest, EveryEntryWritesAndPushesOnce)
  {
    const struct
    {
      const char* name;
      std::function<void(const Handle(Message_Messenger)&, Message_Gravity)> send;
      const char* text;
    } aCases[] = {
      {"c string", [](const Handle(Message_Messenger)& m, Message_Gravity g) { m->Send("one", g); }, "one"},
      {"ascii",
       [](const Handle(Message_Messenger)& m, Message_Gravity g) { m->Send(TCollection_AsciiString("two"), g); },
       "two"},
      {"extended",
       [](const Handle(Message_Messenger)& m, Message_Gravity g) { m->Send(TCollection_ExtendedString("three"), g); },
       "three"},
      {"stream",
       [](const Handle(Message_Messenger)& m, Message_Gravity g)
       {
         Standard_SStream aStream;
         aStream << "four " << 4;
         m->Send(aStream, g);
       },
       "four 4"},
      {"stream buffer", [](const Handle(Message_Messenger)& m, Message_Gravity g) { m->Send(g) << "five " << 5; },
       "five 5"},
    };
    for (const auto& aCase : aCases)
    {
      for (Message_Gravity aGravity : {Message_Fail, MsgPrinter::PopupGravity()})
      {
        const std::string aPath = logPath();
        Handle(MsgPrinter) aPrinter = new MsgPrinter(aPath);
        QSignalSpy anErrors(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed);
        QSignalSpy anInfos(aPrinter->Connector(), &MsgPrinterConnector::infoMessagePushed);
        Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
        aCase.send(aMessenger, aGravity);
        const bool isFail = aGravity == Message_Fail;
        EXPECT_EQ(fileLines(aPath), isFail ? QStringList({aCase.text}) : QStringList()) << aCase.name;
        QSignalSpy& aPushes = isFail ? anErrors : anInfos;
        ASSERT_EQ(aPushes.count(), 1) << aCase.name;
        EXPECT_EQ(aPushes.front().front().toString(), QString(aCase.text)) << aCase.name;
        EXPECT_EQ(anErrors.count() + anInfos.count(), 1) << aCase.name;
      }
    }

    // an object is written as its type
    Handle(MsgPrinter) aPrinter = new MsgPrinter(logPath());
    Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
    aMessenger->Send(Handle(Standard_Transient)(aPrinter), Message_Info);
    const QStringList aLines = fileLines(logPath());
    ASSERT_EQ(aLines.size(), 1);
    EXPECT_TRUE(aLines.front().startsWith("MsgPrinter")) << aLines.front().toStdString();
  }

  // OCCT's own stream helpers go through the default messenger.
  TEST_F(MsgPrinterTest, OcctFailuresReachTheUserWithTheLogOff)
  {
    Handle(MsgPrinter) aPrinter = new MsgPrinter(logPath());
    aPrinter->SetToWriteLogFile(false);
    QSignalSpy anErrors(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed);
    {
      ScopedDefaultPrinter anAdded(aPrinter);
      Message::SendFail() << "Error: file cannot be read";
    }
    ASSERT_EQ(anErrors.count(), 1);
    EXPECT_EQ(anErrors.front().front().toString(), QString("Error: file cannot be read"));
    EXPECT_TRUE(fileLines(logPath()).isEmpty());
  }

  TEST_F(MsgPrinterTest, NonAsciiTextIsKept)
  {
    const std::string aPath = logPath();
    Handle(MsgPrinter) aPrinter = new MsgPrinter(aPath);
    QSignalSpy anErrors(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed);
    Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
    const char* aUtf8 = "mod\xC3\xA8le \xE2\x9C\x93";
    aMessenger->Send(aUtf8, Message_Fail);
    aMessenger->Send(TCollection_ExtendedString(aUtf8, Standard_True), Message_Fail);
    const QString anExpected = QString::fromUtf8(aUtf8);
    EXPECT_EQ(fileLines(aPath), QStringList({anExpected, anExpected}));
    ASSERT_EQ(anErrors.count(), 2);
    EXPECT_EQ(anErrors.at(0).front().toString(), anExpected);
    EXPECT_EQ(anErrors.at(1).front().toString(), anExpected);
  }

  TEST_F(MsgPrinterTest, ConcurrentSendersWriteWholeLinesInOrder)
  {
    const int aNbThreads = 8;
    const int aNbMessages = 1000;
    const std::string aPath = logPath();
    Handle(MsgPrinter) aPrinter = new MsgPrinter(aPath);
    std::atomic<int> aNbPushes{0};
    QObject::connect(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed,
                     [&aNbPushes](const QString&) { ++aNbPushes; });
    Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
    std::vector<std::thread> aThreads;
    for (int aThread = 0; aThread < aNbThreads; ++aThread)
    {
      aThreads.emplace_back(
        [aThread, aMessenger]
        {
          for (int anIndex = 0; anIndex < aNbMessages; ++anIndex)
          {
            const TCollection_AsciiString aText = TCollection_AsciiString("thread ") + aThread + " message " + anIndex
                                                  + " with some padding to make torn lines likely";
            aMessenger->Send(aText, anIndex % 100 == 0 ? Message_Fail : Message_Info);
          }
        });
    }
    for (std::thread& aThread : aThreads)
    {
      aThread.join();
    }

    const QStringList aLines = fileLines(aPath);
    ASSERT_EQ(aLines.size(), aNbThreads * aNbMessages);
    std::vector<int> aNext(aNbThreads, 0);
    for (const QString& aLine : aLines)
    {
      const QStringList aWords = aLine.split(' ');
      ASSERT_EQ(aWords.size(), 12) << aLine.toStdString();
      const int aThread = aWords.at(1).toInt();
      ASSERT_TRUE(aThread >= 0 && aThread < aNbThreads) << aLine.toStdString();
      EXPECT_EQ(aWords.at(3).toInt(), aNext[aThread]) << aLine.toStdString();
      aNext[aThread] = aWords.at(3).toInt() + 1;
    }
    EXPECT_EQ(aNbPushes.load(), aNbThreads * aNbMessages / 100);
  }

  TEST_F(MsgPrinterTest, DestructionKeepsTheLogOnlyWhenWriting)
  {
    for (bool toWrite : {true, false})
    {
      const std::string aPath = logPath();
      {
        Handle(MsgPrinter) aPrinter = new MsgPrinter(aPath);
        aPrinter->SetToWriteLogFile(toWrite);
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(aPath)));
      }
      EXPECT_EQ(QFileInfo::exists(QString::fromStdString(aPath)), toWrite);
    }
  }

  TEST_F(MsgPrinterTest, UnopenableLogFallsBackAndIsNotRemoved)
  {
    const struct
    {
      const char* name;
      std::string path;
    } aCases[] = {
      {"missing folder", logPath("no/such/folder/run.log")},
      {"folder at the path", logPath("taken.log")},
    };
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(logPath("taken.log"))));
    for (const auto& aCase : aCases)
    {
      {
        Handle(MsgPrinter) aPrinter = new MsgPrinter(aCase.path);
        QSignalSpy anErrors(aPrinter->Connector(), &MsgPrinterConnector::errorMessagePushed);
        Handle(Message_Messenger) aMessenger = new Message_Messenger(aPrinter);
        aMessenger->Send("still shown", Message_Fail);
        EXPECT_EQ(anErrors.count(), 1) << aCase.name;
        aPrinter->SetToWriteLogFile(false);
      }
      EXPECT_TRUE(QFileInfo(QString::fromStdString(logPath("taken.log"))).isDir()) << aCase.name;
    }
  }

  TEST_F(MsgPrinterTest, DefaultLogIsRewrittenInTheTemporaryFolder)
  {
    const QString aPath = QString::fromStdString(StorageData::logFilePath());
    ASSERT_TRUE(WriteFile(aPath, "from an earlier run with the same id\n"));
    Handle(MsgPrinter) aPrinter = new MsgPrinter();
    EXPECT_EQ(aPrinter->FilePath(), StorageData::logFilePath());
    EXPECT_TRUE(ReadFile(aPath).isEmpty());
    aPrinter->SetToWriteLogFile(false);
    aPrinter.Nullify();
    EXPECT_FALSE(QFileInfo::exists(aPath));
  }

  TEST_F(MsgPrinterTest, FindAndSetVerboseWorkOnTheDefaultMessenger)
  {
    EXPECT_TRUE(MsgPrinter::Find().IsNull());

    Handle(MsgPrinter) aFirst = new MsgPrinter(logPath("first.log"));
    Handle(MsgPrinter) aSecond = new MsgPrinter(logPath("second.log"));
    Handle(TaskTestSupport::RecordingPrinter) anOther = new TaskTestSupport::RecordingPrinter();
    anOther->SetTraceLevel(Message_Fail);
    {
      ScopedDefaultPrinter anAdded1(aFirst);
      ScopedDefaultPrinter anAdded2(aSecond);
      ScopedDefaultPrinter anAdded3(anOther);
      EXPECT_EQ(MsgPrinter::Find(), aSecond);

      std::vector<Message_Gravity> aKept;
      for (Message_SequenceOfPrinters::Iterator anIter(Message::DefaultMessenger()->Printers()); anIter.More();
           anIter.Next())
      {
        aKept.push_back(anIter.Value()->GetTraceLevel());
      }
      MsgPrinter::SetVerbose(true);
      EXPECT_EQ(aSecond->GetTraceLevel(), Message_Trace);
      EXPECT_EQ(anOther->GetTraceLevel(), Message_Trace);
      Message::DefaultMessenger()->Send("traced", Message_Trace);
      EXPECT_EQ(fileLines(logPath("second.log")), QStringList({"traced"}));
      MsgPrinter::SetVerbose(false);
      EXPECT_EQ(aFirst->GetTraceLevel(), Message_Info);
      EXPECT_EQ(anOther->GetTraceLevel(), Message_Info);

      size_t anIndex = 0;
      for (Message_SequenceOfPrinters::Iterator anIter(Message::DefaultMessenger()->Printers()); anIter.More();
           anIter.Next())
      {
        anIter.Value()->SetTraceLevel(aKept[anIndex++]);
      }
    }
    EXPECT_TRUE(MsgPrinter::Find().IsNull());
  }
}
