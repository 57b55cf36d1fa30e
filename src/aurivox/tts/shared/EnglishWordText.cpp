/*
 * Splits text into user-perceived characters, classifies them, and builds lexicon keys and letter
 * spellings from words. The functions handle ASCII with plain byte ranges and pass other text to
 * the platform's Text; a change to one branch must keep the two in agreement on what counts as a
 * letter, a blank or one character. spellAsLetterNames puts the parts together: it splits with
 * characters, looks each one up and glues the tokens with joined.
 */
#include "aurivox/tts/shared/EnglishWordText.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace aurivox::EnglishWordText {

using platform::foundation::Text;

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiScalar(char32_t scalar) { return scalar < 0x80; }

}  // namespace

// Most text is ASCII: there every byte is one character (but CR LF, which is one) and the
// character classes need no Unicode tables. Other text goes through the Unicode rules.
std::vector<std::string> characters(std::string_view text) {
    if (!isAscii(text)) return Text::characters(text);
    std::vector<std::string> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\r\nb" gives three entries, the middle one two bytes long. The bound on i + 1 lets a
        // CR at the very end stand alone.
        const std::size_t length = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        out.emplace_back(text.substr(i, length));
        i += length - 1;
    }
    return out;
}

std::size_t characterCount(std::string_view text) {
    if (!isAscii(text)) return Text::characterCount(text);
    std::size_t count = text.size();
    // Each CR LF pair takes one off the byte count, so "a\r\nb" has 4 bytes and counts 3. Writing
    // i + 1 < size() rather than i < size() - 1 keeps an empty text from wrapping around.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') --count;
    }
    return count;
}

std::string lowercased(std::string_view text) {
    if (!isAscii(text)) return Text::lowercased(text);
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

char32_t firstScalar(std::string_view character) {
    // In UTF-8 a byte below 0x80 is a whole code point, so decoding is needed only for other lead
    // bytes.
    if (!character.empty() && static_cast<unsigned char>(character.front()) < 0x80) return character.front();
    const auto scalars = Text::scalars(character);
    return scalars.empty() ? U'\0' : scalars.front();
}

bool isLetter(char32_t scalar) {
    if (isAsciiScalar(scalar)) return (scalar >= U'a' && scalar <= U'z') || (scalar >= U'A' && scalar <= U'Z');
    return Text::isLetter(scalar);
}

bool isLetterOrNumber(std::string_view character) {
    // An empty character gives U+0000, which is neither a letter nor a number, so the answer is
    // false.
    const char32_t scalar = firstScalar(character);
    if (isAsciiScalar(scalar)) return isLetter(scalar) || (scalar >= U'0' && scalar <= U'9');
    return Text::isLetter(scalar) || Text::isNumber(scalar);
}

bool isWhitespace(std::string_view character) {
    const char32_t scalar = firstScalar(character);
    // The range from tab to CR also covers line feed, vertical tab and form feed. A CR LF
    // character is white space through its CR.
    if (isAsciiScalar(scalar)) return scalar == U' ' || (scalar >= U'\t' && scalar <= U'\r');
    return Text::isWhitespace(scalar);
}

bool isUppercaseLetter(std::string_view character) {
    const char32_t scalar = firstScalar(character);
    if (isAsciiScalar(scalar)) return scalar >= U'A' && scalar <= U'Z';
    // The case test gets the whole character, unlike the letter test, which sees its first code
    // point alone.
    return Text::isLetter(scalar) && Text::isUppercase(character);
}

// "Don't" gives "don't", and "U.S." gives "us". Dropped characters leave no gap, so "well-known"
// becomes "wellknown", and a word of punctuation alone gives an empty key.
std::string normalizeKey(std::string_view word) {
    std::string key;
    if (isAscii(word)) {
        for (const char c : lowercased(word)) {
            if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '\'') key += c;
        }
        return key;
    }
    for (const char32_t scalar : Text::scalars(Text::lowercased(word))) {
        if (Text::isLetter(scalar) || Text::isDigit(scalar) || scalar == U'\'') Text::appendScalar(key, scalar);
    }
    return key;
}

std::optional<std::string> spellAsLetterNames(std::string_view word, const WordMap& caseSensitive) {
    std::vector<std::string> letters;
    for (const auto& character : characters(word)) {
        const auto found = caseSensitive.find(character);
        if (found == caseSensitive.end() || found->second.empty()) return std::nullopt;
        letters.push_back(joined(found->second));
    }
    if (letters.empty()) return std::nullopt;
    return joined(letters, " ");
}

std::string joined(const std::vector<std::string>& tokens, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) out += separator;
        out += tokens[i];
    }
    return out;
}

}  // namespace aurivox::EnglishWordText
