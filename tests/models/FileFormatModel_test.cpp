#include "models/FileFormatModel.h"

#include "import/FileFormat.h"
#include "import/FileFormatTable.h"
#include "support/ModelsTestSupport.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using ModelsTestSupport::CheckedModel;

namespace
{
  void ensureApp()
  {
    if (QCoreApplication::instance() == nullptr)
    {
      qputenv("QT_QPA_PLATFORM", "offscreen");
      static int anArgc = 1;
      static char anArg0[] = "models_tests";
      static char* anArgv[] = {anArg0, nullptr};
      new QGuiApplication(anArgc, anArgv);
    }
  }

  //! One turn of the event loop: the catalogue's zero-time timers run.
  void spin() { QCoreApplication::processEvents(); }

  //! Rows as "CAD(STEP IGES) Mesh(JT ...)": type short names with their formats.
  QString outline(const FileFormatModel& theModel)
  {
    QStringList aTypes;
    for (int aRow = 0; aRow < theModel.rowCount(); ++aRow)
    {
      const QModelIndex aType = theModel.index(aRow, 0);
      QStringList aFormats;
      for (int aChild = 0; aChild < theModel.rowCount(aType); ++aChild)
      {
        aFormats.append(theModel.index(aChild, 0, aType).data(FileFormatModel::FormatNameRole).toString());
      }
      aTypes.append(aType.data(FileFormatModel::FormatNameRole).toString() + "(" + aFormats.join(' ') + ")");
    }
    return aTypes.join(' ');
  }

  //! The row of a format on show; invalid when not shown.
  QModelIndex formatRow(const FileFormatModel& theModel, const QString& theName)
  {
    for (int aRow = 0; aRow < theModel.rowCount(); ++aRow)
    {
      const QModelIndex aType = theModel.index(aRow, 0);
      for (int aChild = 0; aChild < theModel.rowCount(aType); ++aChild)
      {
        const QModelIndex aFormat = theModel.index(aChild, 0, aType);
        if (aFormat.data(FileFormatModel::FormatNameRole).toString() == theName)
        {
          return aFormat;
        }
      }
    }
    return QModelIndex();
  }

  class FileFormatModelTest : public ::testing::Test
  {
  protected:
    void SetUp() override { ensureApp(); }
  };

  const char* const THE_MESH_FORMATS = "Mesh(JT PLY STL OBJ glTF glb)";
}

// Rows appear at the next turn and follow the operation and the current
// format's type; a format's own operations do not hide it.
TEST_F(FileFormatModelTest, TypesShownFollowOperationAndCurrentFormat)
{
  struct Case
  {
    FileFormatModel::FormatOperation Operation;
    const char* Current;
    QString Outline;
  };
  const Case THE_CASES[] = {
    {FileFormatModel::Import, "", QString("CAD(STEP IGES) %1 CADMesh(BREP)").arg(THE_MESH_FORMATS)},
    {FileFormatModel::Export, "", QString("CAD(STEP IGES) %1 CADMesh(BREP) Other(PNG)").arg(THE_MESH_FORMATS)},
    {FileFormatModel::Export, "PLY", QString("%1 CADMesh(BREP) Other(PNG)").arg(THE_MESH_FORMATS)},
    {FileFormatModel::Export, "step", QString("CAD(STEP IGES) %1 CADMesh(BREP) Other(PNG)").arg(THE_MESH_FORMATS)},
    {FileFormatModel::Import, "PLY", QString("CAD(STEP IGES) %1 CADMesh(BREP)").arg(THE_MESH_FORMATS)},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(std::to_string(aCase.Operation) + " " + aCase.Current);
    FileFormatModel aModel;
    CheckedModel aChecked(&aModel);
    QSignalSpy aCount(&aModel, &FileFormatModel::countChanged);
    QSignalSpy aFilters(&aModel, &FileFormatModel::nameFiltersChanged);
    aModel.setCurrentOperation(aCase.Operation);
    aModel.setCurrentFormat(aCase.Current);
    EXPECT_EQ(aModel.rowCount(), 0);
    spin();
    EXPECT_EQ(outline(aModel), aCase.Outline);
    EXPECT_EQ(aModel.count(), aModel.rowCount());
    // Any number of changes before the turn make one rebuild.
    EXPECT_EQ(aCount.count(), 1);
    EXPECT_EQ(aFilters.count(), 1);
  }
}

TEST_F(FileFormatModelTest, StructureOfTypeAndFormatRows)
{
  FileFormatModel aModel;
  CheckedModel aChecked(&aModel);
  spin();
  ASSERT_EQ(aModel.rowCount(), 3);
  const QModelIndex aMesh = aModel.index(1, 0);
  EXPECT_EQ(aMesh.internalId(), quintptr(FileFormatModel::MESH));
  EXPECT_FALSE(aModel.parent(aMesh).isValid());
  const QModelIndex aStl = formatRow(aModel, "STL");
  ASSERT_TRUE(aStl.isValid());
  EXPECT_EQ(aModel.parent(aStl), aMesh);
  EXPECT_GT(aStl.internalId(), quintptr(FileFormatModel::OTHER));
  EXPECT_EQ(aModel.rowCount(aStl), 0);
  EXPECT_EQ(aModel.columnCount(), 1);

  // Format rows.
  const QModelIndex aStep = formatRow(aModel, "STEP");
  EXPECT_EQ(aStep.data(FileFormatModel::FormatTypeRole).toInt(), int(FileFormatModel::CAD));
  EXPECT_EQ(aStep.data(FileFormatModel::FormatStateRole).toInt(), int(Qt::Checked));
  EXPECT_EQ(aStep.data(FileFormatModel::FormatTitleRole).toString(), "STandard for Exchange of Product model data");
  EXPECT_EQ(aStep.data(FileFormatModel::FormatFilterRole).toStringList(), QStringList({"*.stp", "*.step"}));
  EXPECT_EQ(aStep.data(FileFormatModel::FormatExtListRole).toStringList(), QStringList({"stp", "step"}));
  EXPECT_EQ(aStep.data(Qt::DisplayRole).toString(), "STEP");
  EXPECT_FALSE(aStep.data(Qt::UserRole + 20).isValid());

  // Type rows.
  EXPECT_EQ(aMesh.data(FileFormatModel::FormatNameRole).toString(), "Mesh");
  EXPECT_EQ(aMesh.data(FileFormatModel::FormatTitleRole).toString(), "Mesh models formats");
  EXPECT_EQ(aMesh.data(FileFormatModel::FormatStateRole).toInt(), 2);
  EXPECT_EQ(aMesh.data(FileFormatModel::FormatExtListRole).toStringList(),
            QStringList({"jt", "ply", "stl", "obj", "gltf", "glb", "glb"}));
  const QVariantMap anObject = aMesh.data(FileFormatModel::FormatObjectRole).toMap();
  EXPECT_EQ(anObject.keys(),
            QStringList({"formatExtList", "formatFilter", "formatName", "formatState", "formatTitle", "formatType"}));
  EXPECT_EQ(anObject.value("formatType").toInt(), int(FileFormatModel::MESH));

  // By role name, from a top-level row.
  EXPECT_EQ(aModel.get(0, "formatTitle").toString(), "CAD models formats");
  EXPECT_FALSE(aModel.get(0, "noSuchRole").isValid());
  EXPECT_FALSE(aModel.get(7, "formatName").isValid());
  EXPECT_FALSE(aModel.index(3, 0).isValid());
  EXPECT_FALSE(aModel.index(0, 1).isValid());
  EXPECT_FALSE(aModel.data(QModelIndex(), FileFormatModel::FormatNameRole).isValid());
}

// Ids come from one counter of the process: a second catalogue continues it.
TEST_F(FileFormatModelTest, FormatIdsAreUniqueInTheProcess)
{
  FileFormatModel aFirst;
  FileFormatModel aSecond;
  ASSERT_EQ(aFirst.formats().size(), 10);
  for (int anIndex = 0; anIndex < aFirst.formats().size(); ++anIndex)
  {
    EXPECT_GT(aFirst.formats().at(anIndex).Id, 99);
    EXPECT_EQ(aSecond.formats().at(anIndex).Id, aFirst.formats().at(anIndex).Id + 10);
  }
}

// The names are the format table's: QML compares them with its texts.
TEST_F(FileFormatModelTest, NamesRoundTripThroughTheFormatTable)
{
  FileFormatModel aModel;
  for (const FileFormatModel::FileFormatEntry& aFormat : aModel.formats())
  {
    const FileFormat aValue = FileFormat_FromName(aFormat.Name.toLatin1().constData());
    EXPECT_NE(aValue, FileFormat::UNKNOWN) << aFormat.Name.toStdString();
    EXPECT_EQ(QString::fromLatin1(FileFormat_Name(aValue)), aFormat.Name);
  }
}

TEST_F(FileFormatModelTest, QuestionsAboutFormats)
{
  FileFormatModel aModel;
  struct Case
  {
    const char* Extension;
    const char* Format;
  };
  // "glb" belongs to the first format registered with it.
  const Case THE_EXTENSIONS[] = {{"STP", "STEP"},  {"step", "STEP"}, {"gltf", "glTF"}, {"glb", "glTF"},
                                 {"Brep", "BREP"}, {"png", "PNG"},   {"xyz", ""},      {"", ""}};
  for (const Case& aCase : THE_EXTENSIONS)
  {
    EXPECT_EQ(aModel.formatByExtension(aCase.Extension), QString(aCase.Format)) << aCase.Extension;
  }
  EXPECT_EQ(aModel.formatType("stl"), FileFormatModel::MESH);
  EXPECT_EQ(aModel.formatType("nothing"), FileFormatModel::Unknown);
  EXPECT_EQ(aModel.extensions("nothing"), QStringList());
  EXPECT_EQ(aModel.extensions(QStringList({"STEP", "nothing", "png"})), QStringList({"stp", "step", "png"}));
  EXPECT_EQ(aModel.extensions(FileFormatModel::VOLUME), QStringList());
  EXPECT_EQ(aModel.extensions(),
            QStringList({"stp", "step", "igs", "iges", "jt", "ply", "stl", "obj", "gltf", "glb", "glb", "brep"}));
  EXPECT_EQ(aModel.nameFilters(), QStringList({"*.stp", "*.step", "*.igs", "*.iges", "*.jt", "*.ply", "*.stl", "*.obj",
                                               "*.gltf", "*.glb", "*.glb", "*.brep"}));
  EXPECT_EQ(aModel.formatNameFilters("nothing"), QStringList());
  EXPECT_EQ(aModel.supportedFormats(FileFormatModel::Export), QStringList({"glb", "PNG"}));
  EXPECT_EQ(aModel.supportedFormats(FileFormatModel::Import).size(), 8);
  EXPECT_EQ(aModel.supportedOperationTypes(), QVariantList({1, 2, 3, 4, 5}));
  EXPECT_EQ(aModel.supportedOperationTypes(FileFormatModel::PNTCLOUD, FileFormatModel::Export),
            QVariantList({4, 5, 6}));
  EXPECT_EQ(aModel.supportedOperationTypes(FileFormatModel::MESH, FileFormatModel::Export),
            QVariantList({2, 3, 4, 5, 6}));
  // A type without formats counts as none enabled.
  EXPECT_EQ(aModel.isFormatTypeEnabled(FileFormatModel::VOLUME), 0);
  EXPECT_FALSE(aModel.isFormatEnabled("nothing"));
}

// Disabling a format announces its row and, when its state moved, its
// type's row; the filters follow at the next turn, once for many changes.
TEST_F(FileFormatModelTest, DisablingFormatsUpdatesRowsAndFilters)
{
  FileFormatModel aModel;
  CheckedModel aChecked(&aModel);
  QSignalSpy aChanged(&aModel, &QAbstractItemModel::dataChanged);
  // Before the first turn no row is shown, so none is announced.
  aModel.setFormatEnabled("IGES", false);
  aModel.setFormatEnabled("IGES", true);
  EXPECT_EQ(aChanged.count(), 0);
  spin();

  QSignalSpy aFilters(&aModel, &FileFormatModel::nameFiltersChanged);
  aModel.setFormatEnabled("stl", false);
  ASSERT_EQ(aChanged.count(), 2);
  EXPECT_EQ(aChanged.at(0).at(0).value<QModelIndex>(), formatRow(aModel, "STL"));
  EXPECT_EQ(aChanged.at(1).at(0).value<QModelIndex>(), aModel.index(1, 0));
  aModel.setFormatEnabled("OBJ", false); // the type's state stays "some"
  EXPECT_EQ(aChanged.count(), 3);
  aModel.setFormatEnabled("OBJ", false); // unchanged
  aModel.setFormatEnabled("nothing", false);
  EXPECT_EQ(aChanged.count(), 3);
  EXPECT_EQ(aFilters.count(), 0);
  spin();
  EXPECT_EQ(aFilters.count(), 1);
  EXPECT_FALSE(aModel.nameFilters().contains("*.stl"));
  EXPECT_FALSE(aModel.nameFilters().contains("*.obj"));
  EXPECT_TRUE(aModel.nameFilters().contains("*.ply"));
  EXPECT_EQ(aModel.index(1, 0).data(FileFormatModel::FormatStateRole).toInt(), 1);
  EXPECT_EQ(formatRow(aModel, "STL").data(FileFormatModel::FormatStateRole).toInt(), int(Qt::Unchecked));

  // "PNG" is not on show for import: no row to announce.
  aChanged.clear();
  aModel.setFormatEnabled("PNG", false);
  EXPECT_EQ(aChanged.count(), 0);

  // Through the model: a type row switches its formats, a format row itself.
  EXPECT_TRUE(aModel.setData(aModel.index(1, 0), false, FileFormatModel::FormatStateRole));
  EXPECT_EQ(aModel.isFormatTypeEnabled(FileFormatModel::MESH), 0);
  EXPECT_EQ(aModel.typeNameFilters(FileFormatModel::MESH), QStringList());
  EXPECT_TRUE(aModel.setData(formatRow(aModel, "JT"), int(Qt::Checked), Qt::EditRole));
  EXPECT_TRUE(aModel.isFormatEnabled("jt"));
  EXPECT_FALSE(aModel.setData(formatRow(aModel, "JT"), false, FileFormatModel::FormatTitleRole));
  EXPECT_FALSE(aModel.setData(QModelIndex(), false, FileFormatModel::FormatStateRole));
  EXPECT_TRUE(aModel.isFormatEnabled("jt"));
  aModel.setFormatTypeEnabled(FileFormatModel::MESH, true);
  EXPECT_EQ(aModel.isFormatTypeEnabled(FileFormatModel::MESH), 2);
}

TEST_F(FileFormatModelTest, SaveAndLoadEnabledFlags)
{
  FileFormatModel aModel;
  CheckedModel aChecked(&aModel);
  spin();
  aModel.setFormatEnabled("JT", false);
  const QStringList aSaved = aModel.save();
  EXPECT_EQ(aSaved, QStringList({"+BREP", "+STEP", "+IGES", "-JT", "+PLY", "+STL", "+OBJ", "+glTF", "+glb", "+PNG"}));

  struct Case
  {
    QStringList Entries;
    const char* Format;
    bool IsEnabled;
  };
  // Each case starts from everything enabled; later entries win.
  const Case THE_CASES[] = {
    {{"-jt"}, "JT", false},
    {{"-STL", "stl"}, "STL", true},
    {{"-stl", "+STL", "-Stl"}, "STL", false},
    {{"", "+", "-", "-nothing", "junk"}, "STEP", true},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Entries.join(',').toStdString());
    aModel.setFormatTypeEnabled(FileFormatModel::CAD, true);
    aModel.setFormatTypeEnabled(FileFormatModel::MESH, true);
    spin();
    QSignalSpy aChanged(&aModel, &QAbstractItemModel::dataChanged);
    QSignalSpy aFilters(&aModel, &FileFormatModel::nameFiltersChanged);
    aModel.load(aCase.Entries);
    spin();
    EXPECT_EQ(aModel.isFormatEnabled(aCase.Format), aCase.IsEnabled);
    EXPECT_EQ(aModel.save().size(), 10); // nothing added or lost
    EXPECT_EQ(aChanged.count(), 0);
    EXPECT_EQ(aFilters.count(), 0);
  }
  aModel.load(aSaved);
  EXPECT_EQ(aModel.save(), aSaved);
}

// QML creates its own catalogue and reads the filters after one turn.
TEST_F(FileFormatModelTest, UsableFromQml)
{
  qmlRegisterType<FileFormatModel>("OCCT", 1, 0, "FileFormatModel");
  QQmlEngine anEngine;
  QQmlComponent aComponent(&anEngine);
  aComponent.setData(R"(
    import QtQml 2.15
    import OCCT 1.0
    QtObject {
      property var formats: FileFormatModel { currentOperation: FileFormatModel.Export }
      property var filters: formats.nameFilters
      property int rows: formats.count
      property string step: formats.formatByExtension("STP")
      property int meshState: formats.isFormatTypeEnabled(FileFormatModel.MESH)
      property var meshExts: formats.extensions(FileFormatModel.MESH)
      property var named: formats.extensions("IGES")
    })",
                     QUrl());
  std::unique_ptr<QObject> aRoot(aComponent.create());
  ASSERT_NE(aRoot, nullptr) << aComponent.errorString().toStdString();
  EXPECT_EQ(aRoot->property("rows").toInt(), 0);
  spin();
  EXPECT_EQ(aRoot->property("rows").toInt(), 4);
  const QStringList aFilters = aRoot->property("filters").toStringList();
  ASSERT_FALSE(aFilters.isEmpty());
  EXPECT_EQ(aFilters.first(), "*.stp");
  EXPECT_EQ(aFilters.last(), "*.png");
  EXPECT_EQ(aRoot->property("step").toString(), "STEP");
  EXPECT_EQ(aRoot->property("meshState").toInt(), 2);
  EXPECT_EQ(aRoot->property("meshExts").toStringList().size(), 7);
  EXPECT_EQ(aRoot->property("named").toStringList(), QStringList({"igs", "iges"}));
}

// The catalogue names each format by the format table's extensions: both
// kinds of a format, import and export alike.
TEST_F(FileFormatModelTest, ExtensionsAreTheFormatTables)
{
  FileFormatModel aModel;
  const FileFormat THE_FORMATS[] = {FileFormat::BREP, FileFormat::STEP, FileFormat::IGES, FileFormat::JT,
                                    FileFormat::PLY,  FileFormat::STL,  FileFormat::OBJ,  FileFormat::glTF,
                                    FileFormat::glb,  FileFormat::PNG};
  for (FileFormat aFormat : THE_FORMATS)
  {
    const QString aName = QString::fromLatin1(FileFormat_Name(aFormat));
    QStringList aTable;
    for (const char* anExt : FileFormatTable::CatalogueExtensions(aFormat))
    {
      aTable.append(QString::fromLatin1(anExt));
    }
    EXPECT_FALSE(aTable.isEmpty()) << aName.toStdString();
    EXPECT_EQ(aModel.extensions(aName), aTable) << aName.toStdString();
  }
}
