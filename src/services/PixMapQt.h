#pragma once

#include <Image_PixMap.hxx>

// Bridge between OCCT's pixmaps and Qt's images.
class PixMapQt
{
public:
  // Converts BGR-ordered pixels to RGB order in place; other formats stay as they are.
  static void SwapToRgba(Image_PixMap& theImage);
};
