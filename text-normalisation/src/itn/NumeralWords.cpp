#include "itn/NumeralWords.h"

#include "ascii.h"
#include "itn/ja/cardinal.h"
#include "itn/numeral_runs.h"
#include "itn/numeral_words.h"
#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"
#include "platform/foundation/Text.h"

#include <algorithm>
#include <vector>

namespace veve::itn {
namespace {

using platform::foundation::Text;

// A stand-in is the numeral's scalar moved from U+3000..U+FFFF to U+F0000..U+FFFFF (plane 15,
// private use): four bytes beginning with 0xF3, which no character of the numerals' block has.
constexpr char32_t BLOCK = 0x3000;
constexpr char32_t STAND_INS = 0xF0000;
constexpr char STAND_IN_LEAD = '\xF3';
constexpr char32_t ORDINAL_PREFIX = U'\u7B2C';  // 第
constexpr char32_t FRACTION_PART = U'\u5206';   // 分
constexpr char32_t FRACTION_OF = U'\u4E4B';     // 之
// The characters of the longest text whose room a thread keeps for the next one.
constexpr size_t KEPT_ROOM = 4096;

// The scalar at `at`, `at` moved past it. A lead byte E1 to EC, EE or EF and two continuation
// bytes are always one scalar (U+1000 to U+CFFF, U+E000 to U+FFFF: the kana and ideographs among
// them), decoded here; all else as Text::nextScalar reads it.
char32_t numeralWordsNextScalar(std::string_view text, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (((lead >= 0xE1 && lead <= 0xEC) || lead >= 0xEE) && lead <= 0xEF && at + 2 < text.size() &&
        (byte(at + 1) & 0xC0) == 0x80 && (byte(at + 2) & 0xC0) == 0x80) {
        const char32_t scalar = (static_cast<char32_t>(lead & 0x0F) << 12) |
                                (static_cast<char32_t>(byte(at + 1) & 0x3F) << 6) | (byte(at + 2) & 0x3F);
        at += 3;
        return scalar;
    }
    return Text::nextScalar(text, at);
}

}  // namespace

// The text read once into its characters: each one's scalar and where its bytes begin.
struct NumeralWords::Characters {
    std::string_view text;
    std::vector<char32_t> scalars;
    std::vector<size_t> starts;  // one more than the scalars: the text's length last

    std::string_view slice(size_t begin, size_t end) const {
        return text.substr(starts[begin], starts[end] - starts[begin]);
    }
};

NumeralWords::NumeralWords(const NumeralTables& tables, Belongs is_numeral, Reads reads)
    : tables_(tables), is_numeral_(is_numeral), reads_(reads) {}

const NumeralWords& NumeralWords::japanese() {
    static const NumeralWords words(numeral_words::japanese_tables(), ja::cardinal::is_numeral, [](std::string_view run) {
        return ja::cardinal::kanji_to_number(run).has_value();
    });
    return words;
}

const NumeralWords& NumeralWords::chinese() {
    static const NumeralWords words(numeral_words::chinese_tables(), zh::numerals::is_numeral, [](std::string_view run) {
        return zh::cardinal::zh_to_number(run).has_value();
    });
    return words;
}

// The characters of the longest counter that begins at `at`, or 0.
size_t NumeralWords::counter_at(const Characters& text, size_t at) const {
    const size_t count = text.scalars.size();
    for (size_t length = std::min(tables_.longest_counter, count - at); length > 0; --length)
        if (tables_.counters.contains(text.slice(at, at + length))) return length;
    return 0;
}

// Whether the character at `at` is a numeral that counts: one of no word taken before.
bool NumeralWords::counting_numeral(const Characters& text, const std::vector<bool>& kept, size_t at) const {
    return is_numeral_(text.scalars[at]) && !kept[at];
}

// Whether a counter ends right before character `at` and a numeral that counts stands before it.
bool NumeralWords::counted_before(const Characters& text, const std::vector<bool>& kept, size_t at) const {
    for (size_t length = 1; length <= tables_.longest_counter && length < at; ++length)
        if (counting_numeral(text, kept, at - length - 1) && tables_.counters.contains(text.slice(at - length, at)))
            return true;
    return false;
}

// Whether the word of characters [begin, end) is a word here, by its numerals and what stands
// around them; `kept` marks the numerals of the words taken before it.
bool NumeralWords::takes(const Characters& text, const std::vector<bool>& kept, size_t begin, size_t end) const {
    const std::vector<char32_t>& c = text.scalars;
    // The numeral ending the word counts where a counter follows and the word without it is a
    // word too (唯一 一个), and a counter right after a numeral is that count's (七時 三十四分).
    if (is_numeral_(c[end - 1]) && end < c.size() && counter_at(text, end) > 0 &&
        tables_.words.contains(text.slice(begin, end - 1)))
        return false;
    if (is_numeral_(c[end - 1]) && end < c.size() && is_numeral_(c[end]) && !tables_.closed.contains(text.slice(begin, end))) {
        size_t first = end - 1, last = end + 1;
        while (first > begin && is_numeral_(c[first - 1])) --first;
        while (last < c.size() && is_numeral_(c[last])) ++last;
        if (reads_(text.slice(first, last))) return false;
    }
    if (begin > 0 && counting_numeral(text, kept, begin - 1) && counter_at(text, begin) > 0) return false;
    // 分之 is a fraction's ("三分之一"): a word beginning with 之 right after 分 is its numerator.
    if (c[begin] == FRACTION_OF && begin > 0 && c[begin - 1] == FRACTION_PART) return false;
    if (!is_numeral_(c[begin])) return true;
    if (begin > 0 && (counting_numeral(text, kept, begin - 1) || c[begin - 1] == ORDINAL_PREFIX ||
                      (c[begin - 1] < 0x80 && ascii::is_digit(static_cast<char>(c[begin - 1])))))
        return false;
    // Numerals right after a count go on with it (六点 十分, 一米 八).
    if (counted_before(text, kept, begin)) return false;
    size_t numerals = begin;
    while (numerals < end && is_numeral_(c[numerals])) ++numerals;
    if (numerals == end) return end == c.size() || !is_numeral_(c[end]);
    return counter_at(text, numerals) <= end - numerals;
}

std::optional<std::string> NumeralWords::hidden(std::string_view text) const {
    if (text.find(STAND_IN_LEAD) != std::string_view::npos) return std::nullopt;
    // Most texts hold no numeral: every numeral is a three-byte character, found before the
    // text is read into its characters.
    bool numeral = false;
    for (size_t at = 0; at + 2 < text.size() && !numeral; ++at)
        numeral = (static_cast<unsigned char>(text[at]) & 0xF0) == 0xE0 &&
                  is_numeral_(numeral_runs::three_byte_scalar(text.substr(at)));
    if (!numeral) return std::nullopt;
    // The text's characters, its numerals and the numerals of the words taken, in room kept by
    // the thread from one text to the next; the room of a long text is let go once it is read.
    thread_local Characters chars;
    thread_local std::vector<size_t> numerals;
    thread_local std::vector<bool> kept;
    struct LetGo {
        ~LetGo() {
            if (chars.scalars.capacity() <= KEPT_ROOM) return;
            chars = Characters{};
            numerals = {};
            kept = {};
        }
    } let_go;
    chars.text = text;
    chars.scalars.clear();
    chars.starts.clear();
    numerals.clear();
    for (size_t at = 0; at < text.size();) {
        chars.starts.push_back(at);
        const char32_t scalar = numeralWordsNextScalar(text, at);
        if (is_numeral_(scalar)) numerals.push_back(chars.scalars.size());
        chars.scalars.push_back(scalar);
    }
    chars.starts.push_back(text.size());
    if (numerals.empty()) return std::nullopt;

    const std::vector<char32_t>& c = chars.scalars;
    const size_t count = c.size();
    kept.assign(count, false);
    bool any = false;
    size_t covered = 0;  // no word begins before this character
    // No word that begins before this character reaches over a numeral not yet looked at: where
    // no word reaches over a numeral, those that begin up to it end before the next one.
    size_t fruitless = 0;
    for (const size_t numeral : numerals) {
        if (numeral < covered) continue;
        // The longest word that reaches over the numeral from a place after the words taken.
        size_t best_begin = 0, best_end = 0;
        for (size_t begin = std::max({covered, fruitless, numeral >= 7 ? numeral - 7 : 0}); begin <= numeral; ++begin) {
            if (begin + 1 >= count) break;
            const uint8_t lengths = tables_.starts.lengths(c[begin], c[begin + 1]);
            if (lengths == 0) continue;
            const size_t shortest = std::max({begin + 2, numeral + 1, begin + (best_end - best_begin) + 1});
            // The lengths of the words that start here, longest first (bit n - 2 for n characters).
            for (int bit = 7; bit >= 0; --bit) {
                const size_t end = begin + static_cast<size_t>(bit) + 2;
                if (!(lengths & (1u << bit)) || end > count) continue;
                if (end < shortest) break;
                // A word of this length that ends with the two characters before `end`.
                if (!(tables_.ends.lengths(c[end - 2], c[end - 1]) & (1u << bit))) continue;
                if (tables_.words.contains(chars.slice(begin, end)) && takes(chars, kept, begin, end)) {
                    best_begin = begin;
                    best_end = end;
                    break;
                }
            }
        }
        if (best_end == 0) {
            fruitless = numeral + 1;
            continue;
        }
        for (size_t i = best_begin; i < best_end; ++i) kept[i] = kept[i] || is_numeral_(c[i]);
        any = true;
        covered = best_end;
    }
    if (!any) return std::nullopt;
    std::string out;
    out.reserve(text.size() + 8);
    for (size_t i = 0; i < count; ++i) {
        if (kept[i] && c[i] >= BLOCK && c[i] <= 0xFFFF) Text::appendScalar(out, STAND_INS + (c[i] - BLOCK));
        else out.append(chars.slice(i, i + 1));
    }
    return out;
}

std::string NumeralWords::shown(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const char32_t scalar = Text::nextScalar(text, at);
        if (scalar >= STAND_INS && scalar <= STAND_INS + (0xFFFF - BLOCK))
            Text::appendScalar(out, BLOCK + (scalar - STAND_INS));
        else out.append(text.substr(start, at - start));
    }
    return out;
}

}  // namespace veve::itn
