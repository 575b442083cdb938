#ifndef VMX_TESTS_IMPORT_STLREADERFIXTURE_H
#define VMX_TESTS_IMPORT_STLREADERFIXTURE_H

#include "import/mesh/StlReader.h"

#include "ImportTestSupport.h"
#include "StlFixture.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <TopoDS.hxx>

#include <gtest/gtest.h>

#include <string>
#include <vector>

//! Reads STL files through StlReader in millimetres, smoothing at 45 degrees.
namespace StlReaderFixture
{
  using StlFixture::Triangle;

  //! What one read produced.
  struct StlRead
  {
    bool Ok = false;
    std::string Path;
    Handle(StlReader) Reader;
    Handle(CadDocument) Doc;
    std::vector<Handle(MeshData_Data)> Meshes; //!< one per result face, in order

    int NbNodes() const
    {
      int aNb = 0;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aNb += aMesh->Nodes.Length();
      return aNb;
    }

    std::vector<int> ElementsPerFace() const
    {
      std::vector<int> aRes;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aRes.push_back(aMesh->Elements.Length());
      return aRes;
    }
  };

  //! Every element of every mesh names three distinct-index slots within its nodes.
  void expectConsistent(const StlRead& theRead);

  //! Two triangles sharing the edge (0,0,0)-(1,0,0) with a fold of theDegrees between their planes.
  std::vector<Triangle> fold(double theDegrees);

  class StlReaderTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      StlReader::StaticInit();
    }

    void SetUp() override
    {
      mySavedAngle = Interface_Static::CVal("read.stl.smoothangle2");
      mySavedStlUnit = Interface_Static::CVal("read.stl.unit");
      mySavedSystemUnit = Interface_Static::CVal("xstep.cascade.unit");
      Interface_Static::SetCVal("read.stl.smoothangle2", "45");
      Interface_Static::SetCVal("read.stl.unit", "MM");
      Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    }

    void TearDown() override
    {
      Interface_Static::SetCVal("read.stl.smoothangle2", mySavedAngle.ToCString());
      Interface_Static::SetCVal("read.stl.unit", mySavedStlUnit.ToCString());
      Interface_Static::SetCVal("xstep.cascade.unit", mySavedSystemUnit.ToCString());
    }

    static StlRead readPath(const std::string& thePath, int theBudget = -1,
                            const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollSeconds = 1.0)
    {
      StlRead aRes;
      aRes.Path = thePath;
      aRes.Doc = ImportTest::NewDocument();
      aRes.Reader = new StlReader(aRes.Doc, theBudget, FileFormat::STL);
      aRes.Reader->SetUserBreakPollInterval(thePollSeconds);
      aRes.Ok = aRes.Reader->Perform(thePath.c_str(), theProgress);
      for (NCollection_Sequence<TopoDS_Shape>::Iterator anIter(aRes.Reader->ResultShapes()); anIter.More();
           anIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(anIter.Value()), aLoc));
        EXPECT_FALSE(aMesh.IsNull());
        if (!aMesh.IsNull())
          aRes.Meshes.push_back(aMesh);
      }
      return aRes;
    }

    StlRead readBytes(const std::string& theBytes, int theBudget = -1,
                      const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollSeconds = 1.0)
    {
      return readPath(myDir.Write("model.stl", theBytes), theBudget, theProgress, thePollSeconds);
    }

    ImportTest::TempDir myDir;
    ImportTest::ScopedRecorder myLog;
    TCollection_AsciiString mySavedAngle;
    TCollection_AsciiString mySavedStlUnit;
    TCollection_AsciiString mySavedSystemUnit;
  };
} // namespace StlReaderFixture

#endif
