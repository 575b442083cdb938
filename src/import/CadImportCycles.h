#ifndef VMX_IMPORT_CADIMPORTCYCLES_H
#define VMX_IMPORT_CADIMPORTCYCLES_H

#include <TCollection_AsciiString.hxx>

class XSControl_WorkSession;

//! A curve or surface is defined by the ones it refers to (the basis of a
//! trimmed or offset curve, the 3D curve of a surface curve, ...); a
//! damaged file can make one refer to itself, directly or round a loop,
//! and OCCT's STEP translator then recurses until the stack runs out.
class CadImportCycles
{
public:
  //! Looks for a STEP curve or surface of the session's model that is
  //! defined through itself. True when one is found; theLabel then
  //! receives its entity label ("#167"). Computes the session's graph,
  //! which the transfer reuses.
  static bool FindSelfDefinedStepGeometry(XSControl_WorkSession& theSession, TCollection_AsciiString& theLabel);
};

#endif
