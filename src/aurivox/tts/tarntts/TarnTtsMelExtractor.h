#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "aurivox/tts/tarntts/TarnTtsConstants.h"
#include "platform/accelerate/DFTSetup.h"

namespace aurivox {

// The TarnTTS prompt analysis: log-mel frames of 24 kHz audio that condition the flow decoder.
// Centred frames of 1024 samples every 256 with reflection at the edges, a periodic Hann window,
// the magnitude (not the power) spectrum, 100 HTK-scale triangular bands without area
// normalisation, a floor of 1e-7 and the natural logarithm. Independent of the package's general
// mel front end, whose conventions differ.
//
// The window and the filter bank are process-wide tables, made once (under the one-time guard of
// a function-local static) and only read afterwards. Each extractor plans its own transform and
// keeps work buffers for one extraction at a time: one thread per extractor.
class TarnTtsMelExtractor {
public:
    using Frame = std::array<float, TarnTtsConstants::nMels>;

    const std::int64_t nFFT = TarnTtsConstants::nFFT;
    const std::int64_t hop = TarnTtsConstants::hopLength;
    const std::int64_t nMels = TarnTtsConstants::nMels;
    const std::int64_t sampleRate = TarnTtsConstants::melSampleRate;

    // Takes the shared tables (making them on first use) and plans the 1024-point transform.
    TarnTtsMelExtractor();
    TarnTtsMelExtractor(const TarnTtsMelExtractor&) = delete;
    TarnTtsMelExtractor& operator=(const TarnTtsMelExtractor&) = delete;

    // (sampleCount + 128) ÷ 256, integer division.
    static std::int64_t frameCount(std::int64_t sampleCount);

    // The frames of mono 24 kHz samples, in time order: frameCount of them, none for fewer than
    // 128 samples.
    std::vector<Frame> extract(std::span<const float> audio);

    // The signal the frames are cut from: n + 1024 values, the audio at 512 … 511 + n, then
    // position j < 512 holding audio[min(512 − j, n − 1)] and position n + 512 + k holding
    // audio[max(n − 2 − k, 0)]. For n ≥ 513 that is mirror reflection without repeating the edge
    // sample; shorter inputs clamp. Empty for no audio.
    static std::vector<float> reflectPadded(std::span<const float> audio);

private:
    static std::vector<float> periodicHannWindow(std::int64_t length);
    static std::vector<float> htkMelFilterbank(std::int64_t nFFT, std::int64_t nMels, std::int64_t sampleRate);

    struct Tables {
        std::vector<float> hannWindow;
        // nMels × (nFFT / 2 + 1) weights, band-major.
        std::vector<float> melFilterbankFlat;
    };
    static const Tables& sharedTables();

    const std::vector<float>& hannWindow_;
    const std::vector<float>& melFilterbankFlat_;
    std::optional<platform::accelerate::DFTSetup> fftSetup_;
};

}  // namespace aurivox
