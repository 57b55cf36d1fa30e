#include "tn/de/context.h"

#include "ascii.h"
#include "text.h"
#include "tn/context_rules.h"
#include "tn/de/cardinal.h"
#include "tn/de/measure.h"
#include "tn/de/mod.h"
#include "tn/de/noun_gender.h"
#include "tn/de/telephone.h"
#include "tn/de/time.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veve::tn::de::context {
namespace {

// The words before an ordinal that ask for the ending "en" whatever the noun: the prepositions
// that hold "dem" (am, im, vom, zum, beim, zur) and the articles of the dative and the genitive,
// and of the accusative masculine.
constexpr std::string_view WEAK_EN[] = {"am", "im", "vom", "zum", "beim", "zur", "dem", "den", "des", "diesem",
                                        "diesen", "dieses", "jedem", "jeden", "jedes"};
// "das" and its like, and "ins", "ans", "aufs" (in das, an das, auf das): "e".
constexpr std::string_view WEAK_E[] = {"das", "ins", "ans", "aufs"};
// "der" is the nominative of a masculine noun ("e"), else the dative or genitive of a feminine or
// plural one ("en"); "die" the nominative or accusative of a feminine noun ("e") or of a plural
// ("en").
constexpr std::string_view DER[] = {"der", "dieser", "jeder"};
constexpr std::string_view DIE[] = {"die", "diese", "jede"};
// The words of a plural that ask "en" of the ordinal after them ("alle dritten Plätze").
constexpr std::string_view PLURAL_EN[] = {"alle", "beide", "s\u00E4mtliche", "solche", "welche", "manche", "jene"};
// The words between two ordinals of one noun ("den 100. und 103. Klassen", "vom 3. bis 5.").
constexpr std::string_view JOINING[] = {"und", "oder", "bis", "sowie", ",", "&", "/"};
// The words of the "ein" kind, without an ending: the ordinal takes the noun's gender ("es"
// before a neuter noun, "er" else); with "e" they ask for "e", with "em", "en", "er" or "es" for "en".
constexpr std::string_view EIN_KIND[] = {"ein", "kein", "mein", "dein", "sein", "ihr", "unser", "euer"};
// The prepositions, each asking its case of the words after it.
constexpr std::string_view DATIVE[] = {"mit", "von", "zu", "bei", "aus", "nach", "seit", "gegen\u00FCber", "ab",
                                       "in", "an", "auf", "\u00FCber", "unter", "vor", "hinter", "neben", "zwischen"};
constexpr std::string_view ACCUSATIVE[] = {"f\u00FCr", "durch", "gegen", "ohne", "um", "bis"};
constexpr std::string_view GENITIVE[] = {"wegen", "w\u00E4hrend", "trotz", "statt", "innerhalb", "au\u00DFerhalb"};

bool is_preposition(std::string_view word) {
    const std::string lower = text::lowercase(word);
    return context_rules::is_one_of(lower, DATIVE) || context_rules::is_one_of(lower, ACCUSATIVE) ||
           context_rules::is_one_of(lower, GENITIVE);
}

// The noun after an ordinal or a number: its gender (none when unknown) and whether it is a plural.
struct Noun {
    std::optional<Gender> gender;
    bool plural = false;
};

Noun noun_of(std::string_view word) {
    if (word.empty()) return {};
    if (is_plural_noun(word)) return {std::nullopt, true};
    return {noun_gender(word), false};
}

// The ending the words before an ordinal ask for, given the noun after it; none when they ask
// for none. `after_preposition`: a preposition stands before the article.
std::optional<std::string_view> ending_after(std::string_view before, const Noun& noun, bool after_preposition) {
    const std::string word = text::lowercase(before);
    if (context_rules::is_one_of(word, WEAK_EN)) return "en";
    if (context_rules::is_one_of(word, WEAK_E)) return "e";
    if (context_rules::is_one_of(word, DER))
        return noun.plural || noun.gender == Gender::feminine || after_preposition ? "en" : "e";
    if (context_rules::is_one_of(word, DIE)) return noun.plural ? "en" : "e";
    if (context_rules::is_one_of(word, PLURAL_EN)) return "en";
    if (context_rules::is_one_of(word, EIN_KIND)) return noun.gender == Gender::neuter ? "es" : "er";
    for (std::string_view kind : EIN_KIND) {
        if (kind == "euer") kind = "eur";  // "eure", "eurem"
        if (!word.starts_with(kind)) continue;
        const std::string_view inflection = std::string_view(word).substr(kind.size());
        // "eine" is a singular's, "keine", "meine" may be a plural's.
        if (inflection == "e") return noun.plural && kind != "ein" ? "en" : "e";
        if (inflection == "em" || inflection == "en" || inflection == "er" || inflection == "es") return "en";
    }
    return std::nullopt;
}

// A date right after a preposition, with no article between, takes the strong ending of the
// case the preposition asks of its masculine month: "bis zwanzigsten November", "seit erstem
// Januar", "ab drittem Mai".
std::optional<std::string_view> date_after_preposition(std::string_view before) {
    const std::string word = text::lowercase(before);
    if (context_rules::is_one_of(word, ACCUSATIVE)) return "en";
    if (context_rules::is_one_of(word, DATIVE)) return "em";
    if (context_rules::is_one_of(word, GENITIVE)) return "en";
    return std::nullopt;
}

// Without an article, an ordinal before a noun takes the noun's own ending: "dritter Platz",
// "dritte Runde", "drittes Mal"; before a plural "e".
std::optional<std::string_view> strong_ending(const Noun& noun) {
    if (noun.plural) return "e";
    if (!noun.gender) return std::nullopt;
    return *noun.gender == Gender::masculine ? "er" : *noun.gender == Gender::feminine ? "e" : "es";
}

// "ein", "eine", "einen", "einem", "einer", "eines": one before a noun of the gender, in the case
// the preposition before it asks (none: the nominative).
std::string_view one_in_case(std::string_view preposition, Gender gender) {
    const std::string word = text::lowercase(preposition);
    if (context_rules::is_one_of(word, DATIVE)) return gender == Gender::feminine ? "einer" : "einem";
    if (context_rules::is_one_of(word, GENITIVE)) return gender == Gender::feminine ? "einer" : "eines";
    if (context_rules::is_one_of(word, ACCUSATIVE))
        return gender == Gender::feminine ? "eine" : gender == Gender::masculine ? "einen" : "ein";
    return gender == Gender::feminine ? "eine" : "ein";
}

// The word with its ordinal ending ("e" or "er" after the ordinal's "t") made `ending`; a word
// that is no ordinal form stays.
bool give_ending(std::string& word, std::string_view ending) {
    size_t stem = word.size();
    if (word.ends_with("ter") || word.ends_with("ten") || word.ends_with("tes")) stem -= 2;
    else if (word.ends_with("te")) stem -= 1;
    else return false;
    word.resize(stem);
    word += ending;
    return true;
}

constexpr std::string_view DIAL[] = {"w\u00E4hlen", "w\u00E4hle", "w\u00E4hlt", "w\u00E4hlte"};
constexpr std::string_view CALL[] = {"ruf", "rufen", "ruft", "rufe", "anrufen", "notruf", "notrufnummer"};
constexpr std::string_view CODE[] = {"pin", "code", "durchwahl", "geheimzahl", "kennwort", "passwort", "tan", "puk"};
constexpr std::string_view BETWEEN[] = {"die", "den", "der", "ist", "lautet", "sie", "unter", "nummer", ":", "bitte"};
constexpr std::string_view DIAL_AFTER[] = {"w\u00E4hlen", "w\u00E4hlt", "w\u00E4hle", "anrufen", "anruft"};

// German nouns are written with a capital.
bool counts(std::string_view word) {
    return !word.empty() && (ascii::is_upper(word.front()) || word.starts_with("\u00C4") || word.starts_with("\u00D6") ||
                             word.starts_with("\u00DC"));
}

// The words before a decade's reading that stand for its article ("die neunziger jahre"), so that
// it is not said twice.
constexpr std::string_view DECADE_ARTICLES[] = {"die", "der", "den", "des", "diese", "dieser", "diesen", "jene"};

// The word with its umlauts as two letters, as the classes spell them ("maerz").
std::string umlauts_plain(std::string lower) {
    for (const auto& [umlaut, plain] : {std::pair{"\u00E4", "ae"}, {"\u00F6", "oe"}, {"\u00FC", "ue"}})
        for (size_t at = lower.find(umlaut); at != std::string::npos; at = lower.find(umlaut))
            lower.replace(at, std::string_view(umlaut).size(), plain);
    return lower;
}

bool is_word(const std::vector<Piece>& pieces, size_t i) { return i < pieces.size() && pieces[i].reading == Reading::word; }

// The weekdays a date may follow in apposition, in full and short, lower case ("Montag, 3. Mai",
// "Mo., 3. Mai").
constexpr std::string_view WEEKDAYS[] = {"montag", "dienstag", "mittwoch", "donnerstag", "freitag", "samstag", "sonnabend",
                                         "sonntag", "mo", "di", "mi", "do", "fr", "sa", "so"};

bool is_weekday(const Piece& piece) {
    if (piece.reading != Reading::word && piece.reading != Reading::other) return false;
    std::string written = text::lowercase(piece.written);
    if (written.ends_with('.')) written.pop_back();
    return context_rules::is_one_of(written, WEEKDAYS);
}

// The piece whose word asks the case of the date at `i`: the one right before it, or, where the
// date stands in apposition to its weekday ("am Montag, 3. Mai", "bis Mi., 7. Juni"), the one
// before the weekday, which governs both.
size_t governing_word_of_date(const std::vector<Piece>& pieces, size_t i) {
    size_t at = i - 1;
    if (is_word(pieces, at) && pieces[at].written == ",") --at;
    if (at >= pieces.size() || !is_weekday(pieces[at])) return i - 1;
    return at - 1;
}

// The ordinals and dates take the ending their article and noun ask. A date's noun is its
// month, a masculine one; an ordinal's the word after it that is a noun. The second ordinal of a
// range takes the ending of the first ("vom dritten bis fuenften mai").
void give_endings(std::vector<Piece>& pieces) {
    std::vector<std::optional<std::string_view>> endings(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::ordinal && piece.reading != Reading::date) continue;
        // An ordinal joined to a date after it is that date's day ("von 3. bis 5. Mai").
        bool date = piece.reading == Reading::date;
        // The noun after the ordinal, or after the last of the ordinals it is joined to.
        size_t noun_at = i + 1;
        while (!date && noun_at + 1 < pieces.size() &&
               ((is_word(pieces, noun_at) && context_rules::is_one_of(pieces[noun_at].written, JOINING)) ||
                pieces[noun_at].reading == Reading::range)) {
            if (pieces[noun_at + 1].reading == Reading::date) date = true;
            else if (pieces[noun_at + 1].reading != Reading::ordinal) break;
            noun_at += 2;
        }
        const Noun noun = date ? Noun{Gender::masculine, false}
                               : is_word(pieces, noun_at) && counts(pieces[noun_at].written) ? noun_of(pieces[noun_at].written) : Noun{};
        // The second of two ordinals or dates of one noun takes the first one's ending.
        const bool joined = i >= 2 && (pieces[i - 2].reading == Reading::ordinal || pieces[i - 2].reading == Reading::date) &&
                            ((is_word(pieces, i - 1) && context_rules::is_one_of(pieces[i - 1].written, JOINING)) ||
                             pieces[i - 1].reading == Reading::range);
        // A date after its weekday is governed by the word before the weekday ("am Montag, 3. Mai").
        const size_t before = date ? governing_word_of_date(pieces, i) : i - 1;
        std::optional<std::string_view> ending;
        if (joined && endings[i - 2]) ending = endings[i - 2];
        else if (is_word(pieces, before))
            ending = ending_after(pieces[before].written, noun, is_word(pieces, before - 1) && is_preposition(pieces[before - 1].written));
        if (!ending && date && is_word(pieces, before)) ending = date_after_preposition(pieces[before].written);
        if (!ending && !date) ending = strong_ending(noun);
        // A date's first day with no article is said as the date's day is ("dritter bis fünfter Mai").
        if (!ending && date && piece.reading == Reading::ordinal) ending = "er";
        endings[i] = ending;
        if (!ending) continue;
        std::vector<std::string> words = text::split_white_space(piece.spoken);
        if (words.empty()) continue;
        // A date says its day first ("dritter oktober"), an ordinal its ending last.
        std::string& ordinal = piece.reading == Reading::date ? words.front() : words.back();
        if (give_ending(ordinal, *ending)) piece.spoken = text::join_words(words);
    }
}

// The adjectives abbreviations stand for, as their rows name them ("sog.", "o. g.", "ev."; the
// row's name is the piece's written form), and their stems; `alone`: the row's own words are
// said where no article or noun asks another ending ("sogenannte").
struct AbbreviatedAdjective {
    std::string_view row;
    std::string_view stem;
    bool alone;
};
constexpr AbbreviatedAdjective ABBREVIATED_ADJECTIVES[] = {
    {"sog.", "sogenannt", true}, {"o. g.", "oben genannt", true}, {"ev.", "evangelisch", false},
    {"kath.", "katholisch", false}, {"allg.", "allgemein", false}};

// An adjective an abbreviation stands for takes the ending its article and noun ask, as an
// ordinal does: "dem sogenannten", "eine sogenannte Falle", "ein sogenannter Trick", "die
// sogenannten Regeln", "die evangelische Kirche". Without an article before a noun it takes
// the noun's own ending, in the case a preposition before it asks ("mit sogenanntem Trick").
void inflect_abbreviated_adjectives(std::vector<Piece>& pieces) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        // Read from its row (a word left as written says what it writes).
        if (piece.reading != Reading::word || piece.written == piece.spoken) continue;
        const auto found = std::find_if(std::begin(ABBREVIATED_ADJECTIVES), std::end(ABBREVIATED_ADJECTIVES),
                                        [&](const AbbreviatedAdjective& a) { return a.row == piece.written; });
        if (found == std::end(ABBREVIATED_ADJECTIVES)) continue;
        // The noun right after it, or after one more word of the noun's ("sog. neuen Regeln").
        size_t noun_at = i + 1;
        if (is_word(pieces, noun_at) && !counts(pieces[noun_at].written) && is_word(pieces, noun_at + 1) &&
            counts(pieces[noun_at + 1].written))
            ++noun_at;
        const bool has_noun = is_word(pieces, noun_at) && counts(pieces[noun_at].written);
        if (!has_noun && !found->alone) continue;
        Noun noun = has_noun ? noun_of(pieces[noun_at].written) : Noun{};
        if (has_noun && !noun.plural && !noun.gender) noun.gender = Gender::masculine;
        std::optional<std::string_view> ending;
        if (is_word(pieces, i - 1))
            ending = ending_after(pieces[i - 1].written, noun, is_word(pieces, i - 2) && is_preposition(pieces[i - 2].written));
        if (!ending && has_noun) {
            const std::string before = is_word(pieces, i - 1) ? text::lowercase(pieces[i - 1].written) : std::string();
            const bool dative = context_rules::is_one_of(before, DATIVE);
            if (noun.plural) ending = dative ? "en" : "e";
            else if (dative) ending = *noun.gender == Gender::feminine ? "er" : "em";
            else ending = strong_ending(noun);
        }
        if (!ending) continue;
        piece.spoken = text::concat({found->stem, *ending});
    }
}

// The nouns a number labels ("Seite 1", "Gleis 1", "Zimmer 1"): after them a one is the label's
// number, not an article.
constexpr std::string_view LABEL_NOUNS[] = {
    "abbildung", "abschnitt", "absatz", "anhang", "artikel", "aufgabe", "bahnsteig", "band", "beispiel", "block",
    "bus", "ebene", "etage", "fach", "folge", "frage", "gebaeude", "gleis", "gruppe", "halle", "haus", "kanal",
    "kapitel", "kategorie", "klasse", "level", "linie", "modell", "nummer", "paragraf", "paragraph", "platz",
    "position", "punkt", "raum", "runde", "schritt", "sektor", "seite", "spalte", "spiel", "staffel", "stock",
    "stufe", "tabelle", "teil", "terminal", "tor", "typ", "version", "zeile", "ziffer", "zimmer", "zone"};

bool labels_a_number(std::string_view word) { return context_rules::is_one_of(umlauts_plain(text::lowercase(word)), LABEL_NOUNS); }

// A one before a noun is the article of its gender, in the case its preposition asks: "eine
// Frau", "ein Kind", "mit einer Frau", "für einen Mann", also after another noun ("Laufzeit 1
// Jahr"). After a noun that labels a number, or in a row of labels, it is a number's label
// ("Seite 1", "Seite 1 Absatz 2"), and stays "eins".
void agree_ones(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::cardinal || piece.written != "1" || !is_word(pieces, i + 1) || !counts(pieces[i + 1].written))
            continue;
        const std::string_view before = is_word(pieces, i - 1) ? std::string_view(pieces[i - 1].written) : std::string_view();
        const bool series = i + 2 < pieces.size() && pieces[i + 2].reading == Reading::cardinal;
        if (counts(before) && (labels_a_number(before) || series)) continue;
        const Noun noun = noun_of(pieces[i + 1].written);
        if (noun.plural) continue;
        piece.spoken = one_in_case(before, noun.gender.value_or(Gender::masculine));
    }
}

// The last hour of a range is said with its clock word, as its first ("10–12 Uhr", "von 10 bis
// 12 Uhr": "zehn bis zwoelf uhr"), never as the noon or midnight a time standing alone may be.
void read_range_hours(std::vector<Piece>& pieces) {
    for (size_t i = 1; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::time) continue;
        const Piece& before = pieces[i - 1];
        const bool ranged = before.reading == Reading::range || (before.reading == Reading::word && text::lowercase(before.written) == "bis");
        if (!ranged) continue;
        if (piece.spoken == "mittag") piece.spoken = time::clock_with_word(12, 0);
        else if (piece.spoken == "mitternacht") piece.spoken = time::clock_with_word(0, 0);
    }
}

// The names of money, in lower case with their umlauts plain.
constexpr std::string_view CURRENCY_WORDS[] = {
    "baht", "cent", "cents", "dinar", "dollar", "dollars", "euro", "euros", "forint", "franken", "gulden", "kronen",
    "krone", "lira", "lire", "mark", "peseten", "peso", "pesos", "pfennig", "pfund", "rand", "rappen", "rubel",
    "rupien", "schilling", "taler", "yen", "yuan", "zloty", "eur", "usd", "chf", "gbp"};

// Four digits from 1100 to 1999 standing alone are a year, said in hundreds; before a name of
// money they are an amount, said as the number they are ("1789 Franken":
// "eintausend siebenhundertneunundachtzig Franken").
void read_amounts(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading != Reading::cardinal || piece.written.size() != 4 || !ascii::is_digits(piece.written) ||
            piece.written < "1100" || piece.written > "1999" || !is_word(pieces, i + 1))
            continue;
        if (!context_rules::is_one_of(umlauts_plain(text::lowercase(pieces[i + 1].written)), CURRENCY_WORDS)) continue;
        piece.spoken = number_to_words(*ascii::parse_uint32(piece.written));
    }
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, DIAL_AFTER, spell_digits, counts});
    context_rules::read_ranges(pieces, {" bis ", cardinal::parse, measure::parse, counts});
    for (size_t i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.reading == Reading::date && i > 0 && pieces[i - 1].reading == Reading::word &&
            std::string_view(piece.spoken).starts_with("die ") &&
            context_rules::is_one_of(pieces[i - 1].written, DECADE_ARTICLES))
            piece.spoken.erase(0, 4);
    }
    give_endings(pieces);
    inflect_abbreviated_adjectives(pieces);
    agree_ones(pieces);
    read_range_hours(pieces);
    read_amounts(pieces);
}

}  // namespace veve::tn::de::context
