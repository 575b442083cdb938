#include "app/CmdMeshModification.h"
#include "app/Corvisto.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"
#include "viewer/CafLabel.h"

#include "common/RecordingPrinter.h"
#include "support/AppTestEnvironment.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Standard_Failure.hxx>
#include <TDF_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Pln.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

// Face meshes replaced by test modifications on parts selected in the tree.
namespace
{
  enum class Kind
  {
    Copy,     //!< the same triangles as a mesh
    DropOne,  //!< the last triangle left out
    Null,     //!< nothing
    Throw,    //!< an OCCT exception
    BadIndex, //!< an element naming a node past the end
    NoNodes   //!< an element over an empty node list
  };

  class TestModification : public CmdMeshModification
  {
    DEFINE_STANDARD_RTTI_INLINE(TestModification, CmdMeshModification)
  public:
    TestModification(Corvisto* theController, Kind theKind)
    : CmdMeshModification(theController),
      myKind(theKind)
    {
    }

    std::atomic<int> calls{0};
    std::mutex threadsMutex;
    std::set<std::thread::id> threads;

  protected:
    opencascade::handle<MeshData_Data> modifiedMesh(const TopoDS_Face& theFace) override
    {
      ++calls;
      {
        std::lock_guard<std::mutex> aLock(threadsMutex);
        threads.insert(std::this_thread::get_id());
      }
      if (!theFace.Location().IsIdentity() || theFace.Orientation() != TopAbs_FORWARD)
      {
        throw Standard_Failure("face not in its own coordinates");
      }
      TopLoc_Location aLoc;
      const opencascade::handle<Poly_Triangulation> anOld = BRep_Tool::Triangulation(theFace, aLoc);
      opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
      aMesh->Name = "new";
      switch (myKind)
      {
      case Kind::Null:
        return nullptr;
      case Kind::Throw:
        throw Standard_Failure("broken");
      case Kind::NoNodes:
        aMesh->Elements.Append(MeshData_Data::Vec4i(0, 0, 0, -1));
        return aMesh;
      default:
        break;
      }
      for (int aNode = 1; aNode <= anOld->NbNodes(); ++aNode)
      {
        aMesh->AddNode(anOld->Node(aNode).XYZ(), 0.0);
      }
      const int aNbTris = myKind == Kind::DropOne ? anOld->NbTriangles() - 1 : anOld->NbTriangles();
      for (int aTri = 1; aTri <= aNbTris; ++aTri)
      {
        int aN1 = 0, aN2 = 0, aN3 = 0;
        anOld->Triangle(aTri).Get(aN1, aN2, aN3);
        aMesh->Elements.Append(MeshData_Data::Vec4i(aN1 - 1, aN2 - 1, aN3 - 1, -1));
      }
      if (myKind == Kind::BadIndex)
      {
        aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, anOld->NbNodes(), -1));
      }
      return aMesh;
    }

    TCollection_AsciiString modificationName() const override { return "test"; }

  private:
    Kind myKind;
  };

  class MeshController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
    void MakeViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
    }
  };

  //! A face carrying theNbTris separate triangles (none: no triangulation),
  //! or a mesh of them named "old" with a texture when theAsMesh.
  TopoDS_Face meshedFace(int theNbTris, bool theAsMesh = false)
  {
    TopoDS_Face aFace = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
    if (theNbTris == 0)
    {
      return aFace;
    }
    opencascade::handle<Poly_Triangulation> aTris = new Poly_Triangulation(3 * theNbTris, theNbTris, false);
    for (int aTri = 0; aTri < theNbTris; ++aTri)
    {
      aTris->SetNode(3 * aTri + 1, gp_Pnt(aTri, 0.0, 0.0));
      aTris->SetNode(3 * aTri + 2, gp_Pnt(aTri + 0.5, 0.0, 0.0));
      aTris->SetNode(3 * aTri + 3, gp_Pnt(aTri, 1.0, 0.0));
      aTris->SetTriangle(aTri + 1, Poly_Triangle(3 * aTri + 1, 3 * aTri + 2, 3 * aTri + 3));
    }
    if (!theAsMesh)
    {
      BRep_Builder().UpdateFace(aFace, aTris);
      return aFace;
    }
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    for (int aNode = 1; aNode <= aTris->NbNodes(); ++aNode)
    {
      aMesh->AddNode(aTris->Node(aNode).XYZ(), 0.0);
    }
    for (int aTri = 0; aTri < theNbTris; ++aTri)
    {
      aMesh->Elements.Append(MeshData_Data::Vec4i(3 * aTri, 3 * aTri + 1, 3 * aTri + 2, -1));
    }
    aMesh->Name = "old";
    aMesh->Material.TexturePath = "old.png";
    MeshData_Data::UpdateFace(aFace, aMesh);
    return aFace;
  }

  TopoDS_Shape compoundOf(const std::vector<TopoDS_Face>& theFaces)
  {
    BRep_Builder aBuilder;
    TopoDS_Compound aComp;
    aBuilder.MakeCompound(aComp);
    for (const TopoDS_Face& aFace : theFaces)
    {
      aBuilder.Add(aComp, aFace);
    }
    return aComp;
  }

  class MeshModification : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      AppTest::App();
      myCtrl.reset(new MeshController());
      myCtrl->SetTreeModel(&myTree);
      myCtrl->MakeViewer();
    }
    void TearDown() override { myCtrl.reset(); }

    XCAFDoc_ShapeTool& Shapes() { return *myCtrl->Document()->ShapeTool(); }

    //! An assembly holding thePart twice, shown as two parts; the assembly is selected.
    TDF_Label PlaceTwice(const TopoDS_Shape& thePart, TDF_Label& thePartLabel)
    {
      thePartLabel = Shapes().AddShape(thePart, false);
      const TDF_Label anAssembly = Shapes().NewShape();
      gp_Trsf aShift;
      aShift.SetTranslation(gp_Vec(10.0, 0.0, 0.0));
      Shapes().AddComponent(anAssembly, thePartLabel, TopLoc_Location());
      Shapes().AddComponent(anAssembly, thePartLabel, TopLoc_Location(aShift));
      Shapes().UpdateAssemblies();
      Show(thePartLabel, thePart);
      Show(thePartLabel, thePart.Moved(TopLoc_Location(aShift)));
      Select({anAssembly});
      return anAssembly;
    }

    void Show(const TDF_Label& theLabel, const TopoDS_Shape& theShape)
    {
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Label = theLabel;
      aLabel->Id = new TCollection_HAsciiString(TCollection_AsciiString("0:1:1:") + (++myNbShown) + ".");
      const opencascade::handle<CafShapeOwner> anOwner = CafShapeOwner::Create(aLabel, theShape);
      myOwners.push_back(anOwner);
      myCtrl->context->EntityDisplay(anOwner);
      myCtrl->context->PendingUpdatePerform();
    }

    void Select(const std::vector<TDF_Label>& theLabels)
    {
      TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
      for (const TDF_Label& aLabel : theLabels)
      {
        TCollection_AsciiString anEntry;
        TDF_Tool::Entry(aLabel, anEntry);
        const QString anEntryText = QString::fromLatin1(anEntry.ToCString());
        aRoot->appendChild(new TreeItem(anEntryText, anEntryText, new TCollection_HAsciiString(anEntry), aRoot));
      }
      myTree.setRootItem(aRoot);
      QModelIndexList aList;
      for (int aRow = 0; aRow < myTree.rowCount(); ++aRow)
      {
        aList << myTree.index(aRow, 0);
      }
      myTree.setSelectedTreeItems(aList, !aList.isEmpty());
    }

    TreeModel myTree;
    std::unique_ptr<MeshController> myCtrl;
    std::vector<opencascade::handle<CafShapeOwner>> myOwners;
    int myNbShown = 0;
  };

  const char* const THE_NOT_POSSIBLE = "Mesh modification is not possible.";
}

TEST_F(MeshModification, ModificationsOfAPartPlacedTwice)
{
  struct Case
  {
    Kind kind;
    CmdResult result;
    const char* info;
    const char* fail;
    bool isReplaced;
  };
  const Case THE_CASES[] = {
    {Kind::Copy, CmdResult_Done,
     "Mesh modification [test] has been applied to 2 sub-meshes.\nNumber of elements has been changed from 5 to "
     "5\nNumber of nodes has been changed from 15 to 15",
     nullptr, true},
    {Kind::DropOne, CmdResult_Done,
     "Mesh modification [test] has been applied to 2 sub-meshes.\nNumber of elements has been changed from 5 to "
     "3\nNumber of nodes has been changed from 15 to 15",
     nullptr, true},
    {Kind::Null, CmdResult_Done, THE_NOT_POSSIBLE, nullptr, false},
    {Kind::BadIndex, CmdResult_Done, THE_NOT_POSSIBLE, nullptr, false},
    {Kind::NoNodes, CmdResult_Done, THE_NOT_POSSIBLE, nullptr, false},
    {Kind::Throw, CmdResult_Fail, THE_NOT_POSSIBLE, "Exception raised within TestModification\n[broken]", false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(int(aCase.kind));
    SetUp();
    myOwners.clear();
    // Two triangulated faces and one without triangulation, placed twice.
    const TopoDS_Shape aPart = compoundOf({meshedFace(2), meshedFace(3), meshedFace(0)});
    TDF_Label aPartLabel;
    PlaceTwice(aPart, aPartLabel);

    TestKit::ScopedPrinter aPrinter;
    const opencascade::handle<TestModification> aCmd = new TestModification(myCtrl.get(), aCase.kind);
    EXPECT_EQ(aCmd->Perform(), aCase.result);
    EXPECT_EQ(aCmd->calls.load(), 2) << "each triangulated face exactly once";
    EXPECT_EQ(aPrinter->Texts(Message_Info), std::vector<std::string>{aCase.info});
    EXPECT_EQ(aPrinter->Texts(Message_Fail),
              aCase.fail != nullptr ? std::vector<std::string>{aCase.fail} : std::vector<std::string>{});

    int aNbMeshes = 0;
    for (TopExp_Explorer anExp(XCAFDoc_ShapeTool::GetShape(aPartLabel), TopAbs_FACE); anExp.More(); anExp.Next())
    {
      TopLoc_Location aLoc;
      aNbMeshes +=
        !opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(TopoDS::Face(anExp.Current()), aLoc))
           .IsNull();
    }
    EXPECT_EQ(aNbMeshes, aCase.isReplaced ? 2 : 0);
    // Both placements now draw the faces' meshes, whatever the outcome.
    for (const opencascade::handle<CafShapeOwner>& anOwner : myOwners)
    {
      EXPECT_EQ(anOwner->label->DataSource, OcctPrsDataSource_Mesh);
      const opencascade::handle<CafShapePrs> aPrs = opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable());
      ASSERT_FALSE(aPrs.IsNull());
      EXPECT_EQ(aPrs->DataSource(), OcctPrsDataSource_Mesh);
      EXPECT_TRUE(myCtrl->context->IsDisplayed(aPrs));
      EXPECT_EQ(aPrs->NbTriangles(), aCase.kind == Kind::DropOne ? 3 : 5);
    }
  }
}

TEST_F(MeshModification, OldMeshPassesMaterialAndNameOnAndAMeshPartRecomputesInPlace)
{
  const TopoDS_Face aPlainFace = meshedFace(2);
  const TopoDS_Face aMeshFace = meshedFace(3, true);
  const TDF_Label aLabel = Shapes().AddShape(compoundOf({aPlainFace, aMeshFace}), false);
  Show(aLabel, XCAFDoc_ShapeTool::GetShape(aLabel));
  Select({aLabel});
  const opencascade::handle<TestModification> aCopy = new TestModification(myCtrl.get(), Kind::Copy);
  ASSERT_EQ(aCopy->Perform(), CmdResult_Done);
  TopLoc_Location aLoc;
  const opencascade::handle<MeshData_Data> aFromPlain =
    opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(aPlainFace, aLoc));
  const opencascade::handle<MeshData_Data> aFromMesh =
    opencascade::handle<MeshData_Data>::DownCast(BRep_Tool::Triangulation(aMeshFace, aLoc));
  ASSERT_FALSE(aFromPlain.IsNull());
  ASSERT_FALSE(aFromMesh.IsNull());
  EXPECT_STREQ(aFromPlain->Name.ToCString(), "new");
  EXPECT_STREQ(aFromPlain->Material.TexturePath.ToCString(), "");
  EXPECT_STREQ(aFromMesh->Name.ToCString(), "old");
  EXPECT_STREQ(aFromMesh->Material.TexturePath.ToCString(), "old.png");

  // Shown as a mesh now: a second run recomputes that very presentation.
  const opencascade::handle<CafShapePrs> aPrs =
    opencascade::handle<CafShapePrs>::DownCast(myOwners.front()->Selectable());
  ASSERT_FALSE(aPrs.IsNull());
  ASSERT_EQ(aPrs->DataSource(), OcctPrsDataSource_Mesh);
  const opencascade::handle<TestModification> aDrop = new TestModification(myCtrl.get(), Kind::DropOne);
  ASSERT_EQ(aDrop->Perform(), CmdResult_Done);
  EXPECT_EQ(myOwners.front()->Selectable(), aPrs);
  EXPECT_TRUE(myCtrl->context->IsDisplayed(aPrs));
  EXPECT_EQ(myCtrl->context->PendingUpdateFlags(aPrs), 0) << "the update is performed at once";
}

TEST_F(MeshModification, OneFaceRunsOnTheCallingThreadNoSelectionFails)
{
  const TDF_Label aLabel = Shapes().AddShape(meshedFace(4), false);
  Select({aLabel});
  const opencascade::handle<TestModification> aCmd = new TestModification(myCtrl.get(), Kind::Copy);
  ASSERT_EQ(aCmd->Perform(), CmdResult_Done);
  EXPECT_EQ(aCmd->threads, std::set<std::thread::id>{std::this_thread::get_id()});

  // Rows without a label or a shape add nothing; no rows at all is a refusal.
  Select({Shapes().NewShape().FindChild(7, true)});
  TestKit::ScopedPrinter aPrinter;
  EXPECT_EQ(opencascade::handle<TestModification>(new TestModification(myCtrl.get(), Kind::Copy))->Perform(),
            CmdResult_Done);
  EXPECT_EQ(aPrinter->Texts(Message_Info), std::vector<std::string>{THE_NOT_POSSIBLE});
  Select({});
  EXPECT_EQ(opencascade::handle<TestModification>(new TestModification(myCtrl.get(), Kind::Copy))->Perform(),
            CmdResult_Fail);
}

// A modification's mesh is drawn only when every corner names a node of it.
TEST(CmdMeshModificationDrawable, EveryCornerMustNameANode)
{
  struct Case
  {
    const char* name;
    int nbNodes;
    MeshData_Data::Vec4i element;
    bool isDrawable;
  };
  const Case THE_CASES[] = {
    {"triangle", 3, MeshData_Data::Vec4i(0, 1, 2, -1), true},
    {"quad", 4, MeshData_Data::Vec4i(0, 1, 2, 3), true},
    {"no nodes", 0, MeshData_Data::Vec4i(0, 1, 2, -1), false},
    {"past the last node", 3, MeshData_Data::Vec4i(0, 1, 3, -1), false},
    {"quad corner past the last node", 4, MeshData_Data::Vec4i(0, 1, 2, 4), false},
    {"negative first corner", 3, MeshData_Data::Vec4i(-1, 1, 2, -1), false},
    {"fourth corner below -1", 3, MeshData_Data::Vec4i(0, 1, 2, -2), false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.name);
    MeshData_Data aMesh;
    for (int aNode = 0; aNode < aCase.nbNodes; ++aNode)
    {
      aMesh.Nodes.Append(MeshData_Data::Vec3f(float(aNode), 0.0f, 0.0f));
    }
    // Enough elements to fill more than one block of the vector.
    for (int anElem = 0; anElem < 300; ++anElem)
    {
      aMesh.Elements.Append(MeshData_Data::Vec4i(0, 0, 0, -1));
    }
    aMesh.Elements.Append(aCase.element);
    EXPECT_EQ(CmdMeshModification::IsDrawable(aMesh), aCase.isDrawable);
  }
}
