#ifndef VMX_MESHPRS_MESHPRSARRAYOFPOINTS_H
#define VMX_MESHPRS_MESHPRSARRAYOFPOINTS_H

#include <Graphic3d_ArrayOfPrimitives.hxx>

// An array of points with a free choice of vertex attributes (normals, colours,
// texels), which Graphic3d_ArrayOfPoints does not offer.
class MeshPrsArrayOfPoints : public Graphic3d_ArrayOfPrimitives
{
  DEFINE_STANDARD_RTTIEXT(MeshPrsArrayOfPoints, Graphic3d_ArrayOfPrimitives)
public:
  MeshPrsArrayOfPoints(int theMaxVertices, Graphic3d_ArrayFlags theFlags)
  : Graphic3d_ArrayOfPrimitives(Graphic3d_TOPA_POINTS, theMaxVertices, 0, 0, theFlags)
  {
  }
};

DEFINE_STANDARD_HANDLE(MeshPrsArrayOfPoints, Graphic3d_ArrayOfPrimitives)

#endif
