// Written tokens whose marks mean what the words around them say, on both written-to-spoken
// paths alike: a section's or a version's number is said with the language's "point", never its
// decimal comma ("Kapitel 5.1." Kapitel fünf Punkt eins, "vers=4.1"); numbers joined by hyphens
// before "=" are a sum's minus only where the difference holds ("60-55-65=180" is a list); a
// home folder's tilde is said inside its address or path; two names joined by an en dash are a
// match's sides where a score or a word of a match says so ("Bayern–Dortmund 2:1"), else places.
// Seeded generators over words, numbers, languages, positions and punctuation.
#include "text-normalisation/WrittenSentenceProperty.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

// Returns a reference into `items`, so the list must outlive the result, and it must not be empty
// because size() - 1 would wrap around.
template <class T>
const T& marksPick(std::mt19937_64& random, const std::vector<T>& items) {
    return items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(random)];
}

// Both ends can be drawn, and `low` must not be above `high`.
int marksBetween(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Both paths say the same words, spacing aside; `check` is asked of each.
template <class Check>
void marksExpect(const std::string& text, const std::string& lang, Check check) {
    // The flag chooses the path: true is the grammar, false the sentence search, as the labels of
    // the failure message show.
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    // A mismatch above does not stop the test, so `check` still runs on both readings. It gets the
    // raw text, for looking up single characters, and the word list, for counting.
    for (const std::string& said : {grammar, search}) check(said, WrittenSentenceProperty::words_of(said));
}

// Only the heard words are lower-cased, so `word` must be passed in lower case: "punkt" counts
// both "Punkt" and "punkt", while "Punkt" would count nothing.
size_t marksCount(const std::vector<std::string>& words, const std::string& word) {
    return static_cast<size_t>(std::count_if(words.begin(), words.end(), [&](const std::string& w) {
        std::string lower = w;
        // The parameter is unsigned char because tolower is undefined for negative values, which
        // the bytes of UTF-8 letters can be where char is signed.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return lower == word;
    }));
}

// Compares with ASCII digits only; bytes of multi-byte UTF-8 characters lie outside that range and
// cannot be taken for one.
bool marksHoldsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct MarksLanguage {
    std::string code;
    std::vector<std::string> sections;  // words a section's number follows, as written
    // Has to be in lower case, like `decimal`, since marksCount compares it with lower-cased
    // words.
    std::string point;                  // said between its parts
    std::string decimal;                // the decimal mark's word, never said there
    std::string join;                   // "und"
};

// The German list holds "Punkt" as a section's word, which is also the word said for the mark, so
// the test below counts one more when it is drawn.
const std::vector<MarksLanguage> MARKS_LANGUAGES{
    {"de", {"Kapitel", "Abschnitt", "Absatz", "Abs.", "\u00A7", "Punkt", "Nr.", "Kap.", "Anhang", "Tabelle"}, "punkt", "komma", "und"},
    {"fr", {"chapitre", "section", "paragraphe", "article", "annexe", "tableau", "\u00A7"}, "point", "virgule", "et"},
    {"es", {"cap\u00EDtulo", "secci\u00F3n", "apartado", "art\u00EDculo", "anexo", "tabla", "\u00A7"}, "punto", "coma", "y"}};

// Each round writes a section's word and a number of two or three parts, at times with a second
// number joined on, and counts the words for the point: one for each dot inside a number, and none
// for the decimal mark.
TEST(WrittenSectionsListsAndMatches, ASectionsNumberAfterItsWordIsSaidWithThePoint) {
    // Starts are drawn regardless of the language, so "Voir" may open a German text, and a "(" may
    // stay unclosed because the ends are drawn separately.
    const std::vector<std::string> starts{"", "Siehe", "Voir", "Ver", "(", "Lies bitte"};
    const std::vector<std::string> ends{"", ".", ")", ", danach mehr.", " hier."};
    // The seed is fixed, so a failing round comes back on the next run with the same standard
    // library; adding or removing a draw shifts all the rounds after it.
    std::mt19937_64 random(142'410'004);
    for (int round = 0; round < 360; ++round) {
        const MarksLanguage& language = marksPick(random, MARKS_LANGUAGES);
        const std::string& word = marksPick(random, language.sections);
        // Two or three parts, none a date with its year ("3.10.20") nor a thousands group.
        const int parts = marksBetween(random, 2, 3);
        // A second part of at most 19 can never be the three digits of a thousands group, and a
        // third part of one digit cannot be a year of two digits.
        std::string number = std::to_string(marksBetween(random, 1, 40)) + "." + std::to_string(marksBetween(random, 1, 19));
        if (parts == 3) number += "." + std::to_string(marksBetween(random, 1, 9));
        // Every third round adds a second number, as in "Kapitel 5.1 und 2.3", where the section's
        // word stands only before the first.
        const bool second = round % 3 == 0;
        const std::string other = std::to_string(marksBetween(random, 1, 9)) + "." + std::to_string(marksBetween(random, 1, 9));
        const std::string start = marksPick(random, starts);
        const std::string text = start + (start.empty() || start == "(" ? "" : " ") + word + " " + number +
                                 (second ? " " + language.join + " " + other : "") + marksPick(random, ends);
        // A number of n parts has n - 1 dots and the second number has one more: "3.10.7 und 2.3"
        // needs 2 + 1 = 3 points.
        const size_t points = static_cast<size_t>(parts - 1) + (second ? 1 : 0);
        marksExpect(text, language.code, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_FALSE(marksHoldsDigit(said)) << language.code << ": " << text << "\n  said: " << said;
            // With "Punkt" as the section's word, "Punkt 5.1" must hold the word twice, once as
            // written and once for the dot.
            EXPECT_EQ(marksCount(words, language.point), points + (word == "Punkt" ? 1 : 0)) << language.code << ": " << text << "\n  said: " << said;
            EXPECT_EQ(marksCount(words, language.decimal), 0U) << language.code << ": " << text << "\n  said: " << said;
        });
    }
    // A version after its word and "=" is a version too; a thousands group after a section's
    // word stays a number, and a date with no such word stays a date.
    for (const auto& [lang, point, decimal] : {std::tuple{"fr", "point", "virgule"}, std::tuple{"de", "punkt", "komma"},
                                               std::tuple{"es", "punto", "coma"}, std::tuple{"en", "point", "comma"}}) {
        for (int round = 0; round < 20; ++round) {
            // Always one dot, with a minor part that may be 0, so "4.1" and "12.0" alike need the
            // point's word once.
            const std::string version = std::to_string(marksBetween(random, 1, 12)) + "." + std::to_string(marksBetween(random, 0, 9));
            // The same three texts are used for each language, so the reading must come from
            // "vers=" or "version" even where the words around it belong to another language.
            for (const std::string& text : {"specifying vers=" + version + " here", "mount -o vers=" + version, "la version " + version + "."}) {
                marksExpect(text, lang, [&](const std::string& said, const std::vector<std::string>& words) {
                    EXPECT_EQ(marksCount(words, point), 1U) << lang << ": " << text << "\n  said: " << said;
                    EXPECT_EQ(marksCount(words, decimal), 0U) << lang << ": " << text << "\n  said: " << said;
                });
            }
        }
    }
    // Three digits after the dot make it a grouping mark, even right after "Nr.", so no point may
    // be said.
    marksExpect("Siehe Nr. 1.000 dort.", "de", [](const std::string& said, const std::vector<std::string>& words) {
        EXPECT_EQ(marksCount(words, "punkt"), 0U) << said;
    });
    // The same digits as a section "5.1", but with no section's word before them: the second
    // number has to be said as the month.
    marksExpect("Wir kommen am 5.1. wieder.", "de", [](const std::string& said, const std::vector<std::string>& words) {
        EXPECT_EQ(marksCount(words, "punkt"), 0U) << said;
        EXPECT_EQ(marksCount(words, "januar"), 1U) << said;
    });
}

struct MarksListWords {
    std::string code;
    std::string minus;
    // One word only, because marksCount compares single words; a longer phrase here would never be
    // found.
    std::string equals;  // its first word
    // Gives the word for a small number, looked up in the spoken text below, so its spelling must
    // match what both paths say.
    std::string (*number)(int);
};

// Valid for 0 to 20 only, with no check of the index, as in the three functions after it. The test
// below stays within that: its largest number is 4 + 4 + 4 + 4 = 16.
std::string marksGerman(int n) {
    static const char* const small[] = {"null", "eins", "zwei", "drei", "vier", "fuenf", "sechs", "sieben", "acht", "neun", "zehn",
                                         "elf", "zwoelf", "dreizehn", "vierzehn", "fuenfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn", "zwanzig"};
    return small[n];
}
std::string marksEnglish(int n) {
    static const char* const small[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
                                         "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen", "twenty"};
    return small[n];
}
std::string marksFrench(int n) {
    static const char* const small[] = {"zero", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit", "neuf", "dix",
                                         "onze", "douze", "treize", "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf", "vingt"};
    return small[n];
}
std::string marksSpanish(int n) {
    static const char* const small[] = {"cero", "uno", "dos", "tres", "cuatro", "cinco", "seis", "siete", "ocho", "nueve", "diez",
                                         "once", "doce", "trece", "catorce", "quince", "dieciseis", "diecisiete", "dieciocho", "diecinueve", "veinte"};
    return small[n];
}

// Even rounds build a difference that holds and odd rounds one that does not. Only the first kind
// may have its hyphens said as minus; in both kinds the equals sign is said and all the numbers
// before it are heard in order.
TEST(WrittenSectionsListsAndMatches, HyphensBeforeEqualsAreAMinusOnlyWhereTheDifferenceHolds) {
    const std::vector<MarksListWords> languages{{"de", "minus", "gleich", marksGerman},
                                                {"en", "minus", "equals", marksEnglish},
                                                {"fr", "moins", "egale", marksFrench},
                                                {"es", "menos", "igual", marksSpanish}};
    const std::vector<std::string> starts{"", "Winkel:", "Die Ma\u00DFe", "(", "Note"};
    const std::vector<std::string> ends{"", ".", " cm", ")", ", fertig."};
    std::mt19937_64 random(142'410'005);
    for (int round = 0; round < 400; ++round) {
        const MarksListWords& language = marksPick(random, languages);
        // Three or four numbers give two or three hyphens; an expression with a single hyphen is
        // covered by the fixed texts at the end.
        const int count = marksBetween(random, 3, 4);
        std::vector<int> numbers;
        for (int k = 0; k < count; ++k) numbers.push_back(marksBetween(random, 1, 4));
        // Half of them a difference that holds: the first is the sum of the rest and the result.
        const bool arithmetic = round % 2 == 0;
        int result = marksBetween(random, 0, 4);
        if (arithmetic) {
            int rest = 0;
            for (int k = 1; k < count; ++k) rest += numbers[static_cast<size_t>(k)];
            // The first number is overwritten to make the sum true: with 2 and 3 after it and a
            // result of 4 it becomes 9, giving "9-2-3=4".
            numbers[0] = rest + result;
        } else {
            int difference = numbers[0];
            for (int k = 1; k < count; ++k) difference -= numbers[static_cast<size_t>(k)];
            // Numbers drawn at random may form a true difference by chance, as 4-1-1 does with 2;
            // the result then moves on to 3. The modulo turns 4 into 0, so the result stays within
            // 0 to 4 and always differs from the true one.
            if (difference == result) result = (result + 1) % 5;
        }
        std::string expression;
        for (const int n : numbers) expression += (expression.empty() ? "" : "-") + std::to_string(n);
        // Spacing changes every two rounds and `arithmetic` every round, so both kinds of
        // expression occur with and without spaces around "=".
        const bool spaced = round % 4 >= 2;
        expression += (spaced ? " = " : "=") + std::to_string(result);
        const std::string start = marksPick(random, starts);
        const std::string text = start + (start.empty() || start == "(" ? "" : " ") + expression + marksPick(random, ends);
        marksExpect(text, language.code, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_FALSE(marksHoldsDigit(said)) << language.code << ": " << text << "\n  said: " << said;
            // A true difference needs one minus for each hyphen, so 2 for three numbers and 3 for
            // four; a list must have none.
            EXPECT_EQ(marksCount(words, language.minus), arithmetic ? static_cast<size_t>(count - 1) : 0U)
                << language.code << ": " << text << "\n  said: " << said;
            EXPECT_EQ(marksCount(words, language.equals), 1U) << language.code << ": " << text << "\n  said: " << said;
            std::vector<std::string> spoken;
            for (const int n : numbers) spoken.push_back(language.number(n));
            std::string joined;
            // Joined again with single spaces, so the search below does not depend on how either
            // path spaces its text.
            for (const std::string& w : words) joined += (joined.empty() ? "" : " ") + w;
            size_t at = 0;
            for (const std::string& n : spoken) {
                // The search goes on from the end of the last match, so order and repeats count:
                // "2-2-2" needs the word for 2 three times, one after another.
                at = joined.find(n, at);
                // ASSERT leaves only this lambda, which avoids searching on from npos; the other
                // path's reading and the later rounds are still checked.
                ASSERT_NE(at, std::string::npos) << language.code << ": " << text << "\n  said: " << said << "\n  missing: " << n;
                at += n.size();
            }
        });
    }
    // Neighbours: a range and a sum that holds with one hyphen keep their readings.
    marksExpect("Es sind 3-5 Tage.", "de", [](const std::string& said, const std::vector<std::string>& words) {
        // With no "=" after it, the hyphen between two numbers is a range and is said "bis".
        EXPECT_EQ(marksCount(words, "bis"), 1U) << said;
    });
    // One hyphen is enough for a minus when the difference holds: 7 - 2 is 5.
    marksExpect("7-2=5", "de", [](const std::string& said, const std::vector<std::string>& words) {
        EXPECT_EQ(marksCount(words, "minus"), 1U) << said;
    });
}

// Puts a single tilde into a mail address or a web path, in varying frames, and expects the word
// "tilde" once, the same word in all four languages, with neither "~" nor "@" left in the text.
TEST(WrittenSectionsListsAndMatches, AHomeFoldersTildeIsSaidInsideItsAddressOrPathOnBothPaths) {
    const std::vector<std::string> names{"hoshi", "wenz", "meier", "j.doe", "anna_b", "x1"};
    const std::vector<std::string> hosts{"example.com", "mail.de", "pD900E60C.dip.t-dialin.net", "uni-bonn.de"};
    const std::vector<std::string> languages{"de", "en", "fr", "es"};
    const std::vector<std::pair<std::string, std::string>> frames{{"", ""}, {"[", "]"}, {"<", ">"}, {"(", ")."}, {"Mail an ", " bitte"}};
    std::mt19937_64 random(142'410'006);
    for (int round = 0; round < 240; ++round) {
        const std::string& lang = marksPick(random, languages);
        const std::string& name = marksPick(random, names);
        const std::string& host = marksPick(random, hosts);
        // The two names refer to the pair inside `frames`, which lives for the whole test.
        const auto& [open, close] = marksPick(random, frames);
        std::string address;
        switch (round % 3) {
        case 0: address = "~" + name + "@" + host; break;
        case 1: address = "http://www." + host + "/~" + name + "/"; break;
        default: address = name + "~" + std::to_string(marksBetween(random, 1, 9)) + "@" + host; break;
        }
        const std::string text = open + address + close;
        marksExpect(text, lang, [&](const std::string& said, const std::vector<std::string>& words) {
            // Looked up in the raw text rather than the word list, so a mark left glued to a word
            // is found too.
            EXPECT_EQ(said.find('~'), std::string::npos) << lang << ": " << text << "\n  said: " << said;
            EXPECT_EQ(said.find('@'), std::string::npos) << lang << ": " << text << "\n  said: " << said;
            // Exactly once, so a tilde that is dropped silently fails just as one said twice does.
            EXPECT_EQ(marksCount(words, "tilde"), 1U) << lang << ": " << text << "\n  said: " << said;
        });
    }
    // A path in a home folder reads alike on both paths in every language, and a tilde that is
    // no address's is left to the words around it alike too.
    for (const std::string& lang : languages)
        for (const std::string text : {"Run ~/bin/tool now.", "Edit ~/.bashrc first", "see ~user/docs", "Then cd ~/ again."})
            marksExpect(text, lang, [](const std::string&, const std::vector<std::string>&) {});
}

struct MarksMatchLanguage {
    std::string code;
    // In lower case for marksCount, like `to`, the word said when the dash joins two places.
    std::string versus;
    std::string to;
    std::vector<std::string> before;  // a sentence start holding a word of a match
    std::vector<std::string> plain;   // one holding none
};

// Joins two names with a dash and expects the language's "versus" if a score follows or a word of
// a match stands before, and its "to" if neither does. The same names serve as teams and as
// places, so only the surroundings can decide.
TEST(WrittenSectionsListsAndMatches, TwoNamesJoinedByAnEnDashAreAMatchOnlyWhereTheWordsSaySo) {
    const std::vector<MarksMatchLanguage> languages{
        {"de", "gegen", "bis", {"Das Spiel", "Die Partie", "Im Derby", "Das Pokalfinale", "Beim Heimspiel"}, {"Die Strecke", "Der Zug", "Die Fahrt"}},
        {"en", "versus", "to", {"The match", "In the final", "The derby", "Tonight's game"}, {"The route", "The flight", "The train"}},
        {"fr", "contre", "\u00E0", {"Le match", "La finale", "Le derby"}, {"Le trajet", "Le vol", "Le train"}},
        {"es", "contra", "a", {"El partido", "La final", "El derbi"}, {"La ruta", "El vuelo", "El tren"}}};
    // Each name is a single word, so marksCount can find it in the word list.
    const std::vector<std::string> teams{"Bayern", "Dortmund", "Schalke", "Bremen", "Liverpool", "Chelsea", "Lyon", "Marseille",
                                         "Madrid", "Barcelona", "Sevilla", "Hamburg", "Paris", "London", "Berlin", "Valencia"};
    std::mt19937_64 random(142'410'007);
    for (int round = 0; round < 400; ++round) {
        const MarksMatchLanguage& language = marksPick(random, languages);
        const std::string& left = marksPick(random, teams);
        std::string right = marksPick(random, teams);
        // Replaces a name drawn twice, so that the two sides differ: "Lyon" with "Lyon" becomes
        // "Lyon" with "Bayern", and "Bayern" with itself gets "Dortmund".
        if (right == left) right = left == "Bayern" ? "Dortmund" : "Bayern";
        // Every fifth round uses an em dash instead of the en dash. As the shape changes with a
        // period of three, each shape meets both dashes.
        const std::string dash = round % 5 == 0 ? "\u2014" : "\u2013";
        const int shape = round % 3;  // 0: a score after, 1: a word of a match before, 2: neither
        std::string text;
        if (shape == 0) {
            // The score is the only sign of a match here, since no word stands before the names:
            // "Lyon–Paris 2:1".
            text = left + dash + right + " " + std::to_string(marksBetween(random, 0, 5)) + ":" + std::to_string(marksBetween(random, 0, 5)) +
                   (round % 2 ? "." : "");
        } else {
            const std::string& start = marksPick(random, shape == 1 ? language.before : language.plain);
            // The German ending is used for all the languages; it holds no word of a match, so it
            // does not affect the expected reading.
            text = start + " " + left + dash + right + (round % 2 ? " ist heute." : ".");
        }
        const bool match = shape != 2;
        marksExpect(text, language.code, [&](const std::string& said, const std::vector<std::string>& words) {
            EXPECT_EQ(said.find(dash), std::string::npos) << language.code << ": " << text << "\n  said: " << said;
            EXPECT_EQ(marksCount(words, language.versus), match ? 1U : 0U) << language.code << ": " << text << "\n  said: " << said;
            // The count of `to` is asked only for places, because a score can be said with that
            // same word, as in "two to one".
            if (!match) {
                EXPECT_EQ(marksCount(words, language.to), 1U) << language.code << ": " << text << "\n  said: " << said;
            }
            // marksCount lowers the heard words but not the one it is given, so a name that
            // words_of leaves with its capital is lowered first: "Bayern" is looked up as "bayern"
            // and must be heard once.
            EXPECT_EQ(marksCount(words, WrittenSentenceProperty::words_of(left).front() == left ? [&] {
                std::string lower = left;
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                return lower;
            }() : left), 1U) << said;
        });
    }
    // A word of a match in another clause says nothing of the dash; codes of three capitals stay
    // places ("LHR–JFK").
    marksExpect("Das Spiel war gut. Die Strecke Berlin\u2013Hamburg ist lang.", "de",
                [](const std::string& said, const std::vector<std::string>& words) {
                    // "Spiel" belongs to the sentence before, so it must not turn the route's dash
                    // into a match.
                    EXPECT_EQ(marksCount(words, "gegen"), 0U) << said;
                    EXPECT_EQ(marksCount(words, "bis"), 1U) << said;
                });
    marksExpect("Flights LHR\u2013JFK daily.", "en", [](const std::string& said, const std::vector<std::string>& words) {
        // Two codes of three capitals with no score and no word of a match are read as a route,
        // with "to" said once.
        EXPECT_EQ(marksCount(words, "to"), 1U) << said;
    });
}

}  // namespace
}  // namespace veve::testing
