#include "navigation/support/FakeSpacenavd.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace navtest
{

  FakeSpacenavd::FakeSpacenavd()
  {
    char dir[] = "/tmp/vmx-spnav-XXXXXX";
    if (mkdtemp(dir) == nullptr)
      return;
    m_dir = dir;
    listenOn(m_dir + "/spnav.sock");
  }

  FakeSpacenavd::FakeSpacenavd(const std::string& path) { listenOn(path); }

  void FakeSpacenavd::listenOn(const std::string& path)
  {
    m_path = path;
    m_listen = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, m_path.c_str(), sizeof(addr.sun_path) - 1);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0
        || listen(m_listen, 4) != 0)
    {
      if (m_listen >= 0)
        close(m_listen);
      m_listen = -1;
      return;
    }
    m_thread = std::thread([this] { serve(); });
  }

  FakeSpacenavd::~FakeSpacenavd()
  {
    m_stop = true;
    if (m_thread.joinable())
      m_thread.join();
    dropClient();
    if (m_listen >= 0)
      close(m_listen);
    if (!m_path.empty())
      unlink(m_path.c_str());
    if (!m_dir.empty())
      rmdir(m_dir.c_str());
  }

  void FakeSpacenavd::serve()
  {
    // Accepts clients and swallows what they send (the protocol request).
    while (!m_stop)
    {
      int client = -1;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = m_client;
      }
      pollfd fds[2] = {{m_listen, POLLIN, 0}, {client, POLLIN, 0}};
      const int n = poll(fds, client >= 0 ? 2 : 1, 50);
      if (n <= 0)
        continue;
      if ((fds[0].revents & POLLIN) != 0)
      {
        const int accepted = accept(m_listen, nullptr, nullptr);
        if (accepted >= 0)
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          if (m_client >= 0)
            close(m_client);
          m_client = accepted;
        }
      }
      if (client >= 0 && (fds[1].revents & (POLLIN | POLLHUP)) != 0)
      {
        char buffer[256];
        const ssize_t got = recv(client, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (got == 0)
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          if (m_client == client)
          {
            close(m_client);
            m_client = -1;
          }
        }
      }
    }
  }

  bool FakeSpacenavd::waitForClient(int timeoutMs)
  {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_client >= 0)
          break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_client < 0)
        return false;
    }
    // The client waits 300 ms for a protocol reply that never comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    return true;
  }

  bool FakeSpacenavd::send(const int32_t (&event)[8])
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client < 0)
      return false;
    return ::send(m_client, event, sizeof(event), MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof(event));
  }

  bool FakeSpacenavd::sendMotion(int32_t x, int32_t y, int32_t z, int32_t rx, int32_t ry, int32_t rz, int32_t periodMs)
  {
    const int32_t event[8] = {0, x, y, z, rx, ry, rz, periodMs};
    return send(event);
  }

  bool FakeSpacenavd::sendButton(int32_t number, bool press)
  {
    const int32_t event[8] = {press ? 1 : 2, number, 0, 0, 0, 0, 0, 0};
    return send(event);
  }

  void FakeSpacenavd::dropClient()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_client >= 0)
      close(m_client);
    m_client = -1;
  }

} // namespace navtest
