// Locations of BREP files that OCCT would compose until its stack or the
// memory ends are refused before it reads them; those it takes still read.

#include "support/BrepLocationsFile.h"
#include "support/ImportTestSupport.h"

#include "import/ReaderStack.h"
#include "import/brep/BrepPrecheck.h"
#include "import/shape/CadImportShape.h"

#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <TopoDS_Shape.hxx>

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  using BrepLocationsFile::Entry;
  using BrepLocationsFile::Matrix;
  using BrepLocationsFile::Product;

  //! theEntries, then a location that is theIndex raised to thePower.
  std::vector<Entry> powered(std::vector<Entry> theEntries, int32_t theIndex, int32_t thePower)
  {
    theEntries.push_back(Product({{theIndex, thePower}}));
    return theEntries;
  }

  //! Two translations and their product: a location of two items.
  std::vector<Entry> twoItems() { return {Matrix(), Matrix(), Product({{1, 1}, {2, 1}})}; }

  //! A location of two items doubled theTimes times: its items grow as
  //! powers of two while OCCT's work stays small.
  std::vector<Entry> doubled(int theTimes)
  {
    std::vector<Entry> anEntries = twoItems();
    for (int aStep = 0; aStep < theTimes; ++aStep)
    {
      const int32_t aLast = int32_t(anEntries.size());
      anEntries.push_back(Product({{aLast, 1}, {aLast, 1}}));
    }
    return anEntries;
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
    const std::vector<Entry> aRenumbered = {Matrix(), Matrix(), Product({{1, 1}}), Product({{1, 1}, {2, 1}})};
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
      {"power INT_MIN of one item", powered({Matrix()}, 1, INT32_MIN), ""},
      {"huge power of one item", powered({Matrix()}, 1, 2000000000), ""},
      // A location equal to an earlier one, or the identity, gets no number.
      {"numbers skip a location equal to an earlier one", powered(aRenumbered, 3, 100000000),
       "its location 5 raises location 3 to the power 100000000"},
      {"numbers skip the identity", powered({Matrix(), Product({{1, 1}, {1, -1}}), Matrix()}, 2, 100000000), ""},
      // Chains grow a location by one item per step; OCCT copies the whole
      // previous location at each step of the first kind.
      {"chain of 400 copying", BrepLocationsFile::Chain(400, true), ""},
      {"chain of 400 sharing", BrepLocationsFile::Chain(400, false), ""},
      {"chain of 6000 copying", BrepLocationsFile::Chain(6000, true),
       "its locations up to location [0-9]+ compose more than 250000 transformations in all"},
      {"chain of 6000 sharing", BrepLocationsFile::Chain(6000, false),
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
      const std::string aBytes = BrepLocationsFile::Write(aCase.Entries, isBinary);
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
    const std::string aPath = aDir.Write(isBinary ? "power.bbrep" : "power.brep",
                                         BrepLocationsFile::Write(powered(twoItems(), 3, INT32_MIN), isBinary));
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
