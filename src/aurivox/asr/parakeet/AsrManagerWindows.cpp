// Windows decoded with a decoder state the caller carries from one call to the next: one
// window of a stream fitted to the transcript so far, or one buffer made into a result.
#include <algorithm>
#include <chrono>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/shared/ASRConstants.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/ArrayAudioSampleSource.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

constexpr int asrManagerWindowsModelWindow = ASRConstants::maxModelSamples;
// Emission starts this many frames ahead of the anchor word, which leaves room for that word to
// come out slightly earlier in the new window than it did in the last one.
constexpr int emitBackOffFrames = 5;
constexpr int seamJitterFrames = 5;
constexpr int seamToleranceFrames = 10;
constexpr int duplicateSearchTokens = 12;
constexpr int seamDuplicateTolerance = 10;
constexpr int continuationDuplicateTolerance = 25;

// Only ever grows the buffer. Both callers take the aligned length before padding, so inference
// still learns how much of the window is real audio.
void padToWindow(std::vector<float>& samples) {
    if (samples.size() < static_cast<std::size_t>(asrManagerWindowsModelWindow)) samples.resize(asrManagerWindowsModelWindow, 0.0f);
}

// Yields exactly one piece per id, with an empty string for an id the vocabulary lacks. Skipping
// unknown ids would shift the later pieces, and transcribeChunk uses an index into them as an
// index into the timestamps.
std::vector<std::string> piecesOf(const AsrManager::Vocabulary& vocabulary, const std::vector<int>& ids) {
    std::vector<std::string> pieces;
    pieces.reserve(ids.size());
    for (const int id : ids) {
        const auto found = vocabulary.find(id);
        pieces.push_back(found == vocabulary.end() ? std::string() : found->second);
    }
    return pieces;
}

// Turns window frames into stream frames on a copy: with an offset of 150, frame 12 becomes 162.
// The caller keeps its window-relative frames, because those are what it returns.
std::vector<int> offsetBy(const std::vector<int>& frames, int offset) {
    std::vector<int> shifted = frames;
    for (int& value : shifted) value += offset;
    return shifted;
}

// The count is clamped to the size, so a list shorter than the token list is emptied instead of
// being erased past its end.
template <typename T>
void dropFront(std::vector<T>& values, std::size_t count) {
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(count, values.size())));
}

}  // namespace

// Decodes one window, then trims whatever repeats the transcript so far, first at the seam word
// and then by a duplicate search. The returned frames are relative to this window, without
// globalFrameOffset. The last field is the number of tokens the caller has to take off the end of
// its own transcript before appending these.
AsrManager::ChunkTranscription AsrManager::transcribeChunk(const std::vector<float>& samples,
                                                           TdtDecoderState& decoderState,
                                                           const std::vector<int>& previousTokens,
                                                           const std::optional<std::vector<int>>& previousTokenTimestamps,
                                                           int globalFrameOffset, bool isLastChunk,
                                                           std::optional<Language> language, std::stop_token stop) {
    auto [window, alignedLength] = frameAlignedAudio(samples, previousTokens.empty());
    padToWindow(window);

    // Previous tokens without timestamps cannot be placed in the window, so that case continues
    // from the carried decoder state and relies on the duplicate search alone.
    const bool seamMode = !previousTokens.empty() && previousTokenTimestamps.has_value();
    const Vocabulary vocabulary = this->vocabulary();
    std::optional<std::size_t> trailingWordStart;
    std::vector<std::string> previousPieces;
    std::optional<int> emitFrame;
    if (seamMode) {
        const std::vector<int>& previousTimestamps = *previousTokenTimestamps;
        // Takes the maximum, not the last entry, so the frames need not be sorted. An empty list
        // gives 0.
        const int largest =
            previousTimestamps.empty() ? 0 : *std::max_element(previousTimestamps.begin(), previousTimestamps.end());
        int anchorFrame = largest;
        // The word index is found in the pieces but read from the timestamps, so it is valid only
        // when both lists have the same length. Otherwise the anchor stays at the largest frame
        // and no seam is reconciled.
        if (previousTimestamps.size() == previousTokens.size()) {
            previousPieces = piecesOf(vocabulary, previousTokens);
            trailingWordStart = trailingWordStartIndex(previousPieces);
            if (trailingWordStart) anchorFrame = previousTimestamps[*trailingWordStart];
        }
        // Converts the anchor from stream to window frames. Anchor 200 with offset 150 gives 200 -
        // 150 - 5 = 45; anchor 152 would give -3 and becomes 0.
        emitFrame = std::max(anchorFrame - globalFrameOffset - emitBackOffFrames, 0);
        // Assigns through the reference, so the state the caller carried in is discarded. The
        // window is decoded afresh and the emit frame holds back what lies before the seam.
        decoderState = TdtDecoderState(decoderLayerCount());
    }

    // The empty-decode recovery retries from copies of the state as it is now (the fresh one
    // in seam mode).
    const InferenceResult inference =
        executeMLInferenceWithTimings(window, alignedLength, std::nullopt, decoderState, 0, isLastChunk, 0, language,
                                      emitFrame, seamMode ? std::optional<int>(0) : std::nullopt, stop);
    const TdtHypothesis& hypothesis = inference.hypothesis;
    std::vector<int> tokens = hypothesis.ySequence;
    std::vector<int> timestamps = hypothesis.timestamps;
    std::vector<float> confidences = hypothesis.tokenConfidences;

    std::vector<int> contextTokens = previousTokens;
    std::optional<std::vector<int>> contextTimestamps = previousTokenTimestamps;
    int droppedPrevious = 0;
    if (seamMode && trailingWordStart) {
        const auto start = static_cast<std::ptrdiff_t>(*trailingWordStart);
        // The previous timestamps count stream frames, so both the emitted and the suppressed
        // frames of this window are shifted to that scale before they are compared.
        const SeamReconciliation seam = reconcileFinalWindowSeam(
            previousTokens, *previousTokenTimestamps, static_cast<int>(*trailingWordStart), tokens,
            offsetBy(timestamps, globalFrameOffset), piecesOf(vocabulary, tokens), previousPieces,
            piecesOf(vocabulary, hypothesis.suppressedTokens), offsetBy(hypothesis.suppressedTimestamps, globalFrameOffset),
            seamJitterFrames, seamToleranceFrames);
        // Tokens, timestamps and confidences are parallel lists and must lose the same number of
        // leading entries.
        if (seam.droppedCurrent > 0) {
            const auto cut = static_cast<std::size_t>(seam.droppedCurrent);
            dropFront(tokens, cut);
            dropFront(timestamps, cut);
            dropFront(confidences, cut);
        }
        // The seam step has already settled the trailing word, so the context ends before it: with
        // 8 previous tokens and the word starting at index 6, the first 6 remain. Left in, the
        // word could match its newly decoded copy below and have it removed.
        contextTokens.assign(previousTokens.begin(), previousTokens.begin() + start);
        contextTimestamps = std::vector<int>(previousTokenTimestamps->begin(), previousTokenTimestamps->begin() + start);
        droppedPrevious = seam.droppedPrevious;
        if (seam.droppedPrevious > 0 || seam.droppedCurrent > 0)
            logger_.debug("Window seam: dropped " +
                          platform::foundation::countText(seam.droppedPrevious, "trailing previous token", "trailing previous tokens") + ", " +
                          platform::foundation::countText(seam.droppedCurrent, "leading current token", "leading current tokens"));
    }

    if (!contextTokens.empty() && !tokens.empty()) {
        // Built after the seam cut so that its entries still line up with the shortened token
        // list.
        const std::optional<std::vector<int>> currentTimestamps =
            contextTimestamps ? std::optional<std::vector<int>>(offsetBy(timestamps, globalFrameOffset)) : std::nullopt;
        auto [deduped, removed] = removeDuplicateTokenSequence(
            contextTokens, tokens, duplicateSearchTokens, contextTimestamps, currentTimestamps,
            seamMode ? seamDuplicateTolerance : continuationDuplicateTolerance, punctuationTokenIds());
        tokens = std::move(deduped);
        if (removed >= 1) {
            dropFront(timestamps, static_cast<std::size_t>(removed));
            dropFront(confidences, static_cast<std::size_t>(removed));
        }
    }
    return {std::move(tokens), std::move(timestamps), std::move(confidences), inference.encoderSequenceLength,
            droppedPrevious};
}

// Buffers longer than one model window go to the chunk processor, which is not given decoderState.
// Shorter ones are decoded in one pass with the caller's state.
ASRResult AsrManager::transcribeWithState(const std::vector<float>& samples, TdtDecoderState& decoderState,
                                          std::optional<Language> language, std::stop_token stop) {
    if (!isAvailable()) throw ASRError::notInitialized();
    if (static_cast<std::int64_t>(samples.size()) < ASRConstants::minimumRequiredSamples(config_.sampleRate()))
        throw ASRError::invalidAudioData();
    const auto startTime = std::chrono::steady_clock::now();

    // A buffer of exactly one window still takes the single pass below.
    if (samples.size() > static_cast<std::size_t>(asrManagerWindowsModelWindow)) {
        // The caller's samples are read in place: the processor lives only for this call.
        const ChunkProcessor processor(ArrayAudioSampleSource::borrowing(samples), 2.0, 1280, 0);
        return processor.process(*this, startTime, progressReporter(), language, stop);
    }

    auto [window, length] = frameAlignedAudio(samples, true);
    padToWindow(window);
    const InferenceResult inference = executeMLInferenceWithTimings(window, length, std::nullopt, decoderState, 0, true,
                                                                    0, language, std::nullopt, std::nullopt, stop);
    const TdtHypothesis& hypothesis = inference.hypothesis;
    std::string text = convertTokensToText(hypothesis.ySequence);
    auto timings = createTokenTimings(hypothesis.ySequence, hypothesis.timestamps, hypothesis.tokenConfidences,
                                      hypothesis.tokenDurations);
    const float confidence = calculateConfidence(static_cast<int>(hypothesis.ySequence.size()),
                                                 platform::foundation::Text::trimmed(text).empty(),
                                                 hypothesis.tokenConfidences);
    const double processingTime =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - startTime).count();
    // The duration comes from the samples handed in, not the padded window: 40000 samples at a
    // rate of 16000 give 2.5 seconds.
    return ASRResult(std::move(text), confidence,
                     static_cast<double>(samples.size()) / static_cast<double>(config_.sampleRate()), processingTime,
                     std::move(timings));
}

// The callback holds the emitter weakly, so it may outlive the manager without keeping the emitter
// alive; once that is gone, reports do nothing. The lock keeps it alive for the length of one
// report.
std::function<void(double)> AsrManager::progressReporter() const {
    return [emitter = std::weak_ptr<ProgressEmitter>(progressEmitter_)](double fraction) {
        if (const auto live = emitter.lock()) live->report(fraction);
    };
}

}  // namespace aurivox
