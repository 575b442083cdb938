// Checks of our JT reader against the one real JT file at hand (JT 8.0,
// little-endian): what the scene graph stores is the oracle.

#include "import/ThreadPool.h"
#include "import/jt/JtFile.h"
#include "import/jt/JtModelReader.h"
#include "import/jt/JtReader.h"
#include "import/jt/JtSceneGraph.h"
#include "import/jt/JtSegmentReadAhead.h"
#include "import/support/DocumentText.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"

#include <Bnd_Box.hxx>
#include <STEPControl_Controller.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace
{
  const char* const THE_CONROD = "/usr/share/assimp/models/JT/conrod.jt";

  bool hasConrod() { return std::ifstream(THE_CONROD).good(); }

  //! The conrod scene graph, parsed once.
  struct Conrod
  {
    JtFile File;
    JtSceneGraph Graph;
    std::string Error;
    bool Ok = false;

    explicit Conrod(const std::string& thePath = THE_CONROD)
    {
      std::vector<uint8_t> aData;
      const JtTocEntry* anLsg = nullptr;
      Ok = File.Open(thePath, Error) && (anLsg = File.FindSegment(File.Header().LsgSegmentId)) != nullptr
           && File.ReadSegment(*anLsg, aData, Error)
           && Graph.Parse(aData.data(), aData.size(), File.Header().IsBigEndian, Error);
    }

    //! The shape node whose geometry lives in the segment.
    const JtLsgNode* ShapeOf(const JtGuid& theSegment) const
    {
      for (const auto& aNode : Graph.Nodes())
      {
        const JtLsgAtom* anAtom = Graph.FindProperty(aNode.first, "JT_LLPROP_SHAPEIMPL");
        if (anAtom != nullptr && anAtom->SegmentId == theSegment)
        {
          return &aNode.second;
        }
      }
      return nullptr;
    }
  };

  //! Calls theVisit for every face reached, with its placement from the root.
  template <class Visit> void walk(const Handle(JtModelNode)& theNode, const gp_Trsf& theParent, Visit& theVisit)
  {
    const gp_Trsf aTrsf = theParent * theNode->Location;
    for (const Handle(JtFaceTriangulation)& aFace : theNode->Faces)
    {
      theVisit(aFace, aTrsf);
    }
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      walk(aChild, aTrsf, theVisit);
    }
  }

  void collectNames(const Handle(JtModelNode)& theNode, std::set<std::string>& theNames)
  {
    theNames.insert(theNode->Name.ToCString());
    for (const Handle(JtModelNode)& aChild : theNode->Children)
    {
      collectNames(aChild, theNames);
    }
  }
} // namespace

TEST(JtConrod, ElementsAndPropertyTableEndExactly)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  EXPECT_EQ(aConrod.File.Header().Version, "8.0");
  EXPECT_EQ(aConrod.File.Toc().size(), 18u);
  EXPECT_EQ(aConrod.Graph.NbElementsWithSlack(), 0);
  EXPECT_EQ(aConrod.Graph.TrailingBytes(), 0u);
  const std::map<uint32_t, int> anExpected = {{0x10dd103e, 1},  {0x10dd101b, 16},  {0x10dd102a, 22}, {0xce357245, 14},
                                              {0xce357244, 8},  {0x10dd104c, 8},   {0x10dd1077, 9},  {0x10dd1083, 30},
                                              {0x10dd1030, 17}, {0x10dd106e, 270}, {0x10dd1019, 8},  {0xce357246, 8},
                                              {0xe0b05be5, 17}};
  for (const auto& aCount : anExpected)
  {
    const auto aFound = aConrod.Graph.ElementCounts().find(aCount.first);
    EXPECT_EQ(aFound == aConrod.Graph.ElementCounts().end() ? 0 : aFound->second, aCount.second)
      << std::hex << aCount.first;
  }
  size_t aNbPairs = 0;
  for (const auto& aNode : aConrod.Graph.Properties())
  {
    aNbPairs += aNode.second.size();
  }
  EXPECT_EQ(aConrod.Graph.Properties().size(), 62u);
  EXPECT_EQ(aNbPairs, 201u);
}

TEST(JtConrod, ModelTreeNamesAndBoxes)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  std::string anError;
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(THE_CONROD, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  EXPECT_TRUE(aModel->Warnings.empty());
  EXPECT_EQ(aModel->NbLods, 1);
  EXPECT_EQ(aModel->Unit, LengthUnit_MM);
  ASSERT_EQ(aModel->Roots.size(), 1u);

  std::set<std::string> aNames;
  collectNames(aModel->Roots.front(), aNames);
  for (const char* aName : {"conn_rod_new.asm", "lever.asm", "cyl_1_SOLIDS", "rod-axis_SOLIDS", "lever_SOLIDS"})
  {
    EXPECT_EQ(aNames.count(aName), 1u) << aName;
  }

  // The stored boxes of the shapes, placed, make up the partition's box.
  const JtLsgNode* aRoot = aConrod.Graph.FindNode(aConrod.Graph.RootId());
  ASSERT_NE(aRoot, nullptr);
  ASSERT_TRUE(aRoot->HasPartitionBox);
  Bnd_Box aUnion;
  std::set<const JtFaceTriangulation*> aFaces;
  int aNbPlaced = 0;
  auto aVisit = [&](const Handle(JtFaceTriangulation)& theFace, const gp_Trsf& theTrsf)
  {
    aFaces.insert(theFace.get());
    ++aNbPlaced;
    ASSERT_FALSE(theFace->Lods().empty());
    const Handle(JtLodSegment) aLoad = Handle(JtLodSegment)::DownCast(theFace->Lods().front()->LateLoads().front());
    ASSERT_FALSE(aLoad.IsNull());
    const JtLsgNode* aShape = aConrod.ShapeOf(aLoad->SegmentId());
    ASSERT_NE(aShape, nullptr);
    const std::array<float, 6>& aBox = aShape->UntransformedBox;
    for (int aCorner = 0; aCorner < 8; ++aCorner)
    {
      aUnion.Add(gp_Pnt(aBox[(aCorner & 1) ? 3 : 0], aBox[(aCorner & 2) ? 4 : 1], aBox[(aCorner & 4) ? 5 : 2])
                   .Transformed(theTrsf));
    }
  };
  walk(aModel->Roots.front(), gp_Trsf(), aVisit);
  EXPECT_EQ(aFaces.size(), 9u);
  EXPECT_EQ(aNbPlaced, 29);
  double aMin[3], aMax[3];
  aUnion.Get(aMin[0], aMin[1], aMin[2], aMax[0], aMax[1], aMax[2]);
  for (int anAxis = 0; anAxis < 3; ++anAxis)
  {
    EXPECT_NEAR(aMin[anAxis], aRoot->PartitionBox[size_t(anAxis)], 1e-3) << anAxis;
    EXPECT_NEAR(aMax[anAxis], aRoot->PartitionBox[size_t(anAxis + 3)], 1e-3) << anAxis;
  }
}

TEST(JtConrod, DecodedMeshesMatchTheSceneGraph)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  std::string anError;
  const Handle(JtFileModel) aModel = JtModelReader::ReadModel(THE_CONROD, anError);
  ASSERT_FALSE(aModel.IsNull()) << anError;
  const Handle(JtStream) aStream = aModel->OpenStream();
  ASSERT_FALSE(aStream.IsNull());
  std::set<const JtFaceTriangulation*> aSeen;
  int aNbMeshes = 0;
  auto aVisit = [&](const Handle(JtFaceTriangulation)& theFace, const gp_Trsf&)
  {
    if (!aSeen.insert(theFace.get()).second)
    {
      return;
    }
    const Handle(JtLodSegment) aLoad = Handle(JtLodSegment)::DownCast(theFace->Lods().front()->LateLoads().front());
    const JtLsgNode* aShape = aConrod.ShapeOf(aLoad->SegmentId());
    ASSERT_NE(aShape, nullptr);
    SCOPED_TRACE(theFace->Name().ToCString());
    ASSERT_TRUE(aLoad->Load(aStream)) << aLoad->LoadError().ToCString();
    const Handle(JtTriStripSet) aSet = Handle(JtTriStripSet)::DownCast(aLoad->Object());
    ASSERT_FALSE(aSet.IsNull());
    EXPECT_EQ(int(aSet->Indices.size() / 3), aShape->PolygonCount);
    EXPECT_EQ(int(aSet->Positions.size() / 3), aShape->VertexCount);
    float aMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float aMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (size_t aValue = 0; aValue < aSet->Positions.size(); ++aValue)
    {
      aMin[aValue % 3] = std::min(aMin[aValue % 3], aSet->Positions[aValue]);
      aMax[aValue % 3] = std::max(aMax[aValue % 3], aSet->Positions[aValue]);
    }
    for (int anAxis = 0; anAxis < 3; ++anAxis)
    {
      const float aTol =
        1e-4f * (aShape->UntransformedBox[size_t(anAxis + 3)] - aShape->UntransformedBox[size_t(anAxis)]);
      EXPECT_NEAR(aMin[anAxis], aShape->UntransformedBox[size_t(anAxis)], aTol) << anAxis;
      EXPECT_NEAR(aMax[anAxis], aShape->UntransformedBox[size_t(anAxis + 3)], aTol) << anAxis;
    }
    aLoad->Release();
    ++aNbMeshes;
  };
  walk(aModel->Roots.front(), gp_Trsf(), aVisit);
  EXPECT_EQ(aNbMeshes, 9);
}

namespace
{
  //! The indices of the table's shape segments, in table order.
  std::vector<size_t> shapeEntries(const JtFile& theFile)
  {
    std::vector<size_t> aShapes;
    for (size_t anIndex = 0; anIndex < theFile.Toc().size(); ++anIndex)
    {
      const int aType = theFile.Toc()[anIndex].SegmentType();
      if (aType >= JtSegmentType_ShapeLod0 && aType <= JtSegmentType_ShapeLod9)
      {
        aShapes.push_back(anIndex);
      }
    }
    return aShapes;
  }

  //! A file's model built as the reader builds it, without a read-ahead or
  //! with every shape segment decoded ahead on this thread (theReadAhead):
  //! what the pool's workers do, all of it and without their timing.
  Handle(JtFileModel) modelOf(const std::string& thePath, bool theToReadAhead,
                              std::shared_ptr<JtSegmentReadAhead>& theReadAhead)
  {
    const Conrod aFile(thePath);
    EXPECT_TRUE(aFile.Ok) << aFile.Error;
    if (!aFile.Ok)
    {
      return Handle(JtFileModel)();
    }
    theReadAhead = theToReadAhead ? std::make_shared<JtSegmentReadAhead>(aFile.File) : nullptr;
    for (size_t anItem = 0; theReadAhead && anItem < theReadAhead->NbItems(); ++anItem)
    {
      (*theReadAhead)(0, int(anItem));
    }
    std::string anError;
    const Handle(JtFileModel) aModel =
      JtModelReader::BuildModel(thePath.c_str(), aFile.Graph, aFile.File, anError, theReadAhead);
    EXPECT_FALSE(aModel.IsNull()) << anError;
    if (!aModel.IsNull())
    {
      aModel->SetBytes(aFile.File.Bytes());
    }
    return aModel;
  }

  //! What a read through the whole JT reader wrote: the document, as text,
  //! and the fail messages in order.
  struct Written
  {
    bool Ok = false;
    std::string Document;
    std::vector<std::string> Failures;
  };

  Written readThrough(const Handle(JtModelSource)& theSource, const std::string& thePath,
                      const Handle(Message_ProgressIndicator)& theProgress = nullptr)
  {
    STEPControl_Controller::Init();
    JtReader::StaticInit();
    const JtFakes::ScopedSource aSource(theSource);
    const ImportTest::ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    Written aWritten;
    aWritten.Ok = aReader->Perform(thePath.c_str(), theProgress);
    aWritten.Document = DocumentText::Of(aDoc);
    for (const ImportTest::RecordingPrinter::Record& aRecord : aRecorder->Records())
    {
      if (aRecord.Gravity == Message_Fail)
      {
        aWritten.Failures.push_back(aRecord.Text);
      }
    }
    return aWritten;
  }

  std::string expectedDocument()
  {
    std::ifstream aFile(std::string(VMX_SOURCE_DIR) + "/tests/import/data/jt_conrod.document.txt");
    std::ostringstream aText;
    aText << aFile.rdbuf();
    return aText.str();
  }

  //! A job that only counts its items.
  struct CountItems
  {
    std::atomic<int> NbRun{0};
    void operator()(int, int) { ++NbRun; }
  };

  //! Whether the shared pool takes a new job at once: no job is left open
  //! on it, and its workers run the new one.
  bool poolIsFree()
  {
    CountItems aCount;
    ThreadPool::Job<CountItems> aJob(aCount, 0, 64);
    if (!ThreadPool::Shared().Open(aJob))
    {
      return false;
    }
    aJob.Perform(ThreadPool::Shared().NbWorkers());
    ThreadPool::Shared().Wait();
    return aCount.NbRun.load() == 64;
  }

  //! The reader, with the user's break raised as the read begins: the
  //! read-ahead runs under a cancelled import.
  class BreakingReader : public JtModelReader
  {
  public:
    explicit BreakingReader(const Handle(ImportTest::TestProgressIndicator)& theProgress)
    : myProgress(theProgress)
    {
    }

    Handle(JtModel) ReadWithin(const TCollection_AsciiString& thePath, int64_t theMemoryBudget,
                               const Message_ProgressRange& theRange) override
    {
      myProgress->ToBreak = true;
      return JtModelReader::ReadWithin(thePath, theMemoryBudget, theRange);
    }

  private:
    Handle(ImportTest::TestProgressIndicator) myProgress;
  };
} // namespace

// Segments decoded ahead are exactly what loading decodes, each taken once:
// a second loading decodes its own; entries that are no shape segment of
// the file hold nothing.
TEST(JtConrod, SegmentsReadAheadAreTheOnesLoadingDecodes)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  JtFile aFile;
  std::string anError;
  ASSERT_TRUE(aFile.Open(THE_CONROD, anError)) << anError;
  ASSERT_TRUE(aFile.Bytes() != nullptr);
  JtSegmentReadAhead aReadAhead(aFile);
  const std::vector<size_t> aShapes = shapeEntries(aFile);
  ASSERT_EQ(aShapes.size(), size_t(9));
  ASSERT_EQ(aReadAhead.NbItems(), aShapes.size());
  // Nothing is there before a worker decoded it.
  EXPECT_FALSE(aReadAhead.IsDecoded(aShapes.front()));
  EXPECT_TRUE(aReadAhead.Take(aShapes.front()).IsNull());
  for (size_t anItem = 0; anItem < aReadAhead.NbItems(); ++anItem)
  {
    aReadAhead(0, int(anItem));
  }
  for (const size_t aShape : aShapes)
  {
    SCOPED_TRACE(aShape);
    const JtTocEntry& anEntry = aFile.Toc()[aShape];
    std::vector<uint8_t> aSegment;
    Handle(Standard_Transient) anExpected;
    ASSERT_TRUE(aFile.ReadSegmentBytes(anEntry, aSegment, anError)
                && JtLodSegment::Decode(aSegment.data(), anEntry, aFile.Header().IsBigEndian,
                                        aFile.Header().MajorVersion, anExpected, anError))
      << anError;
    EXPECT_TRUE(aReadAhead.IsDecoded(aShape));
    const Handle(JtTriStripSet) aTaken = Handle(JtTriStripSet)::DownCast(aReadAhead.Take(aShape));
    const Handle(JtTriStripSet) aDecoded = Handle(JtTriStripSet)::DownCast(anExpected);
    ASSERT_FALSE(aTaken.IsNull());
    ASSERT_FALSE(aDecoded.IsNull());
    EXPECT_EQ(aTaken->Positions, aDecoded->Positions);
    EXPECT_EQ(aTaken->Normals, aDecoded->Normals);
    EXPECT_EQ(aTaken->Indices, aDecoded->Indices);
    EXPECT_TRUE(aReadAhead.Take(aShape).IsNull());
    EXPECT_FALSE(aReadAhead.IsDecoded(aShape));
  }
  const JtTocEntry* anLsg = aFile.FindSegment(aFile.Header().LsgSegmentId);
  ASSERT_NE(anLsg, nullptr);
  EXPECT_TRUE(aReadAhead.Take(size_t(anLsg - aFile.Toc().data())).IsNull());
  EXPECT_TRUE(aReadAhead.Take(aFile.Toc().size()).IsNull());
}

// The document and the fail messages do not depend on which segments were
// decoded ahead: none, all (on this thread), or what the pool's workers
// decoded while the scene graph was read. A fault in a segment decoded
// ahead is told as the loading tells it, naming the mesh and the segment.
TEST(JtConrod, SegmentsReadAheadWriteTheSameDocumentAndFailures)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  // The largest shape segment, which the workers take first, with the
  // second half of its bytes overwritten.
  std::string aDamaged = ImportTest::ReadFile(THE_CONROD);
  const Conrod aConrod;
  ASSERT_TRUE(aConrod.Ok) << aConrod.Error;
  size_t aLargest = 0;
  for (const size_t aShape : shapeEntries(aConrod.File))
  {
    aLargest = aConrod.File.Toc()[aShape].Length > aConrod.File.Toc()[aLargest].Length ? aShape : aLargest;
  }
  const JtTocEntry& aVictim = aConrod.File.Toc()[aLargest];
  for (size_t aByte = size_t(aVictim.Offset + aVictim.Length / 2); aByte < aVictim.Offset + aVictim.Length; ++aByte)
  {
    aDamaged[aByte] = char(0x5a);
  }
  const ImportTest::TempDir aDir;
  const std::string aDamagedPath = aDir.Write("damaged.jt", aDamaged);

  for (const std::string& aPath : {std::string(THE_CONROD), aDamagedPath})
  {
    SCOPED_TRACE(aPath);
    const bool isDamaged = aPath == aDamagedPath;
    std::shared_ptr<JtSegmentReadAhead> aReadAhead;
    const Written aPlain = readThrough(new JtFakes::FakeSource(modelOf(aPath, false, aReadAhead)), aPath);
    EXPECT_TRUE(aPlain.Ok);
    if (isDamaged)
    {
      ASSERT_EQ(aPlain.Failures.size(), size_t(1));
      EXPECT_NE(aPlain.Failures.front().find("cannot be loaded [segment " + JtGuidText(aVictim.SegmentId)),
                std::string::npos)
        << aPlain.Failures.front();
    }
    else
    {
      EXPECT_EQ(aPlain.Document, expectedDocument());
      EXPECT_TRUE(aPlain.Failures.empty());
    }

    const Handle(JtFileModel) anAhead = modelOf(aPath, true, aReadAhead);
    ASSERT_TRUE(aReadAhead != nullptr);
    const std::vector<size_t> aShapes = shapeEntries(aConrod.File);
    for (const size_t aShape : aShapes)
    {
      // The fault met the read-ahead first: it left that segment to the loading.
      EXPECT_EQ(aReadAhead->IsDecoded(aShape), !isDamaged || aShape != aLargest) << aShape;
    }
    const Written anAll = readThrough(new JtFakes::FakeSource(anAhead), aPath);
    EXPECT_EQ(anAll.Ok, aPlain.Ok);
    EXPECT_EQ(anAll.Document, aPlain.Document);
    EXPECT_EQ(anAll.Failures, aPlain.Failures);
    for (const size_t aShape : aShapes)
    {
      // Every level decoded ahead was taken by the loading.
      EXPECT_FALSE(aReadAhead->IsDecoded(aShape)) << aShape;
    }

    const Written aPooled = readThrough(new JtModelReader(), aPath);
    EXPECT_EQ(aPooled.Ok, aPlain.Ok);
    EXPECT_EQ(aPooled.Document, aPlain.Document);
    EXPECT_EQ(aPooled.Failures, aPlain.Failures);
  }
}

// However the read ends while the read-ahead runs (read, refused by the
// memory budget, cancelled by the user), the read-ahead is stopped and
// waited for: the pool takes the next job at once, and the next read
// writes the whole document.
TEST(JtConrod, EveryWayOutOfTheReadLeavesThePoolFree)
{
  if (!hasConrod())
  {
    GTEST_SKIP() << "assimp-testmodels is not installed";
  }
  if (ThreadPool::Shared().NbWorkers() < 2)
  {
    GTEST_SKIP() << "one processor: there is no read-ahead";
  }
  const std::string anEmpty = DocumentText::Of(ImportTest::NewDocument());
  {
    SCOPED_TRACE("read");
    std::string anError;
    EXPECT_FALSE(JtModelReader::ReadModel(THE_CONROD, anError).IsNull()) << anError;
    EXPECT_TRUE(poolIsFree());
  }
  {
    SCOPED_TRACE("refused");
    std::string anError;
    EXPECT_TRUE(JtModelReader::ReadModel(THE_CONROD, anError, 1).IsNull());
    EXPECT_NE(anError.find("File '"), std::string::npos) << anError;
    EXPECT_TRUE(poolIsFree());
  }
  {
    SCOPED_TRACE("cancelled");
    const Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
    const Written aCancelled = readThrough(new BreakingReader(aProgress), THE_CONROD, aProgress);
    EXPECT_FALSE(aCancelled.Ok);
    EXPECT_EQ(aCancelled.Document, anEmpty);
    EXPECT_TRUE(poolIsFree());
  }
  EXPECT_EQ(readThrough(new JtModelReader(), THE_CONROD).Document, expectedDocument());
}
