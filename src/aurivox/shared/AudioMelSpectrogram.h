#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "aurivox/shared/detail/BandedMatrix.h"
#include "platform/accelerate/DFTSetup.h"

namespace aurivox {

// The speech package's configurable log-mel front end: mono float samples in, log-mel
// feature frames out. Each model family makes its own instance with its own parameters
// (window, transform size, hop, filter bank, padding, pre-emphasis and floor); every output
// layout shares the same window, filter bank, transform and logarithm.
//
// Per frame: the samples under a Hann window of winLength (centred in nFFT), the power
// spectrum of an unnormalised forward DFT of nFFT, a Slaney-scale triangular filter bank of
// nMels bands from 0 Hz to half the rate (area-normalised, 2 / bandwidth), then the natural
// logarithm with a floor. All arithmetic is 32-bit float.
//
// The flat forms allocate only their output: window, filter bank, transform setup and the
// per-batch buffers are made once here, and each frame builds its own window of the padded,
// pre-emphasised signal straight from the input (a slice of a larger buffer will do).
//
// Not safe for concurrent use: the flat forms reuse the instance's scratch. Each owner keeps
// its own instance and calls it from one thread at a time.
class AudioMelSpectrogram {
public:
    // center: the audio is padded here with nFFT/2 zeros on each side; prePadded: the caller
    // has padded it already.
    enum class PaddingMode { center, prePadded };
    // additive: ln(value + floor); clamped: ln(max(value, floor)).
    enum class LogFloorMode { additive, clamped };

    static constexpr float defaultPreemph = 0.97f;

    // mel holds nMels × numFrames values; melLength frames were computed (the rest, up to
    // the padded count numFrames, are 0.0).
    struct FlatResult {
        std::vector<float> mel;
        int melLength = 0;
        int numFrames = 0;
    };
    // mel[0][band][frame]: one batch element of nMels rows.
    struct Result {
        std::vector<std::vector<std::vector<float>>> mel;
        int melLength = 0;
    };

    // padTo below 2 counts as 1. Throws std::invalid_argument for parameters no frame can be
    // made with: a sampleRate, nFFT or hopLength below 1, a winLength below 1 or above nFFT,
    // or a negative nMels.
    AudioMelSpectrogram(int sampleRate, int nMels, int nFFT, int hopLength, int winLength, float preemph, int padTo,
                        float logFloor, LogFloorMode logFloorMode, bool windowPeriodic);

    AudioMelSpectrogram(AudioMelSpectrogram&&) noexcept = default;
    AudioMelSpectrogram& operator=(AudioMelSpectrogram&&) noexcept = default;

    // Frame-major: frame t's bands at t × nMels … t × nMels + nMels − 1. `lastAudioSample`
    // is the last sample before `audio` (0 for the first chunk of a stream), so a stream cut
    // into chunks is pre-emphasised as one long signal. `expectedFrameCount` replaces the
    // natural frame count (frames past the audio's end see zeros). Empty audio, or fewer
    // than one frame, gives nMels zeros with melLength 0 and numFrames 1.
    FlatResult computeFlatTransposed(std::span<const float> audio, float lastAudioSample, PaddingMode paddingMode,
                                     std::optional<int> expectedFrameCount);
    FlatResult computeFlatTransposed(std::span<const float> audio, float lastAudioSample);
    // Mel-major (band b of frame t at b × numFrames + t), always centred.
    FlatResult computeFlat(std::span<const float> audio, float lastAudioSample);
    // The simple form: no padding, no pre-emphasis, (n − winLength) / hopLength + 1 frames,
    // each window placed at the start of the transform frame. Empty result when that count is
    // not above 0.
    Result compute(std::span<const float> audio);

    const std::vector<float>& getHannWindow() const { return hannWindow_; }
    const std::vector<std::vector<float>>& getFilterbank() const { return melFilterbank_; }
    int nFFT() const { return nFFT_; }
    int hopLength() const { return hopLength_; }
    int winLength() const { return winLength_; }

private:
    static std::vector<float> createHannWindow(int length, bool periodic);
    static std::vector<std::vector<float>> createMelFilterbank(int nFFT, int nMels, int sampleRate, float fMin, float fMax);
    // Both flat forms: the frames, frame-major or mel-major.
    FlatResult computeFrames(std::span<const float> audio, float lastAudioSample, PaddingMode paddingMode,
                             std::optional<int> expectedFrameCount, bool alwaysPreemphasise, bool melMajor);
    // Frames are worked through in batches of this many: the filter bank and the logarithm
    // then run over all of a batch's values at once.
    static constexpr int batchSize = detail::BandedMatrix::lanes;
    // The power spectrum of an nFFT-sample frame as frame `lane` of the batch.
    void addPowerSpectrum(const float* frame, int lane);
    // The filter bank, the floor and the logarithm for the batch: band b of frame v at
    // b × batchSize + v in melBatch_. After a batch of fewer frames the other lanes hold
    // values of earlier frames, which callers ignore.
    void logMelBatch();

    int sampleRate_;
    int nFFT_;
    int hopLength_;
    int winLength_;
    float fMin_;
    float fMax_;
    float preemph_;
    float logFloor_;
    LogFloorMode logFloorMode_;
    int nMels_;
    int padTo_;
    bool windowPeriodic_;
    std::vector<float> hannWindow_;
    std::vector<std::vector<float>> melFilterbank_;
    // The filter bank for the products: each filter is non-zero over a few bins only, and the
    // product skips the zeros, which add nothing.
    detail::BandedMatrix filterProduct_;
    std::optional<platform::accelerate::DFTSetup> fftSetup_;
    std::vector<float> powerFrames_;  // the batch's power spectra, frame after frame
    std::vector<float> powerBatch_;   // powerFrames_ transposed: bin k of frame v at k × batchSize + v
    std::vector<float> melBatch_;
    std::vector<float> frameMajorBatch_;  // melBatch_ transposed: frame after frame
    std::vector<float> frame_;
    std::int64_t writtenBegin_ = 0, writtenEnd_ = 0;  // the part of frame_ that may be non-zero
};

}  // namespace aurivox
