// Meshing during an import: deflection, triangulations kept, parallel
// meshing, and meshing before the view's context is asked for.

#include "services/ImportTool.h"

#include "import/FileFormat.h"

#include "common/TaskTestSupport.h"
#include "common/TestWaits.h"
#include "support/ImportToolTestKit.h"
#include "support/ServicesTestEnvironment.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Poly_Triangulation.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "support/ImportToolFixture.h"

using namespace ImportToolFixture;
using TaskTestSupport::ScopedPrinter;

TEST_F(ImportToolTest, RelativeDeflectionIsStoredAndTraced)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  ASSERT_EQ(Aspect_TOD_RELATIVE, aScene.Style->TypeOfDeflection());
  const QString aPath = screwCopy();
  myTask = QSharedPointer<ImportTool>(new ImportTool(
    [&aScene]
    {
      ImportToolHost aHost = aScene.Host();
      aHost.FormatLength = [](double theValue)
      { return TCollection_AsciiString("L(") + gText(theValue).c_str() + ")"; };
      return aHost;
    }(),
    {aPath}, 0, new ProgressIndicator(-1)));
  ASSERT_EQ(TaskStatus_Done, RunOnWorker(myManager, myTask));

  TDF_LabelSequence aFree;
  aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
  Bnd_Box aBox;
  BRepBndLib::Add(XCAFDoc_ShapeTool::GetShape(aFree.First()), aBox, false);
  double aXmin, aYmin, aZmin, aXmax, aYmax, aZmax;
  aBox.Get(aXmin, aYmin, aZmin, aXmax, aYmax, aZmax);
  const double aCoeff = aScene.Style->DeviationCoefficient();
  const double anExpected = std::max({aXmax - aXmin, aYmax - aYmin, aZmax - aZmin}) * aCoeff * 4.0;
  EXPECT_NEAR(anExpected, aScene.Style->MaximalChordialDeviation(), anExpected * 1e-9);

  const std::string aTrace =
    "[brepmesh Deflection:  L(" + gText(aScene.Style->MaximalChordialDeviation()) + ")" + " (rel.: " + gText(aCoeff)
    + ")" + " Angle: " + gText(aScene.Style->DeviationAngle() * 180.0 / M_PI) + "\xC2\xB0"
    + " Parallel: 0 MinSize: L(1e-07) AdaptiveMin: 0 InternalVerticesMode: 1" + " ControlSurfaceDeflection: 1]";
  std::vector<std::string> aMeshTraces;
  for (const std::string& aText : aPrinter->Texts(Message_Trace))
  {
    if (aText.rfind("[brepmesh", 0) == 0)
    {
      aMeshTraces.push_back(aText);
    }
  }
  EXPECT_EQ(std::vector<std::string>{aTrace}, aMeshTraces);
  EXPECT_TRUE(contains(aPrinter->Texts(Message_Info), "[presentation computed in "));
}

TEST_F(ImportToolTest, ExistingTriangulationIsKeptWhenFineEnough)
{
  struct Case
  {
    const char* what;
    double savedDeflection;
    double savedAngle;
    bool expectMeshing;
  };
  const Case aCases[] = {
    {"finer than needed", 0.01, 0.5, false},
    {"coarser than needed", 5.0, 1.5, true},
  };
  for (const Case& aCase : aCases)
  {
    // radius 10, height 20: the relative deflection comes to 20 * 0.001 * 4 = 0.08
    const TopoDS_Shape aCylinder = BRepPrimAPI_MakeCylinder(10.0, 20.0).Shape();
    BRepMesh_IncrementalMesh(aCylinder, aCase.savedDeflection, false, aCase.savedAngle);
    const QString aPath = TempPath("cyl.brep");
    ASSERT_TRUE(WriteBrep(aPath, aCylinder));

    ScopedPrinter aPrinter;
    Scene aScene;
    ASSERT_EQ(TaskStatus_Done, import(aScene, {aPath})) << aCase.what;
    EXPECT_EQ(aCase.expectMeshing, contains(aPrinter->Texts(Message_Trace), "[brepmesh")) << aCase.what;
    EXPECT_NEAR(0.08, aScene.Style->MaximalChordialDeviation(), 1e-3) << aCase.what;
  }
}

TEST_F(ImportToolTest, ParallelMeshingGivesTheSameTriangles)
{
  // The program meshes on several threads (its "isMesherInParallel" option is
  // on by default): every face must get the triangles of the serial mesher.
  for (const char* aSample : {"iges/bearing.iges", "step/screw.step", "step/linkrods.step"})
  {
    std::vector<int> aCounts[2];
    for (int aParallel = 0; aParallel < 2; ++aParallel)
    {
      Scene aScene;
      aScene.Style->meshParameters.InParallel = aParallel == 1;
      ASSERT_EQ(TaskStatus_Done, import(aScene, {QString::fromStdString(OcctData(aSample))})) << aSample;
      TDF_LabelSequence aFree;
      aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
      for (const TDF_Label& aLabel : aFree)
      {
        for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabel), TopAbs_FACE); aFaceIter.More();
             aFaceIter.Next())
        {
          TopLoc_Location aLoc;
          const Handle(Poly_Triangulation) aTris = BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc);
          aCounts[aParallel].push_back(aTris.IsNull() ? -1 : aTris->NbTriangles());
          aCounts[aParallel].push_back(aTris.IsNull() ? -1 : aTris->NbNodes());
        }
      }
    }
    ASSERT_FALSE(aCounts[0].empty()) << aSample;
    EXPECT_GT(*std::max_element(aCounts[0].begin(), aCounts[0].end()), 0) << aSample;
    EXPECT_EQ(aCounts[0], aCounts[1]) << aSample;
  }
}

// The view's first frame (shader compilation, for most of a second in
// software) holds the context back: the mesher must not wait for it.
TEST_F(ImportToolTest, ShapesAreMeshedBeforeTheContextIsAskedFor)
{
  ScopedPrinter aPrinter;
  Scene aScene;
  ImportToolHost aHost = aScene.Host();
  int aNbFaces = 0, aNbMeshed = 0;
  aHost.Context = [&aScene, &aNbFaces, &aNbMeshed]
  {
    TDF_LabelSequence aFree;
    aScene.Doc->ShapeTool()->GetFreeShapes(aFree);
    for (TDF_LabelSequence::Iterator aLabelIter(aFree); aLabelIter.More(); aLabelIter.Next())
    {
      for (TopExp_Explorer aFaceIter(XCAFDoc_ShapeTool::GetShape(aLabelIter.Value()), TopAbs_FACE); aFaceIter.More();
           aFaceIter.Next())
      {
        TopLoc_Location aLoc;
        ++aNbFaces;
        aNbMeshed += BRep_Tool::Triangulation(TopoDS::Face(aFaceIter.Current()), aLoc).IsNull() ? 0 : 1;
      }
    }
    return aScene.Context;
  };
  ImportTool aTask(aHost, {screwCopy()}, 0, new ProgressIndicator(-1));
  EXPECT_EQ(TaskStatus_Done, aTask.Perform());
  EXPECT_EQ(10, aNbFaces);
  EXPECT_EQ(aNbFaces, aNbMeshed);
  EXPECT_EQ(1u, aScene.DisplayedOwners().size());
}
