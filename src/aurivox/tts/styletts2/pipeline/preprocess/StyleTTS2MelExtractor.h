#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/accelerate/DFTSetup.h"

namespace aurivox {

// The normalised log-mel spectrogram of a reference recording (mono floats at 24 kHz) that
// the StyleTTS 2 reference encoder reads: a centred short-time Fourier transform with reflect
// padding, a periodic Hann window shorter than the transform and centred in it, the power
// spectrum, an HTK-scale triangular filter bank laid out for `filterSampleRate` (0 Hz to half
// of it), then (ln(logEpsilon + E) − mean) / std.
//
// The window, filter bank and transform are made once; compute() keeps nothing between calls.
// One thread at a time may call compute() (the transform keeps scratch); the owner serialises.
class StyleTTS2MelExtractor {
public:
    struct Result {
        std::vector<float> mel;  // nMels × frames, bin-major: bin m, frame j at m · frames + j
        std::int64_t frames = 0;
    };

    // Throws std::invalid_argument for a negative transform length, a hop of 0 or less, or a
    // window longer than the transform.
    StyleTTS2MelExtractor(int nFFT, int winLength, int hopLength, int nMels, int filterSampleRate, float mean,
                          float std, float logEpsilon);

    // Never fails. A signal padded to less than nFFT samples gives no frames; with the
    // engine's sizes every signal, even an empty one, gives at least one.
    Result compute(const std::vector<float>& audio);

    int nFFT() const { return nFFT_; }
    int hopLength() const { return hopLength_; }
    int nMels() const { return nMels_; }
    int nFreqBins() const { return nFreqBins_; }
    unsigned log2N() const { return log2N_; }
    const std::vector<float>& window() const { return window_; }
    // nMels × nFreqBins weights, filter by frequency bin.
    const std::vector<float>& melFilterbank() const { return melFilterbankFlat_; }

    // nFFT zeros with a periodic Hann window of winLength at offset (nFFT − winLength) / 2.
    static std::vector<float> hannWindowPadded(int winLength, int nFFT);
    // Triangular HTK-mel filters over the bins k · sampleRate / nFFT, not width-normalised.
    static std::vector<float> htkMelFilterbank(int nMels, int nFFT, float sampleRate, float fMin, float fMax);
    // The signal with `pad` samples mirrored on each side (first and last sample not
    // repeated); for signals no longer than the pad the far positions repeat the end samples,
    // and an empty signal becomes 2 · pad zeros.
    static std::vector<float> reflectPad(const std::vector<float>& signal, std::size_t pad);

private:
    int nFFT_;
    int winLength_;
    int hopLength_;
    int nMels_;
    float mean_;
    float std_;
    float logEps_;
    std::vector<float> window_;
    std::vector<float> melFilterbankFlat_;
    int nFreqBins_;
    unsigned log2N_;
    std::optional<platform::accelerate::DFTSetup> fftSetup_;
};

}  // namespace aurivox
