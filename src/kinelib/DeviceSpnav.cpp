#include "kinelib/Device.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

// Pulls Xlib (None, Bool, Status macros): nothing else includes it.
#include <spnav.h>

namespace vmxkl
{

  namespace
  {

    constexpr std::chrono::seconds kRetry(2);
    constexpr int kPollMs = 200;

    std::mutex g_mutex;
    std::condition_variable g_wake;
    // The device thread. The program can end without stopDevice() (Qt calls
    // exit() when the X connection breaks), and a std::thread destroyed while
    // it runs aborts the program: the library's end stops it first.
    struct DeviceThread
    {
      std::thread thread;
      ~DeviceThread();
    };
    DeviceThread g_thread;
    bool g_stop = false;

    bool stopping()
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      return g_stop;
    }

    // libspnav loses a little memory on every open that fails, and without a
    // daemon we retry all day: try only when its socket is there.
    bool daemonSocketExists()
    {
      const char* path = std::getenv("SPNAV_SOCKET");
      struct stat st;
      return stat(path != nullptr && path[0] != '\0' ? path : "/var/run/spnav.sock", &st) == 0 && S_ISSOCK(st.st_mode);
    }

    // Events until the daemon goes away or we are stopped.
    void serve()
    {
      while (!stopping())
      {
        const int fd = spnav_fd();
        if (fd < 0)
          return;
        pollfd p{fd, POLLIN, 0};
        const int n = poll(&p, 1, kPollMs);
        if (n < 0 && errno == EINTR)
          continue;
        if (n < 0)
          return;
        if (n == 0)
          continue;
        if ((p.revents & POLLIN) != 0)
        {
          char byte = 0;
          if (recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0)
            return; // the daemon closed the socket
        }
        else if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        {
          return;
        }
        spnav_event event;
        while (spnav_poll_event(&event) != 0)
        {
          if (event.type == SPNAV_EVENT_MOTION)
          {
            const int32_t axes[6] = {event.motion.x,  event.motion.y,  event.motion.z,
                                     event.motion.rx, event.motion.ry, event.motion.rz};
            deliverMotion(axes, event.motion.period);
          }
          else if (event.type == SPNAV_EVENT_BUTTON)
          {
            deliverButton(event.button.bnum, event.button.press != 0);
          }
        }
      }
    }

    void run()
    {
      // A daemon that dies mid-write would raise SIGPIPE and end the viewer.
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGPIPE);
      pthread_sigmask(SIG_BLOCK, &set, nullptr);
      while (!stopping())
      {
        if (daemonSocketExists() && spnav_open() != -1)
        {
          serve();
          spnav_close();
        }
        std::unique_lock<std::mutex> lock(g_mutex);
        g_wake.wait_for(lock, kRetry, [] { return g_stop; });
      }
    }

  } // namespace

  void startDevice()
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_thread.thread.joinable())
      return;
    g_stop = false;
    g_thread.thread = std::thread(run);
  }

  void stopDevice()
  {
    std::thread thread;
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      g_stop = true;
      thread.swap(g_thread.thread);
    }
    g_wake.notify_all();
    if (thread.joinable())
      thread.join();
  }

  namespace
  {
    DeviceThread::~DeviceThread() { stopDevice(); }
  } // namespace

} // namespace vmxkl
