#include "services/PixMapQt.h"

#include "meshprs/MeshPrsPixels.h"

#include <utility>

IMPLEMENT_STANDARD_RTTIEXT(PixMapQt, Image_PixMap)

PixMapQt::PixMapQt() = default;

PixMapQt::~PixMapQt()
{
  // The base releases nothing of its own (it only wraps), but it must not
  // point at pixels that are gone: empty it before the image goes.
  Image_PixMap::Clear();
}

void PixMapQt::Clear()
{
  Image_PixMap::Clear();
  myImage = QImage();
}

bool PixMapQt::wrapImage(QImage& theImage, Image_Format theFormat)
{
  // bits() of a non-const image detaches it now, while nothing else shares
  // it: the pointer stays the image's own after the move below.
  Standard_Byte* aBits = theImage.bits();
  SetTopDown(true);
  if (!InitWrapper(theFormat, aBits, Standard_Size(theImage.width()), Standard_Size(theImage.height()),
                   Standard_Size(theImage.bytesPerLine())))
  {
    Clear();
    return false;
  }
  myImage = std::move(theImage);
  return true;
}

bool PixMapQt::InitTrash(Image_Format thePixelFormat, const Standard_Size theSizeX, const Standard_Size theSizeY,
                         const Standard_Size /*theSizeRowBytes*/)
{
  Clear();
  switch (thePixelFormat)
  {
  case Image_Format_RGB32:
  case Image_Format_BGR32:
  case Image_Format_RGBA:
  case Image_Format_BGRA:
    break;
  default:
    return false;
  }
  if (theSizeX > Standard_Size(0x7fffffff) || theSizeY > Standard_Size(0x7fffffff))
  {
    return false;
  }
  QImage anImage(int(theSizeX), int(theSizeY), QImage::Format_ARGB32);
  if (anImage.isNull())
  {
    return false;
  }
  // ARGB32 lies in memory as blue, green, red, alpha.
  return wrapImage(anImage, Image_Format_BGRA);
}

bool PixMapQt::Load(const QString& thePath)
{
  Clear();
  QString aPath = thePath;
  aPath.replace(QStringLiteral("qrc:///"), QStringLiteral(":/"));
  QImage anImage(aPath);
  if (anImage.isNull())
  {
    return false;
  }
  Image_Format aFormat = Image_Format_UNKNOWN;
  switch (anImage.format())
  {
  case QImage::Format_RGB32:
    aFormat = Image_Format_BGR32;
    break;
  case QImage::Format_ARGB32:
    aFormat = Image_Format_BGRA;
    break;
  case QImage::Format_Alpha8:
    aFormat = Image_Format_Alpha;
    break;
  case QImage::Format_Grayscale8:
    aFormat = Image_Format_Gray;
    break;
  default:
    return false;
  }
  return wrapImage(anImage, aFormat);
}

bool PixMapQt::FlipY(Image_PixMap& theImage)
{
  // OCCT's own flip does exactly this: rows exchanged through a buffer from
  // the common allocator, false when empty, the top-down flag untouched.
  return Image_PixMap::FlipY(theImage);
}

void PixMapQt::SwapToRgba(Image_PixMap& theImage) { MeshPrsPixels::SwapToRgba(theImage); }
