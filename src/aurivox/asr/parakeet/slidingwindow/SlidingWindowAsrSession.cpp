/*
 * Keeps one model set and two independent tables keyed by audio source, all behind a single mutex.
 * Creating a recognizer pulls the shared set in on demand and runs lookup, model hand-over, start
 * and storing in that order, while creating an engine never touches the set. Objects leave as
 * shared pointers, so a caller can go on using one after the session has dropped it. Cleanup
 * empties everything, and the session can then be used again, with the next recognizer causing a
 * fresh load.
 */
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrSession.h"

#include <string>
#include <utility>

#include "aurivox/shared/LogCategory.h"

namespace aurivox {

namespace {

std::string slidingWindowAsrSessionNameOf(AudioSource source) { return source == AudioSource::microphone ? "microphone" : "system"; }

// Both calls name the same version and precision, so that the load looks for the files the
// download fetched.
AsrModels downloadSharedSet() {
    const auto folder = AsrModels::download(std::nullopt, false, AsrModelVersion::v3, ParakeetEncoderPrecision::int8);
    return AsrModels::load(folder, std::nullopt, AsrModelVersion::v3, ParakeetEncoderPrecision::int8);
}

}  // namespace

SlidingWindowAsrSession::SlidingWindowAsrSession(ModelLoader loader,
                                                 SlidingWindowAsrManager::TransducerFactory transducerFactory)
    : logger_(LogCategory::slidingWindowAsrSession),
      loader_(loader ? std::move(loader) : ModelLoader(downloadSharedSet)),
      transducerFactory_(std::move(transducerFactory)) {
    logger_.info("Created new SlidingWindowAsrSession");
}

void SlidingWindowAsrSession::loadModels() {
    const std::lock_guard lock(mutex_);
    loadModelsLocked();
}

// The caller must already hold mutex_. std::mutex is not recursive, so createStream() comes here
// instead of calling loadModels().
void SlidingWindowAsrSession::loadModelsLocked() {
    if (loadedModels_) {
        logger_.info("Models already loaded, skipping initialization");
        return;
    }
    logger_.info("Loading ASR models for session...");
    // If the loader throws, the assignment never happens and the optional stays empty, so the next
    // call tries again.
    loadedModels_ = loader_();
    logger_.info("ASR models loaded successfully");
}

std::shared_ptr<SlidingWindowAsrManager> SlidingWindowAsrSession::createStream(AudioSource source,
                                                                             const SlidingWindowAsrConfig& config) {
    const std::lock_guard lock(mutex_);
    if (const auto found = streams_.find(source); found != streams_.end()) {
        logger_.warning("Stream already exists for source: " + slidingWindowAsrSessionNameOf(source) + ". Returning existing stream.");
        return found->second;
    }
    if (!loadedModels_) loadModelsLocked();
    // A loader's own exception passes through the line above; this check guards the dereference
    // further down.
    if (!loadedModels_) throw SlidingWindowAsrError::modelsNotLoaded();
    logger_.info("Creating new stream for source: " + slidingWindowAsrSessionNameOf(source));
    auto stream = SlidingWindowAsrManager::make(config, transducerFactory_);
    stream->loadModels(*loadedModels_);
    // Models go in before the start, and the map entry comes last: if either call throws, the
    // local pointer lets go and a repeated request builds a new recognizer.
    stream->startStreaming(source);
    streams_[source] = stream;
    return stream;
}

std::shared_ptr<SlidingWindowAsrManager> SlidingWindowAsrSession::getStream(AudioSource source) const {
    const std::lock_guard lock(mutex_);
    const auto found = streams_.find(source);
    return found == streams_.end() ? nullptr : found->second;
}

void SlidingWindowAsrSession::removeStream(AudioSource source) {
    const std::lock_guard lock(mutex_);
    if (streams_.erase(source) > 0) logger_.info("Removed stream for source: " + slidingWindowAsrSessionNameOf(source));
}

std::map<AudioSource, std::shared_ptr<SlidingWindowAsrManager>> SlidingWindowAsrSession::activeStreams() const {
    const std::lock_guard lock(mutex_);
    // The copy is a snapshot: later additions and removals don't show in it, but its pointers
    // share the recognizers and keep them alive.
    return streams_;
}

std::shared_ptr<StreamingAsrManager> SlidingWindowAsrSession::createEngine(StreamingModelVariant variant,
                                                                           AudioSource source) {
    const std::lock_guard lock(mutex_);
    // The key is the source alone, so asking for a different variant returns the engine already
    // there; changing variant takes removeEngine() first.
    if (const auto found = engines_.find(source); found != engines_.end()) {
        logger_.warning("Engine already exists for source: " + slidingWindowAsrSessionNameOf(source) + ". Returning existing engine.");
        return found->second;
    }
    logger_.info("Creating " + std::string(variant.displayName()) + " engine for source: " + slidingWindowAsrSessionNameOf(source));
    std::shared_ptr<StreamingAsrManager> engine = variant.createManager();
    engine->loadModels();
    engines_[source] = engine;
    return engine;
}

std::shared_ptr<StreamingAsrManager> SlidingWindowAsrSession::getEngine(AudioSource source) const {
    const std::lock_guard lock(mutex_);
    const auto found = engines_.find(source);
    return found == engines_.end() ? nullptr : found->second;
}

void SlidingWindowAsrSession::removeEngine(AudioSource source) {
    const std::lock_guard lock(mutex_);
    if (engines_.erase(source) > 0) logger_.info("Removed engine for source: " + slidingWindowAsrSessionNameOf(source));
}

void SlidingWindowAsrSession::cleanup() {
    const std::lock_guard lock(mutex_);
    logger_.info("Cleaning up SlidingWindowAsrSession...");
    // Cancelling comes before clearing, since dropping the pointer alone would not stop a
    // recognizer that a caller still holds.
    for (const auto& [source, stream] : streams_) {
        stream->cancel();
        logger_.info("Cancelled stream for source: " + slidingWindowAsrSessionNameOf(source));
    }
    for (const auto& [source, engine] : engines_) {
        // The try sits inside the loop so that one failing engine does not keep the rest from
        // being reset.
        try {
            engine->reset();
        } catch (...) {
            // A failed reset still drops the engine.
        }
        logger_.info("Reset engine for source: " + slidingWindowAsrSessionNameOf(source));
    }
    streams_.clear();
    engines_.clear();
    loadedModels_.reset();
    logger_.info("SlidingWindowAsrSession cleanup complete");
}

bool SlidingWindowAsrSession::hasLoadedModels() const {
    // Waits while another thread is loading, because the load runs under this same lock.
    const std::lock_guard lock(mutex_);
    return loadedModels_.has_value();
}

}  // namespace aurivox
