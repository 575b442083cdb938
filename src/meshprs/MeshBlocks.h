#ifndef VMX_MESHPRS_MESHBLOCKS_H
#define VMX_MESHPRS_MESHBLOCKS_H

#include <OSD_Parallel.hxx>

#include <algorithm>

// Parallel passes over the items of a mesh (nodes, elements, picking
// primitives), cut into blocks of a fixed size.
namespace MeshBlocks
{
  // Items per block: large enough that a block's work dwarfs handing it to a
  // thread, small enough to balance 8 threads on 1 M items.
  constexpr int THE_SIZE = 1 << 15;

  // Calls theBody(first, last) over [0, theCount) in blocks, on several threads
  // when there is more than one block. Bodies flag bad input rather than throw,
  // so that the caller throws on its own thread.
  template <class Body> void For(int theCount, const Body& theBody)
  {
    const int aNbBlocks = (theCount + THE_SIZE - 1) / THE_SIZE;
    if (aNbBlocks <= 1)
    {
      if (theCount > 0)
      {
        theBody(0, theCount);
      }
      return;
    }
    OSD_Parallel::For(0, aNbBlocks,
                      [&](int theBlock)
                      {
                        const int aFirst = theBlock * THE_SIZE;
                        theBody(aFirst, std::min(theCount, aFirst + THE_SIZE));
                      });
  }
}

#endif
