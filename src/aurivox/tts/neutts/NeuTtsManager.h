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
#include "aurivox/tts/neutts/NeuTtsConstants.h"
#include "aurivox/tts/neutts/NeuTtsModels.h"

namespace aurivox {

// The public entry point of the NeuTTS-Vel engine: loads the model set from the default cache
// root once (on request, or on the first synthesis) and speaks a text in a built-in voice with an
// emotion, logging one line of timings per synthesis. There is no clean-up: the models go with
// the manager.
//
// Thread-safe. One mutex guards the models and is never held across a download, a model load or
// a prediction, so syntheses run at the same time on the shared, read-only models. A load that
// arrives while another is running waits for it and takes its outcome; a failed load leaves the
// manager without models, and the next call loads again.
class NeuTtsManager {
public:
    struct Audio {
        std::vector<float> samples;  // mono
        std::int64_t sampleRate = NeuTtsConstants::sampleRate;
    };

    NeuTtsManager() = default;

    // Loads the model set unless it is loaded, logging "NeuTTS-Vel models ready" when it did;
    // NeuTtsModels::load's errors pass through. `stop` cancels the load's downloads, and a wait
    // for another caller's load (platform::foundation::CancellationError).
    void initialize(const DownloadProgress::Handler& progressHandler = {}, std::stop_token stop = {});

    // Loads first when needed (without progress reports; `stop` cancels its downloads), then
    // synthesizes. Load and synthesis errors pass through unchanged.
    Audio synthesize(std::string_view text, std::string_view speaker, std::string_view emotion, float temperature,
                     std::int64_t topK, std::uint64_t seed, std::stop_token stop = {});

    static const AppLogger& logger();

private:
    std::shared_ptr<const NeuTtsModels> loadedModels() const;

    mutable std::mutex mutex_;
    SharedLoad load_;
    std::shared_ptr<const NeuTtsModels> models_;
};

}  // namespace aurivox
