// The local model server: started when it is the chosen provider and does not answer, and
// its model pulled in the background when the server lacks it.
#include <algorithm>
#include <thread>
#include <unistd.h>

#include "app/controller/AppController.h"
#include "core/config/OllamaConfig.h"
#include "engine/support/Log.h"
#include "platform/foundation/DetachedProcess.h"
#include "platform/foundation/DetachedTask.h"
#include "platform/foundation/HttpClient.h"
#include "platform/foundation/Json.h"

namespace mirelo {

namespace fs = std::filesystem;
using platform::foundation::HttpClient;
using platform::foundation::HttpRequest;
using platform::foundation::Url;

namespace {

// Kept short because ensureOllamaRunning() makes its caller wait for each probe.
constexpr auto probeTimeout = std::chrono::seconds(2);
constexpr auto listTimeout = std::chrono::seconds(5);
constexpr auto pullTimeout = std::chrono::seconds(3600);

// A configured address that doesn't parse falls back to the default, which must itself parse, as
// it is dereferenced unchecked.
Url baseURL(const AppConfig& config) {
    if (auto url = Url::parse(config.ollama.url)) return *url;
    return *Url::parse(OllamaConfig::defaultURL);
}

// Trailing slashes are stripped first, so a base with none, one or two of them gives the same
// endpoint with a single slash before the path.
Url endpoint(const Url& base, std::string_view path) {
    std::string text = base.absoluteString();
    while (!text.empty() && text.back() == '/') text.pop_back();
    return *Url::parse(text + "/" + std::string(path));
}

// The regular-file test matters because access() also grants X_OK on directories that can be
// searched.
bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Asks only whether something answers: the response's status is not looked at, and just an
// exception counts as no server.
bool AppController::ollamaResponds(const Url& base) {
    HttpRequest request;
    request.url = endpoint(base, "api/tags");
    request.timeout = probeTimeout;
    request.totalTimeout = probeTimeout;
    try {
        HttpClient::shared().send(request);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Blocks the calling thread while it launches the server and waits for it. It reports nothing
// back; if the server stays silent, only the log tells.
void AppController::ensureOllamaRunning(const AppConfig& config) const {
    if (config.llmProvider != LLMProvider::ollama) return;
    const Url base = baseURL(config);
    if (ollamaResponds(base)) return;
    log("ollama: not responding — launching it");

    std::vector<fs::path> candidates;
    if (options_.modelServerExecutables) {
        // A list from the options replaces the usual places entirely, so an empty one means
        // nothing is launched.
        candidates = *options_.modelServerExecutables;
    } else {
        if (const auto home = options_.environment->nonEmpty("HOME")) candidates.push_back(fs::path(*home) / ".local/bin/ollama");
        candidates.insert(candidates.end(), {"/usr/local/bin/ollama", "/usr/bin/ollama"});
    }
    // The order of the candidates decides: the first one that can be executed is started, so a
    // copy under HOME wins over the system-wide ones.
    const auto executable = std::find_if(candidates.begin(), candidates.end(), isExecutableFile);
    if (executable != candidates.end()) {
        try {
            platform::foundation::DetachedProcess::start(*executable, {"serve"}, options_.environment->all());
        } catch (const std::exception&) {
            // Not started: the probes below find no server and the run falls back.
        }
    }

    // Runs even if nothing was launched, since a server started elsewhere may still come up. The
    // pause comes before each probe, so 5 probes with a pause of 1 second can take about 15
    // seconds with the 2-second timeout.
    for (int probe = 0; probe < options_.modelServerProbes; ++probe) {
        std::this_thread::sleep_for(options_.modelServerPause);
        if (ollamaResponds(base)) {
            log("ollama: up");
            ensureOllamaModel(config, base);
            return;
        }
    }
    log("ollama: still not responding — this run falls back to the on-device/extractive chain");
}

// Pulls the model only when the server's list was read and lacks it. A request that throws or a
// list of unexpected shape ends the check without a pull.
void AppController::ensureOllamaModel(const AppConfig& config, const Url& base) const {
    const std::string model = config.ollama.model;
    if (model.empty()) return;
    HttpRequest list;
    list.url = endpoint(base, "api/tags");
    list.timeout = listTimeout;
    list.totalTimeout = listTimeout;
    std::string body;
    try {
        body = HttpClient::shared().send(list).body;
    } catch (const std::exception&) {
        return;
    }
    const auto json = platform::foundation::JsonText::tryParse(body);
    if (!json || !json->is_object() || !json->contains("models") || !(*json)["models"].is_array()) return;
    std::vector<std::string> names;
    for (const auto& entry : (*json)["models"]) {
        // One entry that is no object makes the whole list unusable, while an object without a
        // text name is merely passed over.
        if (!entry.is_object()) return;
        if (entry.contains("name") && entry["name"].is_string()) names.push_back(entry["name"].get<std::string>());
    }
    // Ollama lists an untagged model under the tag "latest". So "foo" is found as "foo" or
    // "foo:latest", but a listed "foo:small" does not count and "foo" is pulled.
    if (std::find(names.begin(), names.end(), model) != names.end() ||
        std::find(names.begin(), names.end(), model + ":latest") != names.end())
        return;

    log("ollama: model '" + model + "' not present — pulling in the background");
    HttpRequest pull;
    pull.url = endpoint(base, "api/pull");
    pull.method = "POST";
    // Without streaming the server answers once, when the pull is over, instead of sending
    // progress lines. The request therefore stays open for the whole download and needs the
    // one-hour timeout.
    pull.body = platform::foundation::JsonText::write(platform::foundation::Json{{"model", model}, {"stream", false}});
    pull.timeout = pullTimeout;
    pull.totalTimeout = pullTimeout;
    // Detached: the download may outlive this run; it only writes log lines.
    const auto sink = options_.log;
    // Captures copies and not `this`, because the task may still run when the controller is gone.
    platform::foundation::DetachedTask::start(std::nullopt, [pull, model, sink] {
        bool pulled = false;
        try {
            const auto response = HttpClient::shared().send(pull);
            // Status 200 alone is not enough; the body must also report success. An exception
            // leaves `pulled` false and so logs the failure line.
            pulled = response.status == 200 && response.body.find("success") != std::string::npos;
        } catch (const std::exception&) {
        }
        const std::string line = pulled ? "ollama: model '" + model + "' pulled"
                                        : "ollama: pull of '" + model + "' failed — check the model name in Settings";
        if (sink)
            sink(line);
        else
            Log::write(line);
    });
}

}  // namespace mirelo
