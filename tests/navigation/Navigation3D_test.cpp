#include "navigation/Navigation3D.h"
#include "navigation/support/FakeViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace
{

  using namespace navtest;
  using nav::AccessorTable;

  constexpr int32_t R(uint32_t r) { return static_cast<int32_t>(r); }

  TEST(AccessorTable, RecordsInWireOrder)
  {
    // name, has getter, has setter
    const struct
    {
      const char* name;
      bool get;
      bool put;
    } expected[] = {
      {"motion", false, true},
      {"transaction", false, true},
      {"coordinateSystem", true, false},
      {"views.front", true, false},
      {"view.affine", true, true},
      {"view.constructionPlane", true, false},
      {"view.extents", true, true},
      {"view.fov", true, true},
      {"view.frustum", true, true},
      {"view.perspective", true, false},
      {"view.target", true, true},
      {"view.rotatable", true, false},
      {"pointer.position", true, true},
      {"pivot.position", true, true},
      {"pivot.user", true, false},
      {"pivot.visible", true, true},
      {"hit.lookfrom", false, true},
      {"hit.direction", false, true},
      {"hit.aperture", false, true},
      {"hit.lookat", true, false},
      {"hit.selectionOnly", false, true},
      {"model.extents", true, false},
      {"selection.empty", true, false},
      {"selection.extents", true, false},
      {"selection.affine", true, true},
      {"commands.activeCommand", false, true},
      {"events.keyPress", false, true},
      {"events.keyRelease", false, true},
      {"settings.changed", false, true},
    };
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), AccessorTable().size());
    for (size_t i = 0; i < AccessorTable().size(); ++i)
    {
      const KinelibAccessor& a = AccessorTable()[i];
      EXPECT_STREQ(expected[i].name, a.name) << i;
      EXPECT_EQ(expected[i].get, a.get != nullptr) << a.name;
      EXPECT_EQ(expected[i].put, a.put != nullptr) << a.name;
    }
  }

  const KinelibAccessor& row(const char* name)
  {
    for (const KinelibAccessor& a : AccessorTable())
      if (std::string(a.name) == name)
        return a;
    throw std::out_of_range(name);
  }

  KinelibValue tagged(int32_t tag)
  {
    KinelibValue v{};
    v.type = tag;
    return v;
  }

  TEST(AccessorTrampolines, ConvertValuesAndExceptionsToResults)
  {
    FakeViewer viewer;
    const double nan = std::nan("");
    char idText[] = {'I', 'D', '_', 'X', '\0'};
    char cut[] = {'A', 'B', 'C', 'D'}; // no terminator
    struct Case
    {
      const char* name;
      bool put;
      std::function<void(KinelibValue&)> setUp;
      uint32_t result;
      std::function<void(const KinelibValue&)> check;
      const char* call; // setter call the viewer records, or nullptr
    };
    const auto noCheck = [](const KinelibValue&) {};
    const Case cases[] = {
      {"view.fov", false, [](KinelibValue& v) { v.type = unset_type; }, 0,
       [](const KinelibValue& v)
       {
         EXPECT_EQ(double_type, v.type);
         EXPECT_EQ(0.5, v.d);
       },
       nullptr},
      {"view.fov", false,
       [](KinelibValue& v)
       {
         v.type = float_type;
         v.f = 9.0f;
       },
       0,
       [](const KinelibValue& v)
       {
         EXPECT_EQ(double_type, v.type);
         EXPECT_EQ(0.5, v.d);
       },
       nullptr},
      {"view.fov", false, [](KinelibValue& v) { v.type = long_type; }, 0x80040005u, noCheck, nullptr},
      {"view.perspective", false, [](KinelibValue& v) { v.type = unset_type; }, 0,
       [](const KinelibValue& v)
       {
         EXPECT_EQ(bool_type, v.type);
         EXPECT_EQ(1, v.l);
       },
       nullptr},
      {"coordinateSystem", false, [](KinelibValue& v) { v.type = unset_type; }, 0,
       [](const KinelibValue& v)
       {
         EXPECT_EQ(matrix_type, v.type);
         for (int i = 0; i < 16; ++i)
           EXPECT_EQ(i % 5 == 0 ? 1.0 : 0.0, v.matrix.m[i]) << i;
       },
       nullptr},
      {"view.target", false, [](KinelibValue& v) { v.type = unset_type; }, 0x80040078u, noCheck, nullptr},
      {"view.constructionPlane", false, [](KinelibValue& v) { v.type = unset_type; }, 0x80040078u, noCheck, nullptr},
      {"view.rotatable", false, [](KinelibValue& v) { v.type = unset_type; }, 0,
       [](const KinelibValue& v) { EXPECT_EQ(1, v.l); }, nullptr},
      {"view.affine", true, [](KinelibValue& v) { v.type = point_type; }, 0x80040005u, noCheck, nullptr},
      {"motion", true,
       [nan](KinelibValue& v)
       {
         v.type = double_type;
         v.d = nan;
       },
       0, noCheck, "motion=1"},
      {"motion", true,
       [](KinelibValue& v)
       {
         v.type = string_type;
         v.l = 1;
       },
       0, noCheck, "motion=0"},
      {"view.fov", true,
       [](KinelibValue& v)
       {
         v.type = long_type;
         v.l = 2;
       },
       0, noCheck, "view.fov=2.000000"},
      {"hit.direction", true, [](KinelibValue& v) { v.type = vector_type; }, 0x80040005u, noCheck, nullptr},
      {"selection.affine", true, [](KinelibValue& v) { v.type = matrix_type; }, 0x80040001u, noCheck, nullptr},
      {"commands.activeCommand", true,
       [&idText](KinelibValue& v)
       {
         v.type = cstr_type;
         v.string.p = idText;
         v.string.length = sizeof(idText);
       },
       0, noCheck, "command=ID_X"},
      {"commands.activeCommand", true,
       [&cut](KinelibValue& v)
       {
         v.type = string_type;
         v.string.p = cut;
         v.string.length = 2;
       },
       0, noCheck, "command=AB"},
      {"events.keyPress", true, [](KinelibValue& v) { v.type = long_type; }, 0x80040028u, noCheck, nullptr},
      {"transaction", true, [](KinelibValue& v) { v.type = long_type; }, 0x80040028u, noCheck, nullptr},
    };
    for (const Case& c : cases)
    {
      viewer.clearCalls();
      const KinelibAccessor& a = row(c.name);
      KinelibValue value{};
      c.setUp(value);
      const int32_t result = (c.put ? a.put : a.get)(viewer.cookie(), nullptr, &value);
      EXPECT_EQ(R(c.result), result) << c.name << (c.put ? " put" : " get");
      c.check(value);
      const std::vector<std::string> calls = viewer.names();
      if (c.call != nullptr)
      {
        ASSERT_EQ(1u, calls.size()) << c.name;
        EXPECT_EQ(c.call, calls[0]) << c.name;
      }
      else
      {
        EXPECT_TRUE(calls.empty()) << c.name;
      }
    }
  }

  TEST(AccessorTrampolines, ForeignExceptionsAndNullRecords)
  {
    FakeViewer viewer;
    viewer.failForeign = true; // no std::exception, like OCCT's failures
    KinelibValue value = tagged(unset_type);
    EXPECT_EQ(R(0x80040005u), row("view.fov").get(viewer.cookie(), nullptr, &value));
    EXPECT_EQ(R(0x80040005u), row("view.extents").get(viewer.cookie(), nullptr, nullptr));
    EXPECT_EQ(R(0x80040005u), row("motion").put(viewer.cookie(), nullptr, nullptr));
  }

  TEST(AccessorTrampolines, UnknownOrDeadCookie)
  {
    uint64_t cookie = 0;
    {
      FakeViewer viewer;
      cookie = viewer.cookie();
      KinelibValue value = tagged(unset_type);
      EXPECT_EQ(0, row("view.fov").get(cookie, nullptr, &value));
    }
    for (uint64_t c : {cookie, uint64_t{0}, uint64_t{12345}})
    {
      KinelibValue value = tagged(unset_type);
      EXPECT_EQ(R(0x80040016u), row("view.fov").get(c, nullptr, &value)) << c;
      value = tagged(bool_type);
      EXPECT_EQ(R(0x80040016u), row("motion").put(c, nullptr, &value)) << c;
    }
  }

  TEST(SinkCollection, CookiesUniqueInATightLoop)
  {
    // Many clients within the same microsecond still get their own cookie.
    std::vector<std::unique_ptr<FakeViewer>> viewers;
    std::set<uint64_t> cookies;
    for (int i = 0; i < 300; ++i)
    {
      viewers.push_back(std::make_unique<FakeViewer>());
      cookies.insert(viewers.back()->cookie());
    }
    EXPECT_EQ(viewers.size(), cookies.size());
    EXPECT_EQ(0u, cookies.count(0));
    using Sinks = nav::StaticSinkCollection<nav::CKinelibInterface, nav::IAccessors>;
    EXPECT_EQ(0u, Sinks::Insert(nullptr));
    EXPECT_THROW(Sinks::Find(1), std::out_of_range);
  }

  TEST(Connection, RefusesWithoutConnectionOrProfile)
  {
    FakeViewer viewer;
    KinelibValue value = tagged(unset_type);
    std::string text;
    const struct
    {
      const char* what;
      std::function<void()> call;
      const char* prefix;
    } cases[] = {
      {"read", [&] { viewer.ReadValue("view.fov", &value); }, "No connection to the kinelib.: "},
      {"read text", [&] { viewer.ReadString("commands.activeSet", text); }, "No connection to the kinelib.: "},
      {"write", [&] { viewer.WriteValue("frame.time", &value); }, "No connection to the kinelib: "},
    };
    for (const auto& c : cases)
    {
      try
      {
        c.call();
        ADD_FAILURE() << c.what << ": no exception";
      }
      catch (const std::system_error& e)
      {
        EXPECT_EQ(std::error_code(1, kinelib::category()), e.code()) << c.what;
        EXPECT_EQ(0u, std::string(e.what()).find(c.prefix)) << e.what();
      }
    }
    // A closed connection drops frame times silently.
    EXPECT_NO_THROW(viewer.PutFrameTime(5));
    EXPECT_NO_THROW(viewer.PutFrameTimingSource(1));
    EXPECT_THROW(viewer.PutActiveCommandSet("Default"), std::system_error);

    try
    {
      viewer.EnableNavigation(true); // the profile is still empty
      ADD_FAILURE() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
      EXPECT_STREQ("The text for the profile is empty.", e.what());
    }
    EXPECT_FALSE(viewer.IsEnabled());

    try
    {
      nav::CKinelibImpl::CreateInstance(nullptr, false, true);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::logic_error& e)
    {
      EXPECT_STREQ("The accessor interface is null", e.what());
    }
  }

} // namespace
