// Chains OCCT's STEP transfer follows by recursion, a stack frame or more per
// entity: nested assemblies and mapped items. Chains that a real model may
// have read on the reader stack as OCCT reads them; longer ones are refused
// with a message before OCCT follows them; an assembly that contains itself,
// which sends OCCT's transfer into recursion without end, or leaves it with
// nothing to show, is told and the rest of it shown.

#include "support/ImportTestSupport.h"
#include "support/StepChainFile.h"

#include "common/OcctTranslators.h"
#include "common/TestWaits.h"

#include "import/ReaderStack.h"
#include "import/shape/CadImportShape.h"
#include "import/shape/CadImportStepModel.h"
#include "import/shape/CadImportStepScan.h"

#include <OSD.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPControl_Reader.hxx>
#include <StepData_StepModel.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopExp_Explorer.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_WorkSession.hxx>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::StepChainFile;
  using ImportTest::TempDir;
  using EntityKind = CadImportStepScan::EntityKind;
  using Problem = CadImportStepScan::Problem;

  //! Faces of the document's top-level shapes, each instance counted.
  int nbFaces(const Handle(CadDocument)& theDoc)
  {
    TDF_LabelSequence aRoots;
    theDoc->ShapeTool()->GetFreeShapes(aRoots);
    int aNb = 0;
    for (const TDF_Label& aRoot : aRoots)
    {
      for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aRoot), TopAbs_FACE); aFaceIter.More();
           aFaceIter.Next())
      {
        ++aNb;
      }
    }
    return aNb;
  }

  //! What our reader makes of thePath: "read, N faces", with ", warned: ..."
  //! for each damage warning; "refused: ..." when it failed with the file's
  //! damage (the text after "is damaged: "); "failed: ..." otherwise.
  std::string ourVerdict(const std::string& thePath)
  {
    ScopedRecorder aLog;
    CadImport::DamageWarnings aWarnings;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::STEP);
    const bool isRead = aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
    const std::string aDamaged = "File '" + thePath + "' is damaged: ";
    std::string aVerdict = isRead ? "read, " + std::to_string(nbFaces(aDoc)) + " faces" : "";
    for (const TCollection_AsciiString& aWarning : aWarnings.Texts())
    {
      const std::string aText = aWarning.ToCString();
      aVerdict += ", warned: " + (aText.rfind(aDamaged, 0) == 0 ? aText.substr(aDamaged.size()) : aText);
    }
    for (const ImportTest::RecordingPrinter::Record& aRecord : aLog->Records())
    {
      if (aRecord.Gravity == Message_Fail)
      {
        const bool isDamage = aRecord.Text.rfind(aDamaged, 0) == 0;
        aVerdict += (aVerdict.empty() ? "" : "; ") + std::string(isDamage ? "refused: " : "failed: ")
                    + (isDamage ? aRecord.Text.substr(aDamaged.size()) : aRecord.Text);
      }
    }
    return aVerdict;
  }

  //! OCCT's own reading of thePath into a document, on the reader stack:
  //! the faces it shows, -1 when its transfer fails.
  int occtFaces(const std::string& thePath)
  {
    OcctTranslators::InitStep();
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    bool isRead = false;
    EXPECT_TRUE(ReaderStack::Run(
      [&]()
      {
        STEPCAFControl_Reader aReader;
        Handle(TDocStd_Document) aDocument = aDoc->Document();
        isRead = aReader.ReadFile(thePath.c_str()) == IFSelect_RetDone && aReader.Transfer(aDocument);
      }));
    return isRead ? nbFaces(aDoc) : -1;
  }

  //! One fixture of the table: theMake fills the file and returns the verdict
  //! expected of our reader, a regular expression.
  struct ChainCase
  {
    const char* Name;
    int NbMapped;
    int NbLevels;
    std::function<std::string(StepChainFile&)> Make;
    //! OCCT's own reading on the reader stack: its faces, -1 when it shows
    //! nothing; not asked when it cannot say (it recurses without end, or the
    //! chain only goes past what the reader stack holds with its margin).
    std::optional<int> OcctFaces;
  };

  void PrintTo(const ChainCase& theCase, std::ostream* theStream) { *theStream << theCase.Name; }

  std::string readOneFace(StepChainFile&) { return "read, 1 faces"; }

  std::string quoted(const std::string& theText) { return std::regex_replace(theText, std::regex("[()]"), "\\$&"); }

  std::string tooLong(const std::string& theEntity, int theNbLevels, const char* theWhat)
  {
    return "refused: entity " + theEntity + " starts a chain of [0-9]+ references, more than "
           + std::to_string(CadImportStepScan::THE_MAX_CHAIN) + " \\(" + std::to_string(theNbLevels) + " nested "
           + theWhat + "\\)";
  }

  std::string leftOut(const std::string& theAssembly, const std::string& theUsage)
  {
    return "read, 1 faces, warned: "
           + quoted("assembly " + theAssembly + " contains itself through " + theUsage + ", which is left out");
  }

  const std::vector<ChainCase> THE_CASES = {
    // Depths a model may have, and up to what the reader stack holds with its margin.
    {"a part", 0, 0, readOneFace, 1},
    {"a mapped item", 1, 0, readOneFace, 1},
    {"an assembly 30 levels deep", 0, 30, readOneFace, 1},
    {"2,700 nested mapped items", 2700, 0, readOneFace, 1},
    {"an assembly 4,000 levels deep", 0, 4000, readOneFace, 1},
    {"an assembly 1,000 levels deep over 1,000 nested mapped items", 1000, 1000, readOneFace, 1},
    // Longer chains.
    {"2,750 nested mapped items", 2750, 0,
     [](StepChainFile& theFile) { return tooLong(theFile.MappedItem(1), 2750, "mapped items"); }, std::nullopt},
    {"6,000 nested mapped items", 6000, 0,
     [](StepChainFile& theFile) { return tooLong(theFile.MappedItem(1), 6000, "mapped items"); }, std::nullopt},
    {"an assembly 4,100 levels deep", 0, 4100,
     [](StepChainFile& theFile) { return tooLong(theFile.Product(4100), 4100, "assembly levels"); }, std::nullopt},
    {"an assembly 6,000 levels deep", 0, 6000,
     [](StepChainFile& theFile) { return tooLong(theFile.Product(6000), 6000, "assembly levels"); }, std::nullopt},
    {"an assembly 2,000 levels deep over 1,400 nested mapped items", 1400, 2000,
     [](StepChainFile& theFile) { return tooLong(theFile.Product(2000), 2000, "assembly levels"); }, std::nullopt},
    // Assemblies that contain themselves. Below the top, OCCT's transfer
    // recurses without end; at the top, no product is left to start from.
    {"an assembly below the top contains itself", 0, 5,
     [](StepChainFile& theFile) { return leftOut(theFile.Product(2), theFile.AddUsage(2, 2)); }, std::nullopt},
    {"two assemblies below the top contain each other", 0, 5,
     [](StepChainFile& theFile) { return leftOut(theFile.Product(3), theFile.AddUsage(2, 3)); }, std::nullopt},
    {"a loop of 50 assemblies below the top", 0, 60,
     [](StepChainFile& theFile) { return leftOut(theFile.Product(51), theFile.AddUsage(2, 51)); }, std::nullopt},
    {"the top assembly contains itself", 0, 5,
     [](StepChainFile& theFile) { return leftOut(theFile.Product(5), theFile.AddUsage(5, 5)); }, -1},
    {"the top assembly and the one below contain each other", 0, 5,
     [](StepChainFile& theFile)
     {
       theFile.AddUsage(4, 5);
       return leftOut(theFile.Product(4), theFile.Usage(5));
     },
     -1},
    {"a loop of 50 assemblies with the top", 0, 60,
     [](StepChainFile& theFile)
     {
       theFile.AddUsage(11, 60);
       return leftOut(theFile.Product(11), theFile.Usage(12));
     },
     -1},
    {"the part contains itself", 2, 3,
     [](StepChainFile& theFile) { return leftOut(theFile.Product(0), theFile.AddUsage(0, 0)); }, std::nullopt},
  };

  //! Reads thePath in a child, where a reader that recursed without end would
  //! end it by a signal, and expects our verdict to match theExpected.
  void expectVerdictInChild(const std::string& thePath, const std::string& theExpected)
  {
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto readInChild = [&]()
    {
      ::alarm(unsigned(TestWaits::Ms(120000) / 1000));
      bool isExpected = false;
      {
        // Gone before exit(), which destroys nothing: the leak checker sees the child's end.
        const std::string aVerdict = ourVerdict(thePath);
        isExpected = std::regex_match(aVerdict, std::regex(theExpected));
        std::fprintf(stderr, "verdict: %s\n", aVerdict.c_str());
      }
      std::exit(isExpected ? 0 : 1);
    };
    EXPECT_EXIT(readInChild(), ::testing::ExitedWithCode(0), "");
  }
} // namespace

namespace
{
  class StepChainsDeathTest : public testing::TestWithParam<ChainCase>
  {
  };

  std::string caseName(const testing::TestParamInfo<ChainCase>& theInfo)
  {
    std::string aName;
    for (const char* aChar = theInfo.param.Name; *aChar != '\0'; ++aChar)
    {
      const bool isWord = std::isalnum(static_cast<unsigned char>(*aChar)) != 0;
      if (isWord || (!aName.empty() && aName.back() != '_'))
      {
        aName += isWord ? *aChar : '_';
      }
    }
    return aName;
  }
} // namespace

// Each fixture is read in a child: before these checks, the deep chains and
// the loops below the top ended the process with SIGSEGV.
TEST_P(StepChainsDeathTest, ReadsIsRefusedOrHasItsLoopsCut)
{
  OSD::SetSignal(false);
  const ChainCase& aCase = GetParam();
  TempDir aDir;
  StepChainFile aFile(aCase.NbMapped, aCase.NbLevels);
  const std::string anExpected = aCase.Make(aFile);
  const std::string aPath = aDir.Write("chain.step", aFile.Text());
  expectVerdictInChild(aPath, anExpected);
  if (aCase.OcctFaces)
  {
    EXPECT_EQ(occtFaces(aPath), *aCase.OcctFaces);
  }
}

INSTANTIATE_TEST_SUITE_P(Chains, StepChainsDeathTest, testing::ValuesIn(THE_CASES), caseName);

namespace
{
  //! Whether the model check lets theFile through.
  bool isAccepted(const TempDir& theDir, const StepChainFile& theFile)
  {
    OcctTranslators::InitStep();
    const std::string aPath = theDir.Write("probe.step", theFile.Text());
    STEPControl_Reader aReader;
    EXPECT_EQ(aReader.ReadFile(aPath.c_str()), IFSelect_RetDone);
    CadImportStepScan::Finding aFound;
    CadImportStepModel::Failure aFailure;
    EXPECT_TRUE(CadImportStepModel::Check(aReader.WS()->Protocol(), aReader.StepModel(), aFound, aFailure));
    return aFound.Kind == Problem::None;
  }

  //! The largest theDepth in [theLow, theHigh] whose file the check lets
  //! through (theLow's must pass, theHigh's must not).
  int deepestAccepted(const TempDir& theDir, int theLow, int theHigh, const std::function<StepChainFile(int)>& theMake)
  {
    EXPECT_TRUE(isAccepted(theDir, theMake(theLow)));
    EXPECT_FALSE(isAccepted(theDir, theMake(theHigh)));
    while (theHigh - theLow > 1)
    {
      const int aMiddle = theLow + (theHigh - theLow) / 2;
      (isAccepted(theDir, theMake(aMiddle)) ? theLow : theHigh) = aMiddle;
    }
    return theLow;
  }

  void* readOnThread(void* thePath)
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    STEPCAFControl_Reader aReader;
    Handle(TDocStd_Document) aDocument = aDoc->Document();
    const bool isRead =
      aReader.ReadFile(static_cast<const char*>(thePath)) == IFSelect_RetDone && aReader.Transfer(aDocument);
    return reinterpret_cast<void*>(intptr_t(isRead && nbFaces(aDoc) == 1 ? 1 : 0));
  }

  //! In a child: OCCT's own reader reads thePath on a thread whose stack is
  //! what the chain limit is reckoned against (the reader stack less its
  //! margin); a stack overflow ends the child by a signal.
  void expectOcctReadsOnMarginStack(const std::string& thePath)
  {
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto readInChild = [&]()
    {
      ::alarm(unsigned(TestWaits::Ms(120000) / 1000));
      OcctTranslators::InitStep();
      pthread_attr_t anAttr;
      pthread_attr_init(&anAttr);
      pthread_attr_setstacksize(&anAttr, ReaderStack::THE_STACK_BYTES / ReaderStack::THE_MARGIN);
      pthread_t aThread;
      void* aResult = nullptr;
      const bool isRead = pthread_create(&aThread, &anAttr, &readOnThread, const_cast<char*>(thePath.c_str())) == 0
                          && pthread_join(aThread, &aResult) == 0 && aResult != nullptr;
      std::exit(isRead ? 0 : 1);
    };
    EXPECT_EXIT(readInChild(), ::testing::ExitedWithCode(0), "");
  }
} // namespace

// The limit derives from the bytes per entity measured for OCCT and the
// margin: the deepest chain of each kind that the check lets through reads
// with OCCT alone on a stack of the reader stack's size less its margin.
TEST(StepChainMarginDeathTest, DeepestAcceptedChainsReadWithinTheMargin)
{
  OSD::SetSignal(false);
  TempDir aDir;
  const int aLimit = int(CadImportStepScan::THE_MAX_CHAIN);
  const struct
  {
    const char* Name;
    int Low;
    int High;
    std::function<StepChainFile(int)> Make;
  } aKinds[] = {
    // Two entities a level (product definition, usage), three a mapped item.
    {"assembly levels", aLimit / 4, aLimit / 2, [](int theDepth) { return StepChainFile(0, theDepth); }},
    {"mapped items", aLimit / 6, aLimit / 3, [](int theDepth) { return StepChainFile(theDepth, 0); }},
  };
  for (const auto& aKind : aKinds)
  {
    SCOPED_TRACE(aKind.Name);
    const int aDeepest = deepestAccepted(aDir, aKind.Low, aKind.High, aKind.Make);
    std::printf("deepest accepted: %d %s\n", aDeepest, aKind.Name);
    expectOcctReadsOnMarginStack(aDir.Write("deepest.step", aKind.Make(aDeepest).Text()));
  }
}

namespace
{
  //! A graph for CheckChains: entity kinds, forward references, turned ones.
  struct Graph
  {
    std::vector<EntityKind> Kinds;
    std::vector<std::vector<int32_t>> Refs;
    std::vector<CadImportStepScan::TurnedReference> Turned;

    CadImportStepScan::Chains Check() const
    {
      std::vector<size_t> aFirst;
      std::vector<int32_t> aRefs;
      for (const std::vector<int32_t>& anEntity : Refs)
      {
        aFirst.push_back(aRefs.size());
        aRefs.insert(aRefs.end(), anEntity.begin(), anEntity.end());
      }
      aFirst.push_back(aRefs.size());
      return CadImportStepScan::CheckChains(aFirst, aRefs, Turned, Kinds);
    }
  };

  //! Products 0 .. theNbProducts - 1, then a usage for each pair (parent,
  //! child) that refers to both and is followed from its parent.
  Graph assembly(int theNbProducts, const std::vector<std::pair<int, int>>& theUsages)
  {
    Graph aGraph;
    aGraph.Kinds.assign(size_t(theNbProducts), EntityKind::Product);
    aGraph.Refs.resize(size_t(theNbProducts));
    for (const std::pair<int, int>& aUsage : theUsages)
    {
      const int32_t anIndex = int32_t(aGraph.Kinds.size());
      aGraph.Kinds.push_back(EntityKind::Usage);
      aGraph.Refs.push_back({aUsage.first, aUsage.second});
      aGraph.Turned.push_back({anIndex, aUsage.first});
    }
    return aGraph;
  }
} // namespace

// The search itself, on graphs made by hand: which usage closes a loop, a
// loop that no usage closes, the chain named and measured.
TEST(StepChainsTest, CheckChainsOnGraphs)
{
  const int aLimit = int(CadImportStepScan::THE_MAX_CHAIN);
  // theNbProducts products, each placed in the next: one entity short of the
  // limit and one past it with the usages between them.
  const auto aChain = [](int theNbProducts)
  {
    std::vector<std::pair<int, int>> aUsages;
    for (int aLevel = 1; aLevel < theNbProducts; ++aLevel)
    {
      aUsages.emplace_back(aLevel, aLevel - 1);
    }
    return assembly(theNbProducts, aUsages);
  };
  Graph aForwardLoop;
  aForwardLoop.Kinds = {EntityKind::Other, EntityKind::Other, EntityKind::Other};
  aForwardLoop.Refs = {{1}, {2}, {1}};
  // A mapped item, a map and a representation a level, one entity past the limit.
  Graph aMapped;
  for (int anItem = 0; anItem <= aLimit; ++anItem)
  {
    aMapped.Kinds.push_back(anItem % 3 == 0 ? EntityKind::MappedItem : EntityKind::Other);
    aMapped.Refs.push_back(anItem < aLimit ? std::vector<int32_t>{anItem + 1} : std::vector<int32_t>{});
  }
  const struct
  {
    const char* Name;
    Graph Input;
    Problem Kind;
    std::vector<int32_t> LeftOut;
    std::vector<int32_t> LoopOf;
    int32_t Entity;   //!< when refused
    int64_t Length;   //!< when too long
    int64_t NbLevels; //!< when too long
    bool IsMapped;
  } aCases[] = {
    {"a usage places its own assembly", assembly(2, {{1, 0}, {1, 1}}), Problem::None, {3}, {1}, -1, 0, 0, false},
    // 0 is the top: the walk starts there and comes back to 1 through 5.
    {"two assemblies place each other below the top",
     assembly(3, {{0, 1}, {1, 2}, {2, 1}}),
     Problem::None,
     {5},
     {1},
     -1,
     0,
     0,
     false},
    // No product is left unplaced: the walk starts at the first one.
    {"two assemblies place each other, nothing above",
     assembly(2, {{0, 1}, {1, 0}}),
     Problem::None,
     {3},
     {0},
     -1,
     0,
     0,
     false},
    {"a component placed twice in the same assembly",
     assembly(2, {{0, 1}, {0, 1}}),
     Problem::None,
     {},
     {},
     -1,
     0,
     0,
     false},
    {"a loop among references no usage closes", aForwardLoop, Problem::Cycle, {}, {}, 1, 0, 0, false},
    {"an assembly as deep as allowed", aChain(aLimit / 2), Problem::None, {}, {}, -1, 0, 0, false},
    {"one level deeper", aChain(aLimit / 2 + 1), Problem::TooLong, {}, {}, aLimit / 2, aLimit + 1, aLimit / 2, false},
    {"mapped items one entity too many", aMapped, Problem::TooLong, {}, {}, 0, aLimit + 1, aLimit / 3 + 1, true},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const CadImportStepScan::Chains aChains = aCase.Input.Check();
    EXPECT_EQ(aChains.Kind, aCase.Kind);
    EXPECT_EQ(aChains.LeftOut, aCase.LeftOut);
    EXPECT_EQ(aChains.LoopOf, aCase.LoopOf);
    if (aCase.Kind != Problem::None)
    {
      EXPECT_EQ(aChains.Entity, aCase.Entity);
    }
    if (aCase.Kind == Problem::TooLong)
    {
      EXPECT_EQ(aChains.Length, aCase.Length);
      EXPECT_EQ(aChains.NbLevels, aCase.NbLevels);
      EXPECT_EQ(aChains.IsMapped, aCase.IsMapped);
    }
  }
}
