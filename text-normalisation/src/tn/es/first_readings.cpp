#include "tn/es/first_readings.h"

#include "tn/es/cardinal.h"
#include "tn/es/electronic.h"
#include "tn/es/date.h"
#include "tn/es/fraction.h"
#include "tn/es/decimal.h"
#include "tn/es/measure.h"
#include "tn/es/money.h"
#include "itn/es/cardinal.h"
#include "tn/currency_reading.h"
#include "tn/es/ordinal.h"
#include "tn/es/telephone.h"
#include "tn/es/time.h"
#include "tn/es/mod.h"
#include "tn/first_readings.h"
#include "tn/glued_units.h"
#include "tn/scaled_money.h"
#include "tn/number_shapes.h"
#include "tn/rate_reading.h"
#include "tn/es/abbreviations.h"
#include "tn/es/roman_numerals.h"
#include "tn/height_reading.h"
#include "tn/tilde_reading.h"
#include "text.h"
#include "tn/sign_readings.h"
#include "tn/slash_readings.h"
#include "tn/unit_words.h"

namespace veve::tn::es::first_readings {
namespace {

using namespace tn::first_readings;

constexpr std::string_view SCORE_BEFORE[] = {
    "ganó",     "gana",    "ganan",    "ganaron",  "ganar",    "perdió",  "pierde",   "pierden",  "perdieron",
    "perder",   "empató",  "empatan",  "empataron", "empate",  "terminó", "termina",  "terminaron", "acabó",
    "acaba",    "acabaron", "finalizó", "resultado", "marcador", "venció", "vence",    "vencieron", "derrotó",
    "goleó",    "cayó",    "victoria", "derrota",  "gano",     "perdio",  "empato",   "termino",  "acabo"};
constexpr std::string_view SCORE_AFTER[] = {"victoria", "derrota", "empate", "triunfo", "goleada"};
// The words of a ratio before its numbers ("en proporción 16:10", "escala 1:50") and after them.
constexpr std::string_view RATIO_BEFORE[] = {"proporci\u00F3n", "proporcion", "proporciones", "relaci\u00F3n", "relacion",
                                             "ratio", "raz\u00F3n", "escala", "formato", "cuota", "cuotas", "mezcla",
                                             "mezclar", "diluci\u00F3n", "diluir", "diluido", "diluida"};
// The words of the clock that may join a word of a ratio to its numbers ("diluido a 1:10").
constexpr std::string_view RATIO_JOINERS[] = {"a"};
constexpr std::string_view RATIO_AFTER[] = {"proporci\u00F3n", "ratio", "escala", "mezcla", "diluci\u00F3n", "mayor\u00EDa"};
// The books of scripture whose chapter and verse a colon joins ("John 3:16").
constexpr std::string_view BOOKS[] = {
    "am\u00F3s", "ap", "apocalipsis", "colosenses", "cor", "corintios", "cr\u00F3nicas", "daniel",
    "deuteronomio", "eclesiast\u00E9s", "efesios", "esdras", "ester", "exodo", "ezequiel", "filipenses",
    "genesis", "g\u00E1latas", "g\u00E9nesis", "hebreos", "hechos", "isa\u00EDas", "jerem\u00EDas", "jn",
    "job", "joel", "jon\u00E1s", "josu\u00E9", "juan", "judas", "jueces", "lamentaciones", "lc",
    "lev\u00EDtico", "lucas", "malaqu\u00EDas", "marcos", "mateo", "mc", "miqueas", "mt", "nehem\u00EDas",
    "n\u00FAmeros", "oseas", "pedro", "proverbios", "reyes", "rom", "romanos", "rut", "sal", "salmo",
    "salmos", "samuel", "santiago", "tesalonicenses", "timoteo", "tito", "zacar\u00EDas", "\u00E9xodo"};
constexpr std::string_view TIME_BEFORE[] = {"las", "la", "a", "hasta", "desde", "sobre"};
constexpr std::string_view VERSION_BEFORE[] = {"versión", "version", "versiones", "actualización", "release", "firmware"};
// The words a section's number follows, its parts said with "punto" ("capítulo cinco punto uno").
constexpr std::string_view SECTIONS[] = {"cap\u00EDtulo", "cap", "secci\u00F3n", "apartado", "art\u00EDculo", "art", "punto",
                                         "p\u00E1rrafo", "anexo", "figura", "fig", "tabla", "paso", "\u00A7", "\u00A7\u00A7"};
constexpr std::string_view DATE_WORDS[] = {"el", "del", "al"};
constexpr std::string_view DASHES[] = {"\u2013", "\u2014", "-", "~"};
// The words between the two sides of a match.
constexpr std::string_view VERSUS[] = {"contra", "vs", "versus"};
// The words of a match beside two names joined by a dash ("el partido Madrid–Barcelona").
constexpr std::string_view MATCH_WORDS[] = {"partido", "partidos", "final", "semifinal", "derbi", "derby", "cl\u00E1sico",
                                            "encuentro", "duelo", "choque", "match"};
constexpr std::string_view MONTHS[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                                       "septiembre", "setiembre", "octubre", "noviembre", "diciembre", "ene", "feb",
                                       "mar", "abr", "may", "jun", "jul", "ago", "sep", "sept", "oct", "nov", "dic"};
constexpr std::string_view NAMES[] = {
    "lun", "mar", "mié", "mie", "jue", "vie", "sáb", "sab", "dom", "lunes", "martes", "miércoles", "jueves",
    "viernes", "sábado", "domingo", "enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
    "septiembre", "octubre", "noviembre", "diciembre", "ene", "feb", "abr", "ago", "sep", "sept", "oct", "nov", "dic"};
constexpr ShortName SHORT_NAMES[] = {
    {"lun", "lunes", true},  {"mar", "martes", true},   {"mié", "miercoles", true}, {"jue", "jueves", true},
    {"vie", "viernes", true}, {"sáb", "sabado", true},  {"dom", "domingo", true},   {"Lun", "lunes", true},
    {"Mar", "martes", true}, {"Mié", "miercoles", true}, {"Jue", "jueves", true},   {"Vie", "viernes", true},
    {"Sáb", "sabado", true}, {"Dom", "domingo", true},  {"ene", "enero"},           {"feb", "febrero"},
    {"abr", "abril"},        {"ago", "agosto"},         {"sep", "septiembre"},      {"oct", "octubre"},
    {"nov", "noviembre"},    {"dic", "diciembre"}};

// The classes that read a word of capitals and digits before it could be a code ("14H").
constexpr Reader CODE_CLASSES[] = {measure::parse, time::parse, money::parse};

// The nouns after which a number with the degree sign is an ordinal ("el 2° piso").
constexpr std::string_view DEGREE_ORDINAL_NOUNS[] = {
    "piso", "lugar", "puesto", "año", "curso", "grado", "nivel", "planta", "edición", "aniversario", "día",
    "semestre", "trimestre", "capítulo", "premio", "round", "vez", "categoría", "clase", "etapa", "fase",
    "ronda", "parte", "plaza", "juzgado", "distrito", "sección", "congreso", "festival", "concurso",
    "encuentro", "torneo", "batallón", "regimiento", "izquierda", "derecha"};

// The clock words after hours that make them no score ("10–12 Uhr").
constexpr std::string_view CLOCK_WORDS[] = {"h", "horas", "hs"};

std::optional<std::string> height_feet(std::string_view number) { return measure::parse(text::concat({number, " ft"})); }
// The inch is feminine: "una pulgada", "veintiuna pulgadas".
std::optional<std::string> height_inches(std::string_view number) {
    std::optional<std::string> said = cardinal::parse(number);
    if (!said) return std::nullopt;
    if (said->ends_with("uno")) said->back() = 'a';
    return text::concat({*said, number == "1" ? " pulgada" : " pulgadas"});
}
constexpr height_reading::Language HEIGHTS{.feet = height_feet, .inches = height_inches};
// Numbers with their unit's symbol glued to them, read as the measure class reads them apart.
constexpr GluedUnits GLUED{.measure = measure::parse, .time = time::parse, .time_before = TIME_BEFORE, .decimal = ','};

constexpr tilde_reading::Language TILDES{.about = "aproximadamente"};

// Amounts with a scale written short or beside them, read as the money class reads the scale word.
constexpr MoneyScale MONEY_SCALES[] = {
    {"B", "mil millones", "mil millones"}, {"K", "mil", "mil"},
    {"M", "millon", "millones"},     {"k", "mil", "mil"}, {"mil", "mil", "mil"},             {"millon", "millon", "millon"}, {"billon", "billon", "billon"},
    {"millones", "millones", "millones"}, {"mill\u00F3n", "millon", "millon"}, {"billones", "billones", "billones"},
    {"bill\u00F3n", "billon", "billon"}, {"bn", "mil millones", "mil millones"}, {"mn", "millon", "millones"}};
constexpr std::string_view MONEY_SIGNS[] = {"$", "\u20AC", "\u00A3", "\u00A5"};
constexpr ScaledMoney SCALED_MONEY{.money = money::parse, .scales = MONEY_SCALES, .signs = MONEY_SIGNS, .sign_after = true};

constexpr SignWords SIGNS{.electronic = electronic::parse, .at = "arroba", .equals = "igual a", .plus = "mas",
                          .minus = "menos", .positive = "mas", .negative = "menos", .times = "por", .by = "por",
                          .divided = "entre", .power = "elevado a", .hashtag = "hashtag", .section = "parrafo",
                          .sections = "parrafos", .measure = measure::parse, .glued_hours = true,
                          .time = time::parse, .time_before = TIME_BEFORE, .cardinal = cardinal::parse, .decimal = decimal::parse, .ordinal = ordinal::parse,
                          .ordinal_nouns = DEGREE_ORDINAL_NOUNS, .months = MONTHS, .digits = spell_digits};

// The words a day and a month with a slash stand after or between as a date ("hasta 12/5"), and
// those after which a numbered thing's reference is no fraction ("Ley 39/2015").
constexpr std::string_view DATE_BEFORE_UNLESS_FRACTION[] = {"desde"};
constexpr std::string_view DATE_BEFORE[] = {"hasta", "lunes", "martes", "miercoles", "miércoles", "jueves",
                                            "viernes", "sabado", "sábado", "domingo"};
constexpr std::string_view DATE_JOINING[] = {"a", "hasta", "-", "\u2013", "\u2014"};
constexpr std::string_view REFERENCE_WORDS[] = {
    "ley", "factura", "decreto", "expediente", "orden", "sentencia", "resolucion", "resolución", "directiva",
    "reglamento", "referencia", "ref", "pedido", "num", "núm", "n.º", "nº", "no", "numero", "número", "caso"};
constexpr SlashWords SLASHES{.date = date::parse_day_and_month, .before = DATE_BEFORE,
                             .before_unless_fraction = DATE_BEFORE_UNLESS_FRACTION, .joining = DATE_JOINING,
                             .month_and_year = date::parse_month_and_year, .slash = "barra", .cardinal = cardinal::parse, .reference_words = REFERENCE_WORDS};
// The words of money a rate may be per any unit after ("3 euros/kg"), and the words of time any
// counted word may be per ("2 tablets/day").
constexpr std::string_view RATE_CURRENCIES[] = {"euro", "euros", "dólar", "dólares", "dolar", "dolares", "peso", "pesos", "libra", "libras", "yen", "yenes", "yuan", "yuanes", "céntimo", "céntimos", "centavo", "centavos", "franco", "francos", "real", "reales", "sol", "soles", "bolívar", "bolívares", "quetzal", "quetzales", "rupia", "rupias", "eur", "usd", "gbp", "chf", "jpy", "cny", "inr", "cad", "aud"};
constexpr std::string_view RATE_TIMES[] = {"segundo", "minuto", "min", "hora", "h", "día", "dia", "noche", "semana", "quincena", "mes", "trimestre", "semestre", "año"};
constexpr rate_reading::Language RATES{.per = "por", .measure = measure::parse, .money = money::parse, .unit = measure::unit_name, .currency_words = RATE_CURRENCIES, .time_words = RATE_TIMES};

// Grouped by blanks, a number takes either mark as its decimal sign; leading zeros are said.
constexpr number_shapes::Language NUMBERS{decimal::parse, ',', measure::parse, money::parse, spell_digits, false, telephone::parse, true, cardinal::parse};

// Unit symbols that are words too: "mi" is the mile only where the words after it make it one
// ("5 mi de distancia"), else "my" ("5 mi hermano").
constexpr std::string_view UNIT_WORDS[] = {"mi"};
// After "mi", the possessive stands before its noun: a preposition, an adverb or a verb after it
// makes it the mile.
constexpr std::string_view UNIT_AFTER[] = {"de", "por", "x", "\u00D7", "en", "con", "a", "al", "y", "o", "sin", "hasta", "desde",
                                           "hacia", "entre", "cada", "hoy", "ayer", "ahora", "antes", "después", "despues",
                                           "más", "mas", "menos", "también", "tambien", "ya", "aproximadamente", "es", "son",
                                           "fue", "eran", "era"};
constexpr unit_words::Language UNIT_WORD_READINGS{.units = UNIT_WORDS, .measure = measure::parse, .cardinal = cardinal::parse,
                                                  .after = UNIT_AFTER};

}  // namespace

// The value of number words before a currency's code ("vingt CHF").
std::optional<int64_t> said_currency_number(std::string_view words) {
    const std::optional<int128> value = itn::es::cardinal::words_to_number(words);
    if (!value || *value < 0 || *value > INT64_MAX) return std::nullopt;
    return static_cast<int64_t>(*value);
}

constexpr CurrencyMarks CURRENCY_MARKS{money::read_marked, money::marked_name, said_currency_number};

const Language SPANISH{.signs = &SIGNS, .heights = &HEIGHTS, .tildes = &TILDES,
                       .glued_units = &GLUED,
                       .scaled_money = &SCALED_MONEY,
                       .internet_address = telephone::parse,
                       .dots_group_thousands = true,
                       .slashes = &SLASHES,
                       .rates = &RATES,
                       .english_date = date::parse,
                       .scores = {.before = SCORE_BEFORE, .after = SCORE_AFTER, .not_after = TIME_BEFORE, .to = "a",
                                  .cardinal = cardinal::parse, .versus = VERSUS, .not_before = CLOCK_WORDS,
                                  .ratio_before = RATIO_BEFORE, .ratio_after = RATIO_AFTER, .ratio_joiners = RATIO_JOINERS, .books = BOOKS},
                       .versions = {VERSION_BEFORE, "version", "punto", cardinal::parse, spell_digits, false, SECTIONS},
                       .year_first_date = date::parse_year_first,
                       .short_names = SHORT_NAMES,
                       .months = MONTHS,
                       .ranges = {DASHES, "a", NAMES, false, ordinal::parse, money::parse, cardinal::parse, time::parse, true, nullptr,
                                 "contra", MATCH_WORDS},
                       .day_and_month = date::parse_day_and_month,
                       .date_words = DATE_WORDS,
                       .fraction = fraction::parse,
                       .spaced_measure = measure::parse,
                       .spaced_cardinal = cardinal::parse,
                       .spaced_telephone = telephone::parse,
                       .number_word = "numero",
                       .code_cardinal = cardinal::parse,
                       .code_digits = spell_digits,
                       .code_classes = CODE_CLASSES,
                       .house_letters = "bcdef",
                      .round_the_clock = cardinal::parse,
                      .abbreviations = &abbreviations::SPANISH,
                      .numerals = &roman_numerals::NUMERALS,
                       .numbers = &NUMBERS,
                       .unit_words = &UNIT_WORD_READINGS,
                       .currencies = &CURRENCY_MARKS};

std::vector<Stretch> read(std::string_view sentence) { return tn::first_readings::read(sentence, SPANISH); }
void read_each(std::span<const std::string_view> sentences, std::vector<std::vector<Stretch>>& out) {
    tn::first_readings::read_each(sentences, SPANISH, out);
}

}  // namespace veve::tn::es::first_readings
