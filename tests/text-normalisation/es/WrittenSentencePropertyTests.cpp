// Spanish sentences drawn at random (fixed seeds): words around whole numbers (grouped with full
// stops or not), decimals, amounts, times with and without their clock word, percentages, measures,
// telephone numbers, ranges, rates ("3 €/kg") and names joined to a number by a hyphen
// ("covid-19"). Both paths say the same words, every number is read with its own words, no word is
// dropped or doubled, and the spoken-to-written direction writes the numbers back. A number agrees
// with the noun after it, for every value.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenSentenceProperty.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include "tn/es/mod.h"
#include "tn/es/time.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

namespace es = tn::es;

// Words no class reads and no number agrees with: none is a noun, a unit or a clock word.
const std::vector<std::string> SPANISH_WORDS{"hoy", "ayer", "muy", "bien", "y", "pero", "aqui", "tambien", "casi",
                                             "ahora", "vimos", "llegaron", "fueron", "eran", "son", "hay", "con"};

std::string es_words(int64_t value) { return es::number_to_words(value); }
std::string es_digits(std::string_view digits) { return es::spell_digits(digits); }

WrittenPiece es_whole_number(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'999'999);
    const std::string written =
        value >= 1000 && between(random, 0, 1) == 0 ? grouped_digits(static_cast<uint64_t>(value), ".") : std::to_string(value);
    return {written, false, {es_words(value)}, {}};
}

WrittenPiece es_decimal(std::mt19937_64& random) {
    const int64_t whole = draw_number(random, 9999);
    const std::string fraction = random_digits(random, 3);
    return {std::to_string(whole) + "," + fraction, false, {es_words(whole), es_digits(fraction)}, {}};
}

// Euros are masculine: a count ending in one says "un".
WrittenPiece es_money(std::mt19937_64& random) {
    const int64_t euros = draw_number(random, 99'999) + 2;
    const int cents = between(random, 2, 99);
    return {std::to_string(euros) + "," + two_digits(cents) + " \u20AC", false,
            {es::shorten_final_uno(es_words(euros)), es::shorten_final_uno(es_words(cents))}, {}};
}

// A time with a colon, or with its clock word after a colon or a full stop ("14.30 h"): the
// clock word is said once. One and twenty-one o'clock agree with "hora(s)" and are left out.
WrittenPiece es_time(std::mt19937_64& random) {
    auto hour = static_cast<uint32_t>(between(random, 2, 23));
    if (hour == 21) hour = 22;
    const auto minute = static_cast<uint32_t>(between(random, 0, 3) == 0 ? 0 : between(random, 10, 59));
    const std::string mm = two_digits(static_cast<int>(minute));
    if (between(random, 0, 2) == 0) return {std::to_string(hour) + ":" + mm, false, {es::time::format_time(hour, minute)}, {}};
    const std::string mark = between(random, 0, 1) == 0 ? ":" : ".";
    return {std::to_string(hour) + mark + mm + " h", false, {es::time::clock_with_word(hour, minute)}, {"horas"}};
}

// A percentage is a measure: its count before "por ciento" ends in "un".
WrittenPiece es_percentage(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999) + 2;
    return {std::to_string(value) + "%", false, {es::shorten_final_uno(es_words(value))}, {}};
}

// Masculine units: a count ending in one says "un".
WrittenPiece es_measure(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    return {std::to_string(value) + pick(random, std::vector<std::string>{" km", " kg", " m", "km"}), false,
            {es::shorten_final_uno(es_words(value))}, {}};
}

WrittenPiece es_telephone(std::mt19937_64& random) {
    const std::string a = std::to_string(between(random, 600, 699)), b = std::to_string(between(random, 100, 999)),
                      c = std::to_string(between(random, 100, 999));
    return {"+34 " + a + " " + b + " " + c, false, {"mas " + es_digits("34"), es_digits(a), es_digits(b), es_digits(c)}, {}};
}

WrittenPiece es_range(std::mt19937_64& random) {
    const int low = between(random, 2, 20), high = low + between(random, 1, 20);
    return {std::to_string(low) + "-" + std::to_string(high) + " d\u00EDas", false,
            {es::shorten_final_uno(es_words(low)) + " a " + es::shorten_final_uno(es_words(high))}, {}};
}

// A number after a calling word that a noun after it says is a count ("llame 150 clientes"),
// not a number to call.
WrittenPiece es_count_after_call_word(std::mt19937_64& random) {
    // Not ending in one, which the masculine noun after it would cut to "un".
    int64_t value = between(random, 100, 999);
    if (value % 10 == 1) ++value;
    const std::string word = pick(random, std::vector<std::string>{"llame", "llama", "llamar"});
    const std::string noun = pick(random, std::vector<std::string>{"clientes", "amigos", "vecinos"});
    return {word + " " + std::to_string(value) + " " + noun, false, {es_words(value)}, {}};
}

// A quantity or an amount per unit ("3 €/kg", "200 mg/día"), said with "por"; and a name joined
// to a number by a hyphen ("COVID-19").
WrittenPiece es_rate(std::mt19937_64& random) {
    const int64_t value = between(random, 2, 999);
    const std::string n = std::to_string(value);
    if (between(random, 0, 1) == 0) return {n + " \u20AC/kg", false, {es::shorten_final_uno(es_words(value)), "euros por kilogramo"}, {}};
    return {n + " mg/d\u00EDa", false, {es::shorten_final_uno(es_words(value)), "miligramos por d\u00EDa"}, {}};
}

WrittenPiece es_hyphened_name(std::mt19937_64& random) {
    const int64_t value = between(random, 1, 999);
    const std::string name = pick(random, std::vector<std::string>{"COVID", "covid", "SARS-CoV", "F", "MP"});
    return {name + "-" + std::to_string(value), false, {name == "SARS-CoV" ? "SARS CoV" : name, es_words(value)}, {}};
}

const PieceMix SPANISH_MIX{
    .words = SPANISH_WORDS,
    .numbers = {es_whole_number, es_whole_number, es_decimal, es_money, es_time, es_percentage, es_measure,
                es_telephone, es_range, es_count_after_call_word, es_rate, es_hyphened_name},
    .longest = 10,
    .full_stop = "."};

const WrittenSentenceProperty& spanish_sentences() {
    // A telephone number's groups are said with a comma between them.
    static const WrittenSentenceProperty property({"es", true, drawing(SPANISH_MIX), {{"horas", "hora", "h"}}, ".:/%-"});
    return property;
}

INSTANTIATE_TEST_SUITE_P(Spanish, WrittenSentences, ::testing::Values(WrittenSentenceSeeds{&spanish_sentences(), 28'105'000, 800}));

WrittenPiece es_number_written_back(std::mt19937_64& random) {
    const int64_t value = draw_number(random, 999'989) + 10;
    return {std::to_string(value), false, {es_words(value)}, {}};
}

// Whole numbers and measures said in a sentence come back in the same digits.
TEST(SpanishWrittenSentences, TheSpokenFormWritesTheSameNumbersBack) {
    const PieceMix mix{.words = SPANISH_WORDS, .numbers = {es_number_written_back, es_measure}, .longest = 8, .full_stop = ""};
    const WrittenSentenceProperty property({"es", true, drawing(mix), {}});
    property.expect_numbers_written_back(28'160'000, 300,
                                         [](const std::string& spoken) { return call(veve_normalize_sentence_lang(spoken.c_str(), "es")); });
}

// The values whose words change with the noun's gender: every one ending in one, the hundreds,
// and thousands and hundreds of thousands of both.
std::vector<int64_t> agreeing_values() {
    std::vector<int64_t> values;
    for (int64_t n = 1; n <= 91; n += 10) values.push_back(n);
    for (int64_t n = 100; n <= 900; n += 100) {
        values.push_back(n);
        values.push_back(n + 1);
        values.push_back(n + 21);
    }
    for (const int64_t n : {1000, 1001, 21'000, 31'000, 100'000, 200'000, 201'000, 500'000, 900'000, 321'001, 1'200'000})
        values.push_back(n);
    return values;
}

// The number words before a noun of the gender, for the oracle: before a masculine noun a last
// "uno" is "un"; before a feminine one every "uno" or "un" below the millions is "una" and every
// hundred "-ientas".
std::string agreeing_words(int64_t value, bool feminine) {
    std::vector<std::string> words = words_of(es_words(value));
    if (!feminine) return es::shorten_final_uno(es_words(value));
    size_t from = 0;
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "millon" || words[i] == "millones") from = i + 1;
    for (size_t i = from; i < words.size(); ++i) {
        std::string& word = words[i];
        if (word == "uno" || word == "un") word = "una";
        else if (word == "veintiuno" || word == "veintiun") word = "veintiuna";
        else if (word.size() > 6 && word.ends_with("ientos")) word.replace(word.size() - 2, 2, "as");
    }
    std::string out;
    for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
    return out;
}

TEST(SpanishWrittenSentences, NumbersAgreeWithTheNounAfterThem) {
    // With nouns that end as verbs do ("primos", "gramos") and nouns in "-ión" ("reuniones").
    const std::pair<const char*, bool> nouns[] = {{"libros", false}, {"a\u00F1os", false}, {"euros", false},
                                                  {"km", false},     {"personas", true},   {"casas", true},
                                                  {"toneladas", true}, {"horas", true},    {"libras", true},
                                                  {"primos", false}, {"gramos", false},    {"pr\u00E9stamos", false},
                                                  {"reuniones", true}, {"regiones", true}, {"opiniones", true},
                                                  {"camiones", false}, {"aviones", false}};
    for (const auto& [noun, feminine] : nouns) {
        for (const int64_t value : agreeing_values()) {
            if (value == 1) continue;  // "1 libros" is no sentence
            const std::string text = "Hay " + std::to_string(value) + " " + noun + " hoy.";
            const std::vector<std::string> wanted = words_of(agreeing_words(value, feminine));
            for (const std::string& spoken :
                 {call(veve_tn_normalize_sentence_lang(text.c_str(), "es")), call(veve_tn_fst(text.c_str(), "es"))}) {
                const std::vector<std::string> said = words_of(spoken);
                EXPECT_TRUE(said.size() > wanted.size() && std::equal(wanted.begin(), wanted.end(), said.begin() + 1))
                    << text << "\n  said: " << spoken << "\n  wanted: " << agreeing_words(value, feminine);
            }
        }
    }
    // A code read digit by digit counts nothing: its last "uno" agrees with no word after it.
    std::mt19937_64 random(142'200'000);
    for (int round = 0; round < 60; ++round) {
        const std::string code = std::to_string(between(random, 100, 9999)) + "1";
        for (const char* word : {"funciona", "vale", "caduca", "sirve"}) {
            const std::string text = std::string("El c\u00F3digo ") + code + " " + word + " hoy.";
            for (const std::string& spoken :
                 {call(veve_tn_normalize_sentence_lang(text.c_str(), "es")), call(veve_tn_fst(text.c_str(), "es"))})
                EXPECT_NE(spoken.find(std::string(" uno ") + word), std::string::npos) << text << "\n  said: " << spoken;
        }
    }
    for (const auto& [text, spoken] : {std::pair{"Hay 1 persona.", "Hay una persona."}, std::pair{"Es el 3.er piso.", "Es el tercer piso."},
                                       std::pair{"El 1.\u00BA de enero.", "El primero de enero."},
                                       std::pair{"La 2.\u00AA planta.", "La segunda planta."},
                                       std::pair{"El 21.\u00BA corredor.", "El vigesimo primer corredor."}}) {
        EXPECT_EQ(call(veve_tn_normalize_sentence_lang(text, "es")), spoken) << text;
        EXPECT_EQ(call(veve_tn_fst(text, "es")), spoken) << text;
    }
}

}  // namespace
}  // namespace veve::testing
