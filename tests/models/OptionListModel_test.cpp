#include "models/OptionListModel.h"

#include "common/RecordingPrinter.h"
#include "support/ModelsTestSupport.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ModelsTestSupport::CheckedModel;

namespace
{
  opencascade::handle<OptionValueTitles> fiveTitles()
  {
    opencascade::handle<OptionValueTitles> aTitles = new OptionValueTitles(0, 4);
    const char* aNames[] = {"Zero", "One", "Two", "Three", "Four"};
    for (int anIter = 0; anIter < 5; ++anIter)
    {
      aTitles->ChangeValue(anIter) = aNames[anIter];
    }
    return aTitles;
  }
}

//! A page of every kind of option.
class TestCatalogue : public OptionListModel
{
  Q_OBJECT
public:
  explicit TestCatalogue(PersistentSettings* theSettings)
  : OptionListModel(theSettings)
  {
    addGroup("groupMain", "Main");
    addSwitch(PersistentSettings::Storage_Roaming, "isHighLight", "Highlight", true);
    addSwitch(PersistentSettings::Storage_Roaming, "advSwitch", "[Advanced] Expert", false, 0, 1);
    addEnum(PersistentSettings::Storage_Local, "comboOpt", "Combo", fiveTitles(), 2);
    addRange(PersistentSettings::Storage_Roaming, "sliderOpt", "Slider", 50, 10, 90);
    addColor(PersistentSettings::Storage_Roaming, "colorOpt", "Colour", QColor(Qt::red));
    addSwitch(PersistentSettings::Storage_Roaming, "lockedOpt", "Locked", false, 1);
    addSwitch(PersistentSettings::Storage_Roaming, "isHighLight", "Second declaration", false);
  }
};

namespace
{
  class OptionListModelTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ModelsTestSupport::EnsureApp();
      ASSERT_TRUE(myDir.isValid());
      myPrinter = new TestKit::RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myPrinter);
    }

    void TearDown() override { Message::DefaultMessenger()->RemovePrinter(myPrinter); }

    //! The portable settings file of a fresh store; ini is its text.
    std::unique_ptr<PersistentSettings> openStore(const QByteArray& theIni)
    {
      QFile aFile(iniPath());
      EXPECT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\nwindowVisibility=2\n" + theIni);
      aFile.close();
      return std::make_unique<PersistentSettings>("Velmora", myName, myDir.path());
    }

    //! What the file holds for a key, read by a fresh reader after a save.
    QVariant fileValue(PersistentSettings& theStore, const QString& theKey)
    {
      theStore.sync();
      QSettings aReader(iniPath(), QSettings::IniFormat);
      return aReader.value(theKey);
    }

    QString iniPath() const { return myDir.path() + "/" + myName + ".ini"; }

    QTemporaryDir myDir;
    // Qt caches INI files by path: each test gets its own file name.
    QString myName =
      QString("opt_%1").arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    opencascade::handle<TestKit::RecordingPrinter> myPrinter;
  };
}

TEST_F(OptionListModelTest, StoredValuesAreCheckedWhenDeclared)
{
  struct Case
  {
    const char* Ini;
    const char* Id;
    QVariant Expected;
    const char* Message; //!< expected message, or null for none
  };
  const Case aCases[] = {
    {"comboOpt=4\n", "comboOpt", 4, nullptr},
    {"comboOpt=0\n", "comboOpt", 0, nullptr},
    {"comboOpt=7\n", "comboOpt", 2, "Error: enum option comboOpt was set out of range; switch to default value!"},
    {"comboOpt=-1\n", "comboOpt", 2, "Error: enum option comboOpt was set out of range; switch to default value!"},
    {"comboOpt=abc\n", "comboOpt", 2, "Error: enum option comboOpt was set out of range; switch to default value!"},
    {"sliderOpt=10\n", "sliderOpt", 10, nullptr},
    {"sliderOpt=90\n", "sliderOpt", 90, nullptr},
    {"sliderOpt=9\n", "sliderOpt", 50, "Error: range option sliderOpt was set out of range; switch to default value!"},
    {"sliderOpt=91\n", "sliderOpt", 50, "Error: range option sliderOpt was set out of range; switch to default value!"},
    {"", "sliderOpt", 50, nullptr},
    {"isHighLight=false\n", "isHighLight", false, nullptr},
    {"isHighLight=nonsense\n", "isHighLight", true, nullptr},
  };
  int aCaseNumber = 0;
  for (const Case& aCase : aCases)
  {
    myName = QString("opt_declared_%1").arg(aCaseNumber++);
    myPrinter->Clear();
    std::unique_ptr<PersistentSettings> aStore = openStore(aCase.Ini);
    TestCatalogue aModel(aStore.get());
    EXPECT_EQ(aModel.getOptionValue(aCase.Id), aCase.Expected) << aCase.Ini;
    if (aCase.Message != nullptr)
    {
      ASSERT_EQ(myPrinter->AllTexts().size(), 1u) << aCase.Ini;
      EXPECT_EQ(myPrinter->AllTexts().front(), aCase.Message);
      // The default is written back: the next start reads it without a message.
      EXPECT_EQ(fileValue(*aStore, aCase.Id).toInt(), aCase.Expected.toInt()) << aCase.Ini;
    }
    else
    {
      EXPECT_TRUE(myPrinter->AllTexts().empty()) << aCase.Ini;
    }
  }
}

TEST_F(OptionListModelTest, RolesOfEveryKindAndTranslatedTitles)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  TestCatalogue aModel(aStore.get());
  CheckedModel aChecked(&aModel);

  const QHash<int, QByteArray> aNames = aModel.roleNames();
  const QHash<int, QByteArray> anExpectedNames = {
    {257, "optionID"},      {258, "optionText"},    {259, "optionValue"},      {260, "defaultOptionValue"},
    {261, "minValue"},      {262, "maxValue"},      {263, "valuesList"},       {264, "optionCtrl"},
    {265, "optionVisible"}, {266, "optionEnabled"}, {267, "optionDescription"}};
  EXPECT_EQ(aNames, anExpectedNames);

  // The second declaration of "isHighLight" is dropped.
  ASSERT_EQ(aModel.rowCount(), 7);
  struct Row
  {
    const char* Id;
    const char* Title;
    const char* Ctrl;
    QVariant Value;
    QVariant Default;
    int Min, Max;
    QStringList Values;
    bool Visible, Enabled;
  };
  const Row aRows[] = {
    {"groupMain", "Main", "group", QString(""), QVariant(), 0, 0, {}, true, true},
    {"isHighLight", "Highlight", "switch", true, true, 0, 0, {}, true, true},
    {"advSwitch", "[Advanced] Expert", "switch", false, false, 0, 0, {}, false, true},
    {"comboOpt", "Kombi", "combo", 2, 2, 0, 0, {"Null", "Eins", "Zwei", "Drei", "Vier"}, true, true},
    {"sliderOpt", "Slider", "slider", 50, 50, 10, 90, {}, true, true},
    {"colorOpt", "Colour", "color", QColor(Qt::red), QColor(Qt::red), 0, 0, {}, true, true},
    {"lockedOpt", "Locked", "switch", false, false, 0, 0, {}, true, false},
  };

  // Translated in the context named after the catalogue's class, on every read.
  class Dictionary : public QTranslator
  {
  public:
    QString translate(const char* theContext, const char* theSource, const char*, int) const override
    {
      const QHash<QString, QString> aWords = {{"Combo", "Kombi"}, {"Zero", "Null"},  {"One", "Eins"},
                                              {"Two", "Zwei"},    {"Three", "Drei"}, {"Four", "Vier"}};
      return QByteArray(theContext) == "TestCatalogue" ? aWords.value(QString::fromUtf8(theSource)) : QString();
    }
    bool isEmpty() const override { return false; }
  } aDictionary;
  QCoreApplication::installTranslator(&aDictionary);

  for (int aRow = 0; aRow < 7; ++aRow)
  {
    const Row& anExp = aRows[aRow];
    const QModelIndex anIndex = aModel.index(aRow, 0);
    EXPECT_EQ(anIndex.data(OptionListModel::IDRole).toString(), QString(anExp.Id));
    EXPECT_EQ(anIndex.data(OptionListModel::NameRole).toString(), QString(anExp.Title)) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::CtrlRole).toString(), QString(anExp.Ctrl)) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::ValueRole), anExp.Value) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::DefaultValueRole), anExp.Default) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::MinValueRole).toInt(), anExp.Min) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::MaxValueRole).toInt(), anExp.Max) << anExp.Id;
    const QVariant aValues = anIndex.data(OptionListModel::ValuesListRole);
    EXPECT_TRUE(aValues.isValid()) << anExp.Id;
    EXPECT_EQ(aValues.toStringList(), anExp.Values) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::VisibleRole).toBool(), anExp.Visible) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::EnabledRole).toBool(), anExp.Enabled) << anExp.Id;
    EXPECT_EQ(anIndex.data(OptionListModel::DescrRole).toString(), QString()) << anExp.Id;
  }
  QCoreApplication::removeTranslator(&aDictionary);
  EXPECT_EQ(aModel.index(3, 0).data(OptionListModel::NameRole).toString(), QString("Combo"));

  EXPECT_FALSE(aModel.index(7, 0).data(OptionListModel::IDRole).isValid());
  EXPECT_FALSE(aModel.index(0, 0).data(Qt::DisplayRole).isValid());
  EXPECT_FALSE(aModel.getOptionValue("unknown").isValid());
  EXPECT_FALSE(aModel.setOptionValue("unknown", 1));
  EXPECT_EQ(aModel.hideOption("unknown"), nullptr);
}

TEST_F(OptionListModelTest, EachChangeIsStoredAndAnnouncedOnceAndBadValuesAreRefused)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  TestCatalogue aModel(aStore.get());
  CheckedModel aChecked(&aModel);
  QSignalSpy anOptionSpy(&aModel, &OptionListModel::optionChanged);
  QSignalSpy aDataSpy(&aModel, &QAbstractItemModel::dataChanged);

  struct Case
  {
    const char* Id;
    QVariant Value;
    bool IsAccepted;
    QVariant Stored; //!< the value stored and announced when accepted
  };
  const Case aCases[] = {
    {"sliderOpt", 60, true, 60},
    {"sliderOpt", 60, false, {}},   // unchanged
    {"sliderOpt", 60.0, false, {}}, // a number from QML: the same value
    {"sliderOpt", 50.6, true, 51},  // read back as an int next start
    {"sliderOpt", 9, false, {}},
    {"sliderOpt", 91, false, {}},
    {"sliderOpt", "abc", false, {}},
    {"sliderOpt", "70", true, 70},
    {"comboOpt", 4, true, 4},
    {"comboOpt", 5, false, {}},
    {"comboOpt", -1, false, {}},
    {"comboOpt", 1.0, true, 1},
    {"isHighLight", true, false, {}}, // already true
    {"isHighLight", false, true, false},
    {"isHighLight", "maybe", false, {}},
    {"colorOpt", "#00ff00", true, QColor(Qt::green)},
    {"colorOpt", "no colour", false, {}},
  };
  for (const Case& aCase : aCases)
  {
    anOptionSpy.clear();
    aDataSpy.clear();
    const QVariant aBefore = fileValue(*aStore, aCase.Id);
    EXPECT_EQ(aModel.setOptionValue(aCase.Id, aCase.Value), aCase.IsAccepted)
      << aCase.Id << " " << aCase.Value.toString().toStdString();
    if (!aCase.IsAccepted)
    {
      EXPECT_EQ(anOptionSpy.count(), 0) << aCase.Id;
      EXPECT_EQ(aDataSpy.count(), 0) << aCase.Id;
      EXPECT_EQ(fileValue(*aStore, aCase.Id), aBefore) << aCase.Id;
      continue;
    }
    ASSERT_EQ(anOptionSpy.count(), 1) << aCase.Id;
    EXPECT_EQ(anOptionSpy.at(0).at(0).toString(), QString(aCase.Id));
    EXPECT_EQ(anOptionSpy.at(0).at(1), aCase.Stored);
    ASSERT_EQ(aDataSpy.count(), 1);
    EXPECT_EQ(aDataSpy.at(0).at(0).toModelIndex().row(), aModel.rowOf(aCase.Id));
    EXPECT_EQ(aDataSpy.at(0).at(2).value<QVector<int>>(), QVector<int>{OptionListModel::ValueRole});
    EXPECT_EQ(aModel.getOptionValue(aCase.Id), aCase.Stored);
  }

  // What a fresh start reads back from the file.
  aStore->sync();
  ASSERT_TRUE(QFile::copy(iniPath(), myDir.path() + "/" + myName + "_copy.ini"));
  auto aReopened = std::make_unique<PersistentSettings>("Velmora", myName + "_copy", myDir.path());
  TestCatalogue aRestarted(aReopened.get());
  for (const char* anId : {"sliderOpt", "comboOpt", "isHighLight", "colorOpt"})
  {
    EXPECT_EQ(aRestarted.getOptionValue(anId), aModel.getOptionValue(anId)) << anId;
  }
  EXPECT_TRUE(myPrinter->AllTexts().empty());
}

TEST_F(OptionListModelTest, RestoreSettingsResetsChangedValuesInRowOrder)
{
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  TestCatalogue aModel(aStore.get());
  QSignalSpy anOptionSpy(&aModel, &OptionListModel::optionChanged);

  // All at their defaults: nothing changes, the group header included.
  aModel.restoreSettings();
  EXPECT_EQ(anOptionSpy.count(), 0);

  ASSERT_TRUE(aModel.setOptionValue("sliderOpt", 20));
  ASSERT_TRUE(aModel.setOptionValue("isHighLight", false));
  ASSERT_TRUE(aModel.setOptionValue("comboOpt", 0));
  anOptionSpy.clear();
  aModel.restoreSettings();
  QStringList anIds;
  for (const QList<QVariant>& aCall : anOptionSpy)
  {
    anIds.append(aCall.at(0).toString());
  }
  EXPECT_EQ(anIds, QStringList({"isHighLight", "comboOpt", "sliderOpt"}));
  EXPECT_EQ(fileValue(*aStore, "sliderOpt").toInt(), 50);
  EXPECT_EQ(fileValue(*aStore, "comboOpt").toInt(), 2);
}

TEST_F(OptionListModelTest, AdvancedOptionsAndTheBlockedIndexDuringRefresh)
{
  {
    std::unique_ptr<PersistentSettings> aStore = openStore("advSwitch=true\n");
    TestCatalogue aModel(aStore.get());
    EXPECT_TRUE(aModel.index(aModel.rowOf("advSwitch"), 0).data(OptionListModel::VisibleRole).toBool());
  }

  myName += "_default";
  std::unique_ptr<PersistentSettings> aStore = openStore("");
  TestCatalogue aModel(aStore.get());
  const QModelIndex anAdvanced = aModel.index(aModel.rowOf("advSwitch"), 0);
  EXPECT_FALSE(anAdvanced.data(OptionListModel::VisibleRole).toBool());
  aModel.revealAdvancedOptions();
  EXPECT_TRUE(anAdvanced.data(OptionListModel::VisibleRole).toBool());

  std::vector<bool> aBlocked;
  QVector<int> aRoles;
  int aFirst = -1, aLast = -1;
  QObject::connect(&aModel, &QAbstractItemModel::dataChanged,
                   [&](const QModelIndex& theFirst, const QModelIndex& theLast, const QVector<int>& theRoles)
                   {
                     aBlocked.push_back(aModel.isCurrentIndexBlocked());
                     aFirst = theFirst.row();
                     aLast = theLast.row();
                     aRoles = theRoles;
                   });
  aModel.notifyValuesChanged();
  EXPECT_EQ(aBlocked, std::vector<bool>{true});
  EXPECT_EQ(aFirst, 0);
  EXPECT_EQ(aLast, aModel.rowCount() - 1);
  EXPECT_EQ(aRoles, (QVector<int>{OptionListModel::NameRole, OptionListModel::ValuesListRole}));
  EXPECT_FALSE(aModel.isCurrentIndexBlocked());
}

TEST_F(OptionListModelTest, QmlReadsRolesAndTheRoleEnumeration)
{
  qmlRegisterType<OptionListModel>("OCCT", 1, 0, "OptionListModel");
  std::unique_ptr<PersistentSettings> aStore = openStore("sliderOpt=33\n");
  TestCatalogue aModel(aStore.get());

  QQmlEngine anEngine;
  anEngine.rootContext()->setContextProperty("catalogue", &aModel);
  QQmlComponent aComponent(&anEngine);
  aComponent.setData(R"(
    import QtQml 2.15
    import QtQml.Models 2.15
    import OCCT 1.0
    QtObject {
      property int idRole: OptionListModel.IDRole
      property var own: OptionListModel {}
      property int ownRows: own.rowCount()
      property bool ownRefuses: !own.setOptionValue("sliderOpt", 1)
      property var rows: Instantiator {
        model: catalogue
        delegate: QtObject { property string text: optionID + "=" + optionValue + ":" + optionCtrl }
      }
      function rowText(theRow) { return rows.objectAt(theRow).text }
    })",
                     QUrl());
  std::unique_ptr<QObject> anObject(aComponent.create());
  ASSERT_NE(anObject, nullptr) << aComponent.errorString().toStdString();
  EXPECT_EQ(anObject->property("idRole").toInt(), 257);
  EXPECT_EQ(anObject->property("ownRows").toInt(), 0);
  EXPECT_TRUE(anObject->property("ownRefuses").toBool());
  QVariant aText;
  QMetaObject::invokeMethod(anObject.get(), "rowText", Q_RETURN_ARG(QVariant, aText), Q_ARG(QVariant, 4));
  EXPECT_EQ(aText.toString(), QString("sliderOpt=33:slider"));
}

#include "OptionListModel_test.moc"
