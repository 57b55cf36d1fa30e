/*
 * Buffers streamed audio, turns it into mel frames once they are computable and cuts those into
 * chunks with left and right context. append only stores samples; nextChunk runs computeMel and
 * hands out at most one chunk, so several calls may be needed to drain the buffer. Positions count
 * from the start of the stream, and audioStart and melCacheStart map them into the trimmed
 * buffers. Frames computed with final set are not recomputed, so reset comes before a new stream.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingFrontend.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

namespace aurivox {

namespace {

constexpr int nFFT = 512;
constexpr int hop = 160;
constexpr int window = 400;
constexpr float logFloor = 5.9604645e-8f;  // 2^-24

}  // namespace

Nemotron3StreamingFrontend::Nemotron3StreamingFrontend(Nemotron3Config config)
    : config(std::move(config)),
      mel(Nemotron3Config::sampleRate, Nemotron3Config::melFeatures, nFFT, hop, window, 0.0f, 1, logFloor,
          AudioMelSpectrogram::LogFloorMode::additive, false) {}

void Nemotron3StreamingFrontend::reset() {
    audio.clear();
    audioStart = 0;
    samplesReceived = 0;
    melCache.clear();
    melCacheStart = 0;
    melFramesComputed = 0;
    nextCoreMel = 0;
}

void Nemotron3StreamingFrontend::append(const float* samples, std::size_t count) {
    audio.insert(audio.end(), samples, samples + count);
    samplesReceived += static_cast<long long>(count);
}

void Nemotron3StreamingFrontend::computeMel(bool final) {
    const long long half = nFFT / 2;
    const long long c = samplesReceived;
    const long long f = melFramesComputed;
    // Frame i covers samples i * 160 - 256 to i * 160 + 255. Mid-stream it counts once its last
    // sample has arrived; with final set, frames reaching into the zero padding count too. 16000
    // samples give 99 frames before the end and 101 at the end.
    long long e = 0;
    if (final)
        e = c >= 1 ? (c + 2 * half - window) / hop + 1 : 0;
    else
        e = c >= half ? (c - half) / hop + 1 : 0;
    if (f >= e) return;

    // Stream samples f x hop - half ... (e - 1) x hop + half - 1, pre-emphasised, zero outside.
    const long long first = f * hop - half;
    const auto length = static_cast<std::size_t>(2 * half + hop * (e - 1 - f));
    std::vector<float> segment(length, 0.0f);
    const auto sample = [&](long long n) { return audio[static_cast<std::size_t>(n - audioStart)]; };
    for (std::size_t p = 0; p < length; ++p) {
        const long long n = first + static_cast<long long>(p);
        if (n < 0 || n >= c) continue;
        // Uses the previous stream sample even if an earlier call already consumed it, so block
        // borders do not show in the mel values.
        segment[p] = n == 0 ? sample(0) : sample(n) + sample(n - 1) * -preemph;
    }
    const auto frames = mel.computeFlatTransposed(segment, 0.0f, AudioMelSpectrogram::PaddingMode::prePadded,
                                                  static_cast<int>(e - f));
    const auto values = static_cast<std::size_t>(e - f) * static_cast<std::size_t>(config.melFeatures);
    melCache.insert(melCache.end(), frames.mel.begin(), frames.mel.begin() + static_cast<std::ptrdiff_t>(values));
    melFramesComputed = e;

    // Keep from one sample before frame e's first sample: its pre-emphasis needs it.
    const long long keepFrom = std::min(c, std::max(e * hop - half - 1, 0LL));
    if (keepFrom > audioStart) {
        audio.erase(audio.begin(), audio.begin() + static_cast<std::ptrdiff_t>(keepFrom - audioStart));
        audioStart = keepFrom;
    }
}

std::optional<Nemotron3MelChunk> Nemotron3StreamingFrontend::nextChunk(bool final) {
    const long long lcMel = static_cast<long long>(config.chunkLeftContext) * config.subsamplingFactor;
    const long long rcMel = static_cast<long long>(config.chunkRightContext) * config.subsamplingFactor;
    const long long coreMel = static_cast<long long>(config.chunkLen) * config.subsamplingFactor;
    computeMel(final);
    const long long h = melFramesComputed;
    const long long s = nextCoreMel;
    // Mid-stream a chunk waits for its whole right context; at the end one remaining frame is
    // enough.
    if (final ? s >= h : h < s + coreMel + rcMel) return std::nullopt;

    // With 8 left, 48 core and 16 right frames, the first chunk spans frames 0 to 63 and the
    // second 40 to 111. A final chunk may have a shorter core and right context, and its unused
    // rows stay zero.
    const long long end = std::min(s + coreMel, h);
    const long long right = std::min(h - end, rcMel);
    const long long left = std::min(s, lcMel);
    const auto width = static_cast<std::size_t>(config.melFeatures);
    Nemotron3MelChunk chunk;
    chunk.chunk.assign(static_cast<std::size_t>(config.chunkMelFrames()) * width, 0.0f);
    const long long frames = std::min<long long>(end + right - (s - left), config.chunkMelFrames());
    std::copy_n(melCache.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(s - left - melCacheStart) * width),
                static_cast<std::size_t>(std::max(frames, 0LL)) * width, chunk.chunk.begin());
    chunk.chunkMelLength = static_cast<int>(end + right - (s - left));
    chunk.leftOffsetMel = static_cast<int>(left);
    chunk.rightOffsetMel = static_cast<int>(right);

    nextCoreMel = end;
    // The next chunk starts at end and looks back at most lcMel frames, so older rows can go.
    const long long dropTo = end - lcMel;
    if (dropTo > melCacheStart) {
        melCache.erase(melCache.begin(),
                       melCache.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(dropTo - melCacheStart) * width));
        melCacheStart = dropTo;
    }
    return chunk;
}

}  // namespace aurivox
