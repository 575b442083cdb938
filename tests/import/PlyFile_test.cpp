#include "import/mesh/PlyFile.h"

#include "support/ImportTestSupport.h"
#include "support/PlyFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

using PlyFixture::Format;

namespace
{
  //! Every value a callback received, as text, plus checks that hold for every call.
  struct Recorder
  {
    std::vector<std::string> Calls;
    int StopAfter = -1; //!< result 0 on this call (0-based); -1 never
    bool IndexOutside = false;

    static int OnValue(const PlyFile::Argument& theArg)
    {
      Recorder* aSelf = static_cast<Recorder*>(theArg.UserData);
      if (theArg.ValueIndex >= theArg.Length || theArg.ValueIndex < -1 || theArg.Instance < 0
          || theArg.Instance >= theArg.Elem->Count)
      {
        aSelf->IndexOutside = true;
      }
      std::ostringstream aLine;
      aLine << std::setprecision(17) << theArg.Elem->Name << "." << theArg.Prop->Name << "[" << theArg.Instance << "]"
            << " " << theArg.ValueIndex << "/" << theArg.Length << " = " << theArg.Value << " #" << theArg.IData;
      aSelf->Calls.push_back(aLine.str());
      return aSelf->StopAfter == int(aSelf->Calls.size()) - 1 ? 0 : 1;
    }

    //! Registers every property of every element except the ones named in theSkip.
    void RegisterAll(PlyFile& theFile, const std::string& theSkip = "")
    {
      for (const PlyFile::Element& anElem : theFile.Elements())
      {
        if (anElem.Name == theSkip)
          continue;
        for (const PlyFile::Property& aProp : anElem.Properties)
        {
          theFile.SetReadCallback(anElem.Name.c_str(), aProp.Name.c_str(), &Recorder::OnValue, this, 7);
        }
      }
    }
  };

  //! A mesh touching every value type, lists, and an element nobody listens to.
  std::vector<PlyFixture::Element> sampleMesh()
  {
    PlyFixture::Element aVert{
      "vertex",
      {"float x", "float y", "float z", "uchar red", "double q", "short s", "uint16 u", "int8 c"},
      {{0, 0, 0, 255, 0.125, -300, 65535, -128},
       {1.5, 0, -2.25, 0, 1e300, 32767, 0, 127},
       {0, 3, 0.5, 17, -4.5, -32768, 7, 0}}};
    PlyFixture::Element anEdge{"edge", {"int vertex1", "uint vertex2"}, {{0, 1}, {2, 4294967295.0}}};
    PlyFixture::Element aFace{"face",
                              {"list uchar int vertex_indices", "float w", "list ushort uint8 flags"},
                              {{3, 0, 1, 2, 0.5, 0}, {4, 2, 1, 0, -2147483648.0, -1, 2, 9, 255}, {0, 2.75, 1, 1}}};
    return {aVert, anEdge, aFace};
  }

  struct ReadResult
  {
    bool HeaderOk = false;
    bool ReadOk = false;
    std::string Error;
    Recorder Rec;
  };

  ReadResult readFile(const std::string& thePath, const std::string& theSkip = "")
  {
    ReadResult aRes;
    PlyFile aFile;
    if (!aFile.Open(thePath.c_str()))
    {
      aRes.Error = aFile.ErrorText();
      return aRes;
    }
    aRes.HeaderOk = aFile.ReadHeader();
    if (aRes.HeaderOk)
    {
      aRes.Rec.RegisterAll(aFile, theSkip);
      aRes.ReadOk = aFile.Read();
    }
    aRes.Error = aFile.ErrorText();
    return aRes;
  }

  ReadResult readBytes(const std::string& theBytes, const std::string& theSkip = "")
  {
    const ImportTest::TempDir aDir;
    return readFile(aDir.Write("data.ply", theBytes), theSkip);
  }
}

TEST(PlyFile, HeaderIsAcceptedOrRefusedWithReason)
{
  struct Case
  {
    const char* Name;
    std::string Text;
    const char* Error;
  };
  const std::string aLongComment = "comment " + std::string(PlyFile::THE_MAX_HEADER_LINE, 'a') + "\n";
  const Case aCases[] = {
    {"minimal", "ply\nformat ascii 1.0\nend_header\n", nullptr},
    {"crlf", "ply\r\nformat binary_little_endian 1.0\r\nelement v 0\r\nproperty float x\r\nend_header\r\n", nullptr},
    {"trailing blanks", "ply\nformat ascii 1.0   \nelement vertex 0 \nproperty float32 x  \nend_header \n", nullptr},
    {"tabs", "ply\nformat\tbinary_big_endian\t1.0\nelement\tv\t0\nproperty\tlist\tuint8\tint32\ti\nend_header\n",
     nullptr},
    {"comment, obj_info", "ply\ncomment first\nformat ascii 1.0\nobj_info x\ncomment\nend_header\n", nullptr},
    {"free text line", "ply\nformat ascii 1.0\nCreated by some tool\nelement v 0\nend_header\n", nullptr},
    {"largest count", "ply\nformat ascii 1.0\nelement v 2147483647\nproperty float x\nend_header\n", nullptr},
    {"empty file", "", "not a PLY file"},
    {"bad magic", "plyx\nformat ascii 1.0\nend_header\n", "not a PLY file"},
    {"upper-case magic", "PLY\nformat ascii 1.0\nend_header\n", "not a PLY file"},
    {"unknown format", "ply\nformat binary 1.0\nend_header\n", "unknown format \"binary\""},
    {"format version", "ply\nformat ascii 2.0\nend_header\n", "unsupported format version"},
    {"second format", "ply\nformat ascii 1.0\nformat ascii 1.0\nend_header\n", "second \"format\""},
    {"no format", "ply\nelement v 1\nend_header\n", "before the \"format\" line"},
    {"no end_header", "ply\nformat ascii 1.0\nelement v 1\nproperty float x\n", "ends before \"end_header\""},
    {"negative count", "ply\nformat ascii 1.0\nelement vertex -1\nend_header\n",
     "element \"vertex\": invalid instance count"},
    {"fractional count", "ply\nformat ascii 1.0\nelement vertex 1.5\nend_header\n", "invalid instance count"},
    {"count 2^31", "ply\nformat ascii 1.0\nelement vertex 2147483648\nend_header\n", "invalid instance count"},
    {"property first", "ply\nformat ascii 1.0\nproperty float x\nend_header\n", "before any \"element\""},
    {"unknown type", "ply\nformat ascii 1.0\nelement v 1\nproperty float33 x\nend_header\n",
     "unknown type \"float33\""},
    {"float list length", "ply\nformat ascii 1.0\nelement f 1\nproperty list float int vi\nend_header\n",
     "is not an integer type"},
    {"list of lists", "ply\nformat ascii 1.0\nelement f 1\nproperty list uchar list vi\nend_header\n",
     "unknown list type"},
    {"short property", "ply\nformat ascii 1.0\nelement f 1\nproperty float\nend_header\n", "malformed \"property\""},
    {"stray line", "ply\nformat ascii 1.0\nelement v 1\nproperty float x\nbogus line\nend_header\n",
     "unknown header line"},
    {"NUL byte", std::string("ply\nformat ascii 1.0\ncomment a\0b\nend_header\n", 43), "NUL"},
    {"over-long line", "ply\nformat ascii 1.0\n" + aLongComment + "end_header\n", "longer than"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    const ReadResult aRes = readBytes(aCase.Text);
    if (aCase.Error == nullptr)
    {
      EXPECT_TRUE(aRes.HeaderOk) << aRes.Error;
    }
    else
    {
      EXPECT_FALSE(aRes.HeaderOk);
      EXPECT_NE(aRes.Error.find(aCase.Error), std::string::npos) << aRes.Error;
    }
  }
}

TEST(PlyFile, HeaderContentsAreListed)
{
  const ImportTest::TempDir aDir;
  const std::string aPath =
    aDir.Write("contents.ply", "ply\nformat binary_big_endian 1.0\ncomment  two blanks\nNot a keyword\n"
                               "obj_info info\nelement vertex 3\nproperty float x\nproperty uchar red\n"
                               "element face 2\nproperty list uint8 uint vertex_index\nend_header\n");
  PlyFile aFile;
  ASSERT_TRUE(aFile.Open(aPath.c_str()));
  ASSERT_TRUE(aFile.ReadHeader()) << aFile.ErrorText();
  EXPECT_EQ(aFile.DataStorage(), PlyFile::Storage_BinaryBigEndian);
  EXPECT_EQ(aFile.Comments(), (std::vector<std::string>{" two blanks", "Not a keyword"}));
  EXPECT_EQ(aFile.ObjInfos(), (std::vector<std::string>{"info"}));
  ASSERT_EQ(aFile.HeaderWarnings().size(), 1u);
  EXPECT_NE(aFile.HeaderWarnings()[0].find("Not a keyword"), std::string::npos);

  ASSERT_EQ(aFile.Elements().size(), 2u);
  const PlyFile::Element& aVert = aFile.Elements()[0];
  EXPECT_EQ(aVert.Name, "vertex");
  EXPECT_EQ(aVert.Count, 3);
  ASSERT_EQ(aVert.Properties.size(), 2u);
  // both spellings keep their own codes, which readers test
  EXPECT_EQ(aVert.Properties[0].PropType, PlyFile::Type_Float);
  EXPECT_EQ(int(PlyFile::Type_Float), 14);
  EXPECT_EQ(aVert.Properties[1].PropType, PlyFile::Type_Uchar);
  EXPECT_EQ(int(PlyFile::Type_Uchar), 9);
  const PlyFile::Property& aList = aFile.Elements()[1].Properties[0];
  EXPECT_EQ(aList.PropType, PlyFile::Type_List);
  EXPECT_EQ(aList.LengthType, PlyFile::Type_Uint8);
  EXPECT_EQ(int(aList.LengthType), 1);
  EXPECT_EQ(aList.ValueType, PlyFile::Type_Uint);

  Recorder aRec;
  EXPECT_EQ(aFile.SetReadCallback("vertex", "red", &Recorder::OnValue, &aRec, 0), 3);
  EXPECT_EQ(aFile.SetReadCallback("vertex", "blue", &Recorder::OnValue, &aRec, 0), 0);
  EXPECT_EQ(aFile.SetReadCallback("edge", "x", &Recorder::OnValue, &aRec, 0), 0);
  EXPECT_EQ(aFile.SetReadCallback("face", "vertex_index", &Recorder::OnValue, &aRec, 0), 2);
  aFile.Close();
  aFile.Close();
  EXPECT_FALSE(aFile.IsOpen());
}

TEST(PlyFile, OpenRefusesMissingFileAndDirectory)
{
  const ImportTest::TempDir aDir;
  for (const std::string& aPath : {aDir / "does-not-exist.ply", aDir.Path()})
  {
    PlyFile aFile;
    EXPECT_FALSE(aFile.Open(aPath.c_str())) << aPath;
    EXPECT_FALSE(aFile.IsOpen());
    EXPECT_EQ(aFile.ErrorText().rfind("Unable to open file", 0), 0u) << aFile.ErrorText();
    EXPECT_FALSE(aFile.ReadHeader());
  }
}

TEST(PlyFile, TextAndBothByteOrdersGiveTheSameCallbacks)
{
  const std::vector<PlyFixture::Element> aMesh = sampleMesh();
  std::vector<std::string> aReference;
  for (Format aFormat : {Format::Ascii, Format::BinaryLE, Format::BinaryBE})
  {
    for (const std::string aSkip : {"", "edge"})
    {
      SCOPED_TRACE(std::string(PlyFixture::FormatName(aFormat)) + " skipping '" + aSkip + "'");
      const ReadResult aRes = readBytes(PlyFixture::Build(aFormat, aMesh), aSkip);
      ASSERT_TRUE(aRes.HeaderOk && aRes.ReadOk) << aRes.Error;
      EXPECT_FALSE(aRes.Rec.IndexOutside);
      if (aReference.empty())
      {
        aReference = aRes.Rec.Calls;
      }
      std::vector<std::string> anExpected;
      for (const std::string& aCall : aReference)
      {
        if (aSkip.empty() || aCall.rfind(aSkip + ".", 0) != 0)
          anExpected.push_back(aCall);
      }
      EXPECT_EQ(aRes.Rec.Calls, anExpected);
    }
  }
  // vertices 3 x 8 values, edges 2 x 2, then per face: list length, entries, w, list length, entries
  ASSERT_EQ(aReference.size(), 24u + 4u + (1 + 3 + 1 + 1 + 0) + (1 + 4 + 1 + 1 + 2) + (1 + 0 + 1 + 1 + 1));
  EXPECT_EQ(aReference[3], "vertex.red[0] 0/1 = 255 #7");
  EXPECT_EQ(aReference[5], "vertex.s[0] 0/1 = -300 #7");
  EXPECT_EQ(aReference[27], "edge.vertex2[1] 0/1 = 4294967295 #7");
  EXPECT_EQ(aReference[28], "face.vertex_indices[0] -1/3 = 3 #7");
  EXPECT_EQ(aReference[29], "face.vertex_indices[0] 0/3 = 0 #7");
  EXPECT_EQ(aReference[34], "face.vertex_indices[1] -1/4 = 4 #7");
  EXPECT_EQ(aReference[38], "face.vertex_indices[1] 3/4 = -2147483648 #7");
  EXPECT_EQ(aReference[39], "face.w[1] 0/1 = -1 #7");
  EXPECT_EQ(aReference[42], "face.flags[1] 1/2 = 255 #7");
  EXPECT_EQ(aReference[43], "face.vertex_indices[2] -1/0 = 0 #7");
}

TEST(PlyFile, SecondRegistrationReplacesAndZeroStops)
{
  const std::string aText =
    PlyFixture::Build(Format::Ascii, {{"vertex", {"float x", "float y"}, {{1, 2}, {3, 4}, {5, 6}}}});
  const ImportTest::TempDir aDir;
  const std::string aPath = aDir.Write("replace.ply", aText);

  PlyFile aFile;
  ASSERT_TRUE(aFile.Open(aPath.c_str()));
  ASSERT_TRUE(aFile.ReadHeader());
  Recorder aRec;
  aRec.StopAfter = 2;
  EXPECT_EQ(aFile.SetReadCallback("vertex", "y", &Recorder::OnValue, &aRec, 0), 3);
  EXPECT_EQ(aFile.SetReadCallback("vertex", "y", &Recorder::OnValue, &aRec, 1), 3);
  EXPECT_FALSE(aFile.Read());
  EXPECT_EQ(aRec.Calls,
            (std::vector<std::string>{"vertex.y[0] 0/1 = 2 #1", "vertex.y[1] 0/1 = 4 #1", "vertex.y[2] 0/1 = 6 #1"}));
  EXPECT_NE(aFile.ErrorText().find("element \"vertex\", instance 2 of 3: reading stopped"), std::string::npos)
    << aFile.ErrorText();
  EXPECT_FALSE(aFile.Read()) << "data is read once";
  aFile.Close();
}

TEST(PlyFile, TextTokensAreParsedStrictly)
{
  struct Case
  {
    const char* Type;
    const char* Token;
    bool Ok;
    double Value;
  };
  const double aNaN = std::nan("");
  const Case aCases[] = {
    {"float", "1.#QNAN", true, aNaN},
    {"float", "-1.#IND", true, aNaN},
    {"double", "1.#INF", true, aNaN},
    {"float", "nan", true, aNaN},
    {"float", "inf", false, 0},
    {"double", "-inf", false, 0},
    {"float", "1e39", false, 0},
    {"double", "1e39", true, 1e39},
    {"double", "1e309", false, 0},
    {"float", "-3.4028234e38", true, -3.4028234663852886e38},
    {"float", "3.40282357e38", false, 0},
    {"float32", "0x10", true, 16},
    {"float", "1.5x", false, 0},
    {"float", "#", false, 0},
    {"float", "1,5", false, 0},
    {"float", ".25", true, 0.25},
    {"float", "-7", true, -7},
    {"uchar", "255", true, 255},
    {"uchar", "256", false, 0},
    {"uint8", "-1", false, 0},
    {"char", "+7", true, 7},
    {"int8", "-129", false, 0},
    {"int", "1.0", false, 0},
    {"int", "-2147483648", true, -2147483648.0},
    {"int32", "2147483648", false, 0},
    {"uint", "4294967295", true, 4294967295.0},
    {"short", "-32769", false, 0},
    {"ushort", "65535", true, 65535},
    {"int", "12345678901234567890123", false, 0},
    {"int", "-", false, 0},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(std::string(aCase.Type) + " " + aCase.Token);
    const std::string aText = std::string("ply\nformat ascii 1.0\nelement v 1\nproperty ") + aCase.Type
                              + " p\nend_header\n" + aCase.Token + "\n";
    const ReadResult aRes = readBytes(aText);
    ASSERT_TRUE(aRes.HeaderOk) << aRes.Error;
    EXPECT_EQ(aRes.ReadOk, aCase.Ok) << aRes.Error;
    if (!aCase.Ok)
    {
      EXPECT_NE(aRes.Error.find("element \"v\", instance 0 of 1: invalid"), std::string::npos) << aRes.Error;
      EXPECT_TRUE(aRes.Rec.Calls.empty());
      continue;
    }
    ASSERT_EQ(aRes.Rec.Calls.size(), 1u);
    const std::string aCall = aRes.Rec.Calls[0];
    const double aGot = std::stod(aCall.substr(aCall.find("= ") + 2));
    if (std::isnan(aCase.Value))
      EXPECT_TRUE(std::isnan(aGot)) << aCall;
    else
      EXPECT_DOUBLE_EQ(aGot, aCase.Value) << aCall;
  }
}

TEST(PlyFile, SizesFromTheFileAreCheckedBeforeUse)
{
  struct Case
  {
    const char* Name;
    std::string Bytes;
    const char* Error;
  };
  const std::string aListHeader = "ply\nformat binary_little_endian 1.0\nelement face 1\n"
                                  "property list uint int vertex_indices\nend_header\n";
  const std::string aTextListHeader = "ply\nformat ascii 1.0\nelement face 1\n"
                                      "property list int int vertex_indices\nend_header\n";
  const Case aCases[] = {
    {"binary length 0xFFFFFFFF", aListHeader + std::string("\xFF\xFF\xFF\xFF", 4) + std::string(64, '\0'),
     "list length 4294967295 exceeds the rest of the file"},
    {"binary length past the end", aListHeader + std::string("\x03\0\0\0", 4) + std::string(11, '\0'),
     "list length 3 exceeds the rest of the file"},
    {"text length 0xFFFFFFFF", aTextListHeader + "4294967295 1 2 3\n", "invalid int value \"4294967295\""},
    {"text negative length", aTextListHeader + "-1 1 2 3\n", "negative list length -1"},
    {"text length past the end", aTextListHeader + "4 1 2 3\n", "list length 4 exceeds the rest of the file"},
    {"over-long token",
     "ply\nformat ascii 1.0\nelement v 1\nproperty float x\nend_header\n" + std::string(PlyFile::THE_MAX_TOKEN + 1, '1')
       + "\n",
     "over-long value"},
    {"count beyond the data",
     "ply\nformat binary_little_endian 1.0\nelement vertex 2147483647\n"
     "property float x\nend_header\n"
       + std::string(1024, '\0'),
     "element \"vertex\", instance 256 of 2147483647: unexpected end of file"},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    for (const char* aSkip : {"", "face", "vertex"})
    {
      const ReadResult aRes = readBytes(aCase.Bytes, aSkip);
      ASSERT_TRUE(aRes.HeaderOk) << aRes.Error;
      EXPECT_FALSE(aRes.ReadOk);
      EXPECT_NE(aRes.Error.find(aCase.Error), std::string::npos) << aRes.Error;
      for (const std::string& aCall : aRes.Rec.Calls)
      {
        EXPECT_EQ(aCall.find("vertex_indices"), std::string::npos) << "a refused list is not handed out: " << aCall;
      }
    }
  }
}

TEST(PlyFile, TruncatedFilesFailCleanly)
{
  const std::vector<PlyFixture::Element> aMesh = sampleMesh();
  const ImportTest::TempDir aDir;
  for (Format aFormat : {Format::Ascii, Format::BinaryLE, Format::BinaryBE})
  {
    const std::string aBytes = PlyFixture::Build(aFormat, aMesh);
    const size_t aDataStart = PlyFixture::Header(aFormat, aMesh).size();
    std::vector<size_t> aCuts;
    for (size_t aCut = 0; aCut < aBytes.size(); ++aCut)
    {
      // text is cut before every token (a cut inside one may leave a shorter valid number)
      const bool isTokenStart = aCut > 0 && aBytes[aCut] != ' ' && aBytes[aCut] != '\n'
                                && (aBytes[aCut - 1] == ' ' || aBytes[aCut - 1] == '\n');
      if (aFormat != Format::Ascii || aCut < aDataStart || isTokenStart)
        aCuts.push_back(aCut);
    }
    for (size_t aCut : aCuts)
    {
      SCOPED_TRACE(std::string(PlyFixture::FormatName(aFormat)) + " cut at " + std::to_string(aCut));
      const ReadResult aRes = readFile(aDir.Write("cut.ply", aBytes.substr(0, aCut)));
      EXPECT_FALSE(aRes.HeaderOk && aRes.ReadOk);
      EXPECT_FALSE(aRes.Error.empty());
      EXPECT_FALSE(aRes.Rec.IndexOutside);
      if (aCut >= aDataStart)
      {
        EXPECT_TRUE(aRes.HeaderOk) << aRes.Error;
        EXPECT_EQ(aRes.Error.rfind("element \"", 0), 0u) << aRes.Error;
      }
    }
  }
}
