/*
 * Turns audio into per-speaker probabilities chunk by chunk, and probabilities into timed
 * segments. Whole recordings go through processComplete, while live audio goes through
 * appendAudio, processBufferedAudio and finally finishStream; step() takes ready-made features.
 * All of these routes meet in runChunk, which runs the model and then lets updater_ advance
 * state_, so chunks must arrive in time order and one instance can follow only one recording at a
 * time. reset() starts a new recording and is required before streaming again after finishStream.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3Diarizer.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>

#include "aurivox/diarizer/nemotron3/Nemotron3Error.h"
#include "aurivox/diarizer/nemotron3/Nemotron3FeatureLoader.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time cannot distort a measured duration.
double nemotron3DiarizerSecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

AudioMelSpectrogram wholeFileSpectrogram() {
    return AudioMelSpectrogram(Nemotron3Config::sampleRate, Nemotron3Config::melFeatures, 512, 160, 400,
                               AudioMelSpectrogram::defaultPreemph, 1, 5.9604645e-8f,
                               AudioMelSpectrogram::LogFloorMode::additive, false);
}

// Sizes the chunk walk cannot run with: without a core frame no chunk advances the stream (a
// streaming call would never return), and no size may be negative.
const Nemotron3Config& checked(const Nemotron3Config& config) {
    if (config.chunkLen < 1)
        throw Nemotron3Error::invalidState("chunkLen is " + std::to_string(config.chunkLen) +
                                           "; a chunk needs at least one core frame");
    const std::pair<const char*, int> sizes[] = {{"chunkLeftContext", config.chunkLeftContext},
                                                 {"chunkRightContext", config.chunkRightContext},
                                                 {"fifoLen", config.fifoLen},
                                                 {"spkcacheLen", config.spkcacheLen},
                                                 {"spkcacheUpdatePeriod", config.spkcacheUpdatePeriod},
                                                 {"spkcacheSilFramesPerSpk", config.spkcacheSilFramesPerSpk}};
    for (const auto& [name, value] : sizes) {
        // Zero passes on purpose: every preset has a chunkLeftContext of 0.
        if (value < 0)
            throw Nemotron3Error::invalidState(std::string(name) + " is " + std::to_string(value) +
                                               "; sizes cannot be negative");
    }
    return config;
}

}  // namespace

// updater_, state_ and frontend_ are built from config_, and updater_ also reads models_, so the
// class must declare those two first; members are initialised in declaration order, not in the
// order of this list. Invalid sizes throw from checked().
Nemotron3Diarizer::Nemotron3Diarizer(Nemotron3Config config, Nemotron3Models models)
    : config_(checked(config)),
      models_(std::move(models)),
      updater_(config_, models_.silenceEmbedding()),
      state_(config_),
      logger_(LogCategory::nemotron3Diarizer),
      frontend_(config_),
      wholeFileMel_(wholeFileSpectrogram()) {}

// Replaces everything that belongs to one recording: the speaker state, the buffered audio front
// end, the finished and logged flags, and the frame count. The loaded models and the last profile
// are kept.
void Nemotron3Diarizer::reset() {
    state_ = Nemotron3StreamingState(config_);
    frontend_.reset();
    streamFinished_ = false;
    refusalLogged_ = false;
    streamedFrameCount_ = 0;
}

// Converts mel-frame offsets to encoder frames, rounding the left one to the nearest frame and the
// right one up. With a factor of 8, a left offset of 3 gives 0 and 4 gives 1, while a right offset
// of 1 already gives 1.
std::pair<int, int> Nemotron3Diarizer::contexts(int leftOffsetMel, int rightOffsetMel) const {
    const int factor = config_.subsamplingFactor;
    return {(leftOffsetMel + factor / 2) / factor, (rightOffsetMel + factor - 1) / factor};
}

// Runs one chunk through the model variant chosen by splitGraph and then folds the output into
// state_. `timings` may be null, as on the streaming path; inference covers the whole model call,
// while the other model times are those reported by the call itself.
Nemotron3ChunkResult Nemotron3Diarizer::runChunk(const Nemotron3MelChunk& chunk, ChunkTimings* timings) {
    auto start = Clock::now();
    const auto output = config_.splitGraph ? models_.runSplit(chunk.chunk, chunk.chunkMelLength, state_, config_)
                                           : models_.run(chunk.chunk, chunk.chunkMelLength, state_, config_);
    if (timings) {
        timings->inference = nemotron3DiarizerSecondsSince(start);
        timings->inputPrep = output.inputPrepSeconds;
        timings->predict = output.predictSeconds;
        timings->readback = output.readbackSeconds;
    }
    start = Clock::now();
    const auto [lc, rc] = contexts(chunk.leftOffsetMel, chunk.rightOffsetMel);

    // A model that answers fewer rows than the slices read fails the chunk instead of being
    // read past its end.
    const int N = config_.numSpeakers;
    const int core = updater_.coreFrames(output.chunkLength, lc, rc);
    // Prediction rows are laid out as speaker cache, FIFO, left context, core. With 264 cached
    // frames, 264 in the FIFO, no left context and a core of 9, 537 rows are needed, plus 537 * 8
    // = 4296 high-resolution rows and 9 embedding rows. The lengths must be read before update()
    // changes state_.
    const std::size_t rows = static_cast<std::size_t>(state_.spkcacheLength + state_.fifoLength + lc + core);
    const std::size_t predictionRows = output.predictions.size() / static_cast<std::size_t>(N);
    const std::size_t highResRows = output.highResPredictions.size() / static_cast<std::size_t>(N);
    const std::size_t embeddingRows = output.chunkEmbeddings.size() / static_cast<std::size_t>(config_.preEncoderDims);
    if (predictionRows < rows || highResRows < rows * static_cast<std::size_t>(config_.upsampleFactor) ||
        embeddingRows < static_cast<std::size_t>(lc + core))
        throw Nemotron3Error::invalidState("the model returned " + std::to_string(predictionRows) + " prediction rows, " +
                                           std::to_string(highResRows) + " 10 ms rows and " +
                                           std::to_string(embeddingRows) + " embedding rows; this chunk needs " +
                                           std::to_string(rows) + ", " +
                                           std::to_string(rows * static_cast<std::size_t>(config_.upsampleFactor)) +
                                           " and " + std::to_string(lc + core));

    auto result = updater_.update(state_, output.chunkEmbeddings, output.chunkLength, output.predictions,
                                  output.highResPredictions, lc, rc);
    if (timings) timings->stateUpdate = nemotron3DiarizerSecondsSince(start);
    return result;
}

// Copies the caller's features into a chunk and runs it against the same state_ as the other
// routes, bypassing frontend_ and the streamed frame count.
Nemotron3ChunkResult Nemotron3Diarizer::step(std::span<const float> chunkFeatures, int chunkMelLength,
                                             int leftOffsetMel, int rightOffsetMel) {
    Nemotron3MelChunk chunk;
    chunk.chunk.assign(chunkFeatures.begin(), chunkFeatures.end());
    chunk.chunkMelLength = chunkMelLength;
    chunk.leftOffsetMel = leftOffsetMel;
    chunk.rightOffsetMel = rightOffsetMel;
    return runChunk(chunk);
}

// Drops any stream in progress, computes the mel features of the whole recording at once and walks
// them in chunks. speechMask holds one flag per mel frame; chunks whose core has no set flag skip
// the model. Returns the frame-major probabilities and their row count, which never exceeds the
// mel length.
std::pair<std::vector<float>, int> Nemotron3Diarizer::processComplete(std::span<const float> audio,
                                                                      const std::optional<std::vector<bool>>& speechMask) {
    reset();
    const auto total = Clock::now();
    PipelineProfile profile;
    auto mel = wholeFileMel_.computeFlatTransposed(audio, 0.0f, AudioMelSpectrogram::PaddingMode::center, std::nullopt);
    const int T = mel.melLength;
    profile.melSeconds = nemotron3DiarizerSecondsSince(total);

    const int N = config_.numSpeakers;
    const int coreMel = config_.chunkLen * config_.subsamplingFactor;
    std::vector<float> output;
    output.reserve(static_cast<std::size_t>(N) * static_cast<std::size_t>(T));
    Nemotron3FeatureLoader loader(config_, std::move(mel.mel), T, mel.numFrames);
    int coreEnd = 0;
    while (true) {
        // Each chunk's temporaries end with its iteration.
        auto slice = Clock::now();
        auto chunk = loader.next();
        profile.chunkSliceSeconds += nemotron3DiarizerSecondsSince(slice);
        if (!chunk) break;
        const int coreStart = coreEnd;
        // Tracks the core range of the current chunk in mel frames, for the mask lookup. With
        // chunkLen 9 and T = 200 the ranges are 0-72, 72-144 and 144-200.
        coreEnd = std::min(T, coreStart + coreMel);

        if (speechMask) {
            // A mask shorter than the recording is not read past its end; the frames it does not
            // cover count as silence.
            const int last = std::min<int>(coreEnd, static_cast<int>(speechMask->size()));
            bool speech = false;
            for (int i = coreStart; i < last && !speech; ++i) speech = (*speechMask)[static_cast<std::size_t>(i)];
            if (!speech) {
                const auto [lc, rc] = contexts(chunk->leftOffsetMel, chunk->rightOffsetMel);
                const int encoderFrames = (chunk->chunkMelLength + config_.subsamplingFactor - 1) / config_.subsamplingFactor;
                // A skipped chunk still has to fill its place with zero rows, or later rows would
                // shift in time. For chunkLen 9 and right context 4, a chunk of 104 mel frames
                // with a right offset of 32 has 13 encoder frames and rc = 4, so the core is
                // min(9, 13) = 9 and 72 rows are added. state_ is not advanced.
                const int coreEnc = std::min(config_.chunkEncFrames() - lc - rc, std::max(encoderFrames - lc, 0));
                output.insert(output.end(),
                              static_cast<std::size_t>(std::max(coreEnc, 0)) * config_.upsampleFactor * N, 0.0f);
                ++profile.skippedChunks;
                continue;
            }
        }
        ChunkTimings timings;
        const auto result = runChunk(*chunk, &timings);
        profile.inferenceSeconds += timings.inference;
        profile.inputPrepSeconds += timings.inputPrep;
        profile.predictSeconds += timings.predict;
        profile.readbackSeconds += timings.readback;
        profile.stateUpdateSeconds += timings.stateUpdate;
        const auto append = Clock::now();
        output.insert(output.end(), result.probabilities.begin(), result.probabilities.end());
        profile.outputAppendSeconds += nemotron3DiarizerSecondsSince(append);
        ++profile.chunkCount;
    }
    // Encoder frames are whole groups of 8 rows, so the last chunk can overshoot: 50 remaining mel
    // frames round up to 7 encoder frames, or 56 rows. The excess is cut here.
    const int rows = std::min(static_cast<int>(output.size() / static_cast<std::size_t>(N)), T);
    output.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(N));
    profile.totalSeconds = nemotron3DiarizerSecondsSince(total);
    // Stored only on success, so an exception leaves the previous profile in place.
    lastProfile_ = profile;
    return {std::move(output), rows};
}

void Nemotron3Diarizer::appendAudio(std::span<const float> samples) {
    // Refused samples are dropped, and the warning appears once per stream because reset() clears
    // refusalLogged_.
    if (streamFinished_) {
        if (!refusalLogged_)
            logger_.warning("Audio appended after finishStream() is ignored until reset(): " +
                            std::to_string(samples.size()) + " samples refused");
        refusalLogged_ = true;
        return;
    }
    frontend_.append(samples.data(), samples.size());
}

// Runs the chunks frontend_ can deliver; `final` is passed on to it and also turns on trimming to
// the real length of the stream.
std::vector<Nemotron3ChunkResult> Nemotron3Diarizer::runChunks(bool final) {
    std::vector<Nemotron3ChunkResult> results;
    while (auto chunk = frontend_.nextChunk(final)) {
        auto result = runChunk(*chunk);
        if (final) {
            // Keeps the total output at the number of mel frames computed. With 200 computed and
            // 144 already returned, 56 remain, so a result of 72 rows is cut to 56. The count
            // below must therefore be added after trimming.
            const long long remaining = std::max(0LL, frontend_.melFramesComputed - streamedFrameCount_);
            if (result.frameCount > remaining) {
                result.frameCount = static_cast<int>(remaining);
                result.probabilities.resize(static_cast<std::size_t>(remaining) *
                                            static_cast<std::size_t>(result.numSpeakers));
            }
        }
        streamedFrameCount_ += result.frameCount;
        results.push_back(std::move(result));
    }
    return results;
}

std::vector<Nemotron3ChunkResult> Nemotron3Diarizer::processBufferedAudio() { return runChunks(false); }

std::vector<Nemotron3ChunkResult> Nemotron3Diarizer::finishStream() {
    // A second call returns an empty list, so the tail of a stream is not run twice.
    if (streamFinished_) return {};
    streamFinished_ = true;
    return runChunks(true);
}

// Scans each speaker's column separately, so segments of different speakers may overlap.
// `probabilities` must hold at least frameCount * numSpeakers values, and a value equal to the
// threshold counts as inactive.
std::vector<Nemotron3Segment> Nemotron3Diarizer::segments(std::span<const float> probabilities, int frameCount,
                                                          int numSpeakers, float threshold, float frameSeconds,
                                                          float minDurationSeconds) {
    std::vector<Nemotron3Segment> found;
    for (int k = 0; k < numSpeakers; ++k) {
        std::optional<int> open;
        // Goes one step past the last frame; that step is always inactive and closes a segment
        // still open at the end.
        for (int i = 0; i <= frameCount; ++i) {
            const bool active =
                i < frameCount &&
                probabilities[static_cast<std::size_t>(i) * static_cast<std::size_t>(numSpeakers) + static_cast<std::size_t>(k)] >
                    threshold;
            if (active) {
                if (!open) open = i;
                continue;
            }
            if (!open) continue;
            const int s = *open;
            open.reset();
            // The end frame is exclusive: with frames of 0.01 s, activity in frames 3 to 5 gives s
            // = 3 and i = 6, a segment from 0.03 to 0.06 s lasting 0.03 s.
            if (frameSeconds * static_cast<float>(i - s) >= minDurationSeconds)
                found.push_back({k, frameSeconds * static_cast<float>(s), frameSeconds * static_cast<float>(i)});
        }
    }
    // Segments were found speaker by speaker, so a stable sort leaves those with equal start times
    // in speaker order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Nemotron3Segment& a, const Nemotron3Segment& b) { return a.startSeconds < b.startSeconds; });
    return found;
}

}  // namespace aurivox
