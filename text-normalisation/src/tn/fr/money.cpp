/*
 * Turns written sums of money into French words, giving no value for text that does not fit. A
 * whole span is tried first as an amount ending in the euro mark, then as one starting with a
 * currency sign; callers that have already separated mark and amount go through the marked table
 * instead. Plain amounts meet in parse_amount, which splits units from hundredths, and
 * format_currency, which picks the names. Amounts with a scale word such as "millions" take a
 * separate path, where decimals are spoken digit by digit. The character check has to come before
 * parsing, because the digit filter silently drops whatever it does not keep.
 */
#include "tn/fr/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/fr/decimal.h"
#include "tn/fr/mod.h"
#include "tn/money_reading.h"
#include "tn/number_blanks.h"

#include <algorithm>
#include <array>

namespace veve::tn::fr::money {
namespace {

// Pairs the UTF-8 bytes of a leading sign with a pointer to a constant currency, which the entry
// does not own.
struct Sign {
    std::string_view mark;
    const Currency* currency;
};

constexpr std::array<Sign, 4> PREFIX_SIGNS{{{"$", &DOLLAR}, {"\u20AC", &EURO}, {"\u00A3", &POUND}, {"\u00A5", &YEN}}};

// No word here is the end of another, so at most one can match a text and their order does not
// matter. The matched word is spoken as written, so singular or plural follows the text.
constexpr std::array<std::string_view, 7> SCALE_WORDS{"billiard", "billion",  "milliards", "milliard",
                                                      "millions", "million",  "mille"};

// Works on single bytes: a minus sign, a letter or any byte of a multi-byte character such as a
// no-break space makes the text no amount.
bool is_amount_character(char c) { return ascii::is_digit(c) || c == ' ' || c == ',' || c == '.'; }

// A blank between digits groups thousands, or the digits after it are another number ("3,14 5 €");
// a comma or full stop before a blank separates two numbers ("12, 15 €").
bool is_amount(std::string_view text) {
    // The character test holds for an empty text too, so after_sign and parse_amount make their
    // own checks for one.
    return std::all_of(text.begin(), text.end(), is_amount_character) &&
           number_blanks::blanks_group_thousands(text, number_blanks::SPACES) &&
           !number_blanks::mark_before_blank(text, number_blanks::SPACES);
}

// The decimal separator of an amount: the later of "," and "." when both stand in it (the other
// groups digits), else the one there is; 0 for none.
char decimal_separator(std::string_view amount) {
    const size_t comma = amount.rfind(',');
    const size_t point = amount.rfind('.');
    if (comma == std::string_view::npos && point == std::string_view::npos) return 0;
    if (comma == std::string_view::npos) return '.';
    if (point == std::string_view::npos) return ',';
    // In "1.234,56" the comma stands later and is the decimal mark; in "1,234.56" it is the full
    // stop.
    return comma > point ? ',' : '.';
}

// Removes grouping marks and blanks alike, so "1 234" and "1.234" both give "1234". The result may
// be empty.
std::string digits_of(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if (ascii::is_digit(c)) kept += c;
    return kept;
}

// Reads the digits after the decimal mark as hundredths. Nothing there counts as 0, a single digit
// is tenths ("5" gives 50), and two digits are taken as they stand ("05" gives 5). From the third
// character on nothing is looked at, so "999" gives 99 without rounding.
std::optional<int64_t> hundredths_of(std::string_view text) {
    if (text.empty()) return 0;
    if (text.size() == 1) return ascii::is_digit(text[0]) ? std::optional<int64_t>((text[0] - '0') * 10) : std::nullopt;
    if (!ascii::is_digit(text[0]) || !ascii::is_digit(text[1])) return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// What joins a scale word to the currency's name: "de", "d'" before a vowel ("milliards
// d'euros"), and nothing after "mille" ("cinq mille euros").
std::string scale_tail(std::string_view scale, const Currency& currency) {
    if (scale == "mille") return text::concat({" ", scale, " ", currency.plural});
    // The emptiness test must come first, as front() on an empty view is undefined.
    const bool vowel = !currency.plural.empty() && std::string_view("aeiouy").find(currency.plural.front()) != std::string_view::npos;
    return text::concat({" ", scale, vowel ? " d'" : " de ", currency.plural});
}

// "{number} {scale} de {plural}" or "{integer} virgule {digits} {scale} de {plural}".
std::optional<std::string> scaled(std::string_view number, std::string_view scale, const Currency& currency) {
    const char separator = decimal_separator(number);
    if (separator == 0) {
        // With no decimal mark the digits form one whole number, so "5" with "millions" and the
        // dollar gives "cinq millions de dollars". If the number cannot be parsed, the whole
        // reading fails.
        const std::optional<int64_t> value = ascii::parse_int64(digits_of(number));
        if (!value) return std::nullopt;
        return text::concat({number_to_words(*value), scale_tail(scale, currency)});
    }
    const size_t at = number.find(separator);
    // Whichever mark is not the decimal one can only group digits, and it is removed before
    // parsing. For "2.500,75" the comma splits, the full stop goes, and the integer part is 2500.
    const char grouping = separator == ',' ? '.' : ',';
    const std::string integer = ascii::without(number.substr(0, at), grouping);
    const std::optional<int64_t> value = ascii::parse_int64(integer);
    if (!value) return std::nullopt;
    // Decimals of a scaled amount are not hundredths of the currency, so they are spelled one by
    // one: "1,25" becomes "un virgule deux cinq" before the scale word.
    return text::concat({number_to_words(*value), " virgule ", spell_digits(number.substr(at + 1)), scale_tail(scale, currency)});
}

// The amount after its currency's sign or code, with a scale word at its end or none.
std::optional<std::string> after_sign(std::string_view rest, const Currency& currency) {
    if (rest.empty()) return std::nullopt;
    for (const std::string_view word : SCALE_WORDS) {
        if (!rest.ends_with(word)) continue;
        const std::string_view number = text::trim_view(rest.substr(0, rest.size() - word.size()));
        // A scale word without a proper amount before it is not read. The loop moves on, and the
        // check after it then refuses the text because of the word's letters.
        if (number.empty() || !is_amount(number)) continue;
        return scaled(number, word, currency);
    }
    if (!is_amount(rest)) return std::nullopt;
    return parse_amount(rest, currency);
}

// Handles text that begins with one of the prefix signs. The sign is cut off by its length in
// bytes, and trimming afterwards lets "$5" and "$ 5" read alike.
std::optional<std::string> prefix_form(std::string_view text) {
    const auto sign = std::find_if(PREFIX_SIGNS.begin(), PREFIX_SIGNS.end(),
                                   [&](const Sign& candidate) { return text.starts_with(candidate.mark); });
    if (sign == PREFIX_SIGNS.end()) return std::nullopt;
    return after_sign(text::trim_view(text.substr(sign->mark.size())), *sign->currency);
}

// The currencies written with a code, or with a sign the amounts above do not read there, and
// their hundredths.
constexpr Currency SWISS_FRANC{"franc suisse", "francs suisses", "centime", "centimes", false};
// Both forms of each name are written out because the code picks one and never adds an ending; an
// invariable name such as "fen" is therefore given twice.
constexpr Currency YUAN{"yuan", "yuans", "fen", "fen", false};
// The closing true marks a feminine name, which makes format_currency say "une roupie" for one
// unit.
constexpr Currency RUPEE{"roupie", "roupies", "paisa", "paisas", true};
constexpr Currency CANADIAN_DOLLAR{"dollar canadien", "dollars canadiens", "cent", "cents", false};
constexpr Currency AUSTRALIAN_DOLLAR{"dollar australien", "dollars australiens", "cent", "cents", false};
// Names may hold accented UTF-8 letters, although the number words joined to them are plain ASCII.
constexpr Currency NEW_ZEALAND_DOLLAR{"dollar néo-zélandais", "dollars néo-zélandais", "cent", "cents", false};
constexpr Currency HONG_KONG_DOLLAR{"dollar de hong kong", "dollars de hong kong", "cent", "cents", false};
constexpr Currency SINGAPORE_DOLLAR{"dollar de singapour", "dollars de singapour", "cent", "cents", false};
constexpr Currency SWEDISH_KRONA{"couronne suédoise", "couronnes suédoises", "ore", "ore", true};
constexpr Currency NORWEGIAN_KRONE{"couronne norvégienne", "couronnes norvégiennes", "ore", "ore", true};
constexpr Currency DANISH_KRONE{"couronne danoise", "couronnes danoises", "ore", "ore", true};
constexpr Currency ZLOTY{"zloty", "zlotys", "grosz", "groszy", false};
constexpr Currency CZECH_KORUNA{"couronne tchèque", "couronnes tchèques", "haler", "halers", true};
constexpr Currency FORINT{"forint", "forints", "fillér", "fillérs", false};
constexpr Currency RUBLE{"rouble", "roubles", "kopeck", "kopecks", false};
constexpr Currency HRYVNIA{"hryvnia", "hryvnias", "kopiyka", "kopiykas", true};
constexpr Currency TURKISH_LIRA{"livre turque", "livres turques", "kurus", "kurus", true};
constexpr Currency SHEKEL{"shekel", "shekels", "agora", "agorot", false};
constexpr Currency BRAZILIAN_REAL{"réal brésilien", "réais brésiliens", "centavo", "centavos", false};
constexpr Currency MEXICAN_PESO{"peso mexicain", "pesos mexicains", "centavo", "centavos", false};
constexpr Currency PESO{"peso", "pesos", "centavo", "centavos", false};
constexpr Currency RAND{"rand", "rands", "cent", "cents", false};
constexpr Currency WON{"won", "wons", "jeon", "jeon", false};
constexpr Currency BAHT{"baht", "bahts", "satang", "satangs", false};
constexpr Currency DIRHAM{"dirham", "dirhams", "fils", "fils", false};
constexpr Currency NAIRA{"naira", "nairas", "kobo", "kobos", false};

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
    // The signs the amounts above begin with, written after the amount ("45,50 $").
    {"$", &DOLLAR, false},           {"\u00A3", &POUND, false},      {"\u00A5", &YEN, false},
    {"cts", &EURO, false, true, true}, {"\u00A2", &DOLLAR, false, true, true},
};

// A number of hundredths: "cinquante centimes", "un cent", "deux virgule cinq cents".
std::optional<std::string> read_hundredths(std::string_view amount, const Currency& currency) {
    // Full stops that group thousands must be ruled out first, or "1.000" would be taken for a
    // decimal instead of one thousand.
    const char separator = number_blanks::full_stops_group_thousands(amount) ? 0 : decimal_separator(amount);
    if (separator != 0) {
        // The hundredth is itself the unit here, so a decimal amount goes whole to the decimal
        // reader instead of being split into units and hundredths.
        const std::optional<std::string> number = decimal::parse(amount);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", currency.hundredth_plural});
    }
    const std::optional<int64_t> value = ascii::parse_int64(digits_of(amount));
    if (!value) return std::nullopt;
    if (*value == 0) return text::concat({"zero ", currency.hundredth_plural});
    return text::concat({number_to_words(*value), " ", *value == 1 ? currency.hundredth_singular : currency.hundredth_plural});
}

}  // namespace

// Leaves out whichever part is zero: 0 and 50 euro hundredths give only "cinquante centimes", 2
// and 0 only "deux euros". With both present they are joined by "et", as in "deux euros et
// cinquante centimes".
std::string format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    const std::string_view hundredth_name = hundredths == 1 ? currency.hundredth_singular : currency.hundredth_plural;
    if (units == 0) {
        // Something must be said when both parts are zero, and the main unit is named, in the
        // plural.
        if (hundredths == 0) return text::concat({"zero ", currency.plural});
        return text::concat({number_to_words(hundredths), " ", hundredth_name});
    }
    // The number words know only "un" for 1, so the currency's gender decides the word here.
    const std::string words = units == 1 ? std::string(currency.feminine ? "une" : "un") : number_to_words(units);
    const std::string_view name = units == 1 ? currency.singular : currency.plural;
    if (hundredths == 0) return text::concat({words, " ", name});
    return text::concat({words, " ", name, " et ", number_to_words(hundredths), " ", hundredth_name});
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    // Full stops that group thousands ("$1.000") are no decimal point.
    const char separator = number_blanks::full_stops_group_thousands(amount) ? 0 : decimal_separator(amount);
    if (separator == 0) {
        // Any grouping marks are dropped with the blanks, so "1.000" is read as 1000 units with no
        // hundredths.
        const std::string digits = digits_of(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = ascii::parse_int64(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    // For "1.234,56" the split falls at the comma: the left side gives 1234 units once its full
    // stop is dropped, the right side 56 hundredths.
    const size_t at = amount.find(separator);
    const std::string digits = digits_of(amount.substr(0, at));
    // An amount may start with its decimal mark: ",50" counts as 0 units and is spoken as
    // hundredths alone.
    const std::optional<int64_t> value = digits.empty() ? std::optional<int64_t>(0) : ascii::parse_int64(digits);
    const std::optional<int64_t> hundredths = hundredths_of(text::trim_view(amount.substr(at + 1)));
    // Both halves must be readable; one that fails discards the whole amount, so no partial sum is
    // spoken.
    if (!value || !hundredths) return std::nullopt;
    return format_currency(*value, *hundredths, currency);
}

// Uses the same table as read_marked, so a row added there serves both the name and the amount.
std::optional<std::string> marked_name(std::string_view mark, bool one) {
    return money_reading::marked_name<Currency>(MARKED, mark, one);
}

// Reads an amount whose mark the caller has already separated, with mark_first telling on which
// side it stood. The side is part of the lookup, because some marks are accepted on one side only.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    const Marked* row = money_reading::marked_currency<Currency>(MARKED, mark, mark_first);
    if (!row) return std::nullopt;
    const std::string_view text = text::trim_view(amount);
    // Only this path accepts a scale word: "USD" before "5 millions" is read, while the same
    // amount before its mark fails the check below.
    if (mark_first && !row->hundredth) return after_sign(text, *row->currency);
    // Must precede parsing, which keeps digits only and would read "-5" as 5.
    if (!is_amount(text)) return std::nullopt;
    // A mark that stands for hundredths, such as "cts", makes the number itself a count of them:
    // 50 gives "cinquante centimes", not fifty euros.
    return row->hundredth ? read_hundredths(text, *row->currency) : parse_amount(text, *row->currency);
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    // Each of the two marks takes three bytes in UTF-8, so a shorter text cannot end with one.
    if (text.size() > 2) {
        for (const std::string_view mark : {std::string_view("\u20AC"), std::string_view("EUR")}) {
            if (!text.ends_with(mark)) continue;
            // The amount before the mark is digits and separators only: "5 millions €" and "-5 €"
            // are no amounts of euros.
            const std::string_view amount = text::trim_view(text.substr(0, text.size() - mark.size()));
            // Leaves the loop but not the method, so a text that fails as a euro amount still gets
            // its try as a prefix form.
            if (!is_amount(amount)) break;
            if (std::optional<std::string> spoken = parse_amount(amount, EURO)) return spoken;
            break;
        }
    }
    return prefix_form(text);
}

}  // namespace veve::tn::fr::money
