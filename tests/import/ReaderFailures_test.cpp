// Failures shared by every reader: files that cannot be opened as regular
// files, files that yield nothing to show, and STEP files whose translation
// faults inside OCCT.

#include "import/CadImport.h"
#include "import/CadImportFactory.h"
#include "support/ImportTestSupport.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <Message_ProgressIndicator.hxx>
#include <OSD.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_DomainError.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <sys/stat.h>

using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  //! The reader's own "cannot open" message for the path.
  std::string notFoundMessage(FileFormat theFormat, const std::string& thePath)
  {
    switch (theFormat)
    {
    case FileFormat::BREP:
      return "Error occurred reading BREP file!\n" + thePath;
    case FileFormat::STEP:
      return "Error occurred reading STEP file!\n" + thePath;
    case FileFormat::IGES:
      return "Error occurred reading IGES file!\n" + thePath;
    case FileFormat::PLY:
      return "File is not found!" + thePath;
    default:
      return "File '" + thePath + "' is not found!";
    }
  }

  int nbFreeShapes(const Handle(CadDocument)& theDoc)
  {
    TDF_LabelSequence aLabels;
    theDoc->ShapeTool()->GetFreeShapes(aLabels);
    return aLabels.Length();
  }

  bool read(const Handle(CadDocument)& theDoc, FileFormat theFormat, const std::string& thePath,
            const Handle(Message_ProgressIndicator)& theProgress = Handle(Message_ProgressIndicator)())
  {
    const Handle(CadImport) aReader = CadImportFactory::CreateReader(theDoc, -1, theFormat);
    return !aReader.IsNull() && aReader->Perform(thePath.c_str(), theProgress);
  }

  //! The first bytes of a PNG image: signature, header chunk, a bit of data.
  std::string pngBytes()
  {
    const unsigned char THE_BYTES[] = {
      0x89, 'P', 'N', 'G',  '\r', '\n', 0x1a, '\n', 0, 0, 0,    13,   'I',  'H',  'D', 'R',  0,    0,    0,
      16,   0,   0,   0,    16,   8,    6,    0,    0, 0, 0x1f, 0xf3, 0xff, 0x61, 0,   0,    0,    4,    'I',
      'D',  'A', 'T', 0x78, 0x9c, 0x63, 0x60, 0,    0, 0, 0,    'I',  'E',  'N',  'D', 0xae, 0x42, 0x60, 0x82};
    return std::string(reinterpret_cast<const char*>(THE_BYTES), sizeof(THE_BYTES));
  }

  //! A binary STL of one triangle.
  std::string binaryStl()
  {
    std::string aBytes(80, 'x');
    aBytes += std::string("\x01\0\0\0", 4);
    const float aValues[12] = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0};
    aBytes += std::string(reinterpret_cast<const char*>(aValues), sizeof(aValues));
    aBytes += std::string(2, '\0');
    return aBytes;
  }

  const char THE_STEP_HEAD[] =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('f','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n";

  //! One product whose solid has a single planar face bounded by theBound
  //! (entity #6); OCCT's translation of the face dereferences whatever the
  //! bound fails to give.
  std::string stepProduct(const std::string& theBound)
  {
    return std::string(THE_STEP_HEAD)
           + "#1=CARTESIAN_POINT('',(0.,0.,0.));\n#2=DIRECTION('',(0.,0.,1.));\n#3=DIRECTION('',(1.,0.,0.));\n"
             "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);\n#5=PLANE('',#4);\n"
           + theBound
           + "#7=ADVANCED_FACE('',(#6),#5,.T.);\n#8=CLOSED_SHELL('',(#7));\n#9=MANIFOLD_SOLID_BREP('',#8);\n"
             "#10=APPLICATION_CONTEXT('');\n#11=MECHANICAL_CONTEXT('',#10,'mechanical');\n"
             "#12=PRODUCT('p','p','',(#11));\n#13=PRODUCT_DEFINITION_FORMATION('','',#12);\n"
             "#14=PRODUCT_DEFINITION_CONTEXT('',#10,'design');\n#15=PRODUCT_DEFINITION('','',#13,#14);\n"
             "#16=PRODUCT_DEFINITION_SHAPE('','',#15);\n#17=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
             "#18=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
             "#19=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
             "#20=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#17,'','');\n"
             "#21=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#20))"
             "GLOBAL_UNIT_ASSIGNED_CONTEXT((#17,#18,#19))REPRESENTATION_CONTEXT('',''));\n"
             "#22=ADVANCED_BREP_SHAPE_REPRESENTATION('',(#9,#4),#21);\n#23=SHAPE_DEFINITION_REPRESENTATION(#16,#22);\n"
             "ENDSEC;\nEND-ISO-10303-21;\n";
  }

  //! A face bound whose loop (#99) is missing.
  std::string stepMissingLoop() { return stepProduct("#6=FACE_BOUND('',#99,.T.);\n"); }

  //! A face bound whose only edge runs on a B-spline with a missing control point (#98).
  std::string stepMissingControlPoint()
  {
    return stepProduct(
      "#6=FACE_BOUND('',#30,.T.);\n#30=EDGE_LOOP('',(#31));\n#31=ORIENTED_EDGE('',*,*,#32,.T.);\n"
      "#32=EDGE_CURVE('',#33,#33,#34,.T.);\n#33=VERTEX_POINT('',#40);\n"
      "#40=CARTESIAN_POINT('',(1.,0.,0.));\n"
      "#34=B_SPLINE_CURVE_WITH_KNOTS('',1,(#40,#98),.UNSPECIFIED.,.F.,.F.,(2,2),(0.,1.),.UNSPECIFIED.);\n");
  }

  //! A closed box as a STEP product, written by OCCT's own writer.
  std::string writeBoxStep(const TempDir& theDir)
  {
    const std::string aPath = theDir / "box.step";
    STEPControl_Writer aWriter;
    if (aWriter.Transfer(BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape(), STEPControl_AsIs) != IFSelect_RetDone
        || aWriter.Write(aPath.c_str()) != IFSelect_RetDone)
    {
      return std::string();
    }
    return aPath;
  }

  class ReaderFailures : public testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      OSD::SetSignal(false);
      CadImportFactory::StaticInit();
    }
    TempDir myDir;
  };

  //! Progress indicator that only records; its position is the observable.
  class PositionIndicator : public Message_ProgressIndicator
  {
    DEFINE_STANDARD_RTTI_INLINE(PositionIndicator, Message_ProgressIndicator)
  protected:
    void Show(const Message_ProgressScope&, const Standard_Boolean) override {}
  };
} // namespace

// A FIFO, a device or a folder named like a model is refused at once by every
// reader, with its own "cannot open" message. A FIFO without writer would
// block an open() for good: each read runs under a time-out.
TEST_F(ReaderFailures, NonRegularFilesAreRefusedAtOnce)
{
  const std::string aFifoFolder = myDir.MakeDir("fifos");
  const struct
  {
    FileFormat Format;
    const char* Extension;
  } aReaders[] = {
    {FileFormat::STEP, "step"},    {FileFormat::IGES, "igs"},  {FileFormat::BREP, "brep"},
    {FileFormat::BinBREP, "brep"}, {FileFormat::STL, "stl"},   {FileFormat::OBJ, "obj"},
    {FileFormat::PLY, "ply"},      {FileFormat::glTF, "gltf"}, {FileFormat::glb, "glb"},
  };
  for (const auto& aReader : aReaders)
  {
    const std::string aFifo = aFifoFolder + "/pipe." + aReader.Extension;
    std::filesystem::remove(aFifo);
    ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
    const std::string aDevice = myDir / (std::string("zero.") + aReader.Extension);
    if (!std::filesystem::exists(aDevice))
    {
      std::filesystem::create_symlink("/dev/zero", aDevice);
    }
    const std::string aFolder = myDir.MakeDir(std::string("folder.") + aReader.Extension);
    for (const std::string& aPath : {aFifo, aDevice, aFolder})
    {
      SCOPED_TRACE(std::string(FileFormat_Name(aReader.Format)) + " " + aPath);
      const Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aLog;
      bool isRead = true;
      EXPECT_TRUE(ImportTest::RunsWithoutBlocking([&] { isRead = read(aDoc, aReader.Format, aPath); }, aFifo))
        << "the read blocked";
      EXPECT_FALSE(isRead);
      const FileFormat aMessageFormat = aReader.Format == FileFormat::BinBREP ? FileFormat::BREP : aReader.Format;
      EXPECT_TRUE(aLog->HasSubstring(Message_Fail, notFoundMessage(aMessageFormat, aPath))) << aLog->Dump();
      EXPECT_EQ(0, nbFreeShapes(aDoc));
    }
  }
}

// A file that yields no shape and no mesh fails with a message, whatever the
// reader: the user sees a dialog instead of an empty view.
TEST_F(ReaderFailures, FilesThatYieldNothingFail)
{
  const std::string aRandom = ImportTest::RandomBytes(4096, 20240611u);
  const std::string aNoGeometry = "' contains no readable geometry";
  TopoDS_Compound anEmpty;
  BRep_Builder().MakeCompound(anEmpty);
  const std::string anEmptyBrep = myDir / "empty_compound.brep";
  ASSERT_TRUE(BRepTools::Write(anEmpty, anEmptyBrep.c_str()));

  // An IGES file of its start, global and terminate sections: no entity.
  auto anIgesLine = [](const std::string& theText, char theSection, int theNumber)
  {
    std::string aNumber = std::to_string(theNumber);
    return theText + std::string(72 - theText.size(), ' ') + theSection + std::string(7 - aNumber.size(), ' ') + aNumber
           + "\n";
  };
  const std::string anEmptyIges =
    myDir.Write("no_entities.igs", anIgesLine("no entities", 'S', 1)
                                     + anIgesLine("1H,,1H;,4Hnone,4Hnone,4Hnone,4Hnone,32,38,6,308,15,", 'G', 1)
                                     + anIgesLine("4Hnone,1.,2,2HMM,1,1.,15H20240101.000000,1.E-07,1.,", 'G', 2)
                                     + anIgesLine("4Hnone,4Hnone,11,0,15H20240101.000000;", 'G', 3)
                                     + anIgesLine("S      1G      3D      0P      0", 'T', 1));

  const struct
  {
    const char* Label;
    FileFormat Format;
    std::string Name;
    std::string Bytes;
    std::string Message; //!< a fail message containing this; the file path goes before it when it starts with "'"
  } aCases[] = {
    {"random bytes as STEP", FileFormat::STEP, "random.step", aRandom, "Error occurred reading STEP file!"},
    {"random bytes as IGES", FileFormat::IGES, "random.igs", aRandom, "IGES file!"},
    {"random bytes as BREP", FileFormat::BREP, "random.brep", aRandom, "BREP"},
    // Random bytes of several records read as a binary STL of junk
    // triangles; short of one record they are refused.
    {"random bytes as STL", FileFormat::STL, "random.stl", aRandom.substr(0, 120), "Corrupted binary STL file!"},
    {"ASCII STL of no facet", FileFormat::STL, "nothing.stl", "solid " + std::string(90, 'n') + "\nendsolid\n",
     aNoGeometry},
    {"random bytes as OBJ", FileFormat::OBJ, "random.obj", aRandom, aNoGeometry},
    {"random bytes as PLY", FileFormat::PLY, "random.ply", aRandom, "PLY header is invalid or corrupted!"},
    {"random bytes as glTF", FileFormat::glTF, "random.gltf", aRandom, "defines invalid JSON document!"},
    {"random bytes as glb", FileFormat::glb, "random.glb", aRandom, ""},
    {"PNG as OBJ", FileFormat::OBJ, "image.obj", pngBytes(), aNoGeometry + " (2 lines not understood)"},
    {"PNG as STL", FileFormat::STL, "image.stl", pngBytes(), ""},
    {"PNG as PLY", FileFormat::PLY, "image.ply", pngBytes(), "PLY header is invalid or corrupted!"},
    {"PNG as glTF", FileFormat::glTF, "image.gltf", pngBytes(), "defines invalid JSON document!"},
    {"binary STL as OBJ", FileFormat::OBJ, "mesh.obj", binaryStl(), aNoGeometry + " (1 lines not understood)"},
    {"OBJ cut before its first face", FileFormat::OBJ, "cut.obj", "# cut\nv 0 0 0\nv 1 0 0\nv 0 1", aNoGeometry},
    {"PLY of a valid header and no vertex", FileFormat::PLY, "empty.ply",
     "ply\nformat ascii 1.0\nelement vertex 0\nproperty float x\nproperty float y\nproperty float z\nend_header\n",
     aNoGeometry},
    {"glTF with an empty scene", FileFormat::glTF, "empty.gltf",
     R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[]}],"nodes":[],"meshes":[],"accessors":[],)"
     R"("bufferViews":[],"buffers":[]})",
     aNoGeometry},
    {"STEP face bound on a missing loop", FileFormat::STEP, "missing_loop.step", stepMissingLoop(), aNoGeometry},
    {"STEP B-spline with a missing control point", FileFormat::STEP, "missing_pole.step", stepMissingControlPoint(),
     aNoGeometry},
    {"BREP of an empty compound", FileFormat::BREP, "", "", aNoGeometry},
    {"IGES without entities", FileFormat::IGES, "", "", "IGES file!"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Label);
    std::string aPath;
    if (!aCase.Name.empty())
    {
      aPath = myDir.Write(aCase.Name, aCase.Bytes);
    }
    else
    {
      aPath = aCase.Format == FileFormat::BREP ? anEmptyBrep : anEmptyIges;
    }
    const Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aLog;
    EXPECT_FALSE(read(aDoc, aCase.Format, aPath));
    EXPECT_GE(aLog->Count(Message_Fail), 1) << aLog->Dump();
    const std::string aMessage =
      !aCase.Message.empty() && aCase.Message[0] == '\'' ? "File '" + aPath + aCase.Message : aCase.Message;
    EXPECT_TRUE(aLog->HasSubstring(Message_Fail, aMessage)) << aMessage << "\n" << aLog->Dump();
    EXPECT_EQ(0, nbFreeShapes(aDoc));
  }
}

// A point cloud, nodes without elements, is a mesh: the rule above does not
// refuse it.
TEST_F(ReaderFailures, PointCloudIsAMesh)
{
  const std::string aPath = myDir.Write(
    "cloud.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                 "end_header\n0 0 0\n1 0 0\n0 1 0\n");
  const Handle(CadDocument) aDoc = NewDocument();
  ScopedRecorder aLog;
  EXPECT_TRUE(read(aDoc, FileFormat::PLY, aPath)) << aLog->Dump();
  EXPECT_EQ(0, aLog->Count(Message_Fail)) << aLog->Dump();
  EXPECT_EQ(1, nbFreeShapes(aDoc));
}

// A STEP file whose translation faults inside OCCT fails the same way each
// time through one reader path, and a good file read next is complete: the
// progress of each import closes (a scope left open would hold the position
// short of the end).
TEST_F(ReaderFailures, FaultingStepLeavesNothingOpen)
{
  const std::string aFaulting = myDir.Write("fault.step", stepMissingLoop());
  const std::string aGood = writeBoxStep(myDir);
  ASSERT_FALSE(aGood.empty());

  const Handle(PositionIndicator) aProgress = new PositionIndicator();
  double aFailedPosition = -1.0;
  for (int anAttempt = 0; anAttempt < 2; ++anAttempt)
  {
    SCOPED_TRACE(anAttempt);
    const Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aLog;
    EXPECT_FALSE(read(aDoc, FileFormat::STEP, aFaulting, aProgress));
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aFaulting + "' contains no readable geometry")) << aLog->Dump();
    EXPECT_EQ(0, nbFreeShapes(aDoc));
    if (anAttempt == 0)
    {
      // The reading half is closed; the translation half may stay a little
      // short: OCCT's own scope there is cut off by the fault OCCT catches.
      aFailedPosition = aProgress->GetPosition();
      EXPECT_GT(aFailedPosition, 0.5);
    }
    else
    {
      EXPECT_DOUBLE_EQ(aFailedPosition, aProgress->GetPosition());
    }
  }

  const Handle(CadDocument) aDoc = NewDocument();
  ScopedRecorder aLog;
  EXPECT_TRUE(read(aDoc, FileFormat::STEP, aGood, aProgress)) << aLog->Dump();
  EXPECT_EQ(0, aLog->Count(Message_Fail)) << aLog->Dump();
  EXPECT_EQ(1, nbFreeShapes(aDoc));
  EXPECT_NEAR(1.0, aProgress->GetPosition(), 1e-9);
}

// Every reader tells memory running out in the same words, however OCCT let
// it through: as its own exception, or as a plain failure that names it.
TEST(ReaderFailureText, MemoryRunningOutIsKnownByTypeOrByName)
{
  const struct
  {
    const char* Name;
    Handle(Standard_Failure) Failure;
    bool IsOutOfMemory;
  } aCases[] = {
    {"out of memory", new Standard_OutOfMemory("Standard_MMgrRaw::Allocate(): malloc failed"), true},
    {"out of memory, no text", new Standard_OutOfMemory(), true},
    {"plain failure naming it", new Standard_Failure("Exception of type Standard_OutOfMemory occurred"), true},
    {"plain failure", new Standard_Failure("Unknown shape type"), false},
    {"other failure", new Standard_DomainError("Standard_Out Of Memory"), false},
    {"no text", new Standard_Failure(), false},
  };
  for (const auto& aCase : aCases)
  {
    EXPECT_EQ(CadImport::IsOutOfMemory(*aCase.Failure), aCase.IsOutOfMemory) << aCase.Name;
  }
  EXPECT_EQ(CadImport::ReadFailureText("/a/b.brep", true).ToCString(),
            std::string("Not enough memory to read /a/b.brep"));
}
