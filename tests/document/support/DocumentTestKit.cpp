#include "DocumentTestKit.h"
#include "common/TestShapes.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <TDF_Tool.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

namespace DocumentTestKit
{
  opencascade::handle<CadDocument> NewDocument() { return new CadDocument(CadDocument::CreateXCAFApp()); }

  TopLoc_Location Translation(double theX, double theY, double theZ)
  {
    gp_Trsf aTrsf;
    aTrsf.SetTranslation(gp_Vec(theX, theY, theZ));
    return TopLoc_Location(aTrsf);
  }

  TopoDS_Shape Box(double theSize) { return BRepPrimAPI_MakeBox(theSize, theSize, theSize).Shape(); }

  opencascade::handle<MeshData_Data> TriangleMesh()
  {
    opencascade::handle<MeshData_Data> aMesh = new MeshData_Data();
    aMesh->Nodes.Append(MeshData_Data::Vec3f(0.0f, 0.0f, 0.0f));
    aMesh->Nodes.Append(MeshData_Data::Vec3f(1.0f, 0.0f, 0.0f));
    aMesh->Nodes.Append(MeshData_Data::Vec3f(0.0f, 1.0f, 0.0f));
    aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 2, -1));
    return aMesh;
  }

  TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> theShapes) { return TestShapes::MakeCompound(theShapes); }

  TopoDS_Face MeshFace(const opencascade::handle<MeshData_Data>& theMesh)
  {
    return MeshData_Data::MakeFace(theMesh.IsNull() ? TriangleMesh() : theMesh);
  }

  TDF_Label AddPart(const opencascade::handle<CadDocument>& theDoc, const TopoDS_Shape& theShape)
  {
    return theDoc->ShapeTool()->AddShape(theShape, false);
  }

  TDF_Label AddAssembly(const opencascade::handle<CadDocument>& theDoc) { return theDoc->ShapeTool()->NewShape(); }

  std::string Entry(const TDF_Label& theLabel)
  {
    TCollection_AsciiString anEntry;
    TDF_Tool::Entry(theLabel, anEntry);
    return anEntry.ToCString();
  }

  Assembly MakeAssembly()
  {
    Assembly anAsm;
    anAsm.Doc = NewDocument();
    const opencascade::handle<XCAFDoc_ShapeTool> aTool = anAsm.Doc->ShapeTool();
    anAsm.Part = AddPart(anAsm.Doc, Box(1.0));
    anAsm.Other = AddPart(anAsm.Doc, Box(2.0));
    anAsm.Sub = AddAssembly(anAsm.Doc);
    anAsm.Root = AddAssembly(anAsm.Doc);

    anAsm.LocSubPart = Translation(1, 0, 0);
    anAsm.LocSubOther = Translation(0, 2, 0);
    anAsm.LocRootSub = Translation(0, 0, 10);
    anAsm.LocRootPart = Translation(-5, 0, 0);
    anAsm.SubPart = aTool->AddComponent(anAsm.Sub, anAsm.Part, anAsm.LocSubPart);
    anAsm.SubOther = aTool->AddComponent(anAsm.Sub, anAsm.Other, anAsm.LocSubOther);
    anAsm.RootSub = aTool->AddComponent(anAsm.Root, anAsm.Sub, anAsm.LocRootSub);
    anAsm.RootPart = aTool->AddComponent(anAsm.Root, anAsm.Part, anAsm.LocRootPart);
    aTool->UpdateAssemblies();
    return anAsm;
  }
}
