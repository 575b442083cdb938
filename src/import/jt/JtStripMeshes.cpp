// Meshes of JT tri-strip levels: nodes, normals and triangles checked against
// the budget and the node filter, with or without merging coincident nodes.

#include "import/jt/JtReaderContext.h"

#include "mesh/MeshData_MergeNodesTool.h"
#include "mesh/MeshData_NodeFilter.h"

#include <Standard_Failure.hxx>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

namespace
{
  TCollection_AsciiString toText(int64_t theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  TCollection_AsciiString allocationFailure(const TCollection_AsciiString& theName,
                                            const TCollection_AsciiString& theWhy)
  {
    return TCollection_AsciiString("Cannot allocated memory for triangulation for ") + theName + "\n[" + theWhy + "]";
  }

  //! The counts a mesh needs, checked against the budget and int range.
  bool checkCapacity(int64_t theNbNodes, int64_t theNbNormals, int64_t theNbElements, int64_t theBudget,
                     const TCollection_AsciiString& theName, JtReaderContext::MessageList& theMessages)
  {
    const int64_t aBytes = (theNbNodes + theNbNormals) * int64_t(sizeof(MeshData_Data::Vec3f))
                           + theNbElements * int64_t(sizeof(MeshData_Data::Vec4i));
    if (theNbNodes > INT_MAX || theNbElements > INT_MAX)
    {
      theMessages.emplace_back(allocationFailure(theName, "too many nodes or elements"), Message_Fail);
      return false;
    }
    if (theBudget >= 0 && aBytes > theBudget)
    {
      theMessages.emplace_back(allocationFailure(theName, toText(aBytes) + " bytes exceed the memory budget of "
                                                            + toText(theBudget) + " bytes"),
                               Message_Fail);
      return false;
    }
    return true;
  }

  //! A shape whose vertices are no points fails as a whole: a stand-in value
  //! (0 for NaN) would draw it misshapen without a word.
  TCollection_AsciiString unsoundVertex(const TCollection_AsciiString& thePrefix,
                                        const TCollection_AsciiString& theName, int64_t theVertex)
  {
    return thePrefix + "the mesh of '" + theName + "' cannot be loaded [vertex " + toText(theVertex)
           + " has coordinates that are not numbers or exceed "
           + TCollection_AsciiString(MeshData_NodeFilter::MaxCoordinate()) + "]";
  }

  bool isValidTriangle(const int* theIndices, int64_t theNbNodes)
  {
    return theIndices[0] >= 0 && theIndices[0] < theNbNodes && theIndices[1] >= 0 && theIndices[1] < theNbNodes
           && theIndices[2] >= 0 && theIndices[2] < theNbNodes;
  }
  //! Writes the set's positions, scaled, into theNodes; the index of the
  //! first vertex that is no sound point once scaled, or -1.
  int64_t copyNodes(const JtTriStripSet& theSet, double theScale, int64_t theNbNodes, MeshData_Data::Vec3f* theNodes)
  {
    const float* aPositions = theSet.Positions.data();
    if (std::abs(theScale - 1.0) <= DBL_MIN)
    {
      // Floats as they are, without the round trip through doubles; the
      // whole array is checked first, the first unsound node looked for
      // only when there is one.
      bool isSound = true;
      for (int64_t aCoord = 0; aCoord < theNbNodes * 3; ++aCoord)
      {
        isSound &= std::abs(double(aPositions[aCoord])) <= MeshData_NodeFilter::MaxCoordinate();
      }
      for (int64_t aNode = 0; !isSound && aNode < theNbNodes; ++aNode)
      {
        const float* aPos = aPositions + aNode * 3;
        if (!MeshData_NodeFilter::IsSound(MeshData_Data::Vec3f(aPos[0], aPos[1], aPos[2])))
        {
          return aNode;
        }
      }
      std::memcpy(static_cast<void*>(theNodes), aPositions, size_t(theNbNodes) * sizeof(MeshData_Data::Vec3f));
      return -1;
    }
    for (int64_t aNode = 0; aNode < theNbNodes; ++aNode)
    {
      const float* aPos = aPositions + aNode * 3;
      const gp_XYZ aXYZ = gp_XYZ(aPos[0], aPos[1], aPos[2]) * theScale;
      if (!MeshData_NodeFilter::IsSound(aXYZ))
      {
        return aNode;
      }
      // Sound coordinates stay finite as floats.
      theNodes[aNode] = MeshData_Data::Vec3f(float(aXYZ.X()), float(aXYZ.Y()), float(aXYZ.Z()));
    }
    return -1;
  }

  //! Writes the set's normals into theNormals, made unit length; one that
  //! is not finite becomes zero.
  void copyNormals(const JtTriStripSet& theSet, int64_t theNbNodes, MeshData_Data::Vec3f* theNormals)
  {
    for (int64_t aNode = 0; aNode < theNbNodes; ++aNode)
    {
      const float* aDir = theSet.Normals.data() + aNode * 3;
      MeshData_Data::Vec3f aNorm(aDir[0], aDir[1], aDir[2]);
      const float aLength = aNorm.Modulus();
      if (!std::isfinite(aLength))
      {
        aNorm = MeshData_Data::Vec3f(0.0f, 0.0f, 0.0f);
      }
      else if (aLength > 0.0f)
      {
        aNorm /= aLength;
      }
      theNormals[aNode] = aNorm;
    }
  }

  //! Runs theBuild; a mesh that cannot be allocated (OCCT's or the
  //! standard library's shortage) is told as such for the named mesh.
  template <class Build>
  Handle(MeshData_Data) allocationGuarded(const TCollection_AsciiString& theName,
                                          JtReaderContext::MessageList& theMessages, const Build& theBuild)
  {
    try
    {
      return theBuild();
    }
    catch (const Standard_Failure& theFailure)
    {
      theMessages.emplace_back(allocationFailure(theName, theFailure.GetMessageString()), Message_Fail);
    }
    catch (const std::bad_alloc& theFailure)
    {
      theMessages.emplace_back(allocationFailure(theName, theFailure.what()), Message_Fail);
    }
    return Handle(MeshData_Data)();
  }
} // namespace

Handle(MeshData_Data) JtReaderContext::meshOfLevel(const JtTriStripSet& theSet,
                                                   const Handle(JtFaceTriangulation)& theTriangulation,
                                                   MessageList& theMessages) const
{
  int aNbDropped = 0;
  const Handle(MeshData_Data) aMesh =
    mySmoothAngle == MeshData_MergeSmoothAngle_0
      ? MeshFromTriStrips(theSet, myUnitScale, theTriangulation->Name(), myMemoryBudget, theMessages, aNbDropped,
                          myMessagePrefix)
      : MeshFromTriStripsMerged(theSet, myUnitScale, mySmoothAngle, theTriangulation->Name(), myMemoryBudget,
                                theMessages, aNbDropped, myMessagePrefix);
  if (aNbDropped > 0)
  {
    theMessages.emplace_back(myMessagePrefix + toText(aNbDropped) + " triangles with invalid nodes are skipped in '"
                               + theTriangulation->Name() + "'.",
                             Message_Warning);
  }
  if (aMesh.IsNull())
  {
    return aMesh;
  }
  aMesh->Name = theTriangulation->Name();
  Graphic3d_MaterialAspect anAspect;
  if (JtFaceTriangulation::ConvertMaterial(theTriangulation->Material(), anAspect))
  {
    SetBsdfFromColors(anAspect);
    aMesh->Material.MaterialAspect = anAspect;
    aMesh->Material.TexturePath.Clear();
  }
  return aMesh;
}

Handle(MeshData_Data) JtReaderContext::MeshFromTriStrips(const JtTriStripSet& theSet, double theScale,
                                                         const TCollection_AsciiString& theName, int64_t theBudget,
                                                         MessageList& theMessages, int& theNbDropped,
                                                         const TCollection_AsciiString& theMessagePrefix)
{
  theNbDropped = 0;
  const int64_t aNbNodes = int64_t(theSet.Positions.size() / 3);
  const int64_t aNbTriangles = int64_t(theSet.Indices.size() / 3);
  if (aNbNodes == 0 || aNbTriangles == 0 || theSet.Indices.size() % 3 != 0)
  {
    return Handle(MeshData_Data)();
  }
  const bool hasNormals = int64_t(theSet.Normals.size()) == aNbNodes * 3;
  if (!checkCapacity(aNbNodes, hasNormals ? aNbNodes : 0, aNbTriangles, theBudget, theName, theMessages))
  {
    return Handle(MeshData_Data)();
  }
  return allocationGuarded(
    theName, theMessages,
    [&]() -> Handle(MeshData_Data)
    {
      const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
      // One block per array, left unconstructed: every item is written once,
      // in place, not zero-filled first nor appended one by one.
      aMesh->Nodes.ResizeForOverwrite(int(aNbNodes));
      const int64_t anUnsound = copyNodes(theSet, theScale, aNbNodes, &aMesh->Nodes.ChangeValue(0));
      if (anUnsound >= 0)
      {
        theMessages.emplace_back(unsoundVertex(theMessagePrefix, theName, anUnsound), Message_Fail);
        return Handle(MeshData_Data)();
      }
      if (hasNormals)
      {
        aMesh->Normals.ResizeForOverwrite(int(aNbNodes));
        copyNormals(theSet, aNbNodes, &aMesh->Normals.ChangeValue(0));
      }
      aMesh->Elements.ResizeForOverwrite(int(aNbTriangles));
      MeshData_Data::Vec4i* anElements = &aMesh->Elements.ChangeValue(0);
      int aNbKept = 0;
      for (int64_t aTri = 0; aTri < aNbTriangles; ++aTri)
      {
        const int* anIndices = theSet.Indices.data() + aTri * 3;
        anElements[aNbKept] = MeshData_Data::Vec4i(anIndices[0], anIndices[1], anIndices[2], -1);
        const bool isValid = isValidTriangle(anIndices, aNbNodes);
        aNbKept += isValid ? 1 : 0;
        theNbDropped += isValid ? 0 : 1;
      }
      aMesh->Elements.Truncate(aNbKept);
      return aMesh->Elements.IsEmpty() ? Handle(MeshData_Data)() : aMesh;
    });
}

Handle(MeshData_Data) JtReaderContext::MeshFromTriStripsMerged(const JtTriStripSet& theSet, double theScale,
                                                               MeshData_MergeSmoothAngle theAngle,
                                                               const TCollection_AsciiString& theName,
                                                               int64_t theBudget, MessageList& theMessages,
                                                               int& theNbDropped,
                                                               const TCollection_AsciiString& theMessagePrefix)
{
  theNbDropped = 0;
  const int64_t aNbNodes = int64_t(theSet.Positions.size() / 3);
  const int64_t aNbTriangles = int64_t(theSet.Indices.size() / 3);
  if (aNbNodes == 0 || aNbTriangles == 0 || theSet.Indices.size() % 3 != 0
      || !checkCapacity(aNbNodes, 0, aNbTriangles, theBudget, theName, theMessages))
  {
    return Handle(MeshData_Data)();
  }
  return allocationGuarded(
    theName, theMessages,
    [&]() -> Handle(MeshData_Data)
    {
      const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
      aMesh->Nodes.SetIncrement(int(aNbNodes));
      aMesh->Elements.SetIncrement(int(aNbTriangles));
      MeshData_MergeNodesTool aTool(aMesh.get(), theAngle, int(aNbTriangles));
      aTool.ScaleFactor = theScale;
      aTool.MemoryLimit = theBudget < 0 ? UINT64_MAX : uint64_t(theBudget);
      for (int64_t aTri = 0; aTri < aNbTriangles; ++aTri)
      {
        const int* anIndices = theSet.Indices.data() + aTri * 3;
        bool isValid = isValidTriangle(anIndices, aNbNodes);
        for (int aCorner = 0; aCorner < 3 && isValid; ++aCorner)
        {
          const float* aPos = theSet.Positions.data() + int64_t(anIndices[aCorner]) * 3;
          aTool.TriangleNodes[aCorner].SetValues(aPos[0], aPos[1], aPos[2]);
          if (!MeshData_NodeFilter::IsSound(gp_XYZ(aPos[0], aPos[1], aPos[2]) * theScale))
          {
            theMessages.emplace_back(unsoundVertex(theMessagePrefix, theName, anIndices[aCorner]), Message_Fail);
            return Handle(MeshData_Data)();
          }
        }
        if (!isValid)
        {
          ++theNbDropped;
        }
        else if (!aTool.PushTriangle())
        {
          return Handle(MeshData_Data)();
        }
      }
      return aMesh->Elements.IsEmpty() ? Handle(MeshData_Data)() : aMesh;
    });
}

void JtReaderContext::SetBsdfFromColors(Graphic3d_MaterialAspect& theAspect)
{
  const auto aVec = [](const Quantity_Color& theColor)
  { return Graphic3d_Vec3(float(theColor.Red()), float(theColor.Green()), float(theColor.Blue())); };
  Graphic3d_BSDF aBsdf;
  if (theAspect.Transparency() > 0.01f)
  {
    aBsdf = Graphic3d_BSDF::CreateTransparent(Graphic3d_Vec3(1.0f), aVec(theAspect.DiffuseColor()),
                                              1.0f - theAspect.Transparency());
  }
  else
  {
    aBsdf = Graphic3d_BSDF::CreateDiffuse(Graphic3d_Vec3(0.8f));
    aBsdf.Kd = aVec(theAspect.DiffuseColor());
    aBsdf.Ks = Graphic3d_Vec4(aVec(theAspect.SpecularColor()), aBsdf.Ks.w());
    aBsdf.Le = aVec(theAspect.EmissiveColor());
  }
  aBsdf.Ks.w() = float(std::sqrt(2.0 / (double(theAspect.Shininess()) * 1000.0 + 2.0)));
  aBsdf.Normalize();
  theAspect.SetBSDF(aBsdf);
}
