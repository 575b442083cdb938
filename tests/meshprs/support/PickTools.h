#pragma once

#include "mesh/MeshData_Data.h"

#include <Graphic3d_Camera.hxx>
#include <Select3D_SensitiveEntity.hxx>
#include <SelectBasics_PickResult.hxx>
#include <SelectMgr_SelectingVolumeManager.hxx>

#include <array>
#include <initializer_list>

// Headless picking: a camera, a window size and the selecting volume built from
// them, as the viewer's selector would do for one mouse position or rectangle.
struct PickView
{
  static constexpr int Width = 200;
  static constexpr int Height = 200;

  // Orthographic camera looking along theDir at theCentre, showing theScale units high.
  PickView(const gp_Dir& theDir = gp_Dir(0.0, 0.0, -1.0), const gp_Pnt& theCentre = gp_Pnt(0.0, 0.0, 0.0),
           double theScale = 20.0);

  // Pixel position of a world point.
  gp_Pnt2d ToPixel(const gp_Pnt& thePnt) const;

  // Point pick at the pixel of a world point; the depth is set on a hit.
  bool PickPoint(const Handle(Select3D_SensitiveEntity)& theEntity, const gp_Pnt& thePnt, double* theDepth = nullptr,
                 int theTolerance = 0) const;

  // Rectangle between the pixels of two world points.
  bool PickBox(const Handle(Select3D_SensitiveEntity)& theEntity, const gp_Pnt& theCorner1, const gp_Pnt& theCorner2,
               bool theToAllowOverlap) const;

  // The same query on a volume set up by the caller.
  static bool Matches(const Handle(Select3D_SensitiveEntity)& theEntity, SelectMgr_SelectingVolumeManager& theMgr,
                      double* theDepth);

  Handle(Graphic3d_Camera) Camera;
};

// A mesh of the given nodes and elements (fourth index -1 for a triangle).
Handle(MeshData_Data) MakeMesh(std::initializer_list<std::array<float, 3>> theNodes,
                               std::initializer_list<std::array<int, 4>> theElements);
