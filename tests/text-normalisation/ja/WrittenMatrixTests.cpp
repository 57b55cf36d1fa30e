// The matrix of Japanese written tokens (WrittenMatrix.h): every class Japanese writes, in every
// context, through both paths, with this test's own Japanese speller in romaji.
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

namespace veve::testing::japanese_matrix {
namespace {

// Indexed by the digit's own value, so the order must not change. Every regular reading below is
// built from these words; a change to how the library spells a number has to be repeated in this
// speller, or the matrix will disagree with it.
constexpr std::array<const char*, 10> DIGITS{"zero", "ichi", "ni", "san", "yon", "go", "roku", "nana", "hachi", "kyuu"};

// 1 to 9999: "sen", "sanzen", "hassen"; "hyaku", "sanbyaku", "roppyaku", "happyaku"; "juu".
std::string group(int64_t n) {
    // Only places that are not zero add a part, so nothing is said for an inner zero: 3806 gives
    // "sanzen", "happyaku" and "roku". For 0 the result is an empty string, which is why words()
    // deals with zero itself and skips empty groups.
    std::vector<std::string> parts;
    const int64_t thousands = n / 1000, hundreds = n / 100 % 10, tens = n / 10 % 10, units = n % 10;
    // The irregular thousands are picked out first and the rest take the digit word before "sen".
    // The digit indexes DIGITS unchecked, so n must stay between 0 and 9999.
    if (thousands) parts.push_back(thousands == 1 ? "sen" : thousands == 3 ? "sanzen" : thousands == 8 ? "hassen" : std::string(DIGITS[static_cast<size_t>(thousands)]) + " sen");
    if (hundreds)
        parts.push_back(hundreds == 1 ? "hyaku" : hundreds == 3 ? "sanbyaku" : hundreds == 6 ? "roppyaku" : hundreds == 8 ? "happyaku" : std::string(DIGITS[static_cast<size_t>(hundreds)]) + " hyaku");
    if (tens) parts.push_back(tens == 1 ? "juu" : std::string(DIGITS[static_cast<size_t>(tens)]) + " juu");
    if (units) parts.push_back(DIGITS[static_cast<size_t>(units)]);
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : " ") + part;
    return out;
}

// Splits the value into blocks of four digits, the way Japanese counts. 49760 is 4 man and 9760:
// "yon man kyuu sen nana hyaku roku juu". n must not be negative and must stay below 10^12, since
// the count of "oku" goes to group(), which takes at most 9999.
std::string words(int64_t n) {
    if (n == 0) return "zero";
    std::string out;
    const int64_t oku = n / 100'000'000, man = n / 10'000 % 10'000, rest = n % 10'000;
    if (oku) out = group(oku) + " oku";
    // A count of one is said here, so 10000 is "ichi man", whereas group() gives 1000 as bare
    // "sen".
    if (man) out += (out.empty() ? "" : " ") + group(man) + " man";
    if (rest) out += (out.empty() ? "" : " ") + group(rest);
    return out;
}

// For numbers read as a string of digits, such as telephone groups and decimal fractions. Each
// character must be '0' to '9', because c - '0' indexes DIGITS without a check.
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) out += (out.empty() ? "" : " ") + std::string(DIGITS[static_cast<size_t>(c - '0')]);
    return out;
}

const std::vector<std::string> FILLERS{"参加者は", "です", "でした", "会議は", "電車は", "値段は", "くらい", "まで", "から",
                                       "そして", "今日は", "合計で", "約", "彼は", "東京", "大阪の", "が", "を", "と", "の"};

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // The rows draw from the generator they are handed, so adding, removing or reordering a draw
    // changes the values that later draws from that generator receive.
    const int64_t value = draw_number(random, 999'999'999);
    // Commas are considered only from 1000 up, where there is something to group. Both spellings
    // of 1234, "1,234" and "1234", expect the same words.
    const std::string written = value >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    return framed(frame, {number_piece(written, {words(value)})});
}

// A number and its counter, with the counter's sound changes, and the months and days.
std::vector<WrittenPiece> counted(std::mt19937_64& random, const MatrixFrame&) {
    struct Count {
        int value;
        const char* written;
        const char* said;
    };
    // Number and counter are stored as fixed pairs because the reading belongs to the two
    // together: words() with a counter added would give "ichi" and "ni" where 1人 and 2人 are
    // "hitori" and "futari". Regular pairs such as 15人 and 5分 stand beside the irregular ones, so
    // a rule that changes too much fails as well.
    static const std::vector<Count> COUNTS{{1, "人", "hitori"},      {2, "人", "futari"},       {4, "人", "yo nin"},
                                           {15, "人", "juu go nin"}, {1, "個", "ikko"},         {6, "個", "rokko"},
                                           {10, "個", "jukko"},      {3, "本", "san bon"},      {8, "本", "happon"},
                                           {1, "回", "ikkai"},       {20, "歳", "ni juu sai"}, {1, "冊", "issatsu"},
                                           {4, "月", "shi gatsu"},   {7, "月", "shichi gatsu"}, {9, "月", "ku gatsu"},
                                           {12, "月", "juu ni gatsu"}, {1, "日", "tsuitachi"},  {20, "日", "hatsuka"},
                                           {5, "分", "go fun"},      {6, "分", "roppun"},       {3, "時間", "san jikan"},
                                           {4, "時間", "yo jikan"}};
    const Count& count = pick(random, COUNTS);
    // The counter is inside the number piece, since its reading merges with the number's; 一
    // written as "1" in "1個" has no separate word in "ikko".
    return {number_piece(std::to_string(count.value) + count.written, {count.said})};
}

std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 2, 99);
    // 位 is a piece of its own because it stays as written after the ordinal: 第7位 expects "dai
    // nana" followed by 位.
    if (between(random, 0, 1)) return {number_piece("第" + std::to_string(n), {"dai " + words(n)}), plain_piece("位")};
    // Here the counter is part of the number piece, since 1回 contracts to "ikkai" and cannot be
    // said in two halves.
    return {number_piece("第1回", {"dai ikkai"})};
}

std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999);
    // The fraction stays a string so that its zeros survive; as an integer "05" would become 5.
    // 12.05 expects "juu ni", "ten" and "zero go".
    const std::string fraction = random_digits(random, 3);
    return framed(frame, {number_piece(std::to_string(whole) + "." + fraction, {words(whole), "ten", digits_said(fraction)})});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    // Before the particle of what it counts: beside "から" or "まで" a day and a month with a slash
    // is a date ("4/7から").
    const int n = between(random, 1, 9), d = between(random, 2, 12);
    // The denominator is said first: 3/4 expects "yon bun no san". The escaped character is the
    // particle の.
    return framed(frame, {number_piece(std::to_string(n) + "/" + std::to_string(d), {words(d) + " bun no " + words(n)}),
                          plain_piece("\u306E")});
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    // Adding 2 to a draw of zero or more keeps 0 and 1 out of the row; money() and measure() shift
    // their draws in the same way.
    const int64_t value = draw_number(random, 999) + 2;
    return framed(frame, {number_piece(std::to_string(value) + "%", {words(value), "paasento"})});
}

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t amount = draw_number(random, 9'999'999) + 2;
    // The sign stands before the number but is said after it, so "¥49,760" and "49760円" both
    // expect the number's words and then "en". Commas are written only in the form with the sign.
    if (between(random, 0, 1)) return framed(frame, {number_piece("\u00A5" + grouped_digits(static_cast<uint64_t>(amount), ","), {words(amount), "en"})});
    return framed(frame, {number_piece(std::to_string(amount) + "円", {words(amount), "en"})});
}

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 9999) + 2;
    // The units are written against the number with no space. That works for "km" and "kg"; the
    // measure parser declines a closed-up unit of one letter such as "5m".
    if (between(random, 0, 1)) return framed(frame, {number_piece(std::to_string(value) + "km", {words(value), "kiromeetoru"})});
    return framed(frame, {number_piece(std::to_string(value) + "kg", {words(value), "kiroguramu"})});
}

std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // Days 11 to 19 follow the pattern of number and "nichi" except for the 14th. Widening the
    // range brings in days with names of their own, such as "tsuitachi" for the 1st and "hatsuka"
    // for the 20th, which the line for the day does not know.
    const int month = between(random, 1, 12), day = between(random, 11, 19), year = between(random, 1901, 2099);
    // April, July and September take "shi", "shichi" and "ku", not the "yon", "nana" and "kyuu"
    // that words() would give.
    const std::string m = month == 4 ? "shi gatsu" : month == 7 ? "shichi gatsu" : month == 9 ? "ku gatsu" : words(month) + " gatsu";
    const std::string d = day == 14 ? "juu yokka" : words(day) + " nichi";
    if (between(random, 0, 1)) return {number_piece(std::to_string(month) + "月" + std::to_string(day) + "日", {m, d})};
    // With a year, one more expected part comes first: 2024年3月15日 expects "ni sen ni juu yon nen",
    // "san gatsu" and "juu go nichi".
    return {number_piece(std::to_string(year) + "年" + std::to_string(month) + "月" + std::to_string(day) + "日", {words(year) + " nen", m, d})};
}

// Four, seven and nine o'clock are "yo ji", "shichi ji", "ku ji".
std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // From 10 to 23 each hour has a tens word, either "juu" or "ni juu", so single-digit hours
    // need no case below.
    const int hour = between(random, 10, 23);
    const int last = hour % 10;
    // The hour is put together here and not by words(), because its last digit changes before
    // "ji": 14 is "juu yo" and 19 is "juu ku". On 10 and 20 both the space and the last word are
    // left out.
    const std::string said = (hour >= 20 ? "ni juu" : "juu") + std::string(last == 0 ? "" : " ") +
                             (last == 4 ? "yo" : last == 7 ? "shichi" : last == 9 ? "ku" : last == 0 ? "" : DIGITS[static_cast<size_t>(last)]);
    // Full hours say nothing for the minutes: "14:00" expects only "juu yo" and "ji".
    return framed(frame, {{std::to_string(hour) + ":00", false, {said, "ji"}, {"ji"}}});
}

std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    // Starting at 1000 gives both groups exactly four digits without padding, so the written shape
    // is always 090-dddd-dddd.
    const std::string b = std::to_string(between(random, 1000, 9999)), c = std::to_string(between(random, 1000, 9999));
    return {number_piece("090-" + b + "-" + c, {digits_said("090"), digits_said(b), digits_said(c)})};
}

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // The upper end is the lower plus at least one, so a range always rises and never has equal
    // ends.
    const int low = between(random, 2, 20), high = low + between(random, 1, 20);
    // A hyphen, an en dash and a wave dash all have to read as "kara".
    const std::string dash = pick(random, std::vector<std::string>{"-", "\u2013", "\u301C"});
    // A money range says its sign once, after the last number.
    if (between(random, 0, 2) == 0) return {number_piece("\u00A5" + std::to_string(low) + dash + std::to_string(high), {words(low) + " kara " + words(high), "en"}), plain_piece("くらい")};
    // "3-7" expects "san kara nana". Unlike in score(), no word for a score stands before it.
    return {number_piece(std::to_string(low) + dash + std::to_string(high), {words(low) + " kara " + words(high)}), plain_piece("くらい")};
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    // A score has the same written shape as a range with a hyphen; スコアは before it is what calls
    // for "tai" in place of "kara". The sides are drawn apart, so the first may be the larger, or
    // both may be equal or zero.
    return {plain_piece("スコアは"), number_piece(std::to_string(a) + "-" + std::to_string(b), {words(a) + " tai " + words(b)})};
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    const int a = between(random, 1, 20), b = between(random, 0, 20), c = between(random, 1, 30);
    // Each part is read as a whole number with "ten" at both dots: 2.10.3 expects "ni ten juu ten
    // san", whereas a decimal would say the digits after its point one by one.
    return {plain_piece("バージョン"),
            number_piece(std::to_string(a) + "." + std::to_string(b) + "." + std::to_string(c), {words(a) + " ten " + words(b) + " ten " + words(c)})};
}

// A fixed case that draws nothing from the generator. The sign is said as "bangou" before the
// number, which is read as a value and not digit by digit.
std::vector<WrittenPiece> code(std::mt19937_64&, const MatrixFrame&) { return {number_piece("#314", {"bangou sanbyaku juu yon"})}; }

// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // Built on the first call and shared by reference from then on, so the sign rows of the matrix
    // and the neighbour test at the end work from the same words.
    static const SignSpeech speech{
        .spaced = false, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n); }, .digits = digits_said, .dot = "dotto",
        .at_in_address = "atto", .slash = "surasshu", .www = "w w w", .at = "atto", .equals = "ikooru",
        .plus = "tasu", .minus = "hiku", .positive = "purasu", .negative = "mainasu", .times = "kakeru",
        .by = "kakeru", .hashtag = "hasshutagu", .section = "sekushon",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n), "paasento"}; },
        .celsius_one = "do", .celsius_many = "do", .fahrenheit_one = "do", .fahrenheit_many = "do",
        .degree_one = "do", .degree_many = "do",
        .date = [](int month, int day) {
            // Repeats the irregular months and the 14th from date(), so the two must be kept in
            // step. The bounds first_day and last_day below limit the days to 11 to 19, the
            // stretch this rule covers.
            const std::string m = month == 4 ? "shi gatsu" : month == 7 ? "shichi gatsu" : month == 9 ? "ku gatsu" : words(month) + " gatsu";
            return m + " " + (day == 14 ? std::string("juu yokka") : words(day) + " nichi");
        },
        .month_first = true, .date_before = {"締め切りは", "期限は", "日付は"}, .date_after = {"（月）", "(金)"},
        .first_day = 11, .last_day = 19, .slash_word = "surasshu", .hours = "jikan", .thousands = ",", .point = "ten", .dashed_telephones = true};
    return speech;
}

// One day before a count: "ichinichi", never the first of a month ("1日2回", "1日8時間", "1日中").
std::vector<WrittenPiece> per_day(std::mt19937_64& random, const MatrixFrame&) {
    // In all three shapes 1日 is a length of time, "ichinichi". Read as a date it would be
    // "tsuitachi", as the counted rows expect when it stands alone.
    switch (between(random, 0, 2)) {
    case 0: {
        // The counts listed join 回 without a sound change, so words() can be used. 1 is left out
        // because 1回 is "ikkai".
        const int times = pick(random, std::vector<int>{2, 3, 4, 5});
        return {number_piece("1日" + std::to_string(times) + "回", {"ichinichi", words(times) + " kai"})};
    }
    case 1: {
        // 4 is missing from the list because 4時間 is "yo jikan", which words() would give as "yon
        // jikan"; that pair is covered by the counted rows.
        const int hours = pick(random, std::vector<int>{2, 3, 5, 6, 8});
        return {number_piece("1日" + std::to_string(hours) + "時間", {"ichinichi", words(hours) + " jikan"})};
    }
    // 中 is kept apart as plain text because it stays as written after the spoken day.
    default: return {number_piece("1日", {"ichinichi"}), plain_piece("中")};
    }
}

// A code of capitals and digits and a version with its "v", among the characters around them.
std::vector<WrittenPiece> code_among_characters(std::mt19937_64& random, const MatrixFrame&) {
    if (between(random, 0, 1) == 0) {
        // Letters keep their written form and only the digits become words, set off by spaces:
        // "B2B" expects "B ni B".
        static const std::vector<std::pair<std::string, std::string>> CODES{
            {"MP3", "MP san"}, {"5G", "go G"}, {"B2B", "B ni B"}, {"4K", "yon K"}, {"A4", "A yon"}};
        const auto& [written, said] = pick(random, CODES);
        return {number_piece(written, {said})};
    }
    const int a = between(random, 1, 20), b = between(random, 1, 9);
    // The small "v" is expected back as a capital: v3.4 gives "V san ten yon".
    return {number_piece("v" + std::to_string(a) + "." + std::to_string(b), {"V " + words(a) + " ten " + words(b)})};
}

// Rates (WrittenRateRows.h).
RateSpeech rate_speech() {
    // The escapes are 円, ¥, ユーロ and ドル among the money entries, and 日, 人, 個, 回 and 月 among the
    // words after "per". ユーロ and ドル are expected back in katakana, while 円 and ¥ become "en". "m²"
    // and "m2" are two spellings with one reading.
    return {.spaced = false,
            .counting = [](int64_t n) { return words(n); },
            .per = "mai",
            .quantities = {{"mg", "miriguramu", "miriguramu"}, {"kg", "kiroguramu", "kiroguramu"}, {"km", "kiromeetoru", "kiromeetoru"}},
            .money = {{"", "\u5186", "en"}, {"\u00A5", "", "en"}, {"", "\u30E6\u30FC\u30ED", "\u30E6\u30FC\u30ED", true}, {"", "\u30C9\u30EB", "\u30C9\u30EB", true}},
            .per_units = {{"kg", "kiroguramu", "kiroguramu"}, {"km", "kiromeetoru", "kiromeetoru"}, {"ml", "miririttoru", "miririttoru"},
                          {"m\u00B2", "heihou meetoru", "heihou meetoru"}, {"m2", "heihou meetoru", "heihou meetoru"}, {"m\u00B3", "rippou meetoru", "rippou meetoru"}},
            .per_words = {"\u65E5", "\u4EBA", "\u500B", "\u56DE", "\u6708"}};
}

const WrittenMatrix& japanese_matrix() {
    // Built once, on the first call. A row runs only if it is listed here, so a new generator
    // function needs its name and function added to this table. The inner with_rows joins the sign
    // rows to the rate, round-the-clock, hyphened-name and ratio rows, and the outer one adds them
    // all to the classes written in this file.
    static const WrittenMatrix matrix({"ja", false, FILLERS, {"\u3002", "\u3001", "\uFF01", "\uFF1F"},
                                       {"から", "まで", "で"},
                                       {"約", "合計"},
                                       {{"参加者"}},
                                       with_rows({{"cardinal", cardinal}, {"counted", counted}, {"ordinal", ordinal}, {"decimal", decimal},
                                        {"fraction", fraction}, {"percentage", percentage}, {"money", money}, {"measure", measure},
                                        {"date", date}, {"time", time_of_day}, {"telephone", telephone}, {"range", range},
                                        {"score", score}, {"version", version}, {"code", code},
                                        {"per day", per_day}, {"code among characters", code_among_characters}},
                                       with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.spaced = false, .words = [](int64_t n) { return words(n); }, .to = "tai", .before = {"\u6BD4\u7387\u306F", "\u7E2E\u5C3A", "\u30A2\u30B9\u30DA\u30AF\u30C8\u6BD4\u306F"}, .after = {"\u306E\u5272\u5408", "\u306E\u6BD4\u7387"}, .thousands = ","})})),
                                       {{"ji", "\u6642"}},
                                       // A telephone number's groups are said with a comma between them.
                                       ".:/%-"});
    return matrix;
}

TEST(JapaneseWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    japanese_matrix().expect_sound_readings(135'900'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(JapaneseWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // The fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(142600000);
    expect_neighbours_keep_their_reading("ja", sign_neighbours(random, 20, signs_speech()));
}

}  // namespace
}  // namespace veve::testing::japanese_matrix
