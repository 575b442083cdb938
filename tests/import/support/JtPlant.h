#ifndef VMX_TESTS_IMPORT_JTPLANT_H
#define VMX_TESTS_IMPORT_JTPLANT_H

// A JT model made in memory whose assembly has every case the reader's
// transfer tells apart: a placed root and one at its place, a node with
// both geometry and children, a part placed twice under one parent and
// under several, a part shared by two roots, coloured nodes, an empty leaf,
// a primitive set, two faces of one level and two sets of levels.

#include "import/support/JtFakes.h"

namespace JtPlant
{
  Handle(JtFakes::FakeModel) Make();
} // namespace JtPlant

#endif
