#include "platform/foundation/Text.h"

#include "platform/foundation/detail/IcuString.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <bitset>
#include <memory>

namespace platform::foundation {
namespace {

using detail::toUnicode;
using detail::toUtf8;

// Whether every byte is ASCII and no carriage return is there to join a line feed: then
// every byte is a character of its own, and case mapping is plain A-Z to a-z.
bool isSimpleAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return false;
    return true;
}

// Whether the text holds a byte from `first` to `last`.
bool holdsAsciiBetween(std::string_view text, char first, char last) {
    for (const char c : text)
        if (c >= first && c <= last) return true;
    return false;
}

// Whether a scalar always stands alone as a character, whatever surrounds it: its grapheme
// cluster break property is Other or a control (which breaks on both sides; only CR LF joins).
// Every cluster rule that joins scalars (combining marks, joiners, spacing marks, prepended
// signs, Hangul syllable parts, flag pairs) concerns the other values.
bool standsAloneByProperty(UChar32 scalar) {
    switch (u_getIntPropertyValue(scalar, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
        case U_GCB_OTHER:
        case U_GCB_CONTROL:
        case U_GCB_CR:
        case U_GCB_LF: return true;
        default: return false;
    }
}

// The answers for the Basic Multilingual Plane, read from ICU once: the property lookup costs
// more than the rest of a boundary scan, and every character of CJK text asks it.
struct BasicPlaneStandsAlone {
    std::bitset<0x10000> bits;
    BasicPlaneStandsAlone() {
        for (UChar32 scalar = 0; scalar < 0x10000; ++scalar) bits[scalar] = standsAloneByProperty(scalar);
    }
};

bool standsAlone(UChar32 scalar) {
    if (scalar < 0x80) return true;
    if (scalar < 0x10000) {
        static const BasicPlaneStandsAlone table;
        return table.bits[static_cast<std::size_t>(scalar)];
    }
    return standsAloneByProperty(scalar);
}

// The character boundaries of text made only of scalars that stand alone: every scalar, but
// for LF after CR. None when the text holds anything else (or invalid UTF-8), which takes the
// break iterator.
bool scalarBoundaries(std::string_view text, std::vector<size_t>& bounds) {
    bounds.reserve(text.size() + 1);
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    bool afterCR = false;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0 || !standsAlone(c)) {
            bounds.clear();
            return false;
        }
        if (!(afterCR && c == '\n')) bounds.push_back(static_cast<size_t>(start));
        afterCR = c == '\r';
    }
    bounds.push_back(text.size());
    return true;
}

// Byte offsets in `text` where user-perceived characters begin, plus text.size() at the end.
std::vector<size_t> boundariesOf(std::string_view text) {
    std::vector<size_t> bounds;
    // Most text (Latin, Cyrillic, Greek, CJK ideographs, precomposed accents) breaks at every
    // scalar; the break iterator, which reads UTF-8 slowly, is only needed where scalars join.
    if (scalarBoundaries(text, bounds)) return bounds;
    UErrorCode status = U_ZERO_ERROR;
    // Building a break iterator loads its rules; one per thread is reused for every call.
    thread_local std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_FAILURE(status) || !it) {
        if (utext) utext_close(utext);
        for (size_t i = 0; i <= text.size(); ++i) bounds.push_back(i);
        return bounds;
    }
    it->setText(utext, status);
    for (int32_t pos = it->first(); pos != icu::BreakIterator::DONE; pos = it->next())
        bounds.push_back(static_cast<size_t>(pos));
    utext_close(utext);
    if (bounds.empty() || bounds.back() != text.size()) bounds.push_back(text.size());
    return bounds;
}

// The text in the form of `form`; none (a form ICU could not provide) leaves it as it is.
std::string normalize(std::string_view text, const icu::Normalizer2* form) {
    if (form == nullptr) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    // Most text is normalised already; the check reads the UTF-8 in place, without converting.
    const bool already =
        form->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), status);
    if (U_SUCCESS(status) && already && Text::isValidUtf8(text)) return std::string(text);
    status = U_ZERO_ERROR;
    const icu::UnicodeString out = form->normalize(toUnicode(text), status);
    return U_SUCCESS(status) ? toUtf8(out) : std::string(text);
}

template <const icu::Normalizer2* (*instance)(UErrorCode&)>
const icu::Normalizer2* form() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* found = instance(status);
    return U_SUCCESS(status) ? found : nullptr;
}

}  // namespace

bool Text::isValidUtf8(std::string_view text) {
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::u32string Text::scalars(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    int32_t i = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (i < length) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        out.push_back(c < 0 ? U'\uFFFD' : static_cast<char32_t>(c));
    }
    return out;
}

char32_t Text::nextMultibyteScalar(std::string_view text, size_t& offset) {
    auto i = static_cast<int32_t>(offset);
    UChar32 c;
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
    offset = static_cast<size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

void Text::appendScalar(std::string& out, char32_t scalar) {
    char buffer[4];
    int32_t length = 0;
    UBool error = false;
    U8_APPEND(reinterpret_cast<uint8_t*>(buffer), length, 4, static_cast<UChar32>(scalar), error);
    if (error) {
        out += "\xEF\xBF\xBD";
        return;
    }
    out.append(buffer, static_cast<size_t>(length));
}

std::string Text::fromScalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (const char32_t c : scalars) appendScalar(out, c);
    return out;
}

size_t Text::characterCount(std::string_view text) {
    if (text.empty()) return 0;
    if (isSimpleAscii(text)) return text.size();
    return boundariesOf(text).size() - 1;
}

std::vector<size_t> Text::characterBoundaries(std::string_view text) {
    if (text.empty()) return {0};
    return boundariesOf(text);
}

std::vector<std::string> Text::characters(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    const auto bounds = boundariesOf(text);
    out.reserve(bounds.size() - 1);
    for (size_t i = 0; i + 1 < bounds.size(); ++i)
        out.emplace_back(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
    return out;
}

std::string Text::prefix(std::string_view text, size_t characters) {
    if (text.empty()) return {};
    const auto bounds = boundariesOf(text);
    if (characters + 1 >= bounds.size()) return std::string(text);
    return std::string(text.substr(0, bounds[characters]));
}

std::string Text::suffix(std::string_view text, size_t characters) {
    if (text.empty()) return {};
    const auto bounds = boundariesOf(text);
    const size_t count = bounds.size() - 1;
    if (characters >= count) return std::string(text);
    return std::string(text.substr(bounds[count - characters]));
}

std::string Text::lowercased(std::string_view text) {
    if (isSimpleAscii(text)) {
        std::string lower(text);
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return lower;
    }
    // Text whose only upper-case or title-case scalars are ASCII letters lower-cases them and
    // keeps every other scalar (the special mappings only concern upper-case letters, and none
    // of them an ASCII one): no conversion needed.
    if (isValidUtf8(text)) {
        bool onlyAscii = true;
        for (size_t at = 0; at < text.size() && onlyAscii;) {
            const auto s = static_cast<UChar32>(nextScalar(text, at));
            // U+00DF to U+00FF (ß, à to ÿ, and ÷), the Indic scripts from Devanagari to Myanmar,
            // the CJK symbols, kana and ideographs, and the Hangul syllables lower-case to
            // themselves.
            onlyAscii = s < 0x80 || (s >= 0xDF && s <= 0xFF) || (s >= 0x900 && s < 0x1000) ||
                        (s >= 0x3000 && s < 0xA000) || (s >= 0xAC00 && s < 0xD7B0) || u_tolower(s) == s;
        }
        if (onlyAscii) {
            std::string lower(text);
            for (char& c : lower)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            return lower;
        }
    }
    return toUtf8(toUnicode(text).toLower(icu::Locale::getRoot()));
}

std::string Text::uppercased(std::string_view text) {
    // ASCII letters upper-case to ASCII letters and nothing else in ASCII changes (the special
    // mappings, ß to SS and the like, are all outside it).
    if (isSimpleAscii(text)) {
        std::string upper(text);
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }
    return toUtf8(toUnicode(text).toUpper(icu::Locale::getRoot()));
}

std::string Text::caseFolded(std::string_view text) { return toUtf8(toUnicode(text).foldCase()); }

std::string Text::nfc(std::string_view text) { return normalize(text, form<icu::Normalizer2::getNFCInstance>()); }
std::string Text::nfd(std::string_view text) { return normalize(text, form<icu::Normalizer2::getNFDInstance>()); }
std::string Text::nfkc(std::string_view text) { return normalize(text, form<icu::Normalizer2::getNFKCInstance>()); }
std::string Text::nfkd(std::string_view text) { return normalize(text, form<icu::Normalizer2::getNFKDInstance>()); }

std::string Text::diacriticFolded(std::string_view text) {
    std::u32string kept;
    for (const char32_t scalar : scalars(nfd(text))) {
        if (!isNonspacingMark(scalar)) kept.push_back(scalar);
    }
    return nfc(fromScalars(kept));
}

bool Text::canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return nfd(a) == nfd(b);
}

bool Text::isAlphanumeric(char32_t scalar) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(scalar));
    return (mask & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// ASCII answers without asking ICU: text scanners call these for every character.
bool Text::isLetter(char32_t scalar) {
    if (scalar < 0x80) return (scalar | 0x20) >= 'a' && (scalar | 0x20) <= 'z';
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_L_MASK) != 0;
}
bool Text::isDigit(char32_t scalar) { return u_charType(static_cast<UChar32>(scalar)) == U_DECIMAL_DIGIT_NUMBER; }
bool Text::isNumber(char32_t scalar) {
    if (scalar < 0x80) return scalar >= '0' && scalar <= '9';
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_N_MASK) != 0;
}
bool Text::isWhitespace(char32_t scalar) {
    if (scalar < 0x80) return scalar == ' ' || (scalar >= '\t' && scalar <= '\r');
    // U+3000, the ideographic space, is the last white space scalar.
    if (scalar > 0x3000) return false;
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE);
}

bool Text::isNewline(char32_t scalar) {
    return (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
}

bool Text::isPunctuation(char32_t scalar) { return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_P_MASK) != 0; }
bool Text::isSymbol(char32_t scalar) { return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_S_MASK) != 0; }
bool Text::isAlphabetic(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC) != 0;
}
bool Text::isDiacritic(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_DIACRITIC) != 0;
}
bool Text::isControl(char32_t scalar) { return u_charType(static_cast<UChar32>(scalar)) == U_CONTROL_CHAR; }
bool Text::isFormat(char32_t scalar) { return u_charType(static_cast<UChar32>(scalar)) == U_FORMAT_CHAR; }
bool Text::isMark(char32_t scalar) {
    // No mark before the combining diacriticals, among the CJK ideographs, or among the kana
    // but the two combining sound marks.
    if (scalar < 0x300 || (scalar >= 0x4E00 && scalar <= 0x9FFF)) return false;
    if (scalar >= 0x3040 && scalar <= 0x30FF) return scalar == 0x3099 || scalar == 0x309A;
    return (U_GET_GC_MASK(static_cast<UChar32>(scalar)) & U_GC_M_MASK) != 0;
}
bool Text::isNonspacingMark(char32_t scalar) {
    return u_charType(static_cast<UChar32>(scalar)) == U_NON_SPACING_MARK;
}
bool Text::isMathSymbol(char32_t scalar) { return u_charType(static_cast<UChar32>(scalar)) == U_MATH_SYMBOL; }
bool Text::isCurrencySymbol(char32_t scalar) {
    return u_charType(static_cast<UChar32>(scalar)) == U_CURRENCY_SYMBOL;
}

bool Text::isUppercase(std::string_view character) {
    // ASCII: a capital and no small letter, told without mapping it.
    if (isSimpleAscii(character)) return holdsAsciiBetween(character, 'A', 'Z') && !holdsAsciiBetween(character, 'a', 'z');
    return uppercased(character) == character && lowercased(character) != character;
}

bool Text::isLowercase(std::string_view character) {
    if (isSimpleAscii(character)) return holdsAsciiBetween(character, 'a', 'z') && !holdsAsciiBetween(character, 'A', 'Z');
    return lowercased(character) == character && uppercased(character) != character;
}

std::string Text::trimmed(std::string_view text) {
    // Valid text is trimmed by byte offsets, without decoding it into a copy.
    if (isValidUtf8(text)) {
        size_t begin = text.size();
        size_t end = 0;
        for (size_t offset = 0; offset < text.size();) {
            const size_t start = offset;
            if (isWhitespace(nextScalar(text, offset))) continue;
            if (begin == text.size()) begin = start;
            end = offset;
        }
        return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
    }
    const std::u32string all = scalars(text);
    size_t begin = 0, end = all.size();
    while (begin < end && isWhitespace(all[begin])) ++begin;
    while (end > begin && isWhitespace(all[end - 1])) --end;
    if (begin == 0 && end == all.size() && isValidUtf8(text)) return std::string(text);
    return fromScalars(std::u32string_view(all).substr(begin, end - begin));
}

bool Text::isHorizontalWhitespace(char32_t scalar) { return isWhitespace(scalar) && !isNewline(scalar); }

std::string Text::trimmedHorizontalWhitespace(std::string_view text) {
    const std::u32string all = scalars(text);
    size_t begin = 0, end = all.size();
    while (begin < end && isHorizontalWhitespace(all[begin])) ++begin;
    while (end > begin && isHorizontalWhitespace(all[end - 1])) --end;
    if (begin == 0 && end == all.size() && isValidUtf8(text)) return std::string(text);
    return fromScalars(std::u32string_view(all).substr(begin, end - begin));
}

}  // namespace platform::foundation
