#include "app/Corvisto.h"

#include "import/UnitsTools.h"
#include "models/ColorName.h"
#include "models/OptionIds.h"

#include <Standard_Version.hxx>

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QLocale>
#include <QMutexLocker>
#include <QSysInfo>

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

void Corvisto::displayUnits(double& theFactor, QString& theUnitText)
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

QString Corvisto::FormatLength(double theLength) const
{
  double aFactor = 1.0;
  QString aUnit;
  displayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theLength, aUnit);
}

QString Corvisto::FormatArea(double theArea) const
{
  double aFactor = 1.0;
  QString aUnit;
  displayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theArea * aFactor, aUnit + QChar(0x00B2));
}

QString Corvisto::FormatVolume(double theVolume) const
{
  double aFactor = 1.0;
  QString aUnit;
  displayUnits(aFactor, aUnit);
  return numberWithUnit(aFactor * theVolume * aFactor * aFactor, aUnit + QChar(0x00B3));
}

QString Corvisto::formatColor(const Quantity_ColorRGBA& theColor)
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

QString Corvisto::GetBuildDate() const
{
  // __DATE__ is "Mmm dd yyyy", the day padded with a blank.
  const QDate aDate = QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), "MMM d yyyy");
  return aDate.toString("yyyy-MM-dd");
}

QString Corvisto::GetArchString() const { return QSysInfo::buildCpuArchitecture(); }

QString Corvisto::GetOcctVersion() const { return QString::fromLatin1(OCC_VERSION_STRING_EXT); }

QString Corvisto::getOpenGLInfo() const { return QString::fromUtf8(glCaps.glInfo.ToCString()); }

void Corvisto::openUrl(const QUrl& theUrl) { QDesktopServices::openUrl(theUrl); }

void Corvisto::SetColorscaleRange(double theFrom, double theTo, bool theIsInversed)
{
  QMutexLocker aLocker(&myMutex);
  // Node properties shown through a colour scale come with the document's
  // nodal property list.
  if (myDocument.IsNull() || myDocument->NodalPropertyList().IsEmpty()
      || !defaultStyle->SetColorScaleRange(theFrom, theTo, theIsInversed))
  {
    return;
  }

  if (!context.IsNull())
  {
    context->UpdateTextureMaps();
  }
  invalidateView();
}
