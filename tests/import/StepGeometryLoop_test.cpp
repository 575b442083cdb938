// A STEP curve defined through itself is refused with a message instead of
// sending OCCT's translator into recursion until the stack ends.

#include "support/ImportTestSupport.h"

#include "import/CadImportShape.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <STEPControl_Writer.hxx>

#include <gtest/gtest.h>

#include <regex>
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
    //! Makes the loop; returns the label named in the message.
    std::string (*Edit)(std::string& theText);
  };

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
       return aFirst;
     }},
    {"two curves are each other's 3D curve",
     [](std::string& theText)
     {
       const std::vector<std::string> aLabels = surfaceCurves(theText);
       setCurve3d(theText, aLabels.at(0), aLabels.at(1));
       setCurve3d(theText, aLabels.at(1), aLabels.at(0));
       return aLabels.at(0);
     }},
  };
} // namespace

TEST(StepGeometryLoopDeathTest, CurveDefinedThroughItselfIsRefused)
{
  TempDir aDir;
  const std::string aWritten = writtenStep(aDir);
  ASSERT_GE(surfaceCurves(aWritten).size(), 2u);
  for (const LoopCase& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    std::string aText = aWritten;
    const std::string aLabel = aCase.Edit(aText);
    const std::string aPath = aDir.Write("loop.step", aText);
    // In a child: before the check, the translator's recursion ended the
    // process on a stack overflow.
    const auto readLoop = [&]()
    {
      ScopedRecorder aLog;
      const Handle(CadDocument) aDoc = ImportTest::NewDocument();
      Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
      const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
      const std::string anExpected =
        "File '" + aPath + "' is damaged: its geometry " + aLabel + " is defined through itself";
      std::exit(!isRead && aLog->Has(Message_Fail, anExpected) && aLog->Count(Message_Fail) == 1 ? 0 : 1);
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
