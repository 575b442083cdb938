#ifndef VMX_IMPORT_UNITSTOOLS_H
#define VMX_IMPORT_UNITSTOOLS_H

//! Length units of the data-exchange unit options; the values are the
//! codes of OCCT's unit parameters ("xstep.cascade.unit" and the like).
enum LengthUnit : int
{
  LengthUnit_INCH = 1,
  LengthUnit_MM = 2,
  LengthUnit_UNDEFINED = 3, //!< "??": no unit; scales by 1
  LengthUnit_FT = 4,
  LengthUnit_MI = 5,
  LengthUnit_M = 6,
  LengthUnit_KM = 7,
  LengthUnit_MIL = 8,
  LengthUnit_UM = 9,
  LengthUnit_CM = 10,
  LengthUnit_UIN = 11
};

//! Length-unit options in OCCT's data-exchange parameter store
//! (Interface_Static) and the factors between units.
class UnitsTools
{
public:
  //! Declares the enumerated unit option theName in theFamily with the given
  //! default, unless an option of that name exists already (then the
  //! existing declaration and value stay).
  static void DefineStaticUnitsOption(const char* theFamily, const char* theName, LengthUnit theDefault);

  //! Declares the display unit option "xstep.gui.unit" (default MM).
  static void InitStatic();

  //! Unit whose option text equals theText exactly (case-sensitive);
  //! LengthUnit_UNDEFINED when none does.
  static LengthUnit OptionToUnits(const char* theText);

  //! Option text of the unit ("INCH", "MM", ...); empty for a value
  //! outside 1..11.
  static const char* UnitsToOption(LengthUnit theUnit);

  //! Unit named by the current text value of the option.
  static LengthUnit StaticOptionUnits(const char* theOptionName);

  //! Sets the option to the unit. A value outside 1..11 is refused (false)
  //! and leaves the option unchanged.
  static bool SetStaticOptionUnits(const char* theOptionName, LengthUnit theUnit);

  //! Factor that turns a length in theFrom into a length in theTo; 1 when
  //! either unit is undefined.
  static double UnitsScaleFactor(LengthUnit theFrom, LengthUnit theTo);
};

#endif
