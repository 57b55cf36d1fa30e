#include "tn/ja/first_readings.h"

#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/height_reading.h"
#include "tn/sign_readings.h"
#include "text.h"
#include "tn/ja/date.h"
#include "tn/slash_readings.h"
#include "tn/ja/cardinal.h"
#include "tn/ja/electronic.h"
#include "tn/ja/fraction.h"
#include "tn/ja/decimal.h"
#include "tn/ja/measure.h"
#include "tn/ja/telephone.h"
#include "tn/ja/money.h"
#include "tn/currency_reading.h"
#include "tn/ja/time.h"
#include "tn/ja/mod.h"

namespace veve::tn::ja::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {"スコアは", "スコア", "結果は", "試合は", "得点は"};
// The words of a ratio right before its numbers ("比率は3:1") and right after them ("3:1の割合").
constexpr std::string_view RATIO_BEFORE[] = {"比率は", "比率", "比は", "比が", "割合は", "割合", "縮尺は", "縮尺", "アスペクト比は",
                                             "アスペクト比", "比率が", "オッズは"};
constexpr std::string_view RATIO_AFTER[] = {"の比率", "の割合", "の比", "で混ぜ", "に薄め", "の縮尺", "の比で"};
constexpr std::string_view SCORE_AFTER[] = {"で勝", "で負", "で敗", "で引き分", "の勝", "の引き分", "で快勝",
                                            "で逆転", "で完勝", "で惜敗", "勝利"};
constexpr std::string_view VERSION_BEFORE[] = {"バージョン", "バージョンは", "ver", "ver."};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "\u301C", "\uFF5E", "~"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
std::optional<std::string> height_inches(std::string_view number) { return measure::parse(text::concat({number, " in"})); }
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches, .unspaced = true};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "atto", .equals = "ikooru", .plus = "tasu",
                          .minus = "hiku", .positive = "purasu", .negative = "mainasu", .times = "kakeru",
                          .by = "kakeru", .divided = "waru", .power = "no", .power_after = "jou", .hashtag = "hasshutagu", .section = "sekushon",
                          .sections = "sekushon", .measure = measure::parse, .glued_hours = true, .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// A month and a day with a slash ("2/10"), read as the date class reads 2月10日.
std::optional<std::string> slashed_month_and_day(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return date::parse_japanese_date(text::concat({text.substr(0, slash), "\u6708", text.substr(slash + 1), "\u65E5"}));
}

// The words a month and a day with a slash stand after or before as a date ("締め切りは2/10",
// "2/10まで", "2/10（月）").
constexpr std::string_view DATE_BEFORE[] = {"締め切りは", "締切は", "〆切は", "期限は", "日付は", "予定日は", "開催日は", "日程は",
                                            "発売日は", "締め切り", "締切", "期限", "日付", "開催日", "発売日"};
constexpr std::string_view DATE_AFTER_UNLESS_FRACTION[] = {"から", "まで"};
constexpr std::string_view DATE_AFTER[] = {"(月)", "(火)", "(水)", "(木)", "(金)", "(土)", "(日)",
                                           "（月）", "（火）", "（水）", "（木）", "（金）", "（土）", "（日）"};
constexpr std::string_view DATE_JOINING[] = {"\u301C", "\uFF5E", "~", "-", "\u304B\u3089"};
constexpr SlashWords SLASHES{.date = slashed_month_and_day, .before = DATE_BEFORE, .after = DATE_AFTER,
                             .after_unless_fraction = DATE_AFTER_UNLESS_FRACTION, .joining = DATE_JOINING, .slash = "surasshu", .cardinal = cardinal::parse};

// The words a rate may be per, after a slash ("300円/kg", "200mg/日").
constexpr std::string_view RATE_WORDS[] = {"日", "月", "年", "週", "人", "回", "個", "本", "枚", "杯", "時間", "件", "台", "箱", "袋", "泊", "食", "名", "部屋"};
// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"ユーロ", "ドル", "ポンド", "ウォン", "元", "ルピー", "フラン", "セント", "yuan", "euro", "euros", "dollar", "dollars", "eur", "usd", "yen"};
constexpr std::string_view RATE_TIMES[] = {"日", "週", "週間", "月", "ヶ月", "か月", "カ月", "年", "時間", "分", "秒", "晩"};
// A number before a word of money glued to it ("3yuan/kg", "3.5yuan/kg").
std::optional<std::string> japanese_rate_number(std::string_view digits) {
    return digits.find('.') == std::string_view::npos ? cardinal::parse(digits) : decimal::parse(digits);
}
constexpr rate_reading::Language RATES{.per = "mai", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .counted = RATE_WORDS, .unspaced = true, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES, .number = japanese_rate_number};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
constexpr number_shapes::Language NUMBERS{decimal::parse, '.', measure::parse, money::parse, spell_digits, true, telephone::parse, true, cardinal::parse};

}  // namespace

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked};

const Language JAPANESE{.signs = &SIGNS, .heights = &HEIGHTS,
                        .glued_units = &GLUED,
                        .slashes = &SLASHES,
                        .rates = &RATES,
                        .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .to = "tai", .cardinal = cardinal::parse,
                                   .unspaced = true, .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER},
                        .versions = {VERSION_BEFORE, "V", "ten", cardinal::parse, spell_digits, true},
                        .ranges = {DASHES, "kara", {}, true, nullptr, money::parse, cardinal::parse},
                        .fraction = fraction::parse,
                        .number_word = "bangou",
                        .code_cardinal = cardinal::parse,
                        .code_digits = spell_digits,
                        .code_classes = CODE_CLASSES,
                        .round_the_clock = cardinal::parse,
                        .unspaced = true,
                        .numbers = &NUMBERS,
                       .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, JAPANESE); }

}  // namespace veve::tn::ja::first_readings
