// The Spanish spoken-number reader and the cardinal class.

#include "../../en/SpanCase.h"

#include "int128.h"
#include "itn/es/cardinal.h"
#include "tn/es/mod.h"

#include <random>
#include <string>

namespace veve::itn::es::cardinal {
namespace {

using veve::testing::DECLINED;
using veve::testing::SpanCase;

class SpanishCardinalTable : public veve::testing::SpanTable {};

TEST_P(SpanishCardinalTable, ReadsTheSpan) { EXPECT_EQ(parse(GetParam().span), GetParam().spoken); }

INSTANTIATE_TEST_SUITE_P(Spanish, SpanishCardinalTable, ::testing::Values(
    SpanCase{"dos mil veinticuatro", "2024"}, SpanCase{"un millón", "1000000"},
    SpanCase{"mil millones", "1000000000"}, SpanCase{"dos mil millones", "2000000000"},
    SpanCase{"cuatrillón", "1000000000000000000000000"}, SpanCase{"treinta y cinco", "35"},
    SpanCase{"y", DECLINED}, SpanCase{"veintiún", "21"}, SpanCase{"veintiun", DECLINED},
    SpanCase{"trescientas", "300"}, SpanCase{"cien", "100"}, SpanCase{"ciento", "100"},
    SpanCase{"cero", "cero"}, SpanCase{"cero cero", DECLINED}, SpanCase{"un", "1"}, SpanCase{"una", "una"},
    SpanCase{"Uno", "uno"}, SpanCase{"cinco", "cinco"}, SpanCase{", veinte", ", 20"}, SpanCase{", dos", ", dos"},
    SpanCase{", casa", DECLINED}, SpanCase{"entre veinte y treinta", "entre 20 y 30"},
    // The range splits at the first " y " with a well-formed number on both sides.
    SpanCase{"entre treinta y dos y cuarenta", "entre 32 y 40"}, SpanCase{"entre veinte", DECLINED},
    SpanCase{"entre casa y perro", DECLINED}, SpanCase{"menos cinco", "-5"}, SpanCase{"menos", DECLINED},
    SpanCase{"dos tres", DECLINED}, SpanCase{"veinte tres", "23"},
    SpanCase{"veinte treinta cuarenta cincuenta", DECLINED}, SpanCase{"dos millones trescientos mil cuatro", "2300004"},
    SpanCase{"DIECISÉIS", "16"}, SpanCase{"casa", DECLINED},
    // A word that cannot follow the one before it in a well-formed number: the words are no number.
    SpanCase{"doscientos veinte treinta cuarenta", DECLINED}, SpanCase{"mil mil", DECLINED},
    SpanCase{"un doce", DECLINED}, SpanCase{"dos y tres", DECLINED}, SpanCase{"cinco cero", DECLINED},
    // A "y" at either end is the sentence's: "alumnos y cuarenta" keeps it.
    SpanCase{"y cuarenta", DECLINED}, SpanCase{"cuarenta y", DECLINED}));

// In running text the article "un", "una" is a word, alone or after the comma of the comma form.
TEST(SpanishCardinalInSentence, TheArticleIsAWord) {
    for (const char* span : {"un", "Un", "una", ", un", ", una"}) EXPECT_EQ(parse_in_sentence(span), DECLINED) << span;
    EXPECT_EQ(parse_in_sentence("ciento un"), "101");
    EXPECT_EQ(parse_in_sentence(", veinte"), ", 20");
    EXPECT_EQ(parse_in_sentence("dos mil"), "2000");
    EXPECT_EQ(parse("un"), "1");
}

TEST(SpanishReader, ReadsWordsAsValues) {
    EXPECT_EQ(words_to_number("cero"), int128{0});
    EXPECT_EQ(words_to_number("veinte uno"), int128{21});
    EXPECT_EQ(words_to_number("ciento un"), int128{101});
    EXPECT_EQ(words_to_number("dos mil trescientos millones"), int128{2'300'000'000});
    EXPECT_EQ(words_to_number("doscientos mil"), int128{200000});
    EXPECT_EQ(words_to_number("dos mil billones"), int128{2'000'000'000'000'000});
    EXPECT_EQ(words_to_number(""), std::nullopt);
    EXPECT_EQ(word_to_digit("una"), 1);
    EXPECT_EQ(word_to_digit(" dos"), std::nullopt);
    EXPECT_EQ(word_to_digit("diez"), std::nullopt);
    EXPECT_TRUE(contains_heavy_structure("dos millones"));
    EXPECT_FALSE(contains_heavy_structure("veinte treinta"));
}

// Where each word may follow the one before it, and where it may not: the words are then no
// number, and the sentence search reads the shorter numbers on either side.
TEST(SpanishReader, ReadsOnlyWellFormedNumbers) {
    for (const char* words : {"doscientos cuarenta y cinco mil seiscientos doce", "novecientos noventa y nueve mil",
                              "un millón mil", "veintiún mil", "veintiuno mil", "ciento dos", "cien mil",
                              "mil millones trescientos millones", "un billón quinientos mil millones"})
        EXPECT_NE(words_to_number(words), std::nullopt) << words;
    for (const char* words : {"cinco treinta", "doce uno", "veinte treinta", "treinta cuarenta", "ciento doscientos",
                              "cinco ciento", "dos y tres", "veinte y dos", "y cinco", "treinta y", "treinta y doce",
                              "mil dos mil", "dos millones tres millones", "un millón dos billones",
                              "dos mil mil millones", "cero cinco", "cinco cero"})
        EXPECT_EQ(words_to_number(words), std::nullopt) << words;
}

TEST(SpanishReader, LongRunsOfScaleWordsDecline) {
    const auto run = [](std::string_view word, int count) {
        std::string words;
        for (int i = 0; i < count; ++i) words += std::string(word) + " ";
        return words;
    };
    // A "mil" after a "mil", or a scale word after one not larger than itself, is no number, so no
    // run of them reaches past the 128-bit range.
    EXPECT_EQ(words_to_number(run("mil", 60)), std::nullopt);
    EXPECT_EQ(parse(run("mil", 60)), DECLINED);
    EXPECT_EQ(words_to_number(run("mil", 12)), std::nullopt);
    EXPECT_EQ(words_to_number(run("mil", 12) + "millones"), std::nullopt);
    EXPECT_EQ(parse(run("mil", 12) + run("millones", 40)), DECLINED);
    EXPECT_EQ(parse("novecientos " + run("mil", 11) + "cuatrillones"), DECLINED);
    EXPECT_EQ(words_to_number("cuatrillones cuatrillones"), std::nullopt);
    // The largest well-formed number is read exactly.
    const std::string largest = "novecientos noventa y nueve mil novecientos noventa y nueve cuatrillones";
    EXPECT_EQ(words_to_number(largest), parse_int128("999999" + std::string(24, '0')));
}

TEST(SpanishReader, ReadsBackTheSpeller) {
    std::mt19937_64 random(81);
    std::uniform_int_distribution<int64_t> below_a_million(1, 999'999);
    for (int i = 0; i < 2000; ++i) {
        const int64_t value = below_a_million(random);
        // The written words carry no accents; the reader's keys do.
        std::string words = tn::es::number_to_words(value);
        for (const auto& [plain, accented] : {std::pair{"dieciseis", "dieciséis"}, std::pair{"veintidos", "veintidós"},
                                              std::pair{"veintitres", "veintitrés"}, std::pair{"veintiseis", "veintiséis"},
                                              std::pair{"veintiun ", "veintiún "}}) {
            for (size_t at = words.find(plain); at != std::string::npos; at = words.find(plain, at + 1))
                words.replace(at, std::string_view(plain).size(), accented);
        }
        EXPECT_EQ(words_to_number(words), int128{value}) << words;
    }
}

}  // namespace
}  // namespace veve::itn::es::cardinal
