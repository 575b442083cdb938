// The dialogs as a user sees them: the real program on a private X server
// (Qt's own render loop), driven with xdotool and grabbed from the screen.
// The grabs are kept in a "dialog_shots" folder of the test run's private folder.
#include "common/PrivateDisplay.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Builder.hxx>
#include <STEPControl_Writer.hxx>
#include <TopoDS_Compound.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
  bool near(QRgb thePixel, QRgb theColor, int theTolerance)
  {
    return std::abs(qRed(thePixel) - qRed(theColor)) <= theTolerance
           && std::abs(qGreen(thePixel) - qGreen(theColor)) <= theTolerance
           && std::abs(qBlue(thePixel) - qBlue(theColor)) <= theTolerance;
  }

  //! The share of the pixels of a band across the image's middle that have
  //! the message box's colour (#CCCCCC).
  double messageShareAtCentre(const QImage& theImage)
  {
    if (theImage.isNull())
    {
      return 0.0;
    }
    const QRect anArea(theImage.width() / 2 - 100, theImage.height() / 2 - 6, 200, 12);
    int aCount = 0;
    for (int aY = anArea.top(); aY <= anArea.bottom(); ++aY)
    {
      for (int aX = anArea.left(); aX <= anArea.right(); ++aX)
      {
        aCount += near(theImage.pixel(aX, aY), qRgb(0xCC, 0xCC, 0xCC), 3) ? 1 : 0;
      }
    }
    return double(aCount) / (anArea.width() * anArea.height());
  }

  int progressLineLength(const QImage& theImage) { return TestKit::ProgressLineLength(theImage); }

  QString shotFolder()
  {
    // Never the working folder: a run from the source tree would leave them there.
    static const QString aFolder = TestFolders::NewFolder("dialog_shots");
    return aFolder;
  }

  //! A STEP file of 400 boxes, written once: its import lasts a few seconds
  //! and slows with the machine as the program's start-up does, so that the
  //! window shows while it runs even under load (a small file's import can
  //! end before a loaded machine maps the window).
  QString boxesStep()
  {
    static const QString aPath = []
    {
      const QString aFile = shotFolder() + "/boxes.step";
      TopoDS_Compound aCompound;
      BRep_Builder aBuilder;
      aBuilder.MakeCompound(aCompound);
      for (int aBox = 0; aBox < 400; ++aBox)
      {
        aBuilder.Add(aCompound,
                     BRepPrimAPI_MakeBox(gp_Pnt((aBox % 20) * 2.0, (aBox / 20) * 2.0, 0.0), 1.0, 1.0, 1.0).Shape());
      }
      STEPControl_Writer aWriter;
      const bool isWritten = aWriter.Transfer(aCompound, STEPControl_AsIs) == IFSelect_RetDone
                             && aWriter.Write(aFile.toLocal8Bit().constData()) == IFSelect_RetDone;
      return isWritten ? aFile : QString();
    }();
    return aPath;
  }

  class DialogsOnScreenTest : public ::testing::Test
  {
  protected:
    void start(const QString& theModel)
    {
      QString anError;
      myDisplay.reset(new PrivateDisplay());
      ASSERT_TRUE(myDisplay->Start(VMX_VIEWER_EXE, {theModel}, anError)) << anError.toStdString();
      ASSERT_TRUE(myDisplay->WaitForMainWindow())
        << "no main window; stderr: " << myDisplay->Process().readAllStandardError().toStdString();
    }

    //! Runs xdotool on the private display; its standard output.
    QString xdotool(const QStringList& theArgs)
    {
      QString anOutput, anErrors;
      EXPECT_TRUE(myDisplay->RunTool("xdotool", theArgs, &anOutput, &anErrors))
        << "xdotool " << theArgs.join(' ').toStdString() << ": " << anErrors.toStdString();
      return anOutput.trimmed();
    }

    //! Grabs until theCondition holds for a grab or the time, stretched by
    //! the load, is out; the last grab is saved under theName.
    QImage grabUntil(const std::function<bool(const QImage&)>& theCondition, const QString& theName,
                     int theTimeoutMs = 30000)
    {
      QElapsedTimer aTimer;
      aTimer.start();
      QImage aShot = myDisplay->GrabMainWindow();
      while (!theCondition(aShot) && aTimer.elapsed() < TestWaits::LoadMs(theTimeoutMs))
      {
        QThread::msleep(40);
        aShot = myDisplay->GrabMainWindow();
      }
      aShot.save(shotFolder() + "/" + theName + ".png");
      return aShot;
    }

    //! Closes the program and checks it ended cleanly, without a missing
    //! resource on its error output.
    void closeProgram()
    {
      ASSERT_TRUE(myDisplay->CloseMainWindow());
      ASSERT_TRUE(myDisplay->WaitForExit(TestWaits::Ms(20000)))
        << "the program did not end after its window was closed";
      const QString anErrors = QString::fromLocal8Bit(myDisplay->Process().readAllStandardError());
      EXPECT_FALSE(anErrors.contains("qrc:/")) << anErrors.toStdString();
      EXPECT_EQ(myDisplay->Process().exitCode(), 0) << anErrors.toStdString();
    }

    std::unique_ptr<PrivateDisplay> myDisplay;
  };

  // A failed import shows its error over the view; Escape takes it away.
  TEST_F(DialogsOnScreenTest, FailedImportShowsTheErrorUntilEscape)
  {
    const QString aFolder = TestFolders::NewFolder("dialogs");
    QFile(aFolder + "/empty.step").open(QIODevice::WriteOnly);
    start(aFolder + "/empty.step");
    const QImage aShown =
      grabUntil([](const QImage& theShot) { return messageShareAtCentre(theShot) > 0.5; }, "error_shown");
    ASSERT_GT(messageShareAtCentre(aShown), 0.5) << "no message box at the centre";

    const QString aWindow = xdotool({"search", "--name", "Velmora Viewer"}).split('\n').value(0);
    ASSERT_FALSE(aWindow.isEmpty());
    // The import band fades out behind the message (under its veil, out of
    // sight): the end of the band must leave the keys with the message.
    QThread::msleep(5000);
    xdotool({"windowfocus", "--sync", aWindow});
    xdotool({"key", "Escape"});
    const QImage aClosed =
      grabUntil([](const QImage& theShot) { return messageShareAtCentre(theShot) < 0.05; }, "error_closed", 10000);
    EXPECT_LT(messageShareAtCentre(aClosed), 0.05) << "the message stayed";
    closeProgram();
  }

  // During an import the line under the band grows; at the end the band goes.
  // Should the window still show only when the import is over, the program
  // is started again until a part-grown line is seen.
  TEST_F(DialogsOnScreenTest, ImportLineGrowsThenTheBandGoes)
  {
    const QString aModel = boxesStep();
    ASSERT_FALSE(aModel.isEmpty()) << "the STEP file of boxes was not written";
    bool isSeenGrowing = false;
    for (int anAttempt = 0; anAttempt < 3 && !isSeenGrowing; ++anAttempt)
    {
      start(aModel);
      // Every grab while the import runs may show the line part-grown, not
      // only the first that shows a line; a line seen and gone again means
      // the import ended first.
      bool isLineSeen = false;
      const QImage aFirst = grabUntil(
        [&isLineSeen](const QImage& theShot)
        {
          const int aLength = progressLineLength(theShot);
          const bool isPartGrown = aLength > 0 && aLength < theShot.width() * 9 / 10;
          const bool isGone = isLineSeen && aLength == 0;
          isLineSeen = isLineSeen || aLength > 0;
          return isPartGrown || isGone;
        },
        "import_first", 15000);
      const int aFirstLength = progressLineLength(aFirst);
      if (aFirstLength > 0 && aFirstLength < aFirst.width() * 9 / 10)
      {
        isSeenGrowing = true;
        // Only the line's row is watched from here: a strip is grabbed many
        // times faster than the window, and once the import is done the line
        // runs to its end in about a tenth of a second. A line at its end
        // spans the window and counts as grown.
        const QRect aRow(0, TestKit::ProgressLineRow(aFirst), aFirst.width(), 1);
        const auto lengthInRow = [this, &aRow]()
        {
          const QImage aStrip = myDisplay->GrabMainWindowArea(aRow);
          return aStrip.isNull() ? 0 : TestKit::ProgressLineInRow(aStrip, 0);
        };
        // An aborted import's band fades without running out: the sample's,
        // when the window became active only after its first frame. The
        // file's own band then starts in the same place. The row is watched
        // until the line grows, or it has been gone longer than a band takes
        // to follow (both stretched by the load: a busy program draws late).
        int aStart = aFirstLength, aGrabs = 0;
        bool isGrown = false;
        QElapsedTimer aTimer, aGone;
        aTimer.start();
        while (!isGrown && aTimer.elapsed() < TestWaits::LoadMs(30000)
               && !(aGone.isValid() && aGone.elapsed() > TestWaits::LoadMs(3000)))
        {
          const int aLength = lengthInRow();
          ++aGrabs;
          if (aLength == 0)
          {
            if (!aGone.isValid())
            {
              aGone.start();
            }
          }
          else if (aGone.isValid())
          {
            aGone.invalidate();
            aStart = aLength;
          }
          else
          {
            isGrown = aLength > aStart;
          }
          QThread::msleep(2);
        }
        EXPECT_TRUE(isGrown) << "the line did not grow from " << aStart << " pixels; " << aGrabs
                             << " grabs of its row in " << aTimer.elapsed() << " ms";
        aTimer.restart();
        while (lengthInRow() > 0 && aTimer.elapsed() < TestWaits::LoadMs(15000))
        {
          QThread::msleep(20);
        }
        EXPECT_EQ(lengthInRow(), 0) << "the band stayed after the import";
      }
      closeProgram();
    }
    EXPECT_TRUE(isSeenGrowing) << "the import always ended before its line could be seen";
  }
}
