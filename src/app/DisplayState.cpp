#include "app/DisplayState.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
  //! Ids of the display modes 0 to 6 under "displayMode2".
  const std::array<const char*, 7> THE_MODE_IDS = {{"wireframe_id", "meshwireframe_id", "shaded_id", "smoothshaded_id",
                                                    "edgeshaded_id", "shrink_id", "display_mode_id"}};
}

QString DisplayState::ModeId(int theMode)
{
  return theMode >= 0 && theMode < int(THE_MODE_IDS.size()) ? QString::fromLatin1(THE_MODE_IDS[size_t(theMode)])
                                                            : QString();
}

OcctDisplayMode DisplayState::ModeOfId(const QString& theId)
{
  for (size_t anIndex = 0; anIndex < THE_MODE_IDS.size(); ++anIndex)
  {
    if (theId == QLatin1String(THE_MODE_IDS[anIndex]))
    {
      return OcctDisplayMode(anIndex);
    }
  }
  return DisplayMode_NB;
}

bool DisplayState::Request(int theMode)
{
  if (theMode < DisplayMode_Wireframe || theMode >= DisplayMode_NB)
  {
    return false;
  }
  // The style chosen is the one stored for the next start and the next model.
  myStartup = OcctDisplayMode(theMode);
  myPending = OcctDisplayMode(theMode);
  myCurrent = OcctDisplayMode(theMode);
  return true;
}

OcctDisplayMode DisplayState::TakePending()
{
  const OcctDisplayMode aMode = myPending;
  myPending = DisplayMode_NB;
  return aMode;
}

void DisplayState::SetStored(OcctDisplayMode theMode, bool theToShow)
{
  if (theMode == DisplayMode_NB)
  {
    return;
  }
  myStartup = theMode;
  if (theToShow)
  {
    myCurrent = theMode;
  }
}

int DisplayState::SetRayTracingMode(int theMode)
{
  myRayTracingMode = theMode;
  // The style shown now decides, not the one stored for the next start.
  return IsWireframe(myCurrent) ? -1 : theMode;
}

int DisplayState::RenderMethodOfCurrent() const
{
  if (myRayTracingMode == 0)
  {
    return -1;
  }
  // Wireframes are not ray traced: rasterised until a shaded style comes back.
  return IsWireframe(myCurrent) ? 0 : myRayTracingMode;
}

bool DisplayState::SetBarShift(int theIndex, int theShift)
{
  if (theIndex != 0 && theIndex != 1)
  {
    return false;
  }
  myBarShifts[size_t(theIndex)] = theShift;
  return true;
}

int DisplayState::BarOffset() const
{
  const int64_t aSum = int64_t(myBarShifts[0]) + int64_t(myBarShifts[1]);
  return int(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, aSum)));
}
