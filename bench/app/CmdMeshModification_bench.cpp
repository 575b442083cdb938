// Mesh modification of 200 distinct faces of one selected part, each with a
// triangulation of 2 000 triangles, by a subclass that copies each face's
// original triangles into a new mesh. Peer in the same run: a bare
// OSD_Parallel::For over the same faces calling the same modifiedMesh and
// binding the result, the least any such command must do.
// Fails (exit code 1) when the command takes more than 1.2 times the peer's
// time (best of 9 alternating rounds each).

#include "app/CmdMeshModification.h"
#include "app/Corvisto.h"
#include "models/TreeItem.h"
#include "models/TreeModel.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <OSD_Parallel.hxx>
#include <TDF_Tool.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Pln.hxx>

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

namespace
{
  const int THE_NB_FACES = 200;
  const int THE_NB_TRIANGLES = 2000;
  const int THE_NB_ROUNDS = 9;
  const double THE_MAX_PEER_RATIO = 1.2;

  typedef std::unordered_map<const TopoDS_TShape*, opencascade::handle<Poly_Triangulation>> Originals;

  class TreeController : public Corvisto
  {
  public:
    void SetTreeModel(TreeModel* theModel) { myTreeModel = theModel; }
  };

  //! A mesh of the face's original triangles.
  opencascade::handle<MeshData_Data> copyMesh(const Originals& theOriginals, const TopoDS_Face& theFace)
  {
    const auto anIter = theOriginals.find(theFace.TShape().get());
    if (anIter == theOriginals.end())
    {
      return nullptr;
    }
    const opencascade::handle<Poly_Triangulation>& aTris = anIter->second;
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    for (int aNode = 1; aNode <= aTris->NbNodes(); ++aNode)
    {
      aMesh->AddNode(aTris->Node(aNode).XYZ(), 0.0);
    }
    for (int aTri = 1; aTri <= aTris->NbTriangles(); ++aTri)
    {
      int aN1 = 0, aN2 = 0, aN3 = 0;
      aTris->Triangle(aTri).Get(aN1, aN2, aN3);
      aMesh->Elements.Append(MeshData_Data::Vec4i(aN1 - 1, aN2 - 1, aN3 - 1, -1));
    }
    return aMesh;
  }

  class CopyModification : public CmdMeshModification
  {
    DEFINE_STANDARD_RTTI_INLINE(CopyModification, CmdMeshModification)
  public:
    CopyModification(Corvisto* theController, const Originals& theOriginals)
    : CmdMeshModification(theController),
      myOriginals(theOriginals)
    {
    }

    opencascade::handle<MeshData_Data> modifiedMesh(const TopoDS_Face& theFace) override
    {
      return copyMesh(myOriginals, theFace);
    }
    TCollection_AsciiString modificationName() const override { return "copy"; }

  private:
    const Originals& myOriginals;
  };

  opencascade::handle<Poly_Triangulation> stripOf(int theNbTris)
  {
    opencascade::handle<Poly_Triangulation> aTris = new Poly_Triangulation(theNbTris + 2, theNbTris, false);
    for (int aNode = 0; aNode < theNbTris + 2; ++aNode)
    {
      aTris->SetNode(aNode + 1, gp_Pnt(aNode / 2, aNode % 2, 0.0));
    }
    for (int aTri = 1; aTri <= theNbTris; ++aTri)
    {
      aTris->SetTriangle(aTri, Poly_Triangle(aTri, aTri + 1, aTri + 2));
    }
    return aTris;
  }

  //! Seconds of one run of theWork after thePrepare.
  double secondsOf(const std::function<void()>& thePrepare, const std::function<void()>& theWork)
  {
    thePrepare();
    const auto aStart = std::chrono::steady_clock::now();
    theWork();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }
}

int main(int argc, char** argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication anApp(argc, argv);
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  TreeModel aTree;
  TreeController aCtrl;
  aCtrl.SetTreeModel(&aTree);

  Originals anOriginals;
  std::vector<TopoDS_Face> aFaces;
  BRep_Builder aBuilder;
  TopoDS_Compound aComp;
  aBuilder.MakeCompound(aComp);
  for (int aFaceNo = 0; aFaceNo < THE_NB_FACES; ++aFaceNo)
  {
    const TopoDS_Face aFace = BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Face();
    anOriginals[aFace.TShape().get()] = stripOf(THE_NB_TRIANGLES);
    aFaces.push_back(aFace);
    aBuilder.Add(aComp, aFace);
  }
  const TDF_Label aLabel = aCtrl.Document()->ShapeTool()->AddShape(aComp, false);
  TCollection_AsciiString anEntry;
  TDF_Tool::Entry(aLabel, anEntry);
  TreeItem* aRoot = new TreeItem(QString(), QString(), new TCollection_HAsciiString(""), nullptr);
  aRoot->appendChild(new TreeItem("part", anEntry.ToCString(), new TCollection_HAsciiString(anEntry), aRoot));
  aTree.setRootItem(aRoot);
  aTree.setSelectedTreeItems({aTree.index(0, 0)}, true);

  // Every round starts from the plain triangulations.
  const auto aReset = [&]
  {
    for (const TopoDS_Face& aFace : aFaces)
    {
      aBuilder.UpdateFace(aFace, anOriginals[aFace.TShape().get()]);
    }
  };
  const opencascade::handle<CopyModification> aCmd = new CopyModification(&aCtrl, anOriginals);
  const std::function<void()> aPeerRun = [&]
  {
    OSD_Parallel::For(0, THE_NB_FACES,
                      [&](int theIndex)
                      {
                        const opencascade::handle<MeshData_Data> aMesh = copyMesh(anOriginals, aFaces[theIndex]);
                        MeshData_Data::UpdateFace(aFaces[theIndex], aMesh);
                      });
  };
  const std::function<void()> aCommandRun = [&]
  {
    if (aCmd->Perform() != CmdResult_Done)
    {
      std::fprintf(stderr, "the command failed\n");
      std::exit(1);
    }
  };
  // Rounds alternate between the two, so that neither profits from a warmer
  // allocator or a quieter machine.
  double aPeer = 1e100, aCommand = 1e100;
  for (int aRound = 0; aRound < THE_NB_ROUNDS; ++aRound)
  {
    aPeer = std::min(aPeer, secondsOf(aReset, aPeerRun));
    aCommand = std::min(aCommand, secondsOf(aReset, aCommandRun));
  }
  const double aRatio = aCommand / aPeer;
  std::printf("CmdMeshModification: %.2f ms; bare parallel loop: %.2f ms; ratio %.2f (limit %.2f)\n", aCommand * 1000.0,
              aPeer * 1000.0, aRatio, THE_MAX_PEER_RATIO);
  return aRatio <= THE_MAX_PEER_RATIO ? 0 : 1;
}
