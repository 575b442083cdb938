#include "app/CmdPrintViewerStats.h"
#include "app/Corvisto.h"
#include "viewer/CafLabel.h"

#include "common/RecordingPrinter.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

// The statistics report over scenes of hand-made triangulations in a viewer
// without a display.
namespace
{
  class HeadlessController : public Corvisto
  {
  public:
    HeadlessController()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
    }
  };

  //! A compound of planar faces, face i carrying theTriangles[i] separate
  //! triangles (0: no triangulation at all).
  TopoDS_Shape meshedFaces(const std::vector<int>& theTriangles)
  {
    BRep_Builder aBuilder;
    TopoDS_Compound aComp;
    aBuilder.MakeCompound(aComp);
    for (int aNbTris : theTriangles)
    {
      TopoDS_Face aFace = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
      if (aNbTris > 0)
      {
        opencascade::handle<Poly_Triangulation> aTris = new Poly_Triangulation(3 * aNbTris, aNbTris, false);
        for (int aTri = 0; aTri < aNbTris; ++aTri)
        {
          const double aX = double(aTri) / aNbTris;
          aTris->SetNode(3 * aTri + 1, gp_Pnt(aX, 0.0, 0.0));
          aTris->SetNode(3 * aTri + 2, gp_Pnt(aX + 0.01, 0.0, 0.0));
          aTris->SetNode(3 * aTri + 3, gp_Pnt(aX, 1.0, 0.0));
          aTris->SetTriangle(aTri + 1, Poly_Triangle(3 * aTri + 1, 3 * aTri + 2, 3 * aTri + 3));
        }
        aBuilder.UpdateFace(aFace, aTris);
      }
      aBuilder.Add(aComp, aFace);
    }
    return aComp;
  }

  //! Triangles per face, per part, per presentation.
  typedef std::vector<std::vector<std::vector<int>>> Scene;

  void showScene(HeadlessController& theController, const Scene& theScene)
  {
    int aLabelNo = 0;
    for (const auto& aGroup : theScene)
    {
      opencascade::handle<CafShapePrs> aPrs =
        new CafShapePrs(CafShapeStyle(), OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
      for (const auto& aPart : aGroup)
      {
        opencascade::handle<CafLabel> aLabel = new CafLabel();
        aLabel->Id = new TCollection_HAsciiString(TCollection_AsciiString("0:1:1:") + (++aLabelNo) + ".");
        ASSERT_TRUE(aPrs->AddEntity(CafShapeOwner::Create(aLabel, meshedFaces(aPart))));
      }
      theController.context->Display(aPrs, false);
    }
  }

  class CmdPrintViewerStatsTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      AppTest::SetArguments({"viewer-stats"});
    }
  };
}

TEST_F(CmdPrintViewerStatsTest, SceneTextCountsGroupsPartsFacesTrianglesAndMedians)
{
  struct Case
  {
    const char* name;
    Scene scene;
    const char* text;
  };
  const Case THE_CASES[] = {
    {"empty", {}, "[0 groups] [0 parts]"},
    // A single value has no median: no averages.
    {"one part", {{{2, 2}}}, "[1 groups] [1 parts] [2 faces]\n[4 triangles]"},
    // Parts 2, 8, 7 give 7; groups 10 and 7 give 8 (8.5 truncated).
    {"three parts in two groups",
     {{{2}, {4, 4}}, {{7}}},
     "[2 groups] [3 parts] [4 faces]\n[17 triangles] [average per part: 7] [average per group: 8]"},
    {"untriangulated part", {{{0, 0}}}, "[1 groups] [1 parts]"},
    // The untriangulated part counts as a part, not in the medians.
    {"untriangulated beside meshed", {{{0}, {3}}}, "[1 groups] [2 parts] [1 faces]\n[3 triangles]"},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    HeadlessController aController;
    showScene(aController, aCase.scene);
    const opencascade::handle<CmdPrintViewerStats> aCmd = new CmdPrintViewerStats(&aController);
    EXPECT_STREQ(aCmd->SceneText().ToCString(), aCase.text);
  }
}

TEST_F(CmdPrintViewerStatsTest, PerformSendsOneTraceWithTimeSceneAndMemory)
{
  HeadlessController aController;
  showScene(aController, {{{5}}});
  TestKit::ScopedPrinter aPrinter;
  ASSERT_EQ(opencascade::handle<CmdPrintViewerStats>(new CmdPrintViewerStats(&aController))->Perform(), CmdResult_Done);
  const std::vector<std::string> aTraces = aPrinter->Texts(Message_Trace);
  ASSERT_EQ(aTraces.size(), 1u);
  const std::string& aText = aTraces.front();
  EXPECT_EQ(aText.rfind("Frame is redrawn in ", 0), 0u) << aText;
  const std::string aScene = " ms\n[1 groups] [1 parts] [1 faces]\n[5 triangles]\n";
  const size_t aScenePos = aText.find(aScene);
  ASSERT_NE(aScenePos, std::string::npos) << aText;
  // OCCT's memory report follows the scene.
  EXPECT_GT(aText.size(), aScenePos + aScene.size()) << aText;
}

TEST(CmdPrintViewerStatsMedian, OddMiddleEvenTruncatedMeanFewerThanTwoZero)
{
  struct Case
  {
    std::vector<int> counts;
    int median;
  };
  const Case THE_CASES[] = {
    {{}, 0}, {{5}, 0}, {{3, 1, 2}, 2}, {{1, 2}, 1}, {{10, 1, 4, 3}, 3}, {{2000000000, 2000000000}, 2000000000},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(::testing::PrintToString(aCase.counts));
    EXPECT_EQ(CmdPrintViewerStats::Median(aCase.counts), aCase.median);
  }
}
