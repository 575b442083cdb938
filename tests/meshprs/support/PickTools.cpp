#include "PickTools.h"

#include <algorithm>

PickView::PickView(const gp_Dir& theDir, const gp_Pnt& theCentre, double theScale)
: Camera(new Graphic3d_Camera())
{
  Camera->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
  Camera->SetCenter(theCentre);
  Camera->SetEye(theCentre.Translated(-gp_Vec(theDir) * 100.0));
  const gp_Dir anUp = theDir.IsParallel(gp::DY(), 1e-6) ? gp::DZ() : gp::DY();
  Camera->SetUp(anUp);
  Camera->OrthogonalizeUp();
  Camera->SetScale(theScale);
  Camera->SetAspect(double(Width) / double(Height));
  Camera->SetZRange(1.0, 1000.0);
}

gp_Pnt2d PickView::ToPixel(const gp_Pnt& thePnt) const
{
  const gp_Pnt aNdc = Camera->Project(thePnt);
  return gp_Pnt2d((aNdc.X() + 1.0) * 0.5 * Width, (1.0 - aNdc.Y()) * 0.5 * Height);
}

bool PickView::Matches(const Handle(Select3D_SensitiveEntity)& theEntity, SelectMgr_SelectingVolumeManager& theMgr,
                       double* theDepth)
{
  SelectBasics_PickResult aResult;
  bool isHit = false;
  if (theEntity->HasInitLocation())
  {
    SelectMgr_SelectingVolumeManager aLocal =
      theMgr.ScaleAndTransform(1, theEntity->InvInitLocation(), Handle(SelectMgr_FrustumBuilder)());
    isHit = theEntity->Matches(aLocal, aResult);
  }
  else
  {
    isHit = theEntity->Matches(theMgr, aResult);
  }
  if (isHit && theDepth != nullptr)
  {
    *theDepth = aResult.Depth();
  }
  return isHit;
}

bool PickView::PickPoint(const Handle(Select3D_SensitiveEntity)& theEntity, const gp_Pnt& thePnt, double* theDepth,
                         int theTolerance) const
{
  SelectMgr_SelectingVolumeManager aMgr;
  aMgr.InitPointSelectingVolume(ToPixel(thePnt));
  aMgr.SetPixelTolerance(theTolerance);
  aMgr.SetCamera(Camera);
  aMgr.SetWindowSize(Width, Height);
  aMgr.BuildSelectingVolume();
  return Matches(theEntity, aMgr, theDepth);
}

bool PickView::PickBox(const Handle(Select3D_SensitiveEntity)& theEntity, const gp_Pnt& theCorner1,
                       const gp_Pnt& theCorner2, bool theToAllowOverlap) const
{
  const gp_Pnt2d aPix1 = ToPixel(theCorner1);
  const gp_Pnt2d aPix2 = ToPixel(theCorner2);
  SelectMgr_SelectingVolumeManager aMgr;
  aMgr.InitBoxSelectingVolume(gp_Pnt2d(std::min(aPix1.X(), aPix2.X()), std::min(aPix1.Y(), aPix2.Y())),
                              gp_Pnt2d(std::max(aPix1.X(), aPix2.X()), std::max(aPix1.Y(), aPix2.Y())));
  aMgr.SetCamera(Camera);
  aMgr.SetWindowSize(Width, Height);
  aMgr.AllowOverlapDetection(theToAllowOverlap);
  aMgr.BuildSelectingVolume();
  return Matches(theEntity, aMgr, nullptr);
}

Handle(MeshData_Data) MakeMesh(std::initializer_list<std::array<float, 3>> theNodes,
                               std::initializer_list<std::array<int, 4>> theElements)
{
  Handle(MeshData_Data) aMesh = new MeshData_Data();
  for (const std::array<float, 3>& aNode : theNodes)
  {
    aMesh->Nodes.Append(MeshData_Data::Vec3f(aNode[0], aNode[1], aNode[2]));
  }
  for (const std::array<int, 4>& anElem : theElements)
  {
    aMesh->Elements.Append(MeshData_Data::Vec4i(anElem[0], anElem[1], anElem[2], anElem[3]));
  }
  return aMesh;
}
