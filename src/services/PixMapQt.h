#ifndef VMX_SERVICES_PIXMAPQT_H
#define VMX_SERVICES_PIXMAPQT_H

#include <Image_PixMap.hxx>

#include <QImage>
#include <QString>

//! An OCCT pixmap whose pixels are those of a QImage it owns: one buffer
//! serves both sides. An image file read by Qt (resources included) becomes
//! an OCCT texture, and a view dumped by OCCT becomes an image Qt paints on.
//! The pixmap only wraps the image's memory; the image keeps it alive.
class PixMapQt : public Image_PixMap
{
  DEFINE_STANDARD_RTTIEXT(PixMapQt, Image_PixMap)
public:
  PixMapQt();
  ~PixMapQt() override;

  //! Pixels of an ARGB32 image, always in Image_Format_BGRA (Qt's byte order
  //! in memory) whichever of RGB32, BGR32, RGBA and BGRA is asked for; the
  //! requested row size is not used. Any other format, or no memory: false,
  //! and the pixmap stays empty.
  bool InitTrash(Image_Format thePixelFormat, const Standard_Size theSizeX, const Standard_Size theSizeY,
                 const Standard_Size theSizeRowBytes = 0) override;

  //! Empties the pixmap and releases the image's pixels.
  void Clear() override;

  //! Reads an image file through Qt ("qrc:///" reads from the resources)
  //! and wraps its pixels. Only 32-bit (RGB32, ARGB32), Alpha8 and
  //! Grayscale8 images are taken, nothing is converted: false for others
  //! and for a missing or unreadable file.
  bool Load(const QString& thePath);

  //! The image behind the pixels; empty while the pixmap is.
  const QImage& Image() const { return myImage; }
  QImage& ChangeImage() { return myImage; }

  //! Reverses the order of the rows in place; the top-down flag stays.
  //! False for an empty pixmap or when no row buffer can be had.
  static bool FlipY(Image_PixMap& theImage);

  //! Converts 32-bit BGR-ordered pixels (BGR32, BGRA) to RGB order in place and
  //! relabels the format (RGB32, RGBA); any other format is left untouched
  //! (MeshPrsPixels::SwapToRgba, which the mesh textures use too).
  static void SwapToRgba(Image_PixMap& theImage);

private:
  //! Wraps theImage's pixels in theFormat and keeps the image. The wrapper
  //! is made first (it clears the pixmap, image included); the image is
  //! moved in afterwards, so that it owns the very pixels wrapped and no
  //! later write detaches a copy.
  bool wrapImage(QImage& theImage, Image_Format theFormat);

private:
  QImage myImage;
};

#endif
