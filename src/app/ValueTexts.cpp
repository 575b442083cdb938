#include "app/ValueTexts.h"

#include "import/UnitsTools.h"
#include "models/ColorName.h"
#include "models/OptionIds.h"

#include <Standard_Version.hxx>

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

namespace
{
  //! A colour channel 0..1 as 0..255. The tolerance absorbs the float round
  //! trip through OCCT's linear storage, which leaves 255 as 254.99999.
  int toByte(double theValue) { return int(theValue * 255.0 + 0.001); }

  //! theNumber in 6 significant digits, a blank and theUnit.
  QString numberWithUnit(double theNumber, const QString& theUnit)
  {
    return QString::number(theNumber, 'g', 6) + " " + theUnit;
  }
}

void ValueTexts::DisplayUnits(double& theFactor, QString& theUnitText)
{
  const LengthUnit aDocUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepCascadeUnit);
  LengthUnit aShownUnit = UnitsTools::StaticOptionUnits(OptionIds::XstepGuiUnit);
  if (aShownUnit == LengthUnit_UNDEFINED)
  {
    aShownUnit = aDocUnit;
  }
  theFactor = UnitsTools::UnitsScaleFactor(aDocUnit, aShownUnit);
  theUnitText = QCoreApplication::translate("UnitsTools", UnitsTools::UnitsToOption(aShownUnit)).toLower();
}

QString ValueTexts::Length(double theLength)
{
  double aFactor = 1.0;
  QString aUnit;
  DisplayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theLength, aUnit);
}

QString ValueTexts::Area(double theArea)
{
  double aFactor = 1.0;
  QString aUnit;
  DisplayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theArea * aFactor, aUnit + QChar(0x00B2));
}

QString ValueTexts::Volume(double theVolume)
{
  double aFactor = 1.0;
  QString aUnit;
  DisplayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theVolume * aFactor * aFactor, aUnit + QChar(0x00B3));
}

QString ValueTexts::XYZ(double theX, double theY, double theZ)
{
  return Length(theX) + ", " + Length(theY) + ", " + Length(theZ);
}

QString ValueTexts::Float(double theValue)
{
  QString aText;
  aText.setNum(theValue, 'g', 6);
  return aText;
}

QString ValueTexts::Color(const Quantity_ColorRGBA& theColor)
{
  // OCCT keeps colours linear; the user knows them as sRGB.
  double aRed = 0.0, aGreen = 0.0, aBlue = 0.0;
  theColor.GetRGB().Values(aRed, aGreen, aBlue, Quantity_TOC_sRGB);
  const int anAlpha = toByte(theColor.Alpha());
  QString aText = anAlpha == 255
                    ? QString::asprintf("RGB(%d, %d, %d)", toByte(aRed), toByte(aGreen), toByte(aBlue))
                    : QString::asprintf("RGBA(%d, %d, %d, %d)", toByte(aRed), toByte(aGreen), toByte(aBlue), anAlpha);
  aText += " [" + colorName(unsigned(theColor.GetRGB().Name())).toLower() + "]";
  return aText;
}

QString ValueTexts::BuildDate()
{
  // __DATE__ is "Mmm dd yyyy", the day padded with a blank.
  const QDate aDate = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), "MMM d yyyy");
  return aDate.toString("yyyy-MM-dd");
}

QString ValueTexts::OcctVersion() { return QString::fromLatin1(OCC_VERSION_STRING_EXT); }
