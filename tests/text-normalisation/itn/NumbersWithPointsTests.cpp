// Versions and numbers with points in running speech, in German, Spanish, French and English:
// numbers joined by the word for a point ("neunzehn punkt eins punkt dreiundzwanzig") are written
// with every part in digits alike ("19.1.23"), never some parts in digits and others in words, and
// the words around them stay as they were; an e-mail or web address with the same word is still
// an address. Every draw has a seed of its own, printed with its sentence on failure.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"
#include "../SentenceProperties.h"
#include "../TranscriptNumbers.h"

#include <string>
#include <utility>
#include <vector>

namespace veve::numbers_with_points_tests {
namespace {

using testing::Draw;
using testing::joined;

struct PointLanguage {
    const char* code;
    std::string (*words)(int64_t);
    std::string zero;
    std::string point;
    std::vector<std::string> before;
    std::vector<std::string> after;
    // Addresses said with the point word, and as written.
    std::vector<std::pair<std::string, std::string>> addresses;
};

std::ostream& operator<<(std::ostream& out, const PointLanguage& language) { return out << language.code; }

const PointLanguage GERMAN{
    "de",
    testing::german_words,
    "null",
    "punkt",
    {"", "die Version", "Version", "wir brauchen version", "das Update auf", "heute kam", "also"},
    {"", "ist da", "bitte", "oder so", "kommt morgen"},
    {{"info at beispiel punkt de", "info@beispiel.de"}, {"www punkt firma zwei punkt de", "www.firma2.de"},
     {"max punkt mustermann at web punkt de", "max.mustermann@web.de"}},
};

const PointLanguage SPANISH{
    "es",
    testing::spanish_words,
    "cero",
    "punto",
    {"", "la versión", "Versión", "necesitamos la versión", "la actualización a", "hoy salió", "pues"},
    {"", "ya está", "por favor", "o algo así", "sale mañana"},
    {{"info arroba ejemplo punto com", "info@ejemplo.com"}, {"www punto ejemplo punto es", "www.ejemplo.es"}},
};

const PointLanguage FRENCH{
    "fr",
    testing::french_words,
    "z\u00e9ro",
    "point",
    {"", "la version", "Version", "il nous faut la version", "la mise à jour vers", "hier est sortie", "alors"},
    {"", "est là", "merci", "ou à peu près", "sort demain"},
    {{"jean point dupont arobase exemple point fr", "jean.dupont@exemple.fr"}},
};

const PointLanguage ENGLISH{
    "en",
    testing::english_words,
    "zero",
    "point",
    {"", "the version", "Version", "we need version", "the update to", "today came", "so"},
    {"", "is out", "please", "or so", "comes tomorrow"},
    {{"john at gmail dot com", "john@gmail.com"}},
};

class NumbersWithPoints : public ::testing::TestWithParam<PointLanguage> {};

// Two to four numbers of one to three digits, zero among them, joined by the point word: every
// part is written in digits, joined by ".", and the words around keep their place and their case.
TEST_P(NumbersWithPoints, AreWrittenWithEveryPartInDigits) {
    const PointLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        std::vector<std::string> said;
        std::string digits;
        for (int64_t part = draw.between(2, 4); part > 0; --part) {
            const int64_t value = draw.chance(0.2)   ? 0
                                  : draw.chance(0.5) ? draw.between(1, 9)
                                  : draw.chance(0.8) ? draw.between(10, 99)
                                                     : draw.between(100, 999);
            if (!said.empty()) said.push_back(language.point);
            said.push_back(value == 0 ? language.zero : language.words(value));
            digits += (digits.empty() ? "" : ".") + std::to_string(value);
        }
        const std::string& first = draw.pick(language.before);
        const std::string& last = draw.pick(language.after);
        const std::string sentence = joined({first, joined(said), last});
        const std::string written = testing::read_sentence(sentence, language.code);
        EXPECT_TRUE(testing::holds_phrase(written, joined({first, digits, last}))) << testing::failed_draw(draw, sentence, written);
    }
}

// An address said with the point word stays an address.
TEST_P(NumbersWithPoints, LeaveAddressesAsTheyAre) {
    for (const auto& [spoken, address] : GetParam().addresses)
        EXPECT_EQ(testing::read_sentence(spoken, GetParam().code), address) << spoken;
}

INSTANTIATE_TEST_SUITE_P(Languages, NumbersWithPoints, ::testing::Values(GERMAN, SPANISH, FRENCH, ENGLISH),
                         [](const auto& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace veve::numbers_with_points_tests
