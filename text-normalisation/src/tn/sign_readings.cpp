#include "tn/sign_readings.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <optional>
#include <vector>

// The work stands in a namespace of its own: the sources of the library are compiled in batches,
// and the first readings' own helpers have names of the same kind.
namespace veve::tn::written_signs {
namespace {

using platform::foundation::Text;

constexpr std::string_view SIGN_MINUS = "\u2212";
constexpr std::string_view SIGN_TIMES = "\u00D7";
constexpr std::string_view SIGN_SECTION = "\u00A7";
constexpr std::string_view SIGN_CURRENCIES[] = {"$", "\u20AC", "\u00A3", "\u00A5", "\u20B9"};

// The last labels a name without "www." or a scheme is read as a web address by: generic and
// country domains written in lower case, leaving out those that are words of their own ("at",
// "in", "it", "us"), which a sentence written without the space after its full stop could end
// in.
constexpr std::string_view SIGN_DOMAIN_ENDINGS[] = {"com", "org", "net", "edu", "gov", "io", "info", "biz",
                                                    "de",  "fr",  "es",  "uk",  "eu",  "ch", "nl",   "jp",
                                                    "cn",  "ru",  "br",  "mx",  "ca",  "au", "dev",  "app"};

// The bytes an address is written with.
bool address_byte(char c) {
    if (ascii::is_alphanumeric(c)) return true;
    return c == '-' || c == '.' || c == '_' || c == '~' || c == ':' || c == '/' || c == '?' || c == '#' || c == '@' ||
           c == '%' || c == '+' || c == '=' || c == '&';
}

bool label_byte(char c) { return ascii::is_alphanumeric(c) || c == '-'; }

// Labels of letters, digits and hyphens between full stops, at least two, none empty, the first
// holding a letter.
bool is_host(std::string_view host) {
    const std::vector<std::string_view> labels = ascii::split(host, '.');
    if (labels.size() < 2) return false;
    for (const std::string_view label : labels)
        if (label.empty() || !std::all_of(label.begin(), label.end(), label_byte)) return false;
    return std::any_of(labels.front().begin(), labels.front().end(), ascii::is_letter);
}

bool starts_lowered(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text::equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Whether the run (of address bytes, trimmed) is an address: a local part and a host around one
// "@", a scheme or "www." before more, or a host ending in a domain of SIGN_DOMAIN_ENDINGS with
// a path after it or none.
bool is_written_address(std::string_view run) {
    if (const size_t at = run.find('@'); at != std::string_view::npos) {
        if (run.find('@', at + 1) != std::string_view::npos || at == 0) return false;
        const std::string_view local = run.substr(0, at);
        const bool local_ok = std::all_of(local.begin(), local.end(), [](char c) {
            return ascii::is_alphanumeric(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
        });
        return local_ok && is_host(run.substr(at + 1));
    }
    for (const std::string_view scheme : {"http://", "https://", "ftp://", "www."})
        if (starts_lowered(run, scheme)) return ascii::is_alphanumeric(run[scheme.size()]);
    const std::string_view host = run.substr(0, run.find('/'));
    if (!is_host(host)) return false;
    const std::string_view ending = host.substr(host.rfind('.') + 1);
    return std::find(std::begin(SIGN_DOMAIN_ENDINGS), std::end(SIGN_DOMAIN_ENDINGS), ending) != std::end(SIGN_DOMAIN_ENDINGS);
}

bool holds_at(std::string_view s, size_t at, std::string_view what) {
    return at <= s.size() && s.substr(at).starts_with(what);
}

bool digit_at(std::string_view s, size_t at) { return at < s.size() && ascii::is_digit(s[at]); }

// Whether a number begins at `at`: a digit, or a money sign right before one.
bool number_at(std::string_view s, size_t at) {
    if (digit_at(s, at)) return true;
    for (const std::string_view sign : SIGN_CURRENCIES)
        if (holds_at(s, at, sign) && digit_at(s, at + sign.size())) return true;
    return false;
}

// Whether the digits after the "+" at `at` are a telephone number's: seven digits or more in
// one run, or a country code that more digits follow after a blank, a hyphen, a slash or a
// bracket ("+1 415-555-0199", "+49 30 1234567", "+33 (0)1 …").
bool telephone_after_plus(std::string_view s, size_t at) {
    size_t end = at + 1;
    while (digit_at(s, end)) ++end;
    if (end - at - 1 >= 7) return true;
    if (end >= s.size()) return false;
    const char next = s[end];
    if ((next == '-' || next == '/' || next == '(' || next == ')') && digit_at(s, end + 1)) return true;
    if (next != ' ') return false;
    size_t after = end;
    while (after < s.size() && s[after] == ' ') ++after;
    return digit_at(s, after) || (after < s.size() && s[after] == '(' && digit_at(s, after + 1));
}

// Whether the word ends in a number: a digit, or a percentage's sign after one ("12%").
bool ends_in_number(std::string_view core) {
    if (core.ends_with('%')) core.remove_suffix(1);
    return !core.empty() && ascii::is_digit(core.back());
}

// Whether the word begins with a number, a money sign or a sign before one ("4", "$4.50", "−3").
bool begins_with_number(std::string_view core) {
    if (number_at(core, 0)) return true;
    for (const std::string_view sign : {std::string_view("-"), std::string_view("+"), SIGN_MINUS})
        if (core.starts_with(sign) && number_at(core, sign.size())) return true;
    return false;
}

using first_readings::Reader;
using first_readings::Readings;
using first_readings::SignWords;
using first_readings::Word;
using first_readings::Words;

void addresses_of(Readings& readings, Reader electronic, bool unspaced) {
    if (!electronic) return;
    const std::string_view s = readings.sentence();
    for (const Word& word : readings.words()) {
        const std::string_view text = readings.text(word);
        // Every address holds a full stop, an "@" or a scheme's "://".
        if (text.find('.') == std::string_view::npos && text.find('@') == std::string_view::npos &&
            text.find("://") == std::string_view::npos)
            continue;
        for (size_t at = word.begin; at < word.end;) {
            if (!address_byte(s[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < word.end && address_byte(s[end])) ++end;
            // The marks at its edges belong to the sentence ("(jane@example.com).").
            size_t begin = at, last = end;
            while (begin < last && !ascii::is_alphanumeric(s[begin])) ++begin;
            while (last > begin && !ascii::is_alphanumeric(s[last - 1]) && s[last - 1] != '/') --last;
            const std::string_view run = s.substr(begin, last - begin);
            if (!run.empty() && is_written_address(run)) {
                if (const std::optional<std::string> said = electronic(run))
                    readings.add(begin, last, {Reading::electronic, std::string(run), *said, !unspaced});
            }
            at = end;
        }
    }
}

// One operator of an expression written without spaces ("2+2=4", "1920x1080"): where it
// stands and what it is.
struct Operator {
    size_t begin = 0, end = 0;
    std::string_view sign;
};

constexpr std::string_view SIGN_OPERATORS[] = {"+", "=", "*", "/", "-", "x", "\u00D7", "\u2212", "\u00F7"};

// The operator at `at`, or none.
std::string_view operator_at(std::string_view s, size_t at) {
    for (const std::string_view sign : SIGN_OPERATORS)
        if (holds_at(s, at, sign)) return sign;
    return {};
}

// The operators of [begin, end) when it is an expression and nothing else: numbers (digits,
// with one decimal mark among them) with one operator between each two, every number with
// its digits, and a hyphen or slash only where a "=" makes the whole an equation (else "3-5"
// is a range and "3/4" a fraction).
std::optional<std::vector<Operator>> expression_operators(std::string_view s, size_t begin, size_t end) {
    std::vector<Operator> operators;
    bool equation = false, in_number = false, marked = false;
    for (size_t at = begin; at < end;) {
        if (ascii::is_digit(s[at])) {
            in_number = true;
            ++at;
            continue;
        }
        if ((s[at] == '.' || s[at] == ',') && in_number && !marked && digit_at(s, at + 1)) {
            marked = true;
            ++at;
            continue;
        }
        const std::string_view sign = operator_at(s, at);
        if (sign.empty() || !in_number) return std::nullopt;
        operators.push_back({at, at + sign.size(), sign});
        equation = equation || sign == "=";
        in_number = marked = false;
        at += sign.size();
    }
    if (operators.empty() || !in_number) return std::nullopt;
    for (const Operator& op : operators)
        if ((op.sign == "-" || op.sign == "/") && !equation) return std::nullopt;
    return operators;
}

void signs_of(Readings& readings, const SignWords& words, bool unspaced) {
    const std::string_view s = readings.sentence();
    const std::vector<Word>& all = readings.words();
    const auto add = [&](size_t begin, size_t end, std::string_view said, bool apart) {
        if (!said.empty()) readings.add(begin, end, {Reading::other, std::string(s.substr(begin, end - begin)), std::string(said), apart});
    };
    // An equation: a "=" standing alone makes a hyphen or slash alone between two numbers a
    // minus or a division.
    const bool equation = std::any_of(all.begin(), all.end(), [&](const Word& w) { return readings.core(w) == "="; });
    // Whether the word at `index` is a unit right after a number ("m" of "2 m x 4 m").
    const auto unit_after_number = [&](size_t index) {
        return words.measure && index > 0 && index < all.size() && ends_in_number(readings.core(all[index - 1])) &&
               words.measure(text::concat({readings.core(all[index - 1]), " ", readings.core(all[index])}));
    };
    // Whether the number of the word at `index` is a size: with its unit after it, or glued to it.
    const auto sized = [&](size_t index) {
        if (!words.measure || index >= all.size()) return false;
        const std::string_view core = readings.core(all[index]);
        if (!ascii::is_digits(core)) return words.measure(core).has_value();
        return index + 1 < all.size() && words.measure(text::concat({core, " ", readings.core(all[index + 1])}));
    };
    const auto digit_word = [&](size_t index) {
        return index < all.size() && !readings.core(all[index]).empty() && ascii::is_digit(readings.core(all[index]).back());
    };
    const auto operator_word = [&](std::string_view sign, bool is_equation) -> std::string_view {
        if (sign == "+") return words.plus;
        if (sign == "-" || sign == SIGN_MINUS) return words.minus;
        if (sign == "=") return words.equals;
        if (sign == "*") return words.times;
        if (sign == "/" || sign == "\u00F7") return words.divided;
        return is_equation ? words.times : words.by;  // "x", "×"
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        const bool number_before = i > 0 && !readings.ends_clause(i - 1) && ends_in_number(readings.core(all[i - 1]));
        const bool number_after = i + 1 < all.size() && begins_with_number(readings.core(all[i + 1]));
        // Signs standing alone as words.
        if (core == "@") {
            add(word.core_begin, word.core_end, words.at, false);
            continue;
        }
        if (core == "=" || core == "==") {
            if (i > 0 && i + 1 < all.size() && core == "=") add(word.core_begin, word.core_end, words.equals, false);
            continue;
        }
        if (core == SIGN_SECTION || core == text::concat({SIGN_SECTION, SIGN_SECTION})) {
            add(word.core_begin, word.core_end, core.size() > SIGN_SECTION.size() ? words.sections : words.section, false);
            continue;
        }
        if (core == "+" || core == SIGN_MINUS || core == "*" || core == "\u00F7" || core == "-" || core == "/") {
            if (number_before && number_after && ((core != "-" && core != "/") || equation))
                add(word.core_begin, word.core_end, operator_word(core, equation), false);
            continue;
        }
        if (core == "x" || core == SIGN_TIMES || core == "X") {
            const bool after_size = number_before || unit_after_number(i - (i > 0 ? 1 : 0));
            if (i == 0 || !after_size || i + 1 >= all.size() || readings.ends_clause(i)) continue;
            if (core == "X" && !number_after) continue;
            const bool sizes = number_after && !equation && (unit_after_number(i - 1) || sized(i + 1));
            add(word.core_begin, word.core_end, sizes ? words.by : words.times, false);
            continue;
        }
        // Signs inside a word: over its core, or over the whole word where words touch.
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        const std::string_view span = s.substr(0, to);
        const auto alphanumeric_before = [&](size_t at) { return at > from && ascii::is_alphanumeric(s[at - 1]); };
        // Where a sign before a number may stand: first in the word, after an opening mark, or
        // after a character of writing without spaces.
        const auto opens_number = [&](size_t at) {
            if (at == from) return true;
            const char before = s[at - 1];
            return before == '(' || before == '[' || before == '"' || before == '\'' ||
                   (unspaced && static_cast<unsigned char>(before) >= 0x80);
        };
        for (size_t at = from; at < to;) {
            const char c = s[at];
            if (c == '#' && !alphanumeric_before(at) && (at == from || s[at - 1] != '&') && at + 1 < to) {
                size_t next = at + 1;
                const char32_t first = Text::nextScalar(span, next);
                if (!Text::isLetter(first)) {
                    ++at;
                    continue;
                }
                // Writing without spaces may close the tag with a second sign ("#话题#"): the two
                // are read with the word between them when it holds no number.
                size_t close = at + 1;
                bool digits = false;
                while (close < to && s[close] != '#') {
                    size_t after = close;
                    const char32_t scalar = Text::nextScalar(span, after);
                    if (!Text::isLetter(scalar) && !(scalar >= U'0' && scalar <= U'9') && scalar != U'_') break;
                    digits = digits || ascii::is_digit(s[close]);
                    close = after;
                }
                if (unspaced && close < to && s[close] == '#' && !digits) {
                    const std::string_view tag = s.substr(at + 1, close - at - 1);
                    readings.add(at, close + 1, {Reading::other, std::string(s.substr(at, close + 1 - at)),
                                                 text::concat({words.hashtag, " ", tag}), false});
                    at = close + 1;
                    continue;
                }
                add(at, at + 1, words.hashtag, !unspaced);
                at = next;
                continue;
            }
            if (c == '@' && !alphanumeric_before(at) && at + 1 < to && (ascii::is_alphanumeric(s[at + 1]) || s[at + 1] == '_')) {
                add(at, at + 1, words.at, !unspaced);
                ++at;
                continue;
            }
            if (holds_at(span, at, SIGN_SECTION)) {
                const bool two = holds_at(span, at + SIGN_SECTION.size(), SIGN_SECTION);
                const size_t end = at + (two ? 2 : 1) * SIGN_SECTION.size();
                add(at, end, two ? words.sections : words.section, !unspaced);
                at = end;
                continue;
            }
            // A sign before a number ("+12 %", "−30 °C"), where no telephone number follows.
            const bool minus_sign = holds_at(span, at, SIGN_MINUS);
            if ((c == '+' || minus_sign) && opens_number(at)) {
                const size_t end = at + (minus_sign ? SIGN_MINUS.size() : 1);
                if (number_at(span, end) && (minus_sign || !telephone_after_plus(s, at)))
                    add(at, end, minus_sign ? words.negative : words.positive, !unspaced);
                at = end;
                continue;
            }
            // "x=5", "a=b": a "=" between two letters or digits ("==" is none).
            if (c == '=' && alphanumeric_before(at) && at + 1 < to && ascii::is_alphanumeric(s[at + 1])) {
                add(at, at + 1, words.equals, !unspaced);
                ++at;
                continue;
            }
            if (!ascii::is_digit(c) || alphanumeric_before(at)) {
                ++at;
                continue;
            }
            // A run of numbers and signs: an expression ("2+2=4", "1920x1080"), or a number
            // and "x" ("3x a day").
            size_t end = at;
            while (end < to && (ascii::is_digit(s[end]) || s[end] == '.' || s[end] == ',' || !operator_at(span, end).empty()))
                end += std::max<size_t>(operator_at(span, end).size(), 1);
            const bool joined = end < to && ascii::is_alphanumeric(s[end]);
            size_t last = end;
            while (last > at && (s[last - 1] == '.' || s[last - 1] == ',')) --last;
            const std::optional<std::vector<Operator>> operators = joined ? std::nullopt : expression_operators(s, at, last);
            // Numbers in groups before or after it are a telephone number's ("+91 98765+43210").
            const bool grouped = !unspaced && (digit_word(i + 1) || (i > 0 && digit_word(i - 1)));
            const auto measured = [&] {
                if (!words.measure || unspaced) return false;
                return words.measure(core).has_value() ||
                       (i + 1 < all.size() && words.measure(text::concat({core, " ", readings.core(all[i + 1])})));
            };
            // In writing without spaces, the expression stands between characters of the writing
            // ("計算は2+3=5です"), never after a mark that joins numbers ("(01)-23+4").
            const auto between_words = [&] {
                const auto apart = [&](size_t byte) { return static_cast<unsigned char>(s[byte]) >= 0x80 || s[byte] == ' '; };
                return (at == from || apart(at - 1)) && (last == to || apart(last));
            };
            if (operators && !grouped && (unspaced ? between_words() : at == from && last == to) && !measured()) {
                const bool is_equation = std::any_of(operators->begin(), operators->end(), [](const Operator& op) { return op.sign == "="; });
                // "0x1F" is a hexadecimal number.
                const bool hexadecimal = operators->front().sign == "x" && operators->front().begin == at + 1 && s[at] == '0';
                if (!hexadecimal)
                    for (const Operator& op : *operators) add(op.begin, op.end, operator_word(op.sign, is_equation), !unspaced);
            } else if (!joined) {
                // "3x", "1.5x": the number's digits, then the sign, then nothing of the word.
                size_t digits = at;
                while (digits < last && (ascii::is_digit(s[digits]) || s[digits] == '.' || s[digits] == ',')) ++digits;
                const std::string_view sign = operator_at(span, digits);
                if ((sign == "x" || sign == SIGN_TIMES) && digits + sign.size() == end && digits > at && ascii::is_digit(s[digits - 1]))
                    add(digits, end, words.times, !unspaced);
            }
            at = operators ? end : at + 1;
        }
    }
}

constexpr std::string_view SIGN_DEGREE = "\u00B0";

void degree_ordinals_of(Readings& readings, const SignWords& words) {
    if (!words.ordinal) return;
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const std::string_view core = readings.core(all[i]);
        if (!core.ends_with(SIGN_DEGREE) || !ascii::is_digits(core.substr(0, core.size() - SIGN_DEGREE.size()))) continue;
        if (readings.ends_clause(i)) continue;
        const std::string next = readings.lowered(i + 1);
        const bool date = next == "de" && i + 2 < all.size() && first_readings::is_one_of(readings.lowered(i + 2), words.months);
        if (!date && !first_readings::is_one_of(next, words.ordinal_nouns)) continue;
        const std::string marked = text::concat({core.substr(0, core.size() - SIGN_DEGREE.size()), "\u00BA"});
        if (const std::optional<std::string> said = words.ordinal(marked))
            readings.add(all[i].core_begin, all[i].core_end, {Reading::ordinal, marked, *said});
    }
}

}  // namespace
}  // namespace veve::tn::written_signs

namespace veve::tn::first_readings {

void read_addresses(Readings& readings, Reader electronic, bool unspaced) {
    written_signs::addresses_of(readings, electronic, unspaced);
}

void read_signs(Readings& readings, const SignWords& words, bool unspaced) {
    written_signs::signs_of(readings, words, unspaced);
}

void read_degree_ordinals(Readings& readings, const SignWords& words) { written_signs::degree_ordinals_of(readings, words); }

}  // namespace veve::tn::first_readings
