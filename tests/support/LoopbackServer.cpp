/*
 * Binds on the calling thread and listens on another, so a failed bind throws to the caller and
 * the port is known before serving starts.
 */
#include "support/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace mirelo::testing {

LoopbackServer::LoopbackServer() = default;

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("LoopbackServer: could not bind 127.0.0.1");
    serve();
}

void LoopbackServer::start(int port) {
    if (!server_.bind_to_port("127.0.0.1", port)) throw std::runtime_error("LoopbackServer: could not bind the port");
    port_ = port;
    serve();
}

void LoopbackServer::serve() {
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void LoopbackServer::stop() {
    // Without a running thread there is nothing to stop, which lets the destructor follow an
    // explicit stop().
    if (!thread_.joinable()) return;
    server_.stop();
    thread_.join();
}

}  // namespace mirelo::testing
