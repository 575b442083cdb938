#ifndef VMX_TESTS_VIEWER_OCCTVIEWERGLFIXTURE_H
#define VMX_TESTS_VIEWER_OCCTVIEWERGLFIXTURE_H

#include "viewer/OcctViewer.h"

#include "viewer/OcctDisplayMode.h"

#include "GlTestWindow.h"
#include "ViewerTestKit.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_Printer.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

//! The viewer on a GL window of the tests' own, as the item drives it.
namespace OcctViewerGlFixture
{
  //! Keeps every message sent to the default messenger, pop-ups included.
  class RecordingPrinter : public Message_Printer
  {
  public:
    RecordingPrinter() { SetTraceLevel(static_cast<Message_Gravity>(-1)); }

    struct Entry
    {
      std::string Text;
      int Gravity;
    };
    mutable std::vector<Entry> Entries;

    int Count(const std::string& theText) const
    {
      int aCount = 0;
      for (const Entry& anEntry : Entries)
      {
        aCount += anEntry.Text == theText ? 1 : 0;
      }
      return aCount;
    }

    int GravityOf(const std::string& theText) const
    {
      for (const Entry& anEntry : Entries)
      {
        if (anEntry.Text == theText)
        {
          return anEntry.Gravity;
        }
      }
      return -100;
    }

  protected:
    void send(const TCollection_AsciiString& theString, const Message_Gravity theGravity) const override
    {
      Entries.push_back({theString.ToCString(), int(theGravity)});
    }
  };

  const int THE_WIDTH = 320;
  const int THE_HEIGHT = 240;

  //! A GL window current on this thread, a viewer not yet synchronised, and a
  //! printer on the default messenger.
  class OcctViewerGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_THROW(myWindow.reset(new GlTestWindow(THE_WIDTH, THE_HEIGHT)));
      myPrinter = new RecordingPrinter();
      Message::DefaultMessenger()->AddPrinter(myPrinter);
      myViewer.reset(new OcctViewer());
    }

    void TearDown() override
    {
      if (myWindow)
      {
        myWindow->MakeCurrent();
      }
      if (myViewer)
      {
        myViewer->release();
      }
      myViewer.reset();
      Message::DefaultMessenger()->RemovePrinter(myPrinter);
      myWindow.reset();
    }

    void sync(int theWidth = THE_WIDTH, int theHeight = THE_HEIGHT, int theX = 0, int theY = 0)
    {
      myViewer->syncViewer(myWindow->NativeHandle(), NCollection_Vec2<int>(theX, theY),
                           NCollection_Vec2<int>(theWidth, theHeight));
    }

    //! A document holding a red box, shown as the import does it (owner,
    //! deferred display) in smooth shading, and fitted.
    void showRedBox(double theSize = 10.0)
    {
      myDoc = ViewerTestKit::NewDocument();
      const TDF_Label aLabel = ViewerTestKit::AddPart(myDoc, ViewerTestKit::Box(theSize, theSize * 0.01));
      myDoc->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
      const Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(myDoc, aLabel);
      ASSERT_FALSE(anOwner.IsNull());
      myViewer->context->SetDisplayMode(DisplayMode_SmoothShading, false);
      myViewer->context->EntityDisplay(anOwner);
      myViewer->context->PendingUpdatePerform();
      myViewer->view->FitAll(0.01, false);
    }

    //! One frame as the item draws it.
    void drawFrame()
    {
      OcctViewer& v = *myViewer;
      v.viewerResetGlErrors();
      v.viewerResetGlState();
      v.viewerRasterOrRaytrace();
      v.viewerSetupLights();
      v.viewerSetProjection();
      v.viewerUpdatePresentations();
      v.viewerCameraActions();
      v.context->PendingUpdatePerform();
      v.view->Invalidate();
      v.view->Redraw();
      v.viewerRestoreGlState();
    }

    Handle(OpenGl_GraphicDriver) driver() const
    {
      return Handle(OpenGl_GraphicDriver)::DownCast(myViewer->viewer->Driver());
    }

    int nbDefinedLights() const { return myViewer->viewer->DefinedLights().Extent(); }

    std::unique_ptr<GlTestWindow> myWindow;
    Handle(RecordingPrinter) myPrinter;
    std::unique_ptr<OcctViewer> myViewer;
    Handle(CadDocument) myDoc;
  };
} // namespace OcctViewerGlFixture

#endif
