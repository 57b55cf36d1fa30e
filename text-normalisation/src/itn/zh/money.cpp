/*
 * Turns a currency word said after an amount into a symbol before it, with the amount in digits.
 * process runs one sweep per entry of CURRENCIES, each on the output of the one before. A sweep
 * finds the word, walks back over numerals and points to the start of the amount, and has convert
 * write it. Where convert gives nothing, the symbol is still written and the amount keeps its
 * characters.
 */
#include "itn/zh/money.h"

#include "itn/zh/cardinal.h"
#include "itn/zh/numerals.h"

#include <array>
#include <optional>
#include <utility>

namespace veve::itn::zh::money {
namespace {

using Currency = std::pair<std::string_view, std::string_view>;

// The words that end in 元 come before the bare 元.
constexpr std::array<Currency, 7> CURRENCIES = {{
    {"印度卢布", "₹"},
    {"美元", "US$"},
    {"欧元", "€"},
    {"英镑", "£"},
    {"韩元", "₩"},
    {"日元", "JPY¥"},
    {"元", "¥"},
}};

bool is_point(char32_t c) { return c == U'点' || c == U'點'; }

bool is_amount_character(char32_t c) { return numerals::is_numeral(c) || is_point(c); }

// Steps back one character at a time; the result is prefix.size() when no amount stands directly
// before the word.
size_t amount_run_start(std::string_view prefix) {
    size_t start = prefix.size();
    while (start > 0) {
        const size_t before = numerals::scalar_start_before(prefix, start);
        size_t length = 0;
        if (!is_amount_character(numerals::scalar_at(prefix, before, length))) break;
        start = before;
    }
    return start;
}

// Keeps a final 万 as a character and has other numbers written in full: 三万 is 3万, 三万五千 is 35000,
// 三亿五千万 is 350000000.
std::optional<std::string> convert_whole(std::u32string_view run) {
    const size_t wan = run.find_first_of(U"万萬");
    const size_t yi = run.find_first_of(U"亿億");
    const bool ends_in_wan =
        wan != std::u32string_view::npos && (wan + 1 == run.size() || (wan + 2 == run.size() && run.back() == U'零'));
    if (ends_in_wan && (yi == std::u32string_view::npos || yi > wan)) {
        // 万 with nothing before it counts as one 万; format_zh_money would give nothing for the
        // empty text.
        std::string amount = "1";
        if (wan != 0) {
            std::string before;
            for (const char32_t c : run.substr(0, wan)) numerals::append(before, c);
            const std::optional<std::string> digits = cardinal::format_zh_money(before);
            if (!digits) return std::nullopt;
            amount = *digits;
        }
        numerals::append(amount, run[wan]);
        return amount;
    }
    std::string all;
    for (const char32_t c : run) numerals::append(all, c);
    return cardinal::format_zh_money(all);
}

// Splits the large units off the end of the fraction and puts them back after the digits, without
// multiplying: 三点五亿 becomes 3.5亿.
std::optional<std::string> convert_decimal(std::u32string_view run, size_t point) {
    const std::u32string_view integer = run.substr(0, point);
    const std::u32string_view fraction = run.substr(point + 1);
    if (integer.empty() || fraction.empty()) return std::nullopt;
    std::string integer_text;
    for (const char32_t c : integer) {
        // This can be a 點: convert looks for 点 first, so a run with both may have the other one on
        // this side.
        if (!numerals::is_numeral(c)) return std::nullopt;
        numerals::append(integer_text, c);
    }
    const std::optional<std::string> whole = cardinal::format_zh_money(integer_text);
    if (!whole) return std::nullopt;
    size_t suffix = fraction.size();
    while (suffix > 0 && numerals::is_large_unit(fraction[suffix - 1])) --suffix;
    std::string digits;
    for (const char32_t c : fraction.substr(0, suffix)) {
        // Small units and a second point among the fraction digits are passed over.
        if (numerals::is_digit(c)) digits += static_cast<char>('0' + *numerals::value(c));
    }
    // A fraction of units only, as in 三点万, has no digits to write.
    if (digits.empty()) return std::nullopt;
    std::string amount = *whole;
    amount.append(".").append(digits);
    for (const char32_t c : fraction.substr(suffix)) numerals::append(amount, c);
    return amount;
}

std::optional<std::string> convert(std::string_view run_text) {
    const std::u32string run = numerals::decode(run_text);
    size_t point = run.find(U'点');
    if (point == std::u32string::npos) point = run.find(U'點');
    if (point == std::u32string::npos) return convert_whole(run);
    return convert_decimal(run, point);
}

std::string sweep(std::string_view text, const Currency& currency) {
    const auto [word, symbol] = currency;
    std::string out;
    std::string_view rest = text;
    for (size_t at = rest.find(word); at != std::string_view::npos; at = rest.find(word)) {
        const std::string_view prefix = rest.substr(0, at);
        // Done before the branches, so that each continue resumes after the word; prefix still
        // views the text before it.
        rest.remove_prefix(at + word.size());
        // 公元 and 纪元 are eras, not money.
        if (word == "元" && (prefix.ends_with("公") || prefix.ends_with("纪"))) {
            out.append(prefix).append(word);
            continue;
        }
        const size_t run_start = amount_run_start(prefix);
        // 美元 with no amount stays as written, and the later sweep for 元 leaves it too, as 美 is no
        // amount character.
        if (run_start == prefix.size()) {
            out.append(prefix).append(word);
            continue;
        }
        const std::string_view run = prefix.substr(run_start);
        const std::optional<std::string> amount = convert(run);
        out.append(prefix.substr(0, run_start)).append(symbol);
        out.append(amount ? std::string_view(*amount) : run);
    }
    out.append(rest);
    return out;
}

}  // namespace

std::string process(std::string_view text) {
    std::string out(text);
    // sweep builds a new string, so its views into out are done with before the assignment
    // replaces the old text.
    for (const Currency& currency : CURRENCIES) out = sweep(out, currency);
    return out;
}

}  // namespace veve::itn::zh::money
