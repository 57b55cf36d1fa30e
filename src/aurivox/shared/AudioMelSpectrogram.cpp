/*
 * Turns audio samples into log-mel energies. A frame is windowed into a transform-length array,
 * its power spectrum goes into one lane of a batch, and a full or final batch is multiplied by the
 * mel filterbank and put through the logarithm in one go. computeFrames does this for the flat
 * results, with optional centring, pre-emphasis and padding; compute is a plainer path with nested
 * output. Both use the batch buffers of the object, and computeFrames also keeps its frame array
 * between calls, so one instance must not run two computations at once.
 */
#include "aurivox/shared/AudioMelSpectrogram.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/accelerate/vDSP.h"
#include "platform/accelerate/vForce.h"
#include "platform/foundation/HugePages.h"

namespace aurivox {

namespace vDSP = platform::accelerate::vDSP;
namespace vForce = platform::accelerate::vForce;

namespace {

// The Slaney mel scale in 32-bit float: linear below 1 kHz (200/3 Hz per mel), logarithmic
// above (ln(6.4)/27 per mel). 15.000001 (0x41700001) is 1000 ÷ 66.666664 rounded to float; it
// serves as both the switch point and the offset.
constexpr float linearHzPerMel = 66.666664f;
constexpr float logStep = 0.068751775f;
constexpr float switchMel = 15.000001f;

// The branches meet at 1000 Hz, where the logarithm is 0. For example, 500 Hz gives 7.5 mel and
// 2000 Hz gives 15 + ln 2 / 0.068751775, about 25.08.
float hzToMel(float f) { return f >= 1000 ? switchMel + std::log(f / 1000) / logStep : f / linearHzPerMel; }
float melToHz(float m) { return m >= switchMel ? 1000 * std::exp((m - switchMel) * logStep) : m * linearHzPerMel; }

// out[i] = (previous[i] × b + x[i]) × window[i]: the pre-emphasis and the window in one pass
// over the samples. Built for AVX2 and the baseline, chosen when the program loads; neither
// uses fused multiply-adds, so both give the same values.
__attribute__((target_clones("avx2", "default"))) void emphasiseAndWindow(const float* previous, const float* x, float b,
                                                                         const float* window, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = (previous[i] * b + x[i]) * window[i];
}

void require(bool condition, const std::string& what) {
    if (!condition) throw std::invalid_argument("AudioMelSpectrogram: " + what);
}

}  // namespace

AudioMelSpectrogram::AudioMelSpectrogram(int sampleRate, int nMels, int nFFT, int hopLength, int winLength, float preemph,
                                         int padTo, float logFloor, LogFloorMode logFloorMode, bool windowPeriodic)
    : sampleRate_(sampleRate),
      nFFT_(nFFT),
      hopLength_(hopLength),
      winLength_(winLength),
      fMin_(0),
      fMax_(static_cast<float>(sampleRate) * 0.5f),
      preemph_(preemph),
      logFloor_(logFloor),
      logFloorMode_(logFloorMode),
      nMels_(nMels),
      padTo_(padTo >= 2 ? padTo : 1),
      windowPeriodic_(windowPeriodic) {
    // The checks run before any table is built, since the tables divide by these values and take
    // their sizes from them. A band count of 0 is allowed and gives empty tables.
    require(sampleRate >= 1, "the sample rate must be at least 1");
    require(nFFT >= 1, "the transform length must be at least 1");
    require(hopLength >= 1, "the hop length must be at least 1");
    require(winLength >= 1 && winLength <= nFFT, "the window length must lie between 1 and the transform length");
    require(nMels >= 0, "the band count cannot be negative");

    hannWindow_ = createHannWindow(winLength_, windowPeriodic_);
    melFilterbank_ = createMelFilterbank(nFFT_, nMels_, sampleRate_, fMin_, fMax_);
    // A real input of nFFT samples has nFFT / 2 + 1 distinct bins, for example 257 for 512.
    const std::size_t bins = static_cast<std::size_t>(nFFT_) / 2 + 1;
    filterProduct_ = detail::BandedMatrix(melFilterbank_);

    fftSetup_ = platform::accelerate::DFTSetup::makeForward(static_cast<std::size_t>(nFFT_));
    powerFrames_.assign(bins * batchSize, 0.0f);
    powerBatch_.assign(bins * batchSize, 0.0f);
    melBatch_.assign(static_cast<std::size_t>(nMels_) * batchSize, 0.0f);
    frameMajorBatch_.assign(melBatch_.size(), 0.0f);
    frame_.assign(static_cast<std::size_t>(nFFT_), 0.0f);
}

std::vector<float> AudioMelSpectrogram::createHannWindow(int length, bool periodic) {
    if (length <= 0) return {};
    // A periodic window leaves out the closing zero that would start the next period. For length
    // 4, periodic gives 0, 0.5, 1, 0.5 and symmetric gives 0, 0.75, 0.75, 0.
    const int n = periodic ? length : length - 1;
    // A symmetric window of one sample has no span to taper over: it is the single weight 1
    // (the formula would divide 0 by 0).
    if (n == 0) return {1.0f};
    std::vector<float> window(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        window[static_cast<std::size_t>(i)] =
            (1 - std::cos(static_cast<float>(i) * 6.2831855f / static_cast<float>(n))) * 0.5f;
    return window;
}

// Builds one triangle per band over the bin frequencies, with edges evenly spaced in mel.
// Neighbouring bands overlap: the centre of one is the lower edge of the next.
std::vector<std::vector<float>> AudioMelSpectrogram::createMelFilterbank(int nFFT, int nMels, int sampleRate, float fMin,
                                                                         float fMax) {
    const int bins = nFFT / 2 + 1;
    const float melMin = hzToMel(fMin);
    const float melMax = hzToMel(fMax);
    // Band i uses edges i, i + 1 and i + 2, so nMels bands need nMels + 2 edges; the first is fMin
    // and the last fMax.
    std::vector<float> edges(static_cast<std::size_t>(nMels) + 2);
    for (int i = 0; i < nMels + 2; ++i)
        edges[static_cast<std::size_t>(i)] =
            melToHz(melMin + (melMax - melMin) * static_cast<float>(i) / static_cast<float>(nMels + 1));
    std::vector<float> frequencies(static_cast<std::size_t>(bins));
    // Bin j lies at sampleRate × j / nFFT: at 16,000 Hz with 512 points the bins are 31.25 Hz
    // apart and bin 256 is 8000 Hz.
    for (int j = 0; j < bins; ++j)
        frequencies[static_cast<std::size_t>(j)] = static_cast<float>(sampleRate) * static_cast<float>(j) / static_cast<float>(nFFT);

    std::vector<std::vector<float>> filters(static_cast<std::size_t>(nMels), std::vector<float>(static_cast<std::size_t>(bins), 0.0f));
    for (int i = 0; i < nMels; ++i) {
        const float lower = edges[static_cast<std::size_t>(i)];
        const float centre = edges[static_cast<std::size_t>(i) + 1];
        const float upper = edges[static_cast<std::size_t>(i) + 2];
        // Scales the triangle to an area of 1, so wide bands do not outweigh narrow ones. Edges at
        // 100, 200 and 300 Hz give 0.01, the weight at the centre; 150 Hz gets 0.005.
        const float norm = 2 / (upper - lower);
        auto& row = filters[static_cast<std::size_t>(i)];
        for (int j = 0; j < bins; ++j) {
            const float f = frequencies[static_cast<std::size_t>(j)];
            if (lower <= f && f < centre)
                row[static_cast<std::size_t>(j)] = norm * (f - lower) / (centre - lower);
            else if (centre <= f && f <= upper)
                row[static_cast<std::size_t>(j)] = norm * (upper - f) / (upper - centre);
        }
    }
    return filters;
}

void AudioMelSpectrogram::addPowerSpectrum(const float* frame, int lane) {
    if (!fftSetup_) return;  // the batch keeps what it held
    const std::size_t bins = static_cast<std::size_t>(nFFT_) / 2 + 1;
    // A lane is one row of bins in powerFrames_, so frames of a batch do not overwrite each other.
    fftSetup_->executeRealPower(frame, powerFrames_.data() + static_cast<std::size_t>(lane) * bins);
}

// Works on the whole batch even if only some lanes were filled. The other lanes then hold values
// of earlier frames, so callers must copy only the lanes they wrote.
void AudioMelSpectrogram::logMelBatch() {
    float* energies = melBatch_.data();
    const std::size_t count = melBatch_.size();
    // Spectra side by side, each bin's values of all frames together, as the product takes them.
    vDSP::mtrans(powerFrames_.data(), powerBatch_.data(), static_cast<std::size_t>(nFFT_) / 2 + 1, batchSize);
    filterProduct_.apply(powerBatch_.data(), energies);
    // With a positive floor both modes keep the logarithm finite for silence: a floor of 1e-5
    // turns an energy of 0 into about −11.51. Clamping leaves larger energies as they are, while
    // adding shifts all of them slightly.
    if (logFloorMode_ == LogFloorMode::clamped) {
        for (std::size_t i = 0; i < count; ++i) energies[i] = energies[i] <= logFloor_ ? logFloor_ : energies[i];
    } else {
        for (std::size_t i = 0; i < count; ++i) energies[i] += logFloor_;
    }
    vForce::vvlogf(energies, energies, count);
}

AudioMelSpectrogram::FlatResult AudioMelSpectrogram::computeFlatTransposed(std::span<const float> audio, float lastAudioSample,
                                                                           PaddingMode paddingMode,
                                                                           std::optional<int> expectedFrameCount) {
    return computeFrames(audio, lastAudioSample, paddingMode, expectedFrameCount, false, false);
}

AudioMelSpectrogram::FlatResult AudioMelSpectrogram::computeFlatTransposed(std::span<const float> audio, float lastAudioSample) {
    return computeFrames(audio, lastAudioSample, PaddingMode::center, std::nullopt, false, false);
}

AudioMelSpectrogram::FlatResult AudioMelSpectrogram::computeFlat(std::span<const float> audio, float lastAudioSample) {
    // Unlike the transposed variants, this lays the result out band by band and runs the
    // pre-emphasis pass even when the coefficient is 0.
    return computeFrames(audio, lastAudioSample, PaddingMode::center, std::nullopt, true, true);
}

AudioMelSpectrogram::FlatResult AudioMelSpectrogram::computeFrames(std::span<const float> audio, float lastAudioSample,
                                                                   PaddingMode paddingMode, std::optional<int> expectedFrameCount,
                                                                   bool alwaysPreemphasise, bool melMajor) {
    const auto n = static_cast<std::int64_t>(audio.size());
    const std::int64_t half = nFFT_ / 2;
    std::int64_t natural = 0;
    // With 16,000 samples, a transform of 512, a window of 400 and a hop of 160, centring gives
    // 16112 / 160 + 1 = 101 frames; without it, 15488 / 160 + 1 = 97.
    if (paddingMode == PaddingMode::center)
        natural = (n + 2 * half - winLength_) / hopLength_ + 1;
    else
        natural = std::max<std::int64_t>(0, (n - nFFT_) / hopLength_ + 1);
    // A caller's count replaces the computed one. Frames past the end of the signal are then
    // analysed as silence.
    const std::int64_t frames = expectedFrameCount ? *expectedFrameCount : natural;
    if (frames < 1 || n == 0) return FlatResult{std::vector<float>(static_cast<std::size_t>(nMels_), 0.0f), 0, 1};
    // Rounds up to a multiple of padTo_: 101 frames with a padTo_ of 16 become 112. The added
    // frames hold plain zeros, not the logarithm of the floor.
    const std::int64_t padded = (frames + padTo_ - 1) / padTo_ * padTo_;

    // The signal analysed is L zeros, the (pre-emphasised) samples, L zeros. Each frame builds
    // its own window of it instead of a padded copy of the whole input: the same values, with
    // no second buffer as long as the audio.
    const std::int64_t left = paddingMode == PaddingMode::center ? half : 0;
    const std::int64_t paddedLength = n + 2 * left;
    const bool emphasise = alwaysPreemphasise || preemph_ != 0;
    const float* x = audio.data();

    const auto bands = static_cast<std::size_t>(nMels_);
    FlatResult result;
    result.melLength = static_cast<int>(frames);
    result.numFrames = static_cast<int>(padded);
    result.mel.reserve(bands * static_cast<std::size_t>(padded));
    platform::foundation::adviseHugePages(result.mel.data(), result.mel.capacity() * sizeof(float));
    // Band rows are written by position, so the full size must exist first; frame-major output is
    // appended within the reserved space instead.
    if (melMajor) result.mel.assign(bands * static_cast<std::size_t>(padded), 0.0f);
    // The batch of frames `first` … t, into the result.
    const auto flush = [&](std::int64_t first, std::int64_t t) {
        logMelBatch();
        const auto count = static_cast<std::size_t>(t + 1 - first);
        if (melMajor) {
            // Row b of the batch holds one band over batchSize lanes; its first count values go to
            // frame position first within that band's row of the result.
            for (std::size_t b = 0; b < bands; ++b)
                std::copy_n(melBatch_.data() + b * batchSize, count,
                            result.mel.data() + b * static_cast<std::size_t>(padded) + static_cast<std::size_t>(first));
        } else {
            vDSP::mtrans(melBatch_.data(), frameMajorBatch_.data(), batchSize, bands);
            result.mel.insert(result.mel.end(), frameMajorBatch_.begin(),
                              frameMajorBatch_.begin() + static_cast<std::ptrdiff_t>(count * bands));
        }
    };
    // Centres a window shorter than the transform: 400 in 512 starts at 56.
    const std::int64_t offset = (nFFT_ - winLength_) / 2;
    float* frame = frame_.data();
    for (std::int64_t t = 0; t < frames; ++t) {
        // Window positions k ∈ [0, available) read padded sample start + k, that is audio sample
        // start + k − L; only those in [lo, hi) fall on the audio, the rest on the zeros.
        const std::int64_t start = t * hopLength_ + offset;
        const std::int64_t available = std::min<std::int64_t>(paddedLength - start, winLength_);
        // With those sizes and centring, frame 0 has start 56 and left 256, so lo is 200 and hi
        // 400: window positions 200 to 399 read audio samples 0 to 199. A frame beyond the signal
        // has a negative available, which becomes 0, so lo and hi meet and nothing is read.
        const std::int64_t lo = std::clamp<std::int64_t>(left - start, 0, std::max<std::int64_t>(available, 0));
        const std::int64_t hi = std::clamp<std::int64_t>(left + n - start, lo, std::max<std::int64_t>(available, 0));
        // The frame is all zeros but for what the last frame wrote; only that part outside
        // this frame's samples needs clearing (for most frames nothing does).
        const std::int64_t begin = offset + lo, end = offset + hi;
        // If the last frame wrote [56, 456) and this one covers [56, 300), the second clear wipes
        // [300, 456). The range is kept between calls, so the first frame of a new call also
        // removes what the previous call left.
        if (writtenBegin_ < std::min(writtenEnd_, begin))
            vDSP::vclr(frame + writtenBegin_, static_cast<std::size_t>(std::min(writtenEnd_, begin) - writtenBegin_));
        if (std::max(writtenBegin_, end) < writtenEnd_)
            vDSP::vclr(frame + std::max(writtenBegin_, end), static_cast<std::size_t>(writtenEnd_ - std::max(writtenBegin_, end)));
        writtenBegin_ = begin;
        writtenEnd_ = end;
        if (hi > lo) {
            const std::int64_t first = start + lo - left;  // audio index of window position lo
            const auto count = static_cast<std::size_t>(hi - lo);
            const float* source = x + first;
            const float* window = hannWindow_.data() + lo;
            float* out = frame + offset + lo;
            if (emphasise) {
                // y[0] = x[0] − last × preemph; y[i] = x[i] + x[i − 1] × (−preemph).
                std::size_t done = 0;
                // Sample 0 has no predecessor in this input, so the caller's lastAudioSample
                // stands in for it, which lets consecutive chunks join up. Without this case the
                // pass below would read before the start of the audio.
                if (first == 0) {
                    out[0] = (x[0] - lastAudioSample * preemph_) * window[0];
                    done = 1;
                }
                // The previous-sample pointer is the source shifted back by one. For a frame that
                // starts inside the audio, its first value is the real sample just before the
                // frame.
                emphasiseAndWindow(source + done - 1, source + done, -preemph_, window + done, out + done, count - done);
            } else {
                vDSP::vmul(source, window, out, count);
            }
        }
        const auto lane = static_cast<int>(t % batchSize);
        addPowerSpectrum(frame, lane);
        // The last frame also flushes, as its batch may be only partly filled; t − lane is the
        // first frame of the batch.
        if (lane == batchSize - 1 || t == frames - 1) flush(t - lane, t);
    }
    if (!melMajor) result.mel.resize(bands * static_cast<std::size_t>(padded), 0.0f);
    return result;
}

// Uses no centring, pre-emphasis or frame padding, and puts the window at the start of the
// transform rather than in its middle, so its values differ from the flat variants. With a window
// of 400 and a hop of 160, 16,000 samples give 15600 / 160 + 1 = 98 frames.
AudioMelSpectrogram::Result AudioMelSpectrogram::compute(std::span<const float> audio) {
    const auto n = static_cast<std::int64_t>(audio.size());
    const std::int64_t frames = (n - winLength_) / hopLength_ + 1;
    if (frames <= 0) return Result{};
    const auto bands = static_cast<std::size_t>(nMels_);
    Result result;
    result.mel.assign(1, std::vector<std::vector<float>>(bands, std::vector<float>(static_cast<std::size_t>(frames), 0.0f)));
    result.melLength = static_cast<int>(frames);
    for (std::int64_t t = 0; t < frames; ++t) {
        // A fresh zeroed array for each frame, so the written range that computeFrames tracks for
        // frame_ stays valid.
        std::vector<float> frame(static_cast<std::size_t>(nFFT_), 0.0f);
        const std::int64_t start = t * hopLength_;
        const std::int64_t available = std::clamp<std::int64_t>(n - start, 0, winLength_);
        if (available > 0)
            vDSP::vmul(audio.data() + start, hannWindow_.data(), frame.data(), static_cast<std::size_t>(available));
        const auto lane = static_cast<int>(t % batchSize);
        addPowerSpectrum(frame.data(), lane);
        if (lane < batchSize - 1 && t < frames - 1) continue;
        logMelBatch();
        for (std::size_t b = 0; b < bands; ++b)
            std::copy_n(melBatch_.data() + b * batchSize, lane + 1, result.mel[0][b].begin() + (t - lane));
    }
    return result;
}

}  // namespace aurivox
