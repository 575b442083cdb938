// What an import shows: parts, the assembly tree and its ids, and the
// selection priority of shape owners.

#include "services/ImportTool.h"

#include "import/FileFormat.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ImportToolTestKit.h"
#include "support/ServicesTestEnvironment.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/ImportToolFixture.h"

using namespace ImportToolFixture;
using TaskTestSupport::ScopedPrinter;

TEST_F(ImportToolTest, ScrewStepDisplaysOnePartAndTree)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  const QString aPath = screwCopy();
  ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath}));

  TDF_LabelSequence aFree;
  aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(1, aFree.Length());

  const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
  ASSERT_EQ(1u, anOwners.size());
  EXPECT_EQ(0, aScene.Context->NbPendingUpdates());

  const double aDeflection = aScene.Style->MaximalChordialDeviation();
  int aNbFaces = 0;
  for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aFree.First()), TopAbs_FACE); aFaceIter.More();
       aFaceIter.Next())
  {
    ++aNbFaces;
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
    ASSERT_FALSE(aTris.IsNull());
    EXPECT_LE(aTris->Deflection(), aDeflection * (1.0 + 1e-9));
  }
  EXPECT_EQ(10, aNbFaces);

  std::unique_ptr<Item> aRoot = takeTree();
  ASSERT_TRUE(aRoot);
  EXPECT_TRUE(aRoot->Name.isEmpty());
  EXPECT_TRUE(aRoot->Entry.isEmpty());
  ASSERT_FALSE(aRoot->PathId.IsNull());
  EXPECT_EQ(0, aRoot->PathId->Length());
  ASSERT_EQ(1u, aRoot->Children.size());
  const Item* aPart = aRoot->Children.front();
  EXPECT_EQ("the product name", aPart->Name);
  EXPECT_EQ("0:1:1:1", aPart->Entry);
  EXPECT_STREQ("0:1:1:1.", aPart->PathId->ToCString());
  EXPECT_EQ(aPart->PathId.get(), anOwners.front()->label->Id.get());
  EXPECT_EQ(nullptr, myTask->TakeObjectTree<Item>());

  const ImportFileInfo& anInfo = myTask->Files().Value(0);
  EXPECT_TRUE(anInfo.loaded);
  EXPECT_EQ(QFileInfo(aPath).lastModified(), anInfo.modified);
  EXPECT_TRUE(aPrinter->Texts(Message_Fail).empty());
}

TEST_F(ImportToolTest, AssemblyTreeSharesIdsWithShownLabels)
{
  Scene aScene;
  const QString aPath = TempPath("asm.step");
  const TopoDS_Shape aBoxA = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
  const TopoDS_Shape aBoxB = BRepPrimAPI_MakeBox(5.0, 20.0, 5.0).Shape();
  ASSERT_TRUE(WriteStep(aPath, {{"BoxA", aBoxA}, {"BoxA", aBoxA}, {"BoxB", aBoxB}}, true));
  ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath}));

  std::unique_ptr<Item> aRoot = takeTree();
  ASSERT_TRUE(aRoot);
  ASSERT_EQ(1u, aRoot->Children.size());
  const Item* anAsm = aRoot->Children.front();
  EXPECT_EQ("Asm", anAsm->Name);
  std::vector<QString> aNames;
  for (const Item* aChild : anAsm->Children)
  {
    aNames.push_back(aChild->Name);
    EXPECT_TRUE(aChild->Children.empty());
    EXPECT_EQ(anAsm, aChild->Parent);
    // a prefix match on the assembly's id selects the whole subtree
    EXPECT_TRUE(aChild->PathId->String().StartsWith(anAsm->PathId->String())) << aChild->PathId->ToCString();
  }
  EXPECT_EQ((std::vector<QString>{"BoxA", "BoxA", "BoxB"}), aNames);

  const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
  ASSERT_EQ(3u, anOwners.size());
  for (const Handle(CafShapeOwner)& anOwner : anOwners)
  {
    const bool isShared =
      std::any_of(anAsm->Children.begin(), anAsm->Children.end(),
                  [&anOwner](const Item* theItem) { return theItem->PathId.get() == anOwner->label->Id.get(); });
    EXPECT_TRUE(isShared) << anOwner->label->Id->ToCString();
  }
}

TEST_F(ImportToolTest, LoneCompoundBecomesAssembly)
{
  BRep_Builder aBuilder;
  TopoDS_Compound aSolids;
  aBuilder.MakeCompound(aSolids);
  aBuilder.Add(aSolids, BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape());
  aBuilder.Add(aSolids, BRepPrimAPI_MakeBox(gp_Pnt(20.0, 0.0, 0.0), 5.0, 5.0, 5.0).Shape());

  // (STEP keeps a vertex at the head of a compound only among other vertices)
  TopoDS_Compound aWithVertex;
  aBuilder.MakeCompound(aWithVertex);
  aBuilder.Add(aWithVertex, BRepBuilderAPI_MakeVertex(gp_Pnt(-5.0, 0.0, 0.0)).Vertex());
  aBuilder.Add(aWithVertex, BRepBuilderAPI_MakeVertex(gp_Pnt(5.0, 0.0, 0.0)).Vertex());

  struct Case
  {
    const char* what;
    TopoDS_Shape shape;
    size_t nbChildren;
    const char* childName;
  };
  const Case aCases[] = {
    {"compound of two solids: expanded", aSolids, 2, "SOLID"},
    {"compound of vertices: kept", aWithVertex, 0, ""},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    const QString aPath = TempPath("lone.step");
    ASSERT_TRUE(WriteStepSingleProduct(aPath, aCase.shape)) << aCase.what;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    std::unique_ptr<Item> aRoot = takeTree();
    ASSERT_EQ(1u, aRoot->Children.size()) << aCase.what;
    const Item* aTop = aRoot->Children.front();
    ASSERT_EQ(aCase.nbChildren, aTop->Children.size()) << aCase.what;
    for (const Item* aChild : aTop->Children)
    {
      EXPECT_EQ(aCase.childName, aChild->Name) << aCase.what;
    }
    EXPECT_EQ(std::max<size_t>(aCase.nbChildren, 1), aScene.DisplayedOwners().size()) << aCase.what;
  }
}

TEST_F(ImportToolTest, OwnerPriorityFollowsShapeType)
{
  const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
  TopExp_Explorer aShell(aBox, TopAbs_SHELL), aFace(aBox, TopAbs_FACE), aWire(aBox, TopAbs_WIRE);
  TopExp_Explorer anEdge(aBox, TopAbs_EDGE), aVertex(aBox, TopAbs_VERTEX);
  struct Case
  {
    const char* what;
    TopoDS_Shape shape;
    int priority;
  };
  const Case aCases[] = {
    {"vertex", aVertex.Current(), 9}, {"edge", anEdge.Current(), 8},  {"wire", aWire.Current(), 7},
    {"face", aFace.Current(), 6},     {"shell", aShell.Current(), 5}, {"solid", aBox, 4},
  };
  for (const Case& aCase : aCases)
  {
    Scene aScene;
    const QString aPath = TempPath(QString(aCase.what) + ".brep");
    ASSERT_TRUE(WriteBrep(aPath, aCase.shape)) << aCase.what;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    const std::vector<Handle(CafShapeOwner)> anOwners = aScene.DisplayedOwners();
    ASSERT_EQ(1u, anOwners.size()) << aCase.what;
    EXPECT_EQ(aCase.priority, anOwners.front()->Priority()) << aCase.what;
    // a point-sized model must not turn the stored deflection into zero
    EXPECT_GT(aScene.Style->MaximalChordialDeviation(), 0.0) << aCase.what;
  }
}
