// Stored option values: those out of range, and what restoring the
// defaults resets and stores.

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"

#include "common/RecordingPrinter.h"
#include "services/LangController.h"
#include "services/StorageData.h"
#include "support/ModelsTestSupport.h"
#include "support/OptionCataloguesFixture.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <QGuiApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace OptionCataloguesFixture;

TEST_F(OptionCataloguesTest, StoredValuesOutOfRangeAreReportedAndReset)
{
  struct Case
  {
    Page Which;
    const char* Ini;
    const char* Id;
    QVariant Expected;
    const char* Message; //!< null: accepted silently
  };
  const Case aCases[] = {
    {Visualization, "meshEdgesLimit=-1\n", "meshEdgesLimit", -1, nullptr},
    {Visualization, "meshEdgesLimit=-2\n", "meshEdgesLimit", 100000,
     "Error: range option meshEdgesLimit was set out of range; switch to default value!"},
    {Visualization, "pathTracingMax=4096\n", "pathTracingMax", 4096, nullptr},
    {Visualization, "stereoMode=10\n", "stereoMode", 0,
     "Error: enum option stereoMode was set out of range; switch to default value!"},
    {ImportExport, "read.stl.unit=10\n", "read.stl.unit", 10, nullptr},
    {ImportExport, "read.stl.unit=11\n", "read.stl.unit", 2,
     "Error: enum option read.stl.unit was set out of range; switch to default value!"},
    {ImportExport, "xstep.gui.unit=11\n", "xstep.gui.unit", 1,
     "Error: enum option xstep.gui.unit was set out of range; switch to default value!"},
    {General, "animDelay1=6\n", "animDelay1", 2,
     "Error: enum option animDelay1 was set out of range; switch to default value!"},
    {General, "orbitAccel=501\n", "orbitAccel", 300,
     "Error: range option orbitAccel was set out of range; switch to default value!"},
  };
  for (const Case& aCase : aCases)
  {
    myLog->Clear();
    std::unique_ptr<OptionListModel> aPage = makePage(aCase.Which, aCase.Ini);
    EXPECT_EQ(aPage->getOptionValue(aCase.Id), aCase.Expected) << aCase.Ini;
    if (aCase.Message == nullptr)
    {
      EXPECT_TRUE(myLog->AllTexts().empty()) << aCase.Ini;
      continue;
    }
    ASSERT_EQ(myLog->AllTexts().size(), 1u) << aCase.Ini;
    EXPECT_EQ(myLog->AllTexts().front(), aCase.Message);
    aPage->settings()->sync();
    EXPECT_EQ(QSettings(myPath, QSettings::IniFormat).value(aCase.Id).toInt(), aCase.Expected.toInt()) << aCase.Ini;
  }
}

TEST_F(OptionCataloguesTest, RestoringTheImportPageResetsEachReaderOnItsOwn)
{
  std::unique_ptr<OptionListModel> aPage = makePage(ImportExport, "read.stl.smoothangle2=0\nread.jt.smoothangle2=3\n");
  EXPECT_EQ(aPage->getOptionValue("read.stl.smoothangle2"), QVariant(0));
  EXPECT_EQ(aPage->getOptionValue("read.jt.smoothangle2"), QVariant(3));
  aPage->restoreSettings();
  EXPECT_EQ(aPage->getOptionValue("read.stl.smoothangle2"), QVariant(2));
  EXPECT_EQ(aPage->getOptionValue("read.jt.smoothangle2"), QVariant(0));

  // The two readers' value titles are separate arrays: a page may rename one
  // without the other. The highlighting modes share theirs.
  EXPECT_NE(aPage->options().FindFromKey("read.stl.smoothangle2").myValueTitles,
            aPage->options().FindFromKey("read.jt.smoothangle2").myValueTitles);
  std::unique_ptr<OptionListModel> aGeneral = makePage(General);
  EXPECT_EQ(aGeneral->options().FindFromKey("dynHighlightMode").myValueTitles,
            aGeneral->options().FindFromKey("selHighlightMode").myValueTitles);
}

namespace
{
  //! The "key=value" lines of a settings file's top-level section, in order.
  std::vector<std::pair<QString, QByteArray>> topLevelEntries(const QString& thePath)
  {
    QFile aFile(thePath);
    EXPECT_TRUE(aFile.open(QIODevice::ReadOnly)) << thePath.toStdString();
    std::vector<std::pair<QString, QByteArray>> anEntries;
    bool isTopLevel = false;
    for (const QByteArray& aRawLine : aFile.readAll().split('\n'))
    {
      const QByteArray aLine = aRawLine.trimmed();
      if (aLine.startsWith('['))
      {
        isTopLevel = aLine == "[General]";
        continue;
      }
      const int anEqual = aLine.indexOf('=');
      if (isTopLevel && anEqual > 0)
      {
        anEntries.emplace_back(QString::fromUtf8(aLine.left(anEqual)), aLine.mid(anEqual + 1));
      }
    }
    return anEntries;
  }

  //! A value of the item's kind other than its default; invalid when it has none.
  QVariant otherValue(const OptionItem& theItem)
  {
    if (theItem.myCtrl == "switch")
    {
      return !theItem.myDefaultValue.toBool();
    }
    if (theItem.myCtrl == "color")
    {
      return theItem.myDefaultValue.value<QColor>() == QColor(Qt::red) ? QColor(Qt::blue) : QColor(Qt::red);
    }
    if (theItem.myCtrl == "slider")
    {
      return theItem.myDefaultValue.toInt() == theItem.myMinValue ? theItem.myMaxValue : theItem.myMinValue;
    }
    if (theItem.myCtrl == "combo" && !theItem.myValueTitles.IsNull() && theItem.myValueTitles->Length() > 1
        && theItem.myDefaultValue.toInt() >= 0)
    {
      return (theItem.myDefaultValue.toInt() + 1) % theItem.myValueTitles->Length();
    }
    return QVariant();
  }
}

// Restore Defaults stores what the next start reads: values of each option's
// kind under the option's own key. A group header is no option: nothing reads
// it, and its missing value would be written as "@Invalid()".
TEST_F(OptionCataloguesTest, RestoreDefaultsStoresOnlyOptionsTheProgramReads)
{
  for (const Page aWhich : {General, Visualization, ImportExport})
  {
    SCOPED_TRACE(int(aWhich));
    for (const bool isChangedFirst : {false, true})
    {
      SCOPED_TRACE(isChangedFirst ? "every option changed first" : "all at their defaults");
      std::unique_ptr<OptionListModel> aPage = makePage(aWhich);
      const QString aPath = myPath;
      QStringList anOptionIds;
      for (int aRow = 1; aRow <= aPage->options().Extent(); ++aRow)
      {
        const OptionItem& anItem = aPage->options().FindFromIndex(aRow);
        if (anItem.myCtrl == "group")
        {
          continue;
        }
        anOptionIds.append(anItem.myId);
        const QVariant anOther = otherValue(anItem);
        if (isChangedFirst && anOther.isValid())
        {
          EXPECT_TRUE(aPage->setOptionValue(anItem.myId, anOther)) << anItem.myId.toStdString();
        }
      }
      aPage->restoreSettings();
      myStores.back()->sync();

      QByteArray aStoredOptions;
      for (const auto& anEntry : topLevelEntries(aPath))
      {
        EXPECT_TRUE(anEntry.first == "windowVisibility" || anOptionIds.contains(anEntry.first))
          << anEntry.first.toStdString() << "=" << anEntry.second.toStdString();
        EXPECT_FALSE(anEntry.second.startsWith("@Invalid")) << anEntry.first.toStdString();
        if (anEntry.first != "windowVisibility")
        {
          aStoredOptions += anEntry.first.toUtf8() + "=" + anEntry.second + "\n";
        }
      }

      // The next start reads every option back at its default, without a word.
      myLog->Clear();
      std::unique_ptr<OptionListModel> aRestarted = makePage(aWhich, aStoredOptions);
      for (int aRow = 1; aRow <= aRestarted->options().Extent(); ++aRow)
      {
        const OptionItem& anItem = aRestarted->options().FindFromIndex(aRow);
        if (anItem.myCtrl != "group" && anItem.myId != "langEnum")
        {
          EXPECT_EQ(anItem.myValue, anItem.myDefaultValue) << anItem.myId.toStdString();
        }
      }
      EXPECT_TRUE(myLog->AllTexts().empty());
    }
  }
}
