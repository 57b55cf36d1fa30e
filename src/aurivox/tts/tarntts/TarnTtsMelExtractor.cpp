/*
 * Turns prompt audio into log-mel frames. The constructor binds to the window and filter tables
 * shared by the process and plans the transform. extract() pads the signal, then takes each frame
 * through window, transform, magnitude, filter bank, floor and logarithm, reusing one set of
 * buffers. frameCount() and reflectPadded() must agree: the padding of half a transform at both
 * ends keeps the last frame inside the buffer.
 */
#include "aurivox/tts/tarntts/TarnTtsMelExtractor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/accelerate/BLAS.h"
#include "platform/accelerate/vDSP.h"
#include "platform/accelerate/vForce.h"

namespace aurivox {

namespace BLAS = platform::accelerate::BLAS;
namespace vDSP = platform::accelerate::vDSP;
namespace vForce = platform::accelerate::vForce;

namespace {

constexpr std::size_t fftLength = static_cast<std::size_t>(TarnTtsConstants::nFFT);
// 1024 / 2 + 1 = 513 bins; the upper half of a real signal's spectrum mirrors the lower, so 0 to
// Nyquist is enough.
constexpr std::size_t binCount = fftLength / 2 + 1;
constexpr std::size_t bandCount = static_cast<std::size_t>(TarnTtsConstants::nMels);
constexpr std::size_t padding = fftLength / 2;
constexpr std::size_t hopSamples = static_cast<std::size_t>(TarnTtsConstants::hopLength);

}  // namespace

// The tables are held by reference, not copied, which works because the static in sharedTables()
// lasts until the program ends. fftSetup_ may be empty; extract() tests for that.
TarnTtsMelExtractor::TarnTtsMelExtractor()
    : hannWindow_(sharedTables().hannWindow),
      melFilterbankFlat_(sharedTables().melFilterbankFlat),
      fftSetup_(platform::accelerate::DFTSetup::makeForward(fftLength)) {}

const TarnTtsMelExtractor::Tables& TarnTtsMelExtractor::sharedTables() {
    static const Tables tables{
        periodicHannWindow(TarnTtsConstants::nFFT),
        htkMelFilterbank(TarnTtsConstants::nFFT, TarnTtsConstants::nMels, TarnTtsConstants::melSampleRate)};
    return tables;
}

std::vector<float> TarnTtsMelExtractor::periodicHannWindow(std::int64_t length) {
    // The periodic form: the value at i = N, equal to the one at 0, is not part of the window.
    std::vector<float> window(static_cast<std::size_t>(length));
    for (std::int64_t i = 0; i < length; ++i) {
        // A length of 4 gives 0, 0.5, 1, 0.5.
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(length);
        window[static_cast<std::size_t>(i)] = static_cast<float>(0.5 * (1 - std::cos(phase)));
    }
    return window;
}

std::vector<float> TarnTtsMelExtractor::htkMelFilterbank(std::int64_t nFFT, std::int64_t nMels,
                                                         std::int64_t sampleRate) {
    // HTK's mel scale, m = 2595·log10(1 + f/700), from 0 Hz to the Nyquist frequency; nMels + 2
    // equally spaced mel points are the bands' edges and centres. Triangles of peak 1, no area
    // normalisation. Computed in double precision.
    const double nyquist = static_cast<double>(sampleRate) / 2;
    const double highestMel = 2595 * std::log10(1 + nyquist / 700);
    const std::int64_t edges = nMels + 2;
    std::vector<double> hz(static_cast<std::size_t>(edges));
    for (std::int64_t i = 0; i < edges; ++i) {
        // At 24 kHz the top is about 3266 mel, so 102 points lie about 32.3 mel apart; in Hz the
        // gaps widen with frequency.
        const double mel = highestMel * static_cast<double>(i) / static_cast<double>(edges - 1);
        hz[static_cast<std::size_t>(i)] = 700 * (std::pow(10.0, mel / 2595) - 1);
    }
    const std::int64_t bins = nFFT / 2 + 1;
    std::vector<float> weights(static_cast<std::size_t>(nMels * bins));
    for (std::int64_t m = 0; m < nMels; ++m) {
        const double low = hz[static_cast<std::size_t>(m)];
        const double centre = hz[static_cast<std::size_t>(m + 1)];
        const double high = hz[static_cast<std::size_t>(m + 2)];
        for (std::int64_t k = 0; k < bins; ++k) {
            const double f = nyquist * static_cast<double>(k) / static_cast<double>(bins - 1);
            // Both slopes are 1 at the centre and the lower one counts; outside the band it is
            // negative and becomes 0. Band 0 runs from 0 to about 41.4 Hz with its centre near
            // 20.4, so bin 1 at 23.4375 Hz is on the falling side and weighs about 0.85.
            const double rising = (f - low) / (centre - low);
            const double falling = (high - f) / (high - centre);
            weights[static_cast<std::size_t>(m * bins + k)] =
                static_cast<float>(std::max(0.0, std::min(rising, falling)));
        }
    }
    return weights;
}

std::int64_t TarnTtsMelExtractor::frameCount(std::int64_t sampleCount) {
    // Rounds to the nearest hop: 127 samples give 0 frames, 128 give 1, 383 still 1 and 384 give
    // 2.
    return (sampleCount + TarnTtsConstants::hopLength / 2) / TarnTtsConstants::hopLength;
}

std::vector<float> TarnTtsMelExtractor::reflectPadded(std::span<const float> audio) {
    const std::size_t n = audio.size();
    // Without this return, n - 1 below would wrap around.
    if (n == 0) return {};
    std::vector<float> padded(n + 2 * padding);
    // With 1000 samples, position 0 takes audio[512] and position 511 takes audio[1]; with 200,
    // positions 0 to 313 take the last sample, audio[199].
    for (std::size_t j = 0; j < padding; ++j) padded[j] = audio[std::min(padding - j, n - 1)];
    vDSP::mmov(audio.data(), padded.data() + padding, n);
    for (std::size_t k = 0; k < padding; ++k) {
        // max(n − 2 − k, 0) without going below zero in unsigned arithmetic.
        padded[n + padding + k] = audio[n >= k + 2 ? n - 2 - k : 0];
    }
    return padded;
}

std::vector<TarnTtsMelExtractor::Frame> TarnTtsMelExtractor::extract(std::span<const float> audio) {
    const std::size_t n = audio.size();
    if (n < hopSamples / 2 || !fftSetup_) return {};
    const std::vector<float> padded = reflectPadded(audio);
    const auto frames = static_cast<std::size_t>(frameCount(static_cast<std::int64_t>(n)));

    // One set of work buffers for all frames.
    std::array<float, fftLength> windowed;
    std::array<float, binCount> re;
    std::array<float, binCount> im;
    std::array<float, binCount> magnitude;
    std::array<float, bandCount> energies;

    std::vector<Frame> out(frames);
    for (std::size_t t = 0; t < frames; ++t) {
        // Frame t starts at padded[256·t] and is centred on audio[256·t]. For 1000 samples there
        // are 4 frames and the last ends at 1792, within the 2024 padded values.
        vDSP::vmul(padded.data() + t * hopSamples, hannWindow_.data(), windowed.data(), fftLength);
        // Bins 0 … 512 of the full transform of the windowed samples with a zero imaginary part.
        fftSetup_->executeReal(windowed.data(), re.data(), im.data());
        vDSP::zvmags(re.data(), im.data(), magnitude.data(), binCount);
        // zvmags leaves squared magnitudes, so the root is needed before the bands are summed.
        vForce::vvsqrtf(magnitude.data(), magnitude.data(), binCount);
        // Multiplies the 100 × 513 weights by a 513 × 1 column; with beta 0 the old contents of
        // energies do not count.
        BLAS::sgemm(BLAS::Transpose::none, BLAS::Transpose::none, bandCount, 1, binCount, 1.0F,
                    melFilterbankFlat_.data(), binCount, magnitude.data(), 1, 0.0F, energies.data(), 1);
        // The floor comes before the logarithm, so a silent band gives ln(1e-7), about −16.1, not
        // minus infinity.
        vDSP::vthr(energies.data(), TarnTtsConstants::logMelFloor, energies.data(), bandCount);
        vForce::vvlogf(out[t].data(), energies.data(), bandCount);
    }
    return out;
}

}  // namespace aurivox
