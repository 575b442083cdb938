#pragma once

#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>

#include <initializer_list>

namespace TestShapes
{
  //! A compound of the given shapes, in order.
  inline TopoDS_Compound MakeCompound(std::initializer_list<TopoDS_Shape> theShapes)
  {
    TopoDS_Compound aComp;
    BRep_Builder aBuilder;
    aBuilder.MakeCompound(aComp);
    for (const TopoDS_Shape& aShape : theShapes)
    {
      aBuilder.Add(aComp, aShape);
    }
    return aComp;
  }
} // namespace TestShapes
