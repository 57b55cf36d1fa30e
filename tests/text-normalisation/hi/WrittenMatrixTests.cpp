// The matrix of Hindi written tokens (WrittenMatrix.h): every class Hindi writes, in every
// context, through both paths. The words of the numbers below 100, each a word of its own in
// Hindi, are the library's table; how larger numbers are made of them (sau, hazaar, lakh,
// crore) is this test's own.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenMatrix.h"
#include "text-normalisation/WrittenRateRows.h"
#include "text-normalisation/WrittenRatioRows.h"
#include "text-normalisation/WrittenSignRows.h"

#include "tn/hi/mod.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing::hindi_matrix {
namespace {

// The argument must lie between 0 and 99; a negative one would turn into a huge index through the
// unsigned cast.
std::string small(int64_t n) { return std::string(tn::hi::table_word(static_cast<unsigned>(n))); }

// Indian grouping: crore, lakh, hazaar, each counted below 100, then the hundreds and the rest.
std::string words(int64_t n) {
    // Zero needs its own answer, since every step below skips a part that is zero and the result
    // would be empty.
    if (n == 0) return small(0);
    std::string out;
    const auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " ") + part; };
    // For 12345678 this gives 1 crore, 23 lakh, 45 hazaar, 6 sau and 78. The remainders keep
    // lakhs, thousands and the rest below 100, the range small accepts.
    const int64_t crores = n / 10'000'000, lakhs = n / 100'000 % 100, thousands = n / 1000 % 100, hundreds = n / 100 % 10, rest = n % 100;
    // Crores are the one count without an upper limit, so they go through words again: 100 crore
    // becomes 1 sau crore. The recursion ends because each call divides by ten million.
    if (crores) add(words(crores) + " crore");
    if (lakhs) add(small(lakhs) + " lakh");
    if (thousands) add(small(thousands) + " hazaar");
    if (hundreds) add(small(hundreds) + " sau");
    if (rest) add(small(rest));
    return out;
}

// Each digit becomes a word of its own, so zeros survive: "05" gives two words where words(5)
// gives one. The text must hold digits only, since any other character would give an index outside
// 0 to 9.
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) out += (out.empty() ? "" : " ") + small(c - '0');
    return out;
}

const std::string BAJE = "\u092C\u091C\u0947";
const std::vector<std::string> FILLERS{"\u0939\u092E\u0928\u0947", "\u0926\u0947\u0916\u0947", "\u0914\u0930", "\u092F\u093E",
                                       "\u092B\u093F\u0930", "\u0932\u0917\u092D\u0917", "\u0906\u091C", "\u0935\u0939",
                                       "\u0925\u0947", "\u092D\u0940", "\u0938\u093F\u0930\u094D\u092B"};

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // The bound is grouped the Indian way, 99 crore 99 lakh 99 hazaar 999, so the count of crores
    // stays below 100 here.
    const int64_t value = draw_number(random, 99'99'99'999);
    std::string written = std::to_string(value);
    // Below 1000 there is nothing to group. From there on, 1234567 is written 12,34,567 or
    // 1,234,567, or stays plain when way is 2; the expected words are the same for all three.
    if (value >= 1000) {
        const int way = between(random, 0, 2);
        if (way == 0) written = grouped_digits(static_cast<uint64_t>(value), ",", true);
        if (way == 1) written = grouped_digits(static_cast<uint64_t>(value), ",");
    }
    return framed(frame, {number_piece(written, {words(value)})});
}

std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame&) {
    // The mark follows the digits directly, and its ending joins the number's word without a
    // space. The three endings must stay paired with their marks, as each mark has a different
    // vowel.
    static const std::vector<std::pair<std::string, std::string>> MARKS{
        {"\u0935\u093E\u0902", "vaan"}, {"\u0935\u0940\u0902", "veen"}, {"\u0935\u0947\u0902", "ven"}};
    // Only numbers from 11 up take their ending by rule. Small ordinals such as pehla and teesri
    // are not built from the words for 1 and 3, so they are fixed pairs in the cases below.
    const int n = between(random, 11, 99);
    switch (between(random, 0, 3)) {
    case 0: {
        const auto& [mark, ending] = pick(random, MARKS);
        return {number_piece(std::to_string(n) + mark, {small(n) + ending})};
    }
    case 1: return {number_piece("1\u0932\u093E", {"pehla"})};
    case 2: return {number_piece("3\u0930\u0940", {"teesri"})};
    default: return {number_piece("5\u0935\u0940\u0902", {"paanchveen"})};
    }
}

std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999);
    // The fraction stays a string because its zeros are spoken: after the point, "050" is three
    // digit words and not the number 50.
    const std::string fraction = random_digits(random, 3);
    return framed(frame, {number_piece(std::to_string(whole) + "." + fraction, {words(whole), "dashmlav", digits_said(fraction)})});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    switch (between(random, 0, 3)) {
    case 0: return framed(frame, {number_piece("1/2", {"aadha"})});
    case 1: return framed(frame, {number_piece("3/4", {"teen chauthai"})});
    case 2: return framed(frame, {number_piece("2 1/2", {"dhaai"})});
    default: {
        // The denominator starts at 5, so no half or quarter with a word of its own can be drawn
        // here. Nothing is reduced: 6/8 is expected as 6 bata 8, not as teen chauthai, and the
        // numerator may exceed the denominator.
        const int n = between(random, 2, 9), d = between(random, 5, 9);
        return framed(frame, {number_piece(std::to_string(n) + "/" + std::to_string(d), {small(n) + " bata " + small(d)})});
    }
    }
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    // The offset moves a draw of 0 to 2, past the singular. A draw of 999 becomes 1001, so the
    // words can reach hazaar.
    const int64_t value = draw_number(random, 999) + 2;
    return framed(frame, {number_piece(std::to_string(value) + "%", {words(value), "pratishat"})});
}

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t amount = draw_number(random, 9'99'999) + 2;
    // The sign is written before the digits but its word is expected after the amount, so the
    // order of the two spoken parts differs from the written one.
    return framed(frame, {number_piece("\u20B9" + std::to_string(amount), {words(amount), "rupaye"})});
}

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 9999) + 2;
    return framed(frame, {number_piece(std::to_string(value) + " km", {words(value), "kilometre"})});
}

// The order is the calendar's and the index starts at zero, so each use subtracts 1 from the
// month. The date row, the sign rows and the year-first neighbours all read this list.
const std::vector<std::string> MONTHS{"janvari", "farvari", "march", "aprail", "mai", "june", "julai", "agast", "sitambar", "aktubar", "navambar", "disambar"};

std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // Days stop at 28, so every day exists in every month and no leap year has to be checked.
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1901, 2099);
    const std::string m = MONTHS[static_cast<size_t>(month - 1)];
    switch (between(random, 0, 3)) {
    // The written day and month are padded to two digits, but the padding is not spoken:
    // 05/03/1999 expects the word for 5, the third month and the year as a full number.
    case 0: return {number_piece(two_digits(day) + "/" + two_digits(month) + "/" + std::to_string(year), {small(day), m, words(year)})};
    case 1: {
        const YearFirstDate iso = draw_year_first_date(random);
        return {number_piece(iso.written, {small(iso.day), MONTHS[static_cast<size_t>(iso.month - 1)], words(iso.year)})};
    }
    case 2: return {number_piece(two_digits(day) + "." + two_digits(month) + "." + std::to_string(year), {small(day), m, words(year)})};
    default: return {number_piece(two_digits(day) + "/" + two_digits(month), {small(day), m})};
    }
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    const int hour = between(random, 1, 12);
    // The piece is spelled out field by field because it also fills the last one with "baje",
    // which number_piece is not given. The minutes are always 00 and have no words: 7:00 expects
    // only the word for 7 and "baje".
    return framed(frame, {{std::to_string(hour) + ":00 " + BAJE, false, {small(hour), "baje"}, {"baje"}}});
}

std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    // Both lower bounds have five digits, so each half is always five digits long and never loses
    // a leading zero to to_string. The space between the halves makes two spoken groups.
    const std::string a = std::to_string(between(random, 70000, 99999)), b = std::to_string(between(random, 10000, 99999));
    return {number_piece(a + " " + b, {digits_said(a), digits_said(b)})};
}

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // At least 1 is added, so the range always rises. The highest end is 40, which small can still
    // say.
    const int low = between(random, 2, 20), high = low + between(random, 1, 20);
    const std::string dash = pick(random, std::vector<std::string>{"-", "\u2013", "\u2014"});
    // A money range says its sign once, after the last number.
    if (between(random, 0, 2) == 0) return {number_piece("\u20B9" + std::to_string(low) + dash + std::to_string(high), {small(low) + " se " + small(high), "rupaye"})};
    return {number_piece(std::to_string(low) + dash + std::to_string(high), {small(low) + " se " + small(high)})};
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    // A colon between two numbers also writes a clock time, so a plain word goes first to give the
    // pair its context. The colon itself has no word: 3:2 expects just the two numbers.
    return {plain_piece("\u0938\u094D\u0915\u094B\u0930"), number_piece(std::to_string(a) + ":" + std::to_string(b), {small(a) + " " + small(b)})};
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // The parts are joined by "point", unlike a decimal's "dashmlav", and each is read as a
    // number, so 1.12.3 expects the word for 12 and not two digits. All stay below 100 for small.
    const int a = between(random, 0, 20), b = between(random, 0, 20), c = between(random, 1, 30);
    return {plain_piece("\u0935\u0930\u094D\u091C\u0928"),
            number_piece(std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c), {small(a) + " point " + small(b) + " point " + small(c)})};
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 2, 99);
    if (between(random, 0, 1)) return {number_piece("#" + std::to_string(n), {"sankhya " + small(n)})};
    // The string holds 22 letters, without H, I, O and Q, and the index runs from 0 to 21.
    // Changing the letters means changing that bound, or the terminating null could be drawn.
    const std::string letter(1, "ABCDEFGJKLMNPRSTUVWXYZ"[between(random, 0, 21)]);
    return {number_piece(letter + std::to_string(n), {letter + " " + small(n)})};
}

std::vector<WrittenPiece> year(std::mt19937_64& random, const MatrixFrame&) {
    const int64_t y = between(random, 1100, 2099);
    // A year has no form of its own and is read like any cardinal: 1947 is 1 hazaar 9 sau 47, not
    // 19 sau 47.
    return {number_piece(std::to_string(y), {words(y)}), plain_piece("\u092E\u0947\u0902")};
}

// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // A minus sign and a negative value have separate entries, "minus" and "rhin", while times and
    // by share "guna". The degree words are the same for one and for many, so both fields repeat
    // them. The object is static, so the returned reference stays valid for later callers.
    static const SignSpeech speech{
        .spaced = true, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n); }, .digits = digits_said, .dot = "dot",
        .at_in_address = "at", .slash = "slash", .www = "w w w", .at = "at", .equals = "barabar",
        .plus = "plus", .minus = "minus", .positive = "plus", .negative = "rhin", .times = "guna",
        .by = "guna", .hashtag = "hashtag", .section = "dhara",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n), "pratishat"}; },
        .celsius_one = "digri selsiyas", .celsius_many = "digri selsiyas",
        .fahrenheit_one = "digri farenheit", .fahrenheit_many = "digri farenheit", .degree_one = "digri",
        .degree_many = "digri",
        .date = [](int month, int day) { return small(day) + " " + MONTHS[static_cast<size_t>(month - 1)]; },
        .date_before = {"\u0924\u093E\u0930\u0940\u0916"}, .date_after = {"\u0915\u094B", "\u0938\u0947", "\u0924\u0915"},
        .slash_word = "slash", .hours = "ghante", .thousands = ",", .point = "dashmlav"};
    return speech;
}


// Rates and names joined to a number by a hyphen (WrittenRateRows.h).
RateSpeech rate_speech() {
    // Each unit gives its written form, then its words for one and for many, which differ only for
    // "h", ghanta and ghante. The second money entry puts the currency after the number as a word,
    // and its reading keeps that word as written. Both "m²" and "m2" lead to varg metre.
    return {.counting = [](int64_t n) { return words(n); },
            .per = "prati",
            .quantities = {{"mg", "milligram", "milligram"}, {"kg", "kilogram", "kilogram"}, {"km", "kilometre", "kilometre"},
                           {"ml", "millilitre", "millilitre"}},
            .money = {{"\u20B9", "", "rupaye"}, {"", " \u0930\u0941\u092A\u092F\u0947", "\u0930\u0941\u092A\u092F\u0947", true}},
            .per_units = {{"kg", "kilogram", "kilogram"}, {"h", "ghanta", "ghante"}, {"km", "kilometre", "kilometre"},
                          {"ml", "millilitre", "millilitre"}, {"m\u00B2", "varg metre", "varg metre"}, {"m2", "varg metre", "varg metre"},
                          {"m\u00B3", "ghan metre", "ghan metre"}},
            .per_words = {"\u0926\u093F\u0928", "\u092E\u093E\u0939", "\u0935\u094D\u092F\u0915\u094D\u0924\u093F", "\u0930\u093E\u0924"},
            .per_quantities = {{"km", "kilometre", "kilometre"}, {"ml", "millilitre", "millilitre"}}};
}

const WrittenMatrix& hindi_matrix() {
    // Built on the first call and then shared. A new class needs a drawing function above and its
    // named entry in this list; the inner with_rows adds the rate, clock, name and ratio rows to
    // the sign rows before they join the Hindi ones.
    static const WrittenMatrix matrix({"hi", true, FILLERS, {"\u0964", ",", "?", "!"},
                                       {"\u0938\u0947", "\u092E\u0947\u0902", "\u0924\u0915"},
                                       {"\u092F\u0947", "\u0935\u094B"},
                                       {{"\u0932\u094B\u0917"}, {"\u0915\u093F\u0924\u093E\u092C\u0947\u0902", NounGender::feminine, true}},
                                       with_rows({{"cardinal", cardinal}, {"ordinal", ordinal}, {"decimal", decimal}, {"fraction", fraction},
                                        {"percentage", percentage}, {"money", money}, {"measure", measure}, {"date", date},
                                        {"time", time_of_day}, {"telephone", telephone}, {"range", range}, {"score", score},
                                        {"version", version}, {"code", code}, {"year", year}}, with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), counted_rate_row({[](int64_t n) { return words(n); }, "prati", {"\u0917\u094B\u0932\u093F\u092F\u093E\u0901", "\u092C\u093E\u0930"}, {"\u0926\u093F\u0928", "\u0938\u092A\u094D\u0924\u093E\u0939", "\u092E\u0939\u0940\u0928\u093E"}}), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.words = [](int64_t n) { return words(n); }, .to = "", .before = {"\u0905\u0928\u0941\u092A\u093E\u0924"}, .after = {"\u0915\u093E \u0905\u0928\u0941\u092A\u093E\u0924"}})})),
                                       {{"baje", "baj", BAJE}},
                                       // A telephone number's groups are said with a comma between them.
                                       ".:/%-"});
    return matrix;
}

TEST(HindiWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    hindi_matrix().expect_sound_readings(135'800'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(HindiWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // The generator is local and its seed fixed, so each run draws the same neighbours and a
    // failure can be repeated. The signs come from the same speech object as the matrix rows, so
    // both tests follow one wording.
    std::mt19937_64 random(142500000);
    expect_neighbours_keep_their_reading("hi", sign_neighbours(random, 20, signs_speech()));
}

TEST(HindiWrittenMatrix, YearFirstShapesThatAreNoDateKeepTheirReading) {
    std::mt19937_64 random(135'850'000);
    // The surrounding text brings its own spaces, one ending the part before and one starting the
    // part after, so the drawn shape stands as a separate word.
    expect_neighbours_keep_their_reading("hi", year_first_neighbours(random, 40, "\u0935\u0939 ", " \u0915\u094B \u0906\u092F\u093E\u0964", digits_said, MONTHS));
}

}  // namespace
}  // namespace veve::testing::hindi_matrix
