#ifndef VMX_NAVIGATION_KINELIBIMAGE_H
#define VMX_NAVIGATION_KINELIBIMAGE_H
// Image of a command for the navigation library: the 48-byte wire record
// followed by the texts it points at.

#include "kinelib/KinelibWire.h"

#include <list>
#include <string>

namespace Vmr
{

  class KinelibImage : public siImage_s
  {
  public:
    enum Type : uint32_t
    {
      FromFileType = 1
    };

    static KinelibImage FromFile(const std::string& path, uint32_t index, const std::string& commandId);

    KinelibImage(const KinelibImage& other);
    KinelibImage(KinelibImage&& other) noexcept;
    KinelibImage& operator=(const KinelibImage& other);
    KinelibImage& operator=(KinelibImage&& other) noexcept;
    ~KinelibImage() = default;

    const std::string& Path() const { return m_path; }
    const std::string& CommandId() const { return m_commandId; }

  private:
    KinelibImage();
    void repoint();

    std::string m_commandId;
    std::string m_path;
  };

  // A list never moves its elements: the records stay where the library was
  // told they are while the list grows.
  using KinelibImageList = std::list<KinelibImage>;

  // Appends one image per exported command, in the command table's order,
  // with paths under `baseFolder` (no trailing slash).
  bool buildCommandImages(KinelibImageList& list, const std::string& baseFolder);

} // namespace Vmr

#endif
