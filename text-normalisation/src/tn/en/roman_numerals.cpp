/*
 * Supplies what the shared roman numeral reader needs to know about English: word lists and two
 * functions that put a value into words, gathered in ENGLISH. The search for numerals is not done
 * here. A ruler's number is spoken as an ordinal with "the", other numbers as plain cardinals. The
 * lists are constants with static storage, so views of them stay valid for the whole run.
 */
#include "tn/en/roman_numerals.h"

#include "text.h"
#include "tn/en/abbreviations.h"
#include "tn/en/mod.h"
#include "tn/en/ordinal.h"

namespace veve::tn::en::roman_numerals {
namespace {

// Names rulers and popes were numbered by, as English writes them.
constexpr std::string_view RULERS[] = {
    "abdullah",  "adrian",    "afonso",     "albert",    "alexander", "alexios",   "alfonso",   "amadeus",
    "amenhotep", "anastasius", "andrew",    "anne",      "antiochus", "artaxerxes", "baldwin",  "baudouin",
    "bela",      "benedict",  "boleslaw",   "boniface",  "boris",     "callixtus", "carlos",    "casimir",
    "catherine", "celestine", "charles",    "christian", "christina", "clement",   "constantine", "cyrus",
    "darius",    "david",     "duncan",     "edmund",    "edward",    "elizabeth", "ernest",    "eugene",
    "faisal",    "felipe",    "felix",      "ferdinand", "francis",   "frederick", "fuad",      "george",    "gregory",
    "gustav",    "gustavus",  "haakon",     "hadrian",   "harald",    "harold",    "hassan",    "henry",
    "honorius",  "hussein",   "innocent",   "isabella",  "ivan",      "james",     "joan",      "joanna",
    "john",      "joseph",    "juan",       "julius",    "kamehameha", "kenneth",  "ladislaus", "leo",
    "leopold",   "louis",     "ludwig",     "manuel",    "margaret",  "maria",     "marcellus",
    "martin",    "mary",      "matilda",    "matthias",  "maximilian", "mehmed",   "michael",   "murad",
    "napoleon",  "nicholas",  "olaf",       "otto",      "paul",      "pedro",     "peter",     "philip",
    "pius",      "ptolemy",   "rama",       "ramesses",  "ramses",    "richard",   "robert",    "rudolf",
    "sancho",    "selim",     "seleucus",   "sergius",   "sigismund", "simeon",    "sixtus",    "sobhuza",
    "sophia",    "stanislaus", "stephen",   "suleiman",  "sylvester", "thutmose",  "umberto",   "urban",
    "valdemar",  "victor",    "vittorio",   "vladimir",  "wilhelm",   "wilhelmina", "willem",   "william",
    "xerxes"};
// Every name here also stands in RULERS; a name added here belongs in both lists to keep it so.
constexpr std::string_view QUEENS[] = {"anne",   "catherine", "christina", "elizabeth", "isabella", "joan",
                                       "joanna", "margaret",  "maria",     "mary",      "matilda",  "sophia",
                                       "wilhelmina"};
// Entries are single lower-case words, so a title of two words is covered by its parts: "grand"
// and "duke" stand separately.
constexpr std::string_view TITLES[] = {"king",    "queen",   "pope",  "emperor", "empress", "tsar",  "czar",
                                       "tsarina", "kaiser",  "pharaoh", "sultan", "shah",   "prince", "princess",
                                       "duke",    "duchess", "count", "countess", "earl",   "grand", "archduke"};
// The words a number follows.
constexpr std::string_view NUMBERED[] = {
    "act",     "amendment", "annex",   "apollo",   "appendix", "article",  "bk",       "book",     "bowl",
    "canto",
    "category", "ch",       "chap",    "chapter",  "class",    "council",  "division", "dynasty", "edition",
    "episode", "fig",       "figure",  "form",     "game",     "games",    "gemini",   "gen",     "generation",
    "grade",   "group",     "item",    "league",   "level",    "mark",     "mk",       "model",   "no",
    "number",  "olympiad",  "paragraph", "part",   "phase",    "plate",    "psalm",    "pt",      "round",
    "rule",    "scene",     "schedule", "season",  "section",  "sector",   "series",   "stage",   "step",
    "table",   "tier",      "title",   "type",     "unit",     "vatican",  "version",  "vol",     "volume",
    "war",     "zone"};

// The value 8 gives "the eighth", as in "Henry the eighth". The place is left unnamed and unused
// because an English ordinal has one form, whatever the ruler's gender or the words around it.
std::string ruler(int value, const roman_reading::RulerPlace&) {
    return text::concat({"the ", ordinal::number_to_ordinal_words(value)});
}

// The value 4 gives "four". The int widens to the 64-bit parameter of number_to_words without
// loss.
std::string cardinal(int value) { return number_to_words(value); }

}  // namespace

// Both words also stand in NUMBERED, but they are ordinary English words as well: a fig is a
// fruit, a chap a man. Being constexpr, the list stays private to this source even outside the
// unnamed namespace.
constexpr std::string_view NUMBERED_WORDS_TOO[] = {"fig", "chap"};
// This word is in NUMBERED too: before a number it can be short for "number", yet it is also an
// answer on its own.
constexpr std::string_view NUMBERED_REPLIES[] = {"no"};

// Designated initialisers must follow the order in which Language declares its members, so a new
// entry goes at its declared place. A const object at namespace scope can be reached from other
// sources only when an extern declaration of it comes first.
const roman_reading::Language ENGLISH{.rulers = RULERS, .queens = QUEENS, .titles = TITLES, .numbered = NUMBERED,
                                      .numbered_words_too = NUMBERED_WORDS_TOO, .numbered_replies = NUMBERED_REPLIES,
                                      .reply_heads = abbreviations::NUMBER_HEADS,
                                      .letter_words = abbreviations::LETTER_WORDS,
                                      .numeral_followers = abbreviations::NUMERAL_FOLLOWERS,
                                      .sentence_starts = abbreviations::SENTENCE_OPENINGS,
                                      .ruler = ruler, .cardinal = cardinal};

}  // namespace veve::tn::en::roman_numerals
