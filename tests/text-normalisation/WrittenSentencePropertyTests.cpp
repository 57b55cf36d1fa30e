// The written-sentence properties as tests over each language's sentences, and their checks on
// outputs written by hand: each fault they are for is caught, and a sound reading passes.
#include "text-normalisation/WrittenSentenceProperty.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {

// The three parameterised tests hand their parameter's first and count straight to its property,
// so the parameter alone decides which sentences a run covers.
TEST_P(WrittenSentences, BothPathsSayTheSameWords) {
    GetParam().property->expect_paths_agree(GetParam().first, GetParam().count);
}

TEST_P(WrittenSentences, EveryNumberIsReadWithItsWords) {
    GetParam().property->expect_every_number_read(GetParam().first, GetParam().count);
}

TEST_P(WrittenSentences, NoWordIsDroppedOrDoubled) {
    GetParam().property->expect_every_word_kept(GetParam().first, GetParam().count);
}

}  // namespace veve::testing

namespace {

using veve::testing::plain_piece;
using veve::testing::WrittenPiece;
using veve::testing::WrittenSentence;
using veve::testing::WrittenSentenceProperty;

// The null third field is where sentence_of puts its drawing function. A property made here
// therefore only judges sentences built elsewhere, and must not be asked to draw one of its own.
WrittenSentenceProperty checks_of(const char* code, bool spaced, std::vector<std::vector<std::string>> families) {
    return WrittenSentenceProperty({code, spaced, nullptr, std::move(families)});
}

// The sentence of the pieces, written as the property writes the sentences it draws.
WrittenSentence sentence_of(std::vector<WrittenPiece> pieces, bool spaced) {
    // The drawing function keeps its own copy of the pieces and ignores its generator, so the 7
    // below has no effect on which pieces the sentence is made of.
    const WrittenSentenceProperty fixed({"xx", spaced, [pieces](std::mt19937_64&) { return pieces; }, {}});
    return fixed.sentence(7);
}

TEST(WrittenSentenceChecks, SplitWordsAtSpacesMarksAndUnspacedCharacters) {
    // Each Han or kana character counts as a word, while a run of Latin letters between them stays
    // whole, as "hyaku" does.
    EXPECT_EQ(WrittenSentenceProperty::words_of("参加者は hyaku man 人です。"),
              (std::vector<std::string>{"参", "加", "者", "は", "hyaku", "man", "人", "で", "す", "。"}));
    // The ideographic space U+3000 parts words as a plain blank does and is no word itself; the
    // comma is one.
    EXPECT_EQ(WrittenSentenceProperty::words_of("yi,er bai\u3000x."),
              (std::vector<std::string>{"yi", ",", "er", "bai", "x", "."}));
    // Devanagari is written with spaces, so "पाँच" stays whole with its vowel signs, and only the
    // danda is split off.
    EXPECT_EQ(WrittenSentenceProperty::words_of("पाँच बजे।"), (std::vector<std::string>{"पाँच", "बजे", "।"}));
}

TEST(WrittenSentenceChecks, CatchANumberReadGroupByGroupOrHalfRead) {
    const WrittenSentenceProperty chinese = checks_of("zh", false, {{"dian", "点"}});
    const WrittenSentence grouped = sentence_of(
        {WrittenPiece{"1,234,567", false, {"yi bai er shi san wan si qian wu bai liu shi qi"}, {}}, plain_piece("人")},
        false);
    // 1,234,567 is 123 wan 4567, so its words run "yi bai er shi san wan" and then "si qian wu bai
    // liu shi qi". A reading that stops at each comma says 1, 234 and 567 and lacks that run.
    EXPECT_FALSE(chinese.reads_every_number(grouped, "yi,er bai san shi si,wu bai liu shi qi人"));
    EXPECT_TRUE(chinese.reads_every_number(grouped, "yi bai er shi san wan si qian wu bai liu shi qi人"));
    const WrittenSentence percent = sentence_of({WrittenPiece{"35%", false, {"san shi wu"}, {}}}, false);
    // The number's words are all there, but the written "%" is left over; the next reading leaves
    // the digits themselves.
    EXPECT_FALSE(chinese.reads_every_number(percent, "san shi wu%"));
    EXPECT_FALSE(chinese.reads_every_number(percent, "35 percent"));
    // Words the piece does not list may stand around the number: "bai fen zhi" comes before "san
    // shi wu" and the reading still passes.
    EXPECT_TRUE(chinese.reads_every_number(percent, "bai fen zhi san shi wu"));
}

TEST(WrittenSentenceChecks, CatchAWordDroppedOrDoubled) {
    const WrittenSentenceProperty german = checks_of("de", true, {{"uhr", "h"}});
    const WrittenSentence time = sentence_of(
        {plain_piece("um"), WrittenPiece{"9:00 Uhr", false, {"neun"}, {"uhr"}}, plain_piece("kommt")}, true);
    // "uhr" is the unit word of the time, so a second "Uhr" left from the writing doubles it. The
    // reading with a single "Uhr" passes below, which shows that capitals make no difference.
    EXPECT_FALSE(german.keeps_every_word(time, "um neun uhr Uhr kommt"));
    EXPECT_FALSE(german.keeps_every_word(time, "um neun uhr"));
    EXPECT_TRUE(german.keeps_every_word(time, "um neun Uhr kommt"));
    const WrittenSentence article =
        sentence_of({plain_piece("Die"), WrittenPiece{"1990er", false, {}, {}}, plain_piece("Jahre")}, true);
    // "1990er" lists no words of its own, yet the article added before its reading is caught,
    // because the plain piece "Die" already accounts for one.
    EXPECT_FALSE(german.keeps_every_word(article, "Die die neunzehnhundertneunziger Jahre"));
    EXPECT_TRUE(german.keeps_every_word(article, "Die neunzehnhundertneunziger Jahre"));

    // The family makes the Latin spellings and "बजे" one word, so "baje बजे" counts as saying it
    // twice although the two share no letter.
    const WrittenSentenceProperty hindi = checks_of("hi", true, {{"baje", "baj", "बजे"}});
    const WrittenSentence clock = sentence_of({WrittenPiece{"5:00 बजे", false, {"paanch"}, {"baje"}}}, true);
    EXPECT_FALSE(hindi.keeps_every_word(clock, "paanch baje बजे"));
    EXPECT_TRUE(hindi.keeps_every_word(clock, "paanch baje"));
}

TEST(WrittenSentenceChecks, LetNumberWordsRepeat) {
    const WrittenSentenceProperty japanese = checks_of("ja", false, {});
    // Unlike a unit word, a number word may follow itself: the two zeros of "0012" are both said.
    const WrittenSentence phone = sentence_of({WrittenPiece{"0012", false, {"zero zero ichi ni"}, {}}}, false);
    EXPECT_TRUE(japanese.keeps_every_word(phone, "zero zero ichi ni"));
}

TEST(WrittenSentenceChecks, WriteAttachedPiecesWithoutASpace) {
    // The true flag joins the comma to the piece before it; "then" is not attached and keeps its
    // space.
    EXPECT_EQ(
        sentence_of({WrittenPiece{"12", false, {"twelve"}, {}}, plain_piece(",", true), plain_piece("then")}, true)
            .text,
        "12, then");
}

TEST(WrittenSentenceChecks, GroupDigits) {
    EXPECT_EQ(veve::testing::grouped_digits(1234567, ","), "1,234,567");
    EXPECT_EQ(veve::testing::grouped_digits(123, ","), "123");
    // With the last argument true, the final three digits form a group and the ones before go in
    // pairs: 567, then 34, then 12.
    EXPECT_EQ(veve::testing::grouped_digits(1234567, ",", true), "12,34,567");
    EXPECT_EQ(veve::testing::grouped_digits(100000, ",", true), "1,00,000");
    EXPECT_EQ(veve::testing::grouped_digits(1200000, " "), "1 200 000");
}

}  // namespace
