/*
 * Turns spoken English money into written amounts by trying a fixed list of readings on the
 * trimmed, lower-case span and returning the first that succeeds. The order matters because one
 * text can fit several readings: amounts with a scale word come first, then decimals, dollars with
 * cents, whole dollars, and cents alone. A helper that can't read its words returns nothing, and
 * control moves on to the next reading unless a flag rules it out. Prices without a currency word
 * have their own entry point, which splits the words into units and hundredths.
 */
#include "itn/en/money.h"

#include "ascii.h"
#include "itn/en/cardinal.h"
#include "text.h"

#include <array>
#include <initializer_list>

namespace veve::itn::en::money {
namespace {

constexpr std::array<std::string_view, 3> SCALES = {"trillion", "billion", "million"};
// The longest form stands first: " dollars and " also occurs inside it and would leave "five
// united states" as the dollar words.
constexpr std::array<std::string_view, 3> CONNECTORS = {" united states dollars and ", " dollar and ", " dollars and "};

std::optional<int64_t> number(std::string_view words) { return cardinal::to_int64(cardinal::words_to_number(words)); }

// The pieces one after another (appending keeps GCC 12's overlap check quiet at -O3, which
// misreads a literal put in front of a temporary string).
std::string concat(std::initializer_list<std::string_view> pieces) {
    // The pieces may view temporaries of the caller's expression, which live until the call's full
    // expression ends, so they are copied into an owned string here.
    std::string out;
    for (const std::string_view piece : pieces) out += piece;
    return out;
}

// Every trailing copy of the ending removed.
std::string_view without_trailing(std::string_view text, std::string_view ending) {
    while (!ending.empty() && text.ends_with(ending)) text.remove_suffix(ending.size());
    return text;
}

// Cents written with at least two digits; 100 or more is no cents amount.
std::optional<std::string> cents(std::optional<int64_t> c) {
    if (!c || *c < 0 || *c >= 100) return std::nullopt;
    // The padding keeps place value: 5 cents become "05", so two dollars and five cents give
    // "$2.05" and not "$2.5".
    return concat({*c < 10 ? "0" : "", std::to_string(*c)});
}

// Needs both parts. Only the cents have a range check, so 0 dollars and 50 cents give "$0.50".
std::optional<std::string> dollars_and_cents(std::optional<int64_t> d, std::optional<int64_t> c) {
    const std::optional<std::string> c2 = cents(c);
    if (!d || !c2) return std::nullopt;
    return concat({"$", std::to_string(*d), ".", *c2});
}

// "<whole> point <digits>": the whole read as a cardinal and the digits one by one.
std::optional<std::pair<int64_t, std::string>> point_amount(std::string_view rest, bool split_once) {
    const size_t at = rest.find(" point ");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view whole = rest.substr(0, at);
    const std::string_view digits = rest.substr(at + 7);
    if (!split_once && digits.find(" point ") != std::string_view::npos) return std::nullopt;
    const std::optional<int64_t> v = number(whole);
    const std::optional<std::string> f = parse_decimal_digits(digits);
    // The digits stay text, so "two point zero five" keeps its zero as "2.05". Blank digits parse
    // to an empty string and are refused here, or the amount would end in a bare point.
    if (!v || !f || f->empty()) return std::nullopt;
    return std::pair{*v, *f};
}

// Won, yen and yuan after a scale word.
std::optional<std::string> scaled_currency(std::string_view lower) {
    struct Currency {
        std::string_view word;
        std::string_view sign;
    };
    static constexpr Currency CURRENCIES[] = {{"won", "₩"}, {"yen", "¥"}, {"yuan", ""}};
    for (const std::string_view scale : SCALES) {
        for (const Currency& currency : CURRENCIES) {
            const std::string ending = concat({" ", scale, " ", currency.word});
            if (!lower.ends_with(ending)) continue;
            // Repeated endings go too: "five million won million won" leaves "five".
            const std::string_view rest = without_trailing(lower, ending);
            // Won and yen take a whole number and put the sign in front. Yuan also takes decimals
            // and is spelled out after the scale: "two point five million yuan" splits into 2 and
            // "5" and gives "2.5 million yuan".
            if (currency.word != "yuan") {
                const std::optional<int64_t> v = number(rest);
                if (!v) return std::nullopt;
                return concat({currency.sign, std::to_string(*v), " ", scale});
            }
            if (rest.find(" point ") != std::string_view::npos) {
                const auto amount = point_amount(rest, false);
                if (!amount) return std::nullopt;
                return concat({std::to_string(amount->first), ".", amount->second, " ", scale, " yuan"});
            }
            const std::optional<int64_t> v = number(rest);
            if (!v) return std::nullopt;
            return concat({std::to_string(*v), " ", scale, " yuan"});
        }
    }
    return std::nullopt;
}

std::optional<std::string> scaled_dollars(std::string_view lower, std::string_view trimmed) {
    for (const std::string_view scale : SCALES) {
        const std::string ending = concat({" ", scale, " dollars"});
        if (!lower.ends_with(ending)) continue;
        const std::string_view rest = lower.substr(0, lower.size() - ending.size());
        // The scale word is cut from the text as given, so "five Million dollars" gives "$5
        // Million". The offset of the lower-case text fits because ASCII lowering keeps every byte
        // position; the 1 skips the space.
        const std::string spoken(trimmed.substr(rest.size() + 1, scale.size()));
        if (rest.find(" point ") != std::string_view::npos) {
            const auto amount = point_amount(rest, false);
            if (amount) return concat({"$", std::to_string(amount->first), ".", amount->second, " ", spoken});
        } else if (const std::optional<int64_t> v = number(rest)) {
            return concat({"$", std::to_string(*v), " ", spoken});
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> parse_decimal_digits(std::string_view text) {
    std::string digits;
    for (const std::string& word : text::split_white_space(text)) {
        const std::optional<char> digit = cardinal::single_digit_char(word);
        // One word that is no digit fails the whole text, so no partial number gets out.
        if (!digit) return std::nullopt;
        digits += *digit;
    }
    return digits;
}

std::optional<int64_t> parse_money_number(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    if (words.size() >= 2 && words.back() == "hundred") {
        const std::string before = text::join_words(words, 0, words.size() - 1);
        // Only a count below 100 is multiplied: "two thousand five hundred" is read whole.
        const std::optional<int64_t> p = number(before);
        if (p && *p >= 0 && *p < 100) return *p * 100;
    }
    if (words.size() >= 2) {
        const std::optional<char> digit = cardinal::single_digit_char(words.front());
        if (digit && *digit != '0') {
            const std::optional<int64_t> r = number(text::join_words(words, 1));
            // "five twenty five" has digit 5 and remainder 25, so 5 * 100 + 25 = 525. A remainder
            // outside 10 to 99 is not joined this way and falls to the ordinary cardinal below.
            if (r && *r >= 10 && *r <= 99) return (*digit - '0') * 100 + *r;
        }
    }
    return number(text);
}

std::optional<std::string> parse(std::string_view span) {
    // Every reading below ends in or holds its currency word; most spans hold none.
    if (!text::lowercase_may_hold(span, {"dollar", "cent", "won", "yen", "yuan"})) return std::nullopt;
    const std::string trimmed = text::trim(span);
    const std::string lower = ascii::lower(trimmed);
    const std::string_view l = lower;

    // Without this line the whole-dollar reading below would strip " dollars" and accept "one" as
    // $1.
    if (l == "one dollars") return std::nullopt;
    if (auto answer = scaled_currency(l)) return answer;
    // Must run before the whole-dollar reading, which also matches the ending " dollars" and would
    // lose the scale word.
    if (auto answer = scaled_dollars(l, trimmed)) return answer;

    bool skipLeadingPoint = false;
    if (l.size() >= 8 && l.ends_with(" dollars") && l.find(" point ") != std::string_view::npos) {
        const auto amount = point_amount(without_trailing(l, " dollars"), true);
        if (amount) return concat({"$", std::to_string(amount->first), ".", amount->second});
        skipLeadingPoint = true;
    }
    // The text is trimmed, so a leading "point" has no space before it and the search above misses
    // it. 14 is the 6 letters of "point " plus the 8 of " dollars": in "point dollars" (13) both
    // would claim the same space and the length below would wrap around. "point five dollars"
    // gives "$.5".
    if (!skipLeadingPoint && l.starts_with("point ") && l.ends_with(" dollars") && l.size() >= 14) {
        const std::optional<std::string> f = parse_decimal_digits(l.substr(6, l.size() - 6 - 8));
        if (f && !f->empty()) return concat({"$.", *f});
    }

    bool skipBareDollars = false;
    for (const std::string_view connector : CONNECTORS) {
        const size_t at = l.find(connector);
        if (at == std::string_view::npos) continue;
        const std::string_view after = l.substr(at + connector.size());
        const bool counts = (after.size() >= 6 && (after.ends_with(" cents") || after.ends_with(" cent"))) ||
                            (after.size() == 5 && after.ends_with(" cent"));
        // A connector counts only when the text after it ends in a cent word; otherwise the next
        // connector is tried.
        if (!counts) continue;
        const std::string_view centWords = without_trailing(without_trailing(after, " cents"), " cent");
        if (auto answer = dollars_and_cents(number(l.substr(0, at)), number(centWords))) return answer;
        // The connector matched but its numbers did not read, so the reading of " dollars " below,
        // which would take "and" as part of the cents, is left out.
        skipBareDollars = true;
        break;
    }

    if (!skipBareDollars) {
        if (const size_t at = l.find(" dollars "); at != std::string_view::npos) {
            const std::optional<int64_t> d = number(l.substr(0, at));
            const std::string_view after = l.substr(at + 9);
            std::optional<int64_t> c;
            // The size test makes sure " cents" lies wholly after " dollars ": in "five dollars
            // cents" the two would share one space.
            if (after.size() >= 6 && l.ends_with(" cents")) {
                c = number(without_trailing(after, " cents"));
            } else {
                c = number(after);
                // Without the word "cents" a zero is refused, as the range check of the cents
                // would let it through. "five dollars fifty" has 50 and gives "$5.50".
                if (c && (*c < 1 || *c > 99)) c.reset();
            }
            if (auto answer = dollars_and_cents(d, c)) return answer;
        }
    }

    if (l == "one dollar") return "$1";
    std::optional<std::string_view> rest;
    // The singular takes any count, so "five dollar" is $5 as well.
    if (l.ends_with(" dollar")) rest = without_trailing(l, " dollar");
    else if (l.ends_with(" dollars")) rest = without_trailing(l, " dollars");
    if (rest) {
        if (const std::optional<int64_t> v = parse_money_number(*rest)) return concat({"$", std::to_string(*v)});
    }

    if (l == "one cent") return "$0.01";
    if (l.ends_with(" cents")) {
        // Amounts of 100 cents or more decline and are not turned into dollars: "five cents" is
        // "$0.05", "two hundred cents" gives nothing.
        if (const std::optional<std::string> c2 = cents(number(without_trailing(l, " cents")))) return concat({"$0.", *c2});
    }
    return std::nullopt;
}

std::optional<std::string> parse_amount_without_currency(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(ascii::lower(text::trim(text)));
    if (words.size() < 2 || cardinal::grammatical_words_to_number(words)) return std::nullopt;
    // The hundredths: their last one or two words.
    for (size_t cents = 1; cents <= 2 && cents < words.size(); ++cents) {
        // The loop bound leaves at least one word before the split for the whole units.
        const size_t split = words.size() - cents;
        std::optional<int64_t> hundredths;
        if (cents == 2 && cardinal::single_digit_char(words[split]) == '0') {
            const std::optional<char> digit = cardinal::single_digit_char(words[split + 1]);
            if (digit && *digit != '0') hundredths = *digit - '0';
        } else {
            const std::vector<std::string> tail(words.begin() + static_cast<ptrdiff_t>(split), words.end());
            hundredths = cardinal::to_int64(cardinal::grammatical_words_to_number(tail));
            // For "fourteen seventy five" the one-word tail gives 5 and is dropped; the two-word
            // tail gives 75, the head 14, and the result is "14.75".
            if (hundredths && (*hundredths < 10 || *hundredths > 99)) hundredths.reset();
        }
        if (!hundredths) continue;
        const std::vector<std::string> head(words.begin(), words.begin() + static_cast<ptrdiff_t>(split));
        const std::optional<int64_t> whole = cardinal::to_int64(cardinal::grammatical_words_to_number(head));
        if (!whole || *whole < 1) continue;
        const std::string cent = std::to_string(*hundredths);
        // A single digit comes only from the zero-word case, so "four oh five" has 5 and is padded
        // to "4.05".
        return std::to_string(*whole) + "." + (cent.size() == 1 ? "0" + cent : cent);
    }
    return std::nullopt;
}

}  // namespace veve::itn::en::money
