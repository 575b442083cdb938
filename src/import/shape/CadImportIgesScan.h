#ifndef VMX_IMPORT_CADIMPORTIGESSCAN_H
#define VMX_IMPORT_CADIMPORTIGESSCAN_H

#include "import/ReaderStack.h"

#include <TCollection_AsciiString.hxx>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>

//! One pass over an IGES file, before OCCT's reader sees it, for the nesting
//! that OCCT's transfer does not survive.
//!
//! OCCT's IGES transfer follows some references by recursion, without a
//! depth or loop guard: subfigure definitions (308) through their entities
//! and instances (408), groups (402 forms 1, 7, 14, 15) through their
//! entities, composite curves (102) and offset curves (130) through their
//! curves, offset (140) and trimmed (144) surfaces through their surfaces.
//! An entity reachable from itself that way recurses until the stack ends
//! (or, for offset curves, loops for ever); a long enough chain ends the
//! stack too. Every other reference OCCT follows without recursion or with a
//! check of its own (transformation matrices, boundaries, curves on
//! surfaces, views), and is left alone here.
//!
//! The file is cut into records, parameters and entity numbers as OCCT's
//! reader cuts it (80-column lines, the delimiters of the global section,
//! Hollerith strings, a parameter's entity number taken from an odd integer
//! of either sign). Where the file leaves that open (lines out of order, a
//! parameter line naming no directory entry, sequence numbers OCCT would
//! number otherwise) the scan stops and leaves the file to OCCT: it refuses
//! only on proof.
class CadImportIgesScan
{
public:
  //! Stack OCCT's transfer may spend on nested references: a quarter of the
  //! reader stack (16 MiB of 64), the rest being left to what runs under it
  //! and to frames the measurements below did not meet.
  static constexpr int64_t THE_NESTING_STACK_BYTES = int64_t(ReaderStack::THE_STACK_BYTES / 4);

  //! Stack per entity of each kind, measured with OCCT 7.6.3 on x86-64 as
  //! the levels a chain reached before it ended an 8 MiB thread stack:
  //! IGESToBRep_CurveAndSurface::TransferGeometry per subfigure definition,
  //! instance or group (1,976 frames); TransferTopoCurve with its composite
  //! curve calls per composite curve (8,871 levels); TransferTopoSurface with
  //! TransferOffsetSurface per offset surface (9,024 levels), with ParamSurface
  //! and TransferTrimmedSurface per trimmed surface (3,421 levels). A chain of
  //! offset curves did not end the stack (OCCT follows it without recursion)
  //! but a loop of them never ends.
  static constexpr int64_t THE_GEOMETRY_LEVEL_BYTES = 4245;
  static constexpr int64_t THE_COMPOSITE_LEVEL_BYTES = 946;
  static constexpr int64_t THE_OFFSET_SURFACE_LEVEL_BYTES = 930;
  static constexpr int64_t THE_TRIMMED_SURFACE_LEVEL_BYTES = 2452;

  //! Deepest nesting of subfigure definitions accepted. A subfigure level (a
  //! definition and an instance) takes 8,490 bytes, 1,976 levels within the
  //! stack above; but OCCT's shape healing after the transfer takes time
  //! with the cube of this depth, which no cancel interrupts (64 levels
  //! 0.6 s, 128 levels 2.6 s, 300 levels 27 s at a load of 24 on 8
  //! processors): the time bounds it first. Real models nest a few levels.
  static constexpr int THE_MAX_SUBFIGURE_DEPTH = 50;

  enum class Problem
  {
    None,
    Cycle,          //!< an entity reachable from itself
    TooDeep,        //!< a chain of entities deeper than the stack allows
    SubfiguresDeep, //!< subfigure definitions nested deeper than THE_MAX_SUBFIGURE_DEPTH
    Misfiled        //!< parameters OCCT files under other entries, among entities it follows
  };

  struct Finding
  {
    Problem Kind = Problem::None;
    int EntityType = 0;         //!< of the entity named
    int EntityForm = 0;         //!< of the entity named
    int64_t Directory = 0;      //!< the sequence number of the entity's directory entry
    int64_t Line = 0;           //!< Misfiled: the parameter line naming no entry (0: two entries of one number)
    int64_t OtherDirectory = 0; //!< Misfiled: the other entry of the number
    bool IsComplete = false;    //!< the whole file was looked over
    //! OCCT's reader gives up on the file at its first line (and names the
    //! file it was given as not found).
    bool IsUnreadable = false;
    bool IsBroken = false; //!< the scan was broken off before the end

    //! What follows "File '...' is damaged: "; empty for Problem::None.
    TCollection_AsciiString Text() const;
  };

  //! Scans theStream from its current place to its end; the caller rewinds
  //! it. theIsBroken, when given, is asked before each MiB: true breaks the
  //! scan off (a large file takes a while).
  static Finding Check(std::istream& theStream, const std::function<bool()>& theIsBroken = std::function<bool()>());

  //! Scans a whole file held in memory.
  static Finding Check(const char* theData, size_t theSize);
};

#endif
