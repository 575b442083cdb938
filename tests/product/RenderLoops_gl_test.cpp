#include "common/PrivateDisplay.h"
#include "common/TestWaits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

// What the user sees of the real program, read back from the X server (not
// from the window's back buffer), under each render loop Qt Quick may choose:
// "basic" draws every window on the GUI thread with one shared GL context,
// "threaded" gives each window a render thread and a context of its own.
namespace
{
  const QString THE_MODEL = "/usr/share/opencascade/data/step/screw.step";

  bool isNear(QRgb theA, QRgb theB)
  {
    return std::abs(qRed(theA) - qRed(theB)) <= 24 && std::abs(qGreen(theA) - qGreen(theB)) <= 24
           && std::abs(qBlue(theA) - qBlue(theB)) <= 24;
  }

  //! The title band (window title and close button on a dark bar) is drawn:
  //! more than one colour, not everything black.
  bool titleBandDrawn(const QImage& theShot)
  {
    QSet<QRgb> aColours;
    bool hasNonBlack = false;
    for (int aRow = 8; aRow < 40 && aRow < theShot.height(); ++aRow)
    {
      for (int aCol = 8; aCol < theShot.width() - 8; ++aCol)
      {
        const QRgb aPixel = theShot.pixel(aCol, aRow) & 0xffffffu;
        aColours.insert(aPixel);
        hasNonBlack = hasNonBlack || !isNear(aPixel, qRgb(0, 0, 0));
      }
    }
    return hasNonBlack && aColours.size() > 1;
  }

  //! The model sits in the middle of the view: a tenth of the central area
  //! is neither the view's background (sampled low at the left, away from
  //! the model and the axes) nor black.
  bool modelShown(const QImage& theShot)
  {
    const QRgb aBackground = theShot.pixel(theShot.width() / 20, theShot.height() * 85 / 100);
    const QRect anArea(theShot.width() * 4 / 10, theShot.height() * 4 / 10, theShot.width() / 5, theShot.height() / 5);
    long aModelPixels = 0;
    for (int aRow = anArea.top(); aRow <= anArea.bottom(); ++aRow)
    {
      for (int aCol = anArea.left(); aCol <= anArea.right(); ++aCol)
      {
        const QRgb aPixel = theShot.pixel(aCol, aRow);
        if (!isNear(aPixel, aBackground) && !isNear(aPixel, qRgb(0, 0, 0)))
        {
          ++aModelPixels;
        }
      }
    }
    return aModelPixels * 10 > long(anArea.width()) * anArea.height();
  }

  struct LoopCase
  {
    const char* name;
    const char* loop;
    QStringList switches;
  };

  void PrintTo(const LoopCase& theCase, std::ostream* theStream) { *theStream << theCase.name; }

  class RenderLoopTest : public ::testing::TestWithParam<LoopCase>
  {
  };

  TEST_P(RenderLoopTest, ScreenShowsWindowAndModel)
  {
    // env sets the loop for the program alone; the driver starts it as given.
    const QStringList anArgs = QStringList{QString("QSG_RENDER_LOOP=") + GetParam().loop, VMX_VIEWER_EXE}
                               + GetParam().switches + QStringList{THE_MODEL};
    PrivateDisplay aDisplay;
    QString anError;
    ASSERT_TRUE(aDisplay.Start("env", anArgs, anError)) << anError.toStdString();
    ASSERT_TRUE(aDisplay.WaitForMainWindow())
      << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();

    QImage aShot;
    QElapsedTimer aTimer;
    aTimer.start();
    bool isShown = false;
    while (!isShown && aTimer.elapsed() < TestWaits::LoadMs(30000))
    {
      QThread::msleep(200);
      aShot = aDisplay.GrabMainWindow();
      isShown = !aShot.isNull() && titleBandDrawn(aShot) && modelShown(aShot);
    }
    if (!isShown)
    {
      const QString aFile = QDir::tempPath() + "/render_loop_" + GetParam().name + ".png";
      aShot.save(aFile);
      ADD_FAILURE() << "title band drawn: " << (!aShot.isNull() && titleBandDrawn(aShot))
                    << ", model shown: " << (!aShot.isNull() && modelShown(aShot))
                    << "; screen: " << aFile.toStdString();
    }

    ASSERT_TRUE(aDisplay.CloseMainWindow());
    ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000))) << "the program did not end after its window was closed";
    EXPECT_EQ(aDisplay.Process().exitCode(), 0)
      << "stderr: " << aDisplay.Process().readAllStandardError().toStdString();
  }

  INSTANTIATE_TEST_SUITE_P(Loops, RenderLoopTest,
                           ::testing::Values(LoopCase{"Basic", "basic", {}}, LoopCase{"Threaded", "threaded", {}},
                                             // The core profile is asked for by the main window alone.
                                             LoopCase{"BasicCoreProfile", "basic", {"--GLCORE"}}),
                           [](const ::testing::TestParamInfo<LoopCase>& theInfo)
                           { return std::string(theInfo.param.name); });
}
