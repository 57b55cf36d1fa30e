/*
 * Reads French number words, spaced or hyphenated, into 128-bit values and decimal text.
 * words_to_number does the arithmetic in one pass and then has in_number_order confirm that the
 * words may follow one another as they do, since adding alone would accept any sequence. parse
 * puts rules about lone digits, spaced words and "moins" in front of it, and parse_in_sentence
 * checks the order over the whole span. The three word tables are shared by the arithmetic and the
 * order check, so a new word affects both.
 */
#include "itn/fr/cardinal.h"

#include "text.h"

#include <algorithm>
#include <array>
#include <utility>

namespace veve::itn::fr::cardinal {
namespace {

// Stops at sixteen because the numbers above it are said in parts: "dix-sept" is 10 and 7 added
// up.
WordValues build_ones() {
    return {{"zero", 0},    {"un", 1},      {"une", 1},    {"deux", 2},      {"trois", 3},  {"quatre", 4},
            {"cinq", 5},    {"six", 6},     {"sept", 7},   {"huit", 8},      {"neuf", 9},   {"dix", 10},
            {"onze", 11},   {"douze", 12},  {"treize", 13}, {"quatorze", 14}, {"quinze", 15}, {"seize", 16}};
}

// "vingt" is left out because it may multiply as well as add; both passes over the words handle it
// by name.
WordValues build_tens() {
    return {{"trente", 30},   {"quarante", 40}, {"cinquante", 50}, {"soixante", 60},
            {"septante", 70}, {"huitante", 80}, {"octante", 80},   {"nonante", 90}};
}

// These are the long-scale values: a milliard is 10^9, a billion 10^12, a billiard 10^15 and a
// trillion 10^18. "cent" is listed here too, but words_to_number treats it apart from the others.
ScaleValues build_scales() {
    constexpr int128 thousand = 1000;
    constexpr int128 million = thousand * thousand;
    return {{"cent", 100},
            {"cents", 100},
            {"mille", thousand},
            {"million", million},
            {"millions", million},
            {"milliard", million * thousand},
            {"milliards", million * thousand},
            {"billion", million * million},
            {"billions", million * million},
            {"billiard", million * million * thousand},
            {"billiards", million * million * thousand},
            {"trillion", million * million * million},
            {"trillions", million * million * million}};
}

template <size_t N>
bool one_of(std::string_view word, const std::array<std::string_view, N>& words) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

constexpr std::array<std::string_view, 5> JOINED_TENS{"vingt", "trente", "quarante", "cinquante", "soixante"};
constexpr std::array<std::string_view, 3> JOINED_UNITS{"un", "une", "onze"};

// The single words that stay words: a digit from one to nine standing alone.
constexpr std::array<std::string_view, 10> LONE_DIGITS{"un",  "une", "deux", "trois", "quatre",
                                                       "cinq", "six", "sept", "huit",  "neuf"};

// The pieces of which one makes a spaced span a number.
constexpr std::array<std::string_view, 15> SPACED_MARKS{
    "cent",     "cents",     "mille",    "mil",       "million",  "millions",  "milliard", "milliards",
    "billion",  "billions",  "billiard", "billiards", "trillion", "trillions", " et "};

}  // namespace

// With constinit the tables are set up before any dynamic initialisation, so the start-up code of
// other files can refer to them.
constinit const Lazy<WordValues> ONES{&build_ones};
constinit const Lazy<WordValues> TENS{&build_tens};
constinit const Lazy<ScaleValues> SCALES{&build_scales};

// Looks only at the two neighbours of "et": "vingt et un" and "soixante et onze" pass. So does
// "trente et onze", which in_number_order then refuses.
bool et_joins(std::string_view before, std::string_view after) {
    return one_of(before, JOINED_TENS) && one_of(after, JOINED_UNITS);
}

std::optional<int128> words_to_number(std::string_view text) {
    std::string spaced(text);
    for (char& c : spaced)
        if (c == '-') c = ' ';
    const std::vector<std::string> words = text::split_white_space(spaced);
    if (words.empty()) return std::nullopt;
    // `total` holds the groups closed by a scale word, `current` the group being read, and `last`
    // the value of the latest word, kept for "quatre vingt". "deux cent trois mille quatre" takes
    // current through 2, 200 and 203, moves 203000 to total and ends with 4 in current, giving
    // 203004.
    int128 total = 0;
    int128 current = 0;
    int128 last = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "et") {
            if (i == 0 || i + 1 == words.size() || !et_joins(words[i - 1], words[i + 1])) return std::nullopt;
        } else if (const auto scale = SCALES->find(word); scale != SCALES->end()) {
            const int128 value = scale->second;
            if (value == 100) {
                // A hundred multiplies the group but leaves it open, so that a later "mille" can
                // still multiply the whole of it.
                const std::optional<int128> hundreds = current == 0 ? std::optional<int128>(100) : checked_mul(current, 100);
                if (!hundreds) return std::nullopt;
                current = *hundreds;
            } else {
                // A scale word with nothing before it counts once: "mille" alone is 1000.
                const std::optional<int128> group = checked_mul(value, current > 1 ? current : 1);
                const std::optional<int128> sum = group ? checked_add(total, *group) : std::nullopt;
                if (!sum) return std::nullopt;
                total = *sum;
                current = 0;
            }
            // Without this reset "quatre cent vingt" would still see the 4 and take "vingt" for
            // four twenties, giving 476 instead of 420.
            last = 0;
        } else if (const auto one = ONES->find(word); one != ONES->end()) {
            const std::optional<int128> sum = checked_add(current, one->second);
            if (!sum) return std::nullopt;
            current = *sum;
            last = one->second;
        } else if (const auto ten = TENS->find(word); ten != TENS->end()) {
            const std::optional<int128> sum = checked_add(current, ten->second);
            if (!sum) return std::nullopt;
            current = *sum;
            last = ten->second;
        } else if (word == "vingt" || word == "vingts") {
            if (last >= 2 && last <= 4) {
                // "quatre vingt": the multiplier just read becomes that many twenties.
                const std::optional<int128> sum = checked_add(current - last, 20 * last);
                if (!sum) return std::nullopt;
                current = *sum;
                last = 20 * last;
            } else {
                const std::optional<int128> sum = checked_add(current, 20);
                if (!sum) return std::nullopt;
                current = *sum;
                last = 20;
            }
        } else {
            return std::nullopt;
        }
    }
    const std::optional<int128> value = checked_add(total, current);
    // Zero counts as no number here, which is why parse answers "zero" itself.
    if (!value || *value == 0) return std::nullopt;
    // The order of the words is looked at last: most words that are no number are told by a word
    // of their own.
    if (!in_number_order(spaced)) return std::nullopt;
    return value;
}

std::optional<std::string> parse(std::string_view span) {
    const std::string t = text::trim(text::lowercase(span));
    for (const std::string_view digit : LONE_DIGITS)
        if (t == digit) return std::nullopt;
    // "zero" stays a word, like the lone digits above.
    if (t == "zero") return t;
    if (t.empty()) return std::nullopt;
    // Words with spaces between them need a hundred, a scale word or "et" to count as one number:
    // "vingt-deux" is 22, but "vingt deux" gives nothing. "moins" with a single word after it is
    // let through, so "moins deux" is -2.
    if (t.find(' ') != std::string::npos) {
        bool marked = false;
        for (const std::string_view mark : SPACED_MARKS) marked = marked || t.find(mark) != std::string::npos;
        const bool lone_negative = t.starts_with("moins ") && std::count(t.begin(), t.end(), ' ') == 1;
        if (!marked && !lone_negative) return std::nullopt;
    }
    std::string_view rest(t);
    const bool negative = rest.size() >= 6 && rest.starts_with("moins ");
    if (negative) rest.remove_prefix(6);
    const std::optional<int128> value = words_to_number(rest);
    if (!value) return std::nullopt;
    return text::concat({negative ? "-" : "", to_decimal(*value)});
}

bool in_number_order(std::string_view text) {
    std::string spaced(text);
    std::replace(spaced.begin(), spaced.end(), '-', ' ');
    int64_t below = 0;  // the value read since the last hundred or scale word
    bool article = false;  // the words so far are "un" or "une" alone
    bool first_word = true;
    for (const std::string& word : text::split_white_space(spaced)) {
        // True for the first word alone, so the "un" in "deux cent un mille" is not taken for an
        // article.
        const bool opening = std::exchange(first_word, false);
        // Skipped here because words_to_number has already checked the neighbours of "et" through
        // et_joins.
        if (word == "et") continue;
        if (const auto scale = SCALES->find(word); scale != SCALES->end()) {
            // A hundred and a thousand are said without "un": "un" before them is an article.
            if (article && scale->second < 1'000'000) return false;
            below = 0;
            article = false;
            continue;
        }
        article = opening && (word == "un" || word == "une");
        if (word == "vingt" || word == "vingts") {
            // "vingt" alone, or the twenties of "quatre vingt" ("trois vingts" is 60).
            if (below != 0 && (below < 2 || below > 4)) return false;
            below = below == 0 ? 20 : 20 * below;
            continue;
        }
        if (const auto ten = TENS->find(word); ten != TENS->end()) {
            if (below != 0) return false;
            below = ten->second;
            continue;
        }
        const auto one = ONES->find(word);
        // Words outside the tables, such as "moins", are passed over, so a true result does not
        // mean that the text is a number.
        if (one == ONES->end()) continue;
        const int64_t v = one->second;
        // A unit may open a group, follow a ten ("trente deux"), bring 60 or 80 up to 70 to 76 or
        // 90 to 96 ("quatre vingt treize" is 80 and 13), or make 17 to 19 after "dix". "deux
        // trois" fits none of these and is refused.
        const bool first = below == 0;
        const bool afterTens = below % 10 == 0 && below >= 20 && v <= 9;
        const bool teenAfterSixtyOrEighty = (below == 60 || below == 80) && v >= 10;
        const bool afterDix = below == 10 && v >= 7 && v <= 9;
        if (!(first || afterTens || teenAfterSixtyOrEighty || afterDix)) return false;
        below += v;
        // -1 fails every test above, so another number word is refused until a hundred or scale
        // word sets the value back to 0.
        if (v == 0) below = -1;  // nothing follows a zero
    }
    return true;
}

std::optional<std::string> parse_in_sentence(std::string_view span) {
    std::optional<std::string> answer = parse(span);
    if (!answer || !in_number_order(text::lowercase(text::trim(span)))) return std::nullopt;
    return answer;
}

}  // namespace veve::itn::fr::cardinal
