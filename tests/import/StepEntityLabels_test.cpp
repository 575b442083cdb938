// A STEP file that defines a label twice is refused: OCCT's reader then
// searches memory it never wrote for any label it has no record of, and loops
// for ever when that memory holds the wrong bytes.

#include "support/ImportTestSupport.h"

#include "import/shape/CadImportShape.h"
#include "import/shape/CadImportStepLabels.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! theText with theData added at the end of its DATA section.
  std::string withData(const std::string& theText, const std::string& theData)
  {
    std::string aText = theText;
    const size_t anEnd = aText.rfind("ENDSEC;");
    return anEnd == std::string::npos ? aText : aText.insert(anEnd, theData + "\n");
  }
} // namespace

TEST(StepEntityLabelsTest, FindsALabelDefinedTwice)
{
  const std::string aHead = "ISO-10303-21;\nHEADER;\nFILE_NAME('#1=a;',(''),('#1=X(#99);'));\nENDSEC;\nDATA;\n";
  const std::string aTail = "ENDSEC;\nEND-ISO-10303-21;\n";
  const struct
  {
    const char* Name;
    std::string Data;
    const char* Twice;   //!< the label named as defined twice, empty when nothing is found
    const char* Missing; //!< the label named as not defined, empty when none is named
  } aCases[] = {
    {"every label once, forward and backward references",
     "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=VERTEX_POINT('',#3);#3=CARTESIAN_POINT('',(1.,0.,0.));#4=X(#1);", "", ""},
    {"a missing label, none twice", "#1=A('');#2=B(#9);", "", ""},
    {"a label twice", "#1=A('');#1=A('');#2=B(#1);", "#1", ""},
    {"first label twice by number", "#7=A('');#5=B(#7);#7=A('');#5=C('');", "#5", ""},
    {"complex entity", "#1=(A()B(#2));#2=C('');#2=(D()E(#1));", "#2", ""},
    {"blanks and tabs before '='", "#3 \t = A('');\n#3\t=A(#4);", "#3", ""},
    {"a line break before '=' makes a reference", "#2=A('');#2\n=B(#9);", "", ""},
    {"definition only in a string", "#1=A('#9=B();');#9=A(#1);", "", ""},
    {"definition only in a comment", "/* #9=B(); */#9=A('');", "", ""},
    {"text after the end line", "#1=A('');\nend-iso-10303-21;\n#1=A('');", "", ""},
    // OCCT ends a string only at a quote before ',' or ')'.
    {"quotes inside a string", "#1=A('x);#2=B(#9);#1=C('');", "", ""},
    {"string ended by a quote before ','", "#1=A('x);#7=B('',(2.4));#1=A('' , 'y'\r\n);", "#1", ""},
    {"quote, tab and ',' inside a string", "#1=A('x'\t,#9);#1=A('' )", "", ""},
    {"string ended by a quote, a double quote and ')'", "#1=A('x'\");#1=A('');", "#1", ""},
    // OCCT keeps the low 32 bits of a label, and none past a long's range.
    {"leading zeros", "#7=A('');#007=A('');", "#7", ""},
    {"labels equal in their low 32 bits", "#4294967297=A('');#1=A('');", "#1", ""},
    {"labels past a long's range", "#12345678901234567890123=A('');#12345678901234567890123=A('');", "", ""},
    // Blocks may define their own labels again: only found with a label
    // defined nowhere.
    {"blocks, every reference defined", "#1=A('');#2=B(#1)&SCOPE\n#1=C('');ENDSCOPE;", "", ""},
    {"blocks and a missing label", "#1=A('');#2=B(#1)&scope\n#1=C(#9);ENDSCOPE;", "#1", "#9"},
    {"blocks, missing label only in a string or a comment", "#1=A('#9');&SCOPE #1=A('it''s #9')/* #9 */;", "", ""},
    {"blocks, missing label past a long's range", "&SCOPE #1=A(#12345678901234567890123);#1=A('');", "#1", "#-1"},
  };
  for (const auto& aCase : aCases)
  {
    std::istringstream aStream(aHead + aCase.Data + "\n" + aTail);
    TCollection_AsciiString aTwice, aMissing;
    const bool isFound = CadImportStepLabels::FindLabelDefinedTwice(aStream, aTwice, aMissing);
    EXPECT_EQ(isFound, *aCase.Twice != '\0') << aCase.Name;
    if (isFound)
    {
      EXPECT_STREQ(aTwice.ToCString(), aCase.Twice) << aCase.Name;
      EXPECT_STREQ(aMissing.ToCString(), aCase.Missing) << aCase.Name;
    }
  }

  // Found past the read buffer's size, in a label that ends the text.
  std::string aLong = "DATA;\n&SCOPE\n";
  for (int anIndex = 1; anIndex <= 20000; ++anIndex)
  {
    aLong += "#" + std::to_string(anIndex) + " = EDGE_LOOP('',(#" + std::to_string(anIndex + 1) + "));\n";
  }
  aLong += "#20001 = A('');\n#20000 = EDGE_LOOP('',(#20002";
  std::istringstream aStream(aLong);
  TCollection_AsciiString aTwice, aMissing;
  EXPECT_TRUE(CadImportStepLabels::FindLabelDefinedTwice(aStream, aTwice, aMissing));
  EXPECT_STREQ(aTwice.ToCString(), "#20000");
  EXPECT_STREQ(aMissing.ToCString(), "#20002");
}

TEST(StepEntityLabelsTest, FileWithALabelTwiceIsRefused)
{
  TempDir aDir;
  STEPControl_Writer aWriter;
  aWriter.Transfer(BRepPrimAPI_MakeBox(10, 20, 30).Shape(), STEPControl_AsIs);
  const std::string aWrittenPath = aDir / "written.step";
  aWriter.Write(aWrittenPath.c_str());
  const std::string aWritten = ImportTest::ReadFile(aWrittenPath);
  ASSERT_NE(aWritten.find("#1 = "), std::string::npos);

  const struct
  {
    const char* Data;
    const char* Message; //!< what follows "File '<path>' is damaged: "
  } aCases[] = {
    {"#1 = APPLICATION_CONTEXT('again');", "it defines entity #1 twice"},
    {"#900001 = VERTEX_POINT('',#900099);\n#1 = APPLICATION_CONTEXT('again');", "it defines entity #1 twice"},
    {"#900001 = A('') &SCOPE\n#1 = VERTEX_POINT('',#900099);\nENDSCOPE;",
     "it defines entity #1 twice and refers to #900099, which it does not define"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Data);
    const std::string aPath = aDir.Write("damaged.step", withData(aWritten, aCase.Data));
    ScopedRecorder aLog;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()));
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' is damaged: " + aCase.Message));
    EXPECT_EQ(aLog->Count(Message_Fail), 1);
  }

  // The file as written reads.
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
  EXPECT_TRUE(aReader->Perform(aWrittenPath.c_str(), Handle(Message_ProgressIndicator)()));
}
