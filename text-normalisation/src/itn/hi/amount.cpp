/*
 * Matches spoken names against a table and reads spoken amounts as Devanagari text for the passes
 * that pair the two. A list that holds DASHMLAV is read as a decimal, any other as an integer, and
 * both give nothing for a list they cannot read whole.
 */
#include "itn/hi/amount.h"

#include "ascii.h"
#include "text.h"

#include <algorithm>

namespace veve::itn::hi::amount {

// Names are split into words once, here, so that matching compares word by word. The entries hold
// views, so the characters behind the rows must outlive the table.
NameTable table_of(std::span<const NameRow> rows) {
    NameTable table;
    table.reserve(rows.size());
    for (const NameRow& row : rows) {
        Named entry{{}, row.symbol};
        for (const std::string_view name : row.names) {
            // Unused slots of a row are empty and would otherwise become names.
            if (!name.empty()) entry.names.push_back(ascii::split(name, ' '));
        }
        table.push_back(std::move(entry));
    }
    return table;
}

std::optional<NameMatch> match_name(cardinal::Words words, size_t at, const NameTable& table) {
    for (const Named& entry : table) {
        for (const std::vector<std::string_view>& name : entry.names) {
            // The length test comes first, since std::equal reads as many words as the name has.
            if (at + name.size() <= words.size() &&
                std::equal(name.begin(), name.end(), words.begin() + static_cast<ptrdiff_t>(at)))
                return NameMatch{&entry, name.size()};
        }
    }
    return std::nullopt;
}

std::optional<std::string> integer(cardinal::Words words) {
    if (words.empty() || !std::all_of(words.begin(), words.end(), cardinal::is_number_like)) return std::nullopt;
    const std::optional<int64_t> value = cardinal::words_to_number(words);
    if (!value) return std::nullopt;
    return cardinal::to_devanagari(*value);
}

std::optional<std::string> decimal(cardinal::Words words) {
    const auto point = std::find(words.begin(), words.end(), DASHMLAV);
    if (point == words.end()) return std::nullopt;
    const size_t at = static_cast<size_t>(point - words.begin());
    const std::optional<std::string> whole = integer(words.first(at));
    if (!whole) return std::nullopt;
    std::string digits;
    // "तीन दशमलव एक चार" gives "३.१४". A second "दशमलव" is no digit word and makes the whole list
    // fail, as does any value of ten or more.
    for (const std::string_view word : words.subspan(at + 1)) {
        const std::optional<int64_t> digit = cardinal::word_to_value(word);
        if (!digit || *digit >= 10) return std::nullopt;
        digits += cardinal::to_devanagari_digit(static_cast<unsigned>(*digit));
    }
    return text::concat({*whole, ".", digits});
}

std::optional<std::string> read(cardinal::Words words) {
    if (std::find(words.begin(), words.end(), DASHMLAV) != words.end()) return decimal(words);
    return integer(words);
}

bool may_continue(std::string_view word) { return word == DASHMLAV || cardinal::is_number_like(word); }

}  // namespace veve::itn::hi::amount
