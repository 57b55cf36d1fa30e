#pragma once

#include <optional>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3MelChunk.h"
#include "aurivox/shared/AudioMelSpectrogram.h"

namespace aurivox {

// The streaming log-mel front end of the Nemotron 3 diarizer. It computes each mel frame once,
// as soon as its 512-sample span has arrived (all of them at the end of the stream), with the
// same values as the whole-file spectrogram: frame k is centred on sample k x 160, samples
// outside the stream are zero, and the pre-emphasis y[n] = x[n] - 0.97 x[n - 1] (y[0] = x[0])
// is applied here, the spectrogram itself running without one. It keeps one sample of history
// beyond what the next frame needs and only the mel frames of the next chunk's left context.
struct Nemotron3StreamingFrontend {
    Nemotron3Config config;
    AudioMelSpectrogram mel;
    float preemph = 0.97f;
    std::vector<float> audio;       // element 0 is stream sample audioStart
    long long audioStart = 0;
    long long samplesReceived = 0;
    std::vector<float> melCache;    // frame-major; frame 0 is stream frame melCacheStart
    long long melCacheStart = 0;
    long long melFramesComputed = 0;
    long long nextCoreMel = 0;      // where the next chunk's core starts

    explicit Nemotron3StreamingFrontend(Nemotron3Config config);

    // Forgets every sample and frame.
    void reset();
    // Appends samples of the stream.
    void append(const float* samples, std::size_t count);
    // The next chunk whose core and right context are computed (final: whatever is left,
    // zero-padded at the end), or none.
    std::optional<Nemotron3MelChunk> nextChunk(bool final);

private:
    void computeMel(bool final);
};

}  // namespace aurivox
