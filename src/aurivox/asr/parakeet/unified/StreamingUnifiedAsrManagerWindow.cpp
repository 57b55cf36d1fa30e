/*
 * Runs one planned window through the front end, the encoder and the decoder, and turns the new
 * tokens into text and timings. The plan counts in stream samples and frames, while samples_ and
 * the encoder output count from their own start, so positions are converted on the way in and out.
 * windower_.decodedFrames marks how far the stream is decoded and keeps overlapping windows from
 * emitting a frame twice. Runs with mutex_ held.
 */
#include <algorithm>
#include <chrono>

#include "aurivox/asr/parakeet/streaming/detail/ModelOutputs.h"
#include "aurivox/asr/parakeet/streaming/detail/TimedPrediction.h"
#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"
#include "aurivox/asr/parakeet/unified/UnifiedEncoderFeatureProvider.h"
#include "aurivox/asr/parakeet/unified/detail/UnifiedModelFiles.h"
#include "aurivox/shared/ASRError.h"

namespace aurivox {

void StreamingUnifiedAsrManager::processWindow(const UnifiedStreamingWindower::WindowPlan& plan) {
    if (!melExtractor_ || !encoder_) throw ASRError::notInitialized();
    // Stream index to buffer index: with samplesGlobalStart_ at 16,000, a plan starting at 20,000
    // begins at buffer position 4,000.
    const std::int64_t localStart = plan.startSample - samplesGlobalStart_;
    const std::int64_t localEnd = plan.endSample - samplesGlobalStart_;
    if (localStart < 0 || localEnd > static_cast<std::int64_t>(samples_.size()) || localEnd < localStart)
        throw ASRError::processingFailed("Streaming window out of range (trimmed too aggressively)");
    // A window longer than the model's (only a configuration whose first step exceeds its
    // window could plan one) keeps its last windowSamples samples.
    const std::int64_t count = std::min(localEnd - localStart, config_.windowSamples());
    // The input always has the full window length. A shorter stretch sits at the front with zeros
    // behind it, and count tells the front end how much is real audio.
    std::vector<float> window(static_cast<std::size_t>(config_.windowSamples()), 0.0f);
    const std::span<const float> kept = samples_.front(static_cast<std::size_t>(localEnd));
    std::copy(kept.begin() + (localEnd - count), kept.end(), window.begin());

    const auto frontEndStart = std::chrono::steady_clock::now();
    const auto [mel, melLength] = melExtractor_->features(window, count);
    timings_.frontEndSeconds += detail::secondsSince(frontEndStart);
    const auto output =
        detail::timedPrediction(*encoder_, UnifiedEncoderFeatureProvider(mel, melLength), timings_.modelSeconds);
    const auto encoded = detail::outputArray(*output, "encoder");
    const auto encodedLength = detail::outputArray(*output, "encoder_length");
    if (!encoded || !encodedLength) throw ASRError::processingFailed("Unified encoder failed to produce output");
    detail::requireFrames(*encoded, detail::outputName("Parakeet Unified", "encoder", "encoder"));
    // The encoder's own length can be below the frame dimension of its output, as padded windows
    // still fill the full shape; frames past it are not decoded.
    const std::int64_t valid =
        std::min<std::int64_t>(encoded->shape()[2],
                               detail::firstInt32(*encodedLength, detail::outputName("Parakeet Unified", "encoder",
                                                                                     "encoder_length")));

    // Range of new frames inside this window, end excluded. With startFrame 30, decodedFrames 100,
    // 90 valid frames and 4 of look-ahead, from is 70 and to is 86, and decodedFrames moves on to
    // 116.
    const std::int64_t from = windower_.decodedFrames - plan.startFrame;
    const std::int64_t to = valid - plan.rightContextFrames;
    // Nothing new to decode: the window still counts as processed, but decodedFrames stays put, so
    // its frames remain open to a later window.
    if (from < 0 || to <= from) {
        ++processedChunks_;
        return;
    }
    windower_.decodedFrames = plan.startFrame + to;
    std::vector<UnifiedRnntDecoder::Emission> emissions;
    if (rnntDecoder_) emissions = rnntDecoder_->decode(*encoded, from, to, plan.startFrame);
    for (const auto& emission : emissions) accumulatedTokenIds_.push_back(static_cast<int>(emission.token));
    if (tokenizer_) {
        const double frameSeconds = static_cast<double>(config_.frameSamples) / static_cast<double>(config_.sampleRate);
        for (const auto& emission : emissions) {
            const auto piece = tokenizer_->rawToken(emission.token);
            if (!piece) continue;
            // The decoder is given plan.startFrame so that frames come back counted from the
            // stream's start. At 0.08 s a frame, frame 50 would run from 4.0 to 4.08 s.
            const double start = static_cast<double>(emission.frame) * frameSeconds;
            const TokenTiming timing{detail::unifiedPieceText(*piece), static_cast<int>(emission.token), start,
                                     start + frameSeconds, emission.prob};
            detail::appendUnifiedTiming(pendingTokenTimings_, timing);
            // While boosting is on, the text waits as timings until maybeRescoreSegment settles
            // it; otherwise it is final at once. pendingTokenTimings_ is separate, so a caller
            // consuming timings takes nothing away from rescoring.
            if (vocabularyBoosting_)
                detail::appendUnifiedTiming(vocabTimings_, timing);
            else
                transcriptCache_ += timing.token;
        }
    }
    ++processedChunks_;
    if (!emissions.empty() && partialCallback_) partialCallback_(currentTranscript());
}

}  // namespace aurivox
