#include "navigation/KinelibImage.h"

#include <cstring>
#include <utility>

namespace Vmr
{

  KinelibImage::KinelibImage() : siImage_s{}
  {
    size = sizeof(siImage_s);
    type = FromFileType;
    index = 0;
    std::memset(reserved, 0, sizeof(reserved));
    repoint();
  }

  KinelibImage KinelibImage::FromFile(const std::string& path, uint32_t index, const std::string& commandId)
  {
    KinelibImage image;
    image.m_path = path;
    image.m_commandId = commandId;
    image.index = index;
    image.repoint();
    return image;
  }

  KinelibImage::KinelibImage(const KinelibImage& other)
    : siImage_s(static_cast<const siImage_s&>(other)), m_commandId(other.m_commandId), m_path(other.m_path)
  {
    repoint();
  }

  KinelibImage::KinelibImage(KinelibImage&& other) noexcept
    : siImage_s(static_cast<const siImage_s&>(other)), m_commandId(std::move(other.m_commandId)),
      m_path(std::move(other.m_path))
  {
    repoint();
    other.repoint();
  }

  KinelibImage& KinelibImage::operator=(const KinelibImage& other)
  {
    static_cast<siImage_s&>(*this) = static_cast<const siImage_s&>(other);
    m_commandId = other.m_commandId;
    m_path = other.m_path;
    repoint();
    return *this;
  }

  KinelibImage& KinelibImage::operator=(KinelibImage&& other) noexcept
  {
    static_cast<siImage_s&>(*this) = static_cast<const siImage_s&>(other);
    m_commandId = std::move(other.m_commandId);
    m_path = std::move(other.m_path);
    repoint();
    other.repoint();
    return *this;
  }

  void KinelibImage::repoint()
  {
    // Short strings keep their characters inside the object: point anew after
    // every copy or move.
    id = m_commandId.c_str();
    path = m_path.c_str();
  }

  namespace
  {
    struct ImageRow
    {
      const char* commandId;
      const char* relativePath;
    };

    constexpr ImageRow kImages[] = {
      {"ID_MENU_OPEN", "/resources/icons/vmx_viewer_menu_open.svg"},
      {"ID_MENU_CLOSE", "/resources/icons/vmx_viewer_menu_close.svg"},
      {"ID_MENU_SCREENSHOT", "/resources/icons/vmx_viewer_menu_screenshot.svg"},
      {"ID_MENU_PRINT", "/resources/icons/vmx_viewer_menu_print.svg"},
      {"ID_MENU_MODEL_INFO", "/resources/icons/vmx_viewer_menu_modelinfo.svg"},
      {"ID_MENU_OPTIONS", "/resources/icons/vmx_viewer_menu_options.svg"},
      {"ID_MENU_ABOUT", "/resources/icons/vmx_viewer_menu_about.svg"},
      {"ID_MENU_QUIT", "/resources/icons/vmx_viewer_menu_quit.svg"},
      {"ID_STYLE_SHADED", "/vmx/resources/icons/vmx_viewer_style_shaded_crop.svg"},
      {"ID_STYLE_SHADED_EDGES", "/vmx/resources/icons/vmx_viewer_style_shaded-wf_crop.svg"},
      {"ID_STYLE_WIREFRAME", "/vmx/resources/icons/vmx_viewer_style_wireframe_crop.svg"},
      {"ID_STYLE_WIREFRAME_HIDDEN_LINES", "/vmx/resources/icons/vmx_viewer_style_wireframe-hl_crop.svg"},
      {"ID_ORIENTATION_TOP", "/vmx/resources/icons/vmx_viewer_orientation_top_crop.svg"},
      {"ID_ORIENTATION_LEFT", "/vmx/resources/icons/vmx_viewer_orientation_left_crop.svg"},
      {"ID_ORIENTATION_RIGHT", "/vmx/resources/icons/vmx_viewer_orientation_right_crop.svg"},
      {"ID_ORIENTATION_BOTTOM", "/vmx/resources/icons/vmx_viewer_orientation_bottom_crop.svg"},
      {"ID_ORIENTATION_FRONT", "/vmx/resources/icons/vmx_viewer_orientation_front_crop.svg"},
      {"ID_ORIENTATION_BACK", "/vmx/resources/icons/vmx_viewer_orientation_back_crop.svg"},
      {"ID_ORIENTATION_ISO1", "/vmx/resources/icons/vmx_viewer_orientation_iso1_crop.svg"},
      {"ID_ORIENTATION_ISO2", "/vmx/resources/icons/vmx_viewer_orientation_iso2_crop.svg"},
      {"ID_SECTION_CMD", "/resources/icons/vmx_viewer_icon_section.svg"},
      {"ID_SECTION_NO", "/vmx/resources/icons/vmx_viewer_section_no_crop.svg"},
      {"ID_SECTION_X", "/vmx/resources/icons/vmx_viewer_section_x_crop.svg"},
      {"ID_SECTION_Y", "/vmx/resources/icons/vmx_viewer_section_y_crop.svg"},
      {"ID_SECTION_Z", "/vmx/resources/icons/vmx_viewer_section_z_crop.svg"},
      {"ID_EXPLODE_CMD", "/resources/icons/vmx_viewer_icon_explode.svg"},
      {"ID_MATERIALS_CMD", "/resources/icons/vmx_viewer_icon_materials.svg"},
      {"ID_MASS_PROPERTIES", "/resources/icons/vmx_viewer_icon_massprop.svg"},
    };
  } // namespace

  bool buildCommandImages(KinelibImageList& list, const std::string& baseFolder)
  {
    for (const ImageRow& row : kImages)
      list.push_back(KinelibImage::FromFile(baseFolder + row.relativePath, 0, row.commandId));
    return true;
  }

} // namespace Vmr
