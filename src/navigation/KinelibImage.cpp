#include "navigation/KinelibImage.h"

#include "kinelib/KinelibCommands.h"

#include <cstring>
#include <utility>

namespace Vmr
{

  KinelibImage::KinelibImage()
  : siImage_s{}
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
  : siImage_s(static_cast<const siImage_s&>(other)),
    m_commandId(other.m_commandId),
    m_path(other.m_path)
  {
    repoint();
  }

  KinelibImage::KinelibImage(KinelibImage&& other) noexcept
  : siImage_s(static_cast<const siImage_s&>(other)),
    m_commandId(std::move(other.m_commandId)),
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

  bool buildCommandImages(KinelibImageList& list, const std::string& baseFolder)
  {
    for (const vmxkl::CommandRow& row : vmxkl::kCommands)
      list.push_back(KinelibImage::FromFile(baseFolder + row.image, 0, row.id));
    return true;
  }

} // namespace Vmr
