/*
 * Rewrites a spoken quantity and the unit after it as digits and a unit symbol. At each
 * number-like word measure_at first tries two sizes joined by "बाई", then a single amount before a
 * unit name. The amount goes through quantity, which picks the decimal, modifier or integer
 * reading. Both paths match units against the same table, and no state passes from one position to
 * the next.
 */
#include "itn/hi/measure.h"

#include "Lazy.h"
#include "itn/hi/amount.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace veve::itn::hi::measure {
namespace {

using cardinal::Words;

// In the order they are tried at one start: a longer name before the names it begins with.
constexpr std::array<amount::NameRow, 29> UNIT_ROWS{{
    {{"\u0935\u0930\u094D\u0917\u0938\u0947\u0902\u091F\u0940\u092E\u0940\u091F\u0930", "\u0935\u0930\u094D\u0917 \u0938\u0947\u0902\u091F\u0940\u092E\u0940\u091F\u0930"}, "cm\u00B2"},
    {{"\u0915\u094D\u092F\u0942\u092C\u093F\u0915\u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930", "\u0915\u094D\u092F\u0942\u092C\u093F\u0915 \u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930", "\u0918\u0928 \u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930"}, "mm\u00B3"},
    {{"\u0935\u0930\u094D\u0917 \u092E\u093E\u0907\u0915\u094D\u0930\u094B\u092E\u0940\u091F\u0930"}, "\u00B5m\u00B2"},
    {{"\u0918\u0928 \u092B\u0940\u091F", "\u0918\u0928\u092B\u0940\u091F"}, "ft\u00B3"},
    {{"\u0915\u093F\u0932\u094B\u092E\u0940\u091F\u0930 \u092A\u094D\u0930\u0924\u093F \u0918\u0902\u091F\u093E"}, "km/h"},
    {{"\u092E\u0940\u0932 \u092A\u094D\u0930\u0924\u093F \u0918\u0902\u091F\u093E"}, "mi/h"},
    {{"\u092E\u0940\u091F\u094D\u0930\u093F\u0915 \u091F\u0928"}, "t"},
    {{"\u092E\u093F\u0932\u0940\u092E\u0940\u091F\u0930"}, "mm"},
    {{"\u092E\u093F\u0932\u093F\u0917\u094D\u0930\u093E\u092E"}, "mg"},
    {{"\u092E\u093E\u0907\u0915\u094D\u0930\u0949\u0928"}, "\u00B5m"},
    {{"\u0938\u0947\u0932\u094D\u0938\u093F\u092F\u0938"}, "\u00B0C"},
    {{"\u0921\u0947\u0938\u093F\u0917\u094D\u0930\u093E\u092E"}, "dg"},
    {{"\u0915\u0948\u0932\u094D\u0935\u093F\u0928"}, "K"},
    {{"\u0915\u093F\u0932\u094B\u092E\u0940\u091F\u0930"}, "km"},
    {{"\u0939\u0947\u0915\u094D\u091F\u0947\u092F\u0930"}, "ha"},
    {{"\u0910\u0902\u092A\u0940\u092F\u0930"}, "A"},
    {{"\u0917\u0948\u0932\u0928"}, "gal"},
    {{"\u092E\u0939\u0940\u0928\u0947", "\u092E\u0939\u0940\u0928\u093E"}, "mo"},
    {{"\u0926\u0930\u094D\u091C\u0928"}, "doz"},
    {{"\u0932\u0940\u091F\u0930"}, "L"},
    {{"\u092A\u093F\u0902\u091F"}, "pt"},
    {{"\u0917\u094D\u0930\u093E\u092E"}, "g"},
    {{"\u0907\u0902\u091A"}, "in"},
    {{"\u092B\u0941\u091F"}, "ft"},
    {{"\u090F\u0915\u0921\u093C"}, "ac"},
    {{"\u0915\u093F\u0917\u094D\u0930\u093E"}, "kg"},
    {{"\u092E\u0940\u091F\u0930"}, "m"},
    {{"\u0935\u0930\u094D\u0937"}, "yr"},
    {{"\u0918\u0902\u091F\u0947", "\u0918\u0902\u091F\u093E"}, "h"},
}};

// constinit makes the holder itself constant-initialised, so using it does not depend on the order
// in which other static objects are set up.
constinit const Lazy<amount::NameTable> UNITS{[] { return amount::table_of(UNIT_ROWS); }};

constexpr std::string_view BAI = "\u092C\u093E\u0908";
constexpr std::string_view DHAI = "\u0922\u093E\u0908";
constexpr std::string_view DEDH = "\u0921\u0947\u0922\u093C";
constexpr std::string_view SAVA = "\u0938\u0935\u093E";
constexpr std::string_view SADHE = "\u0938\u093E\u0922\u093C\u0947";

// "बाई" is looked for among the next eight words, a unit name among the next fourteen.
constexpr size_t DIMENSION_REACH = 8;
constexpr size_t REACH = 15;

// Modifiers are left out, so a size such as "साढ़े तीन" is not accepted on either side of "बाई".
bool is_plain_number_word(std::string_view word) { return cardinal::is_hi_number_word(word); }

size_t run_of(Words words, size_t start, bool (*belongs)(std::string_view)) {
    size_t end = start;
    while (end < words.size() && belongs(words[end])) ++end;
    return end - start;
}

std::optional<Piece> dimensions_at(Words words, size_t w) {
    // Because "बाई" must lie within these eight words, the first size has at most seven; the
    // second size has no such limit.
    const size_t limit = std::min(words.size(), w + DIMENSION_REACH);
    size_t bai = w;
    while (bai < limit && words[bai] != BAI) ++bai;
    // The first size must have at least one word, so a "बाई" at the start is refused.
    if (bai == limit || bai == w) return std::nullopt;
    const Words first = words.subspan(w, bai - w);
    // Every word before "बाई" has to belong to the number; one other word in between rules the
    // form out.
    if (!std::all_of(first.begin(), first.end(), is_plain_number_word)) return std::nullopt;
    const std::optional<int64_t> a = cardinal::words_to_number(first);
    const size_t run = run_of(words, bai + 1, is_plain_number_word);
    if (!a || run == 0) return std::nullopt;
    const std::optional<int64_t> b = cardinal::words_to_number(words.subspan(bai + 1, run));
    if (!b) return std::nullopt;
    size_t end = bai + 1 + run;
    std::string text = text::concat({cardinal::to_devanagari(*a), "x", cardinal::to_devanagari(*b)});
    // The unit is optional but has to be taken here: left behind, it would have no number before
    // it and stay a word. "दस बाई बारह फुट" ends at 3 after the second size, the unit adds one
    // word, and the result is "१०x१२ ft".
    if (const std::optional<amount::NameMatch> unit = amount::match_name(words, end, *UNITS)) {
        text += ' ';
        text += unit->entry->symbol;
        end += unit->length;
    }
    return Piece{std::move(text), end};
}

// The shortest decimal form of a value: a whole value in digits, else without trailing zeros.
std::string shortest(double value) {
    // 9.2e18 lies just below 2^63, so the cast stays in the signed 64-bit range; casting a larger
    // value would be undefined. Larger and fractional values go through to_chars.
    if (std::nearbyint(value) == value && std::fabs(value) < 9.2e18)
        return cardinal::to_devanagari(static_cast<int64_t>(value));
    std::array<char, 64> buffer{};
    // The fixed format rules out an exponent, and without a precision to_chars writes the fewest
    // digits that read back as the same value: 3.5 gives "3.5".
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc()) return {};
    return cardinal::to_devanagari_str(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
}

// A leading modifier worked out as a fraction of the lowest scale after it (or of one).
std::optional<std::string> with_modifier(Words amount) {
    const std::string_view modifier = amount[0];
    const Words after = amount.subspan(1);
    // Directly before a unit only "ढाई" and "डेढ़" are amounts by themselves; the other modifiers
    // need a number after them.
    if (after.empty()) {
        if (modifier == DHAI) return cardinal::to_devanagari_str("2.5");
        if (modifier == DEDH) return cardinal::to_devanagari_str("1.5");
        return std::nullopt;
    }
    // The number is read without its modifier and adjusted below, because words_to_number works
    // modifiers out with truncating divisions and would lose the half in "साढ़े तीन".
    const std::optional<int64_t> r = cardinal::words_to_number(after);
    if (!r) return std::nullopt;
    const int64_t lowest = cardinal::find_lowest_scale(after);
    const bool scaled = std::any_of(after.begin(), after.end(), [](std::string_view word) {
        return cardinal::scale_value(word).has_value();
    });
    int64_t whole = 0;
    if (modifier == DHAI) {
        // The value already counts the scale once, so one and a half more make two and a half:
        // "ढाई सौ" is 100 + 100 + 50 = 250. A sum past the 64-bit range gives no amount.
        if (__builtin_add_overflow(*r, lowest + lowest / 2, &whole)) return std::nullopt;
        return cardinal::to_devanagari(whole);
    }
    if (modifier == DEDH) {
        // One scale is already counted here too, so half of it is added: "डेढ़ सौ" is 100 + 50 =
        // 150.
        if (__builtin_add_overflow(*r, scaled ? lowest / 2 : 0, &whole)) return std::nullopt;
        return cardinal::to_devanagari(whole);
    }
    // The fraction applies to the lowest scale, or to one without a scale: "सवा दो लाख" is 200000
    // + 0.25 × 100000 = 225000, "पौने दो लाख" is 200000 - 25000 = 175000, and "साढ़े तीन" is 3.5.
    const double unit = scaled ? static_cast<double>(lowest) : 1.0;
    const double part = modifier == SAVA ? 0.25 : modifier == SADHE ? 0.5 : -0.25;
    return shortest(static_cast<double>(*r) + part * unit);
}

std::optional<std::string> quantity(Words amount) {
    // Tested first because the decimal word is not number-like and the next check would refuse the
    // amount. The amount must hold at least one word, since amount[0] is read below.
    if (std::find(amount.begin(), amount.end(), amount::DASHMLAV) != amount.end()) return amount::decimal(amount);
    if (!std::all_of(amount.begin(), amount.end(), cardinal::is_number_like)) return std::nullopt;
    if (cardinal::is_modifier(amount[0])) return with_modifier(amount);
    return amount::integer(amount);
}

std::optional<Piece> measure_at(Words words, size_t w) {
    if (!cardinal::is_number_like(words[w])) return std::nullopt;
    if (auto piece = dimensions_at(words, w)) return piece;
    // quantity is passed as the reader of the words before the unit name; when it yields nothing
    // for them, they are not written as a measure.
    const auto found = amount::before_name(words, w, REACH, *UNITS, quantity);
    if (!found) return std::nullopt;
    // The end is counted from where the name was found plus its length in words, since a name such
    // as "किलोमीटर प्रति घंटा" spans several.
    return Piece{text::concat({found->written, " ", found->name.entry->symbol}), found->at + found->name.length};
}

}  // namespace

std::string process(std::string_view text) {
    return rewrite_words(text, [](Words words, size_t at, std::vector<std::string>&) { return measure_at(words, at); });
}

}  // namespace veve::itn::hi::measure
