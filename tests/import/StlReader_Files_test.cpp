// Each kind of STL file, sound or damaged, read or refused with its message.

#include "import/mesh/StlReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/StlFixture.h"
#include "support/StlReaderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace StlReaderFixture;
using ImportTest::Metadata;
using ImportTest::ScopedRecorder;
using StlFixture::Triangle;

namespace
{
  std::string replaceAll(std::string theText, const std::string& theFrom, const std::string& theTo)
  {
    for (size_t aPos = theText.find(theFrom); aPos != std::string::npos;
         aPos = theText.find(theFrom, aPos + theTo.size()))
    {
      theText.replace(aPos, theFrom.size(), theTo);
    }
    return theText;
  }

  // Coordinates whose float bytes are all at most 126 (0, 2, 0.5): a binary
  // file of such facets looks like text to the byte probe.
  const std::vector<Triangle> THE_SMALL = {Triangle{{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}},
                                           Triangle{{{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}}};

  enum class Source
  {
    Bytes,
    Missing,
    Folder,
    Fifo
  };

  struct ReadCase
  {
    const char* Name;
    std::string Bytes;
    bool Ok;
    //! Expected message of that gravity; %PATH% stands for the file path. An
    //! empty text means that neither a failure nor a warning is sent.
    Message_Gravity Gravity;
    std::string Message;
    bool IsExact;              //!< else the message only has to contain the text
    std::vector<int> Elements; //!< per result face, in order
    int Nodes;                 //!< all faces together; -1: not checked
    std::string Comments;
    Source From = Source::Bytes;
  };

  std::string binaryWithHeader(const std::string& theHeader, int theDeclared = -1)
  {
    return StlFixture::Binary(theHeader, StlFixture::Strip(2), theDeclared);
  }

  //! Binary records of noise: every float finite and below 1e30 (so that
  //! none is dropped as unsound), with exponents spread from 1e-38 to 1e30,
  //! as the bytes of an image or of compressed data read.
  std::string noiseRecords(int theNbRecords)
  {
    std::string aBytes;
    uint32_t aState = 12345u;
    for (int aRecord = 0; aRecord < theNbRecords; ++aRecord)
    {
      for (int aFloat = 0; aFloat < 12; ++aFloat)
      {
        aState = aState * 1664525u + 1013904223u;
        const uint32_t anExponent = 1u + (aState >> 8) % 226u;
        const uint32_t aBits = (aState & 0x80000000u) | (anExponent << 23) | ((aState * 2654435761u) >> 9);
        for (int aByte = 0; aByte < 4; ++aByte)
        {
          aBytes.push_back(char((aBits >> (8 * aByte)) & 0xFFu));
        }
      }
      aBytes.append(2, '\0');
    }
    return aBytes;
  }

  //! A header of theText padded with NULs, then theCount.
  std::string binaryHeader(const std::string& theText, uint32_t theCount)
  {
    std::string aHeader = theText + std::string(80 - theText.size(), '\0');
    for (int aByte = 0; aByte < 4; ++aByte)
    {
      aHeader.push_back(char((theCount >> (8 * aByte)) & 0xFFu));
    }
    return aHeader;
  }

  std::string textFacets(int theCount)
  {
    std::string aText;
    for (const Triangle& aTri : StlFixture::Strip(theCount))
      aText += StlFixture::TextFacet(aTri);
    return aText;
  }

  const float THE_NAN = std::numeric_limits<float>::quiet_NaN();
  const float THE_INF = std::numeric_limits<float>::infinity();
  const std::string THE_CORRUPTED = "File is corrupted or not in STL format!\n";
  const std::string THE_FACET = "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n";
  const std::string THE_80 = std::string(40, 'A') + std::string(40, 'z');

  std::vector<ReadCase> readCases()
  {
    const Message_Gravity F = Message_Fail, W = Message_Warning;
    // Trailing blanks make the short files longer than a binary header.
    const std::string aSolid = "solid part" + std::string(80, ' ') + "\n";
    return {
      {"missing file", "", false, F, "File '%PATH%' is not found!", true, {}, -1, "<missing>", Source::Missing},
      {"folder", "", false, F, "File '%PATH%' is not found!", true, {}, -1, "<missing>", Source::Folder},
      {"fifo", "", false, F, "File '%PATH%' is not found!", true, {}, -1, "<missing>", Source::Fifo},
      {"empty file", "", false, F, "File '%PATH%' is empty!", true, {}, -1, "<missing>"},
      {"50 bytes",
       std::string(50, 'x'),
       false,
       F,
       "File '%PATH%' is not in STL format - header is missing!",
       true,
       {},
       -1,
       "<missing>"},
      {"84-byte binary",
       StlFixture::Binary("exporter", {}),
       false,
       F,
       "File '%PATH%' is corrupted or not in STL format!",
       true,
       {},
       -1,
       "<missing>"},
      {"text without solid",
       "hello" + std::string(80, ' ') + "\nfacet\n",
       false,
       F,
       "File '%PATH%' is corrupted or not in STL format!",
       true,
       {},
       -1,
       "<missing>"},
      {"mixed-case Solid",
       "Solid a\n" + textFacets(1) + "endsolid\n",
       false,
       F,
       "File '%PATH%' is corrupted or not in STL format!",
       true,
       {},
       -1,
       "<missing>"},
      {"binary header only with high bytes",
       StlFixture::Binary("x", {}, 5) + std::string(10, '\xff'),
       false,
       F,
       "Corrupted binary STL file!",
       true,
       {},
       -1,
       "x"},
      // The probe finds only text-like bytes; the exact size tells binary.
      {"binary with small coordinates",
       StlFixture::Binary("made by a tool", THE_SMALL),
       true,
       F,
       "",
       true,
       {2},
       4,
       "made by a tool"},
      {"binary with small coordinates and a solid header",
       StlFixture::Binary("solid part", THE_SMALL),
       true,
       F,
       "",
       true,
       {2},
       4,
       "solid part"},
      {"binary with small coordinates, size off, solid header",
       StlFixture::Binary("solid part", THE_SMALL) + "!",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting FACET at element 0",
       true,
       {},
       -1,
       " part"},
      {"binary declaring fewer records",
       StlFixture::Binary("b", StlFixture::Strip(12), 10),
       true,
       W,
       "Binary STL file defines less triangles (10) than can be read (12) - probably corrupted file",
       true,
       {12},
       14,
       "b"},
      {"binary declaring more records",
       StlFixture::Binary("b", StlFixture::Strip(10), 12),
       true,
       W,
       "Binary STL file defines more triangles (12) than can be read (10) - probably corrupted file",
       true,
       {10},
       12,
       "b"},
      // A file cut inside a record keeps its whole records.
      {"binary cut inside a record",
       StlFixture::Binary("cut", StlFixture::Strip(40)).substr(0, 84 + 25 * 50 + 17),
       true,
       W,
       "Binary STL file defines more triangles (40) than can be read (25) - probably corrupted file",
       true,
       {25},
       27,
       "cut"},
      // Another kind of file named .stl: refused by its signature, or by a
      // count that disagrees with the size over records of noise.
      {"PNG image",
       std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + noiseRecords(114).substr(0, 5681),
       false,
       F,
       "File '%PATH%' is corrupted or not in STL format!",
       true,
       {},
       -1,
       "<missing>"},
      {"noise whose count disagrees with the size",
       binaryHeader("noise", 1062913075u) + noiseRecords(112) + std::string(29, '\x55'),
       false,
       F,
       "File '%PATH%' is corrupted or not in STL format!",
       true,
       {},
       -1,
       "noise"},
      {"binary partial last record",
       StlFixture::Binary("b", StlFixture::Strip(10)) + std::string(30, '\x7f'),
       true,
       F,
       "",
       true,
       {10},
       12,
       "b"},
      // 80 header characters without NUL: the count bytes are not text.
      {"binary header without NUL", binaryWithHeader(THE_80), true, F, "", true, {2}, 4, THE_80},
      {"binary header with line end", binaryWithHeader("name \r\nmore"), true, F, "", true, {2}, 4, "name"},
      {"binary with NaN and infinity",
       StlFixture::Binary("b", {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                Triangle{{{THE_NAN, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                Triangle{{{0, 0, 0}, {1, -THE_INF, 0}, {0, 1, 0}}}}),
       true,
       W,
       "2 invalid elements have been skipped in STL file!",
       true,
       {1},
       3,
       "b"},
      {"text", StlFixture::Text("part ", StlFixture::Strip(2)), true, F, "", true, {2}, 4, " part"},
      {"text in upper case",
       "SOLID\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\nVERTEX 0 1 0\nENDLOOP\nENDFACET\nENDSOLID\n",
       true,
       F,
       "",
       true,
       {1},
       3,
       "<missing>"},
      {"text with CR LF and tabs",
       "solid\tcr \r\n\tfacet normal 0 0 1\r\n outer loop\r\n vertex 0 0 0\r\n vertex 1 0 0\r\n"
       " vertex\t0\t1\t0\r\n endloop\r\n endfacet\r\nendsolid\r\n",
       true,
       F,
       "",
       true,
       {1},
       3,
       "\tcr"},
      {"text with junk",
       aSolid + "junk line\n",
       false,
       F,
       THE_CORRUPTED + "FACET is expected but found 'junk line\n'",
       true,
       {},
       -1,
       " part"},
      {"text Facet",
       aSolid + "  Facet normal 0 0 1\n",
       false,
       F,
       THE_CORRUPTED + "FACET is expected but found 'Facet normal 0 0 1\n'",
       true,
       {},
       -1,
       " part"},
      {"text without endsolid",
       aSolid + textFacets(2),
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting FACET at element 2",
       true,
       {2},
       4,
       " part"},
      // A failed read is a failure however many triangles it got: the driver keeps none.
      {"text without endsolid, 150 facets",
       aSolid + textFacets(150),
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting FACET at element 150",
       true,
       {150},
       152,
       " part"},
      {"text without outer loop",
       aSolid + "facet normal 0 0 1\nvertex 0 0 0\n",
       false,
       F,
       THE_CORRUPTED + "OUTER LOOP is expected but found 'vertex 0 0 0\n'",
       true,
       {},
       -1,
       " part"},
      {"text ending after facet",
       aSolid + "facet normal 0 0 1\n",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting OUTER LOOP at element 0",
       true,
       {},
       -1,
       " part"},
      {"text with a fourth vertex",
       aSolid + THE_FACET + "vertex 0 1 0\n  vertex 0 0 5\nendloop\nendfacet\nendsolid\n",
       false,
       F,
       THE_CORRUPTED + "ENDLOOP is expected but found 'vertex 0 0 5\n'",
       true,
       {1},
       3,
       " part"},
      {"text ending before endloop",
       aSolid + THE_FACET + "vertex 0 1 0\n",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting ENDLOOP at element 1",
       true,
       {1},
       3,
       " part"},
      {"text ending before endfacet",
       aSolid + THE_FACET + "vertex 0 1 0\nendloop\n",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file at element 1",
       true,
       {1},
       3,
       " part"},
      {"text with wrong endfacet",
       aSolid + THE_FACET + "vertex 0 1 0\nendloop\nend\n",
       false,
       F,
       THE_CORRUPTED + "ENDFACET is expected but found 'end\n'",
       true,
       {1},
       3,
       " part"},
      {"text with outer loop in place of a vertex",
       aSolid + THE_FACET + "outer loop\n",
       false,
       F,
       THE_CORRUPTED + "VERTEX is expected but found 'outer loop\n'",
       true,
       {},
       -1,
       " part"},
      {"text vertex with two numbers",
       aSolid + THE_FACET + "vertex 0 1\nendloop\nendfacet\nendsolid\n",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting VERTEX at element 0",
       true,
       {},
       -1,
       " part"},
      // The previous line leaves " 1 0" behind the NUL of the last line.
      {"text ending with the keyword vertex",
       aSolid + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 0 1 0\nvertex",
       false,
       F,
       THE_CORRUPTED + "Unexpected end of file while expecting VERTEX at element 0",
       true,
       {},
       -1,
       " part"},
      {"text with a two-vertex facet",
       aSolid + textFacets(1) + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n"
         + textFacets(1) + "endsolid\n",
       true,
       W,
       "1 invalid elements have been skipped in STL file!",
       true,
       {2},
       3,
       " part"},
      {"text with NaN and out-of-range numbers",
       aSolid + textFacets(1)
         + "facet normal 0 0 1\nouter loop\nvertex nan 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
         + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 1e39 0\nvertex 0 1 0\nendloop\nendfacet\n"
         + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 -inf\nendloop\nendfacet\nendsolid\n",
       true,
       W,
       "3 invalid elements have been skipped in STL file!",
       true,
       {1},
       3,
       " part"},
      {"text with a line over the buffer",
       aSolid + "facet normal 0 0 1" + std::string(5000, 'x') + "\nouter loop\n",
       false,
       F,
       THE_CORRUPTED + "OUTER LOOP is expected but found 'xxxxxxxx",
       false,
       {},
       -1,
       " part"},
      {"text with two solids",
       StlFixture::Text("one", StlFixture::Strip(1)) + StlFixture::Text("two", StlFixture::Strip(2)),
       true,
       W,
       "Non-standard STL file defines more then one SOLID item!",
       true,
       {1, 2},
       7,
       " one"},
      {"text with an empty solid",
       StlFixture::Text("one", StlFixture::Strip(1)) + "solid empty\nendsolid\n",
       true,
       W,
       "Non-standard STL file defines more then one SOLID item!",
       true,
       {1},
       3,
       " one"},
      {"text with junk after endsolid",
       StlFixture::Text("one", StlFixture::Strip(2)) + "\n  something else\nsolid x\n",
       true,
       F,
       "",
       true,
       {2},
       4,
       " one"},
      // Zero of either sign is one position.
      {"text with signed zeros",
       aSolid
         + "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
           "facet normal 0 0 1\nouter loop\nvertex -0 -0 0\nvertex 0 -1 -0\nvertex 1 0 "
           "0\nendloop\nendfacet\nendsolid\n",
       true,
       F,
       "",
       true,
       {2},
       4,
       " part"},
    };
  }
}

TEST_F(StlReaderTest, ReadsOrRejectsEachFile)
{
  for (const ReadCase& aCase : readCases())
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    std::string aPath = myDir / "model.stl";
    if (aCase.From == Source::Bytes)
    {
      aPath = myDir.Write("model.stl", aCase.Bytes);
    }
    else if (aCase.From == Source::Folder)
    {
      aPath = myDir.MakeDir("folder.stl");
    }
    else if (aCase.From == Source::Fifo)
    {
      aPath = myDir / "pipe.stl";
      ASSERT_TRUE(std::filesystem::is_fifo(aPath) || ::mkfifo(aPath.c_str(), 0600) == 0);
    }
    else
    {
      std::filesystem::remove(aPath);
    }

    // A FIFO without writer would block an open() for good.
    StlRead aRead;
    EXPECT_TRUE(ImportTest::RunsWithoutBlocking([&] { aRead = readPath(aPath); }, aPath)) << "the read blocked";
    EXPECT_EQ(aRead.Ok, aCase.Ok) << myLog->Dump();
    const std::string aMessage = replaceAll(aCase.Message, "%PATH%", aPath);
    if (aMessage.empty())
    {
      EXPECT_EQ(myLog->Count(Message_Fail) + myLog->Count(Message_Warning), 0) << myLog->Dump();
    }
    else if (aCase.IsExact)
    {
      EXPECT_TRUE(myLog->Has(aCase.Gravity, aMessage)) << aMessage << "\nsent:\n" << myLog->Dump();
    }
    else
    {
      EXPECT_TRUE(myLog->HasSubstring(aCase.Gravity, aMessage)) << aMessage << "\nsent:\n" << myLog->Dump();
    }
    EXPECT_EQ(aRead.ElementsPerFace(), aCase.Elements);
    if (aCase.Nodes >= 0)
    {
      EXPECT_EQ(aRead.NbNodes(), aCase.Nodes);
    }
    EXPECT_EQ(Metadata(aRead.Doc, "Comments"), aCase.Comments);
    expectConsistent(aRead);
  }
}
