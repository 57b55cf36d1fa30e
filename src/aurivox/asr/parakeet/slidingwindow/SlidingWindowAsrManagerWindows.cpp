// The recognition task of SlidingWindowAsrManager: buffers in, windows scheduled, decoded and
// merged into the transcript, errors recovered from.

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "aurivox/asr/parakeet/slidingwindow/SlidingWindowAsrManager.h"
#include "aurivox/asr/parakeet/slidingwindow/detail/TranscriptEdits.h"
#include "platform/foundation/CancellationError.h"
#include "platform/foundation/DecimalText.h"
#include "platform/foundation/LocalizedDescription.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::foundation::decimalText;
using platform::foundation::Text;

// Truncates toward zero, one duration at a time, as windowSamples() does, so the windows cut here
// match the size that was validated. 11 s gives 176000 samples and 2 s gives 32000.
// startStreaming() validates the configuration before this runs on the recognition thread.
std::int64_t samplesOf(double seconds) {
    return static_cast<std::int64_t>(std::trunc(seconds * SlidingWindowAsrManager::sampleRate));
}

// In the C locale, so the log always shows a full stop.
std::string fixed(double value, int decimals) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale() changes the calling thread only, so other threads are not disturbed; the
    // previous locale has to be put back before returning.
    const locale_t previous = uselocale(cLocale);
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    uselocale(previous);
    return text;
}

// Rethrows to learn the error's type, so the pointer must not be null; both callers pass
// std::current_exception() from inside a handler.
bool isCancellation(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const platform::foundation::CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// A position in the whole stream, not the buffer's size: samples already trimmed away are counted
// by bufferStartIndex_. Trimming therefore leaves the result unchanged. The caller holds mutex_.
std::int64_t SlidingWindowAsrManager::receivedSamples() const {
    return bufferStartIndex_ + static_cast<std::int64_t>(sampleBuffer_.size());
}

double SlidingWindowAsrManager::receivedSeconds() const {
    return static_cast<double>(receivedSamples()) / sampleRate;
}

void SlidingWindowAsrManager::runRecognition(std::stop_token stop) {
    logger_.info("Recognition task started, waiting for audio...");
    // Waits for the next buffer without mutex_, so other operations get their turn between
    // buffers. The loop ends when the input is finished or a stop is requested.
    while (auto buffer = inputSequence_->next(stop)) {
        if (stop.stop_requested()) return;
        const std::lock_guard lock(mutex_);
        if (!takeBuffer(*buffer, stop) || stop.stop_requested()) return;
    }
    // The loop ends for either reason, and only a finished input may be flushed: after cancel()
    // the audio still buffered is left undecoded.
    if (stop.stop_requested()) return;
    {
        const std::lock_guard lock(mutex_);
        flush(stop);
    }
    if (!stop.stop_requested()) logger_.info("Recognition task completed");
}

// The caller holds mutex_ for the conversion and for every window this buffer completes. A buffer
// that fails to convert is skipped and the task goes on; its length is not added to the stream
// position, so the next buffer's samples follow directly on the earlier ones.
bool SlidingWindowAsrManager::takeBuffer(const platform::avfoundation::AVAudioPCMBuffer& buffer, std::stop_token stop) {
    std::vector<float> samples;
    try {
        // A buffer already in the target format is copied as it is.
        samples = audioConverter_.resampleBuffer(buffer);
    } catch (...) {
        const auto error = std::current_exception();
        // A cancelled conversion ends the task at once, without decoding what is buffered.
        if (isCancellation(error) || stop.stop_requested()) return false;
        const auto wrapped = SlidingWindowAsrError::audioBufferProcessingFailed(error);
        logger_.error(std::string("Audio buffer processing error: ") + wrapped.what());
        attemptErrorRecovery(std::make_exception_ptr(wrapped));
        return true;
    }
    sampleBuffer_.insert(sampleBuffer_.end(), samples.begin(), samples.end());
    scheduleWindows(stop);
    return true;
}

// Decodes each window whose right context is complete; one long buffer may complete several. With
// 2 + 11 + 2 s, centre 0 waits for 208000 samples and decodes 0 to 208000, as there is no left
// context yet. Centre 176000 waits for 384000 and decodes 144000 to 384000, the full 240000
// samples.
void SlidingWindowAsrManager::scheduleWindows(std::stop_token stop) {
    const std::int64_t chunk = samplesOf(config_.chunkSeconds);
    const std::int64_t left = samplesOf(config_.leftContextSeconds);
    const std::int64_t right = samplesOf(config_.rightContextSeconds);
    while (receivedSamples() >= nextWindowCenterStart_ + chunk + right) {
        if (stop.stop_requested()) return;
        const std::int64_t center = nextWindowCenterStart_;
        const std::int64_t start = std::max<std::int64_t>(0, center - left);
        const std::int64_t end = center + chunk + right;
        // Stream positions become buffer indexes by subtracting what was trimmed. The check below
        // ends the pass rather than cut a range the buffer does not hold.
        const std::int64_t a = std::max<std::int64_t>(0, start - bufferStartIndex_);
        const std::int64_t b = end - bufferStartIndex_;
        if (a >= b || b > static_cast<std::int64_t>(sampleBuffer_.size())) return;
        processWindow(std::vector<float>(sampleBuffer_.begin() + a, sampleBuffer_.begin() + b), start, false, stop);
        // Advances by the chunk alone, so the right context just decoded is new audio again for
        // the next window. It also advances after a failed window, which is therefore not tried
        // again.
        nextWindowCenterStart_ += chunk;
        trimBuffer();
    }
}

// Decodes what is left once no more audio can come, so right context is no longer waited for. With
// no audio left the loop does not run. A window here is at most a chunk plus the left context,
// which is within the validated size.
void SlidingWindowAsrManager::flush(std::stop_token stop) {
    const std::int64_t chunk = samplesOf(config_.chunkSeconds);
    const std::int64_t left = samplesOf(config_.leftContextSeconds);
    const std::int64_t end = receivedSamples();
    while (nextWindowCenterStart_ < end) {
        if (stop.stop_requested()) return;
        const std::int64_t center = nextWindowCenterStart_;
        const std::int64_t count = std::min(end - center, chunk);
        const std::int64_t windowEnd = center + count;
        const bool last = windowEnd >= end;
        std::int64_t start = std::max<std::int64_t>(0, center - left);
        // The last window reaches back a chunk and its left context from the end, where there is
        // that much audio.
        if (last) start = std::min(start, std::max<std::int64_t>(0, windowEnd - chunk - left));
        const std::int64_t a = std::max<std::int64_t>(0, start - bufferStartIndex_);
        const std::int64_t b = windowEnd - bufferStartIndex_;
        if (a >= b || b > static_cast<std::int64_t>(sampleBuffer_.size())) return;
        processWindow(std::vector<float>(sampleBuffer_.begin() + a, sampleBuffer_.begin() + b), start, last, stop);
        nextWindowCenterStart_ += count;
        trimBuffer();
    }
}

// Keeps one chunk more than the left context before the next centre: the final window may
// reach that far back.
void SlidingWindowAsrManager::trimBuffer() {
    // With 2 + 11 + 2 s, next centre 176000 gives a negative position, so nothing is dropped; next
    // centre 352000 keeps everything from 144000 on.
    const std::int64_t keepFrom = std::max<std::int64_t>(
        0, nextWindowCenterStart_ - samplesOf(config_.leftContextSeconds) - samplesOf(config_.chunkSeconds));
    const std::int64_t drop = keepFrom - bufferStartIndex_;
    if (drop <= 0 || drop > static_cast<std::int64_t>(sampleBuffer_.size())) return;
    sampleBuffer_.erase(sampleBuffer_.begin(), sampleBuffer_.begin() + drop);
    // Must move by exactly the number of samples erased, or every later window would be cut from
    // the wrong place.
    bufferStartIndex_ += drop;
}

// Decodes one window, then merges it in a fixed order: commit the decoder state, retract tokens
// the decoder took back, append the new ones, update the texts, tell the listener. The caller
// holds mutex_. A missing state or transducer means the window is passed over without being
// counted as failed.
void SlidingWindowAsrManager::processWindow(const std::vector<float>& window, std::int64_t windowStartSample,
                                            bool isLastChunk, std::stop_token stop) {
    const auto started = std::chrono::steady_clock::now();
    if (!decoderState_) {
        logger_.error("Decoder state not initialized");
        return;
    }
    if (!asrManager_) return;
    const std::shared_ptr<AsrManager> transducer = asrManager_;
    // Frames are 1280 samples, and the division rounds down: a window starting at sample 144000
    // has offset 112, from 112.5.
    const int frameOffset = static_cast<int>(windowStartSample / samplesPerFrame);

    std::optional<TdtDecoderState> state;
    AsrManager::ChunkTranscription result;
    const auto decodeStarted = std::chrono::steady_clock::now();
    // Called on both the failing and the succeeding path, so transducerSeconds_ includes the time
    // of windows that failed or were cancelled.
    const auto addDecodeTime = [&] {
        transducerSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - decodeStarted).count();
    };
    try {
        // A copy with arrays of its own: a failed window leaves the carried state as it was.
        state = TdtDecoderState::deepCopy(*decoderState_);
        result = transducer->transcribeChunk(window, *state, accumulatedTokens_, accumulatedTokenTimestamps_,
                                             frameOffset, isLastChunk, config_.language, stop);
    } catch (...) {
        addDecodeTime();
        const auto error = std::current_exception();
        // A cancelled decode is not a failure: it is neither counted nor recovered from, so
        // finish() does not report it as an error.
        if (isCancellation(error) || stop.stop_requested()) return;
        ++failedWindowCount_;
        // Kept for finish(), which throws it if no window was decoded. The recovery below then
        // replaces the carried decoder state with a new one, while the accumulated tokens stay.
        lastWindowError_ = SlidingWindowAsrError::modelProcessingFailed(error);
        logger_.error("Model processing error (window failure #" + std::to_string(failedWindowCount_) +
                      "): " + lastWindowError_->what());
        attemptErrorRecovery(std::make_exception_ptr(*lastWindowError_));
        return;
    }
    addDecodeTime();
    decoderState_ = std::move(state);
    // Must run before the new tokens are appended, because it removes from the end of the list;
    // afterwards it would take away this window's own tokens.
    retractDroppedTokens(result.droppedPreviousTokens);

    std::vector<int> frames = result.timestamps;
    if (frameOffset != 0)
        for (int& frame : frames) frame += frameOffset;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (!asrManager_) return;
    const std::string rawText = transducer->convertTokensToText(result.tokens);
    const std::vector<TokenTiming> timings = transducer->createTokenTimings(result.tokens, frames, result.confidences, {});
    const float confidence = transducer->calculateConfidence(static_cast<int>(result.tokens.size()),
                                                             Text::trimmed(rawText).empty(), result.confidences);

    accumulatedTokens_.insert(accumulatedTokens_.end(), result.tokens.begin(), result.tokens.end());
    detail::appendFrameIndices(accumulatedTokenTimestamps_, frames, result.tokens.size());
    // A window without tokens has no frames, and max_element would then return the end iterator,
    // which must not be dereferenced. The maximum taken below keeps the position from moving
    // backwards.
    const int largest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    lastProcessedFrame_ = std::max<std::int64_t>(lastProcessedFrame_, largest);
    ++segmentIndex_;
    ++processedChunks_;
    logger_.debug("Chunk " + std::to_string(processedChunks_) + ": '" + rawText + "', time: " + fixed(seconds, 3) +
                  "s)");

    // Both limits are inclusive. With the default settings a scheduled window has at least 13 s
    // received, so the 10 s condition can hold back only windows of a short recording decoded by
    // flush(); for the others confidence decides.
    const bool shouldConfirm = receivedSeconds() >= config_.minContextForConfirmation &&
                               static_cast<double>(confidence) >= config_.confirmationThreshold;
    WindowText rendered = rescore(rawText, timings, windowStartSample, window);
    updateTranscriptionState(rendered.text, confidence, shouldConfirm);
    // Remembered for the next window's retraction: boosting may have changed the last word, so the
    // text on display can differ from what the tokens spell.
    lastWindowRenderedLastWord_ = detail::renderedLastWord(rawText, rendered.text, rendered.replacements);

    // Carries this window's own text with shouldConfirm, although that text has just become the
    // volatile one and it was the earlier text that moved to confirmed. Sent after the transcripts
    // are updated, so a listener that then calls the getters sees at least this window's effect.
    sendUpdate(SlidingWindowTranscriptionUpdate{rendered.text, shouldConfirm, confidence,
                                                std::chrono::system_clock::now(), result.tokens, timings,
                                                std::move(rendered.detectedTerms), std::move(rendered.appliedTerms)});
}

// Takes back the last tokens of earlier windows when the decoder has revised them in the overlap,
// from the token list and from the texts. The caller has checked that asrManager_ is set.
void SlidingWindowAsrManager::retractDroppedTokens(int dropped) {
    // The sign is tested first, since a negative count would turn into a huge unsigned one. A
    // count reaching the whole list is ignored: with 5 tokens, dropping 2 leaves 3, while dropping
    // 5 changes nothing.
    if (dropped <= 0 || static_cast<std::size_t>(dropped) >= accumulatedTokens_.size()) return;
    const auto count = static_cast<std::size_t>(dropped);
    // Copied before the list is shortened, because their text is needed below to find what to cut
    // from the transcripts.
    const std::vector<int> removed(accumulatedTokens_.end() - static_cast<std::ptrdiff_t>(count),
                                   accumulatedTokens_.end());
    accumulatedTokens_.resize(accumulatedTokens_.size() - count);
    accumulatedTokenTimestamps_.resize(accumulatedTokenTimestamps_.size() -
                                       std::min(count, accumulatedTokenTimestamps_.size()));

    const std::string removedText = asrManager_->convertTokensToText(removed);
    if (removedText.empty()) return;
    std::vector<std::string> candidates{removedText};
    // The second candidate covers a last word that boosting rendered differently, where the
    // tokens' own text would not match the end of the transcript.
    if (lastWindowRenderedLastWord_) candidates.push_back(*lastWindowRenderedLastWord_);
    detail::retractTrailingText(volatileTranscript_, confirmedTranscript_, candidates);
}

// Lets the boosting session correct one window's text. The outcome shows in detectedTerms: unset
// when boosting is off, an empty list when the session returned nothing. Changes no stream state;
// updateTranscriptionState() does that with the text returned.
SlidingWindowAsrManager::WindowText SlidingWindowAsrManager::rescore(const std::string& rawText,
                                                                     const std::vector<TokenTiming>& timings,
                                                                     std::int64_t windowStartSample,
                                                                     const std::vector<float>& window) const {
    WindowText out{rawText, std::nullopt, std::nullopt, {}};
    if (!vocabularyBoosting_) return out;
    // The boosting session reads timings from the first of the samples it is given.
    const double offset = static_cast<double>(windowStartSample) / sampleRate;
    // The timings count from the start of the stream, so the window's start is subtracted: in a
    // window starting at sample 144000, which is 9 s, a token at 12.5 s moves to 3.5 s. This is a
    // copy, as the listener receives the unshifted timings.
    std::vector<TokenTiming> relative = timings;
    for (TokenTiming& timing : relative) {
        timing.startTime -= offset;
        timing.endTime -= offset;
    }
    const auto result = vocabularyBoosting_->rescore(rawText, relative, window);
    if (!result) {
        out.detectedTerms = std::vector<std::string>{};
        return out;
    }
    out.text = result->text;
    out.detectedTerms = result->detectedTerms;
    std::vector<std::string> applied;
    for (const auto& replacement : result->replacements) {
        // Proposals that were not carried out are left out, so renderedLastWord() sees only
        // replacements marked to be made. appliedTerms stays unset when no replacement word was
        // applied.
        if (!replacement.shouldReplace) continue;
        out.replacements.push_back(replacement);
        if (replacement.replacementWord) applied.push_back(*replacement.replacementWord);
    }
    if (!applied.empty()) out.appliedTerms = std::move(applied);
    return out;
}

// Confirmation moves the earlier volatile text and makes the new window's text volatile, so the
// newest words can still be revised by the next window. If "a" and "b" arrive unconfirmed and "c"
// confirmed, volatile goes "a", "a b", "c", and confirmed becomes "a b".
void SlidingWindowAsrManager::updateTranscriptionState(const std::string& text, float confidence, bool shouldConfirm) {
    const double received = receivedSeconds();
    if (shouldConfirm) {
        if (!volatileTranscript_.empty()) {
            if (!confirmedTranscript_.empty()) confirmedTranscript_ += ' ';
            confirmedTranscript_ += volatileTranscript_;
        }
        volatileTranscript_ = text;
        logger_.debug("CONFIRMED (" + decimalText(confidence) + ", " + fixed(received, 1) +
                      "s context): promoted to confirmed; new volatile '" + text + "'");
        return;
    }
    // An empty window adds nothing, not even the separating space.
    if (!text.empty()) volatileTranscript_ += (volatileTranscript_.empty() ? "" : " ") + text;
    const std::string reason = received < config_.minContextForConfirmation
                                   ? "insufficient context (" + fixed(received, 1) + "s)"
                                   : std::string("low confidence");
    logger_.debug("VOLATILE (" + decimalText(confidence) + "): " + reason + " - updated volatile '" + text + "'");
}

// Rethrows the error to branch on its type. Only a failed model or an error of another type gives
// the decoder a new state; the remaining cases are just logged. The tokens and texts gathered so
// far are untouched, so the transcript goes on after the gap.
void SlidingWindowAsrManager::attemptErrorRecovery(const std::exception_ptr& error) {
    logger_.warning("Attempting error recovery for: " + platform::foundation::localizedDescription(error));
    try {
        std::rethrow_exception(error);
    } catch (const SlidingWindowAsrError& known) {
        using Case = SlidingWindowAsrError::Case;
        switch (known.errorCase()) {
            case Case::streamAlreadyExists:
                logger_.error("Stream already exists - cannot recover automatically");
                break;
            case Case::audioBufferProcessingFailed:
                logger_.info("Recovering from audio buffer error");
                break;
            case Case::audioConversionFailed:
                logger_.info("Recovering from audio conversion error");
                break;
            case Case::modelProcessingFailed:
                logger_.info("Recovering from model processing error - resetting decoder state");
                resetDecoder();
                break;
            case Case::invalidConfiguration:
                logger_.error("Configuration error cannot be recovered automatically");
                break;
            case Case::modelsNotLoaded:
                logger_.error("Models not loaded - cannot recover automatically");
                break;
            case Case::bufferOverflow:
                logger_.info("Buffer overflow handled automatically");
                break;
        }
    } catch (...) {
        resetDecoder();
    }
}

void SlidingWindowAsrManager::resetDecoder() {
    if (!asrManager_) return;
    try {
        // The new state is built completely before it is assigned, so a failing allocation cannot
        // leave a half-replaced one.
        decoderState_ = TdtDecoderState(decoderLayers());
        logger_.info("Successfully reset decoder state during error recovery");
    } catch (const std::exception& e) {
        // The state carried so far stays; the next window decodes on from it.
        logger_.error(std::string("Failed to allocate decoder state: ") + e.what());
    }
}

}  // namespace aurivox
