#pragma once

#include <cstdint>

namespace mirelo {

// The level thresholds every part of the app shares, and the meter formula. Pure functions
// on 32-bit floats; callable from any thread, including a capture thread.
namespace AudioLevel {

// A peak sample magnitude below this counts as silence.
inline constexpr float silencePeakThreshold = 0.01f;
// A peak below this counts as digital silence: the input delivers (nearly) zeros, the device
// is dead.
inline constexpr float digitalSilencePeak = 0.0005f;

bool isSilent(float peak);
bool isDigitallyDead(float peak);
// Six times the RMS of the samples, clipped at 1; 0 when there are no samples or the sum is
// negative or NaN.
float meterLevel(float sumSquares, std::int64_t sampleCount);

}  // namespace AudioLevel

}  // namespace mirelo
