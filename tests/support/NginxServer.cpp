/*
 * Writes an nginx configuration into a temporary folder, launches nginx on it as a child process
 * and treats the server as up once a TCP connection to its port succeeds. The constructor repeats
 * this with a new port when an attempt fails, and stop() cleans up after a failed attempt as well
 * as at the end. Requests are observed through the access log file, which is read afresh on each
 * call.
 */
#include "support/NginxServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/foundation/FileIO.h"

namespace mirelo::testing {
namespace {

using namespace std::chrono_literals;

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port the system had free a moment ago.
int freePort() {
    // Binding to port 0 lets the kernel choose, and getsockname tells which port it chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("NginxServer: no socket");
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("NginxServer: no free port");
    }
    ::close(fd);
    // The socket is closed by now so that nginx can bind the port; another process may take it
    // first, which is why the constructor makes several attempts.
    return ntohs(address.sin_port);
}

// Only tests whether a TCP connection opens; no request is sent and no TLS handshake is made.
bool accepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address = loopback(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

}  // namespace

bool NginxServer::installed() { return ::access(executable, X_OK) == 0; }

NginxServer::NginxServer(std::filesystem::path root) : NginxServer(std::move(root), Options{}) {}

NginxServer::NginxServer(std::filesystem::path root, Options options)
    : root_(std::move(root)), options_(std::move(options)) {
    if (!installed()) throw std::runtime_error("NginxServer: /usr/sbin/nginx is missing (run scripts/bootstrap)");
    // Each attempt asks for a new port, so losing one to another process does not fail the test.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (tryStart(freePort())) return;
    }
    std::string log;
    // The log may not exist if nginx never ran; failing to read it must not replace the error
    // thrown below.
    try {
        log = platform::foundation::FileIO::read(folder_ / "error.log");
    } catch (...) {
    }
    throw std::runtime_error("NginxServer: nginx did not start: " + log);
}

NginxServer::~NginxServer() { stop(); }

bool NginxServer::tryStart(int port) {
    const std::filesystem::path base = folder_.path();
    // One folder for each temporary path the configuration names, so nginx does not fall back on
    // its built-in locations.
    for (const char* sub : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        std::filesystem::create_directories(base / sub);
    std::ostringstream config;
    // With no daemon and no master process, the launched child is itself the server, so
    // terminating it ends the serving. In the log format, escape=none keeps header values as they
    // were sent, such as the quotes around an ETag, and leaves an absent header empty instead of
    // writing a hyphen.
    config << "daemon off;\n"
           << "master_process off;\n"
           << "worker_processes 1;\n"
           << "pid " << (base / "nginx.pid").string() << ";\n"
           << "error_log " << (base / "error.log").string() << " warn;\n"
           << "events { worker_connections 64; }\n"
           << "http {\n"
           << "  log_format probe escape=none '$request_method $request_uri $status range=$http_range "
              "if-range=$http_if_range "
              "auth=$http_authorization';\n"
           << "  access_log " << (base / "access.log").string() << " probe;\n"
           << "  client_body_temp_path " << (base / "client_body").string() << ";\n"
           << "  proxy_temp_path " << (base / "proxy").string() << ";\n"
           << "  fastcgi_temp_path " << (base / "fastcgi").string() << ";\n"
           << "  uwsgi_temp_path " << (base / "uwsgi").string() << ";\n"
           << "  scgi_temp_path " << (base / "scgi").string() << ";\n"
           << "  types { text/html html; application/json json; }\n"
           << "  default_type application/octet-stream;\n"
           << "  server {\n"
           << "    listen 127.0.0.1:" << port << (options_.certificate ? " ssl" : "") << ";\n"
           << "    root " << root_.string() << ";\n";
    if (options_.certificate) {
        // Without a separate key, the certificate file is named for both, so it has to hold the
        // key as well.
        config << "    ssl_certificate " << options_.certificate->string() << ";\n"
               << "    ssl_certificate_key " << (options_.key ? *options_.key : *options_.certificate).string() << ";\n";
    }
    config << options_.serverDirectives << "\n"
           << "  }\n"
           << "}\n";
    platform::foundation::FileIO::write(base / "nginx.conf", config.str());

    platform::foundation::ChildProcess::Launch launch;
    launch.executable = executable;
    // The -e option covers messages nginx logs before it has read the error_log line of its
    // configuration.
    launch.arguments = {"-p", base.string() + "/",          "-c", (base / "nginx.conf").string(),
                        "-e", (base / "error.log").string()};
    process_ = platform::foundation::ChildProcess::launch(std::move(launch),
                                                          [](platform::foundation::ChildProcess::Outcome) {});
    // Up to 500 tries 10 ms apart, so about five seconds for an attempt.
    for (int i = 0; i < 500; ++i) {
        if (accepts(port)) {
            port_ = port;
            return true;
        }
        if (!process_->isRunning()) break;  // the port was taken after all, or the configuration failed
        std::this_thread::sleep_for(10ms);
    }
    // Clears process_ so that the next attempt starts with no child left from this one.
    stop();
    return false;
}

void NginxServer::stop() {
    if (!process_) return;
    process_->terminate();
    // Waits up to about five seconds for the exit, since the temporary folder is removed after the
    // destructor's stop().
    for (int i = 0; i < 500 && process_->isRunning(); ++i) std::this_thread::sleep_for(10ms);
    process_.reset();
}

std::vector<std::string> NginxServer::accessLog() const {
    std::vector<std::string> lines;
    // A log that does not exist yet reads as no lines.
    std::ifstream in(folder_ / "access.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> NginxServer::accessLogHolding(std::size_t lines) const {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        auto log = accessLog();
        // The log is read before the deadline is checked, so at least one reading is returned even
        // when time has run out.
        if (log.size() >= lines || std::chrono::steady_clock::now() >= deadline) return log;
        std::this_thread::sleep_for(5ms);
    }
}

}  // namespace mirelo::testing
