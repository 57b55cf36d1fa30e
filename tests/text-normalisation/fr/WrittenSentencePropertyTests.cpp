// French sentences drawn at random (fixed seeds): words around whole numbers (grouped with spaces
// or not), decimals, amounts, times ("14h30", "10 h 30", "14:30 heures"), percentages, measures,
// telephone numbers, ranges, rates ("10 €/mois") and names joined to a number by a hyphen
// ("Covid-19"), with commas between numbers. Both paths say the same words, every number is read
// with its own words, no word is dropped or doubled, and the spoken-to-written direction writes the
// numbers back. A number agrees with the noun after it.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include "tn/fr/mod.h"
#include "tn/fr/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace fr = tn::fr;

// Words no class reads and no number agrees with: none is a noun, a unit or a clock word.
const std::vector<std::string> FRENCH_WORDS{"et", "puis", "hier", "nous", "avons", "vu", "alors", "ici", "aussi",
                                            "environ", "seulement", "encore", "ou", "mais", "presque", "donc"};

std::string fr_words(int64_t value) { return fr::number_to_words(value); }
std::string fr_digits(std::string_view digits) { return fr::spell_digits(digits); }

WrittenPiece fr_whole_number(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'999'999);
    const std::string written =
        value >= 1000 && between(random, 0, 1) == 0 ? grouped_digits(static_cast<uint64_t>(value), " ") : std::to_string(value);
    return {written, false, {fr_words(value)}, {}};
}

WrittenPiece fr_decimal(std::mt19937_64& random) {
    const int64_t whole = draw_number(random, 9999);
    const std::string fraction = random_digits(random, 3);
    return {std::to_string(whole) + "," + fraction, false, {fr_words(whole), fr_digits(fraction)}, {}};
}

WrittenPiece fr_money(std::mt19937_64& random) {
    const int64_t euros = draw_number(random, 99'999) + 2;
    return {std::to_string(euros) + " \u20AC", false, {fr_words(euros)}, {}};
}

// A time: "14h30", "10 h 30", "14:30", or "14:30 heures" with its clock word said once.
WrittenPiece fr_time(std::mt19937_64& random) {
    const auto hour = static_cast<uint32_t>(between(random, 0, 23));
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 1, 59));
    const std::string mm = two_digits(static_cast<int>(minute)), h = std::to_string(hour);
    const std::vector<std::string> said{fr::time::format_time(hour, minute)};
    const bool named = hour == 0 || hour == 12;  // "minuit", "midi"
    const std::vector<std::string> clock = named ? std::vector<std::string>{} : std::vector<std::string>{"heures"};
    switch (between(random, 0, 3)) {
    case 0: return {h + "h" + mm, false, said, clock};
    case 1: return {h + " h " + mm, false, said, clock};
    case 2: return {h + ":" + mm, false, said, clock};
    default: return {h + ":" + mm + " heures", false, said, clock};
    }
}

WrittenPiece fr_percentage(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999) + 2;
    return {std::to_string(value) + " %", false, {fr_words(value)}, {}};
}

// Masculine units.
WrittenPiece fr_measure(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    return {std::to_string(value) + pick(random, std::vector<std::string>{" km", " kg", " m", "km"}), false, {fr_words(value)}, {}};
}

WrittenPiece fr_telephone(std::mt19937_64& random) {
    std::string written = "0" + std::to_string(between(random, 1, 9));
    std::vector<std::string> said{fr_digits(written)};
    for (int i = 0; i < 4; ++i) {
        const std::string pair = two_digits(between(random, 0, 99));
        written += " " + pair;
        said.push_back(fr_digits(pair));
    }
    return {written, false, said, {}};
}

WrittenPiece fr_range(std::mt19937_64& random) {
    const int low = between(random, 2, 20), high = low + between(random, 1, 20);
    return {std::to_string(low) + "-" + std::to_string(high) + " jours", false, {fr_words(low) + " \u00E0 " + fr_words(high)}, {}};
}

// A number after a calling word that a noun after it says is a count ("appelez 150 clients"),
// not a number to call.
WrittenPiece fr_count_after_call_word(std::mt19937_64& random) {
    const int64_t value = between(random, 100, 999);
    const std::string word = pick(random, std::vector<std::string>{"appelez", "appelle", "appeler"});
    const std::string noun = pick(random, std::vector<std::string>{"clients", "amis", "voisins"});
    return {word + " " + std::to_string(value) + " " + noun, false, {fr_words(value)}, {}};
}

// A quantity or an amount per unit ("10 €/mois", "200 mg/jour"), said with "par"; and a name
// joined to a number by a hyphen ("Covid-19").
WrittenPiece fr_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    if (between(random, 0, 1) == 0) return {n + " \u20AC/mois", false, {fr_words(value), "euros par mois"}, {}};
    return {n + " mg/jour", false, {fr_words(value), "milligrammes par jour"}, {}};
}

WrittenPiece fr_hyphened_name(std::mt19937_64& random) {
    const int64_t value = between(random, 1, 999);
    const std::string name = pick(random, std::vector<std::string>{"COVID", "Covid", "SARS-CoV", "F", "MP"});
    return {name + "-" + std::to_string(value), false, {name == "SARS-CoV" ? "SARS CoV" : name, fr_words(value)}, {}};
}

const PieceMix FRENCH_MIX{
    .words = FRENCH_WORDS,
    .numbers = {fr_whole_number, fr_whole_number, fr_decimal, fr_money, fr_time, fr_percentage, fr_measure,
                fr_telephone, fr_range, fr_count_after_call_word, fr_rate, fr_hyphened_name},
    .longest = 10,
    .full_stop = "."};

const WrittenSentenceProperty& french_sentences() {
    // A telephone number's groups are said with a comma between them, and number words have hyphens.
    static const WrittenSentenceProperty property({"fr", true, drawing(FRENCH_MIX), {{"heures", "heure", "h"}}, ".:/%"});
    return property;
}

INSTANTIATE_TEST_SUITE_P(French, WrittenSentences, ::testing::Values(WrittenSentenceSeeds{&french_sentences(), 28'131'000, 800}));

WrittenPiece fr_number_written_back(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    return {std::to_string(value), false, {fr_words(value)}, {}};
}

// Whole numbers and measures said in a sentence come back in the same digits.
TEST(FrenchWrittenSentences, TheSpokenFormWritesTheSameNumbersBack) {
    const PieceMix mix{.words = FRENCH_WORDS, .numbers = {fr_number_written_back, fr_measure}, .longest = 8, .full_stop = ""};
    const WrittenSentenceProperty property({"fr", true, drawing(mix), {}});
    property.expect_numbers_written_back(28'120'000, 300,
                                         [](const std::string& spoken) { return call(veve_normalize_sentence_lang(spoken.c_str(), "fr")); });
}

// Every value ending in one (but eleven, seventy-one and ninety-one, which end in "onze") says
// "une" before a feminine noun and "un" before a masculine one; hundreds and thousands of them too.
TEST(FrenchWrittenSentences, NumbersAgreeWithTheNounAfterThem) {
    const std::pair<const char*, bool> nouns[] = {{"voitures", true}, {"filles", true},    {"tonnes", true},
                                                  {"pages", true},    {"personnes", true}, {"jours", false},
                                                  // "livres" alone is books: the words around it decide.
                                                  {"livres", false},  {"km", false},       {"euros", false},
                                                  {"lettres", true},
                                                  // Nouns in "-tion" are feminine by their ending,
                                                  // listed or not, but for a few.
                                                  {"notifications", true}, {"webinarisations", true},
                                                  {"bastions", false},
                                                  // The feminine of nouns of both genders, listed
                                                  // under their masculine, by their endings or
                                                  // their own list; the masculine nouns so ending.
                                                  {"cousines", true}, {"voisines", true}, {"amies", true},
                                                  {"\u00E9tudiantes", true}, {"clientes", true}, {"employ\u00E9es", true},
                                                  {"joueuses", true}, {"actrices", true}, {"musiciennes", true},
                                                  {"infirmi\u00E8res", true}, {"princesses", true}, {"candidates", true},
                                                  {"lyc\u00E9es", false}, {"mus\u00E9es", false}, {"caprices", false}};
    std::vector<int64_t> values;
    for (int64_t n = 21; n <= 81; n += 10) values.push_back(n);
    for (int64_t n = 100; n <= 900; n += 100) {
        values.push_back(n + 1);
        values.push_back(n + 41);
    }
    for (const int64_t n : {1001, 21'001, 200'001, 900'061}) values.push_back(n);
    for (const auto& [noun, feminine] : nouns) {
        for (const int64_t value : values) {
            const std::string text = "Il y a " + std::to_string(value) + " " + noun + " ici.";
            std::string wanted = fr_words(value);
            if (feminine && wanted.ends_with("un")) wanted += "e";
            for (const std::string& spoken :
                 {call(veve_tn_normalize_sentence_lang(text.c_str(), "fr")), call(veve_tn_fst(text.c_str(), "fr"))}) {
                EXPECT_NE(spoken.find("Il y a " + wanted + " "), std::string::npos) << text << "\n  said: " << spoken
                                                                                    << "\n  wanted: " << wanted;
            }
        }
    }
    for (const auto& [text, spoken] : {std::pair{"J'ai 1 voiture.", "J'ai une voiture."},
                                       std::pair{"Rendez-vous \u00E0 21 h.", "Rendez-vous \u00E0 vingt et une heures."},
                                       std::pair{"Il y a 12, 15 ou 20 invit\u00E9s.", "Il y a douze, quinze ou vingt invit\u00E9s."},
                                       std::pair{"\u00E0 10 h 30, 80 personnes", "\u00E0 dix heures trente, quatre-vingts personnes"}}) {
        EXPECT_EQ(call(veve_tn_normalize_sentence_lang(text, "fr")), spoken) << text;
        EXPECT_EQ(call(veve_tn_fst(text, "fr")), spoken) << text;
    }
}

}  // namespace
}  // namespace veve::testing
