#include "tn/ja/first_readings.h"

#include "tn/first_readings.h"
#include "tn/rate_reading.h"
#include "tn/sign_readings.h"
#include "tn/ja/cardinal.h"
#include "tn/ja/electronic.h"
#include "tn/ja/fraction.h"
#include "tn/ja/measure.h"
#include "tn/ja/money.h"
#include "tn/ja/time.h"
#include "tn/ja/mod.h"

namespace veve::tn::ja::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {"スコアは", "スコア", "結果は", "試合は", "得点は"};
constexpr std::string_view SCORE_AFTER[] = {"で勝", "で負", "で敗", "で引き分", "の勝", "の引き分", "で快勝",
                                            "で逆転", "で完勝", "で惜敗", "勝利"};
constexpr std::string_view VERSION_BEFORE[] = {"バージョン", "バージョンは", "ver", "ver."};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "\u301C", "\uFF5E", "~"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "atto", .equals = "ikooru", .plus = "tasu",
                          .minus = "hiku", .positive = "purasu", .negative = "mainasu", .times = "kakeru",
                          .by = "kakeru", .divided = "waru", .hashtag = "hasshutagu", .section = "sekushon",
                          .sections = "sekushon", .measure = measure::parse};

// The words a rate may be per, after a slash ("300円/kg", "200mg/日").
constexpr std::string_view RATE_WORDS[] = {"日", "月", "年", "週", "人", "回", "個", "本", "枚", "杯", "時間", "件", "台", "箱", "袋", "泊", "食", "名", "部屋"};
constexpr rate_reading::Language RATES{"mai", measure::parse, money::parse, measure::unit_name, RATE_WORDS, true};

}  // namespace

const Language JAPANESE{.signs = &SIGNS,
                       .rates = &RATES,
                        .scores = {SCORE_BEFORE, SCORE_AFTER, {}, "tai", cardinal::parse, true},
                        .versions = {VERSION_BEFORE, "baajon", "ten", cardinal::parse, spell_digits, true},
                        .ranges = {DASHES, "kara", {}, true, nullptr, money::parse, cardinal::parse},
                        .fraction = fraction::parse,
                        .number_word = "bangou",
                        .code_cardinal = cardinal::parse,
                        .code_digits = spell_digits,
                        .code_classes = CODE_CLASSES,
                        .unspaced = true};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, JAPANESE); }

}  // namespace veve::tn::ja::first_readings
