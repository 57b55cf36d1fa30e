// Lengths written with the foot and inch marks after a number, read alike on both
// written-to-spoken paths in every language: heights in feet and inches ("6'2\"", "5′11″"),
// feet alone ("6'"), inches alone ("27\""), with no mark or digit left; and the marks that are
// quotation marks after a number ('"pay 20"', "'call at 6'") kept as they are.

#include "text-normalisation/WrittenSentenceProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

// One language's frame and the unit words expected of it. The tests take before[0], before[1],
// after[0] and after[1] directly, so both lists need at least two entries. The words in before
// must come through the reading unchanged, since expect_height_read looks for them as written.
struct HeightLanguage {
    const char* lang;
    // False for Japanese and Chinese, where the length stands directly against the words around it
    // and a closer loses its trailing blank.
    bool spaced;
    std::vector<std::string> before, after;  // words around the length
    // Singular and plural both stand here where the expected readings differ, because the
    // generator also draws 1. They are spelled as the reading says them, such as "fuss".
    std::vector<std::string> feet, inches;   // the unit words one of which must be said
};

const std::vector<HeightLanguage>& height_languages() {
    // Built once on the first call, so the references the tests take to its entries stay valid.
    static const std::vector<HeightLanguage> languages{
        {"en", true, {"He", "is"}, {"tall", "today"}, {"feet", "foot"}, {"inch", "inches"}},
        {"de", true, {"Er", "misst"}, {"laut", "Pass"}, {"fuss"}, {"zoll"}},
        {"fr", true, {"Il", "mesure"}, {"selon", "lui"}, {"pied", "pieds"}, {"pouce", "pouces"}},
        {"es", true, {"Mide", "casi"}, {"segun", "dice"}, {"pie", "pies"}, {"pulgada", "pulgadas"}},
        {"hi", true, {"\u0935\u0939", "\u0932\u0917\u092D\u0917"}, {"\u0932\u0902\u092C\u093E", "\u0939\u0948"}, {"feet"}, {"inch"}},
        {"ja", false, {"\u5F7C\u306E", "\u8EAB\u9577\u306F"}, {"\u3067\u3059", "\u3002"}, {"fiito"}, {"inchi"}},
        {"zh", false, {"\u4ED6\u7684", "\u8EAB\u9AD8\u662F"}, {"\u5DE6\u53F3", "\u3002"}, {"yingchi"}, {"yingcun"}},
    };
    return languages;
}

bool height_holds_digit_or_mark(const std::string& said) {
    if (std::any_of(said.begin(), said.end(), [](char c) { return (c >= '0' && c <= '9') || c == '"'; })) return true;
    // These marks take several bytes in UTF-8, so the test of single chars above cannot match them
    // and they are searched for as substrings.
    for (const char* mark : {"\u2032", "\u2033", "\u201D"})
        if (said.find(mark) != std::string::npos) return true;
    return false;
}

// Compares whole words, not substrings: "pies" does not count as "pie", and a longer word that
// happens to contain a unit word does not count either.
bool height_says_one_of(const std::string& said, const std::vector<std::string>& words) {
    const std::vector<std::string> all = WrittenSentenceProperty::words_of(said);
    return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return std::find(all.begin(), all.end(), w) != all.end(); });
}

// The same text on both paths: the same words, no digit or mark left, the words around kept.
void expect_height_read(const HeightLanguage& language, const std::string& text, bool feet, bool inches) {
    const std::string grammar = said_on_path(true, text, language.lang), search = said_on_path(false, text, language.lang);
    // Compares the lists from words_of instead of the raw strings, so the two paths have to agree
    // on the words.
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << language.lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) {
        EXPECT_FALSE(height_holds_digit_or_mark(said)) << language.lang << ": " << text << "\n  said: " << said;
        // A false flag only skips the check for that unit; it does not require the unit word to be
        // absent.
        if (feet) {
            EXPECT_TRUE(height_says_one_of(said, language.feet)) << language.lang << ": " << text << "\n  said: " << said;
        }
        if (inches) {
            EXPECT_TRUE(height_says_one_of(said, language.inches)) << language.lang << ": " << text << "\n  said: " << said;
        }
        for (const std::string& word : language.before)
            EXPECT_NE(said.find(word), std::string::npos) << language.lang << ": " << text << "\n  said: " << said;
    }
}

TEST(WrittenHeights, FeetAndInchesWithTheirMarksAreSaidWithTheirUnitsOnBothPaths) {
    const std::vector<std::string> foot_marks{"'", "\u2032", "\u2019"}, inch_marks{"\"", "\u2033", "''", "\u201D"};
    // A length with one unit draws only from the straight marks and the primes. The curly marks
    // and the doubled apostrophe appear only in the inch or foot place of a full height.
    const std::vector<std::string> lone_foot_marks{"'", "\u2032"}, lone_inch_marks{"\"", "\u2033"};
    // What may follow the length in the sentence: a blank, a clause's mark, a closing bracket.
    const std::vector<std::string> closers{" ", ", ", ". ", ") ", "; "};
    // The seed is fixed, so a failing text comes up again on the next run.
    std::mt19937_64 random(14'260'000);
    for (int round = 0; round < 700; ++round) {
        const HeightLanguage& language = height_languages()[random() % height_languages().size()];
        const std::string gap = language.spaced ? " " : "";
        // Shapes 0 and 1 both give feet with inches, 2 gives feet alone and 3 gives inches alone.
        const int shape = between(random, 0, 3);
        std::string length;
        bool feet = false, inches = false;
        if (shape <= 1) {  // feet and inches, the inch mark left out now and then at a clause's end
            length = std::to_string(between(random, 1, 9)) + foot_marks[random() % foot_marks.size()] +
                     std::to_string(between(random, 0, 11));
            const bool marked = random() % 4 != 0;
            if (marked) length += inch_marks[random() % inch_marks.size()];
            // English says "six foot two" with no inch word, so both flags are off for it and its
            // "foot" is checked below. Every other language must say both units, even for 0 inches
            // or with the inch mark left out. Comparing with a std::string compares the text of
            // the codes, not their pointers.
            feet = inches = language.lang != std::string("en");
            // Without its inch mark the length is always followed by a full stop, so the bare
            // number ends the clause.
            const std::string closer = marked ? closers[random() % closers.size()] : std::string(". ");
            const bool bracketed = language.spaced && closer == ") ";
            // With 6, 2, straight marks and the closer ") ", English gives: He is (6'2") tall
            // today. Without spacing, the closer drops its last character: ", " becomes "," and "
            // " becomes nothing.
            std::string text = language.before[0] + " " + language.before[1] + gap + (bracketed ? "(" : "") + length +
                               (language.spaced ? closer : closer.substr(0, closer.size() - 1)) + language.after[0] + gap +
                               language.after[1];
            expect_height_read(language, text, feet, inches);
            if (language.lang == std::string("en")) {
                const std::string said = said_on_path(false, text, language.lang);
                // The blanks on both sides demand the singular as a word of its own, so "feet"
                // would fail. Asking one path is enough, because expect_height_read has already
                // required the same words of both.
                EXPECT_NE(said.find(" foot "), std::string::npos) << text << "\n  said: " << said;
            }
            continue;
        }
        if (shape == 2) {
            length = std::to_string(between(random, 1, 999)) + lone_foot_marks[random() % lone_foot_marks.size()];
            feet = true;
        } else {
            length = std::to_string(between(random, 1, 999)) + lone_inch_marks[random() % lone_inch_marks.size()];
            inches = true;
        }
        const std::string closer = closers[random() % closers.size()];
        const std::string text = language.before[0] + " " + language.before[1] + gap + length +
                                 (language.spaced ? closer : closer.substr(0, closer.size() - 1)) + language.after[0] + gap +
                                 language.after[1];
        expect_height_read(language, text, feet, inches);
    }
}

TEST(WrittenHeights, TheNumbersOfALengthAreSaidAsTheLanguageCountsThem) {
    struct Row {
        const char* lang;
        const char* text;
        const char* said;
    };
    // Whole sentences are compared exactly here, which pins what the generator leaves open:
    // agreement with the unit (21 is "veintiuna pulgadas", 1 is "una pulgada"), the plural in "six
    // feet fence", and a hyphen directly after the mark, as in "zoll-Fernseher".
    const Row rows[] = {
        {"en", "He is 6'2\" tall.", "He is six foot two tall."},
        {"en", "A 6' fence and a 12\" pipe.", "A six feet fence and a twelve inches pipe."},
        {"de", "Er ist 6'1\" gross.", "Er ist sechs fuss ein zoll gross."},
        {"de", "Der 65\"-Fernseher.", "Der fuenfundsechzig zoll-Fernseher."},
        {"fr", "Un écran de 1\" et 24\".", "Un écran de un pouce et vingt-quatre pouces."},
        {"es", "Una tele de 21\" y 1\".", "Una tele de veintiuna pulgadas y una pulgada."},
        {"es", "Mide 5'11\".", "Mide cinco pies once pulgadas."},
    };
    for (const Row& row : rows)
        for (const bool grammar : {false, true}) EXPECT_EQ(said_on_path(grammar, row.text, row.lang), row.said) << row.text;
}

// A straight mark after a number that closes a quotation opened before it is the quotation's:
// the number is read, the mark stays, no unit is said.
TEST(WrittenHeights, AQuotationClosedAfterANumberKeepsItsMark) {
    // The number goes between open and close, so close begins with the mark under test. The rest
    // of close must be text that the reading leaves alone, because it is searched for whole.
    struct Quote {
        const char* lang;
        std::string open, close;
    };
    // Some rows make the opening mark harder to find: an apostrophe inside "It's" before the real
    // one, a backtick closed by a straight mark, and earlier quoted numbers such as "1" and "1.0"
    // whose own marks must not become inches either.
    const std::vector<Quote> quotes{{"en", "He said \"pay ", "\" and left."},      {"en", "She wrote 'call at ", "' on it."},
                                    {"de", "Er sagte \"zahl ", "\" und ging."},    {"fr", "Il a dit \"paie ", "\" puis il est parti."},
                                    {"es", "Dijo 'paga ", "' y se fue."},           {"en", "It's 'about ", "', they said."},
                                    {"en", "Try `stty ", "' -- it works."},         {"ja", "\\\\h'-", "'\u3067\u3059\u3002"},         {"de", "tokens { a: \"1\" b: \"", "\" }"},
                                    {"en", "<?xml version=\"1.0\" encoding=\"UTF-", "\"?>"},
                                    {"zh", "\u91CD\u65B0\u6DFB\u52A0\"Release-", "\"\u53D1\u5E03\u6807\u7B7E\u3002"}};
    std::mt19937_64 random(14'261'000);
    for (int round = 0; round < 120; ++round) {
        const Quote& quote = quotes[random() % quotes.size()];
        const std::string text = quote.open + std::to_string(between(random, 1, 999)) + quote.close;
        // The result is dereferenced at once, so each quote's lang must be a code in
        // height_languages(). The entry is used only for its unit words.
        const HeightLanguage& language =
            *std::find_if(height_languages().begin(), height_languages().end(), [&](const HeightLanguage& l) { return l.lang == std::string(quote.lang); });
        for (const bool grammar : {false, true}) {
            const std::string said = said_on_path(grammar, text, quote.lang);
            // For the first row and 20 the text is: He said "pay 20" and left. Finding close whole
            // shows that the mark and the words after it both survived.
            EXPECT_NE(said.find(quote.close), std::string::npos) << text << "\n  said: " << said;
            EXPECT_FALSE(height_says_one_of(said, language.feet) || height_says_one_of(said, language.inches)) << text << "\n  said: " << said;
        }
    }
}

}  // namespace
}  // namespace veve::testing
