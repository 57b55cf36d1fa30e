/*
 * Turns written amounts into spoken German by giving the shared readers in money_reading this
 * language's currencies, scale words and callbacks. An amount beside a sign goes through parse,
 * one with a code or another mark through read_marked; both hand over parse_amount, which splits
 * the digits into units and hundredths and leaves the wording to format_currency. Marks for the
 * hundredth itself, such as "ct", need read_hundredths instead. A number that does not parse or
 * has no words gives nullopt, which the callers pass on. The tables are constants, so no call
 * changes shared state.
 */
#include "tn/de/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/de/decimal.h"
#include "tn/de/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::de::money {
namespace {

// The fields are the unit's name for one, its name for other counts and its gender, then the same
// three for the hundredth. The genders choose between "ein" and "eine" in format_currency and
// read_hundredths.
constexpr Currency DOLLAR{"dollar", "dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency EURO{"euro", "euro", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency POUND{"pfund", "pfund", Gender::neuter, "penny", "pence", Gender::masculine};
constexpr Currency YEN{"yen", "yen", Gender::masculine, "sen", "sen", Gender::masculine};

using LeadingSign = money_reading::LeadingSign<Currency>;

// The entries point at the constants above, so those must keep static storage and be defined
// before this table.
constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

// Each plural stands before its own singular, which is a prefix of it ("millionen" before
// "million"), so a search from the front that compares beginnings meets the longer word first.
constexpr std::array<std::string_view, 9> SCALE_WORDS{"billiarden", "billiarde", "billionen", "billion", "milliarden",
                                                      "milliarde", "millionen", "million",   "tausend"};

// Declines what does not fit an int64_t as well as magnitudes from 10^15 on. Without the second
// check, number_to_words would read such an amount digit by digit instead of as a number.
std::optional<int64_t> spellable_value(std::string_view digits) {
    const std::optional<int64_t> value = ascii::parse_int64(digits);
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    return value;
}

// The hundredths behind the separator: one digit is tens, two characters read as a number (a
// sign and a digit included), further characters are ignored.
std::optional<int64_t> hundredths_of(std::string_view part) {
    // Blanks go first because the length decides the value: "5 " is one digit and means 50, not 5.
    const std::string_view text = text::trim_view(part);
    // Nothing behind the separator counts as no hundredths, so "5," reads like "5".
    if (text.empty()) return 0;
    if (text.size() == 1) {
        if (!ascii::is_digit(text[0])) return std::nullopt;
        return (text[0] - '0') * 10;
    }
    // "05" gives 5 and "505" gives 50: the rest is cut off, not rounded. Text that is no number
    // gives nullopt, and parse_amount then declines the whole amount.
    return ascii::parse_signed_int64(text.substr(0, 2));
}

// One of the scales that are nouns is "eine" ("eine milliarde euro"); one thousand is "ein".
std::string_view one_before_scale(std::string_view scale) { return scale == "tausend" ? "ein" : "eine"; }

// The number callbacks are the ones plain amounts use, so "5" sounds the same with a scale word
// and without. The has_words test exists because number_to_words does not fail on a value that is
// too large; it falls back to single digits.
constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " komma ",
    .before_name = " ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .one = one_before_scale,
};

// The currencies written with a code, or with a sign the amounts above do not read there, and
// their hundredths.
constexpr Currency SWISS_FRANC{"franken", "franken", Gender::masculine, "rappen", "rappen", Gender::masculine};
constexpr Currency YUAN{"yuan", "yuan", Gender::masculine, "fen", "fen", Gender::masculine};
constexpr Currency RUPEE{"rupie", "rupien", Gender::feminine, "paisa", "paise", Gender::masculine};
// The adjective changes with the count, so both forms are written out: "ein kanadischer dollar",
// but "zwei kanadische dollar".
constexpr Currency CANADIAN_DOLLAR{"kanadischer dollar", "kanadische dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency AUSTRALIAN_DOLLAR{"australischer dollar", "australische dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency NEW_ZEALAND_DOLLAR{"neuseeland dollar", "neuseeland dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency HONG_KONG_DOLLAR{"hongkong dollar", "hongkong dollar", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency SINGAPORE_DOLLAR{"singapur dollar", "singapur dollar", Gender::masculine, "cent", "cent", Gender::masculine};
// Unit and hundredth may differ in gender: one of each here is "eine schwedische krone und ein
// oere". Names are spelled in plain ASCII like the number words, hence "oe" for the umlaut.
constexpr Currency SWEDISH_KRONA{"schwedische krone", "schwedische kronen", Gender::feminine, "oere", "oere", Gender::neuter};
constexpr Currency NORWEGIAN_KRONE{"norwegische krone", "norwegische kronen", Gender::feminine, "oere", "oere", Gender::neuter};
constexpr Currency DANISH_KRONE{"daenische krone", "daenische kronen", Gender::feminine, "oere", "oere", Gender::neuter};
constexpr Currency ZLOTY{"zloty", "zloty", Gender::masculine, "groszy", "groszy", Gender::masculine};
constexpr Currency CZECH_KORUNA{"tschechische krone", "tschechische kronen", Gender::feminine, "heller", "heller", Gender::masculine};
constexpr Currency FORINT{"forint", "forint", Gender::masculine, "filler", "filler", Gender::masculine};
// The reverse case, a masculine unit with a feminine hundredth: "ein rubel und eine kopeke".
constexpr Currency RUBLE{"rubel", "rubel", Gender::masculine, "kopeke", "kopeken", Gender::feminine};
constexpr Currency HRYVNIA{"hrywnja", "hrywnja", Gender::feminine, "kopeke", "kopeken", Gender::feminine};
constexpr Currency TURKISH_LIRA{"tuerkische lira", "tuerkische lira", Gender::feminine, "kurus", "kurus", Gender::masculine};
constexpr Currency SHEKEL{"schekel", "schekel", Gender::masculine, "agora", "agorot", Gender::feminine};
constexpr Currency BRAZILIAN_REAL{"brasilianischer real", "brasilianische real", Gender::masculine, "centavo", "centavos", Gender::masculine};
constexpr Currency MEXICAN_PESO{"mexikanischer peso", "mexikanische peso", Gender::masculine, "centavo", "centavos", Gender::masculine};
constexpr Currency PESO{"peso", "peso", Gender::masculine, "centavo", "centavos", Gender::masculine};
constexpr Currency RAND{"rand", "rand", Gender::masculine, "cent", "cent", Gender::masculine};
constexpr Currency WON{"won", "won", Gender::masculine, "jeon", "jeon", Gender::masculine};
constexpr Currency BAHT{"baht", "baht", Gender::masculine, "satang", "satang", Gender::masculine};
constexpr Currency DIRHAM{"dirham", "dirham", Gender::masculine, "fils", "fils", Gender::masculine};
constexpr Currency NAIRA{"naira", "naira", Gender::feminine, "kobo", "kobo", Gender::masculine};

using Marked = money_reading::MarkedCurrency<Currency>;

// Codes that are also words or other abbreviations ("ALL", "TOP", "CUP", "TRY", "ILS") are left
// out: their currencies are read from their signs. "EUR" after its amount and "€" are read above.
constexpr Marked MARKED[] = {
    {"USD", &DOLLAR},                {"EUR", &EURO, true, false},    {"GBP", &POUND},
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
    {"$", &DOLLAR, false},           {"\u00A3", &POUND, false},      {"\u00A5", &YEN, false},
    {"ct", &EURO, false, true, true}, {"Ct", &EURO, false, true, true}, {"\u00A2", &DOLLAR, false, true, true},
};

// A number of hundredths: "fuenfzig cent", "ein cent", "zwei komma fuenf cent".
std::optional<std::string> read_hundredths(std::string_view amount, const Currency& currency) {
    // A fraction of a hundredth cannot go through parse_amount, which would take the digits behind
    // the separator as hundredths of the unit. The decimal reader speaks it instead, and the
    // plural name follows whatever the value.
    if (money_reading::separator_of(amount) != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(amount);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", currency.hundredth_plural});
    }
    // Without a separator, the digits are joined into one whole number before the range check.
    const std::optional<int64_t> value = spellable_value(money_reading::digits_only(amount));
    if (!value) return std::nullopt;
    if (*value == 0) return text::concat({"null ", currency.hundredth_plural});
    // number_to_words gives "eins" for 1, which cannot stand before a name, so one takes the
    // article form of the hundredth's gender: "ein cent", "eine kopeke".
    const std::string words = *value == 1 ? std::string(one_before(currency.hundredth_gender)) : number_to_words(*value);
    return text::concat({words, " ", *value == 1 ? currency.hundredth_singular : currency.hundredth_plural});
}

}  // namespace

// Looks in the same table as read_marked, so a mark names the same currency whether its number was
// written in digits or in words.
std::optional<std::string> marked_name(std::string_view mark, bool one) {
    return money_reading::marked_name<Currency>(MARKED, mark, one);
}

// Both callbacks take the amount and its currency, but read it on different scales: for "50",
// parse_amount gives "fuenfzig euro" and read_hundredths "fuenfzig cent".
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    return money_reading::read_marked<Currency>(MARKED, mark, amount, mark_first, SCALES, parse_amount, read_hundredths);
}

// Does no range check of its own: parse_amount has already declined units without words, while a
// direct caller passing 10^15 would get single digits.
std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    const std::string_view hundredth = hundredths == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    const std::string cents =
        hundredths == 1 ? std::string(one_before(currency.hundredth_gender)) : number_to_words(hundredths);
    // Without units only the hundredths are spoken, so 0 and 50 give "fuenfzig cent". Zero of both
    // still needs a name and becomes "null euro".
    if (units == 0) {
        if (hundredths == 0) return text::concat({"null ", currency.plural});
        return text::concat({cents, " ", hundredth});
    }
    const std::string words = units == 1 ? std::string(one_before(currency.gender)) : number_to_words(units);
    const std::string_view name = units == 1 ? currency.singular : currency.plural;
    // Hundredths of zero are dropped along with the "und": 5 and 0 give "fuenf euro".
    if (hundredths == 0) return text::concat({words, " ", name});
    return text::concat({words, " ", name, " und ", cents, " ", hundredth});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    // For "1.200,50" the comma is the separator; the full stop stays in the units part, where
    // digits_only drops it. That leaves 1200 and 50, read as "eintausend zweihundert euro und
    // fuenfzig cent".
    const size_t split = money_reading::separator_of(amount);
    if (split == std::string_view::npos) {
        const std::string digits = money_reading::digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = spellable_value(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = money_reading::digits_only(amount.substr(0, split));
    // An amount may begin with its separator: ",50" has no unit digits and counts as zero units,
    // which format_currency leaves unspoken.
    const std::optional<int64_t> units = units_digits.empty() ? 0 : spellable_value(units_digits);
    const std::optional<int64_t> hundredths = hundredths_of(amount.substr(split + 1));
    if (!units || !hundredths) return std::nullopt;
    return format_currency(*units, *hundredths, currency);
}

// The euro is passed on its own besides its entry among the leading signs, since it is the
// currency read here with its mark behind the amount too ("1,50 €").
std::optional<std::string> parse(std::string_view span) {
    return money_reading::parse<Currency>(text::trim_view(span), EURO, LEADING_SIGNS, SCALES, parse_amount);
}

}  // namespace veve::tn::de::money
