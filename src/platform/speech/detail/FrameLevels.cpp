/*
 * Measures each frame's mean power in decibels and counts it in a histogram of one-decibel bins,
 * from which the quiet level is read without storing the frames.
 */
#include "platform/speech/detail/FrameLevels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::speech::detail {

double FrameLevels::add(std::span<const std::int16_t> samples) {
    double loudest = -std::numeric_limits<double>::infinity();
    while (!samples.empty()) {
        const auto frame = samples.first(std::min(frameSamples, samples.size()));
        samples = samples.subspan(frame.size());
        double energy = 0;
        for (const std::int16_t sample : frame) energy += static_cast<double>(sample) * sample;
        // The logarithm of zero is -infinity, which cannot be cast to an int bin.
        if (energy == 0) continue;
        const double level = 10 * std::log10(energy / static_cast<double>(frame.size()) / (32768.0 * 32768.0));
        loudest = std::max(loudest, level);
        // A level of -42.3 floors to -43 and lands in bin 57; -120 is clamped to bin 0.
        const int bin = std::clamp(static_cast<int>(std::floor(level)), lowest, 0) - lowest;
        ++counts_[static_cast<std::size_t>(bin)];
        ++frames_;
    }
    return loudest;
}

double FrameLevels::quiet() const {
    if (frames_ == 0) return -std::numeric_limits<double>::infinity();
    // At least 1, or with under ten frames the empty bin 0 would already satisfy the test. With 50
    // frames, the bin holding the fifth quietest is returned.
    const std::int64_t wanted = std::max<std::int64_t>(1, frames_ / 10);
    std::int64_t seen = 0;
    for (std::size_t bin = 0; bin < counts_.size(); ++bin) {
        seen += counts_[bin];
        if (seen >= wanted) return static_cast<double>(static_cast<int>(bin) + lowest);
    }
    return 0;
}

}  // namespace platform::speech::detail
