#include "viewer/OcctVKeySet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
  //! One read of a key: expected result and duration.
  struct Read
  {
    double Now;
    bool IsKnown;
    double Duration;
  };

  struct HoldCase
  {
    const char* Name;
    double PressTime;   //!< < 0: never pressed
    double ReleaseTime; //!< < 0: still held
    Read First;
    Read Second;
  };
}

TEST(OcctVKeySet, HoldDurationByState)
{
  const HoldCase aCases[] = {
    {"free slot", -1.0, -1.0, {5.0, false, 0.0}, {6.0, false, 0.0}},
    {"held: time since press", 1.0, -1.0, {3.0, true, 2.0}, {3.5, true, 2.5}},
    {"tap is read once", 1.0, 1.05, {2.0, true, 0.05}, {3.0, false, 0.0}},
    {"long hold, then released", 1.0, 4.0, {9.0, true, 3.0}, {9.5, false, 0.0}},
    // The GUI thread stamped the press after the render thread read its clock.
    {"press after now: no negative hold", 5.0, -1.0, {4.0, true, 0.0}, {6.0, true, 1.0}},
    {"release before press: no negative hold", 5.0, 4.0, {6.0, true, 0.0}, {7.0, false, 0.0}},
  };
  for (const HoldCase& aCase : aCases)
  {
    SCOPED_TRACE(aCase.Name);
    OcctVKeySet aKeys;
    if (aCase.PressTime >= 0.0)
    {
      aKeys.KeyDown(OcctVKey_NavForward, aCase.PressTime);
    }
    if (aCase.ReleaseTime >= 0.0)
    {
      aKeys.KeyUp(OcctVKey_NavForward, aCase.ReleaseTime);
    }
    for (const Read& aRead : {aCase.First, aCase.Second})
    {
      double aDuration = -1.0;
      EXPECT_EQ(aRead.IsKnown, aKeys.HoldDuration(OcctVKey_NavForward, aRead.Now, aDuration));
      EXPECT_NEAR(aRead.Duration, aDuration, 1e-12);
    }
  }
}

TEST(OcctVKeySet, PressWhileHeldKeepsFirstPress)
{
  OcctVKeySet aKeys;
  aKeys.KeyDown(OcctVKey_W, 1.0);
  aKeys.KeyDown(OcctVKey_W, 1.5); // auto-repeat
  EXPECT_TRUE(aKeys.IsHeld(OcctVKey_W));
  double aDuration = 0.0;
  ASSERT_TRUE(aKeys.HoldDuration(OcctVKey_W, 2.0, aDuration));
  EXPECT_DOUBLE_EQ(1.0, aDuration);

  // Released and pressed again before any read: the new press counts.
  aKeys.KeyUp(OcctVKey_W, 2.5);
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_W));
  aKeys.KeyDown(OcctVKey_W, 3.0);
  ASSERT_TRUE(aKeys.HoldDuration(OcctVKey_W, 3.25, aDuration));
  EXPECT_DOUBLE_EQ(0.25, aDuration);

  // A release without a press changes nothing.
  aKeys.KeyUp(OcctVKey_Q, 1.0);
  EXPECT_FALSE(aKeys.HoldDuration(OcctVKey_Q, 2.0, aDuration));
}

TEST(OcctVKeySet, ModifierBits)
{
  const struct
  {
    OcctVKey Key;
    int Bit;
  } aCases[] = {
    {OcctVKey_Shift, 0x100}, {OcctVKey_Control, 0x200}, {OcctVKey_Alt, 0x400},
    {OcctVKey_Menu, 0x800},  {OcctVKey_Meta, 0x1000},
  };
  OcctVKeySet aKeys;
  int aMask = 0;
  for (const auto& aCase : aCases)
  {
    aKeys.KeyDown(aCase.Key, 1.0);
    aMask |= aCase.Bit;
    EXPECT_EQ(aMask, aKeys.Modifiers()) << aCase.Key;
  }
  // Letters and actions touch no bit.
  aKeys.KeyDown(OcctVKey_A, 1.0);
  aKeys.KeyDown(OcctVKey_NavForward, 1.0);
  EXPECT_EQ(aMask, aKeys.Modifiers());
  for (const auto& aCase : aCases)
  {
    aKeys.KeyUp(aCase.Key, 2.0);
    aMask &= ~aCase.Bit;
    EXPECT_EQ(aMask, aKeys.Modifiers()) << aCase.Key;
  }
}

TEST(OcctVKeySet, ResetFreesEverything)
{
  OcctVKeySet aKeys;
  aKeys.KeyDown(OcctVKey_Shift, 1.0);
  aKeys.KeyDown(OcctVKey_NavForward, 1.0);
  aKeys.KeyDown(OcctVKey_NavSpeedDecrease, 1.0);
  aKeys.KeyUp(OcctVKey_NavSpeedDecrease, 1.1);
  aKeys.Reset();
  EXPECT_EQ(0, aKeys.Modifiers());
  for (int aCode = 0; aCode < OcctVKey_NB; ++aCode)
  {
    double aDuration = -1.0;
    EXPECT_FALSE(aKeys.IsHeld(OcctVKey(aCode))) << aCode;
    EXPECT_FALSE(aKeys.HoldDuration(OcctVKey(aCode), 10.0, aDuration)) << aCode;
    EXPECT_EQ(0.0, aDuration);
  }
}

TEST(OcctVKeySet, CodesOutOfRangeAreIgnored)
{
  OcctVKeySet aKeys;
  aKeys.KeyDown(OcctVKey_NavSpeedDecrease, 1.0); // last valid code
  for (int aCode : {-1, -100, 103, 1000, 1 << 20})
  {
    aKeys.KeyDown(OcctVKey(aCode), 2.0);
    aKeys.KeyUp(OcctVKey(aCode), 3.0);
    double aDuration = -1.0;
    EXPECT_FALSE(aKeys.IsHeld(OcctVKey(aCode))) << aCode;
    EXPECT_FALSE(aKeys.HoldDuration(OcctVKey(aCode), 4.0, aDuration)) << aCode;
    EXPECT_EQ(0.0, aDuration);
  }
  // Neighbouring slots untouched.
  EXPECT_EQ(0, aKeys.Modifiers());
  EXPECT_FALSE(aKeys.IsHeld(OcctVKey_UNKNOWN));
  double aDuration = 0.0;
  ASSERT_TRUE(aKeys.HoldDuration(OcctVKey_NavSpeedDecrease, 5.0, aDuration));
  EXPECT_DOUBLE_EQ(4.0, aDuration);
}

TEST(OcctVKeySet, GuiAndRenderThreadsAtOnce)
{
  // The GUI thread taps the key: pressed at n, released at n + 0.5. The
  // render thread must see either a whole tap (0.5) or a hold since a press
  // (now - n for an integral n), never a mix of two cycles.
  OcctVKeySet aKeys;
  const int aNbCycles = 20000;
  const double aNow = 1.0e6;
  std::atomic<bool> isDone(false);
  std::thread aGui(
    [&]()
    {
      for (int aCycle = 0; aCycle < aNbCycles; ++aCycle)
      {
        aKeys.KeyDown(OcctVKey_NavForward, double(aCycle));
        aKeys.KeyDown(OcctVKey_Shift, double(aCycle));
        aKeys.KeyUp(OcctVKey_NavForward, double(aCycle) + 0.5);
        aKeys.KeyUp(OcctVKey_Shift, double(aCycle) + 0.5);
      }
      isDone = true;
    });

  int aNbOdd = 0;
  while (!isDone)
  {
    double aDuration = 0.0;
    if (aKeys.HoldDuration(OcctVKey_NavForward, aNow, aDuration))
    {
      const double aSincePress = aNow - aDuration;
      const bool isTap = aDuration == 0.5;
      const bool isHold = aSincePress >= 0.0 && aSincePress < aNbCycles && aSincePress == std::floor(aSincePress);
      aNbOdd += (isTap || isHold) ? 0 : 1;
    }
    aKeys.IsHeld(OcctVKey_Shift);
    const int aMods = aKeys.Modifiers();
    aNbOdd += (aMods == 0 || aMods == OcctVKeyFlags_SHIFT) ? 0 : 1;
  }
  aGui.join();
  EXPECT_EQ(0, aNbOdd);
  EXPECT_EQ(0, aKeys.Modifiers());
}
