// Materials and textures.

#include "import/gltf/GltfReaderContext.h"

#include <Graphic3d_BSDF.hxx>
#include <Quantity_Color.hxx>

#include <algorithm>
#include <cmath>

namespace
{

  bool isUnitRange(const double* theValues, int theNb)
  {
    for (int anIter = 0; anIter < theNb; ++anIter)
    {
      if (!(theValues[anIter] >= 0.0 && theValues[anIter] <= 1.0))
      {
        return false;
      }
    }
    return true;
  }

  Quantity_Color colorOf(const double theColor[3], Quantity_TypeOfColor theType)
  {
    return Quantity_Color(theColor[0], theColor[1], theColor[2], theType);
  }

} // namespace

void GltfReaderContext::setDefaultMaterial(MeshData_Material& theMaterial)
{
  theMaterial.MaterialAspect = Graphic3d_MaterialAspect();
  theMaterial.TexturePath.Clear();
  Graphic3d_MaterialAspect& anAspect = theMaterial.MaterialAspect;
  anAspect.SetMaterialType(Graphic3d_MATERIAL_PHYSIC);
  // Screen colours, as the reader's defaults have always been shown.
  anAspect.SetAmbientColor(Quantity_Color(0.1, 0.1, 0.1, Quantity_TOC_sRGB));
  anAspect.SetDiffuseColor(Quantity_Color(0.8, 0.8, 0.8, Quantity_TOC_sRGB));
  anAspect.SetSpecularColor(Quantity_Color(0.2, 0.2, 0.2, Quantity_TOC_sRGB));
  anAspect.SetEmissiveColor(Quantity_Color(0.0, 0.0, 0.0, Quantity_TOC_sRGB));
}

int GltfReaderContext::readNumbers(const JsonValue* theValue, int theNb, double* theResult)
{
  if (theValue == nullptr || !theValue->IsArray() || int(theValue->Size()) != theNb)
  {
    return 1;
  }
  for (int anIter = 0; anIter < theNb; ++anIter)
  {
    const JsonValue& anEntry = (*theValue)[rapidjson::SizeType(anIter)];
    if (!anEntry.IsNumber())
    {
      return 2;
    }
    theResult[anIter] = anEntry.GetDouble();
  }
  return 0;
}

bool GltfReaderContext::readColor4(const JsonValue* theValue, double theColor[4])
{
  return readNumbers(theValue, 4, theColor) == 0;
}

void GltfReaderContext::parseMaterials()
{
  const JsonValue* aMaterials = myRoot[GltfRootElement_Materials].Value;
  if (aMaterials == nullptr)
  {
    return;
  }
  if (aMaterials->IsObject())
  {
    for (JsonValue::ConstMemberIterator aMat = aMaterials->MemberBegin(); aMat != aMaterials->MemberEnd(); ++aMat)
    {
      MeshData_Material aRecord;
      if (parseCommonExtension(aRecord, aMat->value) || parseCommonMaterial(aRecord, aMat->value))
      {
        const TCollection_AsciiString anId(aMat->name.GetString());
        aRecord.MaterialAspect.SetMaterialName(anId);
        fillBsdf(aRecord.MaterialAspect);
        myMaterials.Bind(anId, aRecord);
      }
    }
  }
  else if (aMaterials->IsArray())
  {
    for (rapidjson::SizeType anIter = 0; anIter < aMaterials->Size(); ++anIter)
    {
      const JsonValue& aMat = (*aMaterials)[anIter];
      MeshData_Material aRecord;
      if (parsePbrMaterial(aRecord, aMat) || parseCommonExtension(aRecord, aMat) || parseCommonMaterial(aRecord, aMat))
      {
        aRecord.MaterialAspect.SetMaterialName(TCollection_AsciiString("mat_") + int(anIter));
        fillBsdf(aRecord.MaterialAspect);
        myMaterials.Bind(TCollection_AsciiString(int(anIter)), aRecord);
      }
    }
  }
}

bool GltfReaderContext::parseCommonExtension(MeshData_Material& theMaterial, const JsonValue& theValue)
{
  const JsonValue* aCommon = objectMember(objectMember(&theValue, "extensions"), "KHR_materials_common");
  return aCommon != nullptr && parseCommonMaterial(theMaterial, *aCommon);
}

bool GltfReaderContext::parseCommonMaterial(MeshData_Material& theMaterial, const JsonValue& theValue)
{
  const JsonValue* aValues = objectMember(&theValue, "values");
  if (aValues == nullptr)
  {
    return false;
  }
  const JsonValue* anAmbient = objectMember(aValues, "ambient");
  const JsonValue* aDiffuse = objectMember(aValues, "diffuse");
  const JsonValue* anEmission = objectMember(aValues, "emission");
  const JsonValue* aSpecular = objectMember(aValues, "specular");
  const JsonValue* aShininess = objectMember(aValues, "shininess");
  if (anAmbient == nullptr && aDiffuse == nullptr && anEmission == nullptr && aSpecular == nullptr
      && aShininess == nullptr)
  {
    return false;
  }

  setDefaultMaterial(theMaterial);
  Graphic3d_MaterialAspect& anAspect = theMaterial.MaterialAspect;
  double aColor[4] = {};
  if (anAmbient != nullptr && anAmbient->IsString())
  {
    parseTexture(theMaterial, anAmbient);
  }
  else if (readColor4(anAmbient, aColor) && isUnitRange(aColor, 4))
  {
    anAspect.SetAmbientColor(colorOf(aColor, Quantity_TOC_sRGB));
  }
  if (aDiffuse != nullptr && aDiffuse->IsString())
  {
    parseTexture(theMaterial, aDiffuse);
  }
  else if (readColor4(aDiffuse, aColor) && isUnitRange(aColor, 4))
  {
    anAspect.SetDiffuseColor(colorOf(aColor, Quantity_TOC_sRGB));
    anAspect.SetTransparency(float(1.0 - aColor[3]));
  }
  if (readColor4(anEmission, aColor) && isUnitRange(aColor, 4))
  {
    anAspect.SetEmissiveColor(colorOf(aColor, Quantity_TOC_sRGB));
  }
  if (readColor4(aSpecular, aColor) && isUnitRange(aColor, 4))
  {
    anAspect.SetSpecularColor(colorOf(aColor, Quantity_TOC_sRGB));
  }
  if (aShininess != nullptr && aShininess->IsNumber() && aShininess->GetDouble() >= 0.0)
  {
    anAspect.SetShininess(float(std::min(aShininess->GetDouble() / 1000.0, 1.0)));
  }
  return true;
}

bool GltfReaderContext::parsePbrMaterial(MeshData_Material& theMaterial, const JsonValue& theValue)
{
  const JsonValue* aPbr = objectMember(&theValue, "pbrMetallicRoughness");
  if (aPbr == nullptr)
  {
    return false;
  }
  setDefaultMaterial(theMaterial);
  const JsonValue* aTexture = objectMember(aPbr, "baseColorTexture");
  if (aTexture != nullptr && aTexture->IsObject())
  {
    if (const JsonValue* anIndex = objectMember(aTexture, "index"))
    {
      parseTexture(theMaterial, anIndex);
    }
  }

  // Factors are linear colours; out-of-range ones are ignored as a whole,
  // as the common technique's colours are.
  Graphic3d_MaterialAspect& anAspect = theMaterial.MaterialAspect;
  double aColor[4] = {};
  if (readColor4(objectMember(aPbr, "baseColorFactor"), aColor) && isUnitRange(aColor, 4))
  {
    anAspect.SetDiffuseColor(colorOf(aColor, Quantity_TOC_RGB));
    anAspect.SetTransparency(float(1.0 - aColor[3]));
  }
  if (readNumbers(objectMember(&theValue, "emissiveFactor"), 3, aColor) == 0 && isUnitRange(aColor, 3))
  {
    anAspect.SetEmissiveColor(colorOf(aColor, Quantity_TOC_RGB));
  }
  return true;
}

void GltfReaderContext::fillBsdf(Graphic3d_MaterialAspect& theAspect)
{
  const float aTransparency = theAspect.Transparency();
  const float aShininess = theAspect.Shininess();
  Graphic3d_BSDF aBsdf;
  if (aTransparency > 0.01f)
  {
    aBsdf =
      Graphic3d_BSDF::CreateTransparent(Graphic3d_Vec3(1.0f), theAspect.DiffuseColor().Rgb(), 1.0f - aTransparency);
  }
  else
  {
    aBsdf = Graphic3d_BSDF::CreateDiffuse(Graphic3d_Vec3(0.8f));
    aBsdf.Kd = theAspect.DiffuseColor().Rgb();
    aBsdf.Ks = Graphic3d_Vec4(theAspect.SpecularColor().Rgb(), 0.0f);
    aBsdf.Le = theAspect.EmissiveColor().Rgb();
  }
  aBsdf.Ks.w() = std::sqrt(2.0f / (aShininess * 1000.0f + 2.0f));
  aBsdf.Normalize();
  theAspect.SetBSDF(aBsdf);
}

bool GltfReaderContext::parseTexture(MeshData_Material& theMaterial, const JsonValue* theTextureId)
{
  if (theTextureId == nullptr || myRoot[GltfRootElement_Textures].Value == nullptr
      || myRoot[GltfRootElement_Images].Value == nullptr)
  {
    return false;
  }
  const TCollection_AsciiString anId = idText(theTextureId);
  const JsonValue* aTexture = findChild(GltfRootElement_Textures, anId);
  if (aTexture == nullptr)
  {
    CadImport::SendMessage(myErrorPrefix + "Texture node '" + anId + "' is not found.", Message_Warning);
    return false;
  }
  const JsonValue* aSource = objectMember(aTexture, "source");
  const JsonValue* aTarget = objectMember(aTexture, "target");
  if (aSource == nullptr)
  {
    CadImport::SendMessage(myErrorPrefix + "Invalid texture node '" + anId + "' without a 'source' property.",
                           Message_Warning);
    return false;
  }
  if (aTarget != nullptr && aTarget->IsNumber() && aTarget->GetDouble() != 3553.0)
  {
    return false;
  }
  const JsonValue* anImage = findChild(GltfRootElement_Images, aSource);
  if (anImage == nullptr)
  {
    CadImport::SendMessage(myErrorPrefix + "Invalid texture node '" + anId + "' points to non-existing image '"
                             + idText(aSource) + "'.",
                           Message_Warning);
    return false;
  }
  const JsonValue* anUri = objectMember(anImage, "uri");
  if (anUri == nullptr || !anUri->IsString())
  {
    return false;
  }

  const JsonValue* aBinary = objectMember(objectMember(anImage, "extensions"), "KHR_binary_glTF");
  if (myIsBinary && aBinary != nullptr)
  {
    checkBinaryImage(anId, *aBinary);
    return false;
  }

  const TCollection_AsciiString anUriText(anUri->GetString());
  if (anUriText.StartsWith("data:"))
  {
    CadImport::SendMessage("glTF reader - embedded image has been skipped", Message_Warning);
    return false;
  }
  // Only the path is kept: whoever loads the image opens it.
  theMaterial.TexturePath = myFolder + anUriText;
  return true;
}

void GltfReaderContext::checkBinaryImage(const TCollection_AsciiString& theTextureId, const JsonValue& theBinary)
{
  const JsonValue* aViewId = objectMember(&theBinary, "bufferView");
  if (aViewId == nullptr)
  {
    CadImport::SendMessage(myErrorPrefix + "Invalid texture node '" + theTextureId + "' points to invalid data source.",
                           Message_Warning);
    return;
  }
  const TCollection_AsciiString aViewText = idText(aViewId);
  const JsonValue* aView = findChild(GltfRootElement_BufferViews, aViewText);
  if (aView == nullptr || !aView->IsObject())
  {
    CadImport::SendMessage(myErrorPrefix + "Invalid texture node '" + theTextureId + "' points to invalid buffer view '"
                             + aViewText + "'.",
                           Message_Warning);
    return;
  }
  const JsonValue* aBuffer = objectMember(aView, "buffer");
  const JsonValue* aLength = objectMember(aView, "byteLength");
  const JsonValue* anOffset = objectMember(aView, "byteOffset");
  if (aBuffer != nullptr && aBuffer->IsString() && TCollection_AsciiString(aBuffer->GetString()) != "binary_glTF")
  {
    CadImport::SendMessage(myErrorPrefix + "BufferView '" + aViewText + "' does not define binary_glTF buffer.",
                           Message_Fail);
    return;
  }
  int64_t aLengthValue = 0;
  if (aLength != nullptr && aLength->IsNumber() && (!toInt64(*aLength, aLengthValue) || aLengthValue < 0))
  {
    CadImport::SendMessage(myErrorPrefix + "BufferView '" + aViewText + "' defines invalid byteLength.", Message_Fail);
    return;
  }
  int64_t anOffsetValue = 0;
  if (anOffset != nullptr && anOffset->IsNumber() && (!toInt64(*anOffset, anOffsetValue) || anOffsetValue < 0))
  {
    CadImport::SendMessage(myErrorPrefix + "BufferView '" + aViewText + "' defines invalid byteOffset.", Message_Fail);
    return;
  }
  // The image itself is not loaded from the body; the view is only checked.
  GltfIFStream aFile;
  if (!aFile.Open(myPath))
  {
    CadImport::SendMessage(myErrorPrefix + "Buffer '" + aViewText + "' " + fileRefusal(myPath, myPath), Message_Fail);
    return;
  }
  int64_t aPos = 0;
  if (__builtin_add_overflow(anOffsetValue, myBinBodyOffset, &aPos) || !aFile.Stream.seekg(std::streamoff(aPos)).good())
  {
    CadImport::SendMessage(myErrorPrefix + "Buffer '" + aViewText + "' refers to non-existing location.", Message_Fail);
    return;
  }
  CadImport::SendMessage("glTF reader - embedded image has been skipped", Message_Warning);
}
