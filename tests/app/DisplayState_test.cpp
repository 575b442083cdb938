#include "app/DisplayState.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

// The controller's display styles, ray-tracing option and bar shifts, as a
// part of their own: no controller, no viewer.
namespace
{
  //! What happens between two frames, and what the end of the frame applies.
  struct FrameCase
  {
    const char* Name;
    std::vector<int> Requests; //!< styles requested while the frame is pending, in order
    bool IsNewModel;           //!< a model arrives after the requests, before the frame ends
    OcctDisplayMode Applied;   //!< taken at the end of the frame (DisplayMode_NB: nothing)
    OcctDisplayMode Shown;     //!< current style afterwards
    OcctDisplayMode Stored;    //!< start-up style afterwards
  };
}

TEST(DisplayState, RequestsWhileAFramePendsApplyOnceAfterIt)
{
  const FrameCase THE_CASES[] = {
    {"nothing asked", {}, false, DisplayMode_NB, DisplayMode_SmoothShading, DisplayMode_SmoothShading},
    {"one style", {DisplayMode_Wireframe}, false, DisplayMode_Wireframe, DisplayMode_Wireframe, DisplayMode_Wireframe},
    {"the last of two wins",
     {DisplayMode_Shading, DisplayMode_Shrink},
     false,
     DisplayMode_Shrink,
     DisplayMode_Shrink,
     DisplayMode_Shrink},
    {"out of range ignored", {-1, 7, 100}, false, DisplayMode_NB, DisplayMode_SmoothShading, DisplayMode_SmoothShading},
    {"a wrong one keeps the right one",
     {DisplayMode_EdgeShading, 7},
     false,
     DisplayMode_EdgeShading,
     DisplayMode_EdgeShading,
     DisplayMode_EdgeShading},
    {"the same style again",
     {DisplayMode_SmoothShading},
     false,
     DisplayMode_SmoothShading,
     DisplayMode_SmoothShading,
     DisplayMode_SmoothShading},
    {"a new model shows the chosen style",
     {DisplayMode_WireframeHLR},
     true,
     DisplayMode_WireframeHLR,
     DisplayMode_WireframeHLR,
     DisplayMode_WireframeHLR},
    {"a new model alone applies the start-up style",
     {},
     true,
     DisplayMode_SmoothShading,
     DisplayMode_SmoothShading,
     DisplayMode_SmoothShading},
  };
  for (const FrameCase& aCase : THE_CASES)
  {
    SCOPED_TRACE(aCase.Name);
    DisplayState aState;
    for (int aMode : aCase.Requests)
    {
      EXPECT_EQ(aState.Request(aMode), aMode >= 0 && aMode < DisplayMode_NB) << aMode;
    }
    if (aCase.IsNewModel)
    {
      aState.ResetToStartup();
    }
    EXPECT_EQ(aState.Pending(), aCase.Applied);
    EXPECT_EQ(aState.TakePending(), aCase.Applied);
    EXPECT_EQ(aState.TakePending(), DisplayMode_NB) << "applied once";
    EXPECT_EQ(aState.Current(), aCase.Shown);
    EXPECT_EQ(aState.Startup(), aCase.Stored);
  }
}

TEST(DisplayState, StoredStyleIsTheStartStyleAndShownOnlyWhenAsked)
{
  DisplayState aState;
  aState.SetStored(DisplayMode_Wireframe, false);
  EXPECT_EQ(aState.Startup(), DisplayMode_Wireframe);
  EXPECT_EQ(aState.Current(), DisplayMode_SmoothShading);
  EXPECT_EQ(aState.Pending(), DisplayMode_NB);

  aState.SetStored(DisplayMode_Shrink, true);
  EXPECT_EQ(aState.Startup(), DisplayMode_Shrink);
  EXPECT_EQ(aState.Current(), DisplayMode_Shrink);

  // An unknown id read from the store changes nothing.
  aState.SetStored(DisplayState::ModeOfId("no_such_id"), true);
  EXPECT_EQ(aState.Startup(), DisplayMode_Shrink);
  EXPECT_EQ(aState.Current(), DisplayMode_Shrink);
}

TEST(DisplayState, RenderMethodFollowsTheShownStyle)
{
  struct Step
  {
    int Mode;      // style requested, or -1 for none
    int RayTrace;  // option set, or -1 for none
    int ToApply;   // what the option's change asks to apply (-1: nothing)
    int OfCurrent; // what the shown style needs afterwards (-1: nothing)
  };
  const Step THE_STEPS[] = {
    {-1, 1, 1, 1},
    {DisplayMode_Wireframe, -1, -1, 0},
    {-1, 2, -1, 0}, // a wireframe on screen keeps rasterising
    {DisplayMode_Shading, -1, -1, 2},
    {DisplayMode_WireframeHLR, -1, -1, 0},
    {DisplayMode_SmoothShading, 0, 0, -1},
    {DisplayMode_Shading, -1, -1, -1},
  };
  DisplayState aState;
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    if (aStep.Mode >= 0)
    {
      aState.Request(aStep.Mode);
    }
    if (aStep.RayTrace >= 0)
    {
      EXPECT_EQ(aState.SetRayTracingMode(aStep.RayTrace), aStep.ToApply);
      EXPECT_EQ(aState.RayTracingMode(), aStep.RayTrace);
    }
    EXPECT_EQ(aState.RenderMethodOfCurrent(), aStep.OfCurrent);
  }
}

TEST(DisplayState, BarShiftsAddUpWithinIntAndAWrongIndexChangesNothing)
{
  struct Step
  {
    int Index;
    int Shift;
    bool IsTaken;
    int Offset;
  };
  const Step THE_STEPS[] = {
    {0, 10, true, 10},
    {1, -4, true, 6},
    {2, 99, false, 6},
    {-1, 99, false, 6},
    {0, INT_MAX, true, INT_MAX - 4},
    {1, 5, true, INT_MAX},
    {0, INT_MIN, true, INT_MIN + 5},
    {1, INT_MIN, true, INT_MIN},
    {0, 0, true, INT_MIN},
    {1, 0, true, 0},
  };
  DisplayState aState;
  EXPECT_EQ(aState.BarOffset(), 0);
  int anIndex = 0;
  for (const Step& aStep : THE_STEPS)
  {
    SCOPED_TRACE(anIndex++);
    EXPECT_EQ(aState.SetBarShift(aStep.Index, aStep.Shift), aStep.IsTaken);
    EXPECT_EQ(aState.BarOffset(), aStep.Offset);
  }
}

TEST(DisplayState, IdsOfEachStyleAndBack)
{
  const char* const THE_IDS[] = {"wireframe_id",  "meshwireframe_id", "shaded_id",      "smoothshaded_id",
                                 "edgeshaded_id", "shrink_id",        "display_mode_id"};
  for (int aMode = 0; aMode < DisplayMode_NB; ++aMode)
  {
    EXPECT_EQ(DisplayState::ModeId(aMode), QString(THE_IDS[aMode]));
    EXPECT_EQ(DisplayState::ModeOfId(THE_IDS[aMode]), OcctDisplayMode(aMode));
  }
  EXPECT_TRUE(DisplayState::ModeId(-1).isEmpty());
  EXPECT_TRUE(DisplayState::ModeId(DisplayMode_NB).isEmpty());
  EXPECT_EQ(DisplayState::ModeOfId(QString()), DisplayMode_NB);
  EXPECT_EQ(DisplayState::ModeOfId("SMOOTHSHADED_ID"), DisplayMode_NB) << "ids are exact";
}
