#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <vector>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/SharedLoad.h"
#include "aurivox/shared/download/DownloadProgress.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispConstants.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispModels.h"
#include "aurivox/tts/chatterbox/wisp/ChatterboxWispOutputCapacity.h"

namespace aurivox {

// The public entry point of the Chatterbox Wisp engine: owns the models of one output capacity
// (from the default cache root), loads them on request or on first use, and speaks a text into
// 24,000 Hz samples, logging one line of timings per synthesis.
//
// Thread-safe. One mutex guards the models and is never held across a download, a model load
// or a prediction, so calls overlap: syntheses run at the same time on the shared, read-only
// models. A load that arrives while another is running waits for it and takes its outcome
// (a stopped load leaves the next caller to load); a failed load leaves the manager unloaded.
class ChatterboxWispManager {
public:
    struct Audio {
        std::vector<float> samples;  // mono
        std::int64_t sampleRate = ChatterboxWispConstants::sampleRate;
    };

    explicit ChatterboxWispManager(ChatterboxWispOutputCapacity outputCapacity = ChatterboxWispOutputCapacity::standard)
        : outputCapacity_(outputCapacity) {}

    // Loads the models unless they are loaded (ChatterboxWispModels::load's errors; a stop
    // while waiting for another caller's load is platform::foundation::CancellationError).
    void initialize(const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // Loads first when needed (without progress reports), then synthesizes with the
    // synthesizer's sampling rule. Load and synthesis errors pass through unchanged. `stop`
    // reaches the load (its downloads and the wait for another caller's load) and the
    // synthesizer's checks between its stages; a stop ends the call with
    // platform::foundation::CancellationError and leaves loaded models loaded.
    Audio synthesize(std::string_view text, float temperature, std::int64_t topK, float topP, float repetitionPenalty,
                     std::uint64_t seed, std::stop_token stop = {});
    // The same with the engine's default settings: temperature 0.8, top-k 1,000, top-p 0.95,
    // repetition penalty 1.2.
    Audio synthesize(std::string_view text, std::uint64_t seed, std::stop_token stop = {});

    ChatterboxWispOutputCapacity outputCapacity() const { return outputCapacity_; }

    static const AppLogger& logger();

private:
    std::shared_ptr<const ChatterboxWispModels> loadedModels() const;

    const ChatterboxWispOutputCapacity outputCapacity_;

    mutable std::mutex mutex_;
    SharedLoad load_;
    std::shared_ptr<const ChatterboxWispModels> models_;
};

}  // namespace aurivox
