#include "document/CadLightsConfig.h"

IMPLEMENT_STANDARD_RTTIEXT(CadLightsConfig, Standard_Transient)

namespace
{
  const double THE_PI = 3.141592653589793;

  // Numbers are printed with OCCT's real conversion ("%g"); the light's
  // float parameters are widened to double first.
  TCollection_AsciiString num(double theValue) { return TCollection_AsciiString(theValue); }

  TCollection_AsciiString degrees(float theRadians) { return num(double(theRadians) * 180.0 / THE_PI); }

  TCollection_AsciiString triple(double theX, double theY, double theZ)
  {
    return num(theX) + " " + num(theY) + " " + num(theZ);
  }

  TCollection_AsciiString colorText(const Quantity_Color& theColor)
  {
    return triple(theColor.Red(), theColor.Green(), theColor.Blue()) + " ["
           + Quantity_Color::StringName(theColor.Name()) + "]";
  }

  TCollection_AsciiString positionText(const Graphic3d_CLight& theLight)
  {
    const gp_Pnt& aPos = theLight.Position();
    return TCollection_AsciiString("\n Position: ") + triple(aPos.X(), aPos.Y(), aPos.Z());
  }

  // The stored components, not Direction(): building a gp_Dir from the zero
  // vector of a light whose direction was never set would throw.
  TCollection_AsciiString directionText(const Graphic3d_CLight& theLight)
  {
    const Graphic3d_Vec3 aDir = theLight.PackedDirection();
    return TCollection_AsciiString("\n Direction: ") + triple(aDir.x(), aDir.y(), aDir.z());
  }

  TCollection_AsciiString attenuationText(const Graphic3d_CLight& theLight)
  {
    return TCollection_AsciiString("\n Const Attenuation: ") + num(theLight.ConstAttenuation())
           + "\n Linear Attenuation: " + num(theLight.LinearAttenuation());
  }
}

TCollection_AsciiString CadLightsConfig::LightToString(const Graphic3d_CLight& theLight)
{
  const TCollection_AsciiString aHead = theLight.IsHeadlight() ? "Head " : "";
  const TCollection_AsciiString aCommon =
    TCollection_AsciiString("\n Color: ") + colorText(theLight.Color()) + "\n Intensity: " + num(theLight.Intensity());
  switch (theLight.Type())
  {
  case Graphic3d_TypeOfLightSource_Ambient:
    return TCollection_AsciiString("Ambient Light") + aCommon;
  case Graphic3d_TypeOfLightSource_Directional:
    return TCollection_AsciiString("Directional ") + aHead + "Light" + aCommon + positionText(theLight)
           + directionText(theLight) + "\n Smooth Angle: " + degrees(theLight.Smoothness()) + " deg";
  case Graphic3d_TypeOfLightSource_Positional:
    return TCollection_AsciiString("Point ") + aHead + "Light" + aCommon + positionText(theLight)
           + attenuationText(theLight) + "\n Smooth Radius: " + num(theLight.Smoothness());
  case Graphic3d_TypeOfLightSource_Spot:
    return TCollection_AsciiString("Spot ") + aHead + "Light" + aCommon + positionText(theLight)
           + directionText(theLight) + attenuationText(theLight) + "\n Angle: " + degrees(theLight.Angle())
           + "\n Exponent: " + num(theLight.Concentration());
  }
  return TCollection_AsciiString("Light source of unknown type ") + int(theLight.Type());
}
