#include "app/Corvisto.h"
#include "models/TreeModel.h"
#include "viewer/CafShapePrsWalk.h"

#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Application.hxx>
#include <TDocStd_Document.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QApplication>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

// The view's and the tree's selections kept in step on a model opened
// through the controller: an assembly of one leg placed three times and a
// red top with a blue face.
namespace
{
  const char* const THE_SCENE = R"(
import QtQuick 2.15
import QtQuick.Window 2.15
import OCCT 1.0
Window {
  width: 320; height: 240; visible: true
  Corvisto { id: viewer; objectName: "viewer"; anchors.fill: parent }
  // Stand-ins for tree rows: a click selects the row and applies it to the view.
  component RowButton: Rectangle {
    property int row: 0
    y: 196; width: 40; height: 40; color: "#606060"
    MouseArea {
      anchors.fill: parent
      onClicked: {
        treeModel.setSelectedTreeItems([treeModel.index(parent.row, 0)], true)
        viewer.onTreeItemsSelected()
      }
    }
  }
  RowButton { objectName: "row0"; row: 0; x: 4 }
  RowButton { objectName: "row1"; row: 1; x: 48 }
}
)";

  //! Writes the fixture: free shapes "Table" (3 x "Leg") and "Top".
  bool writeFixture(const QString& thePath)
  {
    opencascade::handle<TDocStd_Document> aDoc;
    XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", aDoc);
    const opencascade::handle<XCAFDoc_ShapeTool> aShapes = XCAFDoc_DocumentTool::ShapeTool(aDoc->Main());
    const opencascade::handle<XCAFDoc_ColorTool> aColors = XCAFDoc_DocumentTool::ColorTool(aDoc->Main());

    const TDF_Label aLeg = aShapes->AddShape(BRepPrimAPI_MakeBox(2, 2, 10).Shape(), false);
    TDataStd_Name::Set(aLeg, "Leg");
    const TDF_Label aTable = aShapes->NewShape();
    TDataStd_Name::Set(aTable, "Table");
    for (int anIndex = 0; anIndex < 3; ++anIndex)
    {
      gp_Trsf aMove;
      aMove.SetTranslation(gp_Vec(anIndex * 10.0, 0.0, 0.0));
      aShapes->AddComponent(aTable, aLeg, TopLoc_Location(aMove));
    }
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

  class SelectionGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      anOptions.treeContextName = "treeModel";
      anOptions.toWaitExposed = false; // WaitForViewer waits for it and the viewer
      ASSERT_NO_FATAL_FAILURE(LoadScene(THE_SCENE, anOptions));

      AppTest::WaitForViewer(myWindow, myViewer);
      ASSERT_FALSE(HasFatalFailure());

      const QString aPath = myTemp.filePath("table.step");
      ASSERT_TRUE(writeFixture(aPath));
      AppTest::OpenAndWait(myWindow, myViewer, aPath);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(myTree->rowCount(), 2);
      myTable = Row("Table");
      myTop = Row("Top");
      ASSERT_TRUE(myTable.isValid());
      ASSERT_TRUE(myTop.isValid());
      ASSERT_EQ(myTree->rowCount(myTable), 3);
    }

    QModelIndex Row(const QString& theName) const
    {
      for (int aRow = 0; aRow < myTree->rowCount(); ++aRow)
      {
        const QModelIndex anIndex = myTree->index(aRow, 0);
        if (anIndex.data(TreeModel::Role_Name).toString() == theName)
        {
          return anIndex;
        }
      }
      return QModelIndex();
    }

    static std::string IdOf(const TreeItem* theItem) { return theItem->myPathId->String().ToCString(); }
    std::string IdOf(const QModelIndex& theIndex) const { return IdOf(myTree->itemForIndex(theIndex)); }

    //! Ids of the selected parts of the view.
    std::multiset<std::string> SelectedIds()
    {
      std::multiset<std::string> anIds;
      QMutexLocker aLocker(&myViewer->Mutex());
      for (myViewer->context->InitSelected(); myViewer->context->MoreSelected(); myViewer->context->NextSelected())
      {
        const opencascade::handle<CafShapeOwner> anOwner =
          opencascade::handle<CafShapeOwner>::DownCast(myViewer->context->SelectedOwner());
        anIds.insert(anOwner.IsNull() ? std::string("?") : std::string(anOwner->label->Id->ToCString()));
      }
      return anIds;
    }

    //! The part of a tree item (the first whose id starts with the item's),
    //! in a shown or erased presentation.
    opencascade::handle<CafShapeOwner> OwnerOf(const QModelIndex& theIndex)
    {
      const TCollection_AsciiString anId = myTree->itemForIndex(theIndex)->myPathId->String();
      opencascade::handle<CafShapeOwner> aFound;
      ForEachShapePrsOwner(
        AllObjects(*myViewer->context),
        [&](const opencascade::handle<CafShapePrs>&, const opencascade::handle<CafShapeOwner>& theOwner)
        {
          if (aFound.IsNull() && theOwner->label->Id->String().StartsWith(anId))
          {
            aFound = theOwner;
          }
        });
      return aFound;
    }

    void SelectInTree(const QModelIndexList& theList)
    {
      myTree->setSelectedTreeItems(theList, !theList.isEmpty());
      myViewer->onTreeItemsSelected();
    }

    //! A pick in the view: only theOwner selected, then published.
    QModelIndexList PublishPick(const opencascade::handle<CafShapeOwner>& theOwner, bool theIsAdded,
                                const std::function<void()>& theBeforeDelivery = {})
    {
      QSignalSpy aSpy(myViewer, &Corvisto::objectsSelected);
      {
        QMutexLocker aLocker(&myViewer->Mutex());
        myViewer->context->ClearSelected(false);
        myViewer->context->SetSelectedState(theOwner, true);
        myViewer->publishViewSelection(theIsAdded, false);
      }
      if (theBeforeDelivery)
      {
        theBeforeDelivery();
      }
      EXPECT_TRUE(aSpy.count() > 0 || aSpy.wait(TestWaits::Ms(5000)));
      return aSpy.isEmpty() ? QModelIndexList() : aSpy.last().first().value<QModelIndexList>();
    }

  protected:
    QTemporaryDir myTemp;
    QModelIndex myTable;
    QModelIndex myTop;
  };
}

TEST_F(SelectionGl, TreeItemsSelectExactlyThePartsBelowThem)
{
  SelectInTree({myTable});
  const std::multiset<std::string> aTableIds = SelectedIds();
  ASSERT_EQ(aTableIds.size(), 3u);
  for (int aRow = 0; aRow < 3; ++aRow)
  {
    EXPECT_EQ(aTableIds.count(IdOf(myTree->index(aRow, 0, myTable))), 1u) << aRow;
  }
  EXPECT_TRUE(myViewer->isModelPartSelected());
  EXPECT_FALSE(myViewer->isEmptySelection());

  SelectInTree({myTop});
  EXPECT_EQ(SelectedIds(), std::multiset<std::string>({IdOf(myTop)}));

  // One leg, then its parent: the whole table, announced to the tree.
  SelectInTree({myTree->index(1, 0, myTable)});
  EXPECT_EQ(SelectedIds().size(), 1u);
  QSignalSpy aSpy(myViewer, &Corvisto::objectsSelected);
  myViewer->onParentSelection();
  ASSERT_EQ(aSpy.count(), 1);
  EXPECT_EQ(aSpy.first().first().value<QModelIndexList>(), QModelIndexList({myTable}));
  EXPECT_EQ(SelectedIds(), aTableIds);

  SelectInTree({});
  EXPECT_TRUE(SelectedIds().empty());
  EXPECT_TRUE(myViewer->isEmptySelection());
}

TEST_F(SelectionGl, ViewSelectionReachesTheTreeAsIndexes)
{
  const QModelIndex aLeg = myTree->index(2, 0, myTable);
  EXPECT_EQ(PublishPick(OwnerOf(myTop), false), QModelIndexList({myTop}));
  EXPECT_TRUE(myViewer->isModelPartSelected());

  // A hidden leg selected in the tree stays selected through an added pick only.
  myTree->setItemHidden(aLeg, true);
  myTree->setSelectedTreeItems({aLeg}, true);
  EXPECT_EQ(PublishPick(OwnerOf(myTop), true), QModelIndexList({myTop, aLeg}));
  EXPECT_EQ(PublishPick(OwnerOf(myTop), false), QModelIndexList({myTop}));

  // The tree is reset between publishing and delivery: no stale index.
  EXPECT_TRUE(PublishPick(OwnerOf(myTop), false, [this] { myTree->setRootItem(nullptr); }).isEmpty());
  EXPECT_TRUE(myViewer->isEmptySelection());
}

TEST_F(SelectionGl, PathOfTheSelectedItem)
{
  const QModelIndex aLeg = myTree->index(0, 0, myTable);
  const QString aLegName = aLeg.data(TreeModel::Role_Name).toString();
  myTree->setSelectedTreeItems({aLeg}, true);
  EXPECT_EQ(myViewer->getSelectedTreeItemPath(), QStringList({"Table", aLegName}));

  ASSERT_TRUE(myTree->setData(myTable, QString("Side\n\ntable"), TreeModel::Role_Name));
  EXPECT_EQ(myViewer->getSelectedTreeItemPath(), QStringList({"Side table", aLegName}));

  myTree->setSelectedTreeItems({aLeg, myTop}, true);
  EXPECT_TRUE(myViewer->getSelectedTreeItemPath().isEmpty());
}

TEST_F(SelectionGl, ContextMenuOffersTheShowHideActionsThatApply)
{
  const QList<int> anAlways = {Corvisto::CmdId_CmdShowHide_ShowErased, Corvisto::CmdId_CmdShowHide_ShowOnly};
  myTree->setSelectedTreeItems({}, false);
  EXPECT_EQ(myViewer->actionsForContextMenu(), anAlways);

  myTree->setSelectedTreeItems({myTop}, true);
  EXPECT_EQ(myViewer->actionsForContextMenu(),
            QList<int>({Corvisto::CmdId_CmdShowHide_Hide, Corvisto::CmdId_CmdShowHide_ShowOnly}) + anAlways);

  // An instance below an assembly is shown through its own id.
  myTree->setSelectedTreeItems({myTree->index(1, 0, myTable)}, true);
  EXPECT_EQ(myViewer->actionsForContextMenu(),
            QList<int>({Corvisto::CmdId_CmdShowHide_Hide, Corvisto::CmdId_CmdShowHide_ShowOnly}) + anAlways);

  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->SetEntityVisibility(OwnerOf(myTop), false);
  }
  myTree->setSelectedTreeItems({myTop, myTable}, true);
  EXPECT_EQ(myViewer->actionsForContextMenu(),
            QList<int>({Corvisto::CmdId_CmdShowHide_Show, Corvisto::CmdId_CmdShowHide_Hide,
                        Corvisto::CmdId_CmdShowHide_ShowOnly})
              + anAlways);
}

TEST_F(SelectionGl, MaterialOfTheSelection)
{
  SelectInTree({});
  EXPECT_EQ(myViewer->getSelectedMaterial(), -2);
  SelectInTree({myTop});
  EXPECT_EQ(myViewer->getSelectedMaterial(), 0);

  QSignalSpy aChanged(myViewer, &Corvisto::shapePropertiesChanged);
  for (int anInvalid : {-1, Corvisto::THE_NB_MATERIALS})
  {
    myViewer->setSelectedMaterial(anInvalid);
    EXPECT_EQ(myViewer->getSelectedMaterial(), 0) << anInvalid;
  }
  EXPECT_EQ(aChanged.count(), 0);

  myViewer->setSelectedMaterial(7);
  EXPECT_EQ(myViewer->getSelectedMaterial(), 7);
  EXPECT_EQ(aChanged.count(), 1);
  SelectInTree({myTop, myTable});
  EXPECT_EQ(myViewer->getSelectedMaterial(), -1) << "the top and the legs differ";

  SelectInTree({myTop});
  myViewer->setSelectedMaterial(0);
  EXPECT_EQ(myViewer->getSelectedMaterial(), 0);
}

TEST_F(SelectionGl, FilterShowsOnlyTheKeptItemsAndTheSectionPlane)
{
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->Display(myViewer->SectionPlanePrs(), false);
  }
  const QModelIndex aLeg = myTree->index(1, 0, myTable);
  myViewer->filterItems({myTop, aLeg});
  // The tree view's binding is given the model again.
  EXPECT_EQ(myEngine->rootContext()->contextProperty("TreeItemModel").value<QObject*>(), myTree.get());
  myWindow->grabWindow();

  EXPECT_FALSE(myTree->isItemHidden(myTop));
  EXPECT_FALSE(myTree->isItemHidden(aLeg));
  EXPECT_TRUE(myTree->isItemHidden(myTree->index(0, 0, myTable)));
  EXPECT_FALSE(myTree->isItemHidden(myTable)) << "one of its legs is shown";

  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->SectionPlanePrs()));
  struct Case
  {
    QModelIndex Item;
    bool IsShown;
  };
  const Case aCases[] = {
    {myTop, true},
    {aLeg, true},
    {myTree->index(0, 0, myTable), false},
    {myTree->index(2, 0, myTable), false},
  };
  for (const Case& aCase : aCases)
  {
    const opencascade::handle<CafShapeOwner> anOwner = OwnerOf(aCase.Item);
    ASSERT_FALSE(anOwner.IsNull());
    EXPECT_EQ(anOwner->label->Style.IsVisible(), aCase.IsShown) << IdOf(aCase.Item);
    if (aCase.IsShown)
    {
      EXPECT_TRUE(
        myViewer->context->IsDisplayed(opencascade::handle<AIS_InteractiveObject>::DownCast(anOwner->Selectable())))
        << IdOf(aCase.Item);
    }
  }
}

namespace
{
  //! Pixels of the view's area (above the stand-in rows) that differ.
  std::set<std::pair<int, int>> changedPixels(const QImage& theA, const QImage& theB)
  {
    std::set<std::pair<int, int>> aChanged;
    const int aBottom = std::min(theA.height(), theB.height()) * 190 / 240;
    for (int aRow = 0; aRow < aBottom; ++aRow)
    {
      for (int aCol = 0; aCol < std::min(theA.width(), theB.width()); ++aCol)
      {
        const QRgb anA = theA.pixel(aCol, aRow), aB = theB.pixel(aCol, aRow);
        if (std::abs(qRed(anA) - qRed(aB)) + std::abs(qGreen(anA) - qGreen(aB)) + std::abs(qBlue(anA) - qBlue(aB)) > 60)
        {
          aChanged.insert({aCol, aRow});
        }
      }
    }
    return aChanged;
  }
}

TEST_F(SelectionGl, ClickedTreeRowHighlightsOnlyItsParts)
{
  const QImage aNone = myWindow->grabWindow();
  const auto clickRow = [this](int theRow)
  {
    QQuickItem* aButton = myWindow->findChild<QQuickItem*>(QString("row%1").arg(theRow));
    EXPECT_NE(aButton, nullptr);
    if (aButton != nullptr)
    {
      QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aButton->mapToScene(QPointF(20, 20)).toPoint());
    }
    myWindow->grabWindow(); // the frame that redraws the highlight
    return myWindow->grabWindow();
  };
  const QImage aTop = clickRow(myTop.row());
  const QImage aTable = clickRow(myTable.row());
  EXPECT_EQ(myTree->selectedItems(), QModelIndexList({myTable}));

  const std::set<std::pair<int, int>> aTopPixels = changedPixels(aNone, aTop);
  const std::set<std::pair<int, int>> aTablePixels = changedPixels(aNone, aTable);
  EXPECT_GT(aTopPixels.size(), 100u);
  EXPECT_GT(aTablePixels.size(), 100u);
  // Each selection lights up only its own parts: the two sets barely overlap
  // (where they meet, their outlines share some).
  size_t aShared = 0;
  for (const auto& aPixel : aTopPixels)
  {
    aShared += aTablePixels.count(aPixel);
  }
  EXPECT_LT(aShared, std::min(aTopPixels.size(), aTablePixels.size()) / 5)
    << aShared << " shared of " << aTopPixels.size() << " and " << aTablePixels.size();
}
