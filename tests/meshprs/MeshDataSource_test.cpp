#include "meshprs/MeshDataSource.h"

#include "support/PickTools.h"

#include <AIS_InteractiveContext.hxx>
#include <Graphic3d_Buffer.hxx>
#include <Graphic3d_CStructure.hxx>
#include <Graphic3d_GraphicDriver.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_IndexBuffer.hxx>
#include <Graphic3d_StructureManager.hxx>
#include <MeshVS_Drawer.hxx>
#include <MeshVS_DrawerAttribute.hxx>
#include <MeshVS_ElementalColorPrsBuilder.hxx>
#include <MeshVS_Mesh.hxx>
#include <MeshVS_MeshPrsBuilder.hxx>
#include <MeshVS_MeshSelectionMethod.hxx>
#include <MeshVS_NodalColorPrsBuilder.hxx>
#include <MeshVS_SelectionModeFlags.hxx>
#include <PrsMgr_Presentation.hxx>
#include <PrsMgr_PresentationManager.hxx>
#include <SelectMgr_Selection.hxx>
#include <SelectMgr_SensitiveEntity.hxx>
#include <V3d_Viewer.hxx>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
  typedef MeshData_Data::Vec3f Vec3f;
  typedef MeshData_Data::Vec4ub Vec4ub;

  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();
  const float THE_INF = std::numeric_limits<float>::infinity();

  // Two triangles and a unit quad beside them, all at z = 0 except node 5.
  Handle(MeshData_Data) twoTrianglesAndQuad()
  {
    return MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0.5f}},
                    {{0, 1, 2, -1}, {1, 3, 2, -1}, {1, 4, 5, 3}});
  }

  std::array<double, 3> srgb(const Quantity_Color& theColor)
  {
    std::array<double, 3> anRgb{};
    theColor.Values(anRgb[0], anRgb[1], anRgb[2], Quantity_TOC_sRGB);
    return anRgb;
  }

  void expectColor(const Quantity_Color& theColor, const std::array<double, 3>& theExpected)
  {
    const std::array<double, 3> anRgb = srgb(theColor);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(anRgb[i], theExpected[i], 1e-3) << "component " << i;
    }
  }

  Handle(MeshData_ScalarProperty) makeProperty(const char* theName, std::initializer_list<double> theValues)
  {
    Handle(MeshData_ScalarProperty) aProp = new MeshData_ScalarProperty(theName, MeshData_Property::Kind_Node);
    for (double aValue : theValues)
    {
      aProp->AddValue(aValue);
    }
    return aProp;
  }

  Handle(MeshData_ScalarProperty) withRange(const Handle(MeshData_ScalarProperty)& theProp, double theMin,
                                            double theMax)
  {
    theProp->Min = theMin;
    theProp->Max = theMax;
    return theProp;
  }

  // ------------------------------------------------------------------------
  // A graphic driver that draws nothing: enough for OCCT to compute
  // presentations (groups, primitive arrays, bounds) and selections without
  // any display or OpenGL library.
  class NullGroup : public Graphic3d_Group
  {
  public:
    explicit NullGroup(const Handle(Graphic3d_Structure)& theStruct)
    : Graphic3d_Group(theStruct)
    {
    }
    Handle(Graphic3d_Aspects) Aspects() const override { return myAspects; }
    void SetGroupPrimitivesAspect(const Handle(Graphic3d_Aspects)& theAspect) override { myAspects = theAspect; }
    void SetPrimitivesAspect(const Handle(Graphic3d_Aspects)& theAspect) override { myAspects = theAspect; }
    void SynchronizeAspects() override {}
    void ReplaceAspects(const Graphic3d_MapOfAspectsToAspects&) override {}
    void SetStencilTestOptions(const Standard_Boolean) override {}
    void SetFlippingOptions(const Standard_Boolean, const gp_Ax2&) override {}

    void AddPrimitiveArray(const Graphic3d_TypeOfPrimitiveArray theType,
                           const Handle(Graphic3d_IndexBuffer)& theIndices, const Handle(Graphic3d_Buffer)& theAttribs,
                           const Handle(Graphic3d_BoundBuffer)& theBounds,
                           const Standard_Boolean theToEvalMinMax) override
    {
      Graphic3d_Group::AddPrimitiveArray(theType, theIndices, theAttribs, theBounds, theToEvalMinMax);
      if (theType == Graphic3d_TOPA_TRIANGLES && theIndices.IsNull())
      {
        Triangles.push_back(theAttribs);
      }
    }

    // Non-indexed triangle arrays as drawn.
    std::vector<Handle(Graphic3d_Buffer)> Triangles;

  private:
    Handle(Graphic3d_Aspects) myAspects;
  };

  class NullStructure : public Graphic3d_CStructure
  {
  public:
    explicit NullStructure(const Handle(Graphic3d_StructureManager)& theMgr)
    : Graphic3d_CStructure(theMgr)
    {
    }
    void OnVisibilityChanged() override {}
    void Clear() override { myGroups.Clear(); }
    void Connect(Graphic3d_CStructure&) override {}
    void Disconnect(Graphic3d_CStructure&) override {}
    void GraphicHighlight(const Handle(Graphic3d_PresentationAttributes)&) override {}
    void GraphicUnhighlight() override {}
    Handle(Graphic3d_CStructure) ShadowLink(const Handle(Graphic3d_StructureManager)& theMgr) const override
    {
      return new NullStructure(theMgr);
    }
    Handle(Graphic3d_Group) NewGroup(const Handle(Graphic3d_Structure)& theStruct) override
    {
      Handle(Graphic3d_Group) aGroup = new NullGroup(theStruct);
      myGroups.Append(aGroup);
      return aGroup;
    }
    void RemoveGroup(const Handle(Graphic3d_Group)& theGroup) override
    {
      for (Graphic3d_SequenceOfGroup::Iterator anIter(myGroups); anIter.More(); anIter.Next())
      {
        if (anIter.Value() == theGroup)
        {
          myGroups.Remove(anIter);
          return;
        }
      }
    }
  };

  class NullDriver : public Graphic3d_GraphicDriver
  {
  public:
    NullDriver()
    : Graphic3d_GraphicDriver(Handle(Aspect_DisplayConnection)())
    {
    }
    Standard_Integer InquireLimit(const Graphic3d_TypeOfLimit) const override { return 8; }
    Handle(Graphic3d_CStructure) CreateStructure(const Handle(Graphic3d_StructureManager)& theMgr) override
    {
      return new NullStructure(theMgr);
    }
    void RemoveStructure(Handle(Graphic3d_CStructure)& theStruct) override { theStruct.Nullify(); }
    Handle(Graphic3d_CView) CreateView(const Handle(Graphic3d_StructureManager)&) override
    {
      return Handle(Graphic3d_CView)();
    }
    void RemoveView(const Handle(Graphic3d_CView)&) override {}
    void EnableVBO(const Standard_Boolean) override {}
    bool IsVerticalSync() const override { return false; }
    void SetVerticalSync(bool) override {}
    Standard_Boolean MemoryInfo(Standard_Size& theFree, TCollection_AsciiString&) const override
    {
      theFree = 0;
      return Standard_False;
    }
    Standard_ShortReal DefaultTextHeight() const override { return 16.0f; }
    void TextSize(const Handle(Graphic3d_CView)&, const Standard_CString, const Standard_ShortReal,
                  Standard_ShortReal& theWidth, Standard_ShortReal& theAscent,
                  Standard_ShortReal& theDescent) const override
    {
      theWidth = theAscent = theDescent = 0.0f;
    }
    void InsertLayerBefore(const Graphic3d_ZLayerId theId, const Graphic3d_ZLayerSettings& theSettings,
                           const Graphic3d_ZLayerId theAfter) override
    {
      Graphic3d_GraphicDriver::InsertLayerBefore(theId, theSettings, theAfter);
    }
    void InsertLayerAfter(const Graphic3d_ZLayerId theId, const Graphic3d_ZLayerSettings& theSettings,
                          const Graphic3d_ZLayerId theBefore) override
    {
      Graphic3d_GraphicDriver::InsertLayerAfter(theId, theSettings, theBefore);
    }
    void RemoveZLayer(const Graphic3d_ZLayerId theId) override { Graphic3d_GraphicDriver::RemoveZLayer(theId); }
    void SetZLayerSettings(const Graphic3d_ZLayerId theId, const Graphic3d_ZLayerSettings& theSettings) override
    {
      Graphic3d_GraphicDriver::SetZLayerSettings(theId, theSettings);
    }
    Standard_Boolean ViewExists(const Handle(Aspect_Window)&, Handle(Graphic3d_CView)&) override
    {
      return Standard_False;
    }
  };

  // A MeshVS_Mesh over a MeshDataSource, shown in an interactive context.
  struct MeshVSScene
  {
    explicit MeshVSScene(const Handle(MeshData_Data)& theMesh)
    : Context(new AIS_InteractiveContext(new V3d_Viewer(new NullDriver()))),
      Source(new MeshDataSource(theMesh)),
      Mesh(new MeshVS_Mesh())
    {
      Mesh->SetDataSource(Source);
    }

    // Shows the mesh in the mode and returns its presentation.
    Handle(PrsMgr_Presentation) Show(int theMode)
    {
      Mesh->SetDisplayMode(theMode);
      Context->Display(Mesh, theMode, -1, false);
      Handle(PrsMgr_Presentation) aPrs = Context->MainPrsMgr()->Presentation(Mesh, theMode, false);
      if (!aPrs.IsNull())
      {
        // What a view does when it shows the structure; there is no view here.
        aPrs->CalculateBoundBox();
      }
      return aPrs;
    }

    Handle(AIS_InteractiveContext) Context;
    Handle(MeshDataSource) Source;
    Handle(MeshVS_Mesh) Mesh;
  };

  void expectBox(const Bnd_Box& theBox, const gp_XYZ& theMin, const gp_XYZ& theMax)
  {
    ASSERT_FALSE(theBox.IsVoid());
    EXPECT_LT((theBox.CornerMin().XYZ() - theMin).Modulus(), 1e-6);
    EXPECT_LT((theBox.CornerMax().XYZ() - theMax).Modulus(), 1e-6);
  }

  // Position and normal of every vertex of the presentation's triangle arrays.
  std::vector<std::pair<Graphic3d_Vec3, Graphic3d_Vec3>> shadedVertices(const Handle(PrsMgr_Presentation)& thePrs)
  {
    std::vector<std::pair<Graphic3d_Vec3, Graphic3d_Vec3>> aVerts;
    for (const Handle(Graphic3d_Group)& aGroup : thePrs->Groups())
    {
      for (const Handle(Graphic3d_Buffer)& aBuffer : static_cast<const NullGroup&>(*aGroup).Triangles)
      {
        int aPosIndex = -1, aNormIndex = -1;
        Standard_Size aPosStride = 0, aNormStride = 0;
        const Standard_Byte* aPos = aBuffer->AttributeData(Graphic3d_TOA_POS, aPosIndex, aPosStride);
        const Standard_Byte* aNorm = aBuffer->AttributeData(Graphic3d_TOA_NORM, aNormIndex, aNormStride);
        if (aPos == nullptr || aNorm == nullptr)
        {
          continue;
        }
        for (int aVert = 0; aVert < aBuffer->NbElements; ++aVert)
        {
          aVerts.emplace_back(*reinterpret_cast<const Graphic3d_Vec3*>(aPos + aPosStride * aVert),
                              *reinterpret_cast<const Graphic3d_Vec3*>(aNorm + aNormStride * aVert));
        }
      }
    }
    return aVerts;
  }

  int nbGroups(const Handle(PrsMgr_Presentation)& thePrs) { return thePrs.IsNull() ? 0 : thePrs->Groups().Length(); }
}

TEST(MeshDataSource, IdSetsCoverEveryElementAndNode)
{
  Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
  aMesh->Nodes.Append(Vec3f(5.0f, 5.0f, 5.0f)); // a free node: still a node id
  Handle(MeshDataSource) aSource = new MeshDataSource(aMesh);
  EXPECT_EQ(aSource->GetAllElements().Extent(), 3);
  EXPECT_TRUE(aSource->GetAllElements().Contains(0));
  EXPECT_TRUE(aSource->GetAllElements().Contains(2));
  EXPECT_EQ(aSource->GetAllNodes().Extent(), 7);
  EXPECT_TRUE(aSource->GetAllNodes().Contains(6));
  // MeshVS's own box walks the node ids: the free node counts.
  expectBox(aSource->GetBoundingBox(), gp_XYZ(0, 0, 0), gp_XYZ(5, 5, 5));
  EXPECT_EQ(aSource->GetAddr(0, true), nullptr);

  MeshVS_EntityType aType = MeshVS_ET_NONE;
  EXPECT_TRUE(aSource->GetGeomType(99, true, aType));
  EXPECT_EQ(aType, MeshVS_ET_Face);
  EXPECT_TRUE(aSource->GetGeomType(-1, false, aType));
  EXPECT_EQ(aType, MeshVS_ET_Node);

  Handle(MeshDataSource) aNullSource = new MeshDataSource(Handle(MeshData_Data)());
  EXPECT_TRUE(aNullSource->GetAllElements().IsEmpty());
  EXPECT_TRUE(aNullSource->GetAllNodes().IsEmpty());
  TColStd_Array1OfReal aCoords(1, 12);
  int aNbNodes = 0;
  EXPECT_FALSE(aNullSource->GetGeom(0, true, aCoords, aNbNodes, aType));
  EXPECT_FALSE(aNullSource->GetGeom(0, false, aCoords, aNbNodes, aType));
  double nx = 0, ny = 0, nz = 0;
  EXPECT_FALSE(aNullSource->GetNodeNormal(1, 0, nx, ny, nz));
}

TEST(MeshDataSource, GetGeomAndNodesByElement)
{
  Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
  // Element 3 names a node past the end, element 4 a negative one (not -1 in
  // the fourth slot), element 5 uses node 6 whose x is NaN.
  aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 9, -1));
  aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 2, -3));
  aMesh->Nodes.Append(Vec3f(THE_NAN, 0.0f, 0.0f));
  aMesh->Elements.Append(MeshData_Data::Vec4i(0, 1, 6, -1));
  Handle(MeshDataSource) aSource = new MeshDataSource(aMesh);

  struct Case
  {
    const char* name;
    int id;
    bool isElement;
    int lower;
    int size;
    bool isOk;
    std::vector<int> nodes; // expected node ids (elements) or the node itself
    bool areIdsOk = isOk;   // the node-id query's answer, when it differs
  };
  const Case aCases[] = {
    {"element -1", -1, true, 1, 12, false, {}},
    {"first triangle", 0, true, 1, 12, true, {0, 1, 2}},
    {"quad", 2, true, 1, 12, true, {1, 4, 5, 3}},
    {"quad from lower bound 5", 2, true, 5, 12, true, {1, 4, 5, 3}},
    {"quad in exactly 12 slots", 2, true, 0, 12, true, {1, 4, 5, 3}},
    {"quad in 11 slots", 2, true, 1, 11, false, {}},
    {"triangle in 9 slots", 1, true, 1, 9, true, {1, 3, 2}},
    {"triangle in 8 slots", 1, true, 1, 8, false, {}},
    {"node index past the end", 3, true, 1, 12, false, {}},
    {"negative node index", 4, true, 1, 12, false, {}},
    // Its node ids are valid; only its coordinates cannot be drawn.
    {"node with a NaN coordinate", 5, true, 1, 12, false, {0, 1, 6}, true},
    {"element count", 6, true, 1, 12, false, {}},
    {"node -1", -1, false, 1, 3, false, {}},
    {"node 0", 0, false, 1, 3, true, {0}},
    {"last node from lower bound 5", 5, false, 5, 3, true, {5}},
    {"node in 2 slots", 0, false, 1, 2, false, {}},
    {"NaN node", 6, false, 1, 3, false, {}},
    {"node count", 7, false, 1, 3, false, {}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    TColStd_Array1OfReal aCoords(aCase.lower, aCase.lower + aCase.size - 1);
    aCoords.Init(-7.0);
    int aNbNodes = -1;
    MeshVS_EntityType aType = MeshVS_ET_NONE;
    ASSERT_EQ(aSource->GetGeom(aCase.id, aCase.isElement, aCoords, aNbNodes, aType), aCase.isOk);

    // The node-id query answers the same for elements (bar coordinates), with
    // a node-id array exactly as short as the coordinate array is in nodes.
    if (aCase.isElement)
    {
      TColStd_Array1OfInteger anIds(aCase.lower, aCase.lower + aCase.size / 3 - 1);
      int aNbIds = -1;
      ASSERT_EQ(aSource->GetNodesByElement(aCase.id, anIds, aNbIds), aCase.areIdsOk);
      if (aCase.areIdsOk)
      {
        ASSERT_EQ(aNbIds, int(aCase.nodes.size()));
        for (int i = 0; i < aNbIds; ++i)
        {
          EXPECT_EQ(anIds(aCase.lower + i), aCase.nodes[i]) << "node " << i;
        }
      }
    }
    if (!aCase.isOk)
    {
      continue;
    }
    EXPECT_EQ(aType, aCase.isElement ? MeshVS_ET_Face : MeshVS_ET_Node);
    ASSERT_EQ(aNbNodes, int(aCase.nodes.size()));
    for (int i = 0; i < aNbNodes; ++i)
    {
      const Vec3f& aNode = aMesh->Nodes.Value(aCase.nodes[i]);
      for (int c = 0; c < 3; ++c)
      {
        EXPECT_DOUBLE_EQ(aCoords(aCase.lower + 3 * i + c), aNode[c]) << "node " << i << " coord " << c;
      }
    }
    // Nothing written past the element's nodes.
    for (int anIndex = aCase.lower + 3 * aNbNodes; anIndex <= aCoords.Upper(); ++anIndex)
    {
      EXPECT_EQ(aCoords(anIndex), -7.0);
    }
  }
}

TEST(MeshDataSource, NodeNormalsByRank)
{
  Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
  for (int i = 0; i < aMesh->Nodes.Length(); ++i)
  {
    aMesh->Normals.Append(Vec3f(float(i), 0.0f, 1.0f));
  }
  Handle(MeshDataSource) aSource = new MeshDataSource(aMesh);

  struct Case
  {
    int element;
    int rank;
    bool isOk;
    int node;
  };
  const Case aCases[] = {
    {0, 1, true, 0}, {0, 3, true, 2},   {0, 0, false, -1},  {0, 4, false, -1}, {2, 2, true, 4},
    {2, 4, true, 3}, {2, 5, false, -1}, {-1, 1, false, -1}, {3, 1, false, -1},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(testing::Message() << "element " << aCase.element << " rank " << aCase.rank);
    double nx = -1, ny = -1, nz = -1;
    ASSERT_EQ(aSource->GetNodeNormal(aCase.rank, aCase.element, nx, ny, nz), aCase.isOk);
    if (aCase.isOk)
    {
      EXPECT_EQ(nx, double(aCase.node));
      EXPECT_EQ(ny, 0.0);
      EXPECT_EQ(nz, 1.0);
    }
  }

  // Normals count only when there is one per node.
  aMesh->Normals.Append(Vec3f(0.0f, 0.0f, 1.0f));
  double nx = 0, ny = 0, nz = 0;
  EXPECT_FALSE(aSource->GetNodeNormal(1, 0, nx, ny, nz));
  aMesh->Normals.Clear();
  EXPECT_FALSE(aSource->GetNodeNormal(1, 0, nx, ny, nz));
}

TEST(MeshDataSource, NodalColorsFromMeshColors)
{
  Handle(MeshData_Data) aMesh = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, -1}});
  aMesh->Colors.Append(Vec4ub(255, 0, 0, 10));
  aMesh->Colors.Append(Vec4ub(0, 128, 0, 255));
  Handle(MeshDataSource) aSource = new MeshDataSource(aMesh);
  Handle(MeshVS_NodalColorPrsBuilder) aBuilder = new MeshVS_NodalColorPrsBuilder(new MeshVS_Mesh());

  // Two colours for three nodes: absent.
  aSource->FillNodalColorsBuilder(aBuilder);
  EXPECT_FALSE(aBuilder->HasColors());

  aMesh->Colors.Append(Vec4ub(255, 255, 255, 0));
  aSource->FillNodalColorsBuilder(aBuilder);
  aSource->FillNodalColorsBuilder(Handle(MeshVS_NodalColorPrsBuilder)());
  ASSERT_EQ(aBuilder->GetColors().Extent(), 3);
  const std::array<double, 3> anExpected[] = {{1, 0, 0}, {0, 128.0 / 255.0, 0}, {1, 1, 1}};
  for (int aNode = 0; aNode < 3; ++aNode)
  {
    SCOPED_TRACE(aNode);
    Quantity_Color aColor;
    ASSERT_TRUE(aBuilder->GetColor(aNode, aColor));
    expectColor(aColor, anExpected[aNode]);
  }
}

TEST(MeshDataSource, PropertyRamps)
{
  const std::array<double, 3> aBlue{0, 0, 1}, aGreen{0, 1, 0}, aRed{1, 0, 0}, aGrey{0.5, 0.5, 0.5};
  struct Case
  {
    const char* name;
    Handle(MeshData_ScalarProperty) property;
    std::vector<std::array<double, 3>> colors;
  };
  const Case aCases[] = {
    // g = 0, .25, .5, .75, 1 over [10, 14].
    {"default ramp",
     makeProperty("pressure", {10, 11, 12, 13, 14}),
     {aBlue, {0, 0.5, 0.5}, aGreen, {0.5, 0.5, 0}, aRed}},
    // Always over [0, 1], whatever the values' own range.
    {"intensity ramp",
     makeProperty("intensity", {0.25, 0.75, 0, 0.5, 1}),
     {{0.25, 0.25, 0.25}, {0.75, 0.75, 0.75}, {0, 0, 0}, aGrey, {1, 1, 1}}},
    {"intensity outside [0, 1] clamps", makeProperty("intensity", {-3, 2}), {{0, 0, 0}, {1, 1, 1}}},
    {"equal values take the low stop", makeProperty("t", {5, 5, 5}), {aBlue, aBlue, aBlue}},
    {"NaN is grey", makeProperty("t", {0, THE_NAN, 4}), {aBlue, aGrey, aRed}},
    {"NaN is grey on the intensity ramp too", makeProperty("intensity", {THE_NAN}), {aGrey}},
    {"only NaN values", makeProperty("t", {THE_NAN, THE_NAN}), {aGrey, aGrey}},
    {"infinite values clamp to the ends",
     withRange(makeProperty("t", {0, 1, THE_INF, -THE_INF}), 0, 1),
     {aBlue, aRed, aRed, aBlue}},
    // No finite scale at all: nothing to place the values on.
    {"infinite range", makeProperty("t", {-THE_INF, 0, THE_INF}), {aGrey, aGrey, aGrey}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshDataSource) aSource = new MeshDataSource(twoTrianglesAndQuad());
    Handle(MeshVS_NodalColorPrsBuilder) aBuilder = new MeshVS_NodalColorPrsBuilder(new MeshVS_Mesh());
    aSource->FillPropertyBuilder(aBuilder, aCase.property);
    ASSERT_EQ(aBuilder->GetColors().Extent(), int(aCase.colors.size()));
    for (int i = 0; i < int(aCase.colors.size()); ++i)
    {
      SCOPED_TRACE(i);
      Quantity_Color aColor;
      ASSERT_TRUE(aBuilder->GetColor(i, aColor));
      expectColor(aColor, aCase.colors[i]);
    }
  }
}

TEST(MeshDataSource, PropertyBuilderKinds)
{
  Handle(MeshDataSource) aSource = new MeshDataSource(twoTrianglesAndQuad());
  Handle(MeshData_ScalarProperty) aProp = makeProperty("t", {0, 1, 2});
  Handle(MeshVS_Mesh) aParent = new MeshVS_Mesh();

  Handle(MeshVS_ElementalColorPrsBuilder) anElemental = new MeshVS_ElementalColorPrsBuilder(aParent);
  aSource->FillPropertyBuilder(anElemental, aProp);
  ASSERT_EQ(anElemental->GetColors1().Extent(), 3);
  Quantity_Color aColor;
  ASSERT_TRUE(anElemental->GetColor1(2, aColor));
  expectColor(aColor, {1, 0, 0});

  // Neither kind, no property, no builder: nothing happens.
  Handle(MeshVS_NodalColorPrsBuilder) aNodal = new MeshVS_NodalColorPrsBuilder(aParent);
  aSource->FillPropertyBuilder(aNodal, Handle(MeshData_ScalarProperty)());
  EXPECT_FALSE(aNodal->HasColors());
  aSource->FillPropertyBuilder(new MeshVS_MeshPrsBuilder(aParent), aProp);
  aSource->FillPropertyBuilder(Handle(MeshVS_PrsBuilder)(), aProp);
}

TEST(MeshDataSource, MeshVSShowsTheMesh)
{
  Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
  // A NaN node that no element uses must neither spoil the extent nor picking.
  aMesh->Nodes.Append(Vec3f(THE_NAN, THE_NAN, THE_NAN));
  MeshVSScene aScene(aMesh);
  aScene.Mesh->AddBuilder(new MeshVS_MeshPrsBuilder(aScene.Mesh), true);

  {
    SCOPED_TRACE("source box");
    expectBox(aScene.Source->GetBoundingBox(), gp_XYZ(0, 0, 0), gp_XYZ(2, 1, 0.5));
  }

  Handle(PrsMgr_Presentation) aPrs = aScene.Show(MeshVS_DMF_Shading);
  ASSERT_FALSE(aPrs.IsNull());
  EXPECT_GT(nbGroups(aPrs), 0);
  SCOPED_TRACE("presentation box");
  expectBox(aPrs->MinMaxValues(), gp_XYZ(0, 0, 0), gp_XYZ(2, 1, 0.5));
}

TEST(MeshDataSource, MeshVSPicksTheMesh)
{
  struct Case
  {
    const char* name;
    MeshVS_MeshSelectionMethod method;
    gp_Pnt hit;
    gp_Pnt miss;
  };
  const Case aCases[] = {
    // The box is MeshVS's walk over every node id.
    {"box", MeshVS_MSM_BOX, gp_Pnt(1.5, 0.5, 0.2), gp_Pnt(4.0, 4.0, 0.0)},
    {"elements", MeshVS_MSM_PRECISE, gp_Pnt(1.5, 0.5, 0.2), gp_Pnt(2.5, 0.5, 0.0)},
    {"nodes", MeshVS_MSM_NODES, gp_Pnt(2.0, 0.0, 0.0), gp_Pnt(1.5, 0.5, 0.0)},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
    aMesh->Nodes.Append(Vec3f(THE_NAN, THE_NAN, THE_NAN));
    MeshVSScene aScene(aMesh);
    aScene.Mesh->AddBuilder(new MeshVS_MeshPrsBuilder(aScene.Mesh), true);
    aScene.Mesh->SetMeshSelMethod(aCase.method);
    aScene.Mesh->UpdateSelectableNodes();
    aScene.Show(MeshVS_DMF_Shading);

    aScene.Context->Activate(aScene.Mesh, MeshVS_SMF_Mesh);
    ASSERT_TRUE(aScene.Mesh->HasSelection(MeshVS_SMF_Mesh));
    const Handle(SelectMgr_Selection)& aSel = aScene.Mesh->Selection(MeshVS_SMF_Mesh);
    ASSERT_EQ(aSel->Entities().Size(), 1);
    const Handle(Select3D_SensitiveEntity) aSensitive = aSel->Entities().First()->BaseSensitive();
    const PickView aView;
    EXPECT_TRUE(aView.PickPoint(aSensitive, aCase.hit, nullptr, 2));
    EXPECT_FALSE(aView.PickPoint(aSensitive, aCase.miss, nullptr, 2));
  }
}

TEST(MeshDataSource, MeshVSComputesNormalsAndColours)
{
  Handle(MeshData_Data) aMesh = twoTrianglesAndQuad();
  for (int i = 0; i < aMesh->Nodes.Length(); ++i)
  {
    aMesh->Normals.Append(Vec3f(0.0f, 0.0f, 1.0f));
    aMesh->Colors.Append(Vec4ub(Standard_Byte(40 * i), 0, 0, 255));
  }

  {
    SCOPED_TRACE("smooth shading");
    // Normals that geometry would never give: each vertex must carry its node's.
    Handle(MeshData_Data) aTilted = twoTrianglesAndQuad();
    for (int i = 0; i < aTilted->Nodes.Length(); ++i)
    {
      aTilted->Normals.Append(Vec3f(std::sin(0.2f * float(i)), 0.0f, std::cos(0.2f * float(i))));
    }
    MeshVSScene aScene(aTilted);
    aScene.Mesh->GetDrawer()->SetBoolean(MeshVS_DA_SmoothShading, true);
    aScene.Mesh->AddBuilder(new MeshVS_MeshPrsBuilder(aScene.Mesh), true);
    const std::vector<std::pair<Graphic3d_Vec3, Graphic3d_Vec3>> aVerts =
      shadedVertices(aScene.Show(MeshVS_DMF_Shading));
    // 2 triangles and a quad as 2 more.
    ASSERT_EQ(aVerts.size(), 12u);
    for (const auto& aVert : aVerts)
    {
      int aNode = -1;
      for (int i = 0; i < aTilted->Nodes.Length(); ++i)
      {
        if ((aTilted->Nodes.Value(i) - aVert.first).Modulus() < 1e-6f)
        {
          aNode = i;
        }
      }
      ASSERT_GE(aNode, 0);
      EXPECT_LT((aTilted->Normals.Value(aNode) - aVert.second).Modulus(), 1e-5f) << "node " << aNode;
    }
  }
  // Colour builders filled from the source compute over it.
  const int aNodal = MeshVS_DMF_NodalColorDataPrs | MeshVS_DMF_OCCMask;
  const int anElemental = MeshVS_DMF_ElementalColorDataPrs | MeshVS_DMF_OCCMask;
  struct Case
  {
    const char* name;
    std::function<Handle(MeshVS_PrsBuilder)(const MeshVSScene&)> builder;
    int mode;
  };
  const Case aCases[] = {
    {"nodal colours",
     [&](const MeshVSScene& theScene)
     {
       Handle(MeshVS_NodalColorPrsBuilder) aBuilder = new MeshVS_NodalColorPrsBuilder(theScene.Mesh, aNodal);
       theScene.Source->FillNodalColorsBuilder(aBuilder);
       return aBuilder;
     },
     MeshVS_DMF_NodalColorDataPrs},
    {"property as nodal colours",
     [&](const MeshVSScene& theScene)
     {
       Handle(MeshVS_NodalColorPrsBuilder) aBuilder = new MeshVS_NodalColorPrsBuilder(theScene.Mesh, aNodal);
       theScene.Source->FillPropertyBuilder(aBuilder, makeProperty("t", {0, 1, THE_NAN, 3, 4, 5}));
       return aBuilder;
     },
     MeshVS_DMF_NodalColorDataPrs},
    {"property as elemental colours",
     [&](const MeshVSScene& theScene)
     {
       Handle(MeshVS_ElementalColorPrsBuilder) aBuilder =
         new MeshVS_ElementalColorPrsBuilder(theScene.Mesh, anElemental);
       theScene.Source->FillPropertyBuilder(aBuilder, makeProperty("t", {0, THE_NAN, 2}));
       return aBuilder;
     },
     MeshVS_DMF_ElementalColorDataPrs},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.name);
    MeshVSScene aScene(aMesh);
    aScene.Mesh->AddBuilder(aCase.builder(aScene), true);
    EXPECT_GT(nbGroups(aScene.Show(aCase.mode | MeshVS_DMF_Shading)), 0);
  }
}
