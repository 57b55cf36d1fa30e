/*
 * Gathers the German words and parse functions that the shared sentence reader in
 * tn::first_readings works with, and runs that reader with them. A call to read or read_each
 * passes its sentences on together with GERMAN, whose members refer to the word lists and smaller
 * tables above it; the shared code reaches the German classes through the functions stored there.
 * The tables are constants with static storage, so the pointers between them stay valid for the
 * whole run. Lists that match text hold umlauts, while words to be spoken are written with ae, oe
 * and ue.
 */
#include "tn/de/first_readings.h"

#include "tn/de/cardinal.h"
#include "tn/de/electronic.h"
#include "tn/de/date.h"
#include "tn/de/fraction.h"
#include "tn/de/decimal.h"
#include "tn/de/measure.h"
#include "tn/de/telephone.h"
#include "tn/de/money.h"
#include "itn/de/cardinal.h"
#include "tn/currency_reading.h"
#include "tn/de/ordinal.h"
#include "tn/de/telephone.h"
#include "tn/de/time.h"
#include "tn/de/mod.h"
#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/scaled_money.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/de/abbreviations.h"
#include "tn/de/roman_numerals.h"
#include "tn/height_reading.h"
#include "text.h"
#include "tn/sign_readings.h"
#include "tn/slash_readings.h"

namespace veve::tn::de::first_readings {
namespace {

using namespace tn::first_readings;

// Entries are lower-case, nouns included, and inflected forms are listed one by one ("endet"
// beside "endete"), so a new verb is added form by form.
constexpr std::string_view SCORE_BEFORE[] = {
    "endete",  "endet",    "enden",      "endeten",       "stand",         "steht",     "stehen",   "standen",
    "gewann",  "gewinnt",  "gewinnen",   "gewonnen",      "verlor",        "verliert",  "verlieren", "verloren",
    "gewannen", "siegten",  "unterlagen", "schlugen",     "besiegten",     "spielte",   "spielten",
    "siegte",  "siegt",    "siegen",     "gesiegt",       "unterlag",      "unterliegt", "schlug",   "schlägt",
    "besiegte", "besiegt", "trennten",   "trennen",       "ergebnis",      "endstand",  "spielstand", "zwischenstand",
    "halbzeitstand", "endergebnis", "resultat", "führt", "führte",       "führung",   "ausgang",  "remis"};
// Words that mark a score from behind, as in "3:1 Sieg". "führung", "remis", "gewonnen" and
// "verloren" can stand on either side of the numbers and so are in both lists.
constexpr std::string_view SCORE_AFTER[] = {"sieg",     "niederlage", "erfolg",   "führung", "remis",
                                            "unentschieden", "heimsieg", "auswärtssieg", "gewonnen", "verloren"};
// The words of a ratio before its numbers ("im Verhältnis 16:10", "Maßstab 1:25") and after them.
constexpr std::string_view RATIO_BEFORE[] = {
    "verh\u00E4ltnis", "verhaeltnis", "seitenverh\u00E4ltnis", "mischverh\u00E4ltnis", "verh\u00E4ltnisse", "ma\u00DFstab",
    "massstab", "format", "bildformat", "seitenformat", "proportion", "quote", "quoten", "\u00FCbersetzung", "mischung",
    "verd\u00FCnnung", "verd\u00FCnnt", "verd\u00FCnnen", "mischen", "gemischt", "chance", "chancen", "ratio"};
// "mehrheit" is listed on this side only ("2:1 Mehrheit"); the other words are in RATIO_BEFORE
// too.
constexpr std::string_view RATIO_AFTER[] = {"verh\u00E4ltnis", "mischung", "verd\u00FCnnung", "format", "ma\u00DFstab",
                                            "mehrheit", "quote"};
// For a ratio word parted from its numbers, as in "im Verhältnis von 16:10". "von" is in
// TIME_BEFORE as well, which the scores take as .not_after, so a change to either list has to keep
// the other in mind.
constexpr std::string_view RATIO_JOINERS[] = {"von"};
// The books of scripture whose chapter and verse a colon joins ("John 3:16").
constexpr std::string_view BOOKS[] = {
    "amos", "apg", "apostelgeschichte", "chronik", "daniel", "deuteronomium", "epheser", "esra", "ester",
    "exodus", "ezechiel", "galater", "gen", "genesis", "hebr\u00E4er", "hesekiel", "hiob", "hoheslied",
    "hosea", "ijob", "jakobus", "jeremia", "jes", "jesaja", "joel", "joh", "johannes", "jona", "josua",
    "judas", "klagelieder", "kohelet", "kolosser", "kor", "korinther", "k\u00F6nige", "levitikus", "lk",
    "lukas", "maleachi", "markus", "matth\u00E4us", "micha", "mk", "mose", "mt", "nehemia", "numeri", "offb",
    "offenbarung", "petrus", "philipper", "prediger", "ps", "psalm", "psalmen", "richter", "rut", "r\u00F6m",
    "r\u00F6mer", "sacharja", "samuel", "spr\u00FCche", "thessalonicher", "timotheus", "titus"};
// Shared by three tables: GLUED and SIGNS take it as .time_before, and the scores in GERMAN as
// .not_after. A word added for one of them takes effect in all three.
constexpr std::string_view TIME_BEFORE[] = {"um", "gegen", "ab", "bis", "seit", "vor", "nach", "von"};
// "version" is also in NUMBERED, the list given to GERMAN as .pointed_not_after, because "Version
// 5.1." holds no day and month.
constexpr std::string_view VERSION_BEFORE[] = {"version", "versionen", "release", "update", "firmware", "build"};
// En dash, em dash and hyphen. The first two take three bytes each in UTF-8 and the hyphen one,
// which is why these are strings and not single characters.
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-"};
// The words between the two sides of a match.
constexpr std::string_view VERSUS[] = {"gegen", "vs", "versus"};
// The words of a match beside two names joined by a dash ("das Spiel Bayern–Dortmund"), also as
// the end of a compound ("Pokalspiel", "Revierderby", "Halbfinale").
constexpr std::string_view MATCH_WORDS[] = {"spiel", "spiele", "partie", "derby", "finale", "endspiel", "duell", "match",
                                            "begegnung", "gipfel", "klassiker", "kracher", "heimspiel", "pokal", "ansto\u00DF"};
// Full and short names together, without the point of an abbreviation ("okt", not "okt."). March
// needs several entries: "märz", "maerz" and the short "mär".
constexpr std::string_view MONTHS[] = {"januar", "februar", "märz", "maerz", "april", "mai", "juni", "juli",
                                       "august", "september", "oktober", "november", "dezember", "jan", "feb",
                                       "mär", "apr", "jun", "jul", "aug", "sep", "sept", "okt", "nov", "dez"};
// Weekdays and months, short and in full, for the ranges in GERMAN, where "bis" is the joining
// word: "Mo–Fr" or "Jan–Mär".
constexpr std::string_view NAMES[] = {"mo", "di", "mi", "do", "fr", "sa", "so", "montag", "dienstag", "mittwoch",
                                      "donnerstag", "freitag", "samstag", "sonntag", "januar", "februar", "märz",
                                      "april", "mai", "juni", "juli", "august", "september", "oktober", "november",
                                      "dezember", "jan", "feb", "mär", "apr", "jun", "jul", "aug", "sep", "sept",
                                      "okt", "nov", "dez"};
// Maps a short name to the word spoken for it. The keys are capitalised, unlike the lists above,
// and "Mär" gives "maerz", the same spelling the date class speaks. The seven weekdays carry a
// third value, true, which the months leave out, so a new entry has to settle that as well. "Mai"
// has no entry because it is already the whole word.
constexpr ShortName SHORT_NAMES[] = {
    {"Mo", "montag", true},    {"Di", "dienstag", true}, {"Mi", "mittwoch", true}, {"Do", "donnerstag", true},
    {"Fr", "freitag", true},   {"Sa", "samstag", true},  {"So", "sonntag", true},  {"Jan", "januar"},
    {"Feb", "februar"},        {"Mär", "maerz"},         {"Apr", "april"},         {"Jun", "juni"},
    {"Jul", "juli"},           {"Aug", "august"},        {"Sep", "september"},     {"Sept", "september"},
    {"Okt", "oktober"},        {"Nov", "november"},      {"Dez", "dezember"}};

// The months written out, which a date says as written.
constexpr std::string_view MONTH_WORDS[] = {"januar", "februar", "m\u00E4rz", "maerz", "april", "mai", "juni", "juli",
                                            "august", "september", "oktober", "november", "dezember"};

// The words a section's number follows ("Kapitel 5.1."), which is no date.
constexpr std::string_view NUMBERED[] = {"kapitel", "kap", "abschnitt", "absatz", "abs", "paragraph", "paragraf",
                                         "punkt", "ziffer", "teil", "nr", "nummer", "seite", "tabelle", "tab",
                                         "abbildung", "abb", "anhang", "anlage", "artikel", "art", "version", "band",
                                         "bd", "schritt", "frage", "aufgabe"};
// The words a section's number follows, its parts said with "Punkt" ("Kapitel fünf Punkt eins").
constexpr std::string_view SECTIONS[] = {"kapitel", "kap", "abschnitt", "absatz", "abs", "paragraph", "paragraf", "\u00A7",
                                         "\u00A7\u00A7", "punkt", "ziffer", "teil", "nr", "nummer", "tabelle", "tab", "abbildung",
                                         "abb", "anhang", "anlage", "artikel", "art", "schritt", "aufgabe", "seite", "s"};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

// The clock words after hours that make them no score ("10–12 Uhr").
constexpr std::string_view CLOCK_WORDS[] = {"uhr", "h"};

// Borrows the wording of feet from the measure class by handing it the number with a symbol: "6"
// is asked as "6 ft". If that class declines, so does this.
std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
// "in" after a number is the preposition here, so the inch has no symbol of the measure class.
std::optional<std::string> height_inches(std::string_view number) {
    std::optional<std::string> said = cardinal::parse(number);
    if (!said) return std::nullopt;
    // Before a noun the number one loses its s: 1 gives "ein zoll", not "eins zoll". Other numbers
    // keep their cardinal form, and "zoll" is the same in the plural.
    if (*said == "eins") *said = "ein";
    return text::concat({*said, " zoll"});
}
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse, .time = time::parse, .time_before = TIME_BEFORE, .decimal = ','};

// Amounts with a scale written short or beside them, read as the money class reads the scale word.
constexpr MoneyScale MONEY_SCALES[] = {
    {"M", "million", "millionen"},          {"B", "milliarde", "milliarden"},     {"K", "tausend", "tausend"},
    {"k", "tausend", "tausend"},
    {"Mrd.", "milliarde", "milliarden"},   {"Md.", "milliarde", "milliarden"},     {"Mio.", "million", "millionen"},
    {"Tsd.", "tausend", "tausend"},         {"Bio.", "billion", "billionen"},      {"Milliarde", "milliarde", "milliarde"},
    {"Milliarden", "milliarden", "milliarden"}, {"Million", "million", "million"}, {"Millionen", "millionen", "millionen"},
    {"Billion", "billion", "billion"},      {"Billionen", "billionen", "billionen"}, {"Tausend", "tausend", "tausend"},
    {"bn", "milliarde", "milliarden"},      {"mn", "million", "millionen"},        {"milliarde", "milliarde", "milliarde"},
    {"milliarden", "milliarden", "milliarden"}, {"million", "million", "million"}, {"millionen", "millionen", "millionen"},
    {"billion", "billion", "billion"},      {"billionen", "billionen", "billionen"}, {"tausend", "tausend", "tausend"}};
// The euro, pound and yen signs are more than one byte in UTF-8, so these too are strings.
constexpr std::string_view MONEY_SIGNS[] = {"$", "\u20AC", "\u00A3", "\u00A5"};
// In the scales, "Mio." offers "million" and "millionen", while a word written in full holds the
// same form twice and so stays as the writer put it. "B" and "bn" are the English billion, 10^9,
// and give "milliarde"; "Bio." and "Billion" are the German one, 10^12, and give "billion". Mixing
// up the two would change an amount a thousandfold.
constexpr ScaledMoney SCALED_MONEY{.money = money::parse, .scales = MONEY_SCALES, .signs = MONEY_SIGNS, .sign_after = true};

// Several roles share a word: .plus and .positive are both "plus", .minus and .negative both
// "minus", .times and .by both "mal". They are separate members, so changing one leaves its
// partner as it was. .at matches the "at" of the electronic class, so both say the sign alike.
constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "at", .equals = "gleich", .plus = "plus",
                          .minus = "minus", .positive = "plus", .negative = "minus", .times = "mal",
                          .by = "mal", .divided = "geteilt durch", .power = "hoch", .hashtag = "hashtag", .section = "paragraf",
                          .sections = "paragrafen", .measure = measure::parse, .glued_hours = true,
                          .time = time::parse, .time_before = TIME_BEFORE, .cardinal = cardinal::parse, .decimal = decimal::parse, .digits = spell_digits};

// The words after which a numbered thing's reference with a slash is no fraction ("Az. 3/2021").
constexpr std::string_view REFERENCE_WORDS[] = {"gesetz", "rechnung", "aktenzeichen", "az", "nr", "verordnung", "richtlinie",
                                                "beschluss", "urteil", "bestellung", "vorgang", "antrag", "ref", "nummer"};
// parse_month_and_year covers a slash that joins a month and a year ("9/1990"), and .slash is the
// word for the sign itself.
constexpr SlashWords SLASHES{.month_and_year = date::parse_month_and_year, .slash = "schraegstrich", .cardinal = cardinal::parse, .reference_words = REFERENCE_WORDS};

// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"euro", "euros", "cent", "dollar", "pfund", "franken", "rappen", "yen", "yuan", "rubel", "krone", "kronen", "rupie", "rupien", "zloty", "eur", "usd", "gbp", "chf", "jpy", "cny", "inr", "cad", "aud"};
// Short forms stand beside the full words ("min", "std" and "h"), so "2 Tabletten/h" is covered
// like "2 Tabletten/Stunde".
constexpr std::string_view RATE_TIMES[] = {"sekunde", "minute", "min", "stunde", "std", "h", "tag", "nacht", "woche", "wochenende", "monat", "quartal", "semester", "jahr"};
// "pro" is the word between the two sides of a rate, as in "drei euro pro kilogramm". The unit
// after the slash has no number of its own, so it gets its name from measure::unit_name and not
// from measure::parse.
constexpr rate_reading::Language RATES{.per = "pro", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
constexpr number_shapes::Language NUMBERS{decimal::parse, ',', measure::parse, money::parse, spell_digits, false, telephone::parse, true, cardinal::parse};

}  // namespace

// The value of number words before a currency's code ("vingt CHF").
std::optional<int64_t> said_currency_number(std::string_view words) {
    const std::optional<int128> value = itn::de::cardinal::words_to_number(words);
    // The value arrives as 128 bits and leaves as 64, so the range is checked while it is still
    // wide: 9223372036854775807 passes and one more is declined. Casting first would wrap a large
    // number into a wrong amount. The test for an empty result has to come first, since the other
    // two read the value.
    if (!value || *value < 0 || *value > INT64_MAX) return std::nullopt;
    return static_cast<int64_t>(*value);
}

// Filled by position, so the three functions must stay in the order in which CurrencyMarks
// declares its members.
constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked, money::marked_name, said_currency_number};

// The named members must follow the order in which Language declares them, or this does not
// compile. The values inside .versions and .ranges, and those of NUMBERS, go by position instead,
// and several neighbours there are functions or flags of the same kind, so two swapped ones could
// compile and only show in the speech. date::parse serves both .english_date and .month_word_date,
// and telephone::parse both .internet_address and NUMBERS; a change to either function reaches
// both uses. In .ranges, "bis" joins the ends of a range, while "gegen" goes with MATCH_WORDS for
// two sides of a match.
const Language GERMAN{.signs = &SIGNS, .heights = &HEIGHTS,
                       .glued_units = &GLUED,
                       .scaled_money = &SCALED_MONEY,
                       .internet_address = telephone::parse,
                       .dots_group_thousands = true,
                      .slashes = &SLASHES,
                      .rates = &RATES,
                      .english_date = date::parse,
                      .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .not_after = TIME_BEFORE, .to = "zu",
                                 .cardinal = cardinal::parse, .versus = VERSUS, .capitalised_nouns = true,
                                 .not_before = CLOCK_WORDS, .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER,
                                 .ratio_joiners = RATIO_JOINERS, .books = BOOKS},
                      .versions = {VERSION_BEFORE, "version", "punkt", cardinal::parse, spell_digits, false, SECTIONS},
                      .year_first_date = date::parse_year_first,
                      .short_names = SHORT_NAMES,
                      .months = MONTHS,
                      .ranges = {DASHES, "bis", NAMES, false, ordinal::parse, money::parse, cardinal::parse, time::parse, true, nullptr, "gegen",
                                 MATCH_WORDS},
                      .pointed_date = date::parse_day_and_month,
                      .pointed_not_after = NUMBERED,
                      .month_word_date = date::parse,
                      .month_words = MONTH_WORDS,
                      .fraction = fraction::parse,
                      .number_word = "nummer",
                      .code_cardinal = cardinal::parse,
                      .code_digits = spell_digits,
                      .code_classes = CODE_CLASSES,
                      .house_letters = "abcde",
                      .round_the_clock = cardinal::parse,
                      .abbreviations = &abbreviations::GERMAN,
                      .numerals = &roman_numerals::NUMERALS,
                      .numbers = &NUMBERS,
                       .currencies = &CURRENCY_MARKS};

// The call names tn::first_readings in full because a bare first_readings would mean this German
// namespace here.
std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, GERMAN); }
// Takes many sentences in one call, with the same German tables as read; the results go into the
// caller's out, and nothing is returned.
void read_each(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out) {
    tn::first_readings::read_each(sentences, GERMAN, out);
}

}  // namespace veve::tn::de::first_readings
