// The client against our navigation module, loaded before main as the
// program would load it.

#include "navigation/KinelibLoader.h"
#include "navigation/Navigation3D.h"
#include "navigation/support/FakeViewer.h"
#include "navigation/support/KinelibDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

namespace
{

  using namespace navtest;

  constexpr int32_t R(uint32_t r) { return static_cast<int32_t>(r); }

  class NavigationModule : public ::testing::Test
  {
  protected:
    void SetUp() override
    {
      ASSERT_EQ(0, kinelib::LoadResult()) << kinelib::LoadErrorText();
      ASSERT_TRUE(Driver::get().ok);
    }
    const Driver& driver() const { return Driver::get(); }
  };

  TEST_F(NavigationModule, ModuleCallsEveryAccessorFromItsOwnThread)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    ASSERT_TRUE(viewer.IsEnabled());
    const KinelibHandle h = viewer.handle();
    ASSERT_NE(0u, h);
    // Every record reached the module with our cookie: each direction that
    // exists answers from the viewer, each missing one is "not valid".
    for (const KinelibAccessor& a : nav::AccessorTable())
    {
      for (int put = 0; put < 2; ++put)
      {
        KinelibValue v{};
        v.type = unset_type;
        const int32_t result = driver().call(h, a.name, put, &v);
        const bool exists = (put ? a.put : a.get) != nullptr;
        if (!exists)
          EXPECT_EQ(R(0x80040202u), result) << a.name << " " << put;
        else
          EXPECT_NE(R(0x80040016u), result) << a.name << " " << put;
      }
    }
    KinelibValue fov{};
    fov.type = unset_type;
    EXPECT_EQ(0, driver().call(h, "view.fov", 0, &fov));
    EXPECT_EQ(0.5, fov.d);
    viewer.clearCalls();
    KinelibValue on{};
    on.type = bool_type;
    on.l = 1;
    EXPECT_EQ(0, driver().call(h, "motion", 1, &on));
    const std::vector<Call> calls = viewer.calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("motion=1", calls[0].what);
    EXPECT_NE(std::this_thread::get_id(), calls[0].thread);
    EXPECT_EQ(R(0x80040201u), driver().call(h, "no.such.property", 0, &on));
  }

  TEST_F(NavigationModule, OpenTwiceIsRefusedCloseAndReopenWorks)
  {
    struct Viewer : FakeViewer
    {
      nav::KlResult openAgain() { return Client()->Open("KisoViewer"); }
    } viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    const KinelibHandle first = viewer.handle();
    ASSERT_NE(0u, first);
    try
    {
      viewer.openAgain();
      ADD_FAILURE() << "second Open accepted";
    }
    catch (const std::system_error& e)
    {
      EXPECT_EQ(std::error_code(113, kinelib::category()), e.code());
      EXPECT_EQ(0u, std::string(e.what()).find("Connection to the library is already open."));
    }
    EXPECT_EQ(first, viewer.handle()); // the open connection is untouched

    viewer.EnableNavigation(false);
    EXPECT_EQ(0u, viewer.handle());
    viewer.EnableNavigation(true);
    const KinelibHandle second = viewer.handle();
    EXPECT_NE(0u, second);
    EXPECT_NE(first, second);
    // A new profile reopens an enabled connection.
    viewer.PutProfileName("Other");
    EXPECT_TRUE(viewer.IsEnabled());
    EXPECT_NE(second, viewer.handle());
    EXPECT_NE(0u, viewer.handle());
  }

  TEST_F(NavigationModule, FailedCreateThenOpenReachesTheAccessors)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    driver().failNextCreate(R(0x80040078u));
    try
    {
      viewer.EnableNavigation(true);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::system_error& e)
    {
      EXPECT_EQ(std::error_code(120, kinelib::category()), e.code());
      EXPECT_EQ(0u, std::string(e.what()).find("Cannot create a connection to the 3DMouse."));
    }
    EXPECT_FALSE(viewer.IsEnabled());
    EXPECT_EQ(0u, viewer.cookie());
    // The next Open registers the accessors again.
    viewer.EnableNavigation(true);
    ASSERT_TRUE(viewer.IsEnabled());
    EXPECT_NE(0u, viewer.cookie());
    KinelibValue fov{};
    fov.type = unset_type;
    EXPECT_EQ(0, driver().call(viewer.handle(), "view.fov", 0, &fov));
    EXPECT_EQ(0.5, fov.d);
  }

  TEST_F(NavigationModule, ReadStringRetriesOnlyWhenTheBufferIsShort)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    viewer.PutActiveCommandSet("Default");
    const KinelibHandle h = viewer.handle();
    const struct
    {
      size_t initial;
      uint64_t reads;
    } cases[] = {{7, 1}, {0, 2}, {3, 2}, {20, 1}};
    for (const auto& c : cases)
    {
      const uint64_t before = countOf(h, "commands.activeSet", 1);
      std::string text(c.initial, 'x');
      EXPECT_EQ(0, viewer.ReadString("commands.activeSet", text)) << c.initial;
      EXPECT_EQ("Default", text) << c.initial;
      EXPECT_EQ(c.reads, countOf(h, "commands.activeSet", 1) - before) << c.initial;
    }
  }

  TEST_F(NavigationModule, ReadStringRefusesTextsBeyondItsLimit)
  {
    // The module keeps longer texts than the client accepts: a length the
    // library asks for is not allocated blindly.
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    const std::string huge(nav::CKinelibInterface::kMaxText + 1, 'h');
    viewer.PutActiveCommandSet(huge);
    std::string text = "small";
    EXPECT_EQ(R(0x80040077u), viewer.ReadString("commands.activeSet", text));
    EXPECT_EQ("small", text);
    EXPECT_EQ(1u, countOf(viewer.handle(), "commands.activeSet", 1));
  }

  TEST_F(NavigationModule, FrameTimeIsWrittenOnlyWhenItChanges)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    const KinelibHandle h = viewer.handle();
    viewer.PutFrameTime(1000000);
    viewer.PutFrameTime(1000000);
    EXPECT_EQ(1u, countOf(h, "frame.time", 0));
    viewer.PutFrameTime(2500000);
    EXPECT_EQ(2u, countOf(h, "frame.time", 0));
    KinelibValue value{};
    value.type = unset_type;
    ASSERT_EQ(0, viewer.ReadValue("frame.time", &value));
    EXPECT_EQ(double_type, value.type);
    EXPECT_EQ(2.5, value.d); // milliseconds
    viewer.PutFrameTimingSource(1);
    viewer.PutFrameTimingSource(1);
    EXPECT_EQ(1u, countOf(h, "frame.timingSource", 0));
  }

  TEST_F(NavigationModule, KeepsTreeAndImagesAfterTheCallerFreedThem)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    {
      // Set "Default" > category "Style" > commands A, B; strings and nodes
      // live only in this block.
      auto texts = std::make_unique<std::string[]>(5);
      texts[0] = "Default";
      texts[1] = "StyleMenu";
      texts[2] = "ID_A";
      texts[3] = "ID_B";
      texts[4] = "Label B";
      auto nodes = std::make_unique<siActionNodeEx_s[]>(4);
      for (int i = 0; i < 4; ++i)
        nodes[i] = siActionNodeEx_s{48, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
      nodes[0].id = texts[0].c_str();
      nodes[0].children = &nodes[1];
      nodes[1].type = 1;
      nodes[1].id = texts[1].c_str();
      nodes[1].children = &nodes[2];
      nodes[2].type = 2;
      nodes[2].id = texts[2].c_str();
      nodes[2].next = &nodes[3];
      nodes[3].type = 2;
      nodes[3].id = texts[3].c_str();
      nodes[3].label = texts[4].c_str();
      viewer.PutCommandTree(&nodes[0]);

      std::vector<siImage_s> images(2);
      std::string paths[2] = {"/icons/a.svg", "/icons/b.svg"};
      for (int i = 0; i < 2; ++i)
      {
        images[i] = siImage_s{48, 1, texts[2 + i].c_str(), paths[i].c_str(), 0, {}};
      }
      viewer.PutImages(images);
      std::memset(nodes.get(), 0xAB, 4 * sizeof(siActionNodeEx_s));
      for (int i = 0; i < 5; ++i)
        texts[i].assign(20, '#');
      paths[0].assign(30, '#');
      images.assign(2, siImage_s{});
    }
    KinelibValue tree{};
    tree.type = unset_type;
    ASSERT_EQ(0, viewer.ReadValue("commands.tree", &tree));
    ASSERT_EQ(actionnode_type, tree.type);
    const siActionNodeEx_s* set = tree.nodes;
    ASSERT_NE(nullptr, set);
    EXPECT_STREQ("Default", set->id);
    EXPECT_EQ(nullptr, set->next);
    const siActionNodeEx_s* category = set->children;
    ASSERT_NE(nullptr, category);
    EXPECT_EQ(1u, category->type);
    EXPECT_STREQ("StyleMenu", category->id);
    const siActionNodeEx_s* a = category->children;
    ASSERT_NE(nullptr, a);
    EXPECT_STREQ("ID_A", a->id);
    EXPECT_EQ(nullptr, a->label);
    ASSERT_NE(nullptr, a->next);
    EXPECT_STREQ("ID_B", a->next->id);
    EXPECT_STREQ("Label B", a->next->label);
    EXPECT_EQ(nullptr, a->next->next);

    KinelibValue images{};
    images.type = unset_type;
    ASSERT_EQ(0, viewer.ReadValue("images", &images));
    ASSERT_EQ(imagearray_type, images.type);
    ASSERT_EQ(2u, images.images.count);
    EXPECT_STREQ("ID_A", images.images.p[0].id);
    EXPECT_STREQ("/icons/a.svg", images.images.p[0].path);
    EXPECT_STREQ("/icons/b.svg", images.images.p[1].path);
    EXPECT_EQ(1u, images.images.p[1].type);
  }

  TEST_F(NavigationModule, ModuleRefusesBadInput)
  {
    FakeViewer viewer;
    viewer.PutProfileName("KisoViewer");
    viewer.EnableNavigation(true);
    const KinelibHandle h = viewer.handle();

    siActionNodeEx_s loop[2] = {{48, 0, nullptr, nullptr, "a", nullptr, nullptr},
                                {48, 2, nullptr, nullptr, "b", nullptr, nullptr}};
    loop[0].children = &loop[1];
    loop[1].next = &loop[0]; // back to the root
    siActionNodeEx_s badSize = {40, 0, nullptr, nullptr, "a", nullptr, nullptr};
    siImage_s image{48, 1, "ID", "/x.svg", 0, {}};
    char text[8] = "Default";

    const struct
    {
      const char* what;
      KinelibHandle handle;
      const char* name;
      std::function<void(KinelibValue&)> setUp;
      uint32_t result;
    } writes[] = {
      {"tree with a cycle", h, "commands.tree",
       [&](KinelibValue& v)
       {
         v.type = actionnode_type;
         v.nodes = loop;
       },
       0x80040016u},
      {"node of a wrong size", h, "commands.tree",
       [&](KinelibValue& v)
       {
         v.type = actionnode_type;
         v.nodes = &badSize;
       },
       0x80040016u},
      {"absurd image count", h, "images",
       [&](KinelibValue& v)
       {
         v.type = imagearray_type;
         v.images.p = &image;
         v.images.count = uint64_t{1} << 40;
       },
       0x80040016u},
      {"text longer than any", h, "commands.activeSet",
       [&](KinelibValue& v)
       {
         v.type = cstr_type;
         v.string.p = text;
         v.string.length = uint64_t{1} << 40;
       },
       0x80040016u},
      {"unknown tag", h, "frame.time", [&](KinelibValue& v) { v.type = 99; }, 0x80040016u},
      {"unknown property", h, "no.such.property", [&](KinelibValue& v) { v.type = long_type; }, 0x80040201u},
      {"null name", h, nullptr, [&](KinelibValue& v) { v.type = long_type; }, 0x80040201u},
      {"unknown handle", h + 1000, "frame.time", [&](KinelibValue& v) { v.type = double_type; }, 0x80040201u},
    };
    for (const auto& c : writes)
    {
      KinelibValue v{};
      c.setUp(v);
      EXPECT_EQ(R(c.result), kinelib::KlWriteValue(c.handle, c.name, &v)) << c.what;
    }
    EXPECT_EQ(R(0x80040201u), kinelib::KlWriteValue(h, "frame.time", nullptr));
    EXPECT_EQ(R(0x80040201u), kinelib::KlReadValue(h, "frame.time", nullptr));

    // A short text buffer learns the length it needs.
    viewer.PutActiveCommandSet("Default");
    char small[3];
    KinelibValue v{};
    v.type = string_type;
    v.string.p = small;
    v.string.length = sizeof(small);
    EXPECT_EQ(R(0x80040077u), kinelib::KlReadValue(h, "commands.activeSet", &v));
    EXPECT_EQ(7u, v.string.length);

    // Creation with options of a wrong size.
    KinelibCreateOptions options{11, 0, {}, 2};
    KinelibHandle other = 0;
    EXPECT_EQ(R(0x80040016u), kinelib::KlCreate(&other, "Other", nav::AccessorTable().data(), 29, &options));
    EXPECT_EQ(0u, other);
  }

} // namespace
