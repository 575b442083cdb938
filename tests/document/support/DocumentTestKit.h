#ifndef VMX_TESTS_DOCUMENT_DOCUMENTTESTKIT_H
#define VMX_TESTS_DOCUMENT_DOCUMENTTESTKIT_H

#include "document/CadDocument.h"

#include <TDF_Label.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <initializer_list>
#include <string>

namespace DocumentTestKit
{
  //! A CadDocument on a fresh application.
  opencascade::handle<CadDocument> NewDocument();

  //! A translation location.
  TopLoc_Location Translation(double theX, double theY, double theZ);

  //! An axis-aligned box solid.
  TopoDS_Shape Box(double theSize);

  //! A one-triangle mesh.
  opencascade::handle<MeshData_Data> TriangleMesh();

  //! A compound of the given shapes.
  TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> theShapes);

  //! A face carrying the given mesh, or a new TriangleMesh().
  TopoDS_Face MeshFace(const opencascade::handle<MeshData_Data>& theMesh = opencascade::handle<MeshData_Data>());

  //! A top-level simple shape (no assembly expansion).
  TDF_Label AddPart(const opencascade::handle<CadDocument>& theDoc, const TopoDS_Shape& theShape);

  //! A new empty top-level assembly.
  TDF_Label AddAssembly(const opencascade::handle<CadDocument>& theDoc);

  //! TDF entry text of a label.
  std::string Entry(const TDF_Label& theLabel);

  //! Two-level assembly with a shared part:
  //!   Root (assembly) -> RootSub  (instance of Sub, at LocRootSub)
  //!                   -> RootPart (instance of Part, at LocRootPart)
  //!   Sub  (assembly) -> SubPart  (instance of Part, at LocSubPart)
  //!                   -> SubOther (instance of Other, at LocSubOther)
  //! with no colours; tests add what they need.
  struct Assembly
  {
    opencascade::handle<CadDocument> Doc;
    TDF_Label Part, Other, Sub, Root;
    TDF_Label SubPart, SubOther, RootSub, RootPart;
    TopLoc_Location LocSubPart, LocSubOther, LocRootSub, LocRootPart;
  };
  Assembly MakeAssembly();
}

#endif
