#include "tn/en/first_readings.h"

#include "tn/en/abbreviations.h"
#include "tn/en/cardinal.h"
#include "tn/en/electronic.h"
#include "tn/en/fraction.h"
#include "tn/en/measure.h"
#include "tn/en/money.h"
#include "tn/en/roman_numerals.h"
#include "tn/en/mod.h"
#include "tn/first_readings.h"
#include "tn/rate_reading.h"
#include "tn/sign_readings.h"

namespace veve::tn::en::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {
    "won",    "win",   "wins",  "winning", "lost",  "lose",    "loses",   "losing", "beat",     "beats",
    "beating", "defeated", "drew", "draw", "draws", "tied",   "ended",   "ends",   "finished", "score",
    "scores", "result", "results", "lead", "leads", "led",    "leading", "trailed", "trailing", "victory",
    "defeat", "scoreline", "final"};
constexpr std::string_view SCORE_AFTER[] = {"win", "victory", "defeat", "loss", "draw", "lead", "tie", "thrashing", "rout"};
constexpr std::string_view TIME_BEFORE[] = {"at", "until", "till", "from", "before", "after", "around", "about", "by"};
constexpr std::string_view VERSION_BEFORE[] = {"version", "versions", "release", "update", "firmware", "build", "ver"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-"};
// The words between the two sides of a match.
constexpr std::string_view VERSUS[] = {"vs", "v", "versus", "against"};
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

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "equals", .plus = "plus",
                          .minus = "minus", .positive = "plus", .negative = "minus", .times = "times",
                          .by = "by", .divided = "divided by", .hashtag = "hashtag", .section = "section",
                          .sections = "sections", .measure = measure::parse};

constexpr rate_reading::Language RATES{"per", measure::parse, money::parse, measure::unit_name};

}  // namespace

const Language ENGLISH{.signs = &SIGNS,
                       .rates = &RATES,
                       .scores = {SCORE_BEFORE, SCORE_AFTER, TIME_BEFORE, "to", cardinal::parse, false, VERSUS},
                       .versions = {VERSION_BEFORE, "version", "point", cardinal::parse, spell_digits},
                       .short_names = SHORT_NAMES,
                       .months = MONTHS,
                       .ranges = {DASHES, "to", NAMES, false, nullptr, money::parse, cardinal::parse},
                       .fraction = fraction::parse,
                       .spaced_measure = measure::parse,
                       .spaced_cardinal = cardinal::parse,
                       .number_word = "number",
                       .abbreviations = &abbreviations::ENGLISH,
                       .numerals = &roman_numerals::ENGLISH};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, ENGLISH); }

}  // namespace veve::tn::en::first_readings
