#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "aurivox/tts/pockettts/PocketTtsLanguage.h"
#include "aurivox/tts/pockettts/assets/PocketTtsConstantsBundle.h"
#include "aurivox/tts/pockettts/assets/PocketTtsVoiceData.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsNormalizedText.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsTextChunk.h"
#include "aurivox/tts/pockettts/tokenizer/SentencePieceTokenizer.h"
#include "platform/coreml/MLMultiArray.h"

// The text side of the flow-LM synthesizer: cleaning and normalising text, cutting it into
// chunks that fit the transformer's 512-position cache beside the voice conditioning and the
// frames the chunk will need, the frame estimates, and the embedding of a chunk's tokens.
// Plain functions without state; any thread.
//
// Characters are user-perceived characters (grapheme clusters). "Whitespace" includes line
// breaks; "spaces and tabs" excludes them.
//
// The budget test of a candidate text T (with the mid-sentence flag m, false except when
// chunks are merged): N = normalizeText(T, m, language).text and k its token count; T passes
// when k <= maxTokens and, given a voice cache position p, when
// p + k + estimateRequiredCacheFrames(N) <= 512.
namespace aurivox::PocketTtsSynthesizer {

// Trims whitespace, straightens curly quotes (and, for french24L, guillemets and no-break
// spaces), folds whitespace runs into one space; unless the text continues a sentence, drops
// trailing clause separators, capitalises the first letter and closes the sentence with "."
// when it has no terminator. Texts of fewer than five words (not mid-sentence) are prefixed
// with eight spaces and get 3 frames after the end of speech; every other text gets 1.
NormalizedText normalizeText(std::string_view text, bool isMidSentence, PocketTtsLanguage language);

// Sentences ending at ".", "!" or "?", terminators kept, trimmed of spaces and tabs. A "." does
// not end a sentence after an abbreviation of the language (French has its own list), after a
// single upper-case letter (an initial) or before a numeric character (a decimal point).
std::vector<std::string> splitSentences(std::string_view text, PocketTtsLanguage language);

// Clauses ending at ",", ";" or ":", separators kept, trimmed of spaces and tabs; a comma
// between two numeric characters (1,000) does not split.
std::vector<std::string> splitAtClauseBoundaries(std::string_view text);

// Greedy packing of the words (separated by spaces) into texts that pass the budget test; a
// word that fits nowhere becomes a text of its own, and a lone last word takes the previous
// text's last word with it when both still pass. Fewer than two words give the text unchanged.
std::vector<std::string> splitAtWordBoundaries(std::string_view text, const SentencePieceTokenizer& tokenizer,
                                               std::int64_t maxTokens, std::optional<std::int64_t> voiceCachePosition,
                                               PocketTtsLanguage language);

// A sentence too big for the budget, cut at clauses (joined back while they pass) and, where a
// clause alone does not pass, at words. Never empty: the sentence itself when nothing came out.
std::vector<std::string> splitOversizedSentence(std::string_view sentence, const SentencePieceTokenizer& tokenizer,
                                                std::int64_t maxTokens, std::optional<std::int64_t> voiceCachePosition,
                                                PocketTtsLanguage language);

// The cleaned text as chunks: whole when it fits, else sentence by sentence (oversized ones cut,
// their later parts marked mid-sentence), neighbours of the same kind merged while the raw
// token count stays within the preferred limit (maxTokens when absent or larger) and the merged
// text passes the budget test. At least one chunk; an empty text gives one empty chunk.
std::vector<TextChunk> chunkTextWithMetadata(std::string_view text, const SentencePieceTokenizer& tokenizer,
                                             std::int64_t maxTokens, std::optional<std::int64_t> preferredMaxTokens,
                                             std::optional<std::int64_t> voiceCachePosition,
                                             PocketTtsLanguage language);

// min(requested, 511 - voiceCachePosition). Throws PocketTTSError::processingFailed when
// requested < 1, when the position is negative, or when it is above 510.
std::int64_t effectiveMaxTokensPerChunk(std::int64_t requested, std::int64_t voiceCachePosition);

// The cache positions the voice's conditioning fills: promptLength + 1 for a cloned voice (0
// without frames); for a snapshot the largest layer offset, or cacheSeqLen without layers.
std::int64_t voiceCachePosition(const PocketTtsVoiceData& voice);

// Cache frames a text will need: two words a second plus two seconds at 12.5 frames a second,
// rounded up; words are separated by whitespace. At least 1 (25 for no words).
std::int64_t estimateRequiredCacheFrames(std::string_view text);

// The frame limit of a chunk: one word a second plus two seconds, truncated; words are
// separated by single spaces.
std::int64_t estimateMaxFrames(std::string_view text);

// A copy of the text-embedding row (1,024 values) of each id. An id outside the table is
// clamped into it with the warning "Token ID <id> out of range [0, <rows>), clamping".
// Throws PocketTTSError::processingFailed when ids are given but the table has no row.
std::vector<std::vector<float>> embedTokens(std::span<const std::int64_t> ids, const PocketTtsConstantsBundle& constants);

// float32 [1, 1, 32] holding one latent frame. Throws PocketTTSError::processingFailed unless
// the latent holds 32 values; array failures pass through.
platform::coreml::MLMultiArrayPtr createSequenceFromLatent(std::span<const float> latent);

// float32 [1, 1, 32] of quiet NaNs: the frame that starts generation.
platform::coreml::MLMultiArrayPtr createNaNSequence();

// float32 [32] holding the start-of-sequence vector. Throws PocketTTSError::processingFailed
// unless it holds 32 values; array failures pass through.
platform::coreml::MLMultiArrayPtr createBosEmbedding(std::span<const float> bosEmbedding);

}  // namespace aurivox::PocketTtsSynthesizer
