#ifndef VMX_TESTS_IMPORT_STLFIXTURE_H
#define VMX_TESTS_IMPORT_STLFIXTURE_H

#include <array>
#include <string>
#include <vector>

//! Writes small STL files for the tests, text or binary.
namespace StlFixture
{
  //! Three vertices, x y z each.
  typedef std::array<std::array<float, 3>, 3> Triangle;

  //! A binary file: the header text (cut or padded with NUL to 80 bytes),
  //! the declared count (-1 writes the number of triangles) and one
  //! 50-byte record per triangle (zero normal, zero attribute).
  std::string Binary(const std::string& theHeader, const std::vector<Triangle>& theTriangles,
                     long long theDeclared = -1);

  //! One solid of a text file, from "solid" + theName to "endsolid".
  std::string Text(const std::string& theName, const std::vector<Triangle>& theTriangles);

  //! The facet lines of one triangle, without solid lines.
  std::string TextFacet(const Triangle& theTriangle);

  //! theCount triangles in the plane z = 0: unit squares along x, each cut
  //! into two; neighbours share their edges, so merged they need
  //! (theCount / 2 + 1) * 2 nodes for an even count.
  std::vector<Triangle> Strip(int theCount);
}

#endif
