// Units and slashes read on both written-to-spoken paths alike, in every language: an amount with
// a word of money before the slash ("3 euros/kg"), a counted noun per a word of time ("2
// tablets/day"), area and volume units ("50 m²", "€12/m²"), the fixed expression "24/7", and a
// name hyphened to a number among kana and hanzi ("COVID-19の"). Seeded generators over values,
// units, words, spacings, positions and marks; each failure names its text.
//
// A rate is checked against the same sentence with the slash written out as the language's word
// for "per" and the unit as its name: the two read alike, word for word, so the number before it
// is read (and agrees) exactly as it is before its noun anywhere else.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool unitsHoldsDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool unitsHoldsWords(const std::vector<std::string>& words, const std::string& part) {
    const std::vector<std::string> wanted = WrittenSentenceProperty::words_of(part);
    return !wanted.empty() && std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
}

// Both paths of a text, their words compared.
struct UnitsSaid {
    std::string grammar, search;
    std::vector<std::string> words;  // the sentence search's
};

UnitsSaid unitsBothPaths(const std::string& text, const std::string& lang) {
    UnitsSaid said{said_on_path(true, text, lang), said_on_path(false, text, lang), {}};
    said.words = WrittenSentenceProperty::words_of(said.search);
    EXPECT_EQ(WrittenSentenceProperty::words_of(said.grammar), said.words)
        << lang << ": " << text << "\n  veve_tn_fst:     " << said.grammar << "\n  sentence search: " << said.search;
    return said;
}

// A unit symbol and its name for one, as a rate is per it.
struct UnitsPer {
    std::string symbol, name;
};

// A language's words for the generators.
struct UnitsLanguage {
    std::string code;
    bool spaced = true;
    std::string open, close;              // the words before and after the token
    std::string per;                      // the word for "per"
    std::vector<std::string> currencies;  // words of money, for more than one
    std::vector<UnitsPer> units;          // unit symbols after the slash (area units among them)
    std::vector<std::string> words;       // words after the slash that are no unit, said as written
    std::vector<std::string> counted;     // counted nouns, for more than one
    std::vector<std::string> times;       // words of time
    std::string decimal;                  // the decimal mark
};

const std::vector<UnitsLanguage>& unitsLanguages() {
    static const std::vector<UnitsLanguage> languages{
        {"en", true, "It costs", "today.", "per", {"euros", "dollars", "pounds", "yuan", "yen", "rupees", "francs"},
         {{"kg", "kilogram"}, {"km", "kilometer"}, {"h", "hour"}, {"L", "liter"}, {"m\u00B2", "square meter"}, {"m2", "square meter"}, {"km\u00B2", "square kilometer"}, {"m\u00B3", "cubic meter"}},
         {"person", "night", "seat", "ticket", "month"}, {"tablets", "times", "doses", "cups", "visits", "drops"},
         {"day", "week", "month", "year", "hour", "night"}, "."},
        {"de", true, "Es kostet", "heute.", "pro", {"Euro", "Dollar", "Franken", "Pfund", "Yen"},
         {{"kg", "kilogramm"}, {"km", "kilometer"}, {"h", "stunde"}, {"L", "liter"}, {"m\u00B2", "quadratmeter"}, {"m2", "quadratmeter"}, {"km\u00B2", "quadratkilometer"}, {"m\u00B3", "kubikmeter"}},
         {"Person", "Nacht", "Platz", "Karte", "Monat"}, {"Tabletten", "Mal", "Tassen", "Besuche", "Tropfen"},
         {"Tag", "Woche", "Monat", "Jahr", "Stunde", "Nacht"}, ","},
        {"es", true, "Cuesta", "hoy.", "por", {"euros", "d\u00F3lares", "pesos", "libras", "yenes"},
         {{"kg", "kilogramo"}, {"km", "kilometro"}, {"h", "hora"}, {"L", "litro"}, {"m\u00B2", "metro cuadrado"}, {"m2", "metro cuadrado"}, {"km\u00B2", "kilometro cuadrado"}, {"m\u00B3", "metro cubico"}},
         {"persona", "noche", "plaza", "entrada", "mes"}, {"pastillas", "veces", "tazas", "visitas", "gotas"},
         {"d\u00EDa", "semana", "mes", "a\u00F1o", "hora", "noche"}, ","},
        {"fr", true, "Il co\u00FBte", "hier.", "par", {"euros", "dollars", "francs", "livres", "yens"},
         {{"kg", "kilogramme"}, {"km", "kilometre"}, {"h", "heure"}, {"L", "litre"}, {"m\u00B2", "metre carre"}, {"m2", "metre carre"}, {"km\u00B2", "kilometre carre"}, {"m\u00B3", "metre cube"}},
         {"personne", "nuit", "place", "billet", "mois"}, {"comprim\u00E9s", "fois", "tasses", "visites", "gouttes"},
         {"jour", "semaine", "mois", "an", "heure", "nuit"}, ","},
        {"hi", true, "\u092F\u0939", "\u0939\u0948\u0964", "prati", {"\u0930\u0941\u092A\u092F\u0947", "\u0921\u0949\u0932\u0930", "\u092F\u0942\u0930\u094B"},
         {{"kg", "kilogram"}, {"km", "kilometre"}, {"h", "ghanta"}, {"L", "litre"}, {"m\u00B2", "varg metre"}, {"m2", "varg metre"}, {"km\u00B2", "varg kilometre"}, {"m\u00B3", "ghan metre"}},
         {}, {"\u0917\u094B\u0932\u093F\u092F\u093E\u0901", "\u092C\u093E\u0930", "\u0915\u092A"},
         {"\u0926\u093F\u0928", "\u0938\u092A\u094D\u0924\u093E\u0939", "\u092E\u0939\u0940\u0928\u093E", "\u0938\u093E\u0932", "\u0918\u0902\u091F\u093E"}, "."},
        {"ja", false, "\u4FA1\u683C\u306F", "\u3067\u3059\u3002", "mai", {"\u30E6\u30FC\u30ED", "\u30C9\u30EB", "\u30DD\u30F3\u30C9"},
         {{"kg", "kiroguramu"}, {"km", "kiromeetoru"}, {"h", "jikan"}, {"L", "rittoru"}, {"m\u00B2", "heihou meetoru"}, {"m2", "heihou meetoru"}, {"km\u00B2", "heihou kiromeetoru"}, {"m\u00B3", "rippou meetoru"}},
         {}, {"\u9320", "\u56DE", "\u676F"}, {"\u65E5", "\u9031", "\u6708", "\u5E74", "\u6642\u9593"}, "."},
        {"zh", false, "\u4EF7\u683C\u662F", "\u3002", "mei", {"\u7F8E\u5143", "\u6B27\u5143", "\u82F1\u9551", "yuan"},
         {{"kg", "gongjin"}, {"km", "gongli"}, {"h", "xiaoshi"}, {"L", "sheng"}, {"m\u00B2", "pingfang mi"}, {"m2", "pingfang mi"}, {"km\u00B2", "pingfang gongli"}, {"m\u00B3", "lifang mi"}},
         {}, {"\u7247", "\u6B21", "\u676F"}, {"\u5929", "\u5468", "\u6708", "\u5E74", "\u5C0F\u65F6"}, "."},
    };
    return languages;
}

// A whole number or, now and then, one with two decimals, as the language writes it.
std::string unitsAmount(std::mt19937_64& random, const UnitsLanguage& language) {
    int value = between(random, 0, 3) == 0 ? between(random, 2, 20) : between(random, 2, 9999);
    // A number of a year's shape may be read as a year first in an English sentence; its reading
    // there is no rate's.
    if (value >= 1000 && value < 2100) value += 2100;
    if (between(random, 0, 4) != 0) return std::to_string(value);
    return std::to_string(value) + language.decimal + std::to_string(between(random, 10, 99));
}

// The text with the token between the language's words, spaced or joined as it writes them, and
// now and then a mark after it.
std::string unitsFramed(std::mt19937_64& random, const UnitsLanguage& language, const std::string& token) {
    const std::string gap = language.spaced ? " " : "";
    switch (between(random, 0, 3)) {
    case 0: return token + gap + language.close;
    case 1: return language.open + gap + token + (language.spaced ? "," : "\uFF0C") + gap + language.close;
    default: return language.open + gap + token + gap + language.close;
    }
}

// "3 euros/kg", "10 Euro/Stunde", "12ユーロ/kg": the slash reads as the word for "per" and the unit
// as its name, and the sentence reads as the one with both written out.
TEST(WrittenUnits, AnAmountWithAWordOfMoneyBeforeTheSlashIsARate) {
    std::mt19937_64 random(142'400'000);
    for (int round = 0; round < 420; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % unitsLanguages().size()];
        const std::string amount = unitsAmount(random, language);
        // Where words touch, a word of money may still stand apart from its number ("2 yuan/kg"); in
        // English and German a scale word may stand between them ("2 million dollars/year").
        std::string scale;
        if (language.code == "en" || language.code == "de")
            if (between(random, 0, 3) == 0) scale = language.code == "en" ? " million" : " Millionen";
        const std::string& currency = pick(random, language.currencies);
        // A Latin word glued to its number among hanzi ("3yuan") is no amount the classes read.
        const bool apart = language.spaced || between(random, 0, 2) == 0 || static_cast<unsigned char>(currency[0]) < 0x80;
        const std::string money = amount + scale + (apart ? " " : "") + currency;
        const std::string gap = language.spaced ? " " : "";
        std::string token, written_out, per_said;
        if (language.words.empty() || between(random, 0, 2) != 0) {
            const UnitsPer& unit = pick(random, language.units);
            token = money + "/" + unit.symbol;
            per_said = unit.name;
        } else {
            const std::string word = pick(random, language.words);
            token = money + "/" + word;
            per_said = word;
        }
        const size_t frame = static_cast<size_t>(between(random, 0, 3));
        std::mt19937_64 same(frame);
        const std::string text = unitsFramed(same, language, token);
        const UnitsSaid said = unitsBothPaths(text, language.code);
        EXPECT_FALSE(unitsHoldsDigit(said.search)) << text << "\n  said: " << said.search;
        EXPECT_EQ(said.search.find('/'), std::string::npos) << text << "\n  said: " << said.search;
        EXPECT_TRUE(unitsHoldsWords(said.words, language.per + " " + per_said)) << text << "\n  said: " << said.search;
        // The amount reads as it does before its word of money with nothing after.
        if (language.spaced && scale.empty()) {
            std::mt19937_64 again(frame);
            const std::string plain = unitsFramed(again, language, money + " " + language.per + " " + per_said);
            EXPECT_EQ(said.words, WrittenSentenceProperty::words_of(said_on_path(false, plain, language.code)))
                << text << "\n  said: " << said.search << "\n  as written out: " << plain;
        }
    }
}

// "2 tablets/day", "3 Mal/Woche", "3回/週": a counted noun per a word of time is "per" on both
// paths, the noun and its number read as they are before the word for "per" written out.
TEST(WrittenUnits, ACountedNounPerAWordOfTimeSaysPerOnBothPaths) {
    std::mt19937_64 random(142'410'000);
    for (int round = 0; round < 420; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % unitsLanguages().size()];
        const int value = between(random, 0, 2) == 0 ? between(random, 2, 12) : between(random, 2, 999);
        const std::string gap = language.spaced ? " " : "";
        const std::string noun = pick(random, language.counted), time = pick(random, language.times);
        const std::string counted = std::to_string(value) + gap + noun;
        const int frame = between(random, 0, 3);
        std::mt19937_64 same(static_cast<uint64_t>(frame));
        const std::string text = unitsFramed(same, language, counted + "/" + time);
        const UnitsSaid said = unitsBothPaths(text, language.code);
        EXPECT_FALSE(unitsHoldsDigit(said.search)) << text << "\n  said: " << said.search;
        EXPECT_EQ(said.search.find('/'), std::string::npos) << text << "\n  said: " << said.search;
        EXPECT_TRUE(unitsHoldsWords(said.words, language.per + " " + time)) << text << "\n  said: " << said.search;
        if (language.spaced) {
            std::mt19937_64 again(static_cast<uint64_t>(frame));
            const std::string plain = unitsFramed(again, language, counted + " " + language.per + " " + time);
            EXPECT_EQ(said.words, WrittenSentenceProperty::words_of(said_on_path(false, plain, language.code)))
                << text << "\n  said: " << said.search << "\n  as written out: " << plain;
        }
    }
}

// A slash between words that no number counts, or between a counted noun and a word that is no
// unit of time, says no word for "per", and both paths read it alike ("he/she", "and/or", "2
// tablets/capsules", "3 euros/Kategorie 2").
TEST(WrittenUnits, ASlashThatIsNoRateReadsAlikeOnBothPaths) {
    const std::vector<std::string> pairs{"he/she", "and/or", "yes/no", "input/output", "Ein/Aus", "TCP/IP", "N/A", "read/write", "his/her"};
    std::mt19937_64 random(142'420'000);
    for (int round = 0; round < 280; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % 5];  // the spaced languages
        std::string token;
        switch (between(random, 0, 2)) {
        case 0: token = pick(random, pairs); break;
        case 1: token = std::to_string(between(random, 2, 99)) + " " + pick(random, language.counted) + "/" + pick(random, language.counted); break;
        default: token = std::to_string(between(random, 2, 99)) + " " + pick(random, language.currencies) + "/Kategorie " + std::to_string(between(random, 1, 9)); break;
        }
        const std::string text = unitsFramed(random, language, token);
        const UnitsSaid said = unitsBothPaths(text, language.code);
        EXPECT_EQ(std::find(said.words.begin(), said.words.end(), language.per), said.words.end()) << text << "\n  said: " << said.search;
    }
}

// "50 m²", "120m²", "1,5 m³", "€12/m²": a number before an area or volume unit is that measure in
// every language, spaced or not, and a rate may be per one.
TEST(WrittenUnits, AreaAndVolumeUnitsAfterANumberAreRead) {
    const std::vector<std::string> money{"\u20AC", "$", "\u20B9", "\u00A5"};
    std::mt19937_64 random(142'430'000);
    for (int round = 0; round < 420; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % unitsLanguages().size()];
        std::vector<UnitsPer> areas;
        std::copy_if(language.units.begin(), language.units.end(), std::back_inserter(areas),
                     [](const UnitsPer& unit) { return unit.symbol.size() > 1 && (unit.symbol.back() == '2' || unit.symbol.back() == '3' || unit.symbol.find('\xC2') != std::string::npos); });
        const UnitsPer& unit = pick(random, areas);
        const std::string amount = unitsAmount(random, language);
        std::string token;
        if (between(random, 0, 3) == 0) {
            // A rate per the unit: the sign as the language writes it.
            const std::string sign = language.code == "en" ? "$" : language.code == "hi" ? "\u20B9" : "";
            if (!sign.empty()) token = sign + std::to_string(between(random, 2, 99)) + "/" + unit.symbol;
            else if (language.code == "ja") token = std::to_string(between(random, 2, 999)) + "\u5186/" + unit.symbol;
            else if (language.code == "zh") token = std::to_string(between(random, 2, 999)) + "\u5143/" + unit.symbol;
            else token = std::to_string(between(random, 2, 99)) + " \u20AC/" + unit.symbol;
        } else {
            token = amount + (language.spaced && between(random, 0, 1) ? " " : "") + unit.symbol;
        }
        const std::string text = unitsFramed(random, language, token);
        const UnitsSaid said = unitsBothPaths(text, language.code);
        EXPECT_FALSE(unitsHoldsDigit(said.search)) << text << "\n  said: " << said.search;
        EXPECT_EQ(said.search.find("\u00B2"), std::string::npos) << text << "\n  said: " << said.search;
        EXPECT_EQ(said.search.find("\u00B3"), std::string::npos) << text << "\n  said: " << said.search;
        // The unit's name, as its first word is said for one or more ("square", "quadratmeter").
        const std::string first = WrittenSentenceProperty::words_of(unit.name).front();
        const bool named = std::any_of(said.words.begin(), said.words.end(), [&](const std::string& word) { return word.starts_with(first.substr(0, 5)); });
        EXPECT_TRUE(named) << text << "\n  said: " << said.search;
    }
}

// A power written after anything but a number's unit stays as written: no square or cube is said
// for "x²", "E = mc²", a footnote's mark or "10²".
TEST(WrittenUnits, APowerThatIsNoUnitsKeepsItsMark) {
    const std::vector<std::string> tokens{"x\u00B2", "mc\u00B2", "Note\u00B2", "a\u00B3", "y\u00B2z\u00B2", "(m\u00B2)"};
    const std::vector<std::string> square{"square", "quadrat", "cuadrad", "carre", "varg", "heihou", "pingfang", "cubic", "kubik", "cubico", "cube", "rippou", "lifang"};
    std::mt19937_64 random(142'440'000);
    for (int round = 0; round < 140; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % unitsLanguages().size()];
        const std::string text = unitsFramed(random, language, pick(random, tokens));
        const UnitsSaid said = unitsBothPaths(text, language.code);
        for (const std::string& word : square)
            EXPECT_EQ(said.search.find(word), std::string::npos) << text << "\n  said: " << said.search;
    }
}

// "24/7" and "24x7" are the two numbers one after the other in every language, wherever they
// stand and whatever mark follows; other numbers with a slash keep their readings.
TEST(WrittenUnits, TwentyFourSevenIsItsTwoNumbers) {
    const std::vector<std::string> forms{"24/7", "24x7", "24\u00D77"};
    const std::vector<std::string> fractions{"sevenths", "siebtel", "septimos", "septiemes", "bata", "bun", "fen", "times", "mal", "sur", "por", "by"};
    std::mt19937_64 random(142'450'000);
    for (int round = 0; round < 280; ++round) {
        const UnitsLanguage& language = unitsLanguages()[static_cast<size_t>(round) % unitsLanguages().size()];
        const std::string text = unitsFramed(random, language, pick(random, forms));
        const UnitsSaid said = unitsBothPaths(text, language.code);
        EXPECT_FALSE(unitsHoldsDigit(said.search)) << text << "\n  said: " << said.search;
        const std::string numbers = said_on_path(false, "24", language.code) + " " + said_on_path(false, "7", language.code);
        EXPECT_TRUE(unitsHoldsWords(said.words, numbers)) << text << "\n  said: " << said.search << "\n  numbers: " << numbers;
        for (const std::string& word : fractions)
            EXPECT_EQ(std::find(said.words.begin(), said.words.end(), word), said.words.end()) << text << "\n  said: " << said.search;
    }
    // Other numbers with a slash, and 24/7 where the words before make it a date, keep their readings.
    const std::vector<Neighbour> neighbours{
        {"It is 1/7 of it.", {"one seventh"}, {"one seven"}},
        {"It is 124/7 now.", {}, {"twenty four seven"}},
        {"It is 24/70 now.", {}, {"twenty four seven"}},
        {"A 24/7/365 service.", {}, {"twenty four seven three"}},
        {"Ouvert jusqu'au 24/7.", {"juillet"}, {}},
        {"Abierto hasta el 24/7.", {"julio"}, {}},
        {"24/7 \u0915\u094B \u092E\u093F\u0932\u0947\u0902\u0964", {"julai"}, {}},
    };
    for (const Neighbour& neighbour : neighbours) {
        const std::string lang = neighbour.text.starts_with("Ouvert") ? "fr" : neighbour.text.starts_with("Abierto") ? "es"
                                 : neighbour.text.starts_with("24/7 ") ? "hi" : "en";
        expect_neighbours_keep_their_reading(lang, {neighbour});
    }
}

// "COVID-19の", "新冠COVID-19疫情": a name hyphened to a number among kana or hanzi is the name and
// the number, as it is between spaces, on both paths.
TEST(WrittenUnits, AHyphenedNameAmongKanaAndHanziIsTheNameAndTheNumber) {
    const std::vector<std::string> names{"COVID", "Covid", "covid", "SARS-CoV", "MERS-CoV", "F", "MP", "B", "ABC"};
    const std::vector<std::pair<std::string, std::vector<std::string>>> languages{
        {"ja", {"\u65B0\u578B", "\u306E\u5F71\u97FF", "\u304C", "\u3002", "\u30A6\u30A4\u30EB\u30B9"}},
        {"zh", {"\u65B0\u51A0", "\u75AB\u60C5", "\u7684", "\u3002", "\u75C5\u6BD2"}}};
    std::mt19937_64 random(142'460'000);
    for (int round = 0; round < 240; ++round) {
        const auto& [lang, words] = languages[static_cast<size_t>(round) % 2];
        const std::string name = pick(random, names);
        const int value = between(random, 0, 2) == 0 ? between(random, 1, 30) : between(random, 1, 999);
        const std::string before = between(random, 0, 2) == 0 ? "" : pick(random, words);
        const std::string after = between(random, 0, 3) == 0 ? "" : pick(random, words);
        const std::string text = before + name + "-" + std::to_string(value) + after;
        const UnitsSaid said = unitsBothPaths(text, lang);
        EXPECT_FALSE(unitsHoldsDigit(said.search)) << text << "\n  said: " << said.search;
        EXPECT_EQ(said.search.find(name + "-"), std::string::npos) << text << "\n  said: " << said.search;
        std::string parts = name;
        std::replace(parts.begin(), parts.end(), '-', ' ');
        EXPECT_TRUE(unitsHoldsWords(said.words, parts + " " + said_on_path(false, std::to_string(value), lang)))
            << text << "\n  said: " << said.search;
    }
    // A number with a leading zero or of four digits after the hyphen is no such name's.
    for (const auto& [lang, words] : languages)
        for (const std::string code : {"ABC-0123", "A-1234"}) {
            const std::string text = words[0] + code + words[1];
            const UnitsSaid said = unitsBothPaths(text, lang);
            EXPECT_NE(said.search.find(code), std::string::npos) << text << "\n  said: " << said.search;
        }
}

}  // namespace
}  // namespace veve::testing
