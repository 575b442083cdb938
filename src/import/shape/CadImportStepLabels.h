#ifndef VMX_IMPORT_CADIMPORTSTEPLABELS_H
#define VMX_IMPORT_CADIMPORTSTEPLABELS_H

#include <TCollection_AsciiString.hxx>

#include <iosfwd>

//! Entity labels of a STEP file ("#12") that OCCT's reader cannot resolve
//! soundly.
//!
//! When a file defines some label twice, OCCT resolves references by a search
//! through its records, and one to a label the file does not define runs that
//! search into memory it never wrote: the read loops for ever or takes an
//! entity of its own choice, depending on what the memory held before.
class CadImportStepLabels
{
public:
  //! Looks through the entity text of a STEP file for a label defined twice
  //! together with a reference to a label defined nowhere. True when both are
  //! found; theTwice then receives the first label defined twice ("#3"), in
  //! the order of numbers, and theMissing the first reference in the text to
  //! a label not defined ("#99"). Reads theStream to its end, twice when a
  //! label is defined twice; the caller rewinds it.
  static bool FindTwiceWithMissing(std::istream& theStream, TCollection_AsciiString& theTwice,
                                   TCollection_AsciiString& theMissing);
};

#endif
