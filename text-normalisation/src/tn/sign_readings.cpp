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
constexpr std::string_view SIGN_SECTIONS = "\u00A7\u00A7";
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
    // Label by label, without making the list of them.
    const size_t first_end = host.find('.');
    if (first_end == std::string_view::npos) return false;
    for (size_t begin = 0;;) {
        const size_t end = std::min(host.find('.', begin), host.size());
        const std::string_view label = host.substr(begin, end - begin);
        if (label.empty() || !std::all_of(label.begin(), label.end(), label_byte)) return false;
        if (end == host.size()) break;
        begin = end + 1;
    }
    const std::string_view first = host.substr(0, first_end);
    return std::any_of(first.begin(), first.end(), ascii::is_letter);
}

bool starts_lowered(std::string_view text, std::string_view prefix) {
    return text.size() > prefix.size() && text::equals_ignoring_ascii_case(text.substr(0, prefix.size()), prefix);
}

// Whether the run (of address bytes, trimmed) is an address: a local part and a host around one
// "@", a scheme or "www." before more, or a host ending in a domain of SIGN_DOMAIN_ENDINGS with
// a path after it or none.
bool is_written_address(std::string_view run) {
    // A path in a home folder ("~/bin/tool", "~hoshi/docs"), which an address class may read.
    if (run == "~/") return true;
    if (run.size() > 2 && run.front() == '~' && run.find('@') == std::string_view::npos) {
        const size_t slash = run.find('/');
        return slash != std::string_view::npos && slash + 1 < run.size() &&
               std::all_of(run.begin() + 1, run.begin() + static_cast<std::ptrdiff_t>(slash), [](char c) { return ascii::is_alphanumeric(c) || c == '_'; });
    }
    if (const size_t at = run.find('@'); at != std::string_view::npos) {
        if (run.find('@', at + 1) != std::string_view::npos || at == 0) return false;
        const std::string_view local = run.substr(0, at);
        const bool local_ok = std::all_of(local.begin(), local.end(), [](char c) {
            return ascii::is_alphanumeric(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-' || c == '~';
        });
        return local_ok && is_host(run.substr(at + 1));
    }
    for (const std::string_view scheme : {"http://", "https://", "ftp://", "www."})
        if (starts_lowered(run, scheme)) return ascii::is_alphanumeric(run[scheme.size()]);
    const std::string_view host = run.substr(0, run.find('/'));
    // A host has two labels at least: a run without a full stop is told before it is split.
    if (host.find('.') == std::string_view::npos || !is_host(host)) return false;
    const std::string_view ending = host.substr(host.rfind('.') + 1);
    return std::find(std::begin(SIGN_DOMAIN_ENDINGS), std::end(SIGN_DOMAIN_ENDINGS), ending) != std::end(SIGN_DOMAIN_ENDINGS);
}

// Whether the text holds a full stop, an "@", "://" or a tilde, one of which every address or
// path in a home folder holds.
bool holds_address_mark(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' || c == '@' || (c == '~' && at + 1 < text.size())) return true;
        if (c == ':' && text.substr(at + 1).starts_with("//")) return true;
    }
    return false;
}

bool holds_at(std::string_view s, size_t at, std::string_view what) {
    return at <= s.size() && (what.empty() || (at < s.size() && s[at] == what.front())) && s.substr(at).starts_with(what);
}

bool digit_at(std::string_view s, size_t at) { return at < s.size() && ascii::is_digit(s[at]); }

// Whether the word begins with a capital letter and holds letters only ("Windows").
bool is_capitalised_word(std::string_view word) {
    if (word.empty()) return false;
    size_t offset = 0;
    const char32_t first = Text::nextScalar(word, offset);
    if (!Text::isLetter(first) || !Text::isUppercase(word.substr(0, offset))) return false;
    while (offset < word.size())
        if (!Text::isLetter(Text::nextScalar(word, offset))) return false;
    return true;
}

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

// Whether the word is a number as written: digits with marks among them, after a sign or a
// money sign, before a percentage's sign ("4", "4.50", "$4.50", "−3", "12%"; not "dir1").
bool is_number_word(std::string_view core) {
    for (const std::string_view sign : {std::string_view("-"), std::string_view("+"), SIGN_MINUS})
        if (core.starts_with(sign)) {
            core.remove_prefix(sign.size());
            break;
        }
    for (const std::string_view sign : SIGN_CURRENCIES)
        if (core.starts_with(sign)) {
            core.remove_prefix(sign.size());
            break;
        }
    if (core.ends_with('%')) core.remove_suffix(1);
    if (core.empty() || !ascii::is_digit(core.front()) || !ascii::is_digit(core.back())) return false;
    return std::all_of(core.begin(), core.end(), [](char c) { return ascii::is_digit(c) || c == '.' || c == ','; });
}

// The words of the C preprocessor, which "#" begins as code, never as a tag ("#include").
constexpr std::string_view SIGN_DIRECTIVES[] = {"include", "define", "undef", "if", "ifdef", "ifndef", "elif",
                                                "else", "endif", "pragma", "error", "warning", "line"};

bool directive_at(std::string_view s, size_t at) {
    for (const std::string_view directive : SIGN_DIRECTIVES)
        if (holds_at(s, at, directive) && (at + directive.size() >= s.size() || !ascii::is_alphanumeric(s[at + directive.size()])))
            return true;
    return false;
}

// Whether the word begins with a number, a money sign or a sign before one ("4", "$4.50", "−3").
bool begins_with_number(std::string_view core) {
    if (number_at(core, 0)) return true;
    for (const std::string_view sign : {std::string_view("-"), std::string_view("+"), SIGN_MINUS})
        if (core.starts_with(sign) && number_at(core, sign.size())) return true;
    return false;
}

// The names of time zones an offset is written after ("UTC-5", "GMT+1", "CET +0100").
constexpr std::string_view SIGN_ZONES[] = {"UTC", "GMT", "UT", "CET", "CEST", "MEZ", "MESZ", "EET", "EEST", "WET",
                                           "WEST", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT", "AKST",
                                           "AKDT", "HST", "IST", "JST", "KST", "AEST", "AEDT", "ACST", "AWST",
                                           "NZST", "NZDT", "BST", "MSK"};

bool is_zone(std::string_view word) {
    return std::find(std::begin(SIGN_ZONES), std::end(SIGN_ZONES), word) != std::end(SIGN_ZONES);
}

// The sign and digits of an offset ("+5", "-0500", "−3"): a plus, a hyphen or a minus sign, then
// one to four digits and nothing else; the sign's length, or 0 when the text is none.
size_t offset_sign(std::string_view text) {
    size_t sign = 0;
    if (text.starts_with('+') || text.starts_with('-')) sign = 1;
    else if (text.starts_with(SIGN_MINUS)) sign = SIGN_MINUS.size();
    if (sign == 0) return 0;
    const std::string_view digits = text.substr(sign);
    return !digits.empty() && digits.size() <= 4 && ascii::is_digits(digits) ? sign : 0;
}

// Whether the word is a clock time of hours, minutes and maybe seconds ("15:47", "15:47:44").
bool is_clock_time(std::string_view word) {
    const std::vector<std::string_view> parts = ascii::split(word, ':');
    if (parts.size() < 2 || parts.size() > 3 || parts.front().empty() || parts.front().size() > 2) return false;
    return std::all_of(parts.begin(), parts.end(), [&](std::string_view part) {
        return ascii::is_digits(part) && (part.data() == parts.front().data() || part.size() == 2);
    });
}

// Whether the digits are written with a leading zero ("0555", "007"; not "0").
bool leading_zero(std::string_view digits) { return digits.size() >= 2 && digits.front() == '0'; }

using first_readings::Reader;
using first_readings::Readings;
using first_readings::SignWords;
using first_readings::Word;
using first_readings::Words;

void addresses_of(Readings& readings, Reader electronic) {
    // A sentence none of whose words holds an address's mark holds none as a whole either: most
    // sentences are looked through once for them, not word by word.
    if (!electronic || !holds_address_mark(readings.sentence())) return;
    const std::string_view s = readings.sentence();
    for (const Word& word : readings.words()) {
        const std::string_view text = readings.text(word);
        // Every address holds a full stop, an "@", a scheme's "://" or a home folder's tilde.
        if (!holds_address_mark(text)) continue;
        for (size_t at = word.begin; at < word.end;) {
            if (!address_byte(s[at])) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < word.end && address_byte(s[end])) ++end;
            // The marks at its edges belong to the sentence ("(jane@example.com).").
            size_t begin = at, last = end;
            // A tilde before a name or a slash is the address's own ("~hoshi@example.com", "~/bin").
            while (begin < last && !ascii::is_alphanumeric(s[begin]) &&
                   !(s[begin] == '~' && begin + 1 < last && (ascii::is_alphanumeric(s[begin + 1]) || s[begin + 1] == '/')))
                ++begin;
            while (last > begin && !ascii::is_alphanumeric(s[last - 1]) && s[last - 1] != '/') --last;
            const std::string_view run = s.substr(begin, last - begin);
            if (!run.empty() && holds_address_mark(run) && is_written_address(run)) {
                // Apart from a letter it touches ("müller@x.de": the "mü" of the word is no part of
                // it), not from the brackets and marks around it ("<x@y.z>", "“www.x.de”").
                const auto letter = [&](size_t at) {
                    size_t next = at;
                    return Text::isLetter(Text::nextScalar(s, next));
                };
                size_t before = begin;
                while (before > word.begin && (static_cast<unsigned char>(s[before - 1]) & 0xC0) == 0x80) --before;
                const bool touching = (before > word.begin && letter(before - 1)) || (last < word.end && letter(last));
                if (const std::optional<std::string> said = electronic(run))
                    readings.add(begin, last, {Reading::electronic, std::string(run), *said, touching});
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

// The longest first: "**" is a power, never two signs of times.
constexpr std::string_view SIGN_OPERATORS[] = {"**", "+", "=", "*", "/", "-", "x", "\u00D7", "\u2212", "\u00F7"};
constexpr std::string_view SIGN_POWER = "**";

// The operator at `at`, or none.
std::string_view operator_at(std::string_view s, size_t at) {
    // Each begins with one of these bytes, which most bytes of a word are not.
    if (at >= s.size()) return {};
    switch (s[at]) {
    case '+': case '=': case '*': case '/': case '-': case 'x': case '\xC3': case '\xE2':
        break;
    default:
        return {};
    }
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

// Whole numbers joined by hyphens before a "=" whose difference is not the number after it
// ("60-55-65=180": three sizes and their sum): the hyphens join a list and are no minus. Three
// numbers at least before the "=", no other operator, no decimal; a difference that holds
// ("10-2-3=5") is arithmetic.
bool hyphens_join_a_list(std::string_view s, size_t begin, size_t end, const std::vector<Operator>& operators) {
    if (operators.size() < 3 || operators.back().sign != "=") return false;
    for (size_t k = 0; k + 1 < operators.size(); ++k)
        if (operators[k].sign != "-") return false;
    std::vector<int64_t> numbers;
    size_t from = begin;
    for (size_t k = 0; k <= operators.size(); ++k) {
        const size_t to = k < operators.size() ? operators[k].begin : end;
        const std::string_view digits = s.substr(from, to - from);
        if (digits.empty() || digits.size() > 15 || !ascii::is_digits(digits)) return false;
        numbers.push_back(std::stoll(std::string(digits)));
        if (k < operators.size()) from = operators[k].end;
    }
    int64_t difference = numbers.front();
    for (size_t k = 1; k + 1 < numbers.size(); ++k) difference -= numbers[k];
    return difference != numbers.back();
}

// A number written with leading zeros right before or after a sign read as a word ("mode=0555",
// "umask = 002", "+0200", "007 x 3"): a mode's, a code's or an offset's digits, said one by one,
// since a cardinal would drop the zeros that are part of what is written. A number that goes on
// with a letter, a decimal or a time's mark ("0x1F", "01.02.", "09:30"), or in more groups of
// digits after a blank, is another class's.
void zeros_beside(Readings& readings, const std::vector<std::pair<size_t, size_t>>& signs,
                  std::string (*digits)(std::string_view), bool unspaced) {
    if (!digits) return;
    const std::string_view s = readings.sentence();
    const auto goes_on = [&](size_t at, bool forward) {
        if (forward ? at >= s.size() : at == 0) return false;
        const char c = forward ? s[at] : s[at - 1];
        if (ascii::is_alphanumeric(c) || c == '_') return true;
        if (c != '.' && c != ',' && c != ':') return false;
        return forward ? digit_at(s, at + 1) : at >= 2 && ascii::is_digit(s[at - 2]);
    };
    // Or one group of a run of digit groups ("= 0010 0010 0110"), which the classes read whole.
    const auto grouped = [&](size_t begin, size_t end) {
        return (end + 1 < s.size() && s[end] == ' ' && ascii::is_digit(s[end + 1])) ||
               (begin >= 2 && s[begin - 1] == ' ' && ascii::is_digit(s[begin - 2]));
    };
    const auto add_digits = [&](size_t begin, size_t end) {
        const std::string_view run = s.substr(begin, end - begin);
        if (!leading_zero(run) || goes_on(begin, false) || goes_on(end, true) || grouped(begin, end)) return;
        readings.add(begin, end, {Reading::other, std::string(run), digits(run), !unspaced});
    };
    for (const auto& [sign_begin, sign_end] : signs) {
        size_t after = sign_end;
        while (after < s.size() && s[after] == ' ') ++after;
        size_t end = after;
        while (digit_at(s, end)) ++end;
        add_digits(after, end);
        size_t before = sign_begin;
        while (before > 0 && s[before - 1] == ' ') --before;
        size_t begin = before;
        while (begin > 0 && ascii::is_digit(s[begin - 1])) --begin;
        add_digits(begin, before);
    }
}

// Whether a sign signs_of reads may begin at `at` (before `end`): a digit, an ASCII sign, or §,
// ×, ÷ or − (the accented letters, kana and ideographs around them are none).
bool may_begin_sign(std::string_view s, size_t at, size_t end) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    switch (byte(at)) {
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
    case '#': case '@': case '=': case '+': case '-': case '*': case '/':
        return true;
    case 0xC2:  // § U+00A7
        return at + 1 < end && byte(at + 1) == 0xA7;
    case 0xC3:  // × U+00D7, ÷ U+00F7
        return at + 1 < end && (byte(at + 1) == 0x97 || byte(at + 1) == 0xB7);
    case 0xE2:  // − U+2212
        return at + 2 < end && byte(at + 1) == 0x88 && byte(at + 2) == 0x92;
    default:
        return false;
    }
}

// Whether a sign signs_of reads may stand in [begin, end): a mark or sign that begins one other
// than a digit, or digits with an "x" or an "h" among them ("3x", "1920x1080", "47h"). Digits with only letters and marks that begin no sign ("2024", "10:30",
// "12,5", "5km"), the most of the words with digits, hold none.
bool holds_sign_start(std::string_view s, size_t begin, size_t end) {
    bool digit = false, beside = false;
    for (size_t at = begin; at < end; ++at) {
        const char c = s[at];
        if (ascii::is_digit(c)) {
            digit = true;
            continue;
        }
        if (may_begin_sign(s, at, end)) return true;
        beside = beside || c == 'x' || c == 'h';
    }
    return digit && beside;
}

// "60-55-65 = 180": numbers joined by hyphens in one word, then a "=" and a whole number each a
// word of its own, read as the same numbers written without spaces are: a list unless their
// difference is the number after the "=", which makes them a sum's minus.
void spaced_hyphen_lists(Readings& readings, const SignWords& words) {
    if (!words.cardinal) return;
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i + 2 < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        if (core.size() < 5 || std::count(core.begin(), core.end(), '-') < 2 || readings.core(all[i + 1]) != "=" ||
            word.core_end != word.end || !ascii::is_digits(readings.core(all[i + 2])))
            continue;
        const std::vector<std::string_view> parts = ascii::split(core, '-');
        if (!std::all_of(parts.begin(), parts.end(), [](std::string_view p) { return !p.empty() && ascii::is_digits(p); })) continue;
        // The difference is taken over the text as if it were written without spaces.
        const std::string joined = text::concat({core, "=", readings.core(all[i + 2])});
        std::vector<Operator> operators;
        for (size_t at = 0; at < joined.size(); ++at)
            if (joined[at] == '-' || joined[at] == '=') operators.push_back({at, at + 1, joined[at] == '-' ? "-" : "="});
        if (!hyphens_join_a_list(joined, 0, joined.size(), operators)) {
            for (size_t at = core.find('-'); at != std::string_view::npos; at = core.find('-', at + 1))
                readings.add(word.core_begin + at, word.core_begin + at + 1, {Reading::other, "-", std::string(words.minus), true});
            continue;
        }
        std::string said;
        for (const std::string_view part : parts) {
            const std::optional<std::string> number = words.cardinal(part);
            if (!number) {
                said.clear();
                break;
            }
            said += said.empty() ? *number : text::concat({", ", *number});
        }
        if (!said.empty()) readings.add(word.core_begin, word.core_end, {Reading::other, std::string(core), said});
    }
}

// The superscript digit or sign at `at` ("²", "⁻"): its ASCII form, and its length; none where
// none stands.
std::pair<char, size_t> superscript_at(std::string_view s, size_t at) {
    if (at + 1 < s.size() && s[at] == '\xC2') {
        if (s[at + 1] == '\xB2') return {'2', 2};
        if (s[at + 1] == '\xB3') return {'3', 2};
        if (s[at + 1] == '\xB9') return {'1', 2};
        return {0, 0};
    }
    if (at + 2 < s.size() && s[at] == '\xE2' && s[at + 1] == '\x81') {
        const auto last = static_cast<unsigned char>(s[at + 2]);
        if (last == 0xB0) return {'0', 3};
        if (last >= 0xB4 && last <= 0xB9) return {static_cast<char>('4' + (last - 0xB4)), 3};
        if (last == 0xBA) return {'+', 3};
        if (last == 0xBB) return {'-', 3};
    }
    return {0, 0};
}

// One power as written: its base [begin, base_end), its exponent's sign ('-', '+' or none) and
// digits as ASCII, and where it ends.
struct Power {
    size_t begin = 0, base_end = 0, end = 0;
    size_t coefficient = 0;  // where a whole number before a letter's power begins ("3x²"); `begin` where none
    char sign = 0;
    std::string exponent;
};

// The exponent that begins at `at` (a caret or a superscript), with the base before it: a run of
// digits, with one decimal mark among them, or of one or two letters ("10", "1.5", "x", "mc"),
// that nothing of a word goes on before ("m/s²" is a rate's), but a letter's coefficient ("3x²",
// or a unit's number, "5m²"). After it nothing of a word or another exponent may follow.
std::optional<Power> power_at(std::string_view s, size_t at, size_t from, size_t to, bool unspaced) {
    Power power;
    power.base_end = at;
    size_t begin = at;
    if (begin > from && ascii::is_digit(s[begin - 1])) {
        bool marked = false;
        while (begin > from) {
            const char c = s[begin - 1];
            if (ascii::is_digit(c)) {
                --begin;
            } else if ((c == '.' || c == ',') && !marked && begin - 1 > from && ascii::is_digit(s[begin - 2])) {
                marked = true;
                --begin;
            } else {
                break;
            }
        }
    } else {
        while (begin > from && ascii::is_letter(s[begin - 1])) --begin;
    }
    // A longer word or number before a superscript is one with its note's mark ("Smith²",
    // "2019¹"), no power; so is a name of more than two letters before a caret.
    const bool digits = ascii::is_digit(s[begin]);
    if (begin == at || (!digits && at - begin > 2) || (digits && s[at] != '^' && at - begin > 3)) return std::nullopt;
    power.coefficient = begin;
    if (!digits) {
        while (power.coefficient > from && ascii::is_digit(s[power.coefficient - 1])) --power.coefficient;
        if (power.coefficient < begin && (begin - power.coefficient > 6 || s[power.coefficient] == '0')) return std::nullopt;
    }
    if (power.coefficient > from) {
        const char c = s[power.coefficient - 1];
        if (ascii::is_alphanumeric(c) || c == '/' || c == '.' || c == ',' || c == '_' || c == '^' || c == '\'' ||
            (!unspaced && static_cast<unsigned char>(c) >= 0x80))
            return std::nullopt;
    }
    power.begin = begin;
    size_t end = at;
    if (s[at] == '^') {
        end = at + 1;
        if (end < to && (s[end] == '-' || s[end] == '+')) power.sign = s[end++];
        else if (holds_at(s.substr(0, to), end, SIGN_MINUS)) {
            power.sign = '-';
            end += SIGN_MINUS.size();
        }
        const size_t digits = end;
        while (end < to && ascii::is_digit(s[end])) ++end;
        // Or one letter ("2^n"), said as written.
        if (end == digits && power.sign == 0 && end < to && ascii::is_letter(s[end]) && (end + 1 == to || !ascii::is_alphanumeric(s[end + 1])))
            ++end;
        if (end == digits) return std::nullopt;
        if (end + 1 < to && (s[end] == '.' || s[end] == ',') && ascii::is_digit(s[end + 1])) {
            ++end;
            while (end < to && ascii::is_digit(s[end])) ++end;
        }
        power.exponent = std::string(s.substr(digits, end - digits));
    } else {
        while (end < to) {
            const auto [c, size] = superscript_at(s, end);
            if (size == 0) break;
            if (c == '-' || c == '+') {
                if (end != at) return std::nullopt;
                power.sign = c;
            } else {
                power.exponent += c;
            }
            end += size;
        }
        if (power.exponent.empty()) return std::nullopt;
    }
    if (end < to && (ascii::is_alphanumeric(s[end]) || s[end] == '^' || s[end] == '_' ||
                     ((s[end] == '.' || s[end] == ',') && digit_at(s.substr(0, to), end + 1))))
        return std::nullopt;
    power.end = end;
    return power;
}

// Powers written with a caret or superscript digits ("x^2", "2^10", "x²", "10³", "e⁻¹"): the
// base, the power's word and the exponent ("x to the power of two"), as "**" is said. A unit
// with its power ("m²", "km²", "cm³") is the measure class's, and stays so. The powers read, for
// the signs beside them.
std::vector<std::pair<size_t, size_t>> powers_of(Readings& readings, const SignWords& words, bool unspaced) {
    std::vector<std::pair<size_t, size_t>> powers;
    if (words.power.empty() || !words.cardinal) return powers;
    // A caret, or the lead byte of a superscript (U+00B2, U+00B3, U+00B9, U+2070-U+207B).
    if (!readings.holds('^') && !readings.holds('\xC2') && !readings.holds('\xE2')) return powers;
    const std::string_view s = readings.sentence();
    const auto number = [&](std::string_view digits) -> std::optional<std::string> {
        if (ascii::is_digits(digits)) return words.cardinal(digits);
        return words.decimal ? words.decimal(digits) : std::nullopt;
    };
    const std::vector<Word>& all = readings.words();
    for (size_t index = 0; index < all.size(); ++index) {
        const Word& word = all[index];
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        for (size_t at = from; at < to; ++at) {
            const char c = s[at];
            if (c != '^' && c != '\xC2' && c != '\xE2') continue;
            if (c != '^' && superscript_at(s, at).second == 0) continue;
            const std::optional<Power> power = power_at(s, at, from, to, unspaced);
            if (!power) continue;
            const std::string_view base = s.substr(power->begin, power->base_end - power->begin);
            const std::string_view written = s.substr(power->begin, power->end - power->begin);
            const std::string_view coefficient = s.substr(power->coefficient, power->begin - power->coefficient);
            at = power->end - 1;
            // A unit: with its power as the measure class knows it ("m²"), after a number ("5 dm³"),
            // or a name of two letters or more the measure class knows ("per dm³").
            if (ascii::is_letter(base.front()) && words.measure) {
                const bool after_number = !unspaced && power->coefficient == word.core_begin && index > 0 &&
                                          !readings.ends_clause(index - 1) && ends_in_number(readings.core(all[index - 1]));
                if (after_number || words.measure(text::concat({coefficient.empty() ? "1" : coefficient, " ", written})) ||
                    (base.size() >= 2 && words.measure(text::concat({"1 ", base}))))
                    continue;
            }
            const std::optional<std::string> exponent =
                ascii::is_letter(power->exponent.front()) ? std::optional<std::string>(power->exponent) : number(power->exponent);
            std::optional<std::string> said_base(base);
            if (ascii::is_digit(base.front())) said_base = number(base);
            const std::optional<std::string> said_coefficient = coefficient.empty() ? std::optional<std::string>("") : number(coefficient);
            const std::string_view sign = power->sign == '-' ? words.negative : power->sign == '+' ? words.positive : "";
            if (!exponent || !said_base || !said_coefficient || (power->sign != 0 && sign.empty()) ||
                readings.taken(power->coefficient, power->end))
                continue;
            std::string said = said_coefficient->empty() ? std::string() : text::concat({*said_coefficient, " "});
            said += text::concat({*said_base, " ", words.power, " "});
            if (!sign.empty()) said += text::concat({sign, " "});
            said += *exponent;
            if (!words.power_after.empty()) said += text::concat({" ", words.power_after});
            readings.add(power->coefficient, power->end,
                         {Reading::other, std::string(s.substr(power->coefficient, power->end - power->coefficient)), said, !unspaced});
            powers.emplace_back(power->coefficient, power->end);
        }
    }
    return powers;
}

void signs_of(Readings& readings, const SignWords& words, bool unspaced) {
    const std::string_view s = readings.sentence();
    const std::vector<Word>& all = readings.words();
    if (!unspaced) spaced_hyphen_lists(readings, words);
    const std::vector<std::pair<size_t, size_t>> powers = powers_of(readings, words, unspaced);
    // Where each sign read so stands, for the numbers beside it (see zeros_beside below).
    std::vector<std::pair<size_t, size_t>> said_signs;
    const auto add = [&](size_t begin, size_t end, std::string_view said, bool apart) {
        if (said.empty() || readings.taken(begin, end)) return;
        readings.add(begin, end, {Reading::other, std::string(s.substr(begin, end - begin)), std::string(said), apart});
        said_signs.emplace_back(begin, end);
    };
    // An offset's number: whole with one or two digits and no leading zero ("fünf", "zehn"),
    // else digit by digit ("null fünf null null").
    const auto offset_number = [&](std::string_view digits) -> std::optional<std::string> {
        if (digits.size() <= 2 && !leading_zero(digits) && words.cardinal) return words.cardinal(digits);
        if (!words.digits) return std::nullopt;
        return words.digits(digits);
    };
    const auto add_offset = [&](size_t begin, size_t end, std::string_view zone, std::string_view signed_digits) {
        const size_t sign = offset_sign(signed_digits);
        const std::string_view sign_word = signed_digits.front() == '+' ? words.positive : words.negative;
        const std::optional<std::string> number = offset_number(signed_digits.substr(sign));
        if (sign_word.empty() || !number) return;
        const std::string said = zone.empty() ? text::concat({sign_word, " ", *number}) : text::concat({zone, " ", sign_word, " ", *number});
        readings.add(begin, end, {Reading::other, std::string(s.substr(begin, end - begin)), said, unspaced});
    };
    // An equation: a "=" standing alone makes a hyphen or slash alone between two numbers a
    // minus or a division.
    const bool equation =
        readings.holds('=') && std::any_of(all.begin(), all.end(), [&](const Word& w) { return readings.core(w) == "="; });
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
    // Whether the word at `index` is one power and nothing else ("y²").
    const auto is_power = [&](size_t index) {
        if (index >= all.size() || powers.empty()) return false;
        const std::pair<size_t, size_t> core{all[index].core_begin, all[index].core_end};
        return std::find(powers.begin(), powers.end(), core) != powers.end();
    };
    const auto digit_word = [&](size_t index) {
        return index < all.size() && !readings.core(all[index]).empty() && ascii::is_digit(readings.core(all[index]).back());
    };
    const auto operator_word = [&](std::string_view sign, bool is_equation) -> std::string_view {
        if (sign == SIGN_POWER) return words.power;
        if (sign == "+") return words.plus;
        if (sign == "-" || sign == SIGN_MINUS) return words.minus;
        if (sign == "=") return words.equals;
        if (sign == "*") return words.times;
        if (sign == "/" || sign == "\u00F7") return words.divided;
        return is_equation ? words.times : words.by;  // "x", "×"
    };
    // Powers joined by signs in one run of terms ("a²+b²=c²", "x^2-1", "2³×5"), where words touch
    // also among other characters: each sign between two terms said, the terms numbers, powers or
    // short names. A hyphen or a slash beside a power is an operator's too.
    for (size_t next_power = 0; const Word& word : all) {
        if (next_power >= powers.size()) break;
        const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
        if (powers[next_power].first >= to) continue;
        for (size_t at = from; at < to;) {
            // A run of ASCII bytes, superscripts, and the signs − and ×.
            size_t end = at;
            while (end < to) {
                if (superscript_at(s, end).second > 0) end += superscript_at(s, end).second;
                else if (holds_at(s.substr(0, to), end, SIGN_MINUS) || holds_at(s.substr(0, to), end, SIGN_TIMES)) end += 2 + (s[end] == '\xE2');
                else if (static_cast<unsigned char>(s[end]) < 0x80 && s[end] != ' ') ++end;
                else break;
            }
            if (end == at) {
                ++at;
                continue;
            }
            // Its marks at the end are the sentence's.
            size_t last = end;
            while (last > at && (s[last - 1] == '.' || s[last - 1] == ',')) --last;
            const auto power_from = [&](size_t k) {
                return std::find_if(powers.begin(), powers.end(), [k](const auto& p) { return p.first == k; });
            };
            // The run cut into terms (numbers, powers, names of up to three letters), the signs
            // between them, and anything else, which ends a chain of terms and signs.
            enum class Kind { term, power, sign, other };
            struct Cut {
                Kind kind;
                size_t begin, end;
                std::string_view sign;
            };
            std::vector<Cut> cuts;
            for (size_t k = at; k < last;) {
                const size_t begin = k;
                if (const auto power = power_from(k); power != powers.end()) {
                    k = power->second;
                    cuts.push_back({Kind::power, begin, k, {}});
                } else if (ascii::is_digit(s[k])) {
                    while (k < last && (ascii::is_digit(s[k]) || ((s[k] == '.' || s[k] == ',') && digit_at(s.substr(0, last), k + 1)))) ++k;
                    cuts.push_back({Kind::term, begin, k, {}});
                } else if (ascii::is_letter(s[k])) {
                    while (k < last && ascii::is_letter(s[k])) ++k;
                    cuts.push_back({k - begin <= 3 ? Kind::term : Kind::other, begin, k, {}});
                } else if (const std::string_view sign = operator_at(s.substr(0, last), k); !sign.empty() && sign != SIGN_POWER) {
                    k += sign.size();
                    cuts.push_back({Kind::sign, begin, k, sign});
                } else {
                    ++k;
                    cuts.push_back({Kind::other, begin, k, {}});
                }
            }
            const auto is_term = [&](size_t c) { return c < cuts.size() && (cuts[c].kind == Kind::term || cuts[c].kind == Kind::power); };
            for (size_t c = 0; c < cuts.size(); ++c) {
                if (!is_term(c)) continue;
                bool holds_power = cuts[c].kind == Kind::power;
                size_t last_term = c;
                while (last_term + 2 < cuts.size() && cuts[last_term + 1].kind == Kind::sign && is_term(last_term + 2)) {
                    holds_power = holds_power || cuts[last_term + 2].kind == Kind::power;
                    last_term += 2;
                }
                // Beside a power "×" multiplies, as in an equation; it measures no size.
                if (holds_power)
                    for (size_t sign = c + 1; sign < last_term; sign += 2)
                        add(cuts[sign].begin, cuts[sign].end, operator_word(cuts[sign].sign, true), !unspaced);
                c = last_term;
            }
            at = end;
        }
        while (next_power < powers.size() && powers[next_power].first < to) ++next_power;
    }
    // "**" at [begin, end) and the exponent's digits at [exponent, exponent_end): the power's
    // word, and where the language says one after the exponent, the exponent read with it.
    const auto add_power = [&](size_t begin, size_t end, size_t exponent, size_t exponent_end, bool apart) {
        if (words.power_after.empty()) {
            add(begin, end, words.power, apart);
            return;
        }
        const std::string_view digits = s.substr(exponent, exponent_end - exponent);
        if (words.power.empty() || !words.cardinal || !ascii::is_digits(digits) || readings.taken(begin, exponent_end)) return;
        if (const std::optional<std::string> said = words.cardinal(digits)) {
            readings.add(begin, exponent_end, {Reading::other, std::string(s.substr(begin, exponent_end - begin)),
                                               text::concat({words.power, " ", *said, " ", words.power_after}), apart});
            said_signs.emplace_back(begin, exponent_end);
        }
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        // Every sign read here is a number's with an operator, an "x" or an "h", a
        // mark that joins numbers, "#", "@", "x" alone or one of §, −, × and ÷: a word without
        // any (most words of a sentence, most numbers too) has none.
        if (core != "x" && core != "X" && !holds_sign_start(s, word.begin, word.end)) continue;
        // A zone's offset: "UTC-5" is the zone five hours behind, never a name and a number
        // ("COVID-19"); "GMT +1" with a blank; four digits signed after a clock time are hours
        // and minutes ("15:47:44 +0200"), never a cardinal.
        {
            // Where words touch, the zone stands among the other characters ("時刻はUTC-5です").
            const size_t from = unspaced ? word.begin : word.core_begin, to = unspaced ? word.end : word.core_end;
            bool zoned = false;
            // Every zone's name is capitals.
            for (size_t at = readings.holds_capital() ? from : to; at < to; ++at) {
                if (!ascii::is_upper(s[at]) || (at > from && ascii::is_alphanumeric(s[at - 1]))) continue;
                size_t zone = at;
                while (zone < to && ascii::is_upper(s[zone])) ++zone;
                size_t end = zone + (holds_at(s, zone, SIGN_MINUS) ? SIGN_MINUS.size() : 1);
                while (end < to && ascii::is_digit(s[end])) ++end;
                if (end < to && (ascii::is_alphanumeric(s[end]) || s[end] == ':' || ((s[end] == '.' || s[end] == ',') && digit_at(s.substr(0, to), end + 1))))
                    continue;
                if (!is_zone(s.substr(at, zone - at)) || offset_sign(s.substr(zone, end - zone)) == 0) continue;
                add_offset(at, end, s.substr(at, zone - at), s.substr(zone, end - zone));
                zoned = true;
                at = end - 1;
            }
            // Where words touch, the word holds the rest of the sentence and its signs too.
            if (zoned && !unspaced) continue;
        }
        if (!unspaced) {
            const size_t sign = offset_sign(core);
            const bool after = sign > 0 && i > 0 && !readings.ends_clause(i - 1) && all[i - 1].core_end == all[i - 1].end;
            if (after && (is_zone(readings.core(all[i - 1])) ||
                          (core.size() - sign == 4 && is_clock_time(readings.core(all[i - 1]))))) {
                add_offset(word.core_begin, word.core_end, {}, core);
                continue;
            }
        }
        // "47h": the hours said as the measure class says "47 h"; after a word of a time ("bis 19h",
        // "at 9h") an hour of the clock, said as the time class says "19:00".
        if (words.glued_hours && words.measure && !unspaced && core.size() >= 2 && core.back() == 'h' &&
            ascii::is_digits(core.substr(0, core.size() - 1))) {
            const std::string_view hours = core.substr(0, core.size() - 1);
            const bool clock = words.time && i > 0 && first_readings::is_one_of(readings.lowered(i - 1), words.time_before) &&
                               hours.size() <= 2 && *ascii::parse_uint32(hours) <= 24;
            if (clock) {
                if (const std::optional<std::string> said = words.time(text::concat({hours, ":00"})))
                    readings.add(word.core_begin, word.core_end, {Reading::time, std::string(core), *said});
                continue;
            }
            const std::string spaced = text::concat({hours, " h"});
            if (const std::optional<std::string> said = words.measure(spaced))
                readings.add(word.core_begin, word.core_end, {Reading::measure, spaced, *said});
            continue;
        }
        // Where words touch, the number before stands at the end of the word before ("会議は10").
        const auto number_ends = [unspaced](std::string_view before) {
            if (!unspaced) return is_number_word(before);
            size_t at = before.size();
            while (at > 0 && (ascii::is_digit(before[at - 1]) || before[at - 1] == '.' || before[at - 1] == ',')) --at;
            return at < before.size() && (at == 0 || static_cast<unsigned char>(before[at - 1]) >= 0x80) &&
                   is_number_word(before.substr(at));
        };
        // Asked only by the signs that stand as words, most words holding none.
        const auto number_before = [&] { return i > 0 && !readings.ends_clause(i - 1) && number_ends(readings.core(all[i - 1])); };
        const auto number_after = [&] { return i + 1 < all.size() && begins_with_number(readings.core(all[i + 1])); };
        // In an equation a lone operator joins two sides that a number or a short name of letters
        // and digits is on ("E = MC ** 2 +- 3db", "x = y - 2"), never words ("Universe -- and").
        const auto operand = [&](size_t index) {
            const std::string_view side = readings.core(all[index]);
            return begins_with_number(side) || is_power(index) || (side.size() <= 3 && !side.empty() &&
                                                std::all_of(side.begin(), side.end(), [](char c) { return ascii::is_alphanumeric(c); }));
        };
        // A number, a power, or one letter ("x", "n").
        const auto letter_or_term = [&](size_t index) {
            const std::string_view side = readings.core(all[index]);
            return begins_with_number(side) || is_power(index) || (side.size() == 1 && ascii::is_letter(side.front()));
        };
        const bool sides = equation && i > 0 && i + 1 < all.size() && !readings.ends_clause(i - 1) && core != "--" &&
                           operand(i - 1) && operand(i + 1);
        // Signs standing alone as words.
        if (core == "@") {
            add(word.core_begin, word.core_end, words.at, false);
            continue;
        }
        if (core == "=" || core == "==") {
            if (i > 0 && i + 1 < all.size() && core == "=") add(word.core_begin, word.core_end, words.equals, false);
            continue;
        }
        if (core == SIGN_SECTION || core == SIGN_SECTIONS) {
            add(word.core_begin, word.core_end, core.size() > SIGN_SECTION.size() ? words.sections : words.section, false);
            continue;
        }
        if (core == SIGN_POWER) {
            if ((number_before() && number_after()) || sides)
                add_power(word.core_begin, word.core_end, all[i + 1].core_begin, all[i + 1].core_end, false);
            continue;
        }
        if (core == "+" || core == SIGN_MINUS || core == "*" || core == "\u00F7" || core == "-" || core == "/") {
            // Beside a power a sign joins two terms ("x² + 1", "x² - y²"), and a plus or a minus
            // sign joins a number or a letter to one ("x + 1", "a + b").
            const bool beside = i > 0 && i + 1 < all.size() && !readings.ends_clause(i - 1);
            const bool term = beside && (core == "+" || core == SIGN_MINUS) && letter_or_term(i - 1) && letter_or_term(i + 1);
            const bool power = beside && (is_power(i - 1) || is_power(i + 1)) && operand(i - 1) && operand(i + 1);
            if ((number_before() && number_after() && ((core != "-" && core != "/") || equation)) || sides || term || power)
                add(word.core_begin, word.core_end, operator_word(core, equation), false);
            continue;
        }
        // Operators written together in an equation, each said ("+-"; "**" is a power, above).
        const auto operator_byte = [](char c) { return c == '+' || c == '-' || c == '*' || c == '/'; };
        if (sides && core.size() == 2 && std::all_of(core.begin(), core.end(), operator_byte)) {
            const std::string said =
                text::concat({operator_word(core.substr(0, 1), true), " ", operator_word(core.substr(1), true)});
            readings.add(word.core_begin, word.core_end, {Reading::other, std::string(core), said, false});
            continue;
        }
        if (core == "x" || core == SIGN_TIMES || core == "X") {
            const bool after_size = number_before() || (i > 0 && is_power(i - 1)) || unit_after_number(i - (i > 0 ? 1 : 0));
            if (i == 0 || !after_size || i + 1 >= all.size() || readings.ends_clause(i)) continue;
            if (core == "X" && !number_after()) continue;
            const bool sizes = number_after() && !equation && (unit_after_number(i - 1) || sized(i + 1));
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
            // Each sign below begins with a digit, "#", "@", "=", "+", or the lead byte of § (C2) or
            // − (E2): any other byte (most of them) begins none.
            if (!ascii::is_digit(c) && c != '#' && c != '@' && c != '=' && c != '+' && c != SIGN_SECTION.front() &&
                c != SIGN_MINUS.front()) {
                ++at;
                continue;
            }
            if (c == '#' && !alphanumeric_before(at) && (at == from || s[at - 1] != '&') && at + 1 < to) {
                size_t next = at + 1;
                const char32_t first = Text::nextScalar(span, next);
                if (!Text::isLetter(first) || directive_at(span, at + 1)) {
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
            if (c == SIGN_SECTION.front() && holds_at(span, at, SIGN_SECTION)) {
                const bool two = holds_at(span, at + SIGN_SECTION.size(), SIGN_SECTION);
                const size_t end = at + (two ? 2 : 1) * SIGN_SECTION.size();
                add(at, end, two ? words.sections : words.section, !unspaced);
                at = end;
                continue;
            }
            // A sign before a number ("+12 %", "−30 °C"), where no telephone number follows.
            const bool minus_sign = c == SIGN_MINUS.front() && holds_at(span, at, SIGN_MINUS);
            if ((c == '+' || minus_sign) && opens_number(at)) {
                const size_t end = at + (minus_sign ? SIGN_MINUS.size() : 1);
                if (number_at(span, end) && (minus_sign || !telephone_after_plus(s, at)))
                    add(at, end, minus_sign ? words.negative : words.positive, !unspaced);
                at = end;
                continue;
            }
            // "x=5", "n=8", "KB=1000": one "=" between a name or a number and a number, each a word
            // of letters, digits and underscores of its own, the number ending where the word does
            // or at a mark; "==", "a=b=0" and "x=1..5" are no such sign.
            if (c == '=' && alphanumeric_before(at) && at + 1 < to) {
                const auto name_byte = [](char b) { return ascii::is_alphanumeric(b) || b == '_'; };
                size_t left = at;
                while (left > from && name_byte(s[left - 1])) --left;
                size_t right = at + 1;
                while (right < to && ascii::is_digit(s[right])) ++right;
                if (right < to && (s[right] == '.' || s[right] == ',') && digit_at(span, right + 1)) {
                    ++right;
                    while (right < to && ascii::is_digit(s[right])) ++right;
                }
                // A unit or a suffix after the number ("1GB=1048576k").
                if (right > at + 1) {
                    size_t suffix = right;
                    while (suffix < to && ascii::is_letter(s[suffix])) ++suffix;
                    if (suffix - right <= 3) right = suffix;
                }
                const auto ends_at = [&](size_t end) {
                    return end == to || (!name_byte(s[end]) && s[end] != '=' && s[end] != '.' && !(s[end] == ',' && digit_at(span, end + 1)));
                };
                // Or two short names, one of them a number's or a letter's ("E=mc2", "-5=x").
                size_t name_end = at + 1;
                while (name_end < to && name_byte(s[name_end])) ++name_end;
                const bool short_sides = at - left <= 3 && name_end > at + 1 && name_end - at - 1 <= 3 && ends_at(name_end) &&
                                         std::all_of(s.begin() + static_cast<std::ptrdiff_t>(at + 1), s.begin() + static_cast<std::ptrdiff_t>(name_end),
                                                     [](char b) { return ascii::is_alphanumeric(b); });
                const bool alone = left == from || (s[left - 1] != '=' && s[left - 1] != '.');
                if (((right > at + 1 && ends_at(right)) || short_sides) && alone) add(at, at + 1, words.equals, !unspaced);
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
            while (end < to) {
                if (ascii::is_digit(s[end]) || s[end] == '.' || s[end] == ',') {
                    ++end;
                    continue;
                }
                const size_t sign = operator_at(span, end).size();
                if (sign == 0) break;
                end += sign;
            }
            const bool joined = end < to && ascii::is_alphanumeric(s[end]);
            // "47h" where words touch ("47h後"): the hours said as the measure class says "47 h".
            if (joined && unspaced && words.glued_hours && words.measure && s[end] == 'h' &&
                (end + 1 >= to || !ascii::is_alphanumeric(s[end + 1])) && ascii::is_digits(s.substr(at, end - at))) {
                const std::string spaced = text::concat({s.substr(at, end - at), " h"});
                if (const std::optional<std::string> said = words.measure(spaced))
                    readings.add(at, end + 1, {Reading::measure, spaced, *said});
                at = end + 1;
                continue;
            }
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
                // After it also a mark that ends a clause ("x = 2**10, 次"); the full stops and
                // commas it ends in are none of its numbers' (cut off above).
                const auto closes = [&](size_t byte) { return std::string_view(",.;!?)").find(s[byte]) != std::string_view::npos; };
                return (at == from || apart(at - 1)) && (last == to || apart(last) || closes(last));
            };
            if (operators && !grouped && (unspaced ? between_words() : at == from && last == to) && !measured()) {
                const bool is_equation = std::any_of(operators->begin(), operators->end(), [](const Operator& op) { return op.sign == "="; });
                // "0x1F" is a hexadecimal number.
                const bool hexadecimal = operators->front().sign == "x" && operators->front().begin == at + 1 && s[at] == '0';
                // A list's numbers are said with the pause between them for each hyphen.
                std::string list;
                if (is_equation && words.cardinal && hyphens_join_a_list(s, at, last, *operators)) {
                    size_t from = at;
                    for (const Operator& op : *operators) {
                        const std::optional<std::string> number = words.cardinal(s.substr(from, op.begin - from));
                        if (!number) {
                            list.clear();
                            break;
                        }
                        list += list.empty() ? *number : text::concat({", ", *number});
                        from = op.end;
                    }
                }
                if (!list.empty()) {
                    const size_t equals = operators->back().begin;
                    readings.add(at, equals, {Reading::other, std::string(s.substr(at, equals - at)), list, !unspaced});
                    add(equals, operators->back().end, words.equals, !unspaced);
                } else if (!hexadecimal) {
                    for (size_t k = 0; k < operators->size(); ++k) {
                        const Operator& op = (*operators)[k];
                        if (op.sign == SIGN_POWER) {
                            add_power(op.begin, op.end, op.end, k + 1 < operators->size() ? (*operators)[k + 1].begin : last, !unspaced);
                            continue;
                        }
                        add(op.begin, op.end, operator_word(op.sign, is_equation), !unspaced);
                    }
                }
            } else if (!joined) {
                // "3x", "1.5x": the number's digits, then the sign, then nothing of the word.
                size_t digits = at;
                while (digits < last && (ascii::is_digit(s[digits]) || s[digits] == '.' || s[digits] == ',')) ++digits;
                const std::string_view sign = operator_at(span, digits);
                // Not "0x" (a hexadecimal number's start), "xdu(1x)" (a manual's section), nor
                // after a name ("Windows 9x").
                const bool section = at > from + 1 && s[at - 1] == '(' && ascii::is_letter(s[at - 2]);
                // The words beside it are looked at only after a number and its sign (most runs
                // of digits have none).
                const auto lower_after = [&] {
                    if (i + 1 >= all.size() || readings.ends_clause(i)) return false;
                    const std::string_view next = readings.core(all[i + 1]);
                    size_t offset = 0;
                    return !next.empty() && Text::isLetter(Text::nextScalar(next, offset)) && !Text::isUppercase(next.substr(0, offset));
                };
                const auto named = [&] {
                    return !unspaced && at == from && i > 0 && !readings.ends_clause(i - 1) && !lower_after() &&
                           is_capitalised_word(readings.core(all[i - 1]));
                };
                if ((sign == "x" || sign == SIGN_TIMES) && digits + sign.size() == end && digits > at &&
                    ascii::is_digit(s[digits - 1]) && s.substr(at, digits - at) != "0" && !section && !named())
                    add(digits, end, words.times, !unspaced);
            }
            at = operators ? end : at + 1;
        }
    }
    zeros_beside(readings, said_signs, words.digits, unspaced);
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

void read_addresses(Readings& readings, Reader electronic) {
    written_signs::addresses_of(readings, electronic);
}

void read_signs(Readings& readings, const SignWords& words, bool unspaced) {
    written_signs::signs_of(readings, words, unspaced);
}

void read_degree_ordinals(Readings& readings, const SignWords& words) { written_signs::degree_ordinals_of(readings, words); }

}  // namespace veve::tn::first_readings
