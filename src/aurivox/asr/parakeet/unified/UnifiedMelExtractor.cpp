/*
 * Turns one padded audio window into the encoder's mel and length arrays. The spectrogram covers
 * the whole window, but only frames backed by audio are normalised and written, in three passes:
 * means, deviations, then scaled output.
 */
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
    // A window of 240,000 samples gives 240,000 / 160 + 1 = 1,501 frames.
    return UnifiedMelExtractor{std::move(spectrogram), nMels, hop, windowSamples, windowSamples / hop + 1};
}

std::pair<platform::coreml::MLMultiArrayPtr, platform::coreml::MLMultiArrayPtr> UnifiedMelExtractor::features(
    std::span<const float> window, std::int64_t validCount) const {
    const auto frames = static_cast<std::size_t>(totalFrames);
    const auto bins = static_cast<std::size_t>(nMels);
    const AudioMelSpectrogram::FlatResult flat = mel->computeFlatTransposed(
        window, 0.0f, AudioMelSpectrogram::PaddingMode::center, static_cast<int>(totalFrames));
    // Only whole hops count as valid: 239,360 samples give 1,496 frames, leaving the last 5 of
    // 1,501 at zero. Fewer than 160 samples give none, so the mel array stays all zero and the
    // length is 0.
    const std::int64_t validFrames = std::clamp<std::int64_t>(validCount / hopLength, 0, totalFrames);
    const auto valid = static_cast<std::size_t>(validFrames);

    // A new array is zero-filled, which is what every frame after the valid ones must hold.
    auto melArray = MLMultiArray::make({1, nMels, totalFrames}, MLMultiArrayDataType::float32);
    auto* out = static_cast<float*>(melArray->dataPointer());
    if (valid >= 1) {
        // Statistics per bin in double (a long window's sums would drift in float), gathered
        // frame by frame along the frame-major features; the result goes out bin-major (frame
        // index fastest), as the encoder takes it.
        std::vector<double> mean(bins, 0.0), deviation(bins, 0.0);
        for (std::size_t t = 0; t < valid; ++t) {
            const float* frame = flat.mel.data() + t * bins;
            for (std::size_t m = 0; m < bins; ++m) mean[m] += frame[m];
        }
        for (double& value : mean) value /= static_cast<double>(valid);
        // Needs the finished means, so it cannot be folded into the first pass.
        for (std::size_t t = 0; t < valid; ++t) {
            const float* frame = flat.mel.data() + t * bins;
            for (std::size_t m = 0; m < bins; ++m) {
                const double d = frame[m] - mean[m];
                deviation[m] += d * d;
            }
        }
        // A single frame would otherwise divide 0 by 0 and fill the output with NaN; with a
        // divisor of 1 its deviation is 0 and its values come out as 0.
        const double divisor = valid == 1 ? 1.0 : static_cast<double>(valid - 1);
        std::vector<double> scale(bins);
        // The added 1e-5 keeps the scale finite for a bin that never changes, such as one in
        // silence.
        for (std::size_t m = 0; m < bins; ++m) scale[m] = 1.0 / (std::sqrt(deviation[m] / divisor) + 1e-5);
        for (std::size_t t = 0; t < valid; ++t) {
            const float* frame = flat.mel.data() + t * bins;
            // Rows are spaced by the total frame count, not the valid one: with 1,501 frames, bin
            // 2 of frame 5 goes to 2 × 1,501 + 5 = 3,007.
            for (std::size_t m = 0; m < bins; ++m)
                out[m * frames + t] = static_cast<float>((frame[m] - mean[m]) * scale[m]);
        }
    }
    auto length = MLMultiArray::make({1}, MLMultiArrayDataType::int32);
    static_cast<std::int32_t*>(length->dataPointer())[0] = static_cast<std::int32_t>(validFrames);
    return {std::move(melArray), std::move(length)};
}

}  // namespace aurivox
