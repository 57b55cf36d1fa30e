#include "tn/en/first_readings.h"

#include "ascii.h"
#include "int128.h"

#include "tn/en/abbreviations.h"
#include "tn/en/address.h"
#include "tn/en/cardinal.h"
#include "tn/en/electronic.h"
#include "tn/en/fraction.h"
#include "tn/en/decimal.h"
#include "tn/en/measure.h"
#include "tn/en/telephone.h"
#include "tn/en/money.h"
#include "itn/en/cardinal.h"
#include "tn/currency_reading.h"
#include "tn/en/time.h"
#include "tn/en/roman_numerals.h"
#include "tn/en/serial.h"
#include "tn/en/mod.h"
#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/scaled_money.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/height_reading.h"
#include "tn/tilde_reading.h"
#include "text.h"
#include "tn/sign_readings.h"
#include "tn/en/date.h"
#include "tn/slash_readings.h"
#include "tn/unit_words.h"

namespace veve::tn::en::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {
    "won",    "win",   "wins",  "winning", "lost",  "lose",    "loses",   "losing", "beat",     "beats",
    "beating", "defeated", "drew", "draw", "draws", "tied",   "ended",   "ends",   "finished", "score",
    "scores", "result", "results", "lead", "leads", "led",    "leading", "trailed", "trailing", "victory",
    "defeat", "scoreline", "final"};
constexpr std::string_view SCORE_AFTER[] = {"win", "victory", "defeat", "loss", "draw", "lead", "tie", "thrashing", "rout"};
// The words of a ratio before its numbers ("aspect ratio 16:10", "odds of 5:4") and after them
// ("a 1:10 mix").
constexpr std::string_view RATIO_BEFORE[] = {"ratio", "ratios", "aspect", "proportion", "proportions", "odds", "scale",
                                             "mix", "mixed", "mixing", "mixture", "dilute", "diluted", "dilution", "format"};
// The words of the clock that may join a word of a ratio to its numbers ("diluted at 1:10").
constexpr std::string_view RATIO_JOINERS[] = {"at"};
constexpr std::string_view RATIO_AFTER[] = {"ratio", "ratios", "odds", "scale", "mix", "mixture", "proportion", "dilution",
                                            "aspect", "split", "majority", "margin"};
// A number of a score or a ratio: five digits or more are the number they are ("1:50000" is one
// to fifty thousand), where the cardinal says a long run of digits digit by digit.
std::optional<std::string> ratio_number(std::string_view digits) {
    if (digits.size() >= 5 && digits.front() != '0' && ascii::is_digits(digits))
        if (const std::optional<uint128> value = parse_uint128(digits)) return number_to_words_and(*value);
    return cardinal::parse(digits);
}

// The books of scripture whose chapter and verse a colon joins ("John 3:16").
constexpr std::string_view BOOKS[] = {
    "acts", "amos", "chronicles", "colossians", "cor", "corinthians", "daniel", "deuteronomy", "ecclesiastes",
    "eph", "ephesians", "esther", "exodus", "ezekiel", "ezra", "galatians", "gen", "genesis", "habakkuk",
    "haggai", "heb", "hebrews", "hosea", "isa", "isaiah", "james", "jer", "jeremiah", "job", "joel", "john",
    "jonah", "joshua", "jude", "judges", "kings", "lamentations", "leviticus", "luke", "malachi", "mark",
    "matt", "matthew", "micah", "nahum", "nehemiah", "obadiah", "peter", "philemon", "philippians",
    "proverbs", "ps", "psalm", "psalms", "rev", "revelation", "revelations", "rom", "romans", "ruth",
    "samuel", "thessalonians", "timothy", "titus", "zechariah", "zephaniah"};
constexpr std::string_view TIME_BEFORE[] = {"at", "until", "till", "from", "before", "after", "around", "about", "by"};
constexpr std::string_view VERSION_BEFORE[] = {"version", "versions", "release", "update", "firmware", "build", "ver"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "~"};
// The words between the two sides of a match.
constexpr std::string_view VERSUS[] = {"vs", "v", "versus", "against"};
// The words of a match beside two names joined by a dash ("the Liverpool–Chelsea match").
constexpr std::string_view MATCH_WORDS[] = {"match", "matches", "game", "games", "final", "semifinal", "semi-final", "derby",
                                            "clash", "fixture", "showdown", "rivalry", "playoff", "kickoff", "kick-off"};
constexpr std::string_view MONTHS[] = {"january", "february", "march", "april", "may", "june", "july", "august",
                                       "september", "october", "november", "december", "jan", "feb", "mar", "apr",
                                       "jun", "jul", "aug", "sep", "sept", "oct", "nov", "dec"};
constexpr std::string_view NAMES[] = {
    "mon", "tue", "tues", "wed", "thu", "thur", "thurs", "fri", "sat", "sun", "monday", "tuesday", "wednesday",
    "thursday", "friday", "saturday", "sunday", "january", "february", "march", "april", "may", "june", "july",
    "august", "september", "october", "november", "december", "jan", "feb", "mar", "apr", "jun", "jul", "aug",
    "sep", "sept", "oct", "nov", "dec"};
constexpr ShortName SHORT_NAMES[] = {
    {"Mon", "monday", true},   {"Tue", "tuesday", true},    {"Tues", "tuesday", true},  {"Wed", "wednesday", true},
    {"Thu", "thursday", true}, {"Thur", "thursday", true},  {"Thurs", "thursday", true}, {"Fri", "friday", true},
    {"Sat", "saturday", true}, {"Sun", "sunday", true},     {"Jan", "january"},         {"Feb", "february"},
    {"Mar", "march"},          {"Apr", "april"},            {"Jun", "june"},            {"Jul", "july"},
    {"Aug", "august"},         {"Sep", "september"},        {"Sept", "september"},      {"Oct", "october"},
    {"Nov", "november"},       {"Dec", "december"}};

// The clock words after hours that make them no score ("10–12 Uhr").
constexpr std::string_view CLOCK_WORDS[] = {"am", "pm", "h", "hours", "hrs"};
// The words after which hours written "17h" are an hour of the clock; after "about", "by" or
// "after" they are mostly a length of time ("about 5h", "cut by 2h").
constexpr std::string_view HOUR_OF_CLOCK_BEFORE[] = {"at", "until", "till", "from"};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
std::optional<std::string> height_inches(std::string_view number) { return measure::parse(text::concat({number, " in"})); }
constexpr height_reading::Language HEIGHTS{.foot = "foot", .cardinal = cardinal::parse, .feet = height_feet, .inches = height_inches};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse, .time = time::parse, .time_before = HOUR_OF_CLOCK_BEFORE, .decades = true};

constexpr tilde_reading::Language TILDES{.about = "about"};

// Amounts with a scale written short or beside them, read as the money class reads the scale word.
constexpr MoneyScale MONEY_SCALES[] = {{"bn", "billion", "billion"}, {"Bn", "billion", "billion"}, {"BN", "billion", "billion"},
                                       {"mn", "million", "million"}, {"Mn", "million", "million"}, {"tn", "trillion", "trillion"},
                                       {"Tn", "trillion", "trillion"}};
constexpr std::string_view MONEY_SIGNS[] = {"US$", "$", "\u20AC", "\u00A3", "\u00A5"};
constexpr ScaledMoney SCALED_MONEY{.money = money::parse, .scales = MONEY_SCALES, .signs = MONEY_SIGNS};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "equals", .plus = "plus",
                          .minus = "minus", .positive = "plus", .negative = "minus", .times = "times",
                          .by = "by", .divided = "divided by", .power = "to the power of", .hashtag = "hash", .section = "section",
                          .sections = "sections", .measure = measure::parse, .glued_hours = true,
                          .time = time::parse, .time_before = HOUR_OF_CLOCK_BEFORE,
                          .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// The words a day and a month with a slash stand after or between as a date ("on 3/4", "from
// 4/9 to 4/12"), and those after which a numbered thing's reference is no fraction.
constexpr std::string_view DATE_BEFORE[] = {
    "on", "due", "until", "till", "til", "since", "before", "after", "through", "thru", "starting", "effective",
    "dated", "expires", "expiring", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday",
    "sunday", "mon", "tue", "tues", "wed", "thu", "thur", "thurs", "fri", "sat", "sun"};
constexpr std::string_view DATE_BEFORE_UNLESS_FRACTION[] = {"by", "from", "between"};
constexpr std::string_view DATE_JOINING[] = {"to", "through", "thru", "-", "\u2013", "\u2014"};
constexpr std::string_view REFERENCE_WORDS[] = {"case", "invoice", "order", "ref", "reference", "file", "docket",
                                                "ticket", "act", "law", "regulation", "directive", "no", "number"};
constexpr SlashWords SLASHES{.date = date::parse_month_and_day, .before = DATE_BEFORE,
                             .before_unless_fraction = DATE_BEFORE_UNLESS_FRACTION, .joining = DATE_JOINING,
                             .month_and_year = date::parse_month_and_year, .slash = "slash", .cardinal = cardinal::parse, .reference_words = REFERENCE_WORDS};

// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"dollar", "dollars", "euro", "euros", "pound", "pounds", "yen", "yuan", "rupee", "rupees", "franc", "francs", "peso", "pesos", "cent", "cents", "pence", "penny", "won", "ruble", "rubles", "rouble", "roubles", "krona", "kronor", "krone", "kroner", "real", "reais", "rand", "lira", "dinar", "dinars", "dirham", "dirhams", "baht", "ringgit", "zloty", "shekel", "shekels", "eur", "usd", "gbp", "chf", "jpy", "cny", "inr", "cad", "aud"};
constexpr std::string_view RATE_TIMES[] = {"second", "minute", "min", "hour", "hr", "h", "day", "night", "week", "weekend", "fortnight", "month", "quarter", "year", "decade"};
constexpr rate_reading::Language RATES{.per = "per", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES};

// The words beside a number with a comma that make it a list of numbers ("1,5 and 7", "pages 3,17").
constexpr std::string_view LIST_JOINS[] = {"and", "or", "&", "nor"};
constexpr std::string_view LIST_HEADS[] = {
    "page", "pages", "pp", "chapter", "chapters", "chs", "verse", "verses", "vv", "item", "items", "line", "lines",
    "question", "questions", "row", "rows", "section", "sections", "step", "steps", "figures", "figs", "tables",
    "exercises", "problems", "rooms", "seats", "nos", "numbers", "options", "slides", "tracks", "episodes"};

// The classes that read a word of capitals and digits before it is read as a code here: the
// serial class reads English codes ("BA117", "SW1A") but for capitals with a last digit of 0, 1
// or 2 ("NW1", "M1", "CO2"), which are read here as the others are ("NW one").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse, serial::parse};

// Grouped by blanks, a number takes either mark as its decimal sign; English classes say leading
// zeros themselves.
constexpr number_shapes::Language NUMBERS{decimal::parse, '.', measure::parse, money::parse, spell_digits, false, telephone::parse, false, cardinal::parse, false, LIST_JOINS, LIST_HEADS};

// The words a year stands after as written, and the years read there: four digits from 1000 to
// 2099, said as the date class says a year ("c. 1850" circa eighteen fifty; before a plural the
// context rules count it: "c. 1500 soldiers").
constexpr std::string_view YEAR_AFTER[] = {"c.", "ca.", "ca", "cca.", "circa"};
std::optional<std::string> circa_year(std::string_view digits) {
    if (digits.size() != 4 || digits.front() == '0' || digits.front() > '2' || (digits.front() == '2' && digits[1] != '0'))
        return std::nullopt;
    return date::parse(digits);
}

// Unit symbols that are words too: "in" is the inch only where the words after it make it one.
constexpr std::string_view UNIT_WORDS[] = {"in"};
constexpr std::string_view UNIT_AFTER[] = {"of", "per", "x", "\u00D7", "in", "diameter", "square", "thick"};
constexpr std::string_view UNIT_BEFORE_NUMBER[] = {"by", "and", "or", "to"};
constexpr std::string_view UNIT_SIZES[] = {"wide", "long", "high", "tall", "deep", "across", "apart", "away", "thin", "broad", "below", "above"};
constexpr std::string_view UNIT_SIZE_JOINS[] = {"and", "or", "but", "by", "x", "with", "at", "on", "in", "for", "to", "so", "than",
                                                "when", "while", "is", "was", "are", "were", "if", "that", "which", "from", "overall", "each",
                                                "today", "now", "then", "again", "yesterday", "tomorrow", "here", "there", "already",
                                                "too", "only", "just", "enough", "altogether"};
constexpr unit_words::Language UNIT_WORD_READINGS{.units = UNIT_WORDS, .measure = measure::parse, .cardinal = cardinal::parse,
                                                  .after = UNIT_AFTER, .before_number = UNIT_BEFORE_NUMBER, .sizes = UNIT_SIZES,
                                                  .joins = UNIT_SIZE_JOINS};

}  // namespace

// The value of number words before a currency's code ("vingt CHF").
std::optional<int64_t> said_currency_number(std::string_view words) {
    const std::optional<int128> value = itn::en::cardinal::words_to_number(words);
    if (!value || *value < 0 || *value > INT64_MAX) return std::nullopt;
    return static_cast<int64_t>(*value);
}

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked, money::marked_name, said_currency_number};

const Language ENGLISH{.signs = &SIGNS, .heights = &HEIGHTS, .tildes = &TILDES,
                       .glued_units = &GLUED,
                       .scaled_money = &SCALED_MONEY,
                       .internet_address = electronic::parse,
                       .slashes = &SLASHES,
                       .rates = &RATES,
                       .day_and_month_at_end = date::parse,
                       .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .not_after = TIME_BEFORE, .to = "to",
                                  .cardinal = ratio_number, .versus = VERSUS, .not_before = CLOCK_WORDS,
                                  .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER, .ratio_joiners = RATIO_JOINERS, .books = BOOKS},
                       .versions = {VERSION_BEFORE, "version", "point", cardinal::parse, spell_digits},
                       .short_names = SHORT_NAMES,
                       .months = MONTHS,
                       .ranges = {DASHES, "to", NAMES, false, nullptr, money::parse, cardinal::parse, time::parse, true,
                                  address::read_zip_code, "versus", MATCH_WORDS},
                       .fraction = fraction::parse,
                       .spaced_measure = measure::parse,
                       .spaced_cardinal = cardinal::parse,
                       .number_word = "number",
                       .code_cardinal = cardinal::parse,
                       .hyphened_cardinal = cardinal::parse,
                       .code_digits = spell_digits,
                       .code_classes = CODE_CLASSES,
                       .round_the_clock = cardinal::parse,
                       .slashed_words = electronic::parse,
                       .abbreviations = &abbreviations::ENGLISH,
                       .numerals = &roman_numerals::ENGLISH,
                       .numbers = &NUMBERS,
                       .unit_words = &UNIT_WORD_READINGS,
                       .year_after = YEAR_AFTER,
                       .year = circa_year,
                       .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, ENGLISH); }
void read_each(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out) {
    tn::first_readings::read_each(sentences, ENGLISH, out);
}

}  // namespace veve::tn::en::first_readings
