/*
 * Turns amounts written with a currency sign or code into Spanish words. parse and read_marked
 * hand the text to the shared money_reading templates, along with a table of signs or codes, the
 * scale words and parse_amount as a callback. parse_amount splits the amount at its separator into
 * whole units and hundredths, and format_currency joins the two with "con", taking names and
 * gender from the Currency entry. A mark that stands for hundredths alone is read by the
 * two-argument read_hundredths instead. Text that does not fit gives nullopt rather than a partial
 * reading.
 */
#include "tn/es/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/es/decimal.h"
#include "tn/es/mod.h"
#include "tn/money_reading.h"

#include <array>

namespace veve::tn::es::money {
namespace {

// The fields are the name for one unit, its plural, the hundredth for one, its plural, and whether
// the unit's name is feminine. The flag governs the units only: one pound is "una libra", but its
// hundredth is still "un penique".
constexpr Currency DOLLAR{"dolar", "dolares", "centavo", "centavos", false};
constexpr Currency EURO{"euro", "euros", "centimo", "centimos", false};
constexpr Currency POUND{"libra", "libras", "penique", "peniques", true};
// A hundredth with a single form fills both fields, so hundredths_words can choose between them
// without a special case.
constexpr Currency YEN{"yen", "yenes", "sen", "sen", false};

using LeadingSign = money_reading::LeadingSign<Currency>;

// The dollar, pound and yen signs come back in MARKED for use behind the amount; "€" does not, as
// parse covers both of its places.
constexpr std::array<LeadingSign, 4> LEADING_SIGNS{{{"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}, {"¥", &YEN}}};

// A word that begins with another entry stands before it: "billones" before "billon", "mil
// millones" and "millones" before "mil". Keep that order when adding one.
constexpr std::array<std::string_view, 6> SCALE_WORDS{"billones", "billon", "mil millones", "millones", "millon", "mil"};

// The hundredths behind the separator: "5" is fifty, "50" or "999" fifty or ninety-nine, "-5"
// minus five.
std::optional<int64_t> read_hundredths(std::string_view text) {
    // Nothing behind the separator counts as zero hundredths, so a bare trailing separator leaves
    // the whole units alone.
    const std::string_view part = text::trim_view(text);
    if (part.empty()) return 0;
    // A single digit is tenths: in "1,5" the 5 becomes 50.
    if (part.size() == 1) {
        if (!ascii::is_digit(part[0])) return std::nullopt;
        return (part[0] - '0') * 10;
    }
    // Only the first two characters count, so further digits are cut off, not rounded: "999" gives
    // 99.
    const char first = part[0];
    const char second = part[1];
    if (!ascii::is_digit(second)) return std::nullopt;
    if (ascii::is_digit(first)) return (first - '0') * 10 + (second - '0');
    if (first == '+') return second - '0';
    if (first == '-') return -(second - '0');
    return std::nullopt;
}

std::string hundredths_words(int64_t c, const Currency& currency) {
    // The count is shortened whatever the currency's gender, so 21 gives "veintiun centavos".
    return apocope_uno(number_to_words(c)) + " " +
           std::string(c == 1 ? currency.hundredth_singular : currency.hundredth_plural);
}

// One million is "un millon"; one thousand and a thousand million are said by their scale alone.
std::string_view one_before_scale(std::string_view scale) { return scale.starts_with("mil") && !scale.starts_with("mill") ? "" : "un"; }

// A thousand is said right before the name ("quinientos mil euros").
constexpr std::string_view NEXT_TO_NAME[] = {"mil"};

// The count, its scale and the name are joined with " de " ("cinco millones de dolares"), except
// behind the words in next_to_name. has_words has to be asked before words, because
// number_to_words does not fail on a value that is too large but reads out its digits.
constexpr money_reading::ScaleWords SCALES{
    .scales = SCALE_WORDS,
    .separator = " coma ",
    .before_name = " de ",
    .words = number_to_words,
    .digits = spell_digits,
    .has_words = [](int64_t value) { return is_spellable(magnitude(value)); },
    .one = one_before_scale,
    .next_to_name = NEXT_TO_NAME,
};

// The currencies written with a code, or with a sign the amounts above do not read there, and
// their hundredths.
constexpr Currency SWISS_FRANC{"franco suizo", "francos suizos", "centimo", "centimos", false};
constexpr Currency YUAN{"yuan", "yuanes", "fen", "fen", false};
constexpr Currency RUPEE{"rupia", "rupias", "paisa", "paisas", true};
constexpr Currency CANADIAN_DOLLAR{"dolar canadiense", "dolares canadienses", "centavo", "centavos", false};
constexpr Currency AUSTRALIAN_DOLLAR{"dolar australiano", "dolares australianos", "centavo", "centavos", false};
constexpr Currency NEW_ZEALAND_DOLLAR{"dolar neozelandes", "dolares neozelandeses", "centavo", "centavos", false};
constexpr Currency HONG_KONG_DOLLAR{"dolar de hong kong", "dolares de hong kong", "centavo", "centavos", false};
constexpr Currency SINGAPORE_DOLLAR{"dolar de singapur", "dolares de singapur", "centavo", "centavos", false};
// The krona, krone and koruna entries are all "corona" in Spanish and flagged feminine, so one is
// "una corona sueca".
constexpr Currency SWEDISH_KRONA{"corona sueca", "coronas suecas", "ore", "ores", true};
constexpr Currency NORWEGIAN_KRONE{"corona noruega", "coronas noruegas", "ore", "ores", true};
constexpr Currency DANISH_KRONE{"corona danesa", "coronas danesas", "ore", "ores", true};
constexpr Currency ZLOTY{"esloti", "eslotis", "grosz", "groszy", false};
constexpr Currency CZECH_KORUNA{"corona checa", "coronas checas", "haler", "haleru", true};
constexpr Currency FORINT{"forinto", "forintos", "filer", "fileres", false};
constexpr Currency RUBLE{"rublo", "rublos", "kopek", "kopeks", false};
constexpr Currency HRYVNIA{"grivna", "grivnas", "kopiyka", "kopiykas", true};
// The lira and the shekel are reached through their signs only, as their codes are left out of
// MARKED.
constexpr Currency TURKISH_LIRA{"lira turca", "liras turcas", "kurus", "kurus", true};
constexpr Currency SHEKEL{"shekel", "shekels", "agora", "agorot", false};
constexpr Currency BRAZILIAN_REAL{"real brasileno", "reales brasilenos", "centavo", "centavos", false};
constexpr Currency MEXICAN_PESO{"peso mexicano", "pesos mexicanos", "centavo", "centavos", false};
// The plain peso belongs to the peso sign, which does not say whose peso it is; the code "MXN" has
// the Mexican entry above.
constexpr Currency PESO{"peso", "pesos", "centavo", "centavos", false};
constexpr Currency RAND{"rand", "rands", "centavo", "centavos", false};
constexpr Currency WON{"won", "wones", "jeon", "jeon", false};
constexpr Currency BAHT{"bat", "bats", "satang", "satang", false};
constexpr Currency DIRHAM{"dirham", "dirhams", "fils", "fils", false};
constexpr Currency NAIRA{"naira", "nairas", "kobo", "kobos", true};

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
    {"cts", &EURO, false, true, true}, {"\u00A2", &DOLLAR, false, true, true},
};

// A number of hundredths: "cincuenta centimos", "un centavo", "dos coma cinco centavos".
std::optional<std::string> read_hundredths(std::string_view amount, const Currency& currency) {
    // A fractional count of hundredths is read as a decimal number, not split into units and
    // hundredths, and takes the plural even when it starts with one: "1,5 cts" is "uno coma cinco
    // centimos".
    if (money_reading::separator_of(amount) != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(amount);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", currency.hundredth_plural});
    }
    const std::optional<int64_t> value = ascii::parse_int64(money_reading::digits_only(amount));
    // Declines a count without words here, since hundredths_words would otherwise get it digit by
    // digit.
    if (!value || !is_spellable(magnitude(*value))) return std::nullopt;
    if (*value == 0) return text::concat({"cero ", currency.hundredth_plural});
    return hundredths_words(*value, currency);
}

}  // namespace

// Looks the mark up in the same table as read_marked, so a currency added to MARKED serves both.
std::optional<std::string> marked_name(std::string_view mark, bool one) {
    return money_reading::marked_name<Currency>(MARKED, mark, one);
}

std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    // read_hundredths is overloaded; the lambda settles on the version that takes a currency and
    // returns words.
    const auto hundredths = [](std::string_view text, const Currency& currency) { return read_hundredths(text, currency); };
    return money_reading::read_marked<Currency>(MARKED, mark, amount, mark_first, SCALES, parse_amount, hundredths);
}

std::optional<std::string> parse(std::string_view span) {
    // The euro is passed on its own besides the leading signs because it is also written behind
    // its amount ("5 €").
    return money_reading::parse<Currency>(text::trim_view(span), EURO, LEADING_SIGNS, SCALES, parse_amount);
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    // Separators alone are no amount: "€." is a sign and the full stop after it.
    if (!ascii::contains_digit(amount)) return std::nullopt;
    // "1,50" splits into units 1 and hundredths 50, which for the dollar gives "un dolar con
    // cincuenta centavos". Without a separator the whole text is units and the hundredths are 0.
    const size_t split = money_reading::separator_of(amount);
    if (split == std::string_view::npos) {
        const std::string digits = money_reading::digits_only(amount);
        if (digits.empty()) return std::nullopt;
        const std::optional<int64_t> value = ascii::parse_int64(digits);
        if (!value) return std::nullopt;
        return format_currency(*value, 0, currency);
    }
    const std::string units_digits = money_reading::digits_only(amount.substr(0, split));
    // No digits before the separator means zero units, so ",50" is read as fifty hundredths.
    const std::optional<int64_t> units = units_digits.empty() ? 0 : ascii::parse_int64(units_digits);
    if (!units) return std::nullopt;
    const std::optional<int64_t> hundredths = read_hundredths(amount.substr(split + 1));
    if (!hundredths) return std::nullopt;
    return format_currency(*units, *hundredths, currency);
}

std::optional<std::string> format_currency(int64_t units, int64_t hundredths, const Currency& currency) {
    // A negative amount has no reading here, and a value too large for words is declined instead
    // of being spelled out by digit.
    if (units < 0 || !is_spellable(magnitude(units))) return std::nullopt;
    if (units == 0) {
        // With zero units only the hundredths are said: 0 and 50 give "cincuenta centavos", while
        // 0 and 0 give "cero dolares".
        if (hundredths != 0) return hundredths_words(hundredths, currency);
        return "cero " + std::string(currency.plural);
    }
    std::string out;
    // number_to_words says "uno" for one, which suits neither gender before a name: a feminine
    // currency needs "una" ("una libra"), a masculine one the shortened "un" ("un euro", "veintiun
    // euros").
    if (units == 1 && currency.feminine) {
        out = "una";
    } else {
        out = number_to_words(units);
        if (!currency.feminine) out = apocope_uno(out);
    }
    out += ' ';
    out += units == 1 ? currency.singular : currency.plural;
    if (hundredths != 0) out += " con " + hundredths_words(hundredths, currency);
    return out;
}

// measure.cpp calls the rule under this name too, so a change to shorten_final_uno reaches
// amounts, measures and fractions alike.
std::string apocope_uno(std::string_view words) { return shorten_final_uno(words); }

}  // namespace veve::tn::es::money
