#pragma once

#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/accelerate/DFTSetup.h"

namespace aurivox {

// The Cohere encoder's log-mel front end: pre-emphasis, zero-padded centred frames under a
// symmetric Hann window, the magnitudes of the real DFT raised to a power, a Slaney mel
// filter bank, a natural log, and per-band mean and variance normalisation over the frames
// that carry audio, the frame past them zeroed.
//
// Built once and never changed; the transform's plan and the filter bank are made by the
// constructor. compute() may be called from any thread; calls on one object take turns on
// its transform, whose plan keeps scratch memory.
class CohereMelSpectrogram {
public:
    struct Config {
        int sampleRate = 0;
        int winLength = 0;    // analysis window, samples
        int hopLength = 0;    // samples between frame starts; must not be 0
        int nMels = 0;
        float fMin = 0;       // hertz
        float fMax = 0;       // hertz
        float preemph = 0;    // 0 switches pre-emphasis off
        float magPower = 0;   // exponent of each spectral magnitude
        float logZeroGuard = 0;  // added before the logarithm
        float cmvnEpsilon = 0;   // added to each band's standard deviation

        Config(int sampleRate, int winLength, int hopLength, int nMels, float fMin, float fMax, float preemph,
               float magPower, float logZeroGuard, float cmvnEpsilon)
            : sampleRate(sampleRate), winLength(winLength), hopLength(hopLength), nMels(nMels), fMin(fMin),
              fMax(fMax), preemph(preemph), magPower(magPower), logZeroGuard(logZeroGuard),
              cmvnEpsilon(cmvnEpsilon) {}
    };

    struct Output {
        std::vector<std::vector<float>> mel;  // nMels rows (bands) of one value per frame
        int validFrames = 0;                  // leading frames that carry audio
    };

    // nFFT is the smallest power of two not below winLength (1 below 2); the window sits in
    // the middle of an nFFT frame, any odd zero point on the right. Throws
    // CohereMelSpectrogramError when the transform cannot be planned.
    explicit CohereMelSpectrogram(Config config);

    // Samples at config().sampleRate to nMels rows of (N + 2·(nFFT/2) − nFFT) / hop + 1 frames,
    // validFrames = N / hop. Bands are normalised only when more than one frame is valid;
    // frames from validFrames on are 0. Never fails on sample content.
    //
    // `recycled` may hand back an earlier result whose rows are refilled in place: a caller
    // running window after window keeps the same memory instead of fresh pages every time,
    // which the allocator otherwise gives back to the system between calls and which cost more
    // to fault in again than the transforms themselves.
    Output compute(const std::vector<float>& audio) const;
    Output compute(const std::vector<float>& audio, Output recycled) const;

    // max(0, samples) / hopLength.
    int validFrameCount(long long samples) const;

    // Every row brought to exactly fixedFrames columns (cut, or extended by zeros), with the
    // feature length min(validFrames, fixedFrames). No rows: returned unchanged with 0.
    static std::pair<std::vector<std::vector<float>>, int> padOrTruncate(std::vector<std::vector<float>> mel,
                                                                         int validFrames, int fixedFrames);

    // nMels area-normalised triangular filters over nFFT/2 + 1 bins, band edges evenly spaced
    // on the Slaney mel scale (linear below 1 kHz, logarithmic above), in single precision.
    static std::vector<std::vector<float>> slaneyMelFilter(int sampleRate, int nFFT, int nMels, float fMin,
                                                           float fMax);

    const Config& config() const { return config_; }
    int nFFT() const { return nFFT_; }
    const std::vector<float>& paddedWindow() const { return paddedWindow_; }
    const std::vector<std::vector<float>>& melFilter() const { return melFilter_; }

private:
    // The run of non-zero weights of one band, for the projection.
    struct FilterSpan {
        int firstBin = 0;
        std::vector<float> weights;
    };

    Config config_;
    int nFFT_ = 1;
    std::vector<float> paddedWindow_;
    std::vector<std::vector<float>> melFilter_;
    std::vector<FilterSpan> spans_;
    mutable std::mutex fftMutex_;
    mutable std::optional<platform::accelerate::DFTSetup> fftSetup_;
};

}  // namespace aurivox
