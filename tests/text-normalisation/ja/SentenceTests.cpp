// Japanese sentences through the written-to-spoken sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct JapaneseSentenceCase {
    std::string text;
    std::string normalised;
};

class JapaneseSpeechSentences : public ::testing::TestWithParam<JapaneseSentenceCase> {};

TEST_P(JapaneseSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "ja"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSpeechSentences, ::testing::Values(
    JapaneseSentenceCase{"会議は 2024年3月15日 です", "会議は ni sen ni juu yon nen san gatsu juu go nichi です"},
    JapaneseSentenceCase{"電車は 16:48 に出ます", "電車は juu roku ji yon juu happun に出ます"},
    JapaneseSentenceCase{"値段は ¥49,760 です", "値段は yon man kyuu sen nana hyaku roku juu en です"},
    JapaneseSentenceCase{"距離は 8282 km でした", "距離は hassen ni hyaku hachi juu ni kiromeetoru でした"},
    JapaneseSentenceCase{"彼は 第7 位でした", "彼は dai nana 位でした"},
    JapaneseSentenceCase{"電話は 03-4816-3712 まで", "電話は zero san, yon hachi ichi roku, san nana ichi ni まで"},
    JapaneseSentenceCase{"価格は $10.10 でした", "価格は juu doru juu sento でした"},
    JapaneseSentenceCase{"メールは ab3292@example.jp へ",
                 "メールは a b san ni kyuu ni atto e x a m p l e dotto j p へ"},
    JapaneseSentenceCase{"Dr. 山田", "dokutaa 山田"}));

// A date answers only for its own words, in every shape, and a number ending a sentence keeps
// its full stop: every word after a date is read.
class JapaneseSpeechSentenceDates : public ::testing::TestWithParam<JapaneseSentenceCase> {};

TEST_P(JapaneseSpeechSentenceDates, ReadsEveryWord) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "ja"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSpeechSentenceDates, ::testing::Values(
    JapaneseSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On ni sen ni juu yon nen san gatsu mikka the team spent sen ni hyaku go juu doru go juu sento on san "
                 "kiromeetoru of cable and met at juu ji san juppun am in room juu ni."},
    JapaneseSentenceCase{"On March 5, we met", "On san gatsu itsuka, we met"},
    JapaneseSentenceCase{"2024年3月15日 です", "ni sen ni juu yon nen san gatsu juu go nichi です"},
    // Spaces inside the date: its 日 is read once, never left after the day.
    JapaneseSentenceCase{"2024年3月 15日 です", "ni sen ni juu yon nen san gatsu juu go nichi です"},
    JapaneseSentenceCase{"2024年 3月 15日に", "ni sen ni juu yon nen san gatsu juu go nichiに"},
    JapaneseSentenceCase{"2024年\u30003月\u300015日", "ni sen ni juu yon nen san gatsu juu go nichi"}));

// Written without spaces, a date, time, amount or measure covers only its own characters; the
// characters around it are read on their own and kept.
class JapaneseSpeechUnspacedSentences : public ::testing::TestWithParam<JapaneseSentenceCase> {};

TEST_P(JapaneseSpeechUnspacedSentences, KeepsEveryCharacter) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "ja"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSpeechUnspacedSentences, ::testing::Values(
    JapaneseSentenceCase{"2024年3月3日にチームは¥1,250を使い、3 kmのケーブルを買って10:30に12号室で会った",
                 "ni sen ni juu yon nen san gatsu mikkaにチームはsen ni hyaku go juu enを使い、san kiromeetoruの"
                 "ケーブルを買ってjuu ji san juppunにjuu ni号室で会った"},
    JapaneseSentenceCase{"価格は30円です", "価格はsan juu enです"},
    JapaneseSentenceCase{"会議は2024年3月15日(金)です", "会議はni sen ni juu yon nen san gatsu juu go nichi(金)です"},
    JapaneseSentenceCase{"7時30分頃に着きます", "shichi ji san juppun頃に着きます"},
    JapaneseSentenceCase{"彼は第7位でした", "彼はdai nana位でした"},
    JapaneseSentenceCase{"会議は5月1日に", "会議はgo gatsu tsuitachiに"},
    JapaneseSentenceCase{"電車は10:30時に出ます", "電車はjuu ji san juppunに出ます"},
    // A comma standing apart from a number ends it: the numbers on either side are read apart.
    JapaneseSentenceCase{"12, 15人", "juu ni, juu go nin"}, JapaneseSentenceCase{"12 , 15人", "juu ni , juu go nin"},
    JapaneseSentenceCase{"彼は, 5個", "彼は, go ko"}));

// Digits grouped in thousands with spaces or no-break spaces are one number; other groups of
// digits stay a telephone number.
class JapaneseSpeechSentenceGroupedNumbers : public ::testing::TestWithParam<JapaneseSentenceCase> {};

TEST_P(JapaneseSpeechSentenceGroupedNumbers, ReadsOneNumber) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "ja"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Japanese, JapaneseSpeechSentenceGroupedNumbers, ::testing::Values(
    JapaneseSentenceCase{"1 000 000", "hyaku man"}, JapaneseSentenceCase{"人口は 1\u00A0000\u00A0000 人です", "人口は hyaku man 人です"},
    JapaneseSentenceCase{"人口は1 000 000人", "人口はhyaku man人"},
    JapaneseSentenceCase{"電話は 03 4816 3712 まで", "電話は zero san, yon hachi ichi roku, san nana ichi ni まで"}));

TEST(JapaneseOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("5 km", "ja"), "go kiromeetoru");
    EXPECT_EQ(tn_normalize_lang("3.14", "ja"), "san ten ichi yon");
    // Digit grouping: the decimal class declines 1,000 and the cardinal reads it.
    EXPECT_EQ(tn_normalize_lang("1,000", "ja"), "sen");
    EXPECT_EQ(tn_normalize_lang("$1,000", "ja"), "sen doru");
    EXPECT_EQ(tn_normalize_lang("¥1,000", "ja"), "sen en");
    EXPECT_EQ(tn_normalize_lang("1,000 m", "ja"), "sen meetoru");
    // A decimal is no telephone number.
    EXPECT_EQ(tn_normalize_lang("3.141592", "ja"), "san ten ichi yon ichi go kyuu ni");
    // Values of 10^16 and more have no words and stay as written.
    EXPECT_EQ(tn_normalize_lang("10000000000000000", "ja"), "10000000000000000");
    EXPECT_EQ(normalize_with_lang("二千二十四年", "ja"), "2024年");
}

}  // namespace
}  // namespace veve
