#include "tn/zh/first_readings.h"

#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/height_reading.h"
#include "tn/sign_readings.h"
#include "text.h"
#include "tn/zh/date.h"
#include "tn/slash_readings.h"
#include "tn/zh/cardinal.h"
#include "tn/zh/electronic.h"
#include "tn/zh/fraction.h"
#include "tn/zh/decimal.h"
#include "tn/zh/measure.h"
#include "tn/zh/telephone.h"
#include "tn/zh/money.h"
#include "tn/currency_reading.h"
#include "tn/zh/time.h"
#include "tn/zh/mod.h"

namespace veve::tn::zh::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {"比分", "以", "比赛", "战胜", "击败", "打败", "赢了", "输了",
                                             "踢成", "战成", "打成", "结果", "比分是", "比分为", "比分為", "结果是", "以总比分"};
// The words of a ratio right before its numbers ("比例为3:1", "比例尺1:50000") and right after
// them ("3:1的比例").
constexpr std::string_view RATIO_BEFORE[] = {"比例", "比例是", "比例为", "比例為", "比率", "比率是", "比率为", "比例尺", "比例尺为",
                                             "比例尺是", "比值", "比值为", "比值是"};
constexpr std::string_view RATIO_AFTER[] = {"的比例", "比例", "的比率", "的比例尺"};
constexpr std::string_view SCORE_AFTER[] = {"获胜", "胜", "取胜", "战胜", "击败", "赢", "输", "落败", "告负",
                                            "战平", "打平", "的比分"};
constexpr std::string_view VERSION_BEFORE[] = {"版本", "版本号", "版本为", "版本是"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "~", "\uFF5E"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
std::optional<std::string> height_inches(std::string_view number) { return measure::parse(text::concat({number, " in"})); }
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches, .unspaced = true};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "deng yu", .plus = "jia",
                          .minus = "jian", .positive = "zheng", .negative = "fu", .times = "cheng",
                          .by = "cheng", .divided = "chu yi", .power = "de", .power_after = "ci fang", .hashtag = "jing hao", .section = "jie",
                          .sections = "jie", .measure = measure::parse, .glued_hours = true, .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// A month and a day with a slash ("5/23"), read as the date class reads 5月23日.
std::optional<std::string> slashed_month_and_day(std::string_view text) {
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return date::parse(text::concat({text.substr(0, slash), "\u6708", text.substr(slash + 1), "\u65E5"}));
}

// The words a month and a day with a slash stand after or before as a date ("截止日期是5/23",
// "5/23前"); after those that a fraction may follow too ("到3/4"), a common fraction stays one.
constexpr std::string_view DATE_BEFORE[] = {"日期是", "日期为", "截止日期是", "截止日期为", "截止日期", "截止到", "截至",
                                            "截止", "定于", "日期"};
constexpr std::string_view DATE_BEFORE_UNLESS_FRACTION[] = {"从", "到", "至", "于"};
constexpr std::string_view DATE_AFTER[] = {"前", "之前", "以前", "截止", "开始", "(周", "（周", "(星期", "（星期"};
constexpr std::string_view DATE_AFTER_UNLESS_FRACTION[] = {"起", "到", "至"};
constexpr std::string_view DATE_JOINING[] = {"到", "至", "~", "\uFF5E", "-"};
constexpr SlashWords SLASHES{.date = slashed_month_and_day, .before = DATE_BEFORE, .after = DATE_AFTER,
                             .before_unless_fraction = DATE_BEFORE_UNLESS_FRACTION,
                             .after_unless_fraction = DATE_AFTER_UNLESS_FRACTION, .joining = DATE_JOINING,
                             .slash = "xie gang",
                             .cardinal = cardinal::parse};

// The words a rate may be per, after a slash ("300円/kg", "200mg/日").
constexpr std::string_view RATE_WORDS[] = {"天", "日", "月", "年", "周", "人", "次", "个", "件", "只", "本", "张", "杯", "瓶", "箱", "袋", "小时", "斤", "公斤", "公里", "米", "台", "份", "晚", "位", "盒", "支", "片", "粒", "间"};
// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"美元", "欧元", "英镑", "日元", "块", "元", "卢布", "韩元", "港币", "卢比", "yuan", "euro", "euros", "dollar", "dollars", "eur", "usd", "yen"};
constexpr std::string_view RATE_TIMES[] = {"天", "日", "周", "星期", "礼拜", "月", "个月", "年", "小时", "分钟", "秒", "晚"};
// A number before a word of money glued to it ("3yuan/kg", "3.5yuan/kg").
std::optional<std::string> chinese_rate_number(std::string_view digits) {
    return digits.find('.') == std::string_view::npos ? cardinal::parse(digits) : decimal::parse(digits);
}
constexpr rate_reading::Language RATES{.per = "mei", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .counted = RATE_WORDS, .unspaced = true, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES, .number = chinese_rate_number};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
constexpr number_shapes::Language NUMBERS{decimal::parse, '.', measure::parse, money::parse, spell_digits, true, telephone::parse, true, cardinal::parse};

}  // namespace

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked};

const Language CHINESE{.signs = &SIGNS, .heights = &HEIGHTS,
                       .glued_units = &GLUED,
                       .slashes = &SLASHES,
                       .rates = &RATES,
                       .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .to = "bi", .cardinal = cardinal::parse,
                                  .unspaced = true, .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER},
                       .versions = {VERSION_BEFORE, "V", "dian", cardinal::parse, spell_digits, true},
                       .ranges = {DASHES, "dao", {}, true, nullptr, money::parse, cardinal::parse},
                       .fraction = fraction::parse,
                       .number_word = "hao",
                       .code_cardinal = cardinal::parse,
                       .code_digits = spell_digits,
                       .code_classes = CODE_CLASSES,
                       .round_the_clock = cardinal::parse,
                       .unspaced = true,
                       .numbers = &NUMBERS,
                       .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, CHINESE); }

}  // namespace veve::tn::zh::first_readings
