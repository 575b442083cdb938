#include "SceneFixture.h"

#include "AppTestEnvironment.h"
#include "ViewerScene.h"
#include "viewer/CafShapePrsWalk.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QMutexLocker>
#include <QQmlContext>
#include <QSignalSpy>
#include <QtTest/QTest>

namespace
{
  const char* const THE_SCENE = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import OCCT 1.0
Window {
  width: 320; height: 240; visible: true
  Corvisto { id: viewer; objectName: "viewer"; anchors.fill: parent }
  // Stand-ins for the tree and a command button: a click selects the
  // top-level row of that name and runs the command.
  component RunButton: Rectangle {
    property string name
    property int command: 0
    y: 196; width: 40; height: 40; color: "#606060"
    MouseArea {
      anchors.fill: parent
      onClicked: {
        for (var aRow = 0; aRow < treeModel.rowCount(); ++aRow) {
          var anIndex = treeModel.index(aRow, 0)
          if (treeModel.data(anIndex, 257) === parent.name) {
            treeModel.setSelectedTreeItems([anIndex], true)
          }
        }
        viewer.cadRunCommand(parent.command)
      }
    }
  }
  RunButton { objectName: "hideTop"; name: "Top"; command: Corvisto.CmdId_CmdShowHide_Hide; x: 4 }
  RunButton { objectName: "showAll"; name: "Top"; command: Corvisto.CmdId_CmdShowHide_ShowErased; x: 48 }
}
)";

  //! Writes the scene: free shapes "Table" (3 x "Leg"), "Bench" ("Leg" and
  //! "Seat") and "Top".
  bool writeFixture(const QString& thePath)
  {
    opencascade::handle<TDocStd_Document> aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
    const opencascade::handle<XCAFDoc_ShapeTool> aShapes = XCAFDoc_DocumentTool::ShapeTool(aDoc->Main());
    const opencascade::handle<XCAFDoc_ColorTool> aColors = XCAFDoc_DocumentTool::ColorTool(aDoc->Main());

    const auto placed = [](double theX)
    {
      gp_Trsf aMove;
      aMove.SetTranslation(gp_Vec(theX, 0.0, 0.0));
      return TopLoc_Location(aMove);
    };
    const TDF_Label aLeg = aShapes->AddShape(BRepPrimAPI_MakeBox(2, 2, 10).Shape(), false);
    TDataStd_Name::Set(aLeg, "Leg");
    const TDF_Label aTable = aShapes->NewShape();
    TDataStd_Name::Set(aTable, "Table");
    for (int anIndex = 0; anIndex < 3; ++anIndex)
    {
      aShapes->AddComponent(aTable, aLeg, placed(anIndex * 10.0));
    }
    const TDF_Label aSeat = aShapes->AddShape(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 5), 6, 2, 1).Shape(), false);
    TDataStd_Name::Set(aSeat, "Seat");
    const TDF_Label aBench = aShapes->NewShape();
    TDataStd_Name::Set(aBench, "Bench");
    aShapes->AddComponent(aBench, aLeg, placed(30.0));
    aShapes->AddComponent(aBench, aSeat, placed(30.0));

    const TopoDS_Shape aTopShape = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 10), 22, 2, 1).Shape();
    const TDF_Label aTop = aShapes->AddShape(aTopShape, false);
    TDataStd_Name::Set(aTop, "Top");
    aColors->SetColor(aTop, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorGen);
    aColors->SetColor(aShapes->AddSubShape(aTop, TopExp_Explorer(aTopShape, TopAbs_FACE).Current()),
                      Quantity_Color(Quantity_NOC_BLUE1), XCAFDoc_ColorSurf);
    aShapes->UpdateAssemblies();

    STEPCAFControl_Writer aWriter;
    const bool isDone =
      aWriter.Transfer(aDoc, STEPControl_AsIs) && aWriter.Write(thePath.toUtf8().constData()) == IFSelect_RetDone;
    XCAFApp_Application::GetApplication()->Close(aDoc);
    return isDone;
  }

  //! Every tree item with its path.
  void collectPaths(const TreeModel& theTree, const QModelIndex& theParent, const std::string& thePrefix,
                    std::map<std::string, QModelIndex>& thePaths)
  {
    for (int aRow = 0; aRow < theTree.rowCount(theParent); ++aRow)
    {
      const QModelIndex anIndex = theTree.index(aRow, 0, theParent);
      const std::string aPath = thePrefix.empty() ? anIndex.data(TreeModel::Role_Name).toString().toStdString()
                                                  : thePrefix + "/" + std::to_string(aRow);
      thePaths[aPath] = anIndex;
      collectPaths(theTree, anIndex, aPath, thePaths);
    }
  }

  std::map<std::string, QModelIndex> allPaths(const TreeModel& theTree)
  {
    std::map<std::string, QModelIndex> aPaths;
    collectPaths(theTree, QModelIndex(), std::string(), aPaths);
    return aPaths;
  }
}

namespace AppTest
{
  const std::set<std::string>& SceneGl::Leaves()
  {
    static const std::set<std::string> THE_LEAVES = {"Table/0", "Table/1", "Table/2", "Bench/0", "Bench/1", "Top"};
    return THE_LEAVES;
  }

  void SceneGl::SetUp()
  {
    SceneOptions anOptions;
    anOptions.treeContextName = "treeModel";
    anOptions.toWaitExposed = false; // WaitForViewer waits for it and the viewer
    ASSERT_NO_FATAL_FAILURE(LoadScene(THE_SCENE, anOptions));

    AppTest::WaitForViewer(myWindow, myViewer);
    ASSERT_FALSE(HasFatalFailure());

    const QString aPath = myTemp.filePath("bench.step");
    ASSERT_TRUE(writeFixture(aPath));
    AppTest::OpenAndWait(myWindow, myViewer, aPath);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(myTree->rowCount(), 3);
    for (const std::string& aPart : Leaves())
    {
      ASSERT_TRUE(Item(aPart).isValid()) << aPart;
      ASSERT_EQ(OwnersOf(aPart).size(), 1u) << aPart;
    }
    ASSERT_EQ(ShownParts(), Leaves());
  }

  QModelIndex SceneGl::Item(const std::string& thePath) const
  {
    const std::map<std::string, QModelIndex> aPaths = allPaths(*myTree);
    const auto aFound = aPaths.find(thePath);
    return aFound != aPaths.end() ? aFound->second : QModelIndex();
  }

  std::string SceneGl::PathOfId(const TCollection_AsciiString& theId) const
  {
    for (const auto& aPath : allPaths(*myTree))
    {
      const TreeItem* anItem = myTree->itemForIndex(aPath.second);
      if (anItem != nullptr && !anItem->myPathId.IsNull() && anItem->myPathId->String().IsEqual(theId))
      {
        return aPath.first;
      }
    }
    return "?";
  }

  std::set<std::string> SceneGl::ShownParts()
  {
    std::set<std::string> aShown;
    QMutexLocker aLocker(&myViewer->Mutex());
    ForEachShownShapePrsOwner(
      *myViewer->context,
      [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
      {
        if (theOwner->label->Style.IsVisible())
        {
          aShown.insert(PathOfId(theOwner->label->Id->String()));
        }
      });
    return aShown;
  }

  std::set<std::string> SceneGl::SelectedParts()
  {
    std::set<std::string> aSelected;
    QMutexLocker aLocker(&myViewer->Mutex());
    for (myViewer->context->InitSelected(); myViewer->context->MoreSelected(); myViewer->context->NextSelected())
    {
      const opencascade::handle<CafShapeOwner> anOwner =
        opencascade::handle<CafShapeOwner>::DownCast(myViewer->context->SelectedOwner());
      aSelected.insert(anOwner.IsNull() ? std::string("marker") : PathOfId(anOwner->label->Id->String()));
    }
    return aSelected;
  }

  std::set<std::string> SceneGl::HiddenRows() const
  {
    std::set<std::string> aHidden;
    for (const auto& aPath : allPaths(*myTree))
    {
      if (myTree->isItemHidden(aPath.second))
      {
        aHidden.insert(aPath.first);
      }
    }
    return aHidden;
  }

  std::vector<opencascade::handle<CafShapeOwner>> SceneGl::OwnersOf(const std::string& thePath)
  {
    std::vector<opencascade::handle<CafShapeOwner>> aList;
    const TreeItem* anItem = myTree->itemForIndex(Item(thePath));
    if (anItem == nullptr)
    {
      return aList;
    }
    const TCollection_AsciiString anId = anItem->myPathId->String();
    QMutexLocker aLocker(&myViewer->Mutex());
    ForEachShapePrsOwner(
      AllObjects(*myViewer->context),
      [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
      {
        if (theOwner->label->Id->String().StartsWith(anId))
        {
          aList.push_back(theOwner);
        }
      });
    return aList;
  }

  void SceneGl::SetTreeSelection(const std::vector<std::string>& thePaths)
  {
    QModelIndexList aList;
    for (const std::string& aPath : thePaths)
    {
      aList.append(Item(aPath));
    }
    myTree->setSelectedTreeItems(aList, !aList.isEmpty());
  }

  void SceneGl::HideDirectly(const std::vector<std::string>& thePaths)
  {
    for (const std::string& aPath : thePaths)
    {
      for (const opencascade::handle<CafShapeOwner>& anOwner : OwnersOf(aPath))
      {
        QMutexLocker aLocker(&myViewer->Mutex());
        myViewer->context->SetEntityVisibility(anOwner, false);
      }
      myTree->setItemHidden(Item(aPath), true);
    }
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->ClearSelected(false);
    myViewer->context->PendingUpdatePerform();
  }

  QImage SceneGl::Grab()
  {
    myWindow->grabWindow(); // applies what the commands left pending
    return myWindow->grabWindow();
  }
}
