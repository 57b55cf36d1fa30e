// Written signs of numbers read alike on both written-to-spoken paths, in every language where
// they are written: powers with a caret or superscript digits ("x²", "2^10", "e⁻¹") and the signs
// between their terms; a slash standing apart between two numbers ("3 / 4"); a standard's number
// and its part ("ISO 8859-1"); chains of numbers joined by hyphens ("90-60-90") and the scores of
// a match's sets; codes joined by hyphens ("R2-D2"); versions of four parts after a program's name
// ("dpkg 1.4.1.17"); rates with a Latin word of money among hanzi and kana ("3yuan/kg"). Seeded generators over bases, exponents, languages and frames, with their
// neighbours (units with their power, notes' marks) keeping their readings.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool chains_hold_digit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Both paths say the same words, and what `check` asks of each.
template <class Check>
void chains_expect_alike(const std::string& text, const std::string& lang, Check check) {
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) check(said);
}

// A language's words for powers and the signs between terms, and the words of a sentence.
struct PowerSpeech {
    std::string lang;
    std::string power, after;  // "to the power of"; Japanese and Chinese say a word after the exponent
    std::string plus, equals, negative, times;
    std::vector<std::string> words;  // before, after
    bool unspaced = false;
};

const std::vector<PowerSpeech>& power_speech() {
    static const std::vector<PowerSpeech> LANGUAGES{
        {"en", "to the power of", "", "plus", "equals", "minus", "times", {"Then", "holds"}},
        {"de", "hoch", "", "plus", "gleich", "minus", "mal", {"Dann", "gilt"}},
        {"es", "elevado a", "", "mas", "igual a", "menos", "por", {"Entonces", "vale"}},
        {"fr", "puissance", "", "plus", "egale", "moins", "fois", {"Alors", "vaut"}},
        {"hi", "ki ghaat", "", "plus", "barabar", "rhin", "guna", {"\u0924\u092C", "\u0939\u0948"}},
        {"ja", "no", "jou", "tasu", "ikooru", "mainasu", "kakeru", {"\u7B54\u3048\u306F", "\u3067\u3059\u3002"}, true},
        {"zh", "de", "ci fang", "jia", "deng yu", "fu", "cheng", {"\u7B54\u6848\u662F", "\u3002"}, true}};
    return LANGUAGES;
}

// The superscript form of the digits ("10" is "¹⁰").
std::string superscript(const std::string& digits) {
    static const char* const SUPERSCRIPTS[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                               "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
    std::string out;
    for (const char c : digits) out += SUPERSCRIPTS[c - '0'];
    return out;
}

// One power as written, with the words its reading says: the base as the cardinal says it (or a
// letter as written), the power's word, the exponent's words.
struct DrawnPower {
    std::string written;
    std::vector<std::string> said;
};

DrawnPower draw_power(std::mt19937_64& random, const PowerSpeech& speech) {
    static const std::vector<std::string> LETTERS{"x", "y", "z", "a", "b", "n", "e", "mc"};
    const bool letter = between(random, 0, 1) == 0;
    const std::string base = letter ? pick(random, LETTERS) : std::to_string(between(random, 2, 100));
    // A letter's coefficient ("3x²").
    const std::string coefficient = letter && between(random, 0, 3) == 0 ? std::to_string(between(random, 2, 99)) : "";
    const bool caret = between(random, 0, 2) == 0;
    const bool negative = between(random, 0, 3) == 0;
    const bool decimal = caret && !negative && between(random, 0, 4) == 0;
    const bool letter_exponent = caret && !negative && !decimal && between(random, 0, 4) == 0;
    std::string exponent = std::to_string(between(random, 0, 24));
    if (decimal) exponent = std::to_string(between(random, 1, 9)) + "." + std::to_string(between(random, 1, 9));
    if (letter_exponent) exponent = pick(random, std::vector<std::string>{"n", "k", "m"});
    DrawnPower power;
    power.written = coefficient + base + (caret ? "^" + std::string(negative ? "-" : "") + exponent
                                               : std::string(negative ? "\u207B" : "") + superscript(exponent));
    if (!coefficient.empty()) power.said.push_back(said_on_path(false, coefficient, speech.lang));
    power.said.push_back(letter ? base : said_on_path(false, base, speech.lang));
    power.said.push_back(speech.power);
    if (negative) power.said.push_back(speech.negative);
    power.said.push_back(letter_exponent ? exponent : said_on_path(false, exponent, speech.lang));
    if (!speech.after.empty()) power.said.push_back(speech.after);
    return power;
}

// The words said appear in the text in their order.
bool says_in_order(const std::string& said, const std::vector<std::string>& words) {
    size_t at = 0;
    for (const std::string& word : words) {
        at = said.find(word, at);
        if (at == std::string::npos) return false;
        at += word.size();
    }
    return true;
}

// A base and an exponent written with a caret or superscript digits, alone, between the words of a
// sentence, or as the terms of an equation with spaces or without ("x² = y² + z²", "a²+b²=c²"),
// are said as powers on both paths alike, with the signs between the terms said too: no
// superscript, caret, plus sign or digit is left.
TEST(WrittenPowers, CaretsAndSuperscriptsArePowersAndTheirTermsSigns) {
    std::mt19937_64 random(142'500'000);
    for (int round = 0; round < 420; ++round) {
        const PowerSpeech& speech = pick(random, power_speech());
        const std::string gap = speech.unspaced ? "" : " ";
        std::vector<DrawnPower> terms{draw_power(random, speech)};
        std::string text;
        std::vector<std::string> said;
        switch (between(random, 0, 3)) {
        case 0:
            text = speech.words[0] + gap + terms[0].written + gap + speech.words[1];
            said = terms[0].said;
            break;
        case 1:
            text = terms[0].written + gap + speech.words[1];
            said = terms[0].said;
            break;
        case 2: {
            // A power and a number multiplied ("2³ × 5", "10^3×7").
            // Not ending in one, which Spanish shortens before a noun ("setenta y un vale").
            int factor = between(random, 2, 99);
            if (factor % 10 == 1) ++factor;
            const std::string sign_gap = !speech.unspaced && between(random, 0, 1) == 0 ? " " : "";
            text = speech.words[0] + gap + terms[0].written + sign_gap + "\u00D7" + sign_gap + std::to_string(factor) + gap + speech.words[1];
            said = terms[0].said;
            said.push_back(speech.times);
            said.push_back(said_on_path(false, std::to_string(factor), speech.lang));
            break;
        }
        default: {
            terms.push_back(draw_power(random, speech));
            terms.push_back(draw_power(random, speech));
            const bool spaced = !speech.unspaced && between(random, 0, 1) == 0;
            const std::string sign_gap = spaced ? " " : "";
            text = speech.words[0] + gap + terms[0].written + sign_gap + "=" + sign_gap + terms[1].written + sign_gap + "+" +
                   sign_gap + terms[2].written + gap + speech.words[1];
            said = terms[0].said;
            said.push_back(speech.equals);
            said.insert(said.end(), terms[1].said.begin(), terms[1].said.end());
            said.push_back(speech.plus);
            said.insert(said.end(), terms[2].said.begin(), terms[2].said.end());
            break;
        }
        }
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_TRUE(says_in_order(out, said)) << speech.lang << ": " << text << "\n  said: " << out;
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
            for (const char* sign : {"^", "+", "=", "\u00B2", "\u00B3", "\u00B9", "\u2070", "\u2074", "\u2079", "\u207B"})
                EXPECT_EQ(out.find(sign), std::string::npos) << speech.lang << ": " << text << "\n  said: " << out;
        });
    }
}

// A unit with its power keeps the unit's reading ("5 m²" is five square meters, "per m²" stays),
// a longer word or a year with a note's mark is no power ("Smith²", "2019¹"), and a rate's unit
// after its slash keeps its reading ("9.81 m/s²").
TEST(WrittenPowers, UnitsAndNotesMarksAreNoPowers) {
    const std::vector<Neighbour> english{
        {"The flat is 5 m\u00B2 today.", {"five", "square", "meters"}, {"power"}},
        {"It covers 30 km\u00B2 now.", {"thirty", "square", "kilometers"}, {"power"}},
        {"Pour 2 cm\u00B3 of it.", {"two", "cubic", "centimeters"}, {"power"}},
        {"The price per m\u00B2 rose.", {"price", "per"}, {"power"}},
        {"As Smith\u00B2 wrote.", {"As"}, {"power"}},
        {"In 2019\u00B9 it rose.", {"In"}, {"power"}},
        {"It falls at 9.81 m/s\u00B2 here.", {"nine", "point", "eight", "one"}, {"power"}}};
    expect_neighbours_keep_their_reading("en", english);
    const std::vector<Neighbour> german{{"Die Wohnung hat 80 m\u00B2 heute.", {"achtzig", "quadratmeter"}, {"hoch"}},
                                        {"Der m\u00B2-Preis stieg.", {"Der"}, {"hoch"}}};
    expect_neighbours_keep_their_reading("de", german);
    const std::vector<Neighbour> chinese{{"\u9762\u79EF\u662F5m\u00B2\u3002", {"wu"}, {"ci fang"}}};
    expect_neighbours_keep_their_reading("zh", chinese);
}

// The words of a sentence around a number, in each language, and its word for a slash.
struct SlashFrame {
    std::string lang, before, after, slash;
    bool unspaced = false;
};

const std::vector<SlashFrame>& slash_frames() {
    static const std::vector<SlashFrame> FRAMES{
        {"en", "Take ", " of it.", "slash"},          {"en", "It was ", ".", "slash"},
        {"de", "Nimm ", " davon.", "schraegstrich"},   {"de", "Es war ", ", sagte er", "schraegstrich"},
        {"es", "Toma ", " de eso.", "barra"},          {"fr", "Prends ", " de cela.", "barre"},
        {"hi", "लें ", " है।", "slash"},
        {"ja", "答えは", "です。", "surasshu", true},
        {"zh", "答案是", "。", "xie gang", true}};
    return FRAMES;
}

// A slash standing apart between two whole numbers reads alike on both paths: between small
// numbers (a numerator of one or two digits, a denominator of up to three) as the fraction written
// together reads in the same words ("3 / 4" as "3/4", "2 1 / 2" as "2 1/2"), between others with
// the language's word for the slash ("365 / 12"); no digit and no slash is left.
TEST(WrittenSlashes, ASlashApartBetweenTwoNumbersReadsAsTheGluedFractionOrItsWord) {
    std::mt19937_64 random(142'510'000);
    for (int round = 0; round < 360; ++round) {
        const SlashFrame& frame = pick(random, slash_frames());
        const bool small = between(random, 0, 1) == 0;
        const int numerator = small ? between(random, 1, 99) : between(random, 100, 99999);
        const int denominator = small ? between(random, 2, 999) : between(random, 2, 99999);
        const bool mixed = small && !frame.unspaced && between(random, 0, 3) == 0;
        const std::string whole = mixed ? std::to_string(between(random, 1, 9)) + " " : "";
        const std::string apart = whole + std::to_string(numerator) + " / " + std::to_string(denominator);
        const std::string text = frame.before + apart + frame.after;
        const std::string glued = frame.before + whole + std::to_string(numerator) + "/" + std::to_string(denominator) + frame.after;
        const std::string as_glued = said_on_path(false, glued, frame.lang);
        chains_expect_alike(text, frame.lang, [&](const std::string& said) {
            EXPECT_FALSE(chains_hold_digit(said)) << frame.lang << ": " << text << "\n  said: " << said;
            EXPECT_EQ(said.find('/'), std::string::npos) << frame.lang << ": " << text << "\n  said: " << said;
            if (small) {
                EXPECT_EQ(WrittenSentenceProperty::words_of(said), WrittenSentenceProperty::words_of(as_glued))
                    << frame.lang << ": " << text << "\n  said: " << said << "\n  glued: " << as_glued;
            } else {
                EXPECT_NE(said.find(" " + frame.slash + " "), std::string::npos) << frame.lang << ": " << text << "\n  said: " << said;
            }
        });
    }
    // A slash in an equation divides ("6 / 3 = 2").
    expect_neighbours_keep_their_reading("en", {{"So 6 / 3 = 2 holds.", {"six divided by three equals two"}, {"half", "slash"}}});
    expect_neighbours_keep_their_reading("de", {{"Also 8 / 4 = 2 gilt.", {"acht geteilt durch vier gleich zwei"}, {"viertel"}}});
}

// A language's word for a range and the words of a sentence around a standard's number.
struct RangeSpeech {
    std::string lang, to, before, after;
};

const std::vector<RangeSpeech>& range_speech() {
    static const std::vector<RangeSpeech> LANGUAGES{
        {"en", "to", "We follow ", " now."},       {"de", "bis", "Wir folgen ", " jetzt."},
        {"es", "a", "Seguimos ", " ahora."},       {"fr", "\u00E0", "Nous suivons ", " maintenant."},
        {"hi", "se", "\u0939\u092E ", " \u092E\u093E\u0928\u0924\u0947 \u0939\u0948\u0902\u0964"},
        {"ja", "kara", "\u898F\u683C\u306F", "\u3067\u3059\u3002"}, {"zh", "dao", "\u6807\u51C6\u662F", "\u3002"}};
    return LANGUAGES;
}

// A standard's number with a part after a hyphen, after a standard's word ("ISO 8859-1", "IEC
// 61131-3", "DIN 476-2"), or a model's after a name ("Boeing 737-8"), is no range on either path,
// in every language: each number read, the range's word not said, no digit left. A part of
// three digits or more keeps the rule for a model's parts ("ISO 9001-2015").
TEST(WrittenStandards, AStandardsNumberAndItsPartAreNoRange) {
    const std::vector<std::string> standards{"ISO", "IEC", "EN", "DIN", "RFC", "IEEE", "ANSI", "ISO/IEC", "BS", "NF"};
    std::mt19937_64 random(142'520'000);
    for (int round = 0; round < 320; ++round) {
        const RangeSpeech& speech = pick(random, range_speech());
        const bool named = between(random, 0, 4) == 0;
        std::string left = std::to_string(between(random, 100, 99999));
        // A year and a part of two digits is a range of years written short: drawn apart below.
        if (left.size() == 4 && left < "2100" && left >= "1000") left = "3" + left.substr(1);
        const std::string part = std::to_string(between(random, 1, 99));
        const std::string word = named ? "the Boeing" : pick(random, standards);
        const std::string text = speech.before + word + " " + left + "-" + part + speech.after;
        chains_expect_alike(text, speech.lang, [&](const std::string& said) {
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(said);
            EXPECT_EQ(std::find(words.begin(), words.end(), speech.to), words.end()) << speech.lang << ": " << text << "\n  said: " << said;
            EXPECT_FALSE(chains_hold_digit(said)) << speech.lang << ": " << text << "\n  said: " << said;
        });
    }
    // Real ranges keep their word: pages, years, a season written short, years after capitals.
    expect_neighbours_keep_their_reading("en", {{"Read pages 10-12 now.", {"ten to twelve"}, {}},
                                                {"It ran 1990-1995 here.", {"nineteen ninety to nineteen ninety five"}, {}},
                                                {"In the 2019-20 season.", {"to twenty"}, {}},
                                                {"The USA 1990-1995 era.", {"to nineteen ninety five"}, {}},
                                                {"We read ISO 100-200 now.", {"one hundred to two hundred"}, {}}});
    expect_neighbours_keep_their_reading("de", {{"Die Saison 2019-20 lief.", {"bis zwanzig"}, {}},
                                                {"Kinder 6-12 Jahre kamen.", {"sechs bis zwoelf"}, {}}});
}

// Three numbers or more of one or two digits joined by hyphens ("90-60-90", "1-2-3", "4-4-2") are
// read number by number on both paths alike, in every language and frame: each number as the
// cardinal says it alone, in order, with no range's word, no date's month and no digit.
TEST(WrittenChains, NumbersJoinedByHyphensAreReadOneByOne) {
    static const std::vector<std::string> MONTH_WORDS{"january", "februar", "febrero", "fevrier", "farvari", "april", "abril", "aprail"};
    std::mt19937_64 random(142'530'000);
    for (int round = 0; round < 360; ++round) {
        const RangeSpeech& speech = pick(random, range_speech());
        const int count = between(random, 3, 5);
        std::string chain;
        std::vector<std::string> said;
        for (int k = 0; k < count; ++k) {
            // The last of three has one digit: with two it may be a date's year ("12-12-12").
            const bool short_last = count == 3 && k == 2;
            const int value = between(random, 0, 4) == 0 && !short_last ? between(random, 10, 99) : between(random, 0, 9);
            chain += (k > 0 ? "-" : "") + std::to_string(value);
            said.push_back(said_on_path(false, std::to_string(value), speech.lang));
        }
        const std::string text = speech.before + chain + speech.after;
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_TRUE(says_in_order(out, said)) << speech.lang << ": " << text << "\n  said: " << out;
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(out);
            EXPECT_EQ(std::find(words.begin(), words.end(), speech.to), words.end()) << speech.lang << ": " << text << "\n  said: " << out;
            for (const std::string& month : MONTH_WORDS)
                EXPECT_EQ(out.find(month), std::string::npos) << speech.lang << ": " << text << "\n  said: " << out;
        });
    }
    // Two numbers are still a range, and a date written year first or with a year of two digits
    // stays a date.
    expect_neighbours_keep_their_reading("en", {{"Read pages 3-5 today.", {"three to five"}, {}},
                                                {"It was 2024-03-05 then.", {"march"}, {}},
                                                {"It was 12-12-12 then.", {"december"}, {}}});
}

// The scores of a match's sets after its first score ("won 6-4, 3-6, 7-5", "gewann 6:4, 3:6 und
// 7:5") are scores, said with the language's word for a score, never a range's word.
TEST(WrittenChains, TheScoresOfAMatchsSetsAreScores) {
    struct SetsSpeech {
        std::string lang, before, joiner, to, range;
    };
    const std::vector<SetsSpeech> languages{{"en", "She won", "and", "to", ""},       {"de", "Sie gewann", "und", "zu", "bis"},
                                            {"es", "Ella gano", "y", "a", ""},       {"fr", "Elle a gagne", "et", "\u00E0", ""}};
    std::mt19937_64 random(142'540'000);
    for (int round = 0; round < 200; ++round) {
        const SetsSpeech& speech = pick(random, languages);
        const int sets = between(random, 2, 4);
        std::string text = speech.before;
        for (int k = 0; k < sets; ++k) {
            const int a = between(random, 0, 7), b = between(random, 0, 7);
            if (k > 0) text += k + 1 == sets && between(random, 0, 1) == 0 ? " " + speech.joiner : ",";
            text += " " + std::to_string(a) + (between(random, 0, 1) == 0 ? "-" : ":") + std::to_string(b);
        }
        text += ".";
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(out);
            EXPECT_EQ(static_cast<int>(std::count(words.begin(), words.end(), speech.to)), sets)
                << speech.lang << ": " << text << "\n  said: " << out;
            if (!speech.range.empty()) {
                EXPECT_EQ(std::find(words.begin(), words.end(), speech.range), words.end()) << speech.lang << ": " << text << "\n  said: " << out;
            }
        });
    }
}

// Codes of letters and digits joined by hyphens ("R2-D2", "C-3PO", "A4-Blatt", "MP3-Player") read
// alike on both paths in every language: the letters as written, the numbers read, no digit and
// no hyphen left inside the code.
TEST(WrittenCodes, LettersAndDigitsJoinedByHyphensReadAlike) {
    std::mt19937_64 random(142'550'000);
    const std::vector<std::string> letters{"R", "D", "C", "A", "MP", "BB", "x", "T", "PO", "K"};
    for (int round = 0; round < 320; ++round) {
        const RangeSpeech& speech = pick(random, range_speech());
        std::vector<std::string> parts;
        const int count = between(random, 2, 3);
        bool mixed = false;
        for (int k = 0; k < count; ++k) {
            switch (between(random, 0, 3)) {
            case 0: parts.push_back(pick(random, letters) + std::to_string(between(random, 1, 99))); mixed = true; break;
            case 1: parts.push_back(std::to_string(between(random, 1, 9)) + pick(random, std::vector<std::string>{"PO", "K", "D", "G"})); mixed = true; break;
            case 2: parts.push_back(pick(random, letters)); break;
            default: parts.push_back(pick(random, std::vector<std::string>{"Blatt", "Player", "Format", "unit"})); break;
            }
        }
        if (!mixed) parts.front() = "R2";
        std::string code;
        for (const std::string& part : parts) code += (code.empty() ? "" : "-") + part;
        const std::string text = speech.before + code + speech.after;
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
            for (const std::string& part : parts)
                if (!std::any_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                    EXPECT_NE(out.find(part), std::string::npos) << speech.lang << ": " << text << "\n  said: " << out;
                }
        });
    }
    // Hours glued to their number and a number's exponent keep their own readings.
    expect_neighbours_keep_their_reading("en", {{"A 24h-service today.", {}, {"twenty four h service"}}});
    expect_neighbours_keep_their_reading("de", {{"Es sind 10E-6 Meter.", {}, {"zehn E sechs"}}});
}

// A version of four parts after a program's name or a version word ("dpkg 1.4.1.17", "version
// 2.0.1.3") is a version in every language, its parts said with the language's word for the
// point; an internet address after a word of a network or a little word keeps its reading, and so
// do groups of thousands.
TEST(WrittenVersions, FourPartsAfterAProgramsNameAreAVersion) {
    struct VersionSpeech {
        std::string lang, point, before, after;
    };
    const std::vector<VersionSpeech> languages{
        {"en", "point", "Upgrade ", " now."},         {"de", "punkt", "Installiere ", " jetzt."},
        {"es", "punto", "Instala ", " ahora."},       {"fr", "point", "Installez ", " maintenant."},
        {"hi", "point", "", " \u0939\u0948\u0964"}, {"ja", "ten", "", "\u3067\u3059\u3002"},
        {"zh", "dian", "", "\u3002"}};
    const std::vector<std::string> names{"dpkg", "Firefox", "libpng", "gcc", "OpenSSL", "npm", "version"};
    std::mt19937_64 random(142'560'000);
    for (int round = 0; round < 240; ++round) {
        const VersionSpeech& speech = pick(random, languages);
        std::vector<int> parts{between(random, 0, 9), between(random, 0, 20), between(random, 0, 30), between(random, 1, 99)};
        std::string version;
        std::vector<std::string> said;
        for (const int part : parts) {
            version += (version.empty() ? "" : ".") + std::to_string(part);
            said.push_back(said_on_path(false, std::to_string(part), speech.lang));
        }
        const std::string text = speech.before + pick(random, names) + " " + version + speech.after;
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_TRUE(says_in_order(out, said)) << speech.lang << ": " << text << "\n  said: " << out;
            const std::vector<std::string> words = WrittenSentenceProperty::words_of(out);
            EXPECT_EQ(std::count(words.begin(), words.end(), speech.point), 3) << speech.lang << ": " << text << "\n  said: " << out;
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
        });
    }
    expect_neighbours_keep_their_reading("en", {{"The server IP 192.168.1.10 is down.", {"one nine two dot one six eight"}, {"point"}},
                                                {"Connect to 10.0.0.1 now.", {"dot"}, {"point"}},
                                                {"The host 8.8.8.8 answers.", {"dot"}, {"point"}}});
    expect_neighbours_keep_their_reading("de", {{"Die IP-Adresse 192.168.1.10 fehlt.", {"eins neun zwei"}, {"punkt"}},
                                                {"Das Land gab 2.500.000.000 Euro aus.", {"zwei milliarden"}, {"punkt"}}});
}

// A rate with a word of money in Latin letters glued to its number among hanzi or kana
// ("价格是3yuan/kg左右", "価格は3dollar/kgです", "5dollars/hour") is read as the rates of other
// writing are: the number, the word, the word for "per" and the unit's name or the word after
// the slash as written; no digit or slash is left.
TEST(WrittenRates, ALatinWordOfMoneyGluedAmongAsianCharactersIsARate) {
    struct RateSpeech {
        std::string lang, before, after, per;
        std::vector<std::pair<std::string, std::string>> units;  // as written, its name
    };
    const std::vector<RateSpeech> languages{
        {"zh", "\u4EF7\u683C\u662F", "\u5DE6\u53F3\u3002", "mei", {{"kg", "gongjin"}, {"km", "gongli"}, {"m\u00B2", "pingfang mi"}, {"hour", "hour"}, {"day", "day"}}},
        {"ja", "\u4FA1\u683C\u306F", "\u3067\u3059\u3002", "mai", {{"kg", "kiroguramu"}, {"km", "kiromeetoru"}, {"m\u00B2", "heihou meetoru"}, {"hour", "hour"}, {"day", "day"}}}};
    const std::vector<std::string> money{"yuan", "euro", "euros", "dollar", "dollars", "usd", "eur"};
    std::mt19937_64 random(142'570'000);
    for (int round = 0; round < 160; ++round) {
        const RateSpeech& speech = pick(random, languages);
        // A whole amount, or one with a decimal part ("3.5yuan/kg").
        std::string amount = std::to_string(between(random, 1, 9999));
        if (between(random, 0, 3) == 0) amount += "." + std::to_string(between(random, 1, 9));
        const std::string& word = pick(random, money);
        const auto& [unit, name] = pick(random, speech.units);
        const std::string text = speech.before + amount + word + "/" + unit + speech.after;
        const std::vector<std::string> said{said_on_path(false, amount, speech.lang), word, speech.per, name};
        chains_expect_alike(text, speech.lang, [&](const std::string& out) {
            EXPECT_TRUE(says_in_order(out, said)) << speech.lang << ": " << text << "\n  said: " << out;
            EXPECT_FALSE(chains_hold_digit(out)) << speech.lang << ": " << text << "\n  said: " << out;
            EXPECT_EQ(out.find('/'), std::string::npos) << speech.lang << ": " << text << "\n  said: " << out;
        });
    }
}

}  // namespace
}  // namespace veve::testing
