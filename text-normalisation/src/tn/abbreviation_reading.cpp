#include "tn/abbreviation_reading.h"

#include "tn/roman_reading.h"

#include "ascii.h"
#include "text.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <bit>

namespace veve::tn::abbreviation_reading {
namespace {

using first_readings::Readings;
using first_readings::Word;
using platform::foundation::Text;

constexpr size_t NONE = std::string_view::npos;

// The white space that may stand between the words of one abbreviation ("z. B."): the space, the
// tab, the no-break space and the narrow no-break space. Its length at `at`, or 0.
size_t blank_at(std::string_view text, size_t at) {
    if (at >= text.size()) return 0;
    if (text[at] == ' ' || text[at] == '\t') return 1;
    const std::string_view rest = text.substr(at);
    if (rest.starts_with("\u00A0")) return 2;
    if (rest.starts_with("\u202F")) return 3;
    return 0;
}

// Whether a word may end at `at`: the end of the text, white space, or a mark that closes a word.
bool boundary_at(std::string_view text, size_t at) {
    if (at >= text.size()) return true;
    size_t next = at;
    if (text::next_is_white_space(text, next)) return true;
    static constexpr std::string_view CLOSING[] = {".",      ",",      ";",      ":",      "!",      "?",
                                                   ")",      "]",      "}",      "\"",     "'",      "\u00BB",
                                                   "\u201D", "\u2019", "\u2026", "\u00A0", "\u202F"};
    const std::string_view rest = text.substr(at);
    return std::any_of(std::begin(CLOSING), std::end(CLOSING), [rest](std::string_view mark) { return rest.starts_with(mark); });
}

// Where the written form, matched at `at`, ends in the text; NONE when it does not match there.
// `capital`: its first letter written as a capital.
size_t match(std::string_view text, size_t at, std::string_view written, bool capital) {
    size_t s = at;
    for (size_t w = 0; w < written.size(); ++w) {
        if (written[w] == ' ') {
            // Apart, or together after a full stop ("z.B.").
            size_t blanks = 0;
            while (const size_t blank = blank_at(text, s + blanks)) blanks += blank;
            if (blanks == 0 && (w == 0 || written[w - 1] != '.')) return NONE;
            s += blanks;
            continue;
        }
        char wanted = written[w];
        if (w == 0 && capital) wanted = static_cast<char>(wanted - 'a' + 'A');
        if (s >= text.size() || text[s] != wanted) return NONE;
        ++s;
    }
    return s;
}

// Whether the scalar at `at` is a letter written as a capital.
bool capital_at(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    size_t end = at;
    const char32_t scalar = Text::nextScalar(text, end);
    return Text::isLetter(scalar) && Text::isUppercase(text.substr(at, end - at));
}

// A name: a capital, then letters, hyphens and apostrophes ("Smith", "O'Brien", "Jean-Luc").
bool is_name(std::string_view core) {
    if (!capital_at(core, 0)) return false;
    for (size_t at = 0; at < core.size();) {
        const size_t before = at;
        const char32_t scalar = Text::nextScalar(core, at);
        if (Text::isLetter(scalar) || scalar == U'-' || scalar == U'\'' || scalar == U'\u2019') continue;
        if (scalar == U'.' && before > 0) continue;  // an initial's point inside ("J.R.R.")
        return false;
    }
    return true;
}

// An ordinal written in digits ("5th", "42nd", "1st", "3rd").
bool is_digit_ordinal(std::string_view core) {
    size_t digits = 0;
    while (digits < core.size() && ascii::is_digit(core[digits])) ++digits;
    if (digits == 0 || digits + 2 != core.size()) return false;
    const std::string suffix = ascii::lower(core.substr(digits));
    return suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th";
}

// Digits, perhaps grouped (1.000, 1,000) and with an ordinal's point ("20."): a number written.
bool ends_in_number(std::string_view text) {
    if (text.ends_with('.')) text.remove_suffix(1);
    return !text.empty() && ascii::is_digit(text.back()) && ascii::is_digit(text.front());
}

// A day of a month: one or two digits, 1 to 31, with or without an ordinal's point; or the
// first written as French writes it ("1er janv.").
bool is_day(std::string_view text) {
    if (text == "1er") return true;
    if (text.ends_with('.')) text.remove_suffix(1);
    if (text.empty() || text.size() > 2 || !ascii::is_digits(text)) return false;
    const int day = std::stoi(std::string(text));
    return day >= 1 && day <= 31;
}

bool is_year(std::string_view core) { return core.size() == 4 && ascii::is_digits(core) && core.front() != '0'; }

// Whether the text holds only white space and closing marks from `at` on.
bool only_closing_after(std::string_view text, size_t at) {
    while (at < text.size()) {
        size_t next = at;
        if (text::next_is_white_space(text, next)) {
            at = next;
            continue;
        }
        if (!boundary_at(text, at)) return false;
        // A closing mark: past its bytes.
        at = next;
    }
    return true;
}

// Whether the sentence goes on after `at` (white space first) with a word in lower case or a digit.
bool goes_on_in_lower_case(std::string_view text, size_t at) {
    size_t blanks = 0;
    while (at + blanks < text.size()) {
        size_t next = at + blanks;
        if (!text::next_is_white_space(text, next)) break;
        blanks = next - at;
    }
    if (blanks == 0) return true;  // a mark or word right after it ("St.,")
    const size_t start = at + blanks;
    if (start >= text.size()) return false;
    if (ascii::is_digit(text[start])) return true;
    size_t end = start;
    const char32_t scalar = Text::nextScalar(text, end);
    return Text::isLetter(scalar) && !Text::isUppercase(text.substr(start, end - start));
}

// Whether the text, from its start, goes on with more of a name: "&", or a word with a capital
// that begins no sentence ("Co.", "Pictures" after "Bros.", not "The" after "Inc.").
bool name_goes_on(std::string_view text, const Language& language) {
    size_t end = 0;
    while (end < text.size() && !(text[end] == ' ' || text[end] == '\t' || text[end] == '\n')) ++end;
    std::string_view word = text.substr(0, end);
    if (word == "&" || word == "+") return true;
    if (!capital_at(word, 0)) return false;
    while (!word.empty() && std::string_view(".,;:!?)\"'").find(word.back()) != NONE) word.remove_suffix(1);
    // An elided article or pronoun with its apostrophe ("L'entreprise" is "l'").
    for (const std::string_view apostrophe : {std::string_view("'"), std::string_view("\u2019")})
        if (const size_t at = word.find(apostrophe); at != NONE && at > 0) word = word.substr(0, at + apostrophe.size());
    const std::string lowered = text::lowercase(word);
    return !first_readings::is_one_of(lowered, language.not_names) && !first_readings::is_one_of(lowered, language.sentence_starts);
}

// The same after `at`, where white space stands first.
bool name_goes_on_after(std::string_view text, size_t at, const Language& language) {
    size_t start = at;
    while (start < text.size()) {
        size_t next = start;
        if (!text::next_is_white_space(text, next)) break;
        start = next;
    }
    return start != at && start < text.size() && name_goes_on(text.substr(start), language);
}

// Whether the text begins with a digit or a letter in lower case.
bool begins_lower_case(std::string_view text) {
    if (text.empty()) return false;
    if (ascii::is_digit(text[0])) return true;
    size_t end = 0;
    const char32_t scalar = Text::nextScalar(text, end);
    return Text::isLetter(scalar) && !Text::isUppercase(text.substr(0, end));
}

// The index of the word that holds byte `at`, from `from` on.
size_t word_holding(const std::vector<Word>& words, size_t from, size_t at) {
    size_t i = from;
    while (i + 1 < words.size() && words[i].end <= at) ++i;
    return i;
}

// What the search found for one row at one word.
struct Found {
    size_t end = NONE;    // where the written form ends in the sentence
    size_t last = 0;      // the index of its last word
};

class RowReader {
public:
    RowReader(Readings& readings, const Language& language)
        : readings_(readings), language_(language), all_(readings.words()), sentence_(readings.sentence()) {}

    void read() {
        for (size_t i = 0; i < all_.size(); ++i) {
            const std::string_view core = readings_.core(all_[i]);
            if (core.empty() || readings_.taken(all_[i].core_begin, all_[i].core_begin + 1)) continue;
            const char first = core.front();
            // Each row is tried as written, and a row that begins with a small letter also with
            // a capital: only the rows of the word's first letter.
            const char key = ascii::is_upper(first) ? static_cast<char>(first - 'A' + 'a') : first;
            const auto k = static_cast<unsigned char>(key);
            // The byte after the first, which a row's second byte (but a blank) must be.
            const size_t second_at = all_[i].core_begin + 1;
            const char second = second_at < sentence_.size() ? sentence_[second_at] : '\0';
            const bool has_second = second_at < sentence_.size();
            bool done = false;
            // Past the first 1,024 rows every row of the letter is looked at.
            const RowBits& may_match = language_.by_second[static_cast<unsigned char>(second)];
            for (size_t row_at = language_.starts[k]; row_at < language_.starts[k + 1u] && !done; ++row_at) {
                if (row_at < 1024) {
                    const uint64_t rest = may_match[row_at / 64] >> (row_at % 64);
                    if (rest == 0) {
                        row_at = (row_at / 64 + 1) * 64 - 1;
                        continue;
                    }
                    row_at += static_cast<size_t>(std::countr_zero(rest));
                    if (row_at >= language_.starts[k + 1u]) break;
                }
                const Abbreviation& row = language_.rows[row_at];
                const char wanted = row.written.front();
                if (wanted != first && !(ascii::is_upper(first) && ascii::is_lower(wanted))) continue;
                if (row.written.size() >= 2 && row.written[1] != ' ' && (!has_second || second != row.written[1])) continue;
                done = try_row(i, row, wanted != first);
            }
            if (!done && !language_.word_ends.empty()) read_word_end(i);
        }
    }

private:
    bool try_row(size_t i, const Abbreviation& row, bool capital) {
        const size_t end = match(sentence_, all_[i].core_begin, row.written, capital);
        if (end == NONE) return false;
        // A word a number follows, the number written right after its full stop ("c.1850", "p.5").
        if (!boundary_at(sentence_, end)) {
            if (row.place != Place::before_number || row.written.back() != '.' || !glued_number(i, end)) return false;
            add(all_[i].core_begin, Found{end, i}, row, row.spoken, row.noun.empty() ? row.spoken : row.noun);
            return true;
        }
        // A form without a full stop before one that does not end the sentence is another word's
        // abbreviation ("Mme" of "Mme.").
        if (row.written.back() != '.' && end < sentence_.size() && sentence_[end] == '.' &&
            !point_ends_sentence(end + 1, row.place))
            return false;
        const Found found{end, word_holding(all_, i, end - 1)};
        if (capital && (row.place == Place::anywhere || row.place == Place::inside) && !begins_clause(i)) return false;
        // A capital there is an initial or a numeral ("John V. Smith", "Henry V").
        if (capital && row.place == Place::between_names) return false;
        if (!holds(i, found, row)) {
            // Without its number where the words before show what it numbers ("Serial No."): its
            // full stop is the sentence's where a sentence may end there.
            if (!number_missing(i, found, row)) return false;
            add(all_[i].core_begin, found, row, row.spoken, row.noun.empty() ? row.spoken : row.noun, Place::anywhere);
            return true;
        }
        if (row.place == Place::after_name && read_address(i, found, row)) return true;
        if (row.place == Place::after_number || row.place == Place::month) read_pointed_number(i, row.place == Place::month);
        const std::string_view spoken = !row.one.empty() && row.place == Place::after_number && after_one(i) ? row.one : row.spoken;
        add(all_[i].core_begin, found, row, spoken, row.noun.empty() ? spoken : row.noun);
        return true;
    }

    // Whether the word at `i` goes on from `at` to its core's end with a number alone: digits,
    // perhaps with the marks of a range or a grouping between them ("1850", "5-7", "1,200").
    bool glued_number(size_t i, size_t at) const {
        const size_t end = all_[i].core_end;
        if (at >= end || !ascii::is_digit(sentence_[at]) || !ascii::is_digit(sentence_[end - 1])) return false;
        for (size_t k = at; k < end; ++k)
            if (!ascii::is_digit(sentence_[k]) && std::string_view(",.-").find(sentence_[k]) == NONE) return false;
        return true;
    }

    // Whether the word at `i` begins its clause: the sentence's first word, one after a word that
    // ends a clause or a colon, or one after an opening bracket or quotation mark.
    bool begins_clause(size_t i) const {
        if (i == 0 || all_[i].core_begin != all_[i].begin || readings_.ends_clause(i - 1)) return true;
        return readings_.text(all_[i - 1]).ends_with(':');
    }

    // Whether the word before the one at `i` is the number one as written ("1", "1.").
    bool after_one(size_t i) const {
        if (i == 0) return false;
        std::string_view before = readings_.text(all_[i - 1]);
        if (before.ends_with('.')) before.remove_suffix(1);
        return before == "1";
    }

    // The stretch of the row from `begin`, its full stop kept where it also ends the sentence.
    void add(size_t begin, const Found& found, const Abbreviation& row, std::string_view spoken, std::string_view noun) {
        add(begin, found, row, spoken, noun, row.place);
    }
    void add(size_t begin, const Found& found, const Abbreviation& row, std::string_view spoken, std::string_view noun, Place place) {
        size_t end = found.end;
        if (row.written.back() == '.' && point_ends_sentence(found.end, place)) --end;
        if (readings_.taken(begin, end)) return;
        readings_.add(begin, end, {Reading::word, std::string(noun), std::string(spoken)});
        own_.push_back(begin);
    }

    // Whether [begin, end) is free once the stretches this reader added inside it are dropped (a
    // title in a street's name, "St" of "123 St Louis Ave", which the address then reads); they
    // are dropped only when it is.
    bool free_of_others(size_t begin, size_t end) {
        std::vector<Stretch> dropped;
        for (const size_t own : own_) {
            if (own < begin || own >= end) continue;
            if (std::optional<Stretch> stretch = readings_.drop(own)) {
                if (stretch->end <= end) {
                    dropped.push_back(std::move(*stretch));
                } else {
                    readings_.add(stretch->begin, stretch->end, std::move(stretch->piece));
                }
            }
        }
        if (!readings_.taken(begin, end)) return true;
        for (Stretch& stretch : dropped) readings_.add(stretch.begin, stretch.end, std::move(stretch.piece));
        return false;
    }

    bool point_ends_sentence(size_t after, Place place) const {
        if (only_closing_after(sentence_, after)) return true;
        if (place == Place::in_name) return !goes_on_in_lower_case(sentence_, after) && !name_goes_on_after(sentence_, after, language_);
        if (place == Place::before_name || place == Place::before_number || place == Place::inside ||
            place == Place::between_names)
            return false;
        if (language_.capitalised_nouns && place != Place::anywhere) return false;
        return !goes_on_in_lower_case(sentence_, after);
    }

    // Whether the words beside the row's written form show its place.
    bool holds(size_t i, const Found& found, const Abbreviation& row) const {
        const Word& first = all_[i];
        const Word& last = all_[found.last];
        // Nothing but the abbreviation (and its own full stop) in its last word, for the places
        // told by the word after it.
        const bool alone_after = found.end == last.end || (found.end + 1 == last.end && sentence_[found.end] == '.');
        const bool touches_before = first.core_begin == first.begin && i > 0 && all_[i - 1].core_end == all_[i - 1].end;
        // The word before ends in a number, perhaps with an ordinal's full stop ("20. Jh.").
        const bool number_before = first.core_begin == first.begin && i > 0 &&
                                   (ends_in_number(readings_.text(all_[i - 1])) || (touches_before && is_digit_ordinal(readings_.core(all_[i - 1]))));
        switch (row.place) {
        case Place::anywhere:
        case Place::inside:
        case Place::in_name:
            return true;
        case Place::before_name:
            return found.end == last.end && name_after(found.last);
        case Place::before_number:
            return found.end == last.end && number_after(found.last, i, row);
        case Place::after_number:
            return number_before;
        case Place::month: {
            const bool year_after = alone_after && found.last + 1 < all_.size() && is_year(readings_.core(all_[found.last + 1]));
            if (language_.dates_read_months) return year_after && !day_before(i);
            return day_before(i) || year_after;
        }
        case Place::after_name:
            return touches_before && street_after(i, found);
        case Place::between_names:
            return touches_before && is_name(readings_.core(all_[i - 1])) && found.end == last.end && name_after(found.last);
        case Place::word_end:
            return false;
        }
        return false;
    }

    // A name after the word at `index`, perhaps after particles ("Mme de Staël").
    bool name_after(size_t index) const {
        for (size_t k = index + 1, particles = 0; k < all_.size() && particles <= 2; ++k, ++particles) {
            if (all_[k].core_begin != all_[k].begin) return false;
            const std::string_view core = readings_.core(all_[k]);
            if (is_name(core)) return true;
            if (!first_readings::is_one_of(readings_.lowered(k), language_.particles)) return false;
            if (all_[k].core_end != all_[k].end) return false;
        }
        return false;
    }

    // Whether a number follows the row that begins the word at `first` and ends in the word at
    // `index`.
    bool number_after(size_t index, size_t first, const Abbreviation& row) const {
        if (index + 1 >= all_.size()) return false;
        const std::string_view core = readings_.core(all_[index + 1]);
        if (core.empty()) return false;
        if (ascii::is_digit(core.front())) return true;
        // A numeral in capitals ("vol. IV", "Kap. XII").
        const bool numeral = std::all_of(core.begin(), core.end(), [](char c) { return std::string_view("IVXLCDM").find(c) != NONE; }) &&
                             core.size() <= 8;
        if (!numeral || core.size() > 1 || !is_word_form(row)) return numeral;
        if (!roman_reading::one_letter_is_word(readings_, index + 1, language_.letter_words, language_.numeral_followers)) return true;
        // One letter after a row that is a word too: a numeral only after a word that names what
        // it numbers ("Symphony No. I"), or after a row that the table writes only in lower case
        // written with a capital inside its sentence ("see Fig. I"; the table writes "No." so, the
        // word of a reply: "The answer is No. I disagree").
        if (first == 0 || readings_.ends_clause(first - 1)) return false;
        if (all_[first - 1].core_end == all_[first - 1].end &&
            first_readings::is_one_of(readings_.lowered(first - 1), language_.number_heads))
            return true;
        if (!ascii::is_lower(row.written.front()) || !ascii::is_upper(sentence_[all_[first].core_begin])) return false;
        std::string capitalised(row.written);
        capitalised[0] = static_cast<char>(capitalised[0] - 'a' + 'A');
        return std::none_of(language_.rows.begin(), language_.rows.end(), [&](const Abbreviation& other) { return other.written == capitalised; });
    }

    bool is_word_form(const Abbreviation& row) const {
        std::string_view form = row.written;
        if (form.ends_with('.')) form.remove_suffix(1);
        return first_readings::is_one_of(ascii::lower(form), language_.word_forms);
    }

    // Whether the row at the word at `i`, written with its full stop, is read though no number
    // follows it: the words before name what it numbers ("Serial No.", "Latin Alphabet No."), or
    // it goes on a list of references after another's number ("Vol 20, No.", "p. 5, fig.").
    bool number_missing(size_t i, const Found& found, const Abbreviation& row) const {
        if (row.place != Place::before_number || row.written.back() != '.' || row.written.find(' ') != NONE ||
            language_.number_heads.empty() || i == 0 || found.last != i)
            return false;
        const Word& before = all_[i - 1];
        const auto head = [&](size_t k) {
            const std::string lowered = readings_.lowered(k);
            if (first_readings::is_one_of(lowered, language_.number_heads)) return true;
            // A row a number follows, with or without its full stop ("Vol", "vol.", "No.").
            for (const Abbreviation& other : language_.rows) {
                if (other.place != Place::before_number) continue;
                std::string_view form = other.written;
                if (form.ends_with('.')) form.remove_suffix(1);
                if (form.find(' ') == NONE && ascii::lower(form) == lowered) return true;
            }
            return false;
        };
        // Right after a word that names what it numbers.
        if (before.core_end == before.end) return head(i - 1);
        // After a number and a comma or semicolon, with a word a number follows before it.
        const char mark = sentence_[before.core_end];
        const std::string_view number = readings_.core(before);
        const bool is_number = !number.empty() && (ascii::is_digits(number) || roman_reading_value(number));
        return (mark == ',' || mark == ';') && before.core_end + 1 == before.end && is_number && i >= 2 &&
               (all_[i - 2].core_end == all_[i - 2].end || (all_[i - 2].core_end + 1 == all_[i - 2].end && sentence_[all_[i - 2].core_end] == '.')) &&
               head(i - 2);
    }

    // Whether the text is a numeral in capitals ("IV").
    static bool roman_reading_value(std::string_view text) {
        return text.size() <= 8 && std::all_of(text.begin(), text.end(), [](char c) { return std::string_view("IVXLCDM").find(c) != NONE; });
    }

    bool day_before(size_t i) const {
        for (size_t k = i, links = 0; k > 0 && links <= 1; --k, ++links) {
            const Word& before = all_[k - 1];
            if (before.end != before.core_end && !readings_.text(before).ends_with('.')) return false;
            if (is_day(readings_.text(before))) return true;
            if (!first_readings::is_one_of(readings_.lowered(k - 1), language_.month_links)) return false;
        }
        return false;
    }

    // A street word after a name, an ordinal or a house number ("Downing St.", "5th Ave"). Before
    // a name too, where it could be a title ("Mount St. Helens", "Then Dr. Smith"), only after a
    // name that stands inside its clause and heads no place's name.
    bool street_after(size_t i, const Found& found) const {
        const std::string_view before = readings_.core(all_[i - 1]);
        const bool name = is_name(before);
        if (!name && !is_digit_ordinal(before)) return false;
        // A function word written with a capital is no name ("(By Dr.", "The St."), nor is a
        // word right after an opening bracket or quotation mark, where a quoted sentence begins.
        if (name && (first_readings::is_one_of(readings_.lowered(i - 1), language_.not_names) ||
                     all_[i - 1].core_begin != all_[i - 1].begin))
            return false;
        // A capitalised word that begins its clause is no sure name: a street word after it only
        // where the sentence goes on after the street in lower case ("Baker St. again").
        // The full stop of a title read before it ("123 St. Louis Ave") or of an initial ("123 N.
        // Main St") ends no clause.
        const bool first_in_clause = i < 2 || (readings_.ends_clause(i - 2) && !stop_inside(i - 2));
        if (name && first_in_clause && !goes_on_in_lower_case(sentence_, all_[found.last].end)) return false;
        const Word& last = all_[found.last];
        const bool alone = found.end == last.end || (found.end + 1 == last.end && sentence_[found.end] == '.');
        if (!alone || !name_after(found.last)) return true;
        if (!name || i < 2 || readings_.ends_clause(i - 2)) return false;
        return !first_readings::is_one_of(readings_.lowered(i - 1), language_.place_heads);
    }

    // Whether the full stop of the word at `index` is that of a title this reader read, or of one
    // or two capitals (an initial, a direction: "N.", "NW."), after which the sentence goes on.
    bool stop_inside(size_t index) const {
        const Word& word = all_[index];
        if (word.core_end + 1 != word.end || sentence_[word.core_end] != '.') return false;
        if (std::find(own_.begin(), own_.end(), word.core_begin) != own_.end()) return true;
        const size_t letters = word.core_end - word.core_begin;
        return (letters == 1 || letters == 2) && ascii::is_upper(sentence_[word.core_begin]) &&
               ascii::is_upper(sentence_[word.core_end - 1]);
    }

    // The number with its ordinal's full stop right before the word at `i` ("20." of "20. Jh."),
    // read as the language's ordinal on its own: the grammars would read its full stop, cut from
    // the word after it, as a sentence's.
    // A day before its month is said as a date's day ("fuenfter", the ending its article asks
    // given later).
    void read_pointed_number(size_t i, bool day) {
        if (!language_.pointed_number) return;
        for (size_t k = i; k > 0 && i - k <= 1; --k) {
            const Word& word = all_[k - 1];
            const std::string_view text = readings_.text(word);
            if (word.core_begin != word.begin || !text.ends_with('.') || !ascii::is_digits(text.substr(0, text.size() - 1))) continue;
            if (std::optional<std::string> said = language_.pointed_number(text)) {
                if (day && said->ends_with('e')) *said += 'r';
                readings_.add(word.begin, word.end, {day ? Reading::date : Reading::ordinal, std::string(text), *said});
            }
            return;
        }
    }

    // A street word after a house number and the words of the street's name: the address as the
    // language's address class reads it, the longest stretch from the house number it reads.
    bool read_address(size_t i, const Found& found, const Abbreviation& row) {
        if (!language_.address || i < 2) return false;
        // Up to four words of the street's name, the house number before them.
        size_t house = NONE;
        // A word of the name may be a short abbreviation with its full stop ("St. Louis", "N. Main",
        // "Mt. Vernon"), which the address class reads as the same word without it.
        bool stopped = false;
        for (size_t k = i; k >= 2 && i - k < 4; --k) {
            const Word& word = all_[k - 1];
            const std::string_view core = readings_.core(word);
            const bool stop = word.core_end + 1 == word.end && sentence_[word.core_end] == '.' && core.size() <= 3;
            if ((word.core_end != word.end && !stop) || word.core_begin != word.begin) return false;
            if (!is_name(core) && !is_digit_ordinal(core)) return false;
            stopped = stopped || stop;
            const Word& earlier = all_[k - 2];
            if (earlier.core_begin == earlier.begin && earlier.core_end == earlier.end && ascii::is_digits(readings_.core(earlier))) {
                house = k - 2;
                break;
            }
        }
        if (house == NONE) return false;
        const size_t begin = all_[house].core_begin;
        // The street word without its full stop, then the words after it, each as far as its core.
        const size_t street_end = row.written.back() == '.' ? found.end - 1 : found.end;
        std::optional<std::string> said = language_.address(sentence_.substr(begin, street_end - begin));
        // An abbreviation's full stop the address class leaves is no address's word.
        if (!said || (stopped && said->find('.') != std::string::npos)) return false;
        // Longer stretches as far as the address class reads them and leaves no digit unread (it
        // passes an apartment's number or a ZIP+4 code on as written).
        size_t end = street_end;
        std::vector<size_t> candidates;
        if (all_[found.last].core_end > street_end) candidates.push_back(all_[found.last].core_end);
        for (size_t k = found.last + 1; k < all_.size() && k <= found.last + 8; ++k) {
            // Up to a word read before ("TX 73301-1234", its code read on its own).
            if (readings_.ends_clause(k - 1) || readings_.taken(all_[k].begin, all_[k].end)) break;
            candidates.push_back(all_[k].core_end);
        }
        for (const size_t candidate : candidates) {
            std::optional<std::string> longer = language_.address(sentence_.substr(begin, candidate - begin));
            if (longer && !ascii::contains_digit(*longer)) {
                said = std::move(longer);
                end = candidate;
            }
        }
        // A longer stretch that ends in a word's full stop the sentence goes on after in lower
        // case ("123 S Dr Elm Rd. today") covers it: it is that abbreviation's own.
        if (end != street_end && end < sentence_.size() && sentence_[end] == '.' && ascii::is_letter(sentence_[end - 1]) &&
            !point_ends_sentence(end + 1, Place::after_name))
            ++end;
        if (!free_of_others(begin, end)) return false;
        if (end == street_end) {
            add(begin, found, row, *said, *said);
        } else {
            readings_.add(begin, end, {Reading::other, std::string(sentence_.substr(begin, end - begin)), *said});
        }
        return true;
    }

    // A word ending in one of the rows written at a word's end ("Hauptstr."): its stem, a capital
    // and letters, and the row's words.
    void read_word_end(size_t i) {
        const Word& word = all_[i];
        const std::string_view core = readings_.core(word);
        for (const Abbreviation& row : language_.word_ends) {
            const bool point = row.written.back() == '.';
            const std::string_view ending = point ? row.written.substr(0, row.written.size() - 1) : row.written;
            if (core.size() < ending.size() + 2 || !core.ends_with(ending)) continue;
            const std::string_view stem = core.substr(0, core.size() - ending.size());
            if (!is_name(stem) || !ascii::is_letters(stem.substr(1))) continue;
            const size_t end = word.core_end + (point ? 1 : 0);
            if (point && (end > word.end || sentence_[word.core_end] != '.')) continue;
            if (!point && word.core_end < word.end && sentence_[word.core_end] == '.') continue;
            const Found found{end, i};
            const std::string noun = text::concat({stem, row.noun.empty() ? row.spoken : row.noun});
            const std::string spoken = text::concat({stem, row.spoken});
            add(word.core_begin, found, row, spoken, noun);
            return;
        }
    }

    Readings& readings_;
    const Language& language_;
    const std::vector<Word>& all_;
    std::string_view sentence_;
    std::vector<size_t> own_;  // where the stretches this reader added begin
};

}  // namespace

void read(Readings& readings, const Language& language) {
    if (language.rows.empty()) return;
    RowReader(readings, language).read();
}

namespace {

// Whether the word at `k` is one capital letter and its full stop ("J.", "É.").
bool initial_word(const Readings& readings, size_t k) {
    const std::vector<Word>& words = readings.words();
    if (k >= words.size()) return false;
    const Word& word = words[k];
    if (word.core_end + 1 != word.end || readings.sentence()[word.core_end] != '.') return false;
    const std::string_view core = readings.core(word);
    if (core.empty()) return false;
    size_t at = 0;
    const char32_t letter = Text::nextScalar(core, at);
    return at == core.size() && Text::isLetter(letter) && Text::isUppercase(core);
}

// Whether the word at `k` is a name an initial stands before or after: a capital, then letters,
// that is no word a sentence begins with.
bool initials_name(const Readings& readings, size_t k, const Language& language) {
    if (k >= readings.words().size() || initial_word(readings, k)) return false;
    if (!is_name(readings.core(readings.words()[k]))) return false;
    const std::string lowered = readings.lowered(k);
    return !first_readings::is_one_of(lowered, language.not_names) && !first_readings::is_one_of(lowered, language.sentence_starts);
}

bool is_initial(const Readings& readings, size_t k, const Language& language) {
    if (!initial_word(readings, k)) return false;
    size_t first = k, last = k;
    while (first > 0 && initial_word(readings, first - 1) && readings.words()[first - 1].core_begin == readings.words()[first - 1].begin) --first;
    while (initial_word(readings, last + 1) && readings.words()[last + 1].core_begin == readings.words()[last + 1].begin) ++last;
    if (!initials_name(readings, last + 1, language)) return false;
    if (last > first) return true;
    // Alone: between two names, no numeral's letter and no row of the table.
    const std::string_view letter = readings.core(readings.words()[k]);
    if (letter == "I" || letter == "V" || letter == "X") return false;
    const std::string written = std::string(letter) + ".";
    if (std::any_of(language.rows.begin(), language.rows.end(), [&](const Abbreviation& row) { return row.written == written; }))
        return false;
    return k > 0 && readings.words()[k - 1].core_end == readings.words()[k - 1].end && initials_name(readings, k - 1, language);
}

}  // namespace

void read_initials(Readings& readings, const Language& language) {
    if (!readings.holds('.') || language.rows.empty()) return;
    const std::vector<Word>& words = readings.words();
    for (size_t k = 0; k < words.size(); ++k) {
        if (!is_initial(readings, k, language)) continue;
        const std::string_view core = readings.core(words[k]);
        // Read as no word of the whitelist ("M." is "monsieur" alone).
        readings.add(words[k].core_begin, words[k].core_end + 1, {Reading::other, std::string(core) + ".", std::string(core)});
    }
}

namespace {

// Whether the text ends in an initial that read_initials reads with the words after it: the last
// few words before and the first few after are read as one sentence.
bool initial_goes_on(std::string_view before, std::string_view after, const Language& language) {
    // The last word: one letter (one to four bytes) and its full stop.
    size_t start = before.size() - 1;
    while (start > 0 && before[start - 1] != ' ' && before[start - 1] != '\t' && before[start - 1] != '\n' &&
           before.size() - start <= 5)
        --start;
    if (before.size() - start < 2 || before.size() - start > 5 || (start > 0 && before[start - 1] != ' ' &&
                                                                     before[start - 1] != '\t' && before[start - 1] != '\n'))
        return false;
    // Four words back and three on are enough for the run and the names beside it.
    size_t from = start;
    for (int words = 0; from > 0 && words < 5;) {
        --from;
        if (before[from] == ' ' || before[from] == '\t' || before[from] == '\n') ++words;
    }
    size_t to = 0;
    for (int words = 0; to < after.size() && words < 3; ++to)
        if (after[to] == ' ' || after[to] == '\t' || after[to] == '\n') ++words;
    std::string joined(before.substr(from));
    joined += ' ';
    joined += after.substr(0, to);
    const Readings readings(joined);
    const size_t own = before.size() - from;
    // Also a single letter before a name, which the numerals leave as written ("John V. Smith").
    for (size_t k = 0; k < readings.words().size(); ++k)
        if (readings.words()[k].end == own)
            return is_initial(readings, k, language) || (initial_word(readings, k) && initials_name(readings, k + 1, language));
    return false;
}

}  // namespace

bool goes_on_after(std::string_view before, std::string_view after, const Language& language) {
    // Only a text ending in a full stop may end in such a row.
    if (!before.ends_with('.')) return false;
    after = text::trim_view(after);
    // An initial: a capital (ASCII, or the last byte of one that is not) alone before its full stop.
    if (before.size() >= 2 &&
        ((ascii::is_upper(before[before.size() - 2]) && (before.size() == 2 || !ascii::is_letter(before[before.size() - 3]))) ||
         static_cast<unsigned char>(before[before.size() - 2]) >= 0x80) &&
        initial_goes_on(before, after, language))
        return true;
    // Most texts end in a word no such row ends in, told by the two bytes before the full stop.
    if (before.size() >= 3 && !holds_pair(language.going_on, static_cast<unsigned char>(before[before.size() - 3]),
                                                         static_cast<unsigned char>(before[before.size() - 2])))
        return false;
    // Whether the text ends in `written` (with blanks of any length where it has a space), at a
    // word's start.
    const auto ends_in = [before](std::string_view written, bool capital) {
        // Its last word is matched byte for byte up to the text's end, so a text that does not
        // end in it is told at once (from its last byte back), before any length of blanks is
        // tried.
        const size_t space = written.rfind(' ');
        const size_t first = space == NONE ? 0 : space + 1;
        if (written.size() - first > before.size()) return false;
        for (size_t w = written.size(), b = before.size(); w > first;) {
            --w, --b;
            const char wanted = w == 0 && capital ? static_cast<char>(written[0] - 'a' + 'A') : written[w];
            if (before[b] != wanted) return false;
        }
        const size_t shortest = written.size() - static_cast<size_t>(std::count(written.begin(), written.end(), ' '));
        for (size_t length = shortest; length <= std::min(written.size() * 4, before.size()); ++length) {
            const size_t at = before.size() - length;
            if (match(before, at, written, capital) != before.size()) continue;
            const char c = at == 0 ? ' ' : before[at - 1];
            if (c == ' ' || c == '\t' || c == '\n' || c == '(' || c == '"' || c == '\'') return true;
        }
        return false;
    };
    // The byte before the text's full stop, which a row's own byte before its full stop must be
    // (but where that is its first letter, which may be a capital, or a blank).
    const char last = before.size() >= 2 ? before[before.size() - 2] : '\0';
    // Only the rows looked at for that byte may end the text there, whole or up to a full stop
    // inside them (all of them past the first 1,024).
    const RowBits& looked_at = language.looked_at[static_cast<unsigned char>(last)];
    const size_t bits = looked_at.size() * 64;
    for (size_t i = 0; i < language.rows.size(); ++i) {
        if (i < bits) {
            const uint64_t rest = looked_at[i / 64] >> (i % 64);
            if (rest == 0) {
                i = (i / 64 + 1) * 64 - 1;
                continue;
            }
            i += static_cast<size_t>(std::countr_zero(rest));
            if (i >= language.rows.size()) break;
        }
        const Abbreviation& row = language.rows[i];
        const bool spaced = i < language.spaced.size() * 64 ? ((language.spaced[i / 64] >> (i % 64)) & 1u) != 0
                                                            : row.written.find(' ') != NONE;
        bool goes_on = goes_on_after_row(row, language.capitalised_nouns);
        if (goes_on && row.written.size() >= 3 && row.written[row.written.size() - 2] != ' ' &&
            row.written[row.written.size() - 2] != last)
            goes_on = false;
        // A row of one word after whose full stop its sentence may end, or whose end is not the
        // text's: nothing to look at.
        if (!goes_on && !spaced) continue;
        const size_t first_space = spaced ? row.written.find(' ') : NONE;
        for (const bool capital : {false, true}) {
            if (capital && !ascii::is_lower(row.written.front())) continue;
            // Written with a capital, a word between names is an initial or a numeral ("Henry V.").
            if (capital && row.place == Place::between_names) continue;
            if (goes_on && ends_in(row.written, capital) &&
                (row.place != Place::in_name || language.capitalised_nouns || begins_lower_case(after) ||
                 name_goes_on(after, language)))
                return true;
            // Inside a row of several words: its words so far before, the rest after.
            for (size_t space = first_space; space != std::string_view::npos; space = row.written.find(' ', space + 1)) {
                if (row.written[space - 1] != '.') continue;
                const std::string_view rest = row.written.substr(space + 1);
                if (ends_in(row.written.substr(0, space), capital) && match(after, 0, rest, false) != NONE) return true;
            }
        }
    }
    return false;
}

}  // namespace veve::tn::abbreviation_reading
