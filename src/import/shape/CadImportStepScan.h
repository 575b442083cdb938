#ifndef VMX_IMPORT_CADIMPORTSTEPSCAN_H
#define VMX_IMPORT_CADIMPORTSTEPSCAN_H

#include "import/ReaderStack.h"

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
//! What OCCT's reader loaded is then searched again (CadImportStepModel): for
//! loops the text did not tell, and for the chains its transfer follows by
//! recursion (CheckChains), nested deeper than the reader's stack holds or
//! through an assembly that contains itself.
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
    Cycle,           //!< an entity reachable from itself
    TooLong,         //!< a chain of references longer than THE_MAX_CHAIN
    AssemblyLoop     //!< an assembly that contains itself (a damage the read goes on with)
  };

  //! What the scan found; the labels as OCCT numbers them ("#20").
  struct Finding
  {
    Problem Kind = Problem::None;
    //! On the loop, nested too deep, defined twice, referring, starting the
    //! chain or the assembly that contains itself; empty for text outside entities.
    TCollection_AsciiString Entity;
    TCollection_AsciiString Missing; //!< MissingInBlocks and Unresolved: the label referred to
    TCollection_AsciiString Usage;   //!< AssemblyLoop: the usage that closes the loop
    int64_t Length = 0;              //!< TooLong: entities in the chain that Entity starts
    int64_t NbLevels = 0;            //!< TooLong: nested assembly levels or mapped items on it ...
    bool IsMapped = false;           //!< ... mapped items when true
    int64_t NbMore = 0;              //!< AssemblyLoop: other usages that close a loop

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

  //! Bytes of OCCT's stack per entity of a chain that its STEP transfer
  //! follows by recursion, rounded up from OCCT 7.6.3 (Release, Debian 12):
  //! chains of 100 to 2,000 levels read on a stack painted beforehand, the
  //! growth of its deepest use divided by the growth of the chain; gdb's
  //! backtrace of an overflow on a 4 MiB thread shows the same frames
  //! repeating. Assembly levels (product definition ->
  //! NEXT_ASSEMBLY_USAGE_OCCURRENCE: two TransferEntity frames, 1,200 and 672
  //! bytes): 1,872 bytes a level, 936 an entity. Mapped items (representation
  //! -> MAPPED_ITEM -> REPRESENTATION_MAP: frames of TransferEntity 1,472,
  //! TransferShape 576, TransferEntity 352): 2,400 a level, 800 an entity.
  //! Composite curves 792, trimmed curves 528, offset curves 272 an entity.
  //! Shape representation relationships without a usage are followed one
  //! level only. Loading and checking the model take no stack per level.
  static constexpr size_t THE_BYTES_PER_CHAIN_ENTITY = 1024;

  //! Longest chain of entities the transfer may follow (8,192 with a stack
  //! of 64 MiB: 4,096 assembly levels or 2,730 mapped items); real models
  //! stay below a hundred.
  static constexpr int64_t THE_MAX_CHAIN = ReaderStack::MaxLevels(THE_BYTES_PER_CHAIN_ENTITY);

  //! How OCCT's STEP transfer treats an entity, for CheckChains.
  enum class EntityKind : uint8_t
  {
    Other,
    Product,   //!< PRODUCT_DEFINITION (an assembly or a part)
    Usage,     //!< NEXT_ASSEMBLY_USAGE_OCCURRENCE: places a product in an assembly
    MappedItem //!< MAPPED_ITEM: places a representation in another
  };

  //! A reference the transfer follows the other way round: from the entity
  //! referred to, Target, to the one referring, Source. A usage's reference
  //! to its assembly, a product shape's to its product definition or usage,
  //! a shape definition's to its product shape, a placement's
  //! (CONTEXT_DEPENDENT_SHAPE_REPRESENTATION) to its usage's product shape.
  struct TurnedReference
  {
    int32_t Source = -1;
    int32_t Target = -1;
  };

  //! What CheckChains found; indices of entities.
  struct Chains
  {
    Problem Kind = Problem::None; //!< Cycle or TooLong refuse the file
    int32_t Entity = -1;          //!< on the loop, or where the chain starts
    int64_t Length = 0;           //!< TooLong: entities in that chain
    int64_t NbLevels = 0;         //!< TooLong: nested assembly levels or mapped items on it ...
    bool IsMapped = false;        //!< ... mapped items when true
    std::vector<int32_t> LeftOut; //!< usages that close an assembly loop, in the order found
    std::vector<int32_t> LoopOf;  //!< the product definition each of them places inside itself
    int64_t Longest = 0;          //!< entities in the longest chain (0 after a loop refused)
  };

  //! Follows the references as OCCT's STEP transfer does (theTurned the other
  //! way round; theFirst and theRefs as for FindLoop, without a loop) and
  //! finds, without recursion: the usages that make an assembly contain
  //! itself, to be left out, and then the longest chain the transfer would
  //! follow without them, refused beyond THE_MAX_CHAIN.
  static Chains CheckChains(const std::vector<size_t>& theFirst, const std::vector<int32_t>& theRefs,
                            const std::vector<TurnedReference>& theTurned, const std::vector<EntityKind>& theKinds);
};

#endif
