/*
 * Turns audio samples into normalised log-mel frames. The constructor checks the sizes and
 * prepares the window, filter bank and transform; compute() then pads the signal, windows each
 * frame, takes its power spectrum and weighs that with each filter row. The filter rows and the
 * power buffer share one length, nFFT / 2 + 1, and have to change together.
 */
#include "aurivox/tts/styletts2/pipeline/preprocess/StyleTTS2MelExtractor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "platform/accelerate/vDSP.h"

namespace aurivox {

namespace vDSP = platform::accelerate::vDSP;

namespace {

// The HTK mel formula; melToHz() is its exact inverse apart from rounding. 700 Hz gives 2595 ·
// log10(2), about 781.2 mel, and that converts back to 700 Hz.
float hzToMel(float hz) { return 2595.0f * std::log10(1.0f + hz / 700.0f); }
float melToHz(float mel) { return 700.0f * (std::pow(10.0f, mel / 2595.0f) - 1.0f); }

}  // namespace

// The initialiser list runs before the checks in the body, so log2N_ tests nFFT itself before
// taking a logarithm. The exponent is rounded to the nearest integer: 2048 gives 11, and 1200
// gives 10.
StyleTTS2MelExtractor::StyleTTS2MelExtractor(int nFFT, int winLength, int hopLength, int nMels,
                                             int filterSampleRate, float mean, float std, float logEpsilon)
    : nFFT_(nFFT),
      winLength_(winLength),
      hopLength_(hopLength),
      nMels_(nMels),
      mean_(mean),
      std_(std),
      logEps_(logEpsilon),
      nFreqBins_(nFFT / 2 + 1),
      log2N_(nFFT > 0 ? static_cast<unsigned>(std::lround(std::log2(static_cast<double>(nFFT)))) : 0) {
    // The frame count divides by the hop, and the window has to fit inside the transform.
    if (nFFT < 0) throw std::invalid_argument("StyleTTS2MelExtractor: negative FFT length " + std::to_string(nFFT));
    if (hopLength <= 0) throw std::invalid_argument("StyleTTS2MelExtractor: hop length " + std::to_string(hopLength));
    if (winLength < 0 || winLength > nFFT) {
        throw std::invalid_argument("StyleTTS2MelExtractor: window length " + std::to_string(winLength));
    }
    // A negative count would become a huge size when cast to size_t for the filter bank. Zero is
    // accepted.
    if (nMels < 0) throw std::invalid_argument("StyleTTS2MelExtractor: mel count " + std::to_string(nMels));
    window_ = hannWindowPadded(winLength, nFFT);
    melFilterbankFlat_ = htkMelFilterbank(nMels, nFFT, static_cast<float>(filterSampleRate), 0.0f,
                                          static_cast<float>(filterSampleRate) / 2.0f);
    fftSetup_ = platform::accelerate::DFTSetup::makeForward(static_cast<std::size_t>(nFFT));
}

std::vector<float> StyleTTS2MelExtractor::hannWindowPadded(int winLength, int nFFT) {
    std::vector<float> window(static_cast<std::size_t>(std::max(nFFT, 0)), 0.0f);
    const int offset = (nFFT - winLength) / 2;
    // Dividing by winLength rather than winLength − 1 makes the window periodic. Length 4 gives 0,
    // 0.5, 1, 0.5, which for nFFT 8 lands at positions 2 to 5. With length 0 the loop never runs,
    // so the division does no harm.
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(winLength);
    for (int i = 0; i < winLength; ++i) {
        const int at = offset + i;
        // Matters only to direct callers with a window longer than nFFT, which the constructor
        // rejects: such a window loses its ends.
        if (at < 0 || at >= nFFT) continue;
        window[static_cast<std::size_t>(at)] = 0.5f * (1.0f - std::cos(step * static_cast<float>(i)));
    }
    return window;
}

std::vector<float> StyleTTS2MelExtractor::htkMelFilterbank(int nMels, int nFFT, float sampleRate, float fMin,
                                                           float fMax) {
    const int bins = nFFT / 2 + 1;
    std::vector<float> freqs(static_cast<std::size_t>(bins));
    for (int k = 0; k < bins; ++k) freqs[static_cast<std::size_t>(k)] = static_cast<float>(k) * (sampleRate / static_cast<float>(nFFT));
    const float melMin = hzToMel(fMin);
    const float melMax = hzToMel(fMax);
    // Neighbouring filters share edges: filter m rises from edge m to m + 1 and falls to m + 2, so
    // two filters need four edges. The spacing is even in mel, hence wider in Hz towards the top.
    std::vector<float> edges(static_cast<std::size_t>(nMels) + 2);
    for (int i = 0; i < nMels + 2; ++i) {
        const float point = melMin + (melMax - melMin) * static_cast<float>(i) / static_cast<float>(nMels + 1);
        edges[static_cast<std::size_t>(i)] = melToHz(point);
    }
    std::vector<float> bank(static_cast<std::size_t>(nMels) * static_cast<std::size_t>(bins), 0.0f);
    for (int m = 0; m < nMels; ++m) {
        const float lower = edges[static_cast<std::size_t>(m)];
        const float centre = edges[static_cast<std::size_t>(m) + 1];
        const float upper = edges[static_cast<std::size_t>(m) + 2];
        float* row = bank.data() + static_cast<std::size_t>(m) * static_cast<std::size_t>(bins);
        for (int k = 0; k < bins; ++k) {
            const float f = freqs[static_cast<std::size_t>(k)];
            if (f < lower || f > upper) continue;
            float weight = 0.0f;
            if (f <= centre) {
                // With edges at 100, 200 and 400 Hz, bins at 150 and 300 Hz both weigh 0.5. The
                // width tests avoid a division by zero where edges coincide; the weight then stays
                // 0.
                if (centre - lower > 0.0f) weight = (f - lower) / (centre - lower);
            } else if (upper - centre > 0.0f) {
                weight = (upper - f) / (upper - centre);
            }
            row[k] = std::max(weight, 0.0f);
        }
    }
    return bank;
}

// With pad 2, 1 2 3 4 becomes 3 2 1 2 3 4 3 2. With pad 3, the shorter 1 2 becomes 2 2 2 1 2 1 1
// 1.
std::vector<float> StyleTTS2MelExtractor::reflectPad(const std::vector<float>& signal, std::size_t pad) {
    if (pad == 0) return signal;
    const std::size_t n = signal.size();
    if (n == 0) return std::vector<float>(2 * pad, 0.0f);
    std::vector<float> out;
    out.reserve(n + 2 * pad);
    for (std::size_t k = pad; k >= 1; --k) out.push_back(signal[std::min(k, n - 1)]);
    out.insert(out.end(), signal.begin(), signal.end());
    // The comparison is written without subtraction because n − 2 − k is unsigned and would wrap
    // for short signals.
    for (std::size_t k = 0; k < pad; ++k) out.push_back(signal[n >= 2 + k ? n - 2 - k : 0]);
    return out;
}

StyleTTS2MelExtractor::Result StyleTTS2MelExtractor::compute(const std::vector<float>& audio) {
    const auto fft = static_cast<std::size_t>(nFFT_);
    const auto hop = static_cast<std::size_t>(hopLength_);
    const auto freqBins = static_cast<std::size_t>(nFreqBins_);
    const auto mels = static_cast<std::size_t>(nMels_);
    // Padding by half the transform centres frame j on sample j · hop. For an even nFFT the count
    // becomes samples / hop + 1: 24000 samples with hop 300 give 81 frames.
    const std::vector<float> padded = reflectPad(audio, fft / 2);
    Result result;
    // Has to precede the frame count, whose unsigned subtraction would wrap. An empty signal with
    // an odd nFFT ends here, one sample short.
    if (!fftSetup_ || padded.size() < fft) return result;
    const std::size_t frames = (padded.size() - fft) / hop + 1;
    result.frames = static_cast<std::int64_t>(frames);
    result.mel.assign(mels * frames, 0.0f);

    std::vector<float> frame(fft);
    std::vector<float> power(freqBins);
    for (std::size_t j = 0; j < frames; ++j) {
        // The product goes into a separate buffer because overlapping frames read the same padded
        // samples again.
        vDSP::vmul(padded.data() + j * hop, window_.data(), frame.data(), fft);
        // The real-input transform gives the complex transform's bins 0 … nFFT / 2 of a frame
        // with a zero imaginary part, and their power in one pass.
        fftSetup_->executeRealPower(frame.data(), power.data());
        for (std::size_t m = 0; m < mels; ++m) {
            const float energy = vDSP::dotpr(melFilterbankFlat_.data() + m * freqBins, power.data(), freqBins);
            // A positive logEps_ keeps the logarithm finite for silent frames. With 81 frames, bin
            // 2 of frame 5 is stored at 2 · 81 + 5 = 167.
            result.mel[m * frames + j] = (std::log(logEps_ + energy) - mean_) / std_;
        }
    }
    return result;
}

}  // namespace aurivox
