/*
 * Rewrites spoken e-mail addresses, web addresses and dotted names as written ones. parse rejects
 * spans without a telltale word cheaply, then tries the e-mail form, the web prefixes and the
 * dotted name in that order. Matching is done on a lower-cased copy, while the output is cut from
 * the trimmed original at the same offsets, which works because ASCII lowering keeps the length.
 * The part before " at " goes through local_part, and everything else through
 * parse_domain_part_with_case; the two accept different symbols and treat stop words differently.
 */
#include "itn/en/electronic.h"

#include "ascii.h"
#include "text.h"

#include <array>
#include <utility>
#include <vector>

namespace veve::itn::en::electronic {
namespace {

// Each spoken form ends in a space, so a prefix matches as whole words with something after it.
// The forms are compared with lower-cased text and must be lower case themselves.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> WEB_PREFIXES = {{
    {"h t t p s colon slash slash ", "https://"},
    {"h t t p colon slash slash ", "http://"},
    {"https colon slash slash ", "https://"},
    {"http colon slash slash ", "http://"},
    {"w w w dot ", "www."},
    {"w w w. ", "www."},
    {"w w w . ", "www."},
}};

constexpr std::array<std::pair<std::string_view, char>, 5> ADDRESS_SYMBOLS = {{
    {"dot", '.'}, {"dash", '-'}, {"hyphen", '-'}, {"slash", '/'}, {"colon", ':'},
}};
// Differs from the address table on purpose of form: an underscore is read here, a slash or colon
// is not. A symbol word missing from the table in use is glued on as an ordinary word.
constexpr std::array<std::pair<std::string_view, char>, 4> LOCAL_SYMBOLS = {{
    {"dot", '.'}, {"dash", '-'}, {"hyphen", '-'}, {"underscore", '_'},
}};

// Compared as whole lower-case words. In the address part one of these ends the address; before "
// at " one makes parse decline the e-mail. The single letters "a" and "i" are not listed, so
// spelled-out letters can still be joined.
constexpr std::array<std::string_view, 39> STOP_WORDS = {
    "or",   "an",   "is",   "in",   "on",    "at",    "to",    "of",    "by",    "as",
    "it",   "be",   "do",   "and",  "the",   "for",   "but",   "not",   "are",   "was",
    "has",  "had",  "did",  "may",  "can",   "with",  "from",  "this",  "that",  "were",
    "been", "have", "does", "will", "would", "could", "might", "shall", "should",
};

template <size_t N>
std::optional<char> symbol(const std::array<std::pair<std::string_view, char>, N>& table, std::string_view word) {
    for (const auto& [spoken, mark] : table)
        if (spoken == word) return mark;
    return std::nullopt;
}

bool is_stop_word(std::string_view word) {
    for (const std::string_view stop : STOP_WORDS)
        if (stop == word) return true;
    return false;
}

// "oh", "zero" and "one" to "nine"; the local part also reads "o".
std::optional<char> digit(std::string_view word, bool local) {
    // Outside the local part "o" stays a letter, so a name spelled letter by letter keeps it.
    if (word == "oh" || word == "zero" || (local && word == "o")) return '0';
    static constexpr std::string_view DIGITS[] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (size_t i = 0; i < std::size(DIGITS); ++i)
        if (word == DIGITS[i]) return static_cast<char>('1' + i);
    return std::nullopt;
}

bool holds_stop_word(std::string_view text) {
    for (const std::string& word : text::split_white_space(ascii::lower(text)))
        if (is_stop_word(word)) return true;
    return false;
}

// Writes the words before " at " without spaces, turning symbol and digit words into characters:
// "jo underscore five" becomes "jo_5". There is no stop-word check here, since parse has made it
// before calling.
std::string local_part(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    std::string out;
    bool spaceBefore = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::string lower = ascii::lower(word);
        // An opening "dot" has nothing to its left to join, so it is kept as a word with a space
        // after it.
        if (i == 0 && lower == "dot") {
            out += "dot ";
            spaceBefore = false;
            continue;
        }
        if (const std::optional<char> d = digit(lower, true)) {
            if (spaceBefore) out += ' ';
            out += *d;
            spaceBefore = false;
            continue;
        }
        if (const std::optional<char> mark = symbol(LOCAL_SYMBOLS, lower)) {
            out += *mark;
            spaceBefore = false;
            continue;
        }
        if (spaceBefore) out += ' ';
        out += word;
        // A word of two or more characters that already holds a point keeps a space before the
        // next word or digit, so "j. smith" stays "j. smith". A symbol word in between cancels
        // that space.
        spaceBefore = word.size() > 1 && word.find('.') != std::string::npos;
    }
    return out;
}

}  // namespace

std::string parse_domain_part_with_case(std::string_view text) {
    const std::vector<std::string> words = text::split_white_space(text);
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const std::string lower = ascii::lower(word);
        // The stop-word test comes first because stop words are plain letters and would otherwise
        // pass as address words. A word with punctuation or several digit characters fails as
        // well, and also ends the address.
        const bool addressWord = !is_stop_word(lower) &&
                                 (symbol(ADDRESS_SYMBOLS, lower) || digit(lower, false) || ascii::is_letters(word) ||
                                  (word.size() == 1 && ascii::is_digit(word[0])));
        // From here on nothing is converted, not even a later "dot": "alpha dot beta and so on"
        // gives "alpha.beta and so on".
        if (!addressWord) {
            if (!out.empty()) out += ' ';
            for (size_t j = i; j < words.size(); ++j) {
                if (j > i) out += ' ';
                out += words[j];
            }
            return out;
        }
        if (const std::optional<char> mark = symbol(ADDRESS_SYMBOLS, lower)) {
            out += *mark;
        } else if (const std::optional<char> d = digit(lower, false)) {
            // A single letter before a longer word is lowered and joined to it, and the longer
            // word keeps its capitals: "X Mail" gives "xMail". Symbol words are excluded, so that
            // the "dot" in "x dot org" still becomes a point.
            out += *d;
        } else if (word.size() == 1 && ascii::is_letter(word[0]) && i + 1 < words.size() &&
                   words[i + 1].size() >= 2 && ascii::is_letters(words[i + 1]) &&
                   !symbol(ADDRESS_SYMBOLS, ascii::lower(words[i + 1]))) {
            out += ascii::lower(word);
            out += words[i + 1];
            ++i;
        } else {
            out += word;
        }
    }
    return out;
}

bool may_hold_address(std::string_view text) {
    return text::contains_ignoring_ascii_case(text, "dot") || text::contains_ignoring_ascii_case(text, "w w w") ||
           text::contains_ignoring_ascii_case(text, "http") || text::contains_ignoring_ascii_case(text, "h t t p");
}

std::optional<std::string> parse(std::string_view span) {
    // Most spans hold neither "dot" nor a web prefix.
    if (!may_hold_address(span)) return std::nullopt;
    const std::string trimmed = text::trim(span);
    const std::string lower = ascii::lower(trimmed);

    // The first " at " decides. Without a " dot " somewhere after it the span is no e-mail, but it
    // can still be read as a web address or dotted name below.
    if (const size_t at = lower.find(" at "); at != std::string::npos) {
        const std::string after = lower.substr(at + 4);
        if (after.find(" dot ") != std::string::npos) {
            const std::string_view local = std::string_view(trimmed).substr(0, at);
            if (holds_stop_word(local)) return std::nullopt;
            return local_part(local) + "@" + parse_domain_part_with_case(std::string_view(trimmed).substr(at + 4));
        }
    }
    for (const auto& [spoken, written] : WEB_PREFIXES) {
        if (lower.size() >= spoken.size() && lower.starts_with(spoken))
            return std::string(written) + parse_domain_part_with_case(std::string_view(trimmed).substr(spoken.size()));
    }
    if (lower.find(" dot ") != std::string::npos) {
        std::string name = parse_domain_part_with_case(trimmed);
        // The " dot " may lie beyond the word that ended the address. "this dot that" opens with a
        // stop word and comes back unchanged, so without a written point the span is declined.
        if (name.find('.') != std::string::npos) return name;
    }
    return std::nullopt;
}

}  // namespace veve::itn::en::electronic
