#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ChildProcess.h"
#include "support/TempDir.h"

namespace mirelo::testing {

// Debian's nginx serving a folder as static files (with its own ranges, ETags and
// Last-Modified) on 127.0.0.1 and a free port, for tests that need a real file server. It
// runs in the foreground as the current user with a configuration, pid file, logs and
// temporary folders of its own inside a temporary folder, so a system nginx (on port 80,
// say) neither matters nor is touched. The destructor stops it.
class NginxServer {
public:
    static constexpr const char* executable = "/usr/sbin/nginx";

    struct Options {
        // Serves https with this certificate and key (PEM files) instead of plain http.
        std::optional<std::filesystem::path> certificate;
        std::optional<std::filesystem::path> key;
        // More directives inside the server block ("location = /x { return 500; }").
        std::string serverDirectives;
    };

    // Starts serving `root`; throws std::runtime_error when nginx is missing or does not come up.
    explicit NginxServer(std::filesystem::path root);
    NginxServer(std::filesystem::path root, Options options);
    ~NginxServer();
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    static bool installed();

    int port() const { return port_; }
    std::string baseURL() const {
        return std::string(options_.certificate ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
    }

    // One line per finished request, in order: "<method> <uri> <status> range=<Range> if-range=<If-Range>
    // auth=<Authorization>" (empty for a header that was not sent).
    std::vector<std::string> accessLog() const;
    // The log once it holds at least `lines` lines, or as it stands after 30 s: nginx writes a
    // request's line when it has finished with the request, which can be just after its client
    // has read the whole answer.
    std::vector<std::string> accessLogHolding(std::size_t lines) const;

private:
    bool tryStart(int port);
    void stop();

    TempDir folder_;
    std::filesystem::path root_;
    Options options_;
    std::shared_ptr<platform::foundation::ChildProcess> process_;
    int port_ = 0;
};

}  // namespace mirelo::testing
