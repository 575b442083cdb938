#include "navigation/KinelibError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{

  using namespace kinelib;

  KinelibValue tagged(int32_t tag)
  {
    KinelibValue v{};
    v.type = tag;
    return v;
  }

  // Runs an access; "" when it passed (and the tag it left), else the text.
  struct Outcome
  {
    std::string error;
    int32_t tag;
  };

  Outcome run(const std::function<void(KinelibValue&)>& access, int32_t tag)
  {
    KinelibValue v = tagged(tag);
    try
    {
      access(v);
      return {"", v.type};
    }
    catch (const conversion_error& e)
    {
      return {e.what(), v.type};
    }
  }

  TEST(KinelibValueAccess, OutAndInAccessByTag)
  {
    using Access = std::function<void(KinelibValue&)>;
    const Access outB = [](KinelibValue& v) { outBool(v); };
    const Access outD = [](KinelibValue& v) { outDouble(v); };
    const Access outM = [](KinelibValue& v) { outMatrix(v); };
    const Access outP = [](KinelibValue& v) { outPoint(v); };
    const Access outX = [](KinelibValue& v) { outBox(v); };
    const Access outF = [](KinelibValue& v) { outFrustum(v); };
    const Access outL = [](KinelibValue& v) { outPlane(v); };
    const Access inM = [](KinelibValue& v) { inMatrix(v); };
    const Access inV = [](KinelibValue& v) { inVector(v); };
    const Access inX = [](KinelibValue& v) { inBox(v); };
    const Access inS = [](KinelibValue& v) { inString(v); };
    const struct
    {
      const char* access;
      const Access& run;
      int32_t tag;
      std::string error; // empty: accepted
      int32_t tagAfter;
    } cases[] = {
      {"out bool, unset", outB, unset_type, "", bool_type},
      {"out bool, bool", outB, bool_type, "", bool_type},
      {"out bool, long", outB, long_type, "Invalid conversion from value type 2 to bool_type", 2},
      {"out double, unset", outD, unset_type, "", double_type},
      {"out double, float", outD, float_type, "", double_type},
      {"out double, long", outD, long_type, "Invalid conversion from value type 2 to double_type", 2},
      {"out matrix, unset", outM, unset_type, "", matrix_type},
      {"out matrix, point", outM, point_type, "Invalid conversion from value type 5 to matrix_type", 5},
      {"out point, unset", outP, unset_type, "", point_type},
      {"out point, vector", outP, vector_type, "Invalid conversion from value type 6 to point_type", 6},
      {"out box, unset", outX, unset_type, "", box_type},
      {"out frustum, unset", outF, unset_type, "", frustum_type},
      {"out frustum, box", outF, box_type, "Invalid conversion from value type 11 to frustum_type", 11},
      {"out plane, unset", outL, unset_type, "", plane_type},
      {"in matrix, matrix", inM, matrix_type, "", matrix_type},
      {"in matrix, unset", inM, unset_type, "Invalid conversion from value type -2 to matrix_type", unset_type},
      {"in vector, point", inV, point_type, "Invalid conversion from value type 5 to vector_type", 5},
      {"in box, box", inX, box_type, "", box_type},
      {"in string, tag 8", inS, string_type, "", string_type},
      {"in string, tag 13", inS, cstr_type, "", cstr_type},
      {"in string, long", inS, long_type, "Invalid conversion from value type 2 to string_type", 2},
    };
    for (const auto& c : cases)
    {
      const Outcome o = run(c.run, c.tag);
      EXPECT_EQ(c.error, o.error) << c.access;
      EXPECT_EQ(c.tagAfter, o.tag) << c.access;
    }
  }

  TEST(KinelibValueAccess, FloatReadAsDoubleKeepsTheValue)
  {
    KinelibValue v = tagged(float_type);
    v.f = 0.25f;
    EXPECT_EQ(0.25, outDouble(v));
    EXPECT_EQ(double_type, v.type);
    EXPECT_EQ(0.25, v.d);
  }

  TEST(KinelibValueAccess, ScalarConversions)
  {
    const double nan = std::nan("");
    const struct
    {
      const char* name;
      int32_t tag;
      int32_t l;
      float f;
      double d;
      int32_t asLong;
      bool asBool;
      double asDouble;
    } cases[] = {
      {"bool 1", bool_type, 1, 0, 0, 1, true, 1.0},
      {"bool -1 as unsigned", bool_type, -1, 0, 0, -1, true, 4294967295.0},
      {"long -7", long_type, -7, 0, 0, -7, true, -7.0},
      {"long 0", long_type, 0, 0, 0, 0, false, 0.0},
      {"float -2.75", float_type, 0, -2.75f, 0, -2, true, -2.75},
      {"double 3.9", double_type, 0, 0, 3.9, 3, true, 3.9},
      {"double 0", double_type, 0, 0, 0.0, 0, false, 0.0},
      {"double NaN", double_type, 0, 0, nan, 0, true, nan},
      {"double huge", double_type, 0, 0, 1e300, 2147483647, true, 1e300},
      {"string", string_type, 5, 0, 0, 0, false, 0.0},
      {"unset", unset_type, 5, 0, 0, 0, false, 0.0},
    };
    for (const auto& c : cases)
    {
      KinelibValue v = tagged(c.tag);
      if (c.tag == float_type)
        v.f = c.f;
      else if (c.tag == double_type)
        v.d = c.d;
      else
        v.l = c.l;
      EXPECT_EQ(c.asLong, toLong(v)) << c.name;
      EXPECT_EQ(c.asBool, toBool(v)) << c.name;
      if (std::isnan(c.asDouble))
        EXPECT_TRUE(std::isnan(toDouble(v))) << c.name;
      else
        EXPECT_EQ(c.asDouble, toDouble(v)) << c.name;
    }
  }

  TEST(KinelibValueAccess, StringsAreCopiedByTheirLength)
  {
    // No terminator anywhere: reading up to a NUL would run past the buffer.
    char text[5] = {'a', 'b', 'c', 'd', 'e'};
    const struct
    {
      int32_t tag;
      uint64_t length;
      const char* expected;
    } cases[] = {
      {string_type, 5, "abcde"}, {string_type, 3, "abc"}, {cstr_type, 4, "abc"},
      {cstr_type, 1, ""},        {cstr_type, 0, ""},      {string_type, 0, ""},
    };
    for (const auto& c : cases)
    {
      KinelibValue v = tagged(c.tag);
      v.string.p = text;
      v.string.length = c.length;
      EXPECT_EQ(c.expected, inString(v)) << c.tag << " " << c.length;
    }
    KinelibValue none = tagged(string_type);
    none.string.length = 12;
    EXPECT_EQ("", inString(none));
  }

} // namespace
