#ifndef VMX_IMPORT_CADIMPORTSTEPLABELS_H
#define VMX_IMPORT_CADIMPORTSTEPLABELS_H

#include <TCollection_AsciiString.hxx>

#include <iosfwd>

//! Entity labels of a STEP file ("#12") that OCCT's reader cannot resolve
//! soundly.
//!
//! When a file defines some label twice, OCCT resolves references by a search
//! through its records: one to a label it has no record of (never defined, or
//! defined by a statement it could not parse) runs that search into memory it
//! never wrote, and the read loops for ever or takes an entity of its own
//! choice, depending on what the memory held before. The search also takes
//! time in the square of the file's size.
class CadImportStepLabels
{
public:
  //! Looks through the entity text of a STEP file, tokenised as OCCT does, for
  //! a label defined twice. True when one is found; theTwice then receives
  //! the first one in the order of numbers ("#3"). In a file with &SCOPE
  //! blocks, which may define their own labels again, it is only found with a
  //! reference to a label the text does not define: theMissing then receives
  //! the first one in the text ("#99"); otherwise it is left empty. Reads
  //! theStream to its end, twice in a file with blocks; the caller rewinds it.
  static bool FindLabelDefinedTwice(std::istream& theStream, TCollection_AsciiString& theTwice,
                                    TCollection_AsciiString& theMissing);
};

#endif
