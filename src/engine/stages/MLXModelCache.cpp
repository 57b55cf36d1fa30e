/*
 * Runs one model load on a background thread and lets any number of callers wait for its result.
 * state_ moves from empty to loading and then to loaded or failed, and never back; mutex_ guards
 * it together with model_ and error_.
 */
#include "engine/stages/MLXModelCache.h"

#include "engine/support/Log.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/mlx/ModelFactory.h"

namespace mirelo {

using platform::foundation::CancellationError;

MLXModelCache::MLXModelCache()
    : MLXModelCache(
          [](const std::string& id) { return platform::mlx::ModelFactory::loadContainer({id, "main"}); },
          [](std::string_view line) { Log::write(line); }) {}

MLXModelCache::MLXModelCache(Loader loader, LogSink log) : loader_(std::move(loader)), log_(std::move(log)) {}

MLXModelCache::~MLXModelCache() {
    // The load thread uses this object's members until its final notify, so they must outlive it.
    // With no load ever started there is nothing to join.
    if (loadThread_.joinable()) loadThread_.join();
}

MLXModelCache& MLXModelCache::shared() {
    // Never destroyed: a load still running when the process ends must not be waited for.
    static MLXModelCache* const cache = new MLXModelCache();
    return *cache;
}

MLXModelCache::Container MLXModelCache::container(const std::string& id, std::stop_token stop) {
    std::unique_lock lock(mutex_);
    if (state_ == State::empty) {
        // Set under the lock before the thread starts, so a second caller sees loading and only
        // waits. The thread gets its own copy of `id`, because this caller may stop waiting and
        // leave first.
        state_ = State::loading;
        loadThread_ = std::thread([this, id] { load(id); });
    }
    changed_.wait(lock, stop, [this] { return state_ != State::loading; });
    // Still loading after the wait means the stop token ended it. If the load has finished by
    // then, its result is used even though a stop was requested.
    if (state_ == State::loading) throw CancellationError();
    if (state_ == State::failed) std::rethrow_exception(error_);
    return model_;
}

void MLXModelCache::load(const std::string& id) {
    log_("mlx: loading '" + id + "' (first use downloads ~1.5 GB from Hugging Face)");
    Container model;
    std::exception_ptr error;
    try {
        // Runs without the mutex, so other callers can still enter container() and begin waiting
        // during a long load.
        model = loader_(id);
        // A null model is turned into an error, so container() never hands out an empty pointer as
        // loaded.
        if (!model) throw std::runtime_error("the runtime returned no model");
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        log_("mlx: load failed (" + platform::foundation::localizedDescription(error) + ") \u2014 built-in model unavailable this session");
    } else {
        log_("mlx: model ready");
    }
    {
        // The state changes together with the model and the error under one lock, so a woken
        // caller never sees loaded without its model.
        std::lock_guard lock(mutex_);
        state_ = error ? State::failed : State::loaded;
        model_ = std::move(model);
        error_ = error;
    }
    changed_.notify_all();
}

}  // namespace mirelo
