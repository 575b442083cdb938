#ifndef VMX_IMPORT_CADIMPORTCYCLES_H
#define VMX_IMPORT_CADIMPORTCYCLES_H

#include <TCollection_AsciiString.hxx>

#include <iosfwd>

class XSControl_WorkSession;

//! Entities of a STEP file that are defined through themselves, which OCCT's
//! STEP reader follows until the stack runs out.
//!
//! A curve or surface is defined by the ones it refers to (the basis of a
//! trimmed or offset curve, the 3D curve of a surface curve, ...); an
//! oriented edge is the edge it refers to, taken one way. A damaged file can
//! make one refer to itself, directly or round a loop.
class CadImportCycles
{
public:
  //! Looks for a STEP curve or surface of the session's model that is
  //! defined through itself. True when one is found; theLabel then
  //! receives its entity label ("#167"). Computes the session's graph,
  //! which the transfer reuses.
  static bool FindSelfDefinedStepGeometry(XSControl_WorkSession& theSession, TCollection_AsciiString& theLabel);

  //! Looks through the entity text of a STEP file for an ORIENTED_EDGE whose
  //! edge is itself, directly or round a loop of oriented edges, or is not
  //! defined in the file (OCCT then puts an entity of its own choice in its
  //! place, which can be the oriented edge itself). OCCT's reader asks each
  //! oriented edge for its vertices through its edge while it checks the
  //! model it has just read, before any check of ours could see the model:
  //! the text is scanned first. True when one is found; theLabel then
  //! receives its entity label ("#10") and, for an edge not defined,
  //! theMissing (when given) the label of that edge ("#99"); theMissing is
  //! left alone for a loop. Reads theStream to its end; the caller rewinds it.
  static bool FindSelfDefinedStepEdge(std::istream& theStream, TCollection_AsciiString& theLabel,
                                      TCollection_AsciiString* theMissing = nullptr);
};

#endif
