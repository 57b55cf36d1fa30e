#include "tn/fr/first_readings.h"

#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/scaled_money.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/fr/abbreviations.h"
#include "tn/fr/roman_numerals.h"
#include "tn/height_reading.h"
#include "tn/tilde_reading.h"
#include "text.h"
#include "tn/sign_readings.h"
#include "tn/slash_readings.h"
#include "tn/unit_words.h"
#include "tn/fr/cardinal.h"
#include "tn/fr/electronic.h"
#include "tn/fr/date.h"
#include "tn/fr/fraction.h"
#include "tn/fr/decimal.h"
#include "tn/fr/measure.h"
#include "tn/fr/telephone.h"
#include "tn/fr/money.h"
#include "itn/fr/cardinal.h"
#include "tn/currency_reading.h"
#include "tn/fr/ordinal.h"
#include "tn/fr/telephone.h"
#include "tn/fr/time.h"
#include "tn/fr/mod.h"

namespace veve::tn::fr::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {
    "gagné",  "gagne",  "gagnent", "gagnait", "perdu",   "perd",     "perdent",  "battu",  "bat",   "battent",
    "emporté", "l'emporte", "emporte", "victoire", "défaite", "score", "terminé", "termine", "fini", "finit",
    "mené",   "mène",   "imposé",  "impose",  "résultat", "gagne", "perdait", "s'impose"};
constexpr std::string_view SCORE_AFTER[] = {"victoire", "défaite", "nul"};
// The words of a ratio before its numbers ("au format 16:10", "échelle 1:25") and after them.
constexpr std::string_view RATIO_BEFORE[] = {"rapport", "ratio", "proportion", "proportions", "format", "\u00E9chelle",
                                             "echelle", "cote", "cotes", "m\u00E9lange", "m\u00E9langer", "dilution",
                                             "dilu\u00E9", "dilu\u00E9e", "diluer"};
// The words of the clock that may join a word of a ratio to its numbers ("dilué à 1:10").
constexpr std::string_view RATIO_JOINERS[] = {"\u00E0"};
constexpr std::string_view RATIO_AFTER[] = {"ratio", "rapport", "proportion", "m\u00E9lange", "dilution", "majorit\u00E9"};
// The books of scripture whose chapter and verse a colon joins ("John 3:16").
constexpr std::string_view BOOKS[] = {
    "actes", "amos", "ap", "apocalypse", "chroniques", "co", "colossiens", "corinthiens", "daniel",
    "deut\u00E9ronome", "eccl\u00E9siaste", "esdras", "esther", "exode", "galates", "gen\u00E8se",
    "h\u00E9breux", "isa\u00EFe", "jacques", "jean", "jn", "job", "jonas", "josu\u00E9", "jo\u00EBl", "jude",
    "juges", "j\u00E9r\u00E9mie", "lamentations", "lc", "luc", "l\u00E9vitique", "malachie", "marc",
    "matthieu", "mc", "mich\u00E9e", "mt", "nombres", "n\u00E9h\u00E9mie", "os\u00E9e", "philippiens",
    "pierre", "proverbes", "ps", "psaume", "psaumes", "rm", "rois", "romains", "ruth", "samuel",
    "thessaloniciens", "timoth\u00E9e", "tite", "zacharie", "\u00E9ph\u00E9siens", "\u00E9sa\u00EFe",
    "\u00E9z\u00E9chiel"};
constexpr std::string_view TIME_BEFORE[] = {"à", "vers", "dès", "jusqu'à", "depuis", "avant", "après"};
constexpr std::string_view VERSION_BEFORE[] = {"version", "versions", "release", "firmware", "build"};
// The words a section's number follows, its parts said with "point" ("chapitre cinq point un").
constexpr std::string_view SECTIONS[] = {"chapitre", "chap", "section", "paragraphe", "article", "art", "point", "partie",
                                         "annexe", "figure", "fig", "tableau", "alin\u00E9a", "\u00E9tape", "\u00A7", "\u00A7\u00A7"};
constexpr std::string_view DATE_WORDS[] = {"le", "du", "au", "d\u00E8s"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "~"};
// The words between the two sides of a match.
constexpr std::string_view VERSUS[] = {"contre", "vs", "versus"};
// The words of a match beside two names joined by a dash ("le match Lyon–Marseille").
constexpr std::string_view MATCH_WORDS[] = {"match", "matchs", "finale", "demi-finale", "derby", "rencontre", "choc", "duel",
                                            "partie", "classique", "affiche"};
constexpr std::string_view MONTHS[] = {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août",
                                       "septembre", "octobre", "novembre", "décembre", "janv", "févr", "fév",
                                       "avr", "juil", "sept", "oct", "nov", "déc"};
constexpr std::string_view NAMES[] = {
    "lun", "mar", "mer", "jeu", "ven", "sam", "dim", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi",
    "dimanche", "janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre", "octobre",
    "novembre", "décembre", "janv", "févr", "fév", "avr", "juil", "sept", "oct", "nov", "déc"};
constexpr ShortName SHORT_NAMES[] = {
    {"lun", "lundi", true},  {"mar", "mardi", true},   {"mer", "mercredi", true}, {"jeu", "jeudi", true},
    {"ven", "vendredi", true}, {"sam", "samedi", true}, {"dim", "dimanche", true}, {"Lun", "lundi", true},
    {"Mar", "mardi", true},  {"Mer", "mercredi", true}, {"Jeu", "jeudi", true},   {"Ven", "vendredi", true},
    {"Sam", "samedi", true}, {"Dim", "dimanche", true}, {"janv", "janvier"},      {"févr", "fevrier"},
    {"avr", "avril"},        {"juil", "juillet"},      {"sept", "septembre"},     {"oct", "octobre"},
    {"nov", "novembre"},     {"déc", "decembre"}};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

// The clock words after hours that make them no score ("10–12 Uhr").
constexpr std::string_view CLOCK_WORDS[] = {"h", "heures", "heure"};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
std::optional<std::string> height_inches(std::string_view number) {
    const std::optional<std::string> said = cardinal::parse(number);
    if (!said) return std::nullopt;
    return text::concat({*said, number == "0" || number == "1" ? " pouce" : " pouces"});
}
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse, .time = time::parse, .time_before = TIME_BEFORE, .decimal = ','};

constexpr tilde_reading::Language TILDES{.about = "environ"};

// Amounts with a scale written short or beside them, read as the money class reads the scale word.
constexpr MoneyScale MONEY_SCALES[] = {
    {"B", "milliard", "milliards"}, {"K", "mille", "mille"},
    {"Md", "milliard", "milliards"},     {"Mds", "milliards", "milliards"}, {"Mrd", "milliard", "milliards"},
    {"Mrds", "milliards", "milliards"},  {"M", "million", "millions"},       {"k", "mille", "mille"},
    {"milliard", "milliard", "milliard"}, {"milliards", "milliards", "milliards"}, {"million", "million", "million"},
    {"millions", "millions", "millions"}, {"bn", "milliard", "milliards"},  {"mn", "million", "millions"}};
constexpr std::string_view MONEY_SIGNS[] = {"$", "\u20AC", "\u00A3", "\u00A5"};
constexpr ScaledMoney SCALED_MONEY{.money = money::parse, .scales = MONEY_SCALES, .signs = MONEY_SIGNS, .sign_after = true};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "arobase", .equals = "egale", .plus = "plus",
                          .minus = "moins", .positive = "plus", .negative = "moins", .times = "fois",
                          .by = "sur", .divided = "divise par", .power = "puissance", .hashtag = "hashtag", .section = "paragraphe",
                          .sections = "paragraphes", .measure = measure::parse, .glued_hours = true,
                          .time = time::parse, .time_before = TIME_BEFORE, .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// The words a day and a month with a slash stand after or between as a date ("jusqu'au 28/8"),
// and those after which a numbered thing's reference is no fraction ("loi 2016/1321").
constexpr std::string_view DATE_BEFORE_UNLESS_FRACTION[] = {"depuis"};
constexpr std::string_view DATE_BEFORE[] = {"jusqu'au", "jusqu\u2019au", "jusqu'à", "jusqu\u2019à", "lundi",
                                            "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
constexpr std::string_view DATE_JOINING[] = {"au", "-", "\u2013", "\u2014"};
constexpr std::string_view REFERENCE_WORDS[] = {"loi", "facture", "décret", "decret", "arrêté", "arrete", "dossier",
                                                "commande", "directive", "règlement", "reglement", "référence",
                                                "reference", "réf", "ref", "n°", "no", "numéro", "numero", "affaire"};
constexpr SlashWords SLASHES{.date = date::parse_day_and_month, .before = DATE_BEFORE,
                             .before_unless_fraction = DATE_BEFORE_UNLESS_FRACTION, .joining = DATE_JOINING,
                             .month_and_year = date::parse_month_and_year, .slash = "barre", .cardinal = cardinal::parse, .reference_words = REFERENCE_WORDS};

// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"euro", "euros", "dollar", "dollars", "franc", "francs", "livre", "livres", "yen", "yens", "yuan", "yuans", "centime", "centimes", "cent", "cents", "roupie", "roupies", "peso", "pesos", "eur", "usd", "gbp", "chf", "jpy", "cny", "inr", "cad", "aud"};
constexpr std::string_view RATE_TIMES[] = {"seconde", "minute", "min", "heure", "h", "jour", "nuit", "semaine", "week-end", "mois", "trimestre", "semestre", "an", "année"};
constexpr rate_reading::Language RATES{.per = "par", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
constexpr number_shapes::Language NUMBERS{decimal::parse, ',', measure::parse, money::parse, spell_digits, false, telephone::parse, true, cardinal::parse};

// A unit letter before an apostrophe is an elided word ("les 5 m'ont dit", "3 s'en vont").
constexpr std::string_view ELIDED_UNITS[] = {"m", "s", "l", "L", "t"};
constexpr unit_words::Language UNIT_WORD_READINGS{.measure = measure::parse, .cardinal = cardinal::parse, .elided = ELIDED_UNITS};

}  // namespace

// The value of number words before a currency's code ("vingt CHF").
std::optional<int64_t> said_currency_number(std::string_view words) {
    const std::optional<int128> value = itn::fr::cardinal::words_to_number(words);
    if (!value || *value < 0 || *value > INT64_MAX) return std::nullopt;
    return static_cast<int64_t>(*value);
}

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked, money::marked_name, said_currency_number};

const Language FRENCH{.signs = &SIGNS, .heights = &HEIGHTS, .tildes = &TILDES,
                       .glued_units = &GLUED,
                       .scaled_money = &SCALED_MONEY,
                       .internet_address = telephone::parse,
                       .dots_group_thousands = true,
                      .slashes = &SLASHES,
                      .rates = &RATES,
                      .english_date = date::parse,
                      .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .not_after = TIME_BEFORE, .to = "\u00E0",
                                 .cardinal = cardinal::parse, .versus = VERSUS, .not_before = CLOCK_WORDS,
                                 .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER, .ratio_joiners = RATIO_JOINERS, .books = BOOKS},
                      .versions = {VERSION_BEFORE, "version", "point", cardinal::parse, spell_digits, false, SECTIONS},
                      .year_first_date = date::parse_year_first,
                      .short_names = SHORT_NAMES,
                      .months = MONTHS,
                      .ranges = {DASHES, "\u00E0", NAMES, false, ordinal::parse, money::parse, cardinal::parse, time::parse, true, nullptr,
                                "contre", MATCH_WORDS},
                      .day_and_month = date::parse_day_and_month,
                      .date_words = DATE_WORDS,
                      .fraction = fraction::parse,
                      .number_word = "numero",
                      .code_cardinal = cardinal::parse,
                      .code_digits = spell_digits,
                      .code_classes = CODE_CLASSES,
                      .house_letters = "abcdf",
                      .round_the_clock = cardinal::parse,
                      .abbreviations = &abbreviations::FRENCH,
                      .numerals = &roman_numerals::NUMERALS,
                      .numbers = &NUMBERS,
                      .unit_words = &UNIT_WORD_READINGS,
                      .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, FRENCH); }
void read_each(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out) {
    tn::first_readings::read_each(sentences, FRENCH, out);
}

}  // namespace veve::tn::fr::first_readings
