#ifndef VMX_TESTS_IMPORT_DOCUMENTTEXT_H
#define VMX_TESTS_IMPORT_DOCUMENTTEXT_H

// The whole of what a reader wrote into an XCAF document, as text that two
// reads can be compared by: every label under the shapes label with its
// attributes, name, colours and location, and every shape with its
// placement and, for a face, its mesh (counts and a hash of the values).

#include "document/CadDocument.h"

#include <string>

namespace DocumentText
{
  //! Labels in tag order. Meshes are numbered in the order first met, so
  //! that a mesh shared by several faces reads the same in both texts.
  std::string Of(const Handle(CadDocument)& theDoc);
} // namespace DocumentText

#endif
