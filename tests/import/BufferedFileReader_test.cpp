#include "import/BufferedFileReader.h"
#include "import/ModelFile.h"

#include "support/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include <sys/stat.h>

using ImportTest::TempDir;

namespace
{
  struct LineCase
  {
    const char* Label;
    std::string Bytes;
    std::vector<std::string> Lines;
    int Chunk = 256;
    int MaxLength = 0; // 0: the default limit
  };

  std::ostream& operator<<(std::ostream& theStream, const LineCase& theCase) { return theStream << theCase.Label; }

  std::vector<std::string> readAll(BufferedFileReader& theReader, std::vector<int64_t>* thePositions = nullptr)
  {
    std::vector<std::string> aLines;
    while (theReader.ReadLine())
    {
      aLines.emplace_back(theReader.Line(), size_t(theReader.LineLength()));
      if (thePositions != nullptr)
      {
        thePositions->push_back(theReader.Position());
      }
      if (aLines.size() > 100000)
      {
        break; // a reader that never ends would hang the test
      }
    }
    return aLines;
  }

  class BufferedFileReaderLines : public testing::TestWithParam<LineCase>
  {
  };

  TEST_P(BufferedFileReaderLines, ReturnsLines)
  {
    const LineCase& aCase = GetParam();
    TempDir aDir;
    const std::string aPath = aDir.Write("lines.txt", aCase.Bytes);
    BufferedFileReader aReader(aPath.c_str(), aCase.Chunk);
    ASSERT_NE(nullptr, aReader.File());
    EXPECT_EQ(int64_t(aCase.Bytes.size()), aReader.Size());
    if (aCase.MaxLength > 0)
    {
      aReader.SetMaxLineLength(aCase.MaxLength);
    }
    std::vector<int64_t> aPositions;
    const std::vector<std::string> aLines = readAll(aReader, &aPositions);
    EXPECT_EQ(aCase.Lines, aLines);
    // The text is NUL-terminated after its last byte.
    EXPECT_FALSE(aReader.ReadLine());
    EXPECT_FALSE(aReader.ReadLine());
    EXPECT_EQ(int64_t(aCase.Bytes.size()), aReader.Position());
    for (size_t anIndex = 1; anIndex < aPositions.size(); ++anIndex)
    {
      EXPECT_LT(aPositions[anIndex - 1], aPositions[anIndex]);
    }
  }

  std::string repeat(const std::string& theText, int theCount)
  {
    std::string aResult;
    for (int anIndex = 0; anIndex < theCount; ++anIndex)
    {
      aResult += theText;
    }
    return aResult;
  }

  INSTANTIATE_TEST_SUITE_P(
    Cases, BufferedFileReaderLines,
    testing::Values(
      LineCase{"crlf_without_final_line_end", "a\r\nb", {"a\r\n", "b"}},
      LineCase{"lf", "v 1 2 3\nf 1 2 3\n", {"v 1 2 3\n", "f 1 2 3\n"}},
      LineCase{"empty_lines", "\n\r\n\n", {"\n", "\r\n", "\n"}}, LineCase{"empty_file", "", {}},
      LineCase{"continuation", "x \\\ny\n", {"x  y\n"}},
      LineCase{"continuation_crlf", "a\\\r\nb\r\nc\r\n", {"a b\r\n", "c\r\n"}},
      LineCase{"continuation_chain", "f 1\\\n 2\\\n 3\nv\n", {"f 1  2  3\n", "v\n"}},
      LineCase{"backslash_then_blank_is_text", "a\\ \nb\n", {"a\\ \n", "b\n"}},
      LineCase{"comment_never_joined", "#c \\\nz\n", {"#c \\\n", "z\n"}},
      LineCase{"comment_piece_after_join", "a\\\n#c\\\nd\n", {"a #c\\\n", "d\n"}},
      LineCase{"last_line_continued_at_eof", "a\nlast \\", {"a\n", "last  "}},
      LineCase{"last_line_continued_then_lf", "a\nb\\\n", {"a\n", "b "}},
      LineCase{"nul_bytes_kept", std::string("a\0b\nc\n", 6), {std::string("a\0b\n", 4), "c\n"}},
      LineCase{"long_line_whole", repeat("x", 300) + "\nend\n", {repeat("x", 300) + "\n", "end\n"}},
      LineCase{"joins_over_many_chunks",
               repeat(repeat("y", 40) + "\\\n", 20) + "end\n",
               {repeat(repeat("y", 40) + " ", 20) + "end\n"},
               16},
      LineCase{"over_limit_in_pieces", "0123456789abcdefghij\nk\n", {"0123456789", "abcdefghij", "\n", "k\n"}, 16, 10},
      LineCase{"joins_over_limit_in_pieces", "aaaa\\\nbbbb\\\ncccc\n", {"aaaa bbbb cc", "cc\n"}, 16, 12},
      LineCase{"binary_without_line_end",
               repeat("\x01\x02\x03\x04", 1000),
               {repeat("\x01\x02\x03\x04", 500), repeat("\x01\x02\x03\x04", 500)},
               256,
               2000}),
    [](const testing::TestParamInfo<LineCase>& theInfo) { return std::string(theInfo.param.Label); });

  TEST(BufferedFileReaderTest, LongLinesGrowTheBufferOnlyAsNeeded)
  {
    TempDir aDir;
    const std::string aLine(100000, 'z');
    const std::string aPath = aDir.Write("long.obj", "v 1\n" + aLine + "\nv 2\n");
    BufferedFileReader aReader(aPath.c_str(), 256);
    EXPECT_EQ(256, aReader.Capacity());
    ASSERT_TRUE(aReader.ReadLine());
    EXPECT_STREQ("v 1\n", aReader.Line());
    EXPECT_EQ(256, aReader.Capacity());
    ASSERT_TRUE(aReader.ReadLine());
    EXPECT_EQ(aLine + "\n", std::string(aReader.Line()));
    EXPECT_GT(aReader.Capacity(), int(aLine.size()));
    EXPECT_EQ(0, aReader.Capacity() % 256);
    ASSERT_TRUE(aReader.ReadLine());
    EXPECT_STREQ("v 2\n", aReader.Line());
    EXPECT_EQ(aReader.Size(), aReader.Position());
  }

  TEST(BufferedFileReaderTest, OpensUtf8PathsAndKeepsTheFileForBinaryReaders)
  {
    TempDir aDir;
    const std::string aPath = aDir.Write("mod\xC3\xA8le_\xE6\xA8\xA1\xE5\x9E\x8B.stl", "solid x\nendsolid x\n");
    BufferedFileReader aReader(aPath.c_str());
    ASSERT_NE(nullptr, aReader.File());
    EXPECT_EQ(19, aReader.Size());
    EXPECT_STREQ(aPath.c_str(), aReader.Path().ToCString());
    // The file is positioned at its start for readers that parse it themselves.
    char aHead[5] = {};
    ASSERT_EQ(5u, fread(aHead, 1, 5, aReader.File()));
    EXPECT_EQ(std::string("solid"), std::string(aHead, 5));
  }

  TEST(BufferedFileReaderTest, UnopenablePathsGiveNoFile)
  {
    TempDir aDir;
    const std::string aFifo = aDir / "pipe.obj";
    ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
    const std::string aFolder = aDir.MakeDir("folder.obj");
    const std::string aMissing = aDir / "missing.obj";
    const std::string aLocked = aDir.Write("locked.obj", "v 1 2 3\n");
    ::chmod(aLocked.c_str(), 0);
    const bool isRoot = ::geteuid() == 0; // root reads whatever the mode says

    for (const std::string& aPath : {aMissing, aFolder, aFifo, aLocked, std::string()})
    {
      if (aPath == aLocked && isRoot)
      {
        continue;
      }
      // A FIFO without writer must not block the caller.
      auto aResult = std::async(std::launch::async,
                                [&aPath]
                                {
                                  BufferedFileReader aReader(aPath.c_str());
                                  return aReader.File() == nullptr && aReader.Size() == 0 && !aReader.ReadLine()
                                         && aReader.Position() == 0;
                                });
      ASSERT_EQ(std::future_status::ready, aResult.wait_for(std::chrono::seconds(10))) << aPath;
      EXPECT_TRUE(aResult.get()) << aPath;
    }
    EXPECT_EQ(nullptr, ModelFile::OpenFile(aFolder.c_str()));
  }
} // namespace
