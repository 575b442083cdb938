#include "import/jt/JtFile.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
#include "import/jt/JtSceneGraph.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtCodecTestKit.h"
#include "import/support/JtFileFixture.h"

#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using ImportTest::ScopedRecorder;
using ImportTest::TempDir;

namespace
{
  std::string asText(const std::vector<uint8_t>& theBytes)
  {
    return std::string(reinterpret_cast<const char*>(theBytes.data()), theBytes.size());
  }

  Handle(JtFileModel) readBytes(const TempDir& theDir, const std::vector<uint8_t>& theBytes, std::string& theError,
                                const std::string& theName = "model.jt")
  {
    return JtModelReader::ReadModel(theDir.Write(theName, asText(theBytes)), theError);
  }

  //! Writes a 32-bit value in the fixture's little-endian order.
  void patchI32(std::vector<uint8_t>& theBytes, size_t thePos, int32_t theValue)
  {
    for (int anIter = 0; anIter < 4; ++anIter)
    {
      theBytes[thePos + size_t(anIter)] = uint8_t(uint32_t(theValue) >> (8 * anIter));
    }
  }
} // namespace

TEST(JtFileHeader, VersionPaddingsByteOrdersAndLayouts)
{
  struct Case
  {
    std::string Version;
    bool Tail;
    bool BigEndian;
    int Major;
    size_t Size;
  };
  for (const Case& aCase : {Case{"8.0", false, false, 8, 105}, Case{"8.0", true, true, 8, 105},
                            Case{"9.5", true, false, 9, 105}, Case{"10.0", true, true, 10, 109}})
  {
    SCOPED_TRACE(aCase.Version + (aCase.Tail ? " tail" : " blanks") + (aCase.BigEndian ? " BE" : " LE"));
    JtFileFixture::Options anOptions;
    anOptions.Version = aCase.Version;
    anOptions.VersionTail = aCase.Tail;
    anOptions.BigEndian = aCase.BigEndian;
    const std::vector<uint8_t> aBytes = aCase.Major == 8
                                          ? JtFileFixture::Make(anOptions).Bytes
                                          : JtFileFixture::MakeHeaderOnly(aCase.Version, aCase.BigEndian);
    JtFileHeader aHeader;
    std::string anError;
    ASSERT_TRUE(JtFile::ParseHeader(aBytes.data(), aBytes.size(), aHeader, anError)) << anError;
    EXPECT_EQ(aHeader.Version, aCase.Version);
    EXPECT_EQ(aHeader.MajorVersion, aCase.Major);
    EXPECT_EQ(aHeader.IsBigEndian, aCase.BigEndian);
    EXPECT_EQ(aHeader.Size, aCase.Size);
  }
}

TEST(JtFileHeader, DamagedHeadersAreRefused)
{
  std::vector<uint8_t> aGood = JtFileFixture::Make().Bytes;
  std::vector<uint8_t> aNoVersion = aGood;
  std::memcpy(aNoVersion.data(), "Versio  8.0", 11);
  std::vector<uint8_t> aNoNumber = aGood;
  std::memcpy(aNoNumber.data(), "Version x.0", 11);
  std::vector<uint8_t> aBadOrder = aGood;
  aBadOrder[80] = 7;
  const std::vector<uint8_t> aShort(aGood.begin(), aGood.begin() + 60);
  const std::vector<uint8_t> aCut(aGood.begin(), aGood.begin() + 90);
  struct Case
  {
    const std::vector<uint8_t>* Bytes;
    const char* Error;
  };
  for (const Case& aCase :
       {Case{&aNoVersion, "no JT version text"}, Case{&aNoNumber, "no JT version number"},
        Case{&aBadOrder, "byte order field holds 7"}, Case{&aShort, "too short"}, Case{&aCut, "header is cut short"}})
  {
    SCOPED_TRACE(aCase.Error);
    JtFileHeader aHeader;
    std::string anError;
    EXPECT_FALSE(JtFile::ParseHeader(aCase.Bytes->data(), aCase.Bytes->size(), aHeader, anError));
    EXPECT_NE(anError.find(aCase.Error), std::string::npos) << anError;
  }
}

TEST(JtModelReader, FixtureTreeInEveryLayout)
{
  for (int aVariant = 0; aVariant < 8; ++aVariant)
  {
    JtFileFixture::Options anOptions;
    anOptions.BigEndian = (aVariant & 1) != 0;
    anOptions.VersionTail = (aVariant & 2) != 0;
    anOptions.Compress = (aVariant & 4) != 0;
    anOptions.UnknownElement = aVariant == 5;
    SCOPED_TRACE(aVariant);
    TempDir aDir;
    std::string anError;
    const Handle(JtFileModel) aModel = readBytes(aDir, JtFileFixture::Make(anOptions).Bytes, anError);
    ASSERT_FALSE(aModel.IsNull()) << anError;
    EXPECT_TRUE(aModel->Warnings.empty());
    EXPECT_EQ(aModel->NbLods, 2);
    // The unit named nearest to the root: the part's own is deeper.
    EXPECT_EQ(aModel->Unit, LengthUnit_INCH);
    ASSERT_EQ(aModel->Roots.size(), 1u);
    const Handle(JtModelNode)& aRoot = aModel->Roots.front();
    EXPECT_STREQ(aRoot->Name.ToCString(), "assembly.asm");
    ASSERT_EQ(aRoot->Children.size(), 2u);
    const Handle(JtModelNode)& aFirst = aRoot->Children[0];
    const Handle(JtModelNode)& aSecond = aRoot->Children[1];
    EXPECT_STREQ(aFirst->Name.ToCString(), "wheel.part");
    // Row-vector translations land in the placement.
    EXPECT_TRUE(aFirst->Location.TranslationPart().IsEqual(gp_XYZ(10, 0, 0), 1e-6));
    EXPECT_TRUE(aSecond->Location.TranslationPart().IsEqual(gp_XYZ(0, 20, 0), 1e-6));
    // Both instances reach one part node.
    ASSERT_EQ(aFirst->Children.size(), 1u);
    ASSERT_EQ(aSecond->Children.size(), 1u);
    EXPECT_EQ(aFirst->Children.front(), aSecond->Children.front());
    const Handle(JtModelNode)& aPart = aFirst->Children.front();
    EXPECT_STREQ(aPart->Name.ToCString(), "wheel");
    ASSERT_EQ(aPart->Faces.size(), 1u);
    const Handle(JtFaceTriangulation)& aFace = aPart->Faces.front();
    ASSERT_EQ(aFace->Lods().size(), 2u);
    const Handle(JtLodSegment) aFine = Handle(JtLodSegment)::DownCast(aFace->Lods()[0]->LateLoads().front());
    const Handle(JtLodSegment) aCoarse = Handle(JtLodSegment)::DownCast(aFace->Lods()[1]->LateLoads().front());
    ASSERT_FALSE(aFine.IsNull());
    ASSERT_FALSE(aCoarse.IsNull());
    const JtFileFixture::File aFixture = JtFileFixture::Make(anOptions);
    EXPECT_TRUE(aFine->SegmentId() == aFixture.LodSegments[0]);
    EXPECT_TRUE(aCoarse->SegmentId() == aFixture.LodSegments[1]);
    EXPECT_TRUE(aFine->HasEntry());
    // The material of the first path (instance 1) with single-value colours.
    const Handle(JtMaterial)& aMaterial = aFace->Material();
    ASSERT_FALSE(aMaterial.IsNull());
    EXPECT_FLOAT_EQ(aMaterial->Diffuse.r(), 0.9f);
    EXPECT_FLOAT_EQ(aMaterial->Diffuse.g(), 0.2f);
    EXPECT_FLOAT_EQ(aMaterial->Ambient.g(), 0.1f);
    EXPECT_FLOAT_EQ(aMaterial->Specular.b(), 0.5f);
    EXPECT_FLOAT_EQ(aMaterial->Specular.a(), 1.0f);
    EXPECT_FLOAT_EQ(aMaterial->Shininess, 0.5f);
  }
}

// A cut before the scene graph's end fails with a reason; a cut after it
// keeps the model and tells what lies past the end (the fixture's two shape
// segments follow the scene graph).
TEST(JtModelReader, TruncationFailsUntilTheSceneGraphIsWhole)
{
  const std::vector<uint8_t> aBytes = JtFileFixture::Make().Bytes;
  const size_t aLsgStart = 105 + 4 + 3 * 28;
  uint32_t aLsgLength = 0;
  std::memcpy(&aLsgLength, aBytes.data() + 105 + 4 + 20, 4);
  const size_t aLsgEnd = aLsgStart + aLsgLength;
  ASSERT_LT(aLsgEnd, aBytes.size());
  TempDir aDir;
  for (size_t aSize = 0; aSize < aBytes.size(); ++aSize)
  {
    std::string anError;
    const Handle(JtFileModel) aModel =
      readBytes(aDir, std::vector<uint8_t>(aBytes.begin(), aBytes.begin() + long(aSize)), anError);
    if (aSize < aLsgEnd)
    {
      EXPECT_TRUE(aModel.IsNull()) << aSize;
      EXPECT_FALSE(anError.empty()) << aSize;
      continue;
    }
    ASSERT_FALSE(aModel.IsNull()) << aSize << ": " << anError;
    // Each shape segment takes 56 bytes; the second one is the file's last.
    const bool isInSecond = aSize >= aBytes.size() - 56;
    ASSERT_EQ(aModel->Damage.size(), 1u) << aSize;
    EXPECT_EQ(aModel->Damage.front(), isInSecond ? "1 of its 3 segments lies past its end, 1 of them with shape data"
                                                 : "2 of its 3 segments lie past its end, 2 of them with shape data")
      << aSize;
  }
}

TEST(JtSceneGraph, EveryElementBoundaryTruncationFails)
{
  for (const bool isBigEndian : {false, true})
  {
    JtFileFixture::Options anOptions;
    anOptions.BigEndian = isBigEndian;
    const JtFileFixture::File aFile = JtFileFixture::Make(anOptions);
    JtSceneGraph aWhole;
    std::string anError;
    ASSERT_TRUE(aWhole.Parse(aFile.LsgData.data(), aFile.LsgData.size(), isBigEndian, anError)) << anError;
    EXPECT_EQ(aWhole.NbElementsWithSlack(), 0);
    EXPECT_EQ(aWhole.TrailingBytes(), 0u);
    EXPECT_EQ(aWhole.Nodes().size(), 7u);
    EXPECT_EQ(aWhole.Attributes().size(), 3u);
    EXPECT_EQ(aWhole.Atoms().size(), 12u);
    for (const size_t aBoundary : aFile.LsgBoundaries)
    {
      for (const size_t aCut : {aBoundary, aBoundary + 1, aBoundary + 7})
      {
        if (aCut >= aFile.LsgData.size())
        {
          continue;
        }
        JtSceneGraph aGraph;
        EXPECT_FALSE(aGraph.Parse(aFile.LsgData.data(), aCut, isBigEndian, anError)) << aCut;
        EXPECT_FALSE(anError.empty());
      }
    }
  }
}

TEST(JtModelReader, LengthsAndOffsetsPastTheEnd)
{
  // Offsets inside the little-endian, uncompressed fixture.
  JtFileFixture::Options anOptions;
  anOptions.Compress = false;
  const JtFileFixture::File aFile = JtFileFixture::Make(anOptions);
  const size_t aToc = 105;
  const size_t aLsgStart = aToc + 4 + 3 * 28;
  const size_t aData = aLsgStart + 24 + 9; // after the compression fields
  struct Case
  {
    const char* What;
    size_t Pos;
    int32_t Value;
    const char* Error;
  };
  const Case aCases[] = {
    {"toc offset", 85, 1 << 30, "table of contents lies outside the file"},
    {"toc offset negative", 85, -5, "header is cut short or damaged"},
    {"toc count", aToc, 1 << 28, "more than the file holds"},
    {"toc count negative", aToc, -1, "more than the file holds"},
    {"segment offset", aToc + 4 + 16, 1 << 30, "lies outside the file"},
    {"segment length", aToc + 4 + 20, 1 << 30, "lies outside the file"},
    {"segment length short", aToc + 4 + 20, 3, "lies outside the file"},
    {"segment header length", aLsgStart + 20, 99, "where the table of contents says"},
    {"first element length", aData, 1 << 30, "does not fit in the scene graph"},
    {"first element length small", aData, 3, "does not fit in the scene graph"},
    {"attribute count", aData + 4 + 16 + 1 + 8, 1 << 29, "is damaged"},
    {"child count", aData + 4 + 16 + 1 + 12, -3, "is damaged"},
  };
  TempDir aDir;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    std::vector<uint8_t> aBytes = aFile.Bytes;
    patchI32(aBytes, aCase.Pos, aCase.Value);
    std::string anError;
    EXPECT_TRUE(readBytes(aDir, aBytes, anError).IsNull());
    EXPECT_NE(anError.find(aCase.Error), std::string::npos) << anError;
  }
}

TEST(JtModelReader, CompressedSegmentDamage)
{
  const JtFileFixture::File aFile = JtFileFixture::Make();
  const size_t aLsgStart = 105 + 4 + 3 * 28;
  struct Case
  {
    const char* What;
    size_t Pos;
    int32_t Value;
    bool IsByte;
    const char* Error;
  };
  const Case aCases[] = {
    {"compressed length past the end", aLsgStart + 28, 1 << 30, false, "past its end"},
    {"compressed length zero", aLsgStart + 28, 0, false, "past its end"},
    {"unknown algorithm", aLsgStart + 32, 3, true, "compression algorithm 3"},
    {"damaged stream", aLsgStart + 33, 0x55, true, "compressed data is damaged"},
    {"stream cut short", aLsgStart + 28, 12, false, "compressed data is cut short"},
  };
  TempDir aDir;
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    std::vector<uint8_t> aBytes = aFile.Bytes;
    if (aCase.IsByte)
    {
      aBytes[aCase.Pos] = uint8_t(aCase.Value);
    }
    else
    {
      patchI32(aBytes, aCase.Pos, aCase.Value);
    }
    std::string anError;
    EXPECT_TRUE(readBytes(aDir, aBytes, anError).IsNull());
    EXPECT_NE(anError.find(aCase.Error), std::string::npos) << anError;
  }
}

TEST(JtModelReader, CycleIsBrokenWithAWarning)
{
  JtFileFixture::Options anOptions;
  anOptions.CycleInstance = true;
  TempDir aDir;
  std::string anError;
  const Handle(JtFileModel) aModel = readBytes(aDir, JtFileFixture::Make(anOptions).Bytes, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  ASSERT_EQ(aModel->Warnings.size(), 1u);
  EXPECT_NE(aModel->Warnings.front().find("close a cycle"), std::string::npos);
}

TEST(JtModelReader, LaterVersionsAreRefusedByName)
{
  for (const std::string aVersion : {"9.5", "10.0", "7.0"})
  {
    SCOPED_TRACE(aVersion);
    TempDir aDir;
    const std::string aPath = aDir.Write("later.jt", asText(JtFileFixture::MakeHeaderOnly(aVersion, false)));
    ScopedRecorder aRecorder;
    const Handle(JtModelReader) aReader = new JtModelReader();
    EXPECT_TRUE(aReader->Read(aPath.c_str(), Message_ProgressRange()).IsNull());
    // Named like every other message of the reader.
    EXPECT_TRUE(aRecorder->Has(Message_Fail, "JT file '" + aPath + "': JT version " + aVersion
                                               + " is not supported: this reader opens JT 8 files"))
      << aRecorder->Dump();
  }
}

TEST(JtModelReader, FailedFileLeavesNothingInTheDocument)
{
  const std::vector<uint8_t> aGood = JtFileFixture::Make().Bytes;
  struct Case
  {
    const char* What;
    std::vector<uint8_t> Bytes;
    const char* Message;
  };
  const Case aCases[] = {
    {"version 9.5", JtFileFixture::MakeHeaderOnly("9.5", true), "JT version 9.5 is not supported"},
    {"truncated", std::vector<uint8_t>(aGood.begin(), aGood.begin() + 300), "lies outside the file"},
  };
  STEPControl_Controller::Init();
  JtReader::StaticInit();
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.What);
    JtModelSource::SetDefault(new JtModelReader());
    TempDir aDir;
    const std::string aPath = aDir.Write("bad.jt", asText(aCase.Bytes));
    ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), Handle(Message_ProgressIndicator)()));
    JtModelSource::SetDefault(Handle(JtModelSource)());
    EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, aCase.Message)) << aRecorder->Dump();
    TDF_LabelSequence aFree;
    XCAFDoc_DocumentTool::ShapeTool(aDoc->Document()->Main())->GetFreeShapes(aFree);
    EXPECT_EQ(aFree.Length(), 0);
  }
}

// A FIFO, a device or a folder named like a JT file is refused at once, both
// when the file is opened and when a worker opens it again. A FIFO without a
// writer would block an open for good: each attempt runs under a time-out.
TEST(JtFile, NonRegularFilesAreRefusedAtOnce)
{
  TempDir aDir;
  const std::string aFifo = aDir / "pipe.jt";
  ASSERT_EQ(0, ::mkfifo(aFifo.c_str(), 0600));
  const std::string aDevice = aDir / "zero.jt";
  std::filesystem::create_symlink("/dev/zero", aDevice);
  const std::string aFolder = aDir.MakeDir("folder.jt");
  for (const std::string& aPath : {aFifo, aDevice, aFolder})
  {
    SCOPED_TRACE(aPath);
    bool isOpen = true;
    std::string anError;
    EXPECT_TRUE(ImportTest::RunsWithoutBlocking(
      [&]
      {
        JtFile aFile;
        isOpen = aFile.Open(aPath, anError);
      },
      aFifo))
      << "the open blocked";
    EXPECT_FALSE(isOpen);
    EXPECT_EQ(anError, "the file cannot be opened");
    bool isStreamOpen = true;
    EXPECT_TRUE(ImportTest::RunsWithoutBlocking(
      [&] { isStreamOpen = Handle(JtFileStream)(new JtFileStream(aPath.c_str()))->IsOpen(); }, aFifo))
      << "the stream's open blocked";
    EXPECT_FALSE(isStreamOpen);
  }
}

TEST(JtModelReader, LodLoadFailuresSayWhy)
{
  TempDir aDir;
  std::string anError;
  const std::string aPath = aDir.Write("model.jt", asText(JtFileFixture::Make().Bytes));
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(aPath, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  const Handle(JtFaceTriangulation) aFace = aModel->Roots.front()->Children.front()->Children.front()->Faces.front();
  const Handle(JtLateLoaded) aLoad = aFace->Lods().front()->LateLoads().front();
  const Handle(JtStream) aStream = aModel->OpenStream();
  ASSERT_FALSE(aStream.IsNull());
  // The fixture's shape bytes are no shape the decoder accepts.
  EXPECT_FALSE(aLoad->Load(aStream));
  EXPECT_TRUE(aLoad->Object().IsNull());
  EXPECT_NE(std::string(aLoad->LoadError().ToCString()).find("segment "), std::string::npos)
    << aLoad->LoadError().ToCString();

  const Handle(JtLodSegment) aMissing = new JtLodSegment(JtGuid(), nullptr, false, 8);
  EXPECT_FALSE(aMissing->Load(aStream));
  EXPECT_NE(std::string(aMissing->LoadError().ToCString()).find("not in the table of contents"), std::string::npos);
  EXPECT_FALSE(aMissing->Load(Handle(JtStream)()));
}

TEST(JtModelReader, SmallFilesAreReadWholeOnce)
{
  // A small file is read at once: its segments load from memory even after
  // the file is gone. A larger one is read segment by segment, through
  // streams that open the file again.
  struct Case
  {
    const char* What;
    size_t Padding;
    bool IsWhole;
  };
  for (const Case& aCase : {Case{"small", 0, true}, Case{"large", size_t(JtFile::THE_WHOLE_FILE_BYTES), false}})
  {
    SCOPED_TRACE(aCase.What);
    JtFileFixture::Options anOptions;
    anOptions.FirstLodData.resize(aCase.Padding + 64, 0);
    const std::vector<uint8_t> aBytes = JtFileFixture::Make(anOptions).Bytes;
    TempDir aDir;
    const std::string aPath = aDir.Write("model.jt", asText(aBytes));
    JtFile aFile;
    std::string anError;
    ASSERT_TRUE(aFile.Open(aPath, anError)) << anError;
    EXPECT_EQ(aFile.Bytes() != nullptr, aCase.IsWhole);
    const Handle(JtFileModel) aModel = JtModelReader::ReadModel(aPath, anError);
    ASSERT_FALSE(aModel.IsNull()) << anError;
    std::filesystem::remove(aPath);
    ScopedRecorder aRecorder;
    const Handle(JtStream) aStream = aModel->OpenStream();
    EXPECT_EQ(!aStream.IsNull(), aCase.IsWhole) << aRecorder->Dump();
    if (aStream.IsNull())
    {
      EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "the file cannot be opened again")) << aRecorder->Dump();
      continue;
    }
    // The bytes reach the decoder, which finds no shape in them.
    const Handle(JtLateLoaded) aLoad =
      aModel->Roots.front()->Children.front()->Children.front()->Faces.front()->Lods().front()->LateLoads().front();
    EXPECT_FALSE(aLoad->Load(aStream));
    EXPECT_NE(std::string(aLoad->LoadError().ToCString()).find("segment "), std::string::npos)
      << aLoad->LoadError().ToCString();
    EXPECT_EQ(std::string(aLoad->LoadError().ToCString()).find("cannot be read"), std::string::npos)
      << aLoad->LoadError().ToCString();
  }
}

TEST(JtModelReader, LevelWhosePacketOverClaimsFailsToLoad)
{
  // A tri-strip set whose primitive list states 32 M values from no bits,
  // in a segment large enough for the decoder to allow that many values.
  using namespace JtCodecTestKit;
  Bytes aBody;
  aBody.I16(1).I32(0).U8(9).U8(0).U8(0).U8(0);
  aBody.I16(1);
  aBody.I16(1).U8(0).U8(0).U8(0).U8(9).U8(0).U8(0).U8(0);
  EntropyPacket(aBody, 2, {{{0, 1, 5, 0}}}, {}, Bits(), 32 << 20, 32 << 20);
  Bytes aSegment;
  Element(aSegment, 0x10dd10ab, 0x2ac8, 0x11d1, THE_LSG_TAIL, aBody.Data);
  EndMarker(aSegment);
  aSegment.Data.resize(aSegment.Data.size() + (size_t(1) << 20) + (size_t(1) << 17), 0);
  JtFileFixture::Options anOptions;
  anOptions.FirstLodData = aSegment.Data;
  TempDir aDir;
  std::string anError;
  const Handle(JtFileModel) aModel = readBytes(aDir, JtFileFixture::Make(anOptions).Bytes, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  const Handle(JtFaceTriangulation) aFace = aModel->Roots.front()->Children.front()->Children.front()->Faces.front();
  const Handle(JtLateLoaded) aLoad = aFace->Lods().front()->LateLoads().front();
  EXPECT_FALSE(aLoad->Load(aModel->OpenStream()));
  EXPECT_NE(std::string(aLoad->LoadError().ToCString()).find("more values than its code text can hold"),
            std::string::npos)
    << aLoad->LoadError().ToCString();
}

TEST(JtModelReader, TransformsUseTheRowVectorConvention)
{
  // A rotation of +90 degrees about Z in row-vector form, then a translation.
  std::array<double, 16> aMatrix{{0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}};
  gp_Trsf aTrsf;
  ASSERT_TRUE(JtModelReader::ToTrsf(aMatrix, aTrsf));
  // (1, 0, 0) * M = (0, 1, 0), then moved by (5, 6, 7).
  EXPECT_TRUE(gp_Pnt(1, 0, 0).Transformed(aTrsf).IsEqual(gp_Pnt(5, 7, 7), 1e-9));
  aMatrix.fill(0.0);
  EXPECT_FALSE(JtModelReader::ToTrsf(aMatrix, aTrsf));
  EXPECT_EQ(aTrsf.Form(), gp_Identity);
}

TEST(JtModelReader, UnitTexts)
{
  EXPECT_EQ(JtModelReader::UnitOf("Millimeters"), LengthUnit_MM);
  EXPECT_EQ(JtModelReader::UnitOf("inches"), LengthUnit_INCH);
  EXPECT_EQ(JtModelReader::UnitOf("METERS"), LengthUnit_M);
  EXPECT_EQ(JtModelReader::UnitOf("yards"), LengthUnit_UNDEFINED);
  EXPECT_EQ(JtModelReader::UnitOf(""), LengthUnit_UNDEFINED);
}

TEST(JtModelReader, SharedSubtreesCannotMultiplyWithoutBound)
{
  // 2^depth paths to one shape below the finest level.
  struct Case
  {
    int Depth;
    bool Ok;
    size_t NbFaces;
  };
  for (const Case& aCase : {Case{3, true, 8}, Case{40, false, 0}})
  {
    SCOPED_TRACE(aCase.Depth);
    JtFileFixture::Options anOptions;
    anOptions.DiamondDepth = aCase.Depth;
    TempDir aDir;
    std::string anError;
    const Handle(JtFileModel) aModel = readBytes(aDir, JtFileFixture::Make(anOptions).Bytes, anError);
    EXPECT_EQ(!aModel.IsNull(), aCase.Ok) << anError;
    if (aCase.Ok && !aModel.IsNull())
    {
      EXPECT_EQ(aModel->Roots.front()->Children.front()->Children.front()->Faces.size(), aCase.NbFaces);
    }
    else
    {
      EXPECT_NE(anError.find("paths"), std::string::npos) << anError;
    }
  }
}

TEST(JtByteCursor, EmptyReadsIntoNoBufferAreAllowed)
{
  // An empty vector's data() is null: reading none of it is no fault,
  // whether the cursor still has bytes, is at its end, or has failed.
  const uint8_t aBytes[2] = {1, 2};
  struct Case
  {
    size_t Skip;
    bool Fail;
    bool Ok;
  };
  for (const Case& aCase : {Case{0, false, true}, Case{2, false, true}, Case{0, true, false}})
  {
    JtByteCursor aCursor(aBytes, sizeof(aBytes), false);
    aCursor.Skip(aCase.Skip);
    if (aCase.Fail)
    {
      aCursor.Fail();
    }
    EXPECT_EQ(aCursor.ReadBytes(nullptr, 0), aCase.Ok);
    EXPECT_EQ(aCursor.Failed(), aCase.Fail);
  }
}
