// Chinese sentences drawn at random (fixed seeds): words around numbers, grouped numbers,
// decimals, amounts, times, dates, percentages, measures and ordinals, written with and without
// spaces. Both paths say the same words, every number is read with its own words, and no word
// is dropped or doubled ("dian", the hour's 点 and the decimal point alike, as often as the
// pieces say it).
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/zh/mod.h"
#include "tn/zh/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using veve::testing::pick;
using veve::testing::WrittenPiece;
using veve::testing::WrittenSentenceProperty;
namespace zh = veve::tn::zh;

// Words no class reads and no number takes in: none is a unit, a date or time character or a
// numeral.
const std::vector<std::string> CHINESE_WORDS{"我们", "价格是", "他在", "会议", "开始", "到了", "大约", "一共",
                                             "今天", "北京", "上海的", "人", "个", "本书", "次", "楼", "岁",
                                             "，", "。", "左右", "以上", "还有", "和", "的", "在", "参加者"};

int zh_between(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

std::string zh_two_digits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string zh_words(int64_t value) { return zh::number_to_words(value); }

std::string zh_fraction(std::mt19937_64& random, int most) {
    std::string digits;
    for (int count = zh_between(random, 1, most); count > 0; --count) digits += static_cast<char>('0' + zh_between(random, 0, 9));
    return digits;
}

WrittenPiece zh_whole_number(std::mt19937_64& random) {
    const auto value = static_cast<uint64_t>(veve::testing::draw_number(random, 9'999'999'999'999'999));
    std::string written = std::to_string(value);
    if (value >= 1000) {
        const int shape = zh_between(random, 0, 2);
        if (shape == 1) written = veve::testing::grouped_digits(value, ",");
        if (shape == 2) written = veve::testing::grouped_digits(value, " ");
    }
    return {written, false, {zh_words(static_cast<int64_t>(value))}, {}};
}

WrittenPiece zh_negative_number(std::mt19937_64& random) {
    const int64_t value = veve::testing::draw_number(random, 99'999) + 1;
    return {"-" + std::to_string(value), false, {"fu " + zh_words(value)}, {}};
}

WrittenPiece zh_decimal_number(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 999'999);
    const std::string fraction = zh_fraction(random, 3);
    return {std::to_string(whole) + "." + fraction, false, {zh_words(whole), zh::spell_digits(fraction)}, {"dian"}};
}

WrittenPiece zh_money(std::mt19937_64& random) {
    const int64_t amount = veve::testing::draw_number(random, 99'999'999) + 1;
    const std::string digits = zh_between(random, 0, 1) ? veve::testing::grouped_digits(static_cast<uint64_t>(amount), ",")
                                                        : std::to_string(amount);
    switch (zh_between(random, 0, 3)) {
    case 0: return {"\u00A5" + digits, false, {zh_words(amount)}, {}};
    case 1: return {std::to_string(amount) + "\u5143", false, {zh_words(amount)}, {}};
    case 2: {
        const std::string cents = zh_two_digits(zh_between(random, 1, 99));
        return {(zh_between(random, 0, 1) ? "$" : "\u20AC") + digits + "." + cents, false,
                {zh_words(amount), zh::spell_digits(cents)}, {"dian"}};
    }
    default: return {(zh_between(random, 0, 1) ? "$" : "\u00A3") + digits, false, {zh_words(amount)}, {}};
    }
}

// A time of day with a colon, with 点 or 时 and 分, or with a colon and 点 after it: "dian" once.
WrittenPiece zh_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(zh_between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(zh_between(random, 0, 3) == 0 ? 0 : zh_between(random, 1, 59));
    const std::vector<std::string> said{zh::time::format_time(hour, minute)};
    const std::string colon = std::to_string(hour) + ":" + zh_two_digits(static_cast<int>(minute));
    switch (zh_between(random, 0, 2)) {
    case 0: return {colon, false, said, {"dian"}};
    case 1: {
        std::string marked = std::to_string(hour) + (zh_between(random, 0, 1) ? "\u70B9" : "\u65F6");
        if (minute > 0) marked += std::to_string(minute) + "\u5206";
        return {marked, false, said, {"dian"}};
    }
    default: return {colon + (zh_between(random, 0, 1) ? " " : "") + "\u70B9", false, said, {"dian"}};
    }
}

// A date with 年, 月 and 日, the month and day alone, or in digits with / or -: the year is read
// digit by digit.
WrittenPiece zh_date(std::mt19937_64& random) {
    const int year = zh_between(random, 1000, 2999);
    const int month = zh_between(random, 1, 12);
    const int day = zh_between(random, 1, 31);
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    const std::vector<std::string> said{zh::spell_digits(y), zh_words(month), zh_words(day)};
    switch (zh_between(random, 0, 3)) {
    case 0: return {y + "\u5E74" + m + "\u6708" + d + "\u65E5", false, said, {}};
    case 1: return {m + "\u6708" + d + "\u65E5", false, {zh_words(month), zh_words(day)}, {}};
    case 2: return {y + "/" + zh_two_digits(month) + "/" + zh_two_digits(day), false, said, {}};
    default: return {y + "-" + zh_two_digits(month) + "-" + zh_two_digits(day), false, said, {}};
    }
}

WrittenPiece zh_percentage(std::mt19937_64& random) {
    const int64_t whole = veve::testing::draw_number(random, 999);
    if (zh_between(random, 0, 2) == 0) {
        const std::string fraction = zh_fraction(random, 1);
        return {std::to_string(whole) + "." + fraction + "%", false, {zh_words(whole), zh::spell_digits(fraction)}, {"dian"}};
    }
    return {std::to_string(whole) + "%", false, {zh_words(whole)}, {}};
}

WrittenPiece zh_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " g", "cm", "mm", " ml", " GB", "MB", " km/h"};
    const std::string& unit = pick(random, units);
    if (zh_between(random, 0, 3) == 0) {
        const int64_t whole = veve::testing::draw_number(random, 999);
        const std::string fraction = zh_fraction(random, 2);
        return {std::to_string(whole) + "." + fraction + unit, false, {zh_words(whole), zh::spell_digits(fraction)}, {"dian"}};
    }
    const int64_t value = veve::testing::draw_number(random, 999'999);
    return {std::to_string(value) + unit, false, {zh_words(value)}, {}};
}

WrittenPiece zh_ordinal(std::mt19937_64& random) {
    const int64_t value = veve::testing::draw_number(random, 9999) + 1;
    return {"\u7B2C" + std::to_string(value), false, {"di " + zh_words(value)}, {}};
}

WrittenPiece chinese_number(std::mt19937_64& random) {
    using Draw = WrittenPiece (*)(std::mt19937_64&);
    static const std::vector<Draw> draws{zh_whole_number, zh_whole_number, zh_negative_number, zh_decimal_number,
                                         zh_money,        zh_clock_time,   zh_date,            zh_percentage,
                                         zh_measure,      zh_ordinal};
    WrittenPiece piece = pick(random, draws)(random);
    if (zh_between(random, 0, 3) == 0) piece.written.insert(0, " ");
    if (zh_between(random, 0, 3) == 0) piece.written += ' ';
    return piece;
}

// Two to nine pieces, no two numbers side by side unless a comma stands between them.
std::vector<WrittenPiece> draw_chinese(std::mt19937_64& random) {
    std::vector<WrittenPiece> pieces;
    const int count = zh_between(random, 2, 9);
    bool after_number = zh_between(random, 0, 3) != 0;  // mostly words first
    for (int i = 0; i < count; ++i) {
        const bool number = !after_number && zh_between(random, 0, 9) < 5;
        pieces.push_back(number ? chinese_number(random) : veve::testing::plain_piece(pick(random, CHINESE_WORDS)));
        after_number = number;
        // A comma and a space: the numbers on either side are read apart.
        if (number && zh_between(random, 0, 5) == 0) {
            pieces.push_back(veve::testing::plain_piece(", "));
            after_number = false;
        }
    }
    return pieces;
}

const WrittenSentenceProperty& chinese_sentences() {
    static const WrittenSentenceProperty property({"zh", false, draw_chinese, {{"dian", "\u70B9"}}});
    return property;
}

constexpr uint64_t CHINESE_FIRST_SEED = 29'111'000;
constexpr int CHINESE_SENTENCES = 1000;

TEST(ChineseWrittenSentences, BothPathsSayTheSameWords) {
    for (const auto& sentence : chinese_sentences().sentences(CHINESE_FIRST_SEED, CHINESE_SENTENCES))
        EXPECT_TRUE(chinese_sentences().paths_agree(sentence));
}

TEST(ChineseWrittenSentences, EveryNumberIsReadWithItsWords) {
    const WrittenSentenceProperty& property = chinese_sentences();
    for (const auto& sentence : property.sentences(CHINESE_FIRST_SEED, CHINESE_SENTENCES)) {
        EXPECT_TRUE(property.reads_every_number(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.reads_every_number(sentence, property.sentence_search(sentence)));
    }
}

TEST(ChineseWrittenSentences, NoWordIsDroppedOrDoubled) {
    const WrittenSentenceProperty& property = chinese_sentences();
    for (const auto& sentence : property.sentences(CHINESE_FIRST_SEED, CHINESE_SENTENCES)) {
        EXPECT_TRUE(property.keeps_every_word(sentence, property.grammar_path(sentence)));
        EXPECT_TRUE(property.keeps_every_word(sentence, property.sentence_search(sentence)));
    }
}

}  // namespace
