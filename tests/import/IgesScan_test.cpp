// IGES entities that OCCT's transfer would follow by recursion until the
// stack ends (subfigures, groups, nested curves and surfaces holding
// themselves, or chains of them too deep) are refused before OCCT reads the
// file; the depths it takes still read.

#include "support/ImportTestSupport.h"

#include "import/shape/CadImportIgesScan.h"
#include "import/shape/CadImportShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
  using ImportTest::ScopedRecorder;
  using ImportTest::TempDir;

  //! One entity: its type, form and parameters after the type.
  struct Entity
  {
    int Type;
    int Form;
    std::vector<std::string> Params;
  };

  std::string field(int theValue)
  {
    const std::string aText = std::to_string(theValue);
    return std::string(8 - aText.size(), ' ') + aText;
  }

  //! One IGES line: 72 columns of data, the section letter, the line number.
  std::string igesLine(const std::string& theData, char theSection, int theNumber)
  {
    const std::string aNumber = std::to_string(theNumber);
    return (theData + std::string(72 - theData.size(), ' ')) + theSection + std::string(7 - aNumber.size(), ' ')
           + aNumber + "\n";
  }

  //! The directory entry number of entity theIndex (from 0), as a parameter.
  std::string de(size_t theIndex) { return std::to_string(2 * theIndex + 1); }

  //! A file of theEntities; parameters are cut at their delimiters, 64
  //! columns a line.
  std::string igesFile(const std::vector<Entity>& theEntities)
  {
    const std::vector<std::string> aGlobal = {
      "1H,,1H;,4HTest,8Hfile.igs,4HTest,4HTest,32,38,6,308,15,4HTest,1.,2,",
      "2HMM,1,0.01,15H20260101.000000,1E-07,100.,1Ha,1Hb,11,0,",
      "15H20260101.000000;",
    };
    std::string aText = igesLine("", 'S', 1);
    for (size_t anIndex = 0; anIndex < aGlobal.size(); ++anIndex)
    {
      aText += igesLine(aGlobal[anIndex], 'G', int(anIndex) + 1);
    }
    std::string aDirectory;
    std::string aParameters;
    int aNbParameterLines = 0;
    for (size_t anIndex = 0; anIndex < theEntities.size(); ++anIndex)
    {
      const Entity& anEntity = theEntities[anIndex];
      std::vector<std::string> aLines = {std::to_string(anEntity.Type)};
      for (size_t aParam = 0; aParam <= anEntity.Params.size(); ++aParam)
      {
        const std::string aNext = (aParam == anEntity.Params.size() ? ";" : ",")
                                  + (aParam == anEntity.Params.size() ? "" : anEntity.Params[aParam]);
        if (aLines.back().size() + aNext.size() > 64)
        {
          aLines.back() += aNext.substr(0, 1);
          aLines.push_back(aNext.substr(1));
        }
        else
        {
          aLines.back() += aNext;
        }
      }
      const int aDe = int(2 * anIndex + 1);
      aDirectory += igesLine(field(anEntity.Type) + field(aNbParameterLines + 1) + field(0) + field(0) + field(0)
                               + field(0) + field(0) + field(0) + "00000000",
                             'D', aDe);
      aDirectory += igesLine(
        field(anEntity.Type) + field(0) + field(0) + field(int(aLines.size())) + field(anEntity.Form), 'D', aDe + 1);
      for (const std::string& aLine : aLines)
      {
        aParameters += igesLine(aLine + std::string(64 - aLine.size(), ' ') + field(aDe), 'P', ++aNbParameterLines);
      }
    }
    const auto aCount = [](char theLetter, size_t theNumber)
    {
      const std::string aNumber = std::to_string(theNumber);
      return theLetter + std::string(7 - aNumber.size(), '0') + aNumber;
    };
    return aText + aDirectory + aParameters
           + igesLine(aCount('S', 1) + aCount('G', aGlobal.size()) + aCount('D', 2 * theEntities.size())
                        + aCount('P', size_t(aNbParameterLines)),
                      'T', 1);
  }

  Entity line() { return Entity{110, 0, {"0.", "0.", "0.", "1.", "0.", "0."}}; }

  //! A plane as a B-spline surface of degree 1.
  Entity plane()
  {
    return Entity{128, 0, {"1",  "1",  "1",  "1",  "0",  "0",  "1",  "0",  "0",  "0.", "0.", "1.", "1.",
                           "0.", "0.", "1.", "1.", "0.", "0.", "0.", "1.", "0.", "0.", "1.", "0.", "1.",
                           "1.", "0.", "1.", "1.", "1.", "1.", "1.", "1.", "0.", "1.", "0.", "1."}};
  }

  Entity definition(const std::vector<std::string>& theEntities)
  {
    Entity aDefinition{308, 0, {"1", "1HA", std::to_string(theEntities.size())}};
    aDefinition.Params.insert(aDefinition.Params.end(), theEntities.begin(), theEntities.end());
    return aDefinition;
  }

  Entity instance(const std::string& theDefinition) { return Entity{408, 0, {theDefinition, "0.", "0.", "0.", "1."}}; }

  Entity group(const std::vector<std::string>& theEntities, int theForm = 7)
  {
    Entity aGroup{402, theForm, {std::to_string(theEntities.size())}};
    aGroup.Params.insert(aGroup.Params.end(), theEntities.begin(), theEntities.end());
    return aGroup;
  }

  Entity composite(const std::string& theCurve) { return Entity{102, 0, {"1", theCurve}}; }

  Entity offsetCurve(const std::string& theCurve)
  {
    return Entity{130, 0, {theCurve, "1", "0", "0", "0", "1.", "0.", "1.", "1.", "0.", "0.", "1.", "0.", "1."}};
  }

  Entity offsetSurface(const std::string& theSurface) { return Entity{140, 0, {"0.", "0.", "1.", "1.", theSurface}}; }

  Entity trimmedSurface(const std::string& theSurface) { return Entity{144, 0, {theSurface, "0", "0", "0"}}; }

  //! theLevels subfigure definitions, each holding an instance of the next
  //! one; the last holds a line, the first is placed by an instance.
  std::vector<Entity> nestedSubfigures(int theLevels)
  {
    std::vector<Entity> anEntities = {instance(de(1))};
    for (int aLevel = 0; aLevel < theLevels; ++aLevel)
    {
      const size_t aNext = anEntities.size() + 1;
      anEntities.push_back(definition({de(aNext)}));
      if (aLevel + 1 < theLevels)
      {
        anEntities.push_back(instance(de(aNext + 1)));
      }
    }
    anEntities.push_back(line());
    return anEntities;
  }

  //! theLevels entities made by theMake, each on the next, over theLeaf.
  template <class Make> std::vector<Entity> chain(int theLevels, Make theMake, const Entity& theLeaf)
  {
    std::vector<Entity> anEntities;
    for (int aLevel = 0; aLevel < theLevels; ++aLevel)
    {
      anEntities.push_back(theMake(de(size_t(aLevel) + 1)));
    }
    anEntities.push_back(theLeaf);
    return anEntities;
  }

  struct Case
  {
    const char* Name;
    std::vector<Entity> Entities;
    const char* Problem; //!< empty: the scan lets the file through
    bool IsShape = true; //!< when let through: OCCT makes a shape of it
  };

  std::vector<Case> cases()
  {
    const auto aGroupOf = [](const std::string& theEntity) { return group({theEntity}); };
    return {
      // Loops: each placed by an entity of its own, as the transfer starts
      // from entities nothing refers to.
      {"subfigure holding an instance of itself",
       {instance(de(1)), definition({de(2)}), instance(de(1))},
       "the subfigure definition at directory entry 3 contains itself"},
      {"two subfigures holding each other",
       {instance(de(1)), definition({de(2)}), instance(de(3)), definition({de(4)}), instance(de(1))},
       "the subfigure definition at directory entry 3 contains itself"},
      {"group holding itself",
       {group({de(1)}), group({de(1)}), line()},
       "the group at directory entry 3 contains itself"},
      {"ordered group holding itself",
       {group({de(1)}, 14), group({de(1)}, 14), line()},
       "the group at directory entry 3 contains itself"},
      // OCCT takes an odd pointer of either sign.
      {"subfigure holding itself by negative pointers",
       {instance("-3"), definition({"-5"}), instance("-3")},
       "the subfigure definition at directory entry 3 contains itself"},
      {"composite curve and offset curve holding each other",
       {composite(de(1)), offsetCurve(de(2)), composite(de(1))},
       "the offset curve at directory entry 3 is built on itself"},
      {"composite curve holding itself",
       {composite(de(1)), composite(de(1))},
       "the composite curve at directory entry 3 contains itself"},
      {"offset curve of itself",
       {offsetCurve(de(1)), offsetCurve(de(1))},
       "the offset curve at directory entry 3 is built on itself"},
      {"offset surface of itself",
       {offsetSurface(de(1)), offsetSurface(de(1))},
       "the offset surface at directory entry 3 is built on itself"},
      {"trimmed surface of itself",
       {trimmedSurface(de(1)), trimmedSurface(de(1))},
       "the trimmed surface at directory entry 3 is built on itself"},
      {"trimmed surface of an offset surface of it",
       {trimmedSurface(de(1)), offsetSurface(de(0))},
       "the trimmed surface at directory entry 1 is built on itself"},
      // Chains: the depths the stack and the time allow read.
      {"subfigures 50 deep", nestedSubfigures(50), ""},
      {"subfigures 51 deep", nestedSubfigures(51),
       "the subfigure definition at directory entry 3 nests "
       "subfigures deeper than 50 levels"},
      {"subfigures 1000 deep", nestedSubfigures(1000),
       "the subfigure definition at directory entry [0-9]+ nests "
       "subfigures deeper than 50 levels"},
      {"groups 450 deep", chain(450, aGroupOf, line()), ""},
      {"groups 3900 deep", chain(3900, aGroupOf, line()), ""},
      {"groups 4000 deep", chain(4000, aGroupOf, line()),
       "the group at directory entry [0-9]+ nests entities deeper than the reader can follow"},
      {"composite curves 2000 deep", chain(2000, composite, line()), ""},
      {"composite curves 17500 deep", chain(17500, composite, line()), ""},
      {"composite curves 18000 deep", chain(18000, composite, line()),
       "the composite curve at directory entry [0-9]+ nests entities deeper than the reader can follow"},
      // OCCT makes no shape of a free offset surface, but reads it to the end.
      {"offset surfaces 2000 deep", chain(2000, offsetSurface, plane()), "", false},
      {"offset surfaces 17900 deep", chain(17900, offsetSurface, plane()), "", false},
      {"offset surfaces 18100 deep", chain(18100, offsetSurface, plane()),
       "the offset surface at directory entry [0-9]+ nests entities deeper than the reader can follow"},
      {"trimmed surfaces 800 deep", chain(800, trimmedSurface, plane()), ""},
      {"trimmed surfaces 6800 deep", chain(6800, trimmedSurface, plane()), ""},
      {"trimmed surfaces 6900 deep", chain(6900, trimmedSurface, plane()),
       "the trimmed surface at directory entry [0-9]+ nests entities deeper than the reader can follow"},
      {"offset curves 1000 deep", chain(1000, offsetCurve, line()), ""},
    };
  }

  //! Whether some message names a descriptor instead of the file.
  bool namesDescriptor(const ScopedRecorder& theLog)
  {
    for (const auto& aRecord : theLog->Records())
    {
      if (aRecord.Text.find("/proc/self/fd") != std::string::npos)
      {
        return true;
      }
    }
    return false;
  }

  //! Reads thePath through the reader; true when it was read.
  bool read(const std::string& thePath)
  {
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::IGES);
    return aReader->Perform(thePath.c_str(), Handle(Message_ProgressIndicator)());
  }
} // namespace

TEST(IgesScan, LoopsAndDeepChainsAreRefusedOthersRead)
{
  TempDir aDir;
  for (const Case& aCase : cases())
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aText = igesFile(aCase.Entities);
    const CadImportIgesScan::Finding aFinding = CadImportIgesScan::Check(aText.data(), aText.size());
    EXPECT_TRUE(aFinding.IsComplete);
    const std::string aPath = aDir.Write("nested.igs", aText);
    ScopedRecorder aLog;
    const bool isRead = read(aPath);
    if (*aCase.Problem == '\0')
    {
      EXPECT_EQ(CadImportIgesScan::Problem::None, aFinding.Kind) << aFinding.Text().ToCString();
      // What the scan lets through, OCCT reads.
      EXPECT_EQ(aCase.IsShape, isRead) << aLog->Dump();
      EXPECT_FALSE(aLog->HasSubstring(Message_Fail, "is damaged")) << aLog->Dump();
      continue;
    }
    EXPECT_TRUE(std::regex_match(aFinding.Text().ToCString(), std::regex(aCase.Problem))) << aFinding.Text();
    EXPECT_FALSE(isRead);
    EXPECT_TRUE(aLog->Has(Message_Fail, "File '" + aPath + "' is damaged: " + aFinding.Text().ToCString()))
      << aLog->Dump();
  }
}

TEST(IgesScan, MessagesNameTheFileOpened)
{
  // OCCT reads the file through the descriptor it was opened on; what it
  // says of it must name the file the user opened.
  TempDir aDir;
  const std::string aValid = igesFile({line()});
  const struct
  {
    const char* Name;
    std::string Text;
    bool IsRead;
  } aCases[] = {
    {"no IGES line at all", "random text\nthat is no IGES\n", false},
    {"a bad first line", "x" + aValid, false},
    {"a line", aValid, true},
    {"a subfigure holding itself", igesFile({instance(de(1)), definition({de(2)}), instance(de(1))}), false},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const std::string aPath = aDir.Write("named.igs", aCase.Text);
    ScopedRecorder aLog;
    EXPECT_EQ(aCase.IsRead, read(aPath));
    EXPECT_FALSE(namesDescriptor(aLog)) << aLog->Dump();
    if (!aCase.IsRead)
    {
      EXPECT_TRUE(aLog->HasSubstring(Message_Fail, aPath)) << aLog->Dump();
    }
  }
}

TEST(IgesScan, SampleFilesPass)
{
  const std::filesystem::path aFolder("/usr/share/opencascade/data/iges");
  if (!std::filesystem::is_directory(aFolder))
  {
    GTEST_SKIP() << "sample models are not installed";
  }
  int aNbFiles = 0;
  for (const auto& anEntry : std::filesystem::directory_iterator(aFolder))
  {
    SCOPED_TRACE(anEntry.path().string());
    const std::string aText = ImportTest::ReadFile(anEntry.path().string());
    const CadImportIgesScan::Finding aFinding = CadImportIgesScan::Check(aText.data(), aText.size());
    EXPECT_EQ(CadImportIgesScan::Problem::None, aFinding.Kind) << aFinding.Text().ToCString();
    EXPECT_TRUE(aFinding.IsComplete);
    ++aNbFiles;
  }
  EXPECT_GT(aNbFiles, 0);
}

TEST(IgesScan, BreakEndsTheScanOfALargeFile)
{
  // Thousands of subfigures, over 2 MiB: the scan asks before each MiB.
  std::vector<Entity> anEntities;
  for (int anIndex = 0; anIndex < 5000; ++anIndex)
  {
    anEntities.push_back(definition({de(anEntities.size() + 1)}));
    anEntities.push_back(line());
  }
  const std::string aText = igesFile(anEntities);
  ASSERT_GT(aText.size(), size_t(2) << 20);
  int aNbAsked = 0;
  std::istringstream aStream(aText);
  const CadImportIgesScan::Finding aFinding = CadImportIgesScan::Check(aStream,
                                                                       [&aNbAsked]
                                                                       {
                                                                         ++aNbAsked;
                                                                         return aNbAsked == 2;
                                                                       });
  EXPECT_TRUE(aFinding.IsBroken);
  EXPECT_FALSE(aFinding.IsComplete);
  EXPECT_EQ(2, aNbAsked);
  std::istringstream aWhole(aText);
  EXPECT_FALSE(CadImportIgesScan::Check(aWhole).IsBroken);

  // Broken off through the reader, the file is dropped without a word.
  TempDir aDir;
  const std::string aPath = aDir.Write("large.igs", aText);
  const Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->ToBreak = true;
  ScopedRecorder aLog;
  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  Handle(CadImportShape) aReader = new CadImportShape(aDoc, -1, FileFormat::IGES);
  EXPECT_FALSE(aReader->Perform(aPath.c_str(), aProgress));
  EXPECT_EQ(0, aLog->Count(Message_Fail)) << aLog->Dump();
}

TEST(IgesScan, LinesAsOcctCutThemStillShowALoop)
{
  // A subfigure holding itself, in files damaged line by line as fuzzing
  // found them: OCCT still reads the loop there, and so must the scan.
  const std::string aLoop = igesFile({instance(de(1)), definition({de(2)}), instance(de(1))});
  const auto anEditedText =
    [](const std::string& theText, size_t theLine, size_t theColumn, const std::string& theInsert, size_t theErase)
  {
    std::vector<std::string> aLines;
    std::istringstream aStream(theText);
    for (std::string aLine; std::getline(aStream, aLine);)
    {
      aLines.push_back(aLine);
    }
    aLines[theLine].replace(theColumn, theErase, theInsert);
    std::string aText;
    for (const std::string& aLine : aLines)
    {
      aText += aLine + "\n";
    }
    return aText;
  };
  const auto anEdited = [&](size_t theLine, size_t theColumn, const std::string& theInsert, size_t theErase = 0)
  { return anEditedText(aLoop, theLine, theColumn, theInsert, theErase); };
  const std::string aCycle = "the subfigure definition at directory entry 3 contains itself";
  const struct
  {
    const char* Name;
    std::string Text;
    std::string Problem;
  } aCases[] = {
    // Line 1 is the first global line: one character more, OCCT skips it and
    // keeps the default delimiters.
    {"first global line too long", anEdited(1, 20, "x"), aCycle},
    // Line 9 is the second directory line of the last instance.
    {"second directory line skipped", anEdited(9, 50, "13IGESGeom_Line"), aCycle},
    // The parameters of the last instance name entry 7, which is not there.
    {"parameter line naming no entry", anEdited(12, 64, "       7", 8),
     "its parameter line 3 names no directory entry"},
    {"second directory line skipped, its number unread", anEdited(9, 61, "13IGESGeom_Line"), aCycle},
    // The last instance's entry renumbered 4, its parameters naming it so.
    {"two entries of one number", anEditedText(anEdited(8, 72, "D      4", 8), 12, 64, "       4", 8),
     "its directory entries at lines 3 and 4 share one entity number"},
  };
  for (const auto& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const CadImportIgesScan::Finding aFinding = CadImportIgesScan::Check(aCase.Text.data(), aCase.Text.size());
    EXPECT_EQ(aCase.Problem, aFinding.Text().ToCString());
  }
}
