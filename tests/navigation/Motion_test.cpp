// Device input through our module: motion moves the viewer's camera through
// its accessors, buttons pick commands. The input comes from the module's
// test driver or, over the real libspnav, from a fake daemon.

#include "common/TestWaits.h"
#include "kinelib/Motion.h"
#include "navigation/KinelibLoader.h"
#include "navigation/support/FakeSpacenavd.h"
#include "navigation/support/FakeViewer.h"
#include "navigation/support/KinelibDriver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{

  using namespace navtest;

  bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  size_t countCalls(const FakeViewer& viewer, const std::string& what)
  {
    size_t n = 0;
    for (const std::string& name : viewer.names())
      n += name == what;
    return n;
  }

  // Where device input comes from.
  class Input
  {
  public:
    virtual ~Input() = default;
    // Called before the viewer connects / after it connected.
    virtual void prepare() {}
    virtual bool connected() { return true; }
    virtual void motion(int32_t x, int32_t y, int32_t z, int32_t rx, int32_t ry, int32_t rz, int32_t periodMs) = 0;
    virtual void button(int32_t number, bool press) = 0;
  };

  class DriverInput : public Input
  {
  public:
    void motion(int32_t x, int32_t y, int32_t z, int32_t rx, int32_t ry, int32_t rz, int32_t periodMs) override
    {
      const int32_t axes[6] = {x, y, z, rx, ry, rz};
      Driver::get().motion(axes, static_cast<uint32_t>(periodMs));
    }
    void button(int32_t number, bool press) override { Driver::get().button(number, press); }
  };

  class DaemonInput : public Input
  {
  public:
    void prepare() override
    {
      ASSERT_TRUE(m_daemon.listening());
      setenv("SPNAV_SOCKET", m_daemon.path().c_str(), 1);
    }
    bool connected() override { return m_daemon.waitForClient(TestWaits::Ms(8000)); }
    void motion(int32_t x, int32_t y, int32_t z, int32_t rx, int32_t ry, int32_t rz, int32_t periodMs) override
    {
      EXPECT_TRUE(m_daemon.sendMotion(x, y, z, rx, ry, rz, periodMs));
    }
    void button(int32_t number, bool press) override { EXPECT_TRUE(m_daemon.sendButton(number, press)); }

  private:
    FakeSpacenavd m_daemon;
  };

  class DeviceInput : public ::testing::TestWithParam<const char*>
  {
  protected:
    void SetUp() override
    {
      ASSERT_EQ(0, kinelib::LoadResult()) << kinelib::LoadErrorText();
      ASSERT_TRUE(Driver::get().ok);
      if (std::string(GetParam()) == "daemon")
      {
        if (!VMX_KINELIB_DEVICE)
          GTEST_SKIP() << "module built without libspnav";
        input = std::make_unique<DaemonInput>();
      }
      else
      {
        input = std::make_unique<DriverInput>();
      }
      input->prepare();
      viewer = std::make_unique<FakeViewer>();
      viewer->PutProfileName("KisoViewer");
      viewer->EnableNavigation(true);
      ASSERT_TRUE(input->connected());
    }
    void TearDown() override
    {
      viewer.reset();
      unsetenv("SPNAV_SOCKET");
    }

    std::unique_ptr<Input> input;
    std::unique_ptr<FakeViewer> viewer;
    int64_t frame = 0;
  };

  // A camera turned 90 degrees about world X, at (0, -10, 0) looking at +Y.
  KinelibMatrix startCamera()
  {
    KinelibMatrix m = identityMatrix();
    m.m[5] = 0;
    m.m[6] = -1;
    m.m[9] = 1;
    m.m[10] = 0;
    m.m[7] = -10;
    return m;
  }

  struct Frame
  {
    double r[3][3];
    double t[3];
  };

  Frame split(const KinelibMatrix& m)
  {
    Frame f;
    for (int i = 0; i < 3; ++i)
    {
      for (int j = 0; j < 3; ++j)
        f.r[i][j] = m.m[4 * i + j];
      f.t[i] = m.m[4 * i + 3];
    }
    return f;
  }

  // The pivot seen from the camera: R^T (p - t).
  std::array<double, 3> inCamera(const Frame& f, const KinelibPoint& p)
  {
    const double d[3] = {p.x - f.t[0], p.y - f.t[1], p.z - f.t[2]};
    std::array<double, 3> out{};
    for (int j = 0; j < 3; ++j)
      out[j] = f.r[0][j] * d[0] + f.r[1][j] * d[1] + f.r[2][j] * d[2];
    return out;
  }

  TEST_P(DeviceInput, MotionMovesTheCameraThroughTheAccessors)
  {
    const double seconds = 0.1;
    const struct
    {
      const char* name;
      int32_t axes[6];
      double width;
    } cases[] = {
      {"turn about the view axis", {0, 0, 0, 0, 0, 350}, 10.0},
      {"turn about the camera's x", {0, 0, 0, 175, 0, 0}, 10.0},
      {"slide right", {350, 0, 0, 0, 0, 0}, 10.0},
      {"slide right, twice the view", {350, 0, 0, 0, 0, 0}, 20.0},
      {"slide up", {0, 175, 0, 0, 0, 0}, 10.0},
    };
    const KinelibPoint pivot{2, 3, -1};
    for (const auto& c : cases)
    {
      SCOPED_TRACE(c.name);
      viewer->cameraToWorld = startCamera();
      viewer->pivot = pivot;
      viewer->viewWidth = c.width;
      viewer->clearCalls();
      viewer->PutFrameTime(++frame * 1000000); // the last write was drawn
      input->motion(c.axes[0], c.axes[1], c.axes[2], c.axes[3], c.axes[4], c.axes[5], 100);
      ASSERT_TRUE(waitFor([&] { return countCalls(*viewer, "view.affine") == 1; }));
      input->motion(0, 0, 0, 0, 0, 0, 100);
      ASSERT_TRUE(waitFor([&] { return countCalls(*viewer, "pivot.visible=0") == 1; }));
      EXPECT_EQ((std::vector<std::string>{"motion=1", "pivot.visible=1", "view.affine", "motion=0", "pivot.visible=0"}),
                viewer->names());

      const Frame before = split(startCamera());
      const Frame after = split(viewer->camera());
      // Still a rotation.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
          double dot = 0;
          for (int k = 0; k < 3; ++k)
            dot += after.r[k][i] * after.r[k][j];
          EXPECT_NEAR(i == j ? 1.0 : 0.0, dot, 1e-9);
        }
      const int32_t* rot = c.axes + 3;
      const double rotation[3] = {double(rot[0]), double(rot[1]), double(rot[2])};
      if (rotation[0] != 0 || rotation[1] != 0 || rotation[2] != 0)
      {
        // Turned about the pivot: it stays where the camera saw it.
        const auto p0 = inCamera(before, pivot);
        const auto p1 = inCamera(after, pivot);
        for (int i = 0; i < 3; ++i)
          EXPECT_NEAR(p0[i], p1[i], 1e-9);
        // About the pushed camera axis, against the push (the model follows
        // the cap), by the configured rate.
        int axis = rotation[0] != 0 ? 0 : (rotation[1] != 0 ? 1 : 2);
        for (int k = 0; k < 3; ++k)
          EXPECT_NEAR(before.r[k][axis], after.r[k][axis], 1e-9);
        const int u = (axis + 1) % 3, w = (axis + 2) % 3;
        double cosA = 0, sinA = 0;
        for (int k = 0; k < 3; ++k)
        {
          cosA += before.r[k][u] * after.r[k][u];
          sinA += before.r[k][w] * after.r[k][u];
        }
        const double expected = -rotation[axis] / vmxkl::kFullScale * vmxkl::kRadiansPerSecond * seconds;
        EXPECT_NEAR(expected, std::atan2(sinA, cosA), 1e-9);
      }
      else
      {
        // Slid along the camera's own axes, by the view width times the push.
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(before.r[i][j], after.r[i][j], 1e-12);
        for (int k = 0; k < 3; ++k)
        {
          double expected = before.t[k];
          for (int a = 0; a < 3; ++a)
            expected -=
              before.r[k][a] * c.axes[a] / vmxkl::kFullScale * vmxkl::kTranslationPerSecond * seconds * c.width;
          EXPECT_NEAR(expected, after.t[k], 1e-9) << k;
        }
      }
    }
  }

  TEST_P(DeviceInput, ButtonsPickCommandsOfTheTree)
  {
    siActionNodeEx_s nodes[3] = {
      {48, 0, nullptr, nullptr, "Default", "Viewer", nullptr},
      {48, 1, nullptr, nullptr, "OrientationMenu", "Orientation", nullptr},
      {48, 2, nullptr, nullptr, vmxkl::kButtonCommands[1], "Front view", nullptr},
    };
    nodes[0].children = &nodes[1];
    nodes[1].children = &nodes[2];
    viewer->PutCommandTree(&nodes[0]);
    const std::string picked = std::string("command=") + vmxkl::kButtonCommands[1];
    // Button 0's command is not in the tree; a release picks nothing.
    input->button(0, true);
    input->button(0, false);
    input->button(1, true);
    input->button(1, false);
    input->button(99, true);
    ASSERT_TRUE(waitFor([&] { return countCalls(*viewer, picked) == 1; }));
    input->button(1, true);
    ASSERT_TRUE(waitFor([&] { return countCalls(*viewer, picked) == 2; }));
    EXPECT_EQ((std::vector<std::string>{picked, picked}), viewer->names());
  }

  INSTANTIATE_TEST_SUITE_P(Sources, DeviceInput, ::testing::Values("driver", "daemon"));

  class Motion : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_EQ(0, kinelib::LoadResult()) << kinelib::LoadErrorText();
      ASSERT_TRUE(Driver::get().ok);
    }
    void push(int32_t rz)
    {
      const int32_t axes[6] = {0, 0, 0, 0, 0, rz};
      Driver::get().motion(axes, 10);
    }
  };

  TEST_F(Motion, OneCameraWritePerNewFrame)
  {
    // The viewer keeps one camera request per frame: a second write before
    // the next frame would replace the first unseen.
    FakeViewer viewer;
    viewer.pivot = {0, 0, -5};
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    viewer.PutFrameTime(1000000);
    const KinelibHandle h = viewer.handle();
    push(100);
    ASSERT_TRUE(waitFor([&] { return countCalls(viewer, "view.affine") == 1; }));
    push(100);
    push(100);
    Driver::get().idle(h);
    EXPECT_EQ(1u, countCalls(viewer, "view.affine"));
    viewer.PutFrameTime(1000000); // the same frame again
    Driver::get().idle(h);
    EXPECT_EQ(1u, countCalls(viewer, "view.affine"));
    viewer.PutFrameTime(2000000);
    ASSERT_TRUE(waitFor([&] { return countCalls(viewer, "view.affine") == 2; }));
    // The two pushes held back went out together.
    const Frame after = split(viewer.camera());
    EXPECT_NEAR(-300.0 / vmxkl::kFullScale * vmxkl::kRadiansPerSecond * 0.01, std::atan2(after.r[1][0], after.r[0][0]),
                1e-9);
  }

  TEST_F(Motion, RefusedCameraDoesNotWaitForAFrame)
  {
    // A viewer that is not ready answers "no data" and draws nothing: the next
    // motion must not wait for a frame that never comes.
    struct NotReady : FakeViewer
    {
      nav::KlResult GetCameraMatrix(KinelibMatrix&) override
      {
        ++asked;
        return kinelib::kinelibResult(120);
      }
      std::atomic<int> asked{0};
    } viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    const KinelibHandle h = viewer.handle();
    push(100);
    Driver::get().idle(h);
    push(100);
    Driver::get().idle(h);
    EXPECT_EQ(0u, countCalls(viewer, "view.affine"));
    EXPECT_EQ(2, viewer.asked.load());
  }

  // A program can end without closing its connection (Qt calls exit() when
  // the X connection breaks): the module's device thread must not abort it.
  TEST_F(Motion, ExitWhileTheDeviceRunsEndsNormally)
  {
    if (!VMX_KINELIB_DEVICE)
      GTEST_SKIP() << "module built without libspnav";
    // A fresh child: forked from this threaded process it could inherit held locks.
    const std::string aStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
      {
        FakeViewer viewer;
        viewer.PutProfileName("KisoViewer");
        viewer.EnableNavigation(true);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, aStyle);
  }

  TEST_F(Motion, DeviceReconnectsToALateOrRestartedDaemon)
  {
    if (!VMX_KINELIB_DEVICE)
      GTEST_SKIP() << "module built without libspnav";
    char dir[] = "/tmp/vmx-spnav-late-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/spnav.sock";
    setenv("SPNAV_SOCKET", path.c_str(), 1);
    {
      FakeViewer viewer;
      viewer.PutProfileName("KisoViewer");
      viewer.EnableNavigation(true); // no daemon yet: the protocol still works
      viewer.PutFrameTime(1);
      EXPECT_EQ(1u, countOf(viewer.handle(), "frame.time", 0));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      FakeSpacenavd daemon(path);
      ASSERT_TRUE(daemon.listening());
      ASSERT_TRUE(daemon.waitForClient(TestWaits::Ms(8000)));
      daemon.dropClient(); // the daemon dies; the viewer lives on
      ASSERT_TRUE(daemon.waitForClient(TestWaits::Ms(8000)));
      daemon.sendButton(0, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    unsetenv("SPNAV_SOCKET");
    rmdir(dir);
  }

} // namespace
