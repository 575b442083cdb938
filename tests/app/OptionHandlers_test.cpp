#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "services/LangController.h"
#include "services/PersistentSettings.h"

#include "support/AppTestEnvironment.h"

#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The appliers' handler tables against the catalogues, and the render
// settings written through the controller's one setter.
namespace
{
  typedef CmdApplyOption::OptionGroup Group;

  //! The option ids of thePage (headings left out).
  QSet<QString> catalogueIds(const OptionListModel& thePage)
  {
    QSet<QString> anIds;
    for (OptionListModel::OptionMap::Iterator anIter(thePage.options()); anIter.More(); anIter.Next())
    {
      if (anIter.Value().myCtrl != QLatin1String("group"))
      {
        anIds.insert(anIter.Value().myId);
      }
    }
    return anIds;
  }

  QSet<QString> handledIds(Group theGroup)
  {
    const QStringList anIds = CmdApplyOption::HandledIds(theGroup);
    return QSet<QString>(anIds.begin(), anIds.end());
  }

  std::string joined(const QSet<QString>& theIds)
  {
    QStringList aList(theIds.begin(), theIds.end());
    aList.sort();
    return aList.join(QLatin1Char(' ')).toStdString();
  }

  class OptionHandlersTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::App(); }

    std::unique_ptr<PersistentSettings> openStore()
    {
      QFile aFile(myDir.path() + "/handlers.ini");
      EXPECT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\n");
      aFile.close();
      return std::make_unique<PersistentSettings>("Velmora", "handlers", myDir.path());
    }

    QTemporaryDir myDir;
  };
}

// An id added to a catalogue without a handler (or a handler left for a row
// that went) shows here, in both directions.
TEST_F(OptionHandlersTest, EveryCatalogueIdHasAHandlerAndEveryHandlerARow)
{
  std::unique_ptr<PersistentSettings> aStore = openStore();
  LangController aLang(aStore.get(), QVector<LangController::Language>());
  const OptionListModelGeneral aMain(aStore.get(), &aLang);
  const OptionListModelVisualization aVis(aStore.get());
  const OptionListModelImportExport anIe(aStore.get());
  struct Case
  {
    const char* Name;
    const OptionListModel* Page;
    Group Grp;
  };
  const Case THE_CASES[] = {
    {"general", &aMain, CmdApplyOption::OptionGroup_General},
    {"visualization", &aVis, CmdApplyOption::OptionGroup_Visualization},
    {"import/export", &anIe, CmdApplyOption::OptionGroup_ImportExport},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    const QSet<QString> aRows = catalogueIds(*aCase.Page);
    const QSet<QString> aHandled = handledIds(aCase.Grp);
    ASSERT_FALSE(aRows.isEmpty());
    EXPECT_EQ(joined(aRows - aHandled), "") << "rows without a handler";
    EXPECT_EQ(joined(aHandled - aRows), "") << "handlers without a row";
  }
  EXPECT_TRUE(handledIds(Group(7)).isEmpty());
}

// The swap interval is read by the render thread: the option goes through
// Corvisto::applyRenderSettings, which also hands it to the driver; a write
// in place would leave the driver's value behind.
TEST_F(OptionHandlersTest, VSyncReachesTheViewerThroughTheSetter)
{
  Corvisto aCtrl;
  const opencascade::handle<OpenGl_GraphicDriver> aDriver =
    new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false);
  aCtrl.viewer = new V3d_Viewer(aDriver);
  struct Case
  {
    bool IsOn;
    int Interval;
  };
  const Case THE_CASES[] = {{false, 0}, {true, 1}, {false, 0}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.IsOn);
    EXPECT_EQ(opencascade::handle<CmdApplyOption>(new CmdApplyOption(&aCtrl, QStringLiteral("isVSyncOn"), aCase.IsOn,
                                                                     CmdApplyOption::OptionGroup_Visualization))
                ->Perform(),
              CmdResult_Done);
    EXPECT_EQ(aCtrl.renderSettings.swapIntervalSetting, aCase.Interval);
    EXPECT_EQ(aDriver->Options().swapInterval, aCase.Interval);
  }
}
