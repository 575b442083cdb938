// Section headers written otherwise than OCCT writes them: the pre-check reads
// each one as OCCT's reader does, so that a header OCCT reads through never
// leaves the rest of the file unchecked, and a header OCCT fails on is not
// taken for a lie.

#include "support/ImportTestSupport.h"

#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportShape.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <Poly_Polygon3D.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! Nodes the hostile triangulation claims: 7 GB of points for OCCT. Its
  //! lowest byte is a line feed, so that in the binary layout it may stand
  //! right after a header that ends in a carriage return.
  const char* const THE_HOSTILE_NODES = "301989898"; // 0x1200000A
  const char* const THE_HOSTILE_SHAPES = "2000000000";

  struct Section
  {
    const char* Name;
    bool IsLoose; //!< OCCT takes the name anywhere in the header's word
  };

  const Section THE_SECTIONS[] = {{"Locations", false},
                                  {"Curve2ds", false},
                                  {"Curves", false},
                                  {"Polygon3D", true},
                                  {"PolygonOnTriangulations", true},
                                  {"Surfaces", false},
                                  {"Triangulations", true},
                                  {"TShapes", false}};

  //! A meshed box moved off the origin and an edge with a 3D polygon: every
  //! section of the file holds entries.
  TopoDS_Shape everySectionShape()
  {
    TopoDS_Shape aBox = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
    BRepMesh_IncrementalMesh aMesher(aBox, 0.5);
    gp_Trsf aMove;
    aMove.SetTranslation(gp_Vec(5, 0, 0));
    TopoDS_Edge anEdge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0)).Edge();
    TColgp_Array1OfPnt aNodes(1, 2);
    aNodes.SetValue(1, gp_Pnt(0, 0, 0));
    aNodes.SetValue(2, gp_Pnt(1, 0, 0));
    BRep_Builder aBuilder;
    aBuilder.UpdateEdge(anEdge, new Poly_Polygon3D(aNodes));
    TopoDS_Compound aCompound;
    aBuilder.MakeCompound(aCompound);
    aBuilder.Add(aCompound, aBox.Moved(TopLoc_Location(aMove)));
    aBuilder.Add(aCompound, anEdge);
    return aCompound;
  }

  std::string written(bool theIsBinary)
  {
    std::ostringstream aStream(std::ios::out | std::ios::binary);
    if (theIsBinary)
    {
      BinTools::Write(everySectionShape(), aStream);
    }
    else
    {
      BRepTools::Write(everySectionShape(), aStream);
    }
    return aStream.str();
  }

  //! The header "<theName> <count>\n" of theBytes, found by a search that
  //! does not take "PolygonOnTriangulations" for "Triangulations".
  std::smatch findHeader(const std::string& theBytes, const std::string& theName)
  {
    std::smatch aMatch;
    const bool isFound = std::regex_search(theBytes, aMatch, std::regex("(^|[^A-Za-z])" + theName + " ([0-9]+)\n"));
    EXPECT_TRUE(isFound) << "no header " << theName;
    return aMatch;
  }

  //! theBytes with the header of theName written as theHeader(name, count).
  std::string rewriteHeader(const std::string& theBytes, const std::string& theName,
                            const std::function<std::string(const std::string&, const std::string&)>& theHeader)
  {
    const std::smatch aMatch = findHeader(theBytes, theName);
    if (aMatch.empty())
    {
      return theBytes;
    }
    return aMatch.prefix().str() + aMatch[1].str() + theHeader(theName, aMatch[2].str()) + aMatch.suffix().str();
  }

  //! theBytes with the first triangulation claiming THE_HOSTILE_NODES nodes.
  std::string hostileTriangulation(const std::string& theBytes, bool theIsBinary)
  {
    const std::smatch aMatch = findHeader(theBytes, "Triangulations");
    std::string aBytes = theBytes;
    const size_t anEntry = size_t(aMatch.position(0) + aMatch.length(0));
    if (theIsBinary)
    {
      const uint32_t aNodes = uint32_t(std::stoul(THE_HOSTILE_NODES));
      for (size_t aByte = 0; aByte < 4; ++aByte)
      {
        aBytes[anEntry + aByte] = char((aNodes >> (8 * aByte)) & 0xFF);
      }
      return aBytes;
    }
    const size_t aWordEnd = aBytes.find(' ', anEntry);
    return aBytes.replace(anEntry, aWordEnd - anEntry, THE_HOSTILE_NODES);
  }

  //! theBytes with theEntry added after the last entry of section theName,
  //! whose header is followed by that of section theNext.
  std::string withEntryAppended(const std::string& theBytes, const std::string& theName, const std::string& theNext,
                                const std::string& theEntry)
  {
    const std::smatch aNext = findHeader(theBytes, theNext);
    if (aNext.empty())
    {
      return theBytes;
    }
    const std::string aBytes = aNext.prefix().str() + aNext[1].str() + theEntry
                               + aNext[0].str().substr(aNext[1].length()) + aNext.suffix().str();
    return rewriteHeader(aBytes, theName,
                         [](const std::string& theHeaderName, const std::string& theCount)
                         { return theHeaderName + " " + std::to_string(std::stoi(theCount) + 1) + "\n"; });
  }

  //! theBytes whose shapes section claims THE_HOSTILE_SHAPES shapes.
  std::string hostileShapes(const std::string& theBytes)
  {
    return rewriteHeader(theBytes, "TShapes",
                         [](const std::string& theName, const std::string&)
                         { return theName + " " + THE_HOSTILE_SHAPES + "\n"; });
  }

  //! The check's verdict: "refused: <problem>", "complete" or "incomplete".
  std::string precheck(const std::string& theBytes, bool theIsBinary)
  {
    std::istringstream aStream(theBytes, std::ios::in | std::ios::binary);
    TCollection_AsciiString aProblem;
    bool isComplete = false;
    if (!BrepPrecheck::Check(aStream, int64_t(theBytes.size()), theIsBinary, aProblem, &isComplete))
    {
      return std::string("refused: ") + aProblem.ToCString();
    }
    return isComplete ? "complete" : "incomplete";
  }

  //! Whether the program's reader gives a shape from theBytes.
  bool opens(const TempDir& theDir, const std::string& theBytes, bool theIsBinary)
  {
    const std::string aPath = theDir.Write(theIsBinary ? "variant.bbrep" : "variant.brep", theBytes);
    ScopedRecorder aLog;
    Handle(CadImportShape) aReader =
      new CadImportShape(ImportTest::NewDocument(), -1, theIsBinary ? FileFormat::BinBREP : FileFormat::BREP);
    return aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)());
  }

  enum class Opens
  {
    No,
    Yes,
    WhenLoose //!< only for the sections whose name OCCT looks for inside the word
  };

  struct HeaderVariant
  {
    const char* Name;
    std::function<std::string(const std::string&, const std::string&)> Header; //!< (name, count)
    Opens Text;
    Opens Binary;
  };

  using S = std::string;

  std::vector<HeaderVariant> headerVariants()
  {
    // The binary reader takes the header with `>>` twice and then one
    // character, whatever it is: the first entry starts right after it.
    // The text reader takes everything as whitespace-separated values.
    return {
      {"a space for the line end", [](const S& theName, const S& theCount) { return theName + " " + theCount + " "; },
       Opens::Yes, Opens::Yes},
      {"tabs", [](const S& theName, const S& theCount) { return theName + "\t" + theCount + "\t"; }, Opens::Yes,
       Opens::Yes},
      {"the count on a line of its own",
       [](const S& theName, const S& theCount) { return "\n\n" + theName + "\n" + theCount + "\n"; }, Opens::Yes,
       Opens::Yes},
      {"a carriage return for the line end",
       [](const S& theName, const S& theCount) { return theName + " " + theCount + "\r"; }, Opens::Yes, Opens::Yes},
      {"CRLF", [](const S& theName, const S& theCount) { return theName + " " + theCount + "\r\n"; }, Opens::Yes,
       Opens::No},
      {"no line end, a letter after the count",
       [](const S& theName, const S& theCount) { return theName + " " + theCount + "x"; }, Opens::No, Opens::Yes},
      {"suffix words",
       [](const S& theName, const S& theCount) { return theName + " " + theCount + " (from a copy)\n"; }, Opens::No,
       Opens::No},
      {"a sign and leading zeros",
       [](const S& theName, const S& theCount) { return theName + " +00" + theCount + "\n"; }, Opens::Yes, Opens::Yes},
      {"the name inside a longer word",
       [](const S& theName, const S& theCount) { return "My" + theName + "s " + theCount + "\n"; }, Opens::WhenLoose,
       Opens::WhenLoose},
      // OCCT reads at most 254 characters of a header's word; the rest is read next.
      {"the name filled up to 254 characters, the count right after",
       [](const S& theName, const S& theCount) { return theName + S(254 - theName.size(), 'y') + theCount + "\n"; },
       Opens::WhenLoose, Opens::WhenLoose},
    };
  }

  bool isExpectedToOpen(Opens theOpens, const Section& theSection)
  {
    return theOpens == Opens::Yes || (theOpens == Opens::WhenLoose && theSection.IsLoose);
  }
} // namespace

TEST(BrepHeaders, HeaderVariantsAreReadAsOcctReadsThem)
{
  TempDir aDir;
  for (bool isBinary : {false, true})
  {
    const std::string aFile = written(isBinary);
    ASSERT_EQ("complete", precheck(aFile, isBinary));
    for (const HeaderVariant& aVariant : headerVariants())
    {
      for (const Section& aSection : THE_SECTIONS)
      {
        SCOPED_TRACE(std::string(isBinary ? "binary, " : "text, ") + aSection.Name + ", " + aVariant.Name);
        const bool isOpenExpected = isExpectedToOpen(isBinary ? aVariant.Binary : aVariant.Text, aSection);
        const std::string anHonest = rewriteHeader(aFile, aSection.Name, aVariant.Header);
        // What OCCT makes of the header. Where it fails, it reads the entries
        // from elsewhere than they were written, and so does the check.
        EXPECT_EQ(isOpenExpected, opens(aDir, anHonest, isBinary));
        if (!isOpenExpected)
        {
          continue;
        }
        EXPECT_EQ("complete", precheck(anHonest, isBinary));
        // The same header before a lying count: the check reads on to it.
        const bool isShapes = std::string(aSection.Name) == "TShapes";
        const std::string aHostile = rewriteHeader(
          isShapes ? hostileShapes(aFile) : hostileTriangulation(aFile, isBinary), aSection.Name, aVariant.Header);
        EXPECT_EQ(isShapes ? std::string("refused: its TShapes section claims ") + THE_HOSTILE_SHAPES + " entries"
                           : std::string("refused: its Triangulations section claims ") + THE_HOSTILE_NODES
                               + " nodes in one entry",
                  precheck(aHostile, isBinary));
      }
    }
  }
}

TEST(BrepHeaders, TextValuesAreReadAsOcctReadsThem)
{
  // OCCT reads integers with `>>`, which stops at the first character that
  // is no digit and leaves the rest for the next value, and reals as whole
  // words: the check must end each value where OCCT does, or it reads the
  // rest of the file from elsewhere.
  struct ValueVariant
  {
    const char* Name;
    std::function<std::string(const std::string&)> Edit;
  };
  const auto aFirstReplaced = [](const char* theRegex, const char* theReplacement)
  {
    return [theRegex, theReplacement](const std::string& theBytes) {
      return std::regex_replace(theBytes, std::regex(theRegex), theReplacement,
                                std::regex_constants::format_first_only);
    };
  };
  // OCCT's text reader takes an entry of an unknown type as a null one made
  // of the type alone, and reads on.
  const auto anUnknownTypeAppended = [](const char* theSection, const char* theNext)
  {
    return [theSection, theNext](const std::string& theBytes)
    { return withEntryAppended(theBytes, theSection, theNext, "0\n"); };
  };
  const ValueVariant aVariants[] = {
    {"triangle indices run together by a sign",
     aFirstReplaced("(\nTriangulations [0-9]+\n[^\n]*\n[^\n]* [0-9]+) ([0-9]+ \n)", "$1+$2")},
    {"polygon nodes run together by a sign", aFirstReplaced("\n2 ([0-9]+) ([0-9]+ \np )", "\n2 $1+$2")},
    {"a location's real with a letter after it", aFirstReplaced("(\nLocations 1\n1\n +1 +0 +0 +5)", "$1x")},
    {"a 2D curve of an unknown type", anUnknownTypeAppended("Curve2ds", "Curves")},
    {"a curve of an unknown type", anUnknownTypeAppended("Curves", "Polygon3D")},
    {"a surface of an unknown type", anUnknownTypeAppended("Surfaces", "Triangulations")},
  };
  TempDir aDir;
  const std::string aFile = written(false);
  for (const ValueVariant& aVariant : aVariants)
  {
    SCOPED_TRACE(aVariant.Name);
    const std::string anEdited = aVariant.Edit(aFile);
    ASSERT_NE(aFile, anEdited);
    EXPECT_TRUE(opens(aDir, anEdited, false));
    EXPECT_EQ("complete", precheck(anEdited, false));
    // The check reads on to a lying count after the value.
    EXPECT_EQ(std::string("refused: its Triangulations section claims ") + THE_HOSTILE_NODES + " nodes in one entry",
              precheck(hostileTriangulation(anEdited, false), false));
  }
}
