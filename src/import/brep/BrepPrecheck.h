#ifndef VMX_IMPORT_BREPPRECHECK_H
#define VMX_IMPORT_BREPPRECHECK_H

#include <TCollection_AsciiString.hxx>

#include <cstdint>
#include <istream>

//! Looks over a BREP file, text or binary, before OCCT reads it. OCCT's
//! shape readers size their arrays from the counts in the file without
//! asking whether the file holds that many values: a small damaged file can
//! make them ask for gigabytes. A count that needs more bytes than are left
//! in the file is a lie, and the file is refused before OCCT sees it.
//!
//! The check only refuses on such proof: whatever it does not recognise,
//! it leaves for OCCT to judge.
class BrepPrecheck
{
public:
  //! Reads theStream from its current position to its end (theFileSize
  //! bytes in all). False when a count exceeds what the file can hold;
  //! theProblem then receives the reason, e.g. "its Curves section claims
  //! 1000000000 entries". The stream is left at an unspecified position.
  //! theIsComplete, when given, tells whether every section up to the
  //! shapes was recognised and looked over.
  static bool Check(std::istream& theStream, int64_t theFileSize, bool theIsBinary, TCollection_AsciiString& theProblem,
                    bool* theIsComplete = nullptr);
};

#endif
