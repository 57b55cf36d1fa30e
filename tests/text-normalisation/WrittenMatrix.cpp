/*
 * Draws random sentences that hold a written token, such as a number, an abbreviation or a
 * numeral, and checks the words the veve library says for them. A language's table supplies
 * classes of tokens; draw picks a class and a context, hands the class a frame, and sets filler
 * words around the pieces it returns. The property object calls draw back to make sentences from
 * seeds, and the matrix's checks run those through both reading paths or back into digits. A
 * piece's back field steers that last comparison. Neighbours, texts that only resemble a class,
 * are built and checked apart from the matrix.
 */
#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace veve::testing {
namespace {

// The contexts draw chooses from, with equal chances: an enumerator of MatrixContext left out here
// would never be drawn.
constexpr MatrixContext CONTEXTS[] = {MatrixContext::start,         MatrixContext::middle,
                                      MatrixContext::end,           MatrixContext::before_mark,
                                      MatrixContext::after_preposition, MatrixContext::after_article,
                                      MatrixContext::before_noun,   MatrixContext::two_tokens,
                                      MatrixContext::long_sentence};

// The marks that end a sentence: a token stands before them only at the end, where no reading
// of the words after them can change the token's (the German "12." before more words is an
// ordinal).
bool ends_sentence(const std::string& mark) {
    // Whole strings are compared, not single characters, because the last four marks take several
    // bytes in UTF-8.
    return mark == "." || mark == "!" || mark == "?" || mark == "\u0964" || mark == "\u3002" || mark == "\uFF01" ||
           mark == "\uFF1F";
}

// Joins the ASCII digits across whatever stands between them: "1,234.5" gives "12345". Comparisons
// made with it therefore ignore separators and the gaps between numbers.
std::string digits_of(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The last day of the month in the year, from the standard library's calendar.
int last_day(int year, int month) {
    using namespace std::chrono;
    // The calendar resolves leap years here: month 2 gives 29 for 2024 and 28 for 1900.
    const year_month_day_last last{std::chrono::year{year}, month_day_last{std::chrono::month{static_cast<unsigned>(month)}}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

std::string four_two_two(int first, int second, int third) {
    std::string first_group = std::to_string(first);
    // Pads with zeros, so 301 becomes "0301". The first number must be from 0 to 9999: the
    // subtraction is unsigned and would wrap round for a longer one.
    first_group.insert(0, 4 - first_group.size(), '0');
    return first_group + "-" + two_digits(second) + "-" + two_digits(third);
}

}  // namespace

YearFirstDate draw_year_first_date(std::mt19937_64& random) {
    const int year = between(random, 1000, 2099), month = between(random, 1, 12);
    const int last = last_day(year, month);
    // One draw in four takes the month's last day outright, since a uniform draw alone would reach
    // that edge only about once in thirty.
    const int day = between(random, 0, 3) == 0 ? last : between(random, 1, last);
    return {year, month, day, four_two_two(year, month, day)};
}

// Adds five neighbours a round, one of each kind, so the result holds five times count. A zero or
// negative count gives an empty list.
std::vector<Neighbour> year_first_neighbours(std::mt19937_64& random, int count, const std::string& before,
                                             const std::string& after, std::string (*digits)(std::string_view),
                                             const std::vector<std::string>& months) {
    std::vector<Neighbour> neighbours;
    // The months go into not_said for each text: a month's name in the spoken form is the sign
    // that the text was taken for a date.
    const auto add = [&](const std::string& written, std::vector<std::string> said) {
        neighbours.push_back({before + written + after, std::move(said), months});
    };
    const auto add_digits = [&](int first, int second, int third) {
        const std::string written = four_two_two(first, second, third);
        // The fixed offsets rely on the padding in four_two_two: "2024-13-07" is cut into "2024",
        // "13" and "07", and each group is a run of words of its own.
        add(written, {digits(written.substr(0, 4)), digits(written.substr(5, 2)), digits(written.substr(8, 2))});
    };
    for (int round = 0; round < count; ++round) {
        const int year = between(random, 1000, 2099), month = between(random, 1, 12);
        // Only the month is impossible here. The day stays within 28, which every month has, so it
        // cannot be the reason the text is no date.
        add_digits(year, between(random, 0, 1) == 0 ? 0 : between(random, 13, 99), between(random, 1, 28));
        // The month is a real one and only the day is wrong: for April it is 00 or from 31 to 99.
        add_digits(year, month, between(random, 0, 1) == 0 ? 0 : between(random, last_day(year, month) + 1, 99));
        // The day after the last of a short month, which a month of 31 days would have.
        const int short_month = pick(random, std::vector<int>{2, 4, 6, 9, 11});
        // Gives 29 February in a common year, 30 February in a leap year, and the 31st in April,
        // June, September and November.
        add_digits(year, short_month, last_day(year, short_month) + 1);
        // Month and day are valid here, so the leading zero of the first group, as in "0301", is
        // all that sets the text apart from a date.
        add_digits(between(random, 1, 999), month, between(random, 1, 28));
        const int from = between(random, 1900, 2090);
        // With an empty said list, only the absence of month names is checked for a range of
        // years. The second year is at most 2099.
        add(std::to_string(from) + "-" + std::to_string(from + between(random, 1, 9)), {});
    }
    return neighbours;
}

// The property is built from language_, so that member must stay declared before property_. The
// callback holds this object's address: a matrix has to stay where it was constructed for as long
// as its property draws sentences.
WrittenMatrix::WrittenMatrix(MatrixLanguage language)
    : language_(std::move(language)),
      property_({language_.code, language_.spaced, [this](std::mt19937_64& random) { return draw(random); },
                 language_.families, language_.number_marks, language_.signs}) {}

std::vector<WrittenPiece> WrittenMatrix::draw(std::mt19937_64& random) const {
    const MatrixClass& drawn = pick(random, language_.classes);
    const MatrixContext context = CONTEXTS[between(random, 0, static_cast<int>(std::size(CONTEXTS)) - 1)];
    // The frame starts with no word before and no noun, and at most one of them is filled below.
    // The noun is a pointer into language_.nouns, which outlives the draw.
    MatrixFrame frame{context, {}, nullptr};
    if (context == MatrixContext::after_preposition) frame.before = pick(random, language_.prepositions);
    if (context == MatrixContext::after_article) frame.before = pick(random, language_.articles);
    if (context == MatrixContext::before_noun) frame.noun = &pick(random, language_.nouns);

    std::vector<WrittenPiece> pieces;
    const auto fillers = [&](int low, int high) {
        for (int n = between(random, low, high); n > 0; --n) pieces.push_back(plain_piece(pick(random, language_.fillers)));
    };
    // Tests the context of the frame passed in, not that of the sentence, so the second of two
    // tokens is judged by its own middle frame.
    const auto token = [&](const MatrixClass& of, const MatrixFrame& in) {
        for (WrittenPiece& piece : of.draw(random, in)) {
            // The other direction takes an article before a number into it ("eine 97530" is
            // 98530 there): such numbers are not compared.
            if (in.context == MatrixContext::after_article && !piece.plain) piece.back = "-";
            pieces.push_back(std::move(piece));
        }
    };
    switch (context) {
    case MatrixContext::start:
        token(drawn, frame);
        fillers(2, 5);
        break;
    case MatrixContext::end:
        fillers(2, 5);
        token(drawn, frame);
        break;
    case MatrixContext::before_mark: {
        const std::string& mark = pick(random, language_.marks);
        fillers(1, 3);
        token(drawn, frame);
        pieces.push_back(plain_piece(mark, true));
        if (!ends_sentence(mark)) fillers(1, 3);
        break;
    }
    case MatrixContext::two_tokens:
        fillers(0, 2);
        token(drawn, frame);
        fillers(1, 3);
        // The class is drawn afresh and may be the same one again. At least one filler stands
        // between the two tokens, so neither touches the other.
        token(pick(random, language_.classes), MatrixFrame{MatrixContext::middle, {}, nullptr});
        fillers(0, 2);
        break;
    case MatrixContext::long_sentence: {
        const int before = between(random, 4, 30);
        fillers(before, before);
        token(drawn, frame);
        // The second draw is the sentence's intended number of fillers, from 20 to 40, less those
        // already placed. With 30 before and 20 intended this is -10, which the next line raises
        // to 2, so the token never ends the sentence.
        const int after = between(random, 20, 40) - before;
        fillers(std::max(after, 2), std::max(after, 2));
        break;
    }
    // Serves the middle, preposition, article and noun contexts alike. The frame's own words are
    // not added here: the class's draw puts them next to its token, inside the fillers.
    default:
        fillers(1, 4);
        token(drawn, frame);
        fillers(1, 4);
        break;
    }
    return pieces;
}

void WrittenMatrix::expect_sound_readings(uint64_t first, int count) const {
    for (const WrittenSentence& drawn : property_.sentences(first, count)) {
        // The two paths are compared with each other first, as lists of words. Agreement alone
        // would let through a mistake they share, so each is then also held against the words the
        // pieces ask for.
        const std::string grammar = property_.grammar_path(drawn), search = property_.sentence_search(drawn);
        EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
            << WrittenSentenceProperty::describe(drawn) << "\n  veve_tn_fst:     " << grammar
            << "\n  sentence search: " << search;
        EXPECT_TRUE(property_.reads_every_number(drawn, grammar)) << "(veve_tn_fst)";
        EXPECT_TRUE(property_.reads_every_number(drawn, search)) << "(sentence search)";
        EXPECT_TRUE(property_.keeps_every_word(drawn, grammar)) << "(veve_tn_fst)";
        EXPECT_TRUE(property_.keeps_every_word(drawn, search)) << "(sentence search)";
    }
}

// Whether the text writes a number below ten on its own: the other direction leaves such a
// number as its word ("neun prozent"), so its digits cannot be compared.
bool has_single_digit(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // A digit beside a full stop or comma counts as part of a longer number: neither digit of
        // "3.5" is alone, nor is the one in "5.", while the one in "7%" is.
        const bool alone = end == i + 1 && (i == 0 || (text[i - 1] != '.' && text[i - 1] != ',')) &&
                           (end == text.size() || (text[end] != '.' && text[end] != ','));
        if (alone) return true;
        // Jumps past the whole run of digits. The loop's own step then skips the character at end,
        // which is known not to be a digit.
        i = end;
    }
    return false;
}

void WrittenMatrix::expect_numbers_written_back(uint64_t first, int count,
                                                const std::function<std::string(const std::string&)>& write) const {
    for (const WrittenSentence& drawn : property_.sentences(first, count)) {
        std::string wanted;
        bool comparable = true;
        for (const WrittenPiece& piece : drawn.pieces) {
            if (piece.plain) {
                wanted += digits_of(piece.written);
                continue;
            }
            // An unset back differs from "-", so such a piece goes on to the single-digit test. A
            // back that is set skips that test: a piece written "5" is compared if its back is
            // "5". One piece that fails rules out the whole sentence.
            comparable = comparable && piece.back != "-" && (piece.back || !has_single_digit(piece.written));
            // A back value goes in as it stands, while the text written back is reduced to digits,
            // so it must hold digits only: "12" for a half written back as "1/2".
            wanted += piece.back ? *piece.back : digits_of(piece.written);
        }
        if (!comparable) continue;
        const std::string spoken = property_.sentence_search(drawn), back = write(spoken);
        EXPECT_EQ(digits_of(back), wanted) << WrittenSentenceProperty::describe(drawn) << "\n  said: " << spoken
                                           << "\n  written back: " << back;
    }
}

// The order is fixed: the word before, the token, the noun. A class whose token cannot stand
// before a noun clears the noun in a copy of the frame first, as the abbreviation and numeral
// classes do.
std::vector<WrittenPiece> framed(const MatrixFrame& frame, std::vector<WrittenPiece> token) {
    std::vector<WrittenPiece> pieces;
    if (!frame.before.empty()) pieces.push_back(plain_piece(frame.before));
    for (WrittenPiece& piece : token) pieces.push_back(std::move(piece));
    if (frame.noun) pieces.push_back(plain_piece(frame.noun->word));
    return pieces;
}

// Marked as not plain, which is what makes the after-article rule in draw, not_written_back and
// the single-digit test apply to it.
WrittenPiece number_piece(std::string written, std::vector<std::string> said) {
    return {std::move(written), false, std::move(said), {}};
}

WrittenPiece word_piece(std::string written, std::string said) {
    if (said.empty()) return plain_piece(std::move(written));
    return number_piece(std::move(written), {std::move(said)});
}

WrittenPiece read_as(std::string written, std::string said) {
    WrittenPiece piece = number_piece(written, {std::move(said)});
    // Takes any sentence with this piece out of the written-back comparison, as an abbreviation or
    // numeral has no digits to match.
    piece.back = "-";
    for (std::string& word : WrittenSentenceProperty::words_of(written)) {
        const bool letters = std::any_of(word.begin(), word.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        });
        // Only words with an ASCII letter are listed as gone; a word made up of digits or marks
        // adds nothing.
        if (letters) piece.gone.push_back(std::move(word));
    }
    return piece;
}

// Takes the largest part that still fits, again and again. The subtractive pairs are in the table,
// so 14 gives "X" then "IV", and 1994 gives "M", "CM", "XC", "IV". The table must stay in falling
// order. Zero or less gives an empty string.
std::string roman(int value) {
    static const std::vector<std::pair<int, std::string>> PARTS{
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string out;
    for (const auto& [part, letters] : PARTS)
        for (; value >= part; value -= part) out += letters;
    return out;
}

// Builds one candidate from each list that has rows, then picks among the candidates, so a list of
// one row is as likely as a list of thirty. At least one list must have rows, and names and after
// must not be empty. The speller is called only when there are rows that go with a number.
MatrixClass abbreviation_class(MatrixAbbreviations rows, std::vector<std::string> after) {
    return {"abbreviation", [rows = std::move(rows), after = std::move(after)](std::mt19937_64& random, const MatrixFrame& frame) {
                std::vector<std::vector<WrittenPiece>> kinds;
                const std::string& name = pick(random, rows.names);
                // Starts at two because the rows after a number are plural forms, such as "pts".
                const int n = between(random, 2, 99);
                const auto row = [&random](const MatrixAbbreviations::Rows& of) -> const std::pair<std::string, std::string>* {
                    return of.empty() ? nullptr : &pick(random, of);
                };
                if (const auto* r = row(rows.titles)) kinds.push_back({read_as(r->first, r->second), plain_piece(name)});
                if (const auto* r = row(rows.streets_after)) kinds.push_back({plain_piece(name), read_as(r->first, r->second)});
                if (const auto* r = row(rows.streets_before)) kinds.push_back({read_as(r->first, r->second), plain_piece(name)});
                if (const auto* r = row(rows.before_number))
                    kinds.push_back({read_as(r->first, r->second), number_piece(std::to_string(n), {rows.words(n)})});
                if (const auto* r = row(rows.after_number))
                    kinds.push_back({number_piece(std::to_string(n), {rows.words(n)}), read_as(r->first, r->second)});
                if (const auto* r = row(rows.inside)) kinds.push_back({read_as(r->first, r->second)});
                if (const auto* r = row(rows.anywhere)) kinds.push_back({read_as(r->first, r->second)});
                std::vector<WrittenPiece> token = std::move(kinds[static_cast<size_t>(between(random, 0, static_cast<int>(kinds.size()) - 1))]);
                token.push_back(plain_piece(pick(random, after)));
                // A noun after a title's name or a number would be counted by it: none here.
                MatrixFrame around = frame;
                around.noun = nullptr;
                return framed(around, std::move(token));
            }};
}

// Half the tokens are a ruler's name with a numeral and half a numbered thing with one. The point
// is written only after a ruler's numeral: with "." as the point, 14 is written "XIV." there and
// "XIV" after a numbered word.
MatrixClass numeral_class(MatrixNumerals numerals, std::vector<std::string> after) {
    return {"numeral", [numerals = std::move(numerals), after = std::move(after)](std::mt19937_64& random, const MatrixFrame& frame) {
                std::vector<WrittenPiece> token;
                const int value = between(random, 1, numerals.largest);
                if (between(random, 0, 1) == 0) {
                    const std::string& name = pick(random, numerals.rulers);
                    // The ruler function is given the frame so that its words can agree with a
                    // preposition or article before the name.
                    token = {plain_piece(name), read_as(roman(value) + numerals.point, numerals.ruler(value, name, frame))};
                } else {
                    // A name of several words, such as "World War", is split so that each word is
                    // a plain piece of its own.
                    for (const std::string& word : WrittenSentenceProperty::words_of(pick(random, numerals.numbered)))
                        token.push_back(plain_piece(word));
                    token.push_back(read_as(roman(value), numerals.words(value)));
                }
                token.push_back(plain_piece(pick(random, after)));
                MatrixFrame around = frame;
                around.noun = nullptr;
                return framed(around, std::move(token));
            }};
}

WrittenPiece written_back_as(WrittenPiece piece, std::string back) {
    piece.back = std::move(back);
    return piece;
}

void expect_neighbours_keep_their_reading(const std::string& code, const std::vector<Neighbour>& neighbours) {
    for (const Neighbour& neighbour : neighbours) {
        for (const bool grammar : {true, false}) {
            char* out = grammar ? veve_tn_fst(neighbour.text.c_str(), code.c_str())
                                : veve_tn_normalize_sentence_lang(neighbour.text.c_str(), code.c_str());
            // The text is copied before the library's buffer is released on the next line. A null
            // result becomes a visible placeholder, as a std::string cannot be built from null.
            const std::string spoken = out ? out : "<null>";
            veve_free_string(out);
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(spoken);
            const auto has_run = [&words](const std::string& run) {
                const std::vector<std::string> wanted = WrittenSentenceProperty::words_of(run);
                // Looks for the run as whole words next to each other, so "may" is not found in
                // "maybe". Each run is sought from the first word again: order counts within a
                // run, not between runs.
                return std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
            };
            for (const std::string& run : neighbour.said)
                EXPECT_TRUE(has_run(run)) << neighbour.text << (grammar ? " (veve_tn_fst)" : " (sentence search)") << "\n  said: " << spoken
                                          << "\n  wanted: " << run;
            for (const std::string& run : neighbour.not_said)
                EXPECT_FALSE(has_run(run)) << neighbour.text << (grammar ? " (veve_tn_fst)" : " (sentence search)") << "\n  said: " << spoken
                                           << "\n  not wanted: " << run;
        }
    }
}

// Sets back on the pieces after the class has drawn them, replacing any value it gave. A sentence
// of two tokens is passed over as a whole if either comes from such a class.
MatrixClass not_written_back(std::string name, std::vector<WrittenPiece> (*draw)(std::mt19937_64&, const MatrixFrame&)) {
    return {std::move(name), [draw](std::mt19937_64& random, const MatrixFrame& frame) {
                std::vector<WrittenPiece> pieces = draw(random, frame);
                for (WrittenPiece& piece : pieces)
                    if (!piece.plain) piece.back = "-";
                return pieces;
            }};
}

// With 4, 1 and 2 and the word "point", the three-part form is "4.1.2", said "four point one point
// two", and the two-part form drops the middle: "4.2", "four point two". The last part starts at
// 1, so neither form ends in a zero part.
DrawnVersion draw_version(std::mt19937_64& random, const std::function<std::string(int64_t)>& words,
                          const std::string& point) {
    const int a = between(random, 0, 20), b = between(random, 0, 20), c = between(random, 1, 30);
    const std::string joined = " " + point + " ";
    return {std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c),
            words(a) + joined + words(b) + joined + words(c), std::to_string(a) + "." + std::to_string(c),
            words(a) + joined + words(c)};
}

}  // namespace veve::testing
