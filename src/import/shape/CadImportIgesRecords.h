#ifndef VMX_IMPORT_CADIMPORTIGESRECORDS_H
#define VMX_IMPORT_CADIMPORTIGESRECORDS_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

//! The directory entries of an IGES file and the parameters of some of
//! them, cut as OCCT's reader cuts the file: 80-column lines read as C's
//! fgets reads them into one buffer, fixed-width directory fields, the
//! delimiters of the global section, Hollerith strings over several lines,
//! parameter lines taken by the directory entry they name.
namespace CadImportIgesRecords
{

  //! A parameter as far as references go: its value when it is an integer.
  struct Param
  {
    int32_t Value = 0;
    bool IsInteger = false;

    //! The entity OCCT takes the integer for: an odd number n of either sign
    //! is entity (|n| + 1) / 2, any other none (0).
    int32_t Entity() const
    {
      const int64_t anAbsolute = Value < 0 ? -int64_t(Value) : int64_t(Value);
      return IsInteger && (anAbsolute & 1) != 0 && anAbsolute < INT32_MAX ? int32_t((anAbsolute + 1) / 2) : 0;
    }
  };

  //! One directory entry and, where kept, its parameters.
  struct Part
  {
    int64_t Directory = 0; //!< the sequence number of its first line
    int64_t Type = 0;
    int64_t Form = 0;
    bool HasForm = false;      //!< its second line was read (OCCT skips bad lines)
    bool IsKept = false;       //!< its parameters are kept
    std::vector<Param> Params; //!< the entity's own, after its type number
    bool IsTypeRead = false;   //!< the first parameter (the type number) was seen
  };

  //! What the reading found.
  struct Records
  {
    std::vector<Part> Parts;      //!< in the order of the directory
    int64_t NbDirectoryLines = 0; //!< as OCCT counts them, bad lines included
    //! The first parameter line naming no directory entry (0: none): OCCT
    //! files that line and all after it under another entry.
    int64_t LostAtLine = 0;
    bool IsUnreadable = false; //!< OCCT's reader gives up on the file at its first line
    bool IsBroken = false;     //!< the reading was broken off before the end
  };

  //! Whether the parameters of an entry of that type are kept.
  using KeepFunction = std::function<bool(int64_t theType)>;

  //! Asked before each MiB is read: true breaks the reading off.
  using BreakFunction = std::function<bool()>;

  //! Reads theStream from its current place to its end. False when OCCT
  //! would read the file otherwise than this can tell, or not at all, or
  //! when theIsBroken broke the reading off.
  bool Read(std::istream& theStream, const KeepFunction& theIsKept, Records& theRecords,
            const BreakFunction& theIsBroken = BreakFunction());

  //! Same, over a file held in memory.
  bool Read(const char* theData, size_t theSize, const KeepFunction& theIsKept, Records& theRecords);

} // namespace CadImportIgesRecords

#endif
