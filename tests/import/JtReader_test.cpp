#include "import/jt/JtReader.h"

#include "common/TestWaits.h"
#include "import/ThreadPool.h"
#include "import/jt/JtReaderContext.h"
#include "import/support/ImportTestSupport.h"
#include "import/support/JtFakes.h"
#include "mesh/MeshData_Data.h"

#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace JtFakes;
using ImportTest::ScopedRecorder;

namespace
{
  Handle(MeshData_Data) meshOf(const TopoDS_Shape& theFace)
  {
    TopLoc_Location aLoc;
    return Handle(MeshData_Data)::DownCast(BRep_Tool::Triangulation(TopoDS::Face(theFace), aLoc));
  }

  //! Nodes of a mesh face, placed by the face's location.
  std::vector<gp_Pnt> placedNodes(const TopoDS_Shape& theFace)
  {
    std::vector<gp_Pnt> aNodes;
    const Handle(MeshData_Data) aMesh = meshOf(theFace);
    for (int anIndex = 0; !aMesh.IsNull() && anIndex < aMesh->Nodes.Length(); ++anIndex)
    {
      const MeshData_Data::Vec3f& aNode = aMesh->Nodes.Value(anIndex);
      aNodes.push_back(gp_Pnt(aNode.x(), aNode.y(), aNode.z()).Transformed(theFace.Location().Transformation()));
    }
    return aNodes;
  }

  bool hasNodeAt(const std::vector<gp_Pnt>& theNodes, const gp_Pnt& thePoint)
  {
    for (const gp_Pnt& aNode : theNodes)
    {
      if (aNode.Distance(thePoint) < 1.0e-5)
      {
        return true;
      }
    }
    return false;
  }

  //! One transfer of a fake model into a new document.
  struct Transfer
  {
    bool Ok = false;
    Handle(CadDocument) Doc;
    std::unique_ptr<JtReaderContext> Context;
  };

  Transfer transfer(const Handle(JtModel)& theModel, const std::function<void(JtReaderContext&)>& theSetup = {},
                    const Handle(Message_ProgressIndicator)& theProgress = {})
  {
    Transfer aResult;
    const ScopedSource aSource(new FakeSource(theModel));
    aResult.Doc = ImportTest::NewDocument();
    aResult.Context.reset(new JtReaderContext());
    if (theSetup)
    {
      theSetup(*aResult.Context);
    }
    const Message_ProgressRange aRange = theProgress.IsNull() ? Message_ProgressRange() : theProgress->Start();
    aResult.Ok = aResult.Context->Perform(aResult.Doc->Document(), "model.jt", aRange);
    return aResult;
  }

  //! Options touched by a test are put back afterwards.
  class JtReaderTest : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      STEPControl_Controller::Init(); // declares "xstep.cascade.unit"
      JtReader::StaticInit();
      for (const char* aName : {"read.jt.lod0", "read.jt.prim2brep", "read.jt.primdedupl", "read.jt.unit",
                                "read.jt.smoothangle2", "xstep.cascade.unit"})
      {
        mySaved[aName] = Interface_Static::CVal(aName);
      }
    }

    void TearDown() override
    {
      for (const auto& aSaved : mySaved)
      {
        Interface_Static::SetCVal(aSaved.first.c_str(), aSaved.second.c_str());
      }
    }

  private:
    std::map<std::string, std::string> mySaved;
  };
} // namespace

TEST_F(JtReaderTest, OptionsAreDeclaredWithFamiliesAndDefaults)
{
  struct Case
  {
    const char* Name;
    const char* Family;
  };
  for (const Case& aCase :
       {Case{"read.jt.lod0", "XJT"}, Case{"read.jt.prim2brep", "XJT"}, Case{"read.jt.primdedupl", "XJT"},
        Case{"read.jt.unit", "XJT"}, Case{"read.jt.smoothangle2", "XSTL"}})
  {
    SCOPED_TRACE(aCase.Name);
    const Handle(Interface_Static) anOption = Interface_Static::Static(aCase.Name);
    ASSERT_FALSE(anOption.IsNull());
    EXPECT_STREQ(anOption->Family(), aCase.Family);
  }
  const Handle(JtReader) aReader = new JtReader(ImportTest::NewDocument(), -1, FileFormat::JT);
  EXPECT_EQ(aReader->Lod(), 0);
  EXPECT_STREQ(Interface_Static::CVal("read.jt.lod0"), "BEST");
  EXPECT_EQ(aReader->SmoothAngle(), MeshData_MergeSmoothAngle_0);
  EXPECT_FALSE(aReader->IsPrim2Brep());
  EXPECT_TRUE(aReader->IsDeduplicate());
  EXPECT_DOUBLE_EQ(aReader->AngularDeflection(), M_PI / 4.0);
}

TEST_F(JtReaderTest, OptionValuesOutOfRangeFallBackToZeroAndUnitsScale)
{
  struct Case
  {
    int Lod;
    int Smooth;
    const char* Unit;
    int ExpectedLod;
    MeshData_MergeSmoothAngle ExpectedSmooth;
    double ExpectedScale;
  };
  for (const Case& aCase : {Case{2, 2, "MM", 2, MeshData_MergeSmoothAngle_45, 1.0},
                            Case{4, 4, "M", 4, MeshData_MergeSmoothAngle_90, 1000.0},
                            Case{5, 7, "CM", 0, MeshData_MergeSmoothAngle_0, 10.0},
                            Case{-1, -3, "MM", 0, MeshData_MergeSmoothAngle_0, 1.0}})
  {
    SCOPED_TRACE(aCase.Lod);
    Interface_Static::SetIVal("read.jt.lod0", aCase.Lod);
    Interface_Static::SetIVal("read.jt.smoothangle2", aCase.Smooth);
    Interface_Static::SetCVal("read.jt.unit", aCase.Unit);
    Interface_Static::SetCVal("xstep.cascade.unit", "MM");
    const Handle(JtReader) aReader = new JtReader(ImportTest::NewDocument(), -1, FileFormat::JT);
    EXPECT_EQ(aReader->Lod(), aCase.ExpectedLod);
    EXPECT_EQ(aReader->SmoothAngle(), aCase.ExpectedSmooth);
    EXPECT_DOUBLE_EQ(aReader->ScaleFactor(), aCase.ExpectedScale);
  }
}

TEST(JtReaderMesh, TriStripsBecomeMeshesOrNothing)
{
  struct Case
  {
    const char* Name;
    std::vector<float> Positions;
    std::vector<float> Normals;
    std::vector<int> Indices;
    double Scale;
    int64_t Budget;
    int NbNodes; //!< -1: no mesh
    int NbNormals;
    int NbElements;
    int NbDropped;
    float LastX; //!< x of the last node
    MeshData_Data::Vec3f FirstNormal;
  };
  const std::vector<float> aSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
  const std::vector<float> aNormals = {0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 1};
  const MeshData_Data::Vec3f aZ(0, 0, 1);
  const MeshData_Data::Vec3f aNone(0, 0, 0);
  const std::vector<Case> aCases = {
    {"scale 1", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 1.0, -1, 4, 4, 2, 0, 0.0f, aZ},
    {"scale 2", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 2.0, -1, 4, 4, 2, 0, 0.0f, aZ},
    {"normal count differs", aSquare, {0, 0, 1}, {0, 1, 2, 0, 2, 3}, 1.0, -1, 4, 0, 2, 0, 0.0f, aNone},
    {"index out of range dropped", aSquare, aNormals, {0, 1, 2, 0, 2, 4, -1, 0, 1}, 1.0, -1, 4, 4, 1, 2, 0.0f, aZ},
    {"all indices bad", aSquare, aNormals, {4, 5, 6}, 1.0, -1, -1, 0, 0, 1, 0.0f, aNone},
    {"index count not a multiple of 3", aSquare, aNormals, {0, 1, 2, 0}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"no vertex", {}, {}, {0, 1, 2}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"no triangle", aSquare, aNormals, {}, 1.0, -1, -1, 0, 0, 0, 0.0f, aNone},
    {"beyond the budget", aSquare, aNormals, {0, 1, 2, 0, 2, 3}, 1.0, 100, -1, 0, 0, 0, 0.0f, aNone},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    JtTriStripSet aSet;
    aSet.Positions = aCase.Positions;
    aSet.Normals = aCase.Normals;
    aSet.Indices = aCase.Indices;
    JtReaderContext::MessageList aMessages;
    int aNbDropped = -1;
    const Handle(MeshData_Data) aMesh =
      JtReaderContext::MeshFromTriStrips(aSet, aCase.Scale, "part", aCase.Budget, aMessages, aNbDropped);
    EXPECT_EQ(aNbDropped, aCase.NbDropped);
    if (aCase.NbNodes < 0)
    {
      EXPECT_TRUE(aMesh.IsNull());
      EXPECT_EQ(!aMessages.empty(), aCase.Budget >= 0);
      if (!aMessages.empty())
      {
        EXPECT_EQ(aMessages.front().second, Message_Fail);
        EXPECT_EQ(std::string(aMessages.front().first.ToCString())
                    .rfind("Cannot allocated memory for triangulation for part\n[", 0),
                  0u);
      }
      continue;
    }
    ASSERT_FALSE(aMesh.IsNull());
    EXPECT_EQ(aMesh->Nodes.Length(), aCase.NbNodes);
    EXPECT_EQ(aMesh->Normals.Length(), aCase.NbNormals);
    ASSERT_EQ(aMesh->Elements.Length(), aCase.NbElements);
    EXPECT_FLOAT_EQ(aMesh->Nodes.Value(2).x(), float(aCase.Scale));
    for (int anElem = 0; anElem < aMesh->Elements.Length(); ++anElem)
    {
      const MeshData_Data::Vec4i& anIndices = aMesh->Elements.Value(anElem);
      EXPECT_EQ(anIndices[3], -1);
      EXPECT_FALSE(anIndices[0] == 0 && anIndices[1] == 0 && anIndices[2] == 0) << "degenerate element kept";
    }
    if (aCase.NbNormals > 0)
    {
      EXPECT_EQ(aMesh->Normals.Value(0), aCase.FirstNormal); // unit length
      EXPECT_EQ(aMesh->Normals.Value(1), aNone);             // zero normal kept as is
    }
  }
}

// A vertex that is no point (NaN, infinite, or beyond what a view holds once
// scaled) fails the whole mesh with the per-face message; nothing stands in
// for it, in either way of building the mesh.
TEST(JtReaderMesh, VertexThatIsNoPointFailsTheMesh)
{
  const float aNan = std::numeric_limits<float>::quiet_NaN();
  const float anInf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char* Name;
    float Value; //!< y of the third vertex
    double Scale;
    bool IsSound;
  };
  const Case aCases[] = {
    {"NaN", aNan, 1.0, false},
    {"infinite", anInf, 1.0, false},
    {"minus infinite", -anInf, 1.0, false},
    {"beyond the view's range", 2.0e30f, 1.0, false},
    {"beyond once scaled", 1.0e29f, 100.0, false},
    {"large but sound", 1.0e29f, 1.0, true},
  };
  for (const Case& aCase : aCases)
  {
    for (const bool isMerged : {false, true})
    {
      SCOPED_TRACE(std::string(aCase.Name) + (isMerged ? " merged" : " plain"));
      JtTriStripSet aSet;
      aSet.Positions = {0, 0, 0, 1, 0, 0, 1, aCase.Value, 0, 0, 1, 0};
      aSet.Indices = {0, 1, 2, 0, 2, 3};
      JtReaderContext::MessageList aMessages;
      int aNbDropped = -1;
      const Handle(MeshData_Data) aMesh =
        isMerged ? JtReaderContext::MeshFromTriStripsMerged(aSet, aCase.Scale, MeshData_MergeSmoothAngle_45, "part", -1,
                                                            aMessages, aNbDropped, "JT file 'a.jt': ")
                 : JtReaderContext::MeshFromTriStrips(aSet, aCase.Scale, "part", -1, aMessages, aNbDropped,
                                                      "JT file 'a.jt': ");
      if (aCase.IsSound)
      {
        ASSERT_FALSE(aMesh.IsNull());
        EXPECT_TRUE(aMessages.empty());
        EXPECT_EQ(aMesh->Elements.Length(), 2);
        continue;
      }
      EXPECT_TRUE(aMesh.IsNull());
      ASSERT_EQ(aMessages.size(), 1u);
      EXPECT_EQ(aMessages.front().second, Message_Fail);
      EXPECT_STREQ(aMessages.front().first.ToCString(), "JT file 'a.jt': the mesh of 'part' cannot be loaded [vertex 2 "
                                                        "has coordinates that are not numbers or exceed 1e+30]");
    }
  }
}

TEST(JtReaderMesh, MergedMeshSharesNodesAndIgnoresFileNormals)
{
  // Two triangles of a flat square, each with its own three vertices, and
  // normals that point sideways.
  JtTriStripSet aSet;
  aSet.Positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
  aSet.Normals.assign(18, 0.0f);
  for (size_t anIndex = 0; anIndex < 18; anIndex += 3)
  {
    aSet.Normals[anIndex] = 1.0f;
  }
  aSet.Indices = {0, 1, 2, 3, 4, 5};
  JtReaderContext::MessageList aMessages;
  int aNbDropped = -1;
  const Handle(MeshData_Data) aMerged = JtReaderContext::MeshFromTriStripsMerged(
    aSet, 2.0, MeshData_MergeSmoothAngle_45, "part", -1, aMessages, aNbDropped);
  ASSERT_FALSE(aMerged.IsNull());
  EXPECT_EQ(aMerged->Nodes.Length(), 4);
  EXPECT_EQ(aMerged->Elements.Length(), 2);
  EXPECT_EQ(aNbDropped, 0);
  float aMaxX = 0.0f;
  for (int anIndex = 0; anIndex < aMerged->Nodes.Length(); ++anIndex)
  {
    aMaxX = std::max(aMaxX, aMerged->Nodes.Value(anIndex).x());
  }
  EXPECT_FLOAT_EQ(aMaxX, 2.0f);
  for (int anIndex = 0; anIndex < aMerged->Normals.Length(); ++anIndex)
  {
    EXPECT_NE(aMerged->Normals.Value(anIndex), MeshData_Data::Vec3f(1, 0, 0));
  }
}

TEST(JtReaderMaterial, ColoursBecomeAPhysicalDescription)
{
  struct Case
  {
    float Alpha;
    float Shininess;
    bool IsTransparent;
  };
  for (const Case& aCase : {Case{0.5f, 0.2f, true}, Case{1.0f, 0.0f, false}, Case{1.0f, 1.0f, false}})
  {
    SCOPED_TRACE(aCase.Alpha);
    const Handle(JtMaterial) aMaterial = new JtMaterial();
    aMaterial->Diffuse.SetValues(0.5f, 0.25f, 0.1f, aCase.Alpha);
    aMaterial->Specular.SetValues(0.1f, 0.1f, 0.1f, 1.0f);
    aMaterial->Emission.SetValues(0.05f, 0.0f, 0.0f, 1.0f);
    aMaterial->Shininess = aCase.Shininess;
    Graphic3d_MaterialAspect anAspect;
    ASSERT_TRUE(JtFaceTriangulation::ConvertMaterial(aMaterial, anAspect));
    // Screen colours: 0.5 sRGB is about 0.214 linear.
    EXPECT_NEAR(anAspect.DiffuseColor().Red(), 0.214, 0.002);
    EXPECT_NEAR(anAspect.Transparency(), 1.0f - aCase.Alpha, 1.0e-6);
    JtReaderContext::SetBsdfFromColors(anAspect);
    const Graphic3d_BSDF& aBsdf = anAspect.BSDF();
    const float aRoughness = float(std::sqrt(2.0 / (aCase.Shininess * 1000.0 + 2.0)));
    EXPECT_NEAR(aBsdf.Ks.w(), aRoughness, 1.0e-5);
    if (aCase.IsTransparent)
    {
      EXPECT_NEAR(aBsdf.Kt.r(), 1.0f, 1.0e-5);
      EXPECT_NEAR(aBsdf.Absorption.r(), float(anAspect.DiffuseColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Absorption.w(), 0.5f, 1.0e-5);
    }
    else
    {
      EXPECT_NEAR(aBsdf.Kd.r(), float(anAspect.DiffuseColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Ks.r(), float(anAspect.SpecularColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Le.r(), float(anAspect.EmissiveColor().Red()), 1.0e-5);
      EXPECT_NEAR(aBsdf.Kt.r(), 0.0f, 1.0e-6);
    }
  }
}

TEST(JtReaderJob, ParallelLoadingMatchesSerialAndLoadsEachPropertyOnce)
{
  std::vector<std::vector<float>> aNodes[2];
  for (const bool isParallel : {false, true})
  {
    SCOPED_TRACE(isParallel);
    FakeLateLoaded::Uses().clear();
    const Handle(FakeModel) aModel = MakeFlatModel(200, 30);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetParallel(isParallel); });
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->Faces().Length(), 200);
    for (int aFace = 1; aFace <= 200; ++aFace)
    {
      const Handle(MeshData_Data) aMesh = meshOf(aRead.Context->Faces().Value(aFace));
      ASSERT_FALSE(aMesh.IsNull()) << aFace;
      EXPECT_EQ(aMesh->Name, TCollection_AsciiString(("face" + std::to_string(aFace - 1)).c_str()));
      std::vector<float> aCoords;
      for (int aNode = 0; aNode < aMesh->Nodes.Length(); ++aNode)
      {
        const MeshData_Data::Vec3f& aPnt = aMesh->Nodes.Value(aNode);
        aCoords.insert(aCoords.end(), {aPnt.x(), aPnt.y(), aPnt.z()});
      }
      aNodes[isParallel ? 1 : 0].push_back(aCoords);
      const Handle(JtFaceTriangulation)& aPlaceholder = aModel->Roots.front()->Faces[size_t(aFace - 1)];
      const Handle(FakeLateLoaded) aProperty = PropertyOf(aPlaceholder->Lods().front());
      EXPECT_EQ(aProperty->NbLoads.load(), 1);
      EXPECT_TRUE(aProperty->Object().IsNull()) << "loaded data kept";
    }
    // Each stream is read by one thread only.
    std::map<const JtStream*, std::set<std::thread::id>> aThreads;
    for (const auto& aUse : FakeLateLoaded::Uses())
    {
      aThreads[aUse.first].insert(aUse.second);
    }
    for (const auto& aStream : aThreads)
    {
      EXPECT_EQ(aStream.second.size(), 1u);
    }
    // The reader's own stream plus at most one per worker.
    EXPECT_LE(aModel->NbStreams.load(), isParallel ? int(std::thread::hardware_concurrency()) + 1 : 2);
  }
  EXPECT_EQ(aNodes[0], aNodes[1]);
}

TEST(JtReaderJob, ThePoolLoadsLargeModelsAndTheCallingThreadSmallOnes)
{
  // Levels that say how much they read: a small model loads on the calling
  // thread alone, a large one (or one that cannot tell) also on the pool's
  // workers, which start while the calling thread writes the assembly.
  struct Case
  {
    const char* Name;
    int64_t BytesPerLevel;
    bool IsPooled;
  };
  for (const Case& aCase : {Case{"small", 512, false}, Case{"large", 64 * 1024, true}, Case{"unknown", -1, true}})
  {
    SCOPED_TRACE(aCase.Name);
    FakeLateLoaded::Uses().clear();
    const Handle(FakeModel) aModel = MakeFlatModel(40, 30);
    for (const Handle(JtFaceTriangulation)& aFace : aModel->Roots.front()->Faces)
    {
      PropertyOf(aFace->Lods().front())->Size = aCase.BytesPerLevel;
      // Long enough in all for woken workers to take their share, and
      // longer than any span the calling thread might load alone first.
      PropertyOf(aFace->Lods().front())->BusySeconds = 0.001;
    }
    const Transfer aRead = transfer(aModel);
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->Faces().Length(), 40);
    for (int aFace = 1; aFace <= 40; ++aFace)
    {
      EXPECT_FALSE(meshOf(aRead.Context->Faces().Value(aFace)).IsNull()) << aFace;
      const Handle(JtFaceTriangulation)& aPlaceholder = aModel->Roots.front()->Faces[size_t(aFace - 1)];
      EXPECT_EQ(PropertyOf(aPlaceholder->Lods().front())->NbLoads.load(), 1) << aFace;
    }
    const std::vector<std::pair<const JtStream*, std::thread::id>>& aUses = FakeLateLoaded::Uses();
    ASSERT_EQ(aUses.size(), 40u);
    std::map<const JtStream*, std::set<std::thread::id>> aThreads;
    size_t aNbByWorkers = 0;
    for (const auto& aUse : aUses)
    {
      aThreads[aUse.first].insert(aUse.second);
      aNbByWorkers += aUse.second != std::this_thread::get_id() ? 1 : 0;
    }
    // Each stream is read by one thread only, the calling thread's too.
    for (const auto& aStream : aThreads)
    {
      EXPECT_EQ(aStream.second.size(), 1u);
    }
    if (!aCase.IsPooled)
    {
      EXPECT_EQ(aNbByWorkers, 0u);
    }
    else if (ThreadPool::Shared().NbWorkers() >= 2)
    {
      EXPECT_GT(aNbByWorkers, 0u);
    }
  }
}

namespace
{
  //! Orders a worker's level against the calling thread's primitive set.
  struct Handshake
  {
    std::thread::id Caller = std::this_thread::get_id();
    std::atomic<bool> IsWorkerIn{false};
    std::atomic<bool> IsWorkerOut{false};
    std::atomic<bool> IsCaught{false};

    //! Waits for theFlag, at most theMs.
    static bool Await(const std::atomic<bool>& theFlag, int theMs)
    {
      const auto aDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(theMs);
      while (!theFlag.load() && std::chrono::steady_clock::now() < aDeadline)
      {
        std::this_thread::yield();
      }
      return theFlag.load();
    }
  };

  //! A level that a worker holds until the calling thread's exception has
  //! been caught, or for a bounded while.
  class WorkerLevel : public JtLateLoaded
  {
  public:
    explicit WorkerLevel(Handshake& theShake)
    : myShake(theShake)
    {
    }

    bool Load(const Handle(JtStream)&) override
    {
      if (std::this_thread::get_id() != myShake.Caller)
      {
        myShake.IsWorkerIn = true;
        Handshake::Await(myShake.IsCaught, TestWaits::Ms(200));
        myShake.IsWorkerOut = true;
      }
      myObject = MakeStrip(2);
      return true;
    }

  private:
    Handshake& myShake;
  };

  //! A primitive set whose loading, on the thread that writes the assembly,
  //! throws once a worker holds the level.
  class ThrowingPrimitives : public JtLateLoaded
  {
  public:
    explicit ThrowingPrimitives(Handshake& theShake)
    : myShake(theShake)
    {
    }

    bool Load(const Handle(JtStream)&) override
    {
      Handshake::Await(myShake.IsWorkerIn, TestWaits::Ms(5000));
      throw std::runtime_error("the primitive set is unreadable");
    }

  private:
    Handshake& myShake;
  };
} // namespace

// An exception on the thread that writes the assembly leaves the transfer
// only once the workers are out of the loading job, whose levels and
// streams the transfer owns.
TEST(JtReaderJob, AnExceptionOfTheTransferWaitsForTheWorkers)
{
  if (ThreadPool::Shared().NbWorkers() < 2)
  {
    GTEST_SKIP() << "no worker besides the calling thread";
  }
  Handshake aShake;
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "root";
  const Handle(JtShapeNode) aLevel = new JtShapeNode();
  aLevel->ChangeLateLoads().push_back(new WorkerLevel(aShake));
  const Handle(JtFaceTriangulation) aFace = new JtFaceTriangulation();
  aFace->SetName("held");
  aFace->ChangeLods().push_back(aLevel);
  aRoot->Faces.push_back(aFace);
  const Handle(JtPrimitiveSetNode) aSet = new JtPrimitiveSetNode();
  aSet->ChangeLateLoads().push_back(new ThrowingPrimitives(aShake));
  aRoot->PrimitiveSets.push_back(aSet);
  aModel->Roots.push_back(aRoot);

  bool isCaught = false;
  bool wasWorkerOut = false;
  try
  {
    transfer(aModel);
  }
  catch (const std::runtime_error&)
  {
    isCaught = true;
    wasWorkerOut = aShake.IsWorkerOut.load();
  }
  aShake.IsCaught = true;
  ASSERT_TRUE(isCaught);
  ASSERT_TRUE(aShake.IsWorkerIn.load());
  EXPECT_TRUE(wasWorkerOut);
}

TEST(JtReaderJob, SharedPartIsOnePartLoadedOnce)
{
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aPart = new JtModelNode();
  aPart->Name = "bolt";
  aPart->Faces.push_back(MakeFace("bolt", {MakeStrip(4)}));
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "assembly";
  for (int anInstance = 0; anInstance < 2; ++anInstance)
  {
    const Handle(JtModelNode) anInstanceNode = new JtModelNode();
    anInstanceNode->Name = "instance";
    anInstanceNode->Children.push_back(aPart);
    anInstanceNode->Location.SetTranslation(gp_Vec(10.0 * anInstance, 0.0, 0.0));
    aRoot->Children.push_back(anInstanceNode);
  }
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.Context->Faces().Length(), 1);
  EXPECT_EQ(PropertyOf(aPart->Faces.front()->Lods().front())->NbLoads.load(), 1);
  TDF_LabelSequence aFree;
  aRead.Doc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(aFree.Length(), 1);
  TDF_LabelSequence aShapes;
  aRead.Doc->ShapeTool()->GetShapes(aShapes);
  int aNbBolts = 0;
  for (const TDF_Label& aLabel : aShapes)
  {
    Handle(TDataStd_Name) aName;
    if (aLabel.FindAttribute(TDataStd_Name::GetID(), aName) && aName->Get() == "bolt")
    {
      ++aNbBolts;
    }
  }
  EXPECT_EQ(aNbBolts, 1);
  int aNbFacesInDoc = 0;
  for (TopExp_Explorer anExp(aRead.Doc->ShapeTool()->GetShape(aFree.First()), TopAbs_FACE); anExp.More(); anExp.Next())
  {
    EXPECT_FALSE(meshOf(anExp.Current()).IsNull());
    ++aNbFacesInDoc;
  }
  EXPECT_EQ(aNbFacesInDoc, 2);
}

TEST(JtReaderJob, CancelStopsLoading)
{
  const Handle(FakeModel) aModel = MakeFlatModel(50, 10);
  const Handle(ImportTest::TestProgressIndicator) aProgress = new ImportTest::TestProgressIndicator();
  aProgress->BreakAfterShows = 3;
  const Transfer aRead = transfer(aModel, {}, aProgress);
  EXPECT_FALSE(aRead.Ok);
  int aNbLoaded = 0;
  for (const Handle(JtFaceTriangulation)& aFace : aModel->Roots.front()->Faces)
  {
    aNbLoaded += PropertyOf(aFace->Lods().front())->NbLoads.load();
  }
  EXPECT_LT(aNbLoaded, 50);
}

TEST(JtReaderJob, LevelAboveTheCountLoadsTheCoarsest)
{
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 2;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Faces.push_back(MakeFace("f", {MakeStrip(8), MakeStrip(2)}));
  aModel->Roots.push_back(aRoot);
  for (const int aLod : {0, 1, 4})
  {
    SCOPED_TRACE(aLod);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetLod(aLod); });
    ASSERT_TRUE(aRead.Ok);
    EXPECT_EQ(aRead.Context->Lod(), std::min(aLod, 1));
    EXPECT_EQ(meshOf(aRead.Context->Faces().First())->Elements.Length(), aLod == 0 ? 8 : 2);
  }
}

TEST(JtReaderJob, BadLevelsKeepThePlaceholder)
{
  ScopedRecorder aRecorder;
  const Handle(JtShapeNode) aTwoLoads = MakeLevel(MakeStrip(2));
  aTwoLoads->ChangeLateLoads().push_back(aTwoLoads->LateLoads().front());
  const Handle(JtShapeNode) aNoLoad = new JtShapeNode();
  const Handle(JtFaceTriangulation) aNullLevel = new JtFaceTriangulation();
  aNullLevel->ChangeLods().push_back(Handle(JtShapeNode)());
  const Handle(JtFaceTriangulation) aTwo = new JtFaceTriangulation();
  aTwo->ChangeLods().push_back(aTwoLoads);
  const Handle(JtFaceTriangulation) aNone = new JtFaceTriangulation();
  aNone->ChangeLods().push_back(aNoLoad);
  const Handle(JtFaceTriangulation) aThrowing = MakeFace("throwing", {Handle(Standard_Transient)(MakeStrip(2))});
  PropertyOf(aThrowing->Lods().front())->ToThrow = true;
  const Handle(JtTriStripSet) aOneBad = MakeStrip(3);
  aOneBad->Indices[4] = 99;
  // Every face but the last keeps its placeholder.
  const std::vector<Handle(JtFaceTriangulation)> aFaces = {aNullLevel,
                                                           aTwo,
                                                           aNone,
                                                           MakeFace("failing", {Handle(Standard_Transient)()}),
                                                           MakeFace("wrong type", {new JtMaterial()}),
                                                           aThrowing,
                                                           MakeFace("one bad", {Handle(Standard_Transient)(aOneBad)})};
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 1;
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Faces = aFaces;
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  ASSERT_EQ(aRead.Context->Faces().Length(), int(aFaces.size()));
  for (int aFace = 1; aFace <= aRead.Context->Faces().Length(); ++aFace)
  {
    TopLoc_Location aLoc;
    const Handle(Poly_Triangulation) aTri = BRep_Tool::Triangulation(aRead.Context->Faces().Value(aFace), aLoc);
    EXPECT_EQ(aTri->IsKind(STANDARD_TYPE(MeshData_Data)), aFace == int(aFaces.size())) << aFace;
  }
  EXPECT_TRUE(PropertyOf(aFaces[4]->Lods().front())->Object().IsNull()) << "wrong object kept";
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "the mesh of 'throwing' cannot be loaded [decoder fault]"))
    << aRecorder->Dump();
  // A level that cannot be loaded is told, not only left empty.
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Fail, "the mesh of 'failing' cannot be loaded [no data]"))
    << aRecorder->Dump();
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Warning, "1 triangles with invalid nodes are skipped in 'one bad'."))
    << aRecorder->Dump();
  EXPECT_EQ(meshOf(aRead.Context->Faces().Last())->Elements.Length(), 2);
}

TEST(JtReaderPrimitives, EqualCylindersShareOneMeshWhenDeduplicated)
{
  // Two equal cylinders (radius 1, height 2), one along Z at the origin,
  // one along X at (5, 0, 0).
  const std::vector<int> aTypes = {1, 1};
  const std::vector<float> aBases = {0, 0, 0, 5, 0, 0};
  const std::vector<float> anAxes = {0, 0, 2, 2, 0, 0};
  const std::vector<float> aRadii = {1, 1, 0, 0, 1, 1, 0, 0};
  for (const bool isDedup : {true, false})
  {
    SCOPED_TRACE(isDedup);
    const Handle(FakeModel) aModel = new FakeModel();
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->PrimitiveSets.push_back(MakePrimitives("pins", aTypes, aBases, anAxes, aRadii));
    aModel->Roots.push_back(aRoot);
    const Transfer aRead = transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetDeduplicate(isDedup); });
    ASSERT_TRUE(aRead.Ok);
    ASSERT_EQ(aRead.Context->PrimitiveShapes().Length(), 1);
    const TopoDS_Shape& aShape = aRead.Context->PrimitiveShapes().First();
    const int aNbSlices = JtReaderContext::QuadricSlices(1.0, 0.0, M_PI / 4.0);
    ASSERT_EQ(aNbSlices, 8);
    if (isDedup)
    {
      ASSERT_EQ(aShape.ShapeType(), TopAbs_COMPOUND);
      std::vector<TopoDS_Shape> aFaces;
      for (TopoDS_Iterator anIter(aShape); anIter.More(); anIter.Next())
      {
        aFaces.push_back(anIter.Value());
      }
      ASSERT_EQ(aFaces.size(), 2u);
      EXPECT_TRUE(aFaces[0].IsPartner(aFaces[1]));
      EXPECT_EQ(meshOf(aFaces[0])->Nodes.Length(), 6 * aNbSlices + 6);
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[0]), gp_Pnt(0, 0, 2)));
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[1]), gp_Pnt(5, 0, 0)));
      EXPECT_TRUE(hasNodeAt(placedNodes(aFaces[1]), gp_Pnt(7, 0, 0)));
    }
    else
    {
      ASSERT_EQ(aShape.ShapeType(), TopAbs_FACE);
      EXPECT_EQ(meshOf(aShape)->Nodes.Length(), 2 * (6 * aNbSlices + 6));
      EXPECT_EQ(meshOf(aShape)->Normals.Length(), 2 * (6 * aNbSlices + 6));
      EXPECT_TRUE(hasNodeAt(placedNodes(aShape), gp_Pnt(7, 0, 0)));
    }
  }
}

TEST(JtReaderPrimitives, SetsOfSpheresBoxesAndBadValues)
{
  struct Case
  {
    const char* Name;
    std::vector<int> Types;
    std::vector<float> P1, P2, P3;
    TopAbs_ShapeEnum Result; //!< TopAbs_SHAPE: no shape
    std::string Warning;
  };
  const std::vector<Case> aCases = {
    {"one sphere", {3}, {1, 2, 3}, {0.5f, 0, 0}, {0, 0, 0, 0}, TopAbs_FACE, ""},
    {"box and sphere",
     {0, 3},
     {0, 0, 0, 1, 2, 3},
     {1, 1, 1, 0.5f, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     TopAbs_FACE,
     "Box primitive '/model/set' is skipped."},
    {"zero axis", {1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 0, 0}, TopAbs_SHAPE, "Invalid cylinder '/model/set' is skipped."},
    {"zero radii", {1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 0}, TopAbs_SHAPE, "Invalid cylinder '/model/set' is skipped."},
    {"infinite base",
     {1},
     {INFINITY, 0, 0},
     {0, 0, 1},
     {1, 1, 0, 0},
     TopAbs_SHAPE,
     "Invalid cylinder '/model/set' is skipped."},
    {"negative sphere",
     {3},
     {0, 0, 0},
     {-1, 0, 0},
     {0, 0, 0, 0},
     TopAbs_SHAPE,
     "Invalid sphere '/model/set' is skipped."},
    {"unknown code and short params",
     {9, 3, 3},
     {0, 0, 0, 0, 0, 0},
     {1, 0, 0, 1, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0},
     TopAbs_FACE,
     ""},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    ScopedRecorder aRecorder;
    const Handle(FakeModel) aModel = new FakeModel();
    const Handle(JtModelNode) aRoot = new JtModelNode();
    aRoot->PrimitiveSets.push_back(MakePrimitives("set", aCase.Types, aCase.P1, aCase.P2, aCase.P3));
    aModel->Roots.push_back(aRoot);
    const Transfer aRead = transfer(aModel);
    ASSERT_TRUE(aRead.Ok) << aRecorder->Dump();
    if (aCase.Result == TopAbs_SHAPE)
    {
      EXPECT_EQ(aRead.Context->PrimitiveShapes().Length(), 0);
    }
    else
    {
      ASSERT_EQ(aRead.Context->PrimitiveShapes().Length(), 1);
      EXPECT_EQ(aRead.Context->PrimitiveShapes().First().ShapeType(), aCase.Result);
    }
    if (!aCase.Warning.empty())
    {
      EXPECT_TRUE(aRecorder->Has(Message_Warning, aCase.Warning)) << aRecorder->Dump();
    }
    EXPECT_EQ(aRecorder->Count(Message_Fail), 0) << aRecorder->Dump();
  }
}

TEST(JtReaderPrimitives, SetOfAnotherKindIsLeftOutWithAWarning)
{
  ScopedRecorder aRecorder;
  const Handle(JtPrimitiveSetNode) aNode = MakePrimitives("odd", {3}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0, 0});
  Handle(FakeLateLoaded)::DownCast(aNode->LateLoads().front())->Data = MakeStrip(1);
  const Handle(FakeModel) aModel = new FakeModel();
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->PrimitiveSets.push_back(aNode);
  aModel->Roots.push_back(aRoot);
  const Transfer aRead = transfer(aModel);
  ASSERT_TRUE(aRead.Ok);
  EXPECT_EQ(aRead.Context->PrimitiveShapes().Length(), 0);
  EXPECT_TRUE(
    aRecorder->HasSubstring(Message_Warning, "Incorrect first representation in Primitive Set node '/model/odd'."))
    << aRecorder->Dump();
  EXPECT_TRUE(aNode->LateLoads().front()->Object().IsNull());
}

TEST(JtReaderPrimitives, CylinderCapsFaceOutwards)
{
  JtReaderContext::Cylinder aCyl;
  aCyl.Height = 3.0;
  aCyl.BottomRadius = 1.0f;
  aCyl.TopRadius = 1.0f;
  MeshData_Data aMesh(MeshData_Data::AllocStrategy_Preset, false);
  JtReaderContext::AddCylinder(aMesh, aCyl, 8, gp_Trsf(), true);
  ASSERT_EQ(aMesh.Nodes.Length(), 54);
  ASSERT_EQ(aMesh.Elements.Length(), 24);
  int aNbTop = 0;
  int aNbBottom = 0;
  // Side nodes come first (18), then the bottom disk (18), then the top disk (18).
  for (int aNode = 18; aNode < 54; ++aNode)
  {
    const bool isTop = aNode >= 36;
    EXPECT_FLOAT_EQ(aMesh.Nodes.Value(aNode).z(), isTop ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(aMesh.Normals.Value(aNode).z(), isTop ? 1.0f : -1.0f) << aNode;
    (isTop ? aNbTop : aNbBottom) += 1;
  }
  EXPECT_EQ(aNbTop, 18);
  EXPECT_EQ(aNbBottom, 18);
}

TEST_F(JtReaderTest, WholeImportThroughAFakeSource)
{
  ScopedRecorder aRecorder;
  const Handle(FakeModel) aModel = new FakeModel();
  aModel->NbLods = 3;
  const Handle(JtMaterial) aRed = new JtMaterial();
  aRed->Diffuse.SetValues(1.0f, 0.0f, 0.0f, 1.0f);
  const Handle(JtModelNode) aRoot = new JtModelNode();
  aRoot->Name = "engine";
  const Handle(JtModelNode) aPart = new JtModelNode();
  aPart->Name = "crank";
  aPart->HasColor = true;
  aPart->Color = Quantity_ColorRGBA(Quantity_Color(Quantity_NOC_RED), 1.0f);
  aPart->Faces.push_back(MakeFace("crank", {MakeStrip(5), MakeStrip(3), MakeStrip(1)}, aRed));
  aRoot->Children.push_back(aPart);
  aModel->Roots.push_back(aRoot);
  const ScopedSource aSource(new FakeSource(aModel));
  // LOW is the third level: one triangle.
  Interface_Static::SetCVal("read.jt.lod0", "LOW");

  const Handle(CadDocument) aDoc = ImportTest::NewDocument();
  const Handle(JtReader) aReader = new JtReader(aDoc, -1, FileFormat::JT);
  ASSERT_TRUE(aReader->Perform("engine.jt", Message_ProgressRange())) << aRecorder->Dump();
  EXPECT_EQ(ImportTest::Metadata(aDoc, "Nb. LODs"), "3");
  EXPECT_TRUE(aRecorder->HasSubstring(Message_Info, "[3 nodes] [1 2d elements]")) << aRecorder->Dump();
  ASSERT_EQ(aReader->ResultShapes().Length(), 1);
  const Handle(MeshData_Data) aMesh = meshOf(aReader->ResultShapes().First());
  ASSERT_FALSE(aMesh.IsNull());
  EXPECT_EQ(aMesh->Name, TCollection_AsciiString("crank"));
  EXPECT_NEAR(aMesh->Material.MaterialAspect.DiffuseColor().Red(), 1.0, 1.0e-6);

  TDF_LabelSequence aFree;
  aDoc->ShapeTool()->GetFreeShapes(aFree);
  ASSERT_EQ(aFree.Length(), 1);
  Handle(TDataStd_Name) aName;
  ASSERT_TRUE(aFree.First().FindAttribute(TDataStd_Name::GetID(), aName));
  EXPECT_EQ(aName->Get(), "engine");
  TDF_LabelSequence aComponents;
  XCAFDoc_ShapeTool::GetComponents(aFree.First(), aComponents);
  ASSERT_EQ(aComponents.Length(), 1);
  TDF_Label aReferred;
  ASSERT_TRUE(XCAFDoc_ShapeTool::GetReferredShape(aComponents.First(), aReferred));
  Quantity_ColorRGBA aColor;
  EXPECT_TRUE(aDoc->ColorTool()->GetColor(aReferred, XCAFDoc_ColorGen, aColor));
}

TEST_F(JtReaderTest, WithoutASourceEveryJtFileFailsCleanly)
{
  ImportTest::TempDir aDir;
  const std::string aRandom = aDir.Write("noise.jt", std::string("\x13\x88\xfe\x01garbage", 12));
  std::vector<std::string> aPaths = {aRandom, aDir / "missing.jt"};
  const char* aSample = "/usr/share/assimp/models/JT/conrod.jt";
  if (std::ifstream(aSample).good())
  {
    aPaths.push_back(aSample);
    const std::string aBytes = ImportTest::ReadFile(aSample);
    aPaths.push_back(aDir.Write("truncated.jt", aBytes.substr(0, aBytes.size() / 3)));
  }
  JtModelSource::SetDefault(Handle(JtModelSource)());
  for (const std::string& aPath : aPaths)
  {
    SCOPED_TRACE(aPath);
    ScopedRecorder aRecorder;
    const Handle(CadDocument) aDoc = ImportTest::NewDocument();
    const Handle(CadImport) aReader = new JtReader(aDoc, -1, FileFormat::JT);
    EXPECT_FALSE(aReader->Perform(aPath.c_str(), Message_ProgressRange()));
    EXPECT_TRUE(aRecorder->Has(Message_Fail, "JT import is not available: this build has no JT file reader"))
      << aRecorder->Dump();
    TDF_LabelSequence aFree;
    aDoc->ShapeTool()->GetFreeShapes(aFree);
    EXPECT_EQ(aFree.Length(), 0);
  }
}

TEST(JtReaderJob, FileUnitScalesIntoTheDocumentUnit)
{
  std::vector<double> aLastX;
  for (const LengthUnit aTarget : {LengthUnit_UNDEFINED, LengthUnit_MM})
  {
    SCOPED_TRACE(int(aTarget));
    const Handle(FakeModel) aModel = MakeFlatModel(1, 2);
    aModel->Unit = LengthUnit_INCH;
    const Transfer aRead =
      transfer(aModel, [&](JtReaderContext& theContext) { theContext.SetFileUnitTarget(aTarget); });
    ASSERT_TRUE(aRead.Ok);
    EXPECT_DOUBLE_EQ(aRead.Context->UnitScale(), aTarget == LengthUnit_MM ? 25.4 : 1.0);
    const Handle(MeshData_Data) aMesh = meshOf(aRead.Context->Faces().First());
    ASSERT_FALSE(aMesh.IsNull());
    aLastX.push_back(aMesh->Nodes.Value(1).x());
  }
  EXPECT_NEAR(aLastX[1], 25.4 * aLastX[0], 1e-4);
  EXPECT_NE(aLastX[0], 0.0);
}
