#pragma once

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "aurivox/diarizer/nemotron3/Nemotron3ChunkResult.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Config.h"
#include "aurivox/diarizer/nemotron3/Nemotron3MelChunk.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Models.h"
#include "aurivox/diarizer/nemotron3/Nemotron3Segment.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StateUpdater.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingFrontend.h"
#include "aurivox/diarizer/nemotron3/Nemotron3StreamingState.h"
#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/AudioMelSpectrogram.h"

namespace aurivox {

// The Nemotron 3 speaker diarizer: 16 kHz mono audio to per-10-ms probabilities of eight
// speaker slots, whole files at once or streamed, and those to timed segments. Every chunk
// runs through the model and the state updater, which carries the speaker cache and the FIFO
// to the next chunk. Its results stay its own (no shared timeline).
//
// Single-threaded and lock-free: one caller drives an instance at a time (its state, front end
// and the models' arrays are shared by every operation). `segments` is pure and may be called
// from any thread.
class Nemotron3Diarizer final {
public:
    struct PipelineProfile {
        double melSeconds = 0;
        double chunkSliceSeconds = 0;
        double inferenceSeconds = 0;
        double inputPrepSeconds = 0;
        double predictSeconds = 0;
        double readbackSeconds = 0;
        double stateUpdateSeconds = 0;
        double outputAppendSeconds = 0;
        double totalSeconds = 0;
        int chunkCount = 0;     // chunks run through the model
        int skippedChunks = 0;  // chunks without speech in their core, by the mask
    };

    // Throws Nemotron3Error(invalidState) for a configuration without core frames (chunkLen
    // below 1) or with a negative size.
    Nemotron3Diarizer(Nemotron3Config config, Nemotron3Models models);

    const Nemotron3Config& config() const { return config_; }
    // 10 ms frames the streaming calls returned since the last reset.
    long long streamedFrameCount() const { return streamedFrameCount_; }
    // The profile of the last successful processComplete.
    const PipelineProfile& lastProfile() const { return lastProfile_; }

    // A fresh state and front end; an open stream.
    void reset();

    // Whole-file diarization from a reset: the spectrogram of all samples, chunk by chunk;
    // chunks whose core has no true entry in `speechMask` (one flag per mel frame, missing
    // entries counting as silence) give zero rows without running the model. Returns the
    // probabilities (frameCount x numSpeakers) and frameCount, one row per mel frame.
    std::pair<std::vector<float>, int> processComplete(std::span<const float> audio,
                                                       const std::optional<std::vector<bool>>& speechMask = std::nullopt);

    // Queues samples of the stream. After finishStream() and before reset() the samples are
    // refused: nothing changes, and one warning says so.
    void appendAudio(std::span<const float> samples);
    // Every chunk whose core and right context have arrived.
    std::vector<Nemotron3ChunkResult> processBufferedAudio();
    // Closes the stream: the remaining chunks, padded at the end and cut so that the stream
    // returns exactly one row per computed mel frame. Later calls return nothing.
    std::vector<Nemotron3ChunkResult> finishStream();

    // One chunk through the model and the updater, for callers that cut chunks themselves.
    Nemotron3ChunkResult step(std::span<const float> chunkFeatures, int chunkMelLength, int leftOffsetMel,
                              int rightOffsetMel);

    // Runs of probability strictly above `threshold` per speaker, as [start, end) times
    // frameSeconds, at least minDurationSeconds long, ordered by start (ties in speaker order).
    static std::vector<Nemotron3Segment> segments(std::span<const float> probabilities, int frameCount, int numSpeakers,
                                                  float threshold, float frameSeconds, float minDurationSeconds);

private:
    struct ChunkTimings {
        double inference = 0, inputPrep = 0, predict = 0, readback = 0, stateUpdate = 0;
    };
    Nemotron3ChunkResult runChunk(const Nemotron3MelChunk& chunk, ChunkTimings* timings = nullptr);
    std::vector<Nemotron3ChunkResult> runChunks(bool final);
    std::pair<int, int> contexts(int leftOffsetMel, int rightOffsetMel) const;

    Nemotron3Config config_;
    Nemotron3Models models_;
    Nemotron3StateUpdater updater_;
    Nemotron3StreamingState state_;
    AppLogger logger_;
    Nemotron3StreamingFrontend frontend_;
    AudioMelSpectrogram wholeFileMel_;
    bool streamFinished_ = false;
    bool refusalLogged_ = false;
    long long streamedFrameCount_ = 0;
    PipelineProfile lastProfile_;
};

}  // namespace aurivox
