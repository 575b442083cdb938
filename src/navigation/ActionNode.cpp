#include "navigation/ActionNode.h"

#include <utility>
#include <vector>

namespace Vmr
{

  namespace
  {
    const char* textOrNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }
  } // namespace

  CActionNode::CActionNode(const char* id, const char* label, const char* description, uint32_t type)
    : siActionNodeEx_s{}, m_id(id ? id : ""), m_label(label ? label : ""), m_description(description ? description : "")
  {
    size = sizeof(siActionNodeEx_s);
    this->type = type;
    next = nullptr;
    children = nullptr;
    repoint();
  }

  CActionNode::CActionNode(CActionNode&& other) noexcept
    : siActionNodeEx_s(static_cast<const siActionNodeEx_s&>(other)), m_id(std::move(other.m_id)),
      m_label(std::move(other.m_label)), m_description(std::move(other.m_description))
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

  namespace
  {
    struct CommandRow
    {
      const char* id;
      const char* label;
      const char* description;
    };

    struct CategoryRow
    {
      const char* id;
      const char* label;
      std::vector<CommandRow> commands;
    };

    const std::vector<CategoryRow>& categories()
    {
      static const std::vector<CategoryRow> rows = {
        {"HamburgerMenu",
         "Menu",
         {{"ID_MENU_OPEN", "Open", "Open a model"},
          {"ID_MENU_CLOSE", "Close", "Close the loaded model"},
          {"ID_MENU_SCREENSHOT", "Screenshot", "Make a screenshot of the current scene"},
          {"ID_MENU_PRINT", "Print", "Print the current scene"},
          {"ID_MENU_MODEL_INFO", "Model info", "Display the details of the loaded model"},
          {"ID_MENU_OPTIONS", "Options", "Open the Options dialog"},
          {"ID_MENU_ABOUT", "About", "Information and acknowledgemnts"},
          {"ID_MENU_QUIT", "Quit", "Close the application"}}},
        {"StyleMenu",
         "Style",
         {{"ID_STYLE_SHADED", "Shaded", nullptr},
          {"ID_STYLE_SHADED_EDGES", "Shaded with edges", nullptr},
          {"ID_STYLE_WIREFRAME", "Wireframe", nullptr},
          {"ID_STYLE_WIREFRAME_HIDDEN_LINES", "Wireframe hidden lines", nullptr}}},
        {"OrientationMenu",
         "Orientation",
         {{"ID_ORIENTATION_TOP", "Top view", "Visualize the top view of the model"},
          {"ID_ORIENTATION_LEFT", "Left view", "Visualize the left view of the model"},
          {"ID_ORIENTATION_RIGHT", "Right view", "Visualize the right view of the model"},
          {"ID_ORIENTATION_BOTTOM", "Bottom view", "Visualize the bottom view of the model"},
          {"ID_ORIENTATION_FRONT", "Front view", "Visualize the front view of the model"},
          {"ID_ORIENTATION_BACK", "Back view", "Visualize the back view of the model"},
          {"ID_ORIENTATION_ISO1", "ISO1 view", "Visualize the ISO1 view of the model"},
          {"ID_ORIENTATION_ISO2", "ISO2 view", "Visualize the ISO2 view of the model"}}},
        {"SectionMenu",
         "Section",
         {{"ID_SECTION_CMD", "Section", "Activate the Section command using the current settings"},
          {"ID_SECTION_NO", "No Section", "Remove the section plane"},
          {"ID_SECTION_X", "X-Plane", "Section plane on X direction"},
          {"ID_SECTION_Y", "Y-Plane", "Section plane on Y direction"},
          {"ID_SECTION_Z", "Z-Plane", "Section plane on Z direction"}}},
        {"ExplodeMenu", "Explode", {{"ID_EXPLODE_CMD", "Explode", "Activate the Explode command"}}},
        {"MaterialsMenu", "Materials", {{"ID_MATERIALS_CMD", "Materials", "Activate the Materials command"}}},
        {"AnalysisMenu",
         "Analysis",
         {{"ID_MASS_PROPERTIES", "Mass Properties", "Compute the mass properties of the selected model"}}},
      };
      return rows;
    }
  } // namespace

  bool buildCommandTree(CActionNode& set)
  {
    for (const CategoryRow& row : categories())
    {
      Orbitrax::CCategory category(row.id, row.label);
      for (const CommandRow& command : row.commands)
        category.AppendChild(Orbitrax::CCommand(command.id, command.label, command.description));
      set.AppendChild(std::move(category));
    }
    return true;
  }

} // namespace Vmr
