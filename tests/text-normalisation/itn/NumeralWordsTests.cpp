// Japanese and Chinese words written with numerals stay words inside a sentence, and a numeral
// that counts (before a counter or measure word, after 第, in a date or a time) is still written
// in digits, wherever either stands and whatever stands around it.

#include "itn/NumeralWords.h"
#include "itn/ja/cardinal.h"
#include "itn/zh/numerals.h"
#include "itn/numeral_words.h"
#include "veve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veve {
namespace {

std::string numeralWordsSentence(const std::string& text, const char* lang) {
    char* written = veve_normalize_sentence_lang(text.c_str(), lang);
    std::string out = written ? written : "(null)";
    veve_free_string(written);
    return out;
}

// A sentence as the call gives it back: without the spaces at its ends.
std::string numeralWordsTrimmed(const std::string& text) {
    const size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
}

// A value below 10^8 in kanji as Japanese writes it (千, 百 and 十 without 一 before them).
std::string numeralWordsJapanese(int64_t value) {
    static constexpr std::string_view DIGITS[] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    const auto below_man = [](int64_t v) {
        std::string out;
        for (const auto& [scale, unit] : {std::pair{1000, "千"}, std::pair{100, "百"}, std::pair{10, "十"}}) {
            const int64_t d = v / scale % 10;
            if (d == 0) continue;
            if (d > 1) out += DIGITS[d];
            out += unit;
        }
        out += DIGITS[v % 10];
        return out;
    };
    std::string out;
    if (value >= 10000) out += below_man(value / 10000) + "万";
    return out + below_man(value % 10000);
}

// A value below 10^4 in Chinese numerals: 一千, 一百 and 十 (十 alone below 20), 零 for a gap, 两 for
// a count of two before a measure word.
std::string numeralWordsChinese(int64_t value, bool counted) {
    static constexpr std::string_view DIGITS[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    if (value == 2 && counted) return "两";
    std::string out;
    bool gap = false;
    for (const auto& [scale, unit] : {std::pair{1000, "千"}, std::pair{100, "百"}, std::pair{10, "十"}}) {
        const int64_t d = value / scale % 10;
        if (d == 0) {
            gap = !out.empty();
            continue;
        }
        if (gap) out += DIGITS[0];
        gap = false;
        if (!(scale == 10 && d == 1 && value < 20)) out += DIGITS[d];
        out += unit;
    }
    if (value % 10 != 0) {
        if (gap) out += DIGITS[0];
        out += DIGITS[value % 10];
    }
    return out;
}

std::string numeralWordsGrouped(int64_t value) {
    std::string digits = std::to_string(value), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Text without numerals that stands around the words: particles, function words, marks, a
// disfluency, and in Chinese the spaces of a transcript.
const std::vector<std::string> JAPANESE_AROUND{"は", "を", "が", "と", "も", "で", "です", "でした", "ね", "よ", "、",
                                               "。", "私は", "今日は", "とても", "それは", "彼女が", "えーと、",
                                               "ありがとう", "よろしく", "そして", "でも"};
const std::vector<std::string> CHINESE_AROUND{"我们", "他说", "的", "了", "，", "。", "很好", "真的", "但是", "所以",
                                              "你", "吗", "嗯，", "这是", "我觉得", "非常", "然后", " "};
// Right after a word: particles and marks, which make no longer word or counter with its end
// (一重 before ね is 一重ね, a count).
const std::vector<std::string> JAPANESE_AFTER{"は", "を", "が", "も", "で", "です", "、", "。", " "};
const std::vector<std::string> CHINESE_AFTER{"的", "了", "，", "。", "吗", "很好", "所以", " "};

std::string numeralWordsPick(std::mt19937& random, const std::vector<std::string>& words) {
    return words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
}

// Text around a piece: nothing (the start or end of the sentence), one word, or many.
std::string numeralWordsAround(std::mt19937& random, const std::vector<std::string>& words) {
    const int shape = std::uniform_int_distribution<int>(0, 3)(random);
    if (shape == 0) return "";
    const int count = shape == 3 ? std::uniform_int_distribution<int>(12, 20)(random) : shape;
    std::string out;
    for (int i = 0; i < count; ++i) out += numeralWordsPick(random, words);
    return out;
}

void numeralWordsStayWords(std::span<const std::string_view> table, const std::vector<std::string>& around,
                           const std::vector<std::string>& after, const char* lang) {
    std::mt19937 random(20240606);
    size_t failures = 0;
    for (const std::string_view word : table) {
        for (int placing = 0; placing < 2; ++placing) {
            const std::string sentence = numeralWordsAround(random, around) + std::string(word) +
                                         numeralWordsPick(random, after) + numeralWordsAround(random, around);
            const std::string written = numeralWordsSentence(sentence, lang);
            if (written != numeralWordsTrimmed(sentence) && ++failures <= 20)
                ADD_FAILURE() << "word " << word << ": \"" << sentence << "\" gave \"" << written << "\"";
        }
    }
    EXPECT_EQ(failures, 0u) << "of " << 2 * table.size() << " sentences";
}

TEST(JapaneseNumeralWords, EveryWordOfTheTableStaysAsWrittenInsideASentence) {
    ASSERT_GT(itn::numeral_words::japanese_words().size(), 5000u);
    numeralWordsStayWords(itn::numeral_words::japanese_words(), JAPANESE_AROUND, JAPANESE_AFTER, "ja");
}

TEST(ChineseNumeralWords, EveryWordOfTheTableStaysAsWrittenInsideASentence) {
    ASSERT_GT(itn::numeral_words::chinese_words().size(), 5000u);
    numeralWordsStayWords(itn::numeral_words::chinese_words(), CHINESE_AROUND, CHINESE_AFTER, "zh");
}

// A piece of a sentence and what it is written as.
struct NumeralWordsPiece {
    std::string said;
    std::string written;
};

// Counters whose count with one is no word of the table (一杯, 一度, 一番 are words too).
const std::vector<std::string> JAPANESE_COUNTERS{"人", "個", "本", "枚", "匹", "台", "冊", "歳", "回", "件", "階",
                                                 "軒", "着", "頭", "羽", "円", "ページ", "時間", "日間", "か月"};
const std::vector<std::string> JAPANESE_NOUNS{"", "の本", "の学生", "のりんご", "のペン", "の会議", "の車"};
const std::vector<std::string> CHINESE_MEASURES{"个", "本", "张", "次", "位", "只", "条", "件", "种", "头", "辆",
                                                "台", "岁", "名", "篇", "首", "家", "座", "棵", "瓶", "天", "分钟",
                                                "小时", "公里", "公斤"};
const std::vector<std::string> CHINESE_NOUNS{"", "人", "书", "苹果", "学生", "问题", "车", "朋友"};

// A count, a rank, a date or a time, said in numerals, and its digits.
NumeralWordsPiece numeralWordsJapaneseCount(std::mt19937& random) {
    const auto value = [&random](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    switch (value(0, 5)) {
    case 0: {
        const int64_t v = value(1, 12);
        return {"第" + numeralWordsJapanese(v), "第" + std::to_string(v)};
    }
    case 1: {
        const int64_t month = value(1, 12), day = value(1, 28);
        return {numeralWordsJapanese(month) + "月" + numeralWordsJapanese(day) + "日",
                std::to_string(month) + "月" + std::to_string(day) + "日"};
    }
    case 2: {
        const int64_t hour = value(1, 23), minute = value(1, 59);
        return {numeralWordsJapanese(hour) + "時" + numeralWordsJapanese(minute) + "分",
                std::to_string(hour) + "時" + std::to_string(minute) + "分"};
    }
    default: {
        const int64_t v = value(0, 3) == 0 ? value(1000, 99999) : value(1, 999);
        const std::string counter = numeralWordsPick(random, JAPANESE_COUNTERS);
        const std::string noun = numeralWordsPick(random, JAPANESE_NOUNS);
        // A count of days or hours is read with the date and the time, in plain digits.
        const bool plain = counter == "日間" || counter == "時間";
        const std::string digits = plain ? std::to_string(v) : numeralWordsGrouped(v);
        return {numeralWordsJapanese(v) + counter + noun, digits + counter + noun};
    }
    }
}

NumeralWordsPiece numeralWordsChineseCount(std::mt19937& random) {
    const auto value = [&random](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    switch (value(0, 5)) {
    case 0: {
        const int64_t v = value(1, 99);
        return {"第" + numeralWordsChinese(v, false), "第" + std::to_string(v)};
    }
    case 1: {
        const int64_t month = value(1, 12), day = value(1, 28);
        return {numeralWordsChinese(month, false) + "月" + numeralWordsChinese(day, false) + "号",
                std::to_string(month) + "月" + std::to_string(day) + "号"};
    }
    case 2: {
        const int64_t hour = value(1, 12), minute = value(10, 59);
        char clock[8];
        std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(hour), static_cast<int>(minute));
        return {numeralWordsChinese(hour, false) + "点" + numeralWordsChinese(minute, false) + "分", clock};
    }
    default: {
        const int64_t v = value(0, 3) == 0 ? value(1000, 9999) : value(1, 999);
        const std::string measure = numeralWordsPick(random, CHINESE_MEASURES);
        const std::string noun = numeralWordsPick(random, CHINESE_NOUNS);
        // A count of minutes is read with the time, in plain digits.
        const std::string digits = measure == "分钟" ? std::to_string(v) : numeralWordsGrouped(v);
        return {numeralWordsChinese(v, true) + measure + noun, digits + measure + noun};
    }
    }
}

// Sentences of counts, words of the table and the text around them: every count is written in
// digits and everything else stays as said.
void numeralWordsCountsAmongWords(NumeralWordsPiece (*count)(std::mt19937&), std::span<const std::string_view> table,
                                  const std::vector<std::string>& around, const std::vector<std::string>& after,
                                  const char* lang) {
    size_t failures = 0;
    for (uint32_t seed = 1; seed <= 4000; ++seed) {
        std::mt19937 random(seed);
        std::vector<NumeralWordsPiece> pieces;
        const int counts = std::uniform_int_distribution<int>(1, 3)(random);
        pieces.push_back({numeralWordsAround(random, around), ""});
        for (int i = 0; i < counts; ++i) {
            pieces.push_back(count(random));
            if (std::uniform_int_distribution<int>(0, 1)(random) == 1) {
                pieces.push_back({numeralWordsPick(random, around), ""});
                const std::string word(table[std::uniform_int_distribution<size_t>(0, table.size() - 1)(random)]);
                pieces.push_back({word, word});
                pieces.push_back({numeralWordsPick(random, after), ""});
            }
            pieces.push_back({numeralWordsPick(random, around) + numeralWordsAround(random, around), ""});
        }
        std::string sentence, expected;
        for (const NumeralWordsPiece& piece : pieces) {
            sentence += piece.said;
            expected += piece.written.empty() ? piece.said : piece.written;
        }
        const std::string written = numeralWordsSentence(sentence, lang);
        expected = numeralWordsTrimmed(expected);
        if (written != expected && ++failures <= 20)
            ADD_FAILURE() << "seed " << seed << ": \"" << sentence << "\" gave \"" << written << "\", not \"" << expected
                          << "\"";
    }
    EXPECT_EQ(failures, 0u);
}

TEST(JapaneseNumeralWords, ACountingUseIsWrittenInDigitsAmongWords) {
    numeralWordsCountsAmongWords(numeralWordsJapaneseCount, itn::numeral_words::japanese_words(), JAPANESE_AROUND,
                                 JAPANESE_AFTER, "ja");
}

TEST(ChineseNumeralWords, ACountingUseIsWrittenInDigitsAmongWords) {
    numeralWordsCountsAmongWords(numeralWordsChineseCount, itn::numeral_words::chinese_words(), CHINESE_AROUND,
                                 CHINESE_AFTER, "zh");
}

// Everyday sentences: the words a transcript holds every day, beside counts.
TEST(NumeralWords, EverydayWordsStayAndCountsAreDigits) {
    const struct {
        const char* lang;
        const char* said;
        const char* written;
    } cases[] = {
        {"ja", "もう一度一緒に行きましょう", "もう一度一緒に行きましょう"},
        {"ja", "金曜日と月曜日に三人で五時に会う", "金曜日と月曜日に3人で5時に会う"},
        {"ja", "一番好きな四季は秋で十個買った", "一番好きな四季は秋で10個買った"},
        {"ja", "一人一人が十人十色、一方で", "一人一人が十人十色、一方で"},
        {"zh", "我们一起去，一定一样", "我们一起去，一定一样"},
        {"zh", "一直一共三个人，五本书", "一直一共3个人，5本书"},
        {"zh", "看一下，一开始就统一了", "看一下，一开始就统一了"},
        {"zh", "星期三一心一意，万无一失", "星期三一心一意，万无一失"},
        {"zh", "十分重要，等了十分钟", "十分重要，等了10分钟"},
        {"zh", "星期三十点开会", "星期三10点开会"},
        {"zh", "唯一一个", "唯一1个"},
    };
    for (const auto& c : cases) EXPECT_EQ(numeralWordsSentence(c.said, c.lang), c.written) << c.said;
}

// A text that holds characters of the stand-ins' plane is read as before, and the stand-ins
// never reach the caller.
TEST(NumeralWords, AStandInCharacterOfTheTextIsKeptAsItIs) {
    const std::string plane_fifteen = "\xF3\xB1\xB8\x80";  // U+F1E00
    EXPECT_FALSE(itn::NumeralWords::japanese().hidden(plane_fifteen + "一緒"));
    EXPECT_EQ(numeralWordsSentence(plane_fifteen + "三人一緒", "ja"), plane_fifteen + "3人1緒");
    const std::optional<std::string> hidden = itn::NumeralWords::chinese().hidden("我们一起三个");
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->find("一"), std::string::npos);
    EXPECT_EQ(itn::NumeralWords::shown(*hidden), "我们一起三个");
}

// The search tells a numeral by the language's list of them: the list holds exactly the
// characters the passes read as numerals, each in the block its stand-ins cover.
TEST(NumeralWords, TheListedNumeralsAreThoseThePassesRead) {
    const struct {
        std::span<const char32_t> listed;
        bool (*is_numeral)(char32_t);
    } languages[] = {{itn::ja::cardinal::numerals(), itn::ja::cardinal::is_numeral},
                     {itn::zh::numerals::numerals(), itn::zh::numerals::is_numeral}};
    for (const auto& language : languages) {
        std::vector<bool> listed(0x110000, false);
        for (const char32_t numeral : language.listed) {
            EXPECT_GE(numeral, U'\u3000');
            EXPECT_LE(numeral, U'\uFFFF');
            listed[numeral] = true;
        }
        for (char32_t scalar = 0; scalar < 0x110000; ++scalar)
            ASSERT_EQ(language.is_numeral(scalar), listed[scalar]) << std::hex << static_cast<uint32_t>(scalar);
    }
}

}  // namespace
}  // namespace veve
