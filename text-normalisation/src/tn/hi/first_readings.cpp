#include "tn/hi/first_readings.h"

#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/height_reading.h"
#include "text.h"
#include "tn/sign_readings.h"
#include "tn/slash_readings.h"
#include "tn/hi/cardinal.h"
#include "tn/hi/electronic.h"
#include "tn/hi/fraction.h"
#include "tn/hi/date.h"
#include "tn/hi/decimal.h"
#include "tn/hi/measure.h"
#include "tn/hi/telephone.h"
#include "tn/hi/money.h"
#include "tn/currency_reading.h"
#include "tn/hi/time.h"
#include "tn/hi/mod.h"

namespace veve::tn::hi::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {"स्कोर", "स्कोरलाइन", "नतीजा", "परिणाम", "मुकाबला", "मैच"};
// The words of a ratio before its numbers ("अनुपात 3:1") and after them ("3:1 का अनुपात").
constexpr std::string_view RATIO_BEFORE[] = {"\u0905\u0928\u0941\u092A\u093E\u0924", "\u0905\u0928\u0941\u092A\u093E\u0924\u094B\u0902",
                                             "\u092A\u0948\u092E\u093E\u0928\u093E", "\u0930\u0947\u0936\u093F\u092F\u094B"};
constexpr std::string_view RATIO_AFTER[] = {"\u0905\u0928\u0941\u092A\u093E\u0924"};
constexpr std::string_view SCORE_AFTER[] = {"जीता", "जीती", "जीते", "हारा", "हारी", "हारे", "हराया", "हराकर",
                                            "जीत", "हार", "बराबरी", "ड्रॉ"};
constexpr std::string_view VERSION_BEFORE[] = {"वर्जन", "वर्ज़न", "संस्करण", "version"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-"};
constexpr std::string_view MARKS[] = {"\u0964", "\u0965"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
std::optional<std::string> height_inches(std::string_view number) { return measure::parse(text::concat({number, " in"})); }
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "barabar", .plus = "plus",
                          .minus = "minus", .positive = "plus", .negative = "rhin", .times = "guna",
                          .by = "guna", .divided = "bhaag", .power = "ki ghaat", .hashtag = "hashtag", .section = "dhara",
                          .sections = "dhara", .measure = measure::parse, .glued_hours = true, .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// The words a day and a month with a slash stand after or before as a date ("7/7 को").
constexpr std::string_view DATE_BEFORE[] = {"\u0924\u093E\u0930\u0940\u0916", "\u0926\u093F\u0928\u093E\u0902\u0915",
                                            "\u0924\u093F\u0925\u093F"};
constexpr std::string_view DATE_AFTER[] = {"\u0915\u094B", "\u0938\u0947", "\u0924\u0915"};
constexpr SlashWords SLASHES{.date = date::parse_day_and_month, .before = DATE_BEFORE, .after = DATE_AFTER,
                             .slash = "slash", .cardinal = cardinal::parse};

// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"रुपये", "रुपया", "रुपए", "डॉलर", "यूरो", "पाउंड", "पैसे", "euro", "euros", "dollar", "dollars", "eur", "usd", "gbp", "chf", "jpy", "cny", "inr", "cad", "aud"};
constexpr std::string_view RATE_TIMES[] = {"सेकंड", "मिनट", "घंटा", "घंटे", "दिन", "रात", "सप्ताह", "हफ्ता", "हफ़्ता", "महीना", "माह", "साल", "वर्ष", "min", "h"};
constexpr rate_reading::Language RATES{.per = "prati", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
// The words beside a number with a comma that make it a list of numbers ("1,5 और 7", "पृष्ठ 3,17").
constexpr std::string_view LIST_JOINS[] = {"\u0914\u0930", "\u092F\u093E", "\u0924\u0925\u093E", "and", "or"};
constexpr std::string_view LIST_HEADS[] = {"\u092A\u0943\u0937\u094D\u0920", "pages", "page"};
constexpr number_shapes::Language NUMBERS{decimal::parse, '.', measure::parse, money::parse, spell_digits, false, telephone::parse, true, cardinal::parse, true, LIST_JOINS, LIST_HEADS};

}  // namespace

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked};

const Language HINDI{.signs = &SIGNS, .heights = &HEIGHTS,
                     .glued_units = &GLUED,
                     .slashes = &SLASHES,
                     .rates = &RATES,
                     .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .cardinal = cardinal::parse,
                                .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER},
                     .versions = {VERSION_BEFORE, "version", "point", cardinal::parse, spell_digits},
                     .year_first_date = date::parse_year_first,
                     .ranges = {DASHES, "se", {}, true, nullptr, money::parse, cardinal::parse},
                     .day_and_month = date::parse_day_and_month,
                     .fraction = fraction::parse,
                     .number_word = "sankhya",
                     .code_cardinal = cardinal::parse,
                     .code_digits = spell_digits,
                     .code_classes = CODE_CLASSES,
                     .marks_after_words = MARKS,
                     .round_the_clock = cardinal::parse,
                     .numbers = &NUMBERS,
                       .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, HINDI); }

}  // namespace veve::tn::hi::first_readings
