#include "app/CmdSaveScreenshot.h"
#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "common/RecordingPrinter.h"
#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Screenshots of a model in a QML window, taken inside a frame as the render
// hooks do. Set VMX_TEST_IMAGES to a folder to keep the images for a person.
namespace
{
  QByteArray head(const QString& thePath, int theNbBytes)
  {
    QFile aFile(thePath);
    return aFile.open(QIODevice::ReadOnly) ? aFile.read(theNbBytes) : QByteArray();
  }

  //! Share of pixels that differ clearly between two images of one size.
  double difference(const QImage& theA, const QImage& theB)
  {
    if (theA.size() != theB.size() || theA.isNull())
    {
      return -1.0;
    }
    long aCount = 0;
    for (int aRow = 0; aRow < theA.height(); ++aRow)
    {
      for (int aCol = 0; aCol < theA.width(); ++aCol)
      {
        const QRgb aP = theA.pixel(aCol, aRow), aQ = theB.pixel(aCol, aRow);
        aCount +=
          (std::abs(qRed(aP) - qRed(aQ)) + std::abs(qGreen(aP) - qGreen(aQ)) + std::abs(qBlue(aP) - qBlue(aQ))) > 60;
      }
    }
    return double(aCount) / double(theA.width() * theA.height());
  }

  class ScreenshotGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData())); }

    //! Opens screw.step; the messages of the import and its first frames go to thePrinter.
    void OpenScrew()
    {
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport("/usr/share/opencascade/data/step/screw.step"));
      ASSERT_TRUE(aFinished.wait(TestWaits::Ms(60000)));
      myWindow->grabWindow();
    }

    //! Runs theWork in the next frame, after the viewer drew it, holding the controller mutex.
    void InFrame(const std::function<void()>& theWork)
    {
      bool isDone = false;
      const QMetaObject::Connection aConnection = QObject::connect(
        myWindow, &QQuickWindow::beforeRendering, myWindow,
        [&]
        {
          if (!isDone)
          {
            QMutexLocker aLocker(&myViewer->Mutex());
            theWork();
            isDone = true;
          }
        },
        Qt::DirectConnection);
      myWindow->update();
      QElapsedTimer aTimer;
      aTimer.start();
      while (!isDone && aTimer.elapsed() < 20000)
      {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      }
      QObject::disconnect(aConnection);
      ASSERT_TRUE(isDone) << "no frame was drawn";
    }
  };
}

TEST_F(ScreenshotGl, FirstFrameAfterTheImportReportsTheScene)
{
  TestKit::ScopedPrinter aPrinter;
  OpenScrew();
  int aNbBlocks = 0;
  for (const std::string& aText : aPrinter->Texts(Message_Trace))
  {
    if (aText.rfind("Frame is redrawn in ", 0) == 0)
    {
      ++aNbBlocks;
      EXPECT_NE(aText.find(" ms\n[1 groups] [1 parts] [10 faces]\n["), std::string::npos) << aText;
    }
  }
  EXPECT_EQ(aNbBlocks, 1);
}

TEST_F(ScreenshotGl, FilesSizesFormatsAndStereo)
{
  OpenScrew();
  const QImage aGrab = myWindow->grabWindow();
  QDir aDir(QDir::tempPath());
  ASSERT_TRUE(aDir.mkpath("vmx-screenshots"));
  aDir.cd("vmx-screenshots");
  struct Case
  {
    const char* file;
    int width, height;
    bool isStereo;
    const char* magic; //!< first bytes of the file; null: nothing written
    int outWidth, outHeight;
  };
  const QSize aWin = aGrab.size();
  const Case THE_CASES[] = {
    {"odd.PNS", 1001, 603, false, "\x89PNG", 1000, 600},
    {"window.png", 0, 0, false, "\x89PNG", aWin.width() / 4 * 4, aWin.height() / 4 * 4},
    {"small.jps", 3, 100, false, "\xFF\xD8\xFF", aWin.width() / 4 * 4, aWin.height() / 4 * 4},
    {"plain.bmp", 200, 100, false, "BM", 200, 100},
    {"caf\xC3\xA9.png", 64, 64, false, "\x89PNG", 64, 64},
    {"stereo.png", 400, 300, true, "\x89PNG", 800, 300},
    {"missing/folder.png", 64, 64, false, nullptr, 0, 0},
    {"unknown.suffix", 64, 64, false, nullptr, 0, 0},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.file);
    const QString aPath = aDir.filePath(QString::fromUtf8(aCase.file));
    QFile::remove(aPath);
    TestKit::ScopedPrinter aPrinter;
    CmdResult aResult = CmdResult_Fail;
    InFrame(
      [&]
      {
        const opencascade::handle<Graphic3d_Camera>& aCam = myViewer->view->Camera();
        const Graphic3d_Camera::Projection aProj = aCam->ProjectionType();
        if (aCase.isStereo)
        {
          aCam->SetProjectionType(Graphic3d_Camera::Projection_Stereo);
        }
        aResult = opencascade::handle<CmdSaveScreenshot>(
                    new CmdSaveScreenshot(myViewer, aPath.toUtf8().constData(),
                                          NCollection_Vec2<int>(aCase.width, aCase.height)))
                    ->Perform();
        aCam->SetProjectionType(aProj);
      });
    if (aCase.magic == nullptr)
    {
      EXPECT_EQ(aResult, CmdResult_Fail);
      const std::string aMessage = "Snapshot can not be saved to file '" + aPath.toStdString() + "'!";
      EXPECT_EQ(aPrinter->Texts(Message_Fail), std::vector<std::string>{aMessage});
      continue;
    }
    ASSERT_EQ(aResult, CmdResult_Done);
    // The private temporary folder goes at exit: VMX_TEST_IMAGES names a folder that keeps them.
    if (!qEnvironmentVariableIsEmpty("VMX_TEST_IMAGES"))
    {
      const QString aKept = QDir(qEnvironmentVariable("VMX_TEST_IMAGES")).filePath(QString::fromUtf8(aCase.file));
      QFile::remove(aKept);
      QFile::copy(aPath, aKept);
    }
    EXPECT_TRUE(head(aPath, 4).startsWith(QByteArray(aCase.magic))) << head(aPath, 4).toHex().toStdString();
    const QImage aSaved(aPath, aCase.magic[0] == '\x89' ? "PNG" : (aCase.magic[0] == 'B' ? "BMP" : "JPG"));
    ASSERT_FALSE(aSaved.isNull());
    EXPECT_EQ(aSaved.size(), QSize(aCase.outWidth, aCase.outHeight));
    const int aReqWidth = aCase.isStereo ? aCase.outWidth / 2 : aCase.outWidth;
    const std::string anInfo = "View dumped to the image " + std::to_string(aReqWidth) + "x"
                               + std::to_string(aCase.outHeight) + " '" + aPath.toStdString() + "'";
    EXPECT_EQ(aPrinter->Texts(Message_Info), std::vector<std::string>{anInfo});
    if (aCase.width == 0)
    {
      // The whole window: what the window shows.
      EXPECT_LT(difference(aSaved, aGrab.copy(0, 0, aSaved.width(), aSaved.height())), 0.02);
    }
    if (aCase.isStereo)
    {
      const QImage aLeft = aSaved.copy(0, 0, aReqWidth, aCase.outHeight);
      const QImage aRight = aSaved.copy(aReqWidth, 0, aReqWidth, aCase.outHeight);
      EXPECT_GT(difference(aLeft, aRight), 0.001) << "the two eyes see the same";
      EXPECT_GT(difference(aLeft, QImage(aLeft.size(), aLeft.format())), 0.0);
    }
  }
}
