#ifndef VMX_MESHPRS_MESHPRSBLOCKVIEW_H
#define VMX_MESHPRS_MESHPRSBLOCKVIEW_H

#include "mesh/MeshData_DataVector.h"

#include <vector>

// Random access into a mesh block vector without a division per item: the
// block addresses are taken once and the common power-of-two block size (or a
// single block) turns the index split into a shift and a mask.
//
// The view sees the items present when it was made; the vector must not be
// cleared while the view is used (blocks never move while the vector grows).
template <class T> class MeshPrsBlockView
{
public:
  MeshPrsBlockView() = default;

  explicit MeshPrsBlockView(const MeshData_DataVector<T>& theVec)
  : myLength(theVec.Length())
  {
    if (myLength < 1)
    {
      return;
    }
    const int aBlockSize = theVec.BlockSize();
    if (myLength <= aBlockSize)
    {
      myShift = 31; // any valid index is in block 0
      myMask = 0x7fffffff;
      myBlocks.push_back(&theVec.Value(0));
      return;
    }
    myBlockSize = aBlockSize;
    if ((aBlockSize & (aBlockSize - 1)) == 0)
    {
      myShift = 0;
      while ((1 << myShift) < aBlockSize)
      {
        ++myShift;
      }
      myMask = aBlockSize - 1;
    }
    for (int aFirst = 0; aFirst < myLength; aFirst += aBlockSize)
    {
      myBlocks.push_back(&theVec.Value(aFirst));
    }
  }

  int Length() const { return myLength; }

  // Whether theIndex addresses an item of the view.
  bool Contains(int theIndex) const { return unsigned(theIndex) < unsigned(myLength); }

  // The item at theIndex, which must satisfy Contains().
  const T& operator()(int theIndex) const
  {
    if (myShift >= 0)
    {
      return myBlocks[size_t(theIndex >> myShift)][theIndex & myMask];
    }
    return myBlocks[size_t(theIndex / myBlockSize)][theIndex % myBlockSize];
  }

private:
  std::vector<const T*> myBlocks;
  int myLength = 0;
  int myBlockSize = 0;
  int myShift = -1; // -1: block size is not a power of two
  int myMask = 0;
};

#endif
