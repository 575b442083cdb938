#ifndef VMX_APP_VALUETEXTS_H
#define VMX_APP_VALUETEXTS_H

#include <Quantity_ColorRGBA.hxx>

#include <QString>

//! The texts the user interface shows for values: lengths, areas and
//! volumes in the display unit the options choose, numbers, colours, and the
//! facts of the build. No state: the display unit is read from OCCT's
//! parameter store at each call (the options write it on the GUI thread).
class ValueTexts
{
public:
  //! Display unit factor from the document unit, and the unit's text.
  static void DisplayUnits(double& theFactor, QString& theUnitText);

  //! Length in the display unit: "2.54 cm".
  static QString Length(double theLength);
  //! Area in the display unit: "1 cm²".
  static QString Area(double theArea);
  //! Volume in the display unit: "1 cm³".
  static QString Volume(double theVolume);
  //! Three lengths in the display unit, separated by ", ".
  static QString XYZ(double theX, double theY, double theZ);

  //! A number in the 'g' format with 6 significant digits.
  static QString Float(double theValue);

  //! "RGB(r, g, b) [name]" when opaque, else "RGBA(r, g, b, a) [name]",
  //! with channels 0 to 255 in sRGB and the nearest named colour.
  static QString Color(const Quantity_ColorRGBA& theColor);

  //! Build date as "yyyy-MM-dd".
  static QString BuildDate();
  //! Version of the OCCT build the program runs on.
  static QString OcctVersion();
};

#endif
