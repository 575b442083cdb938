#include "app/Corvisto.h"

#include "app/ValueTexts.h"

#include <QDesktopServices>
#include <QSysInfo>

// The controller's value texts; the work is ValueTexts'.
QString Corvisto::FormatLength(double theLength) const { return ValueTexts::Length(theLength); }

QString Corvisto::FormatArea(double theArea) const { return ValueTexts::Area(theArea); }

QString Corvisto::FormatVolume(double theVolume) const { return ValueTexts::Volume(theVolume); }

QString Corvisto::FormatXYZ(double theX, double theY, double theZ) const { return ValueTexts::XYZ(theX, theY, theZ); }

QString Corvisto::FormatFloat(double theValue) { return ValueTexts::Float(theValue); }

QString Corvisto::formatColor(const Quantity_ColorRGBA& theColor) { return ValueTexts::Color(theColor); }

QString Corvisto::GetBuildDate() const { return ValueTexts::BuildDate(); }

QString Corvisto::GetArchString() const { return QSysInfo::buildCpuArchitecture(); }

QString Corvisto::GetOcctVersion() const { return ValueTexts::OcctVersion(); }

QString Corvisto::getOpenGLInfo() const { return QString::fromUtf8(glCaps.glInfo.ToCString()); }

void Corvisto::openUrl(const QUrl& theUrl) { QDesktopServices::openUrl(theUrl); }

void Corvisto::SetColorscaleRange(double theFrom, double theTo, bool theIsInversed)
{
  myDisplay.SetColorScaleRange(theFrom, theTo, theIsInversed);
}
