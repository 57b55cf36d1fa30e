#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "aurivox/shared/download/ScriptedFileHub.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/Json.h"
#include "support/LoopbackServer.h"

namespace aurivox::testing {

// A scripted model hub holding whole repositories: "/api/models/<repo>/tree/<revision>[/<folder>]"
// lists a folder's files (with sizes) and sub-folders, and "/<repo>/resolve/<revision>/<path>"
// serves a file (honouring Range and If-Range). Repositories are keyed by their remote path
// ("Orvella/speaker-diarization-coreml"). Every request is recorded; file requests can be
// delayed and counted while in flight, and a path can be made to answer a status at once instead.
class SyntheticHub {
public:
    using File = ScriptedFileHub::File;

    explicit SyntheticHub(mirelo::testing::LoopbackServer& server) : server_(server) {
        server.server().set_pre_routing_handler([](const httplib::Request& request, httplib::Response&) {
            const_cast<httplib::Request&>(request).ranges.clear();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.server().Get(R"(/api/models/([^/]+/[^/]+)/tree/([^/]+)(/(.*))?)",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                list(request.matches[1], request.matches[2], request.matches[4], response);
                            });
        server.server().Get(R"(/([^/]+/[^/]+)/resolve/([^/]+)/(.*))",
                            [this](const httplib::Request& request, httplib::Response& response) {
                                serveFile(request, response);
                            });
    }

    // The handlers use the hub, so the server stops, its handlers done, before the hub goes.
    ~SyntheticHub() {
        holdFilesUntilInFlight(0);
        flightChanged_.notify_all();
        server_.stop();
    }

    void put(const std::string& repo, const std::string& revision, const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        files_[repo + "@" + revision][path] = File(std::move(body));
    }
    // Every file below `source` (a model bundle folder) as `<path>/<relative name>`.
    void putFolder(const std::string& repo, const std::string& revision, const std::string& path,
                   const std::filesystem::path& source) {
        for (const auto& item : std::filesystem::recursive_directory_iterator(source)) {
            if (!item.is_regular_file()) continue;
            put(repo, revision, path + "/" + item.path().lexically_relative(source).generic_string(),
                platform::foundation::FileIO::read(item.path()));
        }
    }
    void remove(const std::string& repo, const std::string& revision, const std::string& path) {
        std::lock_guard lock(mutex_);
        files_[repo + "@" + revision].erase(path);
    }
    // The size the listing gives for a file, in place of its real one (-2: no size at all).
    void listSize(const std::string& repo, const std::string& revision, const std::string& path, long long size) {
        std::lock_guard lock(mutex_);
        listedSizes_[repo + "@" + revision + ":" + path] = size;
    }
    // A raw entry added to the listing of `folder` ("" for the root).
    void listExtra(const std::string& repo, const std::string& revision, const std::string& folder,
                   platform::foundation::Json entry) {
        std::lock_guard lock(mutex_);
        extra_[repo + "@" + revision + ":" + folder].push_back(std::move(entry));
    }
    // File requests for `path` (any repository) answer `status` with a short text body.
    void failWith(const std::string& path, int status) {
        std::lock_guard lock(mutex_);
        failures_[path] = status;
    }
    void onFile(std::function<void(const std::string& path)> hook) {
        std::lock_guard lock(mutex_);
        hook_ = std::move(hook);
    }
    void delayFiles(std::chrono::milliseconds delay) { delay_ = delay; }
    // Each file is held until `count` files are in flight at once (or ten seconds pass), so a
    // test of how many a download fetches side by side does not hang on how soon the machine
    // gets round to the later ones; 0 holds none.
    void holdFilesUntilInFlight(int count) {
        std::lock_guard lock(flightMutex_);
        holdUntil_ = count;
    }

    std::vector<std::string> fileRequests() {
        std::lock_guard lock(mutex_);
        return fileRequests_;
    }
    std::vector<std::string> listings() {
        std::lock_guard lock(mutex_);
        return listings_;
    }
    std::vector<std::string> ranges() {
        std::lock_guard lock(mutex_);
        return ranges_;
    }
    int requests() {
        std::lock_guard lock(mutex_);
        return static_cast<int>(fileRequests_.size() + listings_.size());
    }
    int maxFilesInFlight() const { return maxInFlight_; }
    // Forgets the requests seen so far and the most files seen in flight.
    void resetCounts() {
        std::lock_guard lock(mutex_);
        fileRequests_.clear();
        listings_.clear();
        ranges_.clear();
        maxInFlight_ = 0;
    }

private:
    void list(const std::string& repo, const std::string& revision, const std::string& folder,
              httplib::Response& response) {
        using platform::foundation::Json;
        std::lock_guard lock(mutex_);
        listings_.push_back(repo + "@" + revision + ":" + folder);
        const auto found = files_.find(repo + "@" + revision);
        if (found == files_.end()) {
            response.status = 404;
            response.set_content("{\"error\":\"Repository not found\"}", "application/json");
            return;
        }
        const std::string prefix = folder.empty() ? "" : folder + "/";
        Json entries = Json::array();
        std::set<std::string> folders;
        for (const auto& [path, file] : found->second) {
            if (!path.starts_with(prefix)) continue;
            const std::string rest = path.substr(prefix.size());
            const size_t slash = rest.find('/');
            if (slash != std::string::npos) {
                const std::string sub = prefix + rest.substr(0, slash);
                if (folders.insert(sub).second) entries.push_back({{"type", "directory"}, {"path", sub}});
                continue;
            }
            Json entry = {{"type", "file"}, {"path", path}};
            const auto listed = listedSizes_.find(repo + "@" + revision + ":" + path);
            if (listed == listedSizes_.end())
                entry["size"] = file.body.size();
            else if (listed->second != -2)
                entry["size"] = listed->second;
            entries.push_back(std::move(entry));
        }
        if (const auto more = extra_.find(repo + "@" + revision + ":" + folder); more != extra_.end()) {
            for (const auto& entry : more->second) entries.push_back(entry);
        }
        response.status = 200;
        response.set_content(entries.dump(), "application/json");
    }

    void serveFile(const httplib::Request& request, httplib::Response& response) {
        const std::string repo = request.matches[1];
        const std::string revision = request.matches[2];
        const std::string path = request.matches[3];
        File file;
        bool known = false;
        int failure = 0;
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(mutex_);
            fileRequests_.push_back(path);
            ranges_.push_back(request.get_header_value("Range"));
            if (const auto found = failures_.find(path); found != failures_.end()) failure = found->second;
            const auto repository = files_.find(repo + "@" + revision);
            if (repository != files_.end()) {
                if (const auto found = repository->second.find(path); found != repository->second.end()) {
                    file = found->second;
                    known = true;
                }
            }
            hook = hook_;
        }
        if (hook) hook(path);
        if (failure != 0) {  // at once, without the delay
            response.status = failure;
            response.set_content("failure", "text/plain");
            return;
        }
        const int now = ++inFlight_;
        int seen = maxInFlight_.load();
        while (now > seen && !maxInFlight_.compare_exchange_weak(seen, now)) {
        }
        {
            std::unique_lock lock(flightMutex_);
            flightChanged_.notify_all();
            flightChanged_.wait_for(lock, std::chrono::seconds(10), [this] { return inFlight_ >= holdUntil_; });
        }
        std::this_thread::sleep_for(delay_.load());
        --inFlight_;
        if (!known) {
            response.status = 404;
            response.set_content("Entry not found", "text/plain");
            return;
        }
        ScriptedFileHub::serve(file, request, response);
    }

    mirelo::testing::LoopbackServer& server_;
    std::mutex mutex_;
    std::map<std::string, std::map<std::string, File>> files_;  // "<repo>@<revision>" -> path -> file
    std::map<std::string, long long> listedSizes_;
    std::map<std::string, std::vector<platform::foundation::Json>> extra_;
    std::map<std::string, int> failures_;
    std::function<void(const std::string&)> hook_;
    std::vector<std::string> fileRequests_;
    std::vector<std::string> listings_;
    std::vector<std::string> ranges_;
    std::atomic<std::chrono::milliseconds> delay_{std::chrono::milliseconds(0)};
    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};
    std::mutex flightMutex_;
    std::condition_variable flightChanged_;
    int holdUntil_ = 0;
};

}  // namespace aurivox::testing
