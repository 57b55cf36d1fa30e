/*
 * Classifies peaks and scales an RMS for the meter; both peak tests are strict, so a peak equal to
 * the limit, or NaN, gives false.
 */
#include "core/audio/AudioLevel.h"

#include <algorithm>
#include <cmath>

namespace mirelo::AudioLevel {

bool isSilent(float peak) { return peak < silencePeakThreshold; }

bool isDigitallyDead(float peak) { return peak < digitalSilencePeak; }

float meterLevel(float sumSquares, std::int64_t sampleCount) {
    // `!(x >= 0)` also turns a NaN sum away.
    if (sampleCount < 1 || !(sumSquares >= 0)) return 0;
    const float rms = std::sqrt(sumSquares / static_cast<float>(sampleCount));
    // An RMS of 0.1 shows as 0.6, and anything from about 0.167 up fills the meter.
    return std::min(6 * rms, 1.0f);
}

}  // namespace mirelo::AudioLevel
