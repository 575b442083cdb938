// The program as a user with a 3D mouse sees it: a daemon played by the test
// feeds the program's navigation module, and the screen shows the result.

#include "common/PrivateDisplay.h"
#include "common/TaskTestSupport.h"
#include "common/TestFolders.h"
#include "common/TestWaits.h"
#include "common/ViewImage.h"
#include "navigation/support/FakeSpacenavd.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPointF>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
  const QString THE_MODEL = "/usr/share/opencascade/data/step/screw.step";

  //! Centre of the box around the pixels that stand out from their row's
  //! background: the projection of the model's box centre, which a turn about
  //! that centre keeps in place up to the silhouette's own asymmetry (the
  //! centre of mass of the pixels moves with the heavy head of the screw).
  QPointF modelBoxCentre(const QImage& theImage)
  {
    QRect aBox;
    TestKit::ForEachModelPixel(theImage, [&](int theCol, int theRow) { aBox |= QRect(theCol, theRow, 1, 1); });
    return aBox.isEmpty() ? QPointF(-1.0, -1.0) : QRectF(aBox).center();
  }

  //! The view once it has settled (orientations animate, and a loaded
  //! machine may draw nothing for a while); null when it never does.
  QImage settledView(const PrivateDisplay& theDisplay)
  {
    QImage aSettled;
    TestKit::WaitUntilSettled([&] { return theDisplay.GrabMainWindow(); }, 30000, &aSettled);
    return aSettled;
  }

  //! The settled view after a command that changes what theBefore shows.
  //! The command travels from the daemon through the program's navigation
  //! thread to its GUI thread: waiting for the change first keeps a slow
  //! machine's old picture from passing as the new one.
  QImage viewAfterChange(const PrivateDisplay& theDisplay, const QImage& theBefore)
  {
    const QRect anArea = TestKit::ModelArea(theBefore);
    TaskTestSupport::WaitUntil(
      [&] { return TestKit::DifferingFraction(theBefore, theDisplay.GrabMainWindow(), anArea, 24) > 0.002; }, 20000);
    return settledView(theDisplay);
  }

  //! Sets an environment variable for the program started next.
  class ScopedEnv
  {
  public:
    ScopedEnv(const char* theName, const QByteArray& theValue)
    : myName(theName),
      myOld(qgetenv(theName)),
      myWasSet(qEnvironmentVariableIsSet(theName))
    {
      qputenv(theName, theValue);
    }
    ~ScopedEnv()
    {
      if (myWasSet)
        qputenv(myName, myOld);
      else
        qunsetenv(myName);
    }

  private:
    const char* myName;
    QByteArray myOld;
    bool myWasSet;
  };
}

// Turning the cap for half a second turns the model about its centre; the
// device's "top view" button shows the same picture whatever came before.
TEST(NavigationDevice, RotationTurnsTheModelInPlaceAndTopButtonShowsTheTopView)
{
  ASSERT_TRUE(QFileInfo::exists(THE_MODEL)) << "occt-misc is not installed";
  navtest::FakeSpacenavd aDaemon;
  ASSERT_TRUE(aDaemon.listening());
  const QString aConfig = TestFolders::NewFolder("navigation_device");
  TestFolders::SeedProgramSettings(aConfig.toStdString());
  ScopedEnv aSocket("SPNAV_SOCKET", QByteArray::fromStdString(aDaemon.path()));
  ScopedEnv aConfigHome("XDG_CONFIG_HOME", aConfig.toLocal8Bit());

  PrivateDisplay aDisplay;
  QString anError;
  ASSERT_TRUE(aDisplay.Start(VMX_VIEWER_EXE, {THE_MODEL}, anError)) << anError.toStdString();
  ASSERT_TRUE(aDisplay.WaitForMainWindow())
    << "no main window; stderr: " << aDisplay.Process().readAllStandardError().toStdString();
  ASSERT_TRUE(aDaemon.waitForClient(TestWaits::Ms(20000)))
    << "the program's navigation module never reached the daemon";
  ASSERT_TRUE(TaskTestSupport::WaitUntil([&] { return TestKit::ShowsModel(aDisplay.GrabMainWindow()); }, 30000))
    << "the model never appeared";
  const QImage aStart = settledView(aDisplay);
  ASSERT_FALSE(aStart.isNull()) << "the opened model never settled";

  // Button 2 of the module's device is "ID_ORIENTATION_TOP".
  // The command fits the view below the tool bar as it is, then opens the
  // orientation panel under it: the second press fits below the panel too,
  // and that is the picture every later press gives.
  const int THE_TOP_BUTTON = 2;
  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, true));
  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, false));
  const QImage aFirstTop = viewAfterChange(aDisplay, aStart);
  ASSERT_FALSE(aFirstTop.isNull()) << "the view never settled";
  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, true));
  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, false));
  const QImage aTop = viewAfterChange(aDisplay, aFirstTop);
  ASSERT_FALSE(aTop.isNull()) << "the view never settled";
  const QPointF aCentreBefore = modelBoxCentre(aTop);
  ASSERT_GE(aCentreBefore.x(), 0.0) << "no model in the top view";

  // Half a second of turning about the device's left-right axis.
  QElapsedTimer aTurn;
  aTurn.start();
  while (aTurn.elapsed() < 500)
  {
    ASSERT_TRUE(aDaemon.sendMotion(0, 0, 0, 300, 0, 0, 16));
    QThread::msleep(16);
  }
  ASSERT_TRUE(aDaemon.sendMotion(0, 0, 0, 0, 0, 0, 16));
  const QImage aTurned = viewAfterChange(aDisplay, aTop);
  ASSERT_FALSE(aTurned.isNull());
  const double aChanged = TestKit::DifferingFraction(aTop, aTurned, TestKit::ModelArea(aTop), 24);
  EXPECT_GT(aChanged, 0.002) << "the view did not turn";
  EXPECT_TRUE(TestKit::ShowsModel(aTurned)) << "the model left the view";
  const QPointF aCentreAfter = modelBoxCentre(aTurned);
  const QRect anArea = TestKit::ModelArea(aTop);
  // The turn is near a quarter turn: about a point half the screw's length
  // away it would move the box by some half of the view's height.
  EXPECT_LT(std::abs(aCentreAfter.x() - aCentreBefore.x()), 0.15 * anArea.width()) << "the model moved sideways";
  EXPECT_LT(std::abs(aCentreAfter.y() - aCentreBefore.y()), 0.15 * anArea.height()) << "the model moved up or down";

  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, true));
  ASSERT_TRUE(aDaemon.sendButton(THE_TOP_BUTTON, false));
  const QImage aTopAgain = viewAfterChange(aDisplay, aTurned);
  ASSERT_FALSE(aTopAgain.isNull());
  // The orientation command also opens the orientation panel over the top
  // of the view: only the view below it is compared.
  const QRect aBelowPanel(aTop.width() * 3 / 10, aTop.height() * 3 / 10, aTop.width() * 65 / 100,
                          aTop.height() * 65 / 100);
  const double aDifference = TestKit::DifferingFraction(aTop, aTopAgain, aBelowPanel, 24);
  if (aDifference > 0.002)
  {
    aTop.save(QDir::tempPath() + "/navigation_device_top.png");
    aTopAgain.save(QDir::tempPath() + "/navigation_device_top_again.png");
  }
  EXPECT_LE(aDifference, 0.002) << "the top view differs after a turn (images in " << QDir::tempPath().toStdString()
                                << ")";

  ASSERT_TRUE(aDisplay.CloseMainWindow());
  ASSERT_TRUE(aDisplay.WaitForExit(TestWaits::Ms(20000)));
  EXPECT_EQ(aDisplay.Process().exitCode(), 0) << aDisplay.Process().readAllStandardError().toStdString();
}
