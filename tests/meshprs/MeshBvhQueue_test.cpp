#include "meshprs/MeshBvhQueue.h"
#include "meshprs/MeshSensitive.h"

#include "support/PickTools.h"

#include <SelectMgr_EntityOwner.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
  // Deferring is process-wide: each test switches it on and off again.
  struct Deferring
  {
    Deferring() { MeshBvhQueue::SetDeferring(true); }
    ~Deferring()
    {
      MeshBvhQueue::Release();
      MeshBvhQueue::WaitReleased();
      MeshBvhQueue::SetDeferring(false);
    }
  };

  // theSide x theSide unit quads in the plane z = 0 from the origin, and a
  // triangle of legs 20 one unit above them from (theBumpX, theBumpY).
  Handle(MeshData_Data) grid(int theSide, int theBumpX, int theBumpY)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int aY = 0; aY <= theSide; ++aY)
    {
      for (int aX = 0; aX <= theSide; ++aX)
      {
        aMesh->Nodes.Append(MeshData_Data::Vec3f(float(aX), float(aY), 0.0f));
      }
    }
    for (int aY = 0; aY < theSide; ++aY)
    {
      for (int aX = 0; aX < theSide; ++aX)
      {
        const int aFirst = aY * (theSide + 1) + aX;
        aMesh->Elements.Append(MeshData_Data::Vec4i(aFirst, aFirst + 1, aFirst + theSide + 2, aFirst + theSide + 1));
      }
    }
    // The nearest hit from above where it lies.
    const int aBase = aMesh->Nodes.Length();
    aMesh->Nodes.Append(MeshData_Data::Vec3f(float(theBumpX), float(theBumpY), 1.0f));
    aMesh->Nodes.Append(MeshData_Data::Vec3f(float(theBumpX + 20), float(theBumpY), 1.0f));
    aMesh->Nodes.Append(MeshData_Data::Vec3f(float(theBumpX), float(theBumpY + 20), 1.0f));
    aMesh->Elements.Append(MeshData_Data::Vec4i(aBase, aBase + 1, aBase + 2, -1));
    return aMesh;
  }

  // 102 400 quads: above the deferring threshold. The raised triangle comes
  // last, after the quads below it, which a pick meets first in mesh order.
  constexpr int THE_SIDE = 320;

  Handle(MeshSensitive) bigSet()
  {
    return new MeshSensitive(new SelectMgr_EntityOwner(), grid(THE_SIDE, 100, 300), TopLoc_Location());
  }

  // Depths of point picks over the raised triangle, the grid and beside the grid (-1 for a miss).
  std::vector<double> pickDepths(const Handle(MeshSensitive)& theSet)
  {
    const PickView aView(gp_Dir(0.0, 0.0, -1.0), gp_Pnt(160.0, 160.0, 0.0), 400.0);
    std::vector<double> aDepths;
    for (const gp_Pnt& aPnt : {gp_Pnt(104.0, 310.0, 0.0), gp_Pnt(115.0, 315.0, 0.0), gp_Pnt(3.5, 7.5, 0.0),
                               gp_Pnt(319.5, 0.5, 0.0), gp_Pnt(-30.0, 10.0, 0.0), gp_Pnt(340.0, 340.0, 0.0)})
    {
      double aDepth = -1.0;
      aDepths.push_back(aView.PickPoint(theSet, aPnt, &aDepth, 0) ? aDepth : -1.0);
    }
    return aDepths;
  }

  // Rectangle picks, overlapping and enclosing: inside the grid, around it, over
  // the raised triangle only, and beside the grid.
  std::vector<bool> boxPicks(const Handle(MeshSensitive)& theSet)
  {
    const PickView aView(gp_Dir(0.0, 0.0, -1.0), gp_Pnt(160.0, 160.0, 0.0), 400.0);
    const std::pair<gp_Pnt, gp_Pnt> aBoxes[] = {{gp_Pnt(10.2, 10.2, 0.0), gp_Pnt(12.8, 12.8, 0.0)},
                                                {gp_Pnt(-5.0, -5.0, 0.0), gp_Pnt(330.0, 330.0, 0.0)},
                                                {gp_Pnt(-5.0, -5.0, 0.0), gp_Pnt(300.0, 330.0, 0.0)},
                                                {gp_Pnt(350.0, 350.0, 0.0), gp_Pnt(380.0, 380.0, 0.0)}};
    std::vector<bool> aResults;
    for (const auto& aBox : aBoxes)
    {
      aResults.push_back(aView.PickBox(theSet, aBox.first, aBox.second, true));
      aResults.push_back(aView.PickBox(theSet, aBox.first, aBox.second, false));
    }
    return aResults;
  }
}

// The reference: a set built at load time, as without deferring.
TEST(MeshBvhQueue, WithoutDeferringTheLoadBuildsTheHierarchy)
{
  Handle(MeshSensitive) aSet = bigSet();
  aSet->BVH();
  EXPECT_FALSE(aSet->ToBuildBVH());
  EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
}

// A pick before any release finds what the eagerly built set finds, point or
// rectangle, without building the hierarchy (which would keep the first click
// on a big mesh waiting for seconds).
TEST(MeshBvhQueue, PickBeforeTheWorkerFindsTheSameWithoutBuilding)
{
  Handle(MeshSensitive) anEager = bigSet();
  anEager->BVH();
  const std::vector<double> anExpected = pickDepths(anEager);
  ASSERT_GT(anExpected[0], 0.0);
  ASSERT_LT(anExpected[0], anExpected[1]); // the raised triangle is nearer than the grid
  ASSERT_EQ(anExpected[4], -1.0);
  const std::vector<bool> anExpectedBoxes = boxPicks(anEager);
  // Overlapping: in, around, partly around, beside; enclosing only around.
  ASSERT_EQ(anExpectedBoxes, std::vector<bool>({true, false, true, true, true, false, false, false}));

  Deferring aDeferring;
  Handle(MeshSensitive) aSet = bigSet();
  aSet->BVH();
  aSet->BVH(); // asked twice (OCCT and the presentation), queued once
  EXPECT_TRUE(aSet->ToBuildBVH());
  EXPECT_EQ(MeshBvhQueue::NbPending(), 1);
  EXPECT_EQ(pickDepths(aSet), anExpected);
  EXPECT_EQ(boxPicks(aSet), anExpectedBoxes);
  EXPECT_TRUE(aSet->ToBuildBVH());
  EXPECT_EQ(MeshBvhQueue::NbPending(), 1);
}

// Released, the worker builds the set on its own; picks while it works wait
// for it or build first, and find the same either way.
TEST(MeshBvhQueue, ReleasedSetsAreBuiltByTheWorker)
{
  Handle(MeshSensitive) anEager = bigSet();
  anEager->BVH();
  const std::vector<double> anExpected = pickDepths(anEager);

  Deferring aDeferring;
  Handle(MeshSensitive) aFirst = bigSet();
  Handle(MeshSensitive) aSecond = bigSet();
  aFirst->BVH();
  aSecond->BVH();
  EXPECT_EQ(MeshBvhQueue::NbPending(), 2);
  MeshBvhQueue::Release();
  EXPECT_EQ(pickDepths(aSecond), anExpected);
  MeshBvhQueue::WaitReleased();
  EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
  EXPECT_FALSE(aFirst->ToBuildBVH());
  EXPECT_EQ(pickDepths(aFirst), anExpected);
}

// A set whose presentation went away before the release is dropped unbuilt,
// without keeping its mesh longer than the queue needs.
TEST(MeshBvhQueue, DroppedSetIsNotBuilt)
{
  Deferring aDeferring;
  Handle(MeshSensitive) aSet = bigSet();
  aSet->BVH();
  aSet.Nullify();
  EXPECT_EQ(MeshBvhQueue::NbPending(), 1);
  MeshBvhQueue::Release();
  MeshBvhQueue::WaitReleased();
  EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
}

// Small sets are cheap to build: they never wait in the queue.
TEST(MeshBvhQueue, SmallSetsBuildAtOnce)
{
  Deferring aDeferring;
  Handle(MeshSensitive) aSet = new MeshSensitive(new SelectMgr_EntityOwner(), grid(20, 3, 4), TopLoc_Location());
  aSet->BVH();
  EXPECT_FALSE(aSet->ToBuildBVH());
  EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
}

// Before a mesh is edited in place every queued set is built, released or not.
TEST(MeshBvhQueue, SettleBuildsEveryQueuedSet)
{
  Deferring aDeferring;
  Handle(MeshSensitive) aFirst = bigSet();
  Handle(MeshSensitive) aSecond = bigSet();
  aFirst->BVH();
  MeshBvhQueue::Release();
  aSecond->BVH();
  MeshBvhQueue::Settle();
  EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
  EXPECT_FALSE(aFirst->ToBuildBVH());
  EXPECT_FALSE(aSecond->ToBuildBVH());
}

// Memory running out while a hierarchy is built, wherever that happens,
// leaves the set picking as before: each polygon is tested and the same hits
// are found. The thread that built it goes on (the queue's worker ended the
// program before), and no later pick tries the costly build again.
TEST(MeshBvhQueue, SetWithoutMemoryForItsHierarchyStillPicks)
{
  Handle(MeshSensitive) anEager = bigSet();
  anEager->BVH();
  const std::vector<double> anExpected = pickDepths(anEager);
  const std::vector<bool> anExpectedBoxes = boxPicks(anEager);

  enum class Where
  {
    Worker,
    Load,
    FirstPick
  };
  const std::pair<const char*, Where> aCases[] = {
    {"on the queue's worker", Where::Worker}, {"when loaded", Where::Load}, {"at the first pick", Where::FirstPick}};
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.first);
    std::unique_ptr<Deferring> aDeferring(aCase.second == Where::Worker ? new Deferring() : nullptr);
    Handle(MeshSensitive) aSet = bigSet();
    MeshBvhQueue::FailNextBuilds(1);
    if (aCase.second == Where::Worker)
    {
      aSet->BVH();
      MeshBvhQueue::Release();
      MeshBvhQueue::WaitReleased();
      EXPECT_EQ(MeshBvhQueue::NbPending(), 0);
    }
    else if (aCase.second == Where::Load)
    {
      EXPECT_NO_THROW(aSet->BVH());
    }
    EXPECT_EQ(pickDepths(aSet), anExpected);
    EXPECT_TRUE(aSet->IsWithoutHierarchy());
    EXPECT_EQ(boxPicks(aSet), anExpectedBoxes);
    MeshBvhQueue::FailNextBuilds(0);
    aSet->BuildBvhNow();
    EXPECT_TRUE(aSet->IsWithoutHierarchy());
    EXPECT_EQ(pickDepths(aSet), anExpected);
  }
}
