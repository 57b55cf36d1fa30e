#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace aurivox::testing {

// The file side of a scripted hub: "/Orvella/repo/resolve/main/<path>" serves the files put
// in it with their ETag, honouring Range and If-Range itself (the server library's own range
// handling is switched off, so a handler can answer a range request with a whole 200 body).
// A path can also get a handler of its own. Every request is recorded.
class ScriptedFileHub {
public:
    struct File {
        File() = default;
        File(std::string body, std::string etag = "\"v1\"", std::string lastModified = "",
             std::string contentType = "application/octet-stream")
            : body(std::move(body)),
              etag(std::move(etag)),
              lastModified(std::move(lastModified)),
              contentType(std::move(contentType)) {}

        std::string body;
        std::string etag = "\"v1\"";
        std::string lastModified;
        std::string contentType = "application/octet-stream";
    };
    struct Seen {
        std::string target;  // as sent, percent-encoding included
        std::string range;
        std::string ifRange;
        std::string authorization;
    };
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    static constexpr const char* prefix = "/Orvella/repo/resolve/main/";

    explicit ScriptedFileHub(mirelo::testing::LoopbackServer& server) : server_(server) {
        server.server().set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            const_cast<httplib::Request&>(request).ranges.clear();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.server().Get(
            R"(/Orvella/repo/resolve/main/(.*))",
            [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); });
    }

    // The handlers use the hub: held ones are let go and the server stops, its handlers done,
    // before the hub goes.
    ~ScriptedFileHub() {
        released = true;
        server_.stop();
    }

    void put(const std::string& path, File file) {
        std::lock_guard lock(mutex_);
        files_[path] = std::move(file);
    }
    void on(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_[path] = std::move(handler);
    }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

    // The standard answer for a file: a 206 slice when the range applies, else the whole file.
    static void serve(const File& file, const httplib::Request& request, httplib::Response& response) {
        if (!file.etag.empty()) response.set_header("ETag", file.etag);
        if (!file.lastModified.empty()) response.set_header("Last-Modified", file.lastModified);
        const std::string range = request.get_header_value("Range");
        const std::string ifRange = request.get_header_value("If-Range");
        const bool rangeApplies =
            range.starts_with("bytes=") &&
            (ifRange.empty() || ifRange == file.etag || (!file.lastModified.empty() && ifRange == file.lastModified));
        if (!rangeApplies) {
            response.status = 200;
            response.set_content(file.body, file.contentType);
            return;
        }
        const size_t start = std::stoul(range.substr(6));
        if (start >= file.body.size()) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(file.body.size()));
            response.set_content("", "text/plain");
            return;
        }
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                 std::to_string(file.body.size() - 1) + "/" +
                                                 std::to_string(file.body.size()));
        response.set_content(file.body.substr(start), file.contentType);
    }

    std::atomic<bool> released{false};

private:
    void handle(const httplib::Request& request, httplib::Response& response) {
        const std::string path = request.matches[1];
        Handler handler;
        File file;
        bool known = false;
        {
            std::lock_guard lock(mutex_);
            seen_.push_back({request.target, request.get_header_value("Range"), request.get_header_value("If-Range"),
                             request.get_header_value("Authorization")});
            if (auto found = handlers_.find(path); found != handlers_.end()) handler = found->second;
            if (auto found = files_.find(path); found != files_.end()) {
                file = found->second;
                known = true;
            }
        }
        if (handler) return handler(request, response);
        if (!known) {
            response.status = 404;
            response.set_content("Entry not found", "text/plain");
            return;
        }
        serve(file, request, response);
    }

    mirelo::testing::LoopbackServer& server_;
    std::mutex mutex_;
    std::map<std::string, File> files_;
    std::map<std::string, Handler> handlers_;
    std::vector<Seen> seen_;
};

// A body of `size` bytes that differs from byte to byte.
inline std::string patternBody(size_t size, char salt = 'a') {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<char>('a' + (i * 7 + static_cast<size_t>(salt)) % 26);
    return out;
}

}  // namespace aurivox::testing
