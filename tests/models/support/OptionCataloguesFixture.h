#ifndef VMX_TESTS_MODELS_OPTIONCATALOGUESFIXTURE_H
#define VMX_TESTS_MODELS_OPTIONCATALOGUESFIXTURE_H

#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"

#include "ModelsTestSupport.h"
#include "common/RecordingPrinter.h"
#include "services/LangController.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

//! The three option pages over settings files of the test's own, with three
//! languages and a recording printer.
namespace OptionCataloguesFixture
{
  const QStringList LANGUAGES = {"English", "Deutsch",
                                 "Fran\xc3\xa7"
                                 "ais"};

  enum Page
  {
    General,
    Visualization,
    ImportExport
  };

  class OptionCataloguesTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ModelsTestSupport::EnsureApp();
      ASSERT_TRUE(myDir.isValid());
      myLog = new TestKit::RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myLog);
      // Three languages without files: choosing one loads nothing.
      myLang = std::make_unique<LangController>(nullptr, QVector<LangController::Language>{{LANGUAGES[0], QString()},
                                                                                           {LANGUAGES[1], QString()},
                                                                                           {LANGUAGES[2], QString()}});
      myLang->setLanguage(2, false);
    }

    void TearDown() override { Message::DefaultMessenger()->RemovePrinter(myLog); }

    //! A fresh store over a file holding theIni.
    PersistentSettings& openStore(const QByteArray& theIni)
    {
      // Qt caches INI files by path: every store gets a file of its own.
      myPath = QString("%1/page_%2.ini").arg(myDir.path()).arg(myStores.size());
      QFile aFile(myPath);
      EXPECT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\nwindowVisibility=2\n" + theIni);
      aFile.close();
      myStores.push_back(
        std::make_unique<PersistentSettings>("Velmora", QFileInfo(myPath).completeBaseName(), myDir.path()));
      return *myStores.back();
    }

    std::unique_ptr<OptionListModel> makePage(Page thePage, const QByteArray& theIni = QByteArray())
    {
      PersistentSettings& aStore = openStore(theIni);
      switch (thePage)
      {
      case General:
        return std::make_unique<OptionListModelGeneral>(&aStore, myLang.get());
      case Visualization:
        return std::make_unique<OptionListModelVisualization>(&aStore);
      case ImportExport:
        return std::make_unique<OptionListModelImportExport>(&aStore);
      }
      return nullptr;
    }

    static bool isEnabled(const OptionListModel& thePage, const char* theId)
    {
      return thePage.index(thePage.rowOf(theId), 0).data(OptionListModel::EnabledRole).toBool();
    }

    QTemporaryDir myDir;
    QString myPath;
    std::vector<std::unique_ptr<PersistentSettings>> myStores;
    std::unique_ptr<LangController> myLang;
    opencascade::handle<TestKit::RecordingPrinter> myLog;
  };
} // namespace OptionCataloguesFixture

#endif
