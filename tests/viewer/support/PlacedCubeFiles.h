#ifndef VMX_TESTS_VIEWER_PLACEDCUBEFILES_H
#define VMX_TESTS_VIEWER_PLACEDCUBEFILES_H

#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>

#include <array>
#include <string>
#include <vector>

//! Small model files that place one cube, the unit cube from (1, 0, 0), by a
//! placement of the caller's: as a solid in a BREP compound, as a mesh in a
//! glTF node and under a JT instance.
namespace PlacedCubeFiles
{
  //! The lowest corner of the cube before its placement; its sides are 1.
  inline gp_Pnt CubeMin() { return gp_Pnt(1.0, 0.0, 0.0); }

  //! The cube's faces as triangle fans around each face's centre: 30 nodes
  //! (the four corners and the centre of each face, with the face's normal)
  //! and 24 triangles wound outward. The mesh is symmetric under every
  //! symmetry of the cube, so a mirrored copy is the same mesh as a moved one.
  struct FanCube
  {
    std::vector<gp_Pnt> Nodes;
    std::vector<gp_Dir> Normals;
    std::vector<std::array<int, 3>> Triangles; //!< 0-based node indices
  };
  FanCube MakeFanCube();

  //! A compound holding the cube solid, which is placed by thePlacement.
  bool WriteBrep(const std::string& thePath, const gp_Trsf& thePlacement);

  //! The fan cube as the mesh of one node, whose placement members are
  //! theNodePlacement (JSON: "matrix":[...], or "scale", "rotation" and
  //! "translation"); normals only when theHasNormals. The buffer is written
  //! beside the file.
  bool WriteGltf(const std::string& thePath, const std::string& theNodePlacement, bool theHasNormals);

  //! JT 8 with one instance of one part whose shape is the fan cube (one
  //! strip per triangle, lossless, with normals); the instance's transform
  //! is theMatrix in JT's row-vector form (the translation in 12..14).
  bool WriteJt(const std::string& thePath, const std::array<float, 16>& theMatrix);
}

#endif
