/*
 * Turns written amounts of money into pinyin. parse looks for a sign before the amount or 元 after
 * it, and read_marked takes a mark already cut from its amount and looks it up in MARKED. An
 * amount after its sign or mark goes through sign_form, which takes off a trailing "yi" or "wan";
 * plain amounts reach parse_amount, which splits at the full stop and hands the fraction to
 * with_sub_units or with_cents. The tables are constants and no call leaves state behind; nullopt
 * means the text is not an amount read here.
 */
#include "tn/zh/money.h"

#include "ascii.h"
#include "text.h"
#include "tn/money_reading.h"
#include "tn/zh/decimal.h"
#include "tn/zh/mod.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::tn::zh::money {
namespace {

// The one currency here with names for its tenths and hundredths: 12.34 is "shi er yuan san jiao
// si fen".
constexpr Currency YUAN{"yuan", "jiao", "fen"};
// With the two lower names empty, the fraction is spoken as digits after "dian" and before the
// currency.
constexpr Currency DOLLAR{"meiyuan", "", ""};
constexpr Currency EURO{"ouyuan", "", ""};
constexpr Currency POUND{"yingbang", "", ""};

// Each sign is a UTF-8 string of one to three bytes, so it is matched and cut by its length in
// bytes, not as one char.
constexpr std::array<std::pair<std::string_view, const Currency*>, 4> SIGNS = {{
    {"¥", &YUAN}, {"$", &DOLLAR}, {"€", &EURO}, {"£", &POUND}}};

// Drops all but the digits, so "1,234" and "1 234" both give 1234. Callers check the characters
// first, as "1x2" would otherwise pass for 12.
std::optional<int64_t> digits_value(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (ascii::is_digit(c)) digits += c;
    }
    return ascii::parse_int64(digits);
}

// Tests byte by byte, so a letter, a minus or a byte of a UTF-8 sign fails. An empty text passes:
// callers rule that out beforehand.
bool is_amount_text(std::string_view text) {
    for (const char c : text) {
        if (!ascii::is_digit(c) && c != ' ' && c != ',' && c != '.') return false;
    }
    return true;
}

// The first fraction digit counts tenths and the second hundredths; a missing one is zero. Later
// digits are cut without rounding, so 1.239 yuan is "yi yuan er jiao san fen".
std::optional<std::string> with_sub_units(int64_t whole, std::string_view fraction, const Currency& currency) {
    std::array<int, 2> places = {0, 0};
    for (size_t i = 0; i < 2 && i < fraction.size(); ++i) {
        if (!ascii::is_digit(fraction[i])) return std::nullopt;
        places[i] = fraction[i] - '0';
    }
    std::vector<std::string> items;
    // Places that are zero are left unsaid: 0.5 yuan is "wu jiao" and 1.05 is "yi yuan wu fen".
    // Only when all are zero does the "ling" line below speak.
    if (whole > 0) items.push_back(text::concat({number_to_words(whole), " ", currency.main}));
    if (places[0] != 0) items.push_back(text::concat({number_to_words(places[0]), " ", currency.tenths}));
    if (places[1] != 0) items.push_back(text::concat({number_to_words(places[1]), " ", currency.hundredths}));
    if (items.empty()) return text::concat({"ling ", currency.main});
    return text::join_words(items);
}

// A single fraction digit stands for tens of cents: "3.5" gives 50 and is read "san dian wu ling
// meiyuan" for dollars. From a longer fraction two digits are taken and the rest ignored.
std::optional<std::string> with_cents(int64_t whole, std::string_view fraction, const Currency& currency) {
    int cents = 0;
    if (fraction.size() == 1) {
        if (!ascii::is_digit(fraction[0])) return std::nullopt;
        cents = (fraction[0] - '0') * 10;
    } else if (fraction.size() >= 2) {
        if (!ascii::is_digit(fraction[0]) || !ascii::is_digit(fraction[1])) return std::nullopt;
        cents = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    }
    // An empty fraction ends here as well as zeros, so "3." and "3.00" are both the whole amount
    // alone.
    if (cents == 0) return text::concat({number_to_words(whole), " ", currency.main});
    // Writing both digits keeps a leading zero: 5 cents become "05", and 3.05 is read "san dian
    // ling wu".
    const std::string two = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
    return text::concat({number_to_words(whole), " dian ", spell_digits(two), " ", currency.main});
}

// An amount with a pinyin scale after it ("1.5wan", "5yi").
std::optional<std::string> scaled(std::string_view number, std::string_view scale, const Currency& currency) {
    if (number.find('.') != std::string_view::npos) {
        const std::vector<std::string_view> pieces = ascii::split(number, '.');
        if (pieces.size() != 2) return parse_amount(number, currency);
        // The whole part must be bare digits here, so "1,234.5wan" declines, while "1,234wan" is
        // read by the branch without a stop.
        if (!ascii::is_digits(pieces[0])) return std::nullopt;
        const std::optional<int64_t> whole = ascii::parse_int64(pieces[0]);
        // The fraction is spelled to its end, not cut at two digits as cents are: "1.234wan" in
        // yuan is "yi dian er san si wan yuan".
        const std::string fraction = spell_digits(pieces[1]);
        // A number that ends in its full stop has no fraction to speak.
        if (!whole || fraction.empty()) return std::nullopt;
        return text::concat({number_to_words(*whole), " dian ", fraction, " ", scale, " ", currency.main});
    }
    const std::optional<int64_t> whole = digits_value(number);
    if (!whole) return std::nullopt;
    return text::concat({number_to_words(*whole), " ", scale, " ", currency.main});
}

// For "1.5 wan" the scale is cut off, the space trimmed and "1.5" passed to scaled. The text must
// not be empty, which both callers check.
std::optional<std::string> sign_form(std::string_view rest, const Currency& currency) {
    constexpr std::array<std::string_view, 2> SCALES = {"yi", "wan"};
    for (const std::string_view scale : SCALES) {
        if (!rest.ends_with(scale) || (scale == "yi" && rest.size() <= 1)) continue;
        std::string_view number = rest.substr(0, rest.size() - scale.size());
        number = text::trim_view(number);
        if (!number.empty() && is_amount_text(number)) return scaled(number, scale, currency);
        // What remains before the scale is no amount. The check after the loop then fails on the
        // letters of the scale, so the result is nullopt.
        break;
    }
    if (!is_amount_text(rest)) return std::nullopt;
    return parse_amount(rest, currency);
}

// The currencies written with a code, or with a sign the amounts above do not read there.
constexpr Currency JAPANESE_YEN{"riyuan", "", ""};
// A name may be more than one word; it is spoken as it stands after the number, so "300 CHF" is
// "san bai ruishi falang".
constexpr Currency SWISS_FRANC{"ruishi falang", "", ""};
constexpr Currency RUPEE{"lubi", "", ""};
constexpr Currency CANADIAN_DOLLAR{"jiayuan", "", ""};
constexpr Currency AUSTRALIAN_DOLLAR{"aoyuan", "", ""};
constexpr Currency NEW_ZEALAND_DOLLAR{"xinxilan yuan", "", ""};
constexpr Currency HONG_KONG_DOLLAR{"gangyuan", "", ""};
constexpr Currency SINGAPORE_DOLLAR{"xinjiapo yuan", "", ""};
constexpr Currency SWEDISH_KRONA{"ruidian kelang", "", ""};
constexpr Currency NORWEGIAN_KRONE{"nuowei kelang", "", ""};
constexpr Currency DANISH_KRONE{"danmai kelang", "", ""};
constexpr Currency ZLOTY{"ziluoti", "", ""};
constexpr Currency CZECH_KORUNA{"jieke kelang", "", ""};
constexpr Currency FORINT{"fulin", "", ""};
constexpr Currency RUBLE{"lubu", "", ""};
constexpr Currency HRYVNIA{"gelifuna", "", ""};
constexpr Currency TURKISH_LIRA{"tuerqi lila", "", ""};
constexpr Currency SHEKEL{"xiekeer", "", ""};
constexpr Currency BRAZILIAN_REAL{"leiyaer", "", ""};
constexpr Currency MEXICAN_PESO{"moxige bisuo", "", ""};
constexpr Currency PESO{"bisuo", "", ""};
constexpr Currency RAND{"lante", "", ""};
constexpr Currency WON{"hanyuan", "", ""};
constexpr Currency BAHT{"taizhu", "", ""};
constexpr Currency DIRHAM{"dilahamu", "", ""};
constexpr Currency NAIRA{"naila", "", ""};
// The hundredth of a dollar ("50¢"), said as a count of its own.
constexpr Currency CENT{"meifen", "", ""};

using Marked = money_reading::MarkedCurrency<Currency>;

// Codes that are also words or other abbreviations ("ALL", "TOP", "CUP", "TRY", "ILS") are left
// out: their currencies are read from their signs.
constexpr Marked MARKED[] = {
    {"USD", &DOLLAR},                {"EUR", &EURO},                 {"GBP", &POUND},
    {"CHF", &SWISS_FRANC},           {"JPY", &JAPANESE_YEN},         {"CNY", &YUAN},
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
    {"\u00A5", &YUAN, false},        {"\u00A2", &CENT, false, true, true},
};

}  // namespace

std::optional<std::string> read_marked(std::string_view mark, std::string_view amount, bool mark_first) {
    const Marked* row = money_reading::marked_currency<Currency>(MARKED, mark, mark_first);
    if (!row) return std::nullopt;
    const std::string_view text = text::trim_view(amount);
    if (text.empty()) return std::nullopt;
    // Only a mark in front allows a scale, as in "USD5wan"; after the amount, letters before the
    // mark make the check below decline.
    if (mark_first) return sign_form(text, *row->currency);
    if (!is_amount_text(text)) return std::nullopt;
    // parse_amount would take the fraction for hundredths of this unit and read 0.5 as "ling dian
    // wu ling", so a count with a stop goes to the decimal reader instead.
    if (row->hundredth && text.find('.') != std::string_view::npos) {
        const std::optional<std::string> number = decimal::parse(text);
        if (!number) return std::nullopt;
        return text::concat({*number, " ", row->currency->main});
    }
    return parse_amount(text, *row->currency);
}

std::optional<std::string> parse_amount(std::string_view amount, const Currency& currency) {
    const std::vector<std::string_view> pieces = ascii::split(amount, '.');
    if (pieces.size() == 2) {
        std::optional<int64_t> whole = 0;
        // With no digit before the stop the whole part stays 0; digits that do not parse as an
        // int64_t decline the amount.
        if (ascii::contains_digit(pieces[0])) whole = digits_value(pieces[0]);
        if (!whole) return std::nullopt;
        const std::string_view fraction = text::trim_view(pieces[1]);
        if (currency.has_sub_units()) return with_sub_units(*whole, fraction, currency);
        return with_cents(*whole, fraction, currency);
    }
    // Reached with no stop or with more than one. In the second case the stops are dropped like
    // commas: "1.234.567" is 1234567.
    const std::optional<int64_t> whole = digits_value(amount);
    if (!whole) return std::nullopt;
    return text::concat({number_to_words(*whole), " ", currency.main});
}

std::optional<std::string> parse(std::string_view span) {
    const std::string_view text = text::trim_view(span);
    if (text.empty()) return std::nullopt;
    for (const auto& [sign, currency] : SIGNS) {
        if (!text.starts_with(sign)) continue;
        const std::string_view rest = text::trim_view(text.substr(sign.size()));
        if (rest.empty()) break;
        if (std::optional<std::string> spoken = sign_form(rest, *currency)) return spoken;
        // No two signs share a beginning, so no other can match. The 元 form below declines too,
        // since the bytes of the sign are neither digits nor stops.
        break;
    }
    constexpr std::string_view YUAN_MARK = "元";
    if (!text.ends_with(YUAN_MARK)) return std::nullopt;
    const std::string_view amount = text::trim_view(text.substr(0, text.size() - YUAN_MARK.size()));
    if (amount.empty()) return std::nullopt;
    // Stricter than is_amount_text: a comma or space inside the number declines, so "1,000元" is
    // not read here.
    for (const char c : amount) {
        if (!ascii::is_digit(c) && c != '.') return std::nullopt;
    }
    return parse_amount(amount, YUAN);
}

}  // namespace veve::tn::zh::money
