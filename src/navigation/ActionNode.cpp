#include "navigation/ActionNode.h"

#include "kinelib/KinelibCommands.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Vmr
{

  namespace
  {
    const char* textOrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }
  } // namespace

  CActionNode::CActionNode(const char* id, const char* label, const char* description, uint32_t type)
  : siActionNodeEx_s{},
    m_id(id ? id : ""),
    m_label(label ? label : ""),
    m_description(description ? description : "")
  {
    size = sizeof(siActionNodeEx_s);
    this->type = type;
    next = nullptr;
    children = nullptr;
    repoint();
  }

  CActionNode::CActionNode(CActionNode&& other) noexcept
  : siActionNodeEx_s(static_cast<const siActionNodeEx_s&>(other)),
    m_id(std::move(other.m_id)),
    m_label(std::move(other.m_label)),
    m_description(std::move(other.m_description))
  {
    // Short strings move their characters: the text pointers follow them.
    repoint();
    other.m_id.clear();
    other.m_label.clear();
    other.m_description.clear();
    other.clearRecord();
  }

  CActionNode& CActionNode::operator=(CActionNode&& other) noexcept
  {
    if (this == &other)
      return *this;
    destroyLinked();
    static_cast<siActionNodeEx_s&>(*this) = static_cast<const siActionNodeEx_s&>(other);
    m_id = std::move(other.m_id);
    m_label = std::move(other.m_label);
    m_description = std::move(other.m_description);
    repoint();
    other.m_id.clear();
    other.m_label.clear();
    other.m_description.clear();
    other.clearRecord();
    return *this;
  }

  CActionNode::~CActionNode() { destroyLinked(); }

  void CActionNode::AppendChild(CActionNode&& node)
  {
    CActionNode* added = new CActionNode(std::move(node));
    if (!children)
    {
      children = added;
      return;
    }
    siActionNodeEx_s* last = children;
    while (last->next)
      last = last->next;
    last->next = added;
  }

  void CActionNode::repoint()
  {
    id = textOrNull(m_id);
    label = textOrNull(m_label);
    description = textOrNull(m_description);
  }

  void CActionNode::clearRecord()
  {
    size = sizeof(siActionNodeEx_s);
    type = CommandSet;
    next = nullptr;
    children = nullptr;
    id = nullptr;
    label = nullptr;
    description = nullptr;
  }

  void CActionNode::destroyLinked()
  {
    // Gathered into a flat list first: deep trees and long sibling chains
    // would otherwise recurse once per node.
    std::vector<siActionNodeEx_s*> pending;
    if (children)
      pending.push_back(children);
    if (next)
      pending.push_back(next);
    children = nullptr;
    next = nullptr;
    std::vector<CActionNode*> gathered;
    while (!pending.empty())
    {
      siActionNodeEx_s* record = pending.back();
      pending.pop_back();
      if (record->children)
        pending.push_back(record->children);
      if (record->next)
        pending.push_back(record->next);
      record->children = nullptr;
      record->next = nullptr;
      gathered.push_back(fromRecord(record));
    }
    for (CActionNode* node : gathered)
      delete node;
  }

  bool buildCommandTree(CActionNode& set)
  {
    for (std::size_t index = 0; index < vmxkl::kCommandCategoryCount; ++index)
    {
      Orbitrax::CCategory category(vmxkl::kCommandCategories[index].id, vmxkl::kCommandCategories[index].label);
      for (const vmxkl::CommandRow& command : vmxkl::kCommands)
      {
        if (command.category == index)
          category.AppendChild(Orbitrax::CCommand(command.id, command.label, command.description));
      }
      set.AppendChild(std::move(category));
    }
    return true;
  }

} // namespace Vmr
