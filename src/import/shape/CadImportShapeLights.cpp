// The light sources stored in a document, restored after its shapes.

#include "import/shape/CadImportShape.h"

#include "document/CadLightsConfig.h"

#include <Graphic3d_CLight.hxx>
#include <Quantity_Color.hxx>
#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>
#include <TDF_ChildIterator.hxx>
#include <TDF_Tool.hxx>
#include <TDataStd_RealArray.hxx>
#include <TDocStd_Document.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <cmath>

namespace
{
  // Angles are compared in float, as the values are stored.
  const float THE_HALF_PI_F = 1.5707964f;
  const float THE_PI_F = 3.1415927f;

  bool isFinite(const NCollection_Vec3<double>& theVec)
  {
    return std::isfinite(theVec.x()) && std::isfinite(theVec.y()) && std::isfinite(theVec.z());
  }

  //! Positive length and finite components; NaN and infinities fail.
  bool isValidDirection(const NCollection_Vec3<double>& theDir)
  {
    const double aLen = theDir.Modulus();
    return isFinite(theDir) && aLen > 0.0 && std::isfinite(aLen);
  }

  bool isValidAttenuation(float theConst, float theLinear)
  {
    return theConst >= 0.0f && theLinear >= 0.0f && std::isfinite(theConst + theLinear) && theConst + theLinear != 0.0f;
  }

  //! Checks of one light by type; the warning text of the first failed check,
  //! empty when the light is valid.
  const char* lightCheck(const CadImportShape::LightRecord& theRec)
  {
    const bool isValidColor =
      std::isfinite(theRec.Color.r()) && std::isfinite(theRec.Color.g()) && std::isfinite(theRec.Color.b());
    if (!isValidColor)
    {
      return "Warning - skipping invalid light, wrong color";
    }
    if (!std::isfinite(theRec.Intensity))
    {
      return "Warning - skipping invalid light, wrong intensity";
    }
    switch (theRec.Type)
    {
    case Graphic3d_TypeOfLightSource_Ambient:
      return "";
    case Graphic3d_TypeOfLightSource_Directional:
      if (!isValidDirection(theRec.Direction))
      {
        return "Warning - skipping invalid light, wrong direction";
      }
      if (!(theRec.Smoothness >= 0.0f && theRec.Smoothness <= THE_HALF_PI_F))
      {
        return "Warning - skipping invalid light, wrong smoothness angle";
      }
      return "";
    case Graphic3d_TypeOfLightSource_Positional:
      if (!isValidAttenuation(theRec.ConstAttenuation, theRec.LinearAttenuation))
      {
        return "Warning - skipping invalid light, wrong attenuation coefficients";
      }
      if (!(theRec.Smoothness >= 0.0f && std::isfinite(theRec.Smoothness)))
      {
        return "Warning - skipping invalid light, wrong smoothness radius";
      }
      if (!isFinite(theRec.Position))
      {
        return "Warning - skipping invalid light, wrong position";
      }
      return "";
    case Graphic3d_TypeOfLightSource_Spot:
      if (!isValidDirection(theRec.Direction))
      {
        return "Warning - skipping invalid light, wrong direction";
      }
      if (!isValidAttenuation(theRec.ConstAttenuation, theRec.LinearAttenuation))
      {
        return "Warning - skipping invalid light, wrong attenuation coefficients";
      }
      if (!(theRec.SpotAngle > 0.0f && theRec.SpotAngle < THE_PI_F))
      {
        return "Warning - skipping invalid light, wrong spot angle";
      }
      if (!(theRec.SpotConcentration >= 0.0f && theRec.SpotConcentration <= 1.0f))
      {
        return "Warning - skipping invalid light, wrong spot concentration";
      }
      if (!(theRec.Smoothness >= 0.0f && std::isfinite(theRec.Smoothness)))
      {
        return "Warning - skipping invalid light, wrong smoothness radius";
      }
      if (!isFinite(theRec.Position))
      {
        return "Warning - skipping invalid light, wrong position";
      }
      return "";
    }
    return "Warning - skipping light of unknown type";
  }

  //! The light of a valid record; throws Standard_Failure when OCCT refuses a value.
  Handle(Graphic3d_CLight) makeLight(const CadImportShape::LightRecord& theRec)
  {
    Handle(Graphic3d_CLight) aLight = new Graphic3d_CLight(theRec.Type);
    // OCCT refuses the headlight flag on ambient lights, even "off".
    if (theRec.Type != Graphic3d_TypeOfLightSource_Ambient)
    {
      aLight->SetHeadlight(theRec.IsHeadlight);
    }
    aLight->SetColor(Quantity_Color(theRec.Color.r(), theRec.Color.g(), theRec.Color.b(), Quantity_TOC_RGB));
    aLight->SetIntensity(theRec.Intensity);
    const gp_Pnt aPos(theRec.Position.x(), theRec.Position.y(), theRec.Position.z());
    switch (theRec.Type)
    {
    case Graphic3d_TypeOfLightSource_Ambient:
      break;
    case Graphic3d_TypeOfLightSource_Directional:
      aLight->SetDirection(gp_Dir(theRec.Direction.x(), theRec.Direction.y(), theRec.Direction.z()));
      aLight->SetSmoothAngle(theRec.Smoothness);
      break;
    case Graphic3d_TypeOfLightSource_Positional:
      aLight->SetPosition(aPos);
      aLight->SetAttenuation(theRec.ConstAttenuation, theRec.LinearAttenuation);
      aLight->SetSmoothRadius(theRec.Smoothness);
      break;
    case Graphic3d_TypeOfLightSource_Spot:
      aLight->SetPosition(aPos);
      aLight->SetDirection(gp_Dir(theRec.Direction.x(), theRec.Direction.y(), theRec.Direction.z()));
      aLight->SetAttenuation(theRec.ConstAttenuation, theRec.LinearAttenuation);
      aLight->SetAngle(theRec.SpotAngle);
      aLight->SetConcentration(theRec.SpotConcentration);
      aLight->SetSmoothRadius(theRec.Smoothness);
      break;
    }
    return aLight;
  }

  //! The light of a valid record; false with the failure text when OCCT refused a value.
  bool guardedMakeLight(const CadImportShape::LightRecord& theRecord, Handle(Graphic3d_CLight)& theLight,
                        TCollection_AsciiString& theError)
  {
    try
    {
      OCC_CATCH_SIGNALS
      theLight = makeLight(theRecord);
      return true;
    }
    catch (const Standard_Failure& theFailure)
    {
      theError = theFailure.GetMessageString();
    }
    return false;
  }
} // namespace

bool CadImportShape::readLightRecord(LightRecord& theRecord, const opencascade::handle<TDataStd_RealArray>& theArray)
{
  if (theArray.IsNull() || theArray->Length() != 17)
  {
    CadImport::SendMessage("Warning - skipping light of unknown type", Message_Warning);
    return false;
  }
  const int aLower = theArray->Lower();
  auto aValue = [&](int theIndex) { return theArray->Value(aLower + theIndex); };

  // The type is checked before any conversion to int: NaN, infinities and
  // huge values do not convert.
  const double aType = std::trunc(aValue(0));
  if (!(aType >= 0.0 && aType <= 3.0))
  {
    const TCollection_AsciiString aNumber = std::isfinite(aType) && std::abs(aType) < 2.0e9
                                              ? TCollection_AsciiString(int(aType))
                                              : TCollection_AsciiString(aValue(0));
    CadImport::SendMessage(TCollection_AsciiString("Warning - skipping light of unknown type") + aNumber,
                           Message_Warning);
    return false;
  }
  theRecord.Type = static_cast<Graphic3d_TypeOfLightSource>(int(aType));
  theRecord.IsHeadlight = std::trunc(aValue(1)) == 1.0;
  theRecord.Color.SetValues(float(aValue(2)), float(aValue(3)), float(aValue(4)));
  theRecord.Position.SetValues(aValue(5), aValue(6), aValue(7));
  theRecord.Direction.SetValues(aValue(8), aValue(9), aValue(10));
  theRecord.ConstAttenuation = float(aValue(11));
  theRecord.LinearAttenuation = float(aValue(12));
  theRecord.SpotAngle = float(aValue(13));
  theRecord.SpotConcentration = float(aValue(14));
  theRecord.Intensity = float(aValue(15));
  theRecord.Smoothness = float(aValue(16));

  // A colour brighter than 1 is scaled by its largest component, so that
  // white stays white and the hue is kept.
  const float aMax = std::max(theRecord.Color.r(), std::max(theRecord.Color.g(), theRecord.Color.b()));
  if (aMax > 1.0f && std::isfinite(aMax))
  {
    theRecord.Color /= aMax;
  }
  const double aLen = theRecord.Direction.Modulus();
  if (aLen > 0.0 && std::isfinite(aLen))
  {
    theRecord.Direction /= aLen;
  }
  return true;
}

void CadImportShape::importLights()
{
  TDF_Label aLightsLabel;
  TDF_Tool::Label(myDoc->Document()->GetData(), "0:1:6:1", aLightsLabel, false);
  if (aLightsLabel.IsNull())
  {
    return;
  }

  Handle(CadLightsConfig) aConfig = new CadLightsConfig();
  for (TDF_ChildIterator aChildIter(aLightsLabel, false); aChildIter.More(); aChildIter.Next())
  {
    Handle(TDataStd_RealArray) anArray;
    LightRecord aRecord;
    if (!aChildIter.Value().FindAttribute(TDataStd_RealArray::GetID(), anArray) || !readLightRecord(aRecord, anArray))
    {
      continue;
    }
    const char* aCheck = lightCheck(aRecord);
    if (*aCheck != '\0')
    {
      CadImport::SendMessage(aCheck, Message_Warning);
      continue;
    }
    Handle(Graphic3d_CLight) aLight;
    TCollection_AsciiString anError;
    if (!guardedMakeLight(aRecord, aLight, anError))
    {
      CadImport::SendMessage(TCollection_AsciiString("Warning - skipping invalid light ") + anError, Message_Warning);
      continue;
    }
    aConfig->ChangeLightSet().Add(aLight);
    CadImport::SendMessage(TCollection_AsciiString("Imported light source ") + CadLightsConfig::LightToString(*aLight),
                           Message_Trace);
  }
  if (!aConfig->IsEmpty())
  {
    myDoc->Lights().Append(aConfig);
  }
}
