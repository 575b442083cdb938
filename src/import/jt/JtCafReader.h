#ifndef VMX_IMPORT_JTCAFREADER_H
#define VMX_IMPORT_JTCAFREADER_H

#include "import/jt/JtInterface.h"
#include "import/jt/JtSceneGraph.h"

#include <Message_ProgressScope.hxx>
#include <NCollection_DataMap.hxx>
#include <NCollection_Sequence.hxx>
#include <TDF_Label.hxx>
#include <TDocStd_Document.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>

#include <map>

class XCAFDoc_ShapeTool;

//! Reads a JT file into an XCAF document through the process-wide
//! JtModelSource: ReadFile parses it, Transfer writes a minimal assembly
//! (names, locations, colours) with one placeholder face per mesh, left for
//! a subclass to load, and one shape per primitive set (parseShapeSet).
//! One reader per file; not thread-safe.
class JtCafReader
{
public:
  //! Names and material bound to a shape of the result.
  struct ShapeAttribute
  {
    TCollection_AsciiString ShortName;
    TCollection_AsciiString FullName;
    Handle(JtMaterial) Material;
  };

  //! Geometry of a valid cylinder primitive, scaled.
  struct Cylinder
  {
    gp_Ax3 Position; //!< origin at the base point, Z along the axis
    double Height = 0.0;
    float BottomRadius = 0.0f;
    float TopRadius = 0.0f;
  };

  JtCafReader();
  virtual ~JtCafReader();

  JtCafReader(const JtCafReader&) = delete;
  JtCafReader& operator=(const JtCafReader&) = delete;

  //! ReadFile, then Transfer into the document. False when either fails.
  bool Perform(const Handle(TDocStd_Document)& theDoc, const TCollection_AsciiString& thePath,
               const Message_ProgressRange& theRange);

  //! Parses the file through the process-wide source. Without a source:
  //! the fail "JT import is not available: this build has no JT file reader".
  virtual bool ReadFile(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange);

  //! Writes the read model into the document.
  virtual bool Transfer(const Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theRange);

  //! Placeholder faces awaiting their meshes, each listed once.
  const NCollection_Sequence<TopoDS_Face>& Faces() const { return myFaces; }

  //! Shapes made from primitive sets.
  const NCollection_Sequence<TopoDS_Shape>& PrimitiveShapes() const { return myPrimitiveShapes; }

  const NCollection_DataMap<TopoDS_Shape, ShapeAttribute, TopTools_ShapeMapHasher>& ShapeAttributes() const
  {
    return myShapeAttribs;
  }

  //! Levels of detail of the model read; 0 before ReadFile.
  int NbTriangulationLods() const { return myModel.IsNull() ? 0 : myModel->NbLods; }

  //! Bytes the placed model may take (JtModelSource::ReadWithin); negative
  //! (the default): no limit.
  void SetModelBudget(int64_t theBytes) { myModelBudget = theBytes; }

  //! What the transferred model places, each face counted with the mesh it
  //! holds now (none before loading); a node placed n times counts n times.
  JtPlacedTotals PlacedTotals() const;

  //! Lengths are multiplied by this factor (1 by default).
  double UnitScale() const { return myUnitScale; }

  //! Reads a cylinder primitive; false when its values cannot make one
  //! (non-finite, zero axis, negative radius or both radii zero).
  static bool ReadCylinder(const JtPrimitiveSet& theSet, int theIndex, double theScale, Cylinder& theCylinder);

  //! Reads a sphere primitive; false when not finite or the radius is not positive.
  static bool ReadSphere(const JtPrimitiveSet& theSet, int theIndex, double theScale, gp_Pnt& theCentre,
                         float& theRadius);

protected:
  //! One shape for the primitive set, or theResult unchanged. The base makes
  //! exact solids; false when the set cannot be read.
  virtual bool parseShapeSet(TopoDS_Shape& theResult, const Handle(JtPrimitiveSetNode)& theNode);

  TCollection_AsciiString getNodeShortName(const Handle(JtShapeNode)& theNode) const;
  TCollection_AsciiString getNodeFullName(const Handle(JtShapeNode)& theNode) const;
  Handle(JtMaterial) getNodeMaterial(const Handle(JtShapeNode)& theNode) const;

  //! Loads the first late-loaded property of a primitive set node through
  //! the shared stream; null (after a warning) when it is no primitive set.
  Handle(JtPrimitiveSet) loadPrimitiveSet(const Handle(JtPrimitiveSetNode)& theNode);

  //! Releases the first late-loaded property of the node.
  static void releasePrimitiveSet(const Handle(JtPrimitiveSetNode)& theNode);

private:
  TDF_Label transferNode(const Handle(TDocStd_Document)& theDoc, XCAFDoc_ShapeTool& theShapeTool,
                         const Handle(JtModelNode)& theNode);
  TopoDS_Shape makePartShape(const Handle(JtModelNode)& theNode);
  void setNameAndColor(const Handle(TDocStd_Document)& theDoc, const TDF_Label& theLabel,
                       const Handle(JtModelNode)& theNode) const;
  TopLoc_Location scaledLocation(const gp_Trsf& theTrsf) const;
  JtPlacedTotals placedTotals(const Handle(JtModelNode)& theNode,
                              std::map<const JtModelNode*, JtPlacedTotals>& theKnown) const;

protected:
  Handle(JtModel) myModel;
  //! The stream of the reader's own thread (primitive sets).
  Handle(JtStream) myStream;
  NCollection_Sequence<TopoDS_Face> myFaces;
  NCollection_Sequence<TopoDS_Shape> myPrimitiveShapes;
  NCollection_DataMap<TopoDS_Shape, ShapeAttribute, TopTools_ShapeMapHasher> myShapeAttribs;
  //! Put before every message about the file's content.
  TCollection_AsciiString myMessagePrefix;
  //! The file read, as the user named it.
  TCollection_AsciiString myPath;
  double myUnitScale;
  int64_t myModelBudget = -1;

private:
  //! Labels of the nodes transferred so far: a node under several parents is one label.
  std::map<const JtModelNode*, TDF_Label> myNodeLabels;
  //! Faces made for placeholders: one placeholder, one face.
  std::map<const Poly_Triangulation*, TopoDS_Face> myPlaceholderFaces;
  //! The scope of the running Transfer, polled for the user's break.
  Message_ProgressScope* myTransferScope = nullptr;
  int myNbTransferred = 0;
  bool myIsBroken = false;
};

#endif
