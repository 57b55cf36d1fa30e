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
