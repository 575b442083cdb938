#include "app/TaskbarProgress.h"
#include "app/WindowLink.h"

#include "support/AppTestEnvironment.h"

#include <QObject>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// The window link with a host of its own and windows that are never shown:
// the surface format, the hooks, the taskbar, the pixel ratios and the cursor.
namespace
{
  class FakeHost : public WindowLinkHost
  {
  public:
    QQuickWindow* HostWindow() const override { return Window; }
    void FollowRawInput(QQuickWindow* theWindow) override { RawInputWindows.push_back(theWindow); }
    void ConnectWindow(QQuickWindow* theOldWindow, QQuickWindow* theWindow) override
    {
      Connections.emplace_back(theOldWindow, theWindow);
    }
    void ReadStoredStyle() override { ++NbStyleReads; }
    void UpdateViewerScale() override { ++NbScaleUpdates; }
    QObject* TaskbarOwner() override { return &Owner; }
    void CursorHiddenChanged() override { ++NbCursorChanges; }

    QQuickWindow* Window = nullptr;
    QObject Owner;
    std::vector<QQuickWindow*> RawInputWindows;
    std::vector<std::pair<QQuickWindow*, QQuickWindow*>> Connections; //!< (old, new)
    int NbStyleReads = 0;
    int NbScaleUpdates = 0;
    int NbCursorChanges = 0;
  };

  class WindowLinkTest : public ::testing::Test
  {
  protected:
    void SetUp() override { AppTest::App(); }

    OcctViewer myViewer;
    FakeHost myHost;
    WindowLink myLink{myViewer, myHost};
  };
}

// The surface format asks for what the viewer's settings need; it counts
// only before the window is shown, so it is set whenever a window comes.
TEST_F(WindowLinkTest, SurfaceFormatFollowsTheViewerSettings)
{
  struct Case
  {
    const char* Name;
    bool IsCore;
    int StereoMode;
    bool IsDebug;
  };
  const Case THE_CASES[] = {
    {"compatibility", false, 0, false},
    {"core, debug", true, 0, true},
    {"quad-buffer stereo", false, 9, false},
  };
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    myViewer.glCaps.isCoreProfile = aCase.IsCore;
    myViewer.glCaps.toDebugGl = aCase.IsDebug;
    myViewer.renderSettings.stereoMode = aCase.StereoMode;
    QQuickWindow aWindow;
    myLink.Attach(&aWindow);
    const QSurfaceFormat aFormat = aWindow.requestedFormat();
    EXPECT_EQ(aFormat.majorVersion(), 4);
    EXPECT_EQ(aFormat.minorVersion(), 5);
    EXPECT_EQ(aFormat.profile(), aCase.IsCore ? QSurfaceFormat::CoreProfile : QSurfaceFormat::CompatibilityProfile);
    EXPECT_TRUE(aFormat.testOption(QSurfaceFormat::DeprecatedFunctions));
    EXPECT_EQ(aFormat.testOption(QSurfaceFormat::DebugContext), aCase.IsDebug);
    EXPECT_EQ(aFormat.stereo(), aCase.StereoMode == 9);
    // The viewer draws the whole background.
    EXPECT_FALSE(aWindow.clearBeforeRendering());
  }
}

// The render hooks are connected once per window: a second attach of the
// same window would run every frame twice; a new window takes them over.
TEST_F(WindowLinkTest, HooksOncePerWindowAndMovedToANewOne)
{
  myLink.Attach(nullptr);
  EXPECT_TRUE(myHost.Connections.empty());
  EXPECT_EQ(myHost.NbStyleReads, 0);
  EXPECT_EQ(myLink.Taskbar(), nullptr);

  std::unique_ptr<QQuickWindow> aFirst(new QQuickWindow());
  QQuickWindow aSecond;
  myLink.Attach(aFirst.get());
  myLink.Attach(aFirst.get());
  ASSERT_EQ(myHost.Connections.size(), 1u);
  EXPECT_EQ(myHost.Connections[0], std::make_pair(static_cast<QQuickWindow*>(nullptr), aFirst.get()));
  EXPECT_EQ(myLink.HookedWindow(), aFirst.get());

  myLink.Attach(&aSecond);
  ASSERT_EQ(myHost.Connections.size(), 2u);
  EXPECT_EQ(myHost.Connections[1], std::make_pair(aFirst.get(), &aSecond));
  EXPECT_EQ(myHost.RawInputWindows.size(), 3u);
  // Each window brings the stored style and the screen's scale.
  EXPECT_EQ(myHost.NbStyleReads, 3);
  EXPECT_EQ(myHost.NbScaleUpdates, 3);

  // A window that went is no longer hooked: nothing is cut from it later.
  myLink.Attach(aFirst.get());
  aFirst.reset();
  EXPECT_EQ(myLink.HookedWindow(), nullptr);
  myLink.Attach(&aSecond);
  ASSERT_EQ(myHost.Connections.size(), 4u);
  EXPECT_EQ(myHost.Connections[3].first, nullptr);
}

// The taskbar progress comes with the first window, belongs to the host's
// owner and follows later windows; a negative value hides it.
TEST_F(WindowLinkTest, TaskbarComesWithTheWindow)
{
  myLink.SetTaskbarProgress(40); // nothing to show it on yet
  ASSERT_EQ(myLink.Taskbar(), nullptr);

  QQuickWindow aFirst;
  QQuickWindow aSecond;
  myLink.Attach(&aFirst);
  TaskbarProgress* aTaskbar = myLink.Taskbar();
  ASSERT_NE(aTaskbar, nullptr);
  EXPECT_EQ(aTaskbar->parent(), &myHost.Owner);
  EXPECT_EQ(aTaskbar->window(), &aFirst);
  EXPECT_FALSE(aTaskbar->isVisible());

  struct Case
  {
    int Progress;
    bool IsVisible;
    int Value;
  };
  const Case THE_CASES[] = {{40, true, 40}, {-1, false, 40}, {0, true, 0}, {150, true, 100}};
  for (const Case& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Progress);
    myLink.SetTaskbarProgress(aCase.Progress);
    EXPECT_EQ(aTaskbar->isVisible(), aCase.IsVisible);
    EXPECT_EQ(aTaskbar->value(), aCase.Value);
  }

  myLink.Attach(&aSecond);
  EXPECT_EQ(myLink.Taskbar(), aTaskbar) << "one progress per item";
  EXPECT_EQ(aTaskbar->window(), &aSecond);
}

// Item pixels to view pixels and the pick threshold's scale, with and
// without a window; the cursor is neither placed nor moved without one.
TEST_F(WindowLinkTest, RatiosAndCursorWithAndWithoutAWindow)
{
  myViewer.screenScale = 2.0;
  EXPECT_DOUBLE_EQ(myLink.ViewPixelRatio(), 1.0);
  EXPECT_DOUBLE_EQ(myLink.ThresholdScale(), 2.0);
  QRect aGeometry(1, 2, 3, 4);
  QPoint aCursor(5, 6);
  EXPECT_FALSE(myLink.CursorPlace(aGeometry, aCursor));
  myLink.MoveCursor(QPoint(10, 10));
  myLink.ReleaseMouseGrab();
  myLink.RequestFrame();
  myLink.InvalidateView();

  QQuickWindow aWindow;
  aWindow.setGeometry(20, 30, 200, 100);
  myHost.Window = &aWindow;
  const double aRatio = aWindow.effectiveDevicePixelRatio();
  EXPECT_DOUBLE_EQ(myLink.ViewPixelRatio(), aRatio);
  EXPECT_DOUBLE_EQ(myLink.ThresholdScale(), 2.0 / aWindow.devicePixelRatio());
  ASSERT_TRUE(myLink.CursorPlace(aGeometry, aCursor));
  EXPECT_EQ(aGeometry, QRect(20, 30, 200, 100));
}

// Hiding the cursor is decided on the render thread and shown by QML: QML
// hears of a change only.
TEST_F(WindowLinkTest, CursorHiddenChangesAreAnnounced)
{
  const bool THE_STEPS[] = {true, true, false, false, true};
  const int THE_CHANGES[] = {1, 1, 2, 2, 3};
  for (size_t aStep = 0; aStep < sizeof(THE_STEPS) / sizeof(THE_STEPS[0]); ++aStep)
  {
    SCOPED_TRACE(aStep);
    myLink.SetCursorHidden(THE_STEPS[aStep]);
    EXPECT_EQ(myLink.IsCursorHidden(), THE_STEPS[aStep]);
    EXPECT_EQ(myHost.NbCursorChanges, THE_CHANGES[aStep]);
  }
}
