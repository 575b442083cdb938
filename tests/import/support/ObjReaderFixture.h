#ifndef VMX_TESTS_IMPORT_OBJREADERFIXTURE_H
#define VMX_TESTS_IMPORT_OBJREADERFIXTURE_H

#include "import/mesh/ObjReader.h"

#include "ImportTestSupport.h"
#include "mesh/MeshData_Data.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

//! Reads OBJ text through ObjReader in millimetres and gathers what came out.
namespace ObjReaderFixture
{
  struct Msg
  {
    Message_Gravity Gravity;
    std::string Text;
    bool operator<(const Msg& theOther) const
    {
      return Gravity != theOther.Gravity ? Gravity < theOther.Gravity : Text < theOther.Text;
    }
    bool operator==(const Msg& theOther) const { return Gravity == theOther.Gravity && Text == theOther.Text; }
  };

  std::ostream& operator<<(std::ostream& theStream, const Msg& theMsg);

  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace);

  //! "F(name)" for a mesh face, "C{...}" for a compound of such entries.
  std::string structureOf(const TopoDS_Shape& theShape);

  //! What one read produced.
  struct ObjRead
  {
    bool Ok = false;
    Handle(ObjReader) Reader;
    Handle(CadDocument) Doc;
    std::vector<Handle(MeshData_Data)> Meshes; //!< in result order
    std::string Structure;
    std::vector<Msg> Messages; //!< fails and warnings, sorted

    int Count(int (*theField)(const MeshData_Data&)) const
    {
      int aSum = 0;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aSum += theField(*aMesh);
      return aSum;
    }
    int NbNodes() const
    {
      return Count([](const MeshData_Data& m) { return m.Nodes.Length(); });
    }
    int NbUVs() const
    {
      return Count([](const MeshData_Data& m) { return m.TexCoords.Length(); });
    }
    int NbNormals() const
    {
      return Count([](const MeshData_Data& m) { return m.Normals.Length(); });
    }
    int NbTriangles() const
    {
      return Count(
        [](const MeshData_Data& m)
        {
          int t = 0, q = 0;
          m.NbElements(t, q);
          return t;
        });
    }
    int NbQuads() const
    {
      return Count(
        [](const MeshData_Data& m)
        {
          int t = 0, q = 0;
          m.NbElements(t, q);
          return q;
        });
    }
    std::vector<float> Coords() const
    {
      std::vector<float> aRes;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
      {
        for (int i = 0; i < aMesh->Nodes.Length(); ++i)
        {
          const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(i);
          aRes.insert(aRes.end(), {aNode.x(), aNode.y(), aNode.z()});
        }
      }
      return aRes;
    }
  };

  std::string replaceAll(std::string theText, const std::string& theWhat, const std::string& theBy);

  class ObjReaderTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      ObjReader::StaticInit();
    }

    void SetUp() override
    {
      mySavedUnit = Interface_Static::CVal("read.obj.unit");
      mySavedSystemUnit = Interface_Static::CVal("xstep.cascade.unit");
      mySavedCs = Interface_Static::IVal("read.obj.cs0");
      Interface_Static::SetCVal("read.obj.unit", "MM");
      Interface_Static::SetCVal("xstep.cascade.unit", "MM");
      Interface_Static::SetIVal("read.obj.cs0", 0);
    }

    void TearDown() override
    {
      Interface_Static::SetCVal("read.obj.unit", mySavedUnit.ToCString());
      Interface_Static::SetCVal("xstep.cascade.unit", mySavedSystemUnit.ToCString());
      Interface_Static::SetIVal("read.obj.cs0", mySavedCs);
    }

    ObjRead readPath(const std::string& thePath, int theBudget = -1,
                     const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollInterval = -1.0)
    {
      ObjRead aRes;
      ImportTest::ScopedRecorder aLog;
      aRes.Doc = ImportTest::NewDocument();
      aRes.Reader = new ObjReader(aRes.Doc, theBudget, FileFormat::OBJ);
      if (thePollInterval >= 0.0)
      {
        aRes.Reader->SetPollInterval(thePollInterval);
      }
      aRes.Ok = aRes.Reader->Perform(thePath.c_str(), theProgress);
      std::string aStructure;
      for (NCollection_Sequence<TopoDS_Shape>::Iterator anIter(aRes.Reader->ResultShapes()); anIter.More();
           anIter.Next())
      {
        aStructure += (aStructure.empty() ? "" : " ") + structureOf(anIter.Value());
        for (TopExp_Explorer aFaceIter(anIter.Value(), TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
        {
          aRes.Meshes.push_back(meshOf(aFaceIter.Current()));
        }
      }
      aRes.Structure = aStructure;
      for (const ImportTest::RecordingPrinter::Record& aRec : aLog->Records())
      {
        if (aRec.Gravity == Message_Fail || aRec.Gravity == Message_Warning)
        {
          aRes.Messages.push_back(Msg{aRec.Gravity, replaceAll(aRec.Text, myDir.Path(), "{dir}")});
        }
      }
      std::sort(aRes.Messages.begin(), aRes.Messages.end());
      return aRes;
    }

    //! Writes the OBJ text (and any further files) and reads it.
    ObjRead readText(const std::string& theObj, const std::map<std::string, std::string>& theFiles = {},
                     int theBudget = -1, const Handle(Message_ProgressIndicator)& theProgress = nullptr,
                     double thePollInterval = -1.0)
    {
      for (const auto& aFile : theFiles)
      {
        myDir.Write(aFile.first, aFile.second);
      }
      return readPath(myDir.Write("model.obj", theObj), theBudget, theProgress, thePollInterval);
    }

    ImportTest::TempDir myDir;
    TCollection_AsciiString mySavedUnit, mySavedSystemUnit;
    int mySavedCs = 0;
  };

  const std::string THE_TRIANGLE = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
} // namespace ObjReaderFixture

#endif
