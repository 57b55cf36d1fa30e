/*
 * Holds the Hindi number vocabulary and turns spoken numbers in running text into Devanagari
 * digits. Small predicates sort a word into value word, scale word or modifier; NumberReader does
 * the arithmetic and asks these same predicates about each word it is given, from the last to the
 * first. The text pass sets trailing marks aside, tries the longest window of words at each start,
 * shrinks it until it reads as a number, and writes that number with its mark put back. Words that
 * give no number pass through as they were.
 */
#include "itn/hi/cardinal.h"

#include "Lazy.h"
#include "itn/hi/NumberReader.h"
#include "itn/hi/words.h"
#include "text.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace veve::itn::hi::cardinal {
namespace {

struct WordValue {
    std::string_view word;
    int64_t value;
};

// Every value from 0 to 99 has a form; some have up to four (anusvara or chandrabindu, with or
// without a conjunct, and colloquial spellings).
constexpr std::array<WordValue, 124> WORD_VALUES{{
    {"\u0936\u0942\u0928\u094D\u092F", 0},
    {"\u0936\u0941\u0928\u094D\u092F", 0},
    {"\u090F\u0915", 1},
    {"\u0926\u094B", 2},
    {"\u0924\u0940\u0928", 3},
    {"\u091A\u093E\u0930", 4},
    {"\u092A\u093E\u0901\u091A", 5},
    {"\u092A\u093E\u0902\u091A", 5},
    {"\u092A\u093E\u0902\u091A\u094B", 5},
    {"\u091B\u0939", 6},
    {"\u091B\u0903", 6},
    {"\u091B\u0947", 6},
    {"\u0938\u093E\u0924", 7},
    {"\u0906\u0920", 8},
    {"\u0928\u094C", 9},
    {"\u0926\u0938", 10},
    {"\u0917\u094D\u092F\u093E\u0930\u0939", 11},
    {"\u092C\u093E\u0930\u0939", 12},
    {"\u0924\u0947\u0930\u0939", 13},
    {"\u091A\u094C\u0926\u0939", 14},
    {"\u092A\u0902\u0926\u0930\u0939", 15},
    {"\u092A\u0902\u0921\u0930\u0939", 15},
    {"\u092A\u0902\u0926\u094D\u0930\u0939", 15},
    {"\u092A\u0928\u094D\u0926\u094D\u0930\u0939", 15},
    {"\u0938\u094B\u0932\u0939", 16},
    {"\u0938\u0924\u094D\u0930\u0939", 17},
    {"\u0905\u0920\u093E\u0930\u0939", 18},
    {"\u0905\u0920\u093E\u0939\u0930", 18},
    {"\u0905\u0920\u093E\u0939\u0930\u0935\u0940\u0902", 18},
    {"\u0909\u0928\u094D\u0928\u0940\u0938", 19},
    {"\u092C\u0940\u0938", 20},
    {"\u0907\u0915\u094D\u0915\u0940\u0938", 21},
    {"\u092C\u093E\u0908\u0938", 22},
    {"\u0924\u0947\u0908\u0938", 23},
    {"\u091A\u094C\u092C\u0940\u0938", 24},
    {"\u092A\u091A\u094D\u091A\u0940\u0938", 25},
    {"\u091B\u092C\u094D\u092C\u0940\u0938", 26},
    {"\u0938\u0924\u094D\u0924\u093E\u0908\u0938", 27},
    {"\u0905\u091F\u094D\u0920\u093E\u0908\u0938", 28},
    {"\u0909\u0928\u0924\u0940\u0938", 29},
    {"\u0924\u0940\u0938", 30},
    {"\u0907\u0915\u0924\u0940\u0938", 31},
    {"\u0907\u0915\u0924\u094D\u0924\u0940\u0938", 31},
    {"\u092C\u0924\u094D\u0924\u0940\u0938", 32},
    {"\u0924\u0948\u0902\u0924\u0940\u0938", 33},
    {"\u091A\u094C\u0902\u0924\u0940\u0938", 34},
    {"\u092A\u0948\u0902\u0924\u0940\u0938", 35},
    {"\u092A\u0948\u0902\u0924\u093F\u0938", 35},
    {"\u091B\u0924\u0940\u0938", 36},
    {"\u091B\u0924\u094D\u0924\u0940\u0938", 36},
    {"\u0938\u0948\u0902\u0924\u0940\u0938", 37},
    {"\u0905\u0921\u093C\u0924\u0940\u0938", 38},
    {"\u0909\u0928\u0924\u093E\u0932\u0940\u0938", 39},
    {"\u091A\u093E\u0932\u0940\u0938", 40},
    {"\u0907\u0915\u0924\u093E\u0932\u0940\u0938", 41},
    {"\u092C\u092F\u093E\u0932\u0940\u0938", 42},
    {"\u0924\u0948\u0902\u0924\u093E\u0932\u0940\u0938", 43},
    {"\u091A\u094C\u0935\u093E\u0932\u0940\u0938", 44},
    {"\u092A\u0948\u0902\u0924\u093E\u0932\u0940\u0938", 45},
    {"\u092A\u0948\u0902\u0924\u093E\u0932\u093F\u0938", 45},
    {"\u091B\u093F\u092F\u093E\u0932\u0940\u0938", 46},
    {"\u0938\u0948\u0902\u0924\u093E\u0932\u0940\u0938", 47},
    {"\u0905\u0921\u093C\u0924\u093E\u0932\u0940\u0938", 48},
    {"\u0909\u0928\u091A\u093E\u0938", 49},
    {"\u092A\u091A\u093E\u0938", 50},
    {"\u0907\u0915\u094D\u092F\u093E\u0935\u0928", 51},
    {"\u092C\u093E\u0935\u0928", 52},
    {"\u0924\u093F\u0930\u092A\u0928", 53},
    {"\u0924\u093F\u0930\u0947\u092A\u0928", 53},
    {"\u091A\u094C\u0935\u0928", 54},
    {"\u091A\u094C\u0902\u0935\u0928", 54},
    {"\u092A\u091A\u092A\u0928", 55},
    {"\u091B\u092A\u094D\u092A\u0928", 56},
    {"\u0938\u0924\u094D\u0924\u093E\u0935\u0928", 57},
    {"\u0905\u091F\u094D\u0920\u093E\u0935\u0928", 58},
    {"\u0909\u0928\u0938\u0920", 59},
    {"\u0938\u093E\u0920", 60},
    {"\u0907\u0915\u0938\u0920", 61},
    {"\u092C\u093E\u0938\u0920", 62},
    {"\u0924\u093F\u0930\u0938\u0920", 63},
    {"\u091A\u094C\u0902\u0938\u0920", 64},
    {"\u092A\u0948\u0902\u0938\u0920", 65},
    {"\u091B\u093F\u092F\u093E\u0938\u0920", 66},
    {"\u0938\u0930\u0938\u0920", 67},
    {"\u0938\u0921\u093C\u0938\u0920", 67},
    {"\u0905\u0921\u093C\u0938\u0920", 68},
    {"\u0909\u0928\u0939\u0924\u094D\u0924\u0930", 69},
    {"\u0938\u0924\u094D\u0924\u0930", 70},
    {"\u0907\u0915\u0939\u0924\u094D\u0924\u0930", 71},
    {"\u092C\u0939\u0924\u094D\u0924\u0930", 72},
    {"\u0924\u093F\u0939\u0924\u094D\u0924\u0930", 73},
    {"\u091A\u094C\u0939\u0924\u094D\u0924\u0930", 74},
    {"\u092A\u093F\u091B\u0924\u094D\u0924\u0930", 75},
    {"\u092A\u091A\u0939\u0924\u094D\u0924\u0930", 75},
    {"\u091B\u093F\u0939\u0924\u094D\u0924\u0930", 76},
    {"\u0938\u0924\u0924\u094D\u0924\u0930", 77},
    {"\u0905\u0920\u0924\u094D\u0924\u0930", 78},
    {"\u0905\u0920\u0939\u0924\u094D\u0924\u0930", 78},
    {"\u0909\u0928\u093E\u0938\u0940", 79},
    {"\u0909\u0928\u094D\u0928\u093E\u0938\u0940", 79},
    {"\u0905\u0938\u094D\u0938\u0940", 80},
    {"\u0907\u0915\u094D\u092F\u093E\u0938\u0940", 81},
    {"\u092C\u092F\u093E\u0938\u0940", 82},
    {"\u0924\u093F\u0930\u093E\u0938\u0940", 83},
    {"\u091A\u094C\u0930\u093E\u0938\u0940", 84},
    {"\u092A\u091A\u093E\u0938\u0940", 85},
    {"\u092A\u091A\u094D\u091A\u093E\u0938\u0940", 85},
    {"\u091B\u093F\u092F\u093E\u0938\u0940", 86},
    {"\u0938\u0924\u094D\u0924\u093E\u0938\u0940", 87},
    {"\u0905\u0920\u093E\u0938\u0940", 88},
    {"\u0928\u0935\u093E\u0938\u0940", 89},
    {"\u0928\u092C\u094D\u092C\u0947", 90},
    {"\u0907\u0915\u094D\u092F\u093E\u0928\u092C\u0947", 91},
    {"\u0907\u0915\u094D\u092F\u093E\u0928\u0935\u0947", 91},
    {"\u092C\u093E\u0928\u0935\u0947", 92},
    {"\u0924\u093F\u0930\u093E\u0928\u0935\u0947", 93},
    {"\u091A\u094C\u0930\u093E\u0928\u0935\u0947", 94},
    {"\u092A\u093F\u091A\u093E\u0928\u0935\u0947", 95},
    {"\u092A\u0902\u091A\u093E\u0928\u0935\u0947", 95},
    {"\u091B\u093F\u092F\u093E\u0928\u0935\u0947", 96},
    {"\u0938\u0924\u094D\u0924\u093E\u0928\u0935\u0947", 97},
    {"\u0905\u091F\u094D\u0920\u093E\u0928\u0935\u0947", 98},
    {"\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947", 99},
    {"\u0928\u093F\u0928\u094D\u092F\u093E\u0928\u0935\u0947\u0902", 99},
}};

constexpr std::string_view SAU = "\u0938\u094C";
// Thousand is spelled without or with the nukta; both forms stand in one row of SCALES.
constexpr std::string_view HAJAR = "\u0939\u091C\u093E\u0930";
constexpr std::string_view HAZAAR = "\u0939\u091C\u093C\u093E\u0930";
constexpr std::string_view LAKH = "\u0932\u093E\u0916";
constexpr std::string_view CRORE = "\u0915\u0930\u094B\u0921\u093C";
constexpr std::string_view ARAB = "\u0905\u0930\u092C";

// Modifiers shift the number after them by a part of its lowest scale: "सवा हजार" is 1250, "साढ़े
// तीन हजार" 3500, "डेढ़ सौ" 150, "ढाई हजार" 2500, "पौने दो सौ" 175. NumberReader compares with its
// own copies of these four and takes every other modifier as a quarter less, so a new modifier
// needs a branch there as well.
constexpr std::string_view SAVA = "\u0938\u0935\u093E";
constexpr std::string_view SADHE = "\u0938\u093E\u0922\u093C\u0947";
constexpr std::string_view DEDH = "\u0921\u0947\u0922\u093C";
constexpr std::string_view DHAI = "\u0922\u093E\u0908";
constexpr std::array<std::string_view, 3> PAUNE{"\u092A\u094C\u0928\u0947", "\u092A\u094C\u0928\u093E",
                                                "\u092A\u094C\u0928"};

using WordTable = std::unordered_map<std::string_view, int64_t>;

WordTable build_words() {
    WordTable table;
    // The keys are views of the literals in WORD_VALUES and need no copies. Should a spelling be
    // listed twice, emplace keeps the first row.
    for (const WordValue& row : WORD_VALUES) table.emplace(row.word, row.value);
    return table;
}

// constinit rules out dynamic initialisation of the holder, so code that runs during static
// initialisation elsewhere can already reach it.
constinit const Lazy<WordTable> WORDS{&build_words};

// The scale words from the highest: the first of them that a list holds splits it.
struct Scale {
    // The second form is empty for a scale with one spelling.
    std::array<std::string_view, 2> forms;
    int64_t value;
};

// The steps are not all thousands: a lakh is a hundred thousand, a crore a hundred lakh, an arab a
// hundred crore.
constexpr std::array<Scale, 5> SCALES{{
    {{ARAB, {}}, 1'000'000'000},
    {{CRORE, {}}, 10'000'000},
    {{LAKH, {}}, 100'000},
    {{HAZAAR, HAJAR}, 1'000},
    {{SAU, {}}, 100},
}};

// An empty word would equal the empty second form, so it is ruled out first. Such words do occur:
// a lone "," is empty once its mark is stripped.
bool is_scale_form(const Scale& scale, std::string_view word) {
    return !word.empty() && (word == scale.forms[0] || word == scale.forms[1]);
}

bool is_paune(std::string_view word) { return std::find(PAUNE.begin(), PAUNE.end(), word) != PAUNE.end(); }

constexpr std::array<std::string_view, 10> DEVANAGARI_DIGITS{"\u0966", "\u0967", "\u0968", "\u0969", "\u096A",
                                                             "\u096B", "\u096C", "\u096D", "\u096E", "\u096F"};

}  // namespace

// Knows the values 0 to 99 only. A scale word such as "सौ" gives nothing here, and the match is
// exact, so a word with a mark still attached is not found.
std::optional<int64_t> word_to_value(std::string_view word) {
    const auto found = WORDS->find(word);
    if (found == WORDS->end()) return std::nullopt;
    return found->second;
}

std::optional<int64_t> scale_value(std::string_view word) {
    for (const Scale& scale : SCALES) {
        if (is_scale_form(scale, word)) return scale.value;
    }
    return std::nullopt;
}

// Tests whether a value is present, not what it is, so "शून्य" with its value 0 is a number word.
bool is_hi_number_word(std::string_view word) { return word_to_value(word) || scale_value(word); }

bool is_modifier(std::string_view word) {
    return word == SAVA || word == SADHE || word == DEDH || word == DHAI || is_paune(word);
}

bool is_number_like(std::string_view word) { return is_hi_number_word(word) || is_modifier(word); }

// The smallest scale in the list, wherever it stands: "दो हजार तीन सौ" gives 100. Each scale is at
// least 100, so 0 can stand for none met yet; a list without one gives 1.
int64_t find_lowest_scale(Words words) {
    int64_t lowest = 0;
    for (const std::string_view word : words) {
        if (const std::optional<int64_t> value = scale_value(word); value && (lowest == 0 || *value < lowest))
            lowest = *value;
    }
    return lowest == 0 ? 1 : lowest;
}

namespace {

// The words read from the last to the first, in time linear in their number.
NumberReader reader_of(Words words) {
    NumberReader reader;
    // "दो हजार तीन सौ" is fed as सौ, तीन, हजार, दो. The reader turns तीन सौ into 300 when हजार
    // arrives, and दो then gives 2 × 1000 + 300 = 2300.
    for (auto word = words.rbegin(); word != words.rend(); ++word) reader.prepend(*word);
    return reader;
}

}  // namespace

// A modifier is no number word here, so "ढाई हजार" gives nothing, while words_to_number gives
// 2500. An empty list gives nothing in either.
std::optional<int64_t> parse_compound_number(Words words) { return reader_of(words).compound().value; }

// Overflow and no number both come back as nothing. The text pass has to tell them apart and
// therefore asks the reader itself.
std::optional<int64_t> words_to_number(Words words) { return reader_of(words).number().value; }

// The remainder keeps the index inside the table; 12 gives "२".
std::string to_devanagari_digit(unsigned digit) { return std::string(DEVANAGARI_DIGITS[digit % 10]); }

std::string to_devanagari(int64_t value) {
    // The magnitude as unsigned, so that the most negative value converts too.
    uint64_t magnitude = value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
    std::vector<std::string_view> digits;
    // Digits come out lowest first, 305 as ५, ०, ३, and are put together in reverse below. The
    // body runs once even for 0, which gives "०" and not an empty string.
    do {
        digits.push_back(DEVANAGARI_DIGITS[magnitude % 10]);
        magnitude /= 10;
    } while (magnitude != 0);
    std::string out = value < 0 ? "-" : "";
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) out += *digit;
    return out;
}

std::string to_devanagari_str(std::string_view text) {
    std::string out;
    // A Devanagari digit takes three bytes in UTF-8, so this is enough for a text that is all
    // digits.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Bytes of multi-byte characters lie above the ASCII range, so going byte by byte replaces
        // only real ASCII digits and copies the rest intact.
        if (c >= '0' && c <= '9') out += DEVANAGARI_DIGITS[static_cast<size_t>(c - '0')];
        else out += c;
    }
    return out;
}

// Takes off one mark at most: "दो?!" leaves "दो?" and '!'. The marks are ASCII, so cutting one
// byte cannot split a character.
std::pair<std::string_view, std::optional<char>> strip_trailing_punct(std::string_view word) {
    if (!word.empty()) {
        const char last = word.back();
        if (last == '!' || last == ',' || last == '.' || last == ':' || last == ';' || last == '?')
            return {word.substr(0, word.size() - 1), last};
    }
    return {word, std::nullopt};
}

std::string process(std::string_view text) {
    const SplitText split = split_words(text);
    const std::vector<std::string_view>& words = split.words;
    // A text without words comes back unchanged, its white space included.
    if (words.empty()) return std::string(text);
    std::vector<std::string_view> stripped;
    std::vector<std::optional<char>> marks;
    stripped.reserve(words.size());
    marks.reserve(words.size());
    // Both lists keep one entry per word, so an index means the same word in them and in `words`.
    // Numbers are read from the bare words; words that stay are copied from the originals, marks
    // included.
    for (const std::string_view word : words) {
        const auto [bare, mark] = strip_trailing_punct(word);
        stripped.push_back(bare);
        marks.push_back(mark);
    }
    // A span over `stripped`, which must not grow or shrink from here on.
    const Words all(stripped);
    // The number of scale words before each word: a window of several words without one is no
    // number (but a modifier and one word), and is passed over without being read.
    std::vector<size_t> scales_before(words.size() + 1, 0);
    // For "दो हजार तीन सौ" the counts are 0, 0, 1, 1, 2: a window holds a scale word exactly when
    // the counts at its two ends differ.
    for (size_t k = 0; k < words.size(); ++k)
        scales_before[k + 1] = scales_before[k] + (scale_value(stripped[k]) ? 1 : 0);
    // "तीन चार" is passed over as a pair and becomes "३ ४" one word at a time, while "साढ़े तीन"
    // is let through for its modifier.
    const auto may_be_number = [&](size_t begin, size_t end) {
        return end - begin == 1 || scales_before[end] > scales_before[begin] ||
               (end - begin == 2 && is_modifier(stripped[begin]));
    };
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < words.size()) {
        // No list that starts with another word is a number.
        if (!is_number_like(stripped[i])) {
            pieces.emplace_back(words[i++]);
            continue;
        }
        // The cap bounds the work at each start to fifteen windows of at most fifteen words.
        size_t end = std::min(i + 15, words.size());
        // A word that lost its mark may only end a window.
        for (size_t k = i; k + 1 < end; ++k) {
            // Only the mark of the window's last word is written back, so one further in would be
            // lost. "दो, सौ" is thus read as two windows and becomes "२, १००", not 200.
            if (marks[k]) {
                end = k + 1;
                break;
            }
        }
        bool converted = false;
        // Longest first, so that "दो सौ" is 200 and not 2 followed by 100. The window may begin by
        // covering ordinary words: "दो सौ रुपये" gives no value, and dropping the last word leaves
        // 200.
        for (; end > i; --end) {
            if (!may_be_number(i, end)) continue;
            const NumberReader::Reading reading = reader_of(all.subspan(i, end - i)).number();
            // "हजार करोड़ अरब" is 1000 × 10,000,000 × 1,000,000,000, or 10 to the power 19, above
            // the signed 64-bit limit of about 9.2 × 10 to the power 18. Shrinking further would
            // write the first two words as digits and cut the number in two.
            if (reading.overflow) {
                // A number beyond the 64-bit range stays as it was spoken, all of it.
                pieces.insert(pieces.end(), words.begin() + static_cast<ptrdiff_t>(i),
                              words.begin() + static_cast<ptrdiff_t>(end));
                // Moves past the whole window, so that none of its words is tried again as the
                // start of a smaller number.
                i = end;
                converted = true;
                break;
            }
            if (!reading.value) continue;
            std::string piece = to_devanagari(*reading.value);
            if (const std::optional<char> mark = marks[end - 1]) piece += *mark;
            pieces.push_back(std::move(piece));
            i = end;
            converted = true;
            break;
        }
        // Reached when no window from this word gives a value, as for a modifier with no number
        // behind it. The word goes out with its mark, and the step forward keeps the loop moving.
        if (!converted) pieces.emplace_back(words[i++]);
    }
    return text::join_words(pieces);
}

}  // namespace veve::itn::hi::cardinal
