#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "aurivox/asr/parakeet/AsrModels.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrConfig.h"
#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingAsrManager.h"
#include "aurivox/asr/parakeet/streaming/StreamingModelVariant.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioSource.h"

namespace aurivox {

// Live recognition of several audio sources at once on one transducer model set: at most one
// sliding-window recognizer per source, sharing the set, and, independently, at most one
// streaming engine per source, each loading its own models. Asking again for a source's
// recognizer or engine returns the one already there; an entry is stored only once it is
// ready, so a failed creation leaves nothing behind.
//
// A serialised object: every operation holds the session's lock from start to end, loading
// and starting included. Logs under "SlidingWindowSession".
class SlidingWindowAsrSession {
public:
    // Where the shared set comes from; by default the version-3 transducer with 8-bit encoder
    // weights, downloaded into the model cache's folder and loaded from there.
    using ModelLoader = std::function<AsrModels()>;

    explicit SlidingWindowAsrSession(ModelLoader loader = {},
                                     SlidingWindowAsrManager::TransducerFactory transducerFactory = {});

    // Loads the shared set once; later calls do nothing. On failure no set is kept.
    void loadModels();
    // The source's recognizer, made over the shared set (loaded first when missing) and
    // started, or the existing one (the configuration is then not applied).
    std::shared_ptr<SlidingWindowAsrManager> createStream(AudioSource source, const SlidingWindowAsrConfig& config);
    std::shared_ptr<SlidingWindowAsrManager> getStream(AudioSource source) const;
    // Forgets the recognizer without stopping it.
    void removeStream(AudioSource source);
    std::map<AudioSource, std::shared_ptr<SlidingWindowAsrManager>> activeStreams() const;

    // The source's engine of the variant with its models loaded, or the existing one.
    std::shared_ptr<StreamingAsrManager> createEngine(StreamingModelVariant variant, AudioSource source);
    std::shared_ptr<StreamingAsrManager> getEngine(AudioSource source) const;
    // Forgets the engine without resetting it.
    void removeEngine(AudioSource source);

    // Cancels every recognizer, resets every engine (failures ignored), forgets both and the
    // model set. Never fails.
    void cleanup();

    bool hasLoadedModels() const;

private:
    void loadModelsLocked();

    AppLogger logger_;
    ModelLoader loader_;
    SlidingWindowAsrManager::TransducerFactory transducerFactory_;
    mutable std::mutex mutex_;
    std::optional<AsrModels> loadedModels_;
    std::map<AudioSource, std::shared_ptr<SlidingWindowAsrManager>> streams_;
    std::map<AudioSource, std::shared_ptr<StreamingAsrManager>> engines_;
};

}  // namespace aurivox
