#include "mesh/MeshData_VolumeData.h"

#include <BRep_Tool.hxx>
#include <Standard_OutOfRange.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Face.hxx>

#include "support/MeshTestPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace
{
  typedef NCollection_Vec4<int> Vec4i;
  typedef MeshData_Data::Vec3f Vec3f;

  //! Signed volume of the tetrahedron (apex, triangle): positive when the
  //! triangle winds counter-clockwise seen from outside, the apex inside.
  double signedVolume(const MeshData_Data& theMesh, const Vec4i& theTri, const Vec3f& theApex)
  {
    const Vec3f a = theMesh.Nodes.Value(theTri[0]) - theApex;
    const Vec3f b = theMesh.Nodes.Value(theTri[1]) - theApex;
    const Vec3f c = theMesh.Nodes.Value(theTri[2]) - theApex;
    return Vec3f::Cross(a, b).Dot(c) / 6.0;
  }

  template <int N> MeshData_VolumeData::VolumeElementT<N> element(std::initializer_list<int> theNodes)
  {
    MeshData_VolumeData::VolumeElementT<N> anElem;
    int i = 0;
    for (int aNode : theNodes)
    {
      anElem[i++] = aNode;
    }
    return anElem;
  }
}

TEST(MeshData_VolumeData, ElementFaceTablesAndAddressing)
{
  struct Case
  {
    const char* Name;
    int NbNodes, NbFaces;
    std::vector<Vec4i> Faces;
  };
  const Case aCases[] = {
    {"tetrahedron", 4, 4, {Vec4i(0, 2, 1, -1), Vec4i(0, 1, 3, -1), Vec4i(1, 2, 3, -1), Vec4i(0, 3, 2, -1)}},
    {"pyramid",
     5,
     5,
     {Vec4i(0, 1, 4, -1), Vec4i(4, 1, 2, -1), Vec4i(4, 2, 3, -1), Vec4i(4, 3, 0, -1), Vec4i(0, 1, 2, 3)}},
    {"prism", 6, 5, {Vec4i(1, 4, 5, 2), Vec4i(2, 5, 3, 0), Vec4i(0, 3, 4, 1), Vec4i(4, 3, 5, -1), Vec4i(0, 1, 2, -1)}},
    {"hexahedron",
     8,
     6,
     {Vec4i(0, 4, 7, 3), Vec4i(4, 5, 6, 7), Vec4i(5, 1, 2, 6), Vec4i(1, 0, 3, 2), Vec4i(7, 6, 2, 3),
      Vec4i(0, 1, 5, 4)}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    ASSERT_EQ(int(aCase.Faces.size()), aCase.NbFaces);
    for (int f = 0; f < aCase.NbFaces; ++f)
    {
      EXPECT_EQ(MeshData_VolumeData::FacePositions(aCase.NbNodes, f), aCase.Faces[f]) << "face " << f;
    }
    EXPECT_THROW(MeshData_VolumeData::FacePositions(aCase.NbNodes, aCase.NbFaces), Standard_OutOfRange);
    EXPECT_THROW(MeshData_VolumeData::FacePositions(aCase.NbNodes, -1), Standard_OutOfRange);
  }
  EXPECT_THROW(MeshData_VolumeData::FacePositions(7, 0), Standard_OutOfRange);
  EXPECT_EQ(MeshData_VolumeData::Tetrahedron::NbFaces, 4);
  EXPECT_EQ(MeshData_VolumeData::Pyramid::NbFaces, 5);
  EXPECT_EQ(MeshData_VolumeData::Prism::NbFaces, 5);
  EXPECT_EQ(MeshData_VolumeData::Hexahedron::NbFaces, 6);

  // Single index e * F + f: face 7 of the pyramids is face 2 of the second one.
  MeshData_VolumeData aMesh;
  aMesh.Pyramids.Append(element<5>({0, 1, 2, 3, 4}));
  aMesh.Pyramids.Append(element<5>({10, 11, 12, 13, 14}));
  EXPECT_EQ(MeshData_VolumeData::ElementFace(aMesh.Pyramids, 7), Vec4i(14, 12, 13, -1));
  EXPECT_EQ(MeshData_VolumeData::ElementFace(aMesh.Pyramids, 9), Vec4i(10, 11, 12, 13));
  EXPECT_THROW(MeshData_VolumeData::ElementFace(aMesh.Pyramids, 10), Standard_OutOfRange);
  aMesh.Hexahedra.Append(element<8>({0, 1, 2, 3, 4, 5, 6, 7}));
  aMesh.Hexahedra.Append(element<8>({20, 21, 22, 23, 24, 25, 26, 27}));
  EXPECT_EQ(MeshData_VolumeData::ElementFace(aMesh.Hexahedra, 6 + 4), Vec4i(27, 26, 22, 23));
  aMesh.Prisms.Append(element<6>({30, 31, 32, 33, 34, 35}));
  EXPECT_EQ(MeshData_VolumeData::ElementFace(aMesh.Prisms, 3), Vec4i(34, 33, 35, -1));

  const MeshData_VolumeData::VolumeElementT<6> aZero;
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(aZero[i], 0);
  }
  const MeshData_VolumeData::IndexedElement anIndexed;
  EXPECT_EQ(anIndexed.Type, 1);
  EXPECT_EQ(anIndexed.Index, 0);
  EXPECT_EQ(sizeof(MeshData_VolumeData::IndexedElement), 8u);
}

TEST(MeshData_VolumeData, FaceTablesWindOutward)
{
  // Unit hexahedron, bottom 0-1-2-3 counter-clockwise seen from above, top 4-7.
  // A positively oriented element has all its faces wound outward.
  MeshData_VolumeData aMesh;
  const Vec3f aCube[8] = {Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(1, 1, 0), Vec3f(0, 1, 0),
                          Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(1, 1, 1), Vec3f(0, 1, 1)};
  for (const Vec3f& aNode : aCube)
  {
    aMesh.Nodes.Append(aNode);
  }
  aMesh.Nodes.Append(Vec3f(0.5f, 0.5f, 1)); // 8: pyramid apex
  aMesh.Tetrahedra.Append(element<4>({0, 1, 3, 4}));
  aMesh.Pyramids.Append(element<5>({0, 1, 2, 3, 8}));
  // A positive prism has (0, 1, 2) clockwise seen from (3, 4, 5).
  aMesh.Prisms.Append(element<6>({0, 3, 1, 4, 7, 5}));
  aMesh.Hexahedra.Append(element<8>({0, 1, 2, 3, 4, 5, 6, 7}));

  auto checkOutward = [&](const Vec4i& theFace, const Vec3f& theInside)
  {
    EXPECT_GT(signedVolume(aMesh, theFace, theInside), 0.0) << theFace[0] << theFace[1] << theFace[2];
    if (theFace[3] != -1)
    {
      EXPECT_GT(signedVolume(aMesh, Vec4i(theFace[0], theFace[2], theFace[3], -1), theInside), 0.0);
    }
  };
  for (int f = 0; f < 4; ++f)
  {
    checkOutward(MeshData_VolumeData::ElementFace(aMesh.Tetrahedra, f), Vec3f(0.2f, 0.2f, 0.2f));
  }
  // The pyramid's sides wind outward; its base quad (0, 1, 2, 3) winds the
  // other way, as the shared presentation tables have it.
  for (int f = 0; f < 4; ++f)
  {
    checkOutward(MeshData_VolumeData::ElementFace(aMesh.Pyramids, f), Vec3f(0.5f, 0.5f, 0.3f));
  }
  for (int f = 0; f < 5; ++f)
  {
    checkOutward(MeshData_VolumeData::ElementFace(aMesh.Prisms, f), Vec3f(0.3f, 0.3f, 0.5f));
  }
  for (int f = 0; f < 6; ++f)
  {
    checkOutward(MeshData_VolumeData::ElementFace(aMesh.Hexahedra, f), Vec3f(0.5f, 0.5f, 0.5f));
  }
}

TEST(MeshData_VolumeData, ReconstructSurfaceKeepsBoundaryFacesOutward)
{
  MeshData_VolumeData aMesh;
  aMesh.Nodes.Append(Vec3f(0, 0, 0));
  aMesh.Nodes.Append(Vec3f(1, 0, 0));
  aMesh.Nodes.Append(Vec3f(0, 1, 0));
  aMesh.Nodes.Append(Vec3f(0, 0, 1));
  aMesh.Nodes.Append(Vec3f(1, 1, 1));
  const Vec3f anInside1(0.2f, 0.2f, 0.2f);

  NCollection_Vector<Vec4i> aFaces;
  aMesh.ReconstructSurface(aFaces);
  EXPECT_TRUE(aFaces.IsEmpty()); // no tetrahedron

  // One tetrahedron: its four faces, each as the table gives it.
  aMesh.Tetrahedra.Append(element<4>({0, 1, 2, 3}));
  aMesh.ReconstructSurface(aFaces);
  ASSERT_EQ(aFaces.Length(), 4);
  const Vec4i anExpected[4] = {Vec4i(0, 2, 1, -1), Vec4i(0, 1, 3, -1), Vec4i(1, 2, 3, -1), Vec4i(0, 3, 2, -1)};
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(aFaces.Value(i), anExpected[i]);
    EXPECT_GT(signedVolume(aMesh, aFaces.Value(i), anInside1), 0.0);
  }

  // A second tetrahedron on the other side of face {1, 2, 3}, positively
  // oriented: 6 outer faces, the shared one left out, all outward.
  aMesh.Tetrahedra.Append(element<4>({1, 2, 3, 4}));
  aFaces.Clear();
  aMesh.ReconstructSurface(aFaces);
  ASSERT_EQ(aFaces.Length(), 6);
  const Vec3f anInside2 =
    (aMesh.Nodes.Value(1) + aMesh.Nodes.Value(2) + aMesh.Nodes.Value(3) + aMesh.Nodes.Value(4)) / 4.0f;
  std::set<std::vector<int>> aSeen;
  for (int i = 0; i < 6; ++i)
  {
    const Vec4i& aFace = aFaces.Value(i);
    EXPECT_EQ(aFace[3], -1);
    std::vector<int> aKey = {aFace[0], aFace[1], aFace[2]};
    std::sort(aKey.begin(), aKey.end());
    EXPECT_NE(aKey, (std::vector<int>{1, 2, 3}));
    aSeen.insert(aKey);
    const bool isOfFirst = aKey[2] != 4;
    EXPECT_GT(signedVolume(aMesh, aFace, isOfFirst ? anInside1 : anInside2), 0.0) << "face " << i;
  }
  EXPECT_EQ(aSeen.size(), 6u);

  // Hexahedra only: nothing.
  MeshData_VolumeData aHexMesh;
  aHexMesh.Hexahedra.Append(element<8>({0, 1, 2, 3, 4, 5, 6, 7}));
  aFaces.Clear();
  aHexMesh.ReconstructSurface(aFaces);
  EXPECT_TRUE(aFaces.IsEmpty());
}

TEST(MeshData_VolumeData, FreeNodesCountVolumeElementsAndClearEmptiesThem)
{
  Handle(MeshData_VolumeData) aMesh = new MeshData_VolumeData();
  EXPECT_STREQ(aMesh->DynamicType()->Name(), "MeshData_VolumeData");
  EXPECT_EQ(aMesh->NodeProperties.BlockSize(), 4);
  EXPECT_EQ(aMesh->Nodes.BlockSize(), 256);
  for (int i = 0; i < 9; ++i)
  {
    aMesh->Nodes.Append(Vec3f(float(i % 2), float((i / 2) % 2), float(i / 4)));
  }
  aMesh->Hexahedra.Append(element<8>({0, 1, 2, 3, 4, 5, 6, 7}));
  aMesh->InitFreeNodes();
  EXPECT_EQ(aMesh->FreeNodes.Extent(), 1);
  EXPECT_TRUE(aMesh->FreeNodes.Contains(8));

  // Each element type marks its nodes used; IndexedElements do not.
  aMesh->Hexahedra.Clear();
  aMesh->Tetrahedra.Append(element<4>({0, 1, 2, 8}));
  aMesh->Pyramids.Append(element<5>({0, 1, 2, 3, 4}));
  aMesh->Prisms.Append(element<6>({0, 1, 2, 3, 4, 5}));
  aMesh->Elements.Append(Vec4i(6, 6, 6, -1));
  aMesh->IndexedElements.Append(MeshData_VolumeData::IndexedElement());
  aMesh->ToUpdateFreeNodes = true;
  aMesh->InitFreeNodes();
  EXPECT_EQ(aMesh->FreeNodes.Extent(), 1);
  EXPECT_TRUE(aMesh->FreeNodes.Contains(7));

  // DownCast from the face's triangulation.
  const TopoDS_Face aFace = MeshData_Data::MakeFace(aMesh);
  TopLoc_Location aLoc;
  Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(aFace, aLoc);
  EXPECT_EQ(Handle(MeshData_VolumeData)::DownCast(aTri), aMesh);
  EXPECT_FALSE(Handle(MeshData_Data)::DownCast(aTri).IsNull());

  aMesh->Clear();
  EXPECT_TRUE(aMesh->Nodes.IsEmpty());
  EXPECT_TRUE(aMesh->Elements.IsEmpty());
  EXPECT_TRUE(aMesh->IndexedElements.IsEmpty());
  EXPECT_TRUE(aMesh->Tetrahedra.IsEmpty());
  EXPECT_TRUE(aMesh->Pyramids.IsEmpty());
  EXPECT_TRUE(aMesh->Prisms.IsEmpty());
  EXPECT_TRUE(aMesh->Hexahedra.IsEmpty());
  EXPECT_EQ(aMesh->NbNodes(), 8); // corners of the last binding stay
}
