/*
 * Puts the failed transform size into the message and keeps it for callers.
 */
#include "aurivox/asr/cohere/CohereMelSpectrogramError.h"

namespace aurivox {

CohereMelSpectrogramError::CohereMelSpectrogramError(long long nFFT)
    : std::runtime_error("FFT setup failed for n=" + std::to_string(nFFT)), nFFT_(nFFT) {}

}  // namespace aurivox
