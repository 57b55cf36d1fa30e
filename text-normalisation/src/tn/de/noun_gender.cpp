#include "tn/de/noun_gender.h"

#include "tn/plain_word.h"

#include <algorithm>
#include <string>

namespace veve::tn::de {
namespace {

// Common neuter nouns without a neuter ending, with their umlauts written plain ("madchen").
constexpr std::string_view NEUTER[] = {
    "angebot",  "auge",     "auto",     "baby",     "bad",      "bein",     "bett",
    "bier",    "bild",     "blatt",    "boot",     "brot",     "buch",     "buro",     "dach",     "dorf",
    "ei",      "ende",     "ereignis", "ergebnis", "essen",    "fahrrad",  "fach",     "fenster",  "feld",
    "fest",    "feuer",    "flugzeug", "foto",     "gebaude",  "gefuhl",   "geld",     "gerat",    "gericht",
    "gesetz",  "gesicht",  "gesprach", "getrank",  "glas",     "gluck",    "gold",     "gras",     "haar",
    "handy",   "haus",     "heft",     "hemd",     "herz",     "hotel",    "institut", "interview", "jahr",
    "jahrhundert", "jahrzehnt", "jahrtausend", "kapitel", "kind", "kino", "kleid", "konto", "konzert",
    "kreuz",   "labor",    "lager",    "land",     "leben",    "licht",    "lied",     "loch",     "mal",
    "meer",    "messer",   "mitglied", "modell",   "monster",  "netz",     "ohr",      "opfer",    "paar",
    "paket",   "papier",   "pferd",    "plakat",   "problem",  "produkt",  "programm", "projekt",  "quartal",
    "rad",     "radio",    "rathaus",  "recht",    "reich",    "rennen",   "restaurant", "rezept", "rind",
    "rohr",    "schaf",    "schiff",   "schild",   "schloss",  "schwein",  "semester", "signal",   "silber",
    "sofa",    "spiel",    "stadion",  "stockwerk", "stuck",   "studio",   "system",   "tal",      "team",
    "telefon", "theater",  "thema",    "tier",     "tor",      "treffen",  "tuch",     "turnier",  "unternehmen",
    "verfahren", "video",  "volk",     "wasser",   "werk",     "wetter",   "wort",     "zeichen",  "zelt",
    "ziel",    "zimmer",   "zitat",    "geschoss", "geschaft"};

}  // namespace

bool is_neuter_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    if (std::find(std::begin(NEUTER), std::end(NEUTER), key) != std::end(NEUTER)) return true;
    for (const std::string_view ending : {"chen", "lein", "ment", "tum", "um"})
        if (key.size() > ending.size() + 2 && key.ends_with(ending)) return true;
    return false;
}

}  // namespace veve::tn::de
