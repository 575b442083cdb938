// Showing, hiding and showing again about 5000 meshed parts through the
// deferred updates of OcctContext (EntityDisplay of every part and one pass,
// then a hide-all pass and a show-all pass), against OCCT's own context
// displaying, erasing and displaying again one AIS_ColoredShape per part.
// Both on the display-less OpenGL driver, in smooth shading.
#include "document/CadDocument.h"
#include "document/CadDocumentExplorer.h"
#include "viewer/OcctContext.h"
#include "viewer/OcctDefaultStyle.h"
#include "viewer/OcctDisplayMode.h"

#include <AIS_ColoredShape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <V3d_Viewer.hxx>

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
  constexpr int THE_NB_PARTS = 5000;

  Handle(V3d_Viewer) headlessViewer()
  {
    return new V3d_Viewer(new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false));
  }

  struct Scene
  {
    Handle(CadDocument) Doc = new CadDocument(CadDocument::CreateXCAFApp());
    std::vector<Handle(CafShapeOwner)> Owners;
    std::vector<Handle(AIS_ColoredShape)> Peers;
    Handle(OcctContext) Ours;
    Handle(AIS_InteractiveContext) Peer;

    Scene()
    {
      for (int aPart = 0; aPart < THE_NB_PARTS; ++aPart)
      {
        const gp_Pnt aCorner(2.0 * (aPart % 100), 2.0 * (aPart / 100), 0.0);
        const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(aCorner, 1.0, 1.0, 1.0 + 0.001 * aPart).Shape();
        BRepMesh_IncrementalMesh(aBox, 0.1);
        Doc->ShapeTool()->AddShape(aBox, false);
        Handle(AIS_ColoredShape) aPeer = new AIS_ColoredShape(aBox);
        aPeer->SetColor(Quantity_NOC_GRAY80);
        Peers.push_back(aPeer);
      }
      TDF_LabelSequence aRoots;
      Doc->ShapeTool()->GetFreeShapes(aRoots);
      for (CadDocumentExplorer anExp(aRoots, false, Doc->ColorTool(), Doc->DefaultStyle()); anExp.More(); anExp.Next())
      {
        Handle(CafLabel) aLabel = new CafLabel();
        const TopoDS_Shape aShape = aLabel->Fill(anExp.Current(), nullptr, Doc->DefaultStyle());
        Owners.push_back(CafShapeOwner::Create(aLabel, aShape));
      }

      Ours = new OcctContext(headlessViewer(), new OcctDefaultStyle());
      Ours->SetDisplayMode(DisplayMode_SmoothShading, false);
      Peer = new AIS_InteractiveContext(headlessViewer());
      Peer->SetDisplayMode(AIS_Shaded, false);
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  void BM_ShowHideShow_OcctContext(benchmark::State& theState)
  {
    Scene& aScene = scene();
    for (auto _ : theState)
    {
      for (const Handle(CafShapeOwner)& anOwner : aScene.Owners)
      {
        aScene.Ours->EntityDisplay(anOwner);
      }
      aScene.Ours->PendingUpdatePerform();
      for (const Handle(CafShapeOwner)& anOwner : aScene.Owners)
      {
        aScene.Ours->SetEntityVisibility(anOwner, false);
      }
      aScene.Ours->PendingUpdatePerform();
      for (const Handle(CafShapeOwner)& anOwner : aScene.Owners)
      {
        aScene.Ours->SetEntityVisibility(anOwner, true);
      }
      aScene.Ours->PendingUpdatePerform();

      theState.PauseTiming();
      aScene.Ours->ClearDocument();
      theState.ResumeTiming();
    }
    theState.counters["parts"] = double(aScene.Owners.size());
  }

  void BM_ShowHideShow_OcctAisContext(benchmark::State& theState)
  {
    Scene& aScene = scene();
    for (auto _ : theState)
    {
      for (const Handle(AIS_ColoredShape)& aPeer : aScene.Peers)
      {
        aScene.Peer->Display(aPeer, false);
      }
      for (const Handle(AIS_ColoredShape)& aPeer : aScene.Peers)
      {
        aScene.Peer->Erase(aPeer, false);
      }
      for (const Handle(AIS_ColoredShape)& aPeer : aScene.Peers)
      {
        aScene.Peer->Display(aPeer, false);
      }

      theState.PauseTiming();
      aScene.Peer->RemoveAll(false);
      theState.ResumeTiming();
    }
    theState.counters["parts"] = double(aScene.Peers.size());
  }
}

BENCHMARK(BM_ShowHideShow_OcctContext)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowHideShow_OcctAisContext)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
