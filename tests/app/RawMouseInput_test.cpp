#include "app/RawMouseInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// Raw motion events as xcb hands them to the native event filter: a 32-byte
// generic event head, xcb's own 4-byte sequence number, then the valuator
// mask, the values and the raw values (32.32 fixed point each).
namespace
{
  const uint8_t THE_OPCODE = 131;

  struct Valuator
  {
    int Number;
    double Raw;
  };

  void put16(std::vector<unsigned char>& theBytes, size_t theAt, uint16_t theValue)
  {
    std::memcpy(theBytes.data() + theAt, &theValue, 2);
  }

  void put32(std::vector<unsigned char>& theBytes, size_t theAt, uint32_t theValue)
  {
    std::memcpy(theBytes.data() + theAt, &theValue, 4);
  }

  void putFp3232(std::vector<unsigned char>& theBytes, size_t theAt, double theValue)
  {
    const double aFloor = std::floor(theValue);
    put32(theBytes, theAt, uint32_t(int32_t(aFloor)));
    put32(theBytes, theAt + 4, uint32_t((theValue - aFloor) * 4294967296.0));
  }

  //! A raw event of theType with the valuators (numbers below 64); the
  //! accelerated values are the raw ones doubled, as a server's would differ.
  //! theLengthCut shortens the length the event claims, in 4-byte units.
  std::vector<unsigned char> rawEvent(const std::vector<Valuator>& theValuators, uint16_t theType = 17,
                                      uint8_t theOpcode = THE_OPCODE, uint32_t theLengthCut = 0)
  {
    const uint16_t aMaskWords = 2;
    const size_t anExtra = aMaskWords * 4 + theValuators.size() * 16;
    std::vector<unsigned char> aBytes(36 + anExtra, 0);
    aBytes[0] = 35; // GenericEvent
    aBytes[1] = theOpcode;
    put32(aBytes, 4, uint32_t(anExtra / 4) - theLengthCut);
    put16(aBytes, 8, theType);
    put16(aBytes, 10, 2);  // master device
    put16(aBytes, 20, 11); // source device
    put16(aBytes, 22, aMaskWords);
    for (const Valuator& aVal : theValuators)
    {
      aBytes[36 + aVal.Number / 8] |= uint8_t(1u << (aVal.Number % 8));
    }
    // Values in valuator order, then the raw values.
    const size_t aValues = 36 + aMaskWords * 4;
    for (size_t anIndex = 0; anIndex < theValuators.size(); ++anIndex)
    {
      putFp3232(aBytes, aValues + anIndex * 8, theValuators[anIndex].Raw * 2.0);
      putFp3232(aBytes, aValues + (theValuators.size() + anIndex) * 8, theValuators[anIndex].Raw);
    }
    return aBytes;
  }
}

TEST(RawMouseInput, RelativeValuatorsZeroAndOneGiveTheUnacceleratedMotion)
{
  struct Case
  {
    const char* Name;
    std::vector<unsigned char> Event;
    bool IsMotion;
    double Dx, Dy;
  };
  std::vector<unsigned char> aMotionNotify = rawEvent({{0, 3.0}});
  aMotionNotify[0] = 6; // a core MotionNotify is no raw report
  const Case aCases[] = {
    {"both axes", rawEvent({{0, 3.0}, {1, -2.5}}), true, 3.0, -2.5},
    {"y only", rawEvent({{1, 4.0}}), true, 0.0, 4.0},
    {"x and a wheel valuator", rawEvent({{0, -1.25}, {3, 120.0}}), true, -1.25, 0.0},
    {"y after a high valuator", rawEvent({{1, 7.0}, {40, 1.0}}), true, 0.0, 7.0},
    {"wheel only", rawEvent({{3, 120.0}}), false, 0.0, 0.0},
    {"raw button press", rawEvent({{0, 3.0}}, 15), false, 0.0, 0.0},
    {"other extension", rawEvent({{0, 3.0}}, 17, 77), false, 0.0, 0.0},
    {"core event", aMotionNotify, false, 0.0, 0.0},
    {"shorter than it claims", rawEvent({{0, 3.0}, {1, 1.0}}, 17, THE_OPCODE, 1), false, 0.0, 0.0},
  };
  for (const Case& aCase : aCases)
  {
    RawMouseInput::Motion aMotion;
    ASSERT_EQ(RawMouseInput::Parse(aCase.Event.data(), THE_OPCODE, aMotion), aCase.IsMotion) << aCase.Name;
    if (aCase.IsMotion)
    {
      EXPECT_EQ(aMotion.device, 11) << aCase.Name;
      EXPECT_DOUBLE_EQ(aMotion.dx, aCase.Dx) << aCase.Name;
      EXPECT_DOUBLE_EQ(aMotion.dy, aCase.Dy) << aCase.Name;
    }
  }
  RawMouseInput::Motion aMotion;
  EXPECT_FALSE(RawMouseInput::Parse(nullptr, THE_OPCODE, aMotion));
}

TEST(RawMouseInput, NothingIsReadBeforeRegistration)
{
  RawMouseInput anInput;
  RawMouseInput::Motion aMotion;
  const std::vector<unsigned char> anEvent = rawEvent({{0, 3.0}});
  EXPECT_FALSE(anInput.IsRegistered());
  EXPECT_FALSE(anInput.Read(anEvent.data(), aMotion));
  // Without a window there is nothing to register for.
  QString anError;
  EXPECT_FALSE(anInput.RegisterWindow(nullptr, anError));
  EXPECT_FALSE(anError.isEmpty());
}
