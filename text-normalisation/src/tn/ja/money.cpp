/*
 * Reads an amount with its currency into romaji. parse() takes a 円 at the end or else a sign at
 * the start, while read_marked is given the mark apart from the amount and looks it up in MARKED.
 * Plain amounts from both go through parse_amount, which splits off the hundredths, and
 * format_currency, which words them. after_sign sends amounts that end in "oku" or "man" to
 * scaled_amount instead, where the fraction is spelled by digits and not read as a sub-unit. These
 * paths let through just digits, blanks, commas and full stops as an amount, and decline the rest
 * with nullopt.
 */
#include "tn/ja/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/money_reading.h"
#include "tn/ja/decimal.h"
#include "tn/ja/mod.h"
#include "tn/ja/written.h"

#include <array>
#include <utility>

namespace veve::tn::ja::money {
namespace {

constexpr std::string_view YEN_SUFFIX = "\u5186";  // 円

// A minus sign is not among these, so a negative amount such as "$-5" declines.
bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

// Empty text passes, so emptiness has to be tested apart: after_sign and read_marked do it
// themselves, and parse() leaves it to parse_amount.
bool is_amount(std::string_view text) {
    for (const char c : text) {
        if (!is_amount_character(c)) return false;
    }
    return true;
}

// Dropping the blanks joins digits grouped by them: "1 000" becomes "1000".
std::string digits_of(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (ascii::is_digit(c)) digits += c;
    }
    return digits;
}

// Without the commas that group digits in threes before any full stop.
std::string ungrouped(std::string_view number) {
    return is_comma_grouped(before_full_stop(number)) ? ascii::without(number, ',') : std::string(number);
}

// Expects a number that has been through ungrouped(); in "1,000" as written, the grouping comma
// would be taken for the decimal sign.
size_t decimal_separator(std::string_view number) {
    const size_t stop = number.find('.');
    return stop != std::string_view::npos ? stop : number.find(',');
}

// Reads the number before a scale word, the fraction ahead of the scale: "1.5" with "oku" and
// DOLLAR is "ichi ten go oku doru". The fraction counts parts of the scale, so it cannot go
// through parse_amount, which would make it 50 "sento".
std::optional<std::string> scaled_amount(std::string_view written, std::string_view scale, const Currency& currency) {
    const std::string number = ungrouped(written);
    const size_t separator = decimal_separator(number);
    if (separator == std::string::npos) {
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(number));
        if (!value) return std::nullopt;
        // Only the number before the scale is held to the 10^16 limit; the scale is added as a
        // word and never multiplied in.
        const std::optional<std::string> words = spellable_words(*value);
        if (!words) return std::nullopt;
        return text::concat({*words, " ", scale, " ", currency.name});
    }
    const std::string_view integer = std::string_view(number).substr(0, separator);
    const std::optional<int64_t> value = ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    const std::optional<std::string> words = spellable_words(*value);
    if (!words) return std::nullopt;
    const std::string fraction = spell_digits(std::string_view(number).substr(separator + 1));
    return text::concat({*words, " ten ", fraction, " ", scale, " ", currency.name});
}

// The amount after its currency's sign or code, with a scale at its end ("5man") or none.
std::optional<std::string> after_sign(std::string_view rest, const Currency& currency) {
    if (rest.empty()) return std::nullopt;
    // Both scale words are three bytes long, so a shorter rest cannot end in one.
    if (rest.size() >= 3) {
        for (const std::string_view scale : std::array<std::string_view, 2>{"oku", "man"}) {
            if (!rest.ends_with(scale)) continue;
            const std::string_view number = text::trim_view(rest.substr(0, rest.size() - scale.size()));
            // A scale with no amount before it, as in "man" alone, goes on to the is_amount test
            // below, which declines its letters.
            if (!number.empty() && is_amount(number)) return scaled_amount(number, scale, currency);
        }
    }
    if (!is_amount(rest)) return std::nullopt;
    return parse_amount(rest, currency);
}

// The currencies written with a code, or with a sign the amounts above do not read there, and
// their hundredths.
constexpr Currency SWISS_FRANC{"suisu furan", "santiimu"};
constexpr Currency YUAN{"jinmingen", "fen"};
constexpr Currency RUPEE{"rupii", "paisa"};
constexpr Currency CANADIAN_DOLLAR{"kanada doru", "sento"};
constexpr Currency AUSTRALIAN_DOLLAR{"oosutoraria doru", "sento"};
constexpr Currency NEW_ZEALAND_DOLLAR{"nyuujiirando doru", "sento"};
constexpr Currency HONG_KONG_DOLLAR{"honkon doru", "sento"};
constexpr Currency SINGAPORE_DOLLAR{"shingapooru doru", "sento"};
constexpr Currency SWEDISH_KRONA{"suweeden kuroona", "oore"};
constexpr Currency NORWEGIAN_KRONE{"noruwee kuroone", "oore"};
constexpr Currency DANISH_KRONE{"denmaaku kuroone", "oore"};
constexpr Currency ZLOTY{"zuroti", "grosh"};
constexpr Currency CZECH_KORUNA{"cheko koruna", "hareeru"};
constexpr Currency FORINT{"forinto", "fireeru"};
constexpr Currency RUBLE{"ruuburu", "kopeika"};
constexpr Currency HRYVNIA{"furivunya", "kopiika"};
constexpr Currency TURKISH_LIRA{"toruko rira", "kurushu"};
constexpr Currency SHEKEL{"shekeru", "agora"};
constexpr Currency BRAZILIAN_REAL{"rearu", "sentaabo"};
constexpr Currency MEXICAN_PESO{"mekishiko peso", "sentaabo"};
constexpr Currency PESO{"peso", "sentaabo"};
constexpr Currency RAND{"rando", "sento"};
// The empty sub-unit makes format_currency leave out any hundredths, as it does for YEN.
constexpr Currency WON{"won", ""};
constexpr Currency BAHT{"baatsu", "satan"};
constexpr Currency DIRHAM{"dirahamu", "firusu"};
constexpr Currency NAIRA{"naira", "kobo"};

using Marked = money_reading::MarkedCurrency<Currency>;

// Codes that are also words or other abbreviations ("ALL", "TOP", "CUP", "TRY", "ILS") are left
// out: their currencies are read from their signs.
constexpr Marked MARKED[] = {
    {"USD", &DOLLAR},                {"EUR", &EURO},                 {"GBP", &POUND},
    {"CHF", &SWISS_FRANC},           {"JPY", &YEN},                  {"CNY", &YUAN},
    {"RMB", &YUAN},                  {"INR", &RUPEE},                {"CAD", &CANADIAN_DOLLAR},
    {"AUD", &AUSTRALIAN_DOLLAR},     {"NZD", &NEW_ZEALAND_DOLLAR},   {"HKD", &HONG_KONG_DOLLAR},
    {"SGD", &SINGAPORE_DOLLAR},      {"SEK", &SWEDISH_KRONA},        {"NOK", &NORWEGIAN_KRONE},
    {"DKK", &DANISH_KRONE},          {"PLN", &ZLOTY},                {"CZK", &CZECH_KORUNA},
    {"HUF", &FORINT},                {"RUB", &RUBLE},                {"UAH", &HRYVNIA},
    {"BRL", &BRAZILIAN_REAL},        {"MXN", &MEXICAN_PESO},         {"ZAR", &RAND},
    {"KRW", &WON},                   {"THB", &BAHT},                 {"AED", &DIRHAM},
    {"C$", &CANADIAN_DOLLAR},        {"A$", &AUSTRALIAN_DOLLAR},     {"NZ$", &NEW_ZEALAND_DOLLAR},
    {"HK$", &HONG_KONG_DOLLAR},      {"S$", &SINGAPORE_DOLLAR},      {"R$", &BRAZILIAN_REAL},
    {"US$", &DOLLAR},
    {"\u20B9", &RUPEE},              {"\u20BD", &RUBLE},             {"\u20BA", &TURKISH_LIRA},
    {"\u20B4", &HRYVNIA},            {"\u20AA", &SHEKEL},            {"\u20B1", &PESO},
    {"\u20A6", &NAIRA},              {"\u20A9", &WON},
    // The signs the amounts above begin with, written after the amount.
    {"$", &DOLLAR, false},           {"\u20AC", &EURO, false},       {"\u00A3", &POUND, false},
    {"\u00A5", &YEN, false},         {"\u00A2", &DOLLAR, false, true, true},
};

}  // namespace

// With DOLLAR, 5 and 50 give "go doru go juu sento", 0 and 50 give "go juu sento", and 0 and 0
// give "zero doru".
std::string format_currency(int64_t value, int64_t sub_unit_value, const Currency& currency) {
    // The empty sub-unit is tested first, so a currency without one is spoken as its whole units
    // whatever the hundredths are.
    if (currency.sub_unit.empty() || sub_unit_value == 0) {
        if (value == 0) return text::concat({"zero ", currency.name});
        return text::concat({number_to_words(value), " ", currency.name});
    }
    const std::string sub_unit = number_to_words(sub_unit_value);
    // A whole part of zero is left unsaid when hundredths follow.
    if (value == 0) return text::concat({sub_unit, " ", currency.sub_unit});
    return text::concat({number_to_words(value), " ", currency.name, " ", sub_unit, " ", currency.sub_unit});
}

// Traced for "1,234.5" with DOLLAR: ungrouped to "1234.5", split into 1234 and "5", and the single
// digit makes 50 hundredths, so "sen ni hyaku san juu yon doru go juu sento".
std::optional<std::string> parse_amount(std::string_view written, const Currency& currency) {
    if (written.empty()) return std::nullopt;
    const std::string amount = ungrouped(written);
    const size_t separator = decimal_separator(amount);
    if (separator == std::string::npos) {
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(amount));
        // Beyond this limit number_to_words would spell out single digits, so the amount declines
        // instead.
        if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string integer_digits = digits_of(std::string_view(amount).substr(0, separator));
    // Nothing before the separator counts as 0, so "$.50" is "go juu sento".
    const std::optional<int64_t> value = integer_digits.empty() ? 0 : ascii::parse_int64(integer_digits);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    // A separator with nothing after it leaves the sub-unit at 0: "$5." is "go doru".
    const std::string_view fraction = text::trim_view(std::string_view(amount).substr(separator + 1));
    int64_t sub_unit = 0;
    if (fraction.size() == 1) {
        if (!ascii::is_digit(fraction[0])) return std::nullopt;
        // One digit stands for tenths: "5.5" has 50 hundredths, not 5.
        sub_unit = (fraction[0] - '0') * 10;
    } else if (fraction.size() >= 2) {
        if (!ascii::is_digit(fraction[0]) || !ascii::is_digit(fraction[1])) return std::nullopt;
        // The first two digits make the hundredths and later ones are not read, so "1.239" gives
        // 23 without rounding.
        sub_unit = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    }
    return format_currency(*value, sub_unit, currency);
}

// Expects a span without blanks at its start, which parse() ensures by trimming.
std::optional<std::string> parse_prefix_currency(std::string_view span) {
    static constexpr std::array<std::pair<std::string_view, const Currency*>, 4> SIGNS = {{
        {"\u00A5", &YEN}, {"$", &DOLLAR}, {"\u20AC", &EURO}, {"\u00A3", &POUND},
    }};
    for (const auto& [sign, currency] : SIGNS) {
        // The first sign that matches settles the answer, even when after_sign declines. No sign
        // in the list begins another, so their order does not matter.
        if (span.starts_with(sign)) return after_sign(text::trim_view(span.substr(sign.size())), *currency);
    }
    return std::nullopt;
}

// The side of the mark decides what may be read. After a leading mark, after_sign also takes
// scales, so "₹5man" is "go man rupii"; before a trailing mark only a plain amount passes, and the
// letters of a scale decline.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    const Marked* row = money_reading::marked_currency<Currency>(MARKED, mark, mark_first);
    if (!row) return std::nullopt;
    const std::string_view text = text::trim_view(amount);
    if (mark_first && !row->hundredth) return after_sign(text, *row->currency);
    if (text.empty() || !is_amount(text)) return std::nullopt;
    if (!row->hundredth) return parse_amount(text, *row->currency);
    // A number of hundredths: "gojuu sento", "ni ten go sento".
    if (text.find('.') != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(text);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", row->currency->sub_unit});
    }
    const std::optional<int64_t> value = ascii::parse_int64(digits_of(ungrouped(text)));
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    // Hundredths are counted as they stand and not carried into the main unit: 150 with "¢" is
    // "hyaku go juu sento".
    return text::concat({*value == 0 ? std::string("zero") : number_to_words(*value), " ", row->currency->sub_unit});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    // 円 takes three bytes in UTF-8, which is the least length tested here.
    if (text.size() >= 3 && text.ends_with(YEN_SUFFIX)) {
        std::string_view amount = text::trim_view(text.substr(0, text.size() - YEN_SUFFIX.size()));
        // The amount may repeat the yen sign; any other character declines, so that no word
        // before the amount is lost in sentence mode.
        if (amount.starts_with("\u00A5")) amount = text::trim_view(amount.substr(2));
        if (is_amount(amount)) {
            if (std::optional<std::string> spoken = parse_amount(amount, YEN)) return spoken;
        }
    }
    // Text that still ends in 円 gets nothing here either, because after_sign finds bytes that
    // is_amount does not allow.
    return parse_prefix_currency(text);
}

}  // namespace veve::tn::ja::money
