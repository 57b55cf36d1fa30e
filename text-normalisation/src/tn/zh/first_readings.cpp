#include "tn/zh/first_readings.h"

#include "tn/first_readings.h"
#include "tn/rate_reading.h"
#include "tn/sign_readings.h"
#include "tn/zh/cardinal.h"
#include "tn/zh/electronic.h"
#include "tn/zh/fraction.h"
#include "tn/zh/measure.h"
#include "tn/zh/money.h"
#include "tn/zh/time.h"
#include "tn/zh/mod.h"

namespace veve::tn::zh::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {"比分", "以", "比赛", "战胜", "击败", "打败", "赢了", "输了",
                                             "踢成", "战成", "打成", "结果"};
constexpr std::string_view SCORE_AFTER[] = {"获胜", "胜", "取胜", "战胜", "击败", "赢", "输", "落败", "告负",
                                            "战平", "打平", "的比分"};
constexpr std::string_view VERSION_BEFORE[] = {"版本", "版本号", "版本为", "版本是"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "~", "\uFF5E"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "deng yu", .plus = "jia",
                          .minus = "jian", .positive = "zheng", .negative = "fu", .times = "cheng",
                          .by = "cheng", .divided = "chu yi", .hashtag = "jing hao", .section = "jie",
                          .sections = "jie", .measure = measure::parse};

// The words a rate may be per, after a slash ("300円/kg", "200mg/日").
constexpr std::string_view RATE_WORDS[] = {"天", "日", "月", "年", "周", "人", "次", "个", "件", "只", "本", "张", "杯", "瓶", "箱", "袋", "小时", "斤", "公斤", "公里", "米", "台", "份", "晚", "位", "盒", "支", "片", "粒", "间"};
constexpr rate_reading::Language RATES{"mei", measure::parse, money::parse, measure::unit_name, RATE_WORDS, true};

}  // namespace

const Language CHINESE{.signs = &SIGNS,
                       .rates = &RATES,
                       .scores = {SCORE_BEFORE, SCORE_AFTER, {}, "bi", cardinal::parse, true},
                       .versions = {VERSION_BEFORE, "ban ben", "dian", cardinal::parse, spell_digits, true},
                       .ranges = {DASHES, "dao", {}, true, nullptr, money::parse, cardinal::parse},
                       .fraction = fraction::parse,
                       .number_word = "hao",
                       .code_cardinal = cardinal::parse,
                       .code_digits = spell_digits,
                       .code_classes = CODE_CLASSES,
                       .unspaced = true};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, CHINESE); }

}  // namespace veve::tn::zh::first_readings
