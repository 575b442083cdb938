#include "viewer/CafShapePrsWalk.h"

#include "support/ViewerTestKit.h"
#include "viewer/OcctContext.h"

#include <AIS_ConnectedInteractive.hxx>
#include <AIS_Shape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

// The walks over shape presentations and their parts, on a headless context
// holding shape presentations next to other objects.
namespace
{
  typedef ViewerTestKit::Scene<OcctContext> Scene;

  //! Three parts of one document, each shown in a presentation of its own,
  //! and a plain shape beside them; the third part's presentation is erased.
  struct Walked
  {
    Scene Ctx;
    Handle(CadDocument) Doc = ViewerTestKit::NewDocument();
    Handle(CafShapeOwner) Shown1, Shown2, Erased;
    Handle(AIS_Shape) Plain;

    Walked()
    {
      Shown1 = show(gp_Pnt(0, 0, 0), Quantity_NOC_RED);
      Shown2 = show(gp_Pnt(20, 0, 0), Quantity_NOC_BLUE1);
      Erased = show(gp_Pnt(40, 0, 0), Quantity_NOC_GREEN);
      Ctx.Ctx->Erase(ShapePrsOf(Erased), false);
      Plain = new AIS_Shape(BRepPrimAPI_MakeBox(gp_Pnt(60, 0, 0), 5, 5, 5).Shape());
      Ctx.Ctx->Display(Plain, false);
    }

    Handle(CafShapeOwner) show(const gp_Pnt& theCorner, Quantity_NameOfColor theColor)
    {
      const TDF_Label aLabel = ViewerTestKit::AddPart(Doc, BRepPrimAPI_MakeBox(theCorner, 5, 5, 5).Shape());
      // Colours of their own keep the parts in presentations of their own.
      Doc->ColorTool()->SetColor(aLabel, Quantity_Color(theColor), XCAFDoc_ColorSurf);
      Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(Doc, aLabel);
      Ctx.Ctx->EntityDisplay(anOwner);
      Ctx.Ctx->PendingUpdatePerform();
      return anOwner;
    }
  };

  typedef std::set<const Standard_Transient*> Visited;
}

TEST(CafShapePrsWalk, OwnersLeadToTheirPresentationAndOthersToNone)
{
  Walked aScene;
  ASSERT_FALSE(ShapePrsOf(aScene.Shown1).IsNull());
  ASSERT_FALSE(ShapePrsOf(aScene.Shown2).IsNull());
  EXPECT_NE(ShapePrsOf(aScene.Shown1), ShapePrsOf(aScene.Shown2));
  EXPECT_EQ(ShapePrsOf(aScene.Shown1), ShapePrsOf(*aScene.Shown1));
  EXPECT_TRUE(ShapePrsOf(aScene.Plain->GlobalSelOwner()).IsNull()) << "an owner of another presentation";
  EXPECT_TRUE(ShapePrsOf(Handle(SelectMgr_EntityOwner)()).IsNull());

  EXPECT_EQ(AsShapePrs(ShapePrsOf(aScene.Shown1)), ShapePrsOf(aScene.Shown1));
  EXPECT_TRUE(AsShapePrs(aScene.Plain).IsNull());
  EXPECT_TRUE(AsShapePrs(new AIS_ConnectedInteractive()).IsNull());
  EXPECT_TRUE(AsShapePrs(Handle(AIS_InteractiveObject)()).IsNull());
}

TEST(CafShapePrsWalk, ShownWalksSkipErasedAndOtherObjects)
{
  Walked aScene;
  const Visited aShown = {ShapePrsOf(aScene.Shown1).get(), ShapePrsOf(aScene.Shown2).get()};

  Visited aPrsVisited;
  int aNbPrsCalls = 0;
  ForEachShownShapePrs(*aScene.Ctx.Ctx,
                       [&](const Handle(CafShapePrs)& thePrs)
                       {
                         ++aNbPrsCalls;
                         aPrsVisited.insert(thePrs.get());
                       });
  EXPECT_EQ(aPrsVisited, aShown);
  EXPECT_EQ(aNbPrsCalls, 2);

  std::set<std::pair<const Standard_Transient*, const Standard_Transient*>> aPairs;
  ForEachShownShapePrsOwner(*aScene.Ctx.Ctx,
                            [&](const Handle(CafShapePrs)& thePrs, const Handle(CafShapeOwner)& theOwner) {
                              aPairs.insert({thePrs.get(), theOwner.get()});
                            });
  const std::set<std::pair<const Standard_Transient*, const Standard_Transient*>> anExpected = {
    {ShapePrsOf(aScene.Shown1).get(), aScene.Shown1.get()}, {ShapePrsOf(aScene.Shown2).get(), aScene.Shown2.get()}};
  EXPECT_EQ(aPairs, anExpected);
}

TEST(CafShapePrsWalk, WalksOverAllObjectsIncludeErasedOnes)
{
  Walked aScene;
  Visited aVisited;
  ForEachShapePrs(AllObjects(*aScene.Ctx.Ctx),
                  [&](const Handle(CafShapePrs)& thePrs) { aVisited.insert(thePrs.get()); });
  const Visited anAll = {ShapePrsOf(aScene.Shown1).get(), ShapePrsOf(aScene.Shown2).get(),
                         ShapePrsOf(aScene.Erased).get()};
  EXPECT_EQ(aVisited, anAll);
  EXPECT_EQ(ShownObjects(*aScene.Ctx.Ctx).Size(), 3) << "two shape presentations and the plain shape";
}

// A functor may take shown presentations away: the walk goes over the list
// taken before its first call, each presentation once.
TEST(CafShapePrsWalk, FunctorMayEraseWhatItIsGiven)
{
  Walked aScene;
  int aNbCalls = 0;
  ForEachShownShapePrs(*aScene.Ctx.Ctx,
                       [&](const Handle(CafShapePrs)& thePrs)
                       {
                         ++aNbCalls;
                         aScene.Ctx.Ctx->Erase(thePrs, false);
                       });
  EXPECT_EQ(aNbCalls, 2);
  int aNbLeft = 0;
  ForEachShownShapePrs(*aScene.Ctx.Ctx, [&](const Handle(CafShapePrs)&) { ++aNbLeft; });
  EXPECT_EQ(aNbLeft, 0);
}

// Updates that go to the object itself reach a connected copy too, with the
// presentation it shows; a copy connected to nothing and other objects are skipped.
TEST(CafShapePrsWalk, ObjectWalkGivesConnectedCopiesWithTheirPresentation)
{
  Walked aScene;
  const Handle(CafShapePrs) aPrs1 = ShapePrsOf(aScene.Shown1);
  // OCCT connects a copy only to an object outside any context.
  const Handle(CafShapePrs) aPrs2 =
    new CafShapePrs(CafShapeStyle(), OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
  Handle(AIS_ConnectedInteractive) aCopy = new AIS_ConnectedInteractive();
  aCopy->Connect(aPrs2);
  AIS_ListOfInteractive anObjects;
  anObjects.Append(aPrs1);
  anObjects.Append(aScene.Plain);
  anObjects.Append(aCopy);
  anObjects.Append(new AIS_ConnectedInteractive());

  std::vector<std::pair<const Standard_Transient*, const Standard_Transient*>> aCalls;
  ForEachShapePrsObject(anObjects,
                        [&](const Handle(AIS_InteractiveObject)& theObject, const Handle(CafShapePrs)& thePrs) {
                          aCalls.push_back({theObject.get(), thePrs.get()});
                        });
  const std::vector<std::pair<const Standard_Transient*, const Standard_Transient*>> anExpected = {
    {aPrs1.get(), aPrs1.get()}, {aCopy.get(), aPrs2.get()}};
  EXPECT_EQ(aCalls, anExpected);
  EXPECT_EQ(ShapePrsShownBy(aCopy), aPrs2);
  EXPECT_TRUE(AsShapePrs(aCopy).IsNull()) << "the copy itself is no shape presentation";
}
