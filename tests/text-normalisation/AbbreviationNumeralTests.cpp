// Abbreviations and roman numerals read from the words beside them, on both written-to-spoken
// paths: the stop of a sentence an abbreviation ends stays, none is left inside a sentence or
// doubled, German months and rulers take the endings their words ask, and words that only look
// like abbreviations or numerals keep their words. Seeded generators over many members.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

std::string abbreviationCall(bool grammar, const std::string& text, const char* lang) {
    char* out = grammar ? veve_tn_fst(text.c_str(), lang) : veve_tn_normalize_sentence_lang(text.c_str(), lang);
    std::string said = out ? out : "<null>";
    veve_free_string(out);
    return said;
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
            const std::string at_end = abbreviationCall(grammar, ending, stop.lang);
            EXPECT_TRUE(at_end.ends_with(stop.said + ".")) << ending << path << "\n  said: " << at_end;
            const std::string in_sentence = abbreviationCall(grammar, inside, stop.lang);
            EXPECT_NE(in_sentence.find(stop.said + " "), std::string::npos) << inside << path << "\n  said: " << in_sentence;
            EXPECT_EQ(in_sentence.find(stop.said + "."), std::string::npos) << inside << path << "\n  said: " << in_sentence;
            const std::string before_comma = abbreviationCall(grammar, comma, stop.lang);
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
            const std::string said = abbreviationCall(grammar, text, "en");
            const std::string path = grammar ? " (veve_tn_fst)" : " (sentence search)";
            EXPECT_NE(said.find(name + " " + street_said + " "), std::string::npos) << text << path << "\n  said: " << said;
            EXPECT_NE(said.find(title_said + " " + person + "."), std::string::npos) << text << path << "\n  said: " << said;
            EXPECT_EQ(said.find(street_said + "."), std::string::npos) << text << path << "\n  said: " << said;
        }
    }
}

// A German month written short after its day is said in full, and its day takes the ending its
// article or preposition asks, on both paths alike.
TEST(WrittenAbbreviations, AGermanMonthAfterItsDayIsSaidWithTheEndingItsArticleAsks) {
    static const std::vector<std::pair<std::string, std::string>> MONTHS{
        {"Jan.", "januar"},  {"Feb.", "februar"}, {"M\u00E4r.", "maerz"}, {"Apr.", "april"},  {"Jun.", "juni"},
        {"Jul.", "juli"},    {"Aug.", "august"},  {"Sep.", "september"}, {"Sept.", "september"}, {"Okt.", "oktober"},
        {"Nov.", "november"}, {"Dez.", "dezember"}};
    static const std::vector<std::pair<std::string, std::string>> BEFORE{{"am", "en"}, {"vom", "en"}, {"bis zum", "en"},
                                                                         {"der", "e"}, {"Berlin,", "er"}};
    std::mt19937_64 random(142'120'000);
    for (int round = 0; round < 150; ++round) {
        const auto& [month, month_said] = pick(random, MONTHS);
        const auto& [before, ending] = pick(random, BEFORE);
        const int day = between(random, 1, 31);
        const std::string year = between(random, 0, 1) ? " " + std::to_string(between(random, 2000, 2030)) : "";
        const std::string text = "Es war " + before + " " + std::to_string(day) + ". " + month + year + " in Berlin.";
        const std::string grammar = abbreviationCall(true, text, "de"), search = abbreviationCall(false, text, "de");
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
        const std::string grammar = abbreviationCall(true, text, "de"), search = abbreviationCall(false, text, "de");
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
        neighbours.push_back({"John D. Rockefeller came " + f, {"John D."}, {"hundred"}});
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

}  // namespace
}  // namespace veve::testing
