#include "app/CmdShowHide.h"

#include "support/SceneFixture.h"

#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include <QMutexLocker>
#include <QQmlContext>
#include <QtTest/QTest>

#include <gtest/gtest.h>

// Showing and hiding the parts selected in the tree, through the
// controller's command ids, on the table-and-bench scene.
namespace
{
  using AppTest::SceneGl;

  typedef std::set<std::string> Paths;

  Paths allBut(const Paths& theOut)
  {
    Paths aPaths;
    for (const std::string& aLeaf : SceneGl::Leaves())
    {
      if (theOut.count(aLeaf) == 0)
      {
        aPaths.insert(aLeaf);
      }
    }
    return aPaths;
  }

  class CmdShowHideGl : public SceneGl
  {
  protected:
    //! An object other than a shape presentation that carries an id below
    //! "Top": it is shown and hidden with the top.
    void AddMarker()
    {
      const TreeItem* aTop = myTree->itemForIndex(Item("Top"));
      myMarker = new AIS_Shape(BRepPrimAPI_MakeSphere(gp_Pnt(11, 1, 14), 1.0).Shape());
      myMarker->SetOwner(new TCollection_HAsciiString(aTop->myPathId->String() + "marker"));
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->Display(myMarker, false);
    }

    bool IsMarkerShown()
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      return myViewer->context->IsDisplayed(myMarker);
    }

  protected:
    opencascade::handle<AIS_Shape> myMarker;
  };
}

TEST_F(CmdShowHideGl, ActionsChangeTheViewAndTheRowsOfTheSelection)
{
  struct Case
  {
    const char* Name;
    Corvisto::CmdId Command;
    std::vector<std::string> Selection;
    std::vector<std::string> Hidden; //!< hidden before
    std::vector<std::string> Picked; //!< selected in the view before
    bool Result;
    Paths Shown;      //!< parts shown after
    Paths Selected;   //!< parts selected in the view after
    Paths HiddenRows; //!< rows hidden after
    bool IsMarkerShown;
  };
  // clang-format off
  const Case THE_CASES[] = {
    { "hide one instance", Corvisto::CmdId_CmdShowHide_Hide, { "Table/1" }, {}, {}, true,
      allBut({ "Table/1" }), {}, { "Table/1" }, true },
    { "hide an assembly and a part with a marker", Corvisto::CmdId_CmdShowHide_Hide, { "Table", "Top" }, {}, { "Bench/1" }, true,
      { "Bench/0", "Bench/1" }, {}, { "Table", "Table/0", "Table/1", "Table/2", "Top" }, false },
    { "show selects what it shows", Corvisto::CmdId_CmdShowHide_Show, { "Table/1", "Top" }, { "Table/1", "Top", "Bench" }, {}, true,
      allBut({ "Bench/0", "Bench/1" }), { "Table/1", "Top", "marker" }, { "Bench", "Bench/0", "Bench/1" }, true },
    { "show or hide, all visible: hides", Corvisto::CmdId_CmdShowHide_ShowOrHide, { "Top", "Bench" }, {}, {}, true,
      { "Table/0", "Table/1", "Table/2" }, {}, { "Top", "Bench", "Bench/0", "Bench/1" }, false },
    { "show or hide, one hidden: shows only", Corvisto::CmdId_CmdShowHide_ShowOrHide, { "Top", "Bench" }, { "Bench/1" }, {}, true,
      Leaves(), { "Bench/1" }, {}, true },
    { "show only two siblings", Corvisto::CmdId_CmdShowHide_ShowOnly, { "Table/0", "Table/2" }, { "Table/2" }, {}, true,
      { "Table/0", "Table/2" }, { "Table/2" }, { "Table/1", "Bench", "Bench/0", "Bench/1", "Top" }, false },
    { "show only the top keeps its marker", Corvisto::CmdId_CmdShowHide_ShowOnly, { "Top" }, { "Top" }, {}, true,
      { "Top" }, { "Top", "marker" }, { "Table", "Table/0", "Table/1", "Table/2", "Bench", "Bench/0", "Bench/1" }, true },
    // Only parts are shown again: the erased marker stays erased.
    { "show erased, nothing selected", Corvisto::CmdId_CmdShowHide_ShowErased, {}, { "Table/1", "Top" }, { "Bench/1" }, true,
      Leaves(), {}, {}, false },
    { "show erased, view follows the tree", Corvisto::CmdId_CmdShowHide_ShowErased, { "Bench" }, { "Bench/0" }, { "Top" }, true,
      Leaves(), { "Bench/0", "Bench/1" }, {}, true },
    { "hide without selection", Corvisto::CmdId_CmdShowHide_Hide, {}, { "Top" }, {}, false,
      allBut({ "Top" }), {}, { "Top" }, false },
    { "show only without selection", Corvisto::CmdId_CmdShowHide_ShowOnly, {}, { "Top" }, {}, false,
      allBut({ "Top" }), {}, { "Top" }, false },
  };
  // clang-format on
  AddMarker();
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    ASSERT_TRUE(myViewer->cadRunCommand(Corvisto::CmdId_CmdShowHide_ShowErased));
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->Display(myMarker, false);
    }
    HideDirectly(aCase.Hidden);
    for (const std::string& aPath : aCase.Hidden)
    {
      if (aPath == "Top")
      {
        QMutexLocker aLocker(&myViewer->Mutex());
        myViewer->context->Erase(myMarker, false);
      }
    }
    for (const std::string& aPath : aCase.Picked)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->SetSelectedState(OwnersOf(aPath).front(), true);
    }
    SetTreeSelection(aCase.Selection);

    EXPECT_EQ(myViewer->cadRunCommand(aCase.Command), aCase.Result);
    EXPECT_EQ(ShownParts(), aCase.Shown);
    EXPECT_EQ(HiddenRows(), aCase.HiddenRows);
    EXPECT_EQ(IsMarkerShown(), aCase.IsMarkerShown);
    if (aCase.Result)
    {
      EXPECT_EQ(SelectedParts(), aCase.Selected);
    }
  }
}

TEST_F(CmdShowHideGl, ShowOnlyKeepsTheSectionPlane)
{
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->Display(myViewer->SectionPlanePrs(), false);
  }
  SetTreeSelection({"Top"});
  ASSERT_TRUE(myViewer->cadRunCommand(Corvisto::CmdId_CmdShowHide_ShowOnly));
  EXPECT_EQ(ShownParts(), Paths({"Top"}));
  QMutexLocker aLocker(&myViewer->Mutex());
  EXPECT_TRUE(myViewer->context->IsDisplayed(myViewer->SectionPlanePrs()));
}

namespace
{
  //! Pixels of the view's area (above the buttons) that differ clearly.
  int changedPixels(const QImage& theA, const QImage& theB)
  {
    int aChanged = 0;
    const int aBottom = std::min(theA.height(), theB.height()) * 190 / 240;
    for (int aRow = 0; aRow < aBottom; ++aRow)
    {
      for (int aCol = 0; aCol < std::min(theA.width(), theB.width()); ++aCol)
      {
        const QRgb anA = theA.pixel(aCol, aRow), aB = theB.pixel(aCol, aRow);
        if (std::abs(qRed(anA) - qRed(aB)) + std::abs(qGreen(anA) - qGreen(aB)) + std::abs(qBlue(anA) - qBlue(aB)) > 60)
        {
          ++aChanged;
        }
      }
    }
    return aChanged;
  }
}

TEST_F(CmdShowHideGl, ButtonsHideThePartAndShowItAgain)
{
  const auto click = [this](const char* theName)
  {
    QQuickItem* aButton = myWindow->findChild<QQuickItem*>(theName);
    ASSERT_NE(aButton, nullptr) << theName;
    QTest::mouseClick(myWindow, Qt::LeftButton, Qt::NoModifier, aButton->mapToScene(QPointF(20, 20)).toPoint());
  };
  myTree->setSelectedTreeItems({}, false);
  const QImage aBefore = Grab();

  click("hideTop");
  const QImage aHidden = Grab();
  EXPECT_EQ(ShownParts(), allBut({"Top"}));
  EXPECT_GT(changedPixels(aBefore, aHidden), 100);

  click("showAll");
  const QImage aShown = Grab();
  EXPECT_EQ(ShownParts(), Leaves());
  // The top is back and selected (the tree still selects it): it differs
  // from the first frame at most by its highlight.
  myTree->setSelectedTreeItems({}, false);
  ASSERT_TRUE(myViewer->cadRunCommand(Corvisto::CmdId_CmdShowHide_ShowErased));
  EXPECT_LT(changedPixels(aBefore, Grab()), 20);
  EXPECT_GT(changedPixels(aHidden, aShown), 100);
}
