#include "mesh/MeshData_LocatedMesh.h"

MeshData_LocatedMesh::MeshData_LocatedMesh(const Poly_Triangulation* theMesh, const gp_Trsf& theTrsf,
                                           bool theIsReversed)
: Mesh(theMesh),
  Trsf(theTrsf),
  IsMirrored(false),
  IsReversed(theIsReversed),
  ToFlip(false)
{
  // gp_Trsf::IsNegative() tests only the scale sign; a mirror has a positive
  // scale and a negative determinant of its vectorial part.
  if (Trsf.Form() != gp_Identity)
  {
    IsMirrored = Trsf.VectorialPart().Determinant() < 0.0;
  }
  ToFlip = IsReversed != IsMirrored;
}
