#pragma once

#include "text-normalisation/WrittenSentenceProperty.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The matrix of written tokens: every class of written token a language writes (cardinals,
// ordinals, decimals, fractions, percentages, money, measures, dates, times, telephone numbers
// and codes, ranges, scores, versions, number signs, years, and the rows of WrittenSignRows.h:
// addresses, signs and temperatures), crossed with every context a token
// stands in (the start, middle and end of a sentence, before each mark, after a preposition,
// after an article or determiner, before a noun of each gender and number, beside a second
// token, inside a long sentence). One generator serves the seven languages: each gives its own
// table of classes, each class drawing its written forms with the words its reading must be said
// with (from the test's own speller of the language, in the frame it is put in), and its words
// for the contexts. Every sentence is drawn from a seed of its own and run through both paths;
// the checks are those of WrittenSentenceProperty, and in en/de/es/fr the spoken form read back.
namespace veve::testing {

enum class MatrixContext {
    start,
    middle,
    end,
    before_mark,
    after_preposition,
    after_article,
    before_noun,
    two_tokens,
    long_sentence
};

enum class NounGender { masculine, feminine, neuter };

// A noun of the language, which a number or ordinal before it may agree with.
struct MatrixNoun {
    std::string word;
    NounGender gender = NounGender::masculine;
    bool plural = false;
};

// The words around a token that its reading may depend on: the word before it (a preposition or
// an article, or none) and the noun after it (or none). A class's draw puts them around its
// token with `framed`, or leaves out what its token cannot stand with.
struct MatrixFrame {
    MatrixContext context = MatrixContext::middle;
    std::string before;
    const MatrixNoun* noun = nullptr;
};

// One class of written token.
struct MatrixClass {
    std::string name;
    std::function<std::vector<WrittenPiece>(std::mt19937_64&, const MatrixFrame&)> draw;
};

// A language's table.
struct MatrixLanguage {
    std::string code;
    bool spaced = true;
    std::vector<std::string> fillers;       // words no class reads and no reading takes anything from
    std::vector<std::string> marks;         // the marks a token may stand right before
    std::vector<std::string> prepositions;  // for after_preposition
    std::vector<std::string> articles;      // for after_article
    std::vector<MatrixNoun> nouns;          // for before_noun
    std::vector<MatrixClass> classes;
    std::vector<std::vector<std::string>> families;  // as WrittenLanguage::families
    std::string number_marks = ",.:/%-";
    // As WrittenLanguage::signs.
    std::vector<std::string> signs{"@", "=", "#", "\u00A7", "+", "\u00D7", "\u2212", "\u00B0", "\u2103", "\u2109"};
};

class WrittenMatrix {
public:
    explicit WrittenMatrix(MatrixLanguage language);

    const WrittenSentenceProperty& property() const { return property_; }

    // Over the sentences of seeds first .. first + count - 1, each failure naming its seed and
    // sentence: both paths say the same words, every number is read with its words, and no word is
    // dropped, glued or doubled.
    void expect_sound_readings(uint64_t first, int count) const;
    // The sentence search's spoken form, written back by `write`, holds the sentence's numbers:
    // each piece's digits as written, or its `back` digits, in order. Sentences with a piece whose
    // reading the other direction cannot write back in digits (`back` set to "-"), or a number
    // below ten without `back` (which that direction leaves a word), are passed over.
    void expect_numbers_written_back(uint64_t first, int count,
                                     const std::function<std::string(const std::string&)>& write) const;

private:
    std::vector<WrittenPiece> draw(std::mt19937_64& random) const;

    MatrixLanguage language_;
    WrittenSentenceProperty property_;
};

// The frame's words around the token's pieces: the word before it and the noun after it, when
// the frame has them.
std::vector<WrittenPiece> framed(const MatrixFrame& frame, std::vector<WrittenPiece> token);

// A piece a class reads, said with the words given.
WrittenPiece number_piece(std::string written, std::vector<std::string> said);

// A word of the sentence: as written when `said` is empty, else an abbreviation read as the
// words `said` ("pp.": "pages").
WrittenPiece word_piece(std::string written, std::string said = {});

// An abbreviation or a numeral read as the words `said`: none of its letters are left ("Dr."
// is "doctor", "VIII" "the eighth").
WrittenPiece read_as(std::string written, std::string said);

// The value in roman numerals, in their standard form ("XIV").
std::string roman(int value);

// A language's abbreviations for the matrix, by the place they are ones in, each with what it
// says; names to stand beside titles and street words; and the language's speller.
struct MatrixAbbreviations {
    using Rows = std::vector<std::pair<std::string, std::string>>;
    Rows titles;          // before a name ("Dr.", "doctor")
    Rows streets_after;   // after a name ("St.", "Street")
    Rows streets_before;  // before a name ("Avda.", "avenida")
    Rows before_number;   // ("p.", "page")
    Rows after_number;    // ("pts", "points"), after a number of two or more
    Rows inside;          // ("e.g.", "for example"), always inside a sentence
    Rows anywhere;        // ("etc.", "et cetera")
    std::vector<std::string> names;
    std::function<std::string(int64_t)> words;
};
// The class of abbreviations: one of them in its place, with a word after it in the token so
// that its full stop stands inside the sentence (the stops at its end are tested apart).
MatrixClass abbreviation_class(MatrixAbbreviations abbreviations, std::vector<std::string> after);

// A language's roman numerals for the matrix: rulers' names with what their number says, and
// words things are numbered by, whose number is said as the speller says it.
struct MatrixNumerals {
    std::vector<std::string> rulers;
    std::function<std::string(int value, const std::string& name, const MatrixFrame& frame)> ruler;
    std::vector<std::string> numbered;  // one or more words ("World War")
    std::function<std::string(int64_t)> words;
    int largest = 39;
    std::string point = {};  // written after a ruler's numeral as an ordinal's ("Ludwig XIV.")
};
MatrixClass numeral_class(MatrixNumerals numerals, std::vector<std::string> after);

// The piece as one that the other direction writes back as `back` ("-": not in digits).
WrittenPiece written_back_as(WrittenPiece piece, std::string back);

// A written neighbour of a class: a text whose token only looks like a member of it ("endete um
// 20:30 Uhr" is a time, not a score), the words its own reading must say, in order, and the words
// the other class would say that must not be said.
struct Neighbour {
    std::string text;
    std::vector<std::string> said;
    std::vector<std::string> not_said;
};

// Each neighbour read on both paths of the language; a failure names the text.
void expect_neighbours_keep_their_reading(const std::string& code, const std::vector<Neighbour>& neighbours);

// A version of three parts (0-20, 0-20, 1-30) as written ("4.1.2") and as said, its parts joined by
// the language's word for a point; and its first and last parts alone ("4.2"), for a version of two.
struct DrawnVersion {
    std::string written, said, written_two, said_two;
};
DrawnVersion draw_version(std::mt19937_64& random, const std::function<std::string(int64_t)>& words,
                          const std::string& point);

// A date written year first ("2024-03-05"): a year from 1000 to 2099, a month, and a day the
// month has in that year (its last day among them, and 29 February in a leap year).
struct YearFirstDate {
    int year = 0, month = 0, day = 0;
    std::string written;
};
YearFirstDate draw_year_first_date(std::mt19937_64& random);

// Texts of a year-first date's shape that keep their own reading, each put between `before` and
// `after` ("Am ", " kam er."), `count` of each kind: four digits, two and two that no calendar
// has (month 00 or past 12, day 00 or past its month's last: 30 February, 29 February of a
// common year, 31 April) or whose first group begins with 0 as an area code does
// ("0301-12-05"), read digit by digit as they are now (`digits`, one group's words); and a range
// of two years ("2020-2024"). None says any of the language's `months` (lower case, as said).
std::vector<Neighbour> year_first_neighbours(std::mt19937_64& random, int count, const std::string& before,
                                             const std::string& after, std::string (*digits)(std::string_view),
                                             const std::vector<std::string>& months);

// A class whose readings the other direction does not write back in digits (a date's day and
// month words, a telephone number's digit words): its pieces are not compared there.
MatrixClass not_written_back(std::string name, std::vector<WrittenPiece> (*draw)(std::mt19937_64&, const MatrixFrame&));

}  // namespace veve::testing
