#include "PointerInputFixture.h"

//! Pixels in failure messages as "(x, y)".
void PrintTo(const Graphic3d_Vec2i& thePixel, std::ostream* theStream)
{
  *theStream << "(" << thePixel.x() << ", " << thePixel.y() << ")";
}
