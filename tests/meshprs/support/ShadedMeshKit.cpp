#include "ShadedMeshKit.h"

#include "ArrayTools.h"
#include "PickTools.h"

#include <BRep_Builder.hxx>
#include <TopoDS_Face.hxx>

#include <gtest/gtest.h>

#include <cmath>

using namespace ArrayTools;

namespace ShadedMeshKit
{
  Handle(MeshData_Data) quadMesh()
  {
    Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2, 3}});
    for (int aNode = 0; aNode < 4; ++aNode)
    {
      aMesh->Normals.Append(Graphic3d_Vec3(0.0f, 0.0f, 1.0f));
    }
    return aMesh;
  }

  Handle(Poly_Triangulation) quadTriangulation()
  {
    Handle(Poly_Triangulation) aTris = new Poly_Triangulation(4, 2, false, true);
    const gp_Pnt aNodes[4] = {gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0), gp_Pnt(1, 1, 0), gp_Pnt(0, 1, 0)};
    for (int aNode = 1; aNode <= 4; ++aNode)
    {
      aTris->SetNode(aNode, aNodes[aNode - 1]);
      aTris->SetNormal(aNode, gp_Vec3f(0.0f, 0.0f, 1.0f));
    }
    aTris->SetTriangle(1, Poly_Triangle(1, 2, 3));
    aTris->SetTriangle(2, Poly_Triangle(1, 3, 4));
    return aTris;
  }

  Handle(MeshData_VolumeData) tetraMesh()
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (const Graphic3d_Vec3& aNode :
         {Graphic3d_Vec3(0, 0, 0), Graphic3d_Vec3(1, 0, 0), Graphic3d_Vec3(0, 1, 0), Graphic3d_Vec3(0, 0, 1)})
    {
      aMesh->Nodes.Append(aNode);
      aMesh->Normals.Append(Graphic3d_Vec3(0.0f, 0.0f, 1.0f));
    }
    MeshData_VolumeData::Tetrahedron aTetra;
    for (int aCorner = 0; aCorner < 4; ++aCorner)
    {
      aTetra[aCorner] = aCorner;
    }
    aMesh->Tetrahedra.Append(aTetra);
    return aMesh;
  }

  Handle(MeshData_VolumeData) hexaMesh(int theNbHexa)
  {
    Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
    for (int aHexa = 0; aHexa < theNbHexa; ++aHexa)
    {
      const float x = float(2 * aHexa);
      const int aFirst = aMesh->Nodes.Length();
      for (const Graphic3d_Vec3& aNode :
           {Graphic3d_Vec3(x, 0, 0), Graphic3d_Vec3(x + 1, 0, 0), Graphic3d_Vec3(x + 1, 1, 0), Graphic3d_Vec3(x, 1, 0),
            Graphic3d_Vec3(x, 0, 1), Graphic3d_Vec3(x + 1, 0, 1), Graphic3d_Vec3(x + 1, 1, 1), Graphic3d_Vec3(x, 1, 1)})
      {
        aMesh->Nodes.Append(aNode);
      }
      MeshData_VolumeData::Hexahedron aHex;
      for (int aCorner = 0; aCorner < 8; ++aCorner)
      {
        aHex[aCorner] = aFirst + aCorner;
      }
      aMesh->Hexahedra.Append(aHex);
    }
    return aMesh;
  }

  std::vector<gp_Pnt> placedNodes(const std::vector<gp_Pnt>& theNodes, const gp_Trsf& theTrsf)
  {
    std::vector<gp_Pnt> aResult;
    for (const gp_Pnt& aNode : theNodes)
    {
      aResult.push_back(aNode.Transformed(theTrsf));
    }
    return aResult;
  }

  TopoDS_Shape bareFace()
  {
    TopoDS_Face aFace;
    BRep_Builder().MakeFace(aFace);
    return aFace;
  }

  MeshPrsBuilder::PrsProperties smooth() { return MeshPrsBuilder::PrsProperties(); }

  MeshPrsBuilder::PrsProperties flat()
  {
    MeshPrsBuilder::PrsProperties aProps;
    aProps.IsSmooth = false;
    return aProps;
  }

  Handle(MeshData_ScalarProperty) addProperty(const Handle(MeshData_Data)& theMesh, const char* theName, int theKind,
                                              std::initializer_list<float> theValues)
  {
    Handle(MeshData_ScalarProperty) aProp = new MeshData_ScalarProperty(theName, theKind);
    for (float aValue : theValues)
    {
      aProp->AddValue(aValue);
    }
    (theKind == MeshData_Property::Kind_Element ? theMesh->ElementProperties : theMesh->NodeProperties).Append(aProp);
    return aProp;
  }

  float colourScaleU(double theValue, double theMin, double theMax, int theNbColors)
  {
    return float(((theValue - theMin) / (theMax - theMin) * (theNbColors - 1) + 0.5) / theNbColors);
  }

  void expectTexel(const Graphic3d_Vec2& theActual, float theU, float theV)
  {
    EXPECT_NEAR(theActual.x(), theU, 1e-6f);
    EXPECT_NEAR(theActual.y(), theV, 1e-6f);
  }

  Handle(MeshData_Data) wavyGrid(int theSize)
  {
    Handle(MeshData_Data) aMesh = new MeshData_Data();
    for (int aRow = 0; aRow <= theSize; ++aRow)
    {
      for (int aCol = 0; aCol <= theSize; ++aCol)
      {
        aMesh->Nodes.Append(MeshData_Data::Vec3f(float(aCol), float(aRow), std::sin(0.1f * float(aCol * aRow))));
      }
    }
    for (int aRow = 0; aRow < theSize; ++aRow)
    {
      for (int aCol = 0; aCol < theSize; ++aCol)
      {
        const int aNode = aRow * (theSize + 1) + aCol;
        const int aCorners[4] = {aNode, aNode + 1, aNode + theSize + 2, aNode + theSize + 1};
        if ((aRow * theSize + aCol) % 3 == 0)
        {
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[1], aCorners[2], aCorners[3]));
        }
        else
        {
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[1], aCorners[2], -1));
          aMesh->Elements.Append(MeshData_Data::Vec4i(aCorners[0], aCorners[2], aCorners[3], -1));
        }
      }
    }
    return aMesh;
  }

  void expectFull(const Handle(Graphic3d_ArrayOfPrimitives)& theArray)
  {
    ASSERT_FALSE(theArray.IsNull());
    EXPECT_EQ(theArray->VertexNumber(), theArray->VertexNumberAllocated());
    EXPECT_EQ(std::max(theArray->EdgeNumber(), 0), theArray->EdgeNumberAllocated());
  }
} // namespace ShadedMeshKit
