// Memory running out while the context builds one object: that object is
// left out of the scene with a message naming it, and the rest of the pass
// is applied as usual. The failure is injected (an address-space limit does
// not tell which allocation fails first).

#include "viewer/OcctContext.h"

#include "common/FailCapture.h"
#include "common/PretendedRoom.h"
#include "mesh/MeshData_Data.h"
#include "meshprs/MemoryHeadroom.h"
#include "support/PrsInspect.h"
#include "support/ViewerTestKit.h"

#include <AIS_Shape.hxx>
#include <Standard_OutOfMemory.hxx>
#include <Standard_ProgramError.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <vector>

namespace
{
  typedef ViewerTestKit::Scene<OcctContext> Scene;

  //! A shape presentation whose build runs out of memory after its own work
  //! is done: the half-built object must not stay in the scene. Its owner is
  //! added once a handle holds it.
  class ShortOfMemoryPrs : public CafShapePrs
  {
  public:
    ShortOfMemoryPrs(const Handle(CafShapeOwner)& theOwner, bool theInSelection, std::function<void()> theFailure)
    : CafShapePrs(theOwner->label->Style, OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry),
      myInSelection(theInSelection),
      myFailure(std::move(theFailure))
    {
    }

  protected:
    void Compute(const Handle(PrsMgr_PresentationManager)& thePrsMgr, const Handle(Prs3d_Presentation)& thePrs,
                 const Standard_Integer theMode) override
    {
      CafShapePrs::Compute(thePrsMgr, thePrs, theMode);
      if (!myInSelection)
      {
        myFailure();
      }
    }

    void ComputeSelection(const Handle(SelectMgr_Selection)& theSelection, const Standard_Integer theMode) override
    {
      CafShapePrs::ComputeSelection(theSelection, theMode);
      if (myInSelection)
      {
        myFailure();
      }
    }

  private:
    bool myInSelection;
    std::function<void()> myFailure;
  };

  //! Parts of one document with the names the assembly tree shows.
  struct Parts
  {
    Handle(CadDocument) Doc = ViewerTestKit::NewDocument();

    Handle(CafShapeOwner) Add(const char* theName, double theSize)
    {
      const TDF_Label aLabel = ViewerTestKit::AddPart(Doc, ViewerTestKit::Box(theSize, 0.1));
      TDataStd_Name::Set(aLabel, theName);
      return ViewerTestKit::PartOwner(Doc, aLabel);
    }
  };

  //! Vertices of the arrays of every mode the presentation has computed.
  int drawnVertices(CafShapePrs& thePrs)
  {
    int aCount = 0;
    for (PrsMgr_Presentations::Iterator aPrsIt(thePrs.Presentations()); aPrsIt.More(); aPrsIt.Next())
    {
      for (const PrsInspect::Group& aGroup : PrsInspect::Groups(aPrsIt.Value()))
      {
        for (const PrsInspect::Array& anArray : aGroup.Arrays)
        {
          aCount += anArray.NbVertices;
        }
      }
    }
    return aCount;
  }

  struct ShortageCase
  {
    const char* name;
    bool inSelection;
    std::function<void()> failure;
  };
}

TEST(OcctContextMemory, ObjectWithoutMemoryIsLeftOutAndTheRestShown)
{
  const ShortageCase aCases[] = {
    {"allocation in the presentation", false, [] { throw std::bad_alloc(); }},
    {"OCCT allocation in the selection", true, [] { throw Standard_OutOfMemory("Standard_MMgrRaw::Allocate"); }},
    {"thread of a parallel loop", false,
     [] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); }},
  };
  for (const ShortageCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Scene aScene;
    Parts aParts;
    const Handle(CafShapeOwner) aKept = aParts.Add("bracket", 1.0);
    const Handle(CafShapeOwner) aLost = aParts.Add("housing", 2.0);
    const Handle(CafShapePrs) aLostPrs = new ShortOfMemoryPrs(aLost, aCase.inSelection, aCase.failure);
    aLostPrs->AddEntity(aLost);
    aScene.Ctx->EntityDisplay(aKept);
    aScene.Ctx->PendingUpdateAdd(aLostPrs, OcctUpdateFlags_Display);

    TestKit::FailCapture aCapture;
    ASSERT_NO_THROW(aScene.Ctx->PendingUpdatePerform());
    EXPECT_EQ(aCapture.Messages(), std::vector<std::string>{"Not enough memory to display housing"});

    const Handle(CafShapePrs) aKeptPrs = Handle(CafShapePrs)::DownCast(aKept->Selectable());
    ASSERT_FALSE(aKeptPrs.IsNull());
    EXPECT_TRUE(aScene.Ctx->IsDisplayed(aKeptPrs));
    EXPECT_GT(drawnVertices(*aKeptPrs), 0);
    EXPECT_TRUE(aScene.Ctx->SelectionManager()->IsActivated(aKeptPrs, CafShapePrs::CafSelMode_Geometry));

    // Nothing half-built is left for the driver or the selector, nor waits to be tried again.
    EXPECT_EQ(aScene.Ctx->DisplayStatus(aLostPrs), PrsMgr_DisplayStatus_None);
    EXPECT_FALSE(aScene.Ctx->SelectionManager()->Contains(aLostPrs));
    EXPECT_EQ(aScene.Ctx->NbPendingUpdates(), 0);
  }
}

namespace
{
  //! A mesh part of theNbCells x theNbCells quads named theName.
  Handle(CafShapeOwner) addMeshPart(Parts& theParts, const char* theName, int theNbCells)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int aRow = 0; aRow <= theNbCells; ++aRow)
    {
      for (int aCol = 0; aCol <= theNbCells; ++aCol)
      {
        aMesh->Nodes.Append(Graphic3d_Vec3(float(aCol), float(aRow), 0.0f));
      }
    }
    for (int aRow = 0; aRow < theNbCells; ++aRow)
    {
      for (int aCol = 0; aCol < theNbCells; ++aCol)
      {
        const int aCorner = aRow * (theNbCells + 1) + aCol;
        aMesh->Elements.Append(
          Graphic3d_Vec4i(aCorner, aCorner + 1, aCorner + theNbCells + 2, aCorner + theNbCells + 1));
      }
    }
    const TDF_Label aLabel = ViewerTestKit::AddPart(theParts.Doc, MeshData_Data::MakeFace(aMesh));
    TDataStd_Name::Set(aLabel, theName);
    return ViewerTestKit::PartOwner(theParts.Doc, aLabel);
  }

  //! A small and a big mesh part, shown in one pass of theScene's context;
  //! the bytes of the arrays each part built, in the same order.
  struct TwoMeshes
  {
    Parts Doc;
    Handle(CafShapeOwner) Strip = addMeshPart(Doc, "strip", 2);
    Handle(CafShapeOwner) Plate = addMeshPart(Doc, "plate", 40);

    Handle(CafShapePrs) Prs(const Handle(CafShapeOwner)& theOwner) const
    {
      return Handle(CafShapePrs)::DownCast(theOwner->Selectable());
    }
  };

  //! Bytes of the arrays a context builds for a part alone.
  size_t builtBytes(bool theIsPlate)
  {
    Scene aScene;
    TwoMeshes aMeshes;
    aScene.Ctx->EntityDisplay(theIsPlate ? aMeshes.Plate : aMeshes.Strip);
    const size_t aBefore = MemoryHeadroom::BuiltOnThisThread();
    aScene.Ctx->PendingUpdatePerform();
    return MemoryHeadroom::BuiltOnThisThread() - aBefore;
  }
}

// Arrays that each leave the graphic driver its copy and its reserve may
// not do so together: the driver copies every array of the pass at the next
// frame. The biggest part goes, with its message, until the rest fits.
TEST(OcctContextMemory, PassLeavesTheDriverRoomForAllItsArrays)
{
  const size_t aStripBytes = builtBytes(false);
  const size_t aPlateBytes = builtBytes(true);
  ASSERT_GT(aStripBytes, 0u);
  ASSERT_GT(aPlateBytes, aStripBytes);

  const size_t aReserve = MemoryHeadroom::THE_DRIVER_RESERVE;
  const struct
  {
    const char* name;
    size_t room;
    std::vector<std::string> messages;
    bool isPlateShown;
  } aCases[] = {
    {"room for both", aReserve + aStripBytes + aPlateBytes, {}, true},
    {"room for each alone", aReserve + aPlateBytes, {"Not enough memory to display plate"}, false},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Scene aScene;
    TwoMeshes aMeshes;
    aScene.Ctx->EntityDisplay(aMeshes.Strip);
    aScene.Ctx->EntityDisplay(aMeshes.Plate);
    TestKit::FailCapture aCapture;
    {
      const TestKit::PretendedRoom aRoom(aCase.room);
      aScene.Ctx->PendingUpdatePerform();
    }
    EXPECT_EQ(aCapture.Messages(), aCase.messages);
    ASSERT_FALSE(aMeshes.Prs(aMeshes.Strip).IsNull());
    EXPECT_TRUE(aScene.Ctx->IsDisplayed(aMeshes.Prs(aMeshes.Strip)));
    EXPECT_GT(drawnVertices(*aMeshes.Prs(aMeshes.Strip)), 0);
    const Handle(CafShapePrs) aPlatePrs = aMeshes.Prs(aMeshes.Plate);
    EXPECT_EQ(!aPlatePrs.IsNull() && aScene.Ctx->IsDisplayed(aPlatePrs), aCase.isPlateShown);
  }
}

// Any other failure is no shortage of memory: it still reaches the caller.
TEST(OcctContextMemory, OtherFailuresStillReachTheCaller)
{
  Scene aScene;
  Parts aParts;
  const Handle(CafShapeOwner) anOwner = aParts.Add("housing", 2.0);
  const Handle(CafShapePrs) aPrs =
    new ShortOfMemoryPrs(anOwner, false, [] { throw Standard_ProgramError("wrong input"); });
  aPrs->AddEntity(anOwner);
  aScene.Ctx->PendingUpdateAdd(aPrs, OcctUpdateFlags_Display);
  TestKit::FailCapture aCapture;
  EXPECT_THROW(aScene.Ctx->PendingUpdatePerform(), Standard_ProgramError);
  EXPECT_TRUE(aCapture.Messages().empty());
}

// The message names the parts as the assembly tree does, a few of them at most.
TEST(OcctContextMemory, DisplayNameNamesTheParts)
{
  Parts aParts;
  const Handle(CafShapeOwner) aNamed[] = {aParts.Add("bracket", 1.0), aParts.Add("housing", 2.0),
                                          aParts.Add("lid", 3.0), aParts.Add("screw", 4.0)};
  struct NameCase
  {
    int nbParts;
    const char* name;
  };
  for (const NameCase& aCase :
       {NameCase{1, "bracket"}, NameCase{3, "bracket, housing, lid"}, NameCase{4, "bracket, housing, lid and 1 more"}})
  {
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(aNamed[0]->label->Style, OcctPrsDataSource_Shape, CafShapePrs::CafSelMode_Geometry);
    for (int aPart = 0; aPart < aCase.nbParts; ++aPart)
    {
      aPrs->AddEntity(aNamed[aPart]);
    }
    EXPECT_EQ(std::string(OcctContext::DisplayName(aPrs).ToCString()), aCase.name);
  }
  EXPECT_EQ(std::string(OcctContext::DisplayName(new AIS_Shape(ViewerTestKit::Box(1.0))).ToCString()),
            "a part of the scene");
}
