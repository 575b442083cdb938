// Showing a mesh label of about a million triangles: CafShapePrs (mode 3
// smooth shading through the mesh builder, selection mode 101 through
// MeshSensitive with its hierarchy) against OCCT's AIS_Shape over a face
// carrying the same triangles as a plain Poly_Triangulation (StdPrs_ShadedShape,
// Select3D_SensitiveTriangulation). Both go through a headless context's
// Display; the hierarchies are built in the timed part. peak_rise_MiB is the
// rise of the resident-set high-water mark over one display.
#include "../meshprs/PeakMemory.h"
#include "../meshprs/RingGrid.h"

#include "document/CadDocument.h"
#include "document/CadDocumentExplorer.h"
#include "viewer/CafShapePrs.h"
#include "viewer/OcctDefaultStyle.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRep_Builder.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <SelectMgr_Selection.hxx>
#include <TopoDS_Face.hxx>
#include <V3d_Viewer.hxx>

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
  constexpr int THE_RINGS = 512;
  constexpr int THE_SECTORS = 1024; // 2 x 512 x 1024 = 1 048 576 triangles

  struct Scene
  {
    RingGrid Grid;
    Handle(CadDocument) Doc;
    Handle(CafLabel) Label;
    TopoDS_Shape MeshShape;
    TopoDS_Face PolyFace;
    Handle(AIS_InteractiveContext) Ctx;

    Scene()
    : Grid(THE_RINGS, THE_SECTORS, true,
           [](int theRing, int theSector, Graphic3d_Vec3& thePos, Graphic3d_Vec3& theNormal)
           {
             const double aRadius = 0.3 + 0.7 * theRing / THE_RINGS;
             const double anAngle = 2.0 * M_PI * theSector / THE_SECTORS;
             thePos = Graphic3d_Vec3(float(aRadius * std::cos(anAngle)), float(aRadius * std::sin(anAngle)),
                                     float(0.1 * aRadius * std::sin(5.0 * anAngle)));
             theNormal = Graphic3d_Vec3(0.0f, 0.0f, 1.0f);
           })
    {
      Grid.Mesh->SetPolyTriAsBoundingBox();
      Doc = new CadDocument(CadDocument::CreateXCAFApp());
      Doc->ShapeTool()->AddShape(MeshData_Data::MakeFace(Grid.Mesh), false);
      TDF_LabelSequence aRoots;
      Doc->ShapeTool()->GetFreeShapes(aRoots);
      CadDocumentExplorer anExp(aRoots, false, Doc->ColorTool(), Doc->DefaultStyle());
      Label = new CafLabel();
      MeshShape = Label->Fill(anExp.Current(), nullptr, Doc->DefaultStyle());
      BRep_Builder().MakeFace(PolyFace, Grid.Poly);

      Handle(OpenGl_GraphicDriver) aDriver = new OpenGl_GraphicDriver(Handle(Aspect_DisplayConnection)(), false);
      Ctx = new AIS_InteractiveContext(new V3d_Viewer(aDriver));
      Ctx->SetDefaultDrawer(new OcctDefaultStyle());
    }
  };

  Scene& scene()
  {
    static Scene theScene;
    return theScene;
  }

  //! Every sensitive set of the object's selection builds its hierarchy.
  void buildHierarchies(const Handle(AIS_InteractiveObject)& theObject, int theSelMode)
  {
    const Handle(SelectMgr_Selection)& aSel = theObject->Selection(theSelMode);
    for (NCollection_Vector<Handle(SelectMgr_SensitiveEntity)>::Iterator anIter(aSel->Entities()); anIter.More();
         anIter.Next())
    {
      anIter.Value()->BaseSensitive()->BVH();
    }
  }

  Handle(AIS_InteractiveObject) showOurs()
  {
    Scene& aScene = scene();
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(aScene.Label->Style, aScene.Label->DataSource, CafShapePrs::CafSelMode_Geometry);
    aPrs->AddEntity(CafShapeOwner::Create(aScene.Label, aScene.MeshShape));
    aScene.Ctx->Display(aPrs, 3, CafShapePrs::CafSelMode_Geometry, false);
    buildHierarchies(aPrs, CafShapePrs::CafSelMode_Geometry);
    return aPrs;
  }

  Handle(AIS_InteractiveObject) showPeer()
  {
    Scene& aScene = scene();
    Handle(AIS_Shape) aShape = new AIS_Shape(aScene.PolyFace);
    aScene.Ctx->Display(aShape, AIS_Shaded, 0, false);
    buildHierarchies(aShape, 0);
    return aShape;
  }

  template <class Show> void displayBench(benchmark::State& theState, Show theShow)
  {
    scene();
    theState.counters["peak_rise_MiB"] = PeakMemory::RiseMiB(
      [&]()
      {
        Handle(AIS_InteractiveObject) anObject = theShow();
        scene().Ctx->Remove(anObject, false);
      });
    for (auto _ : theState)
    {
      Handle(AIS_InteractiveObject) anObject = theShow();
      theState.PauseTiming();
      scene().Ctx->Remove(anObject, false);
      anObject.Nullify();
      theState.ResumeTiming();
    }
    theState.counters["triangles"] = double(scene().Grid.Poly->NbTriangles());
  }

  void BM_Display_CafShapePrs(benchmark::State& theState) { displayBench(theState, showOurs); }
  void BM_Display_OcctAisShape(benchmark::State& theState) { displayBench(theState, showPeer); }
}

BENCHMARK(BM_Display_CafShapePrs)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Display_OcctAisShape)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
