#include "aurivox/asr/cohere/CohereMelSpectrogram.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "aurivox/asr/cohere/CohereMelSpectrogramError.h"

namespace aurivox {
namespace {

constexpr float twoPi = 6.2831855f;
// Slaney's scale: 3f/200 below 1 kHz, then ln(6.4)/27 nepers per mel.
constexpr float hertzPerMel = 66.666664f;
constexpr float logStep = 0.068751775f;
constexpr float tiny = 1e-10f;
// Frames whose spectra are projected onto the mel bands together.
constexpr std::size_t blockFrames = 16;

float hertzToMel(float f) { return f < 1000.0f ? f / hertzPerMel : 15.0f + std::log(f / 1000.0f) / logStep; }

float melToHertz(float m) { return m >= 15.0f ? 1000.0f * std::exp((m - 15.0f) * logStep) : m * hertzPerMel; }

// Four floats in one register (GCC's vector extension: plain SSE2, at any optimisation level).
using Floats = float __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));
using SignedWords = std::int32_t __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(16)));

// The natural logarithms of four positive, normal, finite floats (Cephes' single-precision
// polynomial, within about one unit in the last place), four at a time: the hour-long front
// end takes as many logarithms as it has transform bins, and the library's one-at-a-time
// logarithm cost more than the rest of the vector work.
Floats logOfNormal(Floats x) {
    const Words rootHalf = Words{} + 0x3f3504f3u;  // the bits of sqrt(1/2)
    const Words bits = std::bit_cast<Words>(x);
    // x = 2^e * m with m in [sqrt(1/2), sqrt(2)).
    const SignedWords e = std::bit_cast<SignedWords>(bits - rootHalf) >> 23;
    const Floats m = std::bit_cast<Floats>(bits - (std::bit_cast<Words>(e) << 23));
    const Floats f = m - 1.0f;
    const Floats z = f * f;
    // The polynomial in Estrin's order: pairs, then powers of f squared, so that its steps do
    // not all wait on one another as in Horner's.
    const Floats z2 = z * z;
    const Floats q0 = 3.3333331174e-1f - 2.4999993993e-1f * f;
    const Floats q1 = 2.0000714765e-1f - 1.6668057665e-1f * f;
    const Floats q2 = 1.4249322787e-1f - 1.2420140846e-1f * f;
    const Floats q3 = 1.1676998740e-1f - 1.1514610310e-1f * f;
    const Floats p = (q0 + q1 * z) + (q2 + q3 * z) * z2 + 7.0376836292e-2f * (z2 * z2);
    const Floats exponent = __builtin_convertvector(e, Floats);
    Floats y = p * f * z;
    y += -2.12194440e-4f * exponent;
    y += -0.5f * z;
    return f + y + 0.693359375f * exponent;
}

bool allLanes(SignedWords mask) {
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(mask);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// log(guard + sum) of four band sums. The vector logarithm holds for positive normal finite
// values; a lane outside them (zero, a subnormal, an infinity, NaN, a negative guard's
// result) takes the library's logarithm instead, so that each keeps its exact meaning. The
// test costs two comparisons a step, and the slow lanes never come up on sound with a guard.
Floats guardedLog(Floats sums, float guard) {
    const Floats x = sums + guard;
    const Floats lowest = Floats{} + std::numeric_limits<float>::min();
    const Floats highest = Floats{} + std::numeric_limits<float>::max();
    const SignedWords ordinary = (x >= lowest) & (x <= highest);
    Floats y = logOfNormal(x);
    if (!allLanes(ordinary))
        for (int i = 0; i < 4; ++i)
            if (!ordinary[i]) y[i] = std::log(x[i]);
    return y;
}

int transformSize(int winLength) {
    if (winLength < 2) return 1;
    std::int64_t n = 2;
    while (n < winLength) n *= 2;
    return static_cast<int>(n);
}

std::vector<float> hannWindow(int length) {
    if (length <= 0) return {};
    if (length == 1) return {0.0f};
    std::vector<float> window(static_cast<std::size_t>(length));
    const float denominator = static_cast<float>(length - 1);
    for (int n = 0; n < length; ++n)
        window[static_cast<std::size_t>(n)] = 0.5f * (1.0f - std::cos(twoPi * static_cast<float>(n) / denominator));
    return window;
}

}  // namespace

CohereMelSpectrogram::CohereMelSpectrogram(Config config) : config_(config), nFFT_(transformSize(config.winLength)) {
    const std::vector<float> window = hannWindow(config_.winLength);
    if (config_.winLength < nFFT_) {
        paddedWindow_.assign(static_cast<std::size_t>(nFFT_), 0.0f);
        std::copy(window.begin(), window.end(),
                  paddedWindow_.begin() + (nFFT_ - static_cast<int>(window.size())) / 2);
    } else {
        paddedWindow_ = window;
    }
    melFilter_ = slaneyMelFilter(config_.sampleRate, nFFT_, config_.nMels, config_.fMin, config_.fMax);
    // The projection only visits each band's run of non-zero weights: a few bins per band.
    for (const auto& row : melFilter_) {
        FilterSpan span;
        const auto first = std::find_if(row.begin(), row.end(), [](float w) { return w != 0.0f; });
        if (first != row.end()) {
            const auto last = std::find_if(row.rbegin(), row.rend(), [](float w) { return w != 0.0f; }).base();
            span.firstBin = static_cast<int>(first - row.begin());
            span.weights.assign(first, last);
        }
        spans_.push_back(std::move(span));
    }
    fftSetup_ = platform::accelerate::DFTSetup::makeForward(static_cast<std::size_t>(nFFT_));
    if (!fftSetup_) throw CohereMelSpectrogramError(nFFT_);
}

std::vector<std::vector<float>> CohereMelSpectrogram::slaneyMelFilter(int sampleRate, int nFFT, int nMels, float fMin,
                                                                       float fMax) {
    const int bins = nFFT / 2 + 1;
    std::vector<float> frequencies(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k)
        frequencies[static_cast<std::size_t>(k)] =
            static_cast<float>(sampleRate) * static_cast<float>(k) / static_cast<float>(nFFT);

    const float low = hertzToMel(fMin);
    const float high = hertzToMel(fMax);
    const float step = (high - low) / static_cast<float>(nMels + 1);
    std::vector<float> edges(static_cast<std::size_t>(std::max(0, nMels + 2)));
    for (std::size_t j = 0; j < edges.size(); ++j) edges[j] = melToHertz(low + static_cast<float>(j) * step);

    std::vector<std::vector<float>> bank(static_cast<std::size_t>(std::max(0, nMels)),
                                         std::vector<float>(static_cast<std::size_t>(bins), 0.0f));
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const float left = edges[i];
        const float centre = edges[i + 1];
        const float right = edges[i + 2];
        const float rising = centre - left <= tiny ? tiny : centre - left;
        const float falling = right - centre <= tiny ? tiny : right - centre;
        const float area = right - left <= tiny ? 2e10f : 2.0f / (right - left);
        for (int k = 0; k < bins; ++k) {
            const float f = frequencies[static_cast<std::size_t>(k)];
            if (f < left || f > right) continue;
            const float weight = f <= centre ? (f - left) / rising : (right - f) / falling;
            bank[i][static_cast<std::size_t>(k)] = weight * area;
        }
    }
    return bank;
}

int CohereMelSpectrogram::validFrameCount(long long samples) const {
    if (config_.hopLength <= 0) throw std::invalid_argument("CohereMelSpectrogram: hopLength must be positive");
    return static_cast<int>(std::max(0LL, samples) / config_.hopLength);
}

CohereMelSpectrogram::Output CohereMelSpectrogram::compute(const std::vector<float>& audio) const {
    return compute(audio, Output());
}

CohereMelSpectrogram::Output CohereMelSpectrogram::compute(const std::vector<float>& audio, Output recycled) const {
    if (config_.hopLength <= 0) throw std::invalid_argument("CohereMelSpectrogram: hopLength must be positive");
    const std::int64_t n = static_cast<std::int64_t>(audio.size());
    const std::int64_t fftSize = nFFT_;
    const std::int64_t hop = config_.hopLength;
    const std::int64_t pad = fftSize / 2;
    const std::int64_t frames = std::max<std::int64_t>(0, (n + 2 * pad - fftSize) / hop + 1);
    const std::size_t bands = melFilter_.size();

    // The input pre-emphasised once (from the input samples, not from filtered ones), into a
    // buffer the object keeps: fresh memory for every window would cost more in page faults
    // than the transforms themselves. Frames read it with zeros outside it.
    const bool emphasise = config_.preemph != 0.0f && n >= 2;
    const float* x = audio.data();

    // Frames go in blocks: each frame is windowed and transformed, its spectrum laid down
    // bin-major beside the block's others, and the mel bands are then summed for the whole
    // block at once (the same sums in the same order as frame by frame, but in vector-wide
    // steps), their logarithms taken and added up for the band means while they are still in
    // registers, and written to the output rows in runs.
    const std::size_t binCount = static_cast<std::size_t>(fftSize / 2 + 1);
    const std::size_t frameCount = static_cast<std::size_t>(frames);
    std::vector<float> frame(static_cast<std::size_t>(fftSize));
    std::vector<float> spectrum(binCount);
    std::vector<float> real(binCount);
    std::vector<float> imaginary(binCount);
    std::vector<float> spectra(binCount * blockFrames);  // bin k of the block's frame f at k * blockFrames + f
    // Every value of every row is written below, so recycled rows need no clearing.
    Output output = std::move(recycled);
    output.mel.resize(bands);
    for (auto& row : output.mel) row.resize(frameCount);
    const float power = config_.magPower;
    const float guard = config_.logZeroGuard;
    const std::int64_t valid = std::min<std::int64_t>(n / hop, frames);
    const std::size_t used = static_cast<std::size_t>(valid);
    // Per band, the sum of the logarithms over the valid frames, in two pairs of lanes.
    std::vector<Doubles> logSums(2 * bands, Doubles{});
    {
        std::lock_guard lock(fftMutex_);
        const float* input = x;
        if (emphasise) {
            emphasised_.resize(static_cast<std::size_t>(n));
            emphasised_[0] = x[0];
            const float p = config_.preemph;
            for (std::int64_t j = 1; j < n; ++j) emphasised_[static_cast<std::size_t>(j)] = x[j] - p * x[j - 1];
            input = emphasised_.data();
        }
        for (std::size_t blockStart = 0; blockStart < frameCount; blockStart += blockFrames) {
            const std::size_t count = std::min(blockFrames, frameCount - blockStart);
            for (std::size_t f = 0; f < count; ++f) {
                const std::int64_t first = static_cast<std::int64_t>(blockStart + f) * hop - pad;
                if (first >= 0 && first + fftSize <= n) {
                    for (std::size_t i = 0; i < frame.size(); ++i)
                        frame[i] = input[first + static_cast<std::int64_t>(i)] * paddedWindow_[i];
                } else {
                    for (std::size_t i = 0; i < frame.size(); ++i) {
                        const std::int64_t j = first + static_cast<std::int64_t>(i);
                        frame[i] = (j < 0 || j >= n ? 0.0f : input[j]) * paddedWindow_[i];
                    }
                }
                if (power == 2.0f) {
                    fftSetup_->executeRealPower(frame.data(), spectrum.data());
                } else {
                    fftSetup_->executeReal(frame.data(), real.data(), imaginary.data());
                    for (std::size_t k = 0; k < binCount; ++k) {
                        const float magnitude = std::sqrt(real[k] * real[k] + imaginary[k] * imaginary[k]);
                        spectrum[k] = power == 1.0f ? magnitude : std::pow(magnitude, power);
                    }
                }
                for (std::size_t k = 0; k < binCount; ++k) spectra[k * blockFrames + f] = spectrum[k];
            }
            // Frames of this block that count in the band statistics.
            const std::size_t counted = blockStart >= used ? 0 : std::min(blockFrames, used - blockStart);
            for (std::size_t m = 0; m < bands; ++m) {
                const FilterSpan& span = spans_[m];
                Floats sums[blockFrames / 4] = {};
                for (std::size_t k = 0; k < span.weights.size(); ++k) {
                    const float weight = span.weights[k];
                    const float* bins = spectra.data() + (static_cast<std::size_t>(span.firstBin) + k) * blockFrames;
                    for (std::size_t g = 0; g < blockFrames / 4; ++g) {
                        Floats b;
                        std::memcpy(&b, bins + 4 * g, sizeof b);
                        sums[g] += weight * b;
                    }
                }
                // The logarithms while the sums are at hand, and their sum for the band's mean.
                float logs[blockFrames];
                Doubles* total = logSums.data() + 2 * m;
                for (std::size_t g = 0; g < blockFrames / 4; ++g) {
                    const Floats y = guardedLog(sums[g], guard);
                    std::memcpy(logs + 4 * g, &y, sizeof y);
                    if (counted == blockFrames) {
                        total[0] += Doubles{y[0], y[1]};
                        total[1] += Doubles{y[2], y[3]};
                    }
                }
                if (counted < blockFrames)
                    for (std::size_t f = 0; f < counted; ++f) total[0][0] += logs[f];
                float* out = output.mel[m].data() + blockStart;
                if (count == blockFrames) {
                    std::memcpy(out, logs, sizeof logs);
                } else {
                    std::copy_n(logs, count, out);
                }
            }
        }
    }

    output.validFrames = static_cast<int>(n / hop);
    for (std::size_t m = 0; m < bands; ++m) {
        float* row = output.mel[m].data();
        const Doubles* total = logSums.data() + 2 * m;
        const double sum = total[0][0] + total[0][1] + total[1][0] + total[1][1];
        // Frames past the audio carry nothing.
        std::fill(row + used, row + frameCount, 0.0f);
        if (valid <= 1) continue;
        // Unbiased per-band statistics over the valid frames only.
        const double mean = sum / static_cast<double>(valid);
        std::size_t t = 0;
        Doubles squares[2] = {};
        const Doubles centred = Doubles{} + mean;
        for (t = 0; t + 4 <= used; t += 4) {
            const Doubles low = Doubles{row[t], row[t + 1]} - centred;
            const Doubles high = Doubles{row[t + 2], row[t + 3]} - centred;
            squares[0] += low * low;
            squares[1] += high * high;
        }
        for (; t < used; ++t) {
            const double deviation = row[t] - mean;
            squares[0][0] += deviation * deviation;
        }
        const double sumOfSquares = squares[0][0] + squares[0][1] + squares[1][0] + squares[1][1];
        double deviation = std::sqrt(sumOfSquares / static_cast<double>(valid - 1));
        if (!std::isfinite(deviation)) deviation = 0;
        const double divisor = static_cast<double>(config_.cmvnEpsilon) + deviation;
        // In single precision, by the reciprocal: four values a step, and within a unit in the
        // last place of the division in double.
        const float centre = static_cast<float>(mean);
        const float scale = static_cast<float>(1.0 / divisor);
        for (t = 0; t < used; ++t) row[t] = (row[t] - centre) * scale;
    }
    return output;
}

std::pair<std::vector<std::vector<float>>, int> CohereMelSpectrogram::padOrTruncate(std::vector<std::vector<float>> mel,
                                                                                      int validFrames,
                                                                                      int fixedFrames) {
    if (mel.empty()) return {std::move(mel), 0};
    const int featureLength = std::min(validFrames, fixedFrames);
    const std::size_t fixed = static_cast<std::size_t>(std::max(0, fixedFrames));
    const std::size_t width = mel.front().size();
    if (width > fixed) {
        for (auto& row : mel) row.resize(std::min(row.size(), fixed));
    } else if (width < fixed) {
        const std::size_t extra = fixed - width;
        for (auto& row : mel) row.insert(row.end(), extra, 0.0f);
    }
    return {std::move(mel), featureLength};
}

}  // namespace aurivox
