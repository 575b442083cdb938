#ifndef VMX_MESHPRS_MESHPRSARRAYS_H
#define VMX_MESHPRS_MESHPRSARRAYS_H

#include <Graphic3d_ArrayOfPrimitives.hxx>
#include <Standard_OutOfMemory.hxx>

#include <new>
#include <type_traits>

// Every presentation array of the viewer is made here. OCCT's array
// constructors do not throw when their buffers cannot be allocated: the array
// comes back without attributes and the first vertex written dereferences
// null. Such an array is dropped and the user is told, once per array. So is
// an array the graphic driver would have no room to copy (MemoryHeadroom):
// the driver fails where nothing can catch it.
class MeshPrsArrays
{
public:
  // A new array for theNbVertices vertices and theNbEdges indices, or null
  // after one Fail message "Not enough memory to display <theWhat>
  // (<theCount> <theUnit>)" through the default messenger: when the buffers
  // cannot be allocated, or the driver would have no room for their copy.
  template <class Array>
  static opencascade::handle<Array> Allocate(const char* theWhat, Standard_Size theCount, const char* theUnit,
                                             int theNbVertices, int theNbEdges, Graphic3d_ArrayFlags theFlags)
  {
    opencascade::handle<Array> anArray;
    if (!takeFailure())
    {
      try
      {
        if constexpr (std::is_constructible<Array, int, int, Graphic3d_ArrayFlags>::value)
        {
          anArray = new Array(theNbVertices, theNbEdges, theFlags);
        }
        else
        {
          anArray = new Array(theNbVertices, theFlags);
        }
      }
      catch (const Standard_OutOfMemory&)
      {
        anArray.Nullify();
      }
      catch (const std::bad_alloc&)
      {
        anArray.Nullify();
      }
    }
    if (anArray.IsNull() || !IsAllocated(*anArray, theNbVertices, theNbEdges) || !isUploadable(*anArray))
    {
      anArray.Nullify();
      ReportNoMemory(theWhat, theCount, theUnit);
      return opencascade::handle<Array>();
    }
    return anArray;
  }

  // Whether theArray got buffers for at least theNbVertices vertices and,
  // when theNbEdges is positive, that many indices.
  static bool IsAllocated(const Graphic3d_ArrayOfPrimitives& theArray, int theNbVertices, int theNbEdges);

  // Sends the Fail message of Allocate.
  static void ReportNoMemory(const char* theWhat, Standard_Size theCount, const char* theUnit);

  // Test hook: after theSkipped more allocations (on any thread) succeed, the
  // next theCount fail as if memory had run out; a count of 0 ends it.
  static void FailNextAllocations(int theCount, int theSkipped = 0);

  // Allocations the hook will still fail.
  static int PendingFailures();

private:
  MeshPrsArrays() = delete;

  // Consumes one failure of the hook; false when none is pending.
  static bool takeFailure();

  // Whether the driver's copy of theArray still leaves it its working
  // reserve; counts the array as built for the driver when it does.
  static bool isUploadable(const Graphic3d_ArrayOfPrimitives& theArray);
};

#endif
