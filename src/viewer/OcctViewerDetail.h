#ifndef VMX_VIEWER_OCCTVIEWERDETAIL_H
#define VMX_VIEWER_OCCTVIEWERDETAIL_H

// Small helpers shared by the files of OcctViewer (OcctViewer.cpp,
// OcctViewerRender.cpp); not for use outside the viewer class.

#include <Graphic3d_TypeOfShadingModel.hxx>
#include <Message.hxx>
#include <Message_Gravity.hxx>
#include <Message_Messenger.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <TCollection_AsciiString.hxx>
#include <V3d_Viewer.hxx>

namespace OcctViewerDetail
{
  inline void sendMessage(const TCollection_AsciiString& theText, Message_Gravity theGravity)
  {
    Message::DefaultMessenger()->Send(theText, theGravity);
  }

  inline Handle(OpenGl_GraphicDriver) glDriverOf(const Handle(V3d_Viewer)& theViewer)
  {
    return theViewer.IsNull() ? Handle(OpenGl_GraphicDriver)()
                              : Handle(OpenGl_GraphicDriver)::DownCast(theViewer->Driver());
  }

  inline Graphic3d_TypeOfShadingModel shadingModel(bool theToUseFragment)
  {
    return theToUseFragment ? Graphic3d_TOSM_FRAGMENT : Graphic3d_TOSM_VERTEX;
  }
}

#endif
