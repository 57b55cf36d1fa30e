// German, Spanish and French spoken to written: a price said in two groups after a word that pays
// or prices is one amount, the words of a time stay words of the time, and the two ends of a range
// are two numbers. Each property is drawn over templates, values and the words around them (the
// start, the middle, the end, after a disfluency, inside a long sentence), with a seed per draw
// printed with the sentence on failure; what must hold is stated, never the answer.

#include <gtest/gtest.h>

#include "../SentenceClasses.h"
#include "../SentenceProperties.h"
#include "../TranscriptNumbers.h"

#include <cstdio>
#include <string>
#include <vector>

namespace veve {
namespace {

using testing::Draw;
using testing::joined;

struct PricedLanguage {
    const char* code;
    std::string (*say)(int64_t);
    // Every word that pays or prices, and the words that may stand between it and the price.
    std::vector<std::string> paying;
    std::vector<std::string> fillers;
    std::string joiner;  // Spanish "con" between the two groups, or empty
    std::vector<std::string> currencies;
    std::string sign;  // how the money class writes the currency of the first of them
    bool sign_after;
    // Words around the sentence's pieces: no number, currency, time or paying words.
    std::vector<std::string> plain;
    std::string disfluency;
    // The language's time words before a clock time.
    std::vector<std::string> time_words;
    std::string range_start, range_and;
};

std::ostream& operator<<(std::ostream& out, const PricedLanguage& language) { return out << language.code; }

const PricedLanguage GERMAN_PRICES{
    "de",
    testing::german_words,
    {"kostet", "kosten", "kostete", "kosteten", "gekostet", "macht", "machte", "machen", "zahle", "zahlst", "zahlt",
     "zahlen", "zahlte", "zahlten", "gezahlt", "bezahle", "bezahlst", "bezahlt", "bezahlen", "bezahlte", "bezahlten",
     "verlangt", "verlangte", "verlangen", "kassiert", "kassierte", "beträgt", "betrug", "betragen", "preis ist",
     "preis von", "preis beträgt", "kostenpunkt"},
    {"nur", "noch", "etwa", "ungefähr", "genau", "insgesamt", "jetzt", "bloß", "knapp", "rund", "zusammen"},
    "",
    {"euro"},
    "€",
    false,
    {"wir", "haben", "gestern", "das", "hier", "im", "laden", "und", "dann", "sind", "wieder", "gegangen", "es", "war",
     "schön", "ja", "also", "mein", "freund", "sagte"},
    "äh",
    {"ab", "um", "bis", "gegen", "seit"},
    "zwischen",
    "und",
};

const PricedLanguage SPANISH_PRICES{
    "es",
    testing::spanish_words,
    {"cuesta", "cuestan", "costó", "costaron", "costaba", "costaban", "costará", "vale", "valen", "valió", "valía",
     "pagué", "pagó", "pagaste", "pagamos", "pagaron", "pago", "pagas", "paga", "pagan", "pagar", "pagaba", "pagaré",
     "cobra", "cobran", "cobró", "cobraron", "cobramos", "cobraba", "cobré", "sale a", "salen a", "precio es",
     "precio de", "importe es", "total es"},
    {"solo", "solamente", "casi", "apenas", "exactamente", "hoy", "ahora"},
    "con",
    {"euros"},
    "€",
    false,
    {"ayer", "en", "la", "tienda", "el", "libro", "nos", "dijo", "que", "bueno", "pues", "mi", "amigo", "también",
     "luego", "fuimos", "casa", "muy", "bien", "eso"},
    "eh",
    {},
    "entre",
    "y",
};

const PricedLanguage FRENCH_PRICES{
    "fr",
    testing::french_words,
    {"coûte", "coûtent", "coûtait", "coûtaient", "coûté", "coûtera", "payé", "paie", "paye", "paies", "payes", "payons",
     "payez", "paient", "payent", "payer", "payais", "payait", "vaut", "valent", "valait", "ça fait", "cela fait",
     "prix est", "prix de", "total est"},
    {"seulement", "environ", "exactement", "juste", "presque", "maintenant"},
    "",
    {"euros"},
    "€",
    true,
    {"hier", "dans", "le", "magasin", "nous", "avons", "vu", "cahier", "mon", "ami", "a", "dit", "alors", "bon", "puis",
     "chez", "moi", "très", "bien", "voilà"},
    "euh",
    {"à", "dès", "vers", "avant", "après", "jusqu'à"},
    "entre",
    "et",
};

std::string pricesRead(const std::string& spoken, const char* code) { return testing::read_sentence(spoken, code); }

// Plain words before and after a piece: none (the start or the end), a few, after a disfluency,
// or so many that the sentence holds 25 to 40 words.
struct PricesAround {
    std::string before, after;
};

PricesAround pricesAround(Draw& draw, const PricedLanguage& language) {
    const auto words = [&](int64_t count) {
        std::vector<std::string> out;
        for (int64_t i = 0; i < count; ++i) out.push_back(draw.pick(language.plain));
        return joined(out);
    };
    switch (draw.between(0, 4)) {
    case 0: return {"", words(draw.between(1, 4))};
    case 1: return {words(draw.between(1, 4)), ""};
    case 2: return {words(draw.between(1, 4)), words(draw.between(1, 4))};
    case 3: return {joined({words(draw.between(0, 3)), language.disfluency}), words(draw.between(0, 3))};
    default: return {words(draw.between(10, 18)), words(draw.between(10, 18))};
    }
}

std::string pricesTwoDigits(int64_t value) { return (value < 10 ? "0" : "") + std::to_string(value); }

class EuropeanPrices : public ::testing::TestWithParam<PricedLanguage> {};

// Paying words, perhaps a filler, the whole part and the cents (10 to 99), perhaps a currency
// word: one amount with a decimal comma, every other word once and in order, no other digit.
TEST_P(EuropeanPrices, APriceAfterAPayingWordIsOneAmount) {
    const PricedLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        const std::string& paying = language.paying[static_cast<size_t>(seed) % language.paying.size()];
        const std::string filler = draw.chance(0.3) ? draw.pick(language.fillers) : "";
        const int64_t whole = draw.chance(0.5) ? draw.between(1, 99) : draw.between(1, 999);
        const int64_t cents = draw.between(10, 99);
        // Words that are one number: a whole number of hundreds before the cents ("dreihundert
        // fünfzig"), and French "soixante dix", "quatre-vingt dix"; French also counts in
        // twenties ("trois vingt-sept" is 67).
        const bool french = std::string(language.code) == "fr";
        const auto one_number = [&](int64_t w, int64_t c) {
            const std::string said_whole = language.say(w);
            return w % 100 == 0 || (french && (w % 100 == 60 || w % 100 == 80) && c < 20) ||
                   (french && language.say(c).starts_with("vingt") &&
                    (said_whole.ends_with("deux") || said_whole.ends_with("trois") || said_whole.ends_with("quatre")));
        };
        if (one_number(whole, cents)) continue;
        const bool currency = draw.chance(0.25);
        const bool joined_by = !language.joiner.empty() && draw.chance(0.5);
        const std::string price = joined({language.say(whole), joined_by ? language.joiner : "", language.say(cents),
                                          currency ? draw.pick(language.currencies) : ""});
        const PricesAround around = pricesAround(draw, language);
        // Sometimes a second price after the words that follow the first: two amounts.
        const int64_t second_whole = draw.between(10, 99), second_cents = draw.between(10, 99);
        const bool second = !around.after.empty() && draw.chance(0.3) && !one_number(second_whole, second_cents);
        const std::string second_paying = second ? draw.pick(language.paying) : "";
        const std::string second_price =
            second ? joined({second_paying, language.say(second_whole), language.say(second_cents)}) : "";
        const std::string sentence = joined({around.before, paying, filler, price, around.after, second_price});
        const std::string written = pricesRead(sentence, language.code);
        std::string amount = std::to_string(whole) + "," + pricesTwoDigits(cents);
        if (currency) amount = language.sign_after ? amount + " " + language.sign : language.sign + amount;
        EXPECT_NE(written.find(amount), std::string::npos) << testing::failed_draw(draw, sentence, written);
        std::string digits = std::to_string(whole) + pricesTwoDigits(cents);
        if (second) {
            const std::string second_amount = std::to_string(second_whole) + "," + std::to_string(second_cents);
            EXPECT_NE(written.find(second_amount), std::string::npos) << testing::failed_draw(draw, sentence, written);
            digits += std::to_string(second_whole) + std::to_string(second_cents);
        }
        EXPECT_EQ(testing::written_digits(written), digits) << testing::failed_draw(draw, sentence, written);
        const std::vector<std::string> others =
            testing::words_of(joined({around.before, paying, filler, around.after, second_paying}));
        EXPECT_TRUE(testing::holds_in_order(written, others)) << testing::failed_draw(draw, sentence, written);
    }
}

// A whole number of hundreds and a number below a hundred after a paying word are one number
// ("kostet dreihundert fünfzig" is 350), never an amount of both.
TEST_P(EuropeanPrices, HundredsAndTheWordsAfterThemAreOneNumber) {
    const PricedLanguage& language = GetParam();
    for (uint64_t seed = 1; seed <= 500; ++seed) {
        Draw draw(seed);
        const int64_t hundreds = draw.between(2, 9) * 100;
        const int64_t rest = draw.between(10, 99);
        const std::string sentence = joined({draw.pick(language.paying), language.say(hundreds), language.say(rest)});
        const std::string written = pricesRead(sentence, language.code);
        EXPECT_EQ(testing::written_digits(written), std::to_string(hundreds + rest))
            << testing::failed_draw(draw, sentence, written);
        EXPECT_EQ(written.find(','), std::string::npos) << testing::failed_draw(draw, sentence, written);
    }
}

// "zwischen A und B", "entre A y B", "entre A et B": the two ends are two numbers in every shape
// that would read as one ("sieben und zwanzig" 27, "setecientos ochenta y mil ocho" 780008,
// "neunhundert und eintausendeinhundert" 901100), and the other words stay in order.
TEST_P(EuropeanPrices, TheTwoEndsOfARangeAreTwoNumbers) {
    const PricedLanguage& language = GetParam();
    const std::string code = language.code;
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        Draw draw(seed);
        int64_t first = 0, second = 0;
        switch (draw.between(0, 3)) {
        case 0:  // a digit, then a tens word
            first = draw.between(1, 9);
            second = draw.between(2, 9) * 10;
            break;
        case 1:  // hundreds or tens, then thousands
            first = draw.chance(0.5) ? draw.between(1, 9) * 100 : draw.between(1, 99) * 10;
            second = draw.between(1, 9) * 1000 + draw.between(0, 999);
            break;
        case 2:  // any two
            first = draw.between(10, 999);
            second = draw.between(10, 99'999);
            break;
        default:  // tens, then a digit (one number in Spanish and German, "treinta y dos")
            first = draw.between(2, 9) * 10;
            second = draw.between(10, 99);
            break;
        }
        // French "et" joins a tens word to "un" and "onze" only; "vingt et un" is one number. Spanish
        // "y" joins a tens word from treinta on to a units word, also one that counts thousands
        // ("sesenta y ocho mil" is 68000), but never to "mil".
        const std::string said_second = language.say(second);
        if (code == "fr" && first % 10 == 0 && first % 100 >= 20 && first % 100 <= 60 &&
            (said_second == "un" || said_second.starts_with("un ") || said_second.starts_with("onze")))
            continue;
        if (code == "es" && first % 10 == 0 && first % 100 >= 30 && second / 1000 >= 2 && second / 1000 <= 9) continue;
        const PricesAround around = pricesAround(draw, language);
        const std::string sentence = joined(
            {around.before, language.range_start, language.say(first), language.range_and, said_second, around.after});
        const std::string written = pricesRead(sentence, language.code);
        const std::vector<std::string> numbers{std::to_string(first), std::to_string(second)};
        EXPECT_EQ(testing::written_numbers(written, {}), numbers) << testing::failed_draw(draw, sentence, written);
        const std::vector<std::string> others =
            testing::words_of(joined({around.before, language.range_start, language.range_and, around.after}));
        EXPECT_TRUE(testing::holds_in_order(written, others)) << testing::failed_draw(draw, sentence, written);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, EuropeanPrices, ::testing::Values(GERMAN_PRICES, SPANISH_PRICES, FRENCH_PRICES),
                         [](const ::testing::TestParamInfo<PricedLanguage>& info) {
                             return std::string(info.param.code);
                         });

// German: "punkt" before an hour is a word of the time, never a full stop ("ab punkt zehn uhr" is
// "ab punkt 10 Uhr"), with or without "uhr" and minutes.
TEST(GermanTimeWords, PunktBeforeAnHourIsAWordOfTheTime) {
    const PricedLanguage& language = GERMAN_PRICES;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const int64_t hour = draw.between(0, 23);
        const int64_t minute = draw.chance(0.5) ? draw.between(1, 59) : 0;
        const bool uhr = minute > 0 || draw.chance(0.7);
        const std::string said_hour = hour == 0 ? "null" : hour == 1 ? "eins" : language.say(hour);
        const PricesAround around = pricesAround(draw, language);
        const std::string time = joined({draw.pick(language.time_words), "punkt", said_hour, uhr ? "uhr" : "",
                                         minute > 0 ? language.say(minute) : ""});
        const std::string sentence = joined({around.before, time, around.after});
        const std::string written = pricesRead(sentence, language.code);
        EXPECT_TRUE(testing::holds_in_order(written, {"punkt"})) << testing::failed_draw(draw, sentence, written);
        EXPECT_EQ(written.find(" ."), std::string::npos) << testing::failed_draw(draw, sentence, written);
        if (uhr) {
            char clock[16];
            if (minute > 0)
                std::snprintf(clock, sizeof clock, "%02d:%02d Uhr", static_cast<int>(hour), static_cast<int>(minute));
            else
                std::snprintf(clock, sizeof clock, "%d Uhr", static_cast<int>(hour));
            EXPECT_NE(written.find(clock), std::string::npos) << testing::failed_draw(draw, sentence, written);
        }
    }
}

// Spanish: "en punto" after a time is a word of the time ("a las dos en punto"), never "en .".
TEST(SpanishTimeWords, EnPuntoIsAWordOfTheTime) {
    const PricedLanguage& language = SPANISH_PRICES;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const int64_t hour = draw.between(1, 12);
        const std::string said_hour = hour == 1 ? "la una" : "las " + language.say(hour);
        std::string minutes;
        switch (draw.between(0, 3)) {
        case 0: minutes = "y media"; break;
        case 1: minutes = "y cuarto"; break;
        case 2: minutes = "y " + language.say(draw.between(1, 29)); break;
        default: break;
        }
        const PricesAround around = pricesAround(draw, language);
        const std::string sentence =
            joined({around.before, draw.chance(0.5) ? "son" : "a", said_hour, minutes, "en punto", around.after});
        const std::string written = pricesRead(sentence, language.code);
        EXPECT_TRUE(testing::holds_phrase(written, "en punto")) << testing::failed_draw(draw, sentence, written);
        EXPECT_EQ(written.find(" ."), std::string::npos) << testing::failed_draw(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, around.after}))))
            << testing::failed_draw(draw, sentence, written);
    }
}

// French: a clock time after a time word writes its minutes with two digits ("dès vingt et une
// heures cinq" is "dès 21 h 05").
TEST(FrenchTimeWords, AClockTimeWritesTwoDigitsOfMinutes) {
    const PricedLanguage& language = FRENCH_PRICES;
    for (uint64_t seed = 1; seed <= 2000; ++seed) {
        Draw draw(seed);
        const int64_t hour = draw.between(2, 23);
        const int64_t minute = draw.between(1, 59);
        std::string said_hour = language.say(hour);
        if (hour == 21) said_hour = "vingt et une";
        const PricesAround around = pricesAround(draw, language);
        const std::string sentence = joined(
            {around.before, draw.pick(language.time_words), said_hour, "heures", language.say(minute), around.after});
        const std::string written = pricesRead(sentence, language.code);
        const std::string clock = std::to_string(hour) + " h " + pricesTwoDigits(minute);
        EXPECT_NE(written.find(clock), std::string::npos) << testing::failed_draw(draw, sentence, written);
        EXPECT_TRUE(testing::holds_in_order(written, testing::words_of(joined({around.before, around.after}))))
            << testing::failed_draw(draw, sentence, written);
    }
}

}  // namespace
}  // namespace veve
