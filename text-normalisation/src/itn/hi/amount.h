#pragma once

#include "itn/hi/cardinal.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the Hindi money and measure passes share: spoken amounts before a name, and tables of
// spoken names (of one or more words) with their written symbols, matched word by word. Pure and
// thread-safe.
namespace veve::itn::hi::amount {

constexpr std::string_view DASHMLAV = "\u0926\u0936\u092E\u0932\u0935";

// A row of a name table as written down: up to four names, words separated by one space.
struct NameRow {
    std::array<std::string_view, 4> names;
    std::string_view symbol;
};

struct Named {
    std::vector<std::vector<std::string_view>> names;
    std::string_view symbol;
};

using NameTable = std::vector<Named>;

NameTable table_of(std::span<const NameRow> rows);

// The first entry, in table order, with a name (in its order) that the words from `at` begin
// with, and the number of words of that name.
struct NameMatch {
    const Named* entry;
    size_t length;
};
std::optional<NameMatch> match_name(cardinal::Words words, size_t at, const NameTable& table);

// Number-like words that words_to_number accepts, in Devanagari digits.
std::optional<std::string> integer(cardinal::Words words);

// Number-like words before the first "दशमलव" and digit words after it (possibly none): "{}.{}".
// Nothing when the words hold no "दशमलव".
std::optional<std::string> decimal(cardinal::Words words);

// An integer or a decimal amount.
std::optional<std::string> read(cardinal::Words words);

// Whether a word may stand inside an amount: number-like or "दशमलव".
bool may_continue(std::string_view word);

// The nearest name of the table that follows the words from `w` (at most `reach` - 1 of them)
// where `read` accepts those words as its amount: the name, where it starts, and the amount as
// written.
struct NamedAmount {
    NameMatch name;
    size_t at;
    std::string written;
};
template <class Read>
std::optional<NamedAmount> before_name(cardinal::Words words, size_t w, size_t reach, const NameTable& table,
                                        Read&& read) {
    if (!cardinal::is_number_like(words[w])) return std::nullopt;
    const size_t limit = std::min(words.size(), w + reach);
    for (size_t p = w + 1; p < limit; ++p) {
        if (const std::optional<NameMatch> name = match_name(words, p, table)) {
            if (std::optional<std::string> written = read(words.subspan(w, p - w)))
                return NamedAmount{*name, p, std::move(*written)};
        }
        // No amount reaches past a word that cannot stand in one.
        if (!may_continue(words[p])) break;
    }
    return std::nullopt;
}

}  // namespace veve::itn::hi::amount
