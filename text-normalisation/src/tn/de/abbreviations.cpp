/*
 * Holds the German tables for the shared abbreviation reader and binds them into GERMAN, the one
 * object other code sees. A row gives the written form, the words said for it, the place where it
 * counts as an abbreviation and, for some, a further text for the agreement of the words around
 * it. For nouns that text is the full word with its capital, as in "Seite". For "allg.", "ev.",
 * "kath.", "o. g." and "sog." it is the abbreviation itself, by which tn/de/context.cpp finds the
 * adjective and gives it its ending, so changing it in one place alone would lose the ending.
 */
#include "tn/de/abbreviations.h"

#include "tn/de/ordinal.h"

namespace veve::tn::de::abbreviations {
namespace {

using abbreviation_reading::Abbreviation;
using enum abbreviation_reading::Place;

// By first letter; the rows of one written form in the order they are tried.
constexpr Abbreviation ROWS[] = {
    {"Abb.", "abbildung", before_number, "Abbildung"},
    {"Abs.", "absatz", before_number, "Absatz"},
    {"Abt.", "abteilung", inside, "Abteilung"},
    {"allg.", "allgemein", inside, "allg."},
    {"Anm.", "anmerkung", before_number, "Anmerkung"},
    {"Apr.", "april", month},
    {"Art.", "artikel", before_number, "Artikel"},
    {"Aufl.", "auflage", after_number, "Auflage"},
    {"Aug.", "august", month},
    {"Bd.", "band", before_number, "Band"},
    {"Bde.", "baende", before_number, "Bände"},
    {"bes.", "besonders", inside},
    {"bspw.", "beispielsweise", inside},
    {"bzgl.", "bezueglich", inside},
    {"bzw.", "beziehungsweise", inside},
    {"ca.", "circa", inside},
    {"d. h.", "das heisst", inside},
    {"Dez.", "dezember", month},
    {"Dipl.-Ing.", "diplomingenieur", before_name},
    {"Dr.", "doktor", before_name},
    {"eigtl.", "eigentlich", inside},
    {"einschl.", "einschliesslich", inside},
    {"etc.", "et cetera", anywhere},
    {"ev.", "evangelisch", inside, "ev."},
    {"evtl.", "eventuell", inside},
    {"exkl.", "exklusive", inside},
    {"f.", "folgende", after_number},
    {"Feb.", "februar", month},
    {"ff.", "fortfolgende", after_number},
    {"Fr.", "frau", before_name, "Frau"},
    {"Frl.", "fraeulein", before_name},
    {"geb.", "geboren", inside},
    {"gegr.", "gegruendet", inside},
    {"gem.", "gemaess", inside},
    {"gest.", "gestorben", inside},
    {"ggf.", "gegebenenfalls", inside},
    {"Hbf.", "hauptbahnhof", inside, "Hauptbahnhof"},
    {"Hr.", "herr", before_name, "Herr"},
    {"Hrn.", "herrn", before_name, "Herrn"},
    {"i. A.", "im auftrag", inside},
    {"i. d. R.", "in der regel", inside},
    {"inkl.", "inklusive", inside},
    {"insb.", "insbesondere", inside},
    {"Jan.", "januar", month},
    {"Jh.", "jahrhundert", after_number, "Jahrhundert"},
    {"Jhd.", "jahrhundert", after_number, "Jahrhundert"},
    {"Jhs.", "jahrhunderts", after_number, "Jahrhunderts"},
    {"Jg.", "jahrgang", before_number, "Jahrgang"},
    {"Jt.", "jahrtausend", after_number, "Jahrtausend"},
    {"Jul.", "juli", month},
    {"Jun.", "juni", month},
    {"Kap.", "kapitel", before_number, "Kapitel"},
    {"kath.", "katholisch", inside, "kath."},
    {"lt.", "laut", inside},
    {"Mär.", "maerz", month},
    {"max.", "maximal", inside},
    {"mind.", "mindestens", inside},
    {"Mio.", "millionen", after_number, "Millionen"},
    {"Mrd.", "milliarden", after_number, "Milliarden"},
    {"MwSt.", "mehrwertsteuer", inside, "Mehrwertsteuer"},
    {"n. Chr.", "nach christus", anywhere},
    {"Nov.", "november", month},
    {"Nr.", "nummer", before_number, "Nummer"},
    {"Nrn.", "nummern", before_number, "Nummern"},
    {"o. Ä.", "oder aehnliches", anywhere},
    {"o. g.", "oben genannt", inside, "o. g."},
    {"Okt.", "oktober", month},
    {"Pkt.", "punkte", after_number, "Punkte"},
    {"Prof.", "professor", before_name, "Professor"},
    {"s. o.", "siehe oben", anywhere},
    {"s. u.", "siehe unten", anywhere},
    {"S.", "seite", before_number, "Seite"},
    {"Sep.", "september", month},
    {"Sept.", "september", month},
    {"sog.", "sogenannte", inside, "sog."},
    {"St.", "stueck", after_number, "Stück"},
    {"St.", "sankt", before_name},
    {"Stk.", "stueck", after_number, "Stück"},
    {"Str.", "strasse", after_name, "Straße"},
    {"Tab.", "tabelle", before_number, "Tabelle"},
    {"tägl.", "taeglich", inside},
    {"Tel.", "telefon", inside, "Telefon"},
    {"Tsd.", "tausend", after_number, "Tausend"},
    {"u. a.", "unter anderem", inside},
    {"u. ä.", "und aehnliches", anywhere},
    {"u. U.", "unter umstaenden", inside},
    {"urspr.", "urspruenglich", inside},
    {"usw.", "und so weiter", anywhere},
    {"v. a.", "vor allem", inside},
    {"v. Chr.", "vor christus", anywhere},
    {"vgl.", "vergleiche", inside},
    {"z. B.", "zum beispiel", inside},
    {"z. T.", "zum teil", inside},
    {"z. Zt.", "zur zeit", inside},
    {"Ziff.", "ziffer", before_number, "Ziffer"},
    {"zzgl.", "zuzueglich", inside},
};
// A row out of order stops the build. Capitals and small letters share a group, as "allg." among
// the rows of "A" shows. One form may have several rows: "St." is tried as "stueck" after a number
// first, then as "sankt" before a name.
static_assert(abbreviation_reading::in_key_order(ROWS));

// "Hauptstr. 5", "Bahnhofstr.": a street's name ending in its abbreviation.
constexpr Abbreviation WORD_ENDS[] = {
    {"str.", "strasse", word_end, "straße"},
};

// Small words that can open a surname, as "von" may after "Dr.", where the next word then has no
// capital.
constexpr std::string_view PARTICLES[] = {"von", "van", "zu", "de", "der"};
// The article German puts before the day of a date, as in "den 3. Okt.".
constexpr std::string_view MONTH_LINKS[] = {"den"};

}  // namespace

// The extern declaration in the header gives this const object external linkage; without it the
// name would be local to this source. The tables it is built from have static storage and last as
// long as the program. Digits with a full stop go to ordinal::parse, because German writes an
// ordinal that way ("3." for "dritte").
const abbreviation_reading::Language GERMAN{
    .rows = ROWS, .word_ends = WORD_ENDS, .particles = PARTICLES, .month_links = MONTH_LINKS,
    .pointed_number = ordinal::parse,
    .capitalised_nouns = true};

}  // namespace veve::tn::de::abbreviations
