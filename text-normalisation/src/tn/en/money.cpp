/*
 * Reads a written amount into English words by two routes that meet in read_after_sign. parse
 * takes a rate unit off the end and lets read_amount find a leading sign in CURRENCIES;
 * read_marked looks a code or sign up in MARKED and checks how the commas group the digits.
 * read_after_sign then sends the amount on by its form: with a scale to read_scaled, with a point
 * to read_with_point, or whole through amount_words. Rows counted in hundredths leave read_marked
 * earlier, for read_hundredths. Text that fits no form gives none, never a partial reading.
 */
#include "tn/en/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/en/mod.h"
#include "tn/en/decimal.h"
#include "tn/en/money_tables.h"
#include "tn/money_reading.h"

#include <algorithm>
#include <array>

namespace veve::tn::en::money {
namespace {

// Tests the characters alone, not their order or number: "1.2.3" and "," pass, and so does empty
// text. Callers that need a number must still check for emptiness and parse the digits.
bool is_amount_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return ascii::is_digit(c) || c == ',' || c == '.'; });
}

std::string_view without_trailing_white_space(std::string_view text) { return text::trim_view(text); }

// The amount with a scale word: always the plural ("one million dollars").
std::optional<std::string> read_scaled(std::string_view head, std::string_view scale, const Currency& currency) {
    // Starts with its own blank because three returns below append it straight to the number
    // words: " million dollars".
    std::string tailWords(1, ' ');
    tailWords += scale;
    tailWords += ' ';
    tailWords += currency.plural;
    if (const size_t point = head.find('.'); point != std::string_view::npos) {
        // Commas stay here, so "1,000.5 million" reads nothing.
        const std::optional<int64_t> whole = ascii::parse_int64(head.substr(0, point));
        if (!whole) return std::nullopt;
        // Digits after the point are said one by one: "1.25 million" is "one point two five
        // million dollars".
        const std::string fraction = spell_digits(head.substr(point + 1));
        // No digit after the point: the amount is read as the whole number, as "$5." is.
        if (fraction.empty()) return number_to_words(*whole) + tailWords;
        return number_to_words(*whole) + " point " + fraction + tailWords;
    }
    // Without a point the commas are dropped first, so "1,500 million" is parsed as 1500.
    const std::optional<int64_t> value = ascii::parse_int64(ascii::without(head, ','));
    if (!value) return std::nullopt;
    return number_to_words(*value) + tailWords;
}

// Splits the amount at its first point into major and minor units, or reads it as a decimal when
// hundredths cannot hold the fraction. Trailing zeros do not count for that choice: "3.200" has
// one significant digit and is read with pence, "3.205" has three and is read with "point".
std::optional<std::string> read_with_point(std::string_view amount, size_t point, const Currency& currency) {
    const std::string whole = ascii::without(amount.substr(0, point), ',');
    const std::string_view fraction = amount.substr(point + 1);
    std::string_view significant = fraction;
    while (!significant.empty() && significant.back() == '0') significant.remove_suffix(1);

    if (significant.size() > 2) {
        // Spelled from the full fraction, so zeros dropped for the size test are still said:
        // "1.2050" gives "two zero five zero".
        const std::string digits = spell_digits(fraction);
        // Nothing stands before the point, so no whole number is said: ".125" is "point one two
        // five dollars".
        if (whole.empty()) return "point " + digits + " " + std::string(currency.plural);
        const std::optional<int64_t> value = ascii::parse_int64(whole);
        if (!value) return std::nullopt;
        return amount_words(*value) + " point " + digits + " " + std::string(currency.plural);
    }

    // Stays 0 when nothing stands before the point, so ".50" is read like "0.50".
    int64_t major = 0;
    if (!whole.empty()) {
        const std::optional<int64_t> value = ascii::parse_int64(whole);
        if (!value) return std::nullopt;
        major = *value;
    }
    int64_t minor = 0;
    if (significant.size() == 1) {
        // The one character left may be a comma or a second point, since is_amount_text lets both
        // through; the subtraction below needs a digit.
        if (!ascii::is_digit(significant.front())) return std::nullopt;
        // A single digit counts tenths, so it is worth ten hundredths: "3.2" and "3.20" both give
        // 20, "twenty pence".
        minor = (significant.front() - '0') * 10;
    } else if (significant.size() == 2) {
        const std::optional<int64_t> value = ascii::parse_int64(significant);
        if (!value) return std::nullopt;
        minor = *value;
    }
    // Both parts are left out below when they are zero, so "0.00" needs words of its own or the
    // result would be empty.
    if (major == 0 && minor == 0) return "zero " + std::string(currency.plural);
    std::string out;
    if (major != 0)
        out = major == 1 ? "one " + std::string(currency.singular)
                         : amount_words(major) + " " + std::string(currency.plural);
    // The blank is added only after a major part: "1.50" is "one dollar fifty cents", "0.50" just
    // "fifty cents".
    if (minor != 0) {
        if (!out.empty()) out += ' ';
        out += minor == 1 ? "one " + std::string(currency.minorSingular)
                          : amount_words(minor) + " " + std::string(currency.minorPlural);
    }
    return out;
}

// The amount after its currency's sign or code: whole, with a point, or with a scale word or
// letter.
std::optional<std::string> read_after_sign(std::string_view amount, const Currency* currency) {
    // The last character is taken further down, which needs at least one.
    if (amount.empty()) return std::nullopt;

    for (const std::string_view scale : SCALE_WORDS) {
        // The scale words match in lower case only, while the letters below match in either case.
        if (!amount.ends_with(scale)) continue;
        const std::string_view head = without_trailing_white_space(amount.substr(0, amount.size() - scale.size()));
        // A head that is empty or holds other characters does not end the search; such text still
        // has letters in it and fails the is_amount_text test after both loops.
        if (!head.empty() && is_amount_text(head)) return read_scaled(head, scale, *currency);
    }
    const char last = ascii::lower(amount.substr(amount.size() - 1)).front();
    for (const ScaleLetter& scale : SCALE_LETTERS) {
        if (scale.letter != last) continue;
        const std::string_view head = without_trailing_white_space(amount.substr(0, amount.size() - 1));
        if (!head.empty() && is_amount_text(head)) return read_scaled(head, scale.word, *currency);
    }
    // From here on the amount has no scale, so a character other than a digit, comma or point
    // means it is not an amount.
    if (!is_amount_text(amount)) return std::nullopt;
    if (const size_t point = amount.find('.'); point != std::string_view::npos)
        return read_with_point(amount, point, *currency);
    const std::optional<int64_t> value = ascii::parse_int64(ascii::without(amount, ','));
    if (!value) return std::nullopt;
    // Only exactly 1 takes the singular; 0 is "zero dollars".
    return amount_words(*value) + " " + std::string(*value == 1 ? currency->singular : currency->plural);
}

// The first sign the text begins with decides: its result is returned even when it is none, and
// later rows are not tried. Blanks between sign and amount are trimmed, so "$ 5" reads like "$5".
std::optional<std::string> read_amount(std::string_view text) {
    for (const Currency& candidate : CURRENCIES) {
        if (text.starts_with(candidate.sign)) return read_after_sign(text::trim_view(text.substr(candidate.sign.size())), &candidate);
    }
    return std::nullopt;
}

// The currencies written with a code, or with a sign the amounts above do not begin with, and
// their hundredths.
constexpr Currency CODED_DOLLAR{"", "dollar", "dollars", "cent", "cents"};
constexpr Currency CODED_EURO{"", "euro", "euros", "cent", "cents"};
constexpr Currency CODED_POUND{"", "pound", "pounds", "penny", "pence"};
// A name that does not change in the plural stands in both places, because the readers choose
// between the two by the count alone: "one yen", "five yen".
constexpr Currency CODED_YEN{"", "yen", "yen", "sen", "sen"};
constexpr Currency CODED_WON{"", "won", "won", "jeon", "jeon"};
constexpr Currency SWISS_FRANC{"", "swiss franc", "swiss francs", "centime", "centimes"};
constexpr Currency YUAN{"", "yuan", "yuan", "fen", "fen"};
constexpr Currency RUPEE{"", "rupee", "rupees", "paisa", "paise"};
constexpr Currency CANADIAN_DOLLAR{"", "canadian dollar", "canadian dollars", "cent", "cents"};
constexpr Currency AUSTRALIAN_DOLLAR{"", "australian dollar", "australian dollars", "cent", "cents"};
constexpr Currency NEW_ZEALAND_DOLLAR{"", "new zealand dollar", "new zealand dollars", "cent", "cents"};
constexpr Currency HONG_KONG_DOLLAR{"", "hong kong dollar", "hong kong dollars", "cent", "cents"};
constexpr Currency SINGAPORE_DOLLAR{"", "singapore dollar", "singapore dollars", "cent", "cents"};
constexpr Currency SWEDISH_KRONA{"", "swedish krona", "swedish kronor", "ore", "ore"};
constexpr Currency NORWEGIAN_KRONE{"", "norwegian krone", "norwegian kroner", "ore", "ore"};
constexpr Currency DANISH_KRONE{"", "danish krone", "danish kroner", "ore", "ore"};
constexpr Currency ZLOTY{"", "zloty", "zlotys", "grosz", "groszy"};
constexpr Currency CZECH_KORUNA{"", "czech koruna", "czech korunas", "haler", "halers"};
constexpr Currency FORINT{"", "forint", "forints", "filler", "fillers"};
constexpr Currency RUBLE{"", "ruble", "rubles", "kopek", "kopeks"};
constexpr Currency HRYVNIA{"", "hryvnia", "hryvnias", "kopiyka", "kopiykas"};
constexpr Currency TURKISH_LIRA{"", "turkish lira", "turkish liras", "kurus", "kurus"};
constexpr Currency SHEKEL{"", "shekel", "shekels", "agora", "agorot"};
constexpr Currency BRAZILIAN_REAL{"", "brazilian real", "brazilian reais", "centavo", "centavos"};
constexpr Currency MEXICAN_PESO{"", "mexican peso", "mexican pesos", "centavo", "centavos"};
constexpr Currency PESO{"", "peso", "pesos", "centavo", "centavos"};
constexpr Currency RAND{"", "rand", "rand", "cent", "cents"};
constexpr Currency BAHT{"", "baht", "baht", "satang", "satang"};
constexpr Currency DIRHAM{"", "dirham", "dirhams", "fils", "fils"};
constexpr Currency NAIRA{"", "naira", "naira", "kobo", "kobo"};

using Marked = money_reading::MarkedCurrency<Currency>;

// Codes that are also words or other abbreviations ("ALL", "TOP", "CUP", "TRY", "ILS") are left
// out: their currencies are read from their signs.
constexpr Marked MARKED[] = {
    {"USD", &CODED_DOLLAR},          {"EUR", &CODED_EURO},           {"GBP", &CODED_POUND},
    {"CHF", &SWISS_FRANC},           {"JPY", &CODED_YEN},            {"CNY", &YUAN},
    {"RMB", &YUAN},                  {"INR", &RUPEE},                {"CAD", &CANADIAN_DOLLAR},
    {"AUD", &AUSTRALIAN_DOLLAR},     {"NZD", &NEW_ZEALAND_DOLLAR},   {"HKD", &HONG_KONG_DOLLAR},
    {"SGD", &SINGAPORE_DOLLAR},      {"SEK", &SWEDISH_KRONA},        {"NOK", &NORWEGIAN_KRONE},
    {"DKK", &DANISH_KRONE},          {"PLN", &ZLOTY},                {"CZK", &CZECH_KORUNA},
    {"HUF", &FORINT},                {"RUB", &RUBLE},                {"UAH", &HRYVNIA},
    {"BRL", &BRAZILIAN_REAL},        {"MXN", &MEXICAN_PESO},         {"ZAR", &RAND},
    {"KRW", &CODED_WON},             {"THB", &BAHT},                 {"AED", &DIRHAM},
    {"C$", &CANADIAN_DOLLAR},        {"A$", &AUSTRALIAN_DOLLAR},     {"NZ$", &NEW_ZEALAND_DOLLAR},
    {"HK$", &HONG_KONG_DOLLAR},      {"S$", &SINGAPORE_DOLLAR},      {"R$", &BRAZILIAN_REAL},
    {"\u20B9", &RUPEE},              {"\u20BD", &RUBLE},             {"\u20BA", &TURKISH_LIRA},
    {"\u20B4", &HRYVNIA},            {"\u20AA", &SHEKEL},            {"\u20B1", &PESO},
    {"\u20A6", &NAIRA},
    // The signs the amounts above begin with, written after the amount.
    {"$", &CODED_DOLLAR, false},     {"\u20AC", &CODED_EURO, false}, {"\u00A3", &CODED_POUND, false},
    {"\u00A5", &CODED_YEN, false},   {"\u20A9", &CODED_WON, false},
    {"\u00A2", &CODED_DOLLAR, false, true, true},
};

// A number of hundredths: "fifty cents", "one cent", "two point five cents".
std::optional<std::string> read_hundredths(std::string_view amount, const Currency& currency) {
    // A fraction of a hundredth is read as a decimal and takes the plural.
    if (amount.find('.') != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(amount);
        if (!number) return std::nullopt;
        return *number + " " + std::string(currency.minorPlural);
    }
    // Whole counts go through amount_words, so 0 gives "zero cents" and 150 "one hundred and fifty
    // cents".
    const std::optional<int64_t> value = ascii::parse_int64(ascii::without(amount, ','));
    if (!value) return std::nullopt;
    if (*value == 1) return "one " + std::string(currency.minorSingular);
    return amount_words(*value) + " " + std::string(currency.minorPlural);
}

}  // namespace

// Searches the same MARKED table as read_marked, so a row added there serves both.
std::optional<std::string> marked_name(std::string_view mark, bool one) {
    return money_reading::marked_name<Currency>(MARKED, mark, one);
}

// Finds the mark's row, rejects commas that do not group thousands, then reads the amount with
// that row's currency. The place of the mark is part of the lookup, so one mark may be known after
// an amount and unknown before it.
std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    const Marked* row = money_reading::marked_currency<Currency>(MARKED, mark, mark_first);
    if (!row) return std::nullopt;
    const std::string_view text = text::trim_view(amount);
    // Commas group thousands in threes before the point: "1.500,25" and "45,50" are amounts of
    // another language's writing, which English leaves as they are.
    const size_t digits_end = std::min(text.find_first_not_of("0123456789,."), text.size());
    // Only the leading run of digits, commas and points is checked for grouping; a scale word
    // after it, as in "5 million", is left to read_after_sign.
    const std::string_view number = text.substr(0, digits_end);
    const size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    // After the first point neither a comma nor another point may follow, which turns away
    // "1.500,25".
    if (point != std::string_view::npos && number.find_first_of(",.", point + 1) != std::string_view::npos) return std::nullopt;
    // Looks at the commas one by one, in the part before the point only.
    for (size_t comma = whole.find(','); comma != std::string_view::npos; comma = whole.find(',', comma + 1)) {
        const size_t next = whole.find(',', comma + 1);
        // A distance of 4 to the next comma or the end means three digits between. "1,234,567" has
        // commas at 1 and 5 and ends at 9, so it passes; "45,50" has a distance of 3 and fails.
        // The first comma must also follow one to three digits, so ",500" and "1234,567" fail.
        if ((next == std::string_view::npos ? whole.size() : next) - comma != 4 || comma == 0 || (comma > 3 && whole.find(',') == comma))
            return std::nullopt;
    }
    // A hundredth row takes no scale word or letter, so the text must be a bare number.
    if (row->hundredth) return is_amount_text(text) ? read_hundredths(text, *row->currency) : std::nullopt;
    // A scale word after the amount stands only after a mark before it ("USD 5 million").
    if (!mark_first && !is_amount_text(text)) return std::nullopt;
    return read_after_sign(text, row->currency);
}

// Splits off the last three digits, the only place where "and" may stand. 234,567 becomes "two
// hundred thirty four thousand" and "five hundred and sixty seven".
std::string amount_words(int64_t n) {
    // Zero and negative values stop here, which keeps the casts to the unsigned type below to
    // positive numbers.
    if (n < 1) return number_to_words(n);
    if (n < 1000) return number_to_words_and(static_cast<uint128>(n));
    const int64_t r = n % 1000;
    const std::string head = number_to_words(n - r);
    if (r == 0) return head;
    // The remainder has no hundreds to carry the "and", so it is put in here: 1,005 is "one
    // thousand and five".
    if (r < 100) return head + " and " + number_to_words(r);
    return head + " " + number_to_words_and(static_cast<uint128>(r));
}

// Tries the text as a rate first, then as a plain amount. The unit after the first slash must
// equal a RATE_UNITS entry exactly, in lower case.
std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    if (const size_t slash = text.find('/'); slash != std::string_view::npos) {
        const std::string_view unit = text::trim_view(text.substr(slash + 1));
        for (const RateUnit& rate : RATE_UNITS) {
            if (rate.written != unit) continue;
            if (auto amount = read_amount(text::trim_view(text.substr(0, slash))))
                return *amount + " per " + std::string(rate.word);
        }
    }
    // Text with a slash and no known unit also arrives here and gives none, because no amount text
    // may hold a slash.
    return read_amount(text);
}

}  // namespace veve::tn::en::money
