#ifndef VMX_IMPORT_CADIMPORTMESH_H
#define VMX_IMPORT_CADIMPORTMESH_H

#include "import/CadImport.h"

#include <NCollection_DataMap.hxx>
#include <NCollection_Sequence.hxx>
#include <TDF_Label.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Shape.hxx>

//! Base of the mesh readers and their shared driver: Perform runs the
//! reader's own perform(), counts what it read, adds the result shapes to
//! the document with names and colours and sends a summary message.
class CadImportMesh : public CadImport
{
  DEFINE_STANDARD_RTTIEXT(CadImportMesh, CadImport)
public:
  //! Texts a reader binds to shapes of its result.
  struct NodeAttribs
  {
    TCollection_AsciiString Name; //!< name given to the shape's label
    TCollection_AsciiString Id;   //!< the reader's own id of the source node
  };

  //! A read cut short by the memory budget keeps its mesh from this many
  //! triangles and quads (or points of a point cloud) on.
  static constexpr int THE_MIN_PARTIAL_ELEMENTS = 100;

  CadImportMesh(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~CadImportMesh() override;

  using CadImport::Perform;

  //! The driver. Returns false, with nothing added to the document, when
  //! perform() failed (unless the memory budget cut it short after at least
  //! THE_MIN_PARTIAL_ELEMENTS surface elements), when the file yielded no
  //! sound node at all (then with a fail message of its own), or when the
  //! user broke off. Elements that use a node beyond
  //! MeshData_NodeFilter::MaxCoordinate() (or NaN) are left out, with one
  //! warning for the file. A point cloud, nodes without elements, is a mesh.
  bool Perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

  //! Shapes read by perform(), one per part.
  const NCollection_Sequence<TopoDS_Shape>& ResultShapes() const { return myResultShapes; }

  //! Unit factor that the reader applies itself while reading.
  double ScaleFactor() const { return myScaleFactor; }

protected:
  //! The reader proper: opens and reads the file and appends its result to
  //! myResultShapes (faces made by MeshData_Data::MakeFace, or compounds of
  //! them). Opens its progress scopes on theRange and polls user breaks
  //! through them; reports each failure with a fail message and returns
  //! false: the driver then adds nothing. A read that keeps data from a
  //! damaged file returns true after a warning that says what was lost.
  //! A read cut short by the memory budget, or by memory running out, sets
  //! myIsCutByMemory.
  virtual bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) = 0;

  //! Adds one shape below theParent (a null label: top level), names and
  //! colours it and recurses into its direct sub-shapes. False for a null
  //! shape or a label the shape tool refuses.
  bool addShapeToDocument(const TopoDS_Shape& theShape, const TDF_Label& theParent,
                          const TCollection_AsciiString& theName);

  //! Drops the elements and points whose nodes no view can hold, with one
  //! warning for the file saying how many.
  void removeUnsoundNodes(const TCollection_AsciiString& thePath);

protected:
  NCollection_Sequence<TopoDS_Shape> myResultShapes;
  //! True after construction; a reader that writes the XCAF document itself
  //! clears it in its constructor.
  bool myToAddToDocument;
  NCollection_DataMap<TopoDS_Shape, NodeAttribs, TopTools_ShapeMapHasher> myNodeAttribs;
  double myScaleFactor;
  //! Lines of a text file that the reader could not make sense of, named
  //! in the failure of a file that yields nothing; negative for readers
  //! that do not count lines.
  int64_t myNbLinesNotUnderstood;
  //! Set by a reader whose read the memory budget or a failed allocation
  //! cut short (after its message): the driver may keep what was read.
  bool myIsCutByMemory;
};

#endif
