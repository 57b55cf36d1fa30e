/*
 * Keeps the custom-vocabulary side of the live stream: the text of finished stretches is rescored
 * against the audio they came from and appended to rescoredTranscript_. processWindow feeds
 * vocabTimings_ while a session is set, and maybeRescoreSegment takes tokens from its front.
 * vocabAudio_ and vocabAudioGlobalStart_ move together, so index 0 of the audio is always that
 * stream sample. Callers must already hold mutex_ for the two private steps.
 */
#include <algorithm>
#include <cmath>

#include "aurivox/asr/parakeet/unified/StreamingUnifiedAsrManager.h"

namespace aurivox {

void StreamingUnifiedAsrManager::configureVocabularyBoosting(
    const CustomVocabularyContext& vocabulary, const CtcModels& ctcModels,
    const std::optional<VocabularyBoostingSession::Config>& config) {
    const std::lock_guard lock(mutex_);
    auto session = std::make_shared<const VocabularyBoostingSession>(
        vocabulary, ctcModels, config ? *config : VocabularyBoostingSession::itnDefaultConfig());
    vocabularyBoosting_ = std::move(session);
    vocabAudio_.clear();
    // The next sample to arrive gets this stream index: with samplesGlobalStart_ at 32,000 and
    // 8,000 samples kept, rescoring audio begins at 40,000.
    vocabAudioGlobalStart_ = samplesGlobalStart_ + static_cast<std::int64_t>(samples_.size());
    // Text decoded so far moves ahead of whatever will be rescored, so the transcript keeps its
    // spoken order.
    rescoredTranscript_ += transcriptCache_;
    transcriptCache_.clear();
    logger_.info("Vocabulary boosting configured with " + std::to_string(vocabulary.terms.size()) + " terms");
}

void StreamingUnifiedAsrManager::dropVocabAudio(std::int64_t count) {
    if (count <= 0) return;
    const auto n = std::min<std::int64_t>(count, static_cast<std::int64_t>(vocabAudio_.size()));
    vocabAudio_.erase(vocabAudio_.begin(), vocabAudio_.begin() + n);
    vocabAudioGlobalStart_ += n;
}

void StreamingUnifiedAsrManager::maybeRescoreSegment(bool force) {
    if (!vocabularyBoosting_) return;
    const auto sr = static_cast<double>(config_.sampleRate);
    if (vocabTimings_.empty()) {
        // With no token waiting, silence would pile up here; only the latest window's worth stays,
        // since a later window may still yield tokens from it. A negative count does nothing.
        dropVocabAudio(static_cast<std::int64_t>(vocabAudio_.size()) - config_.windowSamples());
        return;
    }
    if (!force && static_cast<double>(vocabAudio_.size()) < std::trunc(sr * vocabSegmentSeconds)) return;

    // Unforced, the cut falls before the last word start, so a word still being spoken stays
    // pending; with no earlier word start, wait for more audio.
    std::size_t cut = vocabTimings_.size();
    if (!force) {
        std::size_t lastWordStart = 0;
        bool found = false;
        for (std::size_t i = vocabTimings_.size(); i-- > 0;) {
            if (!vocabTimings_[i].token.empty() && vocabTimings_[i].token.front() == ' ') {
                lastWordStart = i;
                found = true;
                break;
            }
        }
        if (!found || lastWordStart == 0) return;
        // For the tokens " he", "llo", " wor" the last word start is 2, so the first two are
        // rescored and " wor" waits for its remaining pieces.
        cut = lastWordStart;
    }
    const std::vector<TokenTiming> segment(vocabTimings_.begin(), vocabTimings_.begin() + static_cast<std::ptrdiff_t>(cut));
    std::string segmentText;
    for (const auto& timing : segment) segmentText += timing.token;

    // Timings relative to the kept audio; a token from before it cannot be rescored.
    const double segmentStart = static_cast<double>(vocabAudioGlobalStart_) / sr;
    std::vector<TokenTiming> local;
    for (const auto& timing : segment) {
        if (timing.startTime < segmentStart) continue;
        TokenTiming shifted = timing;
        shifted.startTime = timing.startTime - segmentStart;
        shifted.endTime = std::max(timing.endTime - segmentStart, 0.0);
        local.push_back(std::move(shifted));
    }
    std::string newText = segmentText;
    // One token from before the kept audio makes the sizes differ, and the whole stretch then
    // keeps its plain text.
    if (local.size() == cut) {
        const auto output = vocabularyBoosting_->rescore(segmentText, local, vocabAudio_);
        // The leading space separates this stretch from the text before it, so it is put back in
        // front of the rescored text.
        if (output) newText = (!segmentText.empty() && segmentText.front() == ' ' ? " " : "") + output->text;
    }
    rescoredTranscript_ += newText;
    vocabTimings_.erase(vocabTimings_.begin(), vocabTimings_.begin() + static_cast<std::ptrdiff_t>(cut));

    if (!vocabTimings_.empty()) {
        // Audio is kept from a little before the next pending token. If that token starts at 16.0
        // s, a pre-roll of 1 s at 16,000 samples a second gives keepFrom 240,000.
        const auto keepFrom = static_cast<std::int64_t>(std::trunc((vocabTimings_.front().startTime - vocabPreRollSeconds) * sr));
        if (vocabAudioGlobalStart_ < keepFrom) dropVocabAudio(keepFrom - vocabAudioGlobalStart_);
    } else {
        dropVocabAudio(static_cast<std::int64_t>(vocabAudio_.size()));
    }
    if (newText != segmentText && partialCallback_) partialCallback_(currentTranscript());
}

}  // namespace aurivox
