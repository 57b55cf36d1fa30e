// A whole recording decoded chunk by chunk on a pool of recognizers, the chunks' token lists
// merged in chunk order.
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/asr/parakeet/detail/HypothesisChunkTokens.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "platform/foundation/Cancellation.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Cancellation;

namespace {

constexpr std::int64_t chunkProcessorParallelModelWindow = ASRConstants::maxModelSamples;
constexpr std::int64_t chunkProcessorParallelFrame = ASRConstants::samplesPerEncoderFrame;

// The chunk tasks of one transcription, each on a thread of its own. Results are taken in
// the order the tasks finish. Leaving the scope (normally or by an error) cancels the tasks
// still running and waits for all of them, so no task outlives the transcription.
class ChunkTaskGroup {
public:
    using Task = std::function<ChunkProcessor::TaskResult(std::stop_token)>;

    // Links the caller's stop token to the group's own stop source. If the caller has already
    // stopped, the callback runs during construction and tasks added later start out cancelled.
    explicit ChunkTaskGroup(const std::stop_token& outer) : forward_(outer, Cancel{&stop_}) {}
    ChunkTaskGroup(const ChunkTaskGroup&) = delete;
    ChunkTaskGroup& operator=(const ChunkTaskGroup&) = delete;
    // The threads use the group's mutex, queue and stop source, so they have to be joined before
    // those members go. The mutex must not be held here, because a finishing task needs it to post
    // its outcome.
    ~ChunkTaskGroup() {
        stop_.request_stop();
        for (auto& [id, thread] : threads_) thread.join();
    }

    void add(Task task) {
        const int id = nextId_++;
        // Held until the thread is in the map. A task that finishes at once has to wait to post
        // its outcome, so next() can rely on finding the thread under that id.
        const std::lock_guard lock(mutex_);
        ++pending_;
        threads_.emplace(id, std::thread([this, id, task = std::move(task)] {
            Outcome outcome{id, std::nullopt, nullptr};
            // An exception leaving a thread function would end the program, so it is stored and
            // thrown again by next() on the caller's thread.
            try {
                outcome.result = task(stop_.get_token());
            } catch (...) {
                outcome.error = std::current_exception();
            }
            const std::lock_guard finishedLock(mutex_);
            finished_.push_back(std::move(outcome));
            ready_.notify_one();
        }));
    }

    // The next finished task's result (its error thrown on); nothing when no task is left.
    std::optional<ChunkProcessor::TaskResult> next() {
        std::unique_lock lock(mutex_);
        // With nothing pending no outcome would ever arrive, and the wait below would not return.
        if (pending_ == 0) return std::nullopt;
        ready_.wait(lock, [this] { return !finished_.empty(); });
        Outcome outcome = std::move(finished_.front());
        finished_.pop_front();
        --pending_;
        // The thread is taken out of the map so the destructor does not join it again.
        std::thread thread = std::move(threads_.at(outcome.id));
        threads_.erase(outcome.id);
        // Unlocked before the join so that other tasks can post their outcomes in the meantime.
        lock.unlock();
        // Must come before the rethrow: destroying a std::thread that is still joinable ends the
        // program.
        thread.join();
        if (outcome.error) std::rethrow_exception(outcome.error);
        return std::move(outcome.result);
    }

private:
    struct Cancel {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    struct Outcome {
        int id;
        std::optional<ChunkProcessor::TaskResult> result;
        std::exception_ptr error;
    };

    // Declared before forward_, whose callback points to it and may fire as soon as forward_ is
    // constructed. Destruction in reverse order detaches the callback first.
    std::stop_source stop_;
    std::stop_callback<Cancel> forward_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::map<int, std::thread> threads_;
    std::deque<Outcome> finished_;
    // Tasks added but not yet taken by next(), whether still running or already finished.
    int pending_ = 0;
    int nextId_ = 0;
};

double clampedFraction(double value) {
    // Written as a negation so that NaN, as from 0 divided by 0, also becomes 0.
    if (!(value >= 0)) return 0;
    return std::min(value, 1.0);
}

}  // namespace

// The count includes the caller's own manager, so 4 means three clones. The workers list holds
// plain pointers and clones owns the copies, so the pool must outlive every use of its workers. If
// a clone cannot be made there is no pool, and process falls back to the single manager.
std::optional<ChunkProcessor::WorkerPool> ChunkProcessor::makeWorkerPool(AsrManager& manager, int count) const {
    if (count < 1) return std::nullopt;
    WorkerPool pool;
    pool.workers.push_back(&manager);
    if (count == 1) return pool;
    while (static_cast<int>(pool.workers.size()) < count) {
        auto clone = manager.makeWorkerClone();
        if (!clone) return std::nullopt;
        pool.workers.push_back(clone.get());
        pool.clones.push_back(std::move(clone));
    }
    logger.debug("ChunkProcessor using worker pool of size " + std::to_string(pool.workers.size()));
    return pool;
}

ASRResult ChunkProcessor::process(AsrManager& manager, Clock::time_point startTime,
                                  const ProgressHandler& progressHandler, std::optional<Language> language,
                                  std::stop_token stop) const {
    const int poolSize = std::max(1, manager.parallelChunkConcurrency());
    std::optional<WorkerPool> pool = makeWorkerPool(manager, poolSize);
    // Copies only the pointers. The pool itself stays alive to the end of the function and keeps
    // the clones valid.
    const std::vector<AsrManager*> workers = pool ? pool->workers : std::vector<AsrManager*>{&manager};

    const std::optional<AsrModelVersion> version = manager.modelVersion();
    const bool melContext = manager.melChunkContext();
    const int decoderLayers = manager.decoderLayerCount();
    const bool v3Family = version && isV3Family(*version);
    if (manager.dualDecodeArbitration() && !melContext && v3Family)
        return processWithDualDecodeArbitration(manager, workers, decoderLayers, static_cast<int>(chunkProcessorParallelModelWindow),
                                                version, startTime, progressHandler, language, stop);

    const ChunkLayout layout = chunkLayout(melContext, version);
    // Silence-aligned starts are used for the v3 family without mel context and for any layout
    // with a warmup prefix; the others get evenly spaced starts.
    const std::vector<ChunkStartDecision> starts =
        (v3Family && !melContext) || layout.warmupPrefixSamples > 0
            ? silenceAlignedChunkStarts(layout.chunkSamples, layout.strideSamples, layout.warmupPrefixSamples > 0)
            : regularChunkStarts(layout.strideSamples);
    const bool speechEndTrim = v3Family || version == AsrModelVersion::tdtJa;
    const std::int64_t speechEnd = speechEndTrim ? speechEndSamples() : totalSamples;

    // One slot per chunk, in chunk order. Tasks finish in any order, but the merge below needs
    // neighbouring chunks side by side. Only this thread writes to the slots.
    std::vector<std::optional<std::vector<ChunkToken>>> slots;
    ChunkStartDecision current = starts.empty() ? ChunkStartDecision{} : starts.front();
    if (current.start < totalSamples) {
        // Declared after the pool and the workers, so it is destroyed first, and its destructor
        // joins the tasks that still refer to those recognizers.
        ChunkTaskGroup group(stop);
        std::deque<int> freeWorkers;
        for (int w = 0; w < static_cast<int>(workers.size()); ++w) freeWorkers.push_back(w);
        int inFlight = 0;
        // A worker's index returns to the free list only once its result has been taken, so two
        // running tasks do not share a recognizer.
        const auto record = [&](ChunkProcessor::TaskResult result) {
            slots[static_cast<std::size_t>(result.index)] = std::move(result.tokens);
            freeWorkers.push_back(result.workerIndex);
            --inFlight;
        };
        const auto collectNextResult = [&] {
            if (inFlight < 1) return;
            if (auto result = group.next()) record(std::move(*result));
        };

        int index = 0;
        while (true) {
            Cancellation::check(stop);
            const std::int64_t s = current.start;
            // The first chunk gets no prefix, and later ones get at most the audio that lies in
            // front of them, which keeps the read start from going below 0.
            std::int64_t warmup = index > 0 && current.useWarmupPrefix ? std::min(s, layout.warmupPrefixSamples) : 0;
            if (speechEndTrim) {
                const std::int64_t span = std::max(layout.chunkSamples - warmup, chunkProcessorParallelFrame);
                const std::int64_t remaining = std::min(totalSamples, speechEnd) - s;
                // The same widening as in decodeOneChunk: a final chunk with spare budget starts
                // reading earlier. With a budget of 10 frames and 3.5 frames of speech left, the
                // 6.5 spare frames are rounded down to a warmup of 6.
                if (s >= 1 && s + span >= totalSamples && remaining >= 1) {
                    const std::int64_t room = (layout.chunkSamples - remaining) / chunkProcessorParallelFrame * chunkProcessorParallelFrame;
                    if (room >= 1) warmup = std::max(warmup, std::min(room, s / chunkProcessorParallelFrame * chunkProcessorParallelFrame));
                }
            }
            const std::int64_t chunkEnd = s + std::max(layout.chunkSamples - warmup, chunkProcessorParallelFrame);
            const std::int64_t end = std::min(chunkEnd, totalSamples);
            if (s >= end) break;
            const bool isLast = chunkEnd >= totalSamples;
            // With trimming on, the last chunk stops at the end of speech instead of taking in the
            // trailing silence.
            const std::int64_t decodeEnd = isLast && speechEndTrim ? std::min(speechEnd, end) : end;
            if (s >= decodeEnd) break;

            // Mel context is used only when there is no warmup, so at most one of the two extends
            // the read backwards.
            const std::int64_t context = warmup < 1 && index > 0 ? layout.melContextSamples : 0;
            const std::int64_t readStart = s - std::max(context, warmup);
            std::vector<float> buffer = read(readStart, decodeEnd - readStart);

            // When all recognizers are busy, this blocks until a task finishes and gives its
            // worker back.
            if (freeWorkers.empty()) {
                collectNextResult();
                if (freeWorkers.empty()) freeWorkers.push_back(0);
            }
            const int workerIndex = freeWorkers.front();
            freeWorkers.pop_front();
            AsrManager& worker = *workers[static_cast<std::size_t>(workerIndex)];
            // With a warmup, time counts from the start of the read. With mel context it still
            // counts from the chunk itself, and the context length is passed as a separate frame
            // count.
            const std::int64_t segmentStart = warmup < 1 ? s : readStart;
            const bool withWarmup = warmup >= 1;
            const std::optional<int> emitFrame = withWarmup ? std::optional<int>(static_cast<int>(s / chunkProcessorParallelFrame)) : std::nullopt;
            // Added before the task so that the slot for this index exists when the result is
            // recorded.
            slots.emplace_back();
            // The task owns its audio and its decoder state; the recognizer is the only object it
            // reaches by reference.
            group.add([&worker, decoderLayers, buffer = std::move(buffer), context, segmentStart, isLast, language,
                       emitFrame, withWarmup, index, workerIndex](std::stop_token taskStop) mutable {
                TdtDecoderState state(decoderLayers);
                if (buffer.empty()) return TaskResult{index, {}, workerIndex};
                // Taken before the padding, because the recognizer is told the number of real
                // samples.
                const auto count = static_cast<std::int64_t>(buffer.size());
                if (count < chunkProcessorParallelModelWindow) buffer.resize(static_cast<std::size_t>(chunkProcessorParallelModelWindow), 0.0f);
                // Context samples are not counted as frames of the chunk: 10.5 frames read with 1
                // frame of context leave 9.5, rounded up to 10.
                const int actualFrames =
                    static_cast<int>(std::ceil(static_cast<double>(count - context) / static_cast<double>(chunkProcessorParallelFrame)));
                const auto inference = worker.executeMLInferenceWithTimings(
                    buffer, static_cast<int>(count), actualFrames, state, static_cast<int>(context / chunkProcessorParallelFrame), isLast,
                    static_cast<int>(segmentStart / chunkProcessorParallelFrame), language, emitFrame,
                    withWarmup ? std::optional<int>(0) : std::nullopt, taskStop);
                if (inference.hypothesis.ySequence.empty() || inference.encoderSequenceLength == 0)
                    return TaskResult{index, {}, workerIndex};
                auto tokens = detail::hypothesisChunkTokens(inference.hypothesis);
                if (!tokens) throw ASRError::processingFailed(detail::misalignedDecoderListsMessage);
                return TaskResult{index, std::move(*tokens), workerIndex};
            });
            ++inFlight;
            ++index;

            // Reported when a chunk has been handed to a worker, not when its decode is done. The
            // chunk that reaches the end of the recording sends no report.
            if (progressHandler && chunkEnd < totalSamples)
                progressHandler(clampedFraction(static_cast<double>(end) / static_cast<double>(totalSamples)));
            if (chunkEnd >= totalSamples) break;
            // Once the planned starts are used up, further chunks follow at the plain stride and
            // without a warmup prefix.
            const ChunkStartDecision next = static_cast<std::size_t>(index) < starts.size()
                                                ? starts[static_cast<std::size_t>(index)]
                                                : ChunkStartDecision{s + layout.strideSamples, false};
            // Waits for a free worker before the next chunk is read, so the audio held in memory
            // is limited by the number of workers.
            if (freeWorkers.empty() && inFlight > 0) collectNextResult();
            if (next.start >= totalSamples) break;
            current = next;
        }
        // Takes in the tasks that are still running. An error thrown by one of them leaves this
        // block, and the group then cancels and joins the rest.
        while (inFlight >= 1) {
            Cancellation::check(stop);
            auto result = group.next();
            if (!result) break;
            record(std::move(*result));
        }
    }

    std::vector<std::vector<ChunkToken>> chunks;
    // A chunk decoded as silent still has a value, an empty list, and mergeChunks simply returns
    // the other side for it.
    for (auto& slot : slots)
        if (slot) chunks.push_back(std::move(*slot));
    std::vector<ChunkToken> merged;
    if (chunks.size() == 1) {
        merged = enforceMonotonicTimestamps(std::move(chunks.front()));
    } else if (chunks.size() > 1) {
        const Vocabulary vocabulary = manager.vocabulary();
        const auto splice = spliceSafeTokenIds(vocabulary);
        const auto caseVariants = caseVariantCanonicalIds(vocabulary);
        merged = std::move(chunks.front());
        for (std::size_t c = 1; c < chunks.size(); ++c) merged = mergeChunks(merged, chunks[c], splice, caseVariants);
        // Timestamps are put in order first, because the duplicate pass compares the start times
        // of neighbouring words.
        merged = collapseSeamWordDuplicates(enforceMonotonicTimestamps(std::move(merged)), vocabulary);
        // Runs after the task group has ended, so the first worker is idle and can be used for
        // further decoding here.
        if (merged.size() > 1 && manager.seamGapRepair()) {
            const float threshold = adaptiveSpeechRmsThreshold();
            const Vocabulary repairVocabulary = manager.vocabulary();
            merged = repairSeamGaps(merged, *workers.front(), decoderLayers, static_cast<int>(chunkProcessorParallelModelWindow),
                                    manager.seamGapRepairMinGapSeconds(), threshold,
                                    spliceSafeTokenIds(repairVocabulary), repairVocabulary, language, stop);
        }
    }
    return makeResult(manager, merged, startTime);
}

// Splits the tokens into four lists of equal length in which position i describes the same token.
ASRResult ChunkProcessor::makeResult(AsrManager& manager, const std::vector<ChunkToken>& tokens,
                                     Clock::time_point startTime) const {
    const double processingTime = std::chrono::duration<double>(Clock::now() - startTime).count();
    std::vector<int> ids, timestamps, durations;
    std::vector<float> confidences;
    for (const ChunkToken& token : tokens) {
        ids.push_back(token.token);
        timestamps.push_back(token.timestamp);
        confidences.push_back(token.confidence);
        durations.push_back(token.duration);
    }
    std::string text = manager.convertTokensToText(ids);
    const auto timings = manager.createTokenTimings(ids, timestamps, confidences, durations);
    // Whether the text is blank is judged after trimming, so a result of only whitespace counts as
    // empty. This has to happen before the text is moved into the result.
    const float confidence = manager.calculateConfidence(static_cast<int>(ids.size()),
                                                         platform::foundation::Text::trimmed(text).empty(), confidences);
    // The duration covers the whole recording, including any trailing silence that was not
    // decoded.
    return ASRResult(std::move(text), confidence,
                     static_cast<double>(totalSamples) / static_cast<double>(manager.config().sampleRate()),
                     processingTime, timings);
}

}  // namespace aurivox
