// German words that agree with a noun or an article, on both written-to-spoken paths alike: a one
// before a noun takes the noun's gender, known from common nouns, their endings and a compound's
// last part ("eine Truthahnbrust"); a date's day takes the ending its preposition or article asks
// ("bis zwanzigsten November", "seit erstem Januar"), its month keeping its capital; an adjective written as an abbreviation
// takes the ending its article asks ("dem sogenannten"). Seeded generators over nouns, compounds,
// numbers, positions and punctuation.
#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/de/ordinal.h"
#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

template <class T>
const T& agreementPick(std::mt19937_64& random, const std::vector<T>& items) {
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

// The words of both paths (spacing aside), which must be the same; `check` is asked of each.
template <class Check>
void agreementExpect(const std::string& text, Check check) {
    const std::string grammar = said_on_path(true, text, "de"), search = said_on_path(false, text, "de");
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) check(said, WrittenSentenceProperty::words_of(said));
}

bool agreementHas(const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}

enum class AgreementGender { masculine, feminine, neuter };

struct AgreementNoun {
    const char* word;
    AgreementGender gender;
};

// Nouns of every gender: common ones, ones a feminine or neuter ending tells, and masculine ones
// no list needs to know (the default).
const std::vector<AgreementNoun> AGREEMENT_NOUNS{
    {"Tafel", AgreementGender::feminine},      {"Brust", AgreementGender::feminine},     {"Tür", AgreementGender::feminine},
    {"Falle", AgreementGender::feminine},      {"Wand", AgreementGender::feminine},      {"Flasche", AgreementGender::feminine},
    {"Zeitung", AgreementGender::feminine},    {"Freiheit", AgreementGender::feminine},  {"Mannschaft", AgreementGender::feminine},
    {"Nation", AgreementGender::feminine},     {"Qualität", AgreementGender::feminine},  {"Fabrik", AgreementGender::feminine},
    {"Bäckerei", AgreementGender::feminine},   {"Figur", AgreementGender::feminine},     {"Lehrerin", AgreementGender::feminine},
    {"Antwort", AgreementGender::feminine},    {"Kartoffel", AgreementGender::feminine}, {"Nuss", AgreementGender::feminine},
    {"Stadt", AgreementGender::feminine},      {"Nacht", AgreementGender::feminine},     {"Gabel", AgreementGender::feminine},
    {"Buch", AgreementGender::neuter},         {"Mädchen", AgreementGender::neuter},     {"Fräulein", AgreementGender::neuter},
    {"Dokument", AgreementGender::neuter},     {"Museum", AgreementGender::neuter},      {"Ergebnis", AgreementGender::neuter},
    {"Glas", AgreementGender::neuter},         {"Spiel", AgreementGender::neuter},       {"Bild", AgreementGender::neuter},
    {"Auto", AgreementGender::neuter},         {"Kind", AgreementGender::neuter},        {"Brot", AgreementGender::neuter},
    {"Messer", AgreementGender::neuter},       {"Zimmer", AgreementGender::neuter},      {"Fenster", AgreementGender::neuter},
    {"Resultat", AgreementGender::neuter},     {"Motorrad", AgreementGender::neuter},    {"Ticket", AgreementGender::neuter},
    {"Tisch", AgreementGender::masculine},     {"Wein", AgreementGender::masculine},     {"Stein", AgreementGender::masculine},
    {"Boden", AgreementGender::masculine},     {"Knochen", AgreementGender::masculine},  {"Traum", AgreementGender::masculine},
    {"Motor", AgreementGender::masculine},     {"Lehrer", AgreementGender::masculine},   {"Brief", AgreementGender::masculine},
    {"Kuchen", AgreementGender::masculine},    {"Flur", AgreementGender::masculine},     {"Aufwand", AgreementGender::masculine}};

// What stands before the last part of a compound.
const std::vector<std::string> AGREEMENT_FIRST_PARTS{"Truthahn", "Schokoladen", "Haus", "Kinder", "Winter", "Sommer",
                                                     "Holz", "Stadt", "Familien", "Lieblings", "Wohnzimmer", "Garten"};

// The noun in lower case after its first letter, for the last part of a compound ("tafel").
std::string agreementTail(const std::string& noun) {
    std::string tail = noun;
    if (static_cast<unsigned char>(tail[0]) < 0x80) tail[0] = static_cast<char>(tail[0] - 'A' + 'a');
    else if (tail.starts_with("\u00C4")) tail.replace(0, 2, "\u00E4");
    else if (tail.starts_with("\u00D6")) tail.replace(0, 2, "\u00F6");
    else if (tail.starts_with("\u00DC")) tail.replace(0, 2, "\u00FC");
    return tail;
}

TEST(GermanWrittenAgreement, AOneBeforeANounTakesTheNounsGenderAlsoAtACompoundsEnd) {
    struct Context {
        const char* before;
        // The one for a masculine, a feminine and a neuter noun.
        const char* masculine;
        const char* feminine;
        const char* neuter;
    };
    const std::vector<Context> contexts{{"", "ein", "eine", "ein"},
                                        {"Ich kaufe", "ein", "eine", "ein"},
                                        {"Zutaten:", "ein", "eine", "ein"},
                                        {"Er kam mit", "einem", "einer", "einem"},
                                        {"Das ist f\u00FCr", "einen", "eine", "ein"},
                                        {"Wir warten seit", "einem", "einer", "einem"}};
    const std::vector<std::string> afters{"", ".", ",", " bitte.", " und 2 Gl\u00E4ser.", " (ca. 200 g)"};
    std::mt19937_64 random(142'410'001);
    for (int round = 0; round < 400; ++round) {
        const AgreementNoun& noun = agreementPick(random, AGREEMENT_NOUNS);
        const bool compound = round % 2 == 1;
        const std::string written = compound ? agreementPick(random, AGREEMENT_FIRST_PARTS) + agreementTail(noun.word) : noun.word;
        const Context& context = agreementPick(random, contexts);
        const std::string before = context.before;
        const std::string text = (before.empty() ? "" : before + " ") + "1 " + written + agreementPick(random, afters);
        const std::string one = noun.gender == AgreementGender::masculine ? context.masculine
                                : noun.gender == AgreementGender::feminine ? context.feminine
                                                                            : context.neuter;
        agreementExpect(text, [&](const std::string& said, const std::vector<std::string>& words) {
            const auto at = std::find(words.begin(), words.end(), written);
            ASSERT_NE(at, words.end()) << text << "\n  said: " << said;
            ASSERT_NE(at, words.begin()) << text << "\n  said: " << said;
            // The sentence search may say the first word with a capital.
            std::string said_one = *(at - 1);
            said_one[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(said_one[0])));
            EXPECT_EQ(said_one, one) << text << "\n  said: " << said;
        });
    }
    // Neighbours: other numbers stay numbers, a number's label keeps "eins", a plural after its
    // count and an ordinal after "ein" or "sein" take the noun's gender too.
    for (int round = 0; round < 120; ++round) {
        const AgreementNoun& noun = agreementPick(random, AGREEMENT_NOUNS);
        const int n = std::uniform_int_distribution<int>(2, 9)(random);
        agreementExpect(std::string("Siehe Kapitel 1 ") + noun.word + " dort.", [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_TRUE(agreementHas(words, "eins")) << said;
        });
        agreementExpect(std::string("Wir haben ") + std::to_string(n) + " " + noun.word + " gesehen.",
                        [&](const std::string& said, const std::vector<std::string>& words) {
                            EXPECT_FALSE(agreementHas(words, "ein") || agreementHas(words, "eine")) << said;
                        });
        std::string ordinal = tn::de::ordinal::ordinal_word_ter(static_cast<uint64_t>(n));
        ordinal.resize(ordinal.size() - 2);
        const bool neuter = noun.gender == AgreementGender::neuter, feminine = noun.gender == AgreementGender::feminine;
        const std::string article = feminine ? "seine" : "sein";
        const std::string wanted = ordinal + (feminine ? "e" : neuter ? "es" : "er");
        agreementExpect("Das ist " + article + " " + std::to_string(n) + ". " + noun.word + ".",
                        [&](const std::string& said, const std::vector<std::string>& words) {
                            EXPECT_TRUE(agreementHas(words, wanted)) << said << "\n  wanted: " << wanted;
                        });
    }
}

const std::vector<std::string> AGREEMENT_MONTHS{"Januar", "Februar", "M\u00E4rz", "April", "Mai", "Juni", "Juli", "August",
                                                "September", "Oktober", "November", "Dezember"};

// The ordinal of the day with the ending ("zwanzigst" + "en").
std::string agreementDay(int day, const std::string& ending) {
    std::string stem = tn::de::ordinal::ordinal_word_ter(static_cast<uint64_t>(day));
    stem.resize(stem.size() - 2);
    return stem + ending;
}

TEST(GermanWrittenAgreement, ADatesDayTakesTheEndingItsPrepositionOrArticleAsks) {
    struct Before {
        const char* words;
        const char* ending;
    };
    // Accusative prepositions ask "en" of a masculine month, dative ones "em"; articles and the
    // prepositions holding one their own.
    const std::vector<Before> befores{{"bis", "en"},       {"ab", "em"},  {"seit", "em"},      {"nach", "em"},  {"vor", "em"},
                                      {"am", "en"},        {"vom", "en"}, {"zum", "en"},       {"bis zum", "en"}, {"ab dem", "en"},
                                      {"den", "en"},       {"seit dem", "en"}, {"f\u00FCr den", "en"}};
    const std::vector<std::string> starts{"", "Die Frist gilt", "Wir bleiben", "Das Angebot l\u00E4uft"};
    const std::vector<std::string> ends{"", ".", " hier.", ", dann nicht.", " 2024.", " 1999 und so."};
    std::mt19937_64 random(142'410'002);
    for (int round = 0; round < 400; ++round) {
        const Before& before = agreementPick(random, befores);
        const int day = std::uniform_int_distribution<int>(1, 31)(random);
        const std::string& month = agreementPick(random, AGREEMENT_MONTHS);
        const std::string start = agreementPick(random, starts);
        const std::string text = (start.empty() ? "" : start + " ") + before.words + " " + std::to_string(day) + ". " + month +
                                 agreementPick(random, ends);
        const std::string wanted = agreementDay(day, before.ending);
        // The month keeps its capital, spelt as the date class spells it.
        const std::string said_month = month == "M\u00E4rz" ? "Maerz" : month;
        agreementExpect(text, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_TRUE(agreementHas(words, wanted)) << text << "\n  said: " << said << "\n  wanted: " << wanted;
            EXPECT_NE(said.find(wanted + " " + said_month), std::string::npos) << text << "\n  said: " << said;
        });
    }
    // "der" before a date is its nominative, and the second day of a range takes the first one's
    // ending ("von drittem bis fünftem Mai").
    for (int round = 0; round < 120; ++round) {
        const int first = std::uniform_int_distribution<int>(1, 20)(random), second = first + std::uniform_int_distribution<int>(1, 8)(random);
        const std::string& month = agreementPick(random, AGREEMENT_MONTHS);
        agreementExpect("Der " + std::to_string(first) + ". " + month + " ist frei.", [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_TRUE(agreementHas(words, agreementDay(first, "e"))) << said;
        });
        // "von 3. bis 5. Mai", "vom 3.–5. Mai", and with no word before the first day "3.–5. Mai".
        const int kind = round % 3;
        const std::string joint = round % 2 ? ". bis " : ".\u2013";
        const std::string range = std::string("Urlaub ") + (kind == 0 ? "vom " : kind == 1 ? "von " : "") + std::to_string(first) + joint +
                                  std::to_string(second) + ". " + month + ".";
        const std::string ending = kind == 0 ? "en" : kind == 1 ? "em" : "er";
        agreementExpect(range, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_TRUE(agreementHas(words, agreementDay(first, ending))) << range << "\n  said: " << said;
            EXPECT_TRUE(agreementHas(words, agreementDay(second, ending))) << range << "\n  said: " << said;
        });
    }
}

TEST(GermanWrittenAgreement, ADateAfterItsWeekdayTakesTheCaseOfTheWordBeforeTheWeekday) {
    struct Governing {
        const char* words;
        const char* ending;  // "" for a weekday at the start of a clause: the nominative "er"
    };
    // The word before the weekday governs the date in apposition to it; "den" right before the
    // date asks its own ending whatever stands before the weekday.
    const std::vector<Governing> governings{{"am", "en"}, {"Am", "en"}, {"bis", "en"}, {"ab", "em"}, {"seit", "em"},
                                            {"vom", "en"}, {"zum", "en"}, {"bis zum", "en"}, {"", "er"}, {"Wir kommen", "er"}};
    const std::vector<std::string> weekdays{"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag",
                                            "Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So.", "Mo", "Sa"};
    const std::vector<std::string> ends{"", ".", " ist frei.", ", dann nicht.", " 2025.", " 2024 geschlossen."};
    std::mt19937_64 random(142'510'001);
    for (int round = 0; round < 500; ++round) {
        const Governing& governing = agreementPick(random, governings);
        const std::string& weekday = agreementPick(random, weekdays);
        const int day = std::uniform_int_distribution<int>(1, 31)(random);
        const std::string& month = agreementPick(random, AGREEMENT_MONTHS);
        const int shape = round % 4;  // comma, comma and "den", comma and "dem", no comma
        const std::string joint = shape == 0 ? ", " : shape == 1 ? ", den " : shape == 2 ? ", dem " : " ";
        const std::string start = governing.words;
        const std::string text = (start.empty() ? "" : start + " ") + weekday + joint + std::to_string(day) + ". " + month +
                                 agreementPick(random, ends);
        const std::string ending = shape == 1 || shape == 2 ? "en" : governing.ending;
        const std::string wanted = agreementDay(day, ending);
        const std::string said_month = month == "M\u00E4rz" ? "Maerz" : month;
        agreementExpect(text, [&](const std::string& said, const std::vector<std::string>&) {
            EXPECT_NE(said.find(wanted + " " + said_month), std::string::npos) << text << "\n  said: " << said << "\n  wanted: " << wanted;
        });
    }
}

TEST(GermanWrittenAgreement, AnAdjectivesAbbreviationTakesTheEndingItsArticleAsks) {
    struct Case {
        const char* article;
        const char* noun;  // none: the abbreviation ends the sentence
        const char* ending;
    };
    const std::vector<Case> cases{{"dem", "", "en"},         {"dem", "Trick", "en"},     {"der", "Trick", "e"},
                                  {"die", "Falle", "e"},     {"die", "Regeln", "en"},    {"das", "Spiel", "e"},
                                  {"den", "Trick", "en"},    {"des", "Spiels", "en"},    {"ein", "Trick", "er"},
                                  {"ein", "Spiel", "es"},    {"eine", "Falle", "e"},     {"einem", "Trick", "en"},
                                  {"einer", "Falle", "en"},  {"keine", "Regeln", "en"},  {"meine", "Freunde", "en"},
                                  {"im", "Spiel", "en"},     {"zum", "Trick", "en"},     {"zur", "Falle", "en"}};
    const std::vector<std::pair<std::string, std::string>> abbreviations{{"sog.", "sogenannt"}, {"o. g.", "oben genannt"}, {"o.g.", "oben genannt"}};
    const std::vector<std::string> starts{"", "Das war", "Wir sahen", "Heute gilt"};
    const std::vector<std::string> ends{"", ".", " heute.", ", sagt er."};
    std::mt19937_64 random(142'410'003);
    for (int round = 0; round < 300; ++round) {
        const Case& c = agreementPick(random, cases);
        const auto& [abbreviation, stem] = agreementPick(random, abbreviations);
        const std::string start = agreementPick(random, starts);
        const std::string noun = c.noun;
        const std::string text = (start.empty() ? "" : start + " ") + c.article + " " + abbreviation +
                                 (noun.empty() ? "" : " " + noun + agreementPick(random, ends));
        const std::vector<std::string> stem_words = WrittenSentenceProperty::words_of(stem);
        const std::string wanted = stem_words.back() + c.ending;
        agreementExpect(text, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_TRUE(agreementHas(words, wanted)) << text << "\n  said: " << said << "\n  wanted: " << wanted;
            EXPECT_EQ(said.find("sog."), std::string::npos) << said;
            if (!noun.empty()) {
                EXPECT_TRUE(agreementHas(words, noun)) << said;
            }
        });
    }
    // Neighbours: the adjective written out keeps its own words, and an abbreviated one with no
    // noun after it (an adverb) its plain form.
    for (const char* text : {"eine allgemein verst\u00E4ndliche Erkl\u00E4rung", "Das ist allg. bekannt.", "Er ist kath.",
                             "die sogenannte Regel"}) {
        agreementExpect(text, [&](const std::string& said, const std::vector<std::string>&) {
            EXPECT_TRUE(said.find("allgemeine ") == std::string::npos && said.find("katholische") == std::string::npos &&
                        said.find("sogenannten") == std::string::npos)
                << text << "\n  said: " << said;
        });
    }
}

}  // namespace
}  // namespace veve::testing
