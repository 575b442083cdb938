#include "app/CmdSaveScreenshot.h"

#include "app/Corvisto.h"
#include "services/PixMapQt.h"

#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <V3d_ImageDumpOptions.hxx>

#include <QFileInfo>
#include <QPainter>

#include <string>

IMPLEMENT_STANDARD_RTTIEXT(CmdSaveScreenshot, CmdBase)

namespace
{
  TCollection_AsciiString sizeText(long long theWidth, long long theHeight)
  {
    return TCollection_AsciiString((std::to_string(theWidth) + "x" + std::to_string(theHeight)).c_str());
  }

  QImage failed(const TCollection_AsciiString& theText)
  {
    Message::DefaultMessenger()->Send(theText, Message_Fail);
    return QImage();
  }

  bool dumpEye(const opencascade::handle<V3d_View>& theView, Image_PixMap& theImage, int theWidth, int theHeight,
               V3d_StereoDumpOptions theEye)
  {
    V3d_ImageDumpOptions anOptions;
    anOptions.Width = theWidth;
    anOptions.Height = theHeight;
    anOptions.BufferType = Graphic3d_BT_RGBA;
    anOptions.StereoOptions = theEye;
    anOptions.TileSize = 0;
    anOptions.ToAdjustAspect = true;
    return theView->ToPixMap(theImage, anOptions);
  }

  //! The watermark at the bottom-left corner of each of theNbHalves halves.
  void paintWatermark(QImage& theImage, const QImage& theMark, int theHalfWidth, int theNbHalves)
  {
    if (theMark.isNull())
    {
      return;
    }
    QPainter aPainter(&theImage);
    for (int aHalf = 0; aHalf < theNbHalves; ++aHalf)
    {
      aPainter.drawImage(QPoint(aHalf * theHalfWidth + 10, theImage.height() - theMark.height() - 10), theMark);
    }
    aPainter.end();
  }
}

CmdSaveScreenshot::CmdSaveScreenshot(Corvisto* theController, const TCollection_AsciiString& thePath,
                                     const NCollection_Vec2<int>& theSize)
: CmdBase(theController, theController != nullptr ? &theController->Mutex() : nullptr),
  myFilePath(thePath),
  mySize(theSize)
{
}

QImage CmdSaveScreenshot::dumpView(Corvisto* theController, NCollection_Vec2<int>& theSize)
{
  if (theController == nullptr || theController->view.IsNull())
  {
    return failed("View dump is not possible: there is no view.");
  }
  const opencascade::handle<V3d_View>& aView = theController->view;
  if (theSize.x() < 4 || theSize.y() < 4)
  {
    if (aView->Window().IsNull())
    {
      return failed("View dump is not possible: the view has no window.");
    }
    Standard_Integer aWidth = 0, aHeight = 0;
    aView->Window()->Size(aWidth, aHeight);
    theSize = NCollection_Vec2<int>(aWidth, aHeight);
  }
  theSize.x() -= theSize.x() % 4;
  theSize.y() -= theSize.y() % 4;
  const int aWidth = theSize.x(), aHeight = theSize.y();

  // The scale name is written under the controller mutex, which our caller holds.
  const QImage aMark(QStringLiteral(":/images/") + WatermarkBase() + theController->screenScaleName() + ".png");
  const bool isStereo = aView->Camera()->ProjectionType() == Graphic3d_Camera::Projection_Stereo;
  const int aNbHalves = isStereo ? 2 : 1;

  PixMapQt aPixMap;
  if (aWidth <= 0 || aHeight <= 0 || !aPixMap.InitTrash(Image_Format_BGRA, Standard_Size(aWidth) * aNbHalves, aHeight))
  {
    return failed(TCollection_AsciiString("Can not allocate RGBA image ")
                  + sizeText(static_cast<long long>(aWidth) * aNbHalves, aHeight) + "!");
  }
  bool isDumped = false;
  if (isStereo)
  {
    // Both halves share the full image's rows; each is exactly the dump's
    // size, so that OCCT fills it in place instead of allocating its own.
    Image_PixMap aLeftHalf, aRightHalf;
    const bool isWrapped =
      aLeftHalf.InitWrapper(Image_Format_BGRA, aPixMap.ChangeData(), aWidth, aHeight, aPixMap.SizeRowBytes())
      && aRightHalf.InitWrapper(Image_Format_BGRA, aPixMap.ChangeData() + 4 * Standard_Size(aWidth), aWidth, aHeight,
                                aPixMap.SizeRowBytes());
    aLeftHalf.SetTopDown(aPixMap.IsTopDown());
    aRightHalf.SetTopDown(aPixMap.IsTopDown());
    // Cross-eyed pair: the left eye goes right.
    isDumped = isWrapped && dumpEye(aView, aRightHalf, aWidth, aHeight, V3d_SDO_LEFT_EYE)
               && dumpEye(aView, aLeftHalf, aWidth, aHeight, V3d_SDO_RIGHT_EYE);
  }
  else
  {
    isDumped = dumpEye(aView, aPixMap, aWidth, aHeight, V3d_SDO_MONO);
  }
  if (!isDumped)
  {
    return failed(TCollection_AsciiString("View dump to RGBA image ") + sizeText(aWidth, aHeight) + " has failed!");
  }
  // On the pixmap's own image: a copy would detach from the dumped pixels.
  paintWatermark(aPixMap.ChangeImage(), aMark, aWidth, aNbHalves);
  return aPixMap.Image().copy();
}

CmdResult CmdSaveScreenshot::perform()
{
  NCollection_Vec2<int> aSize = mySize;
  const QImage anImage = dumpView(myController, aSize);
  if (anImage.isNull())
  {
    return CmdResult_Fail;
  }
  const QString aPath = QString::fromUtf8(myFilePath.ToCString());
  const QString aSuffix = QFileInfo(aPath).suffix().toLower();
  const char* aFormat = aSuffix == QLatin1String("pns") ? "PNG" : (aSuffix == QLatin1String("jps") ? "JPG" : nullptr);
  if (aPath.isEmpty() || !anImage.save(aPath, aFormat))
  {
    Message::DefaultMessenger()->Send(
      TCollection_AsciiString("Snapshot can not be saved to file '") + myFilePath + "'!", Message_Fail);
    return CmdResult_Fail;
  }
  Message::DefaultMessenger()->Send(TCollection_AsciiString("View dumped to the image ")
                                      + sizeText(aSize.x(), aSize.y()) + " '" + myFilePath + "'",
                                    Message_Info);
  return CmdResult_Done;
}
