#include "import/UnitsTools.h"

#include "import/ImportOptionIds.h"
#include "import/LeakCheckPause.h"

#include <Interface_Static.hxx>
#include <UnitsMethods.hxx>

#include <cstring>

namespace
{
  struct UnitRow
  {
    int Code;
    const char* OptionText;
    const char* ShortName;
  };

  // In code order: row i holds code i + 1.
  const UnitRow THE_UNITS[] = {{1, "INCH", "in"},   {2, "MM", "mm"},  {3, "??", ""},   {4, "FT", "ft"},
                               {5, "MI", "mille"},  {6, "M", "m"},    {7, "KM", "km"}, {8, "MIL", ""},
                               {9, "UM", "micron"}, {10, "CM", "cm"}, {11, "UIN", ""}};

  const int THE_NB_UNITS = int(sizeof(THE_UNITS) / sizeof(THE_UNITS[0]));

  bool isValidUnit(int theUnit) { return theUnit >= 1 && theUnit <= THE_NB_UNITS; }
} // namespace

void UnitsTools::DefineStaticUnitsOption(const char* theFamily, const char* theName, LengthUnit theDefault)
{
  if (Interface_Static::IsPresent(theName))
  {
    return;
  }
  // OCCT keeps its static parameters to the end, and its enumeration texts
  // where the leak checker cannot follow them.
  const LeakCheckPause aPause;
  Interface_Static::Init(theFamily, theName, 'e', "");
  Interface_Static::Init(theFamily, theName, '&', "enum 1");
  for (int aRow = 0; aRow < THE_NB_UNITS; ++aRow)
  {
    const TCollection_AsciiString anEval = TCollection_AsciiString("eval ") + THE_UNITS[aRow].OptionText;
    Interface_Static::Init(theFamily, theName, '&', anEval.ToCString());
  }
  Interface_Static::SetCVal(theName, UnitsToOption(theDefault));
}

void UnitsTools::InitStatic() { DefineStaticUnitsOption("XGUI", ImportOptionIds::XstepGuiUnit, LengthUnit_MM); }

LengthUnit UnitsTools::OptionToUnits(const char* theText)
{
  if (theText != nullptr)
  {
    for (int aRow = 0; aRow < THE_NB_UNITS; ++aRow)
    {
      if (std::strcmp(THE_UNITS[aRow].OptionText, theText) == 0)
      {
        return static_cast<LengthUnit>(THE_UNITS[aRow].Code);
      }
    }
  }
  return LengthUnit_UNDEFINED;
}

const char* UnitsTools::UnitsToOption(LengthUnit theUnit)
{
  return isValidUnit(theUnit) ? THE_UNITS[theUnit - 1].OptionText : "";
}

LengthUnit UnitsTools::StaticOptionUnits(const char* theOptionName)
{
  return OptionToUnits(Interface_Static::CVal(theOptionName));
}

bool UnitsTools::SetStaticOptionUnits(const char* theOptionName, LengthUnit theUnit)
{
  // Out of the enumeration, OCCT accepts the number but leaves an empty text
  // behind, which then reads as no unit at all.
  if (!isValidUnit(theUnit))
  {
    return false;
  }
  return Interface_Static::SetIVal(theOptionName, theUnit);
}

double UnitsTools::UnitsScaleFactor(LengthUnit theFrom, LengthUnit theTo)
{
  if (theFrom == LengthUnit_UNDEFINED || theTo == LengthUnit_UNDEFINED || !isValidUnit(theFrom) || !isValidUnit(theTo))
  {
    return 1.0;
  }
  return UnitsMethods::GetLengthFactorValue(theFrom) / UnitsMethods::GetLengthFactorValue(theTo);
}
