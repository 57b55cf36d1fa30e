#include "tn/rate_reading.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <optional>
#include <string>

namespace veve::tn::rate_reading {
namespace {

using first_readings::Readings;
using first_readings::Word;
using platform::foundation::Text;

struct Said {
    std::string words;
    Reading reading = Reading::measure;
};

// Whether the text is a number as written: digits, and the full stops and commas that group them
// or stand before the decimals.
bool is_number_text(std::string_view text) {
    return !text.empty() && ascii::is_digit(text.front()) && ascii::is_digit(text.back()) &&
           text.find_first_not_of("0123456789.,") == std::string_view::npos;
}

// An amount written before its money sign ("10 €") as a language that writes the sign first
// reads it ("€10"); none for any other text.
std::optional<std::string> sign_moved_first(std::string_view text, first_readings::Reader money) {
    size_t last = text.size();
    while (last > 0 && (static_cast<unsigned char>(text[last - 1]) & 0xC0) == 0x80) --last;
    if (last == 0) return std::nullopt;
    size_t after = last - 1;
    if (!Text::isCurrencySymbol(Text::nextScalar(text, after))) return std::nullopt;
    const std::string_view number = text::trim_view(text.substr(0, last - 1));
    if (!is_number_text(number)) return std::nullopt;
    return money(text::concat({text.substr(last - 1), number}));
}

// What a quantity or an amount says, as its class reads it.
std::optional<Said> quantity_said(std::string_view text, const Language& language) {
    if (text.empty()) return std::nullopt;
    if (language.money) {
        if (std::optional<std::string> said = language.money(text)) return Said{std::move(*said), Reading::money};
        if (std::optional<std::string> said = sign_moved_first(text, language.money)) return Said{std::move(*said), Reading::money};
    }
    if (language.measure)
        if (std::optional<std::string> said = language.measure(text)) return Said{std::move(*said), Reading::measure};
    return std::nullopt;
}

// Whether the text is one word of letters (with the marks joined to them, as Devanagari writes
// its vowels): "day", "Stück", "दिन".
bool is_letter_word(std::string_view text) {
    if (text.empty()) return false;
    size_t at = 0;
    const char32_t first = Text::nextScalar(text, at);
    if (!Text::isLetter(first)) return false;
    while (at < text.size()) {
        const char32_t c = Text::nextScalar(text, at);
        if (!Text::isLetter(c) && !Text::isMark(c)) return false;
    }
    return true;
}

// A unit symbol after the slash, by its name. A capital alone on each side of the slash makes
// no rate: "N/A", "A/C", "I/O".
std::optional<std::string> unit_said(std::string_view symbol, std::string_view before_slash, const Language& language) {
    const auto lone_capital = [](std::string_view text, bool last) {
        if (text.empty()) return false;
        const char c = last ? text.back() : text.front();
        const bool alone = text.size() == 1 || !ascii::is_letter(last ? text[text.size() - 2] : text[1]);
        return ascii::is_upper(c) && alone;
    };
    if (symbol.empty() || (symbol.size() == 1 && lone_capital(symbol, false) && lone_capital(before_slash, true))) return std::nullopt;
    return language.unit(symbol);
}


// Where the power of an area or volume unit ends when one is written at `at` ("²", "³", or a
// 2 or 3 that no other digit follows), else `at`.
size_t power_after(std::string_view text, size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\u00B2") || rest.starts_with("\u00B3")) return at + 2;
    if (!rest.empty() && (rest[0] == '2' || rest[0] == '3') && (rest.size() == 1 || !ascii::is_digit(rest[1]))) return at + 1;
    return at;
}

// Whether the word after the one at `index` is a label's number or letter ("250°/Stufe V",
// "200 €/Kategorie 2"): the word after the slash names a thing, no unit a rate is per.
bool labelled(const Readings& readings, size_t index) {
    const std::vector<Word>& all = readings.words();
    if (index + 1 >= all.size() || all[index].core_end != all[index].end) return false;
    const std::string_view next = readings.core(all[index + 1]);
    if (next.empty()) return false;
    if (ascii::is_digit(next.front())) return true;
    return next.size() <= 4 && std::all_of(next.begin(), next.end(), [](char c) { return ascii::is_upper(c); });
}

// The reading of "left/right" from its two sides: the whole as one class reads it where one does
// ("5 km/h", "$20/hr"), else the quantity, the word for "per" and what it is per.
std::optional<Said> rate_said(std::string_view left, std::string_view right, const Said& quantity, const Said& per,
                              const Language& language) {
    if (per.reading == Reading::word)
        if (std::optional<Said> whole = quantity_said(text::concat({left, "/", right}), language)) return whole;
    return Said{text::concat({quantity.words, " ", language.per, " ", per.words}), quantity.reading};
}

bool lowered_one_of(std::string_view text, first_readings::Words words) {
    return !words.empty() && first_readings::is_one_of(text::lowercase(text), words);
}

// What a counted word is per after its slash, from the text right after the slash: a word of
// money is per a unit symbol by its name (an area's or volume's with its power) or a word as
// written; any other counted word only per a word of time. None when nothing after the slash is.
std::optional<std::string> counted_per(std::string_view counted, std::string_view after, bool labelled_after,
                                       const Language& language) {
    if (after.empty()) return std::nullopt;
    if (lowered_one_of(counted, language.currency_words)) {
        if (std::optional<std::string> name = unit_said(after, counted, language)) return name;
        if (after.size() >= 2 && is_letter_word(after) && !labelled_after) return std::string(after);
        return std::nullopt;
    }
    if (!lowered_one_of(after, language.time_words)) return std::nullopt;
    if (std::optional<std::string> name = language.unit(after)) return name;
    return std::string(after);
}

// "3 euros/kg", "2 tablets/day": the word at `index` is a counted word, its number the word
// before it, and a slash at `slash` of its core. The slash and what follows are said as the
// language's "per" and the unit; the number and its word are left to the classes, which read
// them as they read any number before its noun (agreeing with it where the language does).
void read_counted_per(Readings& readings, const Language& language, size_t index, size_t slash) {
    const Word& word = readings.words()[index];
    const std::string_view core = readings.core(word);
    const std::string_view counted = core.substr(0, slash), after = core.substr(slash + 1);
    if (!is_letter_word(counted)) return;
    const size_t begin = word.core_begin + slash;
    size_t end = word.core_end;
    std::optional<std::string> per;
    if (language.unspaced) {
        // Where words touch, the unit is the run of ASCII letters after the slash (with an area's
        // or volume's power), or one of the words a rate may be per ("12 ユーロ/kgです", "2 yuan/天").
        size_t length = 0;
        while (length < after.size() && ascii::is_letter(after[length])) ++length;
        if (const size_t powered = power_after(after, length); length > 0 && powered > length && language.unit(after.substr(0, powered)))
            length = powered;
        if (length > 0) per = unit_said(after.substr(0, length), counted, language);
        for (const std::string_view word_after : language.counted) {
            if (per || !after.starts_with(word_after)) continue;
            per = std::string(word_after);
            length = word_after.size();
        }
        if (!per) return;
        end = begin + 1 + length;
        readings.add(begin, end, {Reading::other, std::string(readings.sentence().substr(begin, end - begin)), text::concat({language.per, " ", *per})});
        return;
    }
    if (!after.empty() && ascii::is_digit(after.front())) {
        // A word of money per a quantity with its unit ("6846 Euro/100km", "9 Dollar/24 km").
        if (!lowered_one_of(counted, language.currency_words)) return;
        per = language.measure(after);
        const std::vector<Word>& all = readings.words();
        if (!per && is_number_text(after) && word.core_end == word.end && index + 1 < all.size() &&
            all[index + 1].core_begin == all[index + 1].begin) {
            per = language.measure(text::concat({after, " ", readings.core(all[index + 1])}));
            if (per) end = all[index + 1].core_end;
        }
    } else {
        per = counted_per(counted, after, labelled(readings, index), language);
    }
    if (!per) return;
    const std::string_view written = readings.sentence().substr(begin, end - begin);
    readings.add(begin, end, {Reading::other, std::string(written), text::concat({language.per, " ", *per}), true});
}

void read_spaced(Readings& readings, const Language& language) {
    const std::string_view sentence = readings.sentence();
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        const std::string_view core = readings.core(word);
        const size_t slash = core.find('/');
        if (slash == std::string_view::npos || slash == 0 || slash + 1 == core.size() ||
            core.find('/', slash + 1) != std::string_view::npos || core.find(':') != std::string_view::npos)
            continue;
        const std::string_view before = core.substr(0, slash), after = core.substr(slash + 1);
        // The quantity: in the word ("200mg/day", "$3/kg"), or a number in the word before and its
        // unit or sign in this one ("200 mg/day", "10 €/mois").
        size_t begin = word.core_begin;
        std::string left(before);
        if (!ascii::contains_digit(before)) {
            if (i == 0 || word.core_begin != word.begin) continue;
            const Word& number = all[i - 1];
            if (number.core_end != number.end) continue;
            // A number and a scale word before the word of money ("2 Millionen Euro/Jahr").
            if (!ascii::contains_digit(readings.core(number))) {
                if (i >= 2 && all[i - 2].core_end == all[i - 2].end && is_number_text(readings.core(all[i - 2])) &&
                    is_letter_word(readings.core(number)) && lowered_one_of(before, language.currency_words))
                    read_counted_per(readings, language, i, slash);
                continue;
            }
            // A number, or an amount with its scale word after it ("$2 billion/year").
            begin = number.core_begin;
            left = text::concat({readings.core(number), " ", before});
        }
        const std::optional<Said> quantity = quantity_said(left, language);
        if (!quantity) {
            if (begin != word.core_begin && is_number_text(readings.core(all[i - 1]))) read_counted_per(readings, language, i, slash);
            continue;
        }
        // What it is per: a quantity with its unit ("100 km", "100km"), a unit symbol, or a word.
        size_t end = word.core_end;
        std::optional<Said> per;
        std::string right(after);
        if (ascii::is_digit(after.front())) {
            if (std::optional<std::string> said = language.measure(after)) {
                per = Said{std::move(*said), Reading::measure};
            } else if (is_number_text(after) && word.core_end == word.end && i + 1 < all.size() &&
                       all[i + 1].core_begin == all[i + 1].begin) {
                right = text::concat({after, " ", readings.core(all[i + 1])});
                if (std::optional<std::string> said = language.measure(right)) {
                    per = Said{std::move(*said), Reading::measure};
                    end = all[i + 1].core_end;
                }
            }
        } else if (std::optional<std::string> name = unit_said(after, before, language)) {
            per = Said{std::move(*name), Reading::word};
        } else if (after.size() >= 2 && is_letter_word(after) && !labelled(readings, i)) {
            per = Said{std::string(after), Reading::word};
        }
        if (!per) continue;
        std::optional<Said> said = rate_said(left, right, *quantity, *per, language);
        if (!said) continue;
        const std::string_view written = sentence.substr(begin, end - begin);
        readings.add(begin, end, {said->reading, std::string(written), std::move(said->words)});
    }
}

// Writing without spaces: a slash inside a word, the quantity right before it ("300円/kg",
// "¥300/kg", "200mg/日") and what it is per right after it.
void read_unspaced(Readings& readings, const Language& language) {
    const std::string_view sentence = readings.sentence();
    const std::vector<Word>& all = readings.words();
    for (size_t i = 0; i < all.size(); ++i) {
        const Word& word = all[i];
        // A word of money apart from its number ("2 yuan/kg", "12 ユーロ/kg"): read as it is where it
        // touches the number.
        if (const size_t slash = readings.core(word).find('/');
            i > 0 && slash != std::string_view::npos && word.core_begin == word.begin && all[i - 1].core_end == all[i - 1].end &&
            !readings.core(all[i - 1]).empty() && ascii::is_digit(readings.core(all[i - 1]).back()) &&
            lowered_one_of(readings.core(word).substr(0, slash), language.currency_words)) {
            read_counted_per(readings, language, i, slash);
            continue;
        }
        for (size_t slash = sentence.find('/', word.begin); slash < word.end; slash = sentence.find('/', slash + 1)) {
            if (slash == word.begin || slash + 1 >= word.end) continue;
            // The unit or sign between the number and the slash, at most a few characters.
            size_t last_digit = slash;
            while (last_digit > word.begin && !ascii::is_digit(sentence[last_digit - 1]) && slash - last_digit < 12) --last_digit;
            if (last_digit == word.begin || !ascii::is_digit(sentence[last_digit - 1])) continue;
            const std::string_view unit = sentence.substr(last_digit, slash - last_digit);
            if (unit.find('/') != std::string_view::npos || text::trim_view(unit).size() != unit.size()) continue;
            size_t begin = last_digit;
            while (begin > word.begin && (ascii::is_digit(sentence[begin - 1]) || sentence[begin - 1] == '.' || sentence[begin - 1] == ','))
                --begin;
            while (begin < last_digit && !ascii::is_digit(sentence[begin])) ++begin;
            // A money sign right before the number ("¥300/kg").
            if (begin > word.begin) {
                size_t sign = begin - 1;
                while (sign > word.begin && (static_cast<unsigned char>(sentence[sign]) & 0xC0) == 0x80) --sign;
                size_t after_sign = sign;
                if (Text::isCurrencySymbol(Text::nextScalar(sentence, after_sign)) && after_sign == begin) begin = sign;
            }
            // A letter or digit joined to it makes it part of a code ("MP3/4").
            if (begin > word.begin && ascii::is_alphanumeric(sentence[begin - 1])) continue;
            const std::string_view left = sentence.substr(begin, slash - begin);
            const std::optional<Said> quantity = quantity_said(left, language);
            // A number before a word of money ("12ユーロ/kg") or a counter ("3回/週") that no class
            // reads with it: only the slash and what follows are read here.
            const bool currency = !quantity && lowered_one_of(unit, language.currency_words);
            // A word of money in Latin letters glued to its number ("3yuan/kg"), which no class
            // reads among the characters of the writing: the number read by the cardinal, the word
            // as written, with the rest of the rate.
            const bool latin = currency && language.number && ascii::is_letter(unit.front());
            if (!quantity && !latin && (unit.empty() || ascii::is_alphanumeric(unit.front()))) continue;
            // What it is per: a unit symbol of ASCII letters, a quantity with its unit, or one of the
            // language's words.
            const std::string_view rest = sentence.substr(slash + 1, word.end - slash - 1);
            size_t length = 0;
            while (length < rest.size() && ascii::is_digit(rest[length])) ++length;
            const size_t digits = length;
            while (length < rest.size() && ascii::is_letter(rest[length])) ++length;
            std::optional<Said> per;
            // An area or a volume unit ends in its power ("m²", "m2", "cm³").
            if (digits == 0 && length > 0)
                if (const size_t powered = power_after(rest, length); powered > length)
                    if (std::optional<std::string> name = unit_said(rest.substr(0, powered), left, language)) {
                        per = Said{std::move(*name), Reading::word};
                        length = powered;
                    }
            if (!per && length > digits && (length == rest.size() || !ascii::is_digit(rest[length]))) {
                const std::string_view right = rest.substr(0, length);
                if (digits > 0) {
                    if (std::optional<std::string> said = language.measure(right)) per = Said{std::move(*said), Reading::measure};
                } else if (std::optional<std::string> name = unit_said(right, left, language)) {
                    per = Said{std::move(*name), Reading::word};
                }
            }
            // A quantity or a Latin word of money per a word in Latin letters ("100mg/day",
            // "5dollars/hour"), said as written, as the languages written apart say theirs.
            if (!per && digits == 0 && length >= 2 && (quantity || latin) && (length == rest.size() || !ascii::is_alphanumeric(rest[length])))
                per = Said{std::string(rest.substr(0, length)), Reading::word};
            if (!per && digits == 0) {
                for (const std::string_view counted : language.counted) {
                    if (!rest.starts_with(counted) || counted.size() <= length) continue;
                    length = counted.size();
                    per = Said{std::string(counted), Reading::other};
                }
            }
            if (!quantity && !currency) {
                // A counter is per a word of time only.
                per.reset();
                length = 0;
                for (const std::string_view time : language.time_words) {
                    if (!rest.starts_with(time) || time.size() <= length) continue;
                    length = time.size();
                    per = Said{std::string(time), Reading::other};
                }
            }
            if (!per) continue;
            if (!quantity && latin) {
                const std::string_view number = sentence.substr(begin, last_digit - begin);
                const std::optional<std::string> said = language.number(number);
                if (!said) continue;
                const size_t end = slash + 1 + length;
                readings.add(begin, end, {Reading::other, std::string(sentence.substr(begin, end - begin)),
                                          text::concat({*said, " ", unit, " ", language.per, " ", per->words})});
                continue;
            }
            if (!quantity) {
                const size_t end = slash + 1 + length;
                readings.add(slash, end, {Reading::other, std::string(sentence.substr(slash, end - slash)),
                                          text::concat({language.per, " ", per->words})});
                continue;
            }
            const std::optional<Said> said = rate_said(left, rest.substr(0, length), *quantity, *per, language);
            if (!said) continue;
            const size_t end = slash + 1 + length;
            readings.add(begin, end, {said->reading, std::string(sentence.substr(begin, end - begin)), said->words});
        }
    }
}

}  // namespace

void read(Readings& readings, const Language& language) {
    if (!language.unit || language.per.empty() || readings.sentence().find('/') == std::string_view::npos) return;
    if (language.unspaced) read_unspaced(readings, language);
    else read_spaced(readings, language);
}

}  // namespace veve::tn::rate_reading
