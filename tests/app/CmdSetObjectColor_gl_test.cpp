#include "app/CmdSetObjectColor.h"

#include "support/SceneFixture.h"

#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QMutexLocker>

#include <gtest/gtest.h>

// Colouring the parts selected in the view, in the document and the view,
// on the table-and-bench scene (the top is red with one blue face).
namespace
{
  using AppTest::SceneGl;

  class CmdSetObjectColorGl : public SceneGl
  {
  protected:
    //! Selects only the parts of the paths in the view.
    void SelectInView(const std::vector<std::string>& thePaths)
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->context->ClearSelected(false);
      for (const std::string& aPath : thePaths)
      {
        for (const opencascade::handle<CafShapeOwner>& anOwner : OwnersOf(aPath))
        {
          myViewer->context->SetSelectedState(anOwner, true);
        }
      }
    }

    CmdResult Run(const Quantity_Color& theColor, bool theToSet)
    {
      const opencascade::handle<CmdSetObjectColor> aCmd = new CmdSetObjectColor(myViewer, theColor, theToSet);
      return aCmd->Perform();
    }

    //! The document's colours of the part's label (type number and name); "none" when unset.
    std::string DocumentColor(const std::string& thePath)
    {
      const opencascade::handle<CafShapeOwner> anOwner = OwnersOf(thePath).front();
      QMutexLocker aLocker(&myViewer->Mutex());
      Quantity_Color aColor;
      const opencascade::handle<XCAFDoc_ColorTool> aTool = myViewer->Document()->ColorTool();
      std::string aText;
      for (XCAFDoc_ColorType aType : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv})
      {
        if (aTool->GetColor(anOwner->label->Label, aType, aColor))
        {
          aText += std::to_string(int(aType)) + Quantity_Color::StringName(aColor.Name());
        }
      }
      return aText.empty() ? "none" : aText;
    }

    //! Number of the part's faces and edges that still carry a colour of their own.
    int SubShapeColors(const std::string& thePath)
    {
      const opencascade::handle<CafShapeOwner> anOwner = OwnersOf(thePath).front();
      QMutexLocker aLocker(&myViewer->Mutex());
      TDF_LabelSequence aSubs;
      XCAFDoc_ShapeTool::GetSubShapes(anOwner->label->Label, aSubs);
      int aCount = 0;
      for (TDF_LabelSequence::Iterator aSub(aSubs); aSub.More(); aSub.Next())
      {
        aCount += myViewer->Document()->ColorTool()->IsSet(aSub.Value(), XCAFDoc_ColorSurf) ? 1 : 0;
        aCount += myViewer->Document()->ColorTool()->IsSet(aSub.Value(), XCAFDoc_ColorGen) ? 1 : 0;
      }
      return aCount;
    }

    //! The colour the view draws the part's surface with.
    std::string ShownColor(const std::string& thePath)
    {
      const opencascade::handle<CafShapeOwner> anOwner = OwnersOf(thePath).front();
      QMutexLocker aLocker(&myViewer->Mutex());
      return Quantity_Color::StringName(anOwner->label->Style.GetColorSurf().Name());
    }

    //! Pixels clearly green in a frame.
    int GreenPixels()
    {
      const QImage anImage = Grab();
      int aCount = 0;
      for (int aRow = 0; aRow < anImage.height(); ++aRow)
      {
        for (int aCol = 0; aCol < anImage.width(); ++aCol)
        {
          const QRgb aPixel = anImage.pixel(aCol, aRow);
          aCount += qGreen(aPixel) > qRed(aPixel) + 30 && qGreen(aPixel) > qBlue(aPixel) + 30 ? 1 : 0;
        }
      }
      return aCount;
    }
  };
}

TEST_F(CmdSetObjectColorGl, SetThenUnsetFollowsInDocumentAndView)
{
  ASSERT_EQ(DocumentColor("Top"), "1RED2RED") << "surface and curve colours, as read back";
  ASSERT_EQ(SubShapeColors("Top"), 1);
  const int aGreenBefore = GreenPixels();

  SelectInView({"Top"});
  ASSERT_EQ(Run(Quantity_NOC_GREEN, true), CmdResult_Done);
  EXPECT_EQ(DocumentColor("Top"), "0GREEN") << "one generic colour";
  EXPECT_EQ(SubShapeColors("Top"), 0) << "the blue face gives way";
  EXPECT_EQ(ShownColor("Top"), "GREEN");
  {
    const opencascade::handle<CafShapeOwner> anOwner = OwnersOf("Top").front();
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_TRUE(anOwner->label->Style.IsVisible());
    EXPECT_TRUE(
      myViewer->context->IsDisplayed(opencascade::handle<AIS_InteractiveObject>::DownCast(anOwner->Selectable())));
  }
  EXPECT_EQ(ShownColor("Table/0"), ShownColor("Bench/1")) << "unselected parts keep their look";
  SelectInView({});
  EXPECT_GT(GreenPixels(), aGreenBefore + 100);

  SelectInView({"Top"});
  ASSERT_EQ(Run(Quantity_NOC_GREEN, false), CmdResult_Done);
  EXPECT_EQ(DocumentColor("Top"), "none");
  EXPECT_EQ(ShownColor("Top"), "GRAY80");
  SelectInView({});
  EXPECT_LT(GreenPixels(), aGreenBefore + 20);
}

TEST_F(CmdSetObjectColorGl, NothingSelectedInTheViewFails)
{
  SelectInView({});
  EXPECT_EQ(Run(Quantity_NOC_GREEN, true), CmdResult_Fail);
  EXPECT_EQ(DocumentColor("Top"), "1RED2RED") << "surface and curve colours, as read back";

  // A selection in the tree alone is not one in the view.
  SetTreeSelection({"Top"});
  EXPECT_EQ(Run(Quantity_NOC_GREEN, true), CmdResult_Fail);
  EXPECT_EQ(ShownColor("Top"), "RED");
}
