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
