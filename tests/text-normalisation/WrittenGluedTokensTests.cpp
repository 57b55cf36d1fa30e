// Tokens that writing glues to what stands beside them, on both written-to-spoken paths alike: a
// name glued to its number or version ("iPhone15", "Win10", "USB3.0", "Python3.11"), and a
// quotation mark, guillemet, inverted mark or dash that is not ASCII at a word's edge ("¿3",
// "«10 euros»", "“Dr. Smith”"), which must leave the word to the class that reads it, as "(" and
// ")" do; numbers glued by dots into an internet address ("192.168.1.10"), which are no
// number's groups; and a telephone number's area code in brackets before two hyphened groups
// ("(030) 1234-5678"), which are no range. Seeded generators over names, numbers, marks, positions and languages.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool gluedHoldsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct GluedLanguage {
    const char* code;
    std::string before;  // the words before the token, ending in a space or, unspaced, not
    std::string after;   // the words after it
    const char* point;   // the word said between a version's parts
};

const std::vector<GluedLanguage>& gluedLanguages() {
    static const std::vector<GluedLanguage> languages{
        {"en", "I bought the ", " today.", "point"},
        {"de", "Ich kaufte das ", " heute.", "punkt"},
        {"es", "Compré el ", " hoy.", "punto"},
        {"fr", "J'ai acheté le ", " hier.", "point"},
        {"hi", "\u092E\u0948\u0902\u0928\u0947 ", " \u0916\u0930\u0940\u0926\u093E\u0964", "point"},
        {"ja", "\u79C1\u306F", "\u3092\u8CB7\u3063\u305F\u3002", "ten"},
        {"zh", "\u6211\u4E70\u4E86", "\u3002", "dian"},
    };
    return languages;
}

// Both paths say the same words, with no digit left.
void expectGluedReadAlike(const std::string& text, const char* lang, const std::string& grammar, const std::string& search) {
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) EXPECT_FALSE(gluedHoldsDigit(said)) << lang << ": " << text << "\n  said: " << said;
}

TEST(WrittenGluedTokens, ANameGluedToItsNumberOrVersionIsTheNameAndTheNumber) {
    // Names in both cases before a number, and names of any case before a version.
    const std::vector<std::string> mixed{"iPhone", "Win", "Windows", "Android", "Pixel", "iOS", "IPv", "Debian", "Galaxy", "Xbox"};
    const std::vector<std::string> versioned{"USB", "HTTP", "Python", "iOS", "Bluetooth", "Linux", "glibc", "Bash", "Debian"};
    std::mt19937_64 random(142'500'000);
    for (int round = 0; round < 280; ++round) {
        const GluedLanguage& language = pick(random, gluedLanguages());
        const bool version = round % 2 == 1;
        const std::string name = pick(random, version ? versioned : mixed);
        std::string number;
        if (version) {
            number = std::to_string(between(random, 1, 20)) + "." + std::to_string(between(random, 0, 12));
            if (between(random, 0, 2) == 0) number += "." + std::to_string(between(random, 0, 40));
        } else {
            const int form = between(random, 0, 3);
            number = form == 0 ? std::to_string(between(random, 1, 9))
                   : form == 1 ? std::to_string(between(random, 10, 99))
                   : form == 2 ? std::to_string(between(random, 1, 9) * 100)
                               : std::to_string(between(random, 100, 9999));
        }
        const std::string token = name + number;
        const std::string text = language.before + token + language.after;
        const std::string grammar = said_on_path(true, text, language.code), search = said_on_path(false, text, language.code);
        expectGluedReadAlike(text, language.code, grammar, search);
        for (const std::string& said : {grammar, search}) {
            EXPECT_NE(said.find(name + " "), std::string::npos) << text << "\n  said: " << said;
            if (version) {
                EXPECT_NE(said.find(std::string(" ") + language.point + " "), std::string::npos) << text << "\n  said: " << said;
            }
        }
    }
}

TEST(WrittenGluedTokens, WhatOnlyLooksLikeANamedVersionIsNoVersion) {
    // A currency's code before an amount with cents is money (which Chinese says with its
    // point: "san dian wu ling meiyuan"); a name in one case before a number is no version.
    const std::vector<std::string> codes{"USD3.50", "EUR12.99"};
    const std::vector<std::string> tokens{"Fr3.50", "Rs5.00", "abc123", "ABCDEFGHIJ12"};
    for (const GluedLanguage& language : gluedLanguages()) {
        for (const std::string& token : codes) {
            const std::string text = language.before + token + language.after;
            for (const bool grammar : {true, false}) {
                const std::string said = said_on_path(grammar, text, language.code);
                EXPECT_EQ(said.find(token.substr(0, 3)), std::string::npos)
                    << language.code << (grammar ? " veve_tn_fst: " : " sentence search: ") << text << "\n  said: " << said;
            }
        }
        for (const std::string& token : tokens) {
            const std::string text = language.before + token + language.after;
            for (const bool grammar : {true, false}) {
                const std::string said = said_on_path(grammar, text, language.code);
                EXPECT_EQ(said.find(std::string(" ") + language.point + " "), std::string::npos)
                    << language.code << (grammar ? " veve_tn_fst: " : " sentence search: ") << text << "\n  said: " << said;
            }
        }
    }
}

struct WideMarks {
    const char* open;
    const char* close;
};

TEST(WrittenGluedTokens, AWideMarkAtAWordsEdgeLeavesTheWordToItsClassAsABracketDoes) {
    const std::vector<WideMarks> marks{{"\u201C", "\u201D"}, {"\u201E", "\u201C"}, {"\u00AB", "\u00BB"}, {"\u2039", "\u203A"},
                                       {"\u2018", "\u2019"}, {"\u201A", "\u2018"}, {"\u2014", "\u2014"}, {"\u2026", "\u2026"},
                                       {"\u00BB", "\u00AB"}, {"\u203A", "\u2039"}};
    struct Inside {
        const char* lang;
        std::vector<std::string> tokens;  // what the marks enclose
        std::string before, after;
    };
    const std::vector<Inside> languages{
        {"en", {"5", "12 dogs", "3.5", "10%", "$5", "Dr. Smith", "MP3", "9:30", "1,200"}, "He said ", " and left."},
        {"de", {"5", "12 Hunde", "3,5", "10 %", "5 \u20AC", "Dr. M\u00FCller", "MP3", "1.200"}, "Er sagte ", " und ging."},
        {"es", {"5", "12 perros", "3,5", "10 %", "5 \u20AC", "Dr. Ruiz", "MP3", "1.200"}, "Dijo ", " y se fue."},
        {"fr", {"5", "12 chiens", "3,5", "10 %", "5 \u20AC", "Mme Durand", "MP3", "1 200"}, "Il a dit ", " et il est parti."},
        {"hi", {"5", "12 \u0915\u0941\u0924\u094D\u0924\u0947", "3.5"}, "\u0909\u0938\u0928\u0947 ", " \u0915\u0939\u093E\u0964"},
    };
    std::mt19937_64 random(142'510'000);
    for (int round = 0; round < 320; ++round) {
        const Inside& language = pick(random, languages);
        const WideMarks& mark = pick(random, marks);
        const std::string& inside = pick(random, language.tokens);
        const std::string wide = language.before + mark.open + inside + mark.close + language.after;
        const std::string bracketed = language.before + "(" + inside + ")" + language.after;
        for (const bool grammar : {true, false}) {
            const std::string said = said_on_path(grammar, wide, language.lang);
            std::string expected = said_on_path(grammar, bracketed, language.lang);
            // The bracketed reading with the marks put back where its brackets stand.
            const size_t opening = expected.find('('), closing = expected.rfind(')');
            ASSERT_TRUE(opening != std::string::npos && closing != std::string::npos && opening < closing) << bracketed << "\n  said: " << expected;
            expected.replace(closing, 1, mark.close);
            expected.replace(opening, 1, mark.open);
            EXPECT_EQ(said, expected) << language.lang << (grammar ? " veve_tn_fst: " : " sentence search: ") << wide;
            EXPECT_FALSE(gluedHoldsDigit(said)) << language.lang << ": " << wide << "\n  said: " << said;
        }
    }
}

TEST(WrittenGluedTokens, AnInvertedMarkBeforeTheFirstWordLeavesItToItsClass) {
    const std::vector<std::pair<std::string, std::string>> questions{
        {"\u00BF", "?"}, {"\u00A1", "!"}};
    const std::vector<std::string> starts{"3 casas", "15 perros", "2,5 litros", "10 %", "Dr. Ruiz", "MP3", "Win95", "1.200 euros"};
    std::mt19937_64 random(142'520'000);
    for (int round = 0; round < 80; ++round) {
        const auto& [open, close] = pick(random, questions);
        const std::string text = open + pick(random, starts) + " de verdad" + close;
        const std::string grammar = said_on_path(true, text, "es"), search = said_on_path(false, text, "es");
        expectGluedReadAlike(text, "es", grammar, search);
        for (const std::string& said : {grammar, search}) {
            // The mark stays glued to the first word, as written.
            ASSERT_GT(said.size(), open.size()) << text;
            EXPECT_EQ(said.substr(0, open.size()), open) << text << "\n  said: " << said;
            EXPECT_NE(said[open.size()], ' ') << text << "\n  said: " << said;
        }
    }
}

TEST(WrittenGluedTokens, AnInternetAddressIsNoNumberOfGroupsOnEitherPath) {
    // The words a number of thousands or more would say.
    const std::vector<std::string> large{"thousand", "million", "tausend", "million", "mil ", "millon", "mille", "milliard"};
    std::mt19937_64 random(142'530'000);
    for (int round = 0; round < 210; ++round) {
        const GluedLanguage& language = pick(random, gluedLanguages());
        std::string address;
        for (int part = 0; part < 4; ++part) {
            const int size = between(random, 0, 2);
            const int value = size == 0 ? between(random, 0, 9) : size == 1 ? between(random, 10, 99) : between(random, 100, 255);
            address += (part ? "." : "") + std::to_string(value);
        }
        // Where dots group thousands, three digits in every part after the first are a number.
        const bool grouping = address.size() >= 13 && address[address.size() - 4] == '.' && address[address.size() - 8] == '.' &&
                              address[address.size() - 12] == '.';
        if (grouping && std::string(language.code) != "en") continue;
        const std::string text = language.before + address + language.after;
        const std::string grammar = said_on_path(true, text, language.code), search = said_on_path(false, text, language.code);
        expectGluedReadAlike(text, language.code, grammar, search);
        for (const std::string& said : {grammar, search})
            for (const std::string& word : large) EXPECT_EQ(said.find(word), std::string::npos) << text << "\n  said: " << said;
    }
    // Groups of thousands stay a number.
    for (const char* lang : {"de", "es", "fr"}) {
        const std::string text = std::string("Es ") + "1.234.567.890 ok.";
        for (const bool grammar : {true, false}) EXPECT_FALSE(gluedHoldsDigit(said_on_path(grammar, text, lang))) << lang << ": " << text;
    }
}

TEST(WrittenGluedTokens, ABracketedAreaCodeMakesTheHyphenedPairOneTelephoneNumber) {
    // The word each language says for a range's dash.
    const std::vector<std::pair<std::string, std::string>> ranges{{"en", "to"}, {"de", "bis"}, {"es", "a"}, {"fr", "\u00E0"},
                                                                  {"hi", "se"}, {"ja", "kara"}, {"zh", "dao"}};
    const auto digits = [](std::mt19937_64& random, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += static_cast<char>('0' + between(random, 0, 9));
        return out;
    };
    std::mt19937_64 random(142'540'000);
    for (int round = 0; round < 210; ++round) {
        const GluedLanguage& language = pick(random, gluedLanguages());
        const std::string area = "0" + digits(random, between(random, 1, 4));
        const std::string number = "(" + area + ")" + (between(random, 0, 1) ? " " : "") + digits(random, between(random, 3, 4)) +
                                   pick(random, std::vector<std::string>{"-", "\u2013"}) + digits(random, 4);
        const std::string text = language.before + number + language.after;
        const std::string grammar = said_on_path(true, text, language.code), search = said_on_path(false, text, language.code);
        expectGluedReadAlike(text, language.code, grammar, search);
        const std::string& to = std::find_if(ranges.begin(), ranges.end(), [&](const auto& r) { return r.first == language.code; })->second;
        for (const std::string& said : {grammar, search}) {
            const auto words = WrittenSentenceProperty::words_of(said);
            EXPECT_EQ(std::find(words.begin(), words.end(), to), words.end()) << text << "\n  said: " << said;
        }
    }
}

}  // namespace
}  // namespace veve::testing
