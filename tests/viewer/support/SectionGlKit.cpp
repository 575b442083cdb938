#include "SectionGlKit.h"

#include "ViewerTestKit.h"
#include "viewer/OcctClipPlane.h"
#include "viewer/OcctDisplayMode.h"

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Standard_Failure.hxx>
#include <XCAFDoc_ColorTool.hxx>

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace SectionGlKit
{
  namespace
  {
    //! Many X servers starting at once refuse connections now and then:
    //! retry for about two seconds before calling the display missing.
    std::unique_ptr<GlTestKit::Scene> openGlScene(int theSize)
    {
      for (int anAttempt = 0;; ++anAttempt)
      {
        try
        {
          return std::unique_ptr<GlTestKit::Scene>(new GlTestKit::Scene(theSize, theSize));
        }
        catch (const Standard_Failure&)
        {
          if (anAttempt >= 40 || std::getenv("DISPLAY") == nullptr)
          {
            throw;
          }
        }
        usleep(50000);
      }
    }
  }

  Hue HueOf(const Quantity_Color& theColor)
  {
    // Pixels read back hold screen values as they are.
    const double aR = theColor.Red(), aG = theColor.Green(), aB = theColor.Blue();
    if (aR > 0.9 && aG > 0.9 && aB > 0.9)
    {
      return Hue_White;
    }
    if (aR > 0.25 && aR > 2.0 * aG && aR > 2.0 * aB)
    {
      return Hue_Red;
    }
    if (aG > 0.25 && aG > 2.0 * aR && aG > 2.0 * aB)
    {
      return Hue_Green;
    }
    if (aB > 0.25 && aB > 2.0 * aR && aB > 2.0 * aG)
    {
      return Hue_Blue;
    }
    return Hue_Other;
  }

  Scene::Scene(int theSize)
  : Gl(openGlScene(theSize)),
    Doc(ViewerTestKit::NewDocument())
  {
    Ctx = new OcctContext(Gl->Viewer, Viewer.defaultStyle);
    Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Dynamic, Viewer.dynamicStyle);
    Ctx->SetHighlightStyle(Prs3d_TypeOfHighlight_Selected, Viewer.selectionStyle);
    Section = OcctCreateSectionPlane();
    Viewer.clipPlanes->Append(Section);
    Gl->View->SetClipPlanes(Viewer.clipPlanes);
    Gl->View->SetBackgroundColor(Quantity_NOC_WHITE);
  }

  Handle(CafShapePrs) Scene::AddPart(const TopoDS_Shape& theShape)
  {
    const TDF_Label aLabel = ViewerTestKit::AddPart(Doc, theShape);
    Doc->ColorTool()->SetColor(aLabel, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);
    Handle(CafShapeOwner) anOwner = ViewerTestKit::PartOwner(Doc, aLabel);
    if (anOwner.IsNull())
    {
      throw std::runtime_error("SectionGlKit: the part has no owner");
    }
    Handle(CafShapePrs) aPrs =
      new CafShapePrs(anOwner->label->Style, anOwner->label->DataSource, CafShapePrs::CafSelMode_Geometry);
    aPrs->AddEntity(anOwner);
    Ctx->Display(aPrs, DisplayMode_SmoothShading, CafShapePrs::CafSelMode_Geometry, false);
    return aPrs;
  }

  TopoDS_Shape Scene::Box(const gp_Pnt& theMin, double theSize)
  {
    TopoDS_Shape aBox = BRepPrimAPI_MakeBox(theMin, theSize, theSize, theSize).Shape();
    BRepMesh_IncrementalMesh(aBox, 0.01 * theSize);
    return aBox;
  }

  TopoDS_Shape Scene::MeshBox(const gp_Pnt& theMin, double theSize)
  {
    const float x0 = float(theMin.X()), y0 = float(theMin.Y()), z0 = float(theMin.Z());
    const float x1 = x0 + float(theSize), y1 = y0 + float(theSize), z1 = z0 + float(theSize);
    Handle(MeshData_Data) aMesh = ViewerTestKit::MakeMesh(
      {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}});
    return MeshData_Data::MakeFace(aMesh);
  }

  void Scene::LookAt(const gp_Pnt& theCentre, const gp_Dir& theDir, const gp_Dir& theUp)
  {
    const Handle(Graphic3d_Camera)& aCamera = Gl->View->Camera();
    aCamera->SetCenter(theCentre);
    aCamera->SetEye(theCentre.Translated(-100.0 * gp_Vec(theDir)));
    aCamera->SetUp(theUp);
    Gl->View->FitAll(0.1, false);
  }

  void Scene::Render()
  {
    Gl->View->Redraw();
    int aWidth = 0, aHeight = 0;
    Gl->View->Window()->Size(aWidth, aHeight);
    if (!Gl->View->ToPixMap(Image, aWidth, aHeight))
    {
      throw std::runtime_error("SectionGlKit: cannot read the view back");
    }
    if (std::getenv("VMX_DUMP_IMAGES") != nullptr)
    {
      static int aCounter = 0;
      Image.Save(TCollection_AsciiString("/tmp/section_") + (aCounter++) + ".png");
    }
  }

  void Scene::Project(const gp_Pnt& thePoint, int& theX, int& theY) const
  {
    Gl->View->Convert(thePoint.X(), thePoint.Y(), thePoint.Z(), theX, theY);
  }

  Quantity_Color Scene::ColorAt(const gp_Pnt& thePoint) const
  {
    int aX = 0, aY = 0;
    Project(thePoint, aX, aY);
    return Image.PixelColor(aX, aY).GetRGB();
  }
}
