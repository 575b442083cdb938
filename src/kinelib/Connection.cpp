#include "kinelib/Connection.h"

#include <cstring>
#include <future>
#include <set>

#include "kinelib/KinelibDriver.h"

namespace vmxkl
{

  namespace
  {

    constexpr int32_t kOk = 0;
    const int32_t kErrInvalid = kinelib::kinelibResult(kinelib::kInvalidArgument);
    const int32_t kErrNoProperty = kinelib::kinelibResult(kinelib::kNoProperty);
    const int32_t kErrNoFunction = kinelib::kinelibResult(kinelib::kInvalidFunction);
    const int32_t kErrBuffer = kinelib::kinelibResult(kinelib::kBufferTooSmall);

    constexpr uint64_t kMaxText = 16u << 20;
    constexpr size_t kMaxNodes = 100000;
    constexpr uint64_t kMaxImages = 100000;
    // A camera write normally waits for the next frame; an application that
    // stopped drawing must not freeze the motion for ever.
    constexpr std::chrono::milliseconds kFrameWait(1000);

    // What an application may write.
    const std::set<std::string>& writable()
    {
      static const std::set<std::string> names = {"frame.time", "frame.timingSource", "commands.tree",
                                                  "images",     "commands.activeSet", "pivot.position",
                                                  "pivot.user", "model.extents",      "views.front"};
      return names;
    }

    const char* keepText(KeptValue& kept, const char* text)
    {
      if (text == nullptr)
        return nullptr;
      kept.texts.emplace_back(text);
      return kept.texts.back().c_str();
    }

    int32_t copyTree(const siActionNodeEx_s* root, KeptValue& kept)
    {
      // Iterative, with every node seen once: a cycle or a shared node is bad
      // input, not a reason to loop or recurse for ever.
      std::vector<const siActionNodeEx_s*> order;
      std::map<const siActionNodeEx_s*, size_t> index;
      std::vector<const siActionNodeEx_s*> stack;
      stack.push_back(root);
      while (!stack.empty())
      {
        const siActionNodeEx_s* node = stack.back();
        stack.pop_back();
        if (node == nullptr)
          continue;
        if (index.count(node) != 0 || order.size() >= kMaxNodes)
          return kErrInvalid;
        if (node->size != sizeof(siActionNodeEx_s) || node->type > 2)
          return kErrInvalid;
        index.emplace(node, order.size());
        order.push_back(node);
        stack.push_back(node->next);
        stack.push_back(node->children);
      }
      kept.nodes.resize(order.size());
      for (size_t i = 0; i < order.size(); ++i)
      {
        const siActionNodeEx_s& src = *order[i];
        siActionNodeEx_s& dst = kept.nodes[i];
        dst.size = src.size;
        dst.type = src.type;
        dst.next = src.next != nullptr ? &kept.nodes[index.at(src.next)] : nullptr;
        dst.children = src.children != nullptr ? &kept.nodes[index.at(src.children)] : nullptr;
        dst.id = keepText(kept, src.id);
        dst.label = keepText(kept, src.label);
        dst.description = keepText(kept, src.description);
      }
      kept.value.nodes = kept.nodes.empty() ? nullptr : kept.nodes.data();
      return kOk;
    }

    int32_t copyImages(const KinelibImages& in, KeptValue& kept)
    {
      if (in.count > kMaxImages || (in.p == nullptr && in.count != 0))
        return kErrInvalid;
      kept.images.resize(static_cast<size_t>(in.count));
      for (size_t i = 0; i < kept.images.size(); ++i)
      {
        const siImage_s& src = in.p[i];
        if (src.size != sizeof(siImage_s))
          return kErrInvalid;
        siImage_s& dst = kept.images[i];
        dst = src;
        dst.id = keepText(kept, src.id);
        dst.path = keepText(kept, src.path);
      }
      kept.value.images.p = kept.images.empty() ? nullptr : kept.images.data();
      kept.value.images.count = kept.images.size();
      return kOk;
    }

    int32_t copyValue(const KinelibValue& in, KeptValue& kept)
    {
      kept.value = in;
      switch (in.type)
      {
      case string_type:
      case cstr_type:
      {
        uint64_t length = in.string.length;
        if (in.type == cstr_type && length > 0)
          --length;
        if (length > kMaxText)
          return kErrInvalid;
        if (in.string.p != nullptr)
          kept.text.assign(in.string.p, static_cast<size_t>(length));
        kept.value.string.p = &kept.text[0];
        kept.value.string.length = kept.text.size() + (in.type == cstr_type ? 1 : 0);
        return kOk;
      }
      case actionnode_type:
        return copyTree(in.nodes, kept);
      case imagearray_type:
        return copyImages(in.images, kept);
      case bool_type:
      case long_type:
      case float_type:
      case double_type:
      case point_type:
      case vector_type:
      case matrix_type:
      case plane_type:
      case box_type:
      case frustum_type:
        return kOk;
      default:
        return kErrInvalid;
      }
    }

  } // namespace

  Connection::Connection(const std::string& profile, const KinelibAccessor* accessors, uint32_t count)
  : m_profile(profile)
  {
    for (uint32_t i = 0; i < count; ++i)
    {
      Accessor a;
      a.name = accessors[i].name;
      a.get = accessors[i].get;
      a.put = accessors[i].put;
      a.param = accessors[i].param;
      m_accessors.push_back(a);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_thread = std::thread([this] { run(); });
    m_threadId = m_thread.get_id();
  }

  Connection::~Connection() { stop(); }

  void Connection::stop()
  {
    std::thread::id id;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
      id = m_threadId;
    }
    m_wake.notify_all();
    m_idle.notify_all();
    if (!m_thread.joinable())
      return;
    if (std::this_thread::get_id() == id)
      m_thread.detach(); // closed from an accessor: the loop ends after it
    else
      m_thread.join();
  }

  bool Connection::onOwnThread()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::this_thread::get_id() == m_threadId;
  }

  void Connection::post(std::function<void()> task)
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stop)
        return;
      m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
  }

  bool Connection::motionDue(std::chrono::steady_clock::time_point now) const
  {
    return !m_pending.empty() && (!m_mustWaitFrame || m_frames != m_framesAtWrite || now - m_lastWrite >= kFrameWait);
  }

  void Connection::run()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
      if (!m_tasks.empty())
      {
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        task();
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        continue;
      }
      if (motionDue(std::chrono::steady_clock::now()))
      {
        const MotionInput input = m_pending;
        m_pending = MotionInput();
        m_framesAtWrite = m_frames;
        m_busy = true;
        lock.unlock();
        applyMotion(input);
        lock.lock();
        m_busy = false;
        m_idle.notify_all();
        continue;
      }
      if (!m_pending.empty())
        m_wake.wait_until(lock, m_lastWrite + kFrameWait);
      else
        m_wake.wait(lock);
    }
    // Tasks left behind are dropped: their waiters see a broken promise.
    m_tasks.clear();
    m_idle.notify_all();
  }

  int32_t Connection::call(const std::string& name, bool put, KinelibValue& value)
  {
    for (const Accessor& a : m_accessors)
    {
      if (a.name != name)
        continue;
      const KinelibAccessorFn fn = put ? a.put : a.get;
      if (fn == nullptr)
        return kErrNoFunction;
      return fn(a.param, nullptr, &value);
    }
    return kErrNoProperty;
  }

  int32_t Connection::callOnThread(const std::string& name, bool put, KinelibValue* value)
  {
    if (value == nullptr)
      return kErrNoProperty;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (std::this_thread::get_id() == m_threadId)
        return call(name, put, *value);
    }
    auto promise = std::make_shared<std::promise<int32_t>>();
    std::future<int32_t> result = promise->get_future();
    post([this, promise, name, put, value] { promise->set_value(call(name, put, *value)); });
    try
    {
      return result.get();
    }
    catch (const std::future_error&)
    {
      return kErrNoFunction; // closed before the call ran
    }
  }

  void Connection::applyMotion(const MotionInput& input)
  {
    if (!m_moving)
    {
      KinelibValue on{};
      on.type = bool_type;
      on.l = 1;
      call("motion", true, on);
      on = KinelibValue{};
      on.type = bool_type;
      on.l = 1;
      call("pivot.visible", true, on);
      m_moving = true;
    }
    KinelibValue camera{}, pivot{}, extents{};
    camera.type = unset_type;
    pivot.type = unset_type;
    extents.type = unset_type;
    int32_t result = call("view.affine", false, camera);
    if (result == kOk)
      result = call("pivot.position", false, pivot);
    if (result == kOk)
      result = call("view.extents", false, extents);
    if (result == kOk && (camera.type != matrix_type || pivot.type != point_type || extents.type != box_type))
      result = kErrInvalid;
    if (result == kOk)
    {
      KinelibValue next{};
      next.type = matrix_type;
      next.matrix = moveCamera(camera.matrix, pivot.point, extents.box.max.x - extents.box.min.x, input);
      result = call("view.affine", true, next);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only an accepted write makes a frame worth waiting for.
    m_mustWaitFrame = result == kOk;
    m_lastWrite = std::chrono::steady_clock::now();
  }

  void Connection::endMotion()
  {
    if (!m_moving)
      return;
    KinelibValue off{};
    off.type = bool_type;
    call("motion", true, off);
    off = KinelibValue{};
    off.type = bool_type;
    call("pivot.visible", true, off);
    m_moving = false;
  }

  void Connection::motion(const int32_t* axes, uint32_t periodMs)
  {
    bool still = true;
    for (int i = 0; i < 6; ++i)
      still = still && axes[i] == 0;
    if (still)
    {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = MotionInput();
      }
      post([this] { endMotion(); });
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_pending.add(axes, (periodMs != 0 ? periodMs : 16u) / 1000.0);
    }
    m_wake.notify_all();
  }

  bool Connection::treeHasCommand(const std::string& id)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_kept.find("commands.tree");
    if (it == m_kept.end())
      return false;
    for (const siActionNodeEx_s& node : it->second->nodes)
      if (node.type == 2 && node.id != nullptr && id == node.id)
        return true;
    return false;
  }

  void Connection::button(int32_t number, bool press)
  {
    if (!press || number < 0 || number >= kButtonCount)
      return;
    const std::string id = kButtonCommands[number];
    post(
      [this, id]
      {
        if (!treeHasCommand(id))
          return;
        std::string text = id;
        KinelibValue value{};
        value.type = string_type;
        value.string.p = &text[0];
        value.string.length = text.size();
        call("commands.activeCommand", true, value);
      });
  }

  uint64_t Connection::count(const std::string& name, int32_t kind)
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto& counts = kind == 0 ? m_writes : m_reads;
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
  }

  void Connection::waitIdle()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this]
                { return m_stop || (m_tasks.empty() && !m_busy && !motionDue(std::chrono::steady_clock::now())); });
  }

  int32_t Connection::write(const char* name, const KinelibValue* value)
  {
    if (name == nullptr || value == nullptr || writable().count(name) == 0)
      return kErrNoProperty;
    auto kept = std::make_unique<KeptValue>();
    const int32_t result = copyValue(*value, *kept);
    if (result != kOk)
      return result;
    bool newFrame = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      ++m_writes[name];
      std::unique_ptr<KeptValue>& slot = m_kept[name];
      if (std::strcmp(name, "frame.time") == 0)
      {
        newFrame = !slot || slot->value.type != kept->value.type || slot->value.d != kept->value.d;
        if (newFrame)
          ++m_frames;
      }
      slot = std::move(kept);
    }
    if (newFrame)
      m_wake.notify_all();
    return kOk;
  }

  int32_t Connection::read(const char* name, KinelibValue* value)
  {
    if (name == nullptr || value == nullptr)
      return kErrNoProperty;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_kept.find(name);
    if (it == m_kept.end())
      return kErrNoProperty;
    ++m_reads[name];
    const KinelibValue& kept = it->second->value;
    if (kept.type != string_type && kept.type != cstr_type)
    {
      *value = kept;
      return kOk;
    }
    // Texts go into the caller's buffer; a short one learns the length needed.
    const std::string& text = it->second->text;
    if (value->type != string_type && value->type != cstr_type)
      return kErrInvalid;
    const uint64_t needed = text.size() + (value->type == cstr_type ? 1 : 0);
    if (value->string.p == nullptr || value->string.length < needed)
    {
      if (needed == 0)
      {
        value->string.length = 0;
        return kOk;
      }
      value->string.length = needed;
      return kErrBuffer;
    }
    std::memcpy(value->string.p, text.data(), text.size());
    if (value->type == cstr_type)
      value->string.p[text.size()] = '\0';
    value->string.length = needed;
    return kOk;
  }

  int32_t Connection::typeOf(const char* name, int32_t* type)
  {
    if (name == nullptr || type == nullptr)
      return kErrNoProperty;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_kept.find(name);
    if (it == m_kept.end())
      return kErrNoProperty;
    *type = it->second->value.type;
    return kOk;
  }

} // namespace vmxkl
