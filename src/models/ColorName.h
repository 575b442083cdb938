#ifndef VMX_MODELS_COLORNAME_H
#define VMX_MODELS_COLORNAME_H

#include <QCoreApplication>
#include <QString>

//! Translation context of the colour names: "ColorName".
class ColorName
{
  Q_DECLARE_TR_FUNCTIONS(ColorName)
};

//! Name of a Quantity_NameOfColor value, translated in the context
//! "ColorName": the upper-case source text ("RED") when no translator holds
//! one. The four colours that OCCT names without a digit although their
//! siblings carry one are named "BLUE1", "CYAN1", "LIGHTCYAN1" and
//! "MAGENTA1", the names translators know them by. Empty for a value past
//! the last colour. Any thread that may translate.
QString colorName(unsigned int theValue);

#endif
