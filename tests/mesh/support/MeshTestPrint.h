#ifndef MeshTestPrint_HeaderFile
#define MeshTestPrint_HeaderFile

#include <NCollection_Vec3.hxx>
#include <NCollection_Vec4.hxx>

#include <ostream>

// Readable failure messages for the mesh vectors.
inline void PrintTo(const NCollection_Vec4<int>& theVec, std::ostream* theOut)
{
  *theOut << "(" << theVec[0] << ", " << theVec[1] << ", " << theVec[2] << ", " << theVec[3] << ")";
}

inline void PrintTo(const NCollection_Vec3<float>& theVec, std::ostream* theOut)
{
  *theOut << "(" << theVec[0] << ", " << theVec[1] << ", " << theVec[2] << ")";
}

#endif
