/*
 * Pins down the edge cases of the helpers that the parsers build on: 128-bit numbers, tables built
 * on first use, text cutting and comparing, language codes, and the spacing of numbers in an
 * answer. Most tests feed fixed inputs to one function and compare the result. Where a function
 * can fail, the failure is an empty optional, never a wrapped or guessed value. Only the test of
 * the lazy table shares state, a global table and a counter of its builds.
 */
#include "Language.h"
#include "Lazy.h"
#include "int128.h"
#include "number_spacing.h"
#include "text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace veve {
namespace {

// The signed range is -2^127 to 2^127 - 1 and the unsigned one ends at 2^128 - 1. Each limit must
// parse, and the number one past it must give no value.
TEST(Int128, ParsesDecimalDigitsWithinRange) {
    EXPECT_EQ(to_decimal(*parse_int128("170141183460469231731687303715884105727")),
              "170141183460469231731687303715884105727");
    EXPECT_EQ(to_decimal(*parse_int128("-170141183460469231731687303715884105728")),
              "-170141183460469231731687303715884105728");
    EXPECT_EQ(parse_int128("170141183460469231731687303715884105728"), std::nullopt);
    EXPECT_EQ(parse_int128("-170141183460469231731687303715884105729"), std::nullopt);
    EXPECT_EQ(to_decimal(*parse_uint128("340282366920938463463374607431768211455")),
              "340282366920938463463374607431768211455");
    EXPECT_EQ(parse_uint128("340282366920938463463374607431768211456"), std::nullopt);
    // Leading zeros and a minus before zero are accepted.
    EXPECT_TRUE(parse_int128("007") == int128{7});
    EXPECT_TRUE(parse_int128("-0") == int128{0});
    // Only ASCII digits count, after at most one minus. A plus sign, a space, a point, an exponent
    // and the Arabic-Indic digit U+0661 are all refused.
    for (const char* bad : {"", "-", "+1", " 1", "1 ", "1.0", "1e3", "--1", "\u0661"}) {
        EXPECT_EQ(parse_int128(bad), std::nullopt) << bad;
        EXPECT_EQ(parse_uint128(bad), std::nullopt) << bad;
    }
    // The unsigned parser takes no minus at all.
    EXPECT_EQ(parse_uint128("-1"), std::nullopt);
}

TEST(Int128, PrintsEveryValue) {
    EXPECT_EQ(to_decimal(int128{0}), "0");
    EXPECT_EQ(to_decimal(int128{-1}), "-1");
    // The minimum has no positive counterpart in int128, so printing it by negating it first would
    // overflow.
    EXPECT_EQ(to_decimal(INT128_MINIMUM), "-170141183460469231731687303715884105728");
    EXPECT_EQ(to_decimal(INT128_MAXIMUM), "170141183460469231731687303715884105727");
    EXPECT_EQ(to_decimal(UINT128_MAXIMUM), "340282366920938463463374607431768211455");
    EXPECT_EQ(to_decimal(uint128{0}), "0");
}

TEST(Int128, CheckedArithmeticGivesNoValueOnOverflow) {
    EXPECT_EQ(checked_add(INT128_MAXIMUM, int128{1}), std::nullopt);
    EXPECT_EQ(checked_sub(INT128_MINIMUM, int128{1}), std::nullopt);
    // INT128_MAXIMUM / 2 + 1 is 2^126, and twice that is 2^127, just one past the maximum.
    EXPECT_EQ(checked_mul(INT128_MAXIMUM / 2 + 1, int128{2}), std::nullopt);
    EXPECT_EQ(checked_mul(INT128_MINIMUM, int128{-1}), std::nullopt);
    EXPECT_EQ(checked_neg(INT128_MINIMUM), std::nullopt);
    EXPECT_EQ(checked_add(UINT128_MAXIMUM, uint128{1}), std::nullopt);
    // The maximum ends in 5, so this product is the maximum plus 5: a small overflow that a rough
    // check could miss.
    EXPECT_EQ(checked_mul(UINT128_MAXIMUM / 10 + 1, uint128{10}), std::nullopt);

    EXPECT_TRUE(checked_add(INT128_MAXIMUM - 1, int128{1}) == INT128_MAXIMUM);
    EXPECT_TRUE(checked_neg(INT128_MAXIMUM) == INT128_MINIMUM + 1);
    EXPECT_TRUE(checked_mul(int128{-12}, int128{1000}) == int128{-12000});
    // The maximum is divisible by 5, so the product lands exactly on the limit and has to be
    // allowed.
    EXPECT_TRUE(checked_mul(UINT128_MAXIMUM / 5, uint128{5}) == UINT128_MAXIMUM);
}

// Counts the runs of buildSquares. It is atomic so that, if several threads did build the table,
// the count would still be right.
std::atomic<int> builds{0};

std::vector<int> buildSquares() {
    ++builds;
    std::vector<int> squares;
    for (int i = 0; i < 1000; ++i) squares.push_back(i * i);
    return squares;
}

// constinit makes the compiler reject any run-time initialisation here. At start the object holds
// just the function pointer, so it can be used whatever the order in which globals are set up.
constinit const Lazy<std::vector<int>> SQUARES{&buildSquares};

// Eight threads are released together, so the first use of the table is contested.
TEST(Lazy, ThreadsUsingATableForTheFirstTimeAtOnceBuildItOnce) {
    constexpr int threadCount = 8;
    std::latch start(threadCount);
    std::atomic<long> sum{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&] {
            start.arrive_and_wait();
            // Reads the last element and the size, which are right only if the thread sees the
            // finished table. Each thread adds 998001 + 1000 = 999001.
            sum += (*SQUARES)[999] + static_cast<long>(SQUARES->size());
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(builds.load(), 1);
    EXPECT_EQ(sum.load(), threadCount * (999L * 999 + 1000));
    // Both ways of access must lead to the one stored table and not to a copy.
    EXPECT_EQ(&SQUARES.get(), &*SQUARES);
}

TEST(TextHelpers, TrimsUnicodeWhiteSpaceOnly) {
    // Only the ends are cut: the space inside "a b" stays.
    EXPECT_EQ(text::trim("\t\n\v\f\r \u0085\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000a b\u3000 "), "a b");
    EXPECT_EQ(text::trim("\u200Ba\u200B"), "\u200Ba\u200B");  // zero-width space is no white space
    EXPECT_EQ(text::trim(" \u00A0 "), "");
}

TEST(TextHelpers, LowerCasesFully) {
    // U+0130 turns into two scalars and grows from two bytes to three, so byte positions in the
    // lower-cased text need not fit the original.
    EXPECT_EQ(text::lowercase("\u00C9COLE \u0130 ABC"), "\u00E9cole i\u0307 abc");
    // The last letter becomes U+03C2 and not U+03C3 because it ends a word, so lower-casing each
    // scalar on its own would get it wrong.
    EXPECT_EQ(text::lowercase("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");  // final sigma
}

TEST(TextHelpers, SplitsAndCountsWords) {
    EXPECT_EQ(text::split_white_space("  a\u00A0 b\u3000c  "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(text::split_white_space(" \t ").empty());
    // Words are divided by white space alone; the brackets stay part of their words.
    EXPECT_EQ(text::count_words("(one two) three"), 3u);
    EXPECT_EQ(text::count_words(""), 0u);
    EXPECT_EQ(text::count_words("\u2003"), 0u);
}

TEST(TextHelpers, SplitsTrimsAndCountsAsciiValidAndInvalidTextAlike) {
    // ASCII and valid UTF-8 are cut by bytes; a byte that is no scalar reads as U+FFFD.
    EXPECT_EQ(text::split_white_space("one\ttwo\r\nthree"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(text::split_white_space("\u00E9t\u00E9\u2028\u4E00\u4E8C"), (std::vector<std::string>{"\u00E9t\u00E9", "\u4E00\u4E8C"}));
    // 0xFF never occurs in UTF-8 and 0xC3 lacks its second byte. Each becomes one U+FFFD and stays
    // in its word.
    EXPECT_EQ(text::split_white_space("a\xFF b\xC3"), (std::vector<std::string>{"a\uFFFD", "b\uFFFD"}));
    EXPECT_EQ(text::trim(" \t ascii \n"), "ascii");
    EXPECT_EQ(text::trim("\xFF a \xFF"), "\uFFFD a \uFFFD");
    // A broken byte that stands alone still counts as a word.
    EXPECT_EQ(text::count_words("a\xFF\u3000b \xC3"), 3u);
}

TEST(TextHelpers, FindsPartsIgnoringAsciiCase) {
    EXPECT_TRUE(text::contains_ignoring_ascii_case("Call me at FIVE", "five"));
    EXPECT_TRUE(text::contains_ignoring_ascii_case("(", "("));
    // An empty part is found in any text.
    EXPECT_TRUE(text::contains_ignoring_ascii_case("x", ""));
    EXPECT_FALSE(text::contains_ignoring_ascii_case("fiv", "five"));
    EXPECT_FALSE(text::contains_ignoring_ascii_case("f i v e", "five"));
    EXPECT_FALSE(text::contains_ignoring_ascii_case("\u00C9", "\u00E9"));
    // The text lower-cased may hold a part: in any ASCII case, or where a scalar lower-cases to
    // an ASCII letter (U+0130 to "i" and a dot, U+212A to "k").
    EXPECT_TRUE(text::lowercase_may_hold("zwei PUNKT drei", {" at ", " punkt "}));
    EXPECT_TRUE(text::lowercase_may_hold("doppelpun\u212At", {"doppelpunkt"}));
    // The answer is true although "xyz" is not there. The function only says that the part may
    // occur, and gives up looking closely once a scalar such as U+0130 could add ASCII letters.
    EXPECT_TRUE(text::lowercase_may_hold("\u0130", {"xyz"}));
    // The spaces belong to the part, so "Punkte" does not match " punkt ".
    EXPECT_FALSE(text::lowercase_may_hold("zwei Punkte drei", {" punkt "}));
}

// Letters outside ASCII must agree exactly, and sharp s does not equal "SS".
TEST(TextHelpers, ComparesIgnoringAsciiCaseOnly) {
    EXPECT_TRUE(text::equals_ignoring_ascii_case("SeCoNd", "second"));
    EXPECT_FALSE(text::equals_ignoring_ascii_case("seconds", "second"));
    EXPECT_FALSE(text::equals_ignoring_ascii_case("\u00C9", "\u00E9"));
    EXPECT_FALSE(text::equals_ignoring_ascii_case("STRASSE", "stra\u00DFe"));
}

TEST(LanguageCodes, OnlyTheSevenCodesByteForByte) {
    EXPECT_EQ(language_from_code("en"), Language::en);
    EXPECT_EQ(language_from_code("de"), Language::de);
    EXPECT_EQ(language_from_code("es"), Language::es);
    EXPECT_EQ(language_from_code("fr"), Language::fr);
    EXPECT_EQ(language_from_code("hi"), Language::hi);
    EXPECT_EQ(language_from_code("ja"), Language::ja);
    EXPECT_EQ(language_from_code("zh"), Language::zh);
    for (const char* other : {"", "EN", "De", "eng", "e", "zh-CN", " fr", "xx"})
        EXPECT_EQ(language_from_code(other), std::nullopt) << other;
    // The view is three bytes long and includes the zero byte, so it is not "en", though a
    // comparison of C strings would stop early and accept it.
    EXPECT_EQ(language_from_code(std::string_view("en\0", 3)), std::nullopt);
}

// An answer keeps the spaces around its numbers: a word of the span glued to a digit is set apart,
// one glued through a point or comma makes no reading, and addresses, ordinal endings and units
// stay as written; an address that takes in a word of the span makes no reading.
TEST(NumberSpacing, SetsWordsOfTheSpanApartFromTheNumbers) {
    struct Case {
        const char* span;
        const char* answer;
        // No value means that the answer is refused as a reading; a value equal to the answer
        // means that there was nothing to set apart.
        std::optional<std::string> written;
    };
    const std::vector<Case> cases{
        {"five hundred BC", "500BC", "500 BC"},
        {"version zwei punkt drei ist", "version2.3ist", "version 2.3 ist"},
        {"the host one zero dot zero", "the host10.0", "the host 10.0"},
        {"zehn punkt drei", "zehn.3", std::nullopt},
        {"info at firma zwei punkt de", "info@firma2.de", "info@firma2.de"},
        {"firma zwei punkt de", "firma2.de", "firma2.de"},
        {"twenty first", "21st", "21st"},
        {"premier", "1\u1D49\u02B3", "1\u1D49\u02B3"},
        {"five k m", "5 km", "5 km"},
        {"two five minute", "2 5-minute", "2 5-minute"},
        {"zwölf euro fünfzig", "\u20AC12,50", "\u20AC12,50"},
        {"", "", ""},
        // An address that takes in a word of the sentence around it is no reading.
        {"john at gmail dot com please", "john@gmail.complease", std::nullopt},
        {"a info arroba ejemplo punto com", "ainfo@ejemplo.com", std::nullopt},
        {"o w w w punto ejemplo punto com", "owww.ejemplo.com", std::nullopt},
        {"live at w w w dot example dot com", "live@www.example.com", std::nullopt},
        {"john at gmail dot com or mary", "john@gmail.com or mary", std::nullopt},
        {"anna two at post dot de", "anna2@post.de", "anna2@post.de"},
        {"w w w dot drive dot io", "www.drive.io", "www.drive.io"},
        {"five p m", "5 p.m.", "5 p.m."},
    };
    for (const Case& c : cases) EXPECT_EQ(with_numbers_apart(c.span, c.answer), c.written) << c.span;
}

}  // namespace
}  // namespace veve
