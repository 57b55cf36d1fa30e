/*
 * Supplies the German words and rules for reading roman numerals, gathered in one table, NUMERALS,
 * through which the code outside this namespace reaches them. The name and word lists are plain
 * data, while the functions turn a value into speech or digits. For a ruler, the words around the
 * name choose the case, and the case chooses the article and the ending of the ordinal. The
 * functions keep no state, so they can be called in any order.
 */
#include "tn/de/roman_numerals.h"

#include "text.h"
#include "tn/de/mod.h"
#include "tn/de/ordinal.h"

#include <string>

namespace veve::tn::de::roman_numerals {
namespace {

// Names rulers and popes were numbered by, as German writes them.
constexpr std::string_view RULERS[] = {
    "adolf",     "albrecht",  "alexander", "alfons",    "amadeus",   "anna",      "august",    "benedikt",
    "bonifatius", "christian", "clemens",  "eduard",    "elisabeth", "ernst",     "eugen",     "ferdinand",
    "franz",     "friedrich", "georg",     "gregor",    "gustav",    "hadrian",   "harald",    "heinrich",
    "hermann",   "innozenz",  "iwan",      "jakob",     "johann",    "johannes",  "josef",     "joseph",
    "julius",    "juan",      "karl",      "katharina", "klemens",   "konrad",    "konstantin", "leo",
    "leopold",   "lothar",    "ludwig",    "margarethe", "maria",    "maximilian", "nikolaus", "olaf",
    "otto",      "paul",      "peter",     "philipp",   "pius",      "ramses",    "richard",   "rudolf",
    "sigismund", "sixtus",    "urban",     "viktor",    "wenzel",    "wilhelm",   "wilhelmina"};
// Each of these names stands in RULERS too, so a name added here belongs in both lists.
constexpr std::string_view QUEENS[] = {"anna", "elisabeth", "katharina", "margarethe", "maria", "wilhelmina"};
constexpr std::string_view TITLES[] = {"könig", "koenig", "königin", "kaiser", "kaiserin", "papst", "zar", "zarin",
                                       "herzog", "herzogin", "fürst", "kurfürst", "pharao", "sultan", "prinz", "graf"};
// Entries are in lower case, and abbreviations stand without their point ("abb", "kap", "nr"); a
// new one should keep that form.
constexpr std::string_view NUMBERED[] = {
    "abb",     "abbildung", "abs",     "absatz",   "abschnitt", "akt",      "anhang",  "anlage",  "art",   "artikel", "band",  "bd",
    "buch",    "ebene",    "folge",     "gruppe",   "heft",    "kap",     "kapitel", "klasse", "liga",  "nr",
    "nummer",  "phase",    "runde",     "schritt",  "staffel", "stufe",   "szene", "tab",     "tabelle", "teil",    "titel", "typ",
    "zone"};

// The prepositions that ask the dative or the accusative of the words after them.
constexpr std::string_view DATIVE[] = {"mit", "von", "zu", "bei", "aus", "nach", "seit", "unter", "vor", "hinter",
                                       "neben", "zwischen", "an", "in", "auf", "über", "gegenüber", "zum", "vom",
                                       "beim", "dem"};
// The article "den" stands here and "dem" in DATIVE, so an article before the name settles the
// case just as a preposition does. "des" is in neither list, because ruler tests it itself.
constexpr std::string_view ACCUSATIVE[] = {"für", "durch", "gegen", "ohne", "um", "den"};

// Compares the bytes exactly: "Mit" does not match "mit", so the word has to arrive in lower case.
// An empty word matches nothing, which leaves ruler in the nominative.
bool listed(std::string_view word, std::span<const std::string_view> words) {
    for (const std::string_view w : words)
        if (w == word) return true;
    return false;
}

// "der Vierzehnte", "dem Vierzehnten", "die Zweite": the article and the ordinal, capitalised as
// a name's part, in the case the words before the name ask.
std::string ruler(int value, const roman_reading::RulerPlace& place) {
    // The value must not be negative, as the cast would turn it into a huge number.
    std::string ordinal = ordinal::ordinal_word_ter(static_cast<uint64_t>(value));
    ordinal.pop_back();  // "vierzehnter": "vierzehnte"
    // This arithmetic holds only for a first letter from a to z, which the number words guarantee
    // by writing umlauts as "ae", "oe" and "ue".
    ordinal.front() = static_cast<char>(ordinal.front() - 'a' + 'A');
    const bool genitive = place.name_genitive || place.before == "des";
    const bool dative = listed(place.before, DATIVE);
    const bool accusative = listed(place.before, ACCUSATIVE);
    // A woman's forms coincide in pairs: genitive and dative are both "der Zweiten", nominative
    // and accusative both "die Zweite". That is why the accusative flag is not looked at here.
    if (place.woman) {
        if (genitive || dative) return text::concat({"der ", ordinal, "n"});
        return text::concat({"die ", ordinal});
    }
    // The genitive is tested first, so a name in the genitive gives "des Vierzehnten" even when a
    // dative preposition stands before it. With no case found, the nominative "der Vierzehnte"
    // remains.
    if (genitive) return text::concat({"des ", ordinal, "n"});
    if (dative) return text::concat({"dem ", ordinal, "n"});
    if (accusative) return text::concat({"den ", ordinal, "n"});
    return text::concat({"der ", ordinal});
}

std::string cardinal(int value) { return number_to_words(value); }

// Digits and a point, "14.", whatever the other two arguments are. This is the form ordinal::parse
// accepts, which reads it as "vierzehnte".
std::string ordinal_digits(int value, std::string_view, bool) { return std::to_string(value) + "."; }

}  // namespace

// The lists have static storage, so the table may refer to them for the whole run of the program.
const roman_reading::Language NUMERALS{.rulers = RULERS,
                                       .queens = QUEENS,
                                       .titles = TITLES,
                                       .numbered = NUMBERED,
                                       .ruler = ruler,
                                       .cardinal = cardinal,
                                       .ordinal = ordinal::parse,
                                       .ordinal_digits = ordinal_digits,
                                       .pointed = true};

}  // namespace veve::tn::de::roman_numerals
