#ifndef VMX_MESHPRS_MESHPRSPIXELS_H
#define VMX_MESHPRS_MESHPRSPIXELS_H

#include <Image_PixMap.hxx>

//! Pixel-order conversions for images handed to the renderer.
class MeshPrsPixels
{
public:
  //! Converts 32-bit BGR-ordered pixels (BGR32, BGRA) to RGB order in place and
  //! relabels the format (RGB32, RGBA); any other format is left untouched.
  static void SwapToRgba(Image_PixMap& theImage);
};

#endif
