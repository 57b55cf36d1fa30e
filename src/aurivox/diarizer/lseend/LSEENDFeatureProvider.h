#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "aurivox/diarizer/lseend/LSEENDInput.h"
#include "aurivox/diarizer/lseend/LSEENDMetadata.h"
#include "aurivox/diarizer/lseend/LSEENDState.h"
#include "aurivox/diarizer/lseend/StreamingChunkQueue.h"
#include "aurivox/shared/AudioConverter.h"
#include "aurivox/shared/AudioMelSpectrogram.h"

namespace aurivox {

// The streaming front end of the LS-EEND diarizer. Audio of any length and rate is resampled
// to the model's rate and queued; whole audio chunks become log10-mel frames, each normalised by
// the running mean of every frame seen so far (itself included); the frames are queued again and
// handed out one model chunk at a time with its left and right context and the decoder mask that
// marks the model's warm-up frames, in the one LSEENDInput this provider owns.
//
// With C chunkSize, S subsampling, H hopLength and N nFFT: an audio chunk is C × S × H samples
// with N/2 samples of left and N/2 − H of right context (it gives exactly C × S mel frames); a
// mel chunk is C × S frames with contextSize frames of left and contextSize − S + 1 of right
// context (melFrames in all). The mel spectrogram is periodic-Hann, without pre-emphasis, of
// ln(max(power, 1e-10)).
//
// Threads: one lock guards everything and is held for the whole of every operation.
// emitNextChunk() returns the shared input, which the caller uses outside the lock: it must not
// emit again, roll back or reset while it still uses it.
class LSEENDFeatureProvider {
public:
    // Everything that changes as audio flows, with a private copy of the model state.
    struct Snapshot {
        LSEENDState state;
        StreamingChunkQueue melQueue;
        StreamingChunkQueue audioQueue;
        std::vector<float> cmnMean;
        std::int64_t cmnCount = 0;
        std::int64_t decoderMaskEnd = 0;
    };

    // Fresh, or continuing from a snapshot (whose state arrays are adopted, not copied). The
    // record is checked first (LSEENDMetadata::validate); the input's allocation errors pass on.
    explicit LSEENDFeatureProvider(const LSEENDMetadata& metadata, std::optional<Snapshot> restoringFrom = std::nullopt);

    const LSEENDMetadata& metadata() const { return metadata_; }
    // The one input every chunk is handed out in (its state is the model's recurrent memory).
    const std::shared_ptr<LSEENDInput>& input() const { return input_; }
    // Mel chunks already computed (audio still waiting to become frames is not counted).
    std::int64_t readyChunks() const;
    // Samples at the given rate (none: taken to be at the model's rate already) are resampled
    // when their rate differs and queued; with eagerPreprocessing whole audio chunks become mel
    // frames at once. A resampling error passes on and nothing is queued.
    void enqueueAudio(std::span<const float> samples, std::optional<double> sampleRate, bool eagerPreprocessing);
    // The whole file at the model's rate (read before anything changes; its errors pass on),
    // queued and turned into mel frames. Returns the number of samples read.
    std::int64_t enqueueAudioFile(const std::filesystem::path& file);
    // Pads the audio with enough silence for the last real frames to come out of the model, then
    // up to a whole number of audio chunks, and by one chunk more when the mel chunk's right
    // context would otherwise hold back the last real frames; with flush, turns them into mel
    // frames.
    void drainRightContextWithSilence(bool flush);
    // The next mel chunk, its mask window and warm-up count loaded into the input, or null when
    // no whole chunk is there. LSEENDError::invalidInputSize when a size does not match the input
    // (the chunk stays consumed).
    std::shared_ptr<LSEENDInput> emitNextChunk();
    // A snapshot with a deep copy of the state (its allocation error passes on; nothing changes).
    Snapshot takeSnapshot() const;
    // Back to the snapshot: queues, mean, count and mask position, and unless keepingState the
    // model state too (the snapshot's arrays become the input's, outputs re-bound).
    void rollback(Snapshot snapshot, bool keepingState);
    // As freshly made, with the same arrays (the state zero-filled).
    void reset();

private:
    void processAudioQueue();

    const LSEENDMetadata metadata_;
    AudioMelSpectrogram melSpectrogram_;
    AudioConverter converter_;
    std::shared_ptr<LSEENDInput> input_;
    StreamingChunkQueue melQueue_;
    StreamingChunkQueue audioQueue_;
    std::vector<float> cmnMean_;
    std::int64_t cmnCount_ = 0;
    std::int64_t decoderMaskEnd_ = 0;
    mutable std::mutex lock_;
    std::vector<float> decoderMask_;  // convDelay zeros, then chunkSize ones
    std::int64_t flushSampleCount_;
    std::int64_t chunkFrames_;
    std::int64_t nMels_;

    static constexpr float log10Scale = 0.43429446f;  // 1 / ln 10
};

}  // namespace aurivox
