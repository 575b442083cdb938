#ifndef VMX_MESH_MESHDATA_DATAVECTOR_H
#define VMX_MESH_MESHDATA_DATAVECTOR_H

#include <NCollection_Vector.hxx>

#include <cstdint>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

//! Block vector of every mesh array: items live in blocks of a fixed number of
//! items (the block size), so growing never moves an item; 0-based indices.
//!
//! A block size of 0 means that none has been chosen yet. The writer of a
//! mesh that knows its totals sets it with SetIncrement() (effective only while
//! still 0) so that the whole array is one block. OCCT's vector divides by the
//! block size when it grows, copies or assigns, which kills the process when it
//! is 0: this vector falls back to DefaultBlockSize() in those cases instead.
template <class TheItemType> class MeshData_DataVector : public NCollection_Vector<TheItemType>
{
public:
  typedef NCollection_Vector<TheItemType> base_type;

  static constexpr int DefaultBlockSize() { return 256; }

  explicit MeshData_DataVector(const int theBlockSize = DefaultBlockSize(),
                               const Handle(NCollection_BaseAllocator)& theAlloc = nullptr)
  : base_type(theBlockSize, theAlloc)
  {
  }

  MeshData_DataVector(const MeshData_DataVector& theOther)
  : base_type(theOther.BlockSize() > 0 ? theOther.BlockSize() : DefaultBlockSize(), theOther.Allocator())
  {
    if (!theOther.IsEmpty())
    {
      base_type::Assign(theOther, Standard_False);
    }
  }

  MeshData_DataVector& operator=(const MeshData_DataVector& theOther)
  {
    Assign(theOther, Standard_False);
    return *this;
  }

  //! Copies the items of another vector; an unset block size becomes the default.
  void Assign(const base_type& theOther, const Standard_Boolean theOwnAllocator = Standard_True)
  {
    if (static_cast<const base_type*>(this) == &theOther)
    {
      return;
    }
    if (blockSizeOf(theOther) > 0)
    {
      base_type::Assign(theOther, theOwnAllocator);
      return;
    }
    // A vector without block size holds no item.
    const base_type anEmpty(DefaultBlockSize(), theOther.Allocator());
    base_type::Assign(anEmpty, theOwnAllocator);
  }

  //! The number of items per block; 0 while none has been chosen.
  int BlockSize() const { return this->myIncrement; }

  TheItemType& Append(const TheItemType& theValue)
  {
    ensureBlockSize();
    return keepingCapacity([&]() -> TheItemType& { return base_type::Append(theValue); });
  }

  TheItemType& Appended()
  {
    ensureBlockSize();
    return keepingCapacity([&]() -> TheItemType& { return base_type::Appended(); });
  }

  //! Empties the vector, then makes it theLength items long without
  //! constructing the items (one block when the block size is still free).
  //! For a writer that knows its total and writes every item before anything
  //! reads it: items are written once instead of zero-filled first.
  void ResizeForOverwrite(const int theLength)
  {
    releaseBlocks();
    if (theLength <= 0)
    {
      return;
    }
    this->SetIncrement(theLength);
    ensureBlockSize();
    expandRaw(theLength - 1, true);
  }

  //! Empties the vector and gives it room for theCapacity items in one
  //! block (the block size becomes theCapacity), left unconstructed: for a
  //! writer that appends up to about that many items. Memory is taken as
  //! items are appended, not up front; appending more adds blocks as usual.
  void ReserveForAppend(const int theCapacity)
  {
    releaseBlocks();
    if (theCapacity <= 0)
    {
      return;
    }
    this->myIncrement = theCapacity;
    expandRaw(0, false);
    // The block holds no item yet: the next append takes its first place.
    this->myLength = 0;
    this->myData[0].Length = 0;
  }

  //! Takes the memory of later blocks from theAlloc, which must free what
  //! the common allocator allocated (the block table of the vector may come
  //! from there). Only for an empty vector still on the common allocator:
  //! false, with nothing changed, otherwise.
  bool SetAllocator(const Handle(NCollection_BaseAllocator)& theAlloc)
  {
    if (theAlloc.IsNull() || theAlloc == this->myAllocator)
    {
      return !theAlloc.IsNull();
    }
    if (this->myLength != 0 || this->myNBlocks != 0
        || this->myAllocator != NCollection_BaseAllocator::CommonBaseAllocator())
    {
      return false;
    }
    releaseBlocks();
    this->myAllocator = theAlloc;
    return true;
  }

  //! Keeps the first theLength items (nothing happens when the vector is not
  //! longer). Blocks stay allocated: for a writer that has packed the items
  //! it keeps to the front.
  void Truncate(const int theLength)
  {
    static_assert(std::is_trivially_destructible<TheItemType>::value, "dropped items are not destroyed");
    if (theLength >= this->myLength)
    {
      return;
    }
    const int aLength = theLength > 0 ? theLength : 0;
    int aNbBlocks = 0;
    for (int aBlockIter = 0; aBlockIter < this->myNBlocks; ++aBlockIter)
    {
      NCollection_BaseVector::MemBlock& aBlock = this->myData[aBlockIter];
      const int aKept = aLength - aBlock.FirstIndex;
      aBlock.Length = aKept <= 0 ? 0 : (aKept < aBlock.Length ? aKept : aBlock.Length);
      if (aBlock.Length > 0)
      {
        aNbBlocks = aBlockIter + 1;
      }
    }
    this->myLength = aLength;
    this->myNBlocks = aNbBlocks;
  }

  //! Calls theVisit(first item, number of items) for every block in order:
  //! a walk over all items without an index look-up (a division) per item.
  template <class Visit> void VisitBlocks(const Visit& theVisit) const
  {
    for (int aBlockIter = 0; aBlockIter < this->myNBlocks; ++aBlockIter)
    {
      const NCollection_BaseVector::MemBlock& aBlock = this->myData[aBlockIter];
      if (aBlock.Length > 0)
      {
        theVisit(static_cast<const TheItemType*>(aBlock.DataPtr), aBlock.Length);
      }
    }
  }

  //! Sets or appends a value; setting past the end creates all entries in between.
  TheItemType& SetValue(const Standard_Integer theIndex, const TheItemType& theValue)
  {
    ensureBlockSize();
    return keepingCapacity([&]() -> TheItemType& { return base_type::SetValue(theIndex, theValue); });
  }

private:
  //! Empties the vector and frees its blocks, also a reserved block that holds no item yet.
  void releaseBlocks()
  {
    for (int aBlockIter = 0; aBlockIter < this->myCapacity; ++aBlockIter)
    {
      this->myInitBlocks(*this, this->myData[aBlockIter], 0, 0);
    }
    this->myLength = 0;
    this->myNBlocks = 0;
  }

  //! Expands the vector up to theIndex with unconstructed blocks.
  void expandRaw(const int theIndex, const bool theToPopulate)
  {
    static_assert(std::is_trivially_copyable<TheItemType>::value && std::is_trivially_destructible<TheItemType>::value,
                  "items left unconstructed must need no construction");
    // The base vector creates its blocks through this hook: swap in one that
    // only allocates, for this call alone.
    const auto aConstructing = this->myInitBlocks;
    this->myInitBlocks = theToPopulate ? &initRawBlock<true> : &initRawBlock<false>;
    try
    {
      keepingCapacity([&]() { return this->expandV(theIndex); });
    }
    catch (...)
    {
      this->myInitBlocks = aConstructing;
      throw;
    }
    this->myInitBlocks = aConstructing;
  }

  //! Runs theGrow, which may make the base vector add blocks. The base counts
  //! its new capacity and its new block before it allocates them: when an
  //! allocation fails (memory ran out) it would be left counting entries past
  //! the end of its table, which the destructor frees whatever they hold,
  //! and a block without data, which the next read dereferences. Such a
  //! failure leaves the vector as it was instead.
  template <class Grow> decltype(auto) keepingCapacity(const Grow& theGrow)
  {
    const int aCapacity = this->myCapacity;
    const int aNbBlocks = this->myNBlocks;
    const int aLength = this->myLength;
    const int aLastLength = aNbBlocks > 0 ? this->myData[aNbBlocks - 1].Length : 0;
    const NCollection_BaseVector::MemBlock* aTable = this->myData;
    try
    {
      return theGrow();
    }
    catch (...)
    {
      if (this->myData == aTable)
      {
        this->myCapacity = aCapacity;
      }
      this->myNBlocks = aNbBlocks;
      this->myLength = aLength;
      if (aNbBlocks > 0)
      {
        this->myData[aNbBlocks - 1].Length = aLastLength;
      }
      throw;
    }
  }

  //! Block hook of ResizeForOverwrite: frees the old content, allocates the new one unconstructed.
  template <bool ToPopulate>
  static void initRawBlock(NCollection_BaseVector& theVector, NCollection_BaseVector::MemBlock& theBlock,
                           const Standard_Integer theFirst, const Standard_Integer theSize)
  {
    const Handle(NCollection_BaseAllocator)& anAlloc = static_cast<MeshData_DataVector&>(theVector).myAllocator;
    if (theBlock.DataPtr != nullptr)
    {
      anAlloc->Free(theBlock.DataPtr);
      theBlock.DataPtr = nullptr;
    }
    if (theSize > 0)
    {
      const size_t aBytes = size_t(theSize) * sizeof(TheItemType);
      theBlock.DataPtr = anAlloc->Allocate(aBytes);
      adviseLargePages(theBlock.DataPtr, aBytes, ToPopulate);
    }
    theBlock.FirstIndex = theFirst;
    theBlock.Size = theSize;
    theBlock.Length = 0;
  }

  //! A big block about to be written is best backed by large pages: first
  //! writes then fault once per 2 MiB instead of once per 4 KiB, which is most
  //! of the cost of filling a fresh mesh. Only the 2 MiB ranges inside the
  //! block are advised, so the memory taken stays the same. A block written
  //! whole is also mapped at once (one call instead of a fault per page).
  static void adviseLargePages(void* theData, const size_t theBytes, const bool theToPopulate)
  {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t aLargePage = uintptr_t(2) << 20;
    const uintptr_t aStart = (reinterpret_cast<uintptr_t>(theData) + aLargePage - 1) & ~(aLargePage - 1);
    const uintptr_t anEnd = (reinterpret_cast<uintptr_t>(theData) + theBytes) & ~(aLargePage - 1);
    if (anEnd > aStart)
    {
      // Only advice: on failure the block keeps ordinary pages.
      (void)::madvise(reinterpret_cast<void*>(aStart), size_t(anEnd - aStart), MADV_HUGEPAGE);
    }
#if defined(MADV_POPULATE_WRITE)
    const uintptr_t aPage = 4096;
    const uintptr_t aPopStart = (reinterpret_cast<uintptr_t>(theData) + aPage - 1) & ~(aPage - 1);
    const uintptr_t aPopEnd = (reinterpret_cast<uintptr_t>(theData) + theBytes) & ~(aPage - 1);
    if (theToPopulate && aPopEnd > aPopStart + 16 * aPage)
    {
      (void)::madvise(reinterpret_cast<void*>(aPopStart), size_t(aPopEnd - aPopStart), MADV_POPULATE_WRITE);
    }
#endif
#else
    (void)theData;
    (void)theBytes;
    (void)theToPopulate;
#endif
  }

  void ensureBlockSize()
  {
    if (this->myIncrement <= 0)
    {
      this->myIncrement = DefaultBlockSize();
    }
  }

  static int blockSizeOf(const base_type& theVec)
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
