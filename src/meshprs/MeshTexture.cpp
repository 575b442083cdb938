#include "meshprs/MeshTexture.h"

#include "meshprs/MeshPrsPixels.h"

#include <Message.hxx>
#include <Standard_Failure.hxx>

#include <new>

IMPLEMENT_STANDARD_RTTIEXT(MeshTexture, Graphic3d_Texture2Dmanual)

MeshTexture::MeshTexture(const TCollection_AsciiString& thePath, const Handle(TColStd_HPackedMapOfInteger)& theFormats)
: Graphic3d_Texture2Dmanual(thePath),
  myImagePath(thePath),
  myFormats(theFormats)
{
  if (!thePath.IsEmpty())
  {
    myTexId = TCollection_AsciiString("texture://") + thePath;
  }
}

Handle(Image_PixMap) MeshTexture::GetImage(const Handle(Image_SupportedFormats)& theSupported)
{
  // The probed image sits in the base's pixmap slot; hand it over once so the
  // texture does not keep the pixels alive after the upload.
  if (!myPixMap.IsNull())
  {
    Handle(Image_PixMap) aHeld = myPixMap;
    myPixMap.Nullify();
    // The probe had no renderer set at hand: let the renderer's set apply now.
    convertToCompatible(theSupported, aHeld);
    return aHeld;
  }
  return loadImage(theSupported);
}

Handle(Image_PixMap) MeshTexture::ProbeImage()
{
  if (myPixMap.IsNull())
  {
    myPixMap = GetImage(Handle(Image_SupportedFormats)());
  }
  return myPixMap;
}

Handle(Image_PixMap) MeshTexture::loadImage(const Handle(Image_SupportedFormats)& theSupported)
{
  // Paths come from model files: an image too large to decode must leave the
  // mesh untextured, not end the presentation.
  Handle(Image_PixMap) anImage;
  try
  {
    anImage = Graphic3d_Texture2Dmanual::GetImage(theSupported);
  }
  catch (const Standard_Failure& theErr)
  {
    Message::SendFail(TCollection_AsciiString("Error: image file '") + myImagePath
                      + "' cannot be loaded: " + theErr.GetMessageString());
    anImage.Nullify();
  }
  catch (const std::bad_alloc&)
  {
    Message::SendFail(TCollection_AsciiString("Error: image file '") + myImagePath + "' is too large to be loaded");
    anImage.Nullify();
  }
  if (anImage.IsNull())
  {
    return anImage;
  }
  if (!myFormats.IsNull() && !myFormats->Map().Contains(anImage->Format()))
  {
    MeshPrsPixels::SwapToRgba(*anImage);
  }
  return anImage;
}
