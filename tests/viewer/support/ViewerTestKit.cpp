#include "ViewerTestKit.h"
#include "common/TestShapes.h"

#include "document/CadDocumentExplorer.h"

#include <Aspect_DisplayConnection.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <Image_AlienPixMap.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <SelectBasics_PickResult.hxx>
#include <SelectMgr_SelectingVolumeManager.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ViewerTestKit
{
  opencascade::handle<V3d_Viewer> NewHeadlessViewer()
  {
    opencascade::handle<OpenGl_GraphicDriver> aDriver =
      new OpenGl_GraphicDriver(opencascade::handle<Aspect_DisplayConnection>(), false);
    return new V3d_Viewer(aDriver);
  }

  opencascade::handle<CadDocument> NewDocument() { return new CadDocument(CadDocument::CreateXCAFApp()); }

  TopoDS_Shape Box(double theSize, double theDeflection)
  {
    TopoDS_Shape aBox = BRepPrimAPI_MakeBox(theSize, theSize, theSize).Shape();
    if (theDeflection > 0.0)
    {
      BRepMesh_IncrementalMesh(aBox, theDeflection);
    }
    return aBox;
  }

  TopLoc_Location Translation(double theX, double theY, double theZ)
  {
    gp_Trsf aTrsf;
    aTrsf.SetTranslation(gp_Vec(theX, theY, theZ));
    return TopLoc_Location(aTrsf);
  }

  TopoDS_Shape Compound(std::initializer_list<TopoDS_Shape> theShapes) { return TestShapes::MakeCompound(theShapes); }

  TopoDS_Face PlainFace(int theNbTriangles, double theDeflection)
  {
    Handle(Poly_Triangulation) aTris = new Poly_Triangulation();
    if (theNbTriangles > 0)
    {
      aTris = new Poly_Triangulation(3, theNbTriangles, false);
      aTris->SetNode(1, gp_Pnt(0, 0, 0));
      aTris->SetNode(2, gp_Pnt(1, 0, 0));
      aTris->SetNode(3, gp_Pnt(0, 1, 0));
      for (int i = 1; i <= theNbTriangles; ++i)
      {
        aTris->SetTriangle(i, Poly_Triangle(1, 2, 3));
      }
    }
    aTris->Deflection(theDeflection);
    TopoDS_Face aFace;
    BRep_Builder().MakeFace(aFace, aTris);
    return aFace;
  }

  TDF_Label AddPart(const opencascade::handle<CadDocument>& theDoc, const TopoDS_Shape& theShape)
  {
    return theDoc->ShapeTool()->AddShape(theShape, false);
  }

  std::vector<CadDocumentNode> Leaves(const opencascade::handle<CadDocument>& theDoc)
  {
    TDF_LabelSequence aRoots;
    theDoc->ShapeTool()->GetFreeShapes(aRoots);
    std::vector<CadDocumentNode> aNodes;
    for (CadDocumentExplorer anExp(aRoots, false, theDoc->ColorTool(), theDoc->DefaultStyle()); anExp.More();
         anExp.Next())
    {
      aNodes.push_back(anExp.Current());
    }
    return aNodes;
  }

  opencascade::handle<CafShapeOwner> PartOwner(const opencascade::handle<CadDocument>& theDoc,
                                               const TDF_Label& theLabel)
  {
    for (const CadDocumentNode& aNode : Leaves(theDoc))
    {
      if (aNode.RefLabel == theLabel)
      {
        opencascade::handle<CafLabel> aLabel = new CafLabel();
        const TopoDS_Shape aShape = aLabel->Fill(aNode, new TCollection_HAsciiString(aNode.Id), theDoc->DefaultStyle());
        return CafShapeOwner::Create(aLabel, aShape);
      }
    }
    return opencascade::handle<CafShapeOwner>();
  }

  std::string TempPath(const std::string& theName)
  {
    return ::testing::TempDir() + "vmx_viewer_" + std::to_string(::getpid()) + "_" + theName;
  }

  bool WriteImage(const std::string& thePath, Image_Format theFormat)
  {
    Image_AlienPixMap anImage;
    if (!anImage.InitZero(theFormat, 4, 4))
    {
      return false;
    }
    for (Standard_Size aRow = 0; aRow < anImage.SizeY(); ++aRow)
    {
      for (Standard_Size aCol = 0; aCol < anImage.SizeX(); ++aCol)
      {
        anImage.SetPixelColor(int(aCol), int(aRow), Quantity_ColorRGBA(0.2f, 0.4f, 0.6f, 0.5f));
      }
    }
    return anImage.Save(TCollection_AsciiString(thePath.c_str()));
  }

  opencascade::handle<MeshData_Data> MakeMesh(std::initializer_list<std::array<float, 3>> theNodes,
                                              std::initializer_list<std::array<int, 4>> theElements,
                                              const opencascade::handle<MeshData_Data>& theMesh)
  {
    opencascade::handle<MeshData_Data> aMesh = theMesh.IsNull() ? new MeshData_Data() : theMesh;
    for (const std::array<float, 3>& aNode : theNodes)
    {
      aMesh->Nodes.Append(MeshData_Data::Vec3f(aNode[0], aNode[1], aNode[2]));
    }
    for (const std::array<int, 4>& anElem : theElements)
    {
      aMesh->Elements.Append(MeshData_Data::Vec4i(anElem[0], anElem[1], anElem[2], anElem[3]));
    }
    aMesh->SetPolyTriAsBoundingBox();
    return aMesh;
  }

  opencascade::handle<MeshData_VolumeData> HexColumn(int theNbHex)
  {
    opencascade::handle<MeshData_VolumeData> aMesh = new MeshData_VolumeData();
    for (int aLevel = 0; aLevel <= theNbHex; ++aLevel)
    {
      const float z = float(aLevel);
      aMesh->Nodes.Append(MeshData_Data::Vec3f(0.0f, 0.0f, z));
      aMesh->Nodes.Append(MeshData_Data::Vec3f(1.0f, 0.0f, z));
      aMesh->Nodes.Append(MeshData_Data::Vec3f(1.0f, 1.0f, z));
      aMesh->Nodes.Append(MeshData_Data::Vec3f(0.0f, 1.0f, z));
    }
    for (int aHex = 0; aHex < theNbHex; ++aHex)
    {
      MeshData_VolumeData::Hexahedron anElem;
      for (int i = 0; i < 8; ++i)
      {
        anElem[i] = 4 * aHex + i;
      }
      aMesh->Hexahedra.Append(anElem);
    }
    aMesh->SetPolyTriAsBoundingBox();
    return aMesh;
  }

  namespace
  {
    //! A volume mesh of the given nodes and one element over nodes 0..N-1.
    template <class Element>
    opencascade::handle<MeshData_VolumeData> oneElement(std::initializer_list<std::array<float, 3>> theNodes,
                                                        MeshData_DataVector<Element> MeshData_VolumeData::*theElements)
    {
      opencascade::handle<MeshData_VolumeData> aMesh = new MeshData_VolumeData();
      MakeMesh(theNodes, {}, aMesh);
      Element anElem;
      for (int i = 0; i < Element::NbNodes; ++i)
      {
        anElem[i] = i;
      }
      ((*aMesh).*theElements).Append(anElem);
      return aMesh;
    }
  }

  opencascade::handle<MeshData_VolumeData> Tetrahedron()
  {
    return oneElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, &MeshData_VolumeData::Tetrahedra);
  }

  opencascade::handle<MeshData_VolumeData> Pyramid()
  {
    return oneElement({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}}, &MeshData_VolumeData::Pyramids);
  }

  opencascade::handle<MeshData_VolumeData> Prism()
  {
    return oneElement({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, &MeshData_VolumeData::Prisms);
  }

  bool PickRay(const opencascade::handle<Select3D_SensitiveEntity>& theEntity, const gp_Ax1& theRay, double* theDepth)
  {
    SelectMgr_SelectingVolumeManager aMgr;
    aMgr.InitAxisSelectingVolume(theRay);
    aMgr.BuildSelectingVolume();
    SelectBasics_PickResult aResult;
    bool isHit = false;
    try
    {
      if (theEntity->HasInitLocation())
      {
        SelectMgr_SelectingVolumeManager aLocal =
          aMgr.ScaleAndTransform(1, theEntity->InvInitLocation(), opencascade::handle<SelectMgr_FrustumBuilder>());
        isHit = theEntity->Matches(aLocal, aResult);
      }
      else
      {
        isHit = theEntity->Matches(aMgr, aResult);
      }
    }
    catch (const Standard_Failure& theErr)
    {
      ADD_FAILURE() << "pick raised " << theErr.DynamicType()->Name() << ": " << theErr.GetMessageString();
      return false;
    }
    if (isHit && theDepth != nullptr)
    {
      *theDepth = aResult.Depth();
    }
    return isHit;
  }

  std::array<double, 3> Srgb(const Quantity_Color& theColor)
  {
    std::array<double, 3> aValues{};
    theColor.Values(aValues[0], aValues[1], aValues[2], Quantity_TOC_sRGB);
    return aValues;
  }
}
