#pragma once

#include <Image_PixMap.hxx>

// Bridge between OCCT's pixmaps and Qt's images.
class PixMapQt
{
public:
  // Converts 32-bit BGR-ordered pixels (BGR32, BGRA) to RGB order in place and
  // relabels the format (RGB32, RGBA); any other format is left untouched.
  static void SwapToRgba(Image_PixMap& theImage);
};
