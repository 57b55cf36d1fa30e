#pragma once

#include <array>

namespace aurivox {

// The fixed figures of the StyleTTS 2 engine: audio format, the reference mel's front end, the
// token-length buckets of the precompiled models, the style diffusion's schedule and the layout
// of a style vector. Every value is fixed at build time, so reading one from any thread is safe.
class StyleTTS2Constants {
public:
    // Output audio and the resampled reference, in Hz.
    static constexpr int sampleRate = 24000;
    // Output samples per acoustic frame (12.5 ms).
    static constexpr int hopSamples = 300;
    // Samples dropped from the end of every synthesized utterance.
    static constexpr int tailTrimSamples = 50;

    // Token length of the default BERT and diffusion-sampler models (inputs of up to 57 tokens).
    static constexpr int defaultBertTokens = 57;
    // Token lengths of the larger variants, ascending; a longer input takes the first that fits.
    static constexpr std::array<int, 3> bucketTokenSizes{64, 128, 256};
    static constexpr int largestBucketTokens = bucketTokenSizes.back();
    // The longest phoneme chunk of the text path: the largest bucket less the leading pad token.
    static constexpr int maxPhonemeChunkChars = largestBucketTokens - 1;

    // Reference mel front end. The filter bank is laid out for 16 kHz (0 to 8,000 Hz) although
    // the audio is at 24 kHz, as the reference encoder was trained.
    static constexpr int melFilterSampleRate = 16000;
    static constexpr int melNFFT = 2048;
    static constexpr int melWinLength = 1200;
    static constexpr int melHopLength = 300;
    static constexpr int melNMels = 80;
    static constexpr float melLogEpsilon = 1e-5f;
    static constexpr float melLogMean = -4.0f;
    static constexpr float melLogStd = 4.0f;

    // Karras schedule of the style sampler.
    static constexpr int diffusionSteps = 5;
    static constexpr double sigmaMin = 0.0001;
    static constexpr double sigmaMax = 3.0;
    static constexpr double rhoSchedule = 9.0;

    // Recommended weights of the sampled style in the acoustic and the prosodic half.
    static constexpr float defaultAlpha = 0.3f;
    static constexpr float defaultBeta = 0.7f;

    // A style vector: values 0 to 127 are the acoustic half, 128 to 255 the prosodic half.
    static constexpr int styleDim = 256;
    static constexpr int refSplit = 128;

    // The aligned features move one frame later before the decoder.
    static constexpr bool applyHifiganAsrShift = true;
};

}  // namespace aurivox
