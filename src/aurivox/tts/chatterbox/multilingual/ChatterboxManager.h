#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/chatterbox/ChatterboxConstants.h"
#include "aurivox/tts/chatterbox/multilingual/ChatterboxModels.h"

namespace aurivox {

// The public entry point of the multilingual Chatterbox engine: owns its models (from the
// default cache root), loads them on request or on first use, and speaks a text in one of the
// supported languages into 24,000 Hz samples, logging one line of timings per synthesis.
//
// Thread-safe. One mutex guards the models and is never held across a download, a model load
// or a prediction, so calls overlap: syntheses run at the same time on the shared, read-only
// models. A load that arrives while another is running waits for it and takes its outcome
// (a stopped load leaves the next caller to load); a failed load leaves the manager unloaded.
class ChatterboxManager {
public:
    struct Audio {
        std::vector<float> samples;  // mono
        std::int64_t sampleRate = ChatterboxConstants::sampleRate;
    };

    ChatterboxManager() = default;

    // Loads the models unless they are loaded (ChatterboxModels::load's errors; a stop while
    // waiting for another caller's load is platform::foundation::CancellationError).
    void initialize(const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // Loads first when needed (without progress reports), then synthesizes. Load and synthesis
    // errors pass through unchanged; ChatterboxError::processingFailed "models unavailable" when
    // no models are there after the load. `stop` reaches the load (its downloads and the wait for
    // another caller's load) and the synthesizer's checks between its stages; a stop ends the
    // call with platform::foundation::CancellationError and leaves loaded models loaded.
    Audio synthesize(std::string_view text, std::string_view language, float cfgWeight, float temperature,
                     float repetitionPenalty, float minP, float topP, std::uint64_t seed,
                     std::stop_token stop = {});
    // The same with the engine's default settings: guidance 0.5, temperature 0.8, repetition
    // penalty 2.0, min-p 0.05, top-p 1.0.
    Audio synthesize(std::string_view text, std::string_view language, std::uint64_t seed, std::stop_token stop = {});

    static const AppLogger& logger();

private:
    std::shared_ptr<const ChatterboxModels> loadedModels() const;

    mutable std::mutex mutex_;
    SharedLoad load_;
    std::shared_ptr<const ChatterboxModels> models_;
};

}  // namespace aurivox
