#ifndef VMX_IMPORT_BREPPRECHECKSCAN_H
#define VMX_IMPORT_BREPPRECHECKSCAN_H

// The two layouts looked over by BrepPrecheck, each in a file of its own.

#include <TCollection_AsciiString.hxx>

#include <cstddef>
#include <cstdint>
#include <istream>

namespace BrepPrecheckScan
{

  //! Bytes read from the stream at a time.
  const size_t THE_CHUNK = size_t(1) << 20;

  //! Trimmed and offset curves and surfaces hold another one; real files nest
  //! a few levels, a damaged one could nest until the reader's stack ends.
  const int THE_MAX_NESTING = 100;

  //! The longest version line OCCT's reader takes (it reads lines into 100 chars).
  const size_t THE_VERSION_LINE_MAX = 99;

  //! The most of a section header's word OCCT's reader takes into its 255
  //! chars; the rest of a longer word is what it reads next.
  const size_t THE_HEADER_WORD_MAX = 254;

  //! How a section header reads.
  enum class Header
  {
    Found,  //!< the section's name, then its count
    Absent, //!< another word, which OCCT's text reader takes as a section left out
    Unknown //!< what OCCT's reader fails on
  };

  //! What a run of values holds, for the text layout, where OCCT reads
  //! integers and reals differently.
  enum class Values
  {
    Reals,
    Ints,
    Knots //!< pairs of a real (the knot) and an integer (its multiplicity)
  };

  //! How the look over a file ends.
  enum class Verdict
  {
    Go,    //!< plausible so far; at the end: every section recognised and plausible
    Stop,  //!< something not recognised: the file is left to OCCT
    Refuse //!< a count the file cannot hold; the problem says which
  };

  //! Text layout (BRepTools_ShapeSet, GeomTools_*Set, TopTools_LocationSet).
  Verdict ScanText(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem);

  //! Binary layout (BinTools_ShapeSet and its geometry sets).
  Verdict ScanBinary(std::istream& theStream, int64_t theFileSize, TCollection_AsciiString& theProblem);

} // namespace BrepPrecheckScan

#endif
