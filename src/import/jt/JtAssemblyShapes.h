#ifndef VMX_IMPORT_JTASSEMBLYSHAPES_H
#define VMX_IMPORT_JTASSEMBLYSHAPES_H

#include <TDF_Label.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

//! The compounds of the assemblies a JT transfer writes, each made once
//! from what the transfer told: the labels it made at the top of the
//! shapes, the shape of each part, and the components in the order they
//! were added. Into a document that held no shape before, Update stores
//! what XCAFDoc_ShapeTool::UpdateAssemblies would, in the same order, but
//! without looking every component's shape up in the document again.
class JtAssemblyShapes
{
public:
  //! A label made at the top of the shapes, in the order of making; the
  //! shape it holds, or a null one when the label is to be read (NewShape).
  //! Returns its index.
  int AddLabel(const TDF_Label& theLabel, const TopoDS_Shape& theShape);

  const TDF_Label& Label(int theIndex) const { return myLabels[size_t(theIndex)].Label; }

  //! The component added to assembly theAssembly (XCAFDoc_ShapeTool::AddComponent),
  //! referring to label theReferred placed at theLoc.
  void AddComponent(int theAssembly, int theReferred, const TopLoc_Location& theLoc);

  //! Stores each assembly's compound of its components' placed shapes, the
  //! assemblies reached from the labels no component refers to, in the order
  //! of those labels, each sub-assembly before the assemblies that use it.
  void Update();

private:
  struct Component
  {
    int Referred;
    TopLoc_Location Location;
  };

  struct LabelShapes
  {
    TDF_Label Label;
    TopoDS_Shape Shape;
    std::vector<Component> Components;
    bool IsReferred = false;
    int State = 0; //!< 0 not updated, 1 updating, 2 updated
  };

  //! The label's shape, read once when the transfer did not give it.
  const TopoDS_Shape& shapeOf(LabelShapes& theLabel) const;
  void update(LabelShapes& theAssembly);

private:
  std::vector<LabelShapes> myLabels;
};

#endif
