#include "import/jt/JtAssemblyShapes.h"

#include <BRep_Builder.hxx>
#include <TNaming_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>

int JtAssemblyShapes::AddLabel(const TDF_Label& theLabel, const TopoDS_Shape& theShape)
{
  LabelShapes aLabel;
  aLabel.Label = theLabel;
  aLabel.Shape = theShape;
  myLabels.push_back(std::move(aLabel));
  return int(myLabels.size()) - 1;
}

void JtAssemblyShapes::AddComponent(int theAssembly, int theReferred, const TopLoc_Location& theLoc)
{
  myLabels[size_t(theAssembly)].Components.push_back({theReferred, theLoc});
  myLabels[size_t(theReferred)].IsReferred = true;
}

void JtAssemblyShapes::Update()
{
  for (LabelShapes& aLabel : myLabels)
  {
    if (!aLabel.IsReferred)
    {
      update(aLabel);
    }
  }
}

const TopoDS_Shape& JtAssemblyShapes::shapeOf(LabelShapes& theLabel) const
{
  if (theLabel.Shape.IsNull())
  {
    XCAFDoc_ShapeTool::GetShape(theLabel.Label, theLabel.Shape);
  }
  return theLabel.Shape;
}

void JtAssemblyShapes::update(LabelShapes& theAssembly)
{
  // A label without components is no assembly; one being updated closes a
  // cycle, which keeps the compound it has.
  if (theAssembly.Components.empty() || theAssembly.State != 0)
  {
    return;
  }
  theAssembly.State = 1;
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  for (const Component& aComponent : theAssembly.Components)
  {
    LabelShapes& aReferred = myLabels[size_t(aComponent.Referred)];
    TopoDS_Shape aShape;
    if (!aReferred.Components.empty())
    {
      // As OCCT places a sub-assembly: its new compound at the component's place.
      update(aReferred);
      aShape = shapeOf(aReferred);
      aShape.Location(aComponent.Location, false);
    }
    else
    {
      // A part as the component's label gives it: moved by the component's place.
      aShape = shapeOf(aReferred).Moved(aComponent.Location, false);
    }
    aBuilder.Add(aCompound, aShape);
  }
  TNaming_Builder(theAssembly.Label).Generated(aCompound);
  theAssembly.Shape = aCompound;
  theAssembly.State = 2;
}
