// The matrix of Chinese written tokens (WrittenMatrix.h): every class Chinese writes, in every
// context, through both paths, with this test's own Chinese speller in toneless pinyin.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenMatrix.h"
#include "text-normalisation/WrittenRateRows.h"
#include "text-normalisation/WrittenRatioRows.h"
#include "text-normalisation/WrittenSignRows.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace veve::testing::chinese_matrix {
namespace {

// The index is the digit's value, so group and digits_said look a word up directly. One is "yi"
// here; the dialling codes further down that say "yao" spell their readings out by hand.
constexpr std::array<const char*, 10> DIGITS{"ling", "yi", "er", "san", "si", "wu", "liu", "qi", "ba", "jiu"};

// 1 to 9999; a group whose first digit is its tens says 10 to 19 "shi", not "yi shi", also
// after a higher group ("yi wan ling shi wu"); a gap of zeros inside is one "ling".
std::string group(int64_t n, bool leading) {
    // The number must stay below 10000: the first entry of d is n / 1000 with no remainder taken,
    // and it indexes DIGITS. For zero the result is an empty string, which is why words handles
    // zero itself.
    std::vector<std::string> parts;
    const int64_t d[4] = {n / 1000, n / 100 % 10, n / 10 % 10, n % 10};
    const char* units[4] = {"qian", "bai", "shi", ""};
    bool started = false, gap = false;
    // Runs from thousands to ones. 1005 gives "yi qian", then two zeros, then "ling wu".
    for (int i = 0; i < 4; ++i) {
        if (d[i] == 0) {
            // Zeros before the first spoken digit are no gap, so gap follows started. Zeros at the
            // end set gap too, but no digit comes after them to say it: 1200 is "yi qian er bai".
            gap = started;
            continue;
        }
        // The second half covers a group after a higher one whose thousands digit is zero: 92 with
        // leading false begins "ling jiu shi er". With leading true the same 92 is "jiu shi er".
        if (gap || (!started && !leading && i > 0)) parts.push_back("ling");
        gap = false;
        // Only a ten that opens the group loses its "yi": 15 is "shi wu", but 110 is "yi bai yi
        // shi", because started is already true there.
        if (!(i == 2 && d[i] == 1 && !started)) parts.push_back(DIGITS[static_cast<size_t>(d[i])]);
        // The ones digit has an empty unit, and pushing it would leave a stray space in the joined
        // text.
        if (units[i][0]) parts.push_back(units[i]);
        started = true;
    }
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : " ") + part;
    return out;
}

// Splits the number into groups of four digits, as Chinese counts, and lets group say each. Takes
// zero and positive numbers below 1'000'000'000'000, since the part counted in "yi" also has to
// fit group's four digits. Two is "er" throughout; rows that need "liang" write it themselves.
std::string words(int64_t n) {
    if (n == 0) return "ling";
    std::string out;
    // 100926423 splits into yi = 1, wan = 92 and rest = 6423.
    const int64_t yi = n / 100'000'000, wan = n / 10'000 % 10'000, rest = n % 10'000;
    if (yi) out = group(yi, true) + " yi";
    // An empty out means nothing higher was said, so 150000 opens with "shi wu wan". After "yi yi"
    // the 92 of 100926423 is not leading and becomes "ling jiu shi er wan".
    if (wan) out += (out.empty() ? "" : " ") + group(wan, out.empty()) + " wan";
    else if (yi && rest) out += " ling";
    // With 20300 the rest is 300, which is not leading and has no thousands, so the result is "er
    // wan ling san bai". With 23456 the rest fills all four places and no "ling" is said.
    if (rest) out += (out.empty() ? "" : " ") + group(rest, out.empty());
    return out;
}

// Takes ASCII digits only, as each character minus '0' is an index. Leading zeros are kept: "010"
// is "ling yi ling", which words could not give from a number.
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) out += (out.empty() ? "" : " ") + std::string(DIGITS[static_cast<size_t>(c - '0')]);
    return out;
}

// None of these contains 点, which the matrix below pairs with "dian". 一共 does hold the numeral 一,
// but as part of a word and not as a number.
const std::vector<std::string> FILLERS{"我们", "价格是", "他在", "会议", "开始", "到了", "大约", "一共", "今天", "北京", "上海的", "还有", "和", "的", "在"};

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // Adding 3 turns a draw of zero into 3, past the 2 whose reading depends on the word after it.
    const int64_t value = draw_number(random, 999'999'999) + 3;
    // Below 1000 there is no group to separate, and the coin is not tossed at all, so the number
    // of random draws depends on the value.
    const std::string written = value >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    return framed(frame, {number_piece(written, {words(value)})});
}

// Two before a measure word is "liang".
std::vector<WrittenPiece> counted(std::mt19937_64& random, const MatrixFrame&) {
    const std::string measure = pick(random, std::vector<std::string>{"个", "本", "张", "次", "位", "只", "件"});
    // Only a lone 2 changes its word. The other branch starts at 3 and still reaches 12 and 22,
    // which keep "er".
    if (between(random, 0, 1)) return {number_piece("2", {"liang"}), plain_piece(measure)};
    const int n = between(random, 3, 99);
    return {number_piece(std::to_string(n), {words(n)}), plain_piece(measure)};
}

std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame&) {
    // Two is included because an ordinal keeps "er": 第2 is "di er", never "di liang".
    const int n = between(random, 2, 99);
    return {number_piece("第" + std::to_string(n), {"di " + words(n)}), plain_piece("名")};
}

std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999) + 3;
    // The fraction is said digit by digit and the whole part as a number: 12.305 is "shi er dian
    // san ling wu".
    const std::string fraction = random_digits(random, 3);
    return framed(frame, {{std::to_string(whole) + "." + fraction, false, {words(whole), "dian", digits_said(fraction)}, {"dian"}}});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    // Before the particle of what it counts, and after no preposition: beside "从", "到" or "开始"
    // a month and a day with a slash is a date ("从3/15", "3/15开始").
    MatrixFrame counting = frame;
    // The frame arrives const and is shared with the caller, so the words before are cleared on a
    // copy.
    counting.before.clear();
    // These ranges also fit a month and a day, so the words around the fraction decide its
    // reading. The denominator is said first: 3/15 is "shi wu fen zhi san".
    const int n = between(random, 3, 9), d = between(random, 11, 19);
    return framed(counting, {number_piece(std::to_string(n) + "/" + std::to_string(d), {words(d) + " fen zhi " + words(n)}),
                          plain_piece("\u7684")});
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 999) + 3;
    // The sign is written last but said first: 45% is "bai fen zhi si shi wu".
    return framed(frame, {number_piece(std::to_string(value) + "%", {"bai fen zhi " + words(value)})});
}

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t amount = draw_number(random, 9'999'999) + 3;
    // Sign in front or 元 behind, "yuan" is said after the amount. Only the form with the sign is
    // written with commas: ¥1,250 is "yi qian er bai wu shi yuan".
    if (between(random, 0, 1)) return framed(frame, {number_piece("\u00A5" + grouped_digits(static_cast<uint64_t>(amount), ","), {words(amount), "yuan"})});
    return framed(frame, {number_piece(std::to_string(amount) + "元", {words(amount), "yuan"})});
}

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 9999) + 3;
    // The expected words hold the number alone; no reading of 公斤 is listed.
    return framed(frame, {number_piece(std::to_string(value) + "公斤", {words(value)})});
}

std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // Days stop at 28, so the date exists in every month. The year is said by digits, the month
    // and day as numbers: 2024年3月15日 gives "er ling er si nian", "san yue", "shi wu ri".
    const int month = between(random, 3, 12), day = between(random, 3, 28), year = between(random, 1901, 2099);
    return {number_piece(std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日",
                         {digits_said(std::to_string(year)) + " nian", words(month) + " yue", words(day) + " ri"})};
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // Minutes start at 10 because std::to_string adds no leading zero, and 5 would be written
    // "14:5". Hours start at 3, as two o'clock says "liang" and has its own branch.
    const int hour = between(random, 3, 23), minute = between(random, 10, 59);
    if (between(random, 0, 1)) return framed(frame, {{"2点", false, {"liang dian zheng"}, {"dian"}}});
    return framed(frame, {{std::to_string(hour) + ":" + std::to_string(minute), false, {words(hour), "dian", words(minute), "fen"}, {"dian"}}});
}

std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    // Starting at 1000 keeps each group at four digits without padding.
    const std::string b = std::to_string(between(random, 1000, 9999)), c = std::to_string(between(random, 1000, 9999));
    return {number_piece("138-" + b + "-" + c, {digits_said("138"), digits_said(b), digits_said(c)})};
}

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // The step is at least 1, so the range always rises: 5-8 is "wu dao ba".
    const int low = between(random, 3, 20), high = low + between(random, 1, 20);
    const std::string dash = pick(random, std::vector<std::string>{"-", "\u2013", "~"});
    // A money range says its sign once, after the last number.
    if (between(random, 0, 2) == 0) return {number_piece("\u00A5" + std::to_string(low) + dash + std::to_string(high), {words(low) + " dao " + words(high), "yuan"})};
    return {number_piece(std::to_string(low) + dash + std::to_string(high), {words(low) + " dao " + words(high)}), plain_piece("天")};
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    // Zero and two are drawn as well: 2:0 is "er bi ling", with "er" and not "liang".
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    return {plain_piece("比分"), number_piece(std::to_string(a) + ":" + std::to_string(b), {words(a) + " bi " + words(b)})};
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // Each part is a whole number, unlike the digits of a decimal: 3.12.4 is "san dian shi er dian
    // si". The piece lists "dian" twice because it is said twice.
    const int a = between(random, 3, 20), b = between(random, 3, 20), c = between(random, 3, 30);
    return {plain_piece("版本"),
            {std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c), false, {words(a) + " dian " + words(b) + " dian " + words(c)}, {"dian", "dian"}}};
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 3, 999);
    return {number_piece("#" + std::to_string(n), {"hao " + words(n)})};
}

// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // The singular and plural forms are the same, as these Chinese unit words do not change with
    // number. The first month, first day and last day match the bounds that date draws from.
    static const SignSpeech speech{
        .spaced = false, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n); }, .digits = digits_said, .dot = "dian",
        .at_in_address = "at", .slash = "xie gang", .www = "w w w", .dot_is_unit_word = true, .at = "at", .equals = "deng yu",
        .plus = "jia", .minus = "jian", .positive = "zheng", .negative = "fu", .times = "cheng",
        .by = "cheng", .hashtag = "jing hao", .section = "jie",
        .percent = [](int64_t n) { return std::vector<std::string>{"bai fen zhi", words(n)}; },
        .celsius_one = "sheshidu", .celsius_many = "sheshidu", .fahrenheit_one = "huashidu",
        .fahrenheit_many = "huashidu", .degree_one = "du", .degree_many = "du",
        .date = [](int month, int day) { return words(month) + " yue " + words(day) + " ri"; },
        .month_first = true, .date_before = {"截止日期是", "日期是", "定于"}, .date_after = {"前", "之前"},
        .first_day = 3, .last_day = 28, .first_month = 3, .fraction_before = {"从", "到"}, .slash_word = "xie gang", .hours = "xiaoshi", .thousands = ",", .point = "dian"};
    return speech;
}

// Two before a measure word, said "liang", the measure word written over one or two characters.
std::vector<WrittenPiece> two_counted(std::mt19937_64& random, const MatrixFrame&) {
    static const std::vector<std::string> MEASURES{"小时", "分钟", "公斤", "公里", "岁", "片", "粒", "袋", "支", "个"};
    // The measure word is a plain piece of its own, even for 公斤, which the measure row writes
    // inside the number's piece.
    return {number_piece("2", {"liang"}), plain_piece(pick(random, MEASURES))};
}

// A code of capitals and digits, a version with its "v", an area code and its number, and a
// number to dial after its word, among the characters around them.
std::vector<WrittenPiece> code_among_characters(std::mt19937_64& random, const MatrixFrame&) {
    switch (between(random, 0, 3)) {
    case 0: {
        // Letters stay as they are and only the digit is read. Between letters 2 is "er", so B2B
        // is "B er B".
        static const std::vector<std::pair<std::string, std::string>> CODES{
            {"MP3", "MP san"}, {"5G", "wu G"}, {"B2B", "B er B"}, {"4K", "si K"}, {"A4", "A si"}};
        const auto& [written, said] = pick(random, CODES);
        return {number_piece(written, {said})};
    }
    case 1: {
        // The small v is said as a capital: v3.4 is "V san dian si".
        const int a = between(random, 3, 20), b = between(random, 3, 9);
        return {{"v" + std::to_string(a) + "." + std::to_string(b), false, {"V " + words(a) + " dian " + words(b)}, {"dian"}}};
    }
    case 2: {
        // The bounds keep the number at eight digits. The area code is a string, so its leading
        // zero is said.
        const std::string number = std::to_string(between(random, 20'000'000, 89'999'999));
        return {number_piece("010-" + number, {digits_said("010"), digits_said(number)})};
    }
    default: {
        // One is "yao" in these codes, where digits_said would say "yi", so 12315 is listed as
        // "yao er san yao wu". A word about calling always stands before the number.
        static const std::vector<std::pair<std::string, std::string>> NUMBERS{
            {"110", "yao yao ling"}, {"120", "yao er ling"}, {"119", "yao yao jiu"}, {"12315", "yao er san yao wu"}};
        const auto& [written, said] = pick(random, NUMBERS);
        return {plain_piece(pick(random, std::vector<std::string>{"拨打", "急救电话", "报警电话"})), number_piece(written, {said})};
    }
    }
}

// Rates (WrittenRateRows.h).
RateSpeech rate_speech() {
    // 元 and ¥ are said "yuan", while 美元 and 欧元 are expected as their own characters. The two
    // spellings m² and m2 share one reading.
    return {.spaced = false,
            .counting = [](int64_t n) { return words(n); },
            .per = "mei",
            .quantities = {{"mg", "haoke", "haoke"}, {"kg", "gongjin", "gongjin"}, {"km", "gongli", "gongli"}},
            .money = {{"", "\u5143", "yuan"}, {"\u00A5", "", "yuan"}, {"", "\u7F8E\u5143", "\u7F8E\u5143", true}, {"", "\u6B27\u5143", "\u6B27\u5143", true}},
            .per_units = {{"kg", "gongjin", "gongjin"}, {"km", "gongli", "gongli"}, {"h", "xiaoshi", "xiaoshi"},
                          {"m\u00B2", "pingfang mi", "pingfang mi"}, {"m2", "pingfang mi", "pingfang mi"}, {"m\u00B3", "lifang mi", "lifang mi"}},
            .per_words = {"\u5929", "\u4EBA", "\u65A4", "\u6B21", "\u4E2A"}};
}

const WrittenMatrix& chinese_matrix() {
    // Built on the first call and shared afterwards. A row function in this file is exercised only
    // if it is listed here, and the extra rows get the same speller through lambdas that call
    // words.
    static const WrittenMatrix matrix({"zh", false, FILLERS, {"\u3002", "\uFF0C", "\uFF01", "\uFF1F"},
                                       {"从", "到", "在"},
                                       {"这", "那"},
                                       {{"公司"}},
                                       with_rows({{"cardinal", cardinal}, {"counted", counted}, {"ordinal", ordinal}, {"decimal", decimal},
                                        {"fraction", fraction}, {"percentage", percentage}, {"money", money}, {"measure", measure},
                                        {"date", date}, {"time", time_of_day}, {"telephone", telephone}, {"range", range},
                                        {"score", score}, {"version", version}, {"code", code},
                                        {"two counted", two_counted}, {"code among characters", code_among_characters}},
                                       with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.spaced = false, .words = [](int64_t n) { return words(n); }, .to = "bi", .before = {"\u6BD4\u4F8B\u4E3A", "\u6BD4\u4F8B\u5C3A", "\u6BD4\u5206\u662F"}, .after = {"\u7684\u6BD4\u4F8B"}, .thousands = ","})})),
                                       {{"dian", "\u70B9"}},
                                       // A telephone number's groups are said with a comma between them.
                                       ".:/%-"});
    return matrix;
}

// The expected numbers come from words and digits_said above and not from the library's own
// speller, so a mistake there cannot appear on both sides of the comparison.
TEST(ChineseWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    chinese_matrix().expect_sound_readings(136'000'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(ChineseWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // The engine starts from a constant, so a failing draw comes back on the next run of the same
    // build.
    std::mt19937_64 random(142700000);
    expect_neighbours_keep_their_reading("zh", sign_neighbours(random, 20, signs_speech()));
}

}  // namespace
}  // namespace veve::testing::chinese_matrix
