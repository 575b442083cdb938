// The STEP, IGES and BREP reader on real and written files: what it reads
// matches OCCT's own reading, with the files' header metadata.

#include "import/shape/CadImportShape.h"

#include "import/CadImportFactory.h"
#include "import/ReaderStack.h"
#include "support/CadImportShapeFixture.h"
#include "support/ImportTestSupport.h"
#include "support/StepChainFile.h"

#include "../../bench/import/ImportPeer.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IGESCAFControl_Reader.hxx>
#include <IGESCAFControl_Writer.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

using CadImportShapeKit::CadImportShapeTest;
using CadImportShapeKit::hasSamples;
using CadImportShapeKit::THE_DATA;
using ImportTest::Metadata;
using ImportTest::NewDocument;
using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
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
