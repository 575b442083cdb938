// Redraw rate of one smooth-shaded sphere of about 2 M triangles, 640 x 480,
// under Xvfb/llvmpipe: our viewer (OcctViewer with OcctContext and a
// CafShapePrs over a MeshData_Data, every per-frame step run) against a plain
// V3d_Viewer / V3d_View / AIS_InteractiveContext showing an AIS_Shape of a
// face carrying the same nodes, normals and triangles as a Poly_Triangulation.
// Both draw on a window and context of their own, with vertex (Gouraud)
// shading and the same lights. Frames alternate between the two sides.
// Target: our rate at least 0.9 of the peer's; exit code 1 below it.
//
// Run: xvfb-run -a -s '-screen 0 1280x800x24' build/bin/OcctViewerBench [frames]
#include "../meshprs/RingGrid.h"
// The GLX window fixture of the viewer tests, compiled into this program too.
#include "../../tests/viewer/support/GlTestWindow.cpp"

#include "document/CadDocument.h"
#include "document/CadDocumentExplorer.h"
#include "viewer/OcctDisplayMode.h"
#include "viewer/OcctViewer.h"

#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <Aspect_NeutralWindow.hxx>
#include <BRep_Builder.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TopoDS_Face.hxx>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
  constexpr int THE_WIDTH = 640;
  constexpr int THE_HEIGHT = 480;
  constexpr int THE_RINGS = 1000;
  constexpr int THE_SECTORS = 1000; // 2 x 1000 x 1000 = 2 M triangles

  //! Pixels of the dump that differ from its corner pixel (the background).
  int nbDrawnPixels(const Handle(V3d_View)& theView)
  {
    Image_AlienPixMap anImage;
    if (!theView->ToPixMap(anImage, THE_WIDTH, THE_HEIGHT))
    {
      return 0;
    }
    const Quantity_Color aBackground = anImage.PixelColor(0, 0).GetRGB();
    int aCount = 0;
    for (int aRow = 0; aRow < THE_HEIGHT; ++aRow)
    {
      for (int aCol = 0; aCol < THE_WIDTH; ++aCol)
      {
        aCount += anImage.PixelColor(aCol, aRow).GetRGB().IsEqual(aBackground) ? 0 : 1;
      }
    }
    return aCount;
  }

  //! Seconds of one frame.
  double timeFrame(GlTestWindow& theWindow, const std::function<void()>& theFrame)
  {
    theWindow.MakeCurrent();
    const auto aStart = std::chrono::steady_clock::now();
    theFrame();
    glFinish();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - aStart).count();
  }
}

int main(int theArgc, char** theArgv)
{
  const int aNbFrames = theArgc > 1 ? std::max(10, std::atoi(theArgv[1])) : 20;

  std::unique_ptr<GlTestWindow> anOurWindow, aPeerWindow;
  try
  {
    anOurWindow.reset(new GlTestWindow(THE_WIDTH, THE_HEIGHT));
    aPeerWindow.reset(new GlTestWindow(THE_WIDTH, THE_HEIGHT));
  }
  catch (const std::exception& theErr)
  {
    std::fprintf(stderr, "%s\n", theErr.what());
    return 2;
  }

  RingGrid aGrid(THE_RINGS, THE_SECTORS, true, SphereNodes(THE_RINGS, THE_SECTORS));
  std::printf("sphere: %d nodes, %d triangles, window %dx%d\n", aGrid.Poly->NbNodes(), aGrid.Poly->NbTriangles(),
              THE_WIDTH, THE_HEIGHT);

  // Ours: the document's mesh label shown through the context as the import does.
  anOurWindow->MakeCurrent();
  OcctViewer anOurs;
  anOurs.syncViewer(anOurWindow->NativeHandle(), NCollection_Vec2<int>(0, 0),
                    NCollection_Vec2<int>(THE_WIDTH, THE_HEIGHT));
  if (anOurs.view.IsNull())
  {
    std::fprintf(stderr, "our viewer was not created\n");
    return 2;
  }
  Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
  aDoc->ShapeTool()->AddShape(MeshData_Data::MakeFace(aGrid.Mesh), false);
  TDF_LabelSequence aRoots;
  aDoc->ShapeTool()->GetFreeShapes(aRoots);
  CadDocumentExplorer anExp(aRoots, false, aDoc->ColorTool(), aDoc->DefaultStyle());
  Handle(CafLabel) aLabel = new CafLabel();
  const TopoDS_Shape aMeshShape = aLabel->Fill(anExp.Current(), nullptr, aDoc->DefaultStyle());
  anOurs.context->SetDisplayMode(DisplayMode_SmoothShading, false);
  anOurs.context->EntityDisplay(CafShapeOwner::Create(aLabel, aMeshShape));
  anOurs.context->PendingUpdatePerform();
  anOurs.view->FitAll(0.01, false);

  // The peer, on its own window and context, with our default lights.
  aPeerWindow->MakeCurrent();
  Handle(OpenGl_GraphicDriver) aPeerDriver = new OpenGl_GraphicDriver(
    new Aspect_DisplayConnection(static_cast<Aspect_XDisplay*>(aPeerWindow->NativeDisplay())), false);
  aPeerDriver->ChangeOptions().buffersNoSwap = true;
  Handle(V3d_Viewer) aPeerViewer = new V3d_Viewer(aPeerDriver);
  for (Graphic3d_LightSet::Iterator aLightIter(anOurs.rasterLights->LightSet()); aLightIter.More(); aLightIter.Next())
  {
    aPeerViewer->AddLight(aLightIter.Value());
    aPeerViewer->SetLightOn(aLightIter.Value());
  }
  Handle(V3d_View) aPeerView = new V3d_View(aPeerViewer);
  aPeerView->SetImmediateUpdate(false);
  aPeerView->SetShadingModel(Graphic3d_TOSM_VERTEX);
  Handle(Aspect_NeutralWindow) aPeerWin = new Aspect_NeutralWindow();
  aPeerWin->SetNativeHandle(reinterpret_cast<Aspect_Drawable>(aPeerWindow->NativeHandle()));
  aPeerWin->SetSize(THE_WIDTH, THE_HEIGHT);
  aPeerView->SetWindow(aPeerWin, static_cast<Aspect_RenderingContext>(aPeerWindow->NativeContext()));
  Handle(AIS_InteractiveContext) aPeerCtx = new AIS_InteractiveContext(aPeerViewer);
  TopoDS_Face aPolyFace;
  BRep_Builder().MakeFace(aPolyFace, aGrid.Poly);
  aPeerCtx->Display(new AIS_Shape(aPolyFace), AIS_Shaded, 0, false);
  aPeerView->FitAll(0.01, false);

  const std::function<void()> anOurFrame = [&anOurs]()
  {
    anOurs.viewerResetGlErrors();
    anOurs.viewerResetGlState();
    anOurs.viewerRasterOrRaytrace();
    anOurs.viewerSetupLights();
    anOurs.viewerSetProjection();
    anOurs.viewerUpdatePresentations();
    anOurs.viewerCameraActions();
    anOurs.context->PendingUpdatePerform();
    anOurs.view->Invalidate();
    anOurs.view->Redraw();
    anOurs.viewerRestoreGlState();
  };
  const std::function<void()> aPeerFrame = [&aPeerView]()
  {
    aPeerView->Invalidate();
    aPeerView->Redraw();
  };

  for (int aWarm = 0; aWarm < 2; ++aWarm)
  {
    timeFrame(*anOurWindow, anOurFrame);
    timeFrame(*aPeerWindow, aPeerFrame);
  }
  double anOurTime = 0.0, aPeerTime = 0.0;
  for (int aFrame = 0; aFrame < aNbFrames; ++aFrame)
  {
    anOurTime += timeFrame(*anOurWindow, anOurFrame);
    aPeerTime += timeFrame(*aPeerWindow, aPeerFrame);
  }

  anOurWindow->MakeCurrent();
  const int anOurDrawn = nbDrawnPixels(anOurs.view);
  aPeerWindow->MakeCurrent();
  const int aPeerDrawn = nbDrawnPixels(aPeerView);

  const double anOurFps = aNbFrames / anOurTime;
  const double aPeerFps = aNbFrames / aPeerTime;
  const double aRatio = anOurFps / aPeerFps;
  std::printf("frames=%d ours_fps=%.3f peer_fps=%.3f ratio=%.3f drawn_px ours=%d peer=%d\n", aNbFrames, anOurFps,
              aPeerFps, aRatio, anOurDrawn, aPeerDrawn);

  aPeerView->Remove();
  anOurWindow->MakeCurrent();
  anOurs.release();

  if (anOurDrawn == 0 || aPeerDrawn == 0)
  {
    std::printf("FAIL: a dump shows only the background\n");
    return 1;
  }
  const bool isMet = aRatio >= 0.9;
  std::printf("%s: target ratio >= 0.9\n", isMet ? "PASS" : "FAIL");
  return isMet ? 0 : 1;
}
