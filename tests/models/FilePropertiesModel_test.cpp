#include "models/FilePropertiesModel.h"

#include "support/ModelsTestSupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

using ModelsTestSupport::CheckedModel;

namespace
{
  typedef opencascade::handle<CadDocument::SharedMetadataMap> MapHandle;

  MapHandle makeMap(std::initializer_list<std::pair<const char*, const char*>> theRows)
  {
    MapHandle aMap = new CadDocument::SharedMetadataMap();
    for (const auto& aRow : theRows)
    {
      aMap->Add(aRow.first, aRow.second != nullptr ? new TCollection_HAsciiString(aRow.second)
                                                   : opencascade::handle<TCollection_HAsciiString>());
    }
    return aMap;
  }

  QString valueText(const MapHandle& theMap, int theRow)
  {
    const opencascade::handle<TCollection_HAsciiString>& aValue = theMap->FindFromIndex(theRow + 1);
    return aValue.IsNull() ? QString("<null>") : QString::fromUtf8(aValue->ToCString());
  }
}

TEST(FilePropertiesModel, RowsTitlesValuesAndReadOnlyFlags)
{
  FilePropertiesModel aModel;
  CheckedModel aChecked(&aModel);
  EXPECT_EQ(aModel.rowCount(), 0);
  EXPECT_FALSE(aModel.index(0, 0).data(FilePropertiesModel::NameRole).isValid());

  const QHash<int, QByteArray> anExpectedNames = {{257, "propTitle"}, {258, "propValue"}, {259, "propReadOnly"}};
  EXPECT_EQ(aModel.roleNames(), anExpectedNames);

  const MapHandle aMap = makeMap({{"File path", "/tmp/a.step"},
                                  {"Author", "Ann"},
                                  {"Comments", nullptr},
                                  {"Nb. LODs", "2"},
                                  {"Organization", "\xC3\xA9t\xFF"}});
  aModel.setPropertyMap(aMap);
  ASSERT_EQ(aModel.rowCount(), 5);
  struct Row
  {
    const char* Title;
    QString Value;
    bool IsReadOnly;
  };
  const Row aRows[] = {
    {"File path", "/tmp/a.step", true},
    {"Author", "Ann", false},
    {"Comments", "", false}, // a null value handle reads as empty
    {"Nb. LODs", "2", true},
    {"Organization", QString::fromUtf8("\xC3\xA9t") + QChar(QChar::ReplacementCharacter), false},
  };
  for (int aRow = 0; aRow < 5; ++aRow)
  {
    const QModelIndex anIndex = aModel.index(aRow, 0);
    EXPECT_EQ(anIndex.data(FilePropertiesModel::NameRole).toString(), QString(aRows[aRow].Title));
    EXPECT_EQ(anIndex.data(FilePropertiesModel::ValueRole).toString(), aRows[aRow].Value) << aRows[aRow].Title;
    EXPECT_EQ(anIndex.data(FilePropertiesModel::ReadOnlyRole).toBool(), aRows[aRow].IsReadOnly) << aRows[aRow].Title;
  }
  EXPECT_FALSE(aModel.index(0, 0).data(Qt::DisplayRole).isValid());

  // Titles follow the installed translation in the model's own context.
  class Dictionary : public QTranslator
  {
  public:
    QString translate(const char* theContext, const char* theSource, const char*, int) const override
    {
      return QByteArray(theContext) == "FilePropertiesModel" && QByteArray(theSource) == "File path"
               ? QString("Dateipfad")
               : QString();
    }
    bool isEmpty() const override { return false; }
  } aDictionary;
  ModelsTestSupport::EnsureApp();
  QCoreApplication::installTranslator(&aDictionary);
  QSignalSpy aChanges(&aModel, &QAbstractItemModel::dataChanged);
  aModel.notifyAllRowsChanged();
  ASSERT_EQ(aChanges.count(), 1);
  EXPECT_EQ(aChanges.at(0).at(0).toModelIndex().row(), 0);
  EXPECT_EQ(aChanges.at(0).at(1).toModelIndex().row(), 4);
  EXPECT_EQ(aChanges.at(0).at(2).value<QVector<int>>(), QVector<int>{FilePropertiesModel::NameRole});
  EXPECT_EQ(aModel.index(0, 0).data(FilePropertiesModel::NameRole).toString(), QString("Dateipfad"));
  EXPECT_EQ(aModel.index(0, 0).data(FilePropertiesModel::ValueRole).toString(), QString("/tmp/a.step"));
  QCoreApplication::removeTranslator(&aDictionary);
}

TEST(FilePropertiesModel, EditsChangeTheSharedMap)
{
  const MapHandle aMap = makeMap({{"File path", "/tmp/a.step"}, {"Author", "Ann"}, {"Comments", nullptr}});
  FilePropertiesModel aModel;
  aModel.setPropertyMap(aMap);
  CheckedModel aChecked(&aModel);
  QSignalSpy aChanges(&aModel, &QAbstractItemModel::dataChanged);

  struct Case
  {
    int Row;
    int Role;
    QVariant Value;
    bool Expected;
    int Notices;
    const char* MapValue; //!< the row's value in the map afterwards
  };
  const Case aCases[] = {
    {1, FilePropertiesModel::ValueRole, "Ann", false, 0, "Ann"},
    {1, FilePropertiesModel::ValueRole, "Bob", true, 1, "Bob"},
    {2, FilePropertiesModel::ValueRole, "", false, 0, "<null>"},
    {2, FilePropertiesModel::ValueRole, "note", true, 1, "note"},
    {1, FilePropertiesModel::NameRole, "Writer", false, 0, "Bob"},
    {1, FilePropertiesModel::ReadOnlyRole, true, true, 1, "Bob"},
    {3, FilePropertiesModel::ValueRole, "x", false, 0, nullptr},
  };
  for (const Case& aCase : aCases)
  {
    aChanges.clear();
    EXPECT_EQ(aModel.setData(aModel.index(aCase.Row, 0), aCase.Value, aCase.Role), aCase.Expected) << aCase.Row;
    EXPECT_EQ(aChanges.count(), aCase.Notices) << aCase.Row;
    if (aCase.Notices == 1)
    {
      EXPECT_EQ(aChanges.at(0).at(2).value<QVector<int>>(), QVector<int>{aCase.Role});
    }
    if (aCase.MapValue != nullptr)
    {
      EXPECT_EQ(valueText(aMap, aCase.Row), QString(aCase.MapValue)) << aCase.Row;
    }
  }
  EXPECT_EQ(aMap->FindKey(2), TCollection_AsciiString("Author"));
}

TEST(FilePropertiesModel, EveryHandOverIsOneResetEvenOfTheSameMap)
{
  // The document keeps one map object and refills it for each import.
  const MapHandle aMap = makeMap({{"File path", "/tmp/a.step"}});
  FilePropertiesModel aModel;
  CheckedModel aChecked(&aModel);
  QSignalSpy aResets(&aModel, &QAbstractItemModel::modelReset);

  aModel.setPropertyMap(aMap);
  EXPECT_EQ(aModel.rowCount(), 1);
  aModel.setPropertyMap(MapHandle());
  EXPECT_EQ(aModel.rowCount(), 0);
  EXPECT_FALSE(aModel.setData(aModel.index(0, 0), "x", FilePropertiesModel::ValueRole));

  aMap->Clear();
  aMap->Add("File path", new TCollection_HAsciiString("/tmp/b.step"));
  aMap->Add("Author", new TCollection_HAsciiString("Bob"));
  aModel.setPropertyMap(aMap);
  aModel.setPropertyMap(aMap);
  EXPECT_EQ(aResets.count(), 4);
  EXPECT_EQ(aModel.rowCount(), 2);
  EXPECT_EQ(aModel.index(0, 0).data(FilePropertiesModel::ValueRole).toString(), QString("/tmp/b.step"));
}
