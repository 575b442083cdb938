#include "app/CmdApplyOption.h"
#include "app/Corvisto.h"

#include "mesh/MeshData_ScalarProperty.h"
#include "models/OptionListModelGeneral.h"
#include "models/OptionListModelImportExport.h"
#include "models/OptionListModelVisualization.h"
#include "services/LangController.h"
#include "services/PersistentSettings.h"
#include "viewer/CafShapePrsWalk.h"

#include "common/RecordingPrinter.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/SceneFixture.h"
#include "support/ViewerScene.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QFile>
#include <QImage>
#include <QMutexLocker>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// What the option applier needs a drawn window for: quad-buffer stereo,
// which only the window's OpenGL context can tell, and the anaglyph.
namespace
{
  class ApplyOptionGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      AppTest::SceneOptions anOptions;
      // The quad-buffer check must hold where the GUI thread has no current
      // context: Qt's threaded loop (chosen by the process's first window).
      const std::string aName = ::testing::UnitTest::GetInstance()->current_test_info()->name();
      anOptions.renderLoop = aName.find("QuadBuffer") != std::string::npos ? "threaded" : "basic";
      anOptions.toMakeTree = false;
      anOptions.toWaitExposed = false; // the window is hidden
      LoadScene(AppTest::ViewerOnlyScene(320, 240, false).constData(), anOptions);
    }

    void TearDown() override
    {
      AppTest::ViewerSceneTest::TearDown();
      myPages.reset();
    }

    //! The three pages over an INI holding theIni, handed to the viewer.
    void HandOver(const QByteArray& theIni)
    {
      QFile aFile(myDir.path() + "/options.ini");
      ASSERT_TRUE(aFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
      aFile.write("[General]\n" + theIni);
      aFile.close();
      myPages.reset(new Pages(myDir.path()));
      myViewer->setOptionModels(&myPages->Main, &myPages->Vis, &myPages->Ie, &myPages->Lang);
    }

    //! Waits until theCount frames were drawn.
    void Frames(int theCount)
    {
      for (int aFrame = 0; aFrame < theCount; ++aFrame)
      {
        QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
        myWindow->update();
        aSwapped.wait(TestWaits::Ms(3000));
      }
    }

    struct Pages
    {
      explicit Pages(const QString& theDir)
      : Store("Velmora", "options", theDir),
        Lang(&Store, QVector<LangController::Language>()),
        Main(&Store, &Lang),
        Vis(&Store),
        Ie(&Store)
      {
      }
      PersistentSettings Store;
      LangController Lang;
      OptionListModelGeneral Main;
      OptionListModelVisualization Vis;
      OptionListModelImportExport Ie;
    };

    QTemporaryDir myDir;
    std::unique_ptr<Pages> myPages;
  };
}

// Start-up hands the pages over right after showing the window, before any
// frame made its OpenGL context: a stored quad-buffer mode is checked once
// the context exists, on either render loop.
TEST_F(ApplyOptionGl, StoredQuadBufferStereoIsCheckedOnceTheContextExists)
{
  ASSERT_FALSE(HasFatalFailure());
  const std::string aNoQuadBuffer = "System does not support OpenGL QuadBuffer!";
  const std::string aRestart = "The program should be restarted to activate stereo";
  struct Case
  {
    const char* Name;
    bool IsAskedForStereo;          //!< the window's format asks for stereo buffers
    std::vector<std::string> Fails; //!< the viewer's report at its creation, then the page's
  };
  const Case aCases[] = {
    {"format without stereo", false, {aNoQuadBuffer, aRestart}},
    {"format with stereo", true, {aNoQuadBuffer}},
  };
  for (const Case& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    if (aCase.Name != aCases[0].Name)
    {
      TearDown();
      SetUp();
      ASSERT_FALSE(HasFatalFailure());
    }
    TestKit::ScopedPrinter aLog;
    QSurfaceFormat aFormat = myWindow->requestedFormat();
    aFormat.setStereo(aCase.IsAskedForStereo);
    myWindow->setFormat(aFormat);
    myWindow->show();
    HandOver("stereoMode=9\nisCappingWithTexture=false\n");
    EXPECT_EQ(myViewer->renderSettings.stereoMode, 9);
    EXPECT_TRUE(aLog->Texts(Message_Fail).empty()) << "no context yet: nothing can be told";

    ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
    Frames(3);
    QTest::qWait(50); // the capabilities arrive queued
    EXPECT_EQ(aLog->Texts(Message_Fail), aCase.Fails);
    EXPECT_EQ(myViewer->renderSettings.stereoMode, 9) << "the mode is kept";
    // Stereo needs the perspective projection.
    EXPECT_FALSE(myViewer->renderSettings.isOrthographic);
  }
}

TEST_F(ApplyOptionGl, AnaglyphDrawsRedAndCyanImages)
{
  ASSERT_FALSE(HasFatalFailure());
  myWindow->show();
  HandOver("backgroundMode=0\nisCappingWithTexture=false\n");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
  Frames(2);
  ASSERT_FALSE(myViewer->view.IsNull());
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 10, 10, 10).Shape();
    BRepMesh_IncrementalMesh(aBox, 0.1);
    myViewer->context->Display(new AIS_Shape(aBox), AIS_Shaded, 0, false);
    myViewer->view->SetProj(V3d_XposYnegZpos);
    myViewer->view->FitAll(0.3, false);
  }
  auto aColours = [this](int& theRed, int& theCyan)
  {
    Frames(2);
    const QImage anImage = myWindow->grabWindow();
    theRed = theCyan = 0;
    for (int aY = 0; aY < anImage.height(); aY += 2)
    {
      for (int aX = 0; aX < anImage.width(); aX += 2)
      {
        const QColor aPixel = anImage.pixelColor(aX, aY);
        theRed += (aPixel.red() > 100 && aPixel.green() < 60 && aPixel.blue() < 60) ? 1 : 0;
        theCyan += (aPixel.red() < 60 && aPixel.green() > 100 && aPixel.blue() > 100) ? 1 : 0;
      }
    }
  };
  int aRed = 0, aCyan = 0;
  aColours(aRed, aCyan);
  EXPECT_EQ(aRed, 0);
  EXPECT_EQ(aCyan, 0);

  // Red/cyan anaglyph: the two eyes' images do not cover each other.
  EXPECT_TRUE(myPages->Vis.setOptionValue(QStringLiteral("stereoMode"), 4));
  aColours(aRed, aCyan);
  EXPECT_GT(aRed, 20);
  EXPECT_GT(aCyan, 20);
}

namespace
{
  class MeshEdgesGl : public AppTest::SceneGl
  {
  };
}

// Mesh edges come with a nodal colour scale on presentations of at most
// "meshEdgesLimit" triangles: a new limit recomputes exactly the
// presentations whose answer changed, at once when the shown style draws
// them, else their shaded modes are only marked for later.
TEST_F(MeshEdgesGl, NewLimitRecomputesThePresentationsWhoseEdgesChange)
{
  struct Case
  {
    const char* Name;
    bool HasColourScale;
    int DisplayMode;
    int OldLimit, NewLimit;
    bool IsRecomputed; //!< pending presentation and owner update
    bool IsMarked;     //!< shaded modes marked to be updated
  };
  const Case aCases[] = {
    {"edges go, shaded", true, DisplayMode_SmoothShading, -1, 1, true, true},
    {"edges come, shaded", true, DisplayMode_Shading, 1, -1, true, true},
    {"answer unchanged", true, DisplayMode_SmoothShading, 1, 2, false, false},
    {"edges go, wireframe shown", true, DisplayMode_Wireframe, -1, 1, false, true},
    {"no colour scale", false, DisplayMode_SmoothShading, -1, 1, false, false},
  };
  for (const Case& aCase : aCases)
  {
    std::vector<opencascade::handle<CafShapePrs>> aShown;
    {
      QMutexLocker aLocker(&myViewer->Mutex());
      myViewer->defaultStyle->colorScaleProperty.Nullify();
      if (aCase.HasColourScale)
      {
        myViewer->defaultStyle->colorScaleProperty = new MeshData_ScalarProperty("t", MeshData_Property::Kind_Node);
      }
      myViewer->context->SetDisplayMode(aCase.DisplayMode, false);
      myViewer->defaultStyle->meshEdgesLimit = aCase.OldLimit;
      ForEachShownShapePrs(*myViewer->context,
                           [&](const opencascade::handle<CafShapePrs>& thePrs) { aShown.push_back(thePrs); });
      for (const opencascade::handle<CafShapePrs>& aPrs : aShown)
      {
        ASSERT_GT(aPrs->NbTriangles(), 2) << aCase.Name;
        // Both shaded modes computed and up to date before the change.
        for (const int aMode : {2, 3})
        {
          myViewer->context->MainPrsMgr()->Display(aPrs, aMode);
        }
      }
      myViewer->context->PendingUpdateClear();
      ASSERT_FALSE(aShown.empty());
    }

    opencascade::handle<CmdApplyOption>(new CmdApplyOption(myViewer, QStringLiteral("meshEdgesLimit"), aCase.NewLimit,
                                                           CmdApplyOption::OptionGroup_Visualization))
      ->Perform();
    QMutexLocker aLocker(&myViewer->Mutex());
    EXPECT_EQ(myViewer->defaultStyle->meshEdgesLimit, aCase.NewLimit) << aCase.Name;
    for (const opencascade::handle<CafShapePrs>& aPrs : aShown)
    {
      EXPECT_EQ(myViewer->context->PendingUpdateFlags(aPrs), aCase.IsRecomputed ? 6 : 0) << aCase.Name;
      bool isMarked = false;
      for (PrsMgr_Presentations::Iterator aPrsIt(aPrs->Presentations()); aPrsIt.More(); aPrsIt.Next())
      {
        const int aMode = aPrsIt.Value()->Mode();
        isMarked = isMarked || ((aMode == 2 || aMode == 3) && aPrsIt.Value()->MustBeUpdated());
      }
      EXPECT_EQ(isMarked, aCase.IsMarked) << aCase.Name;
      // The next pass brings every presentation up to date again.
      myViewer->context->Update(aPrs, false);
    }
    myViewer->context->PendingUpdateClear();
  }
  QMutexLocker aLocker(&myViewer->Mutex());
  myViewer->defaultStyle->colorScaleProperty.Nullify();
}
