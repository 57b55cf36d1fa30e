// Written shapes whose reading the words and marks around them decide, on both written-to-spoken
// paths and in every language that writes them: a comma that groups no thousands ("1,5",
// "3,17,22"), codes with leading zeros inside quotation marks and brackets, months written short
// beside their day, and years before a name of money. Each generator draws many members and
// neighbours from a fixed seed and checks an invariant against an equivalent writing.

#include "text-normalisation/WrittenSentenceProperty.h"

#include "tn/abbreviation_reading.h"
#include "tn/de/abbreviations.h"
#include "tn/en/abbreviations.h"
#include "tn/es/abbreviations.h"
#include "tn/fr/abbreviations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

bool shapesHoldsAsciiDigit(const std::string& text) {
    for (const char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

// What both paths say of the text, expected alike.
std::string shapesSaidAlike(const std::string& text, const std::string& lang) {
    const std::string search = said_on_path(false, text, lang), grammar = said_on_path(true, text, lang);
    EXPECT_EQ(search, grammar) << lang << ": " << text;
    return search;
}

// A group of digits of the length, the first digit never a zero unless `zero_first`.
std::string shapesDigits(std::mt19937_64& random, int length, bool zero_first) {
    std::string digits;
    for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + between(random, i == 0 && !zero_first ? 1 : 0, 9));
    return digits;
}

struct ShapesFrame {
    std::string lang, before, after;
};

const std::vector<ShapesFrame>& shapes_point_frames() {
    static const std::vector<ShapesFrame> FRAMES{
        {"en", "Add ", " litres."},     {"en", "It is ", " km away."}, {"en", "The rate was ", "% today."},
        {"en", "It cost $", " today."}, {"en", "Take ", " of them"},   {"en", "", " is the value."},
        {"en", "It was ", " then."},  {"en", "It weighs ", " kg."},  {"en", "We measured ", "."},
        {"hi", "", " \u0932\u0940\u091F\u0930 \u0921\u093E\u0932\u0947\u0902\u0964"},
        {"hi", "Add ", " litres."},     {"hi", "\u0926\u0942\u0930\u0940 ", " km \u0939\u0948\u0964"},
        {"zh", "\u52A0", "\u5347\u6C34\u3002"},  {"zh", "\u8DDD\u79BB\u662F", "\u516C\u91CC\u3002"},
        {"zh", "Add ", " litres."},     {"ja", "", "\u30EA\u30C3\u30C8\u30EB\u5165\u308C\u308B\u3002"},
        {"ja", "\u8DDD\u96E2\u306F", "km\u3067\u3059\u3002"}};
    return FRAMES;
}

// In a language whose decimal mark is the full stop, a comma with other than three digits after
// it is read as that full stop would be ("1,5" as "1.5"), in every frame, with its unit, sign or
// percentage; a comma before three digits groups thousands as before ("1,500" as "1500").
TEST(WrittenCommaNumbers, ACommaBeforeOtherThanThreeDigitsReadsAsTheDecimalPoint) {
    std::mt19937_64 random(142'500'001);
    for (int round = 0; round < 400; ++round) {
        const ShapesFrame& frame = pick(random, shapes_point_frames());
        const int whole_length = between(random, 1, 4);
        const std::string whole = between(random, 0, 5) == 0 ? "0" : shapesDigits(random, whole_length, false);
        static const std::vector<int> LENGTHS{1, 1, 2, 2, 4, 5};
        const std::string fraction = shapesDigits(random, pick(random, LENGTHS), true);
        const std::string comma = frame.before + whole + "," + fraction + frame.after;
        const std::string point = frame.before + whole + "." + fraction + frame.after;
        const std::string said = shapesSaidAlike(comma, frame.lang);
        EXPECT_EQ(said, shapesSaidAlike(point, frame.lang)) << frame.lang << ": " << comma << "\n  against: " << point;
        EXPECT_FALSE(shapesHoldsAsciiDigit(said)) << frame.lang << ": " << comma << "\n  said: " << said;
        // Neighbour: three digits after the comma group thousands.
        if (whole.size() <= 3 && whole != "0") {
            const std::string thousands = shapesDigits(random, 3, true);
            const std::string grouped = frame.before + whole + "," + thousands + frame.after;
            const std::string plain = frame.before + whole + thousands + frame.after;
            if (frame.before.ends_with("$") || frame.after.starts_with(" km") || frame.after.starts_with(" kg") ||
                frame.after.starts_with("%")) {
                EXPECT_EQ(shapesSaidAlike(grouped, frame.lang), shapesSaidAlike(plain, frame.lang)) << frame.lang << ": " << grouped;
            }
        }
    }
}

// Commas between numbers that make no thousands and no decimal ("3,17,22"), or one comma with a
// word of a list beside it ("1,5 and 7", "pages 3,17"), are a list: each number said on its own,
// as the text with a comma and a space between them is ("3, 17, 22"), in every language.
TEST(WrittenCommaNumbers, CommasBetweenNumbersOfAListSayEachNumber) {
    struct ListFrame {
        std::string lang, before, after;
        bool two = false;  // the frame makes even two numbers a list
    };
    static const std::vector<ListFrame> FRAMES{
        {"en", "Read pages ", " today.", true}, {"en", "Choose ", " and 9.", true}, {"en", "Pick ", " or 8 now.", true},
        {"en", "The codes ", " were sent.", false}, {"en", "See items ", ".", true},
        {"de", "Lies die Seiten ", " heute.", false}, {"es", "Lee las p\u00E1ginas ", " hoy.", false},
        {"fr", "Lisez les pages ", " demain.", false}, {"hi", "\u092A\u0943\u0937\u094D\u0920 ", " \u092A\u0922\u093C\u0947\u0902\u0964", true},
        {"zh", "\u7F16\u53F7", "\u3002", false}, {"ja", "", "\u30DA\u30FC\u30B8\u3002", false}};
    std::mt19937_64 random(142'500'002);
    for (int round = 0; round < 300; ++round) {
        const ListFrame& frame = pick(random, FRAMES);
        const int count = frame.two && between(random, 0, 1) ? 2 : between(random, 3, 5);
        std::vector<std::string> numbers;
        bool grouping = true;
        for (int i = 0; i < count; ++i) {
            static const std::vector<int> LENGTHS{1, 2, 2, 3};
            numbers.push_back(shapesDigits(random, pick(random, LENGTHS), false));
            grouping = grouping && (i == 0 || numbers.back().size() == 3);
        }
        // Nor the Indian grouping ("12,34,567"): two digits inside, three last.
        bool indian = count >= 3 && numbers.front().size() <= 2 && numbers.back().size() == 3;
        for (int i = 1; i + 1 < count; ++i) indian = indian && numbers[static_cast<size_t>(i)].size() == 2;
        if (grouping || indian) numbers.back() = "7";
        std::string commas, spaced;
        for (const std::string& number : numbers) {
            commas += (commas.empty() ? "" : ",") + number;
            spaced += (spaced.empty() ? "" : ", ") + number;
        }
        const std::string text = frame.before + commas + frame.after;
        const std::string said = shapesSaidAlike(text, frame.lang);
        EXPECT_EQ(said, shapesSaidAlike(frame.before + spaced + frame.after, frame.lang)) << frame.lang << ": " << text;
        EXPECT_FALSE(shapesHoldsAsciiDigit(said)) << frame.lang << ": " << text << "\n  said: " << said;
    }
}

// Where the comma is the language's decimal mark, one comma keeps the language's decimal reading
// ("1,5 Liter": "eins komma fuenf"), and thousands grouped by commas in the languages of the full
// stop stay whole numbers ("1,500", "1,500,000", "1,50,000").
TEST(WrittenCommaNumbers, TheDecimalCommaAndCommaThousandsKeepTheirReadings) {
    struct Kept {
        std::string lang, text, said;
    };
    static const std::vector<Kept> KEPT{
        {"de", "Gib 1,5 Liter dazu.", "Gib eins komma fuenf Liter dazu."},
        {"de", "Es sind 12,3 km.", "Es sind zwoelf komma drei kilometer."},
        {"es", "A\u00F1ade 1,5 litros.", "A\u00F1ade uno coma cinco litros."},
        {"fr", "Ajoutez 1,5 litre.", "Ajoutez un virgule cinq litre."},
        {"en", "We had 1,500 guests.", "We had one thousand five hundred guests."},
        {"en", "We had 1,500,000 guests.", "We had one million five hundred thousand guests."},
        {"en", "It cost Rs 1,50,000 today.", "It cost Rs one hundred fifty thousand today."},
        {"en", "It cost $1,500 today.", "It cost one thousand five hundred dollars today."},
        {"ja", "1,500\u30EA\u30C3\u30C8\u30EB\u5165\u308C\u308B\u3002", "sen go hyaku\u30EA\u30C3\u30C8\u30EB\u5165\u308C\u308B\u3002"}};
    for (const Kept& kept : KEPT) EXPECT_EQ(shapesSaidAlike(kept.text, kept.lang), kept.said) << kept.lang << ": " << kept.text;
}

// A code with leading zeros keeps its zeros inside every pair of quotation marks and brackets a
// language writes, on both paths: it reads as the code standing alone does, its marks kept.
TEST(WrittenLeadingZeros, ACodeInsideQuotationMarksOrBracketsKeepsItsZeros) {
    struct Frame {
        std::string lang, before, after, zero;
    };
    static const std::vector<Frame> FRAMES{
        {"en", "Call ", " now.", "zero"},          {"de", "Ruf ", " an.", "null"},
        {"es", "Llama al ", " ahora.", "cero"},     {"fr", "Appelez le ", " maintenant.", "zero"},
        {"hi", "", " \u092A\u0930 \u0915\u0949\u0932 \u0915\u0930\u0947\u0902\u0964", "shunya"},
        {"ja", "", "\u306B\u96FB\u8A71\u3002", "zero"}, {"zh", "\u62E8\u6253", "\u3002", "ling"}};
    static const std::vector<std::pair<std::string, std::string>> MARKS{
        {"\u00AB", "\u00BB"}, {"\"", "\""}, {"(", ")"}, {"[", "]"}, {"\u201E", "\u201C"}, {"\u300C", "\u300D"},
        {"\u201C", "\u201D"}, {"\u00AB\u202F", "\u202F\u00BB"}};
    std::mt19937_64 random(142'500'003);
    for (int round = 0; round < 300; ++round) {
        const Frame& frame = pick(random, FRAMES);
        const auto& [open, close] = pick(random, MARKS);
        // Corner brackets stand in Japanese and Chinese writing.
        if (open == "\u300C" && frame.lang != "ja" && frame.lang != "zh") continue;
        const int zeros = between(random, 1, 2);
        const std::string code = std::string(static_cast<size_t>(zeros), '0') + shapesDigits(random, between(random, 2, 4), false);
        const std::string text = frame.before + open + code + close + frame.after;
        const std::string said = shapesSaidAlike(text, frame.lang);
        EXPECT_FALSE(shapesHoldsAsciiDigit(said)) << frame.lang << ": " << text << "\n  said: " << said;
        std::string leading;
        for (int i = 0; i < zeros; ++i) leading += frame.zero + " ";
        EXPECT_NE(said.find(leading), std::string::npos) << frame.lang << ": " << text << "\n  said: " << said;
        EXPECT_NE(said.find(open.substr(0, open.find("\u202F"))), std::string::npos) << frame.lang << ": " << text << "\n  said: " << said;
    }
}

// A month written short beside its day reads exactly as the month written out does ("20. Nov."
// as "20. November", "1er janv." as "1er janvier", "3 sept." as "3 septiembre", "Nov. 20" as
// "November 20"), after any article or preposition, with a year or none, inside a sentence or at
// its end, on both paths alike.
TEST(WrittenShortMonths, AMonthWrittenShortReadsAsTheMonthWrittenOut) {
    struct Month {
        std::string lang, written, full;
    };
    static const std::vector<Month> MONTHS{
        {"de", "Jan.", "Januar"},    {"de", "Feb.", "Februar"},    {"de", "Febr.", "Februar"},    {"de", "M\u00E4r.", "M\u00E4rz"},
        {"de", "Apr.", "April"},     {"de", "Jun.", "Juni"},       {"de", "Jul.", "Juli"},        {"de", "Aug.", "August"},
        {"de", "Sep.", "September"}, {"de", "Sept.", "September"}, {"de", "Okt.", "Oktober"},     {"de", "Nov.", "November"},
        {"de", "Dez.", "Dezember"},  {"fr", "janv.", "janvier"},   {"fr", "f\u00E9vr.", "f\u00E9vrier"}, {"fr", "avr.", "avril"},
        {"fr", "juil.", "juillet"},  {"fr", "sept.", "septembre"}, {"fr", "oct.", "octobre"},     {"fr", "nov.", "novembre"},
        {"fr", "d\u00E9c.", "d\u00E9cembre"}, {"es", "ene.", "enero"}, {"es", "feb.", "febrero"},  {"es", "abr.", "abril"},
        {"es", "ago.", "agosto"},    {"es", "sept.", "septiembre"}, {"es", "oct.", "octubre"},   {"es", "nov.", "noviembre"},
        {"es", "dic.", "diciembre"}, {"en", "Jan.", "January"},    {"en", "Feb.", "February"},    {"en", "Aug.", "August"},
        {"en", "Sept.", "September"}, {"en", "Oct.", "October"},   {"en", "Nov.", "November"},    {"en", "Dec.", "December"}};
    struct Frame {
        std::string before, after;
    };
    static const std::map<std::string, std::vector<Frame>> FRAMES{
        {"de", {{"Am ", " kommt er."}, {"Er kommt am ", "."}, {"Vom ", " an ist zu."}, {"Der ", " ist ein Montag."}, {"Bis zum ", " bleibt es."}}},
        {"fr", {{"Le ", " il vient."}, {"Il vient le ", "."}, {"Depuis le ", " tout va bien."}}},
        {"es", {{"El ", " viene."}, {"Viene el ", "."}, {"Desde el ", " todo va bien."}}},
        {"en", {{"He came on ", " today."}, {"It closes ", " again."}, {"Due ", "."}}}};
    std::mt19937_64 random(142'500'004);
    for (int round = 0; round < 400; ++round) {
        const Month& month = pick(random, MONTHS);
        const Frame& frame = pick(random, FRAMES.at(month.lang));
        const int day = between(random, 1, 28);
        const std::string year = between(random, 0, 2) == 0 ? " " + std::to_string(between(random, 1990, 2030)) : "";
        const auto date = [&](const std::string& name) {
            if (month.lang == "de") return std::to_string(day) + ". " + name + year;
            if (month.lang == "fr") return (day == 1 ? std::string("1er") : std::to_string(day)) + " " + name + year;
            if (month.lang == "es") return std::to_string(day) + " " + name + year;
            return between(random, 0, 1) ? name + " " + std::to_string(day) + (year.empty() ? "" : "," + year)
                                         : std::to_string(day) + " " + name + year;
        };
        // At the end of the sentence the short month's full stop is the sentence's too.
        const std::string after = frame.after == "." && year.empty() ? "" : frame.after;
        std::mt19937_64 again = random;
        const std::string shortened = date(month.written);
        const std::string written = frame.before + shortened + (shortened.ends_with('.') ? after : frame.after);
        random = again;
        const std::string full = frame.before + date(month.full) + frame.after;
        const std::string said = shapesSaidAlike(written, month.lang);
        EXPECT_EQ(said, shapesSaidAlike(full, month.lang)) << month.lang << ": " << written << "\n  against: " << full;
        EXPECT_FALSE(shapesHoldsAsciiDigit(said)) << month.lang << ": " << written << "\n  said: " << said;
    }
}

// Four digits before a name of money are an amount, read as the same number grouped by the
// language's thousands mark is ("1789 francs" as "1,789 francs", "1789 Franken" as "1.789
// Franken"), never a year; in every language, on both paths alike.
TEST(WrittenAmounts, FourDigitsBeforeANameOfMoneyAreAnAmount) {
    struct Frame {
        std::string lang, before, mark;
        std::vector<std::string> currencies;
        std::string after;
    };
    static const std::vector<Frame> FRAMES{
        {"en", "It cost ", ",", {"francs", "euros", "dollars", "pounds", "yen", "yuan", "Euros", "pesos", "rupees"}, " in all."},
        {"de", "Es kostete ", ".", {"Franken", "Euro", "Dollar", "Pfund", "Mark", "Yen", "Rubel"}, " insgesamt."},
        {"es", "Cost\u00F3 ", ".", {"pesos", "euros", "d\u00F3lares", "francos"}, " en total."},
        {"fr", "Il a pay\u00E9 ", "\u00A0", {"francs", "euros", "dollars", "livres"}, " en tout."},
        {"hi", "It cost ", ",", {"dollars", "euros"}, " in all."},
        {"zh", "It cost ", ",", {"dollars", "euros"}, " in all."},
        {"ja", "It cost ", ",", {"dollars", "euros"}, " in all."}};
    std::mt19937_64 random(142'500'005);
    for (int round = 0; round < 300; ++round) {
        const Frame& frame = pick(random, FRAMES);
        const int value = between(random, 1000, 2099);
        const std::string digits = std::to_string(value);
        const std::string& currency = pick(random, frame.currencies);
        const std::string text = frame.before + digits + " " + currency + frame.after;
        const std::string grouped = frame.before + digits.substr(0, 1) + frame.mark + digits.substr(1) + " " + currency + frame.after;
        const std::string said = shapesSaidAlike(text, frame.lang);
        EXPECT_EQ(said, shapesSaidAlike(grouped, frame.lang)) << frame.lang << ": " << text << "\n  against: " << grouped;
    }
}

// An abbreviation the table writes with a small letter and reads wherever it stands ("rd.",
// "ca.", "bzw.") is read written with a capital only where its clause begins ("Rd. 3 Stunden"):
// inside a clause the capital shows some other word ("Hauptstr. 5, Rd. 3"), left as written on
// both paths. Every such row of each table, in both places.
TEST(WrittenAbbreviations, ACapitalisedSmallLetterAbbreviationIsReadOnlyWhereItsClauseBegins) {
    struct Table {
        std::string lang;
        const tn::abbreviation_reading::Language* language;
        std::string before, after;
    };
    const std::vector<Table> TABLES{{"de", &tn::de::abbreviations::GERMAN, "Hauptstr. 5, ", " 3 ist hier."},
                                    {"en", &tn::en::abbreviations::ENGLISH, "He met Ann, ", " 3 were here."},
                                    {"es", &tn::es::abbreviations::SPANISH, "Vive en Lima, ", " 3 son aqui."},
                                    {"fr", &tn::fr::abbreviations::FRENCH, "Il vit, ", " 3 sont ici."}};
    using tn::abbreviation_reading::Place;
    int checked = 0;
    for (const Table& table : TABLES) {
        const auto rows = table.language->rows;
        for (const auto& row : rows) {
            const std::string written(row.written);
            if (written.empty() || written[0] < 'a' || written[0] > 'z' || written.find(' ') != std::string::npos) continue;
            if (row.place != Place::anywhere && row.place != Place::inside) continue;
            std::string capital = written;
            capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
            // A capitalised form that is a row of its own is read as that row, and a form that is
            // also read before a number or a name is read there written with a capital too ("Réf. 3").
            const bool own_row = std::any_of(rows.begin(), rows.end(), [&](const auto& other) {
                return other.written == capital ||
                       (other.written == row.written && other.place != Place::anywhere && other.place != Place::inside);
            });
            if (own_row || written.find('/') != std::string::npos) continue;
            const std::string inside = table.before + capital + table.after;
            const std::string said = shapesSaidAlike(inside, table.lang);
            EXPECT_NE(said.find(capital), std::string::npos) << table.lang << ": " << inside << "\n  said: " << said;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
    // Where its clause begins, the capitalised form is the abbreviation.
    for (const auto& [text, said] : std::vector<std::pair<std::string, std::string>>{
             {"Rd. 3 Stunden vergingen.", "rund drei Stunden vergingen."},
             {"Ca. 3 Stunden vergingen.", "circa drei Stunden vergingen."},
             {"Es war so. Rd. 3 Stunden vergingen.", "Es war so. rund drei Stunden vergingen."}})
        EXPECT_EQ(shapesSaidAlike(text, "de"), said) << text;
}

}  // namespace
}  // namespace veve::testing
