#include "aurivox/asr/parakeet/unified/UnifiedMelExtractor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace aurivox {

using platform::coreml::MLMultiArray;
using platform::coreml::MLMultiArrayDataType;

UnifiedMelExtractor UnifiedMelExtractor::make(std::int64_t nMels, std::int64_t windowSamples) {
    constexpr int hop = 160;
    auto spectrogram = std::make_shared<AudioMelSpectrogram>(16000, static_cast<int>(nMels), 512, hop, 400, 0.97f, 1,
                                                             5.960464477539063e-08f,
                                                             AudioMelSpectrogram::LogFloorMode::additive, false);
    return UnifiedMelExtractor{std::move(spectrogram), nMels, hop, windowSamples, windowSamples / hop + 1};
}

std::pair<platform::coreml::MLMultiArrayPtr, platform::coreml::MLMultiArrayPtr> UnifiedMelExtractor::features(
    std::span<const float> window, std::int64_t validCount) const {
    const auto frames = static_cast<std::size_t>(totalFrames);
    const auto bins = static_cast<std::size_t>(nMels);
    const AudioMelSpectrogram::FlatResult flat = mel->computeFlatTransposed(
        window, 0.0f, AudioMelSpectrogram::PaddingMode::center, static_cast<int>(totalFrames));
    const std::int64_t validFrames = std::clamp<std::int64_t>(validCount / hopLength, 0, totalFrames);
    const auto valid = static_cast<std::size_t>(validFrames);

    auto melArray = MLMultiArray::make({1, nMels, totalFrames}, MLMultiArrayDataType::float32);
    auto* out = static_cast<float*>(melArray->dataPointer());
    std::fill(out, out + frames * bins, 0.0f);
    if (valid >= 1) {
        // Per bin, in double so a long window's sums do not drift; the result goes back to
        // float, bin-major (frame index fastest) as the encoder takes it.
        const double divisor = valid == 1 ? 1.0 : static_cast<double>(valid - 1);
        for (std::size_t m = 0; m < bins; ++m) {
            double sum = 0;
            for (std::size_t t = 0; t < valid; ++t) sum += flat.mel[t * bins + m];
            const double mean = sum / static_cast<double>(valid);
            double squares = 0;
            for (std::size_t t = 0; t < valid; ++t) {
                const double d = flat.mel[t * bins + m] - mean;
                squares += d * d;
            }
            const double deviation = std::sqrt(squares / divisor) + 1e-5;
            float* row = out + m * frames;
            for (std::size_t t = 0; t < valid; ++t)
                row[t] = static_cast<float>((flat.mel[t * bins + m] - mean) / deviation);
        }
    }
    auto length = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    static_cast<std::int32_t*>(length->dataPointer())[0] = static_cast<std::int32_t>(validFrames);
    return {std::move(melArray), std::move(length)};
}

}  // namespace aurivox
