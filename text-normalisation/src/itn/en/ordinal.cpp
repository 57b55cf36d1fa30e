/*
 * Reads a span by its last word, which must be an ordinal found in one of three lazily built
 * tables, and by the words before it, which the cardinal reader turns into a number. A scale
 * ordinal multiplies that number and any other is added to it if the number leaves room for it.
 * The result is worked out in 128 bits, brought back to 64 and written with the suffix chosen by
 * the text normalisation side.
 */
#include "itn/en/ordinal.h"

#include "ascii.h"
#include "int128.h"
#include "itn/en/cardinal.h"
#include "text.h"
#include "tn/en/ordinal.h"

#include <utility>

namespace veve::itn::en::ordinal {
namespace {

constexpr std::pair<std::string_view, int64_t> ONES_ROWS[] = {
    {"zeroth", 0},       {"first", 1},         {"second", 2},       {"third", 3},          {"fourth", 4},
    {"fifth", 5},        {"sixth", 6},         {"seventh", 7},      {"eighth", 8},         {"ninth", 9},
    {"tenth", 10},       {"eleventh", 11},     {"twelfth", 12},     {"thirteenth", 13},    {"fourteenth", 14},
    {"fifteenth", 15},   {"sixteenth", 16},    {"seventeenth", 17}, {"eighteenth", 18},    {"nineteenth", 19},
};
constexpr std::pair<std::string_view, int64_t> TENS_ROWS[] = {
    {"twentieth", 20}, {"thirtieth", 30},  {"fortieth", 40},  {"fiftieth", 50},
    {"sixtieth", 60},  {"seventieth", 70}, {"eightieth", 80}, {"ninetieth", 90},
};
constexpr std::pair<std::string_view, int64_t> SCALE_ROWS[] = {
    {"hundredth", 100}, {"thousandth", 1000}, {"millionth", 1000000}, {"billionth", 1000000000},
};

template <class Rows>
Table build(const Rows& rows) {
    // The keys are views of string literals, which last for the whole program, so the table owns
    // no text.
    Table table;
    for (const auto& [word, value] : rows) table.emplace(word, value);
    return table;
}
Table build_ones() { return build(ONES_ROWS); }
Table build_tens() { return build(TENS_ROWS); }
Table build_scales() { return build(SCALE_ROWS); }

// An optional keeps a missing word apart from "zeroth", whose value is 0.
std::optional<int64_t> lookup(const Table& table, std::string_view word) {
    const auto found = table.find(word);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

}  // namespace

// Constant initialisation means that static initialisers elsewhere can't meet these objects before
// they are set up.
constinit const Lazy<Table> ORDINAL_ONES{&build_ones};
constinit const Lazy<Table> ORDINAL_TENS{&build_tens};
constinit const Lazy<Table> ORDINAL_SCALES{&build_scales};

std::optional<std::string> parse(std::string_view text) {
    // Every ordinal word ends in "st", "nd", "rd" or "th": most spans end in none.
    const std::string_view trimmed = text::trim_view(text);
    if (!text::ends_with_ignoring_ascii_case(trimmed, "st") && !text::ends_with_ignoring_ascii_case(trimmed, "nd") &&
        !text::ends_with_ignoring_ascii_case(trimmed, "rd") && !text::ends_with_ignoring_ascii_case(trimmed, "th"))
        return std::nullopt;
    // The ending test above ignores case, but the table keys are lower case.
    const std::vector<std::string> words = text::split_white_space(ascii::lower(text));
    if (words.empty()) return std::nullopt;
    const std::string& last = words.back();
    bool scale = false;
    std::optional<int64_t> v = lookup(*ORDINAL_ONES, last);
    if (!v) v = lookup(*ORDINAL_TENS, last);
    if (!v) {
        v = lookup(*ORDINAL_SCALES, last);
        scale = v.has_value();
    }
    if (!v) return std::nullopt;

    // The sum can pass 64 bits though both parts fit: 9223372036854775800 plus 9 is beyond the
    // largest int64_t.
    int128 n = *v;
    if (words.size() > 1) {
        const std::string before = text::join_words(words, 0, words.size() - 1);
        const std::optional<int64_t> p = cardinal::to_int64(cardinal::words_to_number(before));
        if (!p) return std::nullopt;
        if (scale) {
            // "five hundred thousandth" has 500 before the scale and gives 500 * 1000, "500000th".
            const std::optional<int128> product = checked_mul(int128{*p}, int128{*v});
            if (!product) return std::nullopt;
            n = *product;
        } else {
            // The number before must end in zeros where the ordinal goes. "twenty first" passes
            // with 20 % 10 = 0 and gives 21; "twenty eleventh" declines, as 20 % 100 is 20.
            const int64_t m = *v < 10 ? 10 : 100;
            if (*p % m != 0) return std::nullopt;
            n = int128{*p} + *v;
        }
    }
    // The reader gives no negative values, so the number is never below zero.
    const std::optional<int64_t> value = cardinal::to_int64(n);
    // The check must precede the cast below, which would turn a negative value into a huge
    // unsigned one.
    if (!value || *value < 0) return std::nullopt;
    return std::to_string(*value) + std::string(tn::en::ordinal::expected_suffix(static_cast<uint64_t>(*value)));
}

}  // namespace veve::itn::en::ordinal
