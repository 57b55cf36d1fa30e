/*
 * Walks the words of the text looking for an amount followed by a currency name, and writes the
 * two as one piece with the symbol before the digits. money_at finds the pair through a single
 * table of names, then branches on the symbol: paise stand alone, rupees may take a paise amount
 * after them, and other currencies are written directly. paise_at does the reading for both rupees
 * and the exported try_parse_paise, so a change to it shows in both.
 */
#include "itn/hi/money.h"

#include "Lazy.h"
#include "itn/hi/amount.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <vector>

namespace veve::itn::hi::money {
namespace {

using cardinal::Words;

// In the order they are tried at one start; the paise come last.
constexpr std::array<amount::NameRow, 23> CURRENCY_ROWS{{
    {{"\u0905\u0932\u094D\u091C\u0940\u0930\u093F\u092F\u093E\u0908 \u0926\u093F\u0928\u093E\u0930"}, "\u062F\u062C"},
    {{"\u092C\u0947\u0932\u093E\u0930\u0942\u0938\u0940 \u0930\u0942\u092C\u0932"}, "br"},
    {{"\u091A\u0940\u0928\u0940 \u092F\u0941\u0906\u0928"}, "\u5143"},
    {{"\u0906\u0930\u094D\u092E\u0947\u0928\u093F\u092F\u093E\u0908 \u0921\u094D\u0930\u093E\u092E"}, "\u058F"},
    {{"\u0905\u0930\u0942\u092C\u093E\u0928 \u092B\u094D\u0932\u094B\u0930\u093F\u0928"}, "\u0192"},
    {{"\u0924\u094D\u0930\u093F\u0928\u093F\u0926\u093E\u0926 \u0914\u0930 \u091F\u094B\u092C\u0948\u0917\u094B \u0921\u0949\u0932\u0930"}, "tt$"},
    {{"\u0924\u0941\u0930\u094D\u0915\u0940 \u0932\u093F\u0930\u093E"}, "\u20BA"},
    {{"\u092F\u0941\u0917\u093E\u0902\u0921\u093E \u0936\u093F\u0932\u093F\u0902\u0917"}, "ush"},
    {{"\u092F\u0942\u0915\u094D\u0930\u0947\u0928\u0940 \u0917\u094D\u0930\u093F\u0935\u094D\u0928\u093E"}, "\u20B4"},
    {{"\u0935\u0947\u0928\u0947\u091C\u0941\u090F\u0932\u0928 \u092C\u094B\u0932\u093F\u0935\u093E\u0930"}, "bs."},
    {{"\u0938\u093E\u0907\u092A\u094D\u0930\u0938 \u092A\u093E\u0909\u0902\u0921"}, "cyp"},
    {{"\u092C\u0939\u0930\u0940\u0928 \u0926\u093F\u0930\u0939\u092E"}, ".\u062F.\u0628"},
    {{"\u0905\u091C\u0930\u092C\u0948\u091C\u093E\u0928\u0940 \u092E\u0928\u093E\u0924"}, "\u20BC"},
    {{"\u092C\u0941\u0930\u0941\u0902\u0921\u0940 \u092B\u094D\u0930\u0948\u0902\u0915"}, "fbu"},
    {{"\u0915\u0948\u092E\u0928 \u0906\u0907\u0932\u0948\u0902\u0921\u094D\u0938 \u0921\u0949\u0932\u0930"}, "ci$"},
    {{"\u0932\u093F\u0932\u093E\u0902\u0917\u0947\u0928\u0940"}, "l"},
    {{"\u092C\u093F\u091F\u0915\u0949\u0907\u0928"}, "\u20BF"},
    {{"\u0935\u0949\u0928"}, "\u20A9"},
    {{"\u0932\u0940\u0930\u093E"}, "\u20BA"},
    {{"\u092F\u0942\u0930\u094B"}, "\u20AC"},
    {{"\u0921\u0949\u0932\u0930"}, "$"},
    {{"\u0930\u0941\u092A\u092F\u0947", "\u0930\u0941\u092A\u090F", "\u0930\u0941\u092A\u093F\u092F\u093E", "\u0930\u0941\u092A\u0947\u092F\u093E"}, "\u20B9"},
    {{"\u092A\u0948\u0938\u0947", "\u092A\u0948\u0938\u093E"}, "p"},
}};

// constinit holds this object to constant initialisation, so using it does not depend on the order
// in which other files set up their globals.
constinit const Lazy<amount::NameTable> CURRENCIES{[] { return amount::table_of(CURRENCY_ROWS); }};

// These two must stay equal to the symbols in the rows above. money_at picks its branch by
// comparing them, and a rupee row with another symbol would no longer take its paise.
constexpr std::string_view RUPEE = "\u20B9";
constexpr std::string_view PAISE_SYMBOL = "p";
constexpr std::string_view AUR = "\u0914\u0930";
// paise_at compares with these two spellings and not with the table, so a spelling added to the
// last row alone would not be joined to rupees.
constexpr std::string_view PAISE = "\u092A\u0948\u0938\u0947";
constexpr std::string_view PAISA = "\u092A\u0948\u0938\u093E";

// An amount may stand up to nineteen words before its name.
constexpr size_t REACH = 20;

// consumed is a count of words from the start, the paise word included, while Piece::end is a
// position; rupees adds the start to get from one to the other.
struct Paise {
    int64_t value;
    size_t consumed;
};

// Takes the longest run of amount words and accepts it when a paise word comes right after and the
// whole run reads as one number: "पचास पैसे" gives 50 and 2. A start at the end of the words gives
// nothing, which rupees relies on when the currency name was the last word.
std::optional<Paise> paise_at(Words words, size_t start) {
    size_t end = start;
    while (end < words.size() && amount::may_continue(words[end])) ++end;
    if (end == start || end >= words.size() || (words[end] != PAISE && words[end] != PAISA)) return std::nullopt;
    const std::optional<int64_t> value = cardinal::words_to_number(words.subspan(start, end - start));
    if (!value) return std::nullopt;
    return Paise{*value, end - start + 1};
}

// Rupees take the paise after them (directly or after "और") when the rupees are a whole amount
// and the paise fewer than a hundred; otherwise the paise words are left for the later passes.
Piece rupees(Words words, std::string_view written, size_t after) {
    // A point in the written amount means it already has a fraction, as in "३.५", so paise cannot
    // be added behind another point.
    const bool whole = written.find('.') == std::string_view::npos;
    for (const size_t start : {after, after + 1}) {
        // The second start counts only when "और" follows the name. The size test comes first
        // because the name may be the last word.
        if (start == after + 1 && (after >= words.size() || words[after] != AUR)) break;
        const std::optional<Paise> paise = paise_at(words, start);
        if (!paise) continue;
        if (!whole || paise->value >= 100) break;
        std::string text = text::concat({RUPEE, written, "."});
        // Fewer than ten paise need a leading zero: two rupees and five paise are "₹२.०५", while
        // "₹२.५" would read as fifty paise.
        if (paise->value < 10) text += cardinal::to_devanagari_digit(0);
        text += cardinal::to_devanagari(paise->value);
        return Piece{std::move(text), start + paise->consumed};
    }
    return Piece{text::concat({RUPEE, written}), after};
}

// For "दो सौ रुपये" the name is found at 2 and is one word long, so after is 3: the place where
// the search for paise begins and where the walk goes on if there are none.
std::optional<Piece> money_at(Words words, size_t w) {
    const auto found = amount::before_name(words, w, REACH, *CURRENCIES, amount::read);
    if (!found) return std::nullopt;
    const std::string_view symbol = found->name.entry->symbol;
    const size_t after = found->at + found->name.length;
    if (symbol == PAISE_SYMBOL) return Piece{text::concat({PAISE_SYMBOL, found->written}), after};
    if (symbol == RUPEE) return rupees(words, found->written, after);
    return Piece{text::concat({symbol, found->written}), after};
}

}  // namespace

// Unlike rupees, this sets no upper limit and adds no leading zero: five paise come back as "५",
// so a caller that writes them behind a point has to pad them itself.
std::optional<std::pair<std::string, size_t>> try_parse_paise(Words words, size_t start) {
    const std::optional<Paise> paise = paise_at(words, start);
    if (!paise) return std::nullopt;
    return std::pair{cardinal::to_devanagari(paise->value), paise->consumed};
}

std::string process(std::string_view text) {
    return rewrite_words(text, [](Words words, size_t at, std::vector<std::string>&) { return money_at(words, at); });
}

}  // namespace veve::itn::hi::money
