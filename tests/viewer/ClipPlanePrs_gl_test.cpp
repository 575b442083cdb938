#include "viewer/ClipPlanePrs.h"

#include "support/SectionGlKit.h"
#include "viewer/ArrowOwner.h"

#include <Geom_Plane.hxx>
#include <Graphic3d_SequenceOfHClipPlane.hxx>
#include <Prs3d_ShadingAspect.hxx>

#include <gtest/gtest.h>

using SectionGlKit::Hue;

namespace
{
  //! Detected owner kind after hovering a pixel.
  enum Detected
  {
    Detected_None,
    Detected_Plane,
    Detected_Arrow
  };

  Detected detectAt(SectionGlKit::Scene& theScene, const gp_Pnt& thePoint)
  {
    int aX = 0, aY = 0;
    theScene.Project(thePoint, aX, aY);
    theScene.Ctx->MoveTo(aX, aY, theScene.Gl->View, false);
    if (!theScene.Ctx->HasDetected())
    {
      return Detected_None;
    }
    return theScene.Ctx->DetectedOwner()->IsKind(ArrowOwner::get_type_descriptor()) ? Detected_Arrow : Detected_Plane;
  }

  //! A section plane presentation through theOrigin, sized and on, shown
  //! as the controller shows it.
  Handle(ClipPlanePrs) showPlane(SectionGlKit::Scene& theScene, const gp_Pnt& theOrigin, const gp_Dir& theNormal,
                                 double theSize)
  {
    Handle(ClipPlanePrs) aPrs = new ClipPlanePrs();
    aPrs->SetComponent(new Geom_Plane(theOrigin, theNormal));
    aPrs->SetSize(theSize);
    aPrs->SetPlaneOn(true);
    theScene.Ctx->Display(aPrs, 1, 0, false);
    return aPrs;
  }
}

TEST(ClipPlanePrsGl, PickingTellsTheBlackArrowFromThePlane)
{
  std::unique_ptr<SectionGlKit::Scene> aScene;
  ASSERT_NO_THROW(aScene.reset(new SectionGlKit::Scene(400)));
  showPlane(*aScene, gp_Pnt(0, 0, 5), gp::DZ(), 200.0);
  aScene->Gl->View->SetProj(V3d_XposYnegZpos);
  // The plane is infinite for fitting: fit its extent explicitly.
  Bnd_Box aBox;
  aBox.Update(-100, -100, -15, 100, 100, 25);
  aScene->Gl->View->FitAll(aBox, 0.1, false);
  aScene->Render();

  struct Case
  {
    const char* Name;
    gp_Pnt Point;
    Detected Expected;
  };
  const Case aCases[] = {
    {"black arrow", gp_Pnt(0, 0, 15), Detected_Arrow},
    {"light-blue arrow", gp_Pnt(0, 0, -10), Detected_Plane},
    {"quad", gp_Pnt(60, -40, 5), Detected_Plane},
    {"outside", gp_Pnt(160, 160, 5), Detected_None},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    EXPECT_EQ(aCase.Expected, detectAt(*aScene, aCase.Point));
  }
}

TEST(ClipPlanePrsGl, CappingFillsTheCutOfClosedGeometry)
{
  // Closed: B-Rep solids always, surface meshes when the style says so.
  struct Case
  {
    const char* Name;
    bool IsMesh;
    bool IsClosedMesh;
    bool IsCapping;
    bool IsCapped;
  };
  const Case aCases[] = {
    {"solid, capping on", false, false, true, true},
    {"solid, capping off", false, false, false, false},
    {"closed mesh", true, true, true, true},
    {"open mesh", true, false, true, false},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::unique_ptr<SectionGlKit::Scene> aScene;
    ASSERT_NO_THROW(aScene.reset(new SectionGlKit::Scene()));
    aScene->Viewer.defaultStyle->isClosed = aCase.IsClosedMesh;
    const gp_Pnt aMin(-1, -1, -1);
    aScene->AddPart(aCase.IsMesh ? SectionGlKit::Scene::MeshBox(aMin, 2.0) : SectionGlKit::Scene::Box(aMin, 2.0));
    aScene->Section->SetEquation(gp_Pln(gp::Origin(), gp::DY()));
    aScene->Section->SetCappingColor(Quantity_NOC_GREEN);
    aScene->Section->SetCapping(aCase.IsCapping);
    aScene->Section->SetOn(true);
    // The eye on the discarded side looks into the cut.
    aScene->LookAt(gp::Origin(), gp::DY(), gp::DZ());
    aScene->Render();
    const Hue aHue = SectionGlKit::HueOf(aScene->ColorAt(gp_Pnt(0.3, 0, 0.2)));
    EXPECT_EQ(aCase.IsCapped, aHue == SectionGlKit::Hue_Green) << "hue " << int(aHue);
  }
}

TEST(ClipPlanePrsGl, PlaneAtTheCutIsNotCutByTheSection)
{
  // The quad lies just behind the cut, on the side the section discards:
  // only its own empty override sequence keeps it on screen.
  struct Case
  {
    const char* Name;
    bool IsExempt;
    Hue Expected;
  };
  const Case aCases[] = {
    {"exempt", true, SectionGlKit::Hue_Blue},
    {"under the section", false, SectionGlKit::Hue_Green},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    std::unique_ptr<SectionGlKit::Scene> aScene;
    ASSERT_NO_THROW(aScene.reset(new SectionGlKit::Scene()));
    aScene->AddPart(SectionGlKit::Scene::Box(gp_Pnt(-1, -1, -1), 2.0));
    aScene->Section->SetEquation(gp_Pln(gp::Origin(), gp::DY()));
    aScene->Section->SetCappingColor(Quantity_NOC_GREEN);
    aScene->Section->SetOn(true);

    Handle(ClipPlanePrs) aPlane = new ClipPlanePrs();
    aPlane->Attributes()->SetShadingAspect(new Prs3d_ShadingAspect());
    aPlane->Attributes()->ShadingAspect()->SetMaterial(Graphic3d_NameOfMaterial_Plastered);
    aPlane->Attributes()->ShadingAspect()->SetColor(Quantity_NOC_BLUE);
    aPlane->Attributes()->ShadingAspect()->SetTransparency(0.0);
    if (!aCase.IsExempt)
    {
      aPlane->SetClipPlanes(Handle(Graphic3d_SequenceOfHClipPlane)());
    }
    aPlane->SetComponent(new Geom_Plane(gp::Origin(), gp::DY()));
    aPlane->SetSize(4.0);
    aPlane->SetPlaneOn(true);
    aScene->Ctx->Display(aPlane, 1, 0, false);

    aScene->LookAt(gp::Origin(), gp::DY(), gp::DZ());
    aScene->Render();
    // Off the axis, away from the arrows seen end-on.
    EXPECT_EQ(aCase.Expected, SectionGlKit::HueOf(aScene->ColorAt(gp_Pnt(0.5, 0, 0.4))));
  }
}
