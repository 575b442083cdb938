// Writes the real-geometry meshes the import harness reads: OCCT's sample
// Motor-c.brep tessellated finely enough for about N triangles, as binary STL
// (RWStl), GLB (RWGltf_CafWriter), OBJ, binary and text PLY (plain writers).
//
//   MeshModelWriter FOLDER [MILLIONS...]      (default: 1 4)
//
// Files are named motor_<N>m.{stl,glb,obj,ply} and motor_<N>m_text.ply; the
// folder is meant to be a temporary one, never the repository.

#include "document/CadDocument.h"

#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <OSD.hxx>
#include <Poly_Triangulation.hxx>
#include <RWGltf_CafWriter.hxx>
#include <RWStl.hxx>
#include <TColStd_IndexedDataMapOfStringString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
  const char* THE_MODEL = "/usr/share/opencascade/data/occ/Motor-c.brep";

  long long countTriangles(const TopoDS_Shape& theShape)
  {
    long long aNb = 0;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      aNb += aTris.IsNull() ? 0 : aTris->NbTriangles();
    }
    return aNb;
  }

  //! Meshes a fresh copy of the model with a deflection tuned until the
  //! triangle count is within 10 % of the target (count ~ 1 / deflection).
  TopoDS_Shape meshedModel(long long theTarget)
  {
    double aDeflection = 0.05;
    TopoDS_Shape aShape;
    for (int anIter = 0; anIter < 8; ++anIter)
    {
      aShape.Nullify();
      BRepTools::Read(aShape, THE_MODEL, BRep_Builder());
      IMeshTools_Parameters aParams;
      aParams.Deflection = aDeflection;
      aParams.Angle = 0.1;
      aParams.InParallel = true;
      BRepMesh_IncrementalMesh aMesher(aShape, aParams);
      const long long aNb = countTriangles(aShape);
      std::printf("  deflection %g: %lld triangles\n", aDeflection, aNb);
      if (aNb > 0 && std::abs(double(aNb - theTarget)) <= 0.1 * double(theTarget))
      {
        break;
      }
      aDeflection *= std::clamp(double(aNb) / double(theTarget), 0.1, 10.0);
    }
    return aShape;
  }

  //! All faces in one triangulation, placed and oriented.
  Handle(Poly_Triangulation) mergedMesh(const TopoDS_Shape& theShape)
  {
    int aNbNodes = 0, aNbTris = 0;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      if (!aTris.IsNull())
      {
        aNbNodes += aTris->NbNodes();
        aNbTris += aTris->NbTriangles();
      }
    }
    Handle(Poly_Triangulation) aResult = new Poly_Triangulation(aNbNodes, aNbTris, false);
    int aNodeOffset = 0, aTriIndex = 1;
    for (TopExp_Explorer aFaceIter(theShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      const TopoDS_Face& aFace = TopoDS::Face(aFaceIter.Current());
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation)& aTris = BRep_Tool::Triangulation(aFace, aLoc);
      if (aTris.IsNull())
      {
        continue;
      }
      const gp_Trsf aTrsf = aLoc.Transformation();
      for (int aNode = 1; aNode <= aTris->NbNodes(); ++aNode)
      {
        aResult->SetNode(aNodeOffset + aNode, aTris->Node(aNode).Transformed(aTrsf));
      }
      const bool isReversed = aFace.Orientation() == TopAbs_REVERSED;
      for (int aTri = 1; aTri <= aTris->NbTriangles(); ++aTri)
      {
        int aN1, aN2, aN3;
        aTris->Triangle(aTri).Get(aN1, aN2, aN3);
        if (isReversed)
        {
          std::swap(aN2, aN3);
        }
        aResult->SetTriangle(aTriIndex++, Poly_Triangle(aNodeOffset + aN1, aNodeOffset + aN2, aNodeOffset + aN3));
      }
      aNodeOffset += aTris->NbNodes();
    }
    return aResult;
  }

  bool writeObj(const Handle(Poly_Triangulation)& theMesh, const std::string& thePath)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    for (int aNode = 1; aNode <= theMesh->NbNodes(); ++aNode)
    {
      const gp_Pnt aPnt = theMesh->Node(aNode);
      std::fprintf(aFile, "v %.6g %.6g %.6g\n", aPnt.X(), aPnt.Y(), aPnt.Z());
    }
    for (int aTri = 1; aTri <= theMesh->NbTriangles(); ++aTri)
    {
      int aN1, aN2, aN3;
      theMesh->Triangle(aTri).Get(aN1, aN2, aN3);
      std::fprintf(aFile, "f %d %d %d\n", aN1, aN2, aN3);
    }
    return std::fclose(aFile) == 0;
  }

  bool writePly(const Handle(Poly_Triangulation)& theMesh, const std::string& thePath)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::fprintf(aFile,
                 "ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "element face %d\nproperty list uchar int vertex_indices\nend_header\n",
                 theMesh->NbNodes(), theMesh->NbTriangles());
    std::vector<float> aCoords(size_t(theMesh->NbNodes()) * 3);
    for (int aNode = 1; aNode <= theMesh->NbNodes(); ++aNode)
    {
      const gp_Pnt aPnt = theMesh->Node(aNode);
      aCoords[size_t(aNode - 1) * 3 + 0] = float(aPnt.X());
      aCoords[size_t(aNode - 1) * 3 + 1] = float(aPnt.Y());
      aCoords[size_t(aNode - 1) * 3 + 2] = float(aPnt.Z());
    }
    std::fwrite(aCoords.data(), sizeof(float), aCoords.size(), aFile);
    std::vector<unsigned char> aFaces(size_t(theMesh->NbTriangles()) * 13);
    for (int aTri = 1; aTri <= theMesh->NbTriangles(); ++aTri)
    {
      int aNodes[3];
      theMesh->Triangle(aTri).Get(aNodes[0], aNodes[1], aNodes[2]);
      unsigned char* aRecord = aFaces.data() + size_t(aTri - 1) * 13;
      aRecord[0] = 3;
      for (int& aNode : aNodes)
      {
        --aNode; // PLY counts from 0
      }
      std::copy(reinterpret_cast<const unsigned char*>(aNodes), reinterpret_cast<const unsigned char*>(aNodes) + 12,
                aRecord + 1);
    }
    std::fwrite(aFaces.data(), 1, aFaces.size(), aFile);
    return std::fclose(aFile) == 0;
  }

  //! Text PLY with every float written in full (9 significant digits), as
  //! scanners and exporters that keep the precision do.
  bool writePlyText(const Handle(Poly_Triangulation)& theMesh, const std::string& thePath)
  {
    FILE* aFile = std::fopen(thePath.c_str(), "wb");
    if (aFile == nullptr)
    {
      return false;
    }
    std::fprintf(aFile,
                 "ply\nformat ascii 1.0\nelement vertex %d\n"
                 "property float x\nproperty float y\nproperty float z\n"
                 "element face %d\nproperty list uchar int vertex_indices\nend_header\n",
                 theMesh->NbNodes(), theMesh->NbTriangles());
    for (int aNode = 1; aNode <= theMesh->NbNodes(); ++aNode)
    {
      const gp_Pnt aPnt = theMesh->Node(aNode);
      std::fprintf(aFile, "%.9g %.9g %.9g\n", float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z()));
    }
    for (int aTri = 1; aTri <= theMesh->NbTriangles(); ++aTri)
    {
      int aN1, aN2, aN3;
      theMesh->Triangle(aTri).Get(aN1, aN2, aN3);
      std::fprintf(aFile, "3 %d %d %d\n", aN1 - 1, aN2 - 1, aN3 - 1);
    }
    return std::fclose(aFile) == 0;
  }

  bool writeGlb(const TopoDS_Shape& theShape, const std::string& thePath)
  {
    const Handle(CadDocument) aDoc = new CadDocument(CadDocument::CreateXCAFApp());
    aDoc->ShapeTool()->AddShape(theShape, false);
    RWGltf_CafWriter aWriter(thePath.c_str(), true);
    return aWriter.Perform(aDoc->Document(), TColStd_IndexedDataMapOfStringString(), Message_ProgressRange());
  }

  bool writeAll(const std::string& theFolder, int theMillions)
  {
    std::printf("%d M triangles:\n", theMillions);
    const TopoDS_Shape aShape = meshedModel(1000000LL * theMillions);
    const Handle(Poly_Triangulation) aMesh = mergedMesh(aShape);
    const std::string aBase = theFolder + "/motor_" + std::to_string(theMillions) + "m";
    bool isOk = RWStl::WriteBinary(aMesh, OSD_Path((aBase + ".stl").c_str()));
    isOk = writeObj(aMesh, aBase + ".obj") && isOk;
    isOk = writePly(aMesh, aBase + ".ply") && isOk;
    isOk = writePlyText(aMesh, aBase + "_text.ply") && isOk;
    isOk = writeGlb(aShape, aBase + ".glb") && isOk;
    std::printf("  %s{.stl,.obj,.ply,_text.ply,.glb}: %d nodes, %d triangles%s\n", aBase.c_str(), aMesh->NbNodes(),
                aMesh->NbTriangles(), isOk ? "" : " (a write failed)");
    return isOk;
  }
}

int main(int theArgc, char** theArgv)
{
  if (theArgc < 2)
  {
    std::fprintf(stderr, "usage: MeshModelWriter FOLDER [MILLIONS...]\n");
    return 2;
  }
  OSD::SetSignal(false);
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
  std::vector<int> aSizes;
  for (int anArg = 2; anArg < theArgc; ++anArg)
  {
    aSizes.push_back(std::max(1, std::atoi(theArgv[anArg])));
  }
  if (aSizes.empty())
  {
    aSizes = {1, 4};
  }
  bool isOk = true;
  for (int aMillions : aSizes)
  {
    isOk = writeAll(theArgv[1], aMillions) && isOk;
  }
  return isOk ? 0 : 1;
}
