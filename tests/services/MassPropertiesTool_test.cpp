#include "services/MassPropertiesTool.h"

#include "common/TaskTestSupport.h"
#include "import/ModelReaders.h"
#include "import/jt/JtInterface.h"
#include "mesh/MeshData_Data.h"
#include "services/TaskManager.h"
#include "support/ImportToolTestKit.h"
#include "viewer/CafLabel.h"
#include "viewer/CafShapeOwner.h"
#include "viewer/CafShapePrs.h"

#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Mass properties of shown parts, computed from their materials, on scenes
// of a viewer without display.
namespace
{
  using ImportToolTestKit::Scene;

  //! Length units as the controller writes them: one metre is theDoc
  //! document units and theShown display units.
  struct Units
  {
    double doc = 1000.0;
    double shown = 1000.0;
    QString text = "mm";
  };

  //! A scene whose parts are placed by hand. Parts are shown in plaster, as
  //! the program's default style does, unless given a material of their own
  //! as the material choice gives it.
  struct MassScene : Scene
  {
    MassScene() { Style->ShadingAspect()->SetMaterial(Graphic3d_MaterialAspect(Graphic3d_NameOfMaterial_Plastered)); }

    //! theMaterial DEFAULT: the part has no material of its own.
    opencascade::handle<CafShapeOwner> AddPart(const char* theId, const TopoDS_Shape& theShape,
                                               Graphic3d_NameOfMaterial theMaterial,
                                               const TopLoc_Location& theLocation = TopLoc_Location())
    {
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(theId);
      aLabel->Location = theLocation;
      opencascade::handle<CafShapeOwner> anOwner = new CafShapeOwner(aLabel, theShape, 4);
      Context->EntityDisplay(anOwner);
      if (theMaterial != Graphic3d_NameOfMaterial_DEFAULT)
      {
        opencascade::handle<CafShapePrs> aPrs = opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable());
        EXPECT_FALSE(aPrs.IsNull()) << theId;
        if (!aPrs.IsNull())
        {
          aPrs->SetMaterial(Graphic3d_MaterialAspect(theMaterial));
        }
      }
      return anOwner;
    }

    MassPropertiesToolHost Host(const std::vector<const char*>& theIds, const Units& theUnits = Units(),
                                std::atomic<int>* theCollects = nullptr) const
    {
      MassPropertiesToolHost aHost;
      for (const char* anId : theIds)
      {
        aHost.SelectionIds.push_back(new TCollection_HAsciiString(anId));
      }
      const opencascade::handle<OcctContext> aContext = Context;
      aHost.CollectParts = [aContext, theCollects](const MassPropertiesIds& theSelection)
      {
        if (theCollects != nullptr)
        {
          ++*theCollects;
        }
        return MassPropertiesTool::CollectParts(aContext, theSelection);
      };
      const double aRatio = theUnits.shown / theUnits.doc;
      const QString aUnit = theUnits.text;
      aHost.FormatFloat = [](double theValue) { return QString::number(theValue, 'g', 6); };
      aHost.FormatArea = [aRatio, aUnit](double theValue)
      { return QString::number(theValue * aRatio * aRatio, 'g', 6) + " " + aUnit + QChar(0x00B2); };
      aHost.FormatVolume = [aRatio, aUnit](double theValue)
      { return QString::number(theValue * aRatio * aRatio * aRatio, 'g', 6) + " " + aUnit + QChar(0x00B3); };
      aHost.FormatXYZ = [aRatio, aUnit](double theX, double theY, double theZ)
      {
        return QString("%1 %4, %2 %4, %3 %4")
          .arg(theX * aRatio, 0, 'g', 6)
          .arg(theY * aRatio, 0, 'g', 6)
          .arg(theZ * aRatio, 0, 'g', 6)
          .arg(aUnit);
      };
      aHost.DocumentFactor = theUnits.doc;
      aHost.DisplayFactor = theUnits.shown;
      return aHost;
    }
  };

  TopoDS_Shape box(double theDx, double theDy, double theDz)
  {
    return BRepPrimAPI_MakeBox(theDx, theDy, theDz).Shape();
  }

  TopLoc_Location placement(const gp_Trsf& theTrsf) { return TopLoc_Location(theTrsf); }

  //! The numbers of a text, in order.
  std::vector<double> numbers(const QString& theText)
  {
    std::vector<double> aValues;
    const QRegularExpression aNumber("[-+]?[0-9]*\\.?[0-9]+(?:[eE][-+]?[0-9]+)?");
    for (QRegularExpressionMatchIterator anIter = aNumber.globalMatch(theText); anIter.hasNext();)
    {
      aValues.push_back(anIter.next().captured(0).toDouble());
    }
    return aValues;
  }

  //! The nine numbers of a matrix text (a unit after it may add its own digits).
  gp_Mat matrix(const QString& theText)
  {
    const std::vector<double> aValues = numbers(theText);
    EXPECT_GE(aValues.size(), 9u) << theText.toStdString();
    gp_Mat aMat;
    for (int anIndex = 0; anIndex < 9 && anIndex < int(aValues.size()); ++anIndex)
    {
      aMat.SetValue(anIndex / 3 + 1, anIndex % 3 + 1, aValues[size_t(anIndex)]);
    }
    return aMat;
  }

  void expectMatrixNear(const gp_Mat& theActual, const gp_Mat& theExpected, double theTolerance)
  {
    for (int aRow = 1; aRow <= 3; ++aRow)
    {
      for (int aCol = 1; aCol <= 3; ++aCol)
      {
        EXPECT_NEAR(theActual.Value(aRow, aCol), theExpected.Value(aRow, aCol), theTolerance)
          << "row " << aRow << " column " << aCol;
      }
    }
  }

  QMap<QString, QString> run(const MassPropertiesToolHost& theHost, int* theNbIntegrated = nullptr)
  {
    MassPropertiesTool aTool(theHost, opencascade::handle<ProgressIndicator>());
    EXPECT_EQ(aTool.Perform(), TaskStatus_Done);
    if (theNbIntegrated != nullptr)
    {
      *theNbIntegrated = aTool.NbIntegratedShapes();
    }
    return aTool.Result();
  }

  //! A closed 10 mm cube of twelve outward triangles held by our own mesh
  //! container; theBadNode names a node outside the mesh in the last triangle.
  TopoDS_Shape meshCube(bool theBadNode = false)
  {
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    const float THE_NODES[8][3] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                                   {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    for (const auto& aNode : THE_NODES)
    {
      aMesh->Nodes.Append(MeshData_Data::Vec3f(aNode[0], aNode[1], aNode[2]));
    }
    const int THE_TRIANGLES[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7},
                                      {0, 1, 5}, {0, 5, 4}, {3, 7, 6}, {3, 6, 2},
                                      {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, theBadNode ? 99 : 5}};
    for (const auto& aTri : THE_TRIANGLES)
    {
      aMesh->Elements.Append(MeshData_Data::Vec4i(aTri[0], aTri[1], aTri[2], -1));
    }
    return MeshData_Data::MakeFace(aMesh);
  }

  class MassPropertiesToolTest : public ::testing::Test
  {
  protected:
    void SetUp() override { TaskTestSupport::App(); }
  };
}

TEST_F(MassPropertiesToolTest, SteelCubeOfTenMillimetres)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Steel);
  const QMap<QString, QString> aResult = run(aScene.Host({"0:1:1"}));

  EXPECT_EQ(aResult.keys(), QStringList({"Area", "Centroid", "Density", "Inertia", "Mass", "Rotation", "Volume"}));
  EXPECT_EQ(aResult["Volume"], QString("1000 mm") + QChar(0x00B3));
  EXPECT_EQ(aResult["Area"], QString("600 mm") + QChar(0x00B2));
  EXPECT_EQ(aResult["Density"], QString("7.75e-06 kg/mm") + QChar(0x00B3));
  EXPECT_EQ(aResult["Mass"], "0.00775 kg");
  EXPECT_EQ(aResult["Centroid"], "5 mm, 5 mm, 5 mm");

  // m (a² + a²) / 12 about each axis through the centre, in kg·mm².
  const double aMoment = 7.75e-3 * (100.0 + 100.0) / 12.0;
  expectMatrixNear(matrix(aResult["Inertia"]), gp_Mat(aMoment, 0, 0, 0, aMoment, 0, 0, 0, aMoment), 1e-6);
  EXPECT_TRUE(aResult["Inertia"].endsWith(QString(" kg") + QChar(0x00B7) + "mm" + QChar(0x00B2)))
    << aResult["Inertia"].toStdString();
  EXPECT_EQ(aResult["Inertia"].count('\n'), 2);

  // A cube has no preferred axes: any rotation will do, but it is one.
  const gp_Mat aRotation = matrix(aResult["Rotation"]);
  expectMatrixNear(aRotation * aRotation.Transposed(), gp_Mat(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-5);
  EXPECT_NEAR(aRotation.Determinant(), 1.0, 1e-5);
}

TEST_F(MassPropertiesToolTest, PrincipalAxesOfABoxFollowItsSides)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", box(10, 20, 40), Graphic3d_NameOfMaterial_Steel);
  const gp_Mat aRotation = matrix(run(aScene.Host({"0:1:1"}))["Rotation"]);
  // Each row is one of the box's axes, up to its sense.
  for (int aRow = 1; aRow <= 3; ++aRow)
  {
    double aLargest = 0.0;
    for (int aCol = 1; aCol <= 3; ++aCol)
    {
      aLargest = std::max(aLargest, std::abs(aRotation.Value(aRow, aCol)));
    }
    EXPECT_NEAR(aLargest, 1.0, 1e-6) << "row " << aRow;
  }
  EXPECT_NEAR(aRotation.Determinant(), 1.0, 1e-5);
}

TEST_F(MassPropertiesToolTest, MaterialsDecideDensityAndMass)
{
  struct Case
  {
    const char* name;
    Graphic3d_NameOfMaterial second;
    const char* density; //!< text before the unit; null: "N/A"
    double mass, volume;
  };
  const Case THE_CASES[] = {
    {"two steel parts", Graphic3d_NameOfMaterial_Steel, "7.75e-06", 2 * 7.75e-3, 2000.0},
    {"steel and aluminium", Graphic3d_NameOfMaterial_Aluminum, nullptr, 7.75e-3 + 2.6989e-3, 2000.0},
    {"no own material: the default style's plaster", Graphic3d_NameOfMaterial_DEFAULT, nullptr, 7.75e-3 + 0.849e-3,
     2000.0},
    {"metalized has no density", Graphic3d_NameOfMaterial_Metalized, "7.75e-06", 7.75e-3, 1000.0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    MassScene aScene;
    aScene.AddPart("0:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Steel);
    gp_Trsf aMove;
    aMove.SetTranslation(gp_Vec(20, 0, 0));
    aScene.AddPart("0:1:2", box(10, 10, 10), aCase.second, placement(aMove));
    const QMap<QString, QString> aResult = run(aScene.Host({""}));
    const QString aDensity =
      aCase.density != nullptr ? QString(aCase.density) + " kg/mm" + QChar(0x00B3) : QString("N/A");
    EXPECT_EQ(aResult["Density"], aDensity);
    EXPECT_NEAR(numbers(aResult["Mass"]).at(0), aCase.mass, 1e-8);
    EXPECT_NEAR(numbers(aResult["Volume"]).at(0), aCase.volume, 1e-6);
  }
}

TEST_F(MassPropertiesToolTest, DensitiesByMaterialName)
{
  const std::pair<Graphic3d_NameOfMaterial, double> THE_CASES[] = {
    {Graphic3d_NameOfMaterial_Ionized, 0.9002},   {Graphic3d_NameOfMaterial_Neon, 0.9002},
    {Graphic3d_NameOfMaterial_Aluminum, 2698.9},  {Graphic3d_NameOfMaterial_Plastered, 849.0},
    {Graphic3d_NameOfMaterial_Diamond, 3500.0},   {Graphic3d_NameOfMaterial_Metalized, -1.0},
    {Graphic3d_NameOfMaterial_Transparent, -1.0}, {Graphic3d_NameOfMaterial_DEFAULT, -1.0},
    {Graphic3d_NameOfMaterial_UserDefined, -1.0},
  };
  for (const auto& aCase : THE_CASES)
  {
    EXPECT_DOUBLE_EQ(MassPropertiesTool::Density(aCase.first), aCase.second) << int(aCase.first);
  }
}

TEST_F(MassPropertiesToolTest, TheSelectionCountsItsSubtree)
{
  struct Case
  {
    std::vector<const char*> selection;
    double volume; //!< in mm³: parts of 1, 8 and 27 cm³
  };
  const Case THE_CASES[] = {
    {{"0:1:1"}, 1000.0 + 8000.0},    // the assembly: both parts below it
    {{"0:1:1:2"}, 8000.0},           // one part only
    {{"0:1:1:1", "0:1:2"}, 28000.0}, // two items
    {{""}, 36000.0},                 // the root: everything
    {{"0:1:3"}, 0.0},                // nothing shown there: no volume
  };
  MassScene aScene;
  aScene.AddPart("0:1:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Steel);
  aScene.AddPart("0:1:1:2", box(20, 20, 20), Graphic3d_NameOfMaterial_Steel);
  aScene.AddPart("0:1:2", box(30, 30, 30), Graphic3d_NameOfMaterial_Steel);
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.volume);
    const QMap<QString, QString> aResult = run(aScene.Host(aCase.selection));
    if (aCase.volume == 0.0)
    {
      EXPECT_EQ(aResult["Volume"], "N/A");
      EXPECT_EQ(aResult["Mass"], "N/A");
      continue;
    }
    EXPECT_NEAR(numbers(aResult["Volume"]).at(0), aCase.volume, 1e-6);
    EXPECT_NEAR(numbers(aResult["Mass"]).at(0), aCase.volume * 7.75e-6, 1e-9);
  }
}

TEST_F(MassPropertiesToolTest, AShapeInTwoPlacementsIsIntegratedOnceAndMovedRigidly)
{
  MassScene aScene;
  const TopoDS_Shape aBox = box(10, 20, 40);
  gp_Trsf aTurn;
  aTurn.SetRotation(gp_Quaternion(gp_Vec(1, 2, 3), 0.7));
  aTurn.SetTranslationPart(gp_Vec(100, -50, 25));
  aScene.AddPart("0:1:1", aBox, Graphic3d_NameOfMaterial_Steel);
  aScene.AddPart("0:1:2", aBox, Graphic3d_NameOfMaterial_Steel, placement(aTurn));
  int aNbIntegrated = 0;
  const QMap<QString, QString> aResult = run(aScene.Host({""}), &aNbIntegrated);
  EXPECT_EQ(aNbIntegrated, 1);

  // The same two bodies integrated by OCCT where they are, in kg and mm.
  GProp_GProps aPeer;
  for (const TopoDS_Shape& aShape : {aBox, aBox.Moved(TopLoc_Location(aTurn))})
  {
    GProp_GProps aProps;
    BRepGProp::VolumeProperties(aShape, aProps);
    aPeer.Add(aProps, 7750.0 / 1.0e9);
  }
  EXPECT_NEAR(numbers(aResult["Mass"]).at(0), aPeer.Mass(), 1e-9);
  const std::vector<double> aCentre = numbers(aResult["Centroid"]);
  ASSERT_EQ(aCentre.size(), 3u);
  EXPECT_NEAR(aCentre[0], aPeer.CentreOfMass().X(), 1e-3);
  EXPECT_NEAR(aCentre[1], aPeer.CentreOfMass().Y(), 1e-3);
  EXPECT_NEAR(aCentre[2], aPeer.CentreOfMass().Z(), 1e-3);
  expectMatrixNear(matrix(aResult["Inertia"]), aPeer.MatrixOfInertia(), 1e-3 * aPeer.MatrixOfInertia().Value(1, 1));
  EXPECT_NEAR(numbers(aResult["Area"]).at(0), 2 * 2 * (200.0 + 400.0 + 800.0), 1e-6);
}

TEST_F(MassPropertiesToolTest, AMeshOnlyPartIsIntegratedOverItsTriangles)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", meshCube(), Graphic3d_NameOfMaterial_Steel);
  const QMap<QString, QString> aResult = run(aScene.Host({""}));
  EXPECT_NEAR(numbers(aResult["Volume"]).at(0), 1000.0, 1e-3);
  EXPECT_NEAR(numbers(aResult["Area"]).at(0), 600.0, 1e-3);
  EXPECT_EQ(aResult["Mass"], "0.00775 kg");
  EXPECT_EQ(aResult["Centroid"], "5 mm, 5 mm, 5 mm");
}

TEST_F(MassPropertiesToolTest, DisplayUnitsChangeTheTextsNotTheMass)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Steel);
  Units aCentimetres;
  aCentimetres.shown = 100.0;
  aCentimetres.text = "cm";
  const QMap<QString, QString> aResult = run(aScene.Host({""}, aCentimetres));
  EXPECT_EQ(aResult["Mass"], "0.00775 kg");
  EXPECT_EQ(aResult["Volume"], QString("1 cm") + QChar(0x00B3));
  EXPECT_EQ(aResult["Density"], QString("0.00775 kg/cm") + QChar(0x00B3));
  const double aMoment = 7.75e-3 * (1.0 + 1.0) / 12.0; // kg·cm²
  expectMatrixNear(matrix(aResult["Inertia"]), gp_Mat(aMoment, 0, 0, 0, aMoment, 0, 0, 0, aMoment), 1e-8);
  EXPECT_TRUE(aResult["Inertia"].endsWith(QString(" kg") + QChar(0x00B7) + "cm" + QChar(0x00B2)));
}

TEST_F(MassPropertiesToolTest, NothingCountedHasNoVolumeBasedValues)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Metalized);
  const QMap<QString, QString> aResult = run(aScene.Host({""}));
  for (const char* aKey : {"Volume", "Density", "Mass", "Centroid", "Inertia", "Rotation"})
  {
    EXPECT_EQ(aResult[aKey], "N/A") << aKey;
  }
  EXPECT_EQ(aResult["Area"], QString("0 mm") + QChar(0x00B2));
}

namespace
{
  //! The box's faces, all of them or all but the last ones.
  std::vector<TopoDS_Face> boxFaces(const TopoDS_Shape& theBox, int theNbLeftOut = 0)
  {
    std::vector<TopoDS_Face> aFaces;
    for (TopExp_Explorer anExp(theBox, TopAbs_FACE); anExp.More(); anExp.Next())
    {
      aFaces.push_back(TopoDS::Face(anExp.Current()));
    }
    aFaces.resize(aFaces.size() - size_t(theNbLeftOut));
    return aFaces;
  }

  //! A 10 mm cube's shell without its last face: open.
  TopoDS_Shape openShell()
  {
    TopoDS_Shell aShell;
    BRep_Builder aBuilder;
    aBuilder.MakeShell(aShell);
    for (const TopoDS_Face& aFace : boxFaces(box(10, 10, 10), 1))
    {
      aBuilder.Add(aShell, aFace);
    }
    return aShell;
  }

  //! The mesh cube wound inside out, or without its last two triangles (open).
  TopoDS_Shape alteredMeshCube(bool theIsInsideOut, bool theIsOpen)
  {
    const TopoDS_Shape aCube = meshCube();
    TopLoc_Location aLoc;
    const opencascade::handle<MeshData_Data> aSource =
      opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aCube), aLoc));
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    for (int aNode = 0; aNode < aSource->Nodes.Length(); ++aNode)
    {
      aMesh->Nodes.Append(aSource->Nodes.Value(aNode));
    }
    for (int anElem = 0; anElem < aSource->Elements.Length() - (theIsOpen ? 2 : 0); ++anElem)
    {
      const MeshData_Data::Vec4i& anEl = aSource->Elements.Value(anElem);
      aMesh->Elements.Append(theIsInsideOut ? MeshData_Data::Vec4i(anEl.x(), anEl.z(), anEl.y(), -1) : anEl);
    }
    return MeshData_Data::MakeFace(aMesh);
  }
}

// Volume, mass, centre and inertia come from closed bodies only: a face or an
// open shell bounds nothing and adds its area alone.
TEST_F(MassPropertiesToolTest, OnlyClosedBodiesHaveVolumeFacesAddArea)
{
  struct Case
  {
    const char* name;
    std::vector<TopoDS_Shape> parts; //!< all in steel, one tree item each
    double area;
    double volume; //!< 0: the volume-based rows read "N/A"
  };
  const TopoDS_Shape aBox = box(10, 10, 10);
  gp_Trsf aMove;
  aMove.SetTranslation(gp_Vec(0, 0, 20));
  std::vector<TopoDS_Shape> aSeparateFaces;
  for (const TopoDS_Face& aFace : boxFaces(aBox))
  {
    aSeparateFaces.push_back(aFace);
  }
  const Case THE_CASES[] = {
    {"closed solid", {aBox}, 600.0, 1000.0},
    {"open shell", {openShell()}, 500.0, 0.0},
    {"one face", {boxFaces(aBox).front()}, 100.0, 0.0},
    {"a box's faces as six parts", aSeparateFaces, 600.0, 0.0},
    {"a solid and a face", {aBox, boxFaces(aBox).front().Moved(TopLoc_Location(aMove))}, 700.0, 1000.0},
    {"closed mesh", {meshCube()}, 600.0, 1000.0},
    {"mesh wound inside out", {alteredMeshCube(true, false)}, 600.0, 1000.0},
    {"open mesh", {alteredMeshCube(false, true)}, 500.0, 0.0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    MassScene aScene;
    int aNumber = 0;
    for (const TopoDS_Shape& aPart : aCase.parts)
    {
      aScene.AddPart(("0:1:" + std::to_string(++aNumber)).c_str(), aPart, Graphic3d_NameOfMaterial_Steel);
    }
    const QMap<QString, QString> aResult = run(aScene.Host({""}));
    EXPECT_NEAR(numbers(aResult["Area"]).at(0), aCase.area, 1e-6);
    if (aCase.volume == 0.0)
    {
      for (const char* aKey : {"Volume", "Density", "Mass", "Centroid", "Inertia", "Rotation"})
      {
        EXPECT_EQ(aResult[aKey], "N/A") << aKey;
      }
      continue;
    }
    EXPECT_NEAR(numbers(aResult["Volume"]).at(0), aCase.volume, 1e-6);
    EXPECT_NEAR(numbers(aResult["Mass"]).at(0), aCase.volume * 7.75e-6, 1e-12);
    EXPECT_EQ(aResult["Centroid"], "5 mm, 5 mm, 5 mm");
    EXPECT_EQ(aResult["Density"], QString("7.75e-06 kg/mm") + QChar(0x00B3));
  }
}

// A body centred on the origin has its centre and its products of inertia at
// zero exactly; integration noise must not print as -2.7e-10.
TEST_F(MassPropertiesToolTest, NoiseBelowThePrecisionPrintsAsZero)
{
  MassScene aScene;
  aScene.AddPart("0:1:1", BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5.0).Shape(), Graphic3d_NameOfMaterial_Steel);
  gp_Trsf aTurn;
  aTurn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 1)), 0.9);
  aScene.AddPart("0:1:2", BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -20), gp_Dir(0, 0, 1)), 3.0, 40.0).Shape(),
                 Graphic3d_NameOfMaterial_Steel, placement(aTurn));
  const QMap<QString, QString> aResult = run(aScene.Host({""}));
  EXPECT_EQ(aResult["Centroid"], "0 mm, 0 mm, 0 mm");
  for (const QString& aValue : aResult["Inertia"].split(' ') + aResult["Rotation"].split(' '))
  {
    EXPECT_FALSE(aValue.contains("e-1") || aValue.contains("e-2")) << aValue.toStdString();
  }
}

// On the worker: the parts are collected there, and a broken mesh fails the
// task with an empty result instead of half of one.
TEST_F(MassPropertiesToolTest, OnTheWorkerABrokenMeshLeavesNoResult)
{
  struct Case
  {
    bool isBroken;
    int status;
    int nbKeys;
  };
  const Case THE_CASES[] = {{false, TaskStatus_Done, 7}, {true, TaskStatus_Failed, 0}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.isBroken);
    MassScene aScene;
    aScene.AddPart("0:1:1", box(10, 10, 10), Graphic3d_NameOfMaterial_Steel);
    aScene.AddPart("0:1:2", meshCube(aCase.isBroken), Graphic3d_NameOfMaterial_Steel);
    std::atomic<int> aCollects(0);
    QSharedPointer<MassPropertiesTool> aTool(
      new MassPropertiesTool(aScene.Host({""}, Units(), &aCollects), new ProgressIndicator(-1)));
    EXPECT_FALSE(aTool->IsExclusive());
    EXPECT_STREQ(aTool->Name().ToCString(), "Calculate mass properties");

    TaskManager aManager;
    aManager.start();
    std::atomic<int> aStatus(-1);
    QObject aReceiver;
    QObject::connect(aTool.data(), &BackgroundTask::finished, &aReceiver,
                     [&aStatus](BackgroundTaskPtr, TaskStatus theStatus) { aStatus = int(theStatus); });
    TaskTestSupport::ScopedPrinter aPrinter;
    aManager.AddTask(aTool);
    ASSERT_TRUE(TaskTestSupport::SpinUntil([&aStatus] { return aStatus.load() != -1; }, 30000));
    EXPECT_EQ(aStatus.load(), aCase.status);
    EXPECT_EQ(aTool->Result().size(), aCase.nbKeys);
    EXPECT_EQ(aCollects.load(), 1);
  }
}

namespace
{
  //! A body of the placement table in its own coordinates: a box with
  //! corners at the origin and at theSides, closed or not.
  struct PlacedBody
  {
    const char* name;
    TopoDS_Shape shape;
    gp_XYZ sides;
    double openArea; //!< area of the open shell; 0: the body is closed
  };

  //! Relative closeness, for values printed with six digits.
  void expectClose(double theActual, double theExpected, const char* theWhat)
  {
    EXPECT_NEAR(theActual, theExpected, 2e-5 * std::max(std::abs(theExpected), 1.0)) << theWhat;
  }
}

// Each placement carries the body whole: a scaled part is a bigger body (an
// inch part in a millimetre assembly), a mirrored one a body of the same size.
// The expected values are those of the box as it lies once placed: its sides
// times |s|, its centre where the placement takes it, its moments about its
// own placed axes.
TEST_F(MassPropertiesToolTest, PlacementsCarryTheWholeBody)
{
  struct Placement
  {
    const char* name;
    gp_Trsf trsf;
  };
  gp_Trsf aMove, aTurn, anInch, aMirror, aMixed;
  aMove.SetTranslation(gp_Vec(100, -50, 25));
  aTurn.SetRotation(gp_Quaternion(gp_Vec(1, 2, 3), 0.7));
  aTurn.SetTranslationPart(gp_Vec(-30, 40, 10));
  anInch.SetScale(gp_Pnt(0, 0, 0), 25.4);
  anInch.SetTranslationPart(gp_Vec(10, 20, 30));
  aMirror.SetMirror(gp_Ax2(gp_Pnt(100, 0, 0), gp_Dir(1, 0, 0)));
  gp_Trsf aHalf;
  aHalf.SetScale(gp_Pnt(5, 5, 5), 0.5);
  aMixed = aTurn * aMirror * aHalf;
  const Placement THE_PLACEMENTS[] = {{"identity", gp_Trsf()}, {"translation", aMove},
                                      {"rotation", aTurn},     {"scale 25.4", anInch},
                                      {"mirror", aMirror},     {"turned mirrored half", aMixed}};
  const PlacedBody THE_BODIES[] = {{"solid box", box(10, 20, 40), gp_XYZ(10, 20, 40), 0.0},
                                   {"open shell", openShell(), gp_XYZ(10, 10, 10), 500.0},
                                   {"mesh cube", meshCube(), gp_XYZ(10, 10, 10), 0.0}};
  const double THE_DENSITY = 7.75e-6; // steel, kg/mm³
  for (const Placement& aPlacement : THE_PLACEMENTS)
  {
    for (const PlacedBody& aBody : THE_BODIES)
    {
      SCOPED_TRACE(std::string(aPlacement.name) + ", " + aBody.name);
      MassScene aScene;
      aScene.AddPart("0:1:1", aBody.shape, Graphic3d_NameOfMaterial_Steel, placement(aPlacement.trsf));
      TaskTestSupport::ScopedPrinter aPrinter;
      const QMap<QString, QString> aResult = run(aScene.Host({""}));
      EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());

      const gp_Trsf& aTrsf = aPlacement.trsf;
      const double aScale = std::abs(aTrsf.ScaleFactor());
      const gp_XYZ aSides = aBody.sides * aScale;
      const double anArea = aBody.openArea > 0.0
                              ? aBody.openArea * aScale * aScale
                              : 2.0 * (aSides.X() * aSides.Y() + aSides.Y() * aSides.Z() + aSides.Z() * aSides.X());
      expectClose(numbers(aResult["Area"]).at(0), anArea, "area");
      if (aBody.openArea > 0.0)
      {
        EXPECT_EQ(aResult["Volume"], "N/A");
        EXPECT_EQ(aResult["Inertia"], "N/A");
        continue;
      }
      const double aVolume = aSides.X() * aSides.Y() * aSides.Z();
      const double aMass = THE_DENSITY * aVolume;
      expectClose(numbers(aResult["Volume"]).at(0), aVolume, "volume");
      expectClose(numbers(aResult["Mass"]).at(0), aMass, "mass");

      const gp_Pnt aCentre = gp_Pnt(aBody.sides * 0.5).Transformed(aTrsf);
      const std::vector<double> aCentroid = numbers(aResult["Centroid"]);
      ASSERT_EQ(aCentroid.size(), 3u);
      for (int anAxis = 1; anAxis <= 3; ++anAxis)
      {
        EXPECT_NEAR(aCentroid[size_t(anAxis - 1)], aCentre.Coord(anAxis),
                    1e-4 * (1.0 + std::abs(aCentre.Coord(anAxis))))
          << "centre " << anAxis;
      }

      // Sum over the placed box's axes e of m (l1² + l2²) / 12 e eᵀ, where
      // l1 and l2 are the other two sides.
      gp_Mat anInertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
      for (int anAxis = 1; anAxis <= 3; ++anAxis)
      {
        gp_XYZ aDir(0, 0, 0);
        aDir.SetCoord(anAxis, 1.0);
        const gp_Dir aPlacedDir(gp_Vec(aDir).Transformed(aTrsf));
        const double aMoment = aMass * (aSides.SquareModulus() - aSides.Coord(anAxis) * aSides.Coord(anAxis)) / 12.0;
        for (int aRow = 1; aRow <= 3; ++aRow)
        {
          for (int aCol = 1; aCol <= 3; ++aCol)
          {
            anInertia.SetValue(aRow, aCol,
                               anInertia.Value(aRow, aCol) + aMoment * aPlacedDir.Coord(aRow) * aPlacedDir.Coord(aCol));
          }
        }
      }
      expectMatrixNear(matrix(aResult["Inertia"]), anInertia, 2e-5 * anInertia.Value(1, 1) + 1e-9);
    }
  }
}

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";

  //! The first item of the tree named theName, depth first.
  const ImportToolTestKit::Item* findItem(const ImportToolTestKit::Item* theItem, const QString& theName)
  {
    if (theItem == nullptr || theItem->Name == theName)
    {
      return theItem;
    }
    for (const ImportToolTestKit::Item* aChild : theItem->Children)
    {
      if (const ImportToolTestKit::Item* aFound = findItem(aChild, theName))
      {
        return aFound;
      }
    }
    return nullptr;
  }

}

// conrod.jt places parts modelled in inches with a scale of 25.4. The
// expected areas are the sums over the decoded triangles once placed.
TEST_F(MassPropertiesToolTest, ConrodPartsPlacedInInches)
{
  ASSERT_TRUE(QFileInfo::exists(THE_CONROD)) << "install the package assimp-testmodels";
  // The reader start-up registers, for this test only.
  struct ScopedReaders
  {
    ScopedReaders() { ModelReaders::Register(); }
    ~ScopedReaders() { JtModelSource::SetDefault(opencascade::handle<JtModelSource>()); }
  } aReaders;
  MassScene aScene;
  TaskManager aManager;
  aManager.start();
  const QSharedPointer<ImportTool> aTask =
    ImportToolTestKit::NewTask(aScene, {QString(THE_CONROD)}, new ProgressIndicator(-1));
  ASSERT_EQ(ImportToolTestKit::RunOnWorker(aManager, aTask), int(TaskStatus_Done));
  const std::unique_ptr<ImportToolTestKit::Item> aTree(aTask->TakeObjectTree<ImportToolTestKit::Item>());
  const ImportToolTestKit::Item* aRod = findItem(aTree.get(), "conn_rod_new");
  ASSERT_NE(aRod, nullptr);
  ASSERT_FALSE(aRod->PathId.IsNull());

  struct Case
  {
    const char* name;
    const char* id;
    double area; //!< mm²
  };
  const Case THE_CASES[] = {{"the rod", aRod->PathId->ToCString(), 26054.0}, {"the whole model", "", 457122.0}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    TaskTestSupport::ScopedPrinter aPrinter;
    const QMap<QString, QString> aResult = run(aScene.Host({aCase.id}));
    EXPECT_NEAR(numbers(aResult["Area"]).at(0), aCase.area, aCase.area * 1e-3) << aResult["Area"].toStdString();
    EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
  }
}
