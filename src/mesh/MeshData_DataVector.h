#ifndef MeshData_DataVector_HeaderFile
#define MeshData_DataVector_HeaderFile

#include <NCollection_Vector.hxx>

//! Block vector of every mesh array: items live in blocks of a fixed number of
//! items (the block size), so growing never moves an item; 0-based indices.
//!
//! A block size of 0 means that none has been chosen yet. The writer of a
//! mesh that knows its totals sets it with SetIncrement() (effective only while
//! still 0) so that the whole array is one block. OCCT's vector divides by the
//! block size when it grows, copies or assigns, which kills the process when it
//! is 0: this vector falls back to DefaultBlockSize() in those cases instead.
template <class TheItemType>
class MeshData_DataVector : public NCollection_Vector<TheItemType>
{
public:
  typedef NCollection_Vector<TheItemType> base_type;

  static constexpr int DefaultBlockSize() { return 256; }

  explicit MeshData_DataVector (const int theBlockSize = DefaultBlockSize(),
                                const Handle(NCollection_BaseAllocator)& theAlloc = nullptr)
  : base_type (theBlockSize, theAlloc) {}

  MeshData_DataVector (const MeshData_DataVector& theOther)
  : base_type (theOther.BlockSize() > 0 ? theOther.BlockSize() : DefaultBlockSize(),
               theOther.Allocator())
  {
    if (!theOther.IsEmpty())
    {
      base_type::Assign (theOther, Standard_False);
    }
  }

  MeshData_DataVector& operator= (const MeshData_DataVector& theOther)
  {
    Assign (theOther, Standard_False);
    return *this;
  }

  //! Copies the items of another vector; an unset block size becomes the default.
  void Assign (const base_type& theOther, const Standard_Boolean theOwnAllocator = Standard_True)
  {
    if (static_cast<const base_type*> (this) == &theOther)
    {
      return;
    }
    if (blockSizeOf (theOther) > 0)
    {
      base_type::Assign (theOther, theOwnAllocator);
      return;
    }
    // A vector without block size holds no item.
    const base_type anEmpty (DefaultBlockSize(), theOther.Allocator());
    base_type::Assign (anEmpty, theOwnAllocator);
  }

  //! The number of items per block; 0 while none has been chosen.
  int BlockSize() const { return this->myIncrement; }

  TheItemType& Append (const TheItemType& theValue)
  {
    ensureBlockSize();
    return base_type::Append (theValue);
  }

  TheItemType& Appended()
  {
    ensureBlockSize();
    return base_type::Appended();
  }

  //! Sets or appends a value; setting past the end creates all entries in between.
  TheItemType& SetValue (const Standard_Integer theIndex, const TheItemType& theValue)
  {
    ensureBlockSize();
    return base_type::SetValue (theIndex, theValue);
  }

private:
  void ensureBlockSize()
  {
    if (this->myIncrement <= 0)
    {
      this->myIncrement = DefaultBlockSize();
    }
  }

  static int blockSizeOf (const base_type& theVec)
  {
    // A pointer to the protected member, formed inside a derived class, reads
    // it from any vector without a cast.
    struct Access : base_type
    {
      static constexpr auto Member() { return &Access::myIncrement; }
    };
    return theVec.*(Access::Member());
  }
};

#endif
