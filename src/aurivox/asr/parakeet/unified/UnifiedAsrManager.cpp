/*
 * Turns finished audio into text, with optional token timings and vocabulary rescoring. Samples
 * come directly from the caller or gather in bufferedSamples_ until finish(); either way
 * decodedTokens yields one merged token list, from which text and timings are derived separately.
 * Public operations that touch changing state take mutex_, and the private helpers rely on their
 * caller holding it. Since the mutex is not recursive, public methods share work through those
 * helpers and not through each other.
 */
#include "aurivox/asr/parakeet/unified/UnifiedAsrManager.h"

#include <algorithm>
#include <limits>

#include "aurivox/asr/parakeet/unified/UnifiedComputeUnits.h"
#include "aurivox/asr/parakeet/unified/detail/UnifiedModelFiles.h"
#include "aurivox/shared/ASRError.h"
#include "aurivox/shared/LogCategory.h"
#include "platform/foundation/Text.h"

namespace aurivox {

UnifiedAsrManager::UnifiedAsrManager(std::optional<platform::coreml::MLModelConfiguration> configuration,
                                     UnifiedConfig config, UnifiedEncoderPrecision encoderPrecision)
    : logger_(LogCategory::unifiedAsrManager),
      config_(config),
      encoderPrecision_(encoderPrecision),
      layout_{config},
      mlConfiguration_(configuration ? *configuration : UnifiedComputeUnits::defaultConfiguration()) {}

UnifiedAsrManager::~UnifiedAsrManager() = default;

platform::coreml::MLModelConfiguration UnifiedAsrManager::mlConfiguration() const {
    const std::lock_guard lock(mutex_);
    return mlConfiguration_;
}

// Only stores the value; models that are already loaded are not touched here.
void UnifiedAsrManager::setMlConfiguration(platform::coreml::MLModelConfiguration configuration) {
    const std::lock_guard lock(mutex_);
    mlConfiguration_ = configuration;
}

std::size_t UnifiedAsrManager::bufferedSampleCount() const {
    const std::lock_guard lock(mutex_);
    return bufferedSamples_.size();
}

void UnifiedAsrManager::configureVocabularyBoosting(const CustomVocabularyContext& vocabulary,
                                                    const CtcModels& ctcModels,
                                                    const std::optional<VocabularyBoostingSession::Config>& config) {
    const std::lock_guard lock(mutex_);
    // The new session is built completely before the assignment, so if its construction throws,
    // the former session stays in use.
    vocabularyBoosting_ = std::make_shared<const VocabularyBoostingSession>(
        vocabulary, ctcModels, config ? *config : VocabularyBoostingSession::itnDefaultConfig());
    logger_.info("Vocabulary boosting configured with " + std::to_string(vocabulary.terms.size()) + " terms");
}

// Copies the tokenizer's table into int keys, the type ChunkToken ids are looked up with. Ids
// outside the int range are left out instead of wrapping onto another id, and without a tokenizer
// the table is empty.
UnifiedAsrManager::Vocabulary UnifiedAsrManager::vocabulary() const {
    Vocabulary pieces;
    if (!tokenizer_) return pieces;
    for (const auto& [id, piece] : tokenizer_->idToToken())
        if (id >= std::numeric_limits<int>::min() && id <= std::numeric_limits<int>::max())
            pieces.emplace(static_cast<int>(id), piece);
    return pieces;
}

// Raw pieces are joined first and converted to readable text once, then trimmed, which removes the
// space a leading word marker would leave. Ids without a piece add nothing. tokenizer_ is
// dereferenced unchecked, so callers must have tested it.
std::string UnifiedAsrManager::textOf(const std::vector<ChunkToken>& merged) const {
    std::string text;
    for (const auto& token : merged)
        if (const auto piece = tokenizer_->rawToken(token.token)) text += *piece;
    return platform::foundation::Text::trimmedHorizontalWhitespace(detail::unifiedPieceText(text));
}

std::vector<TokenTiming> UnifiedAsrManager::tokenTimings(const std::vector<ChunkToken>& merged, double secondsPerFrame,
                                                         const Vocabulary& vocabulary,
                                                         std::optional<double> clipDuration) {
    std::vector<TokenTiming> timings;
    for (const auto& token : merged) {
        const auto piece = vocabulary.find(token.token);
        // An id without a piece gets no timing, so the result can be shorter than the merged list
        // and positions in the two need not match.
        if (piece == vocabulary.end()) continue;
        const double start = secondsPerFrame * token.timestamp;
        detail::appendUnifiedTiming(timings, TokenTiming{detail::unifiedPieceText(piece->second), token.token, start,
                                                         start + secondsPerFrame, token.confidence});
    }
    // The last token's frame can reach past the audio. In a clip of 10.0 s, a token from 9.96 to
    // 10.04 ends at 10.0, while one starting at 10.02 gets the end 10.02 and so a length of zero,
    // not a negative one.
    if (clipDuration && !timings.empty() && timings.back().endTime > *clipDuration)
        timings.back().endTime = std::max(*clipDuration, timings.back().startTime);
    return timings;
}

// Uses the length of the whole clip as the limit, so sampleCount must be that of the same samples
// the tokens were decoded from. Each call copies the vocabulary table.
std::vector<TokenTiming> UnifiedAsrManager::timingsOf(const std::vector<ChunkToken>& merged,
                                                      std::size_t sampleCount) const {
    const auto rate = static_cast<double>(config_.sampleRate);
    return tokenTimings(merged, static_cast<double>(config_.frameSamples) / rate, vocabulary(),
                        static_cast<double>(sampleCount) / rate);
}

std::string UnifiedAsrManager::rescoreIfConfigured(const std::string& text, const std::vector<ChunkToken>& merged,
                                                   const std::vector<float>& samples) const {
    // Leaving early also spares the timings and the table copy behind them when there is no
    // session. A rescore without a result falls back to the plain text.
    if (!vocabularyBoosting_ || !tokenizer_) return text;
    const auto output = vocabularyBoosting_->rescore(text, timingsOf(merged, samples.size()), samples);
    return output ? output->text : text;
}

// Shared by transcribe() and finish(), which hold mutex_ already. The tokenizer is tested first
// because decodedTokens needs it and textOf dereferences it.
std::string UnifiedAsrManager::transcribeLocked(const std::vector<float>& samples) {
    if (!tokenizer_) throw ASRError::notInitialized();
    const std::vector<ChunkToken> merged = decodedTokens(samples, *tokenizer_);
    return rescoreIfConfigured(textOf(merged), merged, samples);
}

std::string UnifiedAsrManager::transcribe(const std::vector<float>& samples) {
    const std::lock_guard lock(mutex_);
    return transcribeLocked(samples);
}

std::string UnifiedAsrManager::transcribe(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    // Converted under the lock, because audioConverter_ is also used by appendAudio().
    return transcribeLocked(audioConverter_.resampleBuffer(buffer));
}

// Follows the steps of transcribeLocked but builds the timings in any case, so the same list
// serves the result and the rescoring.
UnifiedAsrManager::TranscriptionWithTimings UnifiedAsrManager::transcribeWithTimings(const std::vector<float>& samples) {
    const std::lock_guard lock(mutex_);
    if (!tokenizer_) throw ASRError::notInitialized();
    const std::vector<ChunkToken> merged = decodedTokens(samples, *tokenizer_);
    TranscriptionWithTimings result{textOf(merged), timingsOf(merged, samples.size())};
    // Only the text is replaced. The timings still describe the decoded tokens, so their joined
    // pieces can differ from the returned text.
    if (vocabularyBoosting_)
        if (const auto output = vocabularyBoosting_->rescore(result.text, result.tokenTimings, samples))
            result.text = output->text;
    return result;
}

void UnifiedAsrManager::appendAudio(const platform::avfoundation::AVAudioPCMBuffer& buffer) {
    const std::lock_guard lock(mutex_);
    const std::vector<float> converted = audioConverter_.resampleBuffer(buffer);
    // Converted samples are added in call order, and the buffer grows until finish(), reset() or
    // cleanup() empties it.
    bufferedSamples_.insert(bufferedSamples_.end(), converted.begin(), converted.end());
}

std::string UnifiedAsrManager::finish() {
    const std::lock_guard lock(mutex_);
    // The buffer is passed by reference, so it can be cleared only after this call; a throw here
    // skips the clearing and leaves the audio for another try.
    std::string text = transcribeLocked(bufferedSamples_);
    bufferedSamples_.clear();
    lastTranscript_ = text;
    // Called last, when the buffer is empty and the transcript stored, so an exception from the
    // callback finds the state already settled.
    if (partialCallback_) partialCallback_(text);
    return text;
}

std::string UnifiedAsrManager::getPartialTranscript() const {
    const std::lock_guard lock(mutex_);
    return lastTranscript_;
}

void UnifiedAsrManager::setPartialTranscriptCallback(PartialTranscriptCallback callback) {
    const std::lock_guard lock(mutex_);
    partialCallback_ = std::move(callback);
}

// Drops the audio and the last transcript and puts the decoder back to its start. Models,
// callback, boosting session and configuration stay, so the next clip needs no reload.
void UnifiedAsrManager::reset() {
    const std::lock_guard lock(mutex_);
    bufferedSamples_.clear();
    lastTranscript_.clear();
    if (rnntDecoder_) rnntDecoder_->reset();
}

// Releases everything a load provides. With tokenizer_ empty, transcribing throws
// ASRError::notInitialized until models are loaded again. The callback, the boosting session and
// the configuration are kept.
void UnifiedAsrManager::cleanup() noexcept {
    const std::lock_guard lock(mutex_);
    bufferedSamples_.clear();
    lastTranscript_.clear();
    encoder_.reset();
    decoder_.reset();
    jointDecision_.reset();
    rnntDecoder_.reset();
    melExtractor_.reset();
    tokenizer_.reset();
    logger_.info("UnifiedAsrManager resources cleaned up");
}

}  // namespace aurivox
