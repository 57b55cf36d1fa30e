// Chinese sentences through sentence search, and whole spans by language.

#include "normalize.h"
#include "sentence.h"

#include <gtest/gtest.h>

#include <string>

namespace veve {
namespace {

struct ChineseSentenceCase {
    std::string text;
    std::string normalised;
};

class ChineseSpeechSentences : public ::testing::TestWithParam<ChineseSentenceCase> {};

TEST_P(ChineseSpeechSentences, SpeaksTheNumbers) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "zh"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpeechSentences, ::testing::Values(
ChineseSentenceCase{"我跑了 5 km 。", "我跑了 wu gongli 。"}, ChineseSentenceCase{"5 km 很远", "wu gongli 很远"},
    ChineseSentenceCase{"圆周率是 3.141592", "圆周率是 san dian yi si yi wu jiu er"}, ChineseSentenceCase{"价格 ¥12.50", "价格 shi er yuan wu jiao"},
    ChineseSentenceCase{"会议在 14:30 开始", "会议在 shi si dian san shi fen 开始"}, ChineseSentenceCase{"排名 第3", "排名 di san"},
    ChineseSentenceCase{"圆周率约为 3.14", "圆周率约为 san dian yi si"}, ChineseSentenceCase{"有 100010000 人", "有 yi yi yi wan 人"},
    ChineseSentenceCase{"请给 Dr. 王 打 138-1234-5678", "请给 boshi 王 打 yi san ba, yi er san si, wu liu qi ba"}));

TEST(ChineseOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("2024-03-15", "zh"), "er ling er si nian san yue shi wu ri");
    EXPECT_EQ(tn_normalize_lang("50%", "zh"), "bai fen zhi wu shi");
    EXPECT_EQ(normalize_with_lang(" 三点五万元 ", "zh"), "¥3.5万");
}

}  // namespace
}  // namespace veve
