// The STEP, IGES and BREP reader on bad files, files without shapes, a user
// break and a system unit other than the file's.

#include "import/shape/CadImportShape.h"

#include "import/CadImportFactory.h"
#include "import/ReaderStack.h"
#include "support/CadImportShapeFixture.h"
#include "support/ImportTestSupport.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <Interface_Static.hxx>
#include <TDF_LabelSequence.hxx>

#include <gtest/gtest.h>

#include <string>

using namespace CadImportShapeKit;
using ImportTest::Metadata;
using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  TEST_F(CadImportShapeTest, BadFilesFailWithTheirMessage)
  {
    TempDir aDir;
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(1.0, 2.0, 3.0).Shape();
    const std::string aText = aDir / "box.brep";
    const std::string aBinary = aDir / "box.bbrep";
    ASSERT_TRUE(BRepTools::Write(aBox, aText.c_str()));
    ASSERT_TRUE(BinTools::Write(aBox, aBinary.c_str()));
    const std::string aTextBytes = ImportTest::ReadFile(aText);
    const std::string aBinaryBytes = ImportTest::ReadFile(aBinary);
    const std::string aStepBytes = hasSamples() ? ImportTest::ReadFile(THE_DATA + "/step/screw.step") : std::string();

    const std::string aPointOnly = aDir.Write(
      "point.step", "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('p','',(''),(''),'','','');\n"
                    "FILE_SCHEMA(('AUTOMOTIVE_DESIGN { 1 0 10303 214 1 1 1 1 }'));\nENDSEC;\nDATA;\n"
                    "#1=CARTESIAN_POINT('',(0.,0.,0.));\nENDSEC;\nEND-ISO-10303-21;\n");

    const std::string aFifo = aDir / "pipe.step";
    ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
    auto aCut = [&](const char* theName, const std::string& theBytes, double theFraction)
    { return aDir.Write(theName, theBytes.substr(0, size_t(double(theBytes.size()) * theFraction))); };

    const char* const aBrepError = "Error occurred reading BREP file!\n";
    const struct
    {
      const char* Label;
      std::string Path;
      FileFormat Format;
      const char* Message; // fail message before the path
    } aCases[] = {
      // OCCT's shape readers hang on most truncated files unless stopped.
      {"text brep cut at 20%", aCut("cut20.brep", aTextBytes, 0.2), FileFormat::BREP, aBrepError},
      {"text brep cut at 40%", aCut("cut40.brep", aTextBytes, 0.4), FileFormat::BREP, aBrepError},
      {"text brep cut at 60%", aCut("cut60.brep", aTextBytes, 0.6), FileFormat::BREP, aBrepError},
      {"text brep cut at 90%", aCut("cut90.brep", aTextBytes, 0.9), FileFormat::BREP, "The reader failed on '"},
      {"binary brep cut at 10%", aCut("cut10.bbrep", aBinaryBytes, 0.1), FileFormat::BinBREP, aBrepError},
      {"binary brep cut at 50%", aCut("cut50.bbrep", aBinaryBytes, 0.5), FileFormat::BinBREP, aBrepError},
      {"binary brep cut at 90%", aCut("cut90.bbrep", aBinaryBytes, 0.9), FileFormat::BinBREP, aBrepError},
      {"empty text brep", aDir.Write("empty.brep", ""), FileFormat::BREP, aBrepError},
      {"empty binary brep", aDir.Write("empty.bbrep", ""), FileFormat::BinBREP, aBrepError},
      {"text read as binary", aText, FileFormat::BinBREP, "BREP"},
      {"binary read as text", aBinary, FileFormat::BREP, aBrepError},
      {"missing brep", aDir / "missing.brep", FileFormat::BREP, aBrepError},
      {"folder as brep", aDir.MakeDir("folder.brep"), FileFormat::BREP, aBrepError},
      {"fifo as brep", aFifo, FileFormat::BREP, aBrepError},
      {"fifo as step", aFifo, FileFormat::STEP, "Error occurred reading STEP file!\n"},
      {"fifo as iges", aFifo, FileFormat::IGES, "Error occurred reading IGES file!\n"},
      {"point-only step", aPointOnly, FileFormat::STEP, "Error occurred transferring STEP file!\n"},
      {"missing step", aDir / "missing.step", FileFormat::STEP, "Error occurred reading STEP file!\n"},
      {"missing iges", aDir / "missing.igs", FileFormat::IGES, "Error occurred reading IGES file!\n"},
    };
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      EXPECT_FALSE(read(aDoc, aCase.Format, aCase.Path)) << aCase.Label;
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, aCase.Message)) << aCase.Label << "\n" << aRecorder->Dump();
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, aCase.Path)) << aCase.Label;
      EXPECT_FALSE(aDoc->HasShapes()) << aCase.Label;
      EXPECT_EQ(0, aDoc->ShapeTool()->Label().NbChildren()) << aCase.Label;
    }

    if (!aStepBytes.empty())
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      const std::string aCut = aDir.Write("cut.step", aStepBytes.substr(0, aStepBytes.size() / 2));
      EXPECT_FALSE(read(aDoc, FileFormat::STEP, aCut));
      EXPECT_TRUE(aRecorder->Has(Message_Fail, "Error occurred reading STEP file!\n" + aCut)) << aRecorder->Dump();
      EXPECT_FALSE(aDoc->HasShapes());
    }

    // Formats of other readers: false, no message.
    Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aRecorder;
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STL);
    EXPECT_FALSE(aReader->Perform(aText.c_str(), Handle(Message_ProgressIndicator)()));
    EXPECT_EQ(0u, aRecorder->Records().size());
  }

  TEST_F(CadImportShapeTest, IgesWithoutShapesIsNotRead)
  {
    TempDir aDir;
    // Start, global and terminate sections only.
    const std::string aLine1 = "empty model";
    std::string anIges = aLine1 + std::string(72 - aLine1.size(), ' ') + "S      1\n";
    const std::string aGlobal = "1H,,1H;,4Hnone,8Hnone.igs,4Hsome,4Hvers,32,38,6,308,15,4Hnone,1.,2,2HMM,1,1.,"
                                "15H20200101.000000,1E-07,1.,6Hauthor,7Hcompany,11,0,"
                                "15H20200101.000000;";
    for (size_t aPos = 0, aSeq = 1; aPos < aGlobal.size(); aPos += 72, ++aSeq)
    {
      const std::string aPart = aGlobal.substr(aPos, 72);
      char aSeqText[9];
      std::snprintf(aSeqText, sizeof(aSeqText), "G%7zu", aSeq);
      anIges += aPart + std::string(72 - aPart.size(), ' ') + aSeqText + "\n";
    }
    const size_t aNbGlobal = (aGlobal.size() + 71) / 72;
    char aCounts[40];
    std::snprintf(aCounts, sizeof(aCounts), "S%07dG%07dD%07dP%07d", 1, int(aNbGlobal), 0, 0);
    anIges += std::string(aCounts) + std::string(40, ' ') + "T      1\n";
    const std::string aPath = aDir.Write("empty.igs", anIges);

    Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aRecorder;
    EXPECT_FALSE(read(aDoc, FileFormat::IGES, aPath));
    EXPECT_TRUE(aRecorder->Has(Message_Fail, "Error occurred transferring IGES file!\n" + aPath)) << aRecorder->Dump();
    // The header and the times are still reported.
    EXPECT_TRUE(aRecorder->HasSubstring(Message_Info, "File " + aPath + "\n[loaded in ")) << aRecorder->Dump();
    EXPECT_EQ("author", Metadata(aDoc, "Author"));
    EXPECT_EQ("company", Metadata(aDoc, "Organization"));
    EXPECT_EQ("empty model", Metadata(aDoc, "Comments"));
    EXPECT_FALSE(aDoc->HasShapes());
  }

  TEST_F(CadImportShapeTest, UserBreakFailsSilently)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    const struct
    {
      std::string Path;
      FileFormat Format;
    } aCases[] = {{THE_DATA + "/step/screw.step", FileFormat::STEP},
                  {THE_DATA + "/iges/hammer.iges", FileFormat::IGES},
                  {THE_DATA + "/occ/Bottom.brep", FileFormat::BREP}};
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      Handle(ImportTest::TestProgressIndicator) anIndicator = new ImportTest::TestProgressIndicator();
      anIndicator->ToBreak = true;
      EXPECT_FALSE(read(aDoc, aCase.Format, aCase.Path, anIndicator)) << aCase.Path;
      EXPECT_EQ(0, aRecorder->Count(Message_Fail)) << aCase.Path << "\n" << aRecorder->Dump();
      EXPECT_FALSE(aDoc->HasShapes()) << aCase.Path;
    }
  }

  TEST_F(CadImportShapeTest, SystemUnitScalesTheModel)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    auto aSize = [](const Handle(CadDocument)& theDoc)
    {
      TDF_LabelSequence aRoots;
      theDoc->ShapeTool()->GetFreeShapes(aRoots);
      Bnd_Box aBox;
      for (const TDF_Label& aRoot : aRoots)
      {
        BRepBndLib::Add(XCAFDoc_ShapeTool::GetShape(aRoot), aBox);
      }
      return aBox.IsVoid() ? 0.0 : std::sqrt(aBox.SquareExtent());
    };
    const std::string aPath = THE_DATA + "/step/screw.step";
    Handle(CadDocument) aMillimetres = NewDocument();
    ASSERT_TRUE(read(aMillimetres, FileFormat::STEP, aPath)); // registers the statics

    const TCollection_AsciiString aSaved = Interface_Static::CVal("xstep.cascade.unit");
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "M"));
    Handle(CadDocument) aMetres = NewDocument();
    const bool isRead = read(aMetres, FileFormat::STEP, aPath);
    Interface_Static::SetCVal("xstep.cascade.unit", aSaved.ToCString());
    ASSERT_TRUE(isRead);
    ASSERT_GT(aSize(aMetres), 0.0);
    EXPECT_NEAR(1000.0, aSize(aMillimetres) / aSize(aMetres), 1.0);
  }
} // namespace
