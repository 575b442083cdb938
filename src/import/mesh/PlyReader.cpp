#include "import/mesh/PlyReader.h"

#include "import/ImportOptionIds.h"
#include "import/ReadProgress.h"
#include "import/UnitsTools.h"
#include "import/mesh/PlyFile.h"
#include "mesh/MeshData_Data.h"
#include "mesh/MeshData_Tools.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_ProgressScope.hxx>
#include <NCollection_Array1.hxx>
#include <Standard_CLocaleSentry.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Face.hxx>
#include <gp_XYZ.hxx>

#include <algorithm>
#include <climits>
#include <new>
#include <optional>
#include <string>
#include <vector>

IMPLEMENT_STANDARD_RTTIEXT(PlyReader, CadImportMesh)

namespace
{
  TCollection_AsciiString withDetail(const TCollection_AsciiString& theText, const std::string& theDetail)
  {
    return theDetail.empty() ? theText : theText + "\n" + theDetail.c_str();
  }

  TCollection_AsciiString toText(int64_t theValue) { return TCollection_AsciiString(std::to_string(theValue).c_str()); }

  bool isByteType(PlyFile::Type theType) { return theType == PlyFile::Type_Uint8 || theType == PlyFile::Type_Uchar; }

  const PlyFile::Property* findProperty(const PlyFile::Element& theElem, const char* theName)
  {
    for (const PlyFile::Property& aProp : theElem.Properties)
    {
      if (aProp.Name == theName)
      {
        return &aProp;
      }
    }
    return nullptr;
  }

  //! Index from a file value: truncated; NaN and values beyond int become
  //! out-of-range indices, which the index check clamps and reports.
  int toIndex(double theValue)
  {
    if (theValue >= 0.0 && theValue < double(INT_MAX))
    {
      return int(theValue);
    }
    return theValue >= double(INT_MAX) ? INT_MAX : -1;
  }

  int64_t mib(int64_t theBytes) { return theBytes / (int64_t(1) << 20); }
}

//! State of one read; its address is the user pointer of every callback.
struct PlyReaderContext
{
  Handle(MeshData_Data) Mesh;
  double UnitScale = 1.0;
  int VertexCount = 0;
  int FaceCount = 0;
  int NbSplitPolygons = 0;
  int NbNanNodes = 0;
  int NbShortFaces = 0;

  // values of the instance being read, committed at its last registered property
  double Point[3] = {0.0, 0.0, 0.0};
  double Normal[3] = {0.0, 0.0, 0.0};
  unsigned char Color[4] = {255, 255, 255, 255};
  std::vector<double> NodeValues;
  std::vector<double> ElementValues;
  std::vector<int> PolygonIndices = std::vector<int>(10, -1);
  int PolygonLength = 0;
  bool HasNormals = false;
  bool HasColors = false;
  const PlyFile::Property* LastVertexProp = nullptr;
  const PlyFile::Property* LastFaceProp = nullptr;

  // polygons that could not be split at once (indices beyond the nodes read
  // so far): split after the read and the index check
  std::vector<int> DeferredIndices;
  std::vector<size_t> DeferredStarts;
  std::vector<double> DeferredValues;

  // "Loading PLY file": one step of vertices, then one of elements (faces)
  Message_ProgressScope* Outer = nullptr;
  double PollSeconds = 1.0;
  // open until the first face is complete; vertices read after it advance nothing
  std::optional<ReadProgress> VertexProgress;
  std::optional<ReadProgress> ElementProgress;
  int64_t NbVerticesRead = 0;
  int64_t NbFacesRead = 0;

  static PlyReaderContext& of(const PlyFile::Argument& theArg)
  {
    return *static_cast<PlyReaderContext*>(theArg.UserData);
  }

  static bool isLastValue(const PlyFile::Argument& theArg) { return theArg.ValueIndex == theArg.Length - 1; }

  //! Commits the vertex when this value completes it.
  int vertexValueDone(const PlyFile::Argument& theArg)
  {
    return theArg.Prop == LastVertexProp && isLastValue(theArg) ? commitVertex() : 1;
  }

  int faceValueDone(const PlyFile::Argument& theArg)
  {
    return theArg.Prop == LastFaceProp && isLastValue(theArg) ? commitFace() : 1;
  }

  static int onCoordX(const PlyFile::Argument& theArg) { return onCoord(theArg, 0); }
  static int onCoordY(const PlyFile::Argument& theArg) { return onCoord(theArg, 1); }
  static int onCoordZ(const PlyFile::Argument& theArg) { return onCoord(theArg, 2); }
  static int onCoord(const PlyFile::Argument& theArg, int theComp)
  {
    PlyReaderContext& aCtx = of(theArg);
    aCtx.Point[theComp] = theArg.Value * aCtx.UnitScale;
    return aCtx.vertexValueDone(theArg);
  }

  static int onNormalX(const PlyFile::Argument& theArg) { return onNormal(theArg, 0); }
  static int onNormalY(const PlyFile::Argument& theArg) { return onNormal(theArg, 1); }
  static int onNormalZ(const PlyFile::Argument& theArg) { return onNormal(theArg, 2); }
  static int onNormal(const PlyFile::Argument& theArg, int theComp)
  {
    PlyReaderContext& aCtx = of(theArg);
    aCtx.Normal[theComp] = theArg.Value;
    return aCtx.vertexValueDone(theArg);
  }

  static int onRed(const PlyFile::Argument& theArg) { return onColor(theArg, 0); }
  static int onGreen(const PlyFile::Argument& theArg) { return onColor(theArg, 1); }
  static int onBlue(const PlyFile::Argument& theArg) { return onColor(theArg, 2); }
  static int onAlpha(const PlyFile::Argument& theArg) { return onColor(theArg, 3); }
  static int onColor(const PlyFile::Argument& theArg, int theComp)
  {
    // registered for 8-bit unsigned types only: the value is 0..255
    PlyReaderContext& aCtx = of(theArg);
    aCtx.Color[theComp] = (unsigned char)(int(theArg.Value) & 0xFF);
    return aCtx.vertexValueDone(theArg);
  }

  static int onNodeProperty(const PlyFile::Argument& theArg)
  {
    PlyReaderContext& aCtx = of(theArg);
    aCtx.NodeValues[size_t(theArg.IData)] = theArg.Value;
    return aCtx.vertexValueDone(theArg);
  }

  static int onElementProperty(const PlyFile::Argument& theArg)
  {
    PlyReaderContext& aCtx = of(theArg);
    aCtx.ElementValues[size_t(theArg.IData)] = theArg.Value;
    return aCtx.faceValueDone(theArg);
  }

  static int onFaceIndices(const PlyFile::Argument& theArg)
  {
    PlyReaderContext& aCtx = of(theArg);
    if (theArg.ValueIndex < 0)
    {
      // the layer has checked the length against the rest of the file
      aCtx.PolygonLength = theArg.Length;
      if (aCtx.PolygonIndices.size() < size_t(theArg.Length))
      {
        aCtx.PolygonIndices.resize(size_t(theArg.Length), -1);
      }
    }
    else
    {
      aCtx.PolygonIndices[size_t(theArg.ValueIndex)] = toIndex(theArg.Value);
    }
    return aCtx.faceValueDone(theArg);
  }

  int commitVertex()
  {
    if (!Mesh->AddNode(gp_XYZ(Point[0], Point[1], Point[2]), 0.0))
    {
      ++NbNanNodes;
    }
    if (HasNormals)
    {
      Mesh->Normals.Append(MeshData_Data::Vec3f(float(Normal[0]), float(Normal[1]), float(Normal[2])));
    }
    if (HasColors)
    {
      Mesh->Colors.Append(MeshData_Data::Vec4ub(Color[0], Color[1], Color[2], Color[3]));
    }
    for (size_t aPropIter = 0; aPropIter < NodeValues.size(); ++aPropIter)
    {
      Mesh->AddNodePropertyValue(int(aPropIter), NodeValues[aPropIter]);
    }
    return !VertexProgress.has_value() || VertexProgress->Poll(++NbVerticesRead) ? 1 : 0;
  }

  void appendElementValues(int theTimes, const double* theValues)
  {
    for (int aTime = 0; aTime < theTimes; ++aTime)
    {
      for (size_t aPropIter = 0; aPropIter < ElementValues.size(); ++aPropIter)
      {
        Mesh->AddElementPropertyValue(int(aPropIter), theValues[aPropIter]);
      }
    }
  }

  int commitFace()
  {
    const int aLength = PolygonLength;
    if (aLength == 0)
    {
      return 1;
    }
    const int* anIndices = PolygonIndices.data();
    if (aLength < 3)
    {
      ++NbShortFaces;
    }
    else if (aLength <= 4)
    {
      Mesh->Elements.Append(
        MeshData_Data::Vec4i(anIndices[0], anIndices[1], anIndices[2], aLength == 4 ? anIndices[3] : -1));
      appendElementValues(1, ElementValues.data());
    }
    else
    {
      bool isInRange = true;
      const int aNbNodes = Mesh->Nodes.Length();
      for (int anIter = 0; anIter < aLength && isInRange; ++anIter)
      {
        isInRange = anIndices[anIter] >= 0 && anIndices[anIter] < aNbNodes;
      }
      if (isInRange)
      {
        const NCollection_Array1<int> aPolygon(anIndices[0], 1, aLength);
        appendElementValues(MeshData_Tools::TriangulatePolygon(*Mesh, aPolygon), ElementValues.data());
        ++NbSplitPolygons;
      }
      else
      {
        DeferredStarts.push_back(DeferredIndices.size());
        DeferredIndices.insert(DeferredIndices.end(), anIndices, anIndices + aLength);
        DeferredValues.insert(DeferredValues.end(), ElementValues.begin(), ElementValues.end());
      }
    }
    if (!ElementProgress.has_value())
    {
      VertexProgress.reset();
      ElementProgress.emplace(Outer->Next(), "Reading Elements", FaceCount, PollSeconds, ReadProgress::Unit_Items);
    }
    return ElementProgress->Poll(++NbFacesRead) ? 1 : 0;
  }

  //! Clamps the indices of every element and deferred polygon into the node
  //! range, then splits the deferred polygons.
  //! @return the number of elements (polygons) with at least one changed index
  int checkIndicesAndSplit()
  {
    const int aNbNodes = Mesh->Nodes.Length();
    if (aNbNodes == 0)
    {
      return 0;
    }
    auto clamp = [aNbNodes](int& theIndex)
    {
      if (theIndex < 0)
      {
        theIndex = 0;
        return true;
      }
      if (theIndex >= aNbNodes)
      {
        theIndex = aNbNodes - 1;
        return true;
      }
      return false;
    };
    int aNbBad = 0;
    for (MeshData_DataVector<MeshData_Data::Vec4i>::Iterator anIter(Mesh->Elements); anIter.More(); anIter.Next())
    {
      MeshData_Data::Vec4i& anElem = anIter.ChangeValue();
      bool isChanged = false;
      for (int aCorner = 0; aCorner < 4; ++aCorner)
      {
        if (aCorner == 3 && anElem[3] == -1)
        {
          continue;
        }
        isChanged = clamp(anElem[aCorner]) || isChanged;
      }
      aNbBad += isChanged ? 1 : 0;
    }

    const size_t aNbProps = ElementValues.size();
    for (size_t aPolyIter = 0; aPolyIter < DeferredStarts.size(); ++aPolyIter)
    {
      const size_t aStart = DeferredStarts[aPolyIter];
      const size_t anEnd =
        aPolyIter + 1 < DeferredStarts.size() ? DeferredStarts[aPolyIter + 1] : DeferredIndices.size();
      NCollection_Array1<int> aPolygon(1, int(anEnd - aStart));
      bool isChanged = false;
      for (size_t anIter = aStart; anIter < anEnd; ++anIter)
      {
        isChanged = clamp(DeferredIndices[anIter]) || isChanged;
        aPolygon.SetValue(int(anIter - aStart) + 1, DeferredIndices[anIter]);
      }
      aNbBad += isChanged ? 1 : 0;
      appendElementValues(MeshData_Tools::TriangulatePolygon(*Mesh, aPolygon),
                          DeferredValues.data() + aPolyIter * aNbProps);
      ++NbSplitPolygons;
    }
    DeferredStarts.clear();
    DeferredIndices.clear();
    DeferredValues.clear();
    return aNbBad;
  }

  void reportCounters() const
  {
    if (NbSplitPolygons > 0)
    {
      CadImport::SendMessage(TCollection_AsciiString("PLY reader, ") + NbSplitPolygons
                               + " polygon(s) have been split into triangles",
                             Message_Warning);
    }
    if (NbShortFaces > 0)
    {
      CadImport::SendMessage(TCollection_AsciiString("PLY reader, ") + NbShortFaces
                               + " face(s) with fewer than 3 nodes have been skipped",
                             Message_Warning);
    }
    if (NbNanNodes > 0)
    {
      CadImport::SendMessage(TCollection_AsciiString("PLY reader, ") + NbNanNodes
                               + " node(s) with NaN values have been reset to 0",
                             Message_Warning);
    }
  }
};

PlyReader::PlyReader(const opencascade::handle<CadDocument>& theDoc, int theMemoryBudget, FileFormat theFormat)
: CadImportMesh(theDoc, theMemoryBudget, theFormat),
  myPollInterval(1.0)
{
  myScaleFactor = UnitsTools::UnitsScaleFactor(UnitsTools::StaticOptionUnits(ImportOptionIds::ReadPlyUnit),
                                               UnitsTools::StaticOptionUnits(ImportOptionIds::XstepCascadeUnit));
}

PlyReader::~PlyReader() = default;

void PlyReader::StaticInit()
{
  UnitsTools::DefineStaticUnitsOption("XPLY", ImportOptionIds::ReadPlyUnit, LengthUnit_MM);
}

namespace
{
  //! What the header walk registered.
  struct Registration
  {
    int NbCoords = 3;
    std::vector<std::string> Ignored;             //!< "element.property (type)" of properties not read
    const PlyFile::Element* VertexElem = nullptr; //!< the element read as vertices, if any
    const PlyFile::Element* FaceElem = nullptr;   //!< the element read as faces, if any
  };

  //! Registers a family of components in order, each only when the previous
  //! one reported instances; true when all did.
  bool registerFamily(PlyFile& theFile, const char* const* theNames, const PlyFile::ReadCallback* theCallbacks,
                      int theNb, PlyReaderContext& theCtx)
  {
    for (int anIter = 0; anIter < theNb; ++anIter)
    {
      if (theFile.SetReadCallback("vertex", theNames[anIter], theCallbacks[anIter], &theCtx, 0) == 0)
      {
        return false;
      }
    }
    return true;
  }

  void registerVertex(PlyFile& theFile, const PlyFile::Element& theElem, PlyReaderContext& theCtx, Registration& theReg)
  {
    // without both "x" and "y" no node is made, so nothing of the vertex is read
    if (findProperty(theElem, "x") == nullptr || findProperty(theElem, "y") == nullptr)
    {
      return;
    }
    static const char* const THE_NORMALS[2][3] = {{"nx", "ny", "nz"}, {"normal_x", "normal_y", "normal_z"}};
    static const char* const THE_COLORS[2][4] = {{"red", "green", "blue", "alpha"},
                                                 {"diffuse_red", "diffuse_green", "diffuse_blue", "diffuse_alpha"}};
    static const PlyFile::ReadCallback THE_NORMAL_CB[3] = {&PlyReaderContext::onNormalX, &PlyReaderContext::onNormalY,
                                                           &PlyReaderContext::onNormalZ};
    static const PlyFile::ReadCallback THE_COLOR_CB[4] = {&PlyReaderContext::onRed, &PlyReaderContext::onGreen,
                                                          &PlyReaderContext::onBlue, &PlyReaderContext::onAlpha};

    for (const PlyFile::Property& aProp : theElem.Properties)
    {
      const std::string& aName = aProp.Name;
      if (aName == "x")
      {
        theCtx.VertexCount = theFile.SetReadCallback("vertex", "x", &PlyReaderContext::onCoordX, &theCtx, 0);
        theFile.SetReadCallback("vertex", "y", &PlyReaderContext::onCoordY, &theCtx, 0);
        if (theFile.SetReadCallback("vertex", "z", &PlyReaderContext::onCoordZ, &theCtx, 1) == 0)
        {
          theReg.NbCoords = 2;
        }
      }
      else if (aName == "nx" || aName == "normal_x")
      {
        theCtx.HasNormals = registerFamily(theFile, THE_NORMALS[aName == "nx" ? 0 : 1], THE_NORMAL_CB, 3, theCtx);
      }
      else if (aName == "red" || aName == "diffuse_red")
      {
        // colours are 8-bit: other types would wrap around meaninglessly
        const char* const* aNames = THE_COLORS[aName == "red" ? 0 : 1];
        bool isBytes = true;
        for (int aComp = 0; aComp < 3; ++aComp)
        {
          const PlyFile::Property* aComponent = findProperty(theElem, aNames[aComp]);
          isBytes = isBytes && (aComponent == nullptr || isByteType(aComponent->PropType));
        }
        if (isBytes && registerFamily(theFile, aNames, THE_COLOR_CB, 3, theCtx))
        {
          theCtx.HasColors = true;
          const PlyFile::Property* anAlpha = findProperty(theElem, aNames[3]);
          if (anAlpha != nullptr && isByteType(anAlpha->PropType))
          {
            theFile.SetReadCallback("vertex", aNames[3], THE_COLOR_CB[3], &theCtx, 1);
          }
        }
      }
      else if (PlyFile::IsFloatType(aProp.PropType) && aName != "y" && aName != "z" && aName != "ny" && aName != "nz"
               && aName != "normal_y" && aName != "normal_z" && aName != "green" && aName != "blue" && aName != "alpha"
               && aName != "diffuse_green" && aName != "diffuse_blue" && aName != "diffuse_alpha")
      {
        const int anIndex = theCtx.Mesh->NodeProperties.Length();
        theCtx.Mesh->NodeProperties.Append(new MeshData_ScalarProperty(aName.c_str(), MeshData_Property::Kind_Node));
        theCtx.NodeValues.push_back(0.0);
        theFile.SetReadCallback("vertex", aName.c_str(), &PlyReaderContext::onNodeProperty, &theCtx, anIndex);
      }
    }
  }

  void registerFace(PlyFile& theFile, const PlyFile::Element& theElem, PlyReaderContext& theCtx)
  {
    const PlyFile::Property* anIndices = findProperty(theElem, "vertex_indices");
    if (anIndices == nullptr || anIndices->PropType != PlyFile::Type_List)
    {
      anIndices = findProperty(theElem, "vertex_index");
    }
    // face properties without faces would have no element to belong to
    if (anIndices == nullptr || anIndices->PropType != PlyFile::Type_List)
    {
      return;
    }
    for (const PlyFile::Property& aProp : theElem.Properties)
    {
      if (&aProp == anIndices)
      {
        theCtx.FaceCount =
          theFile.SetReadCallback("face", aProp.Name.c_str(), &PlyReaderContext::onFaceIndices, &theCtx, 0);
      }
      else if (PlyFile::IsFloatType(aProp.PropType))
      {
        const int anIndex = theCtx.Mesh->ElementProperties.Length();
        theCtx.Mesh->ElementProperties.Append(
          new MeshData_ScalarProperty(aProp.Name.c_str(), MeshData_Property::Kind_Element));
        theCtx.ElementValues.push_back(0.0);
        theFile.SetReadCallback("face", aProp.Name.c_str(), &PlyReaderContext::onElementProperty, &theCtx, anIndex);
      }
    }
  }

  //! Last property of the element that has a callback: it completes an instance.
  const PlyFile::Property* lastRegistered(const PlyFile::Element& theElem)
  {
    const PlyFile::Property* aLast = nullptr;
    for (const PlyFile::Property& aProp : theElem.Properties)
    {
      if (aProp.Callback != nullptr)
      {
        aLast = &aProp;
      }
    }
    return aLast;
  }

  //! Room for the counts of the header, as far as the rest of the file can
  //! hold them: one block per array instead of one per few hundred items.
  //! Pages are taken as the items arrive, so a wrong count costs no memory.
  void reserveArrays(const PlyFile& theFile, const PlyFile::Element* theVertexElem, const PlyFile::Element* theFaceElem,
                     PlyReaderContext& theCtx)
  {
    const int aMinCount = MeshData_DataVector<MeshData_Data::Vec3f>::DefaultBlockSize();
    if (theVertexElem != nullptr && theCtx.VertexCount > aMinCount)
    {
      const int aNbNodes = int(std::min<int64_t>(theCtx.VertexCount, theFile.MaxInstances(*theVertexElem)));
      theCtx.Mesh->Nodes.ReserveForAppend(aNbNodes);
      if (theCtx.HasNormals)
      {
        theCtx.Mesh->Normals.ReserveForAppend(aNbNodes);
      }
      if (theCtx.HasColors)
      {
        theCtx.Mesh->Colors.ReserveForAppend(aNbNodes);
      }
    }
    if (theFaceElem != nullptr && theCtx.FaceCount > aMinCount)
    {
      theCtx.Mesh->Elements.ReserveForAppend(
        int(std::min<int64_t>(theCtx.FaceCount, theFile.MaxInstances(*theFaceElem))));
    }
  }

  void collectIgnored(const PlyFile::Element& theElem, Registration& theReg)
  {
    for (const PlyFile::Property& aProp : theElem.Properties)
    {
      if (aProp.Callback == nullptr)
      {
        theReg.Ignored.push_back(theElem.Name + "." + aProp.Name + " (" + PlyFile::TypeName(aProp.PropType) + ")");
      }
    }
  }
}

namespace
{
  //! Opens the file and reads its header; false after a message.
  bool openAndReadHeader(PlyFile& theFile, const TCollection_AsciiString& thePath)
  {
    if (!theFile.Open(thePath.ToCString()))
    {
      CadImport::SendMessage(withDetail(TCollection_AsciiString("File is not found!") + thePath, theFile.ErrorText()),
                             Message_Fail);
      return false;
    }
    if (!theFile.ReadHeader())
    {
      theFile.Close();
      CadImport::SendMessage(
        withDetail(TCollection_AsciiString("PLY header is invalid or corrupted!\n") + thePath, theFile.ErrorText()),
        Message_Fail);
      return false;
    }
    for (const std::string& aWarning : theFile.HeaderWarnings())
    {
      CadImport::SendMessage(TCollection_AsciiString("PLY reader, ") + aWarning.c_str() + "\n" + thePath,
                             Message_Warning);
    }
    return true;
  }

  //! False, after the failure, when a coordinate of the first "vertex"
  //! element is declared as a list: its values cannot make one node, and
  //! read anyhow they would make an empty or a wrong model.
  bool checkCoordinates(const PlyFile& theFile, const TCollection_AsciiString& thePath)
  {
    for (const PlyFile::Element& anElem : theFile.Elements())
    {
      if (anElem.Name != "vertex")
      {
        continue;
      }
      for (const char* aName : {"x", "y", "z"})
      {
        const PlyFile::Property* aProp = findProperty(anElem, aName);
        if (aProp != nullptr && aProp->PropType == PlyFile::Type_List)
        {
          CadImport::SendMessage(TCollection_AsciiString("Error occurred during reading PLY file!\n") + thePath
                                   + "\nthe vertex coordinate '" + aName
                                   + "' is declared as a list; a coordinate must be a single number",
                                 Message_Fail);
          return false;
        }
      }
      return true; // the first "vertex" element is the one read
    }
    return true;
  }

  //! Registers the callbacks of the first "vertex" and "face" elements, sizes
  //! the mesh for them and warns about the properties that are not read.
  void registerElements(PlyFile& theFile, PlyReaderContext& theCtx, Registration& theReg,
                        const TCollection_AsciiString& thePath)
  {
    const PlyFile::Element* aVertexElem = nullptr;
    const PlyFile::Element* aFaceElem = nullptr;
    for (const PlyFile::Element& anElem : theFile.Elements())
    {
      // a repeated element name cannot be told apart by the layer: the first one is read
      if (anElem.Name == "vertex" && aVertexElem == nullptr)
      {
        aVertexElem = &anElem;
        registerVertex(theFile, anElem, theCtx, theReg);
        theCtx.LastVertexProp = lastRegistered(anElem);
        if (theCtx.LastVertexProp != nullptr)
        {
          collectIgnored(anElem, theReg);
        }
      }
      else if (anElem.Name == "face" && aFaceElem == nullptr)
      {
        aFaceElem = &anElem;
        registerFace(theFile, anElem, theCtx);
        theCtx.LastFaceProp = lastRegistered(anElem);
        if (theCtx.LastFaceProp != nullptr)
        {
          collectIgnored(anElem, theReg);
        }
      }
    }
    theReg.VertexElem = aVertexElem;
    theReg.FaceElem = aFaceElem;
    if (!theReg.Ignored.empty())
    {
      std::string aList;
      for (const std::string& anIgnored : theReg.Ignored)
      {
        aList += (aList.empty() ? "" : ", ") + anIgnored;
      }
      CadImport::SendMessage(
        TCollection_AsciiString("PLY reader, properties not read: ") + aList.c_str() + "\n" + thePath, Message_Warning);
    }
  }

  //! MiB the read needs, estimated from the header before any data is read.
  int64_t memoryEstimate(const PlyReaderContext& theCtx, const Registration& theReg)
  {
    const int64_t aNbVerts = theCtx.VertexCount, aNbFaces = theCtx.FaceCount;
    const int64_t aPositions = mib(theReg.NbCoords * aNbVerts * 4);
    const int64_t aNormals = theCtx.HasNormals ? aPositions : 0;
    const int64_t aColors = theCtx.HasColors ? mib(aNbVerts * 4) : 0;
    const int64_t anIndices = mib(aNbFaces * 12);
    const int64_t aBase = aPositions + aNormals + aColors + anIndices
                          + int64_t(theCtx.NodeValues.size()) * mib(aNbVerts * 4)
                          + int64_t(theCtx.ElementValues.size()) * mib(aNbFaces * 4);
    const int64_t aPeak =
      std::max(mib(aNbFaces * 36), aPositions + aNormals + (theCtx.HasColors ? mib(aNbVerts * 16) : 0));
    return aBase + 2 * (aPeak + anIndices);
  }
}

void PlyReader::addComments(const PlyFile& theFile) const
{
  std::string aComments;
  for (size_t anIter = 0; anIter < theFile.Comments().size(); ++anIter)
  {
    aComments += (anIter == 0 ? "" : "\n") + theFile.Comments()[anIter];
  }
  AddMetadata(CadDocument::MetadataKeyName(CadDocument::MetadataKey_Comments), aComments.c_str());
}

bool PlyReader::readBody(PlyFile& theFile, PlyReaderContext& theCtx, const TCollection_AsciiString& thePath,
                         const Message_ProgressRange& theRange)
{
  Message_ProgressScope anOuter(theRange, "Loading PLY file", theCtx.FaceCount != 0 ? 2 : 1);
  theCtx.Outer = &anOuter;
  theCtx.PollSeconds = myPollInterval;
  theCtx.VertexProgress.emplace(anOuter.Next(), "Reading vertices", theCtx.VertexCount, myPollInterval,
                                ReadProgress::Unit_Items);

  bool isDone = false;
  bool isBroken = false;
  bool isKept = true;
  try
  {
    isDone = theFile.Read();
    theFile.Close();
    isBroken = anOuter.UserBreak();
    if (!isBroken && theCtx.Mesh->Nodes.Length() >= 2)
    {
      // every path that keeps the mesh gets in-range indices
      const int aNbBad = theCtx.checkIndicesAndSplit();
      if (aNbBad > 0)
      {
        CadImport::SendMessage(TCollection_AsciiString("PLY file contains ") + aNbBad
                                 + " elements with out of range indices",
                               Message_Warning);
      }
    }
  }
  catch (const Standard_Failure& theFailure)
  {
    isDone = false;
    isKept = false;
    theFile.Close();
    CadImport::SendReadFailure(TCollection_AsciiString("Error occurred during reading PLY file!\n") + thePath + "\n"
                                 + theFailure.GetMessageString(),
                               thePath, CadImport::IsOutOfMemory(theFailure));
  }
  catch (const std::bad_alloc&)
  {
    isDone = false;
    isKept = false;
    theFile.Close();
    CadImport::SendReadFailure(TCollection_AsciiString("Error occurred during reading PLY file!\n") + thePath
                                 + "\nout of memory",
                               thePath, true);
  }

  if (isKept && !isBroken)
  {
    if (!isDone)
    {
      CadImport::SendMessage(
        withDetail(TCollection_AsciiString("Error occurred during reading PLY file!\n") + thePath, theFile.ErrorText()),
        Message_Fail);
    }
    theCtx.reportCounters();
  }
  // a mesh interrupted by an exception may have vectors of unequal lengths: not kept
  if (isKept && theCtx.Mesh->Nodes.Length() >= 2)
  {
    myResultShapes.Append(MeshData_Data::MakeFace(theCtx.Mesh));
  }
  theCtx.Mesh.Nullify();
  if (isDone && !isBroken && theCtx.ElementProgress.has_value())
  {
    theCtx.ElementProgress->Finish();
  }
  theCtx.ElementProgress.reset();
  theCtx.VertexProgress.reset();
  return isDone && !isBroken;
}

bool PlyReader::perform(const TCollection_AsciiString& thePath, const Message_ProgressRange& theRange)
{
  Standard_CLocaleSentry aLocaleSentry;
  PlyFile aFile;
  if (!openAndReadHeader(aFile, thePath))
  {
    return false;
  }
  if (!checkCoordinates(aFile, thePath))
  {
    aFile.Close();
    return false;
  }

  PlyReaderContext aCtx;
  aCtx.Mesh = new MeshData_Data(MeshData_Data::AllocStrategy_Append, true);
  aCtx.UnitScale = myScaleFactor;
  Registration aReg;
  registerElements(aFile, aCtx, aReg, thePath);
  addComments(aFile);

  // the whole need is estimated from the header before any data is read
  if (myMemoryBudget > 0)
  {
    const int64_t anEstimate = memoryEstimate(aCtx, aReg);
    if (anEstimate >= myMemoryBudget)
    {
      aFile.Close();
      CadImport::SendMessage(TCollection_AsciiString("PLY file contains ") + toText(aCtx.FaceCount) + " elements and "
                               + toText(aCtx.VertexCount) + " vertices" + "\nrequires ~" + toText(anEstimate)
                               + " MiB of memory" + "\nwhile only " + myMemoryBudget + " MiB are available",
                             Message_Fail);
      return false;
    }
  }
  reserveArrays(aFile, aReg.VertexElem, aReg.FaceElem, aCtx);
  return readBody(aFile, aCtx, thePath, theRange);
}
