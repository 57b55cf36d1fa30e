#include "tn/unit_words.h"

#include "ascii.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <string>

namespace veve::tn::unit_words {
namespace {

using first_readings::Readings;
using first_readings::Word;
using platform::foundation::Text;

// Digits, perhaps grouped or with a decimal mark ("1,000", "2.5", "1.000"), nothing else.
bool is_written_number(std::string_view core) {
    if (core.empty() || !ascii::is_digit(core.front()) || !ascii::is_digit(core.back())) return false;
    for (const char c : core)
        if (!ascii::is_digit(c) && c != ',' && c != '.') return false;
    return true;
}

// The first scalar of the text, or 0.
char32_t first_scalar(std::string_view text) {
    if (text.empty()) return 0;
    size_t at = 0;
    return Text::nextScalar(text, at);
}

// The last scalar of the text, or 0.
char32_t last_scalar(std::string_view text) {
    if (text.empty()) return 0;
    size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return Text::nextScalar(text, at);
}

bool begins_word(std::string_view text) {
    const char32_t first = first_scalar(text);
    return Text::isLetter(first) || Text::isDigit(first);
}

bool begins_lower_case(std::string_view text) {
    const char32_t first = first_scalar(text);
    if (Text::isDigit(first)) return true;
    if (!Text::isLetter(first)) return false;
    size_t end = 0;
    Text::nextScalar(text, end);
    return !Text::isUppercase(text.substr(0, end));
}

// Whether the symbol of the word at `i` is a unit, told by what follows it.
// Whether the symbol of the word at `i` is a unit, told by what follows it.
bool is_unit(const Readings& readings, size_t i, const Language& language) {
    const std::vector<Word>& words = readings.words();
    const Word& word = words[i];
    // A full stop, a comma or another mark right after it, or the sentence's end.
    if (word.core_end < word.end || i + 1 >= words.size()) return true;
    // The second of two measures of it ("5 in by 3 in today").
    if (i >= 3 && readings.core(words[i - 3]) == readings.core(word) && words[i - 3].core_end == words[i - 3].end &&
        words[i - 2].core_end == words[i - 2].end &&
        (first_readings::is_one_of(readings.lowered(i - 2), language.before_number) ||
         first_readings::is_one_of(readings.lowered(i - 2), language.after)))
        return true;
    const Word& next = words[i + 1];
    const std::string_view text = readings.text(next);
    if (!begins_word(text)) return true;
    const std::string lowered = readings.lowered(i + 1);
    if (first_readings::is_one_of(lowered, language.after) && next.core_begin == next.begin) return true;
    // Another number of the same unit after "and", "by", "to" ("5 in by 3 in", not "1 in and 2 out").
    if (first_readings::is_one_of(lowered, language.before_number) && next.core_end == next.end && i + 3 < words.size() &&
        ascii::is_digit(readings.text(words[i + 2]).front()) && readings.core(words[i + 3]) == readings.core(word))
        return true;
    if (!first_readings::is_one_of(lowered, language.sizes)) return false;
    // A word of size whose phrase ends after it.
    return next.core_end < next.end || i + 2 >= words.size() || first_readings::is_one_of(readings.lowered(i + 2), language.joins);
}


class UnitWordReader {
public:
    UnitWordReader(Readings& readings, const Language& language)
        : readings_(readings), language_(language), all_(readings.words()), sentence_(readings.sentence()) {}

    void read() {
        for (size_t i = 1; i < all_.size(); ++i) {
            const Word& word = all_[i];
            const Word& before = all_[i - 1];
            if (word.core_begin != word.begin || before.core_end != before.end) continue;
            const std::string_view number = readings_.core(before);
            const bool written = is_written_number(number) && before.core_begin == before.begin;
            // A number another reading read ("1 1/2", "3–5"), or a fraction of its own sign ("½").
            const bool sign_alone = Text::isNumber(first_scalar(number)) && !ascii::is_digit(number.front()) &&
                                    first_scalar(number) == last_scalar(number);
            const bool read_before = !written && !number.empty() && Text::isNumber(last_scalar(number)) &&
                                     (sign_alone || readings_.taken(before.core_begin, before.core_end));
            if (!written && !read_before) continue;
            const std::string_view core = readings_.core(word);
            if (core.empty() || readings_.taken(word.core_begin, word.core_end)) continue;
            if (elides(core)) {
                readings_.add(word.core_begin, word.core_end, {Reading::word, std::string(core), std::string(core)});
                continue;
            }
            if (std::find(language_.units.begin(), language_.units.end(), core) == language_.units.end()) continue;
            if (!is_unit(readings_, i, language_)) {
                readings_.add(word.core_begin, word.core_end, {Reading::word, std::string(core), std::string(core)});
                continue;
            }
            // Its full stop is its own where the sentence goes on in lower case ("12 in. wide").
            size_t end = word.core_end;
            if (stop_after(word) && i + 1 < all_.size() && begins_lower_case(readings_.text(all_[i + 1]))) ++end;
            if (written) {
                const std::string_view measure = sentence_.substr(before.core_begin, word.core_end - before.core_begin);
                if (std::optional<std::string> said = language_.measure(measure); said && !readings_.taken(before.core_begin, end))
                    readings_.add(before.core_begin, end, {Reading::measure, std::string(measure), *said});
                continue;
            }
            if (std::optional<std::string> name = name_after_number(core, sign_alone ? "1" : "2"))
                readings_.add(word.core_begin, end, {Reading::word, std::string(core), *name});
        }
    }

private:
    bool stop_after(const Word& word) const { return word.core_end < word.end && sentence_[word.core_end] == '.'; }

    // A unit letter and an apostrophe before a letter ("m'ont", "l’a").
    bool elides(std::string_view core) const {
        for (const std::string_view letter : language_.elided) {
            if (!core.starts_with(letter)) continue;
            const std::string_view rest = core.substr(letter.size());
            for (const std::string_view apostrophe : {std::string_view("'"), std::string_view("\u2019")})
                if (rest.starts_with(apostrophe) && begins_word(rest.substr(apostrophe.size()))) return true;
        }
        return false;
    }

    // The unit's name after a number read before ("1 1/2 in"): what the measure class says for
    // two of it (one, after a fraction below one: "½ in"), without the number's words.
    std::optional<std::string> name_after_number(std::string_view unit, std::string_view count) const {
        if (!language_.cardinal) return std::nullopt;
        const std::optional<std::string> two = language_.measure(std::string(count) + " " + std::string(unit));
        const std::optional<std::string> number = language_.cardinal(count);
        if (!two || !number || !two->starts_with(*number + " ")) return std::nullopt;
        return two->substr(number->size() + 1);
    }

    Readings& readings_;
    const Language& language_;
    const std::vector<Word>& all_;
    std::string_view sentence_;
};

}  // namespace

bool reads_unit(const Readings& readings, size_t index, const Language& language) {
    return index < readings.words().size() && is_unit(readings, index, language);
}

void read(Readings& readings, const Language& language) {
    // A number is written with a digit or a fraction's sign (U+00BC-U+00BE, U+2150-U+215E).
    if (!language.measure || (!readings.holds_digit() && !readings.holds('\xC2') && !readings.holds('\xE2'))) return;
    UnitWordReader(readings, language).read();
}

}  // namespace veve::tn::unit_words
