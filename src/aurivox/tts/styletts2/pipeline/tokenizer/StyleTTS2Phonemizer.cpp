/*
 * Turns English text into phonemes by normalising it, splitting it into tokens and trying a fixed
 * chain of sources for each one: punctuation, forced letter names, lexicon, short capitals spelled
 * out, G2P, and last the token as written. The first source that answers ends the chain, so the
 * order of the steps decides the pronunciation. Results from the lexicon, the letter names and the
 * G2P pass through the shorthand expansion, while punctuation and unresolved words are kept
 * unchanged. The pieces are joined by blanks, and encode() hands that string to the text cleaner
 * for ids.
 */
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2Phonemizer.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "aurivox/shared/LogCategory.h"
#include "aurivox/tts/g2p/G2PModel.h"
#include "aurivox/tts/shared/EnglishInitialisms.h"
#include "aurivox/tts/shared/EnglishTextNormalizer.h"
#include "aurivox/tts/shared/EnglishWordText.h"
#include "aurivox/tts/styletts2/StyleTTS2Error.h"
#include "aurivox/tts/styletts2/pipeline/tokenizer/StyleTTS2TextCleaner.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;
namespace Words = EnglishWordText;

namespace {

// Every character of the token is one of the cleaner's punctuation marks.
bool isPunctuationToken(const std::string& token) {
    static const std::vector<std::string> marks = Text::characters(StyleTTS2TextCleaner::punctuation);
    // The test below is true for an empty list, so phonemize() skips empty tokens before it asks.
    const auto characters = Words::characters(token);
    return std::all_of(characters.begin(), characters.end(), [](const std::string& character) {
        return std::find(marks.begin(), marks.end(), character) != marks.end();
    });
}

// Two to five characters, all upper-case letters.
bool isShortCapitals(const std::string& token) {
    // The length is counted in characters, not bytes: "NASA" passes with four, "A" fails with one.
    const auto characters = Words::characters(token);
    return characters.size() >= 2 && characters.size() <= 5 &&
           std::all_of(characters.begin(), characters.end(),
                       [](const std::string& character) { return Words::isUppercaseLetter(character); });
}

}  // namespace

// An empty `g2p` is replaced here, so phonemize() can call g2p_ without testing it. The default
// asks for the shared model at each word, not at construction.
StyleTTS2Phonemizer::StyleTTS2Phonemizer(WordMap wordToPhonemes, WordMap caseSensitiveWordToPhonemes, G2P g2p)
    : logger_(LogCategory::styleTTS2Phonemizer),
      wordToPhonemes_(std::move(wordToPhonemes)),
      caseSensitiveWordToPhonemes_(std::move(caseSensitiveWordToPhonemes)),
      g2p_(g2p ? std::move(g2p) : G2P([](const std::string& word) { return G2PModel::shared().phonemize(word); })) {}

std::string StyleTTS2Phonemizer::expandMisakiShorthand(std::string_view phonemes) {
    std::string out;
    // Only a first guess at the size: each replacement turns one byte into three or four.
    out.reserve(phonemes.size());
    for (const char c : phonemes) {
        switch (c) {
            case 'A': out += "e\u026a"; break;
            case 'I': out += "a\u026a"; break;
            case 'O': out += "o\u028a"; break;
            case 'W': out += "a\u028a"; break;
            case 'Y': out += "\u0254\u026a"; break;
            default: out += c;  // bytes of other characters are never ASCII capitals
        }
    }
    return out;
}

// Splits by user-perceived characters. "don't stop, ok" gives "don't", "stop", "," and "ok": the
// comma ends the word before it and then becomes a token itself.
std::vector<std::string> StyleTTS2Phonemizer::splitWords(std::string_view text) {
    std::vector<std::string> tokens;
    std::string word;
    const auto flush = [&] {
        if (!word.empty()) tokens.push_back(std::move(word));
        // A moved-from string has no guaranteed content, so it is cleared before the next word is
        // collected.
        word.clear();
    };
    for (auto& character : Words::characters(text)) {
        if (Words::isWhitespace(character)) {
            flush();
        } else if (character == "'" || character == "-" || Words::isLetterOrNumber(character)) {
            word += character;
        } else {
            flush();
            tokens.push_back(std::move(character));
        }
    }
    // The last word has no character after it to end it.
    flush();
    return tokens;
}

// Tries the exact spelling in the case-sensitive map, then the normalised key in that map, then
// the same key in the general map. The general map is searched by normalised key alone, so its
// keys must have that form. An entry without tokens ends the search and counts as a miss.
std::optional<std::string> StyleTTS2Phonemizer::lookupLexicon(const std::string& word) const {
    // The pointer refers into the map itself, which stays valid because the maps do not change
    // during a lookup.
    const auto entry = [](const WordMap& map, const std::string& key) -> const std::vector<std::string>* {
        if (map.empty()) return nullptr;
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    };
    const std::vector<std::string>* tokens = entry(caseSensitiveWordToPhonemes_, word);
    if (!tokens) {
        const std::string key = Words::normalizeKey(word);
        if (key.empty()) return std::nullopt;
        tokens = entry(caseSensitiveWordToPhonemes_, key);
        if (!tokens) tokens = entry(wordToPhonemes_, key);
    }
    if (!tokens || tokens->empty()) return std::nullopt;
    return expandMisakiShorthand(Words::joined(*tokens));
}

// Takes the letters' pronunciations from the case-sensitive map alone. On none, phonemize() goes
// on to its next source.
std::optional<std::string> StyleTTS2Phonemizer::spellAsLetterNames(const std::string& word) const {
    // The letters' names are joined by blanks, which expansion leaves alone.
    auto spelled = Words::spellAsLetterNames(word, caseSensitiveWordToPhonemes_);
    if (!spelled) return std::nullopt;
    return expandMisakiShorthand(*spelled);
}

std::string StyleTTS2Phonemizer::phonemize(std::string_view text) const {
    const std::string trimmed = Text::trimmed(text);
    // Returning here keeps blank text from reaching the error at the end.
    if (trimmed.empty()) return "";
    const auto tokens = splitWords(EnglishTextNormalizer::normalizeForFrontend(trimmed));

    std::vector<std::string> pieces;
    int lexiconHits = 0;
    int g2pHits = 0;
    // Set by any source but the word passed through as written. Punctuation sets it too, so a text
    // of marks alone returns those marks and does not throw.
    bool resolved = false;
    for (const std::string& token : tokens) {
        if (token.empty()) continue;
        if (isPunctuationToken(token)) {
            pieces.push_back(token);
            resolved = true;
            continue;
        }
        // Asked before the lexicon, so an entry with the same spelling cannot win over the letter
        // names. If spelling fails, the token goes on down the chain.
        if (EnglishInitialisms::isLetterNameOverride(token)) {
            if (auto spelled = spellAsLetterNames(token)) {
                pieces.push_back(std::move(*spelled));
                ++lexiconHits;
                resolved = true;
                continue;
            }
            logger_.notice("Letter-name override '" + token +
                           "' unspellable (missing per-letter lexicon entries); falling back to the bundled "
                           "pronunciation");
        }
        if (auto phonemes = lookupLexicon(token)) {
            pieces.push_back(std::move(*phonemes));
            ++lexiconHits;
            resolved = true;
            continue;
        }
        // Reached only after a lexicon miss: capitals with an entry of their own are read from it,
        // and the rest are spelled by letter.
        if (isShortCapitals(token)) {
            if (auto spelled = spellAsLetterNames(token)) {
                pieces.push_back(std::move(*spelled));
                ++lexiconHits;
                resolved = true;
                continue;
            }
        }
        // The handler sits inside the loop, so a failure costs this one word and the following
        // tokens are still handled.
        try {
            const auto phonemes = g2p_(token);
            if (phonemes && !phonemes->empty()) {
                pieces.push_back(expandMisakiShorthand(Words::joined(*phonemes)));
                ++g2pHits;
                resolved = true;
            } else {
                logger_.notice("G2P returned nil for '" + token + "'; passing graphemes");
                // The word is kept because the cleaner's table also holds the ASCII letters, so
                // encode() still gives ids for them. It leaves `resolved` as it was.
                pieces.push_back(token);
            }
        } catch (const std::exception& error) {
            logger_.warning("G2P failed for '" + token + "': " + error.what() + "; passing graphemes");
            pieces.push_back(token);
        }
    }
    if (!wordToPhonemes_.empty()) {
        logger_.debug("Phonemized " + std::to_string(tokens.size()) + " tokens \u2014 lexicon hits: " +
                      std::to_string(lexiconHits) + ", G2P fallback: " + std::to_string(g2pHits));
    }
    // One resolved token is enough: nine words passed through and one lexicon hit give a result.
    // Text that leaves no tokens after normalising ends here as well.
    if (!resolved) {
        throw StyleTTS2Error::phonemizationFailed("no words resolved by lexicon or G2P (input='" +
                                                  Text::prefix(text, 40) + "')");
    }
    // Punctuation gets blanks around it too: the pieces "a", "," and "b" become "a , b". The blank
    // is a symbol of the cleaner's table, so encode() gives it an id.
    return Words::joined(pieces, " ");
}

// Blank text gives the pad's id alone, and the error for unresolved text passes on.
std::vector<std::int32_t> StyleTTS2Phonemizer::encode(std::string_view text) const {
    return StyleTTS2TextCleaner::encode(phonemize(text), true);
}

}  // namespace aurivox
