#include "aurivox/asr/cohere/CohereMelSpectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "aurivox/asr/cohere/CohereMelSpectrogramError.h"

namespace aurivox {
namespace {

constexpr float twoPi = 6.2831855f;
// Slaney's scale: 3f/200 below 1 kHz, then ln(6.4)/27 nepers per mel.
constexpr float hertzPerMel = 66.666664f;
constexpr float logStep = 0.068751775f;
constexpr float tiny = 1e-10f;

float hertzToMel(float f) { return f < 1000.0f ? f / hertzPerMel : 15.0f + std::log(f / 1000.0f) / logStep; }

float melToHertz(float m) { return m >= 15.0f ? 1000.0f * std::exp((m - 15.0f) * logStep) : m * hertzPerMel; }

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
    if (config_.hopLength <= 0) throw std::invalid_argument("CohereMelSpectrogram: hopLength must be positive");
    const std::int64_t n = static_cast<std::int64_t>(audio.size());
    const std::int64_t fftSize = nFFT_;
    const std::int64_t hop = config_.hopLength;
    const std::int64_t pad = fftSize / 2;
    const std::int64_t frames = std::max<std::int64_t>(0, (n + 2 * pad - fftSize) / hop + 1);
    const std::size_t bands = melFilter_.size();

    // Each frame is read straight from the input: pre-emphasised on the way (from the input
    // samples, not from filtered ones), zeros outside it. No padded copy of the whole input is
    // made: large fresh buffers cost more in page faults than the transforms themselves.
    const bool emphasise = config_.preemph != 0.0f && n >= 2;
    const float* x = audio.data();
    const auto sample = [&](std::int64_t j) -> float {
        if (j < 0 || j >= n) return 0.0f;
        if (!emphasise || j == 0) return x[j];
        return x[j] - config_.preemph * x[j - 1];
    };

    // Frame by frame: window, transform, magnitudes, then the mel bands straight into the
    // output rows (band-major).
    const std::size_t binCount = static_cast<std::size_t>(fftSize / 2 + 1);
    const std::size_t frameCount = static_cast<std::size_t>(frames);
    std::vector<float> frame(static_cast<std::size_t>(fftSize));
    std::vector<float> spectrum(binCount);
    std::vector<float> real(binCount);
    std::vector<float> imaginary(binCount);
    Output output;
    output.mel.resize(bands);
    for (auto& row : output.mel) row.resize(frameCount);
    const float power = config_.magPower;
    {
        std::lock_guard lock(fftMutex_);
        for (std::int64_t t = 0; t < frames; ++t) {
            const std::int64_t first = t * hop - pad;
            if (first >= 0 && first + fftSize <= n && !emphasise) {
                for (std::size_t i = 0; i < frame.size(); ++i)
                    frame[i] = x[first + static_cast<std::int64_t>(i)] * paddedWindow_[i];
            } else if (first >= 1 && first + fftSize <= n) {
                const float p = config_.preemph;
                for (std::size_t i = 0; i < frame.size(); ++i) {
                    const std::int64_t j = first + static_cast<std::int64_t>(i);
                    frame[i] = (x[j] - p * x[j - 1]) * paddedWindow_[i];
                }
            } else {
                for (std::size_t i = 0; i < frame.size(); ++i)
                    frame[i] = sample(first + static_cast<std::int64_t>(i)) * paddedWindow_[i];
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
            for (std::size_t m = 0; m < bands; ++m) {
                const FilterSpan& span = spans_[m];
                const float* bins = spectrum.data() + span.firstBin;
                float sum = 0.0f;
                for (std::size_t k = 0; k < span.weights.size(); ++k) sum += span.weights[k] * bins[k];
                output.mel[m][static_cast<std::size_t>(t)] = sum;
            }
        }
    }

    const std::int64_t valid = std::min<std::int64_t>(n / hop, frames);
    output.validFrames = static_cast<int>(n / hop);
    for (std::size_t m = 0; m < bands; ++m) {
        std::vector<float>& row = output.mel[m];
        for (std::int64_t t = 0; t < valid; ++t)
            row[static_cast<std::size_t>(t)] = std::log(config_.logZeroGuard + row[static_cast<std::size_t>(t)]);
        // Frames past the audio carry nothing.
        std::fill(row.begin() + valid, row.end(), 0.0f);
        if (valid <= 1) continue;
        // Unbiased per-band statistics over the valid frames only.
        double sum = 0;
        for (std::int64_t t = 0; t < valid; ++t) sum += row[static_cast<std::size_t>(t)];
        const double mean = sum / static_cast<double>(valid);
        double squares = 0;
        for (std::int64_t t = 0; t < valid; ++t) {
            const double deviation = row[static_cast<std::size_t>(t)] - mean;
            squares += deviation * deviation;
        }
        double deviation = std::sqrt(squares / static_cast<double>(valid - 1));
        if (!std::isfinite(deviation)) deviation = 0;
        const double divisor = static_cast<double>(config_.cmvnEpsilon) + deviation;
        for (std::int64_t t = 0; t < valid; ++t) {
            float& value = row[static_cast<std::size_t>(t)];
            value = static_cast<float>((value - mean) / divisor);
        }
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
