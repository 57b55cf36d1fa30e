// Abbreviations and roman numerals read from the words beside them, on both written-to-spoken
// paths: the stop of a sentence an abbreviation ends stays, none is left inside a sentence or
// doubled, German months and rulers take the endings their words ask, and words that only look
// like abbreviations or numerals keep their words. Seeded generators over many members.

#include "text-normalisation/WrittenMatrix.h"

#include "tn/abbreviation_reading.h"
#include "tn/de/abbreviations.h"
#include "tn/de/whitelist.h"
#include "tn/en/abbreviations.h"
#include "tn/en/whitelist.h"
#include "tn/es/abbreviations.h"
#include "tn/es/whitelist.h"
#include "tn/fr/abbreviations.h"
#include "tn/fr/whitelist.h"
#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

// English number words below a hundred, as the library says them ("forty two").
std::string english_words_for_test(int n) {
    static const std::vector<std::string> units{"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine",
                                                "ten", "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen",
                                                "seventeen", "eighteen", "nineteen"};
    static const std::vector<std::string> tens{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 20) return units[static_cast<size_t>(n)];
    return tens[static_cast<size_t>(n / 10)] + (n % 10 ? " " + units[static_cast<size_t>(n % 10)] : "");
}

struct StopCase {
    const char* lang;
    std::string abbreviation;  // as written, with its full stop
    std::string said;
};

const std::vector<StopCase> STOPS{
    {"en", "etc.", "et cetera"},      {"en", "Inc.", "incorporated"}, {"en", "Ltd.", "limited"},
    {"de", "usw.", "und so weiter"},  {"de", "etc.", "et cetera"},    {"es", "etc.", "etcetera"},
    {"fr", "etc.", "et cetera"}};

// Words in lower case, so that one after the abbreviation shows that the sentence goes on.
const std::vector<std::vector<std::string>> WORDS_BEFORE{
    {"we", "bought", "pens", "paper"}, {"wir", "kauften", "dann"}, {"compramos", "leche", "pan"}, {"nous", "avons", "vu"}};

const std::vector<std::string>& before_words(const std::string& lang) {
    return lang == "en" ? WORDS_BEFORE[0] : lang == "de" ? WORDS_BEFORE[1] : lang == "es" ? WORDS_BEFORE[2] : WORDS_BEFORE[3];
}

// At the end of the text the abbreviation's full stop also ends the sentence and stays; before a
// word in lower case it is the abbreviation's alone and is not said; before a comma it is not
// doubled.
TEST(WrittenAbbreviations, TheStopOfASentenceStaysWhereAnAbbreviationEndsIt) {
    std::mt19937_64 random(142'100'000);
    for (int round = 0; round < 120; ++round) {
        const StopCase& stop = pick(random, STOPS);
        std::string head;
        for (int n = between(random, 1, 4); n > 0; --n) head += pick(random, before_words(stop.lang)) + " ";
        const std::string ending = head + stop.abbreviation;
        const std::string inside = head + stop.abbreviation + " " + pick(random, before_words(stop.lang)) + " " +
                                   pick(random, before_words(stop.lang));
        const std::string comma = head + stop.abbreviation + ", " + pick(random, before_words(stop.lang));
        for (const bool grammar : {false, true}) {
            const std::string path = grammar ? " (veve_tn_fst)" : " (sentence search)";
            const std::string at_end = said_on_path(grammar, ending, stop.lang);
            EXPECT_TRUE(at_end.ends_with(stop.said + ".")) << ending << path << "\n  said: " << at_end;
            const std::string in_sentence = said_on_path(grammar, inside, stop.lang);
            EXPECT_NE(in_sentence.find(stop.said + " "), std::string::npos) << inside << path << "\n  said: " << in_sentence;
            EXPECT_EQ(in_sentence.find(stop.said + "."), std::string::npos) << inside << path << "\n  said: " << in_sentence;
            const std::string before_comma = said_on_path(grammar, comma, stop.lang);
            EXPECT_NE(before_comma.find(stop.said + ","), std::string::npos) << comma << path << "\n  said: " << before_comma;
        }
    }
}

// "10 Downing St." and "Mulholland Dr." are streets, "Dr. Smith" and "St. Paul" titles, with any
// house number, name and word after them; the point of the street inside a sentence is not said.
TEST(WrittenAbbreviations, AStreetWordFollowsANameAndATitlePrecedesOne) {
    std::mt19937_64 random(142'110'000);
    const std::vector<std::pair<std::string, std::string>> streets{{"St.", "Street"}, {"Dr.", "Drive"}, {"Rd.", "Road"},
                                                                   {"Ave.", "Avenue"}, {"St", "Street"}, {"Dr", "Drive"}};
    const std::vector<std::pair<std::string, std::string>> titles{{"St.", "saint"}, {"Dr.", "doctor"}, {"Mr.", "mister"}};
    const std::vector<std::string> names{"Downing", "Mulholland", "Maple", "Elm", "Baker", "Park"};
    const std::vector<std::string> people{"Smith", "Paul", "Jones", "Brown"};
    const std::vector<std::string> after{"today", "again", "at noon"};
    for (int round = 0; round < 150; ++round) {
        const auto& [street, street_said] = pick(random, streets);
        const auto& [title, title_said] = pick(random, titles);
        const std::string& name = pick(random, names);
        const std::string& person = pick(random, people);
        const std::string house = between(random, 0, 1) ? std::to_string(between(random, 2, 99)) + " " : "";
        const std::string text = "He lives at " + house + name + " " + street + " " + pick(random, after) + " and met " +
                                 title + " " + person + ".";
        for (const bool grammar : {false, true}) {
            const std::string said = said_on_path(grammar, text, "en");
            const std::string path = grammar ? " (veve_tn_fst)" : " (sentence search)";
            EXPECT_NE(said.find(name + " " + street_said + " "), std::string::npos) << text << path << "\n  said: " << said;
            EXPECT_NE(said.find(title_said + " " + person + "."), std::string::npos) << text << path << "\n  said: " << said;
            EXPECT_EQ(said.find(street_said + "."), std::string::npos) << text << path << "\n  said: " << said;
        }
    }
}

// A German month written short after its day is said in full, as the month written out is, and its day takes the ending its
// article or preposition asks, on both paths alike.
TEST(WrittenAbbreviations, AGermanMonthAfterItsDayIsSaidWithTheEndingItsArticleAsks) {
    static const std::vector<std::pair<std::string, std::string>> MONTHS{
        {"Jan.", "Januar"},  {"Feb.", "Februar"}, {"M\u00E4r.", "Maerz"}, {"Apr.", "April"},  {"Jun.", "Juni"},
        {"Jul.", "Juli"},    {"Aug.", "August"},  {"Sep.", "September"}, {"Sept.", "September"}, {"Okt.", "Oktober"},
        {"Nov.", "November"}, {"Dez.", "Dezember"}};
    static const std::vector<std::pair<std::string, std::string>> BEFORE{{"am", "en"}, {"vom", "en"}, {"bis zum", "en"},
                                                                         {"der", "e"}, {"Berlin,", "er"}};
    std::mt19937_64 random(142'120'000);
    for (int round = 0; round < 150; ++round) {
        const auto& [month, month_said] = pick(random, MONTHS);
        const auto& [before, ending] = pick(random, BEFORE);
        const int day = between(random, 1, 31);
        const std::string year = between(random, 0, 1) ? " " + std::to_string(between(random, 2000, 2030)) : "";
        const std::string text = "Es war " + before + " " + std::to_string(day) + ". " + month + year + " in Berlin.";
        const std::string grammar = said_on_path(true, text, "de"), search = said_on_path(false, text, "de");
        EXPECT_EQ(grammar, search) << text;
        EXPECT_NE(search.find(month_said), std::string::npos) << text << "\n  said: " << search;
        EXPECT_EQ(search.find(month), std::string::npos) << text << "\n  said: " << search;
        const size_t at = search.find(" " + month_said);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_TRUE(search.substr(0, at).ends_with("t" + ending)) << text << "\n  said: " << search;
    }
}

// A ruler's number in German takes the case the word before the name asks, its full stop the
// ordinal's: "Ludwig der Vierzehnte", "unter Ludwig dem Vierzehnten", "für Ludwig den
// Vierzehnten", "Ludwigs des Vierzehnten"; both paths alike.
TEST(WrittenNumerals, AGermanRulersNumberTakesTheCaseItsWordsAsk) {
    static const std::vector<std::pair<std::string, std::string>> BEFORE{
        {"", "der "}, {"unter ", "dem "}, {"mit ", "dem "}, {"von ", "dem "}, {"f\u00FCr ", "den "}, {"gegen ", "den "}};
    static const std::vector<std::string> RULERS{"Ludwig", "Heinrich", "Karl", "Friedrich", "Otto", "Wilhelm"};
    std::mt19937_64 random(142'130'000);
    for (int round = 0; round < 150; ++round) {
        const auto& [before, article] = pick(random, BEFORE);
        const std::string& name = pick(random, RULERS);
        const int value = between(random, 1, 30);
        const bool genitive = before.empty() && between(random, 0, 2) == 0;
        const std::string text = "Das war " + before + name + (genitive ? "s " : " ") + roman(value) + ". damals.";
        const std::string grammar = said_on_path(true, text, "de"), search = said_on_path(false, text, "de");
        EXPECT_EQ(grammar, search) << text;
        const std::string wanted = name + (genitive ? "s des " : " " + article);
        const size_t at = search.find(wanted);
        EXPECT_NE(at, std::string::npos) << text << "\n  said: " << search << "\n  wanted: " << wanted;
        EXPECT_EQ(search.find(roman(value) + "."), std::string::npos) << text << "\n  said: " << search;
        EXPECT_NE(search.find(" damals."), std::string::npos) << text << "\n  said: " << search;
    }
}

// Words that only look like abbreviations or numerals keep their words on both paths: the word
// "no", a letter alone, "in" before a full stop, the pronoun "I", capitals that are no numeral
// here, French articles that begin like numerals, an initial.
TEST(WrittenAbbreviations, WordsThatOnlyLookLikeOnesKeepTheirWords) {
    std::mt19937_64 random(142'140'000);
    const std::vector<std::string> fillers{"then", "today", "again"};
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 30; ++round) {
        const std::string f = pick(random, fillers);
        neighbours.push_back({"Please come in. " + f, {"in."}, {"inches"}});
        neighbours.push_back({"The answer is No. " + f, {"No."}, {"number"}});
        neighbours.push_back({"I think " + f + " that I came", {"I think"}, {"one think", "the first"}});
        neighbours.push_back({"He lives in Washington DC " + f, {"Washington DC"}, {"hundred"}});
        // An initial is its letter, its full stop no sentence's end.
        neighbours.push_back({"John D. Rockefeller came " + f, {"John D Rockefeller"}, {"hundred"}});
        neighbours.push_back({"Malcolm X spoke " + f, {"Malcolm X"}, {"tenth"}});
        neighbours.push_back({"a CD and MIX " + f, {"CD", "MIX"}, {"hundred", "thousand"}});
    }
    expect_neighbours_keep_their_reading("en", neighbours);
    neighbours.clear();
    const std::vector<std::string> spanish{"gracias", "hoy", "nada"};
    for (int round = 0; round < 20; ++round) {
        const std::string f = pick(random, spanish);
        neighbours.push_back({"No, " + f + ". No s\u00E9 " + f, {"No,", "No s\u00E9"}, {"numero"}});
    }
    expect_neighbours_keep_their_reading("es", neighbours);
    neighbours.clear();
    const std::vector<std::string> french{"hier", "puis", "encore"};
    for (int round = 0; round < 20; ++round) {
        const std::string f = pick(random, french);
        neighbours.push_back({"Le M est une lettre " + f, {"Le M est"}, {"monsieur", "mille"}});
        neighbours.push_back({"Ce livre, Le chat et De rien " + f, {"Ce livre", "Le chat", "De rien"}, {"centieme", "cinquantieme"}});
        neighbours.push_back({"il a dit no " + f, {"no"}, {"numero"}});
    }
    expect_neighbours_keep_their_reading("fr", neighbours);
    neighbours.clear();
    const std::vector<std::string> german{"heute", "dann", "noch"};
    for (int round = 0; round < 20; ++round) {
        const std::string f = pick(random, german);
        neighbours.push_back({"S ist ein Buchstabe " + f, {"S ist"}, {"seite"}});
        neighbours.push_back({"Bippen (V.) Das ist " + f, {"(V.)"}, {"fuenfte"}});
        neighbours.push_back({"M. Dupont kam " + f, {"M. Dupont"}, {"tausend"}});
    }
    expect_neighbours_keep_their_reading("de", neighbours);
}

// A numeral out of its standard form: each subtractive pair written out ("IIII", "VIIII",
// "XXXX", "DCCCC"), or a pair no numeral has ("IC", "VX", "IL", "XM"), or a letter of five
// doubled ("VV", "LL"), put into the standard numeral of a value or alone.
std::string numeralOutOfForm(std::mt19937_64& random, int value) {
    static const std::vector<std::pair<std::string, std::string>> WRITTEN_OUT{
        {"IV", "IIII"}, {"IX", "VIIII"}, {"XL", "XXXX"}, {"XC", "LXXXX"}, {"CD", "CCCC"}, {"CM", "DCCCC"}};
    static const std::vector<std::string> NO_PAIRS{"IC", "IL", "ID", "IM", "VX", "VL", "VC", "XD", "XM", "LC", "DM", "IIX", "IIV", "VV", "LL", "DD"};
    const std::string standard = roman(value);
    if (between(random, 0, 1) == 0) {
        for (const auto& [pair, out] : WRITTEN_OUT) {
            const size_t at = standard.find(pair);
            if (at != std::string::npos) return standard.substr(0, at) + out + standard.substr(at + pair.size());
        }
    }
    const std::string& pair = pick(random, NO_PAIRS);
    // Before the pair only letters larger than its own ("M" + "IC"), or the pair alone.
    if (value >= 1000 && between(random, 0, 1) == 0) return "M" + pair;
    return pair;
}

// Only a numeral in its standard form is read, in every language that reads numerals and in
// every place of a sentence: after a word things are numbered by ("Chapter XIV", "Kapitel XIV")
// and after a ruler's name. One out of its form ("Chapter IC", "Article VX", "Part IIII",
// "Volume IL", "Henry IIII") stays as written on both paths; both paths say the same.
TEST(WrittenNumerals, OnlyNumeralsInTheirStandardFormAreRead) {
    struct NumeralLanguage {
        const char* lang;
        std::vector<std::string> numbered, rulers, words;
    };
    const std::vector<NumeralLanguage> languages{
        {"en", {"Chapter", "Volume", "Part", "Article", "Act", "Section"}, {"Henry", "Louis", "George"}, {"we", "read", "then", "today"}},
        {"de", {"Kapitel", "Band", "Teil", "Artikel", "Abschnitt"}, {"Ludwig", "Karl", "Heinrich"}, {"wir", "lasen", "dann", "heute"}},
        {"es", {"cap\u00EDtulo", "tomo", "parte", "art\u00EDculo", "libro"}, {"Felipe", "Alfonso", "Carlos"}, {"leimos", "luego", "hoy", "ya"}},
        {"fr", {"chapitre", "tome", "partie", "article", "livre"}, {"Louis", "Henri", "Charles"}, {"nous", "lisons", "puis", "hier"}}};
    // What stands before and after the numbered word and its numeral.
    const std::vector<std::pair<std::string, std::string>> places{{"", " "}, {" ", "."}, {" ", ", "}, {" (", ") "}, {" ", " "}};
    std::mt19937_64 random(142'410'000);
    for (int round = 0; round < 400; ++round) {
        const NumeralLanguage& language = pick(random, languages);
        const bool ruler = between(random, 0, 2) == 0;
        const int value = ruler ? between(random, 2, 39) : between(random, 2, 3999);
        const bool standard = between(random, 0, 1) == 0;
        const std::string numeral = standard ? roman(value) : numeralOutOfForm(random, value);
        const std::string& head = pick(random, ruler ? language.rulers : language.numbered);
        const auto& [before, after] = pick(random, places);
        std::string text = before.empty() ? "" : pick(random, language.words) + before;
        text += head + " " + numeral + after;
        if (!after.ends_with('.')) text += pick(random, language.words) + " " + pick(random, language.words) + ".";
        if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        const std::string search = said_on_path(false, text, language.lang), grammar = said_on_path(true, text, language.lang);
        EXPECT_EQ(WrittenSentenceProperty::words_of(search), WrittenSentenceProperty::words_of(grammar))
            << language.lang << ": " << text << "\n  sentence search: " << search << "\n  veve_tn_fst:     " << grammar;
        for (const std::string& said : {search, grammar}) {
            const std::vector<std::string> heard = WrittenSentenceProperty::words_of(said);
            const bool kept = std::any_of(heard.begin(), heard.end(), [&](const std::string& word) {
                return word == numeral || word == numeral + "." || word == numeral + "," || word == numeral + ")";
            });
            EXPECT_EQ(kept, !standard) << language.lang << ": " << text << "\n  said: " << said;
        }
    }
}

// A number's abbreviation with its full stop and no number after it is read where the words
// before it show what it numbers: after a word that names it ("Serial No.", "Latin Alphabet
// No.") and in a list of references after another's number ("Vol 20, No.", "vol. 3, p."), at the
// end of the text, before a mark, before a word in lower case and before a new sentence, the
// sentence's stop kept where it ends one; both paths alike. A "no" that is a word stays one: alone,
// first in a reply ("No. I disagree", "No I do not"), after a verb ("Say No."), and so do the
// other abbreviations that are words too before the pronoun "I" ("a fig. I liked it").
TEST(WrittenAbbreviations, ANumbersAbbreviationWithoutItsNumberIsReadWhereItsWordsShowIt) {
    std::mt19937_64 random(142'420'000);
    const std::vector<std::string> heads{"Serial", "Part", "Model", "Invoice", "Order", "Account", "Policy", "Alphabet", "serial", "order"};
    const std::vector<std::pair<std::string, std::string>> numbered{{"Vol", "volume"}, {"vol.", "volume"}, {"Volume", "Volume"},
                                                                    {"Issue", "Issue"}, {"p.", "page"}, {"No.", "number"}, {"ch.", "chapter"}};
    const std::vector<std::pair<std::string, std::string>> rows{{"No.", "number"}, {"no.", "number"}, {"p.", "page"}, {"pp.", "pages"},
                                                                {"fig.", "figure"}, {"vol.", "volume"}, {"ch.", "chapter"}};
    // After the abbreviation: as written and as said.
    const std::vector<std::pair<std::string, std::string>> endings{{"", "."}, {", then the date.", ", then"},
                                                                   {"; see it.", ";"}, {" on the label.", " on the"},
                                                                   {" Then go.", ". Then"}, {")", ".)"}};
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 120; ++round) {
        const auto& [after, after_said] = pick(random, endings);
        const std::string open = after == ")" ? "(" : "";
        const std::string& end = after;
        const std::string& head = pick(random, heads);
        const auto [no, no_said] = pick(random, std::vector<std::pair<std::string, std::string>>{{"No.", "number"}, {"no.", "number"}});
        // At the text's end, also after a closing bracket, the abbreviation's full stop is the
        // sentence's too.
        const std::string& said_end = after_said;
        neighbours.push_back({"Enter the " + open + head + " " + no + end, {head + " " + no_said + said_end}, {no}});
        const auto& [first, first_said] = pick(random, numbered);
        const auto& [row, row_said] = pick(random, rows);
        const int n = between(random, 1, 99);
        const std::string mark = pick(random, std::vector<std::string>{",", ";"});
        neighbours.push_back({"See " + open + first + " " + std::to_string(n) + mark + " " + row + end,
                              {first_said + " " + english_words_for_test(n) + mark + " " + row_said + said_end}, {row}});
    }
    // The words that stay words.
    const std::vector<std::string> replies{"I disagree.", "I do not.", "It is not.", "We left."};
    for (int round = 0; round < 40; ++round) {
        const std::string& reply = pick(random, replies);
        neighbours.push_back({"No. " + reply, {"No. " + reply}, {"number"}});
        neighbours.push_back({"No " + reply, {"No " + reply}, {"number", "one"}});
        neighbours.push_back({"Say No.", {"Say No."}, {"number"}});
        neighbours.push_back({"The answer is No. " + reply, {"No. " + reply}, {"number"}});
        neighbours.push_back({"Just Say No, " + reply, {"Say No,"}, {"number"}});
        neighbours.push_back({"No.", {"No."}, {"number"}});
        const auto [word, said] = pick(random, std::vector<std::pair<std::string, std::string>>{
            {"a fig.", "figure"}, {"my ex.", "example"}, {"a sec.", "section"}, {"quite apt.", "apartment"}, {"a nice chap.", "chapter"}});
        neighbours.push_back({"It was " + word + " " + reply, {word + " " + reply}, {said, "one"}});
        neighbours.push_back({"It took " + std::to_string(between(random, 2, 59)) + " min.", {"minutes"}, {"minimum"}});
    }
    expect_neighbours_keep_their_reading("en", neighbours);
    for (const Neighbour& neighbour : neighbours)
        EXPECT_EQ(said_on_path(false, neighbour.text, "en"), said_on_path(true, neighbour.text, "en")) << neighbour.text;
    // The same in French, Spanish and German.
    neighbours.clear();
    for (int round = 0; round < 30; ++round) {
        const std::string end = pick(random, std::vector<std::string>{"", ", puis", ";"});
        neighbours.push_back({"ISO 8859 (Latin Alphabet No." + end, {"Alphabet numero"}, {"No."}});
        neighbours.push_back({"Voir la facture No." + end, {"facture numero"}, {"No."}});
        neighbours.push_back({"Il a dit No." + end, {"No."}, {"numero"}});
    }
    expect_neighbours_keep_their_reading("fr", neighbours);
    neighbours.clear();
    for (int round = 0; round < 30; ++round) {
        const std::string end = pick(random, std::vector<std::string>{"", ", luego", ";"});
        neighbours.push_back({"Vea la factura No." + end, {"factura numero"}, {"No."}});
        neighbours.push_back({"Dijo que No." + end, {"No."}, {"numero"}});
        neighbours.push_back({"No. Iba a decirlo.", {"No. Iba"}, {"numero", "uno"}});
    }
    expect_neighbours_keep_their_reading("es", neighbours);
    neighbours.clear();
    for (int round = 0; round < 30; ++round) {
        const int n = between(random, 1, 12);
        neighbours.push_back({"Siehe Heft " + std::to_string(n) + ", Nr." + pick(random, std::vector<std::string>{"", ";"}), {"nummer"}, {"Nr."}});
        neighbours.push_back({"Das ist eine neue Art. Sie lebt hier.", {"Art."}, {"artikel"}});
    }
    expect_neighbours_keep_their_reading("de", neighbours);
}

// The tables of abbreviations, each with words of its language to stand around its rows: lower-case
// words no class reads, names, and the word between a day and its month.
namespace table = veve::tn::abbreviation_reading;

struct AbbreviationTable {
    const char* lang;
    const table::Language* language;
    std::optional<std::string> (*whitelist)(std::string_view);
    std::vector<std::string> fillers;
    std::vector<std::string> names;
    std::string day_link;   // "de" in "5 de oct."
    std::string day_point;  // "." in "5. Okt."
};

const std::vector<AbbreviationTable>& abbreviation_tables() {
    static const std::vector<AbbreviationTable> tables{
        {"en", &veve::tn::en::abbreviations::ENGLISH, veve::tn::en::whitelist::parse,
         {"we", "saw", "it", "there", "then", "really", "often", "quite"}, {"Baker", "Carter", "Jones", "Walker"}, "", ""},
        {"de", &veve::tn::de::abbreviations::GERMAN, veve::tn::de::whitelist::parse,
         {"wir", "sahen", "es", "dort", "dann", "wirklich", "oft", "gestern"}, {"Weber", "Schmidt", "Wagner", "Berger"}, "", "."},
        {"es", &veve::tn::es::abbreviations::SPANISH, veve::tn::es::whitelist::parse,
         {"vimos", "eso", "alli", "luego", "siempre", "hoy", "bien", "ayer"}, {"Garc\u00EDa", "P\u00E9rez", "Ruiz", "Mayor"}, "de", ""},
        {"fr", &veve::tn::fr::abbreviations::FRENCH, veve::tn::fr::whitelist::parse,
         {"nous", "avons", "vu", "cela", "puis", "hier", "souvent", "bien"}, {"Dupont", "Martin", "Durand", "Foch"}, "", ""}};
    return tables;
}

std::vector<std::string> lowered_words(const std::string& text) {
    std::vector<std::string> words = WrittenSentenceProperty::words_of(text);
    for (std::string& word : words)
        for (char& c : word)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return words;
}

bool has_letter(const std::string& word) {
    return std::any_of(word.begin(), word.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// A stretch of the words a sentence must say: words as given, the abbreviation's reading, or a
// number (one to eight words without a digit or a full stop, which may agree or be said digit by
// digit as its word asks).
struct Said {
    enum Kind { words, reading, number } kind = words;
    std::vector<std::string> of = {};
};

bool says(const std::vector<Said>& wanted, size_t at, const std::vector<std::string>& words, size_t from,
          const std::vector<std::string>& reading) {
    if (at == wanted.size()) return from == words.size();
    const Said& part = wanted[at];
    if (part.kind == Said::number) {
        for (size_t length = 1; length <= 8 && from + length <= words.size(); ++length) {
            const std::string& word = words[from + length - 1];
            if (word == "." || std::any_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) break;
            if (says(wanted, at + 1, words, from + length, reading)) return true;
        }
        return false;
    }
    const std::vector<std::string>& run = part.kind == Said::reading ? reading : part.of;
    if (from + run.size() > words.size() || !std::equal(run.begin(), run.end(), words.begin() + static_cast<std::ptrdiff_t>(from)))
        return false;
    return says(wanted, at + 1, words, from + run.size(), reading);
}

size_t runs_in(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    size_t count = 0;
    for (auto at = words.begin(); (at = std::search(at, words.end(), run.begin(), run.end())) != words.end(); ++at) ++count;
    return count;
}

std::string with_capital(std::string written) {
    if (!written.empty() && written.front() >= 'a' && written.front() <= 'z') written.front() = static_cast<char>(written.front() - 'a' + 'A');
    return written;
}

// Every row of every table, in the place it is one (a name or a number after or before it as its
// place asks, a day before a month), at the start, in the middle and at the end of a sentence and
// before a comma, is read on both paths alike: its written form gone, its reading said once, every
// other word once and in order, and the one full stop the sentence ends with said once, whether
// it is the row's own or not.
TEST(WrittenAbbreviations, EveryRowOfEveryTableIsReadInItsPlaceOnBothPaths) {
    std::mt19937_64 random(142'150'000);
    int checked = 0;
    for (const AbbreviationTable& of : abbreviation_tables()) {
        std::vector<table::Abbreviation> rows(of.language->rows.begin(), of.language->rows.end());
        rows.insert(rows.end(), of.language->word_ends.begin(), of.language->word_ends.end());
        const auto is_row = [&rows](const std::string& written) {
            return std::any_of(rows.begin(), rows.end(), [&written](const table::Abbreviation& row) { return row.written == written; });
        };
        for (const table::Abbreviation& row : rows) {
            for (int position = 0; position < 4; ++position) {  // start, middle, end, before a comma
                const std::string& name = pick(random, of.names);
                int n = between(random, 2, 98);
                if (n % 10 == 1) ++n;
                if (!row.one.empty() && between(random, 0, 2) == 0) n = 1;
                int day = between(random, 2, 28);
                if (day == 21) ++day;
                const std::string spoken = std::string(row.place == table::Place::after_number && n == 1 && !row.one.empty() ? row.one : row.spoken);
                std::string written(row.written);
                // With a capital where it begins the sentence, unless that is another row ("Hrsg.")
                // or a roman numeral ("I. d. R.", read as a numeral first).
                if (position == 0 && between(random, 0, 1) == 1 && !is_row(with_capital(written)) &&
                    std::string_view("ivxlcdm").find(written.front()) == std::string_view::npos)
                    written = with_capital(written);
                // The row's words and those its place asks, as written and as said.
                std::vector<std::string> group;
                std::vector<Said> said;
                std::vector<Said> other_order;  // a month may be said before its day
                const std::string number = std::to_string(n);
                switch (row.place) {
                case table::Place::before_name:
                    group = {written, name};
                    said = {{Said::reading}, {Said::words, lowered_words(name)}};
                    break;
                case table::Place::after_name:
                    group = {name, written};
                    said = {{Said::words, lowered_words(name)}, {Said::reading}};
                    break;
                case table::Place::between_names:
                    group = {name, written, pick(random, of.names)};
                    said = {{Said::words, lowered_words(name)}, {Said::reading}, {Said::words, lowered_words(group.back())}};
                    break;
                case table::Place::before_number:
                    group = {written, number};
                    said = {{Said::reading}, {Said::number}};
                    break;
                case table::Place::after_number:
                    group = {number, written};
                    said = {{Said::number}, {Said::reading}};
                    break;
                case table::Place::month:
                    if (of.language->dates_read_months) {
                        // Before its year: with its day the date class reads it.
                        group = {written, std::to_string(between(random, 1900, 2030))};
                        said = {{Said::reading}, {Said::number}};
                        break;
                    }
                    group = {std::to_string(day) + of.day_point};
                    if (!of.day_link.empty()) group.push_back(of.day_link);
                    group.push_back(written);
                    said = {{Said::number}, {Said::reading}};
                    other_order = {{Said::reading}, {Said::number}};
                    break;
                case table::Place::word_end:
                    group = {name + written, number};
                    said = {{Said::words, lowered_words(name + std::string(row.spoken))}, {Said::number}};
                    break;
                case table::Place::anywhere:
                case table::Place::inside:
                case table::Place::in_name:
                    group = {written};
                    said = {{Said::reading}};
                    break;
                }
                std::vector<std::string> before, after;
                if (position != 0)
                    for (int k = between(random, 1, 3); k > 0; --k) before.push_back(pick(random, of.fillers));
                if (position != 2)
                    for (int k = between(random, 1, 3); k > 0; --k) after.push_back(pick(random, of.fillers));
                std::string head;
                for (const std::string& word : before) head += word + " ";
                std::string text = head;
                for (size_t k = 0; k < group.size(); ++k) text += (k ? " " : "") + group[k];
                if (position == 3) text += ",";
                for (const std::string& word : after) text += " " + word;
                if (!text.ends_with('.')) text += ".";
                const auto around = [&](std::vector<Said> middle) {
                    std::vector<Said> all;
                    if (!before.empty()) all.push_back({Said::words, lowered_words(head)});
                    all.insert(all.end(), middle.begin(), middle.end());
                    if (position == 3) all.push_back({Said::words, {","}});
                    std::string tail;
                    for (const std::string& word : after) tail += word + " ";
                    all.push_back({Said::words, lowered_words(tail + ".")});
                    return all;
                };
                const std::vector<std::string> reading =
                    lowered_words(row.place == table::Place::word_end ? name + spoken : spoken);
                // The letters of the written form, but those its reading or its number says ("sept").
                std::vector<std::string> numbers;
                for (const std::string& word : group)
                    if (!word.empty() && word.front() >= '0' && word.front() <= '9')
                        for (const std::string& said_word : lowered_words(said_on_path(false, word, of.lang))) numbers.push_back(said_word);
                std::vector<std::string> gone;
                for (const std::string& word : lowered_words(std::string(row.written)))
                    if (has_letter(word) && std::find(reading.begin(), reading.end(), word) == reading.end() &&
                        std::find(numbers.begin(), numbers.end(), word) == numbers.end())
                        gone.push_back(word);
                std::vector<std::string> paths[2];
                for (const bool grammar : {false, true}) {
                    const std::string out = said_on_path(grammar, text, of.lang);
                    const std::vector<std::string> words = lowered_words(out);
                    paths[grammar] = words;
                    const std::string shown = std::string(of.lang) + ": " + text + (grammar ? " (veve_tn_fst)" : " (sentence search)") + "\n  said: " + out;
                    ++checked;
                    EXPECT_TRUE(says(around(said), 0, words, 0, reading) ||
                                (!other_order.empty() && says(around(other_order), 0, words, 0, reading)))
                        << shown << "\n  wanted: " << spoken;
                    EXPECT_EQ(runs_in(words, reading), 1u) << shown;
                    for (const std::string& word : gone)
                        EXPECT_EQ(std::count(words.begin(), words.end(), word), 0) << shown << "\n  left: " << word;
                }
                EXPECT_EQ(paths[0], paths[1]) << of.lang << ": " << text;
            }
        }
    }
    EXPECT_GT(checked, 6000);
}

// The letters of a row as a plain word ("fig", "art", "no", "Co", "est", "min"), and a row out of
// the place it is one in (no number after "p.", none before "pts", no day before "Okt.", no name
// beside a title or a street word), keep their words on both paths, in every table: only a row
// read wherever it stands, or one the whitelist reads as a whole, is passed over.
TEST(WrittenAbbreviations, TheirLettersAsAWordAndRowsOutOfTheirPlaceKeepTheirWords) {
    std::mt19937_64 random(142'160'000);
    int checked = 0;
    for (const AbbreviationTable& of : abbreviation_tables()) {
        const std::span<const table::Abbreviation> rows = of.language->rows;
        const auto read_anyway = [&](std::string_view written) {
            // The whitelist reads the form, or its first word or part, wherever it stands.
            const size_t part = written.find_first_of(" -");
            if (of.whitelist(written) || (written.ends_with('.') && of.whitelist(written.substr(0, written.size() - 1))) ||
                (part != std::string_view::npos && of.whitelist(written.substr(0, part))))
                return true;
            // A form of several words whose first word is a row of its own ("av. J.-C.", "av.").
            if (part != std::string_view::npos && written[part] == ' ' &&
                std::any_of(rows.begin(), rows.end(), [&](const table::Abbreviation& row) { return row.written == written.substr(0, part); }))
                return true;
            return std::any_of(rows.begin(), rows.end(), [written](const table::Abbreviation& row) {
                return row.written == written && (row.place == table::Place::anywhere || row.place == table::Place::inside ||
                                                  row.place == table::Place::in_name);
            });
        };
        const auto is_row = [&](std::string_view written) {
            return std::any_of(rows.begin(), rows.end(), [written](const table::Abbreviation& row) { return row.written == written; });
        };
        for (const table::Abbreviation& row : rows) {
            if (row.place == table::Place::anywhere || row.place == table::Place::inside || row.place == table::Place::in_name) continue;
            std::vector<std::string> texts;
            const std::string head = pick(random, of.fillers) + " " + pick(random, of.fillers) + " ";
            const std::string tail = " " + pick(random, of.fillers) + ".";
            if (!read_anyway(row.written)) texts.push_back(head + std::string(row.written) + tail);
            // Its letters without the full stop, as a word of their own.
            if (row.written.size() > 2 && row.written.back() == '.') {
                const std::string letters(row.written.substr(0, row.written.size() - 1));
                const bool plain = std::none_of(letters.begin(), letters.end(), [](char c) { return c == '.' || c == ' ' || c == '/' || c == '-'; });
                if (plain && !is_row(letters) && !of.whitelist(letters)) texts.push_back(head + letters + tail);
            }
            const std::vector<std::string> reading = lowered_words(std::string(row.spoken));
            for (const std::string& text : texts) {
                std::vector<std::string> kept;
                for (const std::string& word : lowered_words(text))
                    if (has_letter(word)) kept.push_back(word);
                for (const bool grammar : {false, true}) {
                    const std::string out = said_on_path(grammar, text, of.lang);
                    const std::vector<std::string> words = lowered_words(out);
                    std::vector<std::string> letters;
                    for (const std::string& word : words)
                        if (has_letter(word)) letters.push_back(word);
                    ++checked;
                    EXPECT_EQ(letters, kept) << of.lang << ": " << text << (grammar ? " (veve_tn_fst)" : " (sentence search)") << "\n  said: " << out;
                }
            }
        }
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace veve::testing
