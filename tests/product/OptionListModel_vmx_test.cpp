#include "product/CmdApplyOption_vmx.h"
#include "product/OptionListModel_vmx.h"

#include "common/RecordingPrinter.h"
#include "services/PersistentSettings.h"
#include "services/StorageData.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The product's settings page: its rows, the rows that follow another
// option, and the start from stored values.
namespace
{
  class OptionListModelVmxTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      if (QCoreApplication::instance() == nullptr)
      {
        myApp = std::make_unique<QCoreApplication>(myArgc, myArgv);
      }
      myLog = new TestKit::RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myLog);
    }
    void TearDown() override { Message::DefaultMessenger()->RemovePrinter(myLog); }

    //! A store over a fresh INI file holding theIni.
    std::unique_ptr<PersistentSettings> openStore(const QByteArray& theIni)
    {
      static int THE_COUNTER = 0;
      const QString aName = QString("vmx_page_%1").arg(++THE_COUNTER);
      QFile aFile(myDir.path() + "/" + aName + ".ini");
      EXPECT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\n" + theIni);
      aFile.close();
      return std::make_unique<PersistentSettings>("Velmora", aName, myDir.path());
    }

    static bool isEnabled(const OptionListModel& thePage, const char* theId)
    {
      return thePage.data(thePage.index(thePage.rowOf(theId), 0), OptionListModel::EnabledRole).toBool();
    }

    int myArgc = 1;
    char myArg0[16] = "product_tests";
    char* myArgv[2] = {myArg0, nullptr};
    std::unique_ptr<QCoreApplication> myApp;
    QTemporaryDir myDir;
    opencascade::handle<TestKit::RecordingPrinter> myLog;
  };
}

// With nothing stored: every row, in order, with its kind, title, value and state.
TEST_F(OptionListModelVmxTest, RowsOfAFirstStart)
{
  struct Row
  {
    const char* Id;
    const char* Ctrl;
    const char* Title;
    QVariant Value;
    bool IsEnabled;
  };
  const Row THE_ROWS[] = {
    {"groupVisGeneral", "group", "General", QString(), true},
    {"isPerspective", "switch", "Perspective mode", false, true},
    {"QualityOptions", "combo", "Graphical Quality", 4, true},
    {"toAssociateFileTypes", "switch", "Associate file types", false, true},
    {"toWriteLogFile", "switch", "Write log file", false, true},
    {"groupVisExtra", "group", "Clipping planes", QString(), true},
    {"toShowCapping", "switch", "Show capping", false, true},
    {"isCappingWithTexture", "switch", "Enable hatch texture on capping", true, false},
    {"groupVisStereo", "group", "Stereoscopic output", QString(), true},
    {"stereoMode", "combo", "Stereo output mode", 0, true},
    {"stereoOutRev", "switch", "Stereoscopic output, reverse Left/Right", false, false},
    {"stereoCamIOD", "slider", "Stereoscopic camera, IOD [%]", 30, false},
    {"stereoCamZFocus", "slider", "Stereoscopic camera, ZFocus", 50, false},
    {"groupPerf", "group", "Performance counters", QString(), true},
    {"toShowOsdPerf", "switch", "Show performance counters", false, true},
    {"osdPerfFps", "switch", "Framerate", true, false},
    {"osdPerfCpu", "switch", "CPU (rendering thread)", true, false},
  };
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  OptionListModel_vmx aPage(aStore.get());
  ASSERT_EQ(aPage.rowCount(), int(sizeof(THE_ROWS) / sizeof(THE_ROWS[0])));
  for (int aRow = 0; aRow < aPage.rowCount(); ++aRow)
  {
    const Row& anExpected = THE_ROWS[aRow];
    SCOPED_TRACE(anExpected.Id);
    const QModelIndex anIndex = aPage.index(aRow, 0);
    EXPECT_EQ(anIndex.data(OptionListModel::IDRole).toString(), anExpected.Id);
    EXPECT_EQ(anIndex.data(OptionListModel::CtrlRole).toString(), anExpected.Ctrl);
    EXPECT_EQ(anIndex.data(OptionListModel::NameRole).toString(), anExpected.Title);
    EXPECT_EQ(anIndex.data(OptionListModel::ValueRole), anExpected.Value);
    EXPECT_EQ(anIndex.data(OptionListModel::EnabledRole).toBool(), anExpected.IsEnabled);
    EXPECT_TRUE(anIndex.data(OptionListModel::VisibleRole).toBool());
  }
  const auto aValues = [&aPage](const char* theId)
  { return aPage.index(aPage.rowOf(theId), 0).data(OptionListModel::ValuesListRole).toStringList(); };
  EXPECT_EQ(aValues("QualityOptions"), QStringList({"Auto", "Minimum", "Medium", "Good", "Best"}));
  EXPECT_EQ(aValues("stereoMode"), QStringList({"Off", "Row-interlaced", "Column-interlaced", "ChessBoard",
                                                "Anaglyph Red-Cyan", "Anaglyph Yellow-Blue", "Anaglyph Green-Magenta",
                                                "Side-by-side", "Over/Under", "Shutter glasses"}));
  const QModelIndex anIod = aPage.index(aPage.rowOf("stereoCamIOD"), 0);
  EXPECT_EQ(anIod.data(OptionListModel::MinValueRole).toInt(), 1);
  EXPECT_EQ(anIod.data(OptionListModel::MaxValueRole).toInt(), 100);
  // The settings window tells where the log goes.
  EXPECT_EQ(aPage.index(aPage.rowOf("toWriteLogFile"), 0).data(OptionListModel::DescrRole).toString(),
            QString::fromUtf8(StorageData::logFilePath().c_str()));
  EXPECT_TRUE(myLog->Messages().empty());
}

// A controlling value enables or disables its rows, each announced.
TEST_F(OptionListModelVmxTest, DependentRowsFollowTheirOption)
{
  struct Case
  {
    const char* Controller;
    QVariant Value;
    std::vector<const char*> Dependents;
    bool IsEnabled;
  };
  const std::vector<const char*> THE_STEREO = {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"};
  const std::vector<const char*> THE_COUNTERS = {"osdPerfFps", "osdPerfCpu"};
  const Case THE_CASES[] = {
    {"stereoMode", 4, THE_STEREO, true},
    {"stereoMode", 9, THE_STEREO, true},
    {"stereoMode", 0, THE_STEREO, false},
    {"toShowCapping", true, {"isCappingWithTexture"}, true},
    {"toShowCapping", false, {"isCappingWithTexture"}, false},
    {"toShowOsdPerf", true, THE_COUNTERS, true},
    {"toShowOsdPerf", false, THE_COUNTERS, false},
  };
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  OptionListModel_vmx aPage(aStore.get());
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::string(aCase.Controller) + " = " + aCase.Value.toString().toStdString());
    QSignalSpy aChanged(&aPage, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(aPage.setOptionValue(aCase.Controller, aCase.Value));
    int aNbEnabledChanges = 0;
    for (const QList<QVariant>& aSignal : aChanged)
    {
      aNbEnabledChanges += aSignal.at(2).value<QVector<int>>().contains(OptionListModel::EnabledRole) ? 1 : 0;
    }
    EXPECT_EQ(aNbEnabledChanges, int(aCase.Dependents.size()));
    for (const char* aDependent : aCase.Dependents)
    {
      EXPECT_EQ(isEnabled(aPage, aDependent), aCase.IsEnabled) << aDependent;
    }
  }
  // The same value again, another role, a row outside the page.
  QSignalSpy aChanged(&aPage, &QAbstractItemModel::dataChanged);
  EXPECT_FALSE(aPage.setOptionValue("stereoMode", 0));
  EXPECT_TRUE(aPage.setData(aPage.index(aPage.rowOf("stereoMode"), 0), false, OptionListModel::VisibleRole));
  EXPECT_EQ(aChanged.count(), 1);
  EXPECT_FALSE(aPage.setData(aPage.index(aPage.rowCount(), 0), 1, OptionListModel::ValueRole));
  EXPECT_FALSE(isEnabled(aPage, "stereoCamIOD"));
  // Stored at once under the option's id.
  aPage.setOptionValue("stereoCamIOD", 70);
  EXPECT_EQ(aStore->value(PersistentSettings::Storage_Local, "stereoCamIOD", 0).toInt(), 70);
}

// Stored values decide the start; values out of range are reset and reported.
TEST_F(OptionListModelVmxTest, StartsFromStoredValues)
{
  struct Case
  {
    QByteArray Ini;
    const char* Id;
    QVariant Value;
    std::vector<const char*> Enabled;
    std::vector<const char*> Disabled;
    const char* Trace; // reset message, or null
  };
  const Case THE_CASES[] = {
    {"stereoMode=4\n", "stereoMode", 4, {"stereoOutRev", "stereoCamIOD", "stereoCamZFocus"}, {}, nullptr},
    {"toShowCapping=true\ntoShowOsdPerf=true\n",
     "toShowCapping",
     true,
     {"isCappingWithTexture", "osdPerfFps", "osdPerfCpu"},
     {},
     nullptr},
    {"QualityOptions=1\n", "QualityOptions", 1, {}, {}, nullptr},
    {"QualityOptions=7\n",
     "QualityOptions",
     4,
     {},
     {},
     "Error: enum option QualityOptions was set out of range; switch to default value!"},
    {"stereoMode=10\n",
     "stereoMode",
     0,
     {},
     {"stereoCamIOD"},
     "Error: enum option stereoMode was set out of range; switch to default value!"},
    {"stereoCamZFocus=0\n",
     "stereoCamZFocus",
     50,
     {},
     {},
     "Error: range option stereoCamZFocus was set out of range; switch to default value!"},
    {"stereoCamIOD=100\n", "stereoCamIOD", 100, {}, {}, nullptr},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Ini.toStdString());
    std::unique_ptr<PersistentSettings> aStore = openStore(aCase.Ini);
    const size_t aNbTraces = myLog->Texts(Message_Trace).size();
    OptionListModel_vmx aPage(aStore.get());
    EXPECT_EQ(aPage.getOptionValue(aCase.Id), aCase.Value);
    for (const char* anId : aCase.Enabled)
    {
      EXPECT_TRUE(isEnabled(aPage, anId)) << anId;
    }
    for (const char* anId : aCase.Disabled)
    {
      EXPECT_FALSE(isEnabled(aPage, anId)) << anId;
    }
    const std::vector<std::string> aTraces = myLog->Texts(Message_Trace);
    ASSERT_EQ(aTraces.size(), aNbTraces + (aCase.Trace != nullptr ? 1 : 0));
    if (aCase.Trace != nullptr)
    {
      EXPECT_EQ(aTraces.back(), aCase.Trace);
      EXPECT_EQ(aStore->value(PersistentSettings::Storage_Local, aCase.Id, QVariant()).toInt(), aCase.Value.toInt());
    }
  }
}

// A page made by QML has no store: it stays empty.
TEST_F(OptionListModelVmxTest, WithoutStoreThePageIsEmpty)
{
  OptionListModel_vmx aPage;
  EXPECT_EQ(aPage.rowCount(), 0);
  EXPECT_FALSE(aPage.setOptionValue("stereoMode", 4));
}

// The product's applier has a handler for every row of the page and none for
// a row the page does not have: an id added in one place only shows here.
TEST_F(OptionListModelVmxTest, EveryRowHasAHandlerAndEveryHandlerARow)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  const OptionListModel_vmx aPage(aStore.get());
  QSet<QString> aRows;
  for (OptionListModel::OptionMap::Iterator anIter(aPage.options()); anIter.More(); anIter.Next())
  {
    if (anIter.Value().myCtrl != QLatin1String("group"))
    {
      aRows.insert(anIter.Value().myId);
    }
  }
  const QStringList aHandledList = CmdApplyOption_vmx::HandledIds();
  const QSet<QString> aHandled(aHandledList.begin(), aHandledList.end());
  ASSERT_FALSE(aRows.isEmpty());
  QStringList aMissing((aRows - aHandled).values());
  QStringList aStale((aHandled - aRows).values());
  aMissing.sort();
  aStale.sort();
  EXPECT_EQ(aMissing.join(' ').toStdString(), "") << "rows without a handler";
  EXPECT_EQ(aStale.join(' ').toStdString(), "") << "handlers without a row";
}
