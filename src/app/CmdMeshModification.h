#ifndef VMX_APP_CMDMESHMODIFICATION_H
#define VMX_APP_CMDMESHMODIFICATION_H

#include "app/CmdBase.h"
#include "mesh/MeshData_Data.h"

#include <TCollection_AsciiString.hxx>
#include <TDF_LabelMap.hxx>
#include <TopoDS_Face.hxx>

//! Frame of the commands that replace the triangulations of the faces of
//! the parts selected in the tree by modified meshes: it gathers the faces
//! (each shared face once), asks the subclass for each face's mesh in
//! parallel, passes the old mesh's material and name on, reports the change
//! of node and element counts and redraws the parts as meshes.
//!
//! The render thread draws from face triangulations and other commands read
//! them: the whole command holds the controller mutex, and refuses to run
//! while a background task (which fills the document) runs.
class CmdMeshModification : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdMeshModification, CmdBase)
public:
  //! Node and element counts of face triangulations.
  struct MeshSize
  {
    long long Nodes = 0;
    long long Elements = 0;
  };

  //! Adds the counts of one triangulation: the node and element vectors of
  //! a mesh, nodes and triangles of a plain triangulation; nothing for null.
  static void AddMeshSize(const opencascade::handle<Poly_Triangulation>& theTris, MeshSize& theSize);

  //! A mesh that can be drawn: nodes, and elements naming only those nodes.
  static bool IsDrawable(const MeshData_Data& theMesh);

protected:
  explicit CmdMeshModification(Corvisto* theController);

  //! 1 without a tree selection or while a task runs; else 0 (also when no
  //! face was modified). A fault of modifiedMesh is reported after the
  //! presentations were refreshed, and gives 1.
  CmdResult perform() override;

  //! The replacement mesh of one face (identity location, forward
  //! orientation), or null to leave it. Called from several threads at once
  //! for different faces: touch neither the context nor the controller.
  virtual opencascade::handle<MeshData_Data> modifiedMesh(const TopoDS_Face& theFace) = 0;

  //! Short name printed in the result message.
  virtual TCollection_AsciiString modificationName() const = 0;

private:
  class Functor;

  //! Redraws the parts of theLabels: mesh presentations in place, exact
  //! ones anew from their faces' meshes. Controller mutex held.
  void refreshPresentations(const TDF_LabelMap& theLabels);
};

DEFINE_STANDARD_HANDLE(CmdMeshModification, CmdBase)

#endif
