#ifndef VMX_TESTS_APP_MEASUREVIEWER_H
#define VMX_TESTS_APP_MEASUREVIEWER_H

#include "AppTestEnvironment.h"
#include "app/Corvisto.h"
#include "app/MeasureController.h"
#include "viewer/CafLabel.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TColStd_ListOfInteger.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace AppTest
{
  //! A controller with a headless viewer, view and context.
  class MeasureViewer : public Corvisto
  {
  public:
    MeasureViewer()
    {
      createV3dViewer(new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false));
      createAisContext();
      view = new OcctView(viewer, V3d_ORTHOGRAPHIC);
    }

    //! Shows a part the way an import does; exact shapes are meshed first.
    opencascade::handle<CafShapePrs> Show(const TopoDS_Shape& theShape,
                                          OcctPrsDataSource theSource = OcctPrsDataSource_Shape,
                                          double theDeflection = 0.01)
    {
      if (theSource == OcctPrsDataSource_Shape)
      {
        BRepMesh_IncrementalMesh(theShape, theDeflection);
      }
      opencascade::handle<CafLabel> aLabel = new CafLabel();
      aLabel->Id = new TCollection_HAsciiString(TCollection_AsciiString("0:1:1:") + (++myNbShown) + ".");
      aLabel->DataSource = theSource;
      // A shape presentation draws, and OCCT's sub-shape picking finds, the document's shapes.
      aLabel->Label = Document()->ShapeTool()->AddShape(theShape, false);
      const opencascade::handle<CafShapeOwner> anOwner = CafShapeOwner::Create(aLabel, theShape);
      QMutexLocker aLocker(&Mutex());
      context->EntityDisplay(anOwner);
      context->PendingUpdatePerform();
      return opencascade::handle<CafShapePrs>::DownCast(anOwner->Selectable());
    }

    //! Hover along a ray that reaches theAt going in theDir.
    void Hover(const gp_Pnt& theAt, const gp_Dir& theDir)
    {
      QMutexLocker aLocker(&Mutex());
      context->MoveTo(gp_Ax1(theAt.Translated(-gp_Vec(theDir) * 200.0), theDir), view, false);
    }

    //! Hover along a ray that misses everything.
    void HoverAside() { Hover(gp_Pnt(1000.0, 1000.0, 1000.0), gp::DZ()); }

    //! The modes active on a presentation.
    std::set<int> Modes(const opencascade::handle<AIS_InteractiveObject>& thePrs)
    {
      QMutexLocker aLocker(&Mutex());
      TColStd_ListOfInteger aList;
      context->ActivatedModes(thePrs, aList);
      return std::set<int>(aList.begin(), aList.end());
    }

  private:
    int myNbShown = 0;
  };

  //! A test over a fresh headless measuring viewer.
  class MeasureTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      App();
      SetArguments({"measure"});
      myViewer.reset(new MeasureViewer());
    }

    MeasureController& Measure() { return *myViewer->measure(); }

    std::unique_ptr<MeasureViewer> myViewer;
  };

  //! One click: where the ray goes.
  struct Click
  {
    gp_Pnt at;
    gp_Dir dir;
  };
}

#endif
