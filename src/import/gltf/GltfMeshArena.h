#ifndef VMX_IMPORT_GLTFMESHARENA_H
#define VMX_IMPORT_GLTFMESHARENA_H

#include <NCollection_BaseAllocator.hxx>
#include <Standard_Type.hxx>

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

//! One mapping that holds the mesh arrays of a whole glTF file, handed out
//! in order. Filling thousands of fresh pages costs a fault each; from one
//! mapping backed by large pages the same bytes cost a fault per 2 MiB.
//!
//! Every vector that took a block keeps the arena alive (it holds its
//! handle); the mapping goes with the last one. A freed block gives its
//! whole pages back to the system at once, so dropping a mesh still returns
//! its memory. Requests that no longer fit, and pointers that are not the
//! arena's, go to the common allocator: a vector may move to the arena after
//! allocating elsewhere. Allocate and Free may be called from any thread.
class GltfMeshArena : public NCollection_BaseAllocator
{
public:
  //! Reserves address space for theBytes (no memory is taken until written).
  explicit GltfMeshArena(size_t theBytes)
  {
#if defined(__linux__)
    const size_t aSize = roundUp(theBytes, THE_PAGE);
    if (aSize == 0)
    {
      return;
    }
    // Over-reserve by one large page to start on a large-page boundary; the
    // rest of the reservation is given back at once.
    const size_t aSpan = aSize + THE_LARGE_PAGE;
    void* aMap = ::mmap(nullptr, aSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (aMap == MAP_FAILED)
    {
      return;
    }
    char* aRaw = static_cast<char*>(aMap);
    char* aBase = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(aRaw), THE_LARGE_PAGE));
    if (aBase > aRaw)
    {
      ::munmap(aRaw, size_t(aBase - aRaw));
    }
    char* anEnd = aRaw + aSpan;
    if (anEnd > aBase + aSize)
    {
      ::munmap(aBase + aSize, size_t(anEnd - (aBase + aSize)));
    }
    myBase = aBase;
    mySize = aSize;
#if defined(MADV_HUGEPAGE)
    // Whole large pages only: the tail keeps small pages, so that an arena
    // filled to its end takes no more memory than separate blocks would.
    const size_t aLarge = aSize & ~(THE_LARGE_PAGE - 1);
    if (aLarge != 0)
    {
      (void)::madvise(myBase, aLarge, MADV_HUGEPAGE);
    }
#endif
#else
    (void)theBytes;
#endif
  }

  ~GltfMeshArena() override
  {
#if defined(__linux__)
    if (myBase != nullptr)
    {
      ::munmap(myBase, mySize);
    }
#endif
  }

  GltfMeshArena(const GltfMeshArena&) = delete;
  GltfMeshArena& operator=(const GltfMeshArena&) = delete;

  //! False when no address space could be reserved: every request then
  //! goes to the common allocator.
  bool IsValid() const { return myBase != nullptr; }

  //! True when the address lies inside the arena.
  bool Owns(const void* theAddress) const
  {
    const char* anAddress = static_cast<const char*>(theAddress);
    return myBase != nullptr && anAddress >= myBase && anAddress < myBase + mySize;
  }

  void* Allocate(const size_t theSize) override
  {
    const size_t aNeed = THE_HEADER + roundUp(theSize, THE_ALIGN);
    if (myBase != nullptr && aNeed >= theSize)
    {
      size_t anOffset = myUsed.load(std::memory_order_relaxed);
      while (anOffset <= mySize && aNeed <= mySize - anOffset)
      {
        if (myUsed.compare_exchange_weak(anOffset, anOffset + aNeed, std::memory_order_relaxed))
        {
          char* aBlock = myBase + anOffset;
          *reinterpret_cast<size_t*>(aBlock) = aNeed - THE_HEADER;
          return aBlock + THE_HEADER;
        }
      }
      // Full: later requests go straight to the common allocator.
      myUsed.store(mySize + 1, std::memory_order_relaxed);
    }
    return NCollection_BaseAllocator::Allocate(theSize);
  }

  void Free(void* theAddress) override
  {
    if (theAddress == nullptr)
    {
      return;
    }
    if (!Owns(theAddress))
    {
      NCollection_BaseAllocator::Free(theAddress);
      return;
    }
#if defined(__linux__)
    // The pages wholly inside the block go back to the system; the address
    // range is not reused.
    char* aData = static_cast<char*>(theAddress);
    const size_t aSize = *reinterpret_cast<const size_t*>(aData - THE_HEADER);
    const uintptr_t aFirst = roundUp(reinterpret_cast<uintptr_t>(aData), THE_PAGE);
    const uintptr_t aLast = (reinterpret_cast<uintptr_t>(aData) + aSize) & ~uintptr_t(THE_PAGE - 1);
    if (aLast > aFirst)
    {
      (void)::madvise(reinterpret_cast<void*>(aFirst), size_t(aLast - aFirst), MADV_DONTNEED);
    }
#endif
  }

  //! Bytes a block of theSize takes in the arena.
  static size_t BlockBytes(size_t theSize) { return THE_HEADER + roundUp(theSize, THE_ALIGN); }

  DEFINE_STANDARD_RTTI_INLINE(GltfMeshArena, NCollection_BaseAllocator)

private:
  static constexpr size_t THE_PAGE = 4096;
  static constexpr size_t THE_LARGE_PAGE = size_t(2) << 20;
  static constexpr size_t THE_ALIGN = 64;
  //! Each block is preceded by its size, kept a whole alignment unit long.
  static constexpr size_t THE_HEADER = THE_ALIGN;

  static size_t roundUp(size_t theValue, size_t theUnit) { return (theValue + theUnit - 1) & ~(theUnit - 1); }

private:
  char* myBase = nullptr;
  size_t mySize = 0;
  std::atomic<size_t> myUsed{0};
};

DEFINE_STANDARD_HANDLE(GltfMeshArena, NCollection_BaseAllocator)

#endif
