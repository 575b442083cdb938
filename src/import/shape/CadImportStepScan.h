#ifndef VMX_IMPORT_CADIMPORTSTEPSCAN_H
#define VMX_IMPORT_CADIMPORTSTEPSCAN_H

#include <TCollection_AsciiString.hxx>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

//! One pass over the text of a STEP file, before OCCT's reader sees it, for
//! the damage that reader does not survive.
//!
//! OCCT follows references between entities without a depth or loop guard:
//! an entity reachable from itself sends its check pass or its translators
//! into recursion until the stack ends, or into a loop that never ends
//! (oriented shells). A reference to a label the file lacks is no exception:
//! OCCT reads it as the record of that number, the entity whose statement
//! made the N-th record (each closed list is one), so it can close a loop as
//! well. A list nested thousands deep in an entity of a type it does not know
//! is read by recursion per level. And when a label is defined twice, it
//! resolves references by a search that, for a label it has no record of,
//! reads memory it never wrote.
//!
//! The text is tokenised as OCCT's reader does: "#12" followed by '=' (blanks
//! and tabs between) defines entity 12, any other "#12" refers to it; a
//! label's digits are read as a saturated long whose low 32 bits OCCT keeps; a
//! string ends only at a quote followed by ',' or ')' (blanks and line breaks
//! between); comments are skipped, and so is all that follows the END-ISO
//! line.
class CadImportStepScan
{
public:
  //! Deepest nesting of parentheses accepted in one statement: real files
  //! stay below ten, OCCT's recursion per level has room for far more.
  static constexpr int THE_MAX_DEPTH = 256;

  enum class Problem
  {
    None,
    TooDeep,         //!< a statement nests its lists deeper than THE_MAX_DEPTH
    DefinedTwice,    //!< a label defined twice in a file without &SCOPE blocks
    MissingInBlocks, //!< a label defined twice (blocks) and a reference to one defined nowhere
    Unresolved,      //!< blocks and a reference to a label defined nowhere that OCCT would follow
    Cycle            //!< an entity reachable from itself
  };

  //! What the scan found; the labels as OCCT numbers them ("#20").
  struct Finding
  {
    Problem Kind = Problem::None;
    TCollection_AsciiString
      Entity; //!< on the loop, nested too deep, defined twice, or referring; empty for text outside entities
    TCollection_AsciiString Missing; //!< MissingInBlocks and Unresolved: the label referred to

    //! What follows "File '...' is damaged: "; empty for Problem::None.
    TCollection_AsciiString Text() const;
  };

  //! Scans theStream from its current place to its end; the caller rewinds it.
  static Finding Check(std::istream& theStream);

  //! Scans a whole text held in memory.
  static Finding Check(const char* theData, size_t theSize);

  //! An entity reachable from itself, found without recursion: entity i
  //! refers to theRefs[theFirst[i]] .. theRefs[theFirst[i + 1] - 1] (indices;
  //! negative ones refer to nothing). Its index; -1 when there is none.
  static int64_t FindLoop(const std::vector<size_t>& theFirst, const std::vector<int32_t>& theRefs);
};

#endif
