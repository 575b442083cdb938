#ifndef VMX_TESTS_VIEWER_VIEWERTESTKIT_H
#define VMX_TESTS_VIEWER_VIEWERTESTKIT_H

#include "document/CadDocument.h"
#include "document/CadDocumentNode.h"
#include "mesh/MeshData_VolumeData.h"
#include "viewer/CafShapeOwner.h"
#include "viewer/OcctDefaultStyle.h"
#include "viewer/OcctHighlightStyle.h"

#include <AIS_InteractiveContext.hxx>

#include <Select3D_SensitiveEntity.hxx>
#include <gp_Ax1.hxx>

#include <Image_Format.hxx>
#include <Quantity_Color.hxx>
#include <TDF_Label.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <V3d_Viewer.hxx>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace ViewerTestKit
{
  //! A viewer on an OpenGL driver without display connection: presentations
  //! and selections compute, nothing is drawn.
  opencascade::handle<V3d_Viewer> NewHeadlessViewer();

  //! A headless viewer with an interactive context whose default drawer is
  //! an OcctDefaultStyle and whose highlight styles are OcctHighlightStyles,
  //! as the viewer sets them up.
  template <class Context = AIS_InteractiveContext> struct Scene
  {
    opencascade::handle<V3d_Viewer> Viewer = NewHeadlessViewer();
    opencascade::handle<OcctDefaultStyle> DefaultStyle = new OcctDefaultStyle();
    opencascade::handle<OcctHighlightStyle> DynamicStyle = new OcctHighlightStyle(DefaultStyle, true);
    opencascade::handle<OcctHighlightStyle> SelectionStyle = new OcctHighlightStyle(DefaultStyle, false);
    opencascade::handle<Context> Ctx;

    Scene()
    {
      Ctx = makeContext();
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, DynamicStyle);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_LocalDynamic, DynamicStyle);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, SelectionStyle);
      Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_LocalSelected, SelectionStyle);
    }

  private:
    template <class C = Context> auto makeContext() -> decltype(new C(Viewer, DefaultStyle))
    {
      return new C(Viewer, DefaultStyle);
    }
    template <class C = Context, class... Dummy> opencascade::handle<C> makeContext(Dummy...)
    {
      opencascade::handle<C> aCtx = new C(Viewer);
      aCtx->SetDefaultDrawer(DefaultStyle);
      return aCtx;
    }
  };

  //! The owner of a top-level label of theDoc filled as the import does;
  //! null when the label has no shape.
  opencascade::handle<CafShapeOwner> PartOwner(const opencascade::handle<CadDocument>& theDoc,
                                               const TDF_Label& theLabel);

  //! A CadDocument on a fresh application.
  opencascade::handle<CadDocument> NewDocument();

  //! An axis-aligned box solid, meshed with theDeflection when positive.
  TopoDS_Shape Box(double theSize, double theDeflection = -1.0);

  //! A translation.
  TopLoc_Location Translation(double theX, double theY, double theZ);

  //! A compound of the given shapes.
  TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> theShapes);

  //! A face carrying a plain Poly_Triangulation of theNbTriangles copies of
  //! the triangle (0,0,0) (1,0,0) (0,1,0) with the given deflection (an empty
  //! triangulation for 0).
  TopoDS_Face PlainFace(int theNbTriangles, double theDeflection = 0.0);

  //! A top-level simple shape.
  TDF_Label AddPart(const opencascade::handle<CadDocument>& theDoc, const TopoDS_Shape& theShape);

  //! Every leaf node of the document's explorer (assemblies not delivered).
  std::vector<CadDocumentNode> Leaves(const opencascade::handle<CadDocument>& theDoc);

  //! A path in the test's temporary directory, unique to this process.
  std::string TempPath(const std::string& theName);

  //! Writes a small PNG of the given format (RGB or RGBA); false on failure.
  bool WriteImage(const std::string& thePath, Image_Format theFormat);

  //! Fills theMesh (a new MeshData_Data when null) with the given nodes and
  //! surface elements (fourth index -1 for a triangle).
  opencascade::handle<MeshData_Data> MakeMesh(std::initializer_list<std::array<float, 3>> theNodes,
                                              std::initializer_list<std::array<int, 4>> theElements,
                                              const opencascade::handle<MeshData_Data>& theMesh = nullptr);

  //! theNbHex unit hexahedra stacked along +Z from z = 0 over x, y in [0, 1].
  opencascade::handle<MeshData_VolumeData> HexColumn(int theNbHex);

  //! One unit element of each kind: tetrahedron (0,0,0) (1,0,0) (0,1,0) (0,0,1);
  //! pyramid on the unit square with apex (0.5, 0.5, 1); prism over the
  //! triangle (0,0) (1,0) (0,1) from z = 0 to z = 1.
  opencascade::handle<MeshData_VolumeData> Tetrahedron();
  opencascade::handle<MeshData_VolumeData> Pyramid();
  opencascade::handle<MeshData_VolumeData> Prism();

  //! Picks theEntity along a ray (its location applied as the selector
  //! does); the depth along the ray is set on a hit.
  bool PickRay(const opencascade::handle<Select3D_SensitiveEntity>& theEntity, const gp_Ax1& theRay,
               double* theDepth = nullptr);

  //! Screen (sRGB) values of a colour.
  std::array<double, 3> Srgb(const Quantity_Color& theColor);
}

#endif
