#include "import/UnitsTools.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>

#include <gtest/gtest.h>

namespace
{
  TEST(UnitsToolsTest, ScaleFactors)
  {
    const struct
    {
      int From;
      int To;
      double Factor;
    } aCases[] = {
      {LengthUnit_INCH, LengthUnit_MM, 25.4},
      {LengthUnit_MM, LengthUnit_MM, 1.0},
      {LengthUnit_M, LengthUnit_MM, 1000.0},
      {LengthUnit_MM, LengthUnit_M, 0.001},
      {LengthUnit_MI, LengthUnit_MM, 1609344.0},
      {LengthUnit_UIN, LengthUnit_MM, 2.54e-5},
      {LengthUnit_FT, LengthUnit_INCH, 12.0},
      {LengthUnit_CM, LengthUnit_UM, 10000.0},
      {LengthUnit_UNDEFINED, LengthUnit_M, 1.0},
      {LengthUnit_KM, LengthUnit_UNDEFINED, 1.0},
      {0, LengthUnit_MM, 1.0}, // outside the enumeration: no scaling
      {LengthUnit_MM, 12, 1.0},
    };
    for (const auto& aCase : aCases)
    {
      EXPECT_NEAR(aCase.Factor, UnitsTools::UnitsScaleFactor(LengthUnit(aCase.From), LengthUnit(aCase.To)),
                  aCase.Factor * 1e-12)
        << aCase.From << " -> " << aCase.To;
    }
  }

  TEST(UnitsToolsTest, OptionTexts)
  {
    const char* const aTexts[] = {"INCH", "MM", "??", "FT", "MI", "M", "KM", "MIL", "UM", "CM", "UIN"};
    for (int aUnit = 1; aUnit <= 11; ++aUnit)
    {
      EXPECT_STREQ(aTexts[aUnit - 1], UnitsTools::UnitsToOption(LengthUnit(aUnit)));
      EXPECT_EQ(aUnit, UnitsTools::OptionToUnits(aTexts[aUnit - 1]));
    }
    EXPECT_STREQ("", UnitsTools::UnitsToOption(LengthUnit(0)));
    EXPECT_STREQ("", UnitsTools::UnitsToOption(LengthUnit(12)));
    EXPECT_STREQ("", UnitsTools::UnitsToOption(LengthUnit(-5)));
    // Texts are compared exactly.
    for (const char* aText : {"mm", "Mm", "MM ", "", "METRE"})
    {
      EXPECT_EQ(LengthUnit_UNDEFINED, UnitsTools::OptionToUnits(aText)) << aText;
    }
    EXPECT_EQ(LengthUnit_UNDEFINED, UnitsTools::OptionToUnits(nullptr));
  }

  // Interface_Static is process-wide: every test declares options of its own name.
  TEST(UnitsToolsTest, DeclaredOptionKeepsItsFirstDeclaration)
  {
    const char* aName = "vmx.test.units.redeclared";
    ASSERT_FALSE(Interface_Static::IsPresent(aName));
    UnitsTools::DefineStaticUnitsOption("XTEST", aName, LengthUnit_CM);
    ASSERT_TRUE(Interface_Static::IsPresent(aName));
    EXPECT_STREQ("CM", Interface_Static::CVal(aName));
    EXPECT_EQ(LengthUnit_CM, UnitsTools::StaticOptionUnits(aName));
    // Enumerated from 1 in unit order.
    EXPECT_EQ(LengthUnit_CM, Interface_Static::IVal(aName));

    ASSERT_TRUE(UnitsTools::SetStaticOptionUnits(aName, LengthUnit_INCH));
    UnitsTools::DefineStaticUnitsOption("XTEST", aName, LengthUnit_KM);
    EXPECT_EQ(LengthUnit_INCH, UnitsTools::StaticOptionUnits(aName));
    EXPECT_STREQ("INCH", Interface_Static::CVal(aName));

    // Every unit text is a value of the option.
    for (int aUnit = 1; aUnit <= 11; ++aUnit)
    {
      ASSERT_TRUE(Interface_Static::SetCVal(aName, UnitsTools::UnitsToOption(LengthUnit(aUnit)))) << aUnit;
      EXPECT_EQ(aUnit, UnitsTools::StaticOptionUnits(aName));
    }
  }

  TEST(UnitsToolsTest, OutOfRangeUnitIsRefused)
  {
    const char* aName = "vmx.test.units.range";
    UnitsTools::DefineStaticUnitsOption("XTEST", aName, LengthUnit_MM);
    EXPECT_FALSE(UnitsTools::SetStaticOptionUnits(aName, LengthUnit(12)));
    EXPECT_FALSE(UnitsTools::SetStaticOptionUnits(aName, LengthUnit(0)));
    EXPECT_EQ(LengthUnit_MM, UnitsTools::StaticOptionUnits(aName));
    EXPECT_STREQ("MM", Interface_Static::CVal(aName));
    // A text that is no unit is refused by the option itself.
    EXPECT_FALSE(Interface_Static::SetCVal(aName, "mm"));
    EXPECT_EQ(LengthUnit_MM, UnitsTools::StaticOptionUnits(aName));
  }

  TEST(UnitsToolsTest, DisplayUnitAndOcctSystemUnit)
  {
    UnitsTools::InitStatic();
    ASSERT_TRUE(Interface_Static::IsPresent("xstep.gui.unit"));
    EXPECT_EQ(LengthUnit_MM, UnitsTools::StaticOptionUnits("xstep.gui.unit"));
    UnitsTools::InitStatic(); // a second start-up changes nothing
    EXPECT_EQ(LengthUnit_MM, UnitsTools::StaticOptionUnits("xstep.gui.unit"));

    // OCCT's own unit option shares the texts and codes.
    STEPControl_Controller::Init();
    ASSERT_TRUE(Interface_Static::IsPresent("xstep.cascade.unit"));
    const TCollection_AsciiString aSaved = Interface_Static::CVal("xstep.cascade.unit");
    ASSERT_TRUE(Interface_Static::SetCVal("xstep.cascade.unit", "M"));
    EXPECT_EQ(LengthUnit_M, UnitsTools::StaticOptionUnits("xstep.cascade.unit"));
    EXPECT_EQ(LengthUnit_M, Interface_Static::IVal("xstep.cascade.unit"));
    EXPECT_DOUBLE_EQ(0.001,
                     UnitsTools::UnitsScaleFactor(LengthUnit_MM, UnitsTools::StaticOptionUnits("xstep.cascade.unit")));
    Interface_Static::SetCVal("xstep.cascade.unit", aSaved.ToCString());

    EXPECT_EQ(LengthUnit_UNDEFINED, UnitsTools::StaticOptionUnits("vmx.test.units.never.declared"));
  }
} // namespace
