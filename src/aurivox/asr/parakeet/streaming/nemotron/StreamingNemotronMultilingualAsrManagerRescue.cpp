/*
 * Watches the audio in 80 ms windows for audible stretches that yielded no words, and decodes such
 * a stretch a second time. updateRescueSpans opens and closes spans, closeSpanAndMaybeRescue
 * compares a closed span with the stream's token timings, and rescueDecode runs it through
 * processChunk from a fresh state and splices the tokens in by time. The second pass borrows the
 * recognizer's own members, so they are saved first and put back afterwards. Chunks must come in
 * order, with their tokens already recorded, or a span that was heard would look blank.
 */
#include <algorithm>
#include <cstdio>

#include "aurivox/asr/parakeet/streaming/EncoderCacheManager.h"
#include "aurivox/asr/parakeet/streaming/nemotron/StreamingNemotronMultilingualAsrManager.h"
#include "platform/accelerate/vDSP.h"
#include "platform/foundation/CountText.h"
#include "platform/foundation/Text.h"

namespace aurivox {

namespace {

using platform::coreml::MLMultiArrayDataType;
using platform::coreml::MLMultiArrayPtr;

constexpr std::size_t windowSamples = 1280;  // 80 ms, one encoder frame
// 3840 samples, or 0.24 s, kept from before a span so that a soft word onset is not cut off.
constexpr std::size_t preRollSamples = 3 * windowSamples;
constexpr std::size_t longestSpanSamples = 240000;  // 15 s
// 160 ms of quiet in a row ends a span; a single quiet window inside speech does not.
constexpr std::int64_t closingQuietWindows = 2;
// Counts audible windows, so a lone 80 ms click is not worth a second decode.
constexpr std::int64_t shortestSpanWindows = 2;
constexpr double asrManagerRescueFrameSeconds = 0.08;
constexpr double sampleRate = 16000;

// Log text with two decimals: 24000 samples give "1.50".
std::string seconds(std::size_t samples) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(samples) / sampleRate);
    return text;
}

}  // namespace

// One letter or digit is enough. Empty text and text of punctuation alone give false.
bool StreamingNemotronMultilingualAsrManager::containsLexicalContent(std::string_view text) {
    const std::u32string scalars = platform::foundation::Text::scalars(text);
    return std::any_of(scalars.begin(), scalars.end(), platform::foundation::Text::isAlphanumeric);
}

// Gives the decoder a fresh start without touching tokens, clocks or counters. Members are pointed
// at newly made arrays rather than cleared in place, which lets rescueDecode save the old state by
// keeping pointers to it.
void StreamingNemotronMultilingualAsrManager::resetStatesForRescue() {
    const auto caches = EncoderCacheManager::createInitialCaches({config_.cacheChannelShape, config_.cacheTimeShape, {1}});
    cacheChannel_ = caches.channel;
    cacheTime_ = caches.time;
    cacheLen_ = caches.len;
    // A stateful encoder keeps its caches itself; it starts from a fresh state.
    if (encoder_ && !encoder_->modelDescription().stateDescriptionsByName.empty()) encoderState_ = encoder_->makeState();
    // The encoder's cache length after a reset is 1, not 0.
    if (cacheLen_) cacheLen_->setValue(0, 1);
    melCache_.reset();
    prefetchedMel_.reset();
    // This must go as well: processChunk would otherwise take the stream's parked encoding for the
    // first chunk of the span.
    prefetchedEncoded_.reset();
    prefetchedEncoderProj_.reset();
    prefetchedCacheChannel_.reset();
    prefetchedCacheTime_.reset();
    prefetchedCacheLen_.reset();
    const std::vector<std::int64_t> state{config_.decoderLayers, 1, config_.decoderHidden};
    hState_ = EncoderCacheManager::createZeroArray(state, MLMultiArrayDataType::float32);
    cState_ = EncoderCacheManager::createZeroArray(state, MLMultiArrayDataType::float32);
    // Blank stands for "nothing decoded yet" as the previous token.
    lastToken_ = static_cast<std::int32_t>(config_.blankIdx);
}

// chunkStartFrame is the frame of the chunk's first window. A chunk of 17920 samples starting at
// frame 28 is looked at as 14 windows, frames 28 to 41; samples beyond the last whole window are
// not looked at.
void StreamingNemotronMultilingualAsrManager::updateRescueSpans(std::span<const float> chunk,
                                                                std::int64_t chunkStartFrame) {
    const std::size_t windows = chunk.size() / windowSamples;
    for (std::size_t k = 0; k < windows; ++k) {
        const std::span<const float> window = chunk.subspan(k * windowSamples, windowSamples);
        const std::int64_t frame = chunkStartFrame + static_cast<std::int64_t>(k);
        // A NaN level compares false: it counts as audible.
        const bool quiet = platform::accelerate::vDSP::rmsqv(window.data(), window.size()) < rescueRmsThreshold();
        if (rescueSpanOpen_) {
            if (quiet) {
                ++rescueSilentWindowRun_;
            } else {
                // Any audible window restarts the quiet count, so short pauses do not split a
                // span.
                rescueSilentWindowRun_ = 0;
                rescueSpanLastSpeechFrame_ = frame;
                ++rescueSpanSpeechWindows_;
            }
        } else if (!quiet) {
            rescueSpanOpen_ = true;
            rescueSpanStartFrame_ = frame;
            rescueSpanLastSpeechFrame_ = frame;
            rescueSpanSpeechWindows_ = 1;
            rescueSilentWindowRun_ = 0;
            // Begins with up to three windows of earlier audio. The number of frames is kept
            // beside it because rescueSpanStartFrame_ names the first audible window, not the
            // first sample held.
            rescueSpanAudio_ = rescuePreRollTail_;
            rescueSpanPreRollFrames_ = static_cast<std::int64_t>(rescuePreRollTail_.size() / windowSamples);
            rescueSpanOverflowed_ = false;
        }
        // Not an else of the block above: the window that has just opened the span must be added
        // to its audio too.
        if (rescueSpanOpen_) {
            if (!rescueSpanOverflowed_) {
                rescueSpanAudio_.insert(rescueSpanAudio_.end(), window.begin(), window.end());
                // Longer spans are given up rather than decoded again.
                if (rescueSpanAudio_.size() > longestSpanSamples) {
                    // The limit includes the pre-roll: 187 windows are 239360 samples and fit, the
                    // 188th makes 240640 and overflows. The span stays open without audio, so that
                    // its end is still found and the rest is not taken for a new span.
                    rescueSpanOverflowed_ = true;
                    rescueSpanAudio_.clear();
                    rescueSpanAudio_.shrink_to_fit();
                }
            }
        } else {
            rescuePreRollTail_.insert(rescuePreRollTail_.end(), window.begin(), window.end());
            // Drops the oldest samples and keeps the newest 3840.
            if (rescuePreRollTail_.size() > preRollSamples)
                rescuePreRollTail_.erase(rescuePreRollTail_.begin(),
                                         rescuePreRollTail_.end() - static_cast<std::ptrdiff_t>(preRollSamples));
        }
        // Tested for each window, so a span can close in the middle of a chunk and another can
        // open in the same one.
        if (rescueSpanOpen_ && rescueSilentWindowRun_ >= closingQuietWindows) closeSpanAndMaybeRescue();
    }
}

// Moves the span into locals and resets the tracker before deciding anything, so the next span
// starts clean after an early return and after a decode that throws.
void StreamingNemotronMultilingualAsrManager::closeSpanAndMaybeRescue() {
    std::vector<float> audio = std::move(rescueSpanAudio_);
    const std::int64_t start = rescueSpanStartFrame_;
    const std::int64_t last = rescueSpanLastSpeechFrame_;
    const std::int64_t speechWindows = rescueSpanSpeechWindows_;
    const std::int64_t preRoll = rescueSpanPreRollFrames_;
    const bool overflowed = rescueSpanOverflowed_;
    rescueSpanOpen_ = false;
    rescueSpanAudio_.clear();
    rescueSpanSpeechWindows_ = 0;
    rescueSilentWindowRun_ = 0;
    rescueSpanOverflowed_ = false;
    // The next span's pre-roll is collected from the windows after this one, so no audio is used
    // in two spans.
    rescuePreRollTail_.clear();

    if (overflowed || speechWindows < shortestSpanWindows) return;
    // The stream already heard words there.
    const double from = static_cast<double>(start - 1) * asrManagerRescueFrameSeconds;
    // The slack allows for tokens stamped a little early or late. A span from frame 10 to 20 is
    // searched from 0.72 s to 2.00 s. Punctuation there does not count as having been heard.
    const double to = static_cast<double>(last + 5) * asrManagerRescueFrameSeconds;
    for (const TokenTiming& timing : accumulatedTokenTimings_)
        if (timing.startTime >= from && timing.startTime <= to && containsLexicalContent(timing.token)) return;
    ++detectedBlankSpanCount_;
    // Turned into the frame of the first sample held and an exclusive end: start 10 with 3
    // pre-roll frames and last 20 gives 7 and 21.
    rescueDecode(audio, start - preRoll, last + 1);
}

// Tokens of the second pass are first appended behind the stream's, then taken out, filtered and
// put in at their place in time. If decoding throws, the lists are cut back, the saved state is
// restored and the exception goes on to the caller.
void StreamingNemotronMultilingualAsrManager::rescueDecode(const std::vector<float>& span, std::int64_t spanStartFrame,
                                                           std::int64_t spanEndFrame) {
    // 160 samples for each mel frame: 56 mel frames make chunks of 8960 samples.
    const std::int64_t chunkSamples = config_.chunkMelFrames * 160;
    if (!encoder_ || chunkSamples < 1 || !tokenizer_) return;

    // The stream's state, put back whatever the second pass does.
    struct Saved {
        MLMultiArrayPtr cacheChannel, cacheTime, cacheLen;
        std::shared_ptr<platform::coreml::MLState> encoderState;
        MLMultiArrayPtr melCache, h, c;
        std::int32_t lastToken;
        MLMultiArrayPtr prefetchedMel, prefetchedEncoded, prefetchedEncoderProj, prefetchedCacheChannel,
            prefetchedCacheTime, prefetchedCacheLen;
        std::int64_t absoluteFrameBase, chunkCount, processedChunks, vadConsecutiveLowChunks;
        Callback partialCallback;
    } saved{cacheChannel_,       cacheTime_,         cacheLen_,          encoderState_,          melCache_,
            hState_,             cState_,            lastToken_,         prefetchedMel_,         prefetchedEncoded_,
            prefetchedEncoderProj_, prefetchedCacheChannel_, prefetchedCacheTime_, prefetchedCacheLen_,
            absoluteFrameBase_,  chunkCount_,        processedChunks_,   vadConsecutiveLowChunks_, partialCallback_};
    // Silenced so that partial results of the second pass are not reported while its tokens still
    // sit at the wrong place.
    partialCallback_ = nullptr;
    inBlankRescue_ = true;
    const auto restore = [&] {
        cacheChannel_ = saved.cacheChannel;
        cacheTime_ = saved.cacheTime;
        cacheLen_ = saved.cacheLen;
        encoderState_ = saved.encoderState;
        melCache_ = saved.melCache;
        hState_ = saved.h;
        cState_ = saved.c;
        lastToken_ = saved.lastToken;
        prefetchedMel_ = saved.prefetchedMel;
        prefetchedEncoded_ = saved.prefetchedEncoded;
        prefetchedEncoderProj_ = saved.prefetchedEncoderProj;
        prefetchedCacheChannel_ = saved.prefetchedCacheChannel;
        prefetchedCacheTime_ = saved.prefetchedCacheTime;
        prefetchedCacheLen_ = saved.prefetchedCacheLen;
        absoluteFrameBase_ = saved.absoluteFrameBase;
        chunkCount_ = saved.chunkCount;
        processedChunks_ = saved.processedChunks;
        vadConsecutiveLowChunks_ = saved.vadConsecutiveLowChunks;
        partialCallback_ = saved.partialCallback;
        inBlankRescue_ = false;
    };

    try {
        // The reset comes first because it overwrites the decoder state and the last token.
        resetStatesForRescue();
        applyForcedPrefixIfNeeded();
    } catch (...) {
        restore();
        throw;
    }
    // Gives second-pass tokens times on the stream's own clock, so they can be compared and
    // spliced without conversion.
    absoluteFrameBase_ = std::max<std::int64_t>(spanStartFrame, 0);

    // Whole chunks, then one chunk of silence so the encoder's look-ahead reaches the end.
    const auto size = static_cast<std::size_t>(chunkSamples);
    std::vector<float> audio = span;
    // Rounds up to whole chunks and adds one: with chunks of 8960, a span of 20000 samples becomes
    // 3 chunks plus 1, or 35840.
    audio.resize((audio.size() + size - 1) / size * size + size, 0.0f);
    const std::size_t idMark = accumulatedTokenIds_.size();
    const std::size_t timingMark = accumulatedTokenTimings_.size();
    try {
        // No next chunk is announced, so the second pass starts no prefetch and leaves no parked
        // encoding.
        for (std::size_t at = 0; at < audio.size(); at += size)
            processChunk(std::span<const float>(audio).subspan(at, size), std::nullopt);
    } catch (...) {
        accumulatedTokenIds_.resize(std::min(accumulatedTokenIds_.size(), idMark));
        transcript_.discardFrom(idMark);
        accumulatedTokenTimings_.resize(std::min(accumulatedTokenTimings_.size(), timingMark));
        restore();
        throw;
    }

    std::vector<int> ids;
    // Language tags are dropped because the splice below pairs the ids that are not tags with the
    // timings, one for one.
    for (std::size_t i = idMark; i < accumulatedTokenIds_.size(); ++i)
        if (config_.langTagTokenIds.count(accumulatedTokenIds_[i]) == 0) ids.push_back(accumulatedTokenIds_[i]);
    std::vector<TokenTiming> timings(accumulatedTokenTimings_.begin() + static_cast<std::ptrdiff_t>(timingMark),
                                     accumulatedTokenTimings_.end());
    // The encoder's look-ahead can place a word past the span; it is kept at the span's end.
    const double end = static_cast<double>(spanEndFrame) * asrManagerRescueFrameSeconds;
    // With an end frame of 21 the limit is 1.68 s, and a token at 1.92 s is moved to 1.68 to 1.76
    // s.
    for (TokenTiming& timing : timings)
        if (timing.startTime > end) timing.startTime = end, timing.endTime = end + asrManagerRescueFrameSeconds;
    // Taken out again before the splice, so the search below sees the stream's tokens alone.
    accumulatedTokenIds_.resize(idMark);
    transcript_.discardFrom(idMark);
    accumulatedTokenTimings_.resize(timingMark);

    const std::string duration = seconds(span.size());
    const bool lexical = std::any_of(ids.begin(), ids.end(), [&](int id) {
        return containsLexicalContent(tokenizer_->rawToken(id).value_or(""));
    });
    // Tokens without a letter or digit are dropped: the lists are already back at their old
    // length.
    if (!lexical) {
        logger_.info("Blank-span rescue found no lexical content in a " + duration + "s span at frame " +
                     std::to_string(spanStartFrame));
        restore();
        return;
    }

    // Spliced by time among the stream's tokens; tags at the seam stay in front.
    const double anchor =
        timings.empty() ? static_cast<double>(std::max<std::int64_t>(spanStartFrame, 0)) * asrManagerRescueFrameSeconds
                        : timings.front().startTime;
    // Ends up as the number of timings at or before the anchor; it stops at the first later one,
    // so the timings have to be in order of start time.
    std::size_t j = 0;
    while (j < accumulatedTokenTimings_.size() && !(accumulatedTokenTimings_[j].startTime > anchor)) ++j;
    // Translates the timing index j into an index among the ids, which also hold tags. For ids
    // tag, a, b, tag, c and j = 2 it gives 4, just before c; if no such token is found, it stays
    // at the end.
    std::size_t i = accumulatedTokenIds_.size();
    std::size_t words = 0;
    for (std::size_t at = 0; at < accumulatedTokenIds_.size(); ++at) {
        if (config_.langTagTokenIds.count(accumulatedTokenIds_[at]) != 0) continue;
        if (words == j) {
            i = at;
            break;
        }
        ++words;
    }
    accumulatedTokenIds_.insert(accumulatedTokenIds_.begin() + static_cast<std::ptrdiff_t>(i), ids.begin(), ids.end());
    // Every id from here on has shifted, so what transcript_ holds past this index no longer
    // matches.
    transcript_.discardFrom(i);
    accumulatedTokenTimings_.insert(accumulatedTokenTimings_.begin() + static_cast<std::ptrdiff_t>(j), timings.begin(),
                                    timings.end());
    ++blankRescueCount_;
    logger_.info("Blank-span rescue recovered " + platform::foundation::countText(static_cast<std::int64_t>(ids.size()), "token", "tokens") +
                 " from a " + duration +
                 "s span at frame " + std::to_string(spanStartFrame));
    if (saved.partialCallback) saved.partialCallback(decodedSoFar().text);
    restore();
}

}  // namespace aurivox
