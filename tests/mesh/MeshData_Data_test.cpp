#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_LocatedMesh.h"
#include "mesh/MeshData_VolumeData.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_OutOfRange.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_XYZ.hxx>

#include "support/MeshTestPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
  typedef MeshData_Data::Vec3f Vec3f;
  typedef MeshData_Data::Vec4i Vec4i;
  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();

  Handle(MeshData_Data) meshOf(const std::vector<Vec3f>& theNodes)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (const Vec3f& aNode : theNodes)
    {
      aMesh->Nodes.Append(aNode);
    }
    return aMesh;
  }

  void expectCorners(const Poly_Triangulation& theBase, const gp_XYZ& theMin, const gp_XYZ& theMax)
  {
    ASSERT_EQ(theBase.NbNodes(), 8);
    ASSERT_EQ(theBase.NbTriangles(), 1);
    // Corner order as OCCT-only code expects: min, max, then the six others.
    const gp_XYZ aCorners[8] = {gp_XYZ(theMin.X(), theMin.Y(), theMin.Z()), gp_XYZ(theMax.X(), theMax.Y(), theMax.Z()),
                                gp_XYZ(theMin.X(), theMin.Y(), theMax.Z()), gp_XYZ(theMin.X(), theMax.Y(), theMax.Z()),
                                gp_XYZ(theMax.X(), theMax.Y(), theMin.Z()), gp_XYZ(theMax.X(), theMin.Y(), theMin.Z()),
                                gp_XYZ(theMin.X(), theMax.Y(), theMin.Z()), gp_XYZ(theMax.X(), theMin.Y(), theMax.Z())};
    for (int i = 0; i < 8; ++i)
    {
      EXPECT_TRUE(theBase.Node(i + 1).XYZ().IsEqual(aCorners[i], 0.0)) << "corner " << i + 1;
    }
    int n1 = 0, n2 = 0, n3 = 0;
    theBase.Triangle(1).Get(n1, n2, n3);
    EXPECT_EQ(n1, 1);
    EXPECT_EQ(n2, 2);
    EXPECT_EQ(n3, 1);
    EXPECT_FALSE(theBase.HasUVNodes());
    EXPECT_FALSE(theBase.HasNormals());
  }

  //! 600 nodes over three blocks of 256, the extremes in the later two.
  std::vector<Vec3f> overThreeBlocks()
  {
    std::vector<Vec3f> aNodes;
    for (int i = 0; i < 600; ++i)
    {
      aNodes.push_back(Vec3f(float(i % 7), 0, 0));
    }
    aNodes[300] = Vec3f(-9, 4, 0);
    aNodes[599] = Vec3f(0, -3, 8);
    aNodes[598] = Vec3f(THE_NAN, 100, 100);
    return aNodes;
  }

  void expectEmptyBase(const Poly_Triangulation& theBase)
  {
    EXPECT_EQ(theBase.NbNodes(), 0);
    EXPECT_EQ(theBase.NbTriangles(), 0);
  }
}

TEST(MeshData_Data, NewMeshHasEmptyBaseAndDefaults)
{
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  expectEmptyBase(*aMesh);
  EXPECT_TRUE(aMesh->ToUpdateFreeNodes);
  EXPECT_TRUE(aMesh->FreeNodes.IsEmpty());
  EXPECT_TRUE(aMesh->Name.IsEmpty());
  EXPECT_TRUE(aMesh->Material.TexturePath.IsEmpty());
  EXPECT_STREQ(aMesh->DynamicType()->Name(), "MeshData_Data");
  EXPECT_EQ(MeshData_Data::get_type_descriptor()->Parent(), STANDARD_TYPE(Poly_Triangulation));
}

TEST(MeshData_Data, BaseCornersFollowTheNodes)
{
  struct Case
  {
    const char* Name;
    std::vector<Vec3f> Nodes;
    gp_XYZ Min, Max;
  };
  const Case aCases[] = {
    {"spread", {Vec3f(1, -2, 3), Vec3f(-4, 5, 0.5f), Vec3f(2, 0, -6)}, gp_XYZ(-4, -2, -6), gp_XYZ(2, 5, 3)},
    {"single node", {Vec3f(1.5f, 2, -3)}, gp_XYZ(1.5, 2, -3), gp_XYZ(1.5, 2, -3)},
    {"all coincident", {Vec3f(7, 7, 7), Vec3f(7, 7, 7), Vec3f(7, 7, 7)}, gp_XYZ(7, 7, 7), gp_XYZ(7, 7, 7)},
    // A NaN node first must not poison the box; infinities stay out as well.
    {"non-finite nodes skipped",
     {Vec3f(THE_NAN, 0, 0), Vec3f(1, 2, 3), Vec3f(std::numeric_limits<float>::infinity(), 0, 0), Vec3f(-1, 0, 1)},
     gp_XYZ(-1, 0, 1),
     gp_XYZ(1, 2, 3)},
    {"several blocks", overThreeBlocks(), gp_XYZ(-9, -3, 0), gp_XYZ(6, 4, 8)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(MeshData_Data) aMesh = meshOf(aCase.Nodes);
    aMesh->SetPolyTriAsBoundingBox();
    expectCorners(*aMesh, aCase.Min, aCase.Max);
  }

  // Only non-finite nodes: nothing to bound, the base is emptied again.
  Handle(MeshData_Data) aMesh = meshOf({Vec3f(1, 1, 1)});
  aMesh->SetPolyTriAsBoundingBox();
  aMesh->Nodes.ChangeValue(0) = Vec3f(THE_NAN, 1, 1);
  aMesh->SetPolyTriAsBoundingBox();
  expectEmptyBase(*aMesh);
}

TEST(MeshData_Data, FaceBindingIsFoundAndBoundedByOcct)
{
  Handle(MeshData_Data) aMesh = meshOf({Vec3f(0, 0, 0), Vec3f(10, 0, 0), Vec3f(0, 20, 5)});
  aMesh->Elements.Append(NCollection_Vec4<int>(0, 1, 2, -1));
  const TopoDS_Face aFace = MeshData_Data::MakeFace(aMesh);
  expectCorners(*aMesh, gp_XYZ(0, 0, 0), gp_XYZ(10, 20, 5));

  TopLoc_Location aLoc;
  Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(aFace, aLoc);
  EXPECT_EQ(Handle(MeshData_Data)::DownCast(aTri), aMesh);
  EXPECT_TRUE(Handle(MeshData_VolumeData)::DownCast(aTri).IsNull());

  Bnd_Box aBox;
  MeshData_Data::AddBoundingBox(aBox, aFace);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  aBox.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const double aGap = aBox.GetGap() + 1e-9;
  EXPECT_NEAR(xmin, 0, aGap);
  EXPECT_NEAR(xmax, 10, aGap);
  EXPECT_NEAR(ymin, 0, aGap);
  EXPECT_NEAR(ymax, 20, aGap);
  EXPECT_NEAR(zmin, 0, aGap);
  EXPECT_NEAR(zmax, 5, aGap);

  // Under a location (rotation about Z by 90 degrees, then a shift) OCCT
  // transforms the corners: x' = -y + 100, y' = x.
  gp_Trsf aTrsf;
  aTrsf.SetRotation(gp_Ax1(gp_Pnt(), gp_Dir(0, 0, 1)), M_PI / 2);
  gp_Trsf aShift;
  aShift.SetTranslation(gp_Vec(100, 0, 0));
  const TopoDS_Face aLocated = TopoDS::Face(aFace.Located(TopLoc_Location(aShift * aTrsf)));
  Bnd_Box aLocBox;
  MeshData_Data::AddBoundingBox(aLocBox, aLocated);
  aLocBox.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  const double aTol = aLocBox.GetGap() + 1e-6;
  EXPECT_NEAR(xmin, 80, aTol);
  EXPECT_NEAR(xmax, 100, aTol);
  EXPECT_NEAR(ymin, 0, aTol);
  EXPECT_NEAR(ymax, 10, aTol);
  EXPECT_NEAR(zmin, 0, aTol);
  EXPECT_NEAR(zmax, 5, aTol);

  // A plain triangulation on a face is told apart.
  Handle(Poly_Triangulation) aPlain = new Poly_Triangulation(3, 1, false);
  TopoDS_Face aPlainFace;
  BRep_Builder().MakeFace(aPlainFace, aPlain);
  EXPECT_TRUE(Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(aPlainFace, aLoc)).IsNull());

  // UpdateFace rebinds and refreshes the corners after new nodes.
  Handle(MeshData_Data) aNext = meshOf({Vec3f(-1, -1, -1), Vec3f(1, 1, 1)});
  MeshData_Data::UpdateFace(aPlainFace, aNext);
  EXPECT_EQ(Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(aPlainFace, aLoc)), aNext);
  expectCorners(*aNext, gp_XYZ(-1, -1, -1), gp_XYZ(1, 1, 1));
}

TEST(MeshData_Data, AddTransformedBoxAppliesTheTransformation)
{
  Handle(MeshData_Data) aMesh = meshOf({Vec3f(1, 0, 0), Vec3f(2, 3, 0)});
  gp_Trsf aTrsf;
  aTrsf.SetTranslation(gp_Vec(0, 0, 10));
  Bnd_Box aBox;
  aBox.SetGap(0.0);
  aMesh->addTransformedBox(aBox, aTrsf);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  aBox.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_DOUBLE_EQ(xmin, 1);
  EXPECT_DOUBLE_EQ(xmax, 2);
  EXPECT_DOUBLE_EQ(ymin, 0);
  EXPECT_DOUBLE_EQ(ymax, 3);
  EXPECT_DOUBLE_EQ(zmin, 10);
  EXPECT_DOUBLE_EQ(zmax, 10);
}

TEST(MeshData_Data, StrategiesChooseBlockSizes)
{
  struct Case
  {
    MeshData_Data::AllocStrategy Strategy;
    bool WithProps;
    int Nodes, Normals, TexCoords, Colors, Elements, Props;
  };
  const Case aCases[] = {
    {MeshData_Data::AllocStrategy_Append, false, 256, 256, 256, 256, 256, 0},
    {MeshData_Data::AllocStrategy_Append, true, 256, 256, 256, 256, 256, 4},
    {MeshData_Data::AllocStrategy_Preset, false, 0, 0, 0, 0, 0, 0},
    {MeshData_Data::AllocStrategy_Preset, true, 0, 0, 0, 0, 0, 4},
    {MeshData_Data::AllocStrategy_NoTexColor, false, 256, 256, 0, 0, 256, 0},
    {MeshData_Data::AllocStrategy_NoTexColor, true, 256, 256, 0, 0, 256, 4},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "strategy " << int(aCase.Strategy) << " props " << aCase.WithProps);
    MeshData_Data aMesh(aCase.Strategy, aCase.WithProps);
    EXPECT_EQ(aMesh.Nodes.BlockSize(), aCase.Nodes);
    EXPECT_EQ(aMesh.Normals.BlockSize(), aCase.Normals);
    EXPECT_EQ(aMesh.TexCoords.BlockSize(), aCase.TexCoords);
    EXPECT_EQ(aMesh.Colors.BlockSize(), aCase.Colors);
    EXPECT_EQ(aMesh.Elements.BlockSize(), aCase.Elements);
    EXPECT_EQ(aMesh.NodeProperties.BlockSize(), aCase.Props);
    EXPECT_EQ(aMesh.ElementProperties.BlockSize(), aCase.Props);
  }
}

TEST(MeshData_Data, PresetWriterFillsOneBlockByIndex)
{
  MeshData_Data aMesh(MeshData_Data::AllocStrategy_Preset);
  const int aTotal = 1000;
  aMesh.Nodes.Clear();
  aMesh.Nodes.SetIncrement(aTotal);
  aMesh.Nodes.SetIncrement(7); // only the first choice counts
  EXPECT_EQ(aMesh.Nodes.BlockSize(), aTotal);

  // Setting the last entry creates all entries, zero-filled, at once.
  aMesh.Nodes.SetValue(aTotal - 1, Vec3f(1, 2, 3));
  ASSERT_EQ(aMesh.Nodes.Length(), aTotal);
  EXPECT_EQ(aMesh.Nodes.Value(0), Vec3f(0, 0, 0));
  EXPECT_EQ(aMesh.Nodes.Value(aTotal / 2), Vec3f(0, 0, 0));
  const Vec3f* aFirst = &aMesh.Nodes.Value(0);
  for (int i = 0; i < aTotal; ++i)
  {
    aMesh.Nodes.ChangeValue(i) = Vec3f(float(i), 0, 0);
  }
  // One block: the items are contiguous.
  EXPECT_EQ(&aMesh.Nodes.Value(aTotal - 1), aFirst + aTotal - 1);
  EXPECT_EQ(aMesh.Nodes.Value(aTotal - 1).x(), float(aTotal - 1));

  EXPECT_THROW(aMesh.Nodes.Value(aTotal), Standard_OutOfRange);
  EXPECT_THROW(aMesh.Nodes.Value(-1), Standard_OutOfRange);
}

TEST(MeshData_DataVector, UnsetBlockSizeNeverCrashes)
{
  // OCCT's own vector dies with SIGFPE on each of these when the block size is 0.
  {
    MeshData_DataVector<int> aVec(0);
    aVec.Append(5);
    EXPECT_EQ(aVec.BlockSize(), MeshData_DataVector<int>::DefaultBlockSize());
    EXPECT_EQ(aVec.Value(0), 5);
  }
  {
    MeshData_DataVector<int> aVec(0);
    aVec.Appended() = 6;
    EXPECT_EQ(aVec.Value(0), 6);
  }
  {
    MeshData_DataVector<int> aVec(0);
    aVec.SetValue(3, 9);
    EXPECT_EQ(aVec.Length(), 4);
    EXPECT_EQ(aVec.Value(0), 0);
    EXPECT_EQ(aVec.Value(3), 9);
  }
  {
    const MeshData_DataVector<int> anUnset(0);
    MeshData_DataVector<int> aCopy(anUnset);
    EXPECT_TRUE(aCopy.IsEmpty());
    aCopy.Append(1);
    EXPECT_EQ(aCopy.Length(), 1);

    MeshData_DataVector<int> aTarget;
    aTarget.Append(1);
    aTarget = anUnset;
    EXPECT_TRUE(aTarget.IsEmpty());
    aTarget.Append(2);
    EXPECT_EQ(aTarget.Value(0), 2);

    MeshData_DataVector<int> aFromPlain;
    aFromPlain.Assign(NCollection_Vector<int>(0));
    EXPECT_TRUE(aFromPlain.IsEmpty());
    aFromPlain.Append(3);
    EXPECT_EQ(aFromPlain.Length(), 1);
  }
  {
    // Copies keep the items and the chosen block size.
    MeshData_DataVector<int> aVec(3);
    for (int i = 0; i < 10; ++i)
    {
      aVec.Append(i);
    }
    MeshData_DataVector<int> aCopy(aVec);
    MeshData_DataVector<int> anAssigned(0);
    anAssigned = aVec;
    for (const MeshData_DataVector<int>* aVecPtr : {&aCopy, &anAssigned})
    {
      EXPECT_EQ(aVecPtr->BlockSize(), 3);
      ASSERT_EQ(aVecPtr->Length(), 10);
      EXPECT_EQ(aVecPtr->Value(9), 9);
    }
  }
  {
    // A mesh without properties still accepts a property.
    MeshData_Data aMesh(MeshData_Data::AllocStrategy_Preset, false);
    aMesh.NodeProperties.Append(new MeshData_ScalarProperty("t", MeshData_Property::Kind_Node));
    aMesh.Nodes.Append(Vec3f(1, 2, 3));
    aMesh.AddNodePropertyValue(0, 1.0);
    EXPECT_EQ(aMesh.NodeProperties.First()->Values.Length(), 1);
    EXPECT_EQ(aMesh.Nodes.Length(), 1);
  }
}

TEST(MeshData_DataVector, ResizeForOverwriteGivesEveryItemToWrite)
{
  struct Case
  {
    const char* Name;
    int BlockSize;
    int NbBefore;
    int Length;
    int BlockSizeAfter;
  };
  const Case aCases[] = {
    {"unset block size: one block", 0, 0, 1000, 1000},
    {"small blocks: many", 7, 0, 40, 7},
    {"filled before, shorter now", 0, 600, 300, 256},
    {"filled before, longer now", 5, 12, 23, 5},
    {"zero length empties", 4, 9, 0, 4},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    MeshData_DataVector<Vec4i> aVec(aCase.BlockSize);
    for (int i = 0; i < aCase.NbBefore; ++i)
    {
      aVec.Append(Vec4i(-7));
    }
    aVec.ResizeForOverwrite(aCase.Length);
    ASSERT_EQ(aVec.Length(), aCase.Length);
    EXPECT_EQ(aVec.BlockSize(), aCase.BlockSizeAfter);
    EXPECT_THROW(aVec.Value(aCase.Length), Standard_OutOfRange);
    for (int i = 0; i < aCase.Length; ++i)
    {
      aVec.ChangeValue(i) = Vec4i(i, 2 * i, 3 * i, -1);
    }
    if (aCase.Length > 0 && aCase.Length <= aCase.BlockSizeAfter)
    {
      EXPECT_EQ(&aVec.Value(aCase.Length - 1), &aVec.Value(0) + aCase.Length - 1);
    }
    // Appending goes on after the sized items; copies see the written ones.
    aVec.Append(Vec4i(5));
    const MeshData_DataVector<Vec4i> aCopy(aVec);
    int anIndex = 0;
    for (MeshData_DataVector<Vec4i>::Iterator anIter(aCopy); anIter.More(); anIter.Next(), ++anIndex)
    {
      const Vec4i anExpected = anIndex < aCase.Length ? Vec4i(anIndex, 2 * anIndex, 3 * anIndex, -1) : Vec4i(5);
      EXPECT_EQ(anIter.Value(), anExpected) << "item " << anIndex;
    }
    EXPECT_EQ(anIndex, aCase.Length + 1);
  }
}

TEST(MeshData_DataVector, ReserveForAppendHoldsNothingUntilAppended)
{
  struct Case
  {
    const char* Name;
    int NbBefore;
    int Capacity;
    int NbAppended;
  };
  const Case aCases[] = {
    {"nothing appended", 0, 50, 0},     {"fewer than reserved", 0, 50, 17},
    {"exactly the reserve", 0, 50, 50}, {"beyond the reserve: more blocks", 0, 50, 131},
    {"filled before", 300, 20, 25},     {"reserved twice", -1, 8, 9},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    MeshData_DataVector<Vec4i> aVec(0);
    for (int i = 0; i < aCase.NbBefore; ++i)
    {
      aVec.Append(Vec4i(-7));
    }
    if (aCase.NbBefore < 0)
    {
      aVec.ReserveForAppend(1000);
    }
    aVec.ReserveForAppend(aCase.Capacity);
    EXPECT_TRUE(aVec.IsEmpty());
    EXPECT_EQ(aVec.BlockSize(), aCase.Capacity);
    EXPECT_FALSE(MeshData_DataVector<Vec4i>::Iterator(aVec).More());
    EXPECT_THROW(aVec.Value(0), Standard_OutOfRange);
    EXPECT_TRUE(MeshData_DataVector<Vec4i>(aVec).IsEmpty());

    for (int i = 0; i < aCase.NbAppended; ++i)
    {
      aVec.Append(Vec4i(i, -i, 2 * i, -1));
    }
    ASSERT_EQ(aVec.Length(), aCase.NbAppended);
    if (aCase.NbAppended > 0 && aCase.NbAppended <= aCase.Capacity)
    {
      EXPECT_EQ(&aVec.Value(aCase.NbAppended - 1), &aVec.Value(0) + aCase.NbAppended - 1);
    }
    int anIndex = 0;
    for (MeshData_DataVector<Vec4i>::Iterator anIter(aVec); anIter.More(); anIter.Next(), ++anIndex)
    {
      EXPECT_EQ(anIter.Value(), Vec4i(anIndex, -anIndex, 2 * anIndex, -1)) << "item " << anIndex;
    }
    EXPECT_EQ(anIndex, aCase.NbAppended);
  }
}

namespace
{
  //! Common allocator that records the blocks it handed out and still holds.
  class RecordingAllocator : public NCollection_BaseAllocator
  {
  public:
    std::set<void*> Live;
    int NbAllocated = 0;

    void* Allocate(const size_t theSize) override
    {
      void* aPtr = NCollection_BaseAllocator::Allocate(theSize);
      Live.insert(aPtr);
      ++NbAllocated;
      return aPtr;
    }

    void Free(void* thePtr) override
    {
      Live.erase(thePtr);
      NCollection_BaseAllocator::Free(thePtr);
    }
  };
} // namespace

TEST(MeshData_DataVector, SetAllocatorOnlyOnAnEmptyVectorOfTheCommonAllocator)
{
  const Handle(NCollection_BaseAllocator) aCommon = NCollection_BaseAllocator::CommonBaseAllocator();
  struct Case
  {
    const char* Name;
    int NbBefore;
    bool OnOtherAllocator;
    bool NullAllocator;
    bool Expected;
  };
  const Case aCases[] = {
    {"empty", 0, false, false, true},          {"emptied after use", -1, false, false, true},
    {"holding items", 3, false, false, false}, {"on another allocator", 0, true, false, false},
    {"null allocator", 0, false, true, false},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(RecordingAllocator) aRecorder = new RecordingAllocator();
    {
      MeshData_DataVector<Vec3f> aVec(0, aCase.OnOtherAllocator
                                           ? Handle(NCollection_BaseAllocator)(new RecordingAllocator())
                                           : Handle(NCollection_BaseAllocator)());
      for (int i = 0; i < std::abs(aCase.NbBefore); ++i)
      {
        aVec.Append(Vec3f(float(i)));
      }
      if (aCase.NbBefore < 0)
      {
        aVec.Clear();
      }
      const Handle(NCollection_BaseAllocator) aBefore = aVec.Allocator();
      EXPECT_EQ(aCase.Expected,
                aVec.SetAllocator(aCase.NullAllocator ? Handle(NCollection_BaseAllocator)() : aRecorder));
      EXPECT_EQ(aCase.Expected ? Handle(NCollection_BaseAllocator)(aRecorder) : aBefore, aVec.Allocator());
      // Items already there stay as they were.
      ASSERT_EQ(std::max(aCase.NbBefore, 0), aVec.Length());
      for (int i = 0; i < aVec.Length(); ++i)
      {
        EXPECT_EQ(Vec3f(float(i)), aVec.Value(i));
      }

      aVec.ResizeForOverwrite(1000);
      for (int i = 0; i < 1000; ++i)
      {
        aVec.ChangeValue(i) = Vec3f(float(i), 1.0f, 2.0f);
      }
      EXPECT_EQ(Vec3f(999.0f, 1.0f, 2.0f), aVec.Value(999));
      EXPECT_EQ(aCase.Expected, aRecorder->NbAllocated > 0);
      EXPECT_EQ(aCase.Expected, aRecorder->Live.count(&aVec.ChangeValue(0)) == 1);
    }
    // Whatever the vector took from the new allocator it gave back to it,
    // and the block table it had from the common one went back there too.
    EXPECT_TRUE(aRecorder->Live.empty());
    EXPECT_EQ(1, aRecorder->GetRefCount());
  }
  EXPECT_EQ(aCommon, NCollection_BaseAllocator::CommonBaseAllocator());
}

TEST(MeshData_Data, ClearKeepsMaterialNameAndCorners)
{
  Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, true);
  aMesh->Nodes.Append(Vec3f(0, 0, 0));
  aMesh->Nodes.Append(Vec3f(1, 2, 3));
  aMesh->Normals.Append(Vec3f(0, 0, 1));
  aMesh->Normals.Append(Vec3f(0, 0, 1));
  aMesh->TexCoords.Append(NCollection_Vec2<float>(0, 0));
  aMesh->Colors.Append(NCollection_Vec4<unsigned char>(1, 2, 3, 4));
  aMesh->Elements.Append(NCollection_Vec4<int>(0, 1, 0, -1));
  aMesh->NodeProperties.Append(new MeshData_ScalarProperty("n", 0));
  aMesh->ElementProperties.Append(new MeshData_ScalarProperty("e", 1));
  aMesh->Name = "part";
  aMesh->Material.TexturePath = "wood.png";
  aMesh->Material.MaterialAspect.SetShininess(0.25f);
  aMesh->InitFreeNodes();
  const TopoDS_Face aFace = MeshData_Data::MakeFace(aMesh);

  aMesh->Clear();
  EXPECT_TRUE(aMesh->Nodes.IsEmpty());
  EXPECT_TRUE(aMesh->Normals.IsEmpty());
  EXPECT_TRUE(aMesh->TexCoords.IsEmpty());
  EXPECT_TRUE(aMesh->Colors.IsEmpty());
  EXPECT_TRUE(aMesh->Elements.IsEmpty());
  EXPECT_TRUE(aMesh->NodeProperties.IsEmpty());
  EXPECT_TRUE(aMesh->ElementProperties.IsEmpty());
  EXPECT_TRUE(aMesh->FreeNodes.IsEmpty());
  EXPECT_FALSE(aMesh->ToUpdateFreeNodes);
  EXPECT_EQ(aMesh->Name, TCollection_AsciiString("part"));
  EXPECT_EQ(aMesh->Material.TexturePath, TCollection_AsciiString("wood.png"));
  EXPECT_FLOAT_EQ(aMesh->Material.MaterialAspect.Shininess(), 0.25f);
  expectCorners(*aMesh, gp_XYZ(0, 0, 0), gp_XYZ(1, 2, 3));
  // Through the base class the override runs too.
  aMesh->Nodes.Append(Vec3f(5, 5, 5));
  static_cast<Poly_Triangulation&>(*aMesh).Clear();
  EXPECT_TRUE(aMesh->Nodes.IsEmpty());
}

TEST(MeshData_Data, NbElementsCountsTrianglesAndQuads)
{
  MeshData_Data aMesh;
  int aNbTri = -1, aNbQuad = -1;
  aMesh.NbElements(aNbTri, aNbQuad);
  EXPECT_EQ(aNbTri, 0);
  EXPECT_EQ(aNbQuad, 0);

  aMesh.Elements.Append(NCollection_Vec4<int>(0, 1, 2, -1));
  aMesh.Elements.Append(NCollection_Vec4<int>(0, 1, 2, 3));
  aMesh.Elements.Append(NCollection_Vec4<int>(3, 2, 1, 0));
  aMesh.NbElements(aNbTri, aNbQuad);
  EXPECT_EQ(aNbTri, 1);
  EXPECT_EQ(aNbQuad, 2);
}

TEST(MeshData_Data, InitFreeNodesComputesOnce)
{
  MeshData_Data aMesh;
  for (int i = 0; i < 3; ++i)
  {
    aMesh.Nodes.Append(Vec3f(float(i), 0, 0));
  }
  aMesh.Elements.Append(NCollection_Vec4<int>(0, 2, 0, -1));
  EXPECT_TRUE(aMesh.FreeNodes.IsEmpty()); // nothing computes it implicitly
  aMesh.InitFreeNodes();
  EXPECT_FALSE(aMesh.ToUpdateFreeNodes);
  EXPECT_EQ(aMesh.FreeNodes.Extent(), 1);
  EXPECT_TRUE(aMesh.FreeNodes.Contains(1));

  // Stale until the writer asks again.
  aMesh.Nodes.Append(Vec3f(9, 9, 9));
  aMesh.InitFreeNodes();
  EXPECT_EQ(aMesh.FreeNodes.Extent(), 1);
  aMesh.ToUpdateFreeNodes = true;
  aMesh.InitFreeNodes();
  EXPECT_EQ(aMesh.FreeNodes.Extent(), 2);
  EXPECT_TRUE(aMesh.FreeNodes.Contains(3));

  // A quad's fourth node is used.
  aMesh.Elements.Append(NCollection_Vec4<int>(0, 1, 2, 3));
  aMesh.ToUpdateFreeNodes = true;
  aMesh.InitFreeNodes();
  EXPECT_TRUE(aMesh.FreeNodes.IsEmpty());
}

TEST(MeshData_Data, AddNodeReplacesInvalidCoordinates)
{
  const double aNan = std::numeric_limits<double>::quiet_NaN();
  const double anInf = std::numeric_limits<double>::infinity();
  struct Case
  {
    gp_XYZ Point;
    double Replacement;
    bool Valid;
    Vec3f Stored;
  };
  const Case aCases[] = {
    {gp_XYZ(1, 2, 3), 0.0, true, Vec3f(1, 2, 3)},
    {gp_XYZ(aNan, 1, 2), 0.0, false, Vec3f(0, 1, 2)},
    {gp_XYZ(1, aNan, aNan), -5.0, false, Vec3f(1, -5, -5)},
    // Beyond the float range: would be stored as an infinity otherwise.
    {gp_XYZ(1e39, 1, 2), 0.0, false, Vec3f(0, 1, 2)},
    {gp_XYZ(1, -1e39, 2), 0.0, false, Vec3f(1, 0, 2)},
    {gp_XYZ(1, 2, -anInf), 0.0, false, Vec3f(1, 2, 0)},
    {gp_XYZ(3.4e38, 0, 0), 0.0, true, Vec3f(3.4e38f, 0, 0)},
  };
  MeshData_Data aMesh;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << aCase.Point.X() << " " << aCase.Point.Y() << " " << aCase.Point.Z());
    EXPECT_EQ(aMesh.AddNode(aCase.Point, aCase.Replacement), aCase.Valid);
    EXPECT_EQ(aMesh.Nodes.Last(), aCase.Stored);
  }
  EXPECT_EQ(aMesh.Nodes.Length(), int(sizeof(aCases) / sizeof(aCases[0])));
}

TEST(MeshData_Data, PropertyRangeIgnoresNaN)
{
  MeshData_Data aMesh(MeshData_Data::AllocStrategy_Append, true);
  aMesh.NodeProperties.Append(new MeshData_ScalarProperty("temperature", MeshData_Property::Kind_Node));
  aMesh.ElementProperties.Append(new MeshData_ScalarProperty("stress", MeshData_Property::Kind_Element));
  const Handle(MeshData_ScalarProperty)& aNodeProp = aMesh.NodeProperties.First();
  const Handle(MeshData_ScalarProperty)& anElemProp = aMesh.ElementProperties.First();
  EXPECT_EQ(aNodeProp->Values.Length(), 0);
  EXPECT_DOUBLE_EQ(aNodeProp->ColorRangeLower, 0.0);
  EXPECT_DOUBLE_EQ(aNodeProp->ColorRangeUpper, 1.0);
  EXPECT_FALSE(aNodeProp->IsInverted);
  EXPECT_EQ(anElemProp->Kind, 1);

  const double aNan = std::numeric_limits<double>::quiet_NaN();
  aMesh.AddElementPropertyValue(0, aNan);
  aMesh.AddElementPropertyValue(0, aNan);
  EXPECT_EQ(anElemProp->Values.Length(), 2);
  EXPECT_TRUE(std::isnan(anElemProp->Values.Value(0)));
  EXPECT_DOUBLE_EQ(anElemProp->Min, 2e100);
  EXPECT_DOUBLE_EQ(anElemProp->Max, -2e100);
  EXPECT_FALSE(anElemProp->HasRange());

  for (double aValue : {aNan, 3.5, -1.25, aNan, 10.0, 2.0})
  {
    aMesh.AddNodePropertyValue(0, aValue);
  }
  EXPECT_EQ(aNodeProp->Values.Length(), 6);
  EXPECT_DOUBLE_EQ(aNodeProp->Min, -1.25);
  EXPECT_DOUBLE_EQ(aNodeProp->Max, 10.0);
  // Compared in double: the range keeps what float storage rounds.
  aMesh.AddNodePropertyValue(0, 10.000000001);
  EXPECT_DOUBLE_EQ(aNodeProp->Max, 10.000000001);

  EXPECT_THROW(aMesh.AddNodePropertyValue(1, 0.0), Standard_OutOfRange);

  Handle(MeshData_ScalarProperty) aVec = new MeshData_Vec3Property("v", 0);
  EXPECT_FALSE(Handle(MeshData_Vec3Property)::DownCast(aVec).IsNull());
  EXPECT_TRUE(Handle(MeshData_Vec3Property)::DownCast(aNodeProp).IsNull());
}

TEST(MeshData_Data, PerNodeVectorsCountOnlyAtFullLength)
{
  MeshData_Data aMesh;
  EXPECT_FALSE(aMesh.HasNormals());
  aMesh.Nodes.Append(Vec3f(0, 0, 0));
  aMesh.Nodes.Append(Vec3f(1, 0, 0));
  aMesh.Normals.Append(Vec3f(0, 0, 1));
  aMesh.TexCoords.Append(NCollection_Vec2<float>(0, 0));
  aMesh.TexCoords.Append(NCollection_Vec2<float>(1, 0));
  EXPECT_FALSE(aMesh.HasNormals());
  EXPECT_TRUE(aMesh.HasTexCoords());
  EXPECT_FALSE(aMesh.HasColors());
}

TEST(MeshData_LocatedMesh, FlagsMirroringAndFlipping)
{
  gp_Trsf aRigid;
  aRigid.SetRotation(gp_Ax1(gp_Pnt(1, 2, 3), gp_Dir(1, 1, 0)), 0.7);
  aRigid.SetTranslationPart(gp_Vec(5, 0, 0));
  gp_Trsf aNegScale;
  aNegScale.SetScale(gp_Pnt(1, 0, 0), -2.0);
  gp_Trsf aMirror;
  aMirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)));
  gp_Trsf aPointMirror;
  aPointMirror.SetMirror(gp_Pnt(0, 0, 0));

  struct Case
  {
    const char* Name;
    gp_Trsf Trsf;
    bool Reversed, Mirrored, Flip;
  };
  const Case aCases[] = {
    {"identity", gp_Trsf(), false, false, false},
    {"identity reversed", gp_Trsf(), true, false, true},
    {"rigid", aRigid, false, false, false},
    {"negative scale", aNegScale, false, true, true},
    {"negative scale reversed", aNegScale, true, true, false},
    {"plane mirror", aMirror, false, true, true},
    {"plane mirror reversed", aMirror, true, true, false},
    // A point mirror is a rotation by 180 degrees times -1: det -1 as well.
    {"point mirror", aPointMirror, false, true, true},
  };
  MeshData_Data aMesh;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const MeshData_LocatedMesh aLocated(&aMesh, aCase.Trsf, aCase.Reversed);
    EXPECT_EQ(aLocated.Mesh, &aMesh);
    EXPECT_EQ(aLocated.IsReversed, aCase.Reversed);
    EXPECT_EQ(aLocated.IsMirrored, aCase.Mirrored);
    EXPECT_EQ(aLocated.ToFlip, aCase.Flip);
  }
}
