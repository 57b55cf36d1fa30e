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
constexpr std::size_t blockSteps = blockFrames / 4;  // four frames a vector step

float hertzToMel(float f) { return f < 1000.0f ? f / hertzPerMel : 15.0f + std::log(f / 1000.0f) / logStep; }

float melToHertz(float m) { return m >= 15.0f ? 1000.0f * std::exp((m - 15.0f) * logStep) : m * hertzPerMel; }

// Four floats in one register (GCC's vector extension: plain SSE2, at any optimisation level).
using Floats = float __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));
using SignedWords = std::int32_t __attribute__((vector_size(16)));
using Doubles = double __attribute__((vector_size(16)));

// The natural logarithms of four positive, normal, finite floats, four at a time: the
// hour-long front end takes as many logarithms as it has transform bins, and the library's
// one-at-a-time logarithm cost more than the rest of the vector work.
//
// x = 2^e * m with m in [sqrt(1/2), sqrt(2)), and log m = 2 atanh(s) for s = (m - 1) / (m + 1),
// |s| < 0.172: the odd series of atanh to s^9 leaves under 1e-9, and one division costs less
// than the ninth-degree polynomial in m - 1 that needs no division. The leading 2s is taken as
// f - s * f (f = m - 1, exact), so that the division's rounding enters only through the small
// correction; e * log 2 goes in two parts, the first exact. Within one unit in the last place
// of the exact logarithm over a sweep of every seventh normal float.
Floats logOfNormal(Floats x) {
    const Words rootHalf = Words{} + 0x3f3504f3u;  // the bits of sqrt(1/2)
    const Words bits = std::bit_cast<Words>(x);
    const SignedWords e = std::bit_cast<SignedWords>(bits - rootHalf) >> 23;
    const Floats m = std::bit_cast<Floats>(bits - (std::bit_cast<Words>(e) << 23));
    const Floats f = m - 1.0f;
    const Floats s = f / (m + 1.0f);
    const Floats w = s * s;
    // 2/3 + 2/5 w + 2/7 w^2 + 2/9 w^3 in Estrin's order: two pairs that do not wait on each other.
    const Floats p = (0.6666667f + 0.4f * w) + (0.2857143f + 0.2222222f * w) * (w * w);
    const Floats exponent = __builtin_convertvector(e, Floats);
    Floats y = s * w * p - s * f;
    y += -2.12194440e-4f * exponent;
    return f + y + 0.693359375f * exponent;
}

bool allLanes(SignedWords mask) {
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(mask);
    return (halves[0] & halves[1]) == ~std::uint64_t{0};
}

// log(guard + sum) of one band's sums over a block, in place. The vector logarithm holds for
// positive normal finite values; a lane outside them (zero, a subnormal, an infinity, NaN, a
// negative guard's result) takes the library's logarithm instead, so that each keeps its exact
// meaning. The test costs two comparisons a step and one branch a block, and the slow lanes
// never come up on sound with a guard.
void guardedLogs(Floats (&values)[blockSteps], float guard) {
    constexpr float lowest = std::numeric_limits<float>::min();
    constexpr float highest = std::numeric_limits<float>::max();
    Floats x[blockSteps];
    SignedWords ordinary = SignedWords{} - 1;
    for (std::size_t g = 0; g < blockSteps; ++g) {
        x[g] = values[g] + guard;
        ordinary &= (x[g] >= lowest) & (x[g] <= highest);
        values[g] = logOfNormal(x[g]);
    }
    if (allLanes(ordinary)) return;
    for (std::size_t g = 0; g < blockSteps; ++g)
        for (int i = 0; i < 4; ++i)
            if (!(x[g][i] >= lowest && x[g][i] <= highest)) values[g][i] = std::log(x[g][i]);
}

// A block's spectra turned from frame-major (frame f's bin k at f * stride + k) to bin-major
// (at k * blockFrames + f), four frames by four bins a step: a quarter of the stores of one
// value at a time.
void transposeBlock(const float* frames, std::size_t stride, float* bins) {
    for (std::size_t f = 0; f < blockFrames; f += 4)
        for (std::size_t k = 0; k < stride; k += 4) {
            Floats r[4];
            for (std::size_t i = 0; i < 4; ++i) std::memcpy(&r[i], frames + (f + i) * stride + k, sizeof(Floats));
            const Floats low01 = __builtin_shuffle(r[0], r[1], SignedWords{0, 4, 1, 5});
            const Floats high01 = __builtin_shuffle(r[0], r[1], SignedWords{2, 6, 3, 7});
            const Floats low23 = __builtin_shuffle(r[2], r[3], SignedWords{0, 4, 1, 5});
            const Floats high23 = __builtin_shuffle(r[2], r[3], SignedWords{2, 6, 3, 7});
            const Floats c[4] = {__builtin_shuffle(low01, low23, SignedWords{0, 1, 4, 5}),
                                 __builtin_shuffle(low01, low23, SignedWords{2, 3, 6, 7}),
                                 __builtin_shuffle(high01, high23, SignedWords{0, 1, 4, 5}),
                                 __builtin_shuffle(high01, high23, SignedWords{2, 3, 6, 7})};
            for (std::size_t j = 0; j < 4; ++j) std::memcpy(bins + (k + j) * blockFrames + f, &c[j], sizeof(Floats));
        }
}

// Input samples start ... start + length - 1 pre-emphasised (each from the input samples, not
// from filtered ones; the first sample as it is), 0 where the span runs past the input.
void emphasisedSpan(const float* x, std::int64_t n, std::int64_t start, std::size_t length, float preemph,
                    float* out) {
    const std::int64_t end = start + static_cast<std::int64_t>(length);
    const std::int64_t inputStart = std::clamp<std::int64_t>(0, start, end);
    const std::int64_t inputEnd = std::clamp<std::int64_t>(n, inputStart, end);
    std::fill(out, out + (inputStart - start), 0.0f);
    std::int64_t j = inputStart;
    if (preemph == 0.0f) {
        std::copy(x + j, x + inputEnd, out + (j - start));
    } else {
        if (j == 0 && j < inputEnd) out[j++ - start] = x[0];
        for (; j < inputEnd; ++j) out[j - start] = x[j] - preemph * x[j - 1];
    }
    std::fill(out + (inputEnd - start), out + length, 0.0f);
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

    // Frames go in blocks. The samples a block's frames cover are pre-emphasised into a buffer
    // that stays in the cache (a few thousand values; a copy of the whole input would go out to
    // memory and come back). Each frame is windowed and transformed; the block's spectra are
    // turned bin-major and the mel bands summed for the whole block at once (the same sums in
    // the same order as frame by frame, but in vector-wide steps), their logarithms taken and
    // added up for the band means while they are still in registers, and written to the output
    // rows in runs.
    const std::size_t binCount = static_cast<std::size_t>(fftSize / 2 + 1);
    const std::size_t frameCount = static_cast<std::size_t>(frames);
    std::vector<float> frame(static_cast<std::size_t>(fftSize));
    const std::size_t spanFrames = std::min(blockFrames, frameCount);
    std::vector<float> samples(spanFrames == 0 ? 0 : (spanFrames - 1) * static_cast<std::size_t>(hop) + frame.size());
    // Rows of whole steps: the lanes past the last bin stay 0.
    const std::size_t binStride = (binCount + 3) / 4 * 4;
    std::vector<float> framePowers(binStride * blockFrames);  // the block's frame f at f * binStride
    std::vector<float> real(binCount);
    std::vector<float> imaginary(binCount);
    std::vector<float> spectra(binStride * blockFrames);  // bin k of the block's frame f at k * blockFrames + f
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
        for (std::size_t blockStart = 0; blockStart < frameCount; blockStart += blockFrames) {
            const std::size_t count = std::min(blockFrames, frameCount - blockStart);
            const std::size_t hopSize = static_cast<std::size_t>(hop);
            emphasisedSpan(audio.data(), n, static_cast<std::int64_t>(blockStart) * hop - pad,
                           (count - 1) * hopSize + frame.size(), config_.preemph, samples.data());
            for (std::size_t f = 0; f < count; ++f) {
                const float* start = samples.data() + f * hopSize;
                for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = start[i] * paddedWindow_[i];
                float* spectrum = framePowers.data() + f * binStride;
                if (power == 2.0f) {
                    fftSetup_->executeRealPower(frame.data(), spectrum);
                } else {
                    fftSetup_->executeReal(frame.data(), real.data(), imaginary.data());
                    for (std::size_t k = 0; k < binCount; ++k) {
                        const float magnitude = std::sqrt(real[k] * real[k] + imaginary[k] * imaginary[k]);
                        spectrum[k] = power == 1.0f ? magnitude : std::pow(magnitude, power);
                    }
                }
            }
            transposeBlock(framePowers.data(), binStride, spectra.data());
            // Frames of this block that count in the band statistics.
            const std::size_t counted = blockStart >= used ? 0 : std::min(blockFrames, used - blockStart);
            for (std::size_t m = 0; m < bands; ++m) {
                const FilterSpan& span = spans_[m];
                Floats sums[blockSteps] = {};
                for (std::size_t k = 0; k < span.weights.size(); ++k) {
                    const float weight = span.weights[k];
                    const float* bins = spectra.data() + (static_cast<std::size_t>(span.firstBin) + k) * blockFrames;
                    for (std::size_t g = 0; g < blockSteps; ++g) {
                        Floats b;
                        std::memcpy(&b, bins + 4 * g, sizeof b);
                        sums[g] += weight * b;
                    }
                }
                // The logarithms while the sums are at hand, and their sum for the band's mean.
                guardedLogs(sums, guard);
                float logs[blockFrames];
                std::memcpy(logs, sums, sizeof logs);
                Doubles* total = logSums.data() + 2 * m;
                if (counted == blockFrames) {
                    Doubles low = {}, high = {};
                    for (const Floats& y : sums) {
                        low += Doubles{y[0], y[1]};
                        high += Doubles{y[2], y[3]};
                    }
                    total[0] += low;
                    total[1] += high;
                } else {
                    for (std::size_t f = 0; f < counted; ++f) total[0][0] += logs[f];
                }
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
