#ifndef VMX_VIEWER_CAFSHAPEPRSTOOLS_H
#define VMX_VIEWER_CAFSHAPEPRSTOOLS_H

#include "viewer/CafShapeOwner.h"

#include <Graphic3d_ArrayOfPrimitives.hxx>
#include <Graphic3d_Aspects.hxx>
#include <Prs3d_Presentation.hxx>

//! Helpers shared by the drawing and the picking halves of CafShapePrs.
namespace CafShapePrsTools
{
  inline bool isShown(const CafShapeOwner& theOwner)
  {
    return !theOwner.label.IsNull() && theOwner.label->Style.IsVisible();
  }

  //! A builder may size an array for nodes and then find no element to
  //! write (a mesh without elements): such an array draws nothing.
  inline bool isDrawable(const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    return !theArray.IsNull() && theArray->VertexNumber() > 0;
  }

  //! A new group drawing theArray with theAspect.
  inline void addGroup(const Handle(Prs3d_Presentation)& thePrs, const Handle(Graphic3d_Aspects)& theAspect,
                       const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    Handle(Graphic3d_Group) aGroup = thePrs->NewGroup();
    aGroup->SetGroupPrimitivesAspect(theAspect);
    aGroup->AddPrimitiveArray(theArray);
  }
}

#endif
