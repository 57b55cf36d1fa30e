/*
 * Supplies the French side of a Roman numeral reader: word lists to look names up in, and
 * functions that turn a numeral's value into speech. It finds no numerals itself; NUMERALS bundles
 * lists and functions into one roman_reading::Language. Rulers and plain numbers go straight to
 * number_to_words, while an ordinal takes a detour through digits, so that ordinal::parse stays
 * the one place that builds French ordinals.
 */
#include "tn/fr/roman_numerals.h"

#include "text.h"
#include "tn/fr/mod.h"
#include "tn/fr/ordinal.h"

#include <string>

namespace veve::tn::fr::roman_numerals {
namespace {

// Names rulers and popes were numbered by, as French writes them.
constexpr std::string_view RULERS[] = {
    "adrien",    "albert",    "alexandre", "alphonse",  "amédée",    "amedee",   "anne",      "baudouin",
    "benoît",    "benoit",    "boniface",  "catherine", "charles",   "childéric", "childeric", "christian",
    "clément",   "clement",   "clotaire",  "constantin", "dagobert", "édouard",  "edouard",   "élisabeth",
    "elisabeth", "ferdinand", "françois",  "francois",  "frédéric",  "frederic", "georges",   "grégoire",
    "gregoire",  "guillaume", "gustave",   "henri",     "hugues",    "innocent", "ivan",      "jacques",
    "jean",      "jean-paul", "jeanne",    "jules",     "léon",      "leon",     "léopold",   "leopold",
    "lothaire",  "louis",     "marie",     "maximilien", "napoléon", "napoleon", "nicolas",   "paul",
    "pépin",     "pepin",     "philippe",  "pie",       "pierre",    "ramsès",   "ramses",    "richard",
    "robert",    "rodolphe",  "sixte",     "urbain",    "victoria"};
// Each of these names also stands in RULERS, in lower case, and the accented one has its plain
// spelling beside it.
constexpr std::string_view QUEENS[] = {"anne", "catherine", "élisabeth", "elisabeth", "jeanne", "marie", "victoria"};
constexpr std::string_view TITLES[] = {"roi", "reine", "pape", "empereur", "impératrice", "imperatrice", "tsar",
                                       "tsarine", "prince", "princesse", "duc", "duchesse", "comte", "comtesse",
                                       "pharaon", "sultan"};
// Short forms are listed without their full stop ("art", "chap", "fig", "t", "vol"), and a word
// with an accent is listed again without it.
constexpr std::string_view NUMBERED[] = {
    "acte",     "annexe",   "art",     "article", "catégorie", "categorie", "chant",   "chap",    "chapitre",
    "classe",   "concile",  "édition", "edition", "épisode",   "episode",   "étape",   "etape",   "fig",
    "figure",   "groupe",   "leçon",   "lecon",   "livre",     "niveau",    "partie",  "phase",   "psaume",
    "saison",   "scène",    "scene",   "section", "t",         "tableau",   "titre",   "tome",    "type",
    "vol",      "volume",   "zone"};
// After the numeral, an ordinal's endings ("XVIe", "Ier", "Ire", "IIème"), longest first.
constexpr std::string_view ENDINGS[] = {"\u00E8me", "eme", "ieme", "i\u00E8me", "er", "re", "e", "\u1D49"};

// "premier" or "premiere" for the first, the cardinal for the others ("Louis quatorze").
std::string ruler(int value, const roman_reading::RulerPlace& place) {
    // Gender shows only in the first of a name; from 2 on the cardinal serves men and women alike.
    if (value == 1) return place.woman ? "premiere" : "premier";
    return number_to_words(value);
}

std::string cardinal(int value) { return number_to_words(value); }

// The written ordinal the French ordinal class reads: "16e", "1er", "1re".
std::string ordinal_digits(int value, std::string_view ending, bool) {
    // The result must be a form that ordinal::parse accepts. For 1 only the ending "re" keeps the
    // feminine, "1re" giving "premiere"; other endings become "1er". From 2 on the written ending
    // is dropped for "e": 2 with "ème" becomes "2e" and is said "deuxieme", never "second", which
    // needs "nd". The unnamed flag has no effect.
    const std::string digits = std::to_string(value);
    if (value == 1) return digits + (ending == "re" ? "re" : "er");
    return digits + "e";
}

}  // namespace

// The designators have to follow the order in which Language declares its fields, or this does not
// compile. ordinal and ordinal_digits belong together: the text one writes is what the other
// reads.
const roman_reading::Language NUMERALS{.rulers = RULERS,
                                       .queens = QUEENS,
                                       .titles = TITLES,
                                       .numbered = NUMBERED,
                                       .ruler = ruler,
                                       .cardinal = cardinal,
                                       .ordinal = ordinal::parse,
                                       .ordinal_digits = ordinal_digits,
                                       .endings = ENDINGS};

}  // namespace veve::tn::fr::roman_numerals
