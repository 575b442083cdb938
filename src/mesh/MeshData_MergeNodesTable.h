#ifndef VMX_MESH_MESHDATA_MERGENODESTABLE_H
#define VMX_MESH_MESHDATA_MERGENODESTABLE_H

#include <NCollection_BaseMap.hxx>

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

//! Hash table from the keys of merged nodes to their node indices.
//!
//! Which node a vertex reuses depends on the order in which equal-position
//! keys are met: this table keeps exactly the buckets, chain order and growth
//! of NCollection_DataMap (newest key first in its bucket; growth to OCCT's
//! next map prime once there are more keys than buckets, each old chain
//! pushed in turn onto the new ones), so it finds the same node as that map
//! would. Its chains are indices into flat arrays instead of allocated nodes:
//! half the bucket memory, nothing to zero-fill up front, nothing to walk when
//! it is destroyed.
template <class KeyType, class Hasher> class MeshData_MergeNodesTable
{
public:
  //! Buckets for about theNbBuckets keys, as NCollection_DataMap::ReSize on a new map.
  void Prepare(const int theNbBuckets) { reSize(theNbBuckets); }

  //! Node of the newest key equal to theKey; -1 when none.
  int Find(const KeyType& theKey) const
  {
    if (mySize == 0)
    {
      return -1;
    }
    for (int anEntry = myHeads.get()[Hasher::HashCode(theKey, myNbBuckets)]; anEntry != 0;
         anEntry = entry(anEntry - 1).Next)
    {
      const Entry& aCandidate = entry(anEntry - 1);
      if (Hasher::IsEqual(aCandidate.Key, theKey))
      {
        return aCandidate.Node;
      }
    }
    return -1;
  }

  //! Adds theKey, standing for theNode, as the newest key of its bucket.
  void Add(const KeyType& theKey, const int theNode)
  {
    if (mySize == 0 || mySize > myNbBuckets)
    {
      reSize(mySize);
    }
    if ((mySize & THE_CHUNK_MASK) == 0)
    {
      // Entries are constructed as they are added, not zero-filled first.
      void* aChunk = std::malloc(sizeof(Entry) * THE_CHUNK_SIZE);
      if (aChunk == nullptr)
      {
        throw std::bad_alloc();
      }
      myChunks.emplace_back(static_cast<Entry*>(aChunk));
    }
    const int anIndex = mySize++;
    int& aHead = myHeads.get()[Hasher::HashCode(theKey, myNbBuckets)];
    new (&entry(anIndex)) Entry{theKey, aHead, theNode};
    aHead = anIndex + 1;
  }

  //! Starts loading the head of bucket theBucket (1 to NbBuckets()) into the cache.
  void PrefetchBucket(const int theBucket) const
  {
    if (myHeads)
    {
      __builtin_prefetch(myHeads.get() + theBucket);
    }
  }

  int Extent() const { return mySize; }

  int NbBuckets() const { return myNbBuckets; }

private:
  struct Entry
  {
    KeyType Key;
    //! Next older entry of the bucket, plus one; 0 ends the chain.
    int Next;
    int Node;
  };

  static_assert(std::is_trivially_copyable<KeyType>::value && std::is_trivially_destructible<KeyType>::value,
                "entries are freed without destruction");
  static constexpr int THE_CHUNK_SIZE = 1 << 16;
  static constexpr int THE_CHUNK_MASK = THE_CHUNK_SIZE - 1;

  //! OCCT's table of map sizes, reached through its protected member.
  struct Primes : NCollection_BaseMap
  {
    Primes()
    : NCollection_BaseMap(1, Standard_True, Handle(NCollection_BaseAllocator)())
    {
    }
    int Next(const int theNb) const { return NextPrimeForMap(theNb); }
  };

  //! Frees what malloc or calloc gave; entries need no destruction.
  struct FreeMemory
  {
    void operator()(void* theData) const { std::free(theData); }
  };

  Entry& entry(const int theIndex) const { return myChunks[size_t(theIndex >> 16)].get()[theIndex & THE_CHUNK_MASK]; }

  void reSize(const int theNb)
  {
    int aNbBuckets = Primes().Next(theNb);
    if (aNbBuckets <= myNbBuckets)
    {
      if (myHeads)
      {
        return;
      }
      aNbBuckets = myNbBuckets;
    }
    // calloc: fresh pages come zeroed, so untouched buckets cost nothing.
    std::unique_ptr<int, FreeMemory> aHeads(static_cast<int*>(std::calloc(size_t(aNbBuckets) + 1, sizeof(int))));
    if (!aHeads)
    {
      throw std::bad_alloc();
    }
    if (myHeads)
    {
      for (int aBucket = 0; aBucket <= myNbBuckets; ++aBucket)
      {
        for (int anEntry = myHeads.get()[aBucket]; anEntry != 0;)
        {
          Entry& aMoved = entry(anEntry - 1);
          const int aNext = aMoved.Next;
          int& aHead = aHeads.get()[Hasher::HashCode(aMoved.Key, aNbBuckets)];
          aMoved.Next = aHead;
          aHead = anEntry;
          anEntry = aNext;
        }
      }
    }
    myHeads = std::move(aHeads);
    myNbBuckets = aNbBuckets;
  }

private:
  //! First entry of each bucket plus one, 0 for none; buckets 1 to myNbBuckets.
  std::unique_ptr<int, FreeMemory> myHeads;
  std::vector<std::unique_ptr<Entry, FreeMemory>> myChunks;
  int myNbBuckets = 1;
  int mySize = 0;
};

#endif
