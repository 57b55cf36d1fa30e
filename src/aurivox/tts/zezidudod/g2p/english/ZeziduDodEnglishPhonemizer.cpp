/*
 * Turns English text into one phoneme string. phonemize() unifies apostrophes, lets splitWords()
 * cut the text into words and single marks, glues permitted marks to the preceding output and
 * passes the words to resolveWord(). That method tries its sources in a fixed order, from the
 * user's lexicon down to the caller's fallback, and calls itself for the parts of compounds and
 * the stems of possessives. The first source with an answer wins, so moving a step changes
 * pronunciations.
 */
#include "aurivox/tts/zezidudod/g2p/english/ZeziduDodEnglishPhonemizer.h"

#include <algorithm>
#include <array>

#include "aurivox/shared/AppLogger.h"
#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/shared/EnglishInitialisms.h"
#include "aurivox/tts/shared/EnglishWordText.h"
#include "aurivox/tts/zezidudod/ZeziduDodError.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;
using EnglishWordText::firstScalar;
using EnglishWordText::isLetter;
using EnglishWordText::isLetterOrNumber;
using EnglishWordText::isUppercaseLetter;
using EnglishWordText::isWhitespace;
using EnglishWordText::joined;

namespace {

const AppLogger& logger() {
    static const AppLogger instance(LogCategory::zeziduDodEnglishPhonemizer);
    return instance;
}

// Words whose leading apostrophe belongs to them. Entries must be lower case with a plain "'",
// because splitWords() compares them with a lower-cased candidate built that way.
constexpr std::array<std::string_view, 6> leadingApostropheWords{"'cause", "'em", "'til", "'tis", "'twas", "'twere"};
constexpr std::array<std::string_view, 5> voicelessNonSibilants{"p", "t", "k", "f", "θ"};
constexpr std::array<std::string_view, 6> sibilants{"s", "z", "ʃ", "ʒ", "ʧ", "ʤ"};

template <std::size_t N>
bool englishAmong(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool isAscii(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Maps the curly quotes and the modifier apostrophe to "'", the one form that splitWords() and the
// possessive checks recognise. Without it "don’t" would be split at the mark.
std::string replaceSmartApostrophes(std::string_view text) {
    if (isAscii(text)) return std::string(text);
    std::string out;
    for (const char32_t scalar : Text::scalars(text)) {
        Text::appendScalar(out, scalar == U'\u2019' || scalar == U'\u2018' || scalar == U'\u02BC' ? U'\'' : scalar);
    }
    return out;
}

bool endsWithPossessive(const std::string& word) {
    const std::string lower = EnglishWordText::lowercased(word);
    return lower.size() >= 2 && lower.compare(lower.size() - 2, 2, "'s") == 0;
}

// The word without its last two characters, when that is a stem a possessive can follow.
std::optional<std::string> possessiveStem(const std::string& word) {
    const auto characters = EnglishWordText::characters(word);
    if (characters.size() < 2) return std::nullopt;
    std::string stem;
    // Drops the final "'s": "cat's" has five characters, so indices 0 to 2 are kept and give
    // "cat". A bare "'s" leaves nothing, and a stem still ending in an apostrophe is refused
    // below.
    for (std::size_t i = 0; i + 2 < characters.size(); ++i) stem += characters[i];
    if (stem.empty() || stem.back() == '\'') return std::nullopt;
    return stem;
}

// Chooses the ending by the last sound: "kæt" becomes "kæts", "bʌs" becomes "bʌsᵻz", and "dɔɡ"
// takes the default and becomes "dɔɡz". Callers pass non-empty phonemes.
std::string withPossessiveEnding(const std::string& phonemes) {
    const auto characters = EnglishWordText::characters(phonemes);
    const std::string last = characters.empty() ? std::string() : characters.back();
    if (englishAmong(voicelessNonSibilants, last)) return phonemes + "s";
    if (englishAmong(sibilants, last)) return phonemes + "ᵻz";
    return phonemes + "z";
}

}  // namespace

std::string ZeziduDodEnglishPhonemizer::normalizeKey(std::string_view word) {
    return EnglishWordText::normalizeKey(word);
}

std::vector<std::string> ZeziduDodEnglishPhonemizer::splitWords(std::string_view text) {
    const auto characters = EnglishWordText::characters(text);
    std::vector<std::string> tokens;
    std::string buffer;
    const auto flush = [&] {
        if (!buffer.empty()) tokens.push_back(std::move(buffer));
        // A moved-from string has an unspecified value, so it is cleared explicitly before the
        // next word starts.
        buffer.clear();
    };
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string& character = characters[i];
        if (isWhitespace(character)) {
            flush();
        } else if (character == "'") {
            if (!buffer.empty()) {
                // Inside a word the apostrophe stays when a letter or number follows, so "don't"
                // is one token; in "dogs' tails" a blank follows, and "dogs" and "'" become
                // separate tokens.
                if (i + 1 < characters.size() && isLetterOrNumber(characters[i + 1])) {
                    buffer += character;
                } else {
                    flush();
                    tokens.push_back(character);
                }
                continue;
            }
            // At a word start the letters ahead decide. "'Twas" gives the candidate "'twas", which
            // is listed, so the apostrophe opens the word; for "'hello" it becomes a token of its
            // own and the word starts at "h". The lookahead consumes nothing: the outer loop still
            // visits those letters.
            std::string run;
            for (std::size_t j = i + 1; j < characters.size() && isLetter(firstScalar(characters[j])); ++j) {
                run += characters[j];
            }
            std::string candidate = "'";
            candidate += EnglishWordText::lowercased(run);
            if (!run.empty() && englishAmong(leadingApostropheWords, candidate)) {
                buffer += character;
            } else {
                tokens.push_back(character);
            }
        } else if (character == "-" || isLetterOrNumber(character)) {
            // Hyphens stay in the token, so resolveWord() can look up a compound as a whole before
            // splitting it. A hyphen standing alone comes out as a one-character token and is
            // treated as punctuation.
            buffer += character;
        } else {
            flush();
            tokens.push_back(character);
        }
    }
    flush();
    return tokens;
}

std::string ZeziduDodEnglishPhonemizer::phonemize(std::string_view text, const Fallback& fallback) const {
    const std::string trimmed = Text::trimmed(text);
    if (trimmed.empty()) throw ZeziduDodError::inputProcessingFailed("(empty input)");

    std::vector<std::string> output;
    for (const std::string& token : splitWords(replaceSmartApostrophes(trimmed))) {
        if (token.empty()) continue;
        if (EnglishWordText::characterCount(token) == 1 && !isLetterOrNumber(token)) {
            if (!allowedPunctuation.contains(token)) continue;
            // With no output yet, the mark becomes the first piece, and a blank separates it from
            // the next word. Otherwise it joins the last piece, so in "one, two" the comma ends
            // the phonemes of "one"; after a skipped word it lands on the last word that did
            // resolve.
            if (output.empty()) {
                output.push_back(token);
            } else {
                output.back() += token;
            }
            continue;
        }
        if (auto phonemes = resolveWord(token, true, fallback)) output.push_back(std::move(*phonemes));
    }
    std::string result = joined(output, " ");
    // Reached when the words were skipped and the marks were not allowed; the error quotes the
    // trimmed input, before apostrophes were unified.
    if (result.empty()) throw ZeziduDodError::inputProcessingFailed("produced no phonemes for input '" + trimmed + "'");
    return result;
}

std::optional<std::string> ZeziduDodEnglishPhonemizer::custom(const std::string& word) const {
    // The exact spelling beats the normalised key, so an entry for "Polish" can differ from one
    // for "polish".
    if (const auto found = customLexicon.find(word); found != customLexicon.end()) return found->second;
    if (const auto found = customLexicon.find(normalizeKey(word)); found != customLexicon.end()) return found->second;
    return std::nullopt;
}

std::optional<std::string> ZeziduDodEnglishPhonemizer::lookupMisakiWord(const std::string& word) const {
    const std::string key = normalizeKey(word);
    const auto entry = [](const WordMap& map, const std::string& lookup) -> const std::vector<std::string>* {
        const auto found = map.find(lookup);
        return found == map.end() ? nullptr : &found->second;
    };
    // Goes from the most specific spelling to the least: exact form, then normalised key, first in
    // the case-sensitive map and then in the lower-case one. The lower-cased word is tried before
    // the key because it keeps hyphens: "well-known" differs from the key "wellknown". An entry
    // with no tokens ends the search and counts as not found.
    const std::vector<std::string>* tokens = entry(caseSensitiveWordToPhonemes, word);
    if (!tokens) tokens = entry(caseSensitiveWordToPhonemes, key);
    if (!tokens) tokens = entry(wordToPhonemes, EnglishWordText::lowercased(word));
    if (!tokens) tokens = entry(wordToPhonemes, key);
    if (!tokens || tokens->empty()) return std::nullopt;
    return joined(*tokens);
}

std::optional<std::string> ZeziduDodEnglishPhonemizer::spellAsLetterNames(const std::string& word) const {
    return EnglishWordText::spellAsLetterNames(word, caseSensitiveWordToPhonemes);
}

// Gives none when no step has an answer, and phonemize() then leaves the word out. With
// allowFallback false the lexicons and rules still apply, but the fallback is not asked, in nested
// calls either.
std::optional<std::string> ZeziduDodEnglishPhonemizer::resolveWord(const std::string& word, bool allowFallback,
                                                                   const Fallback& fallback) const {
    if (!customLexicon.empty()) {
        if (auto phonemes = custom(word)) return phonemes;
    }

    // Has to precede the lexicon lookup, or a bundled pronunciation would win over the override.
    // When the letters cannot be spelled, the word goes on through the remaining steps.
    if (EnglishInitialisms::isLetterNameOverride(word)) {
        if (auto spelled = spellAsLetterNames(word)) return spelled;
        logger().warning("Letter-name override '" + word +
                         "' unspellable (missing per-letter lexicon entries); falling back to the bundled pronunciation");
    }

    if (auto phonemes = lookupMisakiWord(word)) return phonemes;

    const auto characters = EnglishWordText::characters(word);
    // An acronym is spelled out only after the lexicon had no entry, so one that is listed as a
    // word keeps that pronunciation. Two to five characters, all upper case, qualify; a single
    // letter or a longer capitalised word does not.
    if (characters.size() >= 2 && characters.size() <= 5 &&
        std::all_of(characters.begin(), characters.end(), isUppercaseLetter)) {
        if (auto spelled = spellAsLetterNames(word)) return spelled;
    }

    const bool hyphenated = word.find('-') != std::string::npos;
    // Must run before the split below. For "mother-in-law's" it tries the entry of "mother-in-law"
    // and adds the ending; splitting first would resolve "mother", "in" and "law's" apart and miss
    // the compound's own entry.
    if (hyphenated && endsWithPossessive(word)) {
        if (const auto stem = possessiveStem(word)) {
            auto phonemes = custom(*stem);
            if (!phonemes) phonemes = lookupMisakiWord(*stem);
            if (phonemes && !phonemes->empty()) return withPossessiveEnding(*phonemes);
        }
    }

    if (hyphenated) {
        std::vector<std::string> pieces;
        std::string piece;
        // Walking bytes is fine for UTF-8 text, where the byte of "-" cannot occur inside a
        // multi-byte character. Empty pieces vanish, so "a--b" gives two.
        for (const char c : word) {
            if (c == '-') {
                if (!piece.empty()) pieces.push_back(std::move(piece));
                piece.clear();
            } else {
                piece += c;
            }
        }
        if (!piece.empty()) pieces.push_back(std::move(piece));
        // With fewer than two pieces, as in "co-", the word falls through to the later steps.
        // Pieces hold no hyphen, so the nested calls cannot split again.
        if (pieces.size() >= 2) {
            std::vector<std::string> resolved;
            for (const auto& part : pieces) {
                auto phonemes = resolveWord(part, allowFallback, fallback);
                // All or nothing: one unresolved piece discards the others, and the whole word
                // continues to the steps below.
                if (!phonemes) break;
                resolved.push_back(std::move(*phonemes));
            }
            if (resolved.size() == pieces.size()) return joined(resolved, " ");
        }
    }

    if (characters.size() > 2 && endsWithPossessive(word)) {
        if (const auto stem = possessiveStem(word)) {
            // The fallback is off for the stem, so an unknown name such as "Zorblax's" reaches it
            // once, below, with the ending still in the key.
            const auto phonemes = resolveWord(*stem, false, fallback);
            if (phonemes && !phonemes->empty()) return withPossessiveEnding(*phonemes);
        }
    }

    const std::string key = normalizeKey(word);
    // Besides the switch, this stops words with nothing left after normalisation, such as "--",
    // and an unset fallback, whose call would throw bad_function_call.
    if (!allowFallback || key.empty() || !fallback) return std::nullopt;
    std::optional<std::vector<std::string>> tokens;
    try {
        tokens = fallback(key);
    } catch (const std::exception& error) {
        logger().warning("G2P failed on word '" + key + "': " + error.what());
        // An error from the fallback ends the whole phonemize() call, whereas an empty answer
        // below costs just this word.
        throw;
    }
    if (!tokens || tokens->empty()) {
        logger().warning("G2P returned nil for word '" + key + "' \u2014 skipping");
        return std::nullopt;
    }
    return joined(*tokens);
}

}  // namespace aurivox
