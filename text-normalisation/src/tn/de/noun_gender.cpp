#include "tn/de/noun_gender.h"

#include "tn/plain_word.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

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

// Common feminine nouns without a feminine ending, umlauts written plain.
constexpr std::string_view FEMININE[] = {
    "frau",  "zeit",   "stadt", "hand",  "nacht",  "welt",  "arbeit", "tur",    "wand",   "bank",  "uhr",
    "zahl",  "wahl",   "fahrt", "kraft", "art",    "post",  "mutter", "tochter", "schwester", "nummer",
    "kammer", "feier", "mauer", "leiter", "butter", "ader", "fabrik", "musik",  "politik", "technik",
    "kritik", "klinik", "stunde", "minute", "sekunde", "woche", "runde", "stelle", "seite", "reihe",
    "liste", "frage", "sache", "gruppe", "klasse", "strasse", "schule", "firma", "kirche", "sprache",
    "grenze", "halfte", "hohe", "grosse", "kuche", "brucke", "lucke", "starke", "flasche", "tasse",
    "mannschaft", "etappe", "partie", "saison", "ausgabe", "auflage", "folge", "staffel", "episode",
    "note", "punktzahl", "platte", "mark", "burg", "flut", "gans", "laus", "maus", "milch", "nuss",
    "angst", "brust", "faust", "frucht", "haut", "kuh", "luft", "lust", "macht", "not", "schrift", "spur",
    "wurst", "tat", "zeile", "pause", "reise", "linie", "kurve", "karte", "geschichte", "tur", "etage",
    "version", "ausstellung", "weltmeisterschaft", "meisterschaft", "liga", "klausur", "prufung"};
// Common masculine nouns, and those in "e" that are no feminine.
constexpr std::string_view MASCULINE[] = {
    "mann",  "tag",    "platz", "versuch", "monat", "abend", "morgen", "weg",   "punkt", "satz",  "sieg",
    "preis", "rang",   "lauf",  "zug",     "stock", "termin", "euro",  "cent",  "dollar", "franken", "meter",
    "kilometer", "liter", "grad", "stuhl", "tisch", "baum", "hund",   "brief", "film",  "sohn",  "vater",
    "bruder", "freund", "lehrer", "spieler", "kunde", "junge", "name", "kollege", "gedanke", "buchstabe",
    "wille",  "glaube", "friede", "affe",  "lowe",  "hase",  "kase",  "geburtstag", "jahrestag", "wochentag",
    "schritt", "schuss", "wurf", "start",  "durchgang", "lauf", "akt",  "band",  "teil",  "fall",  "grund",
    "kurs",  "raum",   "ort",   "berg",    "fluss", "see",   "wagen", "garten", "boden", "kuchen", "laden",
    "ofen",  "regen",  "schaden", "rucken", "hafen", "nachmittag", "vormittag", "september", "oktober",
    "november", "dezember", "januar", "februar", "marz", "april", "mai", "juni", "juli", "august",
    "montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonntag", "versuch", "titel",
    "erfolg", "sektor", "bezirk", "kreis", "stadtteil", "spieltag", "renntag", "gang", "treffer", "elfmeter"};

bool listed(const std::string& key, std::span<const std::string_view> words) {
    return std::find(words.begin(), words.end(), key) != words.end();
}

std::optional<Gender> gender_of_key(const std::string& key) {
    if (listed(key, NEUTER)) return Gender::neuter;
    if (listed(key, FEMININE)) return Gender::feminine;
    if (listed(key, MASCULINE)) return Gender::masculine;
    for (const std::string_view ending : {"chen", "lein", "ment", "tum", "um"})
        if (key.size() > ending.size() + 2 && key.ends_with(ending)) return Gender::neuter;
    for (const std::string_view ending : {"ung", "heit", "keit", "schaft", "ion", "tat", "ik", "ie", "ei", "enz", "anz", "ur", "in", "e"})
        if (key.size() > ending.size() + 1 && key.ends_with(ending)) return Gender::feminine;
    for (const std::string_view ending : {"ling", "ismus", "or", "ant", "ist", "eur", "ig"})
        if (key.size() > ending.size() + 1 && key.ends_with(ending)) return Gender::masculine;
    return std::nullopt;
}

// The singulars a plural may have been made from: the word without each plural ending; the plain
// key has lost any umlaut already ("platze" from "Plätze" gives "platz").
std::vector<std::string> singulars_of(const std::string& key) {
    std::vector<std::string> out;
    for (const std::string_view ending : {"e", "er", "en", "n", "s"})
        if (key.size() > ending.size() + 2 && key.ends_with(ending)) out.push_back(key.substr(0, key.size() - ending.size()));
    return out;
}

bool has_umlaut(std::string_view word) {
    return word.find("\u00E4") != std::string_view::npos || word.find("\u00F6") != std::string_view::npos ||
           word.find("\u00FC") != std::string_view::npos;
}

}  // namespace

std::optional<Gender> noun_gender(std::string_view word) {
    if (is_plural_noun(word)) return std::nullopt;
    return gender_of_key(plain_lower(word));
}

bool is_plural_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    if (listed(key, NEUTER) || listed(key, FEMININE) || listed(key, MASCULINE)) return false;
    for (const std::string_view ending : {"innen", "ungen", "heiten", "keiten", "schaften", "ionen", "taten", "nisse"})
        if (key.ends_with(ending)) return true;
    // A plural of a singular the lists or endings know: "Runden", "Tage", "Kinder", "Plätze", "Autos".
    for (const std::string& singular : singulars_of(key)) {
        const std::optional<Gender> gender = gender_of_key(singular);
        if (!gender) continue;
        const bool listed_singular = listed(singular, NEUTER) || listed(singular, FEMININE) || listed(singular, MASCULINE);
        // A feminine in "e" takes "n" ("Runden"), the others "e", "er" or "s"; an umlaut in the
        // plural and none in the singular shows it too ("Plätze", "Männer").
        if (*gender == Gender::feminine && (key.ends_with("en") || key.ends_with("n")) && (singular.ends_with("e") || listed_singular))
            return true;
        if (*gender != Gender::feminine && listed_singular && !key.ends_with("n")) return true;
        if (*gender != Gender::feminine && has_umlaut(word) && (key.ends_with("e") || key.ends_with("er"))) return true;
    }
    return false;
}

bool is_neuter_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    if (std::find(std::begin(NEUTER), std::end(NEUTER), key) != std::end(NEUTER)) return true;
    for (const std::string_view ending : {"chen", "lein", "ment", "tum", "um"})
        if (key.size() > ending.size() + 2 && key.ends_with(ending)) return true;
    return false;
}

}  // namespace veve::tn::de
