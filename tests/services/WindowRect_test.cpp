#include "services/WindowRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
  using Step = std::function<void(WindowRect&)>;

  Step x(int v)
  {
    return [v](WindowRect& r) { r.updateLastX(v); };
  }
  Step y(int v)
  {
    return [v](WindowRect& r) { r.updateLastY(v); };
  }
  Step w(int v)
  {
    return [v](WindowRect& r) { r.updateLastWidth(v); };
  }
  Step h(int v)
  {
    return [v](WindowRect& r) { r.updateLastHeight(v); };
  }
  Step vis(int v)
  {
    return [v](WindowRect& r) { r.updateLastVisibility(v); };
  }
  Step commit()
  {
    return [](WindowRect& r) { r.updateWindowed(); };
  }

  // The windowed rectangle must survive the geometry reports a window sends
  // on its way into and out of maximised, full-screen and minimised states.
  TEST(WindowRectTest, WindowedRectangleSurvivesStateChanges)
  {
    const QRect aStart(100, 100, 800, 600);
    const struct
    {
      const char* name;
      std::vector<Step> steps;
      QRect expected;
    } aCases[] = {
      {"nothing", {}, aStart},
      {"maximise", {x(0), y(0), w(1920), h(1040), vis(4)}, aStart},
      {"maximise, commit while maximised", {x(0), y(0), w(1920), h(1040), vis(4), commit()}, aStart},
      {"move then commit", {x(200), y(150), commit()}, QRect(200, 150, 800, 600)},
      {"resize then commit", {w(1000), h(700), commit()}, QRect(100, 100, 1000, 700)},
      {"move, commit, maximise", {x(200), commit(), x(0), y(0), w(1920), h(1040), vis(4)}, QRect(200, 100, 800, 600)},
      {"full screen, back, commit",
       {x(0), y(0), w(1920), h(1080), vis(5), x(100), y(100), w(800), h(600), vis(2), commit()},
       aStart},
      {"minimise", {vis(3)}, aStart},
      {"moved while maximised does not count", {vis(4), x(5), commit()}, aStart},
    };
    for (const auto& aCase : aCases)
    {
      WindowRect aRect;
      aRect.setStartRect(aStart);
      for (const Step& aStep : aCase.steps)
      {
        aStep(aRect);
      }
      EXPECT_EQ(aRect.windowed(), aCase.expected) << aCase.name;
    }
  }

  TEST(WindowRectTest, StartsEmpty)
  {
    WindowRect aRect;
    EXPECT_EQ(aRect.windowed(), QRect(0, 0, 0, 0));
    EXPECT_EQ(aRect.windowed().right(), -1);
  }
}
