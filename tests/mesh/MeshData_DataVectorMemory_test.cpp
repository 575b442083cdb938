// Memory running out while a mesh vector grows leaves a vector that still
// holds what it held, takes more later, and frees only its own blocks: the
// reader that ran short reports it and the program goes on.

#include "mesh/MeshData_DataVector.h"

#include <NCollection_BaseAllocator.hxx>
#include <Standard_OutOfMemory.hxx>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace
{
  //! Gives blocks followed by a tail of non-zero bytes (what lies past a
  //! table reads as garbage, as it does in a used heap), fails every
  //! allocation while asked to, and counts frees of blocks it never gave.
  class ShortAllocator : public NCollection_BaseAllocator
  {
  public:
    static constexpr size_t THE_TAIL = 4096;
    bool ToFail = false;
    int NbForeignFrees = 0;

    void* Allocate(const size_t theSize) override
    {
      if (ToFail)
      {
        throw Standard_OutOfMemory("no memory left");
      }
      void* aBlock = std::malloc(theSize + THE_TAIL);
      std::memset(static_cast<char*>(aBlock) + theSize, 0xAB, THE_TAIL);
      myGiven.insert(aBlock);
      return aBlock;
    }

    void Free(void* theBlock) override
    {
      if (theBlock == nullptr)
      {
        return;
      }
      if (myGiven.erase(theBlock) == 0)
      {
        ++NbForeignFrees; // freeing it would corrupt the heap
        return;
      }
      std::free(theBlock);
    }

    size_t NbHeld() const { return myGiven.size(); }

  private:
    std::set<void*> myGiven;
  };
}

TEST(MeshDataVectorMemory, FailedGrowthKeepsTheVectorWhole)
{
  // Blocks of four items: the fifth needs a second block and a larger table of blocks.
  struct Case
  {
    const char* name;
    int nbBefore;
  };
  for (const Case& aCase : {Case{"first block", 0}, Case{"table of blocks", 4}, Case{"later table", 12}})
  {
    SCOPED_TRACE(aCase.name);
    Handle(ShortAllocator) anAlloc = new ShortAllocator();
    {
      MeshData_DataVector<int> aVector(4, anAlloc);
      for (int anItem = 0; anItem < aCase.nbBefore; ++anItem)
      {
        aVector.Append(anItem);
      }
      anAlloc->ToFail = true;
      EXPECT_THROW(aVector.Append(-1), Standard_OutOfMemory);
      anAlloc->ToFail = false;
      EXPECT_EQ(aVector.Length(), aCase.nbBefore);

      for (int anItem = aCase.nbBefore; anItem < 100; ++anItem)
      {
        aVector.Append(anItem);
      }
      ASSERT_EQ(aVector.Length(), 100);
      for (int anItem = 0; anItem < 100; ++anItem)
      {
        EXPECT_EQ(aVector.Value(anItem), anItem);
      }
    }
    EXPECT_EQ(anAlloc->NbForeignFrees, 0);
    EXPECT_EQ(anAlloc->NbHeld(), 0u);
  }
}
