#include "services/PixMapQt.h"

void PixMapQt::SwapToRgba(Image_PixMap& theImage)
{
  (void)theImage; // filled in with the mesh texture work
}
