#ifndef VMX_TESTS_VIEWER_SECTIONGLKIT_H
#define VMX_TESTS_VIEWER_SECTIONGLKIT_H

#include "GlTestKit.h"

#include "document/CadDocument.h"
#include "viewer/CafShapePrs.h"
#include "viewer/OcctContext.h"
#include "viewer/OcctViewer.h"

#include <Graphic3d_ClipPlane.hxx>
#include <Image_AlienPixMap.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <memory>

//! A drawn scene for section and explode tests: a GL view on a virtual
//! window, the viewer's context, and the section plane as the first of the
//! viewer's clip planes handed to the view (switched off, capping on).
namespace SectionGlKit
{
  //! The plain colours the tests tell apart on screen.
  enum Hue
  {
    Hue_Other,
    Hue_White,
    Hue_Red,
    Hue_Green,
    Hue_Blue
  };

  //! The clearly dominant hue of a pixel read back from the view.
  Hue HueOf(const Quantity_Color& theColor);

  struct Scene
  {
    std::unique_ptr<GlTestKit::Scene> Gl;
    OcctViewer Viewer; //!< its clip planes go to the view
    opencascade::handle<OcctContext> Ctx;
    opencascade::handle<CadDocument> Doc;
    opencascade::handle<Graphic3d_ClipPlane> Section;
    Image_AlienPixMap Image; //!< the last rendering

    //! Opens the display, retrying a busy X server; throws when it cannot.
    explicit Scene(int theSize = 200);

    //! A red part of its own presentation, shown shaded.
    opencascade::handle<CafShapePrs> AddPart(const TopoDS_Shape& theShape);

    //! A meshed solid box from theMin with sides theSize.
    static TopoDS_Shape Box(const gp_Pnt& theMin, double theSize);

    //! A face carrying a surface mesh of the axis-aligned box from theMin
    //! with sides theSize (8 nodes, 6 quads).
    static TopoDS_Shape MeshBox(const gp_Pnt& theMin, double theSize);

    //! Looks along theDir at theCentre, fitting the displayed objects.
    void LookAt(const gp_Pnt& theCentre, const gp_Dir& theDir, const gp_Dir& theUp);

    //! Redraws into Image.
    void Render();

    //! The window pixel of a point (origin at the top left).
    void Project(const gp_Pnt& thePoint, int& theX, int& theY) const;

    //! The colour of Image at the pixel of a point.
    Quantity_Color ColorAt(const gp_Pnt& thePoint) const;
  };
}

#endif
