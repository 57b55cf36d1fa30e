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
    SpanCase{"veinte treinta cuarenta cincuenta", DECLINED},
    SpanCase{"doscientos veinte treinta cuarenta", "290"}, SpanCase{"dos millones trescientos mil cuatro", "2300004"},
    SpanCase{"mil mil", "1000000"}, SpanCase{"DIECISÉIS", "16"}, SpanCase{"casa", DECLINED},
    // A "y" at either end is the sentence's: "alumnos y cuarenta" keeps it.
    SpanCase{"y cuarenta", DECLINED}, SpanCase{"cuarenta y", DECLINED}));

TEST(SpanishReader, ReadsWordsAsValues) {
    EXPECT_EQ(words_to_number("cero"), int128{0});
    EXPECT_EQ(words_to_number("cinco treinta"), int128{35});
    EXPECT_EQ(words_to_number("doscientos mil"), int128{200000});
    EXPECT_EQ(words_to_number("dos mil billones"), int128{2'000'000'000'000'000});
    EXPECT_EQ(words_to_number(""), std::nullopt);
    EXPECT_EQ(word_to_digit("una"), 1);
    EXPECT_EQ(word_to_digit(" dos"), std::nullopt);
    EXPECT_EQ(word_to_digit("diez"), std::nullopt);
    EXPECT_TRUE(contains_heavy_structure("dos millones"));
    EXPECT_FALSE(contains_heavy_structure("veinte treinta"));
}

TEST(SpanishReader, LongRunsOfScaleWordsDecline) {
    const auto run = [](std::string_view word, int count) {
        std::string words;
        for (int i = 0; i < count; ++i) words += std::string(word) + " ";
        return words;
    };
    // Each "mil" multiplies the group being read: past the 128-bit range the words are no number.
    EXPECT_EQ(words_to_number(run("mil", 60)), std::nullopt);
    EXPECT_EQ(parse(run("mil", 60)), DECLINED);
    // Twelve "mil" still fit (10^36); closing them with "millones" does not.
    EXPECT_EQ(words_to_number(run("mil", 12)), parse_int128("1" + std::string(36, '0')));
    EXPECT_EQ(words_to_number(run("mil", 12) + "millones"), std::nullopt);
    EXPECT_EQ(parse(run("mil", 12) + run("millones", 40)), DECLINED);
    EXPECT_EQ(parse("novecientos " + run("mil", 11) + "cuatrillones"), DECLINED);
    EXPECT_EQ(words_to_number("cuatrillones cuatrillones"), int128{2} * words_to_number("cuatrillón").value());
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
