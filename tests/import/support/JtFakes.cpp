#include "import/support/JtFakes.h"

#include "import/CadImport.h"

#include <OSD_Chronometer.hxx>
#include <Standard_Failure.hxx>

#include <new>

namespace JtFakes
{

  std::mutex& FakeLateLoaded::Mutex()
  {
    static std::mutex THE_MUTEX;
    return THE_MUTEX;
  }

  std::vector<std::pair<const JtStream*, std::thread::id>>& FakeLateLoaded::Uses()
  {
    static std::vector<std::pair<const JtStream*, std::thread::id>> THE_USES;
    return THE_USES;
  }

  bool FakeLateLoaded::Load(const Handle(JtStream)& theStream)
  {
    ++NbLoads;
    {
      std::lock_guard<std::mutex> aLock(Mutex());
      Uses().emplace_back(theStream.get(), std::this_thread::get_id());
    }
    if (BusySeconds > 0.0)
    {
      double aUser = 0.0, aSystem = 0.0;
      OSD_Chronometer::GetThreadCPU(aUser, aSystem);
      const double anEnd = aUser + aSystem + BusySeconds;
      while (aUser + aSystem < anEnd)
      {
        OSD_Chronometer::GetThreadCPU(aUser, aSystem);
      }
    }
    if (ToThrow)
    {
      throw Standard_Failure("decoder fault");
    }
    if (ToRunOutOfMemory)
    {
      throw std::bad_alloc();
    }
    if (Data.IsNull() || theStream.IsNull())
    {
      CadImport::SendMessage("Corrupted JT data", Message_Fail);
      return false;
    }
    // A decoder builds a new object from the file's bytes: copy.
    if (const Handle(JtTriStripSet) aSet = Handle(JtTriStripSet)::DownCast(Data))
    {
      const Handle(JtTriStripSet) aCopy = new JtTriStripSet();
      aCopy->Positions = aSet->Positions;
      aCopy->Normals = aSet->Normals;
      aCopy->Indices = aSet->Indices;
      myObject = aCopy;
    }
    else
    {
      myObject = Data;
    }
    return true;
  }

  Handle(JtStream) FakeModel::OpenStream() const
  {
    ++NbStreams;
    return new FakeStream("fake.jt");
  }

  Handle(JtModel) FakeSource::Read(const TCollection_AsciiString& thePath, const Message_ProgressRange&)
  {
    if (ToRunOutOfMemory)
    {
      throw std::bad_alloc();
    }
    if (Model.IsNull())
    {
      CadImport::SendMessage(TCollection_AsciiString("File '") + thePath + "' is not a JT file", Message_Fail);
    }
    return Model;
  }

  Handle(JtTriStripSet) MakeStrip(int theNbTriangles, float theOffset, float theZ)
  {
    const Handle(JtTriStripSet) aSet = new JtTriStripSet();
    for (int aTri = 0; aTri < theNbTriangles; ++aTri)
    {
      const float anX = theOffset + float(aTri);
      const float aCorners[9] = {anX, 0.0f, theZ, anX + 1.0f, 0.0f, theZ, anX, 1.0f, theZ};
      aSet->Positions.insert(aSet->Positions.end(), aCorners, aCorners + 9);
      for (int aCorner = 0; aCorner < 3; ++aCorner)
      {
        aSet->Normals.insert(aSet->Normals.end(), {0.0f, 0.0f, 1.0f});
        aSet->Indices.push_back(aTri * 3 + aCorner);
      }
    }
    return aSet;
  }

  Handle(JtShapeNode) MakeLevel(const Handle(Standard_Transient)& theData)
  {
    const Handle(JtShapeNode) aLevel = new JtShapeNode();
    aLevel->ChangeLateLoads().push_back(new FakeLateLoaded(theData));
    return aLevel;
  }

  Handle(FakeLateLoaded) PropertyOf(const Handle(JtShapeNode)& theLevel)
  {
    return Handle(FakeLateLoaded)::DownCast(theLevel->LateLoads().front());
  }

  Handle(JtFaceTriangulation) MakeFace(const std::string& theName,
                                       const std::vector<Handle(Standard_Transient)>& theLevels,
                                       const Handle(JtMaterial)& theMaterial)
  {
    const Handle(JtFaceTriangulation) aFace = new JtFaceTriangulation();
    aFace->SetName(theName.c_str());
    aFace->SetMaterial(theMaterial);
    for (const Handle(Standard_Transient)& aData : theLevels)
    {
      aFace->ChangeLods().push_back(MakeLevel(aData));
    }
    return aFace;
  }

  Handle(FakeModel) MakeFlatModel(int theNbFaces, int theNbTriangles)
  {
    const Handle(FakeModel) aModel = new FakeModel();
    aModel->NbLods = 1;
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->Name = "root";
    for (int aFace = 0; aFace < theNbFaces; ++aFace)
    {
      aRoot->Faces.push_back(MakeFace("face" + std::to_string(aFace), {MakeStrip(theNbTriangles, 0.0f, float(aFace))}));
    }
    aModel->Roots.push_back(aRoot);
    return aModel;
  }

  Handle(JtPrimitiveSetNode) MakePrimitives(const std::string& theName, const std::vector<int>& theTypes,
                                            const std::vector<float>& theParams1, const std::vector<float>& theParams2,
                                            const std::vector<float>& theParams3, const Handle(JtMaterial)& theMaterial)
  {
    const Handle(JtPrimitiveSet) aSet = new JtPrimitiveSet();
    aSet->Types = theTypes;
    aSet->Params1Data = theParams1;
    aSet->Params2Data = theParams2;
    aSet->Params3Data = theParams3;
    const Handle(JtPrimitiveSetNode) aNode = new JtPrimitiveSetNode();
    aNode->ShortName = theName.c_str();
    aNode->FullName = (std::string("/model/") + theName).c_str();
    aNode->Material = theMaterial;
    aNode->ChangeLateLoads().push_back(new FakeLateLoaded(aSet));
    return aNode;
  }

} // namespace JtFakes
