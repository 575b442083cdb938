// A STEP curve or oriented edge defined through itself is refused with a
// message instead of sending OCCT's reader into recursion until the stack ends.

#include "support/ImportTestSupport.h"

#include "import/shape/CadImportCycles.h"
#include "import/shape/CadImportShape.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! A box with a hole, written by OCCT's STEP writer: its edges are
  //! SURFACE_CURVE entities over lines and circles.
  std::string writtenStep(const TempDir& theDir)
  {
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    const TopoDS_Shape aShape = BRepAlgoAPI_Cut(aBox, BRepPrimAPI_MakeCylinder(3, 40).Shape()).Shape();
    STEPControl_Writer aWriter;
    aWriter.Transfer(aShape, STEPControl_AsIs);
    const std::string aPath = theDir / "written.step";
    aWriter.Write(aPath.c_str());
    return ImportTest::ReadFile(aPath);
  }

  struct LoopCase
  {
    const char* Name;
    //! Makes the loop; returns what the message names ("geometry #12").
    std::string (*Edit)(std::string& theText);
  };

  //! Labels of the file's ORIENTED_EDGE entities, in order.
  std::vector<std::string> orientedEdges(const std::string& theText)
  {
    std::vector<std::string> aLabels;
    const std::regex aPattern("(#[0-9]+) = ORIENTED_EDGE\\(");
    for (std::sregex_iterator anIter(theText.begin(), theText.end(), aPattern), anEnd; anIter != anEnd; ++anIter)
    {
      aLabels.push_back((*anIter)[1]);
    }
    return aLabels;
  }

  //! Makes the ORIENTED_EDGE theLabel take theEdge as its edge.
  void setEdge(std::string& theText, const std::string& theLabel, const std::string& theEdge)
  {
    theText = std::regex_replace(theText, std::regex(theLabel + " = ORIENTED_EDGE\\('',\\*,\\*,#[0-9]+,"),
                                 theLabel + " = ORIENTED_EDGE('',*,*," + theEdge + ",",
                                 std::regex_constants::format_first_only);
  }

  //! Labels of the file's SURFACE_CURVE entities, in order.
  std::vector<std::string> surfaceCurves(const std::string& theText)
  {
    std::vector<std::string> aLabels;
    const std::regex aPattern("(#[0-9]+) = SURFACE_CURVE\\('',#[0-9]+,");
    for (std::sregex_iterator anIter(theText.begin(), theText.end(), aPattern), anEnd; anIter != anEnd; ++anIter)
    {
      aLabels.push_back((*anIter)[1]);
    }
    return aLabels;
  }

  //! Makes the SURFACE_CURVE theLabel take theCurve as its 3D curve.
  void setCurve3d(std::string& theText, const std::string& theLabel, const std::string& theCurve)
  {
    theText =
      std::regex_replace(theText, std::regex(theLabel + " = SURFACE_CURVE\\('',#[0-9]+,"),
                         theLabel + " = SURFACE_CURVE(''," + theCurve + ",", std::regex_constants::format_first_only);
  }

  const std::vector<LoopCase> THE_CASES = {
    {"curve is its own 3D curve",
     [](std::string& theText)
     {
       const std::string aFirst = surfaceCurves(theText).at(0);
       setCurve3d(theText, aFirst, aFirst);
       return "geometry " + aFirst;
     }},
    {"two curves are each other's 3D curve",
     [](std::string& theText)
     {
       const std::vector<std::string> aLabels = surfaceCurves(theText);
       setCurve3d(theText, aLabels.at(0), aLabels.at(1));
       setCurve3d(theText, aLabels.at(1), aLabels.at(0));
       return "geometry " + aLabels.at(0);
     }},
    // OCCT's reader follows these while it checks the model it read, before
    // the transfer: the read itself overflowed the stack.
    {"oriented edge is its own edge",
     [](std::string& theText)
     {
       const std::string aFirst = orientedEdges(theText).at(0);
       setEdge(theText, aFirst, aFirst);
       return "edge " + aFirst;
     }},
    {"three oriented edges refer round a loop",
     [](std::string& theText)
     {
       const std::vector<std::string> aLabels = orientedEdges(theText);
       setEdge(theText, aLabels.at(0), aLabels.at(1));
       setEdge(theText, aLabels.at(1), aLabels.at(2));
       setEdge(theText, aLabels.at(2), aLabels.at(0));
       return "edge " + aLabels.at(0);
     }},
  };
} // namespace

TEST(StepGeometryLoopDeathTest, CurveDefinedThroughItselfIsRefused)
{
  TempDir aDir;
  const std::string aWritten = writtenStep(aDir);
  ASSERT_GE(surfaceCurves(aWritten).size(), 2u);
  ASSERT_GE(orientedEdges(aWritten).size(), 3u);
  for (const LoopCase& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    std::string aText = aWritten;
    const std::string aNamed = aCase.Edit(aText);
    const std::string aPath = aDir.Write("loop.step", aText);
    // In a child: before the check, the translator's recursion ended the
    // process on a stack overflow.
    const auto readLoop = [&]()
    {
      bool isRefused = false;
      {
        // Gone before exit(), which destroys nothing: the leak checker sees the child's end.
        ScopedRecorder aLog;
        const Handle(CadDocument) aDoc = ImportTest::NewDocument();
        Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
        const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
        const std::string anExpected = "File '" + aPath + "' is damaged: its " + aNamed + " is defined through itself";
        isRefused = !isRead && aLog->Has(Message_Fail, anExpected) && aLog->Count(Message_Fail) == 1;
      }
      std::exit(isRefused ? 0 : 1);
    };
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(readLoop(), ::testing::ExitedWithCode(0), "");
  }

  // The file as written reads.
  const std::string aPath = aDir.Write("written.step", aWritten);
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
  EXPECT_TRUE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()));
}

TEST(StepGeometryLoopTest, EdgeScanReadsTheEntityText)
{
  const std::string aHead =
    "ISO-10303-21;\nHEADER;\nFILE_NAME('a;b(',(''),('#1=ORIENTED_EDGE(''x'' *,*,#1,.T.);'));\nENDSEC;\nDATA;\n";
  const std::string aTail = "#2=EDGE_CURVE('',#3,#4,#5,.T.);\nENDSEC;\nEND-ISO-10303-21;\n";
  const struct
  {
    const char* Name;
    std::string Data;
    const char* Found;        //!< the label named, empty when none is found
    const char* Missing = ""; //!< the edge named as not defined, empty for a loop
  } aCases[] = {
    {"edges of an edge curve", "#10=ORIENTED_EDGE('',*,*,#2,.T.);#11=ORIENTED_EDGE('',*,*,#2,.F.);", ""},
    {"own edge", "#10=ORIENTED_EDGE('',*,*,#10,.T.);", "#10"},
    {"chain without a loop", "#10=ORIENTED_EDGE('',*,*,#11,.T.);#11=ORIENTED_EDGE('',*,*,#2,.T.);", ""},
    {"loop of two",
     "#10=ORIENTED_EDGE('',*,*,#11,.T.);#11=ORIENTED_EDGE('',*,*,#10,.T.);"
     "#12=ORIENTED_EDGE('',*,*,#11,.T.);",
     "#10"},
    {"blanks and line breaks anywhere", "#10 = ORIENTED\r\n_EDGE ( 'x' , * ,\n * , #1\n0 , .T. ) ;", "#10"},
    {"lower case keyword", "#10=oriented_edge('',*,*,#10,.T.);", "#10"},
    {"quotes, semicolons and parentheses in the name", "#10=ORIENTED_EDGE('it''s; #10=ORIENTED_EDGE(''',*,*,#10,.T.);",
     "#10"},
    {"loop inside a name only", "#10=ORIENTED_EDGE('#11=ORIENTED_EDGE(''x'' *,*,#11,.T.);',*,*,#2,.T.);", ""},
    // OCCT ends a string only at a quote before ',' or ')', blanks and line breaks between.
    {"name ended by a quote, a line break and ')'", "#11=A('2D',X',''\n );#10=ORIENTED_EDGE('',*,*,#10,.T.);", "#10"},
    {"quote before ';' inside a name", "#11=A('x';#10=ORIENTED_EDGE('',*,*,#10,.T.);y');", ""},
    {"loop inside a comment only", "/* #10=ORIENTED_EDGE('',*,*,#10,.T.); */#10=ORIENTED_EDGE('',*,*,#2,.T.);", ""},
    {"start vertex is not the edge", "#10=ORIENTED_EDGE('',#10,#10,#2,.T.);", ""},
    {"other entity refers to itself", "#10=EDGE_LOOP('',(#10));#12=FACE_BOUND('',#12,.T.);", ""},
    // OCCT puts an entity of its own choice in the place of a missing one:
    // an oriented edge in a damaged file was handed itself.
    {"edge the file does not define", "#10=ORIENTED_EDGE('',*,*,#99,.T.);", "#10", "#99"},
    {"edge defined later, as a complex entity",
     "#10=ORIENTED_EDGE('',*,*,#12,.T.);#12=(EDGE()EDGE_CURVE('',#3,#4,#5,.T.)REPRESENTATION_ITEM(''));", ""},
    {"edge named only inside a string", "#10=ORIENTED_EDGE('',*,*,#13,.T.);#11=CARTESIAN_POINT('#13=',(0.,0.,0.));",
     "#10", "#13"},
  };
  for (const auto& aCase : aCases)
  {
    std::istringstream aStream(aHead + aCase.Data + "\n" + aTail);
    TCollection_AsciiString aLabel, aMissing;
    const bool isFound = CadImportCycles::FindSelfDefinedStepEdge(aStream, aLabel, &aMissing);
    EXPECT_EQ(isFound, *aCase.Found != '\0') << aCase.Name;
    if (isFound)
    {
      EXPECT_STREQ(aLabel.ToCString(), aCase.Found) << aCase.Name;
      EXPECT_STREQ(aMissing.ToCString(), aCase.Missing) << aCase.Name;
    }
  }

  // A loop at the end of a long file is found past the read buffer's size.
  std::string aLong = aHead;
  for (int anIndex = 0; anIndex < 20000; ++anIndex)
  {
    aLong +=
      "#" + std::to_string(100 + anIndex) + "=ORIENTED_EDGE('',*,*,#" + std::to_string(101 + anIndex) + ",.T.);\n";
  }
  aLong += "#20100=ORIENTED_EDGE('',*,*,#100,.F.);\n" + aTail;
  std::istringstream aStream(aLong);
  TCollection_AsciiString aLabel;
  EXPECT_TRUE(CadImportCycles::FindSelfDefinedStepEdge(aStream, aLabel));
  EXPECT_STREQ(aLabel.ToCString(), "#100");
}
