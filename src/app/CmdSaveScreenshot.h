#ifndef VMX_APP_CMDSAVESCREENSHOT_H
#define VMX_APP_CMDSAVESCREENSHOT_H

#include "app/CmdBase.h"

#include <NCollection_Vec2.hxx>
#include <TCollection_AsciiString.hxx>

#include <QImage>

//! Renders the view into an image of a given size and saves it to a file.
//! It draws through the view: perform it where the render hooks hold the
//! controller mutex, inside a frame on the render thread.
class CmdSaveScreenshot : public CmdBase
{
  DEFINE_STANDARD_RTTIEXT(CmdSaveScreenshot, CmdBase)
public:
  //! thePath is UTF-8; theSize the requested width and height in pixels.
  CmdSaveScreenshot(Corvisto* theController, const TCollection_AsciiString& thePath,
                    const NCollection_Vec2<int>& theSize);

  //! The controller's view as an ARGB32 image, or a null image after a
  //! reported failure. A dimension below 4 takes the window's size; each
  //! dimension is then cut down to a multiple of 4 (theSize is adjusted in
  //! place). A stereo camera gives a side-by-side pair twice as wide, the
  //! right eye on the left. Render thread, controller mutex held.
  static QImage dumpView(Corvisto* theController, NCollection_Vec2<int>& theSize);

  //! Base name of the watermark resource, followed by the scale name.
  static const char* WatermarkBase() { return "viewer_watermark"; }

protected:
  //! 0 when the file was written; 1 otherwise. Suffixes "pns" and "jps"
  //! write PNG and JPEG under their own names; others let Qt choose.
  CmdResult perform() override;

private:
  TCollection_AsciiString myFilePath; //!< UTF-8 path of the image file
  NCollection_Vec2<int> mySize;       //!< requested width and height
};

DEFINE_STANDARD_HANDLE(CmdSaveScreenshot, CmdBase)

#endif
