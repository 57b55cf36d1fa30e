#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// Unicode text helpers over UTF-8 strings, backed by ICU. "Characters" are user-perceived
// characters (extended grapheme clusters); "scalars" are code points. Invalid UTF-8 is read
// as U+FFFD. Every function is pure and safe on any thread.
class Text {
public:
    static bool isValidUtf8(std::string_view text);

    static std::u32string scalars(std::string_view text);
    static std::string fromScalars(std::u32string_view scalars);
    static void appendScalar(std::string& out, char32_t scalar);
    // The scalar that begins at byte `offset` (below text.size()), read as scalars() reads it,
    // and `offset` moved past it: a walk over the text without building the whole sequence.
    static char32_t nextScalar(std::string_view text, size_t& offset) {
        const auto byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            ++offset;
            return byte;
        }
        return nextMultibyteScalar(text, offset);
    }

    static size_t characterCount(std::string_view text);
    // UTF-8 offsets at which the characters begin, then the text's length: the offsets at
    // which a slice of the text begins and ends on whole characters ({0} for an empty text).
    static std::vector<size_t> characterBoundaries(std::string_view text);
    static std::vector<std::string> characters(std::string_view text);
    static std::string prefix(std::string_view text, size_t characters);  // the first N characters
    static std::string suffix(std::string_view text, size_t characters);  // the last N characters

    // Full Unicode case mapping, independent of the locale ("ß" upper-cases to "SS").
    static std::string lowercased(std::string_view text);
    static std::string uppercased(std::string_view text);
    static std::string caseFolded(std::string_view text);

    static std::string nfc(std::string_view text);
    static std::string nfd(std::string_view text);
    // Normalisation form KC: compatibility decomposition, then canonical composition
    // ("ﬁ" becomes "fi", a full-width "Ａ" becomes "A").
    static std::string nfkc(std::string_view text);
    // Normalisation form KD: compatibility decomposition without composition ("ﬁ" becomes
    // "fi", "é" becomes "e" and a combining acute, a Hangul syllable its two or three jamo).
    static std::string nfkd(std::string_view text);
    // Diacritic-insensitive folding: canonical decomposition, every nonspacing mark (Mn)
    // removed, canonical composition ("Café" becomes "Cafe"; "ø", which has no
    // decomposition, stays).
    static std::string diacriticFolded(std::string_view text);
    static bool canonicallyEquivalent(std::string_view a, std::string_view b);

    // Unicode general categories L, M and N: letters, combining marks and numbers of every script.
    static bool isAlphanumeric(char32_t scalar);
    static bool isLetter(char32_t scalar);   // category L
    static bool isDigit(char32_t scalar);    // category Nd
    static bool isNumber(char32_t scalar);   // category N (digits, letter numbers such as Ⅻ, ½)
    static bool isWhitespace(char32_t scalar);  // the White_Space property (includes line breaks)
    static bool isNewline(char32_t scalar);     // U+000A-U+000D, U+0085, U+2028, U+2029
    static bool isPunctuation(char32_t scalar);  // category P
    static bool isSymbol(char32_t scalar);       // category S (math, currency, modifier, other)
    static bool isAlphabetic(char32_t scalar);   // the Alphabetic property
    static bool isDiacritic(char32_t scalar);    // the Diacritic property (accents, tildes, the diaeresis)
    static bool isControl(char32_t scalar);      // category Cc
    static bool isFormat(char32_t scalar);       // category Cf (zero-width joiner, soft hyphen, BOM)
    static bool isMark(char32_t scalar);         // category M (Mn, Mc, Me)
    static bool isNonspacingMark(char32_t scalar);  // category Mn
    static bool isMathSymbol(char32_t scalar);      // category Sm
    static bool isCurrencySymbol(char32_t scalar);  // category Sc

    // Whether one character is upper-case: it changes when lower-cased but not when
    // upper-cased ("A", "É"; not "ǅ", "1" or "a"). Lower-case the other way round ("a", "ß").
    static bool isUppercase(std::string_view character);
    static bool isLowercase(std::string_view character);

    // Without white space and line breaks at either end.
    static std::string trimmed(std::string_view text);

    // White space that is not a line break: tab and the space separators (category Zs).
    static bool isHorizontalWhitespace(char32_t scalar);
    // Without horizontal white space at either end; line breaks stay.
    static std::string trimmedHorizontalWhitespace(std::string_view text);

private:
    static char32_t nextMultibyteScalar(std::string_view text, size_t& offset);
};

}  // namespace platform::foundation
