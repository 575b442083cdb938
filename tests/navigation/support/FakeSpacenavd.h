#pragma once
// Plays the 3D-mouse daemon on a socket of its own: libspnav connects to the
// path in SPNAV_SOCKET. It never answers the protocol request, so the client
// falls back to the first protocol, whose events are eight int32 each:
// motion 0 x y z rx ry rz period; button 1 (press) or 2 (release), number.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace navtest
{

  class FakeSpacenavd
  {
  public:
    // Listens on a fresh path under the temporary folder.
    FakeSpacenavd();
    // Listens on `path`, a file in a folder that exists.
    explicit FakeSpacenavd(const std::string& path);
    ~FakeSpacenavd();
    FakeSpacenavd(const FakeSpacenavd&) = delete;
    FakeSpacenavd& operator=(const FakeSpacenavd&) = delete;

    const std::string& path() const { return m_path; }
    bool listening() const { return m_listen >= 0; }

    // True once a client connected and had time to give up waiting for the
    // protocol reply.
    bool waitForClient(int timeoutMs);
    bool sendMotion(int32_t x, int32_t y, int32_t z, int32_t rx, int32_t ry, int32_t rz, int32_t periodMs);
    bool sendButton(int32_t number, bool press);
    // Drops the client, as a dying daemon would.
    void dropClient();

  private:
    void listenOn(const std::string& path);
    bool send(const int32_t (&event)[8]);
    void serve();

    std::string m_dir;
    std::string m_path;
    int m_listen = -1;
    std::mutex m_mutex;
    int m_client = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
  };

} // namespace navtest
