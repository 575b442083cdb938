#ifndef VMX_IMPORT_JTREADER_H
#define VMX_IMPORT_JTREADER_H

#include "import/mesh/CadImportMesh.h"
#include "mesh/MeshData_MergeSmoothAngle.h"

//! Reader of JT files. The JT model source writes the assembly into the
//! document itself; the reader then loads the meshes of its faces in
//! parallel at the level of detail of "read.jt.lod0" and hands the faces to
//! the driver only to be counted.
class JtReader : public CadImportMesh
{
  DEFINE_STANDARD_RTTIEXT(JtReader, CadImportMesh)
public:
  JtReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat);

  ~JtReader() override;

  //! Declares "read.jt.lod0", "read.jt.prim2brep", "read.jt.primdedupl",
  //! "read.jt.unit" (family XJT) and "read.jt.smoothangle2" (family XSTL).
  //! Options declared already keep their values.
  static void StaticInit();

  int Lod() const { return myLod; }
  MeshData_MergeSmoothAngle SmoothAngle() const { return mySmoothAngle; }
  bool IsPrim2Brep() const { return myToPrim2Brep; }
  bool IsDeduplicate() const { return myToDeduplicate; }
  double LinearDeflection() const { return myLinDeflection; }
  double AngularDeflection() const { return myAngDeflection; }

protected:
  bool perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange) override;

private:
  bool performGuarded(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange);

private:
  double myLinDeflection;
  double myAngDeflection;
  int myLod;
  MeshData_MergeSmoothAngle mySmoothAngle;
  bool myToPrim2Brep;
  bool myToDeduplicate;
};

DEFINE_STANDARD_HANDLE(JtReader, CadImportMesh)

#endif
