#ifndef VMX_MESHPRS_MESHTEXTURE_H
#define VMX_MESHPRS_MESHTEXTURE_H

#include <Graphic3d_Texture2Dmanual.hxx>
#include <Image_PixMap.hxx>
#include <Image_SupportedFormats.hxx>
#include <TColStd_HPackedMapOfInteger.hxx>
#include <TCollection_AsciiString.hxx>

// Image-file texture of a mesh style. Its id follows the file path, so that
// every mesh naming the same image shares one texture on the GPU; the image can
// be probed (for an alpha channel) before the upload without reading it twice.
class MeshTexture : public Graphic3d_Texture2Dmanual
{
  DEFINE_STANDARD_RTTIEXT(MeshTexture, Graphic3d_Texture2Dmanual)
public:
  // theFormats: the Image_Format values the renderer takes as they are; may be null.
  MeshTexture(const TCollection_AsciiString& thePath, const Handle(TColStd_HPackedMapOfInteger)& theFormats);

  // The renderer's image source. A probed image is handed over (and released
  // here); otherwise the file is read again. BGR-ordered 32-bit images whose
  // format is not accepted arrive in RGB order. Null when the file cannot be read.
  Handle(Image_PixMap) GetImage(const Handle(Image_SupportedFormats)& theSupported) override;

  // The image, read at most once and held until the next GetImage().
  Handle(Image_PixMap) ProbeImage();

  const Handle(TColStd_HPackedMapOfInteger)& AcceptedFormats() const { return myFormats; }

  // Whether mesh texture coordinates must be mirrored in v for these images.
  static bool ToFlipY() { return false; }

private:
  Handle(Image_PixMap) loadImage(const Handle(Image_SupportedFormats)& theSupported);

private:
  TCollection_AsciiString myImagePath;
  Handle(TColStd_HPackedMapOfInteger) myFormats;
};

DEFINE_STANDARD_HANDLE(MeshTexture, Graphic3d_Texture2Dmanual)

#endif
