// Street addresses on both written-to-spoken paths: the house number said in pairs as a year is
// ("nineteen oh five"), digit by digit when written with leading zeros or five digits, the street
// words read, the ZIP code and its extension digit by digit with a pause between; and a street
// word read as the title it also is where no name stands before it ("(By Dr.").

#include "text-normalisation/WrittenSentenceProperty.h"

#include "veve.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace veve::testing {
namespace {

const std::vector<std::string> ADDRESS_UNITS{"zero", "one", "two",   "three", "four", "five",    "six",
                                             "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen",
                                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const std::vector<std::string> ADDRESS_TENS{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

std::optional<int> addressSmallNumber(const std::vector<std::string>& words, size_t& at) {
    if (at >= words.size()) return std::nullopt;
    for (size_t t = 2; t < ADDRESS_TENS.size(); ++t) {
        if (words[at] != ADDRESS_TENS[t]) continue;
        ++at;
        for (size_t u = 1; u < 10; ++u)
            if (at < words.size() && words[at] == ADDRESS_UNITS[u]) return ++at, static_cast<int>(t * 10 + u);
        return static_cast<int>(t * 10);
    }
    for (size_t u = 0; u < ADDRESS_UNITS.size(); ++u)
        if (words[at] == ADDRESS_UNITS[u]) return ++at, static_cast<int>(u);
    return std::nullopt;
}

// The digits the words say, each group written as it is heard: "nineteen oh five" is 1905,
// "one twenty three" 123, "zero zero seven" 007, "two thousand five" 2005; none for words that
// are no such groups ("one hundred and twenty three").
std::optional<std::string> addressDigitsHeard(const std::string& said) {
    std::istringstream in(said);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    std::string digits;
    for (size_t at = 0; at < words.size();) {
        if (words[at] == "oh") {
            digits += '0';
            ++at;
            continue;
        }
        std::optional<int> group = addressSmallNumber(words, at);
        if (!group) return std::nullopt;
        long value = *group;
        if (at < words.size() && words[at] == "thousand") {
            ++at;
            value *= 1000;
            size_t next = at;
            if (const std::optional<int> rest = addressSmallNumber(words, next)) value += *rest, at = next;
        } else if (at < words.size() && words[at] == "hundred") {
            ++at;
            value *= 100;
            size_t next = at;
            if (const std::optional<int> rest = addressSmallNumber(words, next); rest && *rest >= 10) value += *rest, at = next;
            if (at < words.size() && words[at] == "hundred") ++at, value *= 100;
        }
        digits += std::to_string(value);
    }
    return digits;
}

std::string addressDigitsSaid(const std::string& digits) {
    std::string said;
    for (const char d : digits) said += (said.empty() ? "" : " ") + ADDRESS_UNITS[static_cast<size_t>(d - '0')];
    return said;
}

using AddressRow = std::pair<std::string, std::string>;

// Any house number of one to five digits, with leading zeros or without, before a street with
// its compass word, a saint's name (each with its full stop or without), its street word written
// short, and a city, state and ZIP code
// with or without its extension, at any place in a sentence: both paths say every digit of the
// house number, every other word once and in order, and say the whole alike; a code with its
// extension after a state without a street too.
TEST(WrittenAddresses, EveryDigitOfTheHouseNumberAndTheCodeIsSaidOnBothPaths) {
    std::mt19937_64 random(142'200'000);
    // A compass word and a title are written with their full stop or without: the house number
    // is said alike.
    const std::vector<AddressRow> compass{{"N", "North"}, {"S", "South"}, {"E", "East"}, {"W", "West"},
                                          {"NE", "Northeast"}, {"SW", "Southwest"}, {"N.", "North"}, {"S.", "South"},
                                          {"E.", "East"}, {"W.", "West"}, {"NW.", "Northwest"}};
    const std::vector<std::string> names{"Oak", "Maple", "Lake", "Elm", "Bond", "Cedar", "Sunset", "Charnelhouse"};
    const std::vector<AddressRow> saints{{"St", "saint"}, {"Dr", "doctor"}, {"St.", "saint"}, {"Dr.", "doctor"},
                                         {"Mt", "Mount"}, {"Mt.", "Mount"}, {"Ft", "Fort"}, {"Ft.", "Fort"}};
    const std::vector<AddressRow> streets{{"St", "Street"},   {"Ave", "Avenue"},  {"Blvd", "Boulevard"}, {"Rd", "Road"},
                                          {"Dr", "Drive"},    {"Ln", "Lane"},     {"Ct", "Court"},       {"Pkwy", "Parkway"},
                                          {"Hwy", "Highway"}, {"Ter", "Terrace"}, {"Trl", "Trail"},      {"Expy", "Expressway"},
                                          {"Way", "Way"},     {"St.", "Street"},  {"Ave.", "Avenue"},    {"Blvd.", "Boulevard"},
                                          {"Pl.", "Place"},   {"Sq.", "Square"},  {"Cir.", "Circle"},    {"Rd.", "Road"}};
    const std::vector<AddressRow> states{{"TX", "Texas"}, {"IL", "Illinois"}, {"NE", "Nebraska"}, {"OH", "Ohio"},
                                         {"CA", "California"}, {"NY", "New York"}};
    const std::vector<std::string> cities{"Austin", "Springfield", "Omaha", "Cleveland"};
    // What stands before and after the address, as written and as said.
    struct Place {
        std::string before, after, after_said;
    };
    const std::vector<Place> places{{"", "", ""}, {"The lab is at ", " now.", " now."}, {"Send it to ", ".", "."},
                                    {"We met at ", ", then left.", ", then left."}, {"Call ", " today", " today"}};
    for (int round = 0; round < 400; ++round) {
        std::string house;
        const int length = between(random, 1, 5);
        const bool zeros = length > 1 && between(random, 0, 3) == 0;
        for (int d = 0; d < length; ++d)
            house += static_cast<char>('0' + (d == 0 ? (zeros ? 0 : between(random, 1, 9)) : between(random, 0, 9)));
        std::string written, said;
        if (between(random, 0, 2) == 0) {
            const AddressRow& direction = pick(random, compass);
            written += " " + direction.first, said += " " + direction.second;
        }
        if (between(random, 0, 4) == 0) {
            const AddressRow& saint = pick(random, saints);
            written += " " + saint.first, said += " " + saint.second;
        }
        for (int n = between(random, 1, 2); n > 0; --n) {
            const std::string& name = pick(random, names);
            written += " " + name, said += " " + name;
        }
        const bool tail = between(random, 0, 1) == 1;
        const Place& place = pick(random, places);
        // A street word's own full stop only where no city follows it and no stop of the
        // sentence stands right after it.
        AddressRow street = pick(random, streets);
        while (street.first.ends_with('.') && (tail || place.after.starts_with('.'))) street = pick(random, streets);
        written += " " + street.first, said += " " + street.second;
        if (street.first.ends_with('.') && place.after.empty()) said += ".";
        if (tail) {
            const std::string& city = pick(random, cities);
            const AddressRow& state = pick(random, states);
            written += ", " + city + ", " + state.first, said += ", " + city + ", " + state.second;
            std::string zip;
            for (int d = 0; d < 5; ++d) zip += static_cast<char>('0' + between(random, 0, 9));
            written += " " + zip, said += " " + addressDigitsSaid(zip);
            if (between(random, 0, 1) == 1) {
                std::string extension;
                for (int d = 0; d < 4; ++d) extension += static_cast<char>('0' + between(random, 0, 9));
                written += "-" + extension, said += ", " + addressDigitsSaid(extension);
                // Without a street before it, after its state alone, the code is read alike.
                const std::string bare = "Write to " + city + ", " + state.first + " " + zip + "-" + extension + place.after;
                const std::string bare_said = said_on_path(false, bare, "en");
                EXPECT_EQ(bare_said, said_on_path(true, bare, "en")) << bare;
                EXPECT_NE(bare_said.find(" " + addressDigitsSaid(zip) + ", " + addressDigitsSaid(extension) + place.after_said),
                          std::string::npos) << bare << "\n  said: " << bare_said;
            }
        }
        const std::string text = place.before + house + written + place.after;
        const std::string rest = said + place.after_said;
        const std::string sentence = said_on_path(false, text, "en"), grammar = said_on_path(true, text, "en");
        EXPECT_EQ(sentence, grammar) << text;
        for (const std::string& answer : {sentence, grammar}) {
            const bool framed = answer.starts_with(place.before) && answer.ends_with(rest) &&
                                answer.size() > place.before.size() + rest.size();
            ASSERT_TRUE(framed) << text << "\n  said: " << answer << "\n  wanted around the house number: " << rest;
            const std::string number = answer.substr(place.before.size(), answer.size() - place.before.size() - rest.size());
            EXPECT_EQ(addressDigitsHeard(number), house) << text << "\n  said: " << answer;
            if (zeros || length > 4) {
                EXPECT_EQ(number, addressDigitsSaid(house)) << text << "\n  said: " << answer;
            }
        }
    }
}

// A capitalised word of the sentence's frame (a preposition, an article, a conjunction) or one
// right after an opening bracket is no street's name: the title after it is the title, at the end
// of a quotation or before a name, on both paths alike; a street after a name stays a street.
TEST(WrittenAddresses, ATitleAfterAFunctionWordIsNoStreet) {
    std::mt19937_64 random(142'210'000);
    const std::vector<std::string> frame{"By", "In", "At", "On", "To", "For", "From", "With", "The", "A", "An", "And", "Or", "Of"};
    const std::vector<AddressRow> titles{{"Dr.", "doctor"}, {"St.", "saint"}, {"Dr", "doctor"}};
    const std::vector<AddressRow> streets{{"Dr.", "Drive"}, {"St.", "Street"}, {"Ave.", "Avenue"}, {"Rd.", "Road"}};
    const std::vector<std::string> quotes{"\"Nothing works today.\" ", "\"We left at ten.\" ", ""};
    const std::vector<std::string> people{"Smith", "Paul", "Jones"};
    const std::vector<std::string> names{"Mulholland", "Baker", "Downing"};
    for (int round = 0; round < 120; ++round) {
        const std::string& word = pick(random, frame);
        const AddressRow& title = pick(random, titles);
        const std::string& quote = pick(random, quotes);
        const std::string& person = pick(random, people);
        const std::string bracket = between(random, 0, 1) ? "(" : "";
        const std::string at_end = quote + bracket + word + " " + title.first;
        const std::string before_name = quote + bracket + word + " " + title.first + " " + person + " wrote it.";
        const AddressRow& street = pick(random, streets);
        const std::string street_text = "He lives on " + pick(random, names) + " " + street.first + " now.";
        for (const bool grammar : {false, true}) {
            const std::string path = grammar ? " (veve_tn_fst)" : " (sentence search)";
            const std::string end_said = said_on_path(grammar, at_end, "en");
            EXPECT_NE(end_said.find(word + " " + title.second), std::string::npos) << at_end << path << "\n  said: " << end_said;
            const std::string name_said = said_on_path(grammar, before_name, "en");
            EXPECT_NE(name_said.find(word + " " + title.second + " " + person + " wrote it."), std::string::npos)
                << before_name << path << "\n  said: " << name_said;
            const std::string street_said = said_on_path(grammar, street_text, "en");
            EXPECT_NE(street_said.find(" " + street.second + " now."), std::string::npos) << street_text << path << "\n  said: " << street_said;
        }
        EXPECT_EQ(said_on_path(false, at_end, "en"), said_on_path(true, at_end, "en")) << at_end;
    }
}

}  // namespace
}  // namespace veve::testing
