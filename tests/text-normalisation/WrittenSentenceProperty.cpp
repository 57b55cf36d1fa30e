/*
 * Builds test sentences from random pieces, sends each one through the library's two
 * written-to-spoken calls, and compares the answers with each other or with what the pieces say
 * they must hold. Pieces come from the language's `draw`, which `draw_mixed` and the small piece
 * builders at the end can supply; each piece carries its expected words along with its written
 * form. Every check first cuts text into words with `words_of`, and the checks against pieces also
 * pass those words through `folded`, so case and unit variants don't matter there. The `expect_`
 * methods run a check over a range of seeds, and since no random state outlives one sentence, any
 * seed can be run again alone.
 */
#include "text-normalisation/WrittenSentenceProperty.h"

#include "text-normalisation/SentenceProperties.h"

#include "unspaced_tokens.h"
#include "veve.h"

#include "platform/foundation/Text.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace veve::testing {
namespace {

using platform::foundation::Text;

// Takes over the C string: the text is copied first because the pointer is dead once it is freed.
// A null becomes "<null>", since a std::string can't be built from a null pointer, and so shows up
// in failure messages as an answer of its own.
std::string said_by(char* spoken) {
    std::string out = spoken ? spoken : "<null>";
    veve_free_string(spoken);
    return out;
}

// A character that stands as a word of its own: an ASCII punctuation mark, a character of the
// scripts written without spaces, the danda.
bool stands_alone(char32_t scalar) {
    // The four ranges are the printable ASCII characters other than the space, letters and digits.
    // So "5:00" becomes the three words "5", ":" and "00", while "3rd" stays one word.
    if (scalar < 0x80)
        return (scalar >= 0x21 && scalar <= 0x2F) || (scalar >= 0x3A && scalar <= 0x40) ||
               (scalar >= 0x5B && scalar <= 0x60) || (scalar >= 0x7B && scalar <= 0x7E);
    return scalar == U'\u0964' || scalar == U'\u0965' || is_unspaced_character(scalar);
}

// Only the bytes A to Z change. Bytes of multi-byte UTF-8 characters never fall in that range, so
// other scripts pass through unharmed.
std::string ascii_lowered(std::string_view word) {
    std::string lowered(word);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Where `run` stands as a whole in `words` from `from` on, or words.size().
size_t find_run(const std::vector<std::string>& words, const std::vector<std::string>& run, size_t from) {
    if (run.empty()) return from;
    // The bound is written as a sum because `words.size() - run.size()` would wrap around for a
    // run longer than the words. Here such a run just ends the loop.
    for (size_t at = from; at + run.size() <= words.size(); ++at)
        if (std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(at))) return at;
    return words.size();
}

}  // namespace

WrittenSentenceProperty::WrittenSentenceProperty(WrittenLanguage language) : language_(std::move(language)) {}

// The text is joined from the pieces in order and the pieces are kept beside it, so the checks can
// tell which part of the text came from where.
WrittenSentence WrittenSentenceProperty::sentence(uint64_t seed) const {
    // A fresh engine for each call makes the sentence depend on its seed alone, not on how many
    // were drawn before. The standard leaves the algorithm of its distributions open, so another
    // standard library may draw another sentence from the same seed.
    std::mt19937_64 random(seed);
    WrittenSentence drawn{seed, {}, language_.draw(random)};
    for (const WrittenPiece& piece : drawn.pieces) {
        if (language_.spaced && !piece.attached && !drawn.text.empty()) drawn.text += ' ';
        drawn.text += piece.written;
    }
    return drawn;
}

std::vector<WrittenSentence> WrittenSentenceProperty::sentences(uint64_t first, int count) const {
    std::vector<WrittenSentence> out;
    for (int i = 0; i < count; ++i) out.push_back(sentence(first + static_cast<uint64_t>(i)));
    return out;
}

std::string WrittenSentenceProperty::grammar_path(const WrittenSentence& sentence) const {
    return said_by(veve_tn_fst(sentence.text.c_str(), language_.code.c_str()));
}

std::string WrittenSentenceProperty::sentence_search(const WrittenSentence& sentence) const {
    return said_by(veve_tn_normalize_sentence_lang(sentence.text.c_str(), language_.code.c_str()));
}

std::vector<std::string> WrittenSentenceProperty::words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Ends the word being gathered, if there is one. The clear() after the move matters: a
    // moved-from string has no specified content, and the next word is appended to it.
    const auto close = [&] {
        if (!word.empty()) words.push_back(std::move(word));
        word.clear();
    };
    for (size_t offset = 0; offset < text.size();) {
        const size_t start = offset;
        // `offset` is moved on by this call, which is the loop's only step. The bytes between
        // `start` and the new offset are the character as written.
        const char32_t scalar = Text::nextScalar(text, offset);
        const std::string_view character = text.substr(start, offset - start);
        if (Text::isWhitespace(scalar)) {
            close();
        } else if (stands_alone(scalar)) {
            close();
            words.emplace_back(character);
        } else {
            word += character;
        }
    }
    close();
    return words;
}

std::string WrittenSentenceProperty::describe(const WrittenSentence& sentence) {
    return "seed " + std::to_string(sentence.seed) + ": " + sentence.text;
}

// The first family that holds the word wins, so a word listed in two families takes the name of
// the earlier one. With the family {"baje", "baj"}, "BAJ" is lowered to "baj", matches the second
// member and comes back as "baje". A word of no family is just lowered.
std::string WrittenSentenceProperty::folded(std::string_view word) const {
    const std::string lowered = ascii_lowered(word);
    for (const std::vector<std::string>& family : language_.families)
        for (const std::string& member : family)
            if (ascii_lowered(member) == lowered) return ascii_lowered(family.front());
    return lowered;
}

::testing::AssertionResult WrittenSentenceProperty::paths_agree(const WrittenSentence& sentence) const {
    // The words are compared without folding, so the paths must agree in case and in the form of a
    // unit word too; only spacing is forgiven.
    const std::string grammar = grammar_path(sentence), search = sentence_search(sentence);
    if (words_of(grammar) == words_of(search)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << describe(sentence) << "\n  veve_tn_fst:     " << grammar
                                         << "\n  sentence search: " << search;
}

::testing::AssertionResult WrittenSentenceProperty::reads_every_number(const WrittenSentence& sentence,
                                                                       std::string_view spoken) const {
    const auto failure = [&]() {
        return ::testing::AssertionFailure() << describe(sentence) << "\n  said: " << spoken << "\n  ";
    };
    if (std::any_of(spoken.begin(), spoken.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return failure() << "a digit is left";
    // Works byte by byte, so each mark in `number_marks` has to be a single ASCII character.
    // Longer signs such as "°" belong in `signs`.
    const auto marks_of = [this](std::string_view text) {
        std::string marks;
        for (const char c : text)
            if (language_.number_marks.find(c) != std::string::npos) marks += c;
        return marks;
    };
    std::string plain_marks;
    for (const WrittenPiece& piece : sentence.pieces)
        if (piece.plain) plain_marks += marks_of(piece.written);
    // Compares the marks as a sequence, not as a count. If the plain words hold "," and then ".",
    // the spoken text must give exactly ",.": a lost or swapped mark of a plain word fails just as
    // a left-over one does.
    if (marks_of(spoken) != plain_marks)
        return failure() << "marks of a number are left: \"" << marks_of(spoken) << "\" where the words have \""
                         << plain_marks << "\"";
    // Counts occurrences that don't overlap. A sign must not be empty, because the search moves on
    // by its length.
    const auto count = [](std::string_view text, const std::string& sign) {
        size_t times = 0;
        for (size_t at = text.find(sign); at != std::string_view::npos; at = text.find(sign, at + sign.size())) ++times;
        return times;
    };
    for (const std::string& sign : language_.signs) {
        size_t in_words = 0;
        for (const WrittenPiece& piece : sentence.pieces)
            if (piece.plain) in_words += count(piece.written, sign);
        // Only a surplus fails here, unlike with the marks above.
        if (count(spoken, sign) > in_words) return failure() << "the sign \"" << sign << "\" is left";
    }
    std::vector<std::string> said;
    for (const std::string& word : words_of(spoken)) said.push_back(folded(word));
    std::vector<std::string> plain_words;
    for (const WrittenPiece& piece : sentence.pieces)
        if (piece.plain)
            for (const std::string& word : words_of(piece.written)) plain_words.push_back(folded(word));
    // A gone word may still be one that another piece says ("g" of an address spelled "o r g").
    const auto said_by_another = [&](const WrittenPiece& self, const std::string& left) {
        for (const WrittenPiece& other : sentence.pieces) {
            if (&other == &self) continue;
            for (const std::string& number : other.number_words)
                for (const std::string& word : words_of(number))
                    if (folded(word) == left) return true;
        }
        return false;
    };
    // A gone word fails only if it is said and neither a plain word nor another piece's number
    // words account for it. Each entry is folded whole and compared with single words, so it must
    // be one word as `words_of` cuts them: "Dr", not "Dr.".
    for (const WrittenPiece& piece : sentence.pieces) {
        for (const std::string& word : piece.gone) {
            const std::string left = folded(word);
            if (std::find(said.begin(), said.end(), left) != said.end() &&
                std::find(plain_words.begin(), plain_words.end(), left) == plain_words.end() && !said_by_another(piece, left))
                return failure() << "\"" << word << "\" (of \"" << piece.written << "\") is left for the voice";
        }
    }
    // `at` moves past each run that is found, so one spoken word can't serve two numbers. With "at
    // five to five" and two entries "five", the first matches at 1, the search goes on from 2, and
    // the second matches at 3. Other words may stand between entries, but not inside one.
    size_t at = 0;
    for (const WrittenPiece& piece : sentence.pieces) {
        for (const std::string& number : piece.number_words) {
            std::vector<std::string> run;
            for (const std::string& word : words_of(number)) run.push_back(folded(word));
            const size_t found = find_run(said, run, at);
            if (found == said.size())
                return failure() << "\"" << number << "\" (of \"" << piece.written << "\") is not said in its place";
            at = found + run.size();
        }
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WrittenSentenceProperty::keeps_every_word(const WrittenSentence& sentence,
                                                                     std::string_view spoken) const {
    const auto failure = [&]() {
        return ::testing::AssertionFailure() << describe(sentence) << "\n  said: " << spoken << "\n  ";
    };
    std::vector<std::string> said;
    for (const std::string& word : words_of(spoken)) said.push_back(folded(word));

    // The plain words, in order.
    std::vector<std::string> plain;
    for (const WrittenPiece& piece : sentence.pieces)
        if (piece.plain)
            for (const std::string& word : words_of(piece.written)) plain.push_back(folded(word));
    // Looks for the plain words as a subsequence of what is said. Taking the earliest match each
    // time leaves the most room for the words after it, so a failure means that no placement in
    // order exists.
    size_t at = 0;
    for (const std::string& word : plain) {
        const auto found = std::find(said.begin() + static_cast<std::ptrdiff_t>(at), said.end(), word);
        if (found == said.end()) return failure() << "the word \"" << word << "\" is dropped or moved";
        at = static_cast<size_t>(found - said.begin()) + 1;
    }

    // Each unit word as often as the pieces say it.
    std::map<std::string, int> expected;
    for (const std::vector<std::string>& family : language_.families) expected[folded(family.front())] = 0;
    for (const std::string& word : plain)
        if (expected.count(word)) ++expected[word];
    for (const WrittenPiece& piece : sentence.pieces)
        for (const std::string& unit : piece.unit_words) ++expected[folded(unit)];
    for (const auto& [unit, count] : expected) {
        // Counts over the whole output, number words included. A unit word inside a piece's
        // `number_words` must therefore be listed in its `unit_words` as well.
        const auto times = std::count(said.begin(), said.end(), unit);
        if (times != count)
            return failure() << "the unit word \"" << unit << "\" is said " << times << " times, not " << count;
    }

    // No word twice in a row, unless the input has it so or both are number words.
    std::set<std::string> number_vocabulary;
    for (const WrittenPiece& piece : sentence.pieces)
        for (const std::string& number : piece.number_words)
            for (const std::string& word : words_of(number)) number_vocabulary.insert(folded(word));
    // Remembers the word, not the place: a word doubled anywhere in the input may be doubled
    // anywhere in the output.
    std::set<std::string> doubled_in_input;
    std::vector<std::string> input;
    for (const std::string& word : words_of(sentence.text)) input.push_back(folded(word));
    for (size_t i = 1; i < input.size(); ++i)
        if (input[i] == input[i - 1]) doubled_in_input.insert(input[i]);
    for (size_t i = 1; i < said.size(); ++i) {
        // The two neighbours are equal at this point, so looking up one of them answers for both.
        // As they are folded, two forms of one unit word side by side also count as a repeat.
        if (said[i] != said[i - 1] || doubled_in_input.count(said[i]) || number_vocabulary.count(said[i])) continue;
        return failure() << "the word \"" << said[i] << "\" stands twice in a row";
    }
    return ::testing::AssertionSuccess();
}

void WrittenSentenceProperty::expect_paths_agree(uint64_t first, int count) const {
    for (const WrittenSentence& drawn : sentences(first, count)) EXPECT_TRUE(paths_agree(drawn));
}

void WrittenSentenceProperty::expect_every_number_read(uint64_t first, int count) const {
    for (const WrittenSentence& drawn : sentences(first, count)) {
        // Each path is checked against the pieces by itself, so a mistake that both paths share,
        // which `paths_agree` can't see, still fails.
        EXPECT_TRUE(reads_every_number(drawn, grammar_path(drawn))) << "(veve_tn_fst)";
        EXPECT_TRUE(reads_every_number(drawn, sentence_search(drawn))) << "(sentence search)";
    }
}

void WrittenSentenceProperty::expect_every_word_kept(uint64_t first, int count) const {
    for (const WrittenSentence& drawn : sentences(first, count)) {
        EXPECT_TRUE(keeps_every_word(drawn, grammar_path(drawn))) << "(veve_tn_fst)";
        EXPECT_TRUE(keeps_every_word(drawn, sentence_search(drawn))) << "(sentence search)";
    }
}

std::string grouped_digits(uint64_t value, std::string_view mark, bool indian) {
    const std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t left = digits.size() - i;  // digits from this one to the end
        // For 1234567 the plain rule cuts where 6 and 3 digits are left, giving 1,234,567. The
        // Indian rule cuts at 3 and then at 5, 7 and so on, giving 12,34,567. The first digit also
        // has 7 left, and only the `i > 0` test keeps a mark from standing in front of it.
        const bool cut = indian ? (left == 3 || (left > 3 && (left - 3) % 2 == 0)) : left % 3 == 0;
        if (i > 0 && cut) out += mark;
        out += digits[i];
    }
    return out;
}

// `longest` must be at least 2, and `words` and `numbers` must not be empty, as `pick` needs an
// item to choose. The number, order and ranges of the draws decide what each seed gives, so
// changing them changes the sentences of existing seeds.
std::vector<WrittenPiece> draw_mixed(std::mt19937_64& random, const PieceMix& mix) {
    const auto one_in = [&random](int n) { return between(random, 1, n) == 1; };
    std::vector<WrittenPiece> pieces;
    const int count = between(random, 2, mix.longest);
    // A sentence starts with a number one time in eight: one in four here, then one in two in the
    // loop.
    bool number_may_stand = one_in(4);  // mostly words first
    for (int i = 0; i < count; ++i) {
        const bool number = number_may_stand && one_in(2);
        pieces.push_back(number ? pick(random, mix.numbers)(random) : plain_piece(pick(random, mix.words)));
        if (number && mix.loose_spaces) pieces.back().written = spaced_now_and_then(random, pieces.back().written);
        // A number bars the next piece from being one and a word allows it again. The comma below
        // lifts the bar, since it keeps two numbers from being read as one.
        number_may_stand = !number;
        // Commas come on top of `count`, so a sentence can hold more pieces than `longest`.
        if (one_in(7)) {
            pieces.push_back(plain_piece(mix.comma, mix.comma_attached));
            number_may_stand = true;
        }
    }
    if (!mix.full_stop.empty() && one_in(3)) pieces.push_back(plain_piece(mix.full_stop, true));
    return pieces;
}

std::function<std::vector<WrittenPiece>(std::mt19937_64&)> drawing(PieceMix mix) {
    // The mix is moved into the returned function, which can thus outlive the caller's copy. Each
    // draw reads it as const, so no sentence affects the next.
    return [mix = std::move(mix)](std::mt19937_64& random) { return draw_mixed(random, mix); };
}

std::string said_on_path(bool grammar, const std::string& text, const std::string& lang) {
    char* out = grammar ? veve_tn_fst(text.c_str(), lang.c_str()) : veve_tn_normalize_sentence_lang(text.c_str(), lang.c_str());
    std::string said = out ? out : "<null>";
    veve_free_string(out);
    return said;
}

int between(std::mt19937_64& random, int low, int high) {
    // Both ends can be drawn, and `low` must not be greater than `high`.
    return std::uniform_int_distribution<int>(low, high)(random);
}

std::string two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Kept as text because leading zeros count: after a decimal point "05" and "5" are different
// numbers.
std::string random_digits(std::mt19937_64& random, int most) {
    std::string digits;
    for (int count = between(random, 1, most); count > 0; --count)
        digits += static_cast<char>('0' + between(random, 0, 9));
    return digits;
}

std::string spaced_now_and_then(std::mt19937_64& random, std::string text) {
    if (between(random, 0, 3) == 0) text.insert(0, " ");
    if (between(random, 0, 3) == 0) text += ' ';
    return text;
}

WrittenPiece whole_number_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest,
                                const std::vector<std::string>& marks) {
    const int64_t value = draw_number(random, largest);
    std::string written = std::to_string(value);
    // Draws 0 for plain digits, or one of as many other values as there are marks: two marks give
    // grouping two times in three. With no marks the draw is always 0, so `pick` never sees an
    // empty list.
    if (value >= 1000 && between(random, 0, static_cast<int>(marks.size())) > 0)
        written = grouped_digits(static_cast<uint64_t>(value), pick(random, marks));
    // The expected words come from the value, not from the written form, so "1,234" and "1234"
    // must be read alike.
    return {written, false, {speech.words(value)}, {}};
}

WrittenPiece negative_number_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest) {
    // Drawing up to one less and adding one keeps `largest` as the top while moving the bottom off
    // zero, so that "-0" is not written.
    const int64_t value = draw_number(random, largest - 1) + 1;
    return {"-" + std::to_string(value), false, {speech.minus + speech.words(value)}, {}};
}

WrittenPiece quantity_piece(std::mt19937_64& random, const NumberSpeech& speech, int64_t largest, int most_digits,
                            int decimal_one_in, const std::string& after) {
    const int64_t whole = draw_number(random, largest);
    // With `decimal_one_in` at 1 the draw can't exceed 1, so the decimal form is always taken; at
    // 4, three in four are whole numbers.
    if (between(random, 1, decimal_one_in) > 1)
        return {std::to_string(whole) + after, false, {speech.words(whole)}, {}};
    const std::string fraction = random_digits(random, most_digits);
    // 12 with the fraction "05" and " km" is written "12.05 km". The whole part and the fraction
    // are separate entries, so the word for the point may stand between them; that word is counted
    // through `point_units`, in this decimal form only.
    return {std::to_string(whole) + "." + fraction + after,
            false,
            {speech.words(whole), speech.digits(fraction)},
            speech.point_units};
}

void WrittenSentenceProperty::expect_numbers_written_back(
    uint64_t first, int count, const std::function<std::string(const std::string&)>& write) const {
    // Dropping all but the digits makes grouping marks and spacing irrelevant: "1,234" written
    // back as "1234" still matches.
    const auto digits_of = [](std::string_view text) {
        std::string digits;
        for (const char c : text)
            if (c >= '0' && c <= '9') digits += c;
        return digits;
    };
    for (const WrittenSentence& drawn : sentences(first, count)) {
        const std::string spoken = sentence_search(drawn), back = write(spoken);
        EXPECT_EQ(digits_of(back), digits_of(drawn.text))
            << describe(drawn) << "\n  said: " << spoken << "\n  written back: " << back;
    }
}

WrittenPiece plain_piece(std::string written, bool attached) {
    // `unit_words` stays empty even if the text holds a unit word: `keeps_every_word` counts those
    // from the written text of plain pieces, and listing them here would count them twice.
    return WrittenPiece{std::move(written), true, {}, {}, attached};
}

}  // namespace veve::testing
