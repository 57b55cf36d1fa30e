#include "tn/de/noun_gender.h"

#include "text.h"
#include "tn/plain_word.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

namespace veve::tn::de {
namespace {

// The genders of common nouns no ending tells, as data: with their umlauts written plain
// ("madchen", "tur"), one space-separated list per gender. A noun no list or ending gives is
// masculine; the masculine list holds those an ending would take for another gender ("Käse",
// "Flur", "Wein", "Knochen") and those a compound may end in.
constexpr std::string_view NEUTER_WORDS =
    "attentat diktat inserat konzentrat mandat praparat referat resultat zertifikat abitur abkommen album amt angebot atelier auge auto baby bad ballett banner bein benzin bergwerk "
    "besteck bett bier bild blatt blei blut boot brot buch budget buro cafe cello dach datum depot display "
    "dokument dorf drama dreieck drittel duo dutzend ei eis eisen ende ensemble erbe ereignis ergebnis "
    "erlebnis essen event fach fahrrad fahrzeug fass feld fell fenster fest festival fett feuer fieber "
    "finale fleisch floss flugzeug format formular foto fruhstuck gas gebaude gebiet gebirge gedicht gefuhl "
    "gehalt gehirn gelande geld gelenk gemalde gemuse genie gepack gerat gericht geschaft geschenk geschirr "
    "geschoss gesetz gesicht gesprach getrank getreide gewerbe gewicht gewitter gift glas gleis gluck gold "
    "grab gramm gras gremium gut haar handy haus heft hemd herz hindernis hirn holz honorar horn hospital "
    "hostel hotel huhn image institut instrument interesse internet interview jackett jahr jahrhundert "
    "jahrtausend jahrzehnt kabel kalb kamel kanu kapital kapitel kilo kilogramm kind kinn kino kissen "
    "klavier kleid klima klo knie komitee komma konto konzept konzert kostum kraut kreuz krokodil kunstwerk "
    "labor lager laken lamm land laub leben lenkrad level licht lied limit loch logo lokal los madchen "
    "magazin mal marchen match material medikament meer meeting mehl menu messer metall mikrofon "
    "mitglied mittagessen mittel modell monster motiv motorrad muster netz netzwerk niveau notebook objekt "
    "obst ohr ol opfer orchester organ outfit paar paket papier parlament pech personal pfand pferd pflaster "
    "pfund plakat plastik pony portal portrat poster problem produkt programm projekt protein protokoll "
    "prozent publikum puzzle quartal quartett rad radio rathaus recht regal reh reich rennen restaurant "
    "rezept riesenrad rind risiko rohr sakko salz schaf schema schiff schild schlagzeug schloss schnitzel "
    "schreiben schwein segel semester shirt signal silber skelett smartphone sofa spiel spielzeug spital "
    "stadion steak stockwerk stuck studio symbol symptom system tablet tablett tal talent taxi team telefon "
    "telefonat tempo theater thema ticket tier tor training treffen trikot trio tuch turnier ufer ufo "
    "unternehmen unwetter urteil ventil verb verbrechen verfahren verhalten verhaltnis vermogen video "
    "viertel vitamin volk vorhaben wasser werk werkzeug wetter wissen wochenende wort zahnrad zebra zeichen "
    "zelt zentrum zeugnis ziel zimmer zitat zuhause";
constexpr std::string_view FEMININE_WORDS =
    "falle abfahrt achsel ader allee ampel angel angst ankunft antwort app arbeit armee armut art auflage ausfahrt "
    "ausgabe auskunft ausstellung autobahn bahn bank bar besorgnis birne box brucke brust bucht burg butter "
    "cloud cola couch dattel dauer diat disziplin dividende einfahrt episode erlaubnis etage etappe fabrik "
    "fackel fahrt faust feder feier figur finsternis firma flasche flucht flut folge folter formel frage "
    "frau frist frucht gabel gans geburt geduld geschichte gier glut grenze grosse gruppe gunst haft halfte "
    "hand haut heimat herkunft hohe idee insel jagd kachel kamera kammer kanzel kapsel karte kartoffel "
    "kenntnis kirche kiste klasse klausur klinik kost kraft kritik kuche kugel kuh kunst kurbel kurve last "
    "laus leber legende leiter liga linie list liste lucke luft lust macht magd mail mandel mannschaft mark "
    "mauer maus medizin meisterschaft milch minute muschel musik mutter nacht nadel naht not note nudel "
    "nummer nuss oma oper orgel partie pause pflicht pizza platte politik post prufung punktzahl qual rast "
    "regel reihe reise runde sache saison schachtel schau schicht schlacht schrift schuld schule schulter "
    "schussel schwester seite sekunde semmel show sicht sprache spur stadt staffel starke stelle steuer "
    "stirn strasse stunde tafel tasse tat technik tochter tour tracht trauer trommel tur uhr vernunft "
    "version villa wachtel wahl wand welt weltmeisterschaft wildnis wimper windel woche wurst wurzel wut "
    "zahl zeile zeit zier zukunft zwiebel";
constexpr std::string_view MASCULINE_WORDS =
    "abend affe akt april aufwand august ausgang band baum berg bezirk boden bote brei brief bruder "
    "buchstabe bursche cent delfin dezember dienstag dollar donnerstag drachen durchgang einwand elfmeter "
    "erfolg euro experte fall februar film flur fluss franken freitag freund friede gang garten geburtstag "
    "gedanke geselle gewinn glaube grad grund hafen hase hund irrtum jahrestag januar juli junge juni kaffee "
    "kamerad kamin kase kilometer klee knochen kollege konsum kreis kuchen kunde kurs laden lauf lehrer "
    "liter lowe mai mann mantel marz meter mittwoch monat montag morgen nachmittag name neffe november ofen "
    "oktober ort papagei pinguin platz preis punkt purpur rabe rachen rang raum regen reichtum renntag rhein "
    "riese rucken samstag satz schaden schaum schein schnee schrei schritt schuss schwur see sektor "
    "september sieg sohn sonntag spieler spieltag stadtteil start stein stock stuhl tag tee teil termin "
    "tisch titel traum treffer vater verein versuch vormittag vorwand wagen weg wein wille wochentag wurf "
    "zeuge zug";

// The heads of three letters a compound may end in ("Haustür", "Armbanduhr", "Sportart");
// other heads of three letters end too many words that are none ("Motor", "Kamerad").
constexpr std::string_view SHORT_HEADS[] = {"uhr", "art", "bad", "ohr", "tal", "amt", "kuh", "not", "tur"};

// The listed nouns, by their plain spelling.
const std::unordered_map<std::string_view, Gender>& listed_nouns() {
    static const std::unordered_map<std::string_view, Gender> nouns = [] {
        std::unordered_map<std::string_view, Gender> out;
        for (const auto& [words, gender] : {std::pair{NEUTER_WORDS, Gender::neuter}, std::pair{FEMININE_WORDS, Gender::feminine},
                                            std::pair{MASCULINE_WORDS, Gender::masculine}}) {
            for (size_t at = 0; at < words.size();) {
                size_t end = words.find(' ', at);
                if (end == std::string_view::npos) end = words.size();
                out.emplace(words.substr(at, end - at), gender);
                at = end + 1;
            }
        }
        return out;
    }();
    return nouns;
}

std::optional<Gender> listed_gender(std::string_view key) {
    const auto& nouns = listed_nouns();
    const auto found = nouns.find(key);
    if (found == nouns.end()) return std::nullopt;
    return found->second;
}

bool listed(std::string_view key) { return listed_gender(key).has_value(); }

// The gender of a compound's last part, a listed noun ("Truthahnbrust": Brust, "Schokoladentafel":
// Tafel, "Haustür": Tür): the longest listed end of four letters or more, or one of the short
// heads, after at least three letters of its own.
std::optional<Gender> head_gender(std::string_view key) {
    for (size_t at = 3; at + 3 <= key.size(); ++at) {
        const std::string_view head = key.substr(at);
        if (head.size() < 4 && std::find(std::begin(SHORT_HEADS), std::end(SHORT_HEADS), head) == std::end(SHORT_HEADS)) continue;
        if (const std::optional<Gender> gender = listed_gender(head)) return gender;
    }
    return std::nullopt;
}

// `key` is the plain spelling, `lower` the word in lower case with its umlauts: "-tät" is
// feminine, "Resultat" is none of it.
std::optional<Gender> gender_of_key(const std::string& key, std::string_view lower) {
    if (const std::optional<Gender> gender = listed_gender(key)) return gender;
    if (const std::optional<Gender> gender = head_gender(key)) return gender;
    if (key.ends_with("aum")) return Gender::masculine;  // "Traum", "Schaum", "Raum"
    for (const std::string_view ending : {"chen", "lein", "ment", "tum", "um", "nis"})
        if (key.size() > ending.size() + 2 && key.ends_with(ending)) return Gender::neuter;
    if (lower.ends_with("t\u00E4t")) return Gender::feminine;
    for (const std::string_view ending : {"ung", "heit", "keit", "schaft", "ion", "ik", "ie", "ei", "enz", "anz", "ur", "in", "e"}) {
        if (key.size() <= ending.size() + 1 || !key.ends_with(ending)) continue;
        // "Stein", "Wein", "Verein": "-ein" is no feminine "-in".
        if (ending == "in" && key.ends_with("ein")) continue;
        return Gender::feminine;
    }
    for (const std::string_view ending : {"ling", "ismus", "or", "ant", "ist", "eur", "ig"})
        if (key.size() > ending.size() + 1 && key.ends_with(ending)) return Gender::masculine;
    return std::nullopt;
}

std::optional<Gender> gender_of_key(const std::string& key) { return gender_of_key(key, key); }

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
    return gender_of_key(plain_lower(word), text::lowercase(word));
}

bool is_plural_noun(std::string_view word) {
    const std::string key = plain_lower(word);
    // A listed noun, or a compound ending in one ("Pfannkuchen"), as it stands.
    if (listed(key) || head_gender(key)) return false;
    for (const std::string_view ending : {"innen", "ungen", "heiten", "keiten", "schaften", "ionen", "taten", "nisse"})
        if (key.ends_with(ending)) return true;
    // A plural of a singular the lists or endings know: "Runden", "Tage", "Kinder", "Plätze", "Autos".
    for (const std::string& singular : singulars_of(key)) {
        const std::optional<Gender> gender = gender_of_key(singular);
        if (!gender) continue;
        const bool listed_singular = listed(singular);
        // A feminine in "e" takes "n" ("Runden"), the others "e", "er" or "s"; an umlaut in the
        // plural and none in the singular shows it too ("Plätze", "Männer").
        if (*gender == Gender::feminine && (key.ends_with("en") || key.ends_with("n")) && (singular.ends_with("e") || listed_singular))
            return true;
        if (*gender != Gender::feminine && listed_singular && !key.ends_with("n")) return true;
        if (*gender != Gender::feminine && has_umlaut(word) && (key.ends_with("e") || key.ends_with("er"))) return true;
    }
    return false;
}

bool is_neuter_noun(std::string_view word) { return noun_gender(word) == Gender::neuter; }

}  // namespace veve::tn::de
