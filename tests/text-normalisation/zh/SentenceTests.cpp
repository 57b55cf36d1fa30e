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
    ChineseSentenceCase{"圆周率约为 3.14", "圆周率约为 san dian yi si"},
    ChineseSentenceCase{"请给 Dr. 王 打 138-1234-5678", "请给 boshi 王 打 yi san ba, yi er san si, wu liu qi ba"}));

// A date answers only for its own words, in every shape, and a number ending a sentence keeps
// its full stop: every word after a date is read.
class ChineseSpeechSentenceDates : public ::testing::TestWithParam<ChineseSentenceCase> {};

TEST_P(ChineseSpeechSentenceDates, ReadsEveryWord) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "zh"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpeechSentenceDates, ::testing::Values(
    ChineseSentenceCase{"On March 3, 2024 the team spent $1,250.50 on 3 km of cable and met at 10:30 am in room 12.",
                 "On er ling er si nian san yue san ri the team spent yi qian er bai wu shi dian wu ling meiyuan on san "
                 "gongli of cable and met at shi dian san shi fen am in room shi er."},
    ChineseSentenceCase{"January 15, abc", "yi yue shi wu ri, abc"},
    ChineseSentenceCase{"2024年五月", "er ling er si nian五月"}));

// Written without spaces, a date, time, amount or measure covers only its own characters; the
// characters around it are read on their own and kept.
class ChineseSpeechUnspacedSentences : public ::testing::TestWithParam<ChineseSentenceCase> {};

TEST_P(ChineseSpeechUnspacedSentences, KeepsEveryCharacter) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "zh"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpeechUnspacedSentences, ::testing::Values(
    ChineseSentenceCase{"2024年3月3日团队花了¥1,250买了3 km电缆，10:30在12号房间开会",
                 "er ling er si nian san yue san ri团队花了yi qian er bai wu shi yuan买了san gongli电缆，shi dian san "
                 "shi fen在shi er号房间开会"},
    ChineseSentenceCase{"价格是30元", "价格是san shi yuan"}, ChineseSentenceCase{"5月1日星期三开会", "wu yue yi ri星期三开会"},
    ChineseSentenceCase{"他在3点15分到了", "他在san dian shi wu fen到了"}, ChineseSentenceCase{"排名第3名", "排名di san名"},
    ChineseSentenceCase{"我跑了5 km。", "我跑了wu gongli。"},
    ChineseSentenceCase{"我们9:00点见", "我们jiu dian zheng见"},
    // A comma or full stop standing apart from a number ends it: the numbers on either side are
    // read apart and the mark stays.
    ChineseSentenceCase{"我, 5个", "我, wu个"}, ChineseSentenceCase{"1, 2 km", "yi, er gongli"},
    ChineseSentenceCase{"3.534 , 52 km/h", "san dian wu san si , wu shi er gongli mei xiaoshi"}));

// A gap of zeros inside a number is read "ling" once.
class ChineseSpeechSentenceZeroGaps : public ::testing::TestWithParam<ChineseSentenceCase> {};

TEST_P(ChineseSpeechSentenceZeroGaps, ReadsLingOnce) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "zh"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpeechSentenceZeroGaps, ::testing::Values(
    ChineseSentenceCase{"有 100926423 人", "有 yi yi ling jiu shi er wan liu qian si bai er shi san 人"},
    ChineseSentenceCase{"有100001234人", "有yi yi ling yi qian er bai san shi si人"},
    ChineseSentenceCase{"有 100010000 人", "有 yi yi yi wan 人"}));

// Digits grouped in thousands with spaces or no-break spaces are one number; other groups of
// digits stay a telephone number.
class ChineseSpeechSentenceGroupedNumbers : public ::testing::TestWithParam<ChineseSentenceCase> {};

TEST_P(ChineseSpeechSentenceGroupedNumbers, ReadsOneNumber) {
    EXPECT_EQ(tn_normalize_sentence_lang(GetParam().text, "zh"), GetParam().normalised);
}

INSTANTIATE_TEST_SUITE_P(Chinese, ChineseSpeechSentenceGroupedNumbers, ::testing::Values(
    ChineseSentenceCase{"1 000 000", "yi bai wan"}, ChineseSentenceCase{"人口 1\u00A0000\u00A0000 人", "人口 yi bai wan 人"},
    ChineseSentenceCase{"人口1 000 000人", "人口yi bai wan人"},
    ChineseSentenceCase{"请拨 138 1234 5678", "请拨 yi san ba, yi er san si, wu liu qi ba"}));

TEST(ChineseOneSpan, BothDirectionsByLanguage) {
    EXPECT_EQ(tn_normalize_lang("2024-03-15", "zh"), "er ling er si nian san yue shi wu ri");
    EXPECT_EQ(tn_normalize_lang("50%", "zh"), "bai fen zhi wu shi");
    EXPECT_EQ(normalize_with_lang(" 三点五万元 ", "zh"), "¥3.5万");
}

}  // namespace
}  // namespace veve
