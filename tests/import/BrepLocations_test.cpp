// Locations of BREP files that OCCT would compose until its stack or the
// memory ends are refused before it reads them; those it takes still read.

#include "support/ImportTestSupport.h"

#include "import/ReaderStack.h"
#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportShape.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! One entry of a Locations section: a translation, or the product of
  //! earlier locations (as the file numbers them) raised to powers.
  struct Entry
  {
    std::vector<std::pair<int32_t, int32_t>> Factors; //!< empty: a translation
  };

  Entry matrix() { return Entry(); }

  Entry product(std::vector<std::pair<int32_t, int32_t>> theFactors) { return Entry{std::move(theFactors)}; }

  //! theEntries, then a location that is theIndex raised to thePower.
  std::vector<Entry> powered(std::vector<Entry> theEntries, int32_t theIndex, int32_t thePower)
  {
    theEntries.push_back(product({{theIndex, thePower}}));
    return theEntries;
  }

  //! Two translations and their product: a location of two items.
  std::vector<Entry> twoItems() { return {matrix(), matrix(), product({{1, 1}, {2, 1}})}; }

  //! theLevels locations, each the previous one times a new translation
  //! (as "previous, then translation" when theIsPreviousFirst: OCCT then
  //! copies the whole previous location at every step).
  std::vector<Entry> chain(int theLevels, bool theIsPreviousFirst)
  {
    std::vector<Entry> anEntries = {matrix()};
    int aPrevious = 1;
    for (int aLevel = 2; aLevel <= theLevels; ++aLevel)
    {
      anEntries.push_back(matrix());
      const int aMatrix = aPrevious + 1;
      anEntries.push_back(theIsPreviousFirst ? product({{aPrevious, 1}, {aMatrix, 1}})
                                             : product({{aMatrix, 1}, {aPrevious, 1}}));
      aPrevious = aMatrix + 1;
    }
    return anEntries;
  }

  //! A location of two items doubled theTimes times: its items grow as
  //! powers of two while OCCT's work stays small.
  std::vector<Entry> doubled(int theTimes)
  {
    std::vector<Entry> anEntries = twoItems();
    for (int aStep = 0; aStep < theTimes; ++aStep)
    {
      const int32_t aLast = int32_t(anEntries.size());
      anEntries.push_back(product({{aLast, 1}, {aLast, 1}}));
    }
    return anEntries;
  }

  //! A vertex placed by location 1 behind theEntries, text or binary, made
  //! from what OCCT writes for a placed vertex with its Locations replaced.
  std::string brepWith(const std::vector<Entry>& theEntries, bool theIsBinary)
  {
    gp_Trsf aMove;
    aMove.SetTranslation(gp_Vec(1, 2, 3));
    const TopoDS_Shape aVertex = BRepBuilderAPI_MakeVertex(gp_Pnt(0, 0, 0)).Shape().Located(TopLoc_Location(aMove));
    std::ostringstream aWritten(theIsBinary ? std::ios::out | std::ios::binary : std::ios::out);
    if (theIsBinary)
    {
      BinTools::Write(aVertex, aWritten);
    }
    else
    {
      BRepTools::Write(aVertex, aWritten);
    }
    const std::string aText = aWritten.str();
    const size_t aStart = aText.find("Locations ");
    const size_t anEnd = aText.find("Curve2ds ");
    std::string aSection = "Locations " + std::to_string(theEntries.size()) + "\n";
    for (const Entry& anEntry : theEntries)
    {
      if (theIsBinary)
      {
        static const double THE_MATRIX[12] = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3};
        aSection += char(anEntry.Factors.empty() ? 1 : 2);
        if (anEntry.Factors.empty())
        {
          aSection.append(reinterpret_cast<const char*>(THE_MATRIX), sizeof(THE_MATRIX));
          continue;
        }
        const auto putInt = [&aSection](int32_t theValue)
        {
          char aBytes[4];
          std::memcpy(aBytes, &theValue, 4);
          aSection.append(aBytes, 4);
        };
        for (const auto& aFactor : anEntry.Factors)
        {
          putInt(aFactor.first);
          putInt(aFactor.second);
        }
        putInt(0);
        continue;
      }
      if (anEntry.Factors.empty())
      {
        aSection += "1\n1 0 0 1\n0 1 0 2\n0 0 1 3\n";
        continue;
      }
      aSection += "2";
      for (const auto& aFactor : anEntry.Factors)
      {
        aSection += " " + std::to_string(aFactor.first) + " " + std::to_string(aFactor.second);
      }
      aSection += " 0\n";
    }
    return aText.substr(0, aStart) + aSection + aText.substr(anEnd);
  }

  //! The pre-check's problem, empty when it lets the file through.
  std::string problemOf(const std::string& theBytes, bool theIsBinary)
  {
    std::istringstream aStream(theBytes, std::ios::in | std::ios::binary);
    TCollection_AsciiString aProblem;
    bool isComplete = false;
    const bool isPlausible = BrepPrecheck::Check(aStream, int64_t(theBytes.size()), theIsBinary, aProblem, &isComplete);
    EXPECT_TRUE(!isPlausible || isComplete) << "the look stopped early";
    return isPlausible ? std::string() : std::string(aProblem.ToCString());
  }

  //! Whether OCCT itself reads the file to a shape, on the stack our reader
  //! gives it: the limits are reckoned against that stack.
  bool occtReads(const std::string& theBytes, bool theIsBinary)
  {
    std::istringstream aStream(theBytes, std::ios::in | std::ios::binary);
    TopoDS_Shape aShape;
    const bool hasStack = ReaderStack::Run(
      [&]()
      {
        if (theIsBinary)
        {
          BinTools::Read(aShape, aStream);
        }
        else
        {
          BRepTools::Read(aShape, aStream, BRep_Builder());
        }
      });
    return hasStack && !aShape.IsNull();
  }

  struct Case
  {
    const char* Name;
    std::vector<Entry> Entries;
    const char* Problem; //!< a pattern of the whole problem; empty: the file reads
  };

  std::vector<Case> cases()
  {
    const std::vector<Entry> aRenumbered = {matrix(), matrix(), product({{1, 1}}), product({{1, 1}, {2, 1}})};
    return {
      // OCCT raises a location of several items by one level of recursion
      // per unit of the power, and the opposite of INT_MIN is INT_MIN.
      {"huge power", powered(twoItems(), 3, 100000000), "its location 4 raises location 3 to the power 100000000"},
      {"power INT_MIN", powered(twoItems(), 3, INT32_MIN), "its location 4 raises location 3 to the power -2147483648"},
      {"negative power beyond the stack", powered(twoItems(), 3, -50000),
       "its location 4 raises location 3 to the power -50000"},
      {"power that reads", powered(twoItems(), 3, 300), ""},
      {"negative power that reads", powered(twoItems(), 3, -300), ""},
      // One item takes any power at once.
      {"power INT_MIN of one item", powered({matrix()}, 1, INT32_MIN), ""},
      {"huge power of one item", powered({matrix()}, 1, 2000000000), ""},
      // A location equal to an earlier one, or the identity, gets no number.
      {"numbers skip a location equal to an earlier one", powered(aRenumbered, 3, 100000000),
       "its location 5 raises location 3 to the power 100000000"},
      {"numbers skip the identity", powered({matrix(), product({{1, 1}, {1, -1}}), matrix()}, 2, 100000000), ""},
      // Chains grow a location by one item per step; OCCT copies the whole
      // previous location at each step of the first kind.
      {"chain of 400 copying", chain(400, true), ""},
      {"chain of 400 sharing", chain(400, false), ""},
      {"chain of 6000 copying", chain(6000, true),
       "its locations up to location [0-9]+ compose more than 250000 transformations in all"},
      {"chain of 6000 sharing", chain(6000, false),
       "its locations up to location [0-9]+ compose more than 250000 transformations in all"},
      {"location of 4096 items", doubled(11), ""},
      {"location of 8192 items", doubled(12), ""},
      {"location of 32768 items", doubled(14), ""},
      {"location of 65536 items", doubled(15), "its location 18 composes more than 40329 transformations"},
    };
  }
} // namespace

TEST(BrepLocations, PowersAndChainsAreRefusedOrRead)
{
  for (const Case& aCase : cases())
  {
    for (bool isBinary : {false, true})
    {
      SCOPED_TRACE(std::string(aCase.Name) + (isBinary ? ", binary" : ", text"));
      const std::string aBytes = brepWith(aCase.Entries, isBinary);
      const std::string aProblem = problemOf(aBytes, isBinary);
      if (*aCase.Problem == '\0')
      {
        EXPECT_EQ("", aProblem);
        // What the look lets through, OCCT reads.
        EXPECT_TRUE(occtReads(aBytes, isBinary));
      }
      else
      {
        EXPECT_TRUE(std::regex_match(aProblem, std::regex(aCase.Problem))) << aProblem;
      }
    }
  }
}

TEST(BrepLocations, RefusalNamesTheFile)
{
  TempDir aDir;
  for (bool isBinary : {false, true})
  {
    const std::string aPath =
      aDir.Write(isBinary ? "power.bbrep" : "power.brep", brepWith(powered(twoItems(), 3, INT32_MIN), isBinary));
    ScopedRecorder aLog;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, isBinary ? FileFormat::BinBREP : FileFormat::BREP);
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()));
    EXPECT_TRUE(aLog->Has(Message_Fail,
                          "File '" + aPath + "' is damaged: its location 4 raises location 3 to the power -2147483648"))
      << aLog->Dump();
    EXPECT_EQ(1, aLog->Count(Message_Fail)) << aLog->Dump();
  }
}
