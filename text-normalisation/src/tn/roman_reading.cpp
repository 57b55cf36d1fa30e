#include "tn/roman_reading.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>

namespace veve::tn::roman_reading {
namespace {

using first_readings::Readings;
using first_readings::Word;
using platform::foundation::Text;

constexpr std::string_view LETTERS = "IVXLCDM";

std::string standard_form(int value) {
    static constexpr std::pair<int, std::string_view> PARTS[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& [part, letters] : PARTS) {
        while (value >= part) {
            out += letters;
            value -= part;
        }
    }
    return out;
}

// A name: a capital, then letters, hyphens and apostrophes.
bool is_name(std::string_view core) {
    if (core.empty()) return false;
    size_t at = 0;
    const char32_t first = Text::nextScalar(core, at);
    if (!Text::isLetter(first) || !Text::isUppercase(core.substr(0, at))) return false;
    while (at < core.size()) {
        const char32_t scalar = Text::nextScalar(core, at);
        if (!Text::isLetter(scalar) && scalar != U'-' && scalar != U'\'' && scalar != U'\u2019') return false;
    }
    return true;
}

// Whether only white space and closing marks follow byte `at`.
bool ends_text(std::string_view text, size_t at) {
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '"' && c != '\'' && c != ')' && c != ']') return false;
    }
    return true;
}

class NumeralReader {
public:
    NumeralReader(Readings& readings, const Language& language)
        : readings_(readings), language_(language), all_(readings.words()), sentence_(readings.sentence()) {}

    void read() {
        for (size_t i = 0; i < all_.size(); ++i) {
            const std::string_view core = readings_.core(all_[i]);
            if (core.empty() || LETTERS.find(core.front()) == std::string_view::npos) continue;
            size_t letters = 0;
            while (letters < core.size() && LETTERS.find(core[letters]) != std::string_view::npos) ++letters;
            const std::string_view ending = core.substr(letters);
            if (!ending.empty() && !first_readings::is_one_of(ending, language_.endings)) continue;
            // With an ending, a numeral of one letter is only I, V or X, and I alone before "er"
            // or "re" ("Ier", "Ve", "Xe"): "Le", "Ce", "De" and "Me" are words.
            if (!ending.empty() && letters == 1 &&
                (std::string_view("IVX").find(core.front()) == std::string_view::npos ||
                 ((ending == "er" || ending == "re") && core.front() != 'I')))
                continue;
            const std::optional<int> value = value_of(core.substr(0, letters));
            if (value) read_numeral(i, *value, core.substr(0, letters), ending);
        }
    }

private:
    void read_numeral(size_t i, int value, std::string_view numeral, std::string_view ending) {
        const Word& word = all_[i];
        const bool point = language_.pointed && ending.empty() && word.core_end < word.end && sentence_[word.core_end] == '.';
        // The word before, with nothing between them.
        const bool joined = i > 0 && word.core_begin == word.begin && all_[i - 1].core_end == all_[i - 1].end;
        const std::string before = joined ? readings_.lowered(i - 1) : std::string();
        const std::string_view before_core = joined ? readings_.core(all_[i - 1]) : std::string_view();
        // The stretch of a ruler's number or an ordinal: the numeral, its ending, and its full stop
        // unless that ends the text.
        const size_t end = point && !ends_text(sentence_, word.core_end + 1) ? word.core_end + 1 : word.core_end;
        const auto add = [&](Reading reading, std::string written, std::string spoken) {
            if (!spoken.empty()) readings_.add(word.core_begin, end, {reading, std::move(written), std::move(spoken), true});
        };

        // A single letter before a name is an initial ("John D. Rockefeller").
        const bool bare = word.core_end == word.end || (word.core_end + 1 == word.end && sentence_[word.core_end] == '.');
        const bool initial = numeral.size() == 1 && bare && i + 1 < all_.size() && is_name(readings_.core(all_[i + 1])) &&
                             !first_readings::is_one_of(readings_.lowered(i + 1), language_.sentence_starts);
        if (joined && is_name(before_core) && value < 40 && !initial) {
            RulerPlace place;
            bool ruler = first_readings::is_one_of(before, language_.rulers);
            if (!ruler && language_.pointed && before.size() > 2 && before.back() == 's') {
                // A name in the genitive ("Ludwigs XIV.").
                ruler = first_readings::is_one_of(std::string_view(before).substr(0, before.size() - 1), language_.rulers);
                place.name_genitive = ruler;
            }
            const bool after_title = i >= 2 && all_[i - 2].core_end == all_[i - 2].end &&
                                     first_readings::is_one_of(readings_.lowered(i - 2), language_.titles);
            if (ruler || after_title) {
                const std::string_view name = place.name_genitive ? std::string_view(before).substr(0, before.size() - 1)
                                                                  : std::string_view(before);
                place.woman = first_readings::is_one_of(name, language_.queens);
                if (i >= 2 && all_[i - 2].core_end == all_[i - 2].end) {
                    before_name_ = readings_.lowered(i - 2);
                    place.before = before_name_;
                }
                add(Reading::other, std::string(numeral), language_.ruler(value, place));
                return;
            }
        }
        if (after_numbered_word(i) && !initial && !word_after_word(i, numeral)) {
            add_cardinal(word, numeral, value);
            return;
        }
        if (language_.ordinal) {
            // Written as an ordinal: with its ending, or its full stop before a word, or between an
            // article and the noun it ranks.
            std::optional<bool> feminine;
            if (!ending.empty()) feminine = false;
            // With its full stop before a noun ("XIX. Jahrhundert", "I. Weltkrieg"); of the single
            // letters only I, as "V." or "M." is more often an abbreviation or an initial.
            else if (point && word.core_end + 1 == word.end && (numeral.size() > 1 || numeral == "I") &&
                     i + 1 < all_.size() && is_name(readings_.core(all_[i + 1])))
                feminine = false;
            else if (joined && !language_.articles.empty() && i + 1 < all_.size() && word.core_end == word.end) {
                const auto found = std::find(language_.articles.begin(), language_.articles.end(), before);
                const bool small = value < 90 && numeral.find_first_of("CDM") == std::string_view::npos;
                if (found != language_.articles.end() && small && ascii::is_letter(readings_.core(all_[i + 1]).front()))
                    feminine = static_cast<size_t>(found - language_.articles.begin()) < language_.feminine;
            }
            if (feminine) {
                const std::string digits = language_.ordinal_digits(value, ending, *feminine);
                if (const std::optional<std::string> said = language_.ordinal(digits)) add(Reading::ordinal, digits, *said);
                return;
            }
        }
        // After any other name, a numeral of two or more of the small letters is its number
        // ("Rocky IV", "Super Bowl LVIII"); one of C, D or M, a single letter, or one after a word
        // of one letter may be another word ("Washington DC", "A XL").
        const bool small = numeral.find_first_of("CDM") == std::string_view::npos &&
                           (numeral.find('L') == std::string_view::npos || numeral.size() >= 3);
        if (joined && is_name(before_core) && before_core.size() >= 2 && numeral.size() >= 2 && small && ending.empty())
            add_cardinal(word, numeral, value);
    }

    // Whether a word a number follows stands right before the word at `i`, perhaps abbreviated
    // with its full stop ("vol. IV").
    bool after_numbered_word(size_t i) const {
        if (i == 0 || all_[i].core_begin != all_[i].begin) return false;
        const Word& before = all_[i - 1];
        const bool joined = before.core_end == before.end || (before.core_end + 1 == before.end && sentence_[before.core_end] == '.');
        return joined && first_readings::is_one_of(readings_.lowered(i - 1), language_.numbered);
    }

    // Whether the numeral of one letter at `i` is a word after a numbered word that is a word too.
    bool word_after_word(size_t i, std::string_view numeral) const {
        if (numeral.size() > 1) return false;
        if (first_readings::is_one_of(readings_.lowered(i - 1), language_.numbered_replies))
            return i < 2 || all_[i - 2].core_end != all_[i - 2].end || readings_.ends_clause(i - 2) ||
                   !first_readings::is_one_of(readings_.lowered(i - 2), language_.reply_heads);
        if (!first_readings::is_one_of(readings_.lowered(i - 1), language_.numbered_words_too)) return false;
        if (!one_letter_is_word(readings_, i, language_.letter_words, language_.numeral_followers)) return false;
        const bool inside = i >= 2 && !readings_.ends_clause(i - 2);
        return !inside || !ascii::is_upper(sentence_[all_[i - 1].core_begin]);
    }

    // A number itself: a full stop after it is the sentence's.
    void add_cardinal(const Word& word, std::string_view numeral, int value) {
        readings_.add(word.core_begin, word.core_end, {Reading::other, std::string(numeral), language_.cardinal(value), true});
    }

    Readings& readings_;
    const Language& language_;
    const std::vector<Word>& all_;
    std::string_view sentence_;
    std::string before_name_;
};

}  // namespace

std::optional<int> value_of(std::string_view numeral) {
    if (numeral.empty() || numeral.size() > 15) return std::nullopt;
    static constexpr std::pair<char, int> DIGITS[] = {{'I', 1}, {'V', 5}, {'X', 10}, {'L', 50}, {'C', 100}, {'D', 500}, {'M', 1000}};
    int value = 0, largest = 0;
    for (size_t i = numeral.size(); i > 0; --i) {
        const char c = numeral[i - 1];
        const auto digit = std::find_if(std::begin(DIGITS), std::end(DIGITS), [c](const auto& d) { return d.first == c; });
        if (digit == std::end(DIGITS)) return std::nullopt;
        if (digit->second < largest) value -= digit->second;
        else value += digit->second;
        largest = std::max(largest, digit->second);
    }
    if (value < 1 || value > 3999 || standard_form(value) != numeral) return std::nullopt;
    return value;
}

bool one_letter_is_word(const Readings& readings, size_t index, Words letter_words, Words followers) {
    const std::vector<Word>& words = readings.words();
    if (index >= words.size()) return false;
    const std::string_view core = readings.core(words[index]);
    if (std::find(letter_words.begin(), letter_words.end(), core) == letter_words.end()) return false;
    // A mark right after it, or the sentence's end.
    if (words[index].core_end != words[index].end || index + 1 >= words.size()) return false;
    const std::string_view next = readings.core(words[index + 1]);
    if (next.empty() || words[index + 1].core_begin != words[index + 1].begin || !ascii::is_lower(next.front())) return false;
    return !first_readings::is_one_of(readings.lowered(index + 1), followers);
}

void read(Readings& readings, const Language& language) {
    if (!language.ruler || !language.cardinal) return;
    NumeralReader(readings, language).read();
}

bool ends_in_pointed_numeral(std::string_view text) {
    if (!text.ends_with('.')) return false;
    text.remove_suffix(1);
    size_t begin = text.size();
    while (begin > 0 && LETTERS.find(text[begin - 1]) != std::string_view::npos) --begin;
    if (begin < text.size() && begin > 0 && text[begin - 1] != ' ' && text[begin - 1] != '(') return false;
    return value_of(text.substr(begin)).has_value();
}

}  // namespace veve::tn::roman_reading
