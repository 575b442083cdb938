#include "app/CmdShapeProperties.h"
#include "app/Corvisto.h"
#include "mesh/MeshData_VolumeData.h"
#include "models/TreeModel.h"

#include "support/AppTestEnvironment.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_Area.hxx>
#include <XCAFDoc_Centroid.hxx>
#include <XCAFDoc_Volume.hxx>

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// The shape-properties reports of the parts selected in the tree, computed
// from a document and a tree made by each case.
namespace
{
  class TreeController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
    void SetSceneReady(bool theIsReady) { myImport.isSceneReady = theIsReady; }
  };

  QString entryOf(const TDF_Label& theLabel)
  {
    TCollection_AsciiString anEntry;
    TDF_Tool::Entry(theLabel, anEntry);
    return QString::fromLatin1(anEntry.ToCString());
  }

  //! A 4-node mesh of one triangle and one quad on a face.
  opencascade::handle<MeshData_Data> fillMesh(const opencascade::handle<MeshData_Data>& theMesh)
  {
    theMesh->AddNode(gp_XYZ(0, 0, 0), 0.0);
    theMesh->AddNode(gp_XYZ(1, 0, 0), 0.0);
    theMesh->AddNode(gp_XYZ(1, 2, 0), 0.0);
    theMesh->AddNode(gp_XYZ(0, 2, 3), 0.0);
    theMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 2, -1));
    theMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 2, 3));
    return theMesh;
  }

  class ShapeProperties : public ::testing::Test
  {
  public:
    void SetUp() override
    {
      AppTest::App();
      myCtrl.reset(new TreeController());
      myCtrl->SetTreeModel(&myTree);
    }

    void TearDown() override { myCtrl.reset(); }

    XCAFDoc_ShapeTool& Shapes() { return *myCtrl->Document()->ShapeTool(); }
    XCAFDoc_ColorTool& Colors() { return *myCtrl->Document()->ColorTool(); }

    //! Tree rows for the labels, all selected.
    void Select(const std::vector<TDF_Label>& theLabels)
    {
      TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
      for (const TDF_Label& aLabel : theLabels)
      {
        const QString anEntry = entryOf(aLabel);
        aRoot->appendChild(
          new TreeItem(anEntry, anEntry, new TCollection_HAsciiString(anEntry.toLatin1().constData()), aRoot));
      }
      myTree.setRootItem(aRoot);
      QModelIndexList aList;
      for (int aRow = 0; aRow < myTree.rowCount(); ++aRow)
      {
        aList << myTree.index(aRow, 0);
      }
      myTree.setSelectedTreeItems(aList, !aList.isEmpty());
    }

    //! The report of a section as (name, value) pairs, after one perform.
    QStringList Report(int theSection, CmdResult theExpected = CmdResult_Done)
    {
      const opencascade::handle<CmdShapeProperties> aCmd = opencascade::handle<CmdShapeProperties>::DownCast(
        myCtrl->Commands().Command(Corvisto::CmdId_CmdShapeProperties_BasicValidation + theSection));
      EXPECT_FALSE(aCmd.IsNull());
      if (aCmd.IsNull())
      {
        return QStringList();
      }
      EXPECT_EQ(aCmd->Perform(), theExpected);
      return aCmd->Result();
    }

    QString XYZ(double theX, double theY, double theZ) const { return myCtrl->FormatXYZ(theX, theY, theZ); }

    TreeModel myTree;
    std::unique_ptr<TreeController> myCtrl;
  };

  //! Names of the rows, every other text.
  QStringList namesOf(const QStringList& theRows)
  {
    QStringList aNames;
    for (int anIndex = 0; anIndex < theRows.size(); anIndex += 2)
    {
      aNames << theRows.at(anIndex);
    }
    return aNames;
  }

  QString valueOf(const QStringList& theRows, const QString& theName)
  {
    const int anIndex = theRows.indexOf(theName);
    return anIndex >= 0 && anIndex % 2 == 0 && anIndex + 1 < theRows.size() ? theRows.at(anIndex + 1)
                                                                            : QString("<missing>");
  }
}

TEST(ShapePropertiesFormat, FloatAndCoordinates)
{
  AppTest::App();
  EXPECT_EQ(Corvisto::FormatFloat(1234567.0), QString("1.23457e+06"));
  EXPECT_EQ(Corvisto::FormatFloat(0.5), QString("0.5"));
  Corvisto aCtrl;
  EXPECT_EQ(aCtrl.FormatXYZ(1, 2, 3),
            aCtrl.FormatLength(1) + ", " + aCtrl.FormatLength(2) + ", " + aCtrl.FormatLength(3));
}

TEST_F(ShapeProperties, EmptySelectionGivesNothingInEverySection)
{
  Select({});
  for (int aSection = 0; aSection < 4; ++aSection)
  {
    EXPECT_TRUE(Report(aSection, CmdResult_Fail).isEmpty()) << aSection;
  }
  // An entry without a label is skipped like no selection.
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  aRoot->appendChild(new TreeItem("x", "0:1:1:999", new TCollection_HAsciiString("0:1:1:999."), aRoot));
  myTree.setRootItem(aRoot);
  myTree.setSelectedTreeItems({myTree.index(0, 0)}, true);
  EXPECT_TRUE(Report(Corvisto::ShapeProperties_Statistics, CmdResult_Fail).isEmpty());

  // While an import fills the document, a valid selection reports nothing either.
  Select({Shapes().AddShape(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), false)});
  myCtrl->SetSceneReady(false);
  EXPECT_TRUE(Report(Corvisto::ShapeProperties_Statistics, CmdResult_Fail).isEmpty());
  myCtrl->SetSceneReady(true);
  EXPECT_FALSE(Report(Corvisto::ShapeProperties_Statistics).isEmpty());
}

TEST_F(ShapeProperties, ComputedFromTheExactBox)
{
  const TDF_Label aBox = Shapes().AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false);
  Select({aBox});
  const QStringList aRows = Report(Corvisto::ShapeProperties_BasicComputed);
  EXPECT_EQ(namesOf(aRows), QStringList({"Centroid", "Area", "Volume", "Inertia"}));
  EXPECT_EQ(valueOf(aRows, "Centroid"), XYZ(5, 10, 15));
  EXPECT_EQ(valueOf(aRows, "Area"), myCtrl->FormatArea(2200));
  EXPECT_EQ(valueOf(aRows, "Volume"), myCtrl->FormatVolume(6000));
  // About the centre: m (b^2 + c^2) / 12 and so on; the rest vanishes.
  const QStringList anInertia = valueOf(aRows, "Inertia").split('\n');
  ASSERT_EQ(anInertia.size(), 3);
  EXPECT_TRUE(anInertia[0].startsWith("[ 650000, ")) << anInertia[0].toStdString();
  EXPECT_TRUE(anInertia[1].contains(", 500000, ")) << anInertia[1].toStdString();
  EXPECT_TRUE(anInertia[2].endsWith(", 250000 ]")) << anInertia[2].toStdString();
}

TEST_F(ShapeProperties, ComputedWithoutFacesIsOnlyAZeroInertia)
{
  TopoDS_Shape anEdge;
  for (TopExp_Explorer anExp(BRepPrimAPI_MakeBox(1, 1, 1).Shape(), TopAbs_EDGE); anExp.More(); anExp.Next())
  {
    anEdge = anExp.Current();
    break;
  }
  Select({Shapes().AddShape(anEdge, false)});
  EXPECT_EQ(Report(Corvisto::ShapeProperties_BasicComputed),
            QStringList({"Inertia", "[ 0, 0, 0 ]\n[ 0, 0, 0 ]\n[ 0, 0, 0 ]"}));
}

TEST_F(ShapeProperties, ValidationPropertiesStoredInTheDocument)
{
  struct Case
  {
    const char* Name;
    std::function<std::vector<TDF_Label>(XCAFDoc_ShapeTool&)> Make;
    std::function<QStringList(ShapeProperties&)> Expected;
  };
  const auto aBoxWith = [](XCAFDoc_ShapeTool& theTool, bool theWithAreaVolume)
  {
    const TDF_Label aLabel = theTool.AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false);
    XCAFDoc_Centroid::Set(aLabel, gp_Pnt(5, 10, 15));
    if (theWithAreaVolume)
    {
      XCAFDoc_Area::Set(aLabel, 2200.0);
      XCAFDoc_Volume::Set(aLabel, 6000.0);
    }
    return aLabel;
  };
  const std::vector<Case> aCases = {
    {"single part with all three",
     [&](XCAFDoc_ShapeTool& theTool) { return std::vector<TDF_Label>{aBoxWith(theTool, true)}; },
     [](ShapeProperties& theTest)
     {
       return QStringList({"Centroid", theTest.XYZ(5, 10, 15), "Area", theTest.myCtrl->FormatArea(2200), "Volume",
                           theTest.myCtrl->FormatVolume(6000)});
     }},
    {"single part with a centroid only",
     [&](XCAFDoc_ShapeTool& theTool) { return std::vector<TDF_Label>{aBoxWith(theTool, false)}; },
     [](ShapeProperties& theTest) {
       return QStringList({"Centroid", theTest.XYZ(5, 10, 15)});
     }},
    {"two parts with centroids only",
     [&](XCAFDoc_ShapeTool& theTool) {
       return std::vector<TDF_Label>{aBoxWith(theTool, false), aBoxWith(theTool, false)};
     },
     [](ShapeProperties&) {
       return QStringList({"None", ""});
     }},
    {"two parts: sums, no centroid",
     [&](XCAFDoc_ShapeTool& theTool) {
       return std::vector<TDF_Label>{aBoxWith(theTool, true), aBoxWith(theTool, true)};
     },
     [](ShapeProperties& theTest) {
       return QStringList({"Area", theTest.myCtrl->FormatArea(4400), "Volume", theTest.myCtrl->FormatVolume(12000)});
     }},
  };
  for (const Case& aCase : aCases)
  {
    myCtrl->Document()->NewDocument();
    Select(aCase.Make(Shapes()));
    EXPECT_EQ(Report(Corvisto::ShapeProperties_BasicValidation), aCase.Expected(*this)) << aCase.Name;
  }
}

TEST_F(ShapeProperties, StatisticsOfSolidsAndMeshes)
{
  struct Case
  {
    const char* Name;
    std::function<TopoDS_Shape()> Make;
    QStringList Names; //!< every row name, in order
    std::vector<std::pair<const char*, const char*>> Counts;
  };
  const QStringList aBoxTopology = {"Vertex", "Edge",  "Wire",           "Face",          "Shell",
                                    "Solid",  "Shape", "Max. tolerance", "Min. tolerance"};
  const QStringList aBndBox = {"BndBox Min", "BndBox Max", "BndBox Delta"};
  const std::vector<Case> aCases = {
    {"exact box",
     [] { return BRepPrimAPI_MakeBox(10, 20, 30).Shape(); },
     aBoxTopology + aBndBox,
     {{"Vertex", "8"}, {"Edge", "12"}, {"Wire", "6"}, {"Face", "6"}, {"Shell", "1"}, {"Solid", "1"}, {"Shape", "34"}}},
    {"meshed box",
     []
     {
       const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
       BRepMesh_IncrementalMesh(aBox, 1.0);
       return aBox;
     },
     aBoxTopology + QStringList({"Nodes", "Triangles", "Max. deflection"}) + aBndBox,
     {{"Nodes", "24"}, {"Triangles", "12"}}},
    {"surface mesh",
     [] { return TopoDS_Shape(MeshData_Data::MakeFace(fillMesh(new MeshData_Data()))); },
     QStringList({"Face", "Shape", "Max. tolerance", "Min. tolerance", "Nodes", "Triangles", "Quads"}) + aBndBox,
     {{"Face", "1"}, {"Shape", "1"}, {"Nodes", "4"}, {"Triangles", "1"}, {"Quads", "1"}}},
    {"volume mesh",
     []
     {
       opencascade::handle<MeshData_VolumeData> aMesh = new MeshData_VolumeData();
       fillMesh(aMesh);
       MeshData_VolumeData::Tetrahedron aTet;
       aTet[0] = 0;
       aTet[1] = 1;
       aTet[2] = 2;
       aTet[3] = 3;
       aMesh->Tetrahedra.Append(aTet);
       aMesh->Tetrahedra.Append(aTet);
       MeshData_VolumeData::Hexahedron aHex;
       aMesh->Hexahedra.Append(aHex);
       return TopoDS_Shape(MeshData_Data::MakeFace(aMesh));
     },
     QStringList({"Face", "Shape", "Max. tolerance", "Min. tolerance", "Nodes", "Triangles", "Quads", "Tetrahedrons",
                  "Hexahedrons"})
       + aBndBox,
     {{"Nodes", "4"}, {"Tetrahedrons", "2"}, {"Hexahedrons", "1"}}},
  };
  for (const Case& aCase : aCases)
  {
    myCtrl->Document()->NewDocument();
    Select({Shapes().AddShape(aCase.Make(), false)});
    const QStringList aRows = Report(Corvisto::ShapeProperties_Statistics);
    EXPECT_EQ(namesOf(aRows), aCase.Names) << aCase.Name;
    for (const auto& aCount : aCase.Counts)
    {
      EXPECT_EQ(valueOf(aRows, aCount.first), QString(aCount.second)) << aCase.Name << ": " << aCount.first;
    }
  }
  // The surface mesh's box is the one of its nodes.
  myCtrl->Document()->NewDocument();
  Select({Shapes().AddShape(MeshData_Data::MakeFace(fillMesh(new MeshData_Data())), false)});
  const QStringList aRows = Report(Corvisto::ShapeProperties_Statistics);
  EXPECT_EQ(valueOf(aRows, "BndBox Delta"), XYZ(1, 2, 3));
}

TEST_F(ShapeProperties, ColoursOfInstanceReferenceAndFaces)
{
  const Quantity_ColorRGBA aRed{Quantity_Color(Quantity_NOC_RED)};
  const Quantity_ColorRGBA aBlue{Quantity_Color(Quantity_NOC_BLUE1)};
  const Quantity_ColorRGBA aGreen(Quantity_Color(Quantity_NOC_GREEN), 0.5f);

  // An assembly holding one instance of a red box, the instance red as well;
  // one face red (listed already), another blue.
  const TopoDS_Shape aBoxShape = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
  const TDF_Label aBox = Shapes().AddShape(aBoxShape, false);
  const TDF_Label anAssembly = Shapes().NewShape();
  const TDF_Label anInstance = Shapes().AddComponent(anAssembly, aBox, TopLoc_Location());
  Colors().SetColor(aBox, aRed, XCAFDoc_ColorGen);
  Colors().SetColor(anInstance, aRed, XCAFDoc_ColorGen);
  TopExp_Explorer aFaces(aBoxShape, TopAbs_FACE);
  Colors().SetColor(Shapes().AddSubShape(aBox, aFaces.Current()), aRed, XCAFDoc_ColorSurf);
  aFaces.Next();
  Colors().SetColor(Shapes().AddSubShape(aBox, aFaces.Current()), aBlue, XCAFDoc_ColorSurf);
  // A second part, half transparent green on its curves, with a textured mesh.
  opencascade::handle<MeshData_Data> aMesh = fillMesh(new MeshData_Data());
  aMesh->Material.TexturePath = "/some/folder/wood.png";
  const TDF_Label aMeshLabel = Shapes().AddShape(MeshData_Data::MakeFace(aMesh), false);
  Colors().SetColor(aMeshLabel, aGreen, XCAFDoc_ColorCurv);

  const QString aRedText = Corvisto::formatColor(aRed);
  const QString aBlueText = Corvisto::formatColor(aBlue);
  const QString aGreenText = Corvisto::formatColor(aGreen);
  struct Case
  {
    const char* Name;
    std::vector<TDF_Label> Labels;
    QStringList Expected;
  };
  const std::vector<Case> aCases = {
    {"the instance alone", {anInstance}, {"Ref. Color", aRedText, "Ins. Color", aRedText, "Subcolor", aBlueText}},
    {"the textured mesh alone",
     {aMeshLabel},
     {"Ref. Color (curve)", aGreenText, "Ins. Color (curve)", aGreenText, "Texture", "wood.png"}},
    {"both: each colour once",
     {anInstance, aMeshLabel},
     {"Subcolor", aRedText, "Subcolor", aBlueText, "Subcolor", aGreenText, "Texture", "wood.png"}},
  };
  for (const Case& aCase : aCases)
  {
    Select(aCase.Labels);
    EXPECT_EQ(Report(Corvisto::ShapeProperties_Materials), aCase.Expected) << aCase.Name;
  }
  EXPECT_TRUE(aRedText.startsWith("RGB(255, 0, 0) [")) << aRedText.toStdString();
}

TEST_F(ShapeProperties, ControllerEntryPointsFollowTheSelection)
{
  Select({Shapes().AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false)});
  // Out of range: nothing, no change.
  for (int aSection : {-1, 4})
  {
    EXPECT_FALSE(myCtrl->hasShapeProperties(aSection));
    EXPECT_TRUE(myCtrl->getShapeProperties(aSection).isEmpty());
    myCtrl->setUpdateShapeProperties(aSection, true);
  }
  // The validation report is computed when read; the others once performed.
  EXPECT_TRUE(myCtrl->hasShapeProperties(Corvisto::ShapeProperties_BasicValidation));
  EXPECT_EQ(myCtrl->getShapeProperties(Corvisto::ShapeProperties_BasicValidation), QStringList({"None", ""}));
  EXPECT_FALSE(myCtrl->hasShapeProperties(Corvisto::ShapeProperties_Statistics));
  Report(Corvisto::ShapeProperties_Statistics);
  EXPECT_TRUE(myCtrl->hasShapeProperties(Corvisto::ShapeProperties_Statistics));
  EXPECT_EQ(namesOf(myCtrl->getShapeProperties(Corvisto::ShapeProperties_Statistics)).first(), QString("Vertex"));
  // A new selection makes it out of date.
  myCtrl->updateSelectionState(myTree.selectedItems());
  EXPECT_FALSE(myCtrl->hasShapeProperties(Corvisto::ShapeProperties_Statistics));
}

TEST_F(ShapeProperties, AfterAFrameAFollowedReportIsComputedOnce)
{
  Select({Shapes().AddShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), false)});
  int aNbChanges = 0;
  QObject::connect(myCtrl.get(), &Corvisto::shapePropertiesChanged, [&aNbChanges] { ++aNbChanges; });
  myCtrl->afterRender();
  EXPECT_EQ(aNbChanges, 0) << "no report is followed yet";

  myCtrl->setUpdateShapeProperties(Corvisto::ShapeProperties_Statistics, true);
  myCtrl->updateSelectionState(myTree.selectedItems());
  myCtrl->afterRender();
  EXPECT_EQ(aNbChanges, 1);
  EXPECT_TRUE(myCtrl->hasShapeProperties(Corvisto::ShapeProperties_Statistics));
  myCtrl->afterRender();
  EXPECT_EQ(aNbChanges, 1) << "a valid report is not computed again";
}
