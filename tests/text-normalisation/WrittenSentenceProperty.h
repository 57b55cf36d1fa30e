#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// Properties of written-to-spoken normalisation over generated sentences, for any language:
// sentences are drawn piece by piece (plain words, and numbers, amounts, times, dates,
// percentages and measures as written) from a generator the language's test supplies, each with
// a seed of its own, so that a failure names the seed and the sentence that show it again. The
// checks compare what the two paths of the library say (veve_tn_fst and the sentence search)
// and what either says against the pieces:
// - both paths give the same words, spacing aside;
// - every number is read: no ASCII digit is left, no mark of a number ("," "." ":" "%" ...) is
//   left beyond the marks of the plain words, and the words each number must be read with stand
//   in the output in order;
// - no word is dropped or doubled: the plain words stand in the output in order, the unit
//   words a piece says (Uhr, baje, 時) are said as often as the pieces say them, and no word
//   stands twice in a row unless the input has it twice in a row (or both belong to numbers, as
//   the digits of a telephone number may).
// Spacing is normalised by reading a text as a list of words: runs between white space, with
// each ASCII punctuation mark, each character of the scripts written without spaces (Han, kana,
// their marks and full-width forms) and the Devanagari danda a word of its own.
namespace veve::testing {

// One piece of a generated sentence.
struct WrittenPiece {
    // The piece as it stands in the sentence. Pieces are written one after the other, with a
    // space between them in languages written with spaces.
    std::string written;
    // A word no class reads: it comes back as written, in its place, once.
    bool plain = false;
    // What the numbers of the piece must be read with, in order, each entry one or more words
    // ("ni sen ni juu yon", "go", "tsuitachi" for 2024年5月1日).
    std::vector<std::string> number_words;
    // The unit words the piece's reading says, once each (the first word of a family of the
    // language, such as "baje" for 5:00 बजे).
    std::vector<std::string> unit_words;
    // Written right after the piece before it, without the space (a comma after a number).
    bool attached = false;
    // The digits the spoken-to-written direction writes back for the piece where they are not
    // its own ("3" for "03.10.", read "dritten oktober"), or "-" where it writes none to compare.
    std::optional<std::string> back = std::nullopt;
    // Words of the piece as written that must not be said (an abbreviation or a numeral read as
    // words: "Dr", "VIII"), in any ASCII case, unless a plain word of the sentence is one.
    std::vector<std::string> gone = {};
};

// A sentence drawn from one seed.
struct WrittenSentence {
    uint64_t seed = 0;
    std::string text;
    std::vector<WrittenPiece> pieces;
};

// A language's sentences and how its words are compared.
struct WrittenLanguage {
    // The language code of the C interface ("ja").
    std::string code;
    // Pieces joined with one space (de, en, es, fr, hi), or with nothing (ja, zh: a piece holds
    // the spaces it wants).
    bool spaced = true;
    // Draws the pieces of one sentence.
    std::function<std::vector<WrittenPiece>(std::mt19937_64&)> draw;
    // Words that count as one word, each list a family whose first word names it: a unit word
    // as spoken and as written ({"baje", "baj", "बजे"}, {"ji", "時"}). ASCII letters are compared
    // without case.
    std::vector<std::vector<std::string>> families;
    // The marks a number is written with, none of which may be left in the output beyond the
    // plain words' own ("%", ",", ".", ":", "/", "-").
    std::string number_marks = ",.:/%-";
    // Signs that no reading may leave for a voice beyond the plain words' own ("@", "§", "°").
    std::vector<std::string> signs{};
};

class WrittenSentenceProperty {
public:
    explicit WrittenSentenceProperty(WrittenLanguage language);

    // The sentence drawn from the seed.
    WrittenSentence sentence(uint64_t seed) const;
    // The sentences of the seeds first, first + 1, ..., first + count - 1.
    std::vector<WrittenSentence> sentences(uint64_t first, int count) const;

    // veve_tn_fst and veve_tn_normalize_sentence_lang give the same words.
    ::testing::AssertionResult paths_agree(const WrittenSentence& sentence) const;
    // Every number of the sentence is read in what `spoken` says (no digit or number mark left,
    // each piece's number words in order).
    ::testing::AssertionResult reads_every_number(const WrittenSentence& sentence, std::string_view spoken) const;
    // No word of the sentence is dropped or doubled in what `spoken` says.
    ::testing::AssertionResult keeps_every_word(const WrittenSentence& sentence, std::string_view spoken) const;
    // Over the sentences of the seeds first to first + count - 1, each failure naming its seed
    // and sentence: paths_agree, and reads_every_number and keeps_every_word on what each path
    // says.
    void expect_paths_agree(uint64_t first, int count) const;
    void expect_every_number_read(uint64_t first, int count) const;
    void expect_every_word_kept(uint64_t first, int count) const;
    // No number is changed: what the sentence search says, written back by `write` (the
    // language's spoken-to-written call), holds the digits of the sentence, in order.
    void expect_numbers_written_back(uint64_t first, int count,
                                     const std::function<std::string(const std::string&)>& write) const;

    // The text as a list of words, spacing aside (see above).
    static std::vector<std::string> words_of(std::string_view text);
    // "seed <n>: <text>", for failure messages.
    static std::string describe(const WrittenSentence& sentence);

    // What the two paths say.
    std::string grammar_path(const WrittenSentence& sentence) const;
    std::string sentence_search(const WrittenSentence& sentence) const;

private:
    // The word with ASCII letters lowered, or the name of its family.
    std::string folded(std::string_view word) const;

    WrittenLanguage language_;
};

// One language's sentences for the suite below: its property and the seeds of its sentences.
struct WrittenSentenceSeeds {
    const WrittenSentenceProperty* property;
    uint64_t first;
    int count;
};

// The three properties over one language's sentences, one test each (BothPathsSayTheSameWords,
// EveryNumberIsReadWithItsWords, NoWordIsDroppedOrDoubled). A language's test runs them with
// INSTANTIATE_TEST_SUITE_P(Japanese, WrittenSentences, ::testing::Values(WrittenSentenceSeeds{...})).
class WrittenSentences : public ::testing::TestWithParam<WrittenSentenceSeeds> {};

// Helpers for generators.

// One of the items, drawn evenly.
template <class Item>
const Item& pick(std::mt19937_64& random, const std::vector<Item>& items) {
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

// The digits of the value with `mark` between groups of three from the right ("1,234,567");
// with `indian`, groups of two above the thousands ("12,34,567").
std::string grouped_digits(uint64_t value, std::string_view mark, bool indian = false);

// A plain piece of the words (they are checked word by word), after a space or `attached` to
// the piece before.
WrittenPiece plain_piece(std::string written, bool attached = false);

// How a sentence mixes plain words and numbers: two to `longest` pieces, each a word of `words`
// or, where a number may stand, one in two a piece drawn by one of `numbers` (each as likely;
// with `loose_spaces`, a space before and after it now and then). No number stands right after
// another unless a comma stands between them; a comma (`comma`, `comma_attached` to the piece
// before it) follows a piece now and then, and one sentence in three ends in `full_stop` (written
// right after the last piece) when it is not empty.
struct PieceMix {
    std::vector<std::string> words;
    std::vector<WrittenPiece (*)(std::mt19937_64&)> numbers;
    int longest = 9;
    std::string comma = ", ";
    bool comma_attached = false;
    std::string full_stop;
    bool loose_spaces = false;
};

// The pieces of one sentence drawn as the mix says.
std::vector<WrittenPiece> draw_mixed(std::mt19937_64& random, const PieceMix& mix);
// A language's `draw` that draws as the mix says.
std::function<std::vector<WrittenPiece>(std::mt19937_64&)> drawing(PieceMix mix);

// How a language says the numbers of the pieces below.
struct NumberSpeech {
    std::string (*words)(int64_t);            // a whole number
    std::string (*digits)(std::string_view);  // digits one by one, as after a decimal point
    std::string minus;                        // before a negative number's words, with its space
    std::vector<std::string> point_units;     // the unit words a decimal point says ("dian")
};

// A whole number up to `largest` as digits, or from 1000 on now and then grouped by threes with
// one of the marks (",", " ").
WrittenPiece whole_number_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest,
                                const std::vector<std::string>& marks);
// A minus sign and a number from 1 to `largest`.
WrittenPiece negative_number_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest);
// A number up to `largest` and then `after` ("%", " km"), one time in `decimal_one_in` (always
// for 1) with a full stop and one to `most_digits` digits after it.
WrittenPiece quantity_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest, int most_digits,
                            int decimal_one_in, const std::string& after);

// What a written-to-spoken path says of the text in the language: the grammar path
// (veve_tn_fst) or the sentence search (veve_tn_normalize_sentence_lang); "<null>" for none.
std::string said_on_path(bool grammar, const std::string& text, const std::string& lang);

// A number from low to high, drawn evenly.
int between(std::mt19937_64& random, int low, int high);
// The value with a leading zero below ten ("05").
std::string two_digits(int value);
// One to `most` digits, each drawn evenly ("072").
std::string random_digits(std::mt19937_64& random, int most);
// The text with a space before it and after it, each one time in four.
std::string spaced_now_and_then(std::mt19937_64& random, std::string text);

}  // namespace veve::testing
