#pragma once
// The viewer's 3D-mouse commands: one row per command with its category,
// label, description and image. The navigation client builds the command
// tree and the image records from it, the product binds its actions to the
// same ids, and the module maps device buttons to some of them. Plain data:
// no Qt, no OCCT, usable on both sides of the module boundary.

#include <cstddef>

namespace vmxkl
{
  // The ids the library reports back as "commands.activeCommand".
  namespace CommandId
  {
    constexpr char MenuOpen[] = "ID_MENU_OPEN";
    constexpr char MenuClose[] = "ID_MENU_CLOSE";
    constexpr char MenuScreenshot[] = "ID_MENU_SCREENSHOT";
    constexpr char MenuPrint[] = "ID_MENU_PRINT";
    constexpr char MenuModelInfo[] = "ID_MENU_MODEL_INFO";
    constexpr char MenuOptions[] = "ID_MENU_OPTIONS";
    constexpr char MenuAbout[] = "ID_MENU_ABOUT";
    constexpr char MenuQuit[] = "ID_MENU_QUIT";
    constexpr char StyleShaded[] = "ID_STYLE_SHADED";
    constexpr char StyleShadedEdges[] = "ID_STYLE_SHADED_EDGES";
    constexpr char StyleWireframe[] = "ID_STYLE_WIREFRAME";
    constexpr char StyleWireframeHiddenLines[] = "ID_STYLE_WIREFRAME_HIDDEN_LINES";
    constexpr char OrientationTop[] = "ID_ORIENTATION_TOP";
    constexpr char OrientationLeft[] = "ID_ORIENTATION_LEFT";
    constexpr char OrientationRight[] = "ID_ORIENTATION_RIGHT";
    constexpr char OrientationBottom[] = "ID_ORIENTATION_BOTTOM";
    constexpr char OrientationFront[] = "ID_ORIENTATION_FRONT";
    constexpr char OrientationBack[] = "ID_ORIENTATION_BACK";
    constexpr char OrientationIso1[] = "ID_ORIENTATION_ISO1";
    constexpr char OrientationIso2[] = "ID_ORIENTATION_ISO2";
    constexpr char SectionCmd[] = "ID_SECTION_CMD";
    constexpr char SectionNo[] = "ID_SECTION_NO";
    constexpr char SectionX[] = "ID_SECTION_X";
    constexpr char SectionY[] = "ID_SECTION_Y";
    constexpr char SectionZ[] = "ID_SECTION_Z";
    constexpr char ExplodeCmd[] = "ID_EXPLODE_CMD";
    constexpr char MaterialsCmd[] = "ID_MATERIALS_CMD";
    constexpr char MassProperties[] = "ID_MASS_PROPERTIES";
  } // namespace CommandId

  struct CommandCategory
  {
    const char* id;
    const char* label;
  };

  // The categories in the order the library shows them.
  constexpr CommandCategory kCommandCategories[] = {
    {"HamburgerMenu", "Menu"},    {"StyleMenu", "Style"},     {"OrientationMenu", "Orientation"},
    {"SectionMenu", "Section"},   {"ExplodeMenu", "Explode"}, {"MaterialsMenu", "Materials"},
    {"AnalysisMenu", "Analysis"},
  };
  constexpr std::size_t kCommandCategoryCount = sizeof(kCommandCategories) / sizeof(kCommandCategories[0]);

  struct CommandRow
  {
    std::size_t category; // index into kCommandCategories
    const char* id;
    const char* label;
    const char* description; // null: none
    const char* image;       // below the program's folder
  };

  // Every command, grouped by category in the categories' order.
  constexpr CommandRow kCommands[] = {
    {0, CommandId::MenuOpen, "Open", "Open a model", "/resources/icons/vmx_viewer_menu_open.svg"},
    {0, CommandId::MenuClose, "Close", "Close the loaded model", "/resources/icons/vmx_viewer_menu_close.svg"},
    {0, CommandId::MenuScreenshot, "Screenshot", "Make a screenshot of the current scene",
     "/resources/icons/vmx_viewer_menu_screenshot.svg"},
    {0, CommandId::MenuPrint, "Print", "Print the current scene", "/resources/icons/vmx_viewer_menu_print.svg"},
    {0, CommandId::MenuModelInfo, "Model info", "Display the details of the loaded model",
     "/resources/icons/vmx_viewer_menu_modelinfo.svg"},
    {0, CommandId::MenuOptions, "Options", "Open the Options dialog", "/resources/icons/vmx_viewer_menu_options.svg"},
    {0, CommandId::MenuAbout, "About", "Information and acknowledgemnts", "/resources/icons/vmx_viewer_menu_about.svg"},
    {0, CommandId::MenuQuit, "Quit", "Close the application", "/resources/icons/vmx_viewer_menu_quit.svg"},
    {1, CommandId::StyleShaded, "Shaded", nullptr, "/vmx/resources/icons/vmx_viewer_style_shaded_crop.svg"},
    {1, CommandId::StyleShadedEdges, "Shaded with edges", nullptr,
     "/vmx/resources/icons/vmx_viewer_style_shaded-wf_crop.svg"},
    {1, CommandId::StyleWireframe, "Wireframe", nullptr, "/vmx/resources/icons/vmx_viewer_style_wireframe_crop.svg"},
    {1, CommandId::StyleWireframeHiddenLines, "Wireframe hidden lines", nullptr,
     "/vmx/resources/icons/vmx_viewer_style_wireframe-hl_crop.svg"},
    {2, CommandId::OrientationTop, "Top view", "Visualize the top view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_top_crop.svg"},
    {2, CommandId::OrientationLeft, "Left view", "Visualize the left view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_left_crop.svg"},
    {2, CommandId::OrientationRight, "Right view", "Visualize the right view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_right_crop.svg"},
    {2, CommandId::OrientationBottom, "Bottom view", "Visualize the bottom view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_bottom_crop.svg"},
    {2, CommandId::OrientationFront, "Front view", "Visualize the front view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_front_crop.svg"},
    {2, CommandId::OrientationBack, "Back view", "Visualize the back view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_back_crop.svg"},
    {2, CommandId::OrientationIso1, "ISO1 view", "Visualize the ISO1 view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_iso1_crop.svg"},
    {2, CommandId::OrientationIso2, "ISO2 view", "Visualize the ISO2 view of the model",
     "/vmx/resources/icons/vmx_viewer_orientation_iso2_crop.svg"},
    {3, CommandId::SectionCmd, "Section", "Activate the Section command using the current settings",
     "/resources/icons/vmx_viewer_icon_section.svg"},
    {3, CommandId::SectionNo, "No Section", "Remove the section plane",
     "/vmx/resources/icons/vmx_viewer_section_no_crop.svg"},
    {3, CommandId::SectionX, "X-Plane", "Section plane on X direction",
     "/vmx/resources/icons/vmx_viewer_section_x_crop.svg"},
    {3, CommandId::SectionY, "Y-Plane", "Section plane on Y direction",
     "/vmx/resources/icons/vmx_viewer_section_y_crop.svg"},
    {3, CommandId::SectionZ, "Z-Plane", "Section plane on Z direction",
     "/vmx/resources/icons/vmx_viewer_section_z_crop.svg"},
    {4, CommandId::ExplodeCmd, "Explode", "Activate the Explode command",
     "/resources/icons/vmx_viewer_icon_explode.svg"},
    {5, CommandId::MaterialsCmd, "Materials", "Activate the Materials command",
     "/resources/icons/vmx_viewer_icon_materials.svg"},
    {6, CommandId::MassProperties, "Mass Properties", "Compute the mass properties of the selected model",
     "/resources/icons/vmx_viewer_icon_massprop.svg"},
  };
  constexpr std::size_t kCommandCount = sizeof(kCommands) / sizeof(kCommands[0]);

  // Every row names a category that exists, and the rows come in category
  // order: the tree is built in one pass.
  constexpr bool commandsAreGrouped()
  {
    for (std::size_t i = 0; i < kCommandCount; ++i)
    {
      if (kCommands[i].category >= kCommandCategoryCount
          || (i > 0 && kCommands[i].category < kCommands[i - 1].category))
        return false;
    }
    return true;
  }
  static_assert(commandsAreGrouped(), "command rows out of category order");
} // namespace vmxkl
