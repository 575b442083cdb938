#ifndef VMX_NAVIGATION_ACTIONNODE_H
#define VMX_NAVIGATION_ACTIONNODE_H
// Command tree handed to the navigation library: each node is a wire record
// (siActionNodeEx_s) that owns its texts and the nodes its links reach.

#include "kinelib/KinelibWire.h"

#include <string>

namespace Vmr
{

  class CActionNode : public siActionNodeEx_s
  {
  public:
    enum Type : uint32_t
    {
      CommandSet = 0,
      Category = 1,
      Command = 2
    };

    // A null text means an empty one (its record pointer stays null).
    CActionNode(const char* id, const char* label, const char* description, uint32_t type);
    CActionNode(CActionNode&& other) noexcept;
    CActionNode& operator=(CActionNode&& other) noexcept;
    CActionNode(const CActionNode&) = delete;
    CActionNode& operator=(const CActionNode&) = delete;
    // Deletes the subtree and the following siblings without recursion.
    virtual ~CActionNode();

    // Moves `node` to a new heap node linked as the last child.
    void AppendChild(CActionNode&& node);

    const std::string& Id() const { return m_id; }
    const std::string& Label() const { return m_label; }

    // Every linked record is a CActionNode: the record is its first base.
    static CActionNode* fromRecord(siActionNodeEx_s* record) { return static_cast<CActionNode*>(record); }

  private:
    void repoint();
    void clearRecord();
    void destroyLinked();

    std::string m_id;
    std::string m_label;
    std::string m_description;
  };

  class CCommandTree : public CActionNode
  {
  public:
    using CActionNode::CActionNode;
  };

  namespace Orbitrax
  {
    class CCommandSet : public CCommandTree
    {
    public:
      CCommandSet(const char* id, const char* label)
      : CCommandTree(id, label, nullptr, CommandSet)
      {
      }
    };

    class CCategory : public CCommandTree
    {
    public:
      CCategory(const char* id, const char* label)
      : CCommandTree(id, label, nullptr, Category)
      {
      }
    };

    class CCommand : public CCommandTree
    {
    public:
      CCommand(const char* id, const char* label, const char* description = nullptr)
      : CCommandTree(id, label, description, Command)
      {
      }
    };
  } // namespace Orbitrax

  // Appends the viewer's categories, each with its commands, to `set`.
  bool buildCommandTree(CActionNode& set);

  // Id and label of the command set the viewer exports.
  constexpr const char* kCommandSetId = "Default";
  constexpr const char* kCommandSetLabel = "Viewer";

} // namespace Vmr

#endif
