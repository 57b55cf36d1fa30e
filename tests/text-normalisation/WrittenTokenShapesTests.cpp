// Written tokens read for what they are, on both written-to-spoken paths alike: a name joined to
// a number by a hyphen ("COVID-19", "SARS-CoV-2"), a number before its sign or unit after a
// no-break space ("5 €"), a section's number that looks like a date ("Kapitel 5.1."), digits
// grouped by blanks that are no telephone number ("1 234 567"), a model's parts joined by a
// hyphen ("747-400"), which are no range, a slash that is no rate, and the spacing of the marks
// around a reading that takes one in. Seeded generators over values, words and languages.

#include "text-normalisation/WrittenMatrix.h"
#include "text-normalisation/WrittenRateRows.h"

#include "text.h"
#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace veve::testing {
namespace {

bool holds_digit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both paths say the same words, with no digit left, and what `check` asks of them.
template <class Check>
void expect_read_alike(const std::string& text, const char* lang, Check check) {
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) {
        EXPECT_FALSE(holds_digit(said)) << lang << ": " << text << "\n  said: " << said;
        check(said);
    }
}

TEST(WrittenTokenShapes, LettersJoinedToANumberByAHyphenAreTheLettersAndTheNumber) {
    // Capitals, a capitalised name, parts joined by hyphens and a word in lower case.
    const std::vector<std::string> letters{"COVID", "F", "MP", "SARS", "B", "A", "Covid", "SARS-CoV", "MERS-CoV", "covid", "top"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> languages{
        {"de", {"Die", "Zahl", "der", "stieg"}}, {"es", {"Los", "casos", "de", "subieron"}}, {"fr", {"Les", "cas", "de", "montent"}},
        {"hi", {"\u0907\u0938", "\u0938\u093E\u0932", "\u0915\u0947", "\u092C\u0922\u093C\u0947"}},
        {"en", {"The", "count", "of", "rose"}}};
    std::mt19937_64 random(142'300'000);
    for (int round = 0; round < 160; ++round) {
        const auto& [lang, words] = pick(random, languages);
        const std::string& code = pick(random, letters);
        std::string parts = code;
        std::replace(parts.begin(), parts.end(), '-', ' ');
        const std::string text = words[0] + " " + words[1] + " " + words[2] + " " + code + "-" +
                                 std::to_string(between(random, 1, 999)) + " " + words[3] + ".";
        expect_read_alike(text, lang, [&](const std::string& said) {
            EXPECT_NE(said.find(" " + parts + " "), std::string::npos) << text << "\n  said: " << said;
            EXPECT_EQ(said.find(code + "-"), std::string::npos) << text << "\n  said: " << said;
        });
    }
}

// The same name and number at every place of a sentence and before every mark, in every language
// that reads them so: first, last, before a comma, in brackets or quotation marks.
TEST(WrittenTokenShapes, AHyphenedNameAndItsNumberReadAlikeWherever) {
    const std::vector<std::string> letters{"COVID", "F", "SARS-CoV", "Covid", "B", "MiG", "PDP", "I"};
    const std::vector<std::pair<const char*, std::vector<std::string>>> languages{
        {"en", {"we", "saw", "it", "today"}}, {"de", {"wir", "sahen", "es", "heute"}}, {"es", {"vimos", "el", "caso", "hoy"}},
        {"fr", {"nous", "avons", "vu", "hier"}}};
    const std::vector<std::pair<std::string, std::string>> places{{"", " "}, {" ", "."}, {" ", ", "}, {" (", ") "}, {" \"", "\" "}, {" ", "; "}};
    std::mt19937_64 random(142'430'000);
    for (int round = 0; round < 200; ++round) {
        const auto& [lang, words] = pick(random, languages);
        const std::string& code = pick(random, letters);
        std::string parts = code;
        std::replace(parts.begin(), parts.end(), '-', ' ');
        const auto& [before, after] = pick(random, places);
        std::string text = before.empty() ? "" : words[0] + " " + words[1] + before;
        text += code + "-" + std::to_string(between(random, 1, 999)) + after;
        if (!after.ends_with('.')) text += words[2] + " " + words[3] + ".";
        expect_read_alike(text, lang, [&](const std::string& said) {
            const std::vector<std::string> heard = WrittenSentenceProperty::words_of(said);
            const std::vector<std::string> name = WrittenSentenceProperty::words_of(parts);
            // The name's words stand apart, the first perhaps after the opening mark.
            const bool apart = std::any_of(heard.begin(), heard.end(), [&](const std::string& word) {
                return word.ends_with(name.back()) && word.size() <= name.back().size() + 2;
            });
            EXPECT_TRUE(apart) << lang << ": " << text << "\n  said: " << said;
            EXPECT_EQ(said.find(code + "-"), std::string::npos) << text << "\n  said: " << said;
        });
    }
}

// "**" between two numbers, or two sides of an equation, is a power in every language, with or
// without spaces, on both paths alike: "two to the power of ten", "zwei hoch zehn", Japanese "ni no
// juu jou"; never "times times", "asterisk" or the stars left for the voice. A star that is no such
// sign ("**bold**", a footnote's "*") keeps its reading.
TEST(WrittenTokenShapes, TwoStarsBetweenNumbersAreAPower) {
    struct PowerLanguage {
        const char* lang;
        std::string power, after;
        std::vector<std::string> words;
    };
    const std::vector<PowerLanguage> languages{
        {"en", "to the power of", "", {"Compute", "then", "done"}}, {"de", "hoch", "", {"Rechne", "dann", "fertig"}},
        {"es", "elevado a", "", {"Calcula", "luego", "listo"}},     {"fr", "puissance", "", {"Calcule", "puis", "fini"}},
        {"hi", "ki ghaat", "", {"\u0917\u093F\u0928\u094B", "\u092B\u093F\u0930", "\u092C\u0938"}},
        {"ja", "no", "jou", {"\u8A08\u7B97", "\u6B21", "\u7D42"}}, {"zh", "de", "ci fang", {"\u8BA1\u7B97", "\u7136\u540E", "\u5B8C"}}};
    std::mt19937_64 random(142'440'000);
    for (int round = 0; round < 280; ++round) {
        const PowerLanguage& language = pick(random, languages);
        const int base = between(random, 2, 99), exponent = between(random, 2, 64);
        const bool spaced = between(random, 0, 1) == 0;
        const std::string power = std::to_string(base) + (spaced ? " ** " : "**") + std::to_string(exponent);
        const bool asian = std::string(language.lang) == "ja" || std::string(language.lang) == "zh";
        const std::string gap = asian && !spaced ? "" : " ";
        std::string text;
        switch (between(random, 0, 3)) {
        case 0: text = language.words[0] + gap + power + gap + language.words[1]; break;
        case 1: text = power + gap + language.words[2]; break;
        case 2: text = language.words[0] + gap + power + (asian ? "\u3002" : "."); break;
        default: text = language.words[0] + " x = " + power + ", " + language.words[1]; break;
        }
        expect_read_alike(text, language.lang, [&](const std::string& said) {
            EXPECT_NE(said.find(language.power), std::string::npos) << language.lang << ": " << text << "\n  said: " << said;
            if (!language.after.empty()) {
                EXPECT_NE(said.find(" " + language.after), std::string::npos) << language.lang << ": " << text << "\n  said: " << said;
            }
            EXPECT_EQ(said.find('*'), std::string::npos) << language.lang << ": " << text << "\n  said: " << said;
            EXPECT_EQ(said.find("asterisk"), std::string::npos) << language.lang << ": " << text << "\n  said: " << said;
        });
    }
    // Stars that are no operator.
    for (const char* lang : {"en", "de", "fr"}) {
        const std::string text = "**Note** and 5 ** words";
        const std::string search = said_on_path(false, text, lang), grammar = said_on_path(true, text, lang);
        for (const std::string& said : {search, grammar}) {
            EXPECT_EQ(said.find("power"), std::string::npos) << lang << ": " << said;
            EXPECT_EQ(said.find("hoch"), std::string::npos) << lang << ": " << said;
            EXPECT_EQ(said.find("puissance"), std::string::npos) << lang << ": " << said;
        }
    }
}

TEST(WrittenTokenShapes, ANumberBeforeItsSignOrUnitAfterANoBreakSpaceIsRead) {
    const std::vector<std::string> blanks{"\u00A0", "\u202F"};
    const std::vector<std::pair<const char*, std::string>> languages{
        {"fr", "Prix"}, {"de", "Preis"}, {"es", "Precio"}, {"en", "Price"}};
    const std::vector<std::string> signs{"\u20AC", "km", "kg", "%"};
    std::mt19937_64 random(142'310'000);
    for (int round = 0; round < 160; ++round) {
        const auto& [lang, word] = pick(random, languages);
        const int value = between(random, 2, 999);
        // English writes its money sign before the amount: only units after a number there.
        std::string sign = pick(random, signs);
        if (std::string(lang) == "en" && sign == "\u20AC") sign = "km";
        const std::string text = word + " " + std::to_string(value) + pick(random, blanks) + sign + " ok.";
        expect_read_alike(text, lang, [](const std::string&) {});
    }
}

TEST(WrittenTokenShapes, ASectionsNumberAfterItsWordIsNoDate) {
    static const std::vector<std::string> MONTHS{"januar", "februar", "maerz", "april", "mai", "juni", "juli",
                                                 "august", "september", "oktober", "november", "dezember"};
    const std::vector<std::string> words{"Kapitel", "Abschnitt", "Absatz", "Punkt", "Ziffer", "Teil"};
    std::mt19937_64 random(142'320'000);
    for (int round = 0; round < 120; ++round) {
        const std::string text = "Siehe " + pick(random, words) + " " + std::to_string(between(random, 1, 28)) + "." +
                                 std::to_string(between(random, 1, 12)) + (between(random, 0, 1) ? "." : " dazu.");
        expect_read_alike(text, "de", [&](const std::string& said) {
            for (const std::string& month : MONTHS)
                EXPECT_EQ(said.find(month), std::string::npos) << text << "\n  said: " << said;
        });
    }
}

TEST(WrittenTokenShapes, DigitsGroupedByBlanksAfterASingleDigitAreOneNumber) {
    std::mt19937_64 random(142'330'000);
    for (int round = 0; round < 120; ++round) {
        const std::string number = std::to_string(between(random, 1, 9)) + " " + std::to_string(between(random, 100, 999)) + " " +
                                   std::to_string(between(random, 100, 999));
        const std::string text = "Son " + number + " personas hoy.";
        expect_read_alike(text, "es", [&](const std::string& said) {
            EXPECT_NE(said.find("millon"), std::string::npos) << text << "\n  said: " << said;
        });
    }
}

// The words of a sentence around a number in each language: before, after, and whether the
// language writes its words without spaces.
struct ShapeFrame {
    const char* lang;
    std::string before, after;
    bool unspaced = false;
};
const std::vector<ShapeFrame>& shape_frames() {
    static const std::vector<ShapeFrame> FRAMES{
        {"en", "We counted ", " today.", false}, {"en", "It is ", ", or so", false}, {"de", "Wir z\u00E4hlten ", " heute.", false},
        {"de", "", " und mehr", false}, {"es", "Contamos ", " hoy.", false}, {"es", "\u00BFSon ", "?", false},
        {"fr", "Nous avons compt\u00E9 ", " hier.", false}, {"fr", "\u00AB ", " \u00BB", false},
        {"hi", "\u0939\u092E\u0928\u0947 ", " \u0926\u0947\u0916\u093E\u0964", false}, {"hi", "", "", false},
        {"ja", "\u6570\u306F", "\u3067\u3059\u3002", true}, {"ja", "", "", true}, {"ja", "\u300C", "\u300D", true},
        {"zh", "\u6570\u5B57\u662F", "\u3002", true}, {"zh", "", "", true}, {"zh", "\uFF08", "\uFF09", true}};
    return FRAMES;
}

// The language's decimal mark, as its decimal class reads it.
char shape_decimal_mark(const std::string& lang) { return lang == "de" || lang == "es" || lang == "fr" ? ',' : '.'; }

std::string shape_group(std::mt19937_64& random) {
    std::string group = std::to_string(between(random, 0, 999));
    group.insert(0, 3 - group.size(), '0');
    return group;
}

// Digits grouped by blanks are one number only after a first group of one to three digits and
// before groups of exactly three with no other mark: a first group of four or more, or a comma
// or full stop in a group, makes numbers of their own, on both paths alike, never the number the
// digits make without their blanks.
TEST(WrittenTokenShapes, BlanksAfterALongGroupOrBesideAMarkJoinNoNumber) {
    const std::vector<std::string> blanks{" ", "\u00A0", "\u202F"};
    std::mt19937_64 random(142'370'000);
    for (int round = 0; round < 240; ++round) {
        const ShapeFrame& frame = pick(random, shape_frames());
        const std::string blank = frame.unspaced ? " " : pick(random, blanks);
        std::string number;
        switch (between(random, 0, 3)) {
        case 0: number = std::to_string(between(random, 1000, 99999)) + blank + shape_group(random); break;  // "1234 567"
        // With a decimal comma the first part's digits are said one by one, as a zero-led group's
        // are: a later group of 100 or more tells the readings apart.
        case 1: number = std::to_string(between(random, 1, 9)) + pick(random, std::vector<std::string>{",", "."}) + shape_group(random) + blank + std::to_string(between(random, 100, 999)); break;
        case 2: number = std::to_string(between(random, 100, 999)) + blank + std::to_string(between(random, 1, 9)) + "," + shape_group(random); break;
        default: number = std::to_string(between(random, 1000, 9999)) + blank + shape_group(random) + blank + shape_group(random); break;
        }
        const std::string text = frame.before + number + frame.after;
        std::string joined = number;
        for (const std::string& b : blanks)
            for (size_t at = joined.find(b); at != std::string::npos; at = joined.find(b)) joined.erase(at, b.size());
        const std::string one = said_on_path(false, frame.before + joined + frame.after, frame.lang);
        expect_read_alike(text, frame.lang, [&](const std::string& said) {
            EXPECT_NE(WrittenSentenceProperty::words_of(said), WrittenSentenceProperty::words_of(one))
                << frame.lang << ": " << text << "\n  said as one number: " << said;
        });
    }
}

// Digits grouped by blanks with a comma or a full stop and digits after the last group ("1 000,5",
// "12 345.75"): the mark is the decimal sign, and every group keeps its value: the number is read
// as the language reads it written without blanks with its own decimal mark ("1000,5", "1000.5"),
// on both paths, in every language, in any frame.
TEST(WrittenTokenShapes, DigitsGroupedByBlanksWithADecimalPartKeepEveryGroup) {
    const std::vector<std::string> blanks{" ", "\u00A0", "\u202F"};
    std::mt19937_64 random(142'380'000);
    for (int round = 0; round < 280; ++round) {
        const ShapeFrame& frame = pick(random, shape_frames());
        const std::string blank = frame.unspaced ? " " : pick(random, blanks);
        const char own = shape_decimal_mark(frame.lang);
        const char mark = between(random, 0, 1) == 0 ? ',' : '.';
        // Up to eight digits before the mark: longer runs of digits alone are read digit by digit.
        const int later = between(random, 1, 2);
        std::string number = std::to_string(later == 1 ? between(random, 1, 999) : between(random, 1, 99)), plain = number;
        for (int groups = later; groups > 0; --groups) {
            const std::string group = shape_group(random);
            number += blank + group;
            plain += group;
        }
        // Three digits after a mark of another writing group its thousands: one, two or four.
        std::string fraction = random_digits(random, 2);
        if (fraction.empty()) fraction = "5";
        if (mark == own && between(random, 0, 3) == 0) fraction = shape_group(random);
        if (mark != own && between(random, 0, 3) == 0) fraction += shape_group(random);
        if (mark != own && fraction.size() == 3) fraction += '7';
        number += mark + fraction;
        plain += own + fraction;
        const std::string text = frame.before + number + frame.after;
        for (const bool grammar : {false, true}) {
            const std::string expected = said_on_path(grammar, frame.before + plain + frame.after, frame.lang);
            EXPECT_EQ(WrittenSentenceProperty::words_of(said_on_path(grammar, text, frame.lang)), WrittenSentenceProperty::words_of(expected))
                << frame.lang << (grammar ? " veve_tn_fst: " : " sentence search: ") << text << "\n  as " << plain << ": " << expected;
        }
        expect_read_alike(text, frame.lang, [](const std::string&) {});
    }
}

// A number written with leading zeros ("007", "0806", "00") standing alone is said digit by digit,
// every zero with it, on both paths, in every language and frame: each digit as the language
// says it alone.
TEST(WrittenTokenShapes, ANumberWithLeadingZerosSaysEveryDigit) {
    std::mt19937_64 random(142'390'000);
    for (int round = 0; round < 280; ++round) {
        const ShapeFrame& frame = pick(random, shape_frames());
        std::string number(static_cast<size_t>(between(random, 1, 3)), '0');
        number += random_digits(random, 4);
        if (number.size() < 2) number += std::to_string(between(random, 1, 9));
        std::string digits;
        for (const char c : number) {
            if (!digits.empty() && !frame.unspaced) digits += ' ';
            digits += said_on_path(false, std::string(1, c), frame.lang);
            if (frame.unspaced) digits += ' ';
        }
        const std::string expected = text::trim(digits);
        const std::string text = frame.before + number + frame.after;
        expect_read_alike(text, frame.lang, [&](const std::string& said) {
            EXPECT_NE(said.find(expected), std::string::npos) << frame.lang << ": " << text << "\n  said: " << said << "\n  digits: " << expected;
        });
    }
}

TEST(WrittenTokenShapes, AModelsPartsJoinedByAHyphenAreNoRange) {
    std::mt19937_64 random(142'340'000);
    for (int round = 0; round < 120; ++round) {
        const int left = between(random, 300, 9999), right = between(random, 100, left);
        const std::string text = "The Boeing " + std::to_string(left) + "-" + std::to_string(right) + " flew today.";
        const std::string grammar = said_on_path(true, text, "en"), search = said_on_path(false, text, "en");
        for (const std::string& said : {grammar, search}) {
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(said);
            EXPECT_EQ(std::find(words.begin(), words.end(), "to"), words.end()) << text << "\n  said: " << said;
            EXPECT_FALSE(holds_digit(said)) << text << "\n  said: " << said;
        }
    }
}

// A slash that no quantity or amount stands before is no rate, in any language: words joined by
// a slash, fractions, "N/A" and "A/C" after a number, paths.
TEST(WrittenTokenShapes, ASlashThatIsNoRateSaysNoWordForPer) {
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> languages{
        {"en", "We saw ", " today.", "per"}, {"de", "Wir sahen ", " heute.", "pro"}, {"es", "Vimos ", " hoy.", "por"},
        {"fr", "Nous avons vu ", " hier.", "par"}, {"hi", "\u0939\u092E\u0928\u0947 ", " \u0926\u0947\u0916\u093E\u0964", "prati"}};
    std::mt19937_64 random(142'350'000);
    for (const auto& [lang, before, after, per] : languages)
        expect_neighbours_keep_their_reading(lang, rate_neighbours(random, 12, before, after, per));
}

// A reading that takes a mark in (a rate's slash, a name's hyphen, a date's comma) leaves the
// spacing of the other marks as the text has it, and a mark that is not ASCII stays joined to
// the reading it stands beside ("«3 €/kg»"), on the grammar path as on the sentence search.
TEST(WrittenTokenShapes, AReadingThatTakesAMarkLeavesTheSpacingOfTheOthers) {
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::vector<std::string>>> languages{
        {"de", {"3 \u20AC/kg", "200 mg/Tag", "COVID-19", "SARS-CoV-2", "January 5, 2024"}, {"Er", "sah", "das", "heute"}},
        {"fr", {"3 \u20AC/kg", "200 mg/jour", "Covid-19", "SARS-CoV-2", "March 3"}, {"Il", "voit", "le", "hier"}},
        {"es", {"3 \u20AC/kg", "200 mg/d\u00EDa", "covid-19", "F-16", "June 7, 2021"}, {"Vio", "el", "caso", "ayer"}}};
    const std::vector<std::pair<std::string, std::string>> marks{{"\u00AB", "\u00BB"}, {"\u201E", "\u201C"}, {"(", ")"}, {"\u00AB ", " \u00BB"}};
    std::mt19937_64 random(142'360'000);
    for (int round = 0; round < 120; ++round) {
        const auto& [lang, readings, words] = pick(random, languages);
        const auto& [open, close] = pick(random, marks);
        // A word whose hyphens no reading takes, before the reading.
        const std::string joined = std::string(1, "ABXY"[between(random, 0, 3)]) + "-" + std::to_string(between(random, 2, 99)) + "-" +
                                   std::string(1, "CDZ"[between(random, 0, 2)]);
        const std::string head = words[0] + " " + words[1] + " " + joined + " " + words[2];
        const std::string text = head + " " + open + pick(random, readings) + close + " " + words[3] + ".";
        const std::string grammar = said_on_path(true, text, lang.c_str()), search = said_on_path(false, text, lang.c_str());
        // The words before the reading as the grammar path says them alone.
        const std::string before = said_on_path(true, head, lang.c_str());
        EXPECT_TRUE(grammar.starts_with(before + " ")) << text << "\n  veve_tn_fst: " << grammar << "\n  alone: " << before;
        // The reading within its marks, as the sentence search says it.
        const size_t from = search.find(open), to = search.rfind(close);
        ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << text << "\n  said: " << search;
        EXPECT_NE(grammar.find(search.substr(from, to + close.size() - from)), std::string::npos)
            << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    }
}

// A sentence that ends in a word read with its abbreviation's full stop ("3 p.m.", "the U.S.",
// "10 Min.") keeps its own stop, at the text's end and before the next sentence, on both paths:
// the voice hears where it ends. A zone after a time's marker ("p.m. EST") stays the time's.
TEST(WrittenTokenShapes, ASentenceEndingInAnAbbreviationsStopKeepsItsStop) {
    struct Ending {
        const char* lang;
        std::vector<std::string> before;
        std::vector<std::string> endings;  // "%" is a number
        std::vector<std::string> next;     // a sentence that may follow
    };
    const std::vector<Ending> endings{
        {"en", {"We", "met", "at"}, {"% p.m.", "% a.m.", "%:15 p.m.", "% P.M.", "% A.D.", "% B.C."}, {"Then we left.", "It rained."}},
        {"en", {"She", "moved", "to"}, {"the U.S.", "the U.K.", "the U.S.A."}, {"Then we left.", "It rained."}},
        {"en", {"It", "took"}, {"% min.", "% hrs.", "% sec.", "% lbs."}, {"Then we left.", "It rained."}},
        {"de", {"Es", "dauerte"}, {"% Std.", "% Min.", "% Sek."}, {"Dann gingen wir.", "Wir warteten."}},
    };
    std::mt19937_64 random(142'500'000);
    for (int round = 0; round < 240; ++round) {
        const Ending& ending = endings[random() % endings.size()];
        std::string word = ending.endings[random() % ending.endings.size()];
        if (const size_t at = word.find('%'); at != std::string::npos) word.replace(at, 1, std::to_string(between(random, 1, 12)));
        std::string text;
        for (const std::string& w : ending.before) text += w + " ";
        text += word;
        const bool more = random() % 2 == 0;
        const std::string next = ending.next[random() % ending.next.size()];
        if (more) text += " " + next;
        expect_read_alike(text, ending.lang, [&](const std::string& said) {
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(said);
            EXPECT_EQ(std::count(words.begin(), words.end(), "."), more ? 2 : 1) << text << "\n  said: " << said;
            EXPECT_TRUE(said.ends_with(".")) << text << "\n  said: " << said;
            if (more) {
                EXPECT_NE(said.find(". " + next.substr(0, next.find(' '))), std::string::npos) << text << "\n  said: " << said;
            }
        });
    }
    for (const bool grammar : {false, true}) {
        EXPECT_EQ(said_on_path(grammar, "We landed at 10:05 p.m. EST.", "en"), "We landed at ten oh five PM EST.");
        EXPECT_EQ(said_on_path(grammar, "We landed at 10:30 P.M. E.S.T", "en"), "We landed at ten thirty PM EST");
    }
}

}  // namespace
}  // namespace veve::testing
