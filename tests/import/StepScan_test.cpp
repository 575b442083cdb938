// The STEP text is scanned once before OCCT's reader sees it: a file where an
// entity is reachable from itself, with a list nested far too deep, or with a
// label defined twice is refused with a message instead of sending OCCT into
// recursion until the stack ends, an endless loop, or a search through memory
// it never wrote. Files OCCT reads pass.

#include "common/OcctTranslators.h"
#include "common/TestWaits.h"
#include "support/ImportTestSupport.h"

#include "import/shape/CadImportShape.h"
#include "import/shape/CadImportStepScan.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_Edge.hxx>
#include <StepShape_OrientedEdge.hxx>
#include <TDataStd_Name.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  const std::string THE_HEAD =
    "ISO-10303-21;\nHEADER;\nFILE_NAME('#1=a;b(',(''),('#1=ORIENTED_EDGE(''x'' *,*,#1,.T.);'));\nENDSEC;\nDATA;\n";
  const std::string THE_TAIL = "ENDSEC;\nEND-ISO-10303-21;\n";

  std::string scanText(const std::string& theText)
  {
    return CadImportStepScan::Check(theText.data(), theText.size()).Text().ToCString();
  }

  //! The same text through a stream, read in blocks.
  std::string scanStream(const std::string& theText)
  {
    std::istringstream aStream(theText);
    return CadImportStepScan::Check(aStream).Text().ToCString();
  }

  std::string loopOf(const std::string& theLabel) { return "entity " + theLabel + " is defined through itself"; }

  //! A box with a hole, written by OCCT's STEP writer in theSchema ("AP214IS").
  std::string writtenStep(const TempDir& theDir, const char* theSchema)
  {
    OcctTranslators::InitStep();
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(10, 20, 30).Shape();
    const TopoDS_Shape aShape = BRepAlgoAPI_Cut(aBox, BRepPrimAPI_MakeCylinder(3, 40).Shape()).Shape();
    const TCollection_AsciiString aBefore = Interface_Static::CVal("write.step.schema");
    Interface_Static::SetCVal("write.step.schema", theSchema);
    STEPControl_Writer aWriter;
    aWriter.Transfer(aShape, STEPControl_AsIs);
    Interface_Static::SetCVal("write.step.schema", aBefore.ToCString());
    const std::string aPath = theDir / (std::string("written_") + theSchema + ".step");
    aWriter.Write(aPath.c_str());
    return ImportTest::ReadFile(aPath);
  }

  //! An assembly of named parts, written through XCAF in theSchema: the names
  //! hold what ends statements, opens lists, labels, comments and quotes.
  std::string writtenAssembly(const TempDir& theDir, const char* theSchema)
  {
    OcctTranslators::InitStep();
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(XCAFDoc_ShapeTool) aTool = aDoc->ShapeTool();
    const TDF_Label anAssembly = aTool->NewShape();
    TDataStd_Name::Set(anAssembly, ("it's; #1=(A()B(#2)); /* x */ " + std::string(300, 'y')).c_str());
    const TDF_Label aBox = aTool->AddShape(BRepPrimAPI_MakeBox(1, 2, 3).Shape(), false);
    TDataStd_Name::Set(aBox, "box 'quoted' #7=X(#7);");
    const TDF_Label aCylinder = aTool->AddShape(BRepPrimAPI_MakeCylinder(1, 2).Shape(), false);
    TDataStd_Name::Set(aCylinder, "(((");
    gp_Trsf aMove;
    aMove.SetTranslation(gp_Vec(5, 0, 0));
    aTool->AddComponent(anAssembly, aBox, TopLoc_Location());
    aTool->AddComponent(anAssembly, aBox, TopLoc_Location(aMove));
    aTool->AddComponent(anAssembly, aCylinder, TopLoc_Location(aMove.Inverted()));
    aTool->UpdateAssemblies();
    const TCollection_AsciiString aBefore = Interface_Static::CVal("write.step.schema");
    Interface_Static::SetCVal("write.step.schema", theSchema);
    STEPCAFControl_Writer aWriter;
    aWriter.Transfer(aDoc->Document(), STEPControl_AsIs);
    Interface_Static::SetCVal("write.step.schema", aBefore.ToCString());
    const std::string aPath = theDir / (std::string("assembly_") + theSchema + ".step");
    aWriter.Write(aPath.c_str());
    return ImportTest::ReadFile(aPath);
  }

  //! The first match of thePattern's group theGroup in theText.
  std::string find(const std::string& theText, const std::string& thePattern, int theGroup = 1)
  {
    std::smatch aMatch;
    return std::regex_search(theText, aMatch, std::regex(thePattern)) ? aMatch[theGroup].str() : std::string();
  }

  //! Replaces the first match of thePattern.
  void replace(std::string& theText, const std::string& thePattern, const std::string& theWith)
  {
    theText = std::regex_replace(theText, std::regex(thePattern), theWith, std::regex_constants::format_first_only);
  }

  //! theText with theData added at the end of its DATA section.
  std::string withData(const std::string& theText, const std::string& theData)
  {
    std::string aText = theText;
    return aText.insert(aText.rfind("ENDSEC;"), theData + "\n");
  }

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

  //! Makes the ORIENTED_EDGE theLabel take theEdge as its edge, and theName as its name.
  void setEdge(std::string& theText, const std::string& theLabel, const std::string& theEdge,
               const std::string& theName = "")
  {
    replace(theText, theLabel + " = ORIENTED_EDGE\\('',\\*,\\*,#[0-9]+,",
            theLabel + " = ORIENTED_EDGE('" + theName + "',*,*," + theEdge + ",");
  }

  //! A name that makes the statement longer than any oriented edge's, with
  //! what ends statements, opens lists and labels only outside strings.
  const std::string THE_LONG_NAME = std::string(300, 'x') + ";#(''/*";

  //! One damaged or sound change to the written box.
  struct Fixture
  {
    const char* Name;
    //! Edits the text; returns the messages that may follow "File '...' is
    //! damaged: ", none for a file that must be read.
    std::function<std::vector<std::string>(std::string&)> Edit;
  };

  //! Entities that make the box's shape representation hold a MAPPED_ITEM
  //! whose REPRESENTATION_MAP maps theMapped ("" for that representation itself).
  std::vector<std::string> addMappedItem(std::string& theText, const std::string& theMapped)
  {
    // #10 = ADVANCED_BREP_SHAPE_REPRESENTATION('',(#11,#15),#423);
    const std::string aPattern =
      "(#[0-9]+) = ADVANCED_BREP_SHAPE_REPRESENTATION\\('',\\((#[0-9]+),(#[0-9]+)\\),(#[0-9]+)\\)";
    const std::string aRep = find(theText, aPattern, 1);
    const std::string anAxis = find(theText, aPattern, 2);
    const std::string aContext = find(theText, aPattern, 4);
    EXPECT_FALSE(aRep.empty());
    replace(theText, aRep + " = ADVANCED_BREP_SHAPE_REPRESENTATION\\('',\\((#[0-9]+),(#[0-9]+)\\)",
            aRep + " = ADVANCED_BREP_SHAPE_REPRESENTATION('',($1,$2,#900001)");
    const std::string aMapped = theMapped.empty() ? aRep : theMapped;
    theText = withData(theText, "#900001 = MAPPED_ITEM('',#900002," + anAxis + ");\n#900002 = REPRESENTATION_MAP("
                                  + anAxis + "," + aMapped + ");\n#900003 = SHAPE_REPRESENTATION('',(" + anAxis + "),"
                                  + aContext + ");");
    return theMapped.empty() ? std::vector<std::string>{loopOf(aRep), loopOf("#900001"), loopOf("#900002")}
                             : std::vector<std::string>{};
  }

  //! Makes the box's solid take theShell as its shell.
  void setSolidShell(std::string& theText, const std::string& theShell)
  {
    replace(theText, "(#[0-9]+) = MANIFOLD_SOLID_BREP\\('',#[0-9]+\\)",
            "$1 = MANIFOLD_SOLID_BREP(''," + theShell + ")");
  }

  std::string closedShell(const std::string& theText) { return find(theText, "(#[0-9]+) = CLOSED_SHELL\\("); }

  std::string nestedList(int theDepth)
  {
    return "#900001 = VMX_NOT_A_STEP_TYPE(" + std::string(size_t(theDepth), '(') + "1."
           + std::string(size_t(theDepth), ')') + ");";
  }

  const std::vector<Fixture> THE_FIXTURES = {
    // What OCCT does not survive.
    {"oriented edge is its own edge",
     [](std::string& theText)
     {
       const std::string anEdge = orientedEdges(theText).at(0);
       setEdge(theText, anEdge, anEdge);
       return std::vector<std::string>{loopOf(anEdge)};
     }},
    {"oriented edge is its own edge, statement longer than 256 characters",
     [](std::string& theText)
     {
       const std::string anEdge = orientedEdges(theText).at(0);
       setEdge(theText, anEdge, anEdge, THE_LONG_NAME);
       return std::vector<std::string>{loopOf(anEdge)};
     }},
    {"three oriented edges with long names refer round a loop",
     [](std::string& theText)
     {
       const std::vector<std::string> anEdges = orientedEdges(theText);
       setEdge(theText, anEdges.at(0), anEdges.at(1), THE_LONG_NAME);
       setEdge(theText, anEdges.at(1), anEdges.at(2), THE_LONG_NAME);
       setEdge(theText, anEdges.at(2), anEdges.at(0), THE_LONG_NAME);
       return std::vector<std::string>{loopOf(anEdges.at(0)), loopOf(anEdges.at(1)), loopOf(anEdges.at(2))};
     }},
    // OCCT keeps the low 32 bits of a label: 4294967296 + n is n.
    {"oriented edge refers to itself by a label past 32 bits",
     [](std::string& theText)
     {
       const std::string anEdge = orientedEdges(theText).at(0);
       setEdge(theText, anEdge, "#" + std::to_string(4294967296LL + std::stoll(anEdge.substr(1))));
       return std::vector<std::string>{loopOf(anEdge)};
     }},
    {"mapped item maps the representation that holds it",
     [](std::string& theText) { return addMappedItem(theText, ""); }},
    {"oriented closed shell is its own shell",
     [](std::string& theText)
     {
       setSolidShell(theText, "#900001");
       theText = withData(theText, "#900001 = ORIENTED_CLOSED_SHELL('',*,#900001,.T.);");
       return std::vector<std::string>{loopOf("#900001")};
     }},
    {"oriented open shell is its own shell, through another",
     [](std::string& theText)
     {
       theText = withData(theText, "#900001 = SHELL_BASED_SURFACE_MODEL('',(#900002));\n"
                                   "#900002 = ORIENTED_OPEN_SHELL('',*,#900003,.F.);\n"
                                   "#900003 = ORIENTED_OPEN_SHELL('"
                                     + THE_LONG_NAME + "',*,#900002,.T.);");
       return std::vector<std::string>{loopOf("#900002"), loopOf("#900003")};
     }},
    {"entity of an unknown type nests a list 70,000 deep",
     [](std::string& theText)
     {
       theText = withData(theText, nestedList(70000));
       return std::vector<std::string>{"entity #900001 nests lists more than 256 deep"};
     }},
    // OCCT then resolves references by a search that, for a label defined
    // nowhere, reads memory it never wrote.
    {"blocks define a label again, and a reference to a label defined nowhere",
     [](std::string& theText)
     {
       theText =
         withData(theText, "#900001 = VMX_NOT_A_STEP_TYPE('') &SCOPE\n#1 = VERTEX_POINT('',#900099);\nENDSCOPE;");
       return std::vector<std::string>{"it defines entity #1 twice and refers to #900099, which it does not define"};
     }},
    {"a label defined twice",
     [](std::string& theText)
     {
       theText = withData(theText, "#1 = APPLICATION_CONTEXT('again');");
       return std::vector<std::string>{"it defines entity #1 twice"};
     }},

    // What OCCT reads.
    {"oriented edge with a name longer than 256 characters",
     [](std::string& theText)
     {
       const std::string anEdge = orientedEdges(theText).at(0);
       const std::string anEdgeCurve = find(theText, anEdge + " = ORIENTED_EDGE\\('',\\*,\\*,(#[0-9]+),");
       setEdge(theText, anEdge, anEdgeCurve, THE_LONG_NAME);
       return std::vector<std::string>{};
     }},
    {"mapped item maps another representation", [](std::string& theText) { return addMappedItem(theText, "#900003"); }},
    {"oriented closed shell on the closed shell",
     [](std::string& theText)
     {
       const std::string aShell = closedShell(theText);
       setSolidShell(theText, "#900001");
       theText = withData(theText, "#900001 = ORIENTED_CLOSED_SHELL('',*," + aShell + ",.T.);");
       return std::vector<std::string>{};
     }},
    {"entity of an unknown type nests a list 20 deep",
     [](std::string& theText)
     {
       theText = withData(theText, nestedList(20));
       return std::vector<std::string>{};
     }},
    // A label the file lacks past the last record is read as no entity.
    {"oriented edge on an edge the file lacks",
     [](std::string& theText)
     {
       setEdge(theText, orientedEdges(theText).at(0), "#900099");
       return std::vector<std::string>{};
     }},
    {"comments, strings, complex entities and a block",
     [](std::string& theText)
     {
       theText = withData(theText, "/* #900001 = ORIENTED_EDGE('',*,*,#900001,.T.); */\n"
                                   "#900001 = VMX_NOT_A_STEP_TYPE('it''s; #900001 = X(#900001); (''',#900002);\n"
                                   "#900002 = ( VMX_A(#1) VMX_B('/*', #900003) );\n"
                                   "#900003 = VMX_NOT_A_STEP_TYPE('') &SCOPE\n#900004 = VMX_C(#900002);\nENDSCOPE;");
       return std::vector<std::string>{};
     }},
  };

  //! Reads thePath as the import task does: the messages that failed it, one
  //! a line, or "" when it was read. A refusal before OCCT's reader runs sends
  //! one message and nothing that OCCT's reader or transfer would report.
  std::string importResult(const std::string& thePath)
  {
    ScopedRecorder aLog;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
    const bool isRead = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
    std::string aFailures;
    for (const ImportTest::RecordingPrinter::Record& aRecord : aLog->Records())
    {
      if (aRecord.Gravity == Message_Fail || (!isRead && aRecord.Gravity != Message_Trace))
      {
        aFailures += (aFailures.empty() ? "" : "\n") + aRecord.Text;
      }
    }
    return isRead ? (aFailures.empty() ? "" : "read, but failed with " + aFailures)
                  : (aFailures.empty() ? "not read" : aFailures);
  }
} // namespace

TEST(StepScanTest, ReadsTheTextAsOcctDoes)
{
  const struct
  {
    const char* Name;
    std::string Data;
    std::string Found; //!< what follows "is damaged: ", empty when nothing is found
  } aCases[] = {
    {"every label once, forward and backward references",
     "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=VERTEX_POINT('',#3);#3=CARTESIAN_POINT('',(1.,0.,0.));#4=X(#1);", ""},
    {"entity refers to itself", "#10=ORIENTED_EDGE('',*,*,#10,.T.);", loopOf("#10")},
    {"any type, any place among the parameters", "#10=EDGE_LOOP('',(#2,(#3,#10)));#12=FACE_BOUND('',#12,.T.);",
     loopOf("#10")},
    {"chain without a loop, references forward and back",
     "#10=ORIENTED_EDGE('',*,*,#11,.T.);#11=ORIENTED_EDGE('',*,*,#2,.T.);#2=EDGE_CURVE('',#3,#3,#3,.T.);#3=P();", ""},
    {"shared entity reached twice, no loop", "#1=A(#2,#3);#2=B(#4);#3=C(#4);#4=D();", ""},
    {"loop of two, reached from a third",
     "#12=ORIENTED_EDGE('',*,*,#11,.T.);#10=ORIENTED_EDGE('',*,*,#11,.T.);#11=ORIENTED_EDGE('',*,*,#10,.T.);",
     loopOf("#11")},
    {"complex entity in a loop", "#1=(A()B(#2));#2=C(#1);", loopOf("#1")},
    {"label equal to the entity's own in its low 32 bits", "#7=A(#4294967303);", loopOf("#7")},
    {"label past a long's range resolves to nothing", "#7=A(#12345678901234567890123);", ""},
    // OCCT reads "#1\n0" as #1, then 0: no label spans a line break.
    {"line break inside a label", "#10 = ORIENTED\r\n_EDGE ( 'x' , * ,\n * , #1\n0 , .T. ) ;", ""},
    {"blanks and tabs before '='", "#3 \t = A(#3);", loopOf("#3")},
    {"a line break before '=' makes a reference", "#2=A('');#2\n=B(#2);", ""},
    {"loop inside a string only", "#10=A('#11=ORIENTED_EDGE(''x'' *,*,#11,.T.);',*,*,#2,.T.);#11=B();", ""},
    {"quotes, semicolons and parentheses in a name", "#10=A('it''s; #10=A(''',*,*,#10,.T.);", loopOf("#10")},
    // OCCT ends a string only at a quote before ',' or ')', blanks and line breaks between.
    {"name ended by a quote, a line break and ')'", "#11=A('2D',X',''\n );#10=B(#10);", loopOf("#10")},
    {"quote before ';' inside a name", "#11=A('x';#10=B(#10);y');", ""},
    {"quote, tab and ',' inside a string", "#1=A('x'\t,#1);", ""},
    {"string ended by a quote, a double quote and ')'", "#1=A('x'\");#2=B(#2);", loopOf("#2")},
    {"loop inside a comment only", "/* #10=ORIENTED_EDGE('',*,*,#10,.T.); */#10=A(#2);", ""},
    {"comment between a label and '='", "#10/* x */=A('');#10=B('');", ""},
    {"text after the end line", "#1=A('');\nend-iso-10303-21;\n#2=B(#2);#1=A('');", ""},
    {"lists nested as deep as allowed", "#5=A(" + std::string(255, '(') + std::string(255, ')') + ");", ""},
    {"lists nested one deeper", "#5=A(" + std::string(256, '(') + std::string(256, ')') + ");",
     "entity #5 nests lists more than 256 deep"},
    {"lists nested deep outside entities", "X(" + std::string(300, '(') + ";",
     "its text nests lists more than 256 deep"},
    {"parentheses in strings and comments do not nest", "#5=A('" + std::string(300, '(') + "'/*((((*/);", ""},
    // Labels defined twice.
    {"a missing label, none twice", "#1=A('');#2=B(#9);", ""},
    {"a label twice", "#1=A('');#1=A('');#2=B(#1);", "it defines entity #1 twice"},
    {"first label twice by number", "#7=A('');#5=B(#7);#7=A('');#5=C('');", "it defines entity #5 twice"},
    {"complex entity twice", "#1=(A()B(#2));#2=C('');#2=(D()E(#1));", "it defines entity #2 twice"},
    {"definition only in a string", "#1=A('#9=B();');#9=A(#1);", ""},
    {"string ended by a quote before ','", "#1=A('x);#7=B('',(2.4));#1=A('' , 'y'\r\n);", "it defines entity #1 twice"},
    {"leading zeros", "#7=A('');#007=A('');", "it defines entity #7 twice"},
    {"labels equal in their low 32 bits", "#4294967297=A('');#1=A('');", "it defines entity #1 twice"},
    {"labels past a long's range", "#12345678901234567890123=A('');#12345678901234567890123=A('');", ""},
    {"labels far apart", "#2000000000=A(#1);#1=B(#2000000000);", loopOf("#2000000000")},
    // Blocks may define their own labels again: only refused with a label
    // defined nowhere.
    {"blocks, every reference defined", "#1=A('');#2=B(#1)&SCOPE\n#1=C('');ENDSCOPE;", ""},
    {"blocks and a missing label", "#1=A('');#2=B(#1)&scope\n#1=C(#9);ENDSCOPE;",
     "it defines entity #1 twice and refers to #9, which it does not define"},
    {"blocks, missing label only in a string or a comment", "#1=A('#9');&SCOPE #1=A('it''s #9')/* #9 */;", ""},
    {"blocks, missing label past a long's range", "&SCOPE #1=A(#12345678901234567890123);#1=A('');",
     "it defines entity #1 twice and refers to #-1, which it does not define"},
    // A label the file lacks is read as the record of that number. The head's
    // FILE_NAME makes records 1 to 3 (its two inner lists, then itself).
    {"missing label is the entity's own record", "#10=ORIENTED_EDGE('',*,*,#4,.T.);", loopOf("#10")},
    {"missing label is a record of the head", "#10=ORIENTED_EDGE('',*,*,#3,.T.);", ""},
    {"missing label past the last record", "#10=ORIENTED_EDGE('',*,*,#5,.T.);", ""},
    {"each inner list is a record before its entity", "#1=A((1),(2,(3)));#2=B(#8);", loopOf("#2")},
    {"an empty list is a record", "#1=A(());#2=B(#6);", loopOf("#2")},
    {"a typed parameter is a record", "#1=A(LENGTH_MEASURE(1.));#2=B(#6);", loopOf("#2")},
    {"each part of a complex entity is a record, the whole none", "#1=(A()B());#2=C(#6);", loopOf("#2")},
    {"parentheses in strings and comments make no record", "#1=A('(x)',/*()*/1);#2=B(#5);", loopOf("#2")},
    {"a record of another entity on the loop", "#1=A(#2);#2=B(#4);", loopOf("#1")},
    {"blocks and a label the file lacks", "#1=A(#2) &SCOPE #2=B(#3); ENDSCOPE;",
     "entity #2 refers to #3, which it does not define"},
    {"blocks and a label past the last record", "#1=A(#2) &SCOPE #2=B(#9); ENDSCOPE;", ""},
  };
  for (const auto& aCase : aCases)
  {
    const std::string aText = THE_HEAD + aCase.Data + "\n" + THE_TAIL;
    EXPECT_EQ(scanText(aText), aCase.Found) << aCase.Name;
    EXPECT_EQ(scanStream(aText), aCase.Found) << aCase.Name;
  }
}

// Where a reference to a label the file lacks lands is OCCT's to say: the
// scan finds a loop exactly where OCCT's reader makes the oriented edge its
// own edge.
TEST(StepScanTest, MissingLabelsLandWhereOcctPutsThem)
{
  OcctTranslators::InitStep();
  TempDir aDir;
  const std::string aHead = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('a (b)'),'2;1');\n"
                            "FILE_NAME('x','y',('z'),(''),'','','');\nFILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\n"
                            "ENDSEC;\nDATA;\n";
  const std::string aBody = "#1001 = CARTESIAN_POINT('',(0.,0.,0.));\n"
                            "#1002 = VERTEX_POINT('',#1001);\n"
                            "#1003 = (LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.));\n"
                            "#1004 = UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#1003,'(d',\n'e)');\n"
                            "/* ((#1005)) */ #1005 = EDGE_CURVE('',#1002,#1002,#1001,.T.);\n"
                            "#1006 = (GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#1003))\n"
                            "  REPRESENTATION_CONTEXT('',''));\n"
                            "#1007 = VMX_NOT_A_STEP_TYPE('',());\n"
                            "#1008 = EDGE_CURVE('it''s (',#1002,#1002,#1001,.F.);\n";
  int aNbLoops = 0;
  for (int aLabel = 1; aLabel <= 30; ++aLabel)
  {
    SCOPED_TRACE(aLabel);
    const std::string aText =
      aHead + aBody + "#9000 = ORIENTED_EDGE('',*,*,#" + std::to_string(aLabel) + ",.T.);\n" + THE_TAIL;
    const std::string aPath = aDir.Write("probe.step", aText);
    STEPControl_Reader aReader;
    ASSERT_EQ(aReader.ReadFile(aPath.c_str()), IFSelect_RetDone);
    const Handle(StepData_StepModel) aModel = aReader.StepModel();
    bool isOwnEdge = false;
    for (Standard_Integer anIndex = 1; anIndex <= aModel->NbEntities(); ++anIndex)
    {
      const Handle(StepShape_OrientedEdge) anEdge = Handle(StepShape_OrientedEdge)::DownCast(aModel->Value(anIndex));
      isOwnEdge = isOwnEdge || (!anEdge.IsNull() && anEdge->EdgeElement() == anEdge);
    }
    EXPECT_EQ(scanText(aText), isOwnEdge ? loopOf("#9000") : "");
    aNbLoops += isOwnEdge ? 1 : 0;
  }
  EXPECT_EQ(aNbLoops, 1) << "the probe's own record lies among the labels tried";
}

TEST(StepScanTest, FindsWhatLiesPastTheReadBuffer)
{
  // A loop closed at the end of a long chain: walked without recursion.
  std::string aChain = THE_HEAD;
  for (int anIndex = 0; anIndex < 200000; ++anIndex)
  {
    aChain +=
      "#" + std::to_string(100 + anIndex) + "=ORIENTED_EDGE('',*,*,#" + std::to_string(101 + anIndex) + ",.T.);\n";
  }
  EXPECT_EQ(scanStream(aChain + THE_TAIL), "");
  EXPECT_EQ(scanStream(aChain + "#200100=ORIENTED_EDGE('',*,*,#100,.F.);\n" + THE_TAIL), loopOf("#100"));

  // A label twice and one missing in a label that ends the text.
  std::string aBlocks = "DATA;\n&SCOPE\n";
  for (int anIndex = 1; anIndex <= 20000; ++anIndex)
  {
    aBlocks += "#" + std::to_string(anIndex) + " = EDGE_LOOP('',(#" + std::to_string(anIndex + 1) + "));\n";
  }
  aBlocks += "#20001 = A('');\n#20000 = EDGE_LOOP('',(#20002";
  EXPECT_EQ(scanStream(aBlocks), "it defines entity #20000 twice and refers to #20002, which it does not define");
}

TEST(StepScanTest, DamagedFixturesAreFoundAndSoundOnesPass)
{
  TempDir aDir;
  const std::string aWritten = writtenStep(aDir, "AP214IS");
  ASSERT_EQ(scanText(aWritten), "");
  for (const Fixture& aFixture : THE_FIXTURES)
  {
    std::string aText = aWritten;
    const std::vector<std::string> anExpected = aFixture.Edit(aText);
    ASSERT_NE(aText, aWritten) << aFixture.Name;
    const std::string aFound = scanStream(aText);
    if (anExpected.empty())
    {
      EXPECT_EQ(aFound, "") << aFixture.Name;
    }
    else
    {
      EXPECT_NE(std::find(anExpected.begin(), anExpected.end(), aFound), anExpected.end())
        << aFixture.Name << ": " << aFound;
    }
  }
}

namespace
{
  //! Reads thePath in a child, where OCCT's reader may end the process or
  //! loop until the alarm does, and expects it refused as damaged with one of
  //! theMessages: the only message when the scan refused it before OCCT read,
  //! else the last, after what OCCT's loader said of the text.
  void expectRefused(const std::string& thePath, const std::vector<std::string>& theMessages, bool theIsAfterLoad)
  {
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto readDamaged = [&]()
    {
      ::alarm(unsigned(TestWaits::Ms(60000) / 1000));
      bool isRefused = false;
      {
        // Gone before exit(), which destroys nothing: the leak checker sees the child's end.
        const std::string aResult = importResult(thePath);
        const std::string aLast = aResult.substr(aResult.rfind('\n') + 1);
        for (const std::string& aMessage : theMessages)
        {
          const std::string aRefusal = "File '" + thePath + "' is damaged: " + aMessage;
          isRefused = isRefused || (theIsAfterLoad ? aLast == aRefusal && aLast != aResult : aResult == aRefusal);
        }
        if (!isRefused)
        {
          std::fprintf(stderr, "%s\n", aResult.c_str());
        }
      }
      std::exit(isRefused ? 0 : 1);
    };
    EXPECT_EXIT(readDamaged(), ::testing::ExitedWithCode(0), "");
  }
} // namespace

TEST(StepScanDeathTest, DamagedFilesAreRefusedBeforeOcctReads)
{
  TempDir aDir;
  const std::string aWritten = writtenStep(aDir, "AP214IS");
  for (const Fixture& aFixture : THE_FIXTURES)
  {
    SCOPED_TRACE(aFixture.Name);
    std::string aText = aWritten;
    const std::vector<std::string> anExpected = aFixture.Edit(aText);
    const std::string aPath = aDir.Write("fixture.step", aText);
    if (anExpected.empty())
    {
      EXPECT_EQ(importResult(aPath), "");
      continue;
    }
    expectRefused(aPath, anExpected, false);
  }
}

// OCCT's check of an edge loop follows an oriented edge's edge until the
// stack ends when a label the file lacks makes the edge its own.
TEST(StepScanDeathTest, OrientedEdgeOnItsOwnRecordIsRefused)
{
  TempDir aDir;
  // The head makes records 1 to 3; #1 is record 4.
  const std::string aPath =
    aDir.Write("own_record.step", THE_HEAD
                                    + "#1 = ORIENTED_EDGE('',*,*,#4,.T.);\n#2 = EDGE_LOOP('',(#1));\n"
                                      "#3 = FACE_OUTER_BOUND('',#2,.T.);\n"
                                    + THE_TAIL);
  expectRefused(aPath, {loopOf("#1")}, false);
}

// Text outside the grammar is resolved by OCCT's parser in ways the scan
// does not follow: here OCCT reads the oriented edge's missing #5 as itself
// (the scan counts #1's stray C(2) as record 5). The model OCCT loaded is
// searched for loops again before its checks and translators follow them.
TEST(StepScanDeathTest, LoopOnlyOcctMakesIsRefusedBeforeItIsFollowed)
{
  TempDir aDir;
  const std::string aText = "ISO-10303-21;\nHEADER;\nFILE_NAME('a',(''),(''));\nENDSEC;\nDATA;\n"
                            "#1 = (A(1) B{;} C(2));\n#2 = ORIENTED_EDGE('',*,*,#5,.T.);\n#3 = EDGE_LOOP('',(#2));\n"
                            + THE_TAIL;
  ASSERT_EQ(scanText(aText), "");
  expectRefused(aDir.Write("outside_grammar.step", aText), {loopOf("#2")}, true);
}

TEST(StepScanTest, FilesOcctReadsPass)
{
  TempDir aDir;
  // Written by OCCT in each schema it writes.
  std::vector<std::string> aPaths;
  for (const char* aSchema : {"AP203", "AP214IS", "AP242DIS"})
  {
    const std::string aText = writtenStep(aDir, aSchema);
    aPaths.push_back(aDir.Write(std::string("schema_") + aSchema + ".step", aText));
    const std::string anAssembly = writtenAssembly(aDir, aSchema);
    EXPECT_NE(anAssembly.find("'it''s; #1=(A()B(#2)); /* x */"), std::string::npos) << aSchema;
    aPaths.push_back(aDir / (std::string("assembly_") + aSchema + ".step"));
  }
  // Every STEP file of the system (OCCT's samples, package occt-misc).
  int aNbSystemFiles = 0;
  for (const char* aFolder : {"/usr/share/opencascade/data", "/usr/share/assimp/models"})
  {
    std::error_code anError;
    for (auto anIter = std::filesystem::recursive_directory_iterator(aFolder, anError);
         anIter != std::filesystem::recursive_directory_iterator(); anIter.increment(anError))
    {
      std::string anExtension = anIter->path().extension().string();
      std::transform(anExtension.begin(), anExtension.end(), anExtension.begin(), ::tolower);
      if (anIter->is_regular_file() && (anExtension == ".step" || anExtension == ".stp"))
      {
        aPaths.push_back(anIter->path().string());
        ++aNbSystemFiles;
      }
    }
  }
  ASSERT_GT(aNbSystemFiles, 0) << "OCCT's sample STEP files are missing (package occt-misc)";
  for (const std::string& aPath : aPaths)
  {
    SCOPED_TRACE(aPath);
    EXPECT_EQ(scanText(ImportTest::ReadFile(aPath)), "");
    EXPECT_EQ(importResult(aPath), "");
  }
}
