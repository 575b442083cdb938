// Meshes of JT primitive sets: cylinders and spheres tessellated by the
// reader, equal ones sharing one mesh placed by locations.

#include "import/jt/JtReaderContext.h"

#include "import/CadImport.h"

#include <BRep_Builder.hxx>
#include <Prs3d_ToolCylinder.hxx>
#include <Prs3d_ToolDisk.hxx>
#include <Prs3d_ToolSphere.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
  //! A quadric tool whose point and normal evaluators can be called.
  template <class Tool> class QuadricEvaluator : public Tool
  {
  public:
    using Tool::Normal;
    using Tool::Tool;
    using Tool::Vertex;
  };

  //! Most slices a quadric gets, whatever the deflections ask for.
  const int THE_MAX_SLICES = 1024;

  TCollection_AsciiString toText(int64_t theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  //! Appends the tool's grid of S + 1 by K + 1 nodes and its S by K quads.
  template <class Tool>
  void fillQuadric(MeshData_Data& theMesh, const Tool& theTool, int theNbSlices, int theNbStacks,
                   const gp_Trsf& theTrsf, bool theToReverse)
  {
    const int aBase = theMesh.Nodes.Length();
    for (int aSlice = 0; aSlice <= theNbSlices; ++aSlice)
    {
      for (int aStack = 0; aStack <= theNbStacks; ++aStack)
      {
        const double anU = double(aSlice) / theNbSlices;
        const double aV = double(aStack) / theNbStacks;
        gp_Pnt aPnt = theTool.Vertex(anU, aV);
        aPnt.Transform(theTrsf);
        gp_Dir aNorm = theTool.Normal(anU, aV);
        if (theToReverse)
        {
          aNorm.Reverse();
        }
        aNorm.Transform(theTrsf);
        theMesh.Nodes.Append(MeshData_Data::Vec3f(float(aPnt.X()), float(aPnt.Y()), float(aPnt.Z())));
        theMesh.Normals.Append(MeshData_Data::Vec3f(float(aNorm.X()), float(aNorm.Y()), float(aNorm.Z())));
      }
    }
    for (int aSlice = 0; aSlice < theNbSlices; ++aSlice)
    {
      for (int aStack = 0; aStack < theNbStacks; ++aStack)
      {
        const int aD = (theNbStacks + 1) * (aSlice + 1) + aStack;
        const MeshData_Data::Vec4i aQuad(aD - theNbStacks - 1 + aBase, aD + aBase, aD + 1 + aBase,
                                         aD - theNbStacks + aBase);
        theMesh.Elements.Append(theToReverse ? MeshData_Data::Vec4i(aQuad[0], aQuad[3], aQuad[2], aQuad[1]) : aQuad);
      }
    }
  }

  void setCapacity(MeshData_Data& theMesh, bool theExact, int theNbNodes, int theNbElements)
  {
    const int aNodes = theExact ? theNbNodes : 256;
    theMesh.Nodes.SetIncrement(aNodes);
    theMesh.Normals.SetIncrement(aNodes);
    theMesh.Elements.SetIncrement(theExact ? theNbElements : 256);
  }
} // namespace

int JtReaderContext::QuadricSlices(double theRadius, double theLinDeflection, double theAngDeflection)
{
  double anAngle = M_PI;
  if (theLinDeflection > 1.0e-7 && theRadius > theLinDeflection)
  {
    anAngle = 2.0 * std::acos((theRadius - theLinDeflection) / theRadius);
  }
  anAngle = std::min(anAngle, theAngDeflection);
  anAngle = std::min(std::max(anAngle, 1.0e-10), M_PI / 4.0);
  int aNb = int(std::min(2.0 * M_PI / anAngle, double(THE_MAX_SLICES)));
  return aNb - (aNb % 2);
}

void JtReaderContext::AddCylinder(MeshData_Data& theMesh, const Cylinder& theCylinder, int theNbSlices,
                                  const gp_Trsf& theTrsf, bool theExactCapacity)
{
  setCapacity(theMesh, theExactCapacity, 6 * theNbSlices + 6, 3 * theNbSlices);
  const QuadricEvaluator<Prs3d_ToolCylinder> aSide(theCylinder.BottomRadius, theCylinder.TopRadius, theCylinder.Height,
                                                   theNbSlices, 1);
  fillQuadric(theMesh, aSide, theNbSlices, 1, theTrsf, false);
  // The disk tool faces -Z, as the bottom must; the top is moved up by the
  // height and turned to face up.
  const QuadricEvaluator<Prs3d_ToolDisk> aBottom(0.0, theCylinder.BottomRadius, theNbSlices, 1);
  fillQuadric(theMesh, aBottom, theNbSlices, 1, theTrsf, false);
  gp_Trsf aLift;
  aLift.SetTranslation(gp_Vec(0.0, 0.0, theCylinder.Height));
  const QuadricEvaluator<Prs3d_ToolDisk> aTop(0.0, theCylinder.TopRadius, theNbSlices, 1);
  fillQuadric(theMesh, aTop, theNbSlices, 1, theTrsf * aLift, true);
}

void JtReaderContext::AddSphere(MeshData_Data& theMesh, double theRadius, int theNbSlices, const gp_Trsf& theTrsf,
                                bool theExactCapacity)
{
  setCapacity(theMesh, theExactCapacity, (theNbSlices + 1) * (theNbSlices + 1), theNbSlices * theNbSlices);
  const QuadricEvaluator<Prs3d_ToolSphere> aSphere(theRadius, theNbSlices, theNbSlices);
  fillQuadric(theMesh, aSphere, theNbSlices, theNbSlices, theTrsf, false);
}

int JtReaderContext::CylinderKeyHasher::HashCode(const CylinderKey& theKey, int theUpper)
{
  // -0 and +0 compare equal: hash them alike.
  const double aHeight = theKey.Height == 0.0 ? 0.0 : theKey.Height;
  const float aRadii[2] = {theKey.BottomRadius == 0.0f ? 0.0f : theKey.BottomRadius,
                           theKey.TopRadius == 0.0f ? 0.0f : theKey.TopRadius};
  char aBytes[sizeof(double) + sizeof(aRadii)];
  std::memcpy(aBytes, &aHeight, sizeof(double));
  std::memcpy(aBytes + sizeof(double), aRadii, sizeof(aRadii));
  return ((HashCodes(aBytes, int(sizeof(aBytes))) & 0x7fffffff) % theUpper) + 1;
}

bool JtReaderContext::CylinderKeyHasher::IsEqual(const CylinderKey& theKey1, const CylinderKey& theKey2)
{
  return theKey1.Height == theKey2.Height && theKey1.BottomRadius == theKey2.BottomRadius
         && theKey1.TopRadius == theKey2.TopRadius;
}

int JtReaderContext::RadiusHasher::HashCode(float theRadius, int theUpper)
{
  return ::HashCode(theRadius == 0.0f ? 0.0f : theRadius, theUpper);
}

bool JtReaderContext::RadiusHasher::IsEqual(float theRadius1, float theRadius2)
{
  return std::abs(theRadius1 - theRadius2) < FLT_MIN;
}

TopoDS_Shape JtReaderContext::placedCylinder(const Cylinder& theCylinder)
{
  const CylinderKey aKey{theCylinder.Height, theCylinder.BottomRadius, theCylinder.TopRadius};
  TopoDS_Face aFace;
  if (!myCylinders.Find(aKey, aFace))
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    const int aNbSlices =
      QuadricSlices(std::max(theCylinder.BottomRadius, theCylinder.TopRadius), myLinDeflection, myAngDeflection);
    AddCylinder(*aMesh, theCylinder, aNbSlices, gp_Trsf(), true);
    aFace = MeshData_Data::MakeFace(aMesh);
    myCylinders.Bind(aKey, aFace);
  }
  gp_Trsf aTrsf;
  aTrsf.SetTransformation(theCylinder.Position, gp_Ax3());
  return aTrsf.Form() == gp_Identity ? TopoDS_Shape(aFace) : aFace.Located(TopLoc_Location(aTrsf), false);
}

TopoDS_Shape JtReaderContext::placedSphere(const gp_Pnt& theCentre, float theRadius)
{
  TopoDS_Face aFace;
  if (!mySpheres.Find(theRadius, aFace))
  {
    const Handle(MeshData_Data) aMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
    AddSphere(*aMesh, theRadius, QuadricSlices(theRadius, myLinDeflection, myAngDeflection), gp_Trsf(), true);
    aFace = MeshData_Data::MakeFace(aMesh);
    mySpheres.Bind(theRadius, aFace);
  }
  if (theCentre.XYZ().Modulus() == 0.0)
  {
    return aFace;
  }
  gp_Trsf aTrsf;
  aTrsf.SetTranslation(gp_Vec(theCentre.XYZ()));
  return aFace.Located(TopLoc_Location(aTrsf), false);
}

bool JtReaderContext::addPrimitive(const JtPrimitiveSet& theSet, int theIndex, MeshData_Data& theShared,
                                   bool theIsSingle, TopoDS_Shape& thePlaced)
{
  const bool isCylinder = theSet.Types[size_t(theIndex)] == JtPrimitiveSet::Type_Cylinder;
  try
  {
    Cylinder aCyl;
    gp_Pnt aCentre;
    float aRadius = 0.0f;
    if (isCylinder)
    {
      if (!ReadCylinder(theSet, theIndex, myUnitScale, aCyl))
      {
        return false;
      }
      if (myToDeduplicate)
      {
        thePlaced = placedCylinder(aCyl);
        return !thePlaced.IsNull();
      }
      gp_Trsf aTrsf;
      aTrsf.SetTransformation(aCyl.Position, gp_Ax3());
      const int aNbSlices =
        QuadricSlices(std::max(aCyl.BottomRadius, aCyl.TopRadius), myLinDeflection, myAngDeflection);
      AddCylinder(theShared, aCyl, aNbSlices, aTrsf, theIsSingle);
      return true;
    }
    if (!ReadSphere(theSet, theIndex, myUnitScale, aCentre, aRadius))
    {
      return false;
    }
    if (myToDeduplicate)
    {
      thePlaced = placedSphere(aCentre, aRadius);
      return !thePlaced.IsNull();
    }
    gp_Trsf aTrsf;
    aTrsf.SetTranslation(gp_Vec(aCentre.XYZ()));
    AddSphere(theShared, aRadius, QuadricSlices(aRadius, myLinDeflection, myAngDeflection), aTrsf, theIsSingle);
    return true;
  }
  catch (const Standard_Failure&)
  {
    // Values that pass the checks but still upset the geometry: the same
    // as invalid ones, not the end of the import.
    return false;
  }
}

bool JtReaderContext::parseShapeSet(TopoDS_Shape& theResult, const Handle(JtPrimitiveSetNode)& theNode)
{
  if (myToPrim2Brep)
  {
    return JtCafReader::parseShapeSet(theResult, theNode);
  }
  if (theNode.IsNull() || theNode->LateLoads().empty())
  {
    return false;
  }
  const TCollection_AsciiString aShortName = getNodeShortName(theNode);
  const TCollection_AsciiString aFullName = getNodeFullName(theNode);
  const Handle(MeshData_Data) aShared = new MeshData_Data(MeshData_Data::AllocStrategy_Preset, false);
  aShared->Name = aShortName;
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  const Handle(JtPrimitiveSet) aSet = loadPrimitiveSet(theNode);
  if (aSet.IsNull())
  {
    return true;
  }
  Graphic3d_MaterialAspect anAspect;
  const Handle(JtMaterial) aMaterial = getNodeMaterial(theNode);
  const bool hasAspect = JtFaceTriangulation::ConvertMaterial(aMaterial, anAspect);

  const int aNbTypes = int(std::min<size_t>(aSet->Types.size(), INT_MAX));
  const int aNb = std::min(aNbTypes, aSet->NbParams());
  if (aNb < aNbTypes)
  {
    CadImport::SendMessage(myMessagePrefix + "Primitive Set node '" + aFullName + "' lacks the parameters of "
                             + toText(aNbTypes - aNb) + " primitives.",
                           Message_Warning);
  }
  const bool isSingle = aNbTypes == 1;
  for (int anIndex = 0; anIndex < aNb; ++anIndex)
  {
    const int aType = aSet->Types[size_t(anIndex)];
    if (aType == JtPrimitiveSet::Type_Box || aType == JtPrimitiveSet::Type_Pyramid
        || aType == JtPrimitiveSet::Type_TriPrism)
    {
      const char* aWhat = aType == JtPrimitiveSet::Type_Box
                            ? "Box primitive '"
                            : (aType == JtPrimitiveSet::Type_Pyramid ? "Pyramid primitive '" : "Tri-prism primitive '");
      CadImport::SendMessage(TCollection_AsciiString(aWhat) + aFullName + "' is skipped.", Message_Warning);
      continue;
    }
    if (aType != JtPrimitiveSet::Type_Cylinder && aType != JtPrimitiveSet::Type_Sphere)
    {
      continue;
    }
    const bool isCylinder = aType == JtPrimitiveSet::Type_Cylinder;
    TopoDS_Shape aPlaced;
    if (!addPrimitive(*aSet, anIndex, *aShared, isSingle, aPlaced))
    {
      CadImport::SendMessage(TCollection_AsciiString(isCylinder ? "Invalid cylinder '" : "Invalid sphere '") + aFullName
                               + "' is skipped.",
                             Message_Warning);
      continue;
    }
    if (!aPlaced.IsNull())
    {
      aBuilder.Add(aCompound, aPlaced);
    }
  }
  releasePrimitiveSet(theNode);

  if (!aShared->Elements.IsEmpty())
  {
    if (hasAspect)
    {
      aShared->Material.MaterialAspect = anAspect;
      aShared->Material.TexturePath.Clear();
    }
    aBuilder.Add(aCompound, MeshData_Data::MakeFace(aShared));
  }
  int aNbShapes = 0;
  TopoDS_Shape aFirst;
  for (TopoDS_Iterator anIter(aCompound, true, true); anIter.More(); anIter.Next(), ++aNbShapes)
  {
    aFirst = anIter.Value();
  }
  if (aNbShapes > 0)
  {
    theResult = aNbShapes == 1 ? aFirst : TopoDS_Shape(aCompound);
  }
  if (!aMaterial.IsNull() && !theResult.IsNull())
  {
    myShapeAttribs.Bind(theResult, {aShortName, aFullName, aMaterial});
  }
  return true;
}
