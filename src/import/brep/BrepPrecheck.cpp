#include "import/brep/BrepPrecheck.h"

#include "import/brep/BrepPrecheckScan.h"

bool BrepPrecheck::Check(std::istream& theStream, int64_t theFileSize, bool theIsBinary,
                         TCollection_AsciiString& theProblem, bool* theIsComplete)
{
  using BrepPrecheckScan::Verdict;
  theProblem.Clear();
  const Verdict aVerdict = theIsBinary ? BrepPrecheckScan::ScanBinary(theStream, theFileSize, theProblem)
                                       : BrepPrecheckScan::ScanText(theStream, theFileSize, theProblem);
  if (theIsComplete != nullptr)
  {
    *theIsComplete = aVerdict == Verdict::Go;
  }
  return aVerdict != Verdict::Refuse;
}
