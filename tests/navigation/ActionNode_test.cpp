// The command tree and the images handed to the navigation library: their
// wire records, ownership and the exported command set.

#include "navigation/ActionNode.h"
#include "navigation/KinelibImage.h"

#include "kinelib/KinelibCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace
{
  // Addresses whose release is counted; sorted, read by operator delete
  // without allocating.
  std::vector<const void*>* g_watched = nullptr;
  std::atomic<size_t> g_watchedDeletes{0};

  void countIfWatched(void* p)
  {
    if (g_watched && std::binary_search(g_watched->begin(), g_watched->end(), static_cast<const void*>(p)))
      ++g_watchedDeletes;
  }
} // namespace

// The program's allocation functions, replaced as a matched set over malloc
// and free so that every release can be seen: a replaced delete over the
// library's new would free memory of another allocator (AddressSanitizer
// stops the program there). The aligned forms stay the library's.
void* operator new(std::size_t n)
{
  if (void* p = std::malloc(n != 0 ? n : 1))
    return p;
  throw std::bad_alloc();
}

void* operator new[](std::size_t n) { return ::operator new(n); }

void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }

void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n != 0 ? n : 1); }

void operator delete(void* p) noexcept
{
  countIfWatched(p);
  std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }

void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

void operator delete[](void* p) noexcept { ::operator delete(p); }

void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }

void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace
{
  using Vmr::CActionNode;

  const char* orNull(const char* s) { return s ? s : "<null>"; }

  std::vector<const CActionNode*> reachable(const CActionNode& root)
  {
    std::vector<const CActionNode*> out;
    std::vector<const siActionNodeEx_s*> pending;
    if (root.children)
      pending.push_back(root.children);
    while (!pending.empty())
    {
      const siActionNodeEx_s* r = pending.back();
      pending.pop_back();
      out.push_back(static_cast<const CActionNode*>(r));
      if (r->next)
        pending.push_back(r->next);
      if (r->children)
        pending.push_back(r->children);
    }
    return out;
  }

  // The tree as the command table says: its categories in order, each with
  // its commands in table order.
  struct Expected
  {
    const char* category;
    const char* categoryLabel;
    std::vector<const vmxkl::CommandRow*> commands;
  };

  std::vector<Expected> expectedFromTable()
  {
    std::vector<Expected> out;
    for (const vmxkl::CommandCategory& c : vmxkl::kCommandCategories)
      out.push_back({c.id, c.label, {}});
    for (const vmxkl::CommandRow& row : vmxkl::kCommands)
      out.at(row.category).commands.push_back(&row);
    return out;
  }

  TEST(ActionNode, ExportedSetHasTheCategoriesAndCommandsInOrder)
  {
    Vmr::Orbitrax::CCommandSet set(Vmr::kCommandSetId, Vmr::kCommandSetLabel);
    ASSERT_TRUE(Vmr::buildCommandTree(set));
    EXPECT_STREQ(set.id, "Default");
    EXPECT_STREQ(set.label, "Viewer");
    EXPECT_EQ(set.description, nullptr);
    EXPECT_EQ(set.type, 0u);
    EXPECT_EQ(set.next, nullptr);

    const std::vector<Expected> expected = expectedFromTable();

    const siActionNodeEx_s* category = set.children;
    for (const Expected& e : expected)
    {
      ASSERT_NE(category, nullptr) << e.category;
      EXPECT_EQ(category->size, 48u);
      EXPECT_EQ(category->type, 1u);
      EXPECT_STREQ(category->id, e.category);
      EXPECT_STREQ(category->label, e.categoryLabel);
      EXPECT_EQ(category->description, nullptr);
      const siActionNodeEx_s* command = category->children;
      for (const vmxkl::CommandRow* c : e.commands)
      {
        ASSERT_NE(command, nullptr) << c->id;
        EXPECT_EQ(command->size, 48u);
        EXPECT_EQ(command->type, 2u);
        EXPECT_EQ(command->children, nullptr);
        EXPECT_STREQ(command->id, c->id);
        EXPECT_STREQ(command->label, c->label);
        if (c->description)
          EXPECT_STREQ(orNull(command->description), c->description);
        else
          EXPECT_EQ(command->description, nullptr) << c->id;
        command = command->next;
      }
      EXPECT_EQ(command, nullptr) << e.category;
      category = category->next;
    }
    EXPECT_EQ(category, nullptr);
    EXPECT_EQ(reachable(set).size(), 35u);
  }

  TEST(ActionNode, MovingTakesTheRecordAndLeavesAnEmptyOne)
  {
    // Short texts live inside the string objects: their pointers must follow.
    CActionNode source("a", "b", "", CActionNode::Category);
    source.AppendChild(CActionNode("c", nullptr, nullptr, CActionNode::Command));
    const siActionNodeEx_s* child = source.children;

    CActionNode moved(std::move(source));
    EXPECT_EQ(moved.children, child);
    EXPECT_EQ(moved.type, 1u);
    EXPECT_STREQ(moved.id, "a");
    EXPECT_EQ(moved.id, moved.Id().c_str());
    EXPECT_STREQ(moved.label, "b");
    EXPECT_EQ(moved.label, moved.Label().c_str());
    EXPECT_EQ(moved.description, nullptr);

    EXPECT_EQ(source.size, 48u);
    EXPECT_EQ(source.type, 0u);
    EXPECT_EQ(source.next, nullptr);
    EXPECT_EQ(source.children, nullptr);
    EXPECT_EQ(source.id, nullptr);
    EXPECT_EQ(source.label, nullptr);
    EXPECT_EQ(source.description, nullptr);

    CActionNode assigned(nullptr, nullptr, nullptr, CActionNode::Command);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.children, child);
    EXPECT_EQ(assigned.id, assigned.Id().c_str());
    EXPECT_EQ(moved.children, nullptr);
    EXPECT_EQ(moved.id, nullptr);
  }

  TEST(ActionNode, AppendedChildrenKeepTheirOrderAndTheSourceIsEmptied)
  {
    CActionNode parent("p", nullptr, nullptr, CActionNode::Category);
    std::vector<CActionNode> sources;
    for (const char* id : {"one", "two", "three"})
      sources.emplace_back(id, id, nullptr, CActionNode::Command);
    for (CActionNode& s : sources)
      parent.AppendChild(std::move(s));
    std::vector<std::string> ids;
    for (const siActionNodeEx_s* r = parent.children; r; r = r->next)
      ids.push_back(r->id);
    EXPECT_EQ(ids, (std::vector<std::string>{"one", "two", "three"}));
    for (const CActionNode& s : sources)
      EXPECT_EQ(s.id, nullptr);
  }

  TEST(ActionNode, DestroyingTheSetDeletesEveryLinkedNode)
  {
    auto* set = new Vmr::Orbitrax::CCommandSet(Vmr::kCommandSetId, Vmr::kCommandSetLabel);
    Vmr::buildCommandTree(*set);
    std::vector<const void*> watched;
    for (const CActionNode* n : reachable(*set))
      watched.push_back(n);
    ASSERT_EQ(watched.size(), 35u);
    std::sort(watched.begin(), watched.end());
    g_watchedDeletes = 0;
    g_watched = &watched;
    delete set;
    g_watched = nullptr;
    EXPECT_EQ(g_watchedDeletes.load(), 35u);
  }

  // A million nodes linked one way: deleting them must not recurse per node.
  TEST(ActionNode, LongChainsAndDeepNestingAreDestroyedWithoutStackOverflow)
  {
    constexpr int kNodes = 1000000;
    {
      CActionNode head("head", nullptr, nullptr, CActionNode::Category);
      siActionNodeEx_s* last = &head;
      for (int i = 0; i < kNodes; ++i)
      {
        last->next = new CActionNode("s", nullptr, nullptr, CActionNode::Command);
        last = last->next;
      }
    }
    {
      CActionNode root("root", nullptr, nullptr, CActionNode::CommandSet);
      siActionNodeEx_s* deepest = &root;
      for (int i = 0; i < kNodes; ++i)
      {
        deepest->children = new CActionNode("n", nullptr, nullptr, CActionNode::Category);
        deepest = deepest->children;
      }
    }
    SUCCEED();
  }

  TEST(KinelibImage, TheCommandImagesAreWireRecordsThatStayValidAsTheListGrows)
  {
    Vmr::KinelibImageList list;
    ASSERT_TRUE(Vmr::buildCommandImages(list, "/opt/base"));
    ASSERT_EQ(list.size(), 28u);
    EXPECT_EQ(sizeof(siImage_s), 48u);

    Vmr::Orbitrax::CCommandSet set(Vmr::kCommandSetId, Vmr::kCommandSetLabel);
    Vmr::buildCommandTree(set);
    std::vector<std::string> commandIds;
    for (const siActionNodeEx_s* c = set.children; c; c = c->next)
      for (const siActionNodeEx_s* k = c->children; k; k = k->next)
        commandIds.push_back(k->id);

    std::vector<const siImage_s*> records;
    size_t i = 0;
    for (const Vmr::KinelibImage& image : list)
    {
      const siImage_s& r = image;
      records.push_back(&r);
      EXPECT_EQ(r.size, 48u);
      EXPECT_EQ(r.type, 1u);
      EXPECT_EQ(r.index, 0u);
      for (uint8_t b : r.reserved)
        EXPECT_EQ(b, 0u);
      ASSERT_LT(i, commandIds.size());
      EXPECT_STREQ(r.id, commandIds[i].c_str());
      EXPECT_EQ(std::string(r.path).rfind("/opt/base/", 0), 0u) << r.path;
      EXPECT_EQ(std::string(r.path).substr(std::string(r.path).size() - 4), ".svg");
      ++i;
    }
    EXPECT_STREQ(records.front()->path, "/opt/base/resources/icons/vmx_viewer_menu_open.svg");
    EXPECT_STREQ(records.back()->path, "/opt/base/resources/icons/vmx_viewer_icon_massprop.svg");

    std::vector<std::string> before;
    for (const siImage_s* r : records)
      before.push_back(std::string(r->id) + "|" + r->path);
    for (int k = 0; k < 1000; ++k)
      list.push_back(Vmr::KinelibImage::FromFile("x", 0, "y"));
    for (size_t k = 0; k < records.size(); ++k)
      EXPECT_EQ(std::string(records[k]->id) + "|" + records[k]->path, before[k]);
  }

  TEST(KinelibImage, CopiesAndMovesPointAtTheirOwnTexts)
  {
    // Short texts move their characters with the string object.
    Vmr::KinelibImage a = Vmr::KinelibImage::FromFile("p", 3, "c");
    Vmr::KinelibImage b(a);
    EXPECT_EQ(b.path, b.Path().c_str());
    EXPECT_EQ(b.id, b.CommandId().c_str());
    EXPECT_EQ(b.index, 3u);
    Vmr::KinelibImage c(std::move(b));
    EXPECT_EQ(c.path, c.Path().c_str());
    EXPECT_STREQ(c.path, "p");
    EXPECT_STREQ(c.id, "c");
    EXPECT_STREQ(a.path, "p");
  }

} // namespace
