#include "mesh/MeshData_MergeNodesTool.h"

#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_LocatedMesh.h"

#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <climits>
#include <sstream>

IMPLEMENT_STANDARD_RTTIEXT(MeshData_MergeNodesTool, Standard_Transient)

namespace
{
  const uint64_t THE_BYTES_PER_ITEM = MeshData_MergeNodesTool::BytesPerItem();
  // Buckets when the caller has no count.
  const uint64_t THE_DEFAULT_BUCKETS = 995329;
  // OCCT's bucket table raises above its largest prime (about 2^31 - 2^26).
  const uint64_t THE_MAX_BUCKETS = 1u << 30;
}

MeshData_MergeNodesTool::MeshData_MergeNodesTool(MeshData_Data* theTarget, MeshData_MergeSmoothAngle theMode,
                                                 int theNbExpectedElements)
: NbExpectedElements(theNbExpectedElements),
  myTarget(theTarget),
  myElement(0, 0, 0, -1),
  myNormal(0.0f, 0.0f, 0.0f),
  myMode(theMode)
{
  for (Vec3f& aNode : TriangleNodes)
  {
    aNode = Vec3f(0.0f, 0.0f, 0.0f);
  }
}

MeshData_MergeNodesTool::~MeshData_MergeNodesTool() = default;

void MeshData_MergeNodesTool::prepareMap()
{
  // Sized at the first push, once the caller has set MemoryLimit: two buckets
  // per expected triangle, but never more than the memory limit lets the mesh
  // hold, so that a wrong count cannot allocate a huge table up front.
  myIsMapReady = true;
  uint64_t aNbBuckets = NbExpectedElements >= 1 ? 2 * uint64_t(NbExpectedElements) : THE_DEFAULT_BUCKETS;
  aNbBuckets = std::min(aNbBuckets, MemoryLimit / THE_BYTES_PER_ITEM);
  aNbBuckets = std::min(aNbBuckets, std::min(THE_MAX_BUCKETS, uint64_t(INT_MAX)));
  aNbBuckets = std::max(aNbBuckets, uint64_t(1));
  switch (myMode)
  {
  case MeshData_MergeSmoothAngle_20:
    myMap1.Prepare(int(aNbBuckets));
    break;
  case MeshData_MergeSmoothAngle_45:
    myMap2.Prepare(int(aNbBuckets));
    break;
  case MeshData_MergeSmoothAngle_60:
    myMap3.Prepare(int(aNbBuckets));
    break;
  case MeshData_MergeSmoothAngle_90:
    myMap4.Prepare(int(aNbBuckets));
    break;
  case MeshData_MergeSmoothAngle_0:
    break;
  }
}

int MeshData_MergeNodesTool::addNode(int theVertex)
{
  const Vec3f& aPos = TriangleNodes[theVertex];
  myTarget->Nodes.Append(Vec3f(float(double(aPos.x()) * ScaleFactor), float(double(aPos.y()) * ScaleFactor),
                               float(double(aPos.z()) * ScaleFactor)));
  return NbNodes++;
}

template <class TableType, class KeyType>
int MeshData_MergeNodesTool::findOrAddNode(TableType& theTable, const KeyType& theKey, int theVertex)
{
  const int aFound = theTable.Find(theKey);
  if (aFound >= 0)
  {
    return aFound;
  }
  const int aNode = addNode(theVertex);
  theTable.Add(theKey, aNode);
  return aNode;
}

bool MeshData_MergeNodesTool::PushTriangle()
{
  const uint64_t aNbItems = uint64_t(NbNodes) + uint64_t(myTarget->Elements.Length());
  if (aNbItems * THE_BYTES_PER_ITEM >= MemoryLimit)
  {
    const int aNbElements = myTarget->Elements.Length();
    std::ostringstream aMsg;
    aMsg << "STL file contains more than " << std::max(NbExpectedElements, aNbElements) << " elements and " << NbNodes
         << " vertices"
         << "\nwhich does not fit into " << (MemoryLimit / 1048576) << " MiB limit."
         << "\nMesh data will be truncated!";
    Message::DefaultMessenger()->Send(aMsg.str().c_str(), Message_Fail);
    return false;
  }
  if (!myIsMapReady)
  {
    prepareMap();
  }

  if (myMode == MeshData_MergeSmoothAngle_0)
  {
    for (int k = 0; k < 3; ++k)
    {
      myElement[k] = addNode(k);
    }
  }
  else if (myMode == MeshData_MergeSmoothAngle_90)
  {
    for (int k = 0; k < 3; ++k)
    {
      myElement[k] = findOrAddNode(myMap4, TriangleNodes[k], k);
    }
  }
  else
  {
    myNormal = Vec3f::Cross(TriangleNodes[1] - TriangleNodes[0], TriangleNodes[2] - TriangleNodes[0]);
    const float aLen = myNormal.Modulus();
    if (aLen > 0.0f)
    {
      myNormal /= aLen;
    }
    for (int k = 0; k < 3; ++k)
    {
      const Vec3AndNormal aKey = {TriangleNodes[k], myNormal};
      switch (myMode)
      {
      case MeshData_MergeSmoothAngle_20:
        myElement[k] = findOrAddNode(myMap1, aKey, k);
        break;
      case MeshData_MergeSmoothAngle_45:
        myElement[k] = findOrAddNode(myMap2, aKey, k);
        break;
      default:
        myElement[k] = findOrAddNode(myMap3, aKey, k);
        break;
      }
    }
  }
  myElement[3] = -1;
  myTarget->Elements.Append(myElement);
  return true;
}

void MeshData_MergeNodesTool::pushLocated(const MeshData_LocatedMesh& theMesh, const Vec3f& theP0, const Vec3f& theP1,
                                          const Vec3f& theP2)
{
  const Vec3f* aPnts[3] = {&theP0, &theP1, &theP2};
  const bool toTransform = theMesh.Trsf.Form() != gp_Identity;
  for (int k = 0; k < 3; ++k)
  {
    if (toTransform)
    {
      gp_Pnt aPnt(aPnts[k]->x(), aPnts[k]->y(), aPnts[k]->z());
      aPnt.Transform(theMesh.Trsf);
      TriangleNodes[k] = Vec3f(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z()));
    }
    else
    {
      TriangleNodes[k] = *aPnts[k];
    }
  }
  PushTriangle();
}

void MeshData_MergeNodesTool::AddMeshFace(const MeshData_LocatedMesh& theMesh)
{
  const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(theMesh.Mesh);
  if (aMesh == nullptr)
  {
    return;
  }
  for (MeshData_DataVector<NCollection_Vec4<int>>::Iterator anIter(aMesh->Elements); anIter.More(); anIter.Next())
  {
    const NCollection_Vec4<int>& anElem = anIter.Value();
    const Vec3f& a = aMesh->Nodes.Value(anElem[0]);
    const Vec3f& b = aMesh->Nodes.Value(anElem[1]);
    const Vec3f& c = aMesh->Nodes.Value(anElem[2]);
    if (anElem[3] == -1)
    {
      if (theMesh.ToFlip)
      {
        pushLocated(theMesh, a, c, b);
      }
      else
      {
        pushLocated(theMesh, a, b, c);
      }
      continue;
    }
    const Vec3f& d = aMesh->Nodes.Value(anElem[3]);
    if (theMesh.ToFlip)
    {
      pushLocated(theMesh, a, d, c);
      pushLocated(theMesh, a, c, b);
    }
    else
    {
      pushLocated(theMesh, a, b, c);
      pushLocated(theMesh, a, c, d);
    }
  }
}

void MeshData_MergeNodesTool::AddTriangulationFace(const MeshData_LocatedMesh& theMesh)
{
  const Poly_Triangulation* aTri = theMesh.Mesh;
  if (aTri == nullptr)
  {
    return;
  }
  auto toVec = [](const gp_Pnt& theP) { return Vec3f(float(theP.X()), float(theP.Y()), float(theP.Z())); };
  for (int aTriIter = 1; aTriIter <= aTri->NbTriangles(); ++aTriIter)
  {
    int n1 = 0, n2 = 0, n3 = 0;
    aTri->Triangle(aTriIter).Get(n1, n2, n3);
    const Vec3f a = toVec(aTri->Node(n1));
    const Vec3f b = toVec(aTri->Node(n2));
    const Vec3f c = toVec(aTri->Node(n3));
    if (theMesh.ToFlip)
    {
      pushLocated(theMesh, a, c, b);
    }
    else
    {
      pushLocated(theMesh, a, b, c);
    }
  }
}

Handle(MeshData_Data) MeshData_MergeNodesTool::MergeNodes(const TopoDS_Shape& theShape,
                                                          MeshData_MergeSmoothAngle theMode)
{
  int64_t aNbNodes = 0, aNbElements = 0;
  for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
  {
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation)& aTri = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
    if (aTri.IsNull())
    {
      continue;
    }
    if (const MeshData_Data* aMesh = dynamic_cast<const MeshData_Data*>(aTri.get()))
    {
      int aNbTri = 0, aNbQuads = 0;
      aMesh->NbElements(aNbTri, aNbQuads);
      aNbNodes += aMesh->Nodes.Length();
      aNbElements += int64_t(aNbTri) + 2 * int64_t(aNbQuads);
    }
    else
    {
      aNbNodes += aTri->NbNodes();
      aNbElements += aTri->NbTriangles();
    }
  }
  if (aNbNodes < 3 || aNbElements < 1)
  {
    return Handle(MeshData_Data)();
  }
  // The vectors hold int indices: sums beyond that cannot be one mesh.
  aNbNodes = std::min<int64_t>(aNbNodes, INT_MAX);
  aNbElements = std::min<int64_t>(aNbElements, INT_MAX);

  Handle(MeshData_Data) aTarget = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
  // Room for the totals, taken as items are appended: merged nodes are
  // fewer than the sum, and zero-filling it all would cost time and memory.
  aTarget->Nodes.ReserveForAppend(int(aNbNodes));
  aTarget->Elements.ReserveForAppend(int(aNbElements));

  MeshData_MergeNodesTool aTool(aTarget.get(), theMode, int(aNbElements));
  for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
  {
    const TopoDS_Face& aFace = TopoDS::Face(aFaceIter.Current());
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation)& aTri = BRep_Tool::Triangulation(aFace, aLoc);
    if (aTri.IsNull())
    {
      continue;
    }
    const MeshData_LocatedMesh aLocated(aTri.get(), aLoc.Transformation(), aFace.Orientation() == TopAbs_REVERSED);
    if (dynamic_cast<const MeshData_Data*>(aTri.get()) != nullptr)
    {
      aTool.AddMeshFace(aLocated);
    }
    else
    {
      aTool.AddTriangulationFace(aLocated);
    }
  }
  return aTarget;
}
