#pragma once
// An HTTP server on 127.0.0.1 at a port the OS chooses, for tests: add routes to server(), then Start().
// Stops and joins when destroyed.

#include <chrono>
#include <httplib.h>
#include <string>
#include <thread>

namespace zk::testkit
{

class LoopbackServer
{
public:
    LoopbackServer() = default;
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer()
    {
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

    httplib::Server& server() { return server_; }
    // Binds and starts listening on a worker thread; returns once the server runs (or after 2 s).
    void Start()
    {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

protected:
    httplib::Server server_;

private:
    int port_ = 0;
    std::thread thread_;
};

} // namespace zk::testkit
