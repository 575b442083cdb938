#include "GltfSceneKit.h"

#include "GltfTestFiles.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace
{
  //! Two triangles in metres, (0,0,0) (1,0,0) (0,1,0) and the same at z = 1,
  //! then the indices 0 1 2.
  std::string sceneBuffer()
  {
    const std::string aBytes = GltfTest::Bytes(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1})
                               + GltfTest::Bytes(std::vector<uint16_t>{0, 1, 2, 0});
    return "data:application/octet-stream;base64," + GltfTest::Base64(aBytes);
  }

} // namespace

namespace GltfSceneKit
{
  std::string sceneFile(const std::string& theNodes, const std::string& theSceneNodes,
                        const std::string& theExtraMeshes)
  {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":)" + theSceneNodes + R"(}],"nodes":)" + theNodes
           + R"(,"meshes":[{"primitives":[{"attributes":{"POSITION":0},"indices":3}]},)"
             R"({"primitives":[{"attributes":{"POSITION":1},"indices":3}]})"
           + (theExtraMeshes.empty() ? "" : "," + theExtraMeshes)
           + R"(],"accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
             R"({"bufferView":0,"byteOffset":36,"componentType":5126,"count":3,"type":"VEC3"},)"
             R"({"bufferView":0,"componentType":5126,"count":6,"type":"VEC3"},)"
             R"({"bufferView":1,"componentType":5123,"count":3,"type":"SCALAR"}],)"
             R"("bufferViews":[{"buffer":0,"byteLength":72},{"buffer":0,"byteOffset":72,"byteLength":6}],)"
             R"("buffers":[{"byteLength":80,"uri":")"
           + sceneBuffer() + "\"}]}";
  }

  std::vector<gp_Pnt> placedNodes(const TopoDS_Shape& theShape)
  {
    std::vector<gp_Pnt> aRes;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(MeshData_Data) aMesh =
        Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc));
      if (aMesh.IsNull())
      {
        continue;
      }
      for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
      {
        const MeshData_Data::Vec3f& aPnt = aMesh->Nodes.Value(aNode);
        aRes.push_back(gp_Pnt(aPnt.x(), aPnt.y(), aPnt.z()).Transformed(aLoc.Transformation()));
      }
    }
    return aRes;
  }

  std::vector<gp_Pnt> placedNodes(const NCollection_Sequence<TopoDS_Shape>& theShapes)
  {
    std::vector<gp_Pnt> aRes;
    for (NCollection_Sequence<TopoDS_Shape>::Iterator aShape(theShapes); aShape.More(); aShape.Next())
    {
      const std::vector<gp_Pnt> aNodes = placedNodes(aShape.Value());
      aRes.insert(aRes.end(), aNodes.begin(), aNodes.end());
    }
    return aRes;
  }

  std::vector<gp_Pnt> tri(int theWhich, double theScale, const gp_Vec& theShift)
  {
    const double aZ = theWhich == 0 ? 0.0 : 1000.0;
    std::vector<gp_Pnt> aRes = {gp_Pnt(0, 0, aZ), gp_Pnt(1000, 0, aZ), gp_Pnt(0, 1000, aZ)};
    for (gp_Pnt& aPnt : aRes)
    {
      aPnt = gp_Pnt(aPnt.XYZ() * theScale + theShift.XYZ());
    }
    return aRes;
  }

  bool samePoints(const std::vector<gp_Pnt>& theFirst, const std::vector<gp_Pnt>& theSecond)
  {
    if (theFirst.size() != theSecond.size())
    {
      return false;
    }
    for (size_t anIter = 0; anIter < theFirst.size(); ++anIter)
    {
      if (theFirst[anIter].Distance(theSecond[anIter]) > 1e-3)
      {
        return false;
      }
    }
    return true;
  }

} // namespace GltfSceneKit
