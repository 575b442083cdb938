#include "app/Corvisto.h"
#include "common/MainWindowKit.h"
#include "common/TestWaits.h"
#include "models/FileFormatModel.h"
#include "product/CmdApplyOption_vmx.h"
#include "product/OptionListModel_vmx.h"
#include "product/ViewerStartup.h"
#include "services/QmlContextNames.h"
#include "support/ProductTestApp.h"

#include <AIS_Shape.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include <QApplication>
#include <QImage>
#include <QMutexLocker>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// The compiled main window with the product's page published as start-up
// publishes it, and the page's options drawn in the window's view.
namespace
{
  //! Share of the pixels of the area whose grey lies within theBand of that
  //! of theReference's pixel (theBand > 0), or at least -theBand below it.
  double shareAgainst(const QImage& theImage, const QImage& theReference, const QRect& theArea, int theBand)
  {
    int aCount = 0;
    for (int aRow = theArea.top(); aRow <= theArea.bottom(); ++aRow)
    {
      for (int aCol = theArea.left(); aCol <= theArea.right(); ++aCol)
      {
        const int aDrop = qGray(theReference.pixel(aCol, aRow)) - qGray(theImage.pixel(aCol, aRow));
        aCount += (theBand > 0 ? std::abs(aDrop) <= theBand : aDrop >= -theBand) ? 1 : 0;
      }
    }
    return double(aCount) / double(theArea.width() * theArea.height());
  }

  //! Difference between the lightest and the darkest pixel of the area.
  int spread(const QImage& theImage, const QRect& theArea)
  {
    int aMin = 255;
    int aMax = 0;
    for (int aRow = theArea.top(); aRow <= theArea.bottom(); ++aRow)
    {
      for (int aCol = theArea.left(); aCol <= theArea.right(); ++aCol)
      {
        const int aGray = qGray(theImage.pixel(aCol, aRow));
        aMin = std::min(aMin, aGray);
        aMax = std::max(aMax, aGray);
      }
    }
    return aMax - aMin;
  }

  class ProductOptionsGl : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "no X display: the drawing tests run under xvfb-run";
      ProductTest::GlApp();
      myKit.reset(new MainWindowKit());
      // A child of the kit's settings, as at start-up: gone with them, after the scene.
      myPage = new OptionListModel_vmx(&myKit->Settings());
      myKit->Engine().rootContext()->setContextProperty(QmlContextNames::ProductOptions, myPage);
      const QString anError = myKit->Load();
      ASSERT_TRUE(anError.isEmpty()) << anError.toStdString();
      myWindow = myKit->Window();
      myViewer = myKit->ViewerItem<Corvisto>();
      ASSERT_NE(myViewer, nullptr);
    }

    void TearDown() override { myKit.reset(); }

    //! Asks for a frame, waits for it and grabs the window.
    QImage frame()
    {
      QSignalSpy aSwapped(myWindow, &QQuickWindow::frameSwapped);
      myWindow->update();
      aSwapped.wait(TestWaits::LoadMs(3000));
      return myWindow->grabWindow();
    }

    CmdResult apply(const QString& theId, const QVariant& theValue)
    {
      return opencascade::handle<CmdApplyOption_vmx>(new CmdApplyOption_vmx(myViewer, theId, theValue))->Perform();
    }

    std::unique_ptr<MainWindowKit> myKit;
    OptionListModel* myPage = nullptr;
    QQuickWindow* myWindow = nullptr;
    Corvisto* myViewer = nullptr;
  };
}

// The window runs its start-up pass over the page (setOptions) and reads it
// by its roles, without a QML warning (the kit fails the test on any).
TEST_F(ProductOptionsGl, WindowReadsThePage)
{
  EXPECT_EQ(myKit->Eval("OptionModelvmx.rowCount()").toInt(), myPage->rowCount());
  EXPECT_EQ(myKit->Eval("OptionModelvmx.data(OptionModelvmx.index(2, 0), OptionListModel.IDRole)").toString(),
            "QualityOptions");
  myKit->Eval("root_window.setOptions()");
  EXPECT_TRUE(myPage->setOptionValue("stereoMode", 4));

  // Both types are registered with start-up's other types.
  QQmlComponent aComponent(&myKit->Engine());
  aComponent.setData("import QtQml 2.15\nimport OCCT 1.0\nimport _Velmora 1.0\n"
                     "QtObject { property var page: OptionListModel_vmx {}\n"
                     "           property var formats: FileFormatModel {} }",
                     QUrl());
  std::unique_ptr<QObject> anObject(aComponent.create());
  ASSERT_NE(anObject, nullptr) << aComponent.errorString().toStdString();
  EXPECT_NE(qobject_cast<OptionListModel_vmx*>(anObject->property("page").value<QObject*>()), nullptr);
  EXPECT_NE(qobject_cast<FileFormatModel*>(anObject->property("formats").value<QObject*>()), nullptr);
}

// The hatch of "Enable hatch texture on capping" on the cap of a cut box,
// fitted in the view as a model is after opening: lines that stand apart.
TEST_F(ProductOptionsGl, HatchOnTheSectionCap)
{
  myWindow->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(myWindow));
  for (int anIter = 0; anIter < 50 && myViewer->view.IsNull(); ++anIter)
  {
    frame();
  }
  ASSERT_FALSE(myViewer->view.IsNull());
  {
    const TopoDS_Shape aBox = BRepPrimAPI_MakeBox(gp_Pnt(-5, -5, -5), 10, 10, 10).Shape();
    BRepMesh_IncrementalMesh(aBox, 0.1);
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->context->Display(new AIS_Shape(aBox), AIS_Shaded, 0, false);
    // Facing the cut: the half left has its cap towards the camera.
    myViewer->view->SetProj(V3d_Xpos);
    myViewer->view->FitAll(0.01, false);
    myViewer->view->ZFitAll();
  }
  myViewer->setClipPlaneNormal("DX", -1);
  myViewer->setClipPlanePosition(0.0);
  myViewer->showClipHelpers(false);
  EXPECT_EQ(apply("toShowCapping", true), CmdResult_Done);
  EXPECT_EQ(apply("isCappingWithTexture", false), CmdResult_Done);
  frame();
  const QImage aPlain = frame();
  EXPECT_EQ(apply("isCappingWithTexture", true), CmdResult_Done);
  frame();
  const QImage aHatched = frame();
  // Around the middle of the cap: the box's centre lies on the cut.
  Standard_Integer aCapX = 0, aCapY = 0;
  {
    QMutexLocker aLocker(&myViewer->Mutex());
    myViewer->view->Convert(0.0, 0.0, 0.0, aCapX, aCapY);
  }
  const QPointF aCap = myViewer->mapToScene(QPointF(aCapX, aCapY));
  const QRect aMiddle(int(aCap.x()) - 20, int(aCap.y()) - 20, 40, 40);
  EXPECT_LT(spread(aPlain, aMiddle), 20) << "the plain cap is not even";
  EXPECT_GT(spread(aHatched, aMiddle), 40) << "no hatch lines on the cap";
  // Lines and the plain cap between them, not a cap made darker all over.
  const double aLines = shareAgainst(aHatched, aPlain, aMiddle, -40);
  const double aGaps = shareAgainst(aHatched, aPlain, aMiddle, 12);
  EXPECT_GT(aLines, 0.1) << "lines " << aLines << ", gaps " << aGaps;
  EXPECT_GT(aGaps, 0.3) << "lines " << aLines << ", gaps " << aGaps;
}
