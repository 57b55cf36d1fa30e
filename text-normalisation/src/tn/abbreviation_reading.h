#pragma once

#include "tn/first_readings.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// Abbreviations read as the words they stand for, where the words beside them show that they are
// ones: a title before a name ("Dr. Smith"), a street word after a name or a house number
// ("Downing St."), a word a number follows ("p. 5", "Nr. 7"), a unit after a number ("40 pts"), a
// month beside its day ("5. Okt."), and abbreviations that are ones wherever they stand ("etc.",
// "z. B."). A word that only looks like one ("no", "S", "in.") is left as written. Each language
// gives its table as data (tn/<language>/abbreviations.cpp). Pure and thread-safe.
//
// An abbreviation's full stop is its own and is not said, except where it also ends the sentence:
// at the end of the text, or before a word that does not go on in lower case or with a digit,
// where it stays as the sentence's end ("et cetera."). A title's full stop, and that of an
// abbreviation a sentence goes on after ("z. B.", "e.g."), ends no sentence.
namespace veve::tn::abbreviation_reading {

using Words = std::span<const std::string_view>;
using Reader = std::optional<std::string> (*)(std::string_view);

// Where a written form is an abbreviation, told by the words beside it.
enum class Place : uint8_t {
    anywhere,       // "etc.", "usw.": its full stop may end the sentence
    inside,         // "z. B.", "e.g.", "approx.": more of its sentence always follows
    before_name,    // a title or a street word before a name: "Dr. Smith", "Mme Curie", "Avda. Sol"
    after_name,     // a street word after a name or a house number: "Downing St.", "5th Ave"
    before_number,  // "p. 5", "Nr. 7", "n.º 4", "vol. IV"
    after_number,   // "40 pts", "5 St.", "20. Jh."
    month,          // a month after its day or before its year: "5. Okt.", "12 nov. 2024"
    word_end,       // the end of a word, its stem kept: "Hauptstr." is "Hauptstrasse"
    // A word of a firm's or a person's name that more of the name may follow ("Smith Bros. Co.",
    // "Acme Inc.", "King Jr. Day"): read wherever it stands, its full stop the sentence's only
    // where no more of a name follows (see `sentence_starts`).
    in_name,
    // Between two names, only as written in lower case ("Smith v. Jones", "Liverpool v Chelsea";
    // with a capital it is an initial or a numeral: "John V. Smith", "Henry V.").
    between_names,
};

struct Abbreviation {
    // As written: its case, its full stops, and a space where the words of one abbreviation may
    // stand apart ("z. B." is "z. B." or "z.B."). A form beginning with a small letter may also be
    // written with a capital ("Vol. 2" for "vol."); one read wherever it stands (anywhere,
    // inside) only where its clause begins ("Approx. 5 km"), since inside a clause a capital shows
    // a name ("I met Max."): a form read with a capital there is a row of its own ("Dept.").
    std::string_view written;
    std::string_view spoken;
    Place place = Place::anywhere;
    // The word written out as the rules of agreement read the noun after a number ("Seite",
    // "páginas", "Millionen"); none: the spoken form.
    std::string_view noun = {};
    // Said instead after the number one, where the language says its noun in the singular there
    // ("1 wks" is "one week"); none: the spoken form.
    std::string_view one = {};
};

// The letter a row is looked up by: its first byte, an ASCII letter in lower case.
constexpr char first_key(const Abbreviation& row) {
    const char c = row.written.front();
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the rows stand in the order of their first_key (each language's table is written so,
// and its rows of one written form in the order they are tried).
constexpr bool in_key_order(std::span<const Abbreviation> rows) {
    for (size_t i = 1; i < rows.size(); ++i)
        if (static_cast<unsigned char>(first_key(rows[i - 1])) > static_cast<unsigned char>(first_key(rows[i]))) return false;
    return true;
}

// Whether the white space after a text ending in such a row's full stop may go on with its
// sentence, told by the row alone: a title, a word a number follows, one always inside a
// sentence, a word of a name (where more of the name follows, which the words after it tell),
// and in a language that capitalises its nouns any but one read wherever it stands.
constexpr bool goes_on_after_row(const Abbreviation& row, bool capitalised_nouns) {
    return (row.place == Place::before_name || row.place == Place::before_number || row.place == Place::inside ||
            row.place == Place::in_name || row.place == Place::between_names ||
            (capitalised_nouns && row.place != Place::anywhere)) &&
           row.written.back() == '.';
}

// A set of pairs of bytes (bit first * 256 + second): the two bytes before the full stop that
// ends a text.
using BytePairs = std::array<uint64_t, 1024>;

constexpr void add_pair(BytePairs& pairs, unsigned first, unsigned second) {
    pairs[(first * 256 + second) / 64] |= uint64_t{1} << ((first * 256 + second) % 64);
}

constexpr bool holds_pair(const BytePairs& pairs, unsigned char first, unsigned char second) {
    return (pairs[(first * 256u + second) / 64] >> ((first * 256u + second) % 64)) & 1u;
}

// The pair that ends `form` (a written form, or the words of one up to a full stop inside it)
// where a text ends in it, its first letter a capital when `capital`. Before a form of one byte
// and its full stop stands what begins a word (white space, an opening bracket or quotation
// mark); before the one byte of a last word, the end of a blank or the full stop of the word
// before ("z.B."); where the form has a blank before its full stop, anything.
constexpr void add_end_of(BytePairs& pairs, std::string_view form, bool capital) {
    const size_t n = form.size();
    const auto byte = [&](size_t at) {
        const char c = at == 0 && capital ? static_cast<char>(form[0] - 'a' + 'A') : form[at];
        return static_cast<unsigned>(static_cast<unsigned char>(c));
    };
    if (n < 2 || form[n - 2] == ' ') {
        for (uint64_t& bits : pairs) bits = ~uint64_t{0};
        return;
    }
    if (n < 3) {
        for (const char first : {' ', '\t', '\n', '(', '"', '\''}) add_pair(pairs, static_cast<unsigned char>(first), byte(n - 2));
        return;
    }
    if (form[n - 3] == ' ') {
        // The blanks are the space, the tab and the no-break spaces U+00A0 and U+202F.
        for (const unsigned first : {unsigned{' '}, unsigned{'\t'}, 0xA0u, 0xAFu, unsigned{'.'}}) add_pair(pairs, first, byte(n - 2));
        return;
    }
    add_pair(pairs, byte(n - 3), byte(n - 2));
}

// The pairs of bytes before the full stop of every text that goes_on_after may find a row at the
// end of: the rows a sentence goes on after, and the words of a row of several words up to a
// full stop inside it, each as written and, beginning with a small letter, with a capital.
constexpr BytePairs going_on_ends(std::span<const Abbreviation> rows, bool capitalised_nouns) {
    BytePairs pairs{};
    for (const Abbreviation& row : rows) {
        for (const bool capital : {false, true}) {
            if (capital && !(row.written.front() >= 'a' && row.written.front() <= 'z')) continue;
            if (goes_on_after_row(row, capitalised_nouns)) add_end_of(pairs, row.written, capital);
            for (size_t space = row.written.find(' '); space != std::string_view::npos; space = row.written.find(' ', space + 1))
                if (row.written[space - 1] == '.') add_end_of(pairs, row.written.substr(0, space), capital);
        }
    }
    return pairs;
}

// The rows (by index, the first 1,024) whose written form holds a space.
using RowBits = std::array<uint64_t, 16>;

constexpr RowBits spaced_rows(std::span<const Abbreviation> rows) {
    RowBits bits{};
    for (size_t i = 0; i < rows.size() && i < bits.size() * 64; ++i)
        if (rows[i].written.find(' ') != std::string_view::npos) bits[i / 64] |= uint64_t{1} << (i % 64);
    return bits;
}

// Where the rows of each first_key begin (by the key's byte; the last entry the rows' count).
using KeyStarts = std::array<uint32_t, 257>;

constexpr KeyStarts key_starts(std::span<const Abbreviation> rows) {
    KeyStarts starts{};
    size_t row = 0;
    for (size_t key = 0; key < 256; ++key) {
        starts[key] = static_cast<uint32_t>(row);
        while (row < rows.size() && static_cast<unsigned char>(first_key(rows[row])) == key) ++row;
    }
    starts[256] = static_cast<uint32_t>(row);
    return starts;
}

// Whether a text whose byte before its final full stop is `byte` may end in the form (a row's
// written form, or the words of one up to a full stop inside it), its first letter perhaps a
// capital: the form's own byte before its full stop is that one, or its first letter written
// as a capital is, or it is a blank (any byte then).
constexpr bool may_end_before_point(std::string_view form, size_t byte) {
    const size_t n = form.size();
    if (n < 2 || form[n - 2] == ' ') return true;
    const auto own = static_cast<size_t>(static_cast<unsigned char>(form[n - 2]));
    return own == byte || (n == 2 && own >= 'a' && own <= 'z' && own - 'a' + 'A' == byte);
}

// By the byte before the full stop that ends a text, the rows (by index, the first 1,024)
// goes_on_after looks at: those a sentence goes on after, and those of several words up to a full
// stop inside them, whose own byte before that full stop is that one (or, where that byte is
// their first letter, its capital; where it is a blank or none, any byte).
using RowsByByte = std::array<RowBits, 256>;

constexpr RowsByByte going_on_rows(std::span<const Abbreviation> rows, bool capitalised_nouns) {
    RowsByByte bits{};
    for (size_t i = 0; i < rows.size() && i < 1024; ++i) {
        const std::string_view written = rows[i].written;
        const uint64_t bit = uint64_t{1} << (i % 64);
        // A text may end in the row's words up to the full stop at `stop`.
        const auto ends_at = [&](size_t stop) {
            if (stop == 0 || written[stop - 1] == ' ') {
                for (RowBits& of_byte : bits) of_byte[i / 64] |= bit;
                return;
            }
            const char c = written[stop - 1];
            bits[static_cast<unsigned char>(c)][i / 64] |= bit;
            if (stop == 1 && c >= 'a' && c <= 'z') bits[static_cast<unsigned char>(c - 'a' + 'A')][i / 64] |= bit;
        };
        if (goes_on_after_row(rows[i], capitalised_nouns)) ends_at(written.size() - 1);
        for (size_t space = written.find(' '); space != std::string_view::npos; space = written.find(' ', space + 1))
            if (space > 0 && written[space - 1] == '.') ends_at(space - 1);
    }
    return bits;
}

// By the byte after a word's first, the rows (by index, the first 1,024) that may match there:
// those whose second byte is that one, a blank, or none.
constexpr RowsByByte second_byte_rows(std::span<const Abbreviation> rows) {
    RowsByByte bits{};
    for (size_t i = 0; i < rows.size() && i < 1024; ++i) {
        const std::string_view written = rows[i].written;
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (written.size() < 2 || written[1] == ' ') {
            for (RowBits& of_byte : bits) of_byte[i / 64] |= bit;
        } else {
            bits[static_cast<unsigned char>(written[1])][i / 64] |= bit;
        }
    }
    return bits;
}

struct Language {
    // The rows in the order of their first_key, the rows of one written form in the order they are
    // tried: the first whose place the words beside it show is read. No row is at a word's end.
    std::span<const Abbreviation> rows;
    // The rows read at a word's end ("str." of "Hauptstr.").
    std::span<const Abbreviation> word_ends{};
    // Lower-case words that may stand between a title and its name ("de", "von", "van").
    Words particles{};
    // Lower-case words a title may follow inside a place's name ("Mount St. Helens").
    Words place_heads{};
    // Lower-case words that, written with a capital, are still no name a street word follows
    // ("By Dr.", "The St."): prepositions, articles, conjunctions.
    Words not_names{};
    // Lower-case words that may stand between a day and its month ("5 de oct.").
    Words month_links{};
    // The rows a number follows that are words of the language too, in lower case without their
    // full stop ("no", "fig", "ex"): a numeral of one letter after them is no number of theirs but
    // a word ("No. I disagree", "a fig. I liked it"), unless a word of number_heads stands before
    // the row ("Symphony No. I"), or a row the table writes only in lower case is written with a
    // capital inside its sentence ("see Fig. I").
    Words word_forms{};
    // As roman_reading::Language's: the letters that are words of the language ("I") and the
    // words after a numeral that no such word stands before ("and", "of"); a numeral of one
    // letter after a row of `word_forms` is a number unless roman_reading::one_letter_is_word.
    Words letter_words{};
    Words numeral_followers{};
    // Lower-case words that name what a number is of ("serial", "part", "model", "alphabet",
    // "volume"): after one ("Serial No.", "Latin Alphabet No."), and after a number that one of
    // them or a row a number follows stands before ("Vol 20, No.", "vol. 3, no. 2, p."), a row a
    // number follows is read with its full stop where no number follows it.
    Words number_heads{};
    // Lower-case words that, written with a capital after a full stop, begin a new sentence rather
    // than go on with a name ("Acme Inc. The firm", "Smith Jr. He"): pronouns and the words a
    // sentence opens with; with `not_names`, which are such words too. Another capitalised word
    // after a row of a name goes on with it ("Smith Bros. Co.", "Warner Bros. Pictures").
    Words sentence_starts{};
    // The language's address class: a street word after a house number is read with its whole
    // address as that class reads it ("123 Main St, Springfield, IL 62704"). None: the street word
    // alone.
    Reader address = nullptr;
    // The language's ordinal written with a full stop ("20."): a number so written before a unit
    // or a month ("20. Jh.", "5. Okt.") is read with it, the ordinal and the word apart, so that
    // both keep their places for the rules of agreement.
    Reader pointed_number = nullptr;
    // Whether every noun is written with a capital (German): a capital after a full stop then
    // shows no sentence's start, and only an abbreviation read wherever it stands ("usw.") ends
    // its sentence there; the full stops of the others end one only at the end of the text.
    bool capitalised_nouns = false;
    // Whether the language's date class reads a month written short with its day ("Sept. 3",
    // "5 Jan. 2024"): a month's row is then read only before its year with no day beside it
    // ("Jan. 2020").
    bool dates_read_months = false;
    // Derived from the rows, never given: where a text that ends in a full stop may end in one
    // of the rows goes_on_after looks for.
    BytePairs going_on = going_on_ends(rows, capitalised_nouns);
    RowBits spaced = spaced_rows(rows);
    RowsByByte looked_at = going_on_rows(rows, capitalised_nouns);
    KeyStarts starts = key_starts(rows);
    RowsByByte by_second = second_byte_rows(rows);
};

// The abbreviations of the sentence that the words beside them show, read as their words.
void read(first_readings::Readings& readings, const Language& language);

// Initials: a capital letter and its full stop in a run of them before a name ("J. R. R.
// Tolkien", "V. I. Lenin", "I. A. Müller"), or alone between two names ("John D. Rockefeller";
// a letter that is a numeral, I, V or X, or a row of the table, "M.", only in a run): read as the
// letters, without their full stops, never as a numeral, a title or a sentence's end. A name is
// a word with a capital that is none of `not_names` and `sentence_starts`.
void read_initials(first_readings::Readings& readings, const Language& language);

// Whether the white space between `before` and `after` stands after an abbreviation's full stop
// after which its sentence goes on: a title, a word a number follows, or one of those always
// inside a sentence ("… Dr." before "Smith"), or inside an abbreviation of several words ("… z."
// before "B. …"), or after an initial that read_initials reads. Such a full stop ends no sentence.
bool goes_on_after(std::string_view before, std::string_view after, const Language& language);

}  // namespace veve::tn::abbreviation_reading
