#include "app/Corvisto.h"
#include "models/TreeModel.h"

#include "common/TestWaits.h"
#include "support/AppTestEnvironment.h"
#include "support/ViewerScene.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

// Frames captured for the clipboard and for printing, in a QML window. Set
// VMX_TEST_IMAGES to a folder to keep the images for a person.
namespace
{
  void keep(const QImage& theImage, const char* theName)
  {
    const QString aFolder = qEnvironmentVariable("VMX_TEST_IMAGES");
    if (!aFolder.isEmpty())
    {
      theImage.save(QDir(aFolder).filePath(theName));
    }
  }

  //! Pixels of the rectangle that are not pure white.
  int nonWhite(const QImage& theImage, const QRect& theRect)
  {
    int aCount = 0;
    const QRect aRect = theRect.intersected(theImage.rect());
    for (int aRow = aRect.top(); aRow <= aRect.bottom(); ++aRow)
    {
      for (int aCol = aRect.left(); aCol <= aRect.right(); ++aCol)
      {
        aCount += (theImage.pixel(aCol, aRow) & 0xFFFFFF) != 0xFFFFFF;
      }
    }
    return aCount;
  }

  class PropertiesGl : public AppTest::ViewerSceneTest
  {
  protected:
    void SetUp() override
    {
      ASSERT_NO_FATAL_FAILURE(LoadScene(AppTest::ViewerOnlyScene().constData()));
      QSignalSpy aFinished(myViewer, &Corvisto::importFinished);
      ASSERT_TRUE(myViewer->OnFileImport("/usr/share/opencascade/data/step/screw.step"));
      ASSERT_TRUE(aFinished.wait(TestWaits::Ms(60000)));
      myWindow->grabWindow();
    }

    //! The size the view is dumped at by default: the window's device pixels, cut to fours.
    QSize ViewDumpSize() const
    {
      const NCollection_Vec2<int> aSize =
        FrameDriver::DeviceSize(myWindow->size(), myWindow->effectiveDevicePixelRatio());
      return QSize(aSize.x() / 4 * 4, aSize.y() / 4 * 4);
    }
  };
}

TEST_F(PropertiesGl, AScreenshotIsTheNextFrameOnWhiteWithoutTrihedron)
{
  QSignalSpy aCopied(myViewer, &Corvisto::copyToClipboard);
  QSignalSpy aPrinted(myViewer, &Corvisto::printImage);
  // As the main window does with the signal.
  QObject::connect(myViewer, &Corvisto::copyToClipboard, myViewer, &Corvisto::OnCopyToClipboard);
  myViewer->makeScreenShot();
  const QImage aBefore = myWindow->grabWindow();
  ASSERT_EQ(aCopied.count(), 1);
  EXPECT_FALSE(myViewer->Capture().IsClipboardRequested());

  const QImage aShot = aCopied.first().at(0).value<QImage>();
  keep(aShot, "screenshot.png");
  keep(aBefore, "screenshot-window.png");
  ASSERT_EQ(aShot.size(), ViewDumpSize());
  // The background is white, the model is on it, the trihedron's corner is empty.
  EXPECT_EQ(aShot.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(aShot.pixel(aShot.width() - 3, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_GT(nonWhite(aShot, aShot.rect()), aShot.width() * aShot.height() / 50);
  const QRect aCorner(aShot.width() - 150, aShot.height() - 130, 150, 130);
  EXPECT_EQ(nonWhite(aShot, aCorner), 0);

  // The clipboard holds it as PNG, and the window kept its own background and trihedron.
  const QMimeData* aData = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(aData, nullptr);
  QImage aPasted;
  ASSERT_TRUE(aPasted.loadFromData(aData->data("image/png"), "PNG"));
  EXPECT_EQ(aPasted.size(), aShot.size());
  const QImage anAfter = myWindow->grabWindow();
  EXPECT_NE(anAfter.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);
  const QRect aWindowCorner(anAfter.width() - 150, anAfter.height() - 130, 150, 130);
  EXPECT_NE(anAfter.copy(aWindowCorner), QImage(aWindowCorner.size(), anAfter.format()));
  EXPECT_EQ(aPrinted.count(), 0);
}

TEST_F(PropertiesGl, BothRequestsBeforeOneFrameGiveOnePageSizedImageForTheClipboard)
{
  QSignalSpy aCopied(myViewer, &Corvisto::copyToClipboard);
  QSignalSpy aPrinted(myViewer, &Corvisto::printImage);
  myViewer->makeScreenShot();
  // Disconnected: no preview opens during the test.
  QObject::disconnect(myViewer, &Corvisto::printImage, myViewer, &Corvisto::OnPrintImage);
  myViewer->printViewer();
  myWindow->grabWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(aCopied.count(), 1);
  EXPECT_EQ(aPrinted.count(), 0);
  EXPECT_FALSE(myViewer->Capture().IsClipboardRequested());
  EXPECT_FALSE(myViewer->Capture().IsPrintRequested());
  const QRectF aPage = myViewer->Capture().PageRect();
  const QImage anImage = aCopied.first().at(0).value<QImage>();
  keep(anImage, "page.png");
  EXPECT_EQ(anImage.size(), QSize(int(aPage.width()) / 4 * 4, int(aPage.height()) / 4 * 4));
  EXPECT_EQ(anImage.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu);

  // Printing alone emits the page for printing.
  myViewer->printViewer();
  myWindow->grabWindow();
  ASSERT_EQ(aPrinted.count(), 1);
  EXPECT_EQ(aCopied.count(), 1);
  EXPECT_EQ(aPrinted.first().at(0).value<QImage>().size(), anImage.size());
}
