#include "import/shape/CadImportShape.h"

#include "import/CadImportFactory.h"
#include "import/ReaderStack.h"
#include "support/ImportTestSupport.h"
#include "support/StepChainFile.h"

#include "../../bench/import/ImportPeer.h"

#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Bnd_Box.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <OSD.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TDataStd_RealArray.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <regex>
#include <sstream>

#include <sys/stat.h>

using ImportTest::Metadata;
using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  const std::string THE_DATA = "/usr/share/opencascade/data";

  class CadImportShapeTest : public testing::Test
  {
  protected:
    static void SetUpTestSuite() { OSD::SetSignal(false); }

    //! Our reader of the format into the document.
    static bool read(const Handle(CadDocument)& theDoc, FileFormat theFormat, const std::string& thePath,
                     const Handle(Message_ProgressIndicator)& theProgress = Handle(Message_ProgressIndicator)())
    {
      Handle(CadImport) aReader = CadImportFactory::CreateReader(theDoc, -1, theFormat);
      return !aReader.IsNull() && aReader->Perform(thePath.c_str(), theProgress);
    }
  };

  bool hasSamples() { return std::filesystem::is_directory(THE_DATA); }

  //! OCCT's own reading of the file into the document, as the harness does it.
  bool readDirect(const Handle(CadDocument)& theDoc, FileFormat theFormat, const std::string& thePath)
  {
    bool hasPeer = false;
    return ImportPeer_Read(theFormat, thePath.c_str(), theDoc, hasPeer) && hasPeer;
  }

  std::string colorText(const Handle(XCAFDoc_ColorTool)& theTool, const TDF_Label& theLabel)
  {
    std::ostringstream aText;
    const XCAFDoc_ColorType aTypes[] = {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv};
    for (const XCAFDoc_ColorType aType : aTypes)
    {
      Quantity_ColorRGBA aColor;
      if (theTool->GetColor(theLabel, aType, aColor))
      {
        aText << " c" << int(aType) << "=" << aColor.GetRGB().Red() << "," << aColor.GetRGB().Green() << ","
              << aColor.GetRGB().Blue() << "," << aColor.Alpha();
      }
    }
    return aText.str();
  }

  //! Every label below the shape tool: entry, name, shape type, faces,
  //! assembly and reference structure, location and colours.
  std::vector<std::string> describe(const Handle(CadDocument)& theDoc)
  {
    std::vector<std::string> aLines;
    const Handle(XCAFDoc_ShapeTool) aShapeTool = theDoc->ShapeTool();
    const Handle(XCAFDoc_ColorTool) aColorTool = theDoc->ColorTool();
    TDF_LabelSequence aRoots;
    aShapeTool->GetFreeShapes(aRoots);
    std::ostringstream aRootText;
    aRootText << "roots:";
    for (const TDF_Label& aRoot : aRoots)
    {
      TCollection_AsciiString anEntry;
      TDF_Tool::Entry(aRoot, anEntry);
      aRootText << " " << anEntry;
    }
    aLines.push_back(aRootText.str());
    for (TDF_ChildIterator aLabelIter(aShapeTool->Label(), true); aLabelIter.More(); aLabelIter.Next())
    {
      const TDF_Label aLabel = aLabelIter.Value();
      TCollection_AsciiString anEntry;
      TDF_Tool::Entry(aLabel, anEntry);
      std::ostringstream aText;
      aText << anEntry << " '" << CadDocument::ReadNameAttribute(aLabel) << "'";
      TopoDS_Shape aShape;
      if (XCAFDoc_ShapeTool::GetShape(aLabel, aShape) && !aShape.IsNull())
      {
        int aNbFaces = 0;
        for (TopExp_Explorer aFaceIter(aShape, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
        {
          ++aNbFaces;
        }
        const gp_XYZ aMove = aShape.Location().Transformation().TranslationPart();
        aText << " type=" << int(aShape.ShapeType()) << " faces=" << aNbFaces
              << " at=" << std::round(aMove.X() * 1000.0) << "," << std::round(aMove.Y() * 1000.0) << ","
              << std::round(aMove.Z() * 1000.0);
      }
      if (XCAFDoc_ShapeTool::IsAssembly(aLabel))
      {
        aText << " assembly";
      }
      TDF_Label aReferred;
      if (XCAFDoc_ShapeTool::GetReferredShape(aLabel, aReferred))
      {
        TCollection_AsciiString aRefEntry;
        TDF_Tool::Entry(aReferred, aRefEntry);
        aText << " ref=" << aRefEntry;
      }
      aText << colorText(aColorTool, aLabel);
      aLines.push_back(aText.str());
    }
    return aLines;
  }

  TEST_F(CadImportShapeTest, RealFilesMatchOcctReading)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    TempDir aDir;
    std::vector<std::pair<std::string, FileFormat>> aFiles = {{THE_DATA + "/step/linkrods.step", FileFormat::STEP},
                                                              {THE_DATA + "/step/screw.step", FileFormat::STEP},
                                                              {THE_DATA + "/iges/bearing.iges", FileFormat::IGES},
                                                              {THE_DATA + "/iges/hammer.iges", FileFormat::IGES}};
    for (const auto& anEntry : std::filesystem::directory_iterator(THE_DATA + "/occ"))
    {
      if (anEntry.path().extension() == ".brep")
      {
        aFiles.emplace_back(anEntry.path().string(), FileFormat::BREP);
      }
    }
    const std::string aBinary = aDir / "Bottom_binary.brep";
    {
      TopoDS_Shape aShape;
      ASSERT_TRUE(BRepTools::Read(aShape, (THE_DATA + "/occ/Bottom.brep").c_str(), BRep_Builder()));
      ASSERT_TRUE(BinTools::Write(aShape, aBinary.c_str()));
    }
    aFiles.emplace_back(aBinary, FileFormat::BinBREP);

    for (const auto& aFile : aFiles)
    {
      Handle(CadDocument) anOurs = NewDocument();
      Handle(CadDocument) aDirect = NewDocument();
      ASSERT_TRUE(read(anOurs, aFile.second, aFile.first)) << aFile.first;
      ASSERT_TRUE(readDirect(aDirect, aFile.second, aFile.first)) << aFile.first;
      EXPECT_EQ(describe(aDirect), describe(anOurs)) << aFile.first;
      EXPECT_EQ(aFile.first, Metadata(anOurs, "File path"));
      EXPECT_TRUE(anOurs->Lights().IsEmpty());
    }
  }

  TEST_F(CadImportShapeTest, HeaderMetadataOfRealFiles)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    const struct
    {
      std::string Path;
      FileFormat Format;
      const char* Author;
      const char* System;
      const char* Organization;
      const char* PreProcessor;
      const char* Comments;
    } aCases[] = {
      {THE_DATA + "/step/linkrods.step", FileFormat::STEP, "Author Name", "EUCLID", "MATRA-DATAVISION", "OL-2.0B",
       "a Product shape"},
      {THE_DATA + "/iges/bearing.iges", FileFormat::IGES, "mls", "", "Matra Datavision",
       "OL-2.0B on Windows NT Version 4.0", ""},
    };
    for (const auto& aCase : aCases)
    {
      Handle(CadDocument) aDoc = NewDocument();
      ScopedRecorder aRecorder;
      ASSERT_TRUE(read(aDoc, aCase.Format, aCase.Path)) << aCase.Path;
      EXPECT_EQ(aCase.Author, Metadata(aDoc, "Author"));
      EXPECT_EQ(aCase.System, Metadata(aDoc, "Originating system"));
      EXPECT_EQ(aCase.Organization, Metadata(aDoc, "Organization"));
      EXPECT_EQ(aCase.PreProcessor, Metadata(aDoc, "Pre-processor"));
      EXPECT_EQ(aCase.Comments, Metadata(aDoc, "Comments"));
      const std::regex aSummary("File " + aCase.Path
                                + "\n\\[loaded in [0-9.e+-]+ s\\]\n\\[prepared in [0-9.e+-]+ s\\]");
      bool hasSummary = false;
      for (const auto& aRecord : aRecorder->Records())
      {
        hasSummary = hasSummary || (aRecord.Gravity == Message_Info && std::regex_match(aRecord.Text, aSummary));
      }
      EXPECT_TRUE(hasSummary) << aRecorder->Dump();
    }
  }

  //! An XCAF document with an assembly of two located boxes and a coloured
  //! cylinder, written by OCCT's own writers.
  Handle(CadDocument) makeAssemblyDocument()
  {
    Handle(CadDocument) aDoc = NewDocument();
    const Handle(XCAFDoc_ShapeTool) aShapeTool = aDoc->ShapeTool();
    const TDF_Label aBox = aShapeTool->AddShape(BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape(), false);
    TDataStd_Name::Set(aBox, "Box part");
    const TDF_Label aCyl = aShapeTool->AddShape(BRepPrimAPI_MakeCylinder(5.0, 15.0).Shape(), false);
    TDataStd_Name::Set(aCyl, "Cylinder part");
    aDoc->ColorTool()->SetColor(aCyl, Quantity_Color(Quantity_NOC_RED), XCAFDoc_ColorSurf);

    const TDF_Label anAsm = aShapeTool->NewShape();
    TDataStd_Name::Set(anAsm, "Assembly");
    gp_Trsf aMove1, aMove2;
    aMove1.SetTranslation(gp_Vec(100.0, 0.0, 0.0));
    aMove2.SetTranslation(gp_Vec(0.0, 200.0, 0.0));
    aShapeTool->AddComponent(anAsm, aBox, TopLoc_Location(aMove1));
    aShapeTool->AddComponent(anAsm, aBox, TopLoc_Location(aMove2));
    aShapeTool->AddComponent(anAsm, aCyl, TopLoc_Location());
    aShapeTool->UpdateAssemblies();
    return aDoc;
  }

  //! Names of the document's labels and the colours found on any of them.
  void collectNamesAndColours(const Handle(CadDocument)& theDoc, std::set<std::string>& theNames, bool& theHasRed)
  {
    theHasRed = false;
    for (TDF_ChildIterator aLabelIter(theDoc->ShapeTool()->Label(), true); aLabelIter.More(); aLabelIter.Next())
    {
      theNames.insert(CadDocument::ReadNameAttribute(aLabelIter.Value()).ToCString());
      for (const XCAFDoc_ColorType aType : {XCAFDoc_ColorGen, XCAFDoc_ColorSurf, XCAFDoc_ColorCurv})
      {
        Quantity_Color aColor;
        if (theDoc->ColorTool()->GetColor(aLabelIter.Value(), aType, aColor))
        {
          theHasRed = theHasRed || aColor.IsEqual(Quantity_Color(Quantity_NOC_RED));
        }
      }
    }
  }

  TEST_F(CadImportShapeTest, WrittenAssembliesReadBackLikeOcct)
  {
    TempDir aDir;
    Handle(CadDocument) aSource = makeAssemblyDocument();
    const std::string aStep = aDir / "assembly.step";
    const std::string anIges = aDir / "assembly.igs";
    {
      STEPCAFControl_Writer aWriter;
      ASSERT_TRUE(aWriter.Transfer(aSource->Document(), STEPControl_AsIs));
      ASSERT_EQ(IFSelect_RetDone, aWriter.Write(aStep.c_str()));
      IGESCAFControl_Writer anIgesWriter;
      ASSERT_TRUE(anIgesWriter.Transfer(aSource->Document()));
      ASSERT_TRUE(anIgesWriter.Write(anIges.c_str()));
    }

    for (const auto& aFile : {std::make_pair(aStep, FileFormat::STEP), std::make_pair(anIges, FileFormat::IGES)})
    {
      Handle(CadDocument) anOurs = NewDocument();
      Handle(CadDocument) aDirect = NewDocument();
      ASSERT_TRUE(read(anOurs, aFile.second, aFile.first)) << aFile.first;
      ASSERT_TRUE(readDirect(aDirect, aFile.second, aFile.first)) << aFile.first;
      EXPECT_EQ(describe(aDirect), describe(anOurs)) << aFile.first;

      std::set<std::string> aNames;
      bool hasRed = false;
      collectNamesAndColours(anOurs, aNames, hasRed);
      EXPECT_EQ(1u, aNames.count("Assembly")) << aFile.first;
      EXPECT_TRUE(hasRed) << aFile.first;
      // IGES has no assembly structure: OCCT flattens it and keeps no part names.
      if (aFile.second == FileFormat::STEP)
      {
        EXPECT_EQ(1u, aNames.count("Box part"));
        EXPECT_EQ(1u, aNames.count("Cylinder part"));
      }
    }

    // STEP keeps the assembly: one root with three located instances.
    Handle(CadDocument) aDoc = NewDocument();
    ASSERT_TRUE(read(aDoc, FileFormat::STEP, aStep));
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    ASSERT_EQ(1, aRoots.Length());
    EXPECT_EQ("Assembly", std::string(CadDocument::ReadNameAttribute(aRoots.First()).ToCString()));
    TDF_LabelSequence aComps;
    XCAFDoc_ShapeTool::GetComponents(aRoots.First(), aComps);
    EXPECT_EQ(3, aComps.Length());
  }

  //! screw.step with its FILE_DESCRIPTION and FILE_NAME replaced.
  std::string screwWithHeader(const std::string& theHeaderLines)
  {
    const std::string aText = ImportTest::ReadFile(THE_DATA + "/step/screw.step");
    const size_t aStart = aText.find("HEADER;");
    const size_t aSchema = aText.find(" FILE_SCHEMA");
    if (aStart == std::string::npos || aSchema == std::string::npos)
    {
      return std::string();
    }
    return aText.substr(0, aStart) + "HEADER;\n" + theHeaderLines + aText.substr(aSchema);
  }

  TEST_F(CadImportShapeTest, StepHeaderEntriesAreTrimmedAndJoined)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    TempDir aDir;
    const std::string aFull = aDir.Write(
      "full.step",
      screwWithHeader(
        " FILE_DESCRIPTION(('  first ',' ','second'),'1');\n"
        " FILE_NAME('n','2020-01-01T00:00:00',('A',' ','B'),(' Org1 ','','Org2'),' pre ','orig','auth');\n"));
    const std::string aNoName = aDir.Write("noname.step", screwWithHeader(" FILE_DESCRIPTION(('d'),'1');\n"));

    Handle(CadDocument) aDoc = NewDocument();
    ASSERT_TRUE(read(aDoc, FileFormat::STEP, aFull));
    EXPECT_EQ("A\nB", Metadata(aDoc, "Author"));
    EXPECT_EQ("Org1\nOrg2", Metadata(aDoc, "Organization"));
    EXPECT_EQ("first\nsecond", Metadata(aDoc, "Comments"));
    EXPECT_EQ(" pre ", Metadata(aDoc, "Pre-processor"));
    EXPECT_EQ("orig", Metadata(aDoc, "Originating system"));

    // A second file into the same document keeps the first values.
    ASSERT_TRUE(read(aDoc, FileFormat::STEP, aNoName));
    EXPECT_EQ("A\nB", Metadata(aDoc, "Author"));
    EXPECT_EQ(aFull, Metadata(aDoc, "File path"));

    Handle(CadDocument) aSecond = NewDocument();
    ASSERT_TRUE(read(aSecond, FileFormat::STEP, aNoName));
    for (const char* aKey : {"Author", "Organization", "Originating system", "Pre-processor"})
    {
      EXPECT_EQ("", Metadata(aSecond, aKey)) << aKey;
    }
    EXPECT_EQ("d", Metadata(aSecond, "Comments"));
  }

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

  //! A stored light record; the defaults make a valid light of each type.
  struct LightValues
  {
    double Type = 0, Head = 0, R = 1, G = 1, B = 1;
    double Px = 0, Py = 0, Pz = 0, Dx = 0, Dy = 0, Dz = -1;
    double ConstAtt = 1, LinAtt = 0, Angle = 0.5, Conc = 0.5, Intensity = 1, Smooth = 0.1;
    int Size = 17;

    std::vector<double> Values() const
    {
      std::vector<double> aValues = {Type, Head, R,        G,      B,     Px,   Py,        Pz,    Dx,
                                     Dy,   Dz,   ConstAtt, LinAtt, Angle, Conc, Intensity, Smooth};
      aValues.resize(size_t(Size), 0.0);
      return aValues;
    }
  };

  LightValues lightOf(double theType)
  {
    LightValues aValues;
    aValues.Type = theType;
    return aValues;
  }

  template <typename Edit> LightValues lightOf(double theType, Edit theEdit)
  {
    LightValues aValues = lightOf(theType);
    theEdit(aValues);
    return aValues;
  }

  //! A child of the light label that holds no light record.
  LightValues notALight()
  {
    LightValues aValues;
    aValues.Size = 0;
    return aValues;
  }

  //! Reads a small BREP into a document that holds the given light records.
  Handle(CadDocument) readWithLights(const std::vector<LightValues>& theRecords, const TempDir& theDir, bool& theIsRead)
  {
    Handle(CadDocument) aDoc = NewDocument();
    TDF_Label aLights;
    TDF_Tool::Label(aDoc->Document()->GetData(), "0:1:6:1", aLights, true);
    for (const LightValues& aValues : theRecords)
    {
      const std::vector<double> aRecord = aValues.Values();
      const TDF_Label aChild = aLights.NewChild();
      if (aRecord.empty())
      {
        TDataStd_Name::Set(aChild, "not a light");
        continue;
      }
      Handle(TDataStd_RealArray) anArray = TDataStd_RealArray::Set(aChild, 5, 5 + int(aRecord.size()) - 1);
      for (size_t anIndex = 0; anIndex < aRecord.size(); ++anIndex)
      {
        anArray->SetValue(5 + int(anIndex), aRecord[anIndex]);
      }
    }
    const std::string aPath = theDir / "box.brep";
    if (!std::filesystem::exists(aPath))
    {
      BRepTools::Write(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), aPath.c_str());
    }
    Handle(CadImport) aReader = CadImportFactory::CreateReader(aDoc, -1, FileFormat::BREP);
    theIsRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
    return aDoc;
  }

  TEST_F(CadImportShapeTest, StoredLights)
  {
    const double aNaN = std::numeric_limits<double>::quiet_NaN();
    const double anInf = std::numeric_limits<double>::infinity();
    const struct
    {
      const char* Label;
      LightValues Values;
      const char* Warning; // empty: accepted
    } aCases[] = {
      {"ambient", lightOf(0), ""},
      {"ambient marked as headlight", lightOf(0, [](LightValues& v) { v.Head = 1; }), ""},
      {"directional",
       lightOf(1,
               [](LightValues& v)
               {
                 v.Dx = 1;
                 v.Dy = 1;
                 v.Dz = 0;
                 v.Head = 1;
               }),
       ""},
      {"positional", lightOf(2), ""},
      {"spot", lightOf(3), ""},
      {"16 values", lightOf(1, [](LightValues& v) { v.Size = 16; }), "Warning - skipping light of unknown type"},
      {"type 7", lightOf(7), "Warning - skipping light of unknown type7"},
      {"type -1", lightOf(-1), "Warning - skipping light of unknown type-1"},
      {"type NaN", lightOf(aNaN), "Warning - skipping light of unknown type"},
      {"type huge", lightOf(1e300), "Warning - skipping light of unknown type"},
      {"type infinite", lightOf(anInf), "Warning - skipping light of unknown type"},
      {"directional zero direction", lightOf(1, [](LightValues& v) { v.Dz = 0; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional NaN direction", lightOf(1, [=](LightValues& v) { v.Dx = aNaN; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional infinite direction", lightOf(1, [=](LightValues& v) { v.Dx = anInf; }),
       "Warning - skipping invalid light, wrong direction"},
      {"directional smoothness 2", lightOf(1, [](LightValues& v) { v.Smooth = 2; }),
       "Warning - skipping invalid light, wrong smoothness angle"},
      {"directional smoothness NaN", lightOf(1, [=](LightValues& v) { v.Smooth = aNaN; }),
       "Warning - skipping invalid light, wrong smoothness angle"},
      {"positional no attenuation", lightOf(2, [](LightValues& v) { v.ConstAtt = 0; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional negative attenuation", lightOf(2, [](LightValues& v) { v.LinAtt = -1; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional NaN attenuation", lightOf(2, [=](LightValues& v) { v.ConstAtt = aNaN; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"positional negative radius", lightOf(2, [](LightValues& v) { v.Smooth = -1; }),
       "Warning - skipping invalid light, wrong smoothness radius"},
      {"spot zero direction", lightOf(3, [](LightValues& v) { v.Dz = 0; }),
       "Warning - skipping invalid light, wrong direction"},
      {"spot no attenuation", lightOf(3, [](LightValues& v) { v.ConstAtt = 0; }),
       "Warning - skipping invalid light, wrong attenuation coefficients"},
      {"spot angle 0", lightOf(3, [](LightValues& v) { v.Angle = 0; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot angle pi", lightOf(3, [](LightValues& v) { v.Angle = M_PI; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot angle NaN", lightOf(3, [=](LightValues& v) { v.Angle = aNaN; }),
       "Warning - skipping invalid light, wrong spot angle"},
      {"spot concentration 1.5", lightOf(3, [](LightValues& v) { v.Conc = 1.5; }),
       "Warning - skipping invalid light, wrong spot concentration"},
      {"spot negative radius", lightOf(3, [](LightValues& v) { v.Smooth = -1; }),
       "Warning - skipping invalid light, wrong smoothness radius"},
      {"NaN colour", lightOf(0, [=](LightValues& v) { v.G = aNaN; }), "Warning - skipping invalid light, wrong color"},
      {"NaN intensity", lightOf(0, [=](LightValues& v) { v.Intensity = aNaN; }),
       "Warning - skipping invalid light, wrong intensity"},
      {"negative colour", lightOf(0, [](LightValues& v) { v.R = -0.5; }), "Warning - skipping invalid light "},
      {"zero intensity", lightOf(0, [](LightValues& v) { v.Intensity = 0; }), "Warning - skipping invalid light "},
    };
    TempDir aDir;
    for (const auto& aCase : aCases)
    {
      ScopedRecorder aRecorder;
      bool isRead = false;
      Handle(CadDocument) aDoc = readWithLights({aCase.Values}, aDir, isRead);
      ASSERT_TRUE(isRead) << aCase.Label;
      const bool isAccepted = *aCase.Warning == '\0';
      ASSERT_EQ(isAccepted ? 1 : 0, aDoc->Lights().Length()) << aCase.Label << "\n" << aRecorder->Dump();
      EXPECT_EQ(isAccepted ? 0 : 1, aRecorder->Count(Message_Warning)) << aCase.Label << "\n" << aRecorder->Dump();
      if (isAccepted)
      {
        ASSERT_EQ(1, aDoc->Lights().First()->LightSet().Extent());
        const Handle(Graphic3d_CLight) aLight =
          Graphic3d_LightSet::Iterator(aDoc->Lights().First()->LightSet()).Value();
        EXPECT_EQ(Graphic3d_TypeOfLightSource(int(aCase.Values.Type)), aLight->Type()) << aCase.Label;
        EXPECT_TRUE(aRecorder->Has(Message_Trace, std::string("Imported light source ")
                                                    + CadLightsConfig::LightToString(*aLight).ToCString()))
          << aCase.Label << "\n"
          << aRecorder->Dump();
      }
      else
      {
        EXPECT_TRUE(aRecorder->HasSubstring(Message_Warning, aCase.Warning)) << aCase.Label << "\n"
                                                                             << aRecorder->Dump();
      }
    }
  }

  TEST_F(CadImportShapeTest, StoredLightValues)
  {
    TempDir aDir;
    ScopedRecorder aRecorder;
    bool isRead = false;
    Handle(CadDocument) aDoc = readWithLights({lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 2;
                                                         v.G = 0;
                                                         v.B = 0;
                                                       }),
                                               notALight(),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 0.5;
                                                         v.G = 0.5;
                                                         v.B = 0.5;
                                                       }),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 1;
                                                         v.G = 1;
                                                         v.B = 1;
                                                       }),
                                               lightOf(0,
                                                       [](LightValues& v)
                                                       {
                                                         v.R = 2;
                                                         v.G = 1;
                                                         v.B = 0;
                                                       }),
                                               lightOf(1,
                                                       [](LightValues& v)
                                                       {
                                                         v.Dx = 1;
                                                         v.Dy = 1;
                                                         v.Dz = 0;
                                                         v.Head = 1.7;
                                                         v.Intensity = 2.5;
                                                         v.Smooth = 0.25;
                                                       }),
                                               lightOf(3,
                                                       [](LightValues& v)
                                                       {
                                                         v.Px = 1;
                                                         v.Py = 2;
                                                         v.Pz = 3;
                                                         v.ConstAtt = 0.5;
                                                         v.LinAtt = 0.25;
                                                         v.Angle = 0.75;
                                                         v.Conc = 0.3;
                                                         v.Smooth = 4;
                                                       }),
                                               lightOf(9)},
                                              aDir, isRead);
    ASSERT_TRUE(isRead);
    ASSERT_EQ(1, aDoc->Lights().Length()) << aRecorder->Dump();
    std::vector<Handle(Graphic3d_CLight)> aLights;
    for (Graphic3d_LightSet::Iterator aLightIter(aDoc->Lights().First()->LightSet()); aLightIter.More();
         aLightIter.Next())
    {
      aLights.push_back(aLightIter.Value());
    }
    ASSERT_EQ(6u, aLights.size());
    auto aRgb = [](const Handle(Graphic3d_CLight)& theLight)
    {
      const Quantity_Color& aColor = theLight->Color();
      return std::vector<double>{aColor.Red(), aColor.Green(), aColor.Blue()};
    };
    auto aNear = [](const std::vector<double>& theA, const std::vector<double>& theB)
    {
      for (size_t anIndex = 0; anIndex < theA.size(); ++anIndex)
      {
        if (std::abs(theA[anIndex] - theB[anIndex]) > 1e-6)
        {
          return false;
        }
      }
      return true;
    };
    EXPECT_TRUE(aNear(std::vector<double>{1, 0, 0}, aRgb(aLights[0])));
    EXPECT_TRUE(aNear(std::vector<double>{0.5, 0.5, 0.5}, aRgb(aLights[1])));
    // White stays white: only a component above 1 scales the colour.
    EXPECT_TRUE(aNear(std::vector<double>{1, 1, 1}, aRgb(aLights[2])));
    EXPECT_TRUE(aNear(std::vector<double>{1, 0.5, 0}, aRgb(aLights[3])));

    const Handle(Graphic3d_CLight)& aDirectional = aLights[4];
    EXPECT_TRUE(aDirectional->Direction().IsEqual(gp_Dir(1, 1, 0), 1e-6));
    EXPECT_TRUE(aDirectional->IsHeadlight());
    EXPECT_FLOAT_EQ(2.5f, aDirectional->Intensity());
    EXPECT_FLOAT_EQ(0.25f, aDirectional->Smoothness());

    const Handle(Graphic3d_CLight)& aSpot = aLights[5];
    EXPECT_TRUE(aSpot->Position().IsEqual(gp_Pnt(1, 2, 3), 1e-9));
    EXPECT_FALSE(aSpot->IsHeadlight());
    EXPECT_FLOAT_EQ(0.5f, aSpot->ConstAttenuation());
    EXPECT_FLOAT_EQ(0.25f, aSpot->LinearAttenuation());
    EXPECT_FLOAT_EQ(0.75f, aSpot->Angle());
    EXPECT_FLOAT_EQ(0.3f, aSpot->Concentration());
    EXPECT_FLOAT_EQ(4.0f, aSpot->Smoothness());
    EXPECT_TRUE(aRecorder->Has(Message_Warning, "Warning - skipping light of unknown type9"));
  }

  TEST_F(CadImportShapeTest, NoLightLabelOrOnlyBadLightsAddNoConfiguration)
  {
    TempDir aDir;
    const std::string aPath = aDir / "box.brep";
    ASSERT_TRUE(BRepTools::Write(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), aPath.c_str()));
    Handle(CadDocument) aPlain = NewDocument();
    ASSERT_TRUE(read(aPlain, FileFormat::BREP, aPath));
    EXPECT_TRUE(aPlain->Lights().IsEmpty());
    TDF_Label aLabel;
    TDF_Tool::Label(aPlain->Document()->GetData(), "0:1:6:1", aLabel, false);
    EXPECT_TRUE(aLabel.IsNull()); // reading does not create it

    bool isRead = false;
    Handle(CadDocument) aBad =
      readWithLights({lightOf(7), notALight(), lightOf(1, [](LightValues& v) { v.Dz = 0; })}, aDir, isRead);
    ASSERT_TRUE(isRead);
    EXPECT_TRUE(aBad->Lights().IsEmpty());
  }

  // Nested assemblies and mapped items read as OCCT itself reads them on the
  // reader stack: the same labels, names, faces and placements.
  TEST_F(CadImportShapeTest, DeepChainsReadLikeOcct)
  {
    TempDir aDir;
    const struct
    {
      int NbMapped;
      int NbLevels;
    } aCases[] = {{0, 3}, {40, 0}, {20, 200}, {2000, 0}, {0, 600}};
    for (const auto& aCase : aCases)
    {
      const std::string aPath =
        aDir.Write("chain.step", ImportTest::StepChainFile(aCase.NbMapped, aCase.NbLevels).Text());
      SCOPED_TRACE(std::to_string(aCase.NbMapped) + " mapped items, " + std::to_string(aCase.NbLevels) + " levels");
      Handle(CadDocument) anOurs = NewDocument();
      Handle(CadDocument) aDirect = NewDocument();
      ASSERT_TRUE(read(anOurs, FileFormat::STEP, aPath));
      bool isDirect = false;
      ASSERT_TRUE(ReaderStack::Run([&]() { isDirect = readDirect(aDirect, FileFormat::STEP, aPath); }));
      ASSERT_TRUE(isDirect);
      const std::vector<std::string> anOurLabels = describe(anOurs);
      EXPECT_EQ(describe(aDirect), anOurLabels);
      // Every level made it into the document, each an assembly.
      EXPECT_EQ(std::count_if(anOurLabels.begin(), anOurLabels.end(),
                              [](const std::string& theLine) {
                                return theLine.find(" 'level ") != std::string::npos
                                       && theLine.find(" assembly") != std::string::npos;
                              }),
                aCase.NbLevels);
    }
  }

  TEST_F(CadImportShapeTest, BrepCompoundBecomesAnAssembly)
  {
    if (!hasSamples())
    {
      GTEST_SKIP() << "sample models are not installed";
    }
    Handle(CadDocument) aDoc = NewDocument();
    ScopedRecorder aRecorder;
    const std::string aPath = THE_DATA + "/occ/Bottom.brep";
    ASSERT_TRUE(read(aDoc, FileFormat::BREP, aPath));
    TDF_LabelSequence aRoots;
    aDoc->ShapeTool()->GetFreeShapes(aRoots);
    ASSERT_EQ(1, aRoots.Length());
    EXPECT_TRUE(XCAFDoc_ShapeTool::IsAssembly(aRoots.First()));
    EXPECT_EQ(2, aDoc->ShapeTool()->Label().NbChildren());
    EXPECT_TRUE(std::regex_match(aRecorder->Records().back().Text,
                                 std::regex("File " + aPath + "\n\\[loaded in [0-9.e+-]+ s\\]")))
      << aRecorder->Dump();
  }
} // namespace
