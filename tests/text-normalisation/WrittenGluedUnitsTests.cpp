// Numbers with their unit's symbol glued to them ("100m", "9.58s", "2,5t") and lengths of time in
// a chain ("3m 20s", "1h 5m 30s", "2h15"), on both written-to-spoken paths alike, in every
// language: each reads as the same numbers and units written apart. Amounts of money with a scale
// written short ("$4.2bn", "4,2 Mrd. €", "3 M€") read as the amount with the scale word. Seeded generators over values
// (whole, decimal, 0, 1, large), units, languages and places in a sentence (its start, its end,
// before a mark, in brackets); each failure names its text. The tokens beside them that are no
// such unit (decades, ordinals, codes, money with a scale letter) are rows that keep their readings.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool gluedUnitHoldsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct GluedUnitLanguage {
    const char* code;
    bool spaced;
    std::string before, after;        // words before and after the token
    std::string decimal;              // the decimal mark
    std::vector<std::string> units;   // symbols of the language's unit table
};

const std::vector<GluedUnitLanguage>& gluedUnitLanguages() {
    static const std::vector<std::string> common{"m", "s", "g", "l", "t", "kg", "cm", "mm", "km", "mg", "ml", "min", "sec", "hr", "h", "ft", "mi", "oz", "lb"};
    static const std::vector<GluedUnitLanguage> languages{
        {"en", true, "He ran", "today", ".", common},
        {"de", true, "Er lief", "heute", ",", common},
        {"es", true, "Corrió", "hoy", ",", common},
        {"fr", true, "Il a couru", "hier", ",", common},
        {"hi", true, "\u0909\u0938\u0928\u0947", "\u0926\u094C\u0921\u093C \u0932\u0917\u093E\u0908", ".", common},
        {"ja", false, "\u5F7C\u306F", "\u3092\u8D70\u3063\u305F", ".", common},
        {"zh", false, "\u4ED6\u8DD1\u4E86", "\u4E4B\u540E\u4F11\u606F", ".", common},
    };
    return languages;
}

// A value as the language writes it: 0, 1, a whole number, a large one, or one with decimals.
std::string gluedUnitValue(std::mt19937_64& random, const GluedUnitLanguage& language) {
    switch (between(random, 0, 5)) {
    case 0: return "0";
    case 1: return "1";
    case 2: return std::to_string(between(random, 100000, 9999999));
    case 3: return std::to_string(between(random, 0, 99)) + language.decimal + std::to_string(between(random, 1, 99));
    default: return std::to_string(between(random, 2, 999));
    }
}

// The token in one of the places a sentence gives it.
std::string gluedUnitFramed(const GluedUnitLanguage& language, const std::string& token, int place) {
    const std::string gap = language.spaced ? " " : "";
    switch (place) {
    case 0: return token + gap + language.after + (language.spaced ? "." : "\u3002");
    case 1: return language.before + gap + token + (language.spaced ? "." : "\u3002");
    case 2: return language.before + gap + token + (language.spaced ? ", " : "\uFF0C") + language.after + (language.spaced ? "." : "\u3002");
    default: return language.before + gap + "(" + token + ")" + gap + language.after + (language.spaced ? "." : "\u3002");
    }
}

// Both paths say the glued token in its place as each says its parts written apart, alone
// ("100 m", then "3 min" and "20 s" of a chain), the same words on each, no digit left.
void expectGluedAsApart(const GluedUnitLanguage& language, const std::string& glued, const std::vector<std::string>& apart, int place) {
    const std::string text = gluedUnitFramed(language, glued, place);
    const char* lang = language.code;
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const bool on_grammar : {false, true}) {
        std::string parts;
        for (const std::string& part : apart) parts += (parts.empty() ? "" : " ") + said_on_path(on_grammar, part, lang);
        EXPECT_EQ(on_grammar ? grammar : search, gluedUnitFramed(language, parts, place))
            << lang << ": " << text << (on_grammar ? " (veve_tn_fst)" : " (sentence search)");
    }
    for (const std::string& said : {grammar, search}) EXPECT_FALSE(gluedUnitHoldsDigit(said)) << lang << ": " << text << "\n  said: " << said;
}

TEST(WrittenGluedUnits, ANumberWithItsSymbolGluedReadsAsTheTwoApart) {
    std::mt19937_64 random(142'700'000);
    for (int round = 0; round < 700; ++round) {
        const GluedUnitLanguage& language = pick(random, gluedUnitLanguages());
        const std::string& unit = pick(random, language.units);
        const std::string value = gluedUnitValue(random, language);
        // A multiple of ten with "s" is an English decade ("the 1990s"); a year's four digits so
        // are one everywhere.
        const bool whole = value.find(language.decimal) == std::string::npos;
        if (unit == "s" && whole && value.back() == '0' && (std::string(language.code) == "en" ? value.size() >= 2 : value.size() == 4)) continue;
        const int place = between(random, 0, 3);
        expectGluedAsApart(language, value + unit, {value + " " + unit}, place);
    }
}

TEST(WrittenGluedUnits, LengthsOfTimeInAChainReadUnitByUnit) {
    const std::vector<std::vector<std::string>> symbols{{"h", "hr"}, {"m", "min"}, {"s", "sec"}};
    const std::vector<std::string> apart_symbol{"h", "min", "s"};
    std::mt19937_64 random(142'700'100);
    for (int round = 0; round < 500; ++round) {
        const GluedUnitLanguage& language = pick(random, gluedUnitLanguages());
        // Two or three of hours, minutes and seconds, in that order.
        std::vector<int> ranks;
        const int first = between(random, 0, 1), second = between(random, first + 1, 2);
        ranks = {first, second};
        if (first == 0 && second == 1 && between(random, 0, 1) == 0) ranks.push_back(2);
        const bool together = between(random, 0, 3) == 0;
        std::string glued;
        std::vector<std::string> apart;
        for (size_t k = 0; k < ranks.size(); ++k) {
            const int value = k == 0 ? between(random, 1, 99) : between(random, 0, 59);
            const std::string number = std::to_string(value);
            glued += (k == 0 || together ? "" : " ") + number + pick(random, symbols[static_cast<size_t>(ranks[k])]);
            apart.push_back(number + " " + apart_symbol[static_cast<size_t>(ranks[k])]);
        }
        const int place = between(random, 0, 3);
        expectGluedAsApart(language, glued, apart, place);
    }
    // Hours with their minutes after them, bare ("2h15"), where no clock word stands before them;
    // French reads them as its clock writes them ("deux heures quinze").
    for (int round = 0; round < 120; ++round) {
        const GluedUnitLanguage& language = pick(random, gluedUnitLanguages());
        if (std::string(language.code) == "fr") continue;
        const std::string hours = std::to_string(between(random, 1, 23)), minutes = std::to_string(between(random, 10, 59));
        const int place = between(random, 0, 3);
        expectGluedAsApart(language, hours + "h" + minutes, {hours + " h", minutes + " min"}, place);
    }
}

// A language's ways of writing an amount with a scale: the short forms, and the scale word the
// amount is also written with in full, for one and for more.
struct ScaledMoneyForm {
    std::string shorts;  // written short forms, separated by "|"
    std::string one, many;
    std::string written_many;  // the scale word written in full for more than one
};

struct ScaledMoneyLanguage {
    const char* code;
    std::string before, after;
    std::string decimal;
    bool sign_after;
    std::vector<ScaledMoneyForm> forms;
};

std::vector<std::string> scaledMoneySplit(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t bar; (bar = text.find('|', at)) != std::string::npos; at = bar + 1) out.push_back(text.substr(at, bar - at));
    out.push_back(text.substr(at));
    return out;
}

TEST(WrittenGluedUnits, AnAmountWithAShortScaleReadsAsTheAmountWithTheScaleWord) {
    const std::vector<ScaledMoneyLanguage> languages{
        {"en", "It raised", "last year", ".", false,
         {{"bn|Bn", "billion", "billion", ""}, {"mn", "million", "million", ""}, {"tn", "trillion", "trillion", ""}}},
        {"de", "Es kostet", "mehr", ",", true,
         {{"Mrd.|Mrd|bn", "milliarde", "milliarden", "Milliarden"}, {"Mio.|Mio", "million", "millionen", "Millionen"}}},
        {"es", "Cuesta", "hoy", ",", true, {{"M|mn", "millon", "millones", "millones"}, {"k", "mil", "mil", ""}}},
        {"fr", "Il co\u00FBte", "hier", ",", true,
         {{"Md|Mrd", "milliard", "milliards", "milliards"}, {"M", "million", "millions", "millions"}, {"k", "mille", "mille", ""}}},
    };
    const std::vector<std::string> signs{"$", "\u20AC", "\u00A3"};
    std::mt19937_64 random(142'700'200);
    for (int round = 0; round < 600; ++round) {
        const ScaledMoneyLanguage& language = pick(random, languages);
        const ScaledMoneyForm& form = pick(random, language.forms);
        const std::vector<std::string> shorts = scaledMoneySplit(form.shorts);
        const std::string& sign = pick(random, signs);
        std::string number;
        switch (between(random, 0, 3)) {
        case 0: number = "1"; break;
        case 1: number = std::to_string(between(random, 2, 999)); break;
        default: number = std::to_string(between(random, 0, 99)) + language.decimal + std::to_string(between(random, 1, 9)); break;
        }
        // Now and then the scale word in full, for more than one.
        const bool in_full = number != "1" && !form.written_many.empty() && between(random, 0, 3) == 0;
        const std::string written = in_full ? form.written_many : pick(random, shorts);
        const std::string full = sign + number + " " + (number == "1" ? form.one : form.many);
        // The sign first, the scale glued or apart; where the language writes so, the sign after
        // the scale, glued to it or apart.
        std::string token;
        const bool glued_scale = written.back() != '.' && written.size() <= 3;
        switch (language.sign_after ? between(random, 0, 3) : between(random, 0, 1)) {
        case 0: token = sign + number + (glued_scale ? "" : " ") + written; break;
        case 1: token = sign + number + " " + written; break;
        case 2: token = number + " " + written + " " + sign; break;
        default: token = number + " " + written + (written.back() == '.' ? " " : "") + sign; break;
        }
        const int place = between(random, 0, 2);
        const auto framed = [&](const std::string& amount) {
            switch (place) {
            case 0: return amount + " " + language.after + ".";
            case 1: return language.before + " (" + amount + ") " + language.after + ".";
            default: return language.before + " " + amount + ", " + language.after + ".";
            }
        };
        const std::string text = framed(token);
        const std::string grammar = said_on_path(true, text, language.code), search = said_on_path(false, text, language.code);
        EXPECT_EQ(grammar, search) << language.code << ": " << text;
        EXPECT_EQ(search, said_on_path(false, framed(full), language.code)) << language.code << ": " << text << " read unlike " << full;
        EXPECT_FALSE(gluedUnitHoldsDigit(search)) << language.code << ": " << text << "\n  said: " << search;
        const std::vector<std::string> words = WrittenSentenceProperty::words_of(search);
        if (!in_full) {
            EXPECT_EQ(std::find(words.begin(), words.end(), written), words.end()) << language.code << ": " << text << "\n  said: " << search;
        }
    }
}

// Tokens beside the glued units that are none, each with its reading on both paths.
struct GluedUnitNeighbour {
    const char* lang;
    std::string text, said;
};

TEST(WrittenGluedUnits, TokensThatAreNoNumberWithAUnitKeepTheirReadings) {
    const std::vector<GluedUnitNeighbour> rows{
        {"en", "It was the 1990s.", "It was the nineteen nineties."},
        {"en", "He is in his 20s.", "He is in his twenties."},
        {"en", "It was the '80s.", "It was the eighties."},
        {"en", "It took 3m 20s.", "It took three minutes twenty seconds."},
        {"en", "It took 1min 20s.", "It took one minute twenty seconds."},
        {"en", "It took 1h 30s.", "It took one hour thirty seconds."},
        {"en", "He came 1st, 2nd, 3rd and 4th.", "He came first, second, third and fourth."},
        {"en", "a 4K TV", "a four K TV"},
        {"en", "a 5G phone", "a five G phone"},
        {"en", "a 3D film", "a three D film"},
        {"en", "Seat 12C is free.", "Seat twelve C is free."},
        {"en", "It raised $2m.", "It raised two million dollars."},
        {"en", "It raised $4.2bn last year.", "It raised four point two billion dollars last year."},
        {"en", "It raised \u00A31.5bn.", "It raised one point five billion pounds."},
        {"en", "It raised \u20AC1.2B and $500M.", "It raised one point two billion euros and five hundred million dollars."},
        {"de", "Es kostet 4,2 Mrd. \u20AC mehr.", "Es kostet vier komma zwei milliarden euro mehr."},
        {"de", "Es kostet 1 Mrd. \u20AC mehr.", "Es kostet eine milliarde euro mehr."},
        {"de", "Es kostet 3 Mio. \u20AC.", "Es kostet drei millionen euro."},
        {"es", "Cuesta 500 k\u20AC.", "Cuesta quinientos mil euros."},
        {"es", "Cuesta 1 M\u20AC.", "Cuesta un millon de euros."},
        {"fr", "\u00C7a co\u00FBte 2,5 Md\u20AC.", "\u00C7a co\u00FBte deux virgule cinq milliards d'euros."},
        {"fr", "\u00C7a co\u00FBte 3 M\u20AC.", "\u00C7a co\u00FBte trois millions d'euros."},
        {"en", "It raised $300k.", "It raised three hundred thousand dollars."},
        {"en", "It took 100ms.", "It took one hundred milliseconds."},
        {"en", "He left at 9h30.", "He left at nine thirty."},
        {"en", "It took 47h.", "It took forty seven hours."},
        {"en", "He left at 9h.", "He left at nine o'clock."},
        {"en", "It took 9.58s today.", "It took nine point five eight seconds today."},
        {"en", "Buy a 2L bottle.", "Buy a two L bottle."},
        {"de", "Er wohnt in der Hauptstraße 1a.", "Er wohnt in der Hauptstraße eins a."},
        {"de", "It was the '80s.", "It was the '80s."},
        {"es", "Son sólo 0s y 1s.", "Son sólo 0s y 1s."},
        {"fr", "une valeur 199606L ou plus", "une valeur un neuf neuf six zero six L ou plus"},
        {"ja", "200mg/\u65E5", "ni hyaku miriguramu mai \u65E5"},
        {"ja", "ANSI (E[39m / E[49m) \u3092", "ANSI (E[39m / E[49m) \u3092"},
        {"de", "Er kam um 14h30.", "Er kam um vierzehn uhr dreissig."},
        {"de", "Er lief 100m in 10s.", "Er lief einhundert meter in zehn sekunden."},
        {"es", "Es la 1a vez.", "Es la primera vez."},
        {"es", "Corrió 100m en 10s.", "Corrió cien metros en diez segundos."},
        {"fr", "Il a mis 2h15.", "Il a mis deux heures quinze."},
        {"fr", "le 1er mai", "le premier mai"},
        {"fr", "la 2e fois", "la deuxieme fois"},
        {"ja", "MP3\u30D7\u30EC\u30FC\u30E4\u30FC", "MP san\u30D7\u30EC\u30FC\u30E4\u30FC"},
        {"zh", "5G\u7F51\u7EDC", "wu G\u7F51\u7EDC"},
    };
    for (const GluedUnitNeighbour& row : rows)
        for (const bool grammar : {false, true})
            EXPECT_EQ(said_on_path(grammar, row.text, row.lang), row.said)
                << row.lang << ": " << row.text << (grammar ? " (veve_tn_fst)" : " (sentence search)");
}

}  // namespace
}  // namespace veve::testing
