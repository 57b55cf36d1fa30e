// Numbers joined by a colon that no clock shows are a ratio or a score, and a clock's shape is one
// where a word of a ratio or a score says so; a number with one letter glued after it is a house
// number; English postal codes keep no digit. On both written-to-spoken paths alike, in every
// language that writes them, at every place of a sentence; the tokens that only look like them
// (times, ordinals, units, decades, codes) keep their own readings. Seeded generators over values,
// forms, places and languages.

#include "text-normalisation/WrittenMatrix.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool ratio_test_holds_digit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// How the sentence search says a number standing alone: the cardinal each side of a ratio and a
// house number's number is said with. English says a bare run of five digits or more digit by
// digit, as a code: it is asked with its thousands grouped.
std::string ratio_alone(int64_t n, const std::string& lang) {
    return said_on_path(false, lang == "en" && n >= 10'000 ? grouped_digits(static_cast<uint64_t>(n), ",") : std::to_string(n), lang);
}

// Whether the words of `run` stand in `said`, in order and next to each other.
bool ratio_says_run(const std::string& said, const std::string& run) {
    const std::vector<std::string> heard = WrittenSentenceProperty::words_of(said), wanted = WrittenSentenceProperty::words_of(run);
    return std::search(heard.begin(), heard.end(), wanted.begin(), wanted.end()) != heard.end();
}

// Both paths say the same words, none a digit, and the run wanted.
void ratio_expect_both_paths_say(const std::string& text, const std::string& lang, const std::string& run) {
    const std::string grammar = said_on_path(true, text, lang), search = said_on_path(false, text, lang);
    EXPECT_EQ(WrittenSentenceProperty::words_of(grammar), WrittenSentenceProperty::words_of(search))
        << lang << ": " << text << "\n  veve_tn_fst:     " << grammar << "\n  sentence search: " << search;
    for (const std::string& said : {grammar, search}) {
        EXPECT_FALSE(ratio_test_holds_digit(said)) << lang << ": " << text << "\n  said: " << said;
        EXPECT_TRUE(ratio_says_run(said, run)) << lang << ": " << text << "\n  said: " << said << "\n  wanted: " << run;
    }
}

struct RatioLanguage {
    std::string lang;
    std::string to;  // the word between the numbers
    bool spaced = true;
    std::vector<std::string> words;  // plain words around the ratio
    std::string stop;                // the full stop
    std::string thousands;           // the mark grouping a scale's thousands
};

const std::vector<RatioLanguage>& ratio_languages() {
    static const std::vector<RatioLanguage> LANGUAGES{
        {"en", "to", true, {"They", "say", "it", "was", "now"}, ".", ","},
        {"de", "zu", true, {"Sie", "sagen", "es", "war", "jetzt"}, ".", "."},
        {"es", "a", true, {"Dicen", "que", "era", "ya", "hoy"}, ".", "."},
        {"fr", "\u00E0", true, {"Ils", "disent", "que", "c'est", "hier"}, ".", "."},
        {"hi", "", true, {"\u0935\u0939", "\u0915\u0939\u0924\u0947", "\u0925\u093E", "\u0939\u0948", "\u0906\u091C"}, "\u0964", ""},
        {"ja", "tai", false, {"\u5F7C\u306F", "\u3067\u3059", "\u4ECA\u65E5", "\u3068", "\u3067"}, "\u3002", ""},
        {"zh", "bi", false, {"\u4ED6\u8BF4", "\u662F", "\u4ECA\u5929", "\u548C", "\u5927\u7EA6"}, "\u3002", ""}};
    return LANGUAGES;
}

// The ratio at the place drawn: first, in the middle, last before the stop, before a comma, in
// brackets, in quotation marks, before a question mark.
std::string ratio_at_place(std::mt19937_64& random, const RatioLanguage& language, const std::string& ratio) {
    const std::string gap = language.spaced ? " " : "";
    const auto& w = language.words;
    switch (between(random, 0, 6)) {
    case 0: return ratio + gap + w[2] + gap + w[3] + language.stop;
    case 1: return w[0] + gap + w[1] + gap + ratio + gap + w[4] + language.stop;
    case 2: return w[0] + gap + w[1] + gap + ratio + language.stop;
    case 3: return w[0] + gap + ratio + (language.spaced ? ", " : "\uFF0C") + w[3] + gap + w[4] + language.stop;
    case 4: return w[0] + gap + w[1] + gap + "(" + ratio + ")" + gap + w[4] + language.stop;
    case 5: return w[0] + gap + w[1] + gap + "\"" + ratio + "\"" + gap + w[4] + language.stop;
    default: return w[0] + gap + w[1] + gap + ratio + (language.spaced ? "?" : "\uFF1F");
    }
}

TEST(WrittenRatiosAndScores, NumbersNoClockShowsAreARatioWhereverTheyStand) {
    std::mt19937_64 random(142'500'000);
    for (int round = 0; round < 700; ++round) {
        const RatioLanguage& language = pick(random, ratio_languages());
        std::vector<int64_t> numbers;
        std::string written;
        switch (between(random, 0, 4)) {
        case 0: numbers = {between(random, 1, 99), between(random, 0, 9)}; break;               // "3:1", "16:9", "45:0"
        case 1: numbers = {between(random, 25, 999), between(random, 10, 99)}; break;          // no hour: "45:30", "100:15"
        case 2: numbers = {between(random, 1, 23), between(random, 60, 99)}; break;            // no minute: "7:75"
        case 3: numbers = {between(random, 1, 12), between(random, 1, 9), between(random, 1, 12)}; break;  // "1:2:3"
        default: numbers = {1, between(random, 1, 99) * 1000 + between(random, 0, 1) * between(random, 1, 999)}; break;
        }
        for (const int64_t n : numbers) {
            // A scale's thousands are grouped where the number is round ("1:25.000").
            const bool grouped = n >= 10'000 && n % 1000 == 0 && !language.thousands.empty() && between(random, 0, 1) == 0;
            written += (written.empty() ? "" : ":") + (grouped ? grouped_digits(static_cast<uint64_t>(n), language.thousands) : std::to_string(n));
        }
        std::string run;
        for (const int64_t n : numbers) run += (run.empty() ? "" : language.to.empty() ? " " : " " + language.to + " ") + ratio_alone(n, language.lang);
        // A number of four digits alone may be read as a year; a scale is drawn from 10,000 on.
        if (numbers.back() >= 1000 && numbers.back() < 10'000) continue;
        const std::string text = ratio_at_place(random, language, written);
        ratio_expect_both_paths_say(text, language.lang, run);
        for (const bool grammar : {true, false})
            EXPECT_EQ(said_on_path(grammar, text, language.lang).find(':'), std::string::npos) << language.lang << ": " << text;
    }
}

// A clock's shape ("16:10") is a ratio or a score where a word of one stands before or after it,
// and a time elsewhere; after a word of the clock it is a time even with a word of a ratio further
// back, unless the word of the ratio is right before a word that joins it to the numbers.
TEST(WrittenRatiosAndScores, AClocksShapeIsARatioOnlyWhereAWordOfOneSaysSo) {
    struct ClockWords {
        std::string lang, to;
        std::vector<std::pair<std::string, std::string>> ratio;  // the words before and after the numbers
        std::vector<std::pair<std::string, std::string>> time;
    };
    const std::vector<ClockWords> languages{
        {"en", "to", {{"The aspect ratio ", " is wide."}, {"A ratio of ", " was set."}, {"Mix at a ", " ratio."}, {"They won ", " at home."},
                      {"Odds of ", " were given."}, {"It was diluted at ", " today."}},
         {{"We met at ", " today."}, {"The ratio changed at ", " today."}, {"It starts ", " sharp."}}},
        {"de", "zu", {{"Das Seitenverh\u00E4ltnis ", " ist breit."}, {"Im Verh\u00E4ltnis von ", " bitte."}, {"Sie gewannen ", " zu Hause."},
                      {"Der Ma\u00DFstab ist ", " hier."}, {"Bayern spielte ", " gegen uns."}},
         {{"Wir treffen uns um ", " Uhr."}, {"Es beginnt um ", " heute."}, {"Der Zug kommt ", " Uhr an."}}},
        {"es", "a", {{"La proporci\u00F3n es ", " aqu\u00ED."}, {"Ganaron ", " en casa."}, {"En formato ", " se ve."}},
         {{"Quedamos a las ", " hoy."}, {"Llega a las ", " ma\u00F1ana."}}},
        {"fr", "\u00E0", {{"Le format ", " est courant."}, {"Le rapport est de ", " ici."}, {"Il a gagn\u00E9 ", " hier."}},
         {{"Rendez-vous \u00E0 ", " demain."}, {"Il part vers ", " ce soir."}}},
        {"ja", "tai", {{"\u6BD4\u7387\u306F", "\u3067\u3059\u3002"}, {"", "\u3067\u52DD\u3063\u305F\u3002"}, {"\u7E2E\u5C3A", "\u306E\u5730\u56F3\u3002"}},
         {{"\u4F1A\u8B70\u306F", "\u306B\u59CB\u307E\u308B\u3002"}}},
        {"zh", "bi", {{"\u6BD4\u4F8B\u4E3A", "\u3002"}, {"\u6BD4\u5206\u662F", "\u3002"}, {"\u4EE5", "\u83B7\u80DC\u3002"}},
         {{"\u6211\u4EEC", "\u89C1\u9762\u3002"}, {"\u4F1A\u8BAE", "\u5F00\u59CB\u3002"}}},
    };
    std::mt19937_64 random(142'510'000);
    std::vector<std::pair<std::string, Neighbour>> times;
    for (int round = 0; round < 300; ++round) {
        const ClockWords& language = pick(random, languages);
        const int hour = between(random, 1, 23), minute = between(random, 10, 59);
        const std::string clock = std::to_string(hour) + ":" + std::to_string(minute);
        const std::string ratio = ratio_alone(hour, language.lang) + " " + language.to + " " + ratio_alone(minute, language.lang);
        const auto& [before, after] = pick(random, language.ratio);
        ratio_expect_both_paths_say(before + clock + after, language.lang, ratio);
        const auto& [time_before, time_after] = pick(random, language.time);
        times.push_back({language.lang, {time_before + clock + time_after, {}, {ratio}}});
    }
    for (const auto& [lang, neighbour] : times) expect_neighbours_keep_their_reading(lang, {neighbour});
}

// A number of one to three digits with one of a house number's letters glued after it, said as
// the number and the letter as written, wherever it stands.
TEST(WrittenHouseNumbers, ANumberWithOneLetterGluedIsTheNumberAndTheLetter) {
    struct HouseLanguage {
        std::string lang, letters;
        std::vector<std::string> words;
    };
    const std::vector<HouseLanguage> languages{
        {"de", "abcdeABCDEF", {"Er", "wohnt", "in", "der", "Goethestra\u00DFe", "heute"}},
        {"fr", "abcdfABCDF", {"Il", "habite", "au", "pr\u00E8s", "de", "hier"}},
        {"es", "bcdefABCDEF", {"Vive", "en", "la", "calle", "Mayor", "hoy"}},
        {"en", "abcdefABCDEF", {"He", "lives", "at", "flat", "number", "today"}}};
    std::mt19937_64 random(142'520'000);
    for (int round = 0; round < 500; ++round) {
        const HouseLanguage& language = pick(random, languages);
        // English reads a code's three digits digit by digit ("221B").
        const int64_t n = between(random, 1, language.lang == "en" ? 99 : 999);
        const std::string letter(1, language.letters[static_cast<size_t>(between(random, 0, static_cast<int>(language.letters.size()) - 1))]);
        const std::string house = std::to_string(n) + letter;
        const auto& w = language.words;
        std::string text;
        switch (between(random, 0, 5)) {
        case 0: text = house + " " + w[5] + "."; break;
        case 1: text = w[0] + " " + w[1] + " " + w[2] + " " + w[4] + " " + house + "."; break;
        case 2: text = w[0] + " " + w[1] + " " + w[4] + " " + house + ", " + w[5] + "."; break;
        case 3: text = w[0] + " " + w[1] + " (" + w[4] + " " + house + ") " + w[5] + "."; break;
        case 4: text = w[0] + " " + w[1] + " \"" + house + "\" " + w[5] + "!"; break;
        default: text = w[0] + " " + w[1] + " " + w[2] + " " + house + " " + w[5] + "?"; break;
        }
        ratio_expect_both_paths_say(text, language.lang, ratio_alone(n, language.lang) + " " + letter);
    }
}

// English postal codes and codes of capitals with a last digit of 0, 1 or 2, first, last, before
// a mark and in brackets: the letters as written and every digit said ("NW one six XE").
TEST(WrittenHouseNumbers, EnglishPostalCodesKeepNoDigit) {
    const std::vector<std::string> areas{"NW", "SW", "EC", "WC", "SE", "N", "E", "W", "M", "B", "CR", "EH", "CO", "Q", "F"};
    std::mt19937_64 random(142'530'000);
    for (int round = 0; round < 300; ++round) {
        const std::string& area = pick(random, areas);
        const int district = between(random, 0, 2) == 0 ? between(random, 3, 99) : between(random, 0, 2);
        const std::string sub = district < 10 && between(random, 0, 2) == 0 ? std::string(1, "ABHVWX"[between(random, 0, 5)]) : "";
        const int digit = between(random, 0, 9);
        const std::string inward = std::to_string(digit) + std::string(1, "ABDEHJLNPQRSTUWXYZ"[between(random, 0, 17)]) +
                                   std::string(1, "ABDEHJLNPQRSTUWXYZ"[between(random, 0, 17)]);
        const auto said = [](int n) { return n == 0 ? std::string("zero") : ratio_alone(n, "en"); };
        const std::string outward = area + std::to_string(district) + sub;
        std::string run = area + " " + said(district) + (sub.empty() ? "" : " " + sub);
        std::string code = outward;
        if (between(random, 0, 3) != 0) {
            code += " " + inward;
            run += " " + said(digit) + " " + inward.substr(1);
        }
        std::string text;
        switch (between(random, 0, 4)) {
        case 0: text = code + " is the code."; break;
        case 1: text = "Send it to London " + code + " please."; break;
        case 2: text = "Send it to London " + code + "."; break;
        case 3: text = "The office (" + code + ") is open."; break;
        default: text = "Write to " + code + ", then wait."; break;
        }
        ratio_expect_both_paths_say(text, "en", run);
    }
}

// What only looks like a ratio or a house number keeps its reading in every language: times of
// the clock with their words, ordinals, units glued to their number, decades, codes of a count
// and a capital, German dates and Roman numerals. Fixed readings, each on both paths.
TEST(WrittenHouseNumbers, NeighboursKeepTheirOwnReading) {
    std::mt19937_64 random(142'540'000);
    std::vector<std::pair<std::string, Neighbour>> rows;
    for (int round = 0; round < 12; ++round) {
        const int n = between(random, 4, 9);
        const std::string d = std::to_string(n);
        const auto en = [&](const std::string& text, std::vector<std::string> said, std::vector<std::string> not_said) {
            rows.push_back({"en", {text, std::move(said), std::move(not_said)}});
        };
        const auto add = [&](const std::string& lang, const std::string& text, std::vector<std::string> said, std::vector<std::string> not_said) {
            rows.push_back({lang, {text, std::move(said), std::move(not_said)}});
        };
        en("Meet at " + d + ":15 today.", {ratio_alone(n, "en") + " fifteen"}, {"to fifteen"});
        en("It starts at 10:30:15 sharp.", {"ten"}, {"ten to thirty"});
        en("Open until 24:05 daily.", {"24:05"}, {"twenty four to five"});
        en("The " + d + "th and 1st and 2nd came.", {"first", "second"}, {ratio_alone(n, "en") + " th"});
        en("In the 1990s and 80s we saw 4K, 5G, 3D, A4 and MP3.",
           {"nineteen nineties", "four K", "five G", "three D", "A four", "MP three"}, {"nineteen ninety s"});
        en("It weighs " + d + "kg today.", {ratio_alone(n, "en") + " kilograms"}, {ratio_alone(n, "en") + " kg"});
        en("Henry VIII and World War II.", {"Henry the eighth", "World War two"}, {});
        add("de", "Wir treffen uns um 10:30 Uhr.", {"zehn uhr dreissig"}, {"zehn zu dreissig"});
        add("de", "Die 1990er und der 3. Platz, XIV. und 4K.", {"vier K"}, {"er", "drei a"});
        add("de", "Es dauert " + d + "h und " + d + "x mehr.", {}, {ratio_alone(n, "de") + " h", ratio_alone(n, "de") + " x"});
        add("de", "Es wiegt " + d + "g heute.", {}, {ratio_alone(n, "de") + " g"});
        add("de", "Siehe S. " + d + "f. dazu.", {}, {ratio_alone(n, "de") + " f"});
        add("fr", "Rendez-vous \u00E0 14:30 demain.", {"quatorze heures trente"}, {"quatorze \u00E0 trente"});
        add("fr", "Le " + d + "e et le 1er et la 1re.", {"premier"}, {ratio_alone(n, "fr") + " e"});
        add("fr", "Il pese " + d + "g et " + d + "kg.", {}, {ratio_alone(n, "fr") + " g"});
        add("es", "Quedamos a las 10:30 hoy.", {"diez treinta"}, {"diez a treinta"});
        add("es", "El 2\u00BA y la " + d + "a planta y el " + d + "o piso.", {"segundo"}, {ratio_alone(n, "es") + " a", ratio_alone(n, "es") + " o"});
        add("es", "Pesa " + d + "g y " + d + "kg.", {}, {ratio_alone(n, "es") + " g"});
        add("ja", "10:30\u306B\u4F1A\u3046\u3002", {"juu ji san juppun"}, {"tai"});
        add("zh", "10:30\u89C1\u9762\u3002", {"shi dian san shi fen"}, {"bi"});
        add("hi", "10:30 \u092C\u091C\u0947 \u092E\u093F\u0932\u094B\u0964", {"das"}, {"das tees"});
    }
    for (const auto& [lang, neighbour] : rows) expect_neighbours_keep_their_reading(lang, {neighbour});
}

}  // namespace
}  // namespace veve::testing
