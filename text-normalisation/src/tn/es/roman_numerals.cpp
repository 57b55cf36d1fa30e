/*
 * Supplies the Spanish word lists and number readings that `roman_reading` works with, gathered in
 * the one table `NUMERALS`. The lists say which words may stand beside a numeral, and the small
 * functions turn its value into words or into digits with an ordinal mark. A ruler's number is an
 * ordinal up to ten and a cardinal above that, while `cardinal` gives the plain number. The lists
 * are constant arrays with static storage, so the table can refer to them for as long as the
 * program runs.
 */
#include "tn/es/roman_numerals.h"

#include "tn/es/abbreviations.h"

#include "text.h"
#include "tn/es/mod.h"
#include "tn/es/ordinal.h"

#include <string>

namespace veve::tn::es::roman_numerals {
namespace {

// Names rulers and popes were numbered by, as Spanish writes them.
constexpr std::string_view RULERS[] = {
    "abderraman", "abderramán", "adriano",  "alejandro", "alfonso",  "amadeo",   "ana",       "benedicto",
    "bermudo",   "bonifacio", "calixto",   "carlos",    "catalina", "clemente", "constantino", "cristina",
    "eduardo",   "enrique",   "felipe",    "fernando",  "fruela",   "garcía",   "garcia",    "gregorio",
    "guillermo", "inocencio", "isabel",    "iván",      "ivan",     "jacobo",   "jaime",     "jorge",
    "juan",      "juana",     "julio",     "león",      "leon",     "leopoldo", "luis",      "luisa",
    "margarita", "maría",     "maria",     "martín",    "martin",   "napoleón", "napoleon",  "nicolás",
    "nicolas",   "ordoño",    "pablo",     "pedro",     "pío",      "pio",      "ramiro",    "ramsés",
    "ramses",    "ricardo",   "sancho",    "sixto",     "urbano",   "victoria"};
// The women among `RULERS`: each name here is listed there too, with and without its accent where
// it has one.
constexpr std::string_view QUEENS[] = {"ana",     "catalina", "cristina", "isabel", "juana", "luisa",
                                       "margarita", "maría",  "maria",    "victoria"};
constexpr std::string_view TITLES[] = {"rey", "reina", "papa", "emperador", "emperatriz", "zar", "zarina", "príncipe",
                                       "principe", "princesa", "duque", "duquesa", "conde", "condesa", "faraón",
                                       "faraon", "sultán", "sultan"};
// Lower-case words that things are numbered by. Short forms stand without their full stop ("art",
// "cap", "vol"), and an accented word is listed in its unaccented spelling as well.
constexpr std::string_view NUMBERED[] = {
    "acto",     "anexo",    "apartado", "art",      "articulo", "artículo", "cap",      "capitulo", "capítulo",
    "clase",    "concilio", "cuadro",   "dinastia", "dinastía", "distrito", "edicion",  "edición",  "episodio",
    "escena",   "etapa",    "fase",     "fig",      "figura",   "grado",    "grupo",    "leccion",  "lección",  "libro",    "liga",
    "milenio",  "nivel",    "parte",    "region",   "región",   "salmo",    "seccion",  "sección",  "siglo",
    "tabla",    "tema",     "temporada", "tipo",    "titulo",   "título",   "tomo",     "vol",      "volumen",
    "zona"};
// The feminine articles first.
constexpr std::string_view ARTICLES[] = {"la", "las", "una", "el", "los", "del", "al", "un"};

// The first ten in their ordinal ("Felipe sexto", "Isabel segunda"), the others in their
// cardinal ("Alfonso trece").
std::string ruler(int value, const roman_reading::RulerPlace& place) {
    if (value > 10) return number_to_words(value);
    // Up to ten the ordinal is a single word, so changing its last letter is enough for a queen: 2
    // gives "segundo", then "segunda". A compound such as "vigesimo primero" would need both words
    // changed. The full form stays, "tercero" and not "tercer".
    std::string words = ordinal::ordinal_words(static_cast<uint32_t>(value));
    if (place.woman && words.ends_with('o')) words.back() = 'a';
    return words;
}

std::string cardinal(int value) { return number_to_words(value); }

// Writes the value in a form that `ordinal::parse` reads back: 3 becomes "3.ª" in the feminine,
// which parses to "tercera", and "3.º" otherwise. The text argument is ignored.
std::string ordinal_digits(int value, std::string_view, bool feminine) {
    return std::to_string(value) + (feminine ? ".\u00AA" : ".\u00BA");
}

// A reference word after which the letter "I" may be the English pronoun ("a fig. I liked it").
constexpr std::string_view NUMBERED_WORDS_TOO[] = {"fig"};

}  // namespace

// `feminine` counts the feminine articles at the head of `ARTICLES` ("la", "las", "una"), so
// adding or moving an article there means checking this number.
const roman_reading::Language NUMERALS{.rulers = RULERS,
                                       .queens = QUEENS,
                                       .titles = TITLES,
                                       .numbered = NUMBERED,
                                       .numbered_words_too = NUMBERED_WORDS_TOO,
                                       .letter_words = abbreviations::LETTERS_AS_WORDS,
                                       .numeral_followers = abbreviations::FOLLOWERS_OF_NUMERALS,
                                       .ruler = ruler,
                                       .cardinal = cardinal,
                                       .ordinal = ordinal::parse,
                                       .ordinal_digits = ordinal_digits,
                                       .articles = ARTICLES,
                                       .feminine = 3};

}  // namespace veve::tn::es::roman_numerals
