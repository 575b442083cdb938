// BREP files whose counts exceed what the file can hold are refused before
// OCCT reads them, with a message naming the section.

#include "support/ImportTestSupport.h"

#include "common/OutOfMemoryChild.h"

#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportShape.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! A box and an edge on a B-spline curve, so that the file has every common
  //! section filled and a curve entry with poles and knots.
  TopoDS_Shape sampleShape()
  {
    TColgp_Array1OfPnt aPoles(1, 4);
    aPoles.SetValue(1, gp_Pnt(0, 0, 0));
    aPoles.SetValue(2, gp_Pnt(1, 2, 0));
    aPoles.SetValue(3, gp_Pnt(2, -1, 0));
    aPoles.SetValue(4, gp_Pnt(3, 0, 1));
    TColStd_Array1OfReal aKnots(1, 2);
    aKnots.SetValue(1, 0.0);
    aKnots.SetValue(2, 1.0);
    TColStd_Array1OfInteger aMults(1, 2);
    aMults.SetValue(1, 4);
    aMults.SetValue(2, 4);
    const Handle(Geom_BSplineCurve) aCurve = new Geom_BSplineCurve(aPoles, aKnots, aMults, 3);
    BRep_Builder aBuilder;
    TopoDS_Compound aCompound;
    aBuilder.MakeCompound(aCompound);
    aBuilder.Add(aCompound, BRepPrimAPI_MakeBox(10, 20, 30).Shape());
    aBuilder.Add(aCompound, BRepBuilderAPI_MakeEdge(aCurve).Edge());
    return aCompound;
  }

  std::string textBrep()
  {
    std::ostringstream aStream;
    BRepTools::Write(sampleShape(), aStream);
    return aStream.str();
  }

  std::string binaryBrep()
  {
    std::ostringstream aStream(std::ios::out | std::ios::binary);
    BinTools::Write(sampleShape(), aStream);
    return aStream.str();
  }

  //! A meshed box whose triangulations carry normals, written with them
  //! (text version 3, binary version 4): normals come last in an entry.
  std::string meshedBrepWithNormals(bool theIsBinary)
  {
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    BRepMesh_IncrementalMesh aMesher(aBox, 0.5);
    for (TopExp_Explorer aFaceIter(aBox, TopAbs_FACE); aFaceIter.More(); aFaceIter.Next())
    {
      TopLoc_Location aLoc;
      const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
      if (!aTris.IsNull())
      {
        aTris->ComputeNormals();
      }
    }
    if (theIsBinary)
    {
      std::ostringstream aStream(std::ios::out | std::ios::binary);
      BinTools::Write(aBox, aStream, Standard_True, Standard_True, BinTools_FormatVersion_VERSION_4);
      return aStream.str();
    }
    std::ostringstream aStream;
    BRepTools::Write(aBox, aStream, Standard_True, Standard_True, TopTools_FormatVersion_VERSION_3);
    return aStream.str();
  }

  //! The text with the first match of theRegex replaced.
  std::string edit(const std::string& theText, const char* theRegex, const std::string& theReplacement)
  {
    const std::string anEdited =
      std::regex_replace(theText, std::regex(theRegex), theReplacement, std::regex_constants::format_first_only);
    EXPECT_TRUE(anEdited != theText) << "the fixture did not change: " << theRegex;
    return anEdited;
  }

  //! The check's verdict; theProblem receives its reason, or "incomplete"
  //! when it did not look over every section.
  bool precheck(const std::string& theBytes, bool theIsBinary, std::string& theProblem)
  {
    std::istringstream aStream(theBytes, std::ios::in | std::ios::binary);
    TCollection_AsciiString aProblem;
    bool isComplete = false;
    const bool isPlausible = BrepPrecheck::Check(aStream, int64_t(theBytes.size()), theIsBinary, aProblem, &isComplete);
    theProblem = isPlausible && !isComplete ? "incomplete" : aProblem.ToCString();
    return isPlausible;
  }

  //! A lying triangulation in the binary layout: 301989898 nodes (7 GB of
  //! points for OCCT), a count whose lowest byte is a line feed.
  const char* const THE_LYING_BINARY_NODES = "\x0A\x00\x00\x12";
  const char* const THE_LYING_BINARY_PROBLEM = "its Triangulations section claims 301989898 nodes in one entry";

  //! theBinary with its first triangulation lying, after a header written as theHeader.
  std::string lyingBinaryTriangulation(const std::string& theBinary, const char* theHeader)
  {
    return edit(theBinary, "([^A-Za-z])Triangulations [0-9]+\n[\\s\\S]{4}",
                std::string("$1") + theHeader + std::string(THE_LYING_BINARY_NODES, 4));
  }

  //! A shape of empty sections behind a version line OCCT does not take:
  //! OCCT passes over it to the next version line.
  std::string decoy(const char* theVersionLine)
  {
    return std::string(theVersionLine) + " (copy)\nLocations 0\nCurve2ds 0\nCurves 0\nPolygon3D 0\n"
           + "PolygonOnTriangulations 0\nSurfaces 0\nTriangulations 0\nTShapes 0\n";
  }

  struct LyingCase
  {
    const char* Name;
    bool IsBinary;
    std::function<std::string()> Make;
    const char* Problem;
  };

  std::vector<LyingCase> lyingCases()
  {
    return {
      {"text Curves count", false, [] { return edit(textBrep(), "\nCurves [0-9]+\n", "\nCurves 1000000000\n"); },
       "its Curves section claims 1000000000 entries"},
      {"binary Curves count", true, [] { return edit(binaryBrep(), "Curves [0-9]+\n", "Curves 1000000000\n"); },
       "its Curves section claims 1000000000 entries"},
      {"text TShapes count", false, [] { return edit(textBrep(), "\nTShapes [0-9]+\n", "\nTShapes 2000000000\n"); },
       "its TShapes section claims 2000000000 entries"},
      {"text B-spline poles", false, [] { return edit(textBrep(), "\n7 0 0  3 4 2", "\n7 0 0  3 1000000000 2"); },
       "its Curves section claims 1000000000 poles in one entry"},
      {"text B-spline knots", false, [] { return edit(textBrep(), "\n7 0 0  3 4 2", "\n7 0 0  3 4 900000000"); },
       "its Curves section claims 900000000 knots in one entry"},
      {"text plane made a huge B-spline surface", false,
       [] { return edit(textBrep(), "\nSurfaces ([0-9]+)\n1 ", "\nSurfaces $1\n9 0 0 0 0 1 1 40000 40000 2 2 "); },
       "its Surfaces section claims 40000 x 40000 poles in one entry"},
      {"text triangulation nodes", false,
       [] { return edit(textBrep(), "\nTriangulations [0-9]+\n", "\nTriangulations 1\n300000000 1 0 0 0.1\n"); },
       "its Triangulations section claims 300000000 nodes in one entry"},
      {"text triangulation nodes after one with normals", false,
       []
       {
         return edit(meshedBrepWithNormals(false),
                     "(\nTriangulations [0-9]+\n[0-9]+ [0-9]+ [01] 1 [^\n]*\n[^\n]*\n)[0-9]+ ", "$01300000000 ");
       },
       "its Triangulations section claims 300000000 nodes in one entry"},
      {"text polygon nodes", false,
       [] { return edit(textBrep(), "\nPolygon3D [0-9]+\n", "\nPolygon3D 1\n500000000 1\n0.1\n"); },
       "its Polygon3D section claims 500000000 nodes in one entry"},
      // OCCT's binary reader takes a header as two words and one character,
      // whatever follows the count: the entry starts after that character.
      {"binary triangulation header with a suffix", true,
       [] { return lyingBinaryTriangulation(meshedBrepWithNormals(true), "Triangulations 1 "); },
       THE_LYING_BINARY_PROBLEM},
      {"binary triangulation header ending in CR", true,
       [] { return lyingBinaryTriangulation(meshedBrepWithNormals(true), "Triangulations 1\r"); },
       THE_LYING_BINARY_PROBLEM},
      {"binary curve header with a suffix before a lying triangulation", true,
       []
       {
         return edit(lyingBinaryTriangulation(meshedBrepWithNormals(true), "Triangulations 1\n"),
                     "([^A-Za-z])Curves ([0-9]+)\n", "$1\tCurves\t$2\t");
       },
       THE_LYING_BINARY_PROBLEM},
      {"binary version line with a suffix before a lying shape", true,
       []
       {
         return decoy("Open CASCADE Topology V4, (c) Open Cascade")
                + lyingBinaryTriangulation(meshedBrepWithNormals(true), "Triangulations 1\n");
       },
       THE_LYING_BINARY_PROBLEM},
      // OCCT's text reader passes over a section whose header it does not
      // find, reads no entry for a negative count and never looks at the
      // marker of a polygon on a triangulation.
      {"text version line with a suffix before a lying shape", false,
       []
       {
         return decoy("CASCADE Topology V3, (c) Open Cascade")
                + edit(textBrep(), "\nTriangulations [0-9]+\n", "\nTriangulations 1\n300000000 1 0 0 0.1\n");
       },
       "its Triangulations section claims 300000000 nodes in one entry"},
      {"text section left out before a lying triangulation", false,
       []
       {
         return edit(edit(textBrep(), "\nTriangulations [0-9]+\n", "\nTriangulations 1\n300000000 1 0 0 0.1\n"),
                     "\nPolygon3D 0\n", "\nPolygons\n");
       },
       "its Triangulations section claims 300000000 nodes in one entry"},
      {"text negative count before a lying triangulation", false,
       []
       {
         return edit(edit(textBrep(), "\nTriangulations [0-9]+\n", "\nTriangulations 1\n300000000 1 0 0 0.1\n"),
                     "\nPolygon3D 0\n", "\nPolygon3D -1\n");
       },
       "its Triangulations section claims 300000000 nodes in one entry"},
      {"text polygon marker other than p before a lying triangulation", false,
       []
       {
         return edit(edit(meshedBrepWithNormals(false), "(\nTriangulations [0-9]+\n)[0-9]+ ", "$01300000000 "), "\np ",
                     "\nq ");
       },
       "its Triangulations section claims 300000000 nodes in one entry"},
    };
  }
} // namespace

TEST(BrepPrecheck, HonestFilesPass)
{
  // Every section is recognised and looked over.
  std::string aProblem;
  EXPECT_TRUE(precheck(textBrep(), false, aProblem));
  EXPECT_EQ("", aProblem);
  EXPECT_TRUE(precheck(binaryBrep(), true, aProblem));
  EXPECT_EQ("", aProblem);
  for (bool isBinary : {false, true})
  {
    EXPECT_TRUE(precheck(meshedBrepWithNormals(isBinary), isBinary, aProblem));
    EXPECT_EQ("", aProblem) << (isBinary ? "binary" : "text") << " triangulations with normals";
  }
  // A file cut short is left for OCCT to report.
  const std::string aText = textBrep();
  EXPECT_TRUE(precheck(aText.substr(0, aText.find("Surfaces")), false, aProblem));
  EXPECT_EQ("incomplete", aProblem);
  const std::string aBinary = binaryBrep();
  EXPECT_TRUE(precheck(aBinary.substr(0, aBinary.find("Surfaces")), true, aProblem));
  EXPECT_EQ("incomplete", aProblem);
}

TEST(BrepPrecheck, SampleFilesPassAsTextAndBinary)
{
  const std::filesystem::path aFolder("/usr/share/opencascade/data/occ");
  if (!std::filesystem::is_directory(aFolder))
  {
    GTEST_SKIP() << "sample models are not installed";
  }
  int aNbFiles = 0;
  for (const auto& anEntry : std::filesystem::directory_iterator(aFolder))
  {
    if (anEntry.path().extension() != ".brep")
    {
      continue;
    }
    SCOPED_TRACE(anEntry.path().string());
    ++aNbFiles;
    const std::string aText = ImportTest::ReadFile(anEntry.path().string());
    std::string aProblem;
    EXPECT_TRUE(precheck(aText, false, aProblem));
    EXPECT_EQ("", aProblem);
    // As copied from Windows: OCCT drops the carriage return of the version
    // line and takes the others as spaces.
    EXPECT_TRUE(precheck(std::regex_replace(aText, std::regex("\n"), "\r\n"), false, aProblem));
    EXPECT_EQ("", aProblem) << "CRLF";
    TopoDS_Shape aShape;
    BRep_Builder aBuilder;
    std::istringstream aTextStream(aText);
    BRepTools::Read(aShape, aTextStream, aBuilder);
    std::ostringstream aBinary(std::ios::out | std::ios::binary);
    BinTools::Write(aShape, aBinary);
    EXPECT_TRUE(precheck(aBinary.str(), true, aProblem));
    EXPECT_EQ("", aProblem);
  }
  EXPECT_GT(aNbFiles, 10);
}

TEST(BrepPrecheck, LyingCountsAreNamed)
{
  for (const LyingCase& aCase : lyingCases())
  {
    SCOPED_TRACE(aCase.Name);
    std::string aProblem;
    EXPECT_FALSE(precheck(aCase.Make(), aCase.IsBinary, aProblem));
    EXPECT_EQ(aCase.Problem, aProblem);
  }
}

TEST(BrepPrecheckDeathTest, LyingFileIsRefusedWithoutAllocatingFromItsCounts)
{
  // Read through the reader under a limit on address space of 256 MB more
  // than the process has: OCCT taking any lying count at its word would
  // ask for gigabytes.
  TempDir aDir;
  for (const LyingCase& aCase : lyingCases())
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write(aCase.IsBinary ? "lying.bbrep" : "lying.brep", aCase.Make());
    const auto readUnderLimit = [&]()
    {
      long aPages = 0;
      std::ifstream("/proc/self/statm") >> aPages;
      const rlim_t aLimit = rlim_t(aPages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
      const rlimit aRlimit = {aLimit, aLimit};
      if (setrlimit(RLIMIT_AS, &aRlimit) != 0)
      {
        std::exit(2);
      }
      ScopedRecorder aLog;
      const Handle(CadDocument) aDoc = ImportTest::NewDocument();
      Handle(CadImportShape) aReader =
        new CadImportShape(aDoc, -1, aCase.IsBinary ? FileFormat::BinBREP : FileFormat::BREP);
      const bool isRead = aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
      const std::string anExpected = "File '" + aPath + "' is damaged: " + aCase.Problem;
      const bool isNamed = aLog->Has(Message_Fail, anExpected) && aLog->Count(Message_Fail) == 1;
      std::exit(!isRead && isNamed ? 0 : 1);
    };
    const OutOfMemoryChild::Scope aChild;
    EXPECT_EXIT(readUnderLimit(), ::testing::ExitedWithCode(0), "");
  }
}
