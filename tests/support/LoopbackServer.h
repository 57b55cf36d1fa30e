#pragma once

#include <httplib.h>

#include <string>
#include <thread>

namespace mirelo::testing {

// An HTTP server on 127.0.0.1 and a free port, serving from its own thread, for tests that
// stand in a model server, a model hub or an update host. Register handlers on server()
// before start(); the destructor stops it.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    httplib::Server& server() { return server_; }
    void start();  // binds, then serves in the background; returns once the server listens
    // The same on a given port (one a test reserved earlier); throws when it cannot be bound.
    void start(int port);
    void stop();

    int port() const { return port_; }
    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    void serve();

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

}  // namespace mirelo::testing
