// Renders one SVG master into a PNG of the given size at build time, so that
// the icons of the user interface are kept as drawings and the sized PNG
// variants never go stale. Needs no display: it paints into a QImage.
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

namespace
{
  int fail(const char* theWhat, const char* theFile)
  {
    std::fprintf(stderr, "vmx_svgrender: %s: %s\n", theWhat, theFile);
    return 1;
  }

  //! Whether any pixel is not fully transparent: a master that draws nothing
  //! (a typo in a path, an unsupported element) is an error, not an icon.
  bool drawsPixels(const QImage& theImage)
  {
    for (int aY = 0; aY < theImage.height(); ++aY)
    {
      const QRgb* aLine = reinterpret_cast<const QRgb*>(theImage.constScanLine(aY));
      for (int aX = 0; aX < theImage.width(); ++aX)
      {
        if (qAlpha(aLine[aX]) != 0)
        {
          return true;
        }
      }
    }
    return false;
  }
}

int main(int theArgc, char** theArgv)
{
  if (theArgc != 5)
  {
    std::fprintf(stderr, "usage: vmx_svgrender master.svg out.png width height\n");
    return 2;
  }
  const int aWidth = std::atoi(theArgv[3]);
  const int aHeight = std::atoi(theArgv[4]);
  if (aWidth <= 0 || aHeight <= 0 || aWidth > 4096 || aHeight > 4096)
  {
    return fail("bad size for", theArgv[2]);
  }
  QSvgRenderer aRenderer(QString::fromLocal8Bit(theArgv[1]));
  if (!aRenderer.isValid())
  {
    return fail("not a valid SVG", theArgv[1]);
  }
  QImage anImage(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
  anImage.fill(Qt::transparent);
  {
    QPainter aPainter(&anImage);
    aPainter.setRenderHint(QPainter::Antialiasing);
    aPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    aRenderer.render(&aPainter);
  }
  if (!drawsPixels(anImage))
  {
    return fail("draws nothing", theArgv[1]);
  }
  if (!anImage.convertToFormat(QImage::Format_ARGB32).save(QString::fromLocal8Bit(theArgv[2]), "PNG"))
  {
    return fail("cannot write", theArgv[2]);
  }
  return 0;
}
