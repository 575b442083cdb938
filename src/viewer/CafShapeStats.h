#ifndef VMX_VIEWER_CAFSHAPESTATS_H
#define VMX_VIEWER_CAFSHAPESTATS_H

//! Triangulation statistics of one shown label.
struct CafShapeStats
{
  int NbFaces = 0;            //!< faces that carry a triangulation
  int NbTriangles = 0;        //!< triangles shown (a quad counts two)
  double MaxDeflection = 0.0; //!< largest deflection of those triangulations
};

#endif
