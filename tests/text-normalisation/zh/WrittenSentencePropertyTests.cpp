// Chinese sentences drawn at random (fixed seeds): words around numbers, grouped numbers, decimals,
// amounts, times, dates, percentages, measures, ordinals and rates ("30元/kg"), written with and
// without spaces. Both paths say the same words, every number is read with its own words, and no
// word is dropped or doubled ("dian", the hour's 点 and the decimal point alike, as often as the
// pieces say it).
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/zh/mod.h"
#include "tn/zh/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace zh = tn::zh;

// Words no class reads and no number takes in: none is a unit, a date or time character or a
// numeral.
const std::vector<std::string> CHINESE_WORDS{"我们", "价格是", "他在", "会议", "开始", "到了", "大约", "一共",  "今天",
                                             "北京", "上海的", "人",   "个",   "本书", "次",   "楼",   "岁",    "，",
                                             "。",   "左右",   "以上", "还有", "和",   "的",   "在",   "参加者"};

std::string zh_words(int64_t value) { return zh::number_to_words(value); }

std::string zh_digits(std::string_view digits) { return zh::spell_digits(digits); }

const NumberSpeech CHINESE_NUMBERS{zh_words, zh_digits, "fu ", {"dian"}};

WrittenPiece zh_whole_number(std::mt19937_64& random) {
    return whole_number_piece(random, CHINESE_NUMBERS, 9'999'999'999'999'999, {",", " "});
}

WrittenPiece zh_negative_number(std::mt19937_64& random) {
    return negative_number_piece(random, CHINESE_NUMBERS, 100'000);
}

WrittenPiece zh_decimal_number(std::mt19937_64& random) {
    return quantity_piece(random, CHINESE_NUMBERS, 999'999, 3, 1, "");
}

WrittenPiece zh_money(std::mt19937_64& random) {
    const int64_t amount = draw_number(random, 99'999'999) + 1;
    const std::string digits = between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(amount), ",")
                                                     : std::to_string(amount);
    switch (between(random, 0, 3)) {
    case 0: return {"\u00A5" + digits, false, {zh_words(amount)}, {}};
    case 1: return {std::to_string(amount) + "\u5143", false, {zh_words(amount)}, {}};
    case 2: {
        const std::string cents = two_digits(between(random, 1, 99));
        return {(between(random, 0, 1) ? "$" : "\u20AC") + digits + "." + cents,
                false,
                {zh_words(amount), zh::spell_digits(cents)},
                {"dian"}};
    }
    default: return {(between(random, 0, 1) ? "$" : "\u00A3") + digits, false, {zh_words(amount)}, {}};
    }
}

// A time of day with a colon, with 点 or 时 and 分, or with a colon and 点 after it: "dian" once.
WrittenPiece zh_clock_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 1, 59));
    const std::vector<std::string> said{zh::time::format_time(hour, minute)};
    const std::string colon = std::to_string(hour) + ":" + two_digits(static_cast<int>(minute));
    switch (between(random, 0, 2)) {
    case 0: return {colon, false, said, {"dian"}};
    case 1: {
        std::string marked = std::to_string(hour) + (between(random, 0, 1) ? "\u70B9" : "\u65F6");
        if (minute > 0) marked += std::to_string(minute) + "\u5206";
        return {marked, false, said, {"dian"}};
    }
    default: return {colon + (between(random, 0, 1) ? " " : "") + "\u70B9", false, said, {"dian"}};
    }
}

// A date with 年, 月 and 日, the month and day alone, or in digits with / or -: the year is read
// digit by digit.
WrittenPiece zh_date(std::mt19937_64& random) {
    const int year = between(random, 1000, 2999);
    const int month = between(random, 1, 12);
    const int day = between(random, 1, 31);
    const std::string y = std::to_string(year), m = std::to_string(month), d = std::to_string(day);
    const std::vector<std::string> said{zh::spell_digits(y), zh_words(month), zh_words(day)};
    switch (between(random, 0, 3)) {
    case 0: return {y + "\u5E74" + m + "\u6708" + d + "\u65E5", false, said, {}};
    case 1: return {m + "\u6708" + d + "\u65E5", false, {zh_words(month), zh_words(day)}, {}};
    case 2: return {y + "/" + two_digits(month) + "/" + two_digits(day), false, said, {}};
    default: return {y + "-" + two_digits(month) + "-" + two_digits(day), false, said, {}};
    }
}

WrittenPiece zh_percentage(std::mt19937_64& random) { return quantity_piece(random, CHINESE_NUMBERS, 999, 1, 3, "%"); }

WrittenPiece zh_measure(std::mt19937_64& random) {
    // Units of one letter need a space before them.
    const std::vector<std::string> units{" km", "km", " kg", "kg", " m", " g", "cm", "mm", " ml", " GB", "MB", " km/h"};
    return quantity_piece(random, CHINESE_NUMBERS, 999'999, 2, 4, pick(random, units));
}

WrittenPiece zh_ordinal(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 9999) + 1;
    return {"\u7B2C" + std::to_string(value), false, {"di " + zh_words(value)}, {}};
}

// Whole numbers twice as often as each other kind of number.
// An amount or a quantity per unit ("30元/kg", "200mg/天"), said with "mei".
WrittenPiece zh_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    if (between(random, 0, 1) == 0) return {n + "\u5143/kg", false, {zh_words(value), "yuan mei gongjin"}, {}};
    return {n + "mg/\u5929", false, {zh_words(value), "haoke mei \u5929"}, {}};
}

const PieceMix CHINESE_MIX{
    .words = CHINESE_WORDS,
    .numbers = {zh_whole_number, zh_whole_number, zh_negative_number, zh_decimal_number, zh_money, zh_clock_time,
                zh_date, zh_percentage, zh_measure, zh_ordinal, zh_rate},
    .longest = 9,
    .comma = ", ",
    .comma_attached = false,
    .full_stop = "",
    .loose_spaces = true};

const WrittenSentenceProperty& chinese_sentences() {
    static const WrittenSentenceProperty property({"zh", false, drawing(CHINESE_MIX), {{"dian", "\u70B9"}}});
    return property;
}

INSTANTIATE_TEST_SUITE_P(Chinese, WrittenSentences,
                         ::testing::Values(WrittenSentenceSeeds{&chinese_sentences(), 29'111'000, 1000}));

}  // namespace
}  // namespace veve::testing
