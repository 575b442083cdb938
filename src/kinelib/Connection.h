#ifndef VMX_KINELIB_CONNECTION_H
#define VMX_KINELIB_CONNECTION_H
// One connection of an application: its accessor table, the values it wrote
// and the thread on which the module calls its accessors.

#include "kinelib/KinelibWire.h"
#include "kinelib/Motion.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vmxkl
{

  // A value written by the application, deep-copied: its pointers lead into
  // storage of its own, so the caller may free what it passed at once.
  struct KeptValue
  {
    KinelibValue value{};
    std::string text;
    std::vector<siActionNodeEx_s> nodes;
    std::vector<siImage_s> images;
    std::deque<std::string> texts; // stable addresses for ids, labels, paths
  };

  class Connection
  {
  public:
    // Validates nothing: KlCreate did.
    Connection(const std::string& profile, const KinelibAccessor* accessors, uint32_t count);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Stops and joins the thread: no accessor call after it returns (unless
    // called from that thread itself, which then ends after the current task).
    void stop();
    bool onOwnThread();

    int32_t read(const char* name, KinelibValue* value);
    int32_t write(const char* name, const KinelibValue* value);
    int32_t typeOf(const char* name, int32_t* type);

    // Runs the accessor on the connection's thread and waits for its result.
    int32_t callOnThread(const std::string& name, bool put, KinelibValue* value);
    void motion(const int32_t* axes, uint32_t periodMs);
    void button(int32_t number, bool press);
    uint64_t count(const std::string& name, int32_t kind);
    void waitIdle();

  private:
    struct Accessor
    {
      std::string name;
      KinelibAccessorFn get = nullptr;
      KinelibAccessorFn put = nullptr;
      uint64_t param = 0;
    };

    void run();
    void post(std::function<void()> task);
    bool motionDue(std::chrono::steady_clock::time_point now) const;
    // Accessor calls; never made holding m_mutex.
    int32_t call(const std::string& name, bool put, KinelibValue& value);
    void applyMotion(const MotionInput& input);
    void endMotion();
    bool treeHasCommand(const std::string& id);

    std::string m_profile;
    std::vector<Accessor> m_accessors;

    std::mutex m_mutex; // a leaf: held only to touch the members below
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    bool m_busy = false;
    std::map<std::string, std::unique_ptr<KeptValue>> m_kept;
    std::map<std::string, uint64_t> m_writes;
    std::map<std::string, uint64_t> m_reads;

    // Motion: summed until the application shows a new frame, since a camera
    // written before the previous one was drawn would replace it unseen.
    MotionInput m_pending;
    bool m_moving = false; // "motion" true was sent
    uint64_t m_frames = 0; // new "frame.time" values seen
    uint64_t m_framesAtWrite = 0;
    bool m_mustWaitFrame = false; // the last camera write was accepted
    std::chrono::steady_clock::time_point m_lastWrite;

    std::thread m_thread;
    std::thread::id m_threadId;
  };

} // namespace vmxkl

#endif
