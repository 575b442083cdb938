#include "import/mesh/ObjReaderContext.h"

#include "import/CadImport.h"

#include "import/FileFormatTools.h"
#include "import/NumberText.h"
#include "mesh/MeshData_Tools.h"

#include <BRep_Builder.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <NCollection_Array1.hxx>
#include <NCollection_IncAllocator.hxx>
#include <Standard_CString.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{
  constexpr int THE_POLYGON_INITIAL_SIZE = 1024;
  constexpr int THE_VECTOR_INCREMENT = 256;

  // Running byte estimate of what a read holds.
  constexpr uint64_t THE_BYTES_VEC3 = 12;
  constexpr uint64_t THE_BYTES_VEC2 = 8;
  constexpr uint64_t THE_BYTES_NODE = 20;
  constexpr uint64_t THE_BYTES_ELEMENT = 16;

  bool isBlank(char theChar) { return theChar == ' ' || theChar == '\t'; }

  //! The text without leading blanks and without trailing blanks, CR and LF.
  TCollection_AsciiString trimmed(const char* theText)
  {
    while (isBlank(*theText))
    {
      ++theText;
    }
    const char* anEnd = theText;
    for (const char* aChar = theText; *aChar != '\0'; ++aChar)
    {
      if (!isBlank(*aChar) && *aChar != '\r' && *aChar != '\n')
      {
        anEnd = aChar + 1;
      }
    }
    return TCollection_AsciiString(theText, int(anEnd - theText));
  }

  //! Reads an optionally signed decimal integer after optional white space,
  //! as strtol does, but in 64 bits with saturation so that no value wraps
  //! into the int range. False (theText unchanged) when there is none.
  bool readInteger(const char*& theText, int64_t& theValue)
  {
    const char* aChar = theText;
    while (*aChar == ' ' || *aChar == '\t' || *aChar == '\r' || *aChar == '\n' || *aChar == '\v' || *aChar == '\f')
    {
      ++aChar;
    }
    bool isNegative = false;
    if (*aChar == '-' || *aChar == '+')
    {
      isNegative = *aChar == '-';
      ++aChar;
    }
    if (*aChar < '0' || *aChar > '9')
    {
      return false;
    }
    constexpr int64_t THE_SATURATION = int64_t(1) << 40; // far beyond int
    int64_t aValue = 0;
    for (; *aChar >= '0' && *aChar <= '9'; ++aChar)
    {
      if (aValue < THE_SATURATION)
      {
        aValue = aValue * 10 + (*aChar - '0');
      }
    }
    theValue = isNegative ? -aValue : aValue;
    theText = aChar;
    return true;
  }

  const char* issueText(int theIssue)
  {
    switch (theIssue)
    {
    case 0:
      return "";
    case 1:
      return ": UV index is specified but no UV nodes are defined!";
    case 2:
      return ": UV index is out of range!";
    case 3:
      return ": Normal index is specified but no Normals nodes are defined!";
    case 4:
      return ": Normal index is out of range!";
    }
    return "";
  }
}

ObjReaderContext::Conversion ObjReaderContext::Conversion::Make(int theCsCode, double theScale)
{
  Conversion aConv;
  aConv.Apply = theCsCode == 1 || std::abs(theScale - 1.0) > DBL_MIN;
  for (int aComp = 0; aComp < 3; ++aComp)
  {
    aConv.PositionFactor[aComp] = theScale;
  }
  if (theCsCode == 1)
  {
    aConv.Source[1] = 2;
    aConv.Source[2] = 1;
    aConv.PositionFactor[1] = -theScale;
    aConv.NormalFactor[1] = -1.0;
  }
  return aConv;
}

int ObjReaderContext::ObjVec3iHasher::HashCode(const NCollection_Vec3<int>& theKey, int theUpperBound)
{
  const int aHash = ::HashCodes(reinterpret_cast<const char*>(theKey.GetData()), int(sizeof(int) * 3));
  return ::HashCode(aHash & INT_MAX, theUpperBound);
}

ObjReaderContext::ObjReaderContext(const TCollection_AsciiString& theObjPath, const Conversion& theConversion,
                                   int theBudgetMiB)
: myConversion(theConversion),
  myByteLimit(theBudgetMiB < 0 ? UINT64_MAX : uint64_t(theBudgetMiB) << 20),
  myBudgetMiB(theBudgetMiB),
  myPositions(THE_VECTOR_INCREMENT),
  myTexCoords(THE_VECTOR_INCREMENT),
  myNormals(THE_VECTOR_INCREMENT),
  myNodeMap(1, new NCollection_IncAllocator()),
  myPolygon(THE_POLYGON_INITIAL_SIZE, -1)
{
  for (int anIssue = 0; anIssue < Issue_NB; ++anIssue)
  {
    myIssueFirstLine[anIssue] = 0;
    myIssueCount[anIssue] = 0;
  }
  // The folder prefix of material and texture files ends with its separator
  // (empty for a bare file name).
  TCollection_AsciiString aFileName;
  FileFormatTools::SplitPath(theObjPath, myFolder, aFileName);
  newMesh(TCollection_AsciiString());
}

ObjReaderContext::~ObjReaderContext() = default;

void ObjReaderContext::newMesh(const TCollection_AsciiString& theName)
{
  myMesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, false);
  myMesh->Name = theName;
}

float ObjReaderContext::finiteOrZero(double theValue)
{
  const float aValue = float(theValue);
  if (std::isfinite(aValue))
  {
    return aValue;
  }
  ++myNbResetValues;
  return 0.0f;
}

NCollection_Vec3<float> ObjReaderContext::readVec3(const char* theText, const double* theFactors, bool theIsPosition)
{
  double aValues[3];
  const char* aNext = theText;
  for (double& aValue : aValues)
  {
    aValue = NumberText::Read(aNext, &aNext);
  }
  NCollection_Vec3<float> aVec;
  for (int aComp = 0; aComp < 3; ++aComp)
  {
    const double aValue = myConversion.Apply ? aValues[myConversion.Source[aComp]] * theFactors[aComp] : aValues[aComp];
    // A position is kept as it is: the import drops the faces that use a
    // node no view can hold, where a 0 would draw them as spikes.
    aVec[aComp] = theIsPosition ? float(aValue) : finiteOrZero(aValue);
  }
  return aVec;
}

void ObjReaderContext::addPosition(const char* theText)
{
  myPositions.Append(readVec3(theText, myConversion.PositionFactor, true));
  myByteEstimate += THE_BYTES_VEC3;
}

void ObjReaderContext::addNormal(const char* theText)
{
  myNormals.Append(readVec3(theText, myConversion.NormalFactor, false));
  myByteEstimate += THE_BYTES_VEC3;
}

void ObjReaderContext::addTexCoord(const char* theText)
{
  const char* aNext = theText;
  const double anU = NumberText::Read(aNext, &aNext);
  const double aV = NumberText::Read(aNext, &aNext);
  myTexCoords.Append(NCollection_Vec2<float>(finiteOrZero(anU), finiteOrZero(aV)));
  myByteEstimate += THE_BYTES_VEC2;
}

int ObjReaderContext::resolveIndex(bool theHasValue, int64_t theValue, int theSize)
{
  if (!theHasValue || theValue == 0)
  {
    return -1;
  }
  // 1-based from the start, or counted back from the end (-1 is the last)
  const int64_t anIndex = theValue > 0 ? theValue - 1 : theValue + int64_t(theSize);
  return anIndex >= 0 && anIndex < INT_MAX ? int(anIndex) : INT_MAX;
}

void ObjReaderContext::report(Issue theIssue)
{
  if (myIssueCount[theIssue]++ != 0)
  {
    return;
  }
  myIssueFirstLine[theIssue] = myLineNumber;
  if (theIssue == Issue_UndefinedMaterial)
  {
    CadImport::SendMessage(TCollection_AsciiString("Use of undefined OBJ material at line ") + myLineNumber,
                           Message_Warning);
    return;
  }
  CadImport::SendMessage(TCollection_AsciiString("Invalid OBJ syntax at line ") + myLineNumber + issueText(theIssue),
                         theIssue == Issue_InvalidPosition ? Message_Fail : Message_Warning);
}

void ObjReaderContext::addFace(const char* theText)
{
  const bool hadElements = !myMesh->Elements.IsEmpty();
  const int aNbPositions = myPositions.Length();
  const int aNbTexCoords = myTexCoords.Length();
  const int aNbNormals = myNormals.Length();
  int aNbNodes = 0;
  const char* aChar = theText;
  for (;;)
  {
    int64_t aValues[3] = {0, 0, 0};
    bool hasValues[3] = {false, false, false};
    if (!readInteger(aChar, aValues[0]))
    {
      break;
    }
    hasValues[0] = true;
    if (*aChar == '/')
    {
      ++aChar;
      hasValues[1] = readInteger(aChar, aValues[1]);
      if (*aChar == '/')
      {
        ++aChar;
        hasValues[2] = readInteger(aChar, aValues[2]);
      }
    }

    const NCollection_Vec3<int> aKey(resolveIndex(hasValues[0], aValues[0], aNbPositions),
                                     resolveIndex(hasValues[1], aValues[1], aNbTexCoords),
                                     resolveIndex(hasValues[2], aValues[2], aNbNormals));
    int aNode = -1;
    if (const int* aFound = myNodeMap.Seek(aKey))
    {
      aNode = *aFound;
    }
    else if ((aNode = addNode(aKey)) < 0)
    {
      return;
    }

    if (aNbNodes >= int(myPolygon.size()))
    {
      myPolygon.resize(size_t(aNbNodes) * 2, -1);
    }
    myPolygon[size_t(aNbNodes++)] = aNode;

    if (*aChar == '\n' || *aChar == '\0')
    {
      break;
    }
    if (*aChar != ' ')
    {
      ++aChar;
    }
  }

  if (aNbNodes >= 3 && addPolygon(aNbNodes) && !hadElements && !myMaterialName.IsEmpty())
  {
    if (const MeshData_Material* aMat = myMaterials.Seek(myMaterialName))
    {
      myMesh->Material = *aMat;
    }
  }
}

int ObjReaderContext::addNode(const NCollection_Vec3<int>& theKey)
{
  const int aNbPositions = myPositions.Length();
  const int aNbTexCoords = myTexCoords.Length();
  const int aNbNormals = myNormals.Length();
  myByteEstimate += (theKey[0] >= 0 ? THE_BYTES_VEC3 : 0) + (theKey[1] >= 0 ? THE_BYTES_VEC2 : 0)
                    + (theKey[2] >= 0 ? THE_BYTES_VEC3 : 0) + THE_BYTES_NODE;
  if (theKey[0] < 0 || theKey[0] >= aNbPositions)
  {
    report(Issue_InvalidPosition);
    return -1;
  }
  myMesh->Nodes.Append(myPositions.Value(theKey[0]));
  if (theKey[1] >= 0)
  {
    if (aNbTexCoords == 0)
    {
      report(Issue_UvWithoutList);
    }
    else if (theKey[1] >= aNbTexCoords)
    {
      report(Issue_UvOutOfRange);
      myMesh->TexCoords.Append(MeshData_Data::Vec2f(0.0f, 0.0f));
    }
    else
    {
      myMesh->TexCoords.Append(myTexCoords.Value(theKey[1]));
    }
  }
  if (theKey[2] >= 0)
  {
    if (aNbNormals == 0)
    {
      report(Issue_NormalWithoutList);
    }
    else if (theKey[2] >= aNbNormals)
    {
      report(Issue_NormalOutOfRange);
      myMesh->Normals.Append(MeshData_Data::Vec3f(0.0f, 0.0f, 1.0f));
    }
    else
    {
      myMesh->Normals.Append(myNormals.Value(theKey[2]));
    }
  }
  const int aNode = myMesh->Nodes.Length() - 1;
  myNodeMap.Bind(theKey, aNode);
  return aNode;
}

bool ObjReaderContext::addPolygon(int theNbNodes)
{
  if (theNbNodes <= 4)
  {
    myMesh->Elements.Append(
      MeshData_Data::Vec4i(myPolygon[0], myPolygon[1], myPolygon[2], theNbNodes == 4 ? myPolygon[3] : -1));
    myByteEstimate += THE_BYTES_ELEMENT;
    return true;
  }
  const NCollection_Array1<int> aPolygon(myPolygon[0], 1, theNbNodes);
  const int aNbTriangles = MeshData_Tools::TriangulatePolygon(*myMesh, aPolygon);
  if (aNbTriangles == 0)
  {
    return false;
  }
  ++myNbSplitPolygons;
  myByteEstimate += THE_BYTES_ELEMENT * uint64_t(aNbTriangles);
  return true;
}

void ObjReaderContext::setGroup(const char* theText)
{
  const TCollection_AsciiString aName = trimmed(theText);
  closeMesh(aName, false);
  myMesh->Name = aName;
}

void ObjReaderContext::useMaterial(const char* theText)
{
  const TCollection_AsciiString aName = trimmed(theText);
  if (!aName.IsEmpty() && !myMaterials.IsBound(aName))
  {
    report(Issue_UndefinedMaterial);
    return;
  }
  if (!myMesh->Elements.IsEmpty() && !aName.IsEqual(myMaterialName))
  {
    const TCollection_AsciiString aGroup = myMesh->Name;
    closeMesh(aGroup, false);
    myMesh->Name = aGroup;
  }
  myMaterialName = aName;
}

void ObjReaderContext::loadMaterialLibrary(const char* theText)
{
  const TCollection_AsciiString aName = trimmed(theText);
  if (aName.IsEmpty())
  {
    CadImport::SendMessage(TCollection_AsciiString("Invalid OBJ syntax at line ") + myLineNumber, Message_Warning);
    return;
  }
  readMaterialFile(myFolder, aName);
}

bool ObjReaderContext::checkMemoryLimit()
{
  if (myByteEstimate < myByteLimit)
  {
    return true;
  }
  CadImport::SendMessage(TCollection_AsciiString("OBJ file contains more than ") + myMesh->Elements.Length()
                           + " elements and " + myPositions.Length() + " vertices" + "\nwhich does not fit into "
                           + myBudgetMiB + " MiB limit." + "\nMesh data will be truncated!",
                         Message_Fail);
  return false;
}

void ObjReaderContext::appendShape(TopoDS_Shape& theTarget, const TopoDS_Shape& theShape)
{
  if (theShape.IsNull())
  {
    return;
  }
  if (theTarget.IsNull())
  {
    theTarget = theShape;
    return;
  }
  BRep_Builder aBuilder;
  if (theTarget.ShapeType() == TopAbs_COMPOUND)
  {
    aBuilder.Add(theTarget, theShape);
    return;
  }
  TopoDS_Compound aCompound;
  aBuilder.MakeCompound(aCompound);
  aBuilder.Add(aCompound, theTarget);
  aBuilder.Add(aCompound, theShape);
  theTarget = aCompound;
}

void ObjReaderContext::closeMesh(const TCollection_AsciiString& theName, bool theIsFinal)
{
  // A fresh allocator drops the old one with all its nodes at once. The
  // handle must be explicit: a raw pointer would pick Clear(bool).
  myNodeMap.Clear(Handle(NCollection_BaseAllocator)(new NCollection_IncAllocator()));
  // A group change also happens when the mesh is still empty (a material
  // change right before a new group): the pending entry must not be merged
  // into the next group.
  const bool isGroupChange = theIsFinal || !theName.IsEqual(myMesh->Name);
  if (!myMesh->Elements.IsEmpty())
  {
    appendShape(myPending, MeshData_Data::MakeFace(myMesh));
  }
  newMesh(TCollection_AsciiString());
  if (!isGroupChange || myPending.IsNull())
  {
    return;
  }
  if (theIsFinal)
  {
    appendShape(myResult, myPending);
  }
  else
  {
    if (myResult.IsNull())
    {
      TopoDS_Compound aCompound;
      BRep_Builder().MakeCompound(aCompound);
      myResult = aCompound;
    }
    BRep_Builder().Add(myResult, myPending);
  }
  myPending.Nullify();
}

void ObjReaderContext::reportSplitPolygons()
{
  if (myNbSplitPolygons > 0)
  {
    CadImport::SendMessage(TCollection_AsciiString("OBJ reader, ") + myNbSplitPolygons
                             + " polygon(s) have been split into triangles",
                           Message_Warning);
  }
  for (int anIssue = 0; anIssue < Issue_NB; ++anIssue)
  {
    if (myIssueCount[anIssue] <= 1)
    {
      continue;
    }
    const TCollection_AsciiString aWhat = anIssue == Issue_InvalidPosition
                                            ? "face(s) with an invalid position index dropped"
                                          : anIssue == Issue_UndefinedMaterial ? "use(s) of undefined OBJ materials"
                                                                               : "node(s)";
    CadImport::SendMessage(TCollection_AsciiString("OBJ reader, ") + (myIssueCount[anIssue] - 1) + " more " + aWhat
                             + " after line " + myIssueFirstLine[anIssue] + issueText(anIssue),
                           anIssue == Issue_InvalidPosition ? Message_Fail : Message_Warning);
  }
  if (myNbResetValues > 0)
  {
    CadImport::SendMessage(TCollection_AsciiString("OBJ reader, ") + myNbResetValues
                             + " value(s) that are NaN, infinite or too large have been reset to 0",
                           Message_Warning);
  }
}
