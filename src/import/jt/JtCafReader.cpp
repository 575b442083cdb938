#include "import/jt/JtCafReader.h"

#include "import/CadImport.h"
#include "mesh/MeshData_Data.h"

#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message_ProgressScope.hxx>
#include <Standard_Failure.hxx>
#include <TDataStd_Name.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
  const char* const THE_NO_READER = "JT import is not available: this build has no JT file reader";
  //! Nodes transferred between two looks at the user's break.
  const int THE_NODES_PER_BREAK_CHECK = 64;

  bool isFinite(const NCollection_Vec3<float>& theVec)
  {
    return std::isfinite(theVec.x()) && std::isfinite(theVec.y()) && std::isfinite(theVec.z());
  }

  //! The compound's only child (keeping the compound's location), the
  //! compound itself with more, or a null shape when it is empty.
  TopoDS_Shape simplified(const TopoDS_Compound& theCompound)
  {
    int aNb = 0;
    TopoDS_Shape aFirst;
    for (TopoDS_Iterator anIter(theCompound, true, true); anIter.More(); anIter.Next(), ++aNb)
    {
      aFirst = anIter.Value();
    }
    return aNb == 0 ? TopoDS_Shape() : (aNb == 1 ? aFirst : TopoDS_Shape(theCompound));
  }
} // namespace

JtCafReader::JtCafReader()
: myUnitScale(1.0)
{
}

JtCafReader::~JtCafReader() = default;

bool JtCafReader::Perform(const Handle(TDocStd_Document)& theDoc, const TCollection_AsciiString& thePath,
                          const Message_ProgressRange& theRange)
{
  Message_ProgressScope aScope(theRange, "Reading JT file", 2);
  if (!ReadFile(thePath, aScope.Next()) || aScope.UserBreak())
  {
    return false;
  }
  return Transfer(theDoc, aScope.Next());
}

bool JtCafReader::ReadFile(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  myPath = thePath;
  myMessagePrefix = TCollection_AsciiString("JT file '") + thePath + "': ";
  const Handle(JtModelSource) aSource = JtModelSource::Default();
  if (aSource.IsNull())
  {
    CadImport::SendMessage(THE_NO_READER, Message_Fail);
    return false;
  }
  try
  {
    myModel = aSource->ReadWithin(thePath, myModelBudget, theRange);
  }
  catch (const Standard_Failure& theFailure)
  {
    CadImport::SendMessage(myMessagePrefix + "cannot be read [" + theFailure.GetMessageString() + "]", Message_Fail);
    myModel.Nullify();
  }
  return !myModel.IsNull();
}

bool JtCafReader::Transfer(const Handle(TDocStd_Document)& theDoc, const Message_ProgressRange& theRange)
{
  if (myModel.IsNull() || theDoc.IsNull())
  {
    return false;
  }
  const Handle(XCAFDoc_ShapeTool) aShapeTool = XCAFDoc_DocumentTool::ShapeTool(theDoc->Main());
  Message_ProgressScope aScope(theRange, "Reading JT assembly", std::max<double>(double(myModel->Roots.size()), 1.0));
  myTransferScope = &aScope;
  for (const Handle(JtModelNode)& aRoot : myModel->Roots)
  {
    if (myIsBroken || aScope.UserBreak())
    {
      myTransferScope = nullptr;
      return false;
    }
    if (aRoot.IsNull())
    {
      continue;
    }
    const TDF_Label aLabel = transferNode(theDoc, *aShapeTool, aRoot);
    // A top-level shape has no place of its own: a placed root becomes one
    // component of an assembly named like it.
    if (!aLabel.IsNull() && aRoot->Location.Form() != gp_Identity)
    {
      const TDF_Label anAssembly = aShapeTool->NewShape();
      setNameAndColor(theDoc, anAssembly, aRoot);
      aShapeTool->AddComponent(anAssembly, aLabel, scaledLocation(aRoot->Location));
    }
    aScope.Next();
  }
  myTransferScope = nullptr;
  if (myIsBroken)
  {
    return false;
  }
  aShapeTool->UpdateAssemblies();
  return true;
}

TDF_Label JtCafReader::transferNode(const Handle(TDocStd_Document)& theDoc, XCAFDoc_ShapeTool& theShapeTool,
                                    const Handle(JtModelNode)& theNode)
{
  const auto aKnown = myNodeLabels.find(theNode.get());
  if (aKnown != myNodeLabels.end())
  {
    return aKnown->second;
  }
  // A big tree takes seconds: a break is looked for every few nodes.
  if (myIsBroken
      || ((++myNbTransferred % THE_NODES_PER_BREAK_CHECK) == 0 && myTransferScope != nullptr
          && myTransferScope->UserBreak()))
  {
    myIsBroken = true;
    return TDF_Label();
  }
  XCAFDoc_ShapeTool* aShapeTool = &theShapeTool;
  const bool hasGeometry = !theNode->Faces.empty() || !theNode->PrimitiveSets.empty();
  TDF_Label aLabel;
  if (theNode->Children.empty())
  {
    aLabel = aShapeTool->AddShape(makePartShape(theNode), false, false);
    setNameAndColor(theDoc, aLabel, theNode);
    myNodeLabels[theNode.get()] = aLabel;
    return aLabel;
  }

  aLabel = aShapeTool->NewShape();
  setNameAndColor(theDoc, aLabel, theNode);
  // Entered before the children: a cycle in a broken tree ends here.
  myNodeLabels[theNode.get()] = aLabel;
  if (hasGeometry)
  {
    const TDF_Label aPart = aShapeTool->AddShape(makePartShape(theNode), false, false);
    TDataStd_Name::Set(aPart, TCollection_ExtendedString(theNode->Name, true));
    aShapeTool->AddComponent(aLabel, aPart, TopLoc_Location());
  }
  for (const Handle(JtModelNode)& aChild : theNode->Children)
  {
    if (aChild.IsNull())
    {
      continue;
    }
    const TDF_Label aChildLabel = transferNode(theDoc, theShapeTool, aChild);
    if (!aChildLabel.IsNull() && aChildLabel != aLabel)
    {
      aShapeTool->AddComponent(aLabel, aChildLabel, scaledLocation(aChild->Location));
    }
  }
  return aLabel;
}

TopoDS_Shape JtCafReader::makePartShape(const Handle(JtModelNode)& theNode)
{
  BRep_Builder aBuilder;
  TopoDS_Compound aPart;
  aBuilder.MakeCompound(aPart);
  for (const Handle(JtFaceTriangulation)& aPlaceholder : theNode->Faces)
  {
    if (aPlaceholder.IsNull())
    {
      continue;
    }
    TopoDS_Face& aFace = myPlaceholderFaces[aPlaceholder.get()];
    if (aFace.IsNull())
    {
      aBuilder.MakeFace(aFace, Handle(Poly_Triangulation)(aPlaceholder));
      myFaces.Append(aFace);
    }
    aBuilder.Add(aPart, aFace);
  }
  for (const Handle(JtPrimitiveSetNode)& aSetNode : theNode->PrimitiveSets)
  {
    TopoDS_Shape aShape;
    if (parseShapeSet(aShape, aSetNode) && !aShape.IsNull())
    {
      aBuilder.Add(aPart, aShape);
      myPrimitiveShapes.Append(aShape);
    }
  }
  return aPart;
}

void JtCafReader::setNameAndColor(const Handle(TDocStd_Document)& theDoc, const TDF_Label& theLabel,
                                  const Handle(JtModelNode)& theNode) const
{
  if (theLabel.IsNull())
  {
    return;
  }
  TDataStd_Name::Set(theLabel, TCollection_ExtendedString(theNode->Name, true));
  if (theNode->HasColor)
  {
    XCAFDoc_DocumentTool::ColorTool(theDoc->Main())->SetColor(theLabel, theNode->Color, XCAFDoc_ColorGen);
  }
}

JtPlacedTotals JtCafReader::PlacedTotals() const
{
  JtPlacedTotals aTotals;
  std::map<const JtModelNode*, JtPlacedTotals> aKnown;
  for (const Handle(JtModelNode)& aRoot : myModel.IsNull() ? std::vector<Handle(JtModelNode)>() : myModel->Roots)
  {
    aTotals.Add(placedTotals(aRoot, aKnown));
  }
  return aTotals;
}

JtPlacedTotals JtCafReader::placedTotals(const Handle(JtModelNode)& theNode,
                                         std::map<const JtModelNode*, JtPlacedTotals>& theKnown) const
{
  if (theNode.IsNull())
  {
    return JtPlacedTotals();
  }
  // Entered empty before the children: a cycle adds nothing.
  const auto anEntry = theKnown.emplace(theNode.get(), JtPlacedTotals());
  if (!anEntry.second)
  {
    return anEntry.first->second;
  }
  JtPlacedTotals aTotals;
  for (const Handle(JtFaceTriangulation)& aPlaceholder : theNode->Faces)
  {
    const auto aFace = myPlaceholderFaces.find(aPlaceholder.get());
    TopLoc_Location aLoc;
    const Handle(MeshData_Data) aMesh =
      aFace == myPlaceholderFaces.end()
        ? Handle(MeshData_Data)()
        : Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(aFace->second, aLoc));
    JtPlacedTotals aPlaced;
    aPlaced.Instances = 1;
    aPlaced.Triangles = aMesh.IsNull() ? 0 : aMesh->Elements.Length();
    aPlaced.Vertices = aMesh.IsNull() ? 0 : aMesh->Nodes.Length();
    aTotals.Add(aPlaced);
  }
  JtPlacedTotals aSet;
  aSet.Instances = 1;
  aTotals.Add(aSet, int64_t(theNode->PrimitiveSets.size()));
  for (const Handle(JtModelNode)& aChild : theNode->Children)
  {
    aTotals.Add(placedTotals(aChild, theKnown));
  }
  theKnown[theNode.get()] = aTotals;
  return aTotals;
}

TopLoc_Location JtCafReader::scaledLocation(const gp_Trsf& theTrsf) const
{
  if (theTrsf.Form() == gp_Identity)
  {
    return TopLoc_Location();
  }
  gp_Trsf aTrsf = theTrsf;
  aTrsf.SetTranslationPart(theTrsf.TranslationPart() * myUnitScale);
  return TopLoc_Location(aTrsf);
}

TCollection_AsciiString JtCafReader::getNodeShortName(const Handle(JtShapeNode)& theNode) const
{
  return theNode.IsNull() ? TCollection_AsciiString() : theNode->ShortName;
}

TCollection_AsciiString JtCafReader::getNodeFullName(const Handle(JtShapeNode)& theNode) const
{
  return theNode.IsNull() ? TCollection_AsciiString() : theNode->FullName;
}

Handle(JtMaterial) JtCafReader::getNodeMaterial(const Handle(JtShapeNode)& theNode) const
{
  return theNode.IsNull() ? Handle(JtMaterial)() : theNode->Material;
}

bool JtCafReader::ReadCylinder(const JtPrimitiveSet& theSet, int theIndex, double theScale, Cylinder& theCylinder)
{
  const NCollection_Vec3<float> aBase = theSet.Params1(theIndex);
  const NCollection_Vec3<float> anAxis = theSet.Params2(theIndex);
  const NCollection_Vec4<float> aRadii = theSet.Params3(theIndex);
  if (!isFinite(aBase) || !isFinite(anAxis) || !std::isfinite(aRadii[0]) || !std::isfinite(aRadii[1])
      || !std::isfinite(theScale) || theScale <= 0.0)
  {
    return false;
  }
  const gp_XYZ anAxisXYZ(anAxis.x(), anAxis.y(), anAxis.z());
  const double aLength = anAxisXYZ.Modulus();
  theCylinder.Height = theScale * aLength;
  theCylinder.BottomRadius = float(theScale * aRadii[0]);
  theCylinder.TopRadius = float(theScale * aRadii[1]);
  if (!(aLength > gp::Resolution()) || !(theCylinder.Height > 0.0) || !std::isfinite(theCylinder.Height)
      || !std::isfinite(theCylinder.BottomRadius) || !std::isfinite(theCylinder.TopRadius)
      || theCylinder.BottomRadius < 0.0f || theCylinder.TopRadius < 0.0f
      || (theCylinder.BottomRadius == 0.0f && theCylinder.TopRadius == 0.0f))
  {
    return false;
  }
  const gp_Pnt aBasePnt(theScale * aBase.x(), theScale * aBase.y(), theScale * aBase.z());
  theCylinder.Position = gp_Ax3(aBasePnt, gp_Dir(anAxisXYZ / aLength));
  return true;
}

bool JtCafReader::ReadSphere(const JtPrimitiveSet& theSet, int theIndex, double theScale, gp_Pnt& theCentre,
                             float& theRadius)
{
  const NCollection_Vec3<float> aCentre = theSet.Params1(theIndex);
  const float aRadius = theSet.Params2(theIndex).x();
  if (!isFinite(aCentre) || !std::isfinite(aRadius) || !std::isfinite(theScale) || theScale <= 0.0)
  {
    return false;
  }
  theRadius = float(theScale * aRadius);
  theCentre = gp_Pnt(theScale * aCentre.x(), theScale * aCentre.y(), theScale * aCentre.z());
  return std::isfinite(theRadius) && theRadius > 0.0f;
}

Handle(JtPrimitiveSet) JtCafReader::loadPrimitiveSet(const Handle(JtPrimitiveSetNode)& theNode)
{
  const Handle(JtLateLoaded)& aProperty = theNode->LateLoads().front();
  // Opened by the first primitive set: most files have none.
  if (myStream.IsNull() && !myModel.IsNull())
  {
    myStream = myModel->OpenStream();
  }
  if (!aProperty.IsNull() && aProperty->Object().IsNull() && !myStream.IsNull())
  {
    aProperty->Load(myStream);
  }
  const Handle(JtPrimitiveSet) aSet =
    aProperty.IsNull() ? Handle(JtPrimitiveSet)() : Handle(JtPrimitiveSet)::DownCast(aProperty->Object());
  if (aSet.IsNull())
  {
    releasePrimitiveSet(theNode);
    CadImport::SendMessage(myMessagePrefix + "Incorrect first representation in Primitive Set node '"
                             + getNodeFullName(theNode) + "'.",
                           Message_Warning);
  }
  return aSet;
}

void JtCafReader::releasePrimitiveSet(const Handle(JtPrimitiveSetNode)& theNode)
{
  if (!theNode.IsNull() && !theNode->LateLoads().empty() && !theNode->LateLoads().front().IsNull())
  {
    theNode->LateLoads().front()->Release();
  }
}

bool JtCafReader::parseShapeSet(TopoDS_Shape& theResult, const Handle(JtPrimitiveSetNode)& theNode)
{
  if (theNode.IsNull() || theNode->LateLoads().empty())
  {
    return false;
  }
  const Handle(JtPrimitiveSet) aSet = loadPrimitiveSet(theNode);
  if (aSet.IsNull())
  {
    return true;
  }
  BRep_Builder aBuilder;
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  const int aNb = std::min(int(std::min<size_t>(aSet->Types.size(), INT_MAX)), aSet->NbParams());
  for (int anIndex = 0; anIndex < aNb; ++anIndex)
  {
    try
    {
      Cylinder aCyl;
      gp_Pnt aCentre;
      float aRadius = 0.0f;
      if (aSet->Types[anIndex] == JtPrimitiveSet::Type_Cylinder && ReadCylinder(*aSet, anIndex, myUnitScale, aCyl))
      {
        const gp_Ax2 anAx2(aCyl.Position.Location(), aCyl.Position.Direction(), aCyl.Position.XDirection());
        aBuilder.Add(aCompound,
                     aCyl.BottomRadius == aCyl.TopRadius
                       ? BRepPrimAPI_MakeCylinder(anAx2, aCyl.BottomRadius, aCyl.Height).Shape()
                       : BRepPrimAPI_MakeCone(anAx2, aCyl.BottomRadius, aCyl.TopRadius, aCyl.Height).Shape());
      }
      else if (aSet->Types[anIndex] == JtPrimitiveSet::Type_Sphere
               && ReadSphere(*aSet, anIndex, myUnitScale, aCentre, aRadius))
      {
        aBuilder.Add(aCompound, BRepPrimAPI_MakeSphere(aCentre, aRadius).Shape());
      }
    }
    catch (const Standard_Failure& theFailure)
    {
      CadImport::SendMessage(myMessagePrefix + "primitive of '" + getNodeFullName(theNode) + "' is skipped ["
                               + theFailure.GetMessageString() + "]",
                             Message_Warning);
    }
  }
  releasePrimitiveSet(theNode);
  const TopoDS_Shape aShape = simplified(aCompound);
  if (!aShape.IsNull())
  {
    theResult = aShape;
    myShapeAttribs.Bind(theResult, {getNodeShortName(theNode), getNodeFullName(theNode), getNodeMaterial(theNode)});
  }
  return true;
}
