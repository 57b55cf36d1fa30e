// The German, Spanish and French written classes in the sentence search, over mixed sentences
// drawn at random with a fixed seed: every plain word of the text comes back in its place,
// every number, date, amount and measure is read (no digit is left), and the sentence keeps
// its final full stop. A class that answers for a span with words not of its own loses them.

#include "sentence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace veve {
namespace {

struct WrittenMix {
    const char* name;
    const char* lang;
    // Words that no written class reads; "in" stands among them, as it is no unit here.
    std::vector<std::string> words;
    // What the classes read: numbers, dates, amounts, measures, times, ordinals, telephone numbers.
    std::vector<std::string> readings;
};

// The words of a spoken text without the marks at their edges.
std::vector<std::string> bare_words_of(const std::string& spoken) {
    std::vector<std::string> words;
    size_t start = 0;
    while (start < spoken.size()) {
        size_t end = spoken.find(' ', start);
        if (end == std::string::npos) end = spoken.size();
        std::string word = spoken.substr(start, end - start);
        const auto mark = [](char c) { return std::string_view(".,;:!?()").find(c) != std::string_view::npos; };
        while (!word.empty() && mark(word.back())) word.pop_back();
        while (!word.empty() && mark(word.front())) word.erase(word.begin());
        if (!word.empty()) words.push_back(word);
        start = end + 1;
    }
    return words;
}

// Whether `kept` stand in `spoken` in their order, other words between them allowed.
bool stand_in_order(const std::vector<std::string>& kept, const std::vector<std::string>& spoken) {
    auto at = spoken.begin();
    for (const std::string& word : kept) {
        at = std::find(at, spoken.end(), word);
        if (at == spoken.end()) return false;
        ++at;
    }
    return true;
}

class WrittenWordsProperty : public ::testing::TestWithParam<WrittenMix> {};

TEST_P(WrittenWordsProperty, EveryWordIsReadOrKept) {
    const WrittenMix& mix = GetParam();
    std::mt19937 random(116);
    std::uniform_int_distribution<size_t> length(2, 12);
    std::uniform_int_distribution<size_t> word_at(0, mix.words.size() - 1);
    std::uniform_int_distribution<size_t> reading_at(0, mix.readings.size() - 1);
    std::bernoulli_distribution reading(0.35);
    std::bernoulli_distribution comma(0.15);
    std::bernoulli_distribution full_stop(0.5);
    for (int sentence = 0; sentence < 600; ++sentence) {
        std::string text;
        std::vector<std::string> kept;
        const size_t pieces = length(random);
        for (size_t i = 0; i < pieces; ++i) {
            if (!text.empty()) text += ' ';
            if (reading(random)) {
                text += mix.readings[reading_at(random)];
                if (i + 1 < pieces && comma(random)) text += ',';
            } else {
                kept.push_back(mix.words[word_at(random)]);
                text += kept.back();
            }
        }
        const bool stops = full_stop(random);
        if (stops) text += '.';
        const std::string spoken = tn_normalize_sentence_lang(text, mix.lang);
        EXPECT_TRUE(stand_in_order(kept, bare_words_of(spoken))) << text << "\n  " << spoken;
        EXPECT_EQ(spoken.find_first_of("0123456789"), std::string::npos) << text << "\n  " << spoken;
        if (stops) {
            EXPECT_TRUE(spoken.ends_with('.')) << text << "\n  " << spoken;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WrittenWordsProperty,
    ::testing::Values(
        WrittenMix{"German",
                   "de",
                   {"Wir", "sind", "in", "Raum", "der", "Kunde", "zahlte", "fuer", "Kabel", "und", "traf", "sich",
                    "um", "mit", "Berlin", "am", "nach", "bis", "heute", "Team", "kam", "Platz", "Gast", "war"},
                   {"3. März 2024", "5. Mai", "24.12.2024", "March 3, 2024", "January 5", "1998", "12", "21.", "101.",
                    "1.000.000", "3,14", "1,50 €", "$1,250.50", "€5", "£0,01", "3 km", "1 mi", "1 t", "50%", "10:30",
                    "14 Uhr 30", "+49 30 1234567", "-5", "1990s", "2,5milliarden", "1 000", "5 €"}},
        WrittenMix{"Spanish",
                   "es",
                   {"el", "equipo", "gasto", "en", "de", "cable", "y", "se", "reunio", "a", "las", "sala", "in", "con",
                    "para", "por", "hoy", "casa", "la", "ciudad", "cuesta", "euros", "pasajeros", "hora"},
                   {"5 de mayo de 2024", "5 de mayo", "March 3, 2024", "05/03/2024", "1.500", "41000", "21000000",
                    "1000000000", "3,14", "$1,250.50", "1,50 €", "£1", "3 km", "1 mi", "1.500 m", "50%", "10:30",
                    "1.o", "2.a", "555-1234", "+34 612 345 678", "1990s", "-5", "1 milla", "12", "12 €"}},
        WrittenMix{"French",
                   "fr",
                   {"le", "la", "equipe", "a", "depense", "pour", "de", "cable", "et", "puis", "dans", "salle", "en",
                    "avec", "in", "hier", "ville", "nous", "personnes", "places", "anniversaire", "tonne"},
                   {"14/07/1789", "1er mai 2024", "1er mai", "March 3, 2024", "1 200", "80 000", "200e", "80e", "1er",
                    "3,14", "5,50 €", "$1,250.50", "£1", "3 km", "1 t", "50%", "14h30", "10:30", "06 12 34 56 78",
                    "1980s", "-5", "2 000 000", "12", "5 €"}}),
    [](const ::testing::TestParamInfo<WrittenMix>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veve
