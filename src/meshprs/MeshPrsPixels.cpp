#include "meshprs/MeshPrsPixels.h"

void MeshPrsPixels::SwapToRgba(Image_PixMap& theImage)
{
  Image_Format aTarget = Image_Format_UNKNOWN;
  switch (theImage.Format())
  {
  case Image_Format_BGR32:
    aTarget = Image_Format_RGB32;
    break;
  case Image_Format_BGRA:
    aTarget = Image_Format_RGBA;
    break;
  default:
    return;
  }
  // The pixel size does not change, so SetFormat cannot throw here.
  if (Image_PixMap::SwapRgbaBgra(theImage))
  {
    theImage.SetFormat(aTarget);
  }
}
