#ifndef VMX_TESTS_VIEWER_PRSINSPECT_H
#define VMX_TESTS_VIEWER_PRSINSPECT_H

#include <Graphic3d_Aspects.hxx>
#include <Graphic3d_TypeOfPrimitiveArray.hxx>
#include <Prs3d_Presentation.hxx>
#include <PrsMgr_PresentableObject.hxx>

#include <vector>

//! What the presentations of an object hold, read back from the OpenGL
//! driver's groups (which exist without a display).
namespace PrsInspect
{
  struct Array
  {
    Graphic3d_TypeOfPrimitiveArray Type = Graphic3d_TOPA_UNDEFINED;
    int NbVertices = 0;
    int NbIndices = 0;
    bool HasNormals = false;
    bool HasColors = false;
    bool HasTexels = false;
    opencascade::handle<Graphic3d_Aspects> Aspect; //!< aspect in force for this array
  };

  struct Group
  {
    bool Closed = false;
    opencascade::handle<Graphic3d_Aspects> Aspect; //!< the group's own aspect
    std::vector<Array> Arrays;

    //! Arrays of one kind.
    int Count(Graphic3d_TypeOfPrimitiveArray theType) const;
  };

  //! The groups of one presentation.
  std::vector<Group> Groups(const opencascade::handle<Prs3d_Presentation>& thePrs);

  //! The groups of the object's presentation in theMode; empty when that mode
  //! was not computed.
  std::vector<Group> Groups(PrsMgr_PresentableObject& theObject, int theMode);

  //! Arrays of one kind over all groups.
  int Count(const std::vector<Group>& theGroups, Graphic3d_TypeOfPrimitiveArray theType);
}

#endif
