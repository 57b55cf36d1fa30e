/*
 * Turns raw text into chunks that fit the transformer's cache, and token ids and latent values
 * into the arrays the models read. Chunking cleans the text once, tries it whole, then cuts by
 * sentence, by clause and finally by word, going a level down just where a piece still fails. Each
 * level measures candidates through passesBudget, which normalises them first, because the period,
 * the capital and the padding change the token count. Chunks come back cleaned but not normalised,
 * so normalizeText must be run on each with its own mid-sentence flag to get the text that is to
 * be spoken.
 */
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizer.h"

#include "aurivox/tts/pockettts/pipeline/detail/PocketTtsArrayValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "aurivox/tts/pockettts/PocketTTSError.h"
#include "aurivox/tts/pockettts/PocketTtsConstants.h"
#include "aurivox/tts/pockettts/pipeline/PocketTtsSynthesizerLogger.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/UnicodeScalarProperties.h"

namespace aurivox::PocketTtsSynthesizer {
namespace {

using platform::foundation::Regex;
using platform::foundation::Text;
using platform::foundation::UnicodeScalarProperties;
namespace constants = PocketTtsConstants;

// Turns seconds of speech into frames for both estimates below, so a change here moves the cache
// budget and the frame limit together.
constexpr double framesPerSecond = 12.5;
// The word counters skip these spaces, so padding does not raise a frame estimate. They are part
// of the text handed to the tokenizer, though, and so belong to the measured token count.
constexpr std::string_view shortTextPadding = "        ";

// Entries are lower case and lack the final period, because splitSentences looks up the
// lower-cased word in front of it. An entry written as "Dr" or "dr." would not match.
const std::unordered_set<std::string_view>& abbreviations() {
    static const std::unordered_set<std::string_view> set{
        "dr",  "mr",  "mrs",  "ms",  "prof", "sr",   "jr",  "st",  "vs",  "etc",  "inc",  "ltd",
        "co",  "corp", "dept", "univ", "govt", "approx", "avg", "est", "gen", "gov",  "hon",  "sgt",
        "cpl", "pvt", "capt", "lt",  "col",  "maj",  "cmdr", "adm", "rev", "sen",  "rep"};
    return set;
}

// Single lower-case letters such as "p" have to be listed: the initial test in splitSentences
// accepts upper case alone, so without the entry "p. 12" would be cut after the period.
const std::unordered_set<std::string_view>& frenchAbbreviations() {
    static const std::unordered_set<std::string_view> set{
        "m",   "mm",  "mme", "mmes", "mlle", "mlles", "mtre", "mtres", "dr",  "drs",  "pr",  "prs", "me",
        "mes", "st",  "ste", "sts",  "stes", "etc",   "cf",   "ibid",  "op",  "cit",  "ndlr", "nb", "p",
        "pp",  "vol", "chap", "tome", "fig", "av",    "bd",   "bld",   "rte", "no",   "nos"};
    return set;
}

// Builds the result in one pass, so text that was just inserted is not searched again. `from` must
// not be empty, since the scan moves forward by its length.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t at = text.find(from);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (; at != std::string::npos; at = text.find(from, start)) {
        out.append(text, start, at - start).append(to);
        start = at + from.size();
    }
    out.append(text, start);
    text = std::move(out);
}

// Gives U+0000 for an empty slice, so callers need no check of their own before testing a
// property.
char32_t firstScalar(std::string_view character) {
    std::size_t offset = 0;
    return character.empty() ? U'\0' : Text::nextScalar(character, offset);
}

// Judges a whole user-perceived character by its first scalar; combining marks after a digit do
// not matter.
bool isNumeric(std::string_view character) {
    return !character.empty() && UnicodeScalarProperties::hasNumericType(firstScalar(character));
}

// The pieces between single spaces, empty ones left out.
std::vector<std::string_view> spaceSeparatedWords(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    // The bound includes text.size() so that the last word is handled by the same code: find
    // fails, min puts the end at the text's size, and start then moves past it. For "a  b" the
    // steps give "a", an empty piece that is skipped, and "b".
    while (start <= text.size()) {
        const std::size_t space = std::min(text.find(' ', start), text.size());
        if (space > start) words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    return words;
}

// Expects non-empty words, as spaceSeparatedWords gives them: the separator is left out while the
// result is still empty. Runs of several spaces therefore come back as one.
std::string joinedBySpaces(const std::vector<std::string_view>& words) {
    std::string out;
    for (const auto word : words) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// The user-perceived characters of a text as slices of it.
std::vector<std::string_view> characterSlices(std::string_view text) {
    const auto bounds = Text::characterBoundaries(text);
    std::vector<std::string_view> characters;
    // Relies on at least one boundary even for an empty text, because the subtraction is unsigned.
    // The slices point into `text`, which must outlive them.
    characters.reserve(bounds.size() - 1);
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i)
        characters.push_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
    return characters;
}

// Steps shared by normalisation and chunking: trimmed, quotes straightened (and French spacing
// and guillemets), whitespace runs folded into one space.
std::string cleanText(std::string_view text, PocketTtsLanguage language) {
    static const Regex whitespaceRun("\\s+");
    std::string cleaned = Text::trimmed(text);
    replaceAll(cleaned, "\u2018", "'");
    replaceAll(cleaned, "\u2019", "'");
    replaceAll(cleaned, "\u201C", "\"");
    replaceAll(cleaned, "\u201D", "\"");
    // No-break spaces become plain ones before the folding below, so one standing next to an
    // ordinary space ends up as a single space. A French quotation set with guillemets and
    // no-break spaces leaves here with straight quotes and plain spaces inside them.
    if (language == PocketTtsLanguage::french24L) {
        replaceAll(cleaned, "\u00AB", "\"");
        replaceAll(cleaned, "\u00BB", "\"");
        replaceAll(cleaned, "\u00A0", " ");
        replaceAll(cleaned, "\u202F", " ");
    }
    return whitespaceRun.replaceAll(cleaned, " ");
}

std::int64_t tokenCount(std::string_view text, const SentencePieceTokenizer& tokenizer) {
    return text.empty() ? 0 : static_cast<std::int64_t>(tokenizer.encode(text).size());
}

// What every candidate text of one chunking call is measured against.
bool passesBudget(std::string_view text, bool isMidSentence, const SentencePieceTokenizer& tokenizer,
                  std::int64_t maxTokens, std::optional<std::int64_t> voiceCachePosition, PocketTtsLanguage language) {
    // The normalised form is measured, since a short text gains eight spaces and an unfinished one
    // a period, both of which can add tokens.
    const std::string normalized = normalizeText(text, isMidSentence, language).text;
    const std::int64_t tokens = tokenCount(normalized, tokenizer);
    if (tokens > maxTokens) return false;
    if (!voiceCachePosition) return true;
    // Adds up the positions taken by the voice, the text and the expected speech. With the voice
    // at 126, 70 tokens and 60 words, the frames are (30 + 2) * 12.5 = 400 and the sum of 596 is
    // above 512, so the text fails even if 70 tokens were allowed. A sum of exactly 512 passes.
    return *voiceCachePosition + tokens + estimateRequiredCacheFrames(normalized) <= constants::kvCacheMaxLen;
}

// Hands over the piece gathered so far and empties `current` for the next one. A piece of nothing
// but spaces and tabs is dropped, so the splitters do not return blank texts.
void emitTrimmed(std::vector<std::string>& out, std::string& current) {
    std::string trimmed = Text::trimmedHorizontalWhitespace(current);
    if (!trimmed.empty()) out.push_back(std::move(trimmed));
    current.clear();
}

// Demands the exact count, because the arrays built afterwards have a fixed shape. `what` becomes
// the subject of the error message.
void requireLatentValues(std::span<const float> values, std::string_view what) {
    if (static_cast<std::int64_t>(values.size()) == constants::latentDim) return;
    std::string message("PocketTTS ");
    message.append(what).append(" must hold ").append(std::to_string(constants::latentDim));
    message.append(" values, got ").append(std::to_string(values.size()));
    throw PocketTTSError::processingFailed(std::move(message));
}

}  // namespace

// The order of the steps matters. Separators go before the period is added, and the padding comes
// last, since a text starting with spaces would have no first letter to capitalise. "hello world,"
// becomes "Hello world." and, with two words, is then padded.
NormalizedText normalizeText(std::string_view text, bool isMidSentence, PocketTtsLanguage language) {
    std::string normalized = cleanText(text, language);
    if (!isMidSentence) {
        for (;;) {
            const std::string last = Text::suffix(normalized, 1);
            if (last != "," && last != ";" && last != ":") break;
            // One byte is enough because all three separators are ASCII. "wait,;:" loses its last
            // three characters one by one and ends as "wait".
            normalized.resize(normalized.size() - 1);
        }
        // Dropping a separator can bare a space, as in "Attention :", which must go before the
        // period is added.
        normalized = Text::trimmedHorizontalWhitespace(normalized);
        if (!normalized.empty()) {
            // A letter as the platform's character test reads it: its first scalar is Alphabetic.
            const std::string first = Text::prefix(normalized, 1);
            // A text that opens with a digit or a quotation mark keeps its case. The remainder is
            // appended from byte first.size(), so the upper-case form may differ in length from
            // the letter it replaces.
            if (Text::isAlphabetic(firstScalar(first)))
                normalized = Text::uppercased(first).append(normalized, first.size());
            const std::string last = Text::suffix(normalized, 1);
            if (last != "." && last != "!" && last != "?") normalized += '.';
        }
    }
    // Counted after normalising. An empty text has zero words and so comes back as the padding
    // alone, while a mid-sentence part is left unpadded however short it is.
    if (!isMidSentence &&
        static_cast<std::int64_t>(spaceSeparatedWords(normalized).size()) < constants::shortTextWordThreshold) {
        std::string padded(shortTextPadding);
        padded += normalized;
        return {std::move(padded), constants::shortTextPadFrames};
    }
    return {std::move(normalized), constants::longTextExtraFrames};
}

// Collects characters until a terminator really closes a sentence. Whatever follows the last
// terminator is emitted as well, so unfinished text is kept.
std::vector<std::string> splitSentences(std::string_view text, PocketTtsLanguage language) {
    const auto& known = language == PocketTtsLanguage::french24L ? frenchAbbreviations() : abbreviations();
    const auto characters = characterSlices(text);
    std::vector<std::string> sentences;
    std::string current;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const auto character = characters[i];
        current += character;
        if (character != "." && character != "!" && character != "?") continue;
        if (character == ".") {
            // The text before the period (it stays last after trimming) and its last word.
            const std::string trimmed = Text::trimmedHorizontalWhitespace(current);
            // The period is one byte, and trimming cannot remove it. `before`, `words` and `word`
            // are views into `trimmed`, which has to stay alive and unchanged until the tests
            // below are done.
            const std::string_view before(trimmed.data(), trimmed.size() - 1);
            const auto words = spaceSeparatedWords(before);
            // With nothing before the period the word is empty and matches neither the list nor
            // the initial test. A leading ".5" is then held together by the decimal test alone.
            const std::string_view word = words.empty() ? before : words.back();
            const bool abbreviation = known.contains(Text::lowercased(word));
            const bool initial = Text::characterCount(word) == 1 && Text::isUppercase(word);
            // Looks at the next character alone: in "3.14" the "1" keeps the number whole, while a
            // period at the very end of the text has no neighbour and can close the sentence.
            const bool decimalPoint = i + 1 < characters.size() && isNumeric(characters[i + 1]);
            if (abbreviation || initial || decimalPoint) continue;
        }
        emitTrimmed(sentences, current);
    }
    emitTrimmed(sentences, current);
    return sentences;
}

std::vector<std::string> splitAtClauseBoundaries(std::string_view text) {
    const auto characters = characterSlices(text);
    std::vector<std::string> clauses;
    std::string current;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const auto character = characters[i];
        current += character;
        if (character != "," && character != ";" && character != ":") continue;
        // Both neighbours must exist and be numeric, so "1,000 men, then" gives "1,000 men," and
        // "then". The exception covers the comma alone; ";" and ":" cut wherever they stand.
        const bool digitGroup = character == "," && i > 0 && i + 1 < characters.size() &&
                                isNumeric(characters[i - 1]) && isNumeric(characters[i + 1]);
        if (!digitGroup) emitTrimmed(clauses, current);
    }
    emitTrimmed(clauses, current);
    return clauses;
}

std::vector<std::string> splitAtWordBoundaries(std::string_view text, const SentencePieceTokenizer& tokenizer,
                                               std::int64_t maxTokens, std::optional<std::int64_t> voiceCachePosition,
                                               PocketTtsLanguage language) {
    // Measures a piece as a text of its own, with the period and padding that normalising adds,
    // whichever flag the chunk gets later.
    const auto passes = [&](std::string_view candidate) {
        return passesBudget(candidate, false, tokenizer, maxTokens, voiceCachePosition, language);
    };
    const auto words = spaceSeparatedWords(text);
    // A single word cannot be cut further, so it is returned even when it exceeds the budget.
    if (words.size() < 2) return {std::string(text)};

    std::vector<std::string> pieces;
    std::vector<std::string_view> current;
    for (const auto word : words) {
        current.push_back(word);
        // A word is added on trial and taken back when the joined text fails; it then opens the
        // next piece. A first word is accepted untested, which keeps pieces non-empty and the loop
        // moving past a word that fits nowhere.
        if (current.size() == 1 || passes(joinedBySpaces(current))) continue;
        current.pop_back();
        pieces.push_back(joinedBySpaces(current));
        current.assign(1, word);
    }
    if (!current.empty()) pieces.push_back(joinedBySpaces(current));

    // A lone last word takes the previous piece's last word along, when both still pass.
    if (pieces.size() >= 2) {
        const auto lastWords = spaceSeparatedWords(pieces.back());
        auto previousWords = spaceSeparatedWords(pieces[pieces.size() - 2]);
        // If three words fit, "a b c d" is first packed as "a b c" and "d", then evened out to "a
        // b" and "c d". A previous piece of one word is left alone, since it would become empty.
        if (lastWords.size() == 1 && previousWords.size() > 1) {
            std::string moved(previousWords.back());
            previousWords.pop_back();
            const std::string shortened = joinedBySpaces(previousWords);
            moved.append(" ").append(pieces.back());
            // The shortened piece is tested too, because losing a word can add tokens: going from
            // five words to four brings in the padding. Both strings are complete before either
            // piece is overwritten, as previousWords points into the old one.
            if (passes(shortened) && passes(moved)) {
                pieces[pieces.size() - 2] = shortened;
                pieces.back() = std::move(moved);
            }
        }
    }
    return pieces;
}

std::vector<std::string> splitOversizedSentence(std::string_view sentence, const SentencePieceTokenizer& tokenizer,
                                                std::int64_t maxTokens, std::optional<std::int64_t> voiceCachePosition,
                                                PocketTtsLanguage language) {
    const auto passes = [&](std::string_view candidate) {
        return passesBudget(candidate, false, tokenizer, maxTokens, voiceCachePosition, language);
    };
    std::vector<std::string> pieces;
    std::string current;
    for (const auto& clause : splitAtClauseBoundaries(sentence)) {
        // Clauses arrive trimmed, so the space between them is put back here. Clauses that had
        // none between them gain one: "a,b" is rejoined as "a, b".
        std::string candidate = current;
        if (!candidate.empty()) candidate += ' ';
        candidate += clause;
        if (passes(candidate)) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty()) pieces.push_back(std::move(current));
        // A moved-from string has no guaranteed content, so it is emptied before it is used again.
        current.clear();
        if (passes(clause)) {
            current = clause;
        } else {
            // The word pieces are final: `current` stays empty, and the next clause starts a new
            // piece instead of filling up the last of these.
            for (auto& piece : splitAtWordBoundaries(clause, tokenizer, maxTokens, voiceCachePosition, language))
                pieces.push_back(std::move(piece));
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    // Keeps the promise of at least one piece when the sentence holds nothing but spaces and tabs.
    if (pieces.empty()) pieces.emplace_back(sentence);
    return pieces;
}

std::vector<TextChunk> chunkTextWithMetadata(std::string_view text, const SentencePieceTokenizer& tokenizer,
                                             std::int64_t maxTokens, std::optional<std::int64_t> preferredMaxTokens,
                                             std::optional<std::int64_t> voiceCachePosition,
                                             PocketTtsLanguage language) {
    const auto passes = [&](std::string_view candidate, bool isMidSentence) {
        return passesBudget(candidate, isMidSentence, tokenizer, maxTokens, voiceCachePosition, language);
    };
    std::string cleaned = cleanText(text, language);
    // The preferred limit steers the whole-text test and the merging, not the cutting. With 30
    // preferred and 50 allowed, a sentence of 45 tokens stays in one piece but is not joined to a
    // neighbour.
    const std::int64_t preferred =
        preferredMaxTokens && *preferredMaxTokens <= maxTokens ? *preferredMaxTokens : maxTokens;

    if (tokenCount(cleaned, tokenizer) <= preferred && passes(cleaned, false)) return {{std::move(cleaned), false}};

    std::vector<TextChunk> pieces;
    for (auto& sentence : splitSentences(cleaned, language)) {
        if (passes(sentence, false)) {
            pieces.push_back({std::move(sentence), false});
            continue;
        }
        bool first = true;
        for (auto& part : splitOversizedSentence(sentence, tokenizer, maxTokens, voiceCachePosition, language)) {
            // The first part opens the sentence and is shaped like one; the later parts are marked
            // so that normalising adds no capital, period or padding in the middle of it.
            pieces.push_back({std::move(part), !first});
            first = false;
        }
    }
    // Reached with an empty text when even its padding does not pass the budget. It also
    // guarantees the front() below an element.
    if (pieces.empty()) return {{std::move(cleaned), false}};

    // Neighbours of the same kind join while the raw text stays within the preferred limit and
    // the joined text, shaped as the current chunk will be, passes the budget.
    std::vector<TextChunk> chunks;
    TextChunk current = std::move(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        auto& next = pieces[i];
        // The flag covers a whole chunk, so a mid-sentence part cannot share one with the sentence
        // after it: that sentence would lose its own shaping. The first part of a cut sentence may
        // still join the sentence before it.
        if (next.isMidSentence == current.isMidSentence) {
            std::string merged = current.text;
            merged.append(" ").append(next.text);
            if (tokenCount(merged, tokenizer) <= preferred && passes(merged, current.isMidSentence)) {
                current.text = std::move(merged);
                continue;
            }
        }
        chunks.push_back(std::move(current));
        current = std::move(next);
    }
    chunks.push_back(std::move(current));
    return chunks;
}

std::int64_t effectiveMaxTokensPerChunk(std::int64_t requested, std::int64_t voiceCachePosition) {
    if (requested < 1) throw PocketTTSError::processingFailed("PocketTTS maxTokensPerChunk must be greater than zero");
    if (voiceCachePosition < 0)
        throw PocketTTSError::processingFailed("PocketTTS voice cache position cannot be negative");
    // One position is held back so that a chunk using all its tokens leaves room for a generated
    // frame. A voice at 126 leaves 385 and one at 480 leaves 31; at 511 nothing is left and the
    // call fails.
    const std::int64_t room = constants::kvCacheMaxLen - 1 - voiceCachePosition;
    if (room < 1) {
        std::string message("PocketTTS voice conditioning uses ");
        message.append(std::to_string(voiceCachePosition)).append(" of ");
        message.append(std::to_string(constants::kvCacheMaxLen));
        message.append(" cache positions, leaving too little room for generation");
        throw PocketTTSError::processingFailed(std::move(message));
    }
    return std::min(requested, room);
}

std::int64_t voiceCachePosition(const PocketTtsVoiceData& voice) {
    // The extra position is the bos-before-voice vector that conditionVoice feeds ahead of the
    // frames: 125 frames take 126 positions. Without frames that vector is not fed either, hence
    // 0.
    if (!voice.cacheSnapshot) return voice.promptLength > 0 ? voice.promptLength + 1 : 0;
    const auto& layers = voice.cacheSnapshot->layers;
    if (layers.empty()) return voice.cacheSnapshot->cacheSeqLen;
    // Layers may report different offsets; the fullest one decides, as it runs out of room first.
    std::int64_t largest = layers.front().offset;
    for (const auto& layer : layers) largest = std::max(largest, layer.offset);
    return largest;
}

// Counts the starts of words, so line breaks and runs of spaces do not add to the count. Three
// words give (1.5 + 2) * 12.5 = 43.75, rounded up to 44 frames.
std::int64_t estimateRequiredCacheFrames(std::string_view text) {
    std::int64_t words = 0;
    bool inWord = false;
    for (const auto character : characterSlices(text)) {
        const bool whitespace = Text::isWhitespace(firstScalar(character));
        if (!whitespace && !inWord) ++words;
        inWord = !whitespace;
    }
    const double frames = std::ceil((static_cast<double>(words) * 0.5 + 2.0) * framesPerSecond);
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(frames));
}

// Allows twice the time per word that the cache estimate assumes: three words give 5 * 12.5 =
// 62.5, cut to 62 frames.
std::int64_t estimateMaxFrames(std::string_view text) {
    const auto words = static_cast<double>(spaceSeparatedWords(text).size());
    return static_cast<std::int64_t>((words + 2.0) * framesPerSecond);
}

std::vector<std::vector<float>> embedTokens(std::span<const std::int64_t> ids, const PocketTtsConstantsBundle& constants) {
    const auto& table = constants.textEmbedTable;
    // The parameter named `constants` does not get in the way here: a name in front of "::" is
    // looked up among namespaces and types, so this still means the namespace alias.
    const auto width = static_cast<std::size_t>(constants::embeddingDim);
    // Whole rows; a partial row at the end of the table is not addressable.
    const auto rows = static_cast<std::int64_t>(table.size() / width);
    std::vector<std::vector<float>> embeddings;
    if (ids.empty()) return embeddings;
    // Checked after the empty-ids return, so no ids and no table is a valid call. Without a row
    // the clamp below would have an upper bound of -1, under its lower one, which is undefined.
    if (rows == 0) throw PocketTTSError::processingFailed("PocketTTS text embedding table holds no rows");
    embeddings.reserve(ids.size());
    for (const std::int64_t id : ids) {
        std::int64_t row = id;
        if (id < 0 || id >= rows) {
            std::string message("Token ID ");
            message.append(std::to_string(id)).append(" out of range [0, ");
            message.append(std::to_string(rows)).append("), clamping");
            logger().warning(message);
            // With 4,000 rows, id 4000 reads row 3999 and id -1 reads row 0, so the result still
            // has one embedding per id.
            row = std::clamp<std::int64_t>(id, 0, rows - 1);
        }
        const auto begin = table.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * width);
        embeddings.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(width));
    }
    return embeddings;
}

platform::coreml::MLMultiArrayPtr createSequenceFromLatent(std::span<const float> latent) {
    requireLatentValues(latent, "latent frame");
    return detail::float32Array({1, 1, constants::latentDim}, latent);
}

// Has the same shape as the array from createSequenceFromLatent, so the first step and the later
// ones can fill the same model input.
platform::coreml::MLMultiArrayPtr createNaNSequence() {
    const std::vector<float> nan(static_cast<std::size_t>(constants::latentDim), std::numeric_limits<float>::quiet_NaN());
    return detail::float32Array({1, 1, constants::latentDim}, nan);
}

// One dimension, unlike the [1, 1, n] sequence arrays above.
platform::coreml::MLMultiArrayPtr createBosEmbedding(std::span<const float> bosEmbedding) {
    requireLatentValues(bosEmbedding, "BOS embedding");
    return detail::float32Array({constants::latentDim}, bosEmbedding);
}

}  // namespace aurivox::PocketTtsSynthesizer
