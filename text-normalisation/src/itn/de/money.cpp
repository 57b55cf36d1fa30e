/*
 * Reads a spoken amount by trying one shape after another; the first that answers wins, and an
 * empty result passes the text on to the next shape. Shapes that close with a currency or minor
 * word cut it off, have the cardinal reader take the words in front, and write the symbol before
 * the digits. The currency records tie minor words to their major words, while a flat list serves
 * the shapes that need only the major word's symbol. The helpers' views point into the string that
 * parse owns.
 */
#include "itn/de/money.h"

#include "itn/de/cardinal.h"
#include "itn/de/decimal.h"
#include "itn/de/written.h"
#include "text.h"

#include <array>
#include <vector>

namespace veve::itn::de::money {
namespace {

// Keeps the words for a unit and its hundredth together, so that minor_ending joins two amounts
// only when both words belong to the same currency.
struct Currency {
    std::vector<std::string_view> major;
    std::string_view symbol;
    std::vector<std::string_view> minor;
};

// Dollar and euro share their minor words, so a text ending in "cent" is tried against both
// records and the major word decides.
const std::array<Currency, 3>& currencies() {
    static const std::array<Currency, 3> table{{
        {{"dollar", "dollars"}, "$", {"cent", "cents"}},
        {{"euro", "euros"}, "€", {"cent", "cents"}},
        {{"pfund"}, "£", {"pence", "penny"}},
    }};
    return table;
}

struct MajorWord {
    std::string_view word;
    std::string_view symbol;
};

constexpr std::array<MajorWord, 5> MAJOR_WORDS{
    {{"dollar", "$"}, {"dollars", "$"}, {"euro", "€"}, {"euros", "€"}, {"pfund", "£"}}};

constexpr std::array<std::string_view, 6> MONEY_SCALES{"millionen", "million", "milliarden",
                                                       "milliarde", "billionen", "billion"};

std::optional<int128> read(std::string_view words) { return cardinal::words_to_number(text::trim_view(words)); }

// Major and minor amounts as "S M,mm"; a minor amount of 100 or more is no hundredths.
std::optional<std::string> major_minor(std::string_view symbol, std::string_view major, std::string_view minor) {
    const std::optional<int128> m = read(major);
    const std::optional<int128> c = read(minor);
    // Two places behind the comma hold at most 99. Below ten the zero matters: "zwei euro fünf
    // cent" is "€2,05", not "€2,5".
    if (!m || !c || *c >= 100) return std::nullopt;
    return text::concat({symbol, to_decimal(*m), ",", written::two_digits(*c)});
}

const MajorWord* ending_major(std::string_view t) {
    for (const MajorWord& major : MAJOR_WORDS) {
        if (t.ends_with(major.word)) return &major;
    }
    return nullptr;
}

// "I komma F" as "I,F"; nothing when either side does not read.
std::optional<std::string> comma_amount(std::string_view n) {
    // The caller must have found "komma" in n, since the position is used unchecked; 5 is the
    // word's length in bytes. The fraction is read digit by digit and not padded, so "drei komma
    // fünf" gives "3,5".
    const size_t at = n.find("komma");
    const std::optional<int128> whole = read(n.substr(0, at));
    const std::optional<std::string> digits = parse_decimal_digits(text::trim_view(n.substr(at + 5)));
    if (!whole || !digits) return std::nullopt;
    return text::concat({to_decimal(*whole), ",", *digits});
}

// Cuts the currency word and then the scale word off the end and reads what is left: "zwei komma
// fünf millionen euro" leaves "zwei komma fünf" and becomes "€2,5 millionen". The scale is never
// multiplied in.
std::optional<std::string> scale_amount(std::string_view t) {
    const MajorWord* major = ending_major(t);
    if (!major) return std::nullopt;
    const std::string_view w = text::trim_view(t.substr(0, t.size() - major->word.size()));
    for (const std::string_view scale : MONEY_SCALES) {
        if (!w.ends_with(scale)) continue;
        const std::string_view n = text::trim_view(w.substr(0, w.size() - scale.size()));
        if (n.find("komma") != std::string_view::npos) {
            const std::optional<std::string> amount = comma_amount(n);
            if (!amount) return std::nullopt;
            return text::concat({major->symbol, *amount, " ", scale});
        }
        const std::optional<int128> value = read(n);
        if (!value) return std::nullopt;
        return text::concat({major->symbol, to_decimal(*value), " ", scale});
    }
    return std::nullopt;
}

std::optional<std::string> decimal_amount(std::string_view t) {
    if (t.find("komma") == std::string_view::npos) return std::nullopt;
    const MajorWord* major = ending_major(t);
    if (!major) return std::nullopt;
    const std::string_view front = text::trim_view(t.substr(0, t.size() - major->word.size()));
    if (front.find("komma") == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> amount = comma_amount(front);
    if (!amount) return std::nullopt;
    return text::concat({major->symbol, *amount});
}

// Whether the text ends with one of the record's major words; the text in front of it.
std::optional<std::string_view> before_major(std::string_view b, const Currency& currency) {
    for (const std::string_view major : currency.major) {
        if (b.ends_with(major)) return text::trim_view(b.substr(0, b.size() - major.size()));
    }
    return std::nullopt;
}

// An amount ending in a minor word: after "und" the minor amount, else major and minor words
// around a major word.
std::optional<std::string> minor_ending(std::string_view t) {
    for (const Currency& currency : currencies()) {
        for (const std::string_view minor : currency.minor) {
            if (!t.ends_with(minor)) continue;
            const std::string_view r = text::trim_view(t.substr(0, t.size() - minor.size()));
            // The last "und" splits, so an earlier one stays with the major amount. For "zwei euro
            // und fünfzig cent" b is "zwei euro" and m is 50; the dollar record finds no major
            // word in b and falls through, then the euro record gives "€2,50".
            if (const size_t und = r.rfind(" und "); und != std::string_view::npos) {
                const std::string_view b = text::trim_view(r.substr(0, und));
                const std::optional<int128> m = read(r.substr(und + 5));
                if (!m) return std::nullopt;
                const std::optional<std::string_view> major = before_major(b, currency);
                // Too many for hundredths, so the minor word stays: "zwei euro und zweihundert
                // cent" is "€2 und 200 cent". Without a major word of this record the search goes
                // on.
                if (*m >= 100) {
                    if (!major) continue;
                    const std::optional<int128> units = read(*major);
                    if (!units) return std::nullopt;
                    return text::concat({currency.symbol, to_decimal(*units), " und ", to_decimal(*m), " ", minor});
                }
                if (major) {
                    const std::optional<int128> units = read(*major);
                    if (!units) return std::nullopt;
                    return text::concat({currency.symbol, to_decimal(*units), ",", written::two_digits(*m)});
                }
            }
            // Reached when no "und" stands right behind the major word, as in "zwei euro fünfzig
            // cent". The space in the search keeps "euro" from matching inside "euros", which
            // would leave an "s" before the minor amount.
            for (const std::string_view major : currency.major) {
                const size_t at = r.find(text::concat({major, " "}));
                if (at == std::string_view::npos) continue;
                return major_minor(currency.symbol, r.substr(0, at), r.substr(at + major.size() + 1));
            }
        }
    }
    return std::nullopt;
}

// Takes amounts said without a minor word: "fünf euro zwanzig" is "€5,20". The 2 added to the
// word's length skips the spaces around it.
std::optional<std::string> major_in_middle(std::string_view t) {
    for (const MajorWord& major : MAJOR_WORDS) {
        const size_t at = t.find(text::concat({" ", major.word, " "}));
        if (at == std::string_view::npos) continue;
        return major_minor(major.symbol, t.substr(0, at), t.substr(at + major.word.size() + 2));
    }
    return std::nullopt;
}

struct Ending {
    std::string_view word;
    size_t longer_than;
    std::string_view symbol;
};

}  // namespace

std::optional<std::string> parse_decimal_digits(std::string_view text) {
    std::string digits;
    for (const std::string& word : text::split_white_space(text)) {
        const std::optional<char> digit = decimal::digit_of(word);
        if (!digit) return std::nullopt;
        digits += *digit;
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

// Expects lower-case, trimmed text, because endings are compared as they stand. A currency word
// with nothing in front of it gives no amount.
std::optional<std::string> parse_simple_money(std::string_view text) {
    constexpr std::array<Ending, 5> ENDINGS{
        {{"dollar", 5, "$"}, {"dollars", 6, "$"}, {"euro", 3, "€"}, {"euros", 4, "€"}, {"pfund", 4, "£"}}};
    for (const Ending& ending : ENDINGS) {
        if (text.size() <= ending.longer_than || !text.ends_with(ending.word)) continue;
        const std::string_view front = text::trim_view(text.substr(0, text.size() - ending.word.size()));
        if (front.empty()) continue;
        const std::optional<int128> value = read(front);
        if (!value) return std::nullopt;
        return text::concat({ending.symbol, to_decimal(*value)});
    }
    return std::nullopt;
}

std::optional<std::string> parse_cents_only(std::string_view text) {
    // A lone "cent" names no currency; this table settles it as euro.
    constexpr std::array<MajorWord, 4> ENDINGS{{{"cent", "€"}, {"cents", "€"}, {"pence", "£"}, {"penny", "£"}}};
    if (text.size() < 4) return std::nullopt;
    for (const MajorWord& ending : ENDINGS) {
        if (!text.ends_with(ending.word)) continue;
        const std::string_view front = text::trim_view(text.substr(0, text.size() - ending.word.size()));
        if (front.empty()) continue;
        const std::optional<int128> value = read(front);
        if (!value) return std::nullopt;
        if (*value >= 100) return text::concat({to_decimal(*value), " ", ending.word});
        return text::concat({ending.symbol, "0,", written::two_digits(*value)});
    }
    return std::nullopt;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    // A single word is never taken as money, even if number and currency are run together.
    if (t.find(' ') == std::string::npos) return std::nullopt;
    // The scale shape must come before parse_simple_money, which accepts the same currency endings
    // and would hand "zwei millionen" to the cardinal reader as one number.
    if (auto answer = scale_amount(t)) return answer;
    if (auto answer = decimal_amount(t)) return answer;
    if (auto answer = minor_ending(t)) return answer;
    if (auto answer = major_in_middle(t)) return answer;
    if (auto answer = parse_simple_money(t)) return answer;
    return parse_cents_only(t);
}

}  // namespace veve::itn::de::money
