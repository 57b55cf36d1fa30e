/*
 * Turns written amounts of money into words through two entry points: parse for the signs it
 * knows, read_marked for codes and the remaining signs. Both hand parse_amount to the shared
 * money_reading code, and parse also calls it directly for a rupee mark after the amount.
 * parse_amount splits the text at the full stop into whole units and hundredths, and
 * format_currency words the pair. Amounts with a scale word take their number words from SCALES
 * instead. An amount that cannot be read comes back as nullopt, and the tables are all constant.
 */
#include "tn/hi/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/hi/decimal.h"
#include "tn/hi/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::hi::money {
namespace {

using LeadingSign = money_reading::LeadingSign<Currency>;

// "Rs." before "Rs", so that the full stop after it is no part of the amount.
constexpr std::array<LeadingSign, 7> LEADING_SIGNS{{{"\u20B9", &RUPEE},
                                                    {"Rs.", &RUPEE},
                                                    {"Rs", &RUPEE},
                                                    {"$", &DOLLAR},
                                                    {"\u20AC", &EURO},
                                                    {"\u00A3", &POUND},
                                                    {"\u00A5", &YEN}}};

constexpr std::array<std::string_view, 3> SCALE_WORDS{"crore", "lakh", "hazaar"};

// The pieces of a scaled amount: for "2.5 lakh", words gives "do", the separator follows, digits
// gives "paanch", and before_name sets the space before the name. has_words is true throughout
// because number_to_words has words for every int64_t.
constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " dashmlav ",
    .before_name = " ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t) { return true; },
    .full_stop_only = true,
};

// The minor units after the full stop: none is 0, one digit is tens, two or more characters
// begin with the two digits of the hundredths (the rest is ignored).
std::optional<int64_t> minor_units(std::string_view part) {
    const std::string_view text = text::trim_view(part);
    if (text.empty()) return 0;
    // A lone digit counts tens of hundredths: the "5" of "1.5" is 50, while "05" is 5.
    if (text.size() == 1) {
        if (!ascii::is_digit(text[0])) return std::nullopt;
        return (text[0] - '0') * 10;
    }
    // Only these two characters are tested and used, so further digits are cut off, not rounded:
    // "999" gives 99.
    if (!ascii::is_digit(text[0]) || !ascii::is_digit(text[1])) return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// The currencies written with a code, or with a sign the amounts above do not read there, and
// their hundredths.
constexpr Currency SWISS_FRANC{"swiss frank", "swiss frank", "centime", "centime", false};
// Each entry names the unit for one and for more, then its hundredth for one and for more. A word
// that does not change is written twice, because format_currency picks one of the two by the
// count.
constexpr Currency YUAN{"yuan", "yuan", "fen", "fen", false};
constexpr Currency CANADIAN_DOLLAR{"kanadai dollar", "kanadai dollar", "cent", "cents", false};
constexpr Currency AUSTRALIAN_DOLLAR{"australiai dollar", "australiai dollar", "cent", "cents", false};
constexpr Currency NEW_ZEALAND_DOLLAR{"new zealand dollar", "new zealand dollar", "cent", "cents", false};
constexpr Currency HONG_KONG_DOLLAR{"hong kong dollar", "hong kong dollar", "cent", "cents", false};
constexpr Currency SINGAPORE_DOLLAR{"singapore dollar", "singapore dollar", "cent", "cents", false};
constexpr Currency SWEDISH_KRONA{"swedish krona", "swedish krona", "ore", "ore", false};
constexpr Currency NORWEGIAN_KRONE{"norwegian krone", "norwegian krone", "ore", "ore", false};
constexpr Currency DANISH_KRONE{"danish krone", "danish krone", "ore", "ore", false};
constexpr Currency ZLOTY{"zloty", "zloty", "grosz", "grosz", false};
constexpr Currency CZECH_KORUNA{"czech koruna", "czech koruna", "haler", "haler", false};
constexpr Currency FORINT{"forint", "forint", "filler", "filler", false};
constexpr Currency RUBLE{"rubal", "rubal", "kopek", "kopek", false};
constexpr Currency HRYVNIA{"hryvnia", "hryvnia", "kopiyka", "kopiyka", false};
constexpr Currency TURKISH_LIRA{"turki lira", "turki lira", "kurus", "kurus", false};
constexpr Currency SHEKEL{"shekel", "shekel", "agora", "agora", false};
constexpr Currency BRAZILIAN_REAL{"brazili real", "brazili real", "centavo", "centavo", false};
constexpr Currency MEXICAN_PESO{"mexican peso", "mexican peso", "centavo", "centavo", false};
// The sign "₱" gets this plain name, while the code MXN maps to MEXICAN_PESO, so the two are
// spoken differently.
constexpr Currency PESO{"peso", "peso", "centavo", "centavo", false};
constexpr Currency RAND{"rand", "rand", "cent", "cents", false};
constexpr Currency WON{"won", "won", "jeon", "jeon", false};
constexpr Currency BAHT{"baht", "baht", "satang", "satang", false};
constexpr Currency DIRHAM{"dirham", "dirham", "fils", "fils", false};
constexpr Currency NAIRA{"naira", "naira", "kobo", "kobo", false};

using Marked = money_reading::MarkedCurrency<Currency>;

// Codes that are also words or other abbreviations ("ALL", "TOP", "CUP", "TRY", "ILS") are left
// out: their currencies are read from their signs. "INR" and "EUR" after their amount are read
// above.
constexpr Marked MARKED[] = {
    {"USD", &DOLLAR},                {"EUR", &EURO, true, false},    {"GBP", &POUND},
    {"CHF", &SWISS_FRANC},           {"JPY", &YEN},                  {"CNY", &YUAN},
    {"RMB", &YUAN},                  {"INR", &RUPEE, true, false},   {"CAD", &CANADIAN_DOLLAR},
    {"AUD", &AUSTRALIAN_DOLLAR},     {"NZD", &NEW_ZEALAND_DOLLAR},   {"HKD", &HONG_KONG_DOLLAR},
    {"SGD", &SINGAPORE_DOLLAR},      {"SEK", &SWEDISH_KRONA},        {"NOK", &NORWEGIAN_KRONE},
    {"DKK", &DANISH_KRONE},          {"PLN", &ZLOTY},                {"CZK", &CZECH_KORUNA},
    {"HUF", &FORINT},                {"RUB", &RUBLE},                {"UAH", &HRYVNIA},
    {"BRL", &BRAZILIAN_REAL},        {"MXN", &MEXICAN_PESO},         {"ZAR", &RAND},
    {"KRW", &WON},                   {"THB", &BAHT},                 {"AED", &DIRHAM},
    {"C$", &CANADIAN_DOLLAR},        {"A$", &AUSTRALIAN_DOLLAR},     {"NZ$", &NEW_ZEALAND_DOLLAR},
    {"HK$", &HONG_KONG_DOLLAR},      {"S$", &SINGAPORE_DOLLAR},      {"R$", &BRAZILIAN_REAL},
    {"US$", &DOLLAR},
    {"\u20BD", &RUBLE},              {"\u20BA", &TURKISH_LIRA},      {"\u20B4", &HRYVNIA},
    {"\u20AA", &SHEKEL},             {"\u20B1", &PESO},              {"\u20A6", &NAIRA},
    {"\u20A9", &WON},
    // The signs the amounts above begin with, written after the amount.
    {"$", &DOLLAR, false},           {"\u00A3", &POUND, false},      {"\u00A5", &YEN, false},
    {"\u00A2", &DOLLAR, false, true, true},
};

// A number of hundredths: "pachaas cents", "ek cent", "do dashmlav paanch cents".
std::optional<std::string> read_hundredths(std::string_view amount, const Currency& currency) {
    // An amount with a full stop takes the plural name whatever its value, so "1.5" also ends in
    // "cents".
    if (amount.find('.') != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(amount);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", currency.hundredth_plural});
    }
    // Without a full stop the digits form one whole number, and just the value 1 takes the
    // singular name.
    const std::optional<int64_t> value = ascii::parse_int64(money_reading::digits_only(amount));
    if (!value) return std::nullopt;
    if (*value == 0) return text::concat({"shunya ", currency.hundredth_plural});
    return text::concat({number_to_words(*value), " ", *value == 1 ? currency.hundredth_singular : currency.hundredth_plural});
}

}  // namespace

// Passes on both ways to read the number: parse_amount for whole units with hundredths,
// read_hundredths for an amount counted in hundredths, as "50¢" is.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    return money_reading::read_marked<Currency>(MARKED, mark, amount, mark_first, SCALES, parse_amount, read_hundredths);
}

// A part that is 0 is left out, unless both are. In rupees, (0, 50) is "pachaas paise", (2, 0) "do
// rupaye", (2, 1) "do rupaye aur ek paisa" and (0, 0) "shunya rupaye".
std::string format_currency(int64_t major, int64_t minor, const Currency& currency) {
    const std::string_view minor_name = minor == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    if (major == 0) {
        if (minor == 0) return text::concat({"shunya ", currency.plural});
        return text::concat({number_to_words(minor), " ", minor_name});
    }
    const std::string_view name = major == 1 ? currency.singular : currency.plural;
    if (minor == 0) return text::concat({number_to_words(major), " ", name});
    return text::concat({number_to_words(major), " ", name, " aur ", number_to_words(minor), " ", minor_name});
}

// Without a full stop the whole text is the major amount: "1,200" becomes 1200 with no minor
// units. With one, both sides must be readable or the amount is declined.
std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    if (amount.empty()) return std::nullopt;
    const size_t stop = amount.find('.');
    if (stop == std::string_view::npos) {
        const std::optional<int64_t> major = ascii::parse_int64(money_reading::digits_only(amount));
        if (!major) return std::nullopt;
        return format_currency(*major, 0, currency);
    }
    const std::string digits = money_reading::digits_only(amount.substr(0, stop));
    // Nothing before the full stop counts as 0, so ".50" in rupees is "pachaas paise".
    const std::optional<int64_t> major = digits.empty() ? 0 : ascii::parse_int64(digits);
    const std::optional<int64_t> minor = minor_units(amount.substr(stop + 1));
    if (!major || !minor) return std::nullopt;
    return format_currency(*major, *minor, currency);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    // "₹" takes three bytes in UTF-8, as "INR" does, so cutting three bytes removes either mark.
    // Another mark added here would need the same length or a cut of its own.
    if (text.size() >= 3 && (text.ends_with("\u20B9") || text.ends_with("INR"))) {
        // The amount in front passes the same character test as one after a leading sign, so
        // no word is swallowed with it ("2 lakh ₹" is declined).
        const std::string_view front = text::trim_view(text.substr(0, text.size() - 3));
        if (money_reading::is_amount_text(front)) {
            // No answer here does not end the search: the whole text still goes to the shared
            // reader below.
            if (auto answer = parse_amount(front, RUPEE)) return answer;
        }
    }
    // The euro is handed over on its own as well as in LEADING_SIGNS, since it may also stand
    // after the amount.
    return money_reading::parse<Currency>(text, EURO, LEADING_SIGNS, SCALES, parse_amount);
}

}  // namespace veve::tn::hi::money
