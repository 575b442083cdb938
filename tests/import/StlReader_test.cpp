#include "import/mesh/StlReader.h"

#include "import/UnitsTools.h"
#include "mesh/MeshData_Data.h"
#include "support/ImportTestSupport.h"
#include "support/StlFixture.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <Poly_Triangulation.hxx>
#include <RWStl.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TopoDS.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <sys/stat.h>

using ImportTest::Metadata;
using ImportTest::ScopedRecorder;
using StlFixture::Triangle;

namespace
{
  //! What one read produced.
  struct StlRead
  {
    bool Ok = false;
    std::string Path;
    Handle(StlReader) Reader;
    Handle(CadDocument) Doc;
    std::vector<Handle(MeshData_Data)> Meshes; //!< one per result face, in order

    int NbNodes() const
    {
      int aNb = 0;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aNb += aMesh->Nodes.Length();
      return aNb;
    }

    std::vector<int> ElementsPerFace() const
    {
      std::vector<int> aRes;
      for (const Handle(MeshData_Data)& aMesh : Meshes)
        aRes.push_back(aMesh->Elements.Length());
      return aRes;
    }
  };

  //! Every element of every mesh names three distinct-index slots within its nodes.
  void expectConsistent(const StlRead& theRead)
  {
    for (const Handle(MeshData_Data)& aMesh : theRead.Meshes)
    {
      for (int anIter = 0; anIter < aMesh->Elements.Length(); ++anIter)
      {
        const MeshData_Data::Vec4i& anElem = aMesh->Elements.Value(anIter);
        EXPECT_EQ(anElem[3], -1);
        for (int aCorner = 0; aCorner < 3; ++aCorner)
        {
          EXPECT_TRUE(anElem[aCorner] >= 0 && anElem[aCorner] < aMesh->Nodes.Length()) << "element " << anIter;
        }
      }
      for (int anIter = 0; anIter < aMesh->Nodes.Length(); ++anIter)
      {
        const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(anIter);
        EXPECT_TRUE(std::isfinite(aNode.x()) && std::isfinite(aNode.y()) && std::isfinite(aNode.z()));
      }
    }
  }

  std::string replaceAll(std::string theText, const std::string& theFrom, const std::string& theTo)
  {
    for (size_t aPos = theText.find(theFrom); aPos != std::string::npos;
         aPos = theText.find(theFrom, aPos + theTo.size()))
    {
      theText.replace(aPos, theFrom.size(), theTo);
    }
    return theText;
  }

  //! Two triangles sharing the edge (0,0,0)-(1,0,0) with a fold of theDegrees between their planes.
  std::vector<Triangle> fold(double theDegrees)
  {
    const double anAngle = theDegrees * M_PI / 180.0;
    return {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
            Triangle{{{1, 0, 0}, {0, 0, 0}, {0, float(-std::cos(anAngle)), float(std::sin(anAngle))}}}};
  }

  class StlReaderTest : public ::testing::Test
  {
  protected:
    static void SetUpTestSuite()
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      StlReader::StaticInit();
    }

    void SetUp() override
    {
      mySavedAngle = Interface_Static::CVal("read.stl.smoothangle2");
      mySavedStlUnit = Interface_Static::CVal("read.stl.unit");
      mySavedSystemUnit = Interface_Static::CVal("xstep.cascade.unit");
      Interface_Static::SetCVal("read.stl.smoothangle2", "45");
      Interface_Static::SetCVal("read.stl.unit", "MM");
      Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    }

    void TearDown() override
    {
      Interface_Static::SetCVal("read.stl.smoothangle2", mySavedAngle.ToCString());
      Interface_Static::SetCVal("read.stl.unit", mySavedStlUnit.ToCString());
      Interface_Static::SetCVal("xstep.cascade.unit", mySavedSystemUnit.ToCString());
    }

    static StlRead readPath(const std::string& thePath, int theBudget = -1,
                            const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollSeconds = 1.0)
    {
      StlRead aRes;
      aRes.Path = thePath;
      aRes.Doc = ImportTest::NewDocument();
      aRes.Reader = new StlReader(aRes.Doc, theBudget, FileFormat::STL);
      aRes.Reader->SetUserBreakPollInterval(thePollSeconds);
      aRes.Ok = aRes.Reader->Perform(thePath.c_str(), theProgress);
      for (NCollection_Sequence<TopoDS_Shape>::Iterator anIter(aRes.Reader->ResultShapes()); anIter.More();
           anIter.Next())
      {
        TopLoc_Location aLoc;
        const Handle(MeshData_Data) aMesh =
          Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(anIter.Value()), aLoc));
        EXPECT_FALSE(aMesh.IsNull());
        if (!aMesh.IsNull())
          aRes.Meshes.push_back(aMesh);
      }
      return aRes;
    }

    StlRead readBytes(const std::string& theBytes, int theBudget = -1,
                      const Handle(Message_ProgressIndicator)& theProgress = nullptr, double thePollSeconds = 1.0)
    {
      return readPath(myDir.Write("model.stl", theBytes), theBudget, theProgress, thePollSeconds);
    }

    ImportTest::TempDir myDir;
    ScopedRecorder myLog;
    TCollection_AsciiString mySavedAngle;
    TCollection_AsciiString mySavedStlUnit;
    TCollection_AsciiString mySavedSystemUnit;
  };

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

TEST_F(StlReaderTest, TwoSolidsBecomeFacesInFileOrder)
{
  const std::string aBytes = StlFixture::Text("one", {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}})
                             + StlFixture::Text("two", {Triangle{{{5, 0, 0}, {6, 0, 0}, {5, 1, 0}}}});
  const StlRead aRead = readBytes(aBytes);
  ASSERT_TRUE(aRead.Ok) << myLog->Dump();
  ASSERT_EQ(aRead.Meshes.size(), 2u);
  EXPECT_EQ(aRead.Meshes[0]->Nodes.Value(0), MeshData_Data::Vec3f(0, 0, 0));
  EXPECT_EQ(aRead.Meshes[1]->Nodes.Value(0), MeshData_Data::Vec3f(5, 0, 0));
  EXPECT_EQ(myLog->Count(Message_Warning), 1) << myLog->Dump();

  // Each solid is a top-level part of the document.
  TDF_LabelSequence aFree;
  aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
  EXPECT_EQ(aFree.Length(), 2);
  EXPECT_EQ(Metadata(aRead.Doc, "Overall elements number"), "2");
}

TEST_F(StlReaderTest, SmoothAngleOptionChoosesTheMerging)
{
  // A fold of 30 degrees: cos 30 = 0.866 merges at "45" and wider, not at "20".
  const std::string aText = StlFixture::Text("fold", fold(30.0));
  const std::string aBinary = StlFixture::Binary("fold", fold(30.0));
  struct ModeCase
  {
    const char* Text;
    int Value; //!< set with SetIVal when Text is null
    MeshData_MergeSmoothAngle Mode;
    int Nodes;
  };
  const ModeCase aCases[] = {
    {"0", 0, MeshData_MergeSmoothAngle_0, 6},
    {"20", 0, MeshData_MergeSmoothAngle_20, 6},
    {"45", 0, MeshData_MergeSmoothAngle_45, 4},
    {"60", 0, MeshData_MergeSmoothAngle_60, 4},
    {"90", 0, MeshData_MergeSmoothAngle_90, 4},
    // Interface_Static accepts any integer; the reader keeps its default.
    {nullptr, 7, MeshData_MergeSmoothAngle_45, 4},
  };
  for (const ModeCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Text != nullptr ? aCase.Text : "SetIVal 7");
    if (aCase.Text != nullptr)
    {
      ASSERT_TRUE(Interface_Static::SetCVal("read.stl.smoothangle2", aCase.Text));
    }
    else
    {
      ASSERT_TRUE(Interface_Static::SetIVal("read.stl.smoothangle2", aCase.Value));
    }
    for (const std::string* aBytes : {&aText, &aBinary})
    {
      const StlRead aRead = readBytes(*aBytes);
      ASSERT_TRUE(aRead.Ok) << myLog->Dump();
      EXPECT_EQ(aRead.Reader->SmoothAngleMode(), aCase.Mode);
      EXPECT_EQ(aRead.NbNodes(), aCase.Nodes);
      EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{2});
    }
  }
  Interface_Static::SetCVal("read.stl.smoothangle2", "0");
  const StlRead aFlat = readBytes(StlFixture::Text("flat", fold(0.0)));
  EXPECT_EQ(aFlat.NbNodes(), 6) << "mode 0 never merges";
}

TEST_F(StlReaderTest, ScalesFromTheFileUnit)
{
  Interface_Static::SetCVal("read.stl.unit", "INCH");
  const std::vector<Triangle> aTris = {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}}}};
  for (const std::string& aBytes : {StlFixture::Text("inch", aTris), StlFixture::Binary("inch", aTris)})
  {
    const StlRead aRead = readBytes(aBytes);
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    ASSERT_EQ(aRead.Meshes.size(), 1u);
    EXPECT_DOUBLE_EQ(aRead.Reader->ScaleFactor(), 25.4);
    EXPECT_FLOAT_EQ(aRead.Meshes[0]->Nodes.Value(1).x(), 25.4f);
    EXPECT_FLOAT_EQ(aRead.Meshes[0]->Nodes.Value(2).y(), 50.8f);
  }
}

TEST_F(StlReaderTest, OutOfRangeOnceScaledIsSkipped)
{
  // 1e38 fits a float, but not once turned from metres into millimetres.
  Interface_Static::SetCVal("read.stl.unit", "M");
  const std::vector<Triangle> aTris = {Triangle{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                                       Triangle{{{0, 0, 0}, {1e38f, 0, 0}, {0, 1, 0}}}};
  const StlRead aRead = readBytes(StlFixture::Binary("m", aTris));
  EXPECT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{1});
  EXPECT_TRUE(myLog->Has(Message_Warning, "1 invalid elements have been skipped in STL file!")) << myLog->Dump();
  expectConsistent(aRead);
}

TEST_F(StlReaderTest, MemoryBudgetTruncatesTheMesh)
{
  // Mode 0: 4 items of 120 bytes per triangle; 1 MiB holds 2185 triangles.
  Interface_Static::SetCVal("read.stl.smoothangle2", "0");
  const std::vector<Triangle> aTris = StlFixture::Strip(3000);
  struct BudgetCase
  {
    const char* Name;
    std::string Bytes;
    int Expected; //!< element count in the message
  };
  const BudgetCase aCases[] = {{"binary", StlFixture::Binary("big", aTris), 3000},
                               {"text", StlFixture::Text("big", aTris), 2185}};
  for (const BudgetCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    myLog->Clear();
    const StlRead aRead = readBytes(aCase.Bytes, 1);
    EXPECT_TRUE(aRead.Ok) << "more than 100 triangles were read";
    EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{2185});
    EXPECT_TRUE(myLog->Has(Message_Fail, "STL file contains more than " + std::to_string(aCase.Expected)
                                           + " elements and 6555 vertices\nwhich does not fit into 1 MiB limit."
                                             "\nMesh data will be truncated!"))
      << myLog->Dump();
    EXPECT_EQ(Metadata(aRead.Doc, "Overall elements number"), "2185");
  }
}

TEST_F(StlReaderTest, UserBreakEndsTheReadWithNothingAdded)
{
  const std::vector<Triangle> aTris = StlFixture::Strip(5000);
  struct BreakCase
  {
    const char* Name;
    std::string Bytes;
  };
  const BreakCase aCases[] = {{"binary", StlFixture::Binary("big", aTris)}, {"text", StlFixture::Text("big", aTris)}};
  for (const BreakCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    aProgress->ToBreak = true;
    // Look at the break at every text facet rather than once a second.
    const StlRead aRead = readBytes(aCase.Bytes, -1, aProgress, 0.0);
    EXPECT_FALSE(aRead.Ok);
    TDF_LabelSequence aFree;
    aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
    EXPECT_EQ(aFree.Length(), 0);
    EXPECT_EQ(Metadata(aRead.Doc, "Overall nodes number"), "<missing>");
    int aNbRead = 0;
    for (int aNb : aRead.ElementsPerFace())
      aNbRead += aNb;
    EXPECT_LT(aNbRead, 5000) << "the read went on after the break";
  }
}

TEST_F(StlReaderTest, BinaryProgressAdvancesWhileReading)
{
  Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  const StlRead aRead = readBytes(StlFixture::Binary("big", StlFixture::Strip(5000)), -1, aProgress);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.ElementsPerFace(), std::vector<int>{5000});
  EXPECT_GE(aProgress->NbShows.load(), 2);
  EXPECT_GT(aProgress->GetPosition(), 0.0);
}

// Every STL file of the installed sample packages, beside OCCT's reader.
namespace
{
  const char* const THE_SAMPLE_FOLDERS[] = {"/usr/share/opencascade/data/stl", "/usr/share/assimp/models/STL"};

  bool isCi()
  {
    const char* aCi = std::getenv("CI");
    return aCi != nullptr && std::string(aCi) == "true";
  }

  //! Facets of the file: records of a binary file, "facet" lines of a text one.
  long long countFacets(const std::string& thePath, bool& theIsText)
  {
    const std::string aBytes = ImportTest::ReadFile(thePath);
    theIsText = aBytes.compare(0, 5, "solid") == 0
                && std::none_of(aBytes.begin() + std::min<size_t>(84, aBytes.size()),
                                aBytes.begin() + std::min<size_t>(212, aBytes.size()),
                                [](char theChar) { return static_cast<unsigned char>(theChar) > 126; });
    if (!theIsText)
    {
      return (long long)(aBytes.size() - 84) / 50;
    }
    long long aCount = 0;
    std::istringstream aStream(aBytes);
    for (std::string aLine; std::getline(aStream, aLine);)
    {
      const size_t aStart = aLine.find_first_not_of(" \t\r");
      aCount += aStart != std::string::npos && aLine.compare(aStart, 5, "facet") == 0 ? 1 : 0;
    }
    return aCount;
  }
}

TEST_F(StlReaderTest, SampleFilesMatchOcctReader)
{
  std::vector<std::string> aFiles;
  for (const char* aFolder : THE_SAMPLE_FOLDERS)
  {
    if (!std::filesystem::is_directory(aFolder))
    {
      if (isCi())
      {
        ADD_FAILURE() << "sample folder " << aFolder << " is missing";
      }
      continue;
    }
    for (const auto& anEntry : std::filesystem::directory_iterator(aFolder))
    {
      if (anEntry.is_regular_file())
      {
        aFiles.push_back(anEntry.path().string());
      }
    }
  }
  for (const char* aKnown : {"/usr/share/opencascade/data/stl/head.stl", "/usr/share/opencascade/data/stl/bearing.stl",
                             "/usr/share/assimp/models/STL/triangle_with_two_solids.stl",
                             "/usr/share/assimp/models/STL/Wuson.stl", "/usr/share/assimp/models/STL/formatDetection"})
  {
    if (std::find(aFiles.begin(), aFiles.end(), aKnown) == aFiles.end())
    {
      if (isCi())
      {
        ADD_FAILURE() << aKnown << " is missing";
      }
      else
      {
        GTEST_SKIP() << aKnown << " is missing: install occt-misc and assimp-testmodels";
      }
    }
  }
  std::sort(aFiles.begin(), aFiles.end());

  // Node totals known for two files.
  const std::map<std::string, int> aKnownNodes = {{"head.stl", 64215}, {"bearing.stl", 12405}};
  Interface_Static::SetCVal("read.stl.smoothangle2", "90");
  for (const std::string& aPath : aFiles)
  {
    SCOPED_TRACE(aPath);
    myLog->Clear();
    const std::string aName = std::filesystem::path(aPath).filename().string();
    const StlRead aRead = readPath(aPath);
    ASSERT_TRUE(aRead.Ok) << myLog->Dump();
    EXPECT_EQ(myLog->Count(Message_Fail), 0) << myLog->Dump();
    expectConsistent(aRead);
    const std::string aComments = Metadata(aRead.Doc, "Comments");
    EXPECT_TRUE(std::all_of(aComments.begin(), aComments.end(),
                            [](char theChar) { return static_cast<unsigned char>(theChar) <= 126; }))
      << "header bytes beyond its text: " << aComments;

    if (aName == "triangle_with_two_solids.stl")
    {
      EXPECT_EQ(aRead.ElementsPerFace(), (std::vector<int>{1, 1}));
      EXPECT_EQ(aRead.NbNodes(), 6);
      continue;
    }
    bool isText = false;
    const long long aNbFacets = countFacets(aPath, isText);
    int aNbElements = 0, aNbProper = 0;
    for (const Handle(MeshData_Data)& aMesh : aRead.Meshes)
    {
      for (int anIter = 0; anIter < aMesh->Elements.Length(); ++anIter)
      {
        const MeshData_Data::Vec4i& anElem = aMesh->Elements.Value(anIter);
        ++aNbElements;
        aNbProper += anElem[0] != anElem[1] && anElem[1] != anElem[2] && anElem[0] != anElem[2] ? 1 : 0;
      }
    }
    EXPECT_EQ(aNbElements, aNbFacets) << (isText ? "text" : "binary");
    EXPECT_EQ(aRead.Meshes.size(), 1u);

    const Handle(Poly_Triangulation) aPeer = RWStl::ReadFile(aPath.c_str());
    ASSERT_FALSE(aPeer.IsNull());
    EXPECT_EQ(aRead.NbNodes(), aPeer->NbNodes());
    EXPECT_EQ(aNbProper, aPeer->NbTriangles());
    const auto aKnown = aKnownNodes.find(aName);
    if (aKnown != aKnownNodes.end())
    {
      EXPECT_EQ(aRead.NbNodes(), aKnown->second);
    }
  }
}
