#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "platform/mlx/ModelContainer.h"

namespace mirelo {

// Loads the built-in model at most once per process: the one named by the first request.
// Concurrent first calls share one load (one download); a loaded model is kept for the
// process, and a failed load stays failed (every later call gets the same error at once,
// with no new log line and no new attempt) until the app restarts. Loading starts at the
// first call, never at launch.
//
// The load runs on a thread of its own: a caller whose stop token fires stops waiting
// (CancellationError) but does not cancel the shared load. Calls are serialised internally;
// any thread may call.
class MLXModelCache {
public:
    using Container = std::shared_ptr<const platform::mlx::ModelContainer>;
    using Loader = std::function<Container(const std::string& id)>;
    using LogSink = std::function<void(std::string_view)>;

    // The runtime's own loader (the model hub, revision "main") and the app log.
    MLXModelCache();
    // For tests: another loader and another place for the log lines.
    MLXModelCache(Loader loader, LogSink log);
    ~MLXModelCache();  // waits for a load in progress
    MLXModelCache(const MLXModelCache&) = delete;
    MLXModelCache& operator=(const MLXModelCache&) = delete;

    // The process's one cache, created on first use and kept until the process ends.
    static MLXModelCache& shared();

    // The loaded model. `id` names the model only on the first call; later calls get the
    // model (or the error) of that first one whatever they pass. Throws the load's error.
    Container container(const std::string& id, std::stop_token stop = {});

private:
    enum class State { empty, loading, loaded, failed };

    void load(const std::string& id);

    Loader loader_;
    LogSink log_;
    std::mutex mutex_;
    std::condition_variable_any changed_;
    State state_ = State::empty;
    Container model_;
    std::exception_ptr error_;
    std::thread loadThread_;
};

}  // namespace mirelo
