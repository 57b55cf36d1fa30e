// The matrix of English written tokens (WrittenMatrix.h): every class English writes, in every
// context, through both paths, with this test's own English speller.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenMatrix.h"
#include "text-normalisation/WrittenRateRows.h"
#include "text-normalisation/WrittenRatioRows.h"
#include "text-normalisation/WrittenSignRows.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace veve::testing::english_matrix {
namespace {

// --- The speller: words apart, "and" only after "hundred" in a number's last group.

constexpr std::array<const char*, 20> SMALL{"zero",    "one",     "two",       "three",    "four",
                                            "five",    "six",     "seven",     "eight",    "nine",
                                            "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                            "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. The first two entries are blank because numbers below twenty come
// from SMALL and never look here.
constexpr std::array<const char*, 10> TENS{"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by the group of three digits counted from the right. Four entries cover numbers below a
// million million, and `words` does not check the index, so a class that draws larger values needs
// a longer table first.
constexpr std::array<const char*, 4> SCALES{"", "thousand", "million", "billion"};

// Takes 0 to 99 only, as both tables are indexed without a check. 42 gives "forty two", 40 gives
// "forty" with no trailing blank, and 7 comes straight from SMALL.
std::string below_hundred(int64_t n) {
    if (n < 20) return SMALL[static_cast<size_t>(n)];
    return std::string(TENS[static_cast<size_t>(n / 10)]) + (n % 10 ? std::string(" ") + SMALL[static_cast<size_t>(n % 10)] : "");
}

// Says one group of three digits, 0 to 999. 112 gives "one hundred and twelve" or "one hundred
// twelve", 300 stops after "hundred", and 0 gives an empty string, which is why `words` skips
// empty groups.
std::string chunk(int64_t n, bool with_and) {
    std::string out;
    if (n >= 100) out = std::string(SMALL[static_cast<size_t>(n / 100)]) + " hundred";
    // The "and" needs a hundred before it: for 5 the text is still empty, so neither "and" nor a
    // blank is put in front.
    if (n % 100 != 0) out += (out.empty() ? "" : with_and ? " and " : " ") + below_hundred(n % 100);
    return out;
}

// `with_and`: "one hundred and twelve"; without, as a decimal's whole part, "one hundred twelve".
std::string words(int64_t n, bool with_and = true) {
    if (n < 0) return "minus " + words(-n, with_and);
    // Zero has to be answered here, since the loop below would not run for it and the result would
    // be empty.
    if (n == 0) return "zero";
    std::vector<std::string> groups;
    // The scale goes up on skipped groups too, because both steps stand in the loop header.
    // 1,000,005 yields "five" at scale 0, nothing at scale 1 and "one million" at scale 2, joined
    // as "one million five".
    for (size_t scale = 0; n > 0; ++scale, n /= 1000) {
        const int64_t group = n % 1000;
        if (group == 0) continue;
        // Only the lowest group may take the "and": 112,112 is "one hundred twelve thousand one
        // hundred and twelve".
        const std::string said = chunk(group, with_and && scale == 0);
        // Groups are met from the lowest up, so each goes to the front to end in spoken order.
        groups.insert(groups.begin(), scale == 0 ? said : said + " " + SCALES[scale]);
    }
    std::string out;
    for (const std::string& group : groups) out += (out.empty() ? "" : " ") + group;
    return out;
}

// An amount of money: "and" also before a last group below a hundred ("one thousand and five").
std::string amount_words(int64_t n) {
    // These three cases already come out right from `words`: below a thousand, a last group with
    // its own hundred (1,112 has its "and" there), and a last group of zero, which has nothing to
    // join. 1,005 falls through and becomes "one thousand" and "five" with "and" between.
    if (n < 1000 || n % 1000 >= 100 || n % 1000 == 0) return words(n);
    return words(n - n % 1000) + " and " + words(n % 1000);
}

// Years: "nineteen ninety nine", "two thousand five", "twenty twenty four", "nineteen oh five".
std::string year_words(int64_t y) {
    // This range must be caught first. Without it 2000 would become "twenty hundred" and 2005
    // "twenty oh five". From 2010 on the pairs take over: "twenty ten".
    if (y >= 2000 && y <= 2009) return words(y);
    // Whole centuries have no second pair: 1900 is "nineteen hundred". The century is spoken by
    // below_hundred, so a year must stay below 10000.
    if (y % 100 == 0) return below_hundred(y / 100) + " hundred";
    return below_hundred(y / 100) + " " + (y % 100 < 10 ? "oh " + below_hundred(y % 100) : below_hundred(y % 100));
}

// Says digits one at a time and passes over anything else, so hyphens and brackets in the input
// add no word and no extra blank. "0800" keeps its leading zero: "zero eight zero zero".
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) {
        if (c < '0' || c > '9') continue;
        if (!out.empty()) out += ' ';
        out += SMALL[static_cast<size_t>(c - '0')];
    }
    return out;
}

// Splits off the last two digits, since only they change form. 112 is "one hundred" and "twelfth",
// and 21 has no head and gives "twenty first". The number must be at least 1: for 0 both parts are
// empty and only "th" would be left.
std::string ordinal_words(int64_t n) {
    static const std::array<const char*, 20> FIRSTS{"zeroth",  "first",     "second",     "third",      "fourth",
                                                    "fifth",   "sixth",     "seventh",    "eighth",     "ninth",
                                                    "tenth",   "eleventh",  "twelfth",    "thirteenth", "fourteenth",
                                                    "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth"};
    const int64_t last = n % 100;
    // The head is said without "and", so 112 is expected as "one hundred twelfth", unlike the
    // cardinal "one hundred and twelve".
    std::string head = n >= 100 ? words(n - last, false) : "";
    // A round hundred or thousand takes its ending on the last word of the head: 100 gives "one
    // hundredth", 1000 "one thousandth".
    if (last == 0) return head + "th";
    std::string tail;
    // Three shapes of tail: below twenty from the table (12, "twelfth"); whole tens, where the
    // final "y" is cut and "ieth" added (40, "fort" and "ieth"); and the rest as a plain ten with
    // an ordinal unit (35, "thirty fifth").
    if (last < 20) tail = FIRSTS[static_cast<size_t>(last)];
    else if (last % 10 == 0) tail = std::string(TENS[static_cast<size_t>(last / 10)]).substr(0, std::string(TENS[static_cast<size_t>(last / 10)]).size() - 1) + "ieth";
    else tail = std::string(TENS[static_cast<size_t>(last / 10)]) + " " + FIRSTS[static_cast<size_t>(last % 10)];
    return head.empty() ? tail : head + " " + tail;
}

// --- Words around the tokens.

const std::vector<std::string> FILLERS{"we", "saw", "then", "and", "or", "about", "nearly", "today", "they",
                                       "came", "here", "it", "was", "only", "also", "again"};
// The plural mark steers `cardinal`: a plural noun gets any count, while a noun without it gets
// the number 1. A plural word added here without its mark would be tested as "1 birds".
const std::vector<MatrixNoun> NOUNS{{"birds", NounGender::neuter, true}, {"people", NounGender::neuter, true},
                                    {"cars", NounGender::neuter, true},  {"books", NounGender::neuter, true},
                                    {"house"},                           {"car"}};

// --- The classes.

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 999'999'999);
    // Below 1000 as written; larger with commas, blanks or narrow no-break spaces; and before a
    // plural also plain (four plain digits alone would be a year, five a code).
    const bool count = frame.noun && frame.noun->plural;
    // Starts as plain digits and is replaced below for larger values. It stays plain for values
    // under 1000 and in the one case kept for plural nouns.
    std::string written = std::to_string(value);
    if (value >= 1000) {
        // The upper bound decides whether the plain form can be drawn at all: 3 falls to the
        // default branch, which leaves the digits as they are, and is offered only when a plural
        // noun follows.
        switch (between(random, 0, count ? 3 : 2)) {
        case 0: written = grouped_digits(static_cast<uint64_t>(value), ","); break;
        case 1: written = grouped_digits(static_cast<uint64_t>(value), " "); break;
        case 2: written = grouped_digits(static_cast<uint64_t>(value), "\u202F"); break;
        default: break;
        }
    }
    // A singular noun allows only "1", so the value drawn above is dropped. This stands before the
    // negative numbers so that no "-5 house" is written.
    if (!count && frame.noun) return framed(frame, {number_piece("1", {"one"})});
    // One draw in six is negative. The remainder by 999 plus one keeps it between -1 and -999, so
    // it needs no grouping and is never minus zero: 1998 leaves 0 and becomes -1.
    if (between(random, 0, 5) == 0) return framed(frame, {number_piece("-" + std::to_string(value % 999 + 1), {words(-(value % 999 + 1))})});
    WrittenPiece number = number_piece(written, {words(value)});
    // The other direction writes whole millions with their word.
    if (value >= 1'000'000 && value % 1'000'000 == 0) number.back = "-";
    return framed(frame, {number});
}

std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // Two draws in three fall between 1 and 40, where the irregular forms and the st, nd and rd
    // endings crowd together. The one added to the larger draw keeps out 0, which ordinal_words
    // cannot say.
    const int64_t n = between(random, 0, 2) == 0 ? draw_number(random, 999) + 1 : between(random, 1, 40);
    const int64_t last = n % 100;
    // The teens are tested first, on the last two digits: 111, 112 and 113 take "th", while 121,
    // 122 and 123 go on to their last digit and take "st", "nd" and "rd".
    const char* suffix = last >= 11 && last <= 13 ? "th" : last % 10 == 1 ? "st" : last % 10 == 2 ? "nd" : last % 10 == 3 ? "rd" : "th";
    return framed(frame, {number_piece(std::to_string(n) + suffix, {ordinal_words(n)})});
}

// The whole part is said without "and" and the fraction digit by digit, so 112.05 is "one hundred
// twelve", "point", "zero five". The fraction stays a string because as a number it would lose its
// leading zeros.
std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 99'999);
    const std::string fraction = random_digits(random, 3);
    // The coin is tossed only from 1000 up, so smaller values use one random draw fewer. Adding or
    // removing a draw here shifts everything drawn after it from the same seed.
    const std::string written = whole >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(whole), ",") : std::to_string(whole);
    return framed(frame, {number_piece(written + "." + fraction, {words(whole, false), "point", digits_said(fraction)})});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    static const std::vector<std::pair<std::string, std::string>> SIGNS{{"\u00BD", "one half"}, {"\u00BC", "one quarter"}, {"\u00BE", "three quarters"}};
    switch (between(random, 0, 3)) {
    case 0: return framed(frame, {number_piece("1/2", {"one half"})});
    case 1: {
        // Starts at 2 because the words carry the plural "eighths". The fraction is said as
        // written, not reduced: 4/8 is "four eighths", not "one half".
        const int n = between(random, 2, 9);
        return framed(frame, {number_piece(std::to_string(n) + "/8", {words(n) + " eighths"})});
    }
    case 2: {
        // The blank joins the whole number to its half: "3 1/2" must be heard as "three and a
        // half", not as a three followed by "one half".
        const int whole = between(random, 1, 20);
        return framed(frame, {number_piece(std::to_string(whole) + " 1/2", {words(whole) + " and a half"})});
    }
    default: {
        // These fractions are single characters, so the written token holds no digit or slash for
        // a reader to go by.
        const auto& [sign, said] = pick(random, SIGNS);
        return framed(frame, {number_piece(sign, {said})});
    }
    }
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    // Adding 2 lifts a draw of 0 or 1 clear of both.
    const int64_t value = draw_number(random, 999) + 2;
    return framed(frame, {number_piece(std::to_string(value) + "%", {words(value), "percent"})});
}

// The whole amount goes through amount_words and the cents through words, so $1,005.07 is "one
// thousand and five", "dollars", "seven", "cents". Only dollars are drawn with cents.
std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    // The 2 added here and the lower bound of 2 for the cents keep the singular away, as the
    // expected words below are fixed plurals ("dollars", "cents").
    const int64_t amount = draw_number(random, 99'999) + 2;
    const int cents = between(random, 2, 99);
    const std::string written = amount >= 1000 ? grouped_digits(static_cast<uint64_t>(amount), ",") : std::to_string(amount);
    switch (between(random, 0, 3)) {
    // The cents are written with two digits but said as a number, so "07" is "seven" and not "zero
    // seven".
    case 0: return framed(frame, {number_piece("$" + written + "." + two_digits(cents), {amount_words(amount), "dollars", words(cents), "cents"})});
    case 1: return framed(frame, {number_piece("$" + written, {amount_words(amount), "dollars"})});
    case 2: return framed(frame, {number_piece("\u20AC" + written, {amount_words(amount), "euros"})});
    default: return framed(frame, {number_piece("\u00A3" + written, {amount_words(amount), "pounds"})});
    }
}

// Both spoken forms are stored whole because the plural is not always at the end: "mile per hour"
// becomes "miles per hour".
struct Unit {
    const char* written;
    const char* one;
    const char* many;
};
const std::vector<Unit> UNITS{{"km", "kilometer", "kilometers"}, {"kg", "kilogram", "kilograms"}, {"h", "hour", "hours"},
                              {"min", "minute", "minutes"},      {"km/h", "kilometer per hour", "kilometers per hour"},
                              {"tbsp", "tablespoon", "tablespoons"}, {"tsp", "teaspoon", "teaspoons"},
                              {"GB", "gigabyte", "gigabytes"},   {"mph", "mile per hour", "miles per hour"}};

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const Unit& unit = pick(random, UNITS);
    // One draw in five is exactly 1, so that the singular name is tested often. The others start
    // at 2 and take the plural.
    const int64_t value = between(random, 0, 4) == 0 ? 1 : draw_number(random, 9999) + 2;
    const std::string written = value >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(value), ",") : std::to_string(value);
    std::vector<std::string> said{words(value)};
    // The unit is added word by word, so "kilometers per hour" becomes three entries after the
    // number, which stays a single entry however many words it has.
    for (const std::string& word : WrittenSentenceProperty::words_of(value == 1 ? unit.one : unit.many)) said.push_back(word);
    return framed(frame, {number_piece(written + " " + unit.written, said)});
}

// Spoken months are expected in lower case. This list and SHORT_MONTHS share one index, month
// minus one, and must keep the same order.
const std::vector<std::string> MONTHS{"january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november", "december"};
const std::vector<std::string> SHORT_MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame& frame) {
    // Days stop at 28 so that each day exists in every month, February included, in any year
    // drawn. The years stay in the range that year_words splits into pairs or says as two thousand
    // and a unit.
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1901, 2099);
    const std::string m = MONTHS[static_cast<size_t>(month - 1)];
    switch (between(random, 0, 4)) {
    case 0: return framed(frame, {number_piece(SHORT_MONTHS[static_cast<size_t>(month - 1)] + " " + std::to_string(day), {m, ordinal_words(day)})});
    case 1:
        // The comma is an entry of its own, since it is expected to be kept between the day and
        // the year. The two all-digit forms further down expect none.
        return framed(frame, {number_piece(SHORT_MONTHS[static_cast<size_t>(month - 1)] + " " + std::to_string(day) + ", " + std::to_string(year),
                                           {m, ordinal_words(day), ",", year_words(year)})});
    case 2: {
        static const std::vector<std::pair<std::string, std::string>> DAYS{{"Mon", "monday"}, {"Tue", "tuesday"}, {"Wed", "wednesday"},
                                                                           {"Thu", "thursday"}, {"Fri", "friday"}, {"Sat", "saturday"}, {"Sun", "sunday"}};
        // The weekday is drawn apart from the date and need not match a real calendar. No year is
        // written beside it, so nothing in the token contradicts it.
        const auto& [written, said] = pick(random, DAYS);
        return framed(frame, {number_piece(written + ", " + SHORT_MONTHS[static_cast<size_t>(month - 1)] + " " + std::to_string(day),
                                           {said, ",", m, ordinal_words(day)})});
    }
    case 3:
        // Month first: 3/4/2024 is "march", "fourth", "twenty twenty four". Days up to 12 are
        // drawn too, so a reading with the day first would fail on such a date.
        return framed(frame, {number_piece(std::to_string(month) + "/" + std::to_string(day) + "/" + std::to_string(year), {m, ordinal_words(day), year_words(year)})});
    default: return framed(frame, {number_piece(std::to_string(year) + "-" + two_digits(month) + "-" + two_digits(day), {m, ordinal_words(day), year_words(year)})});
    }
}

// Hour 0 as the twelve-hour clock names it: midnight on the hour, else twelve and "AM" where no
// marker says it.
std::vector<std::string> hour_zero_words(int minute, const std::string& marker) {
    // Midnight is only for the bare hour. With a marker, "0:00 am" goes on and becomes "twelve",
    // "AM", with no word for the minutes.
    if (minute == 0 && marker.empty()) return {"midnight"};
    std::vector<std::string> said{"twelve"};
    // Minutes 1 to 9 take "oh": 0:05 is "twelve", "oh", "five", "AM", and 0:30 has no "oh".
    if (minute > 0 && minute < 10) said.push_back("oh");
    if (minute > 0) said.push_back(words(minute));
    // Only an empty marker or exactly "am" gives "AM"; any other text counts as "PM". A caller
    // that writes "a.m." must turn it into "am" first.
    said.push_back(marker.empty() || marker == "am" ? "AM" : "PM");
    return said;
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // Minutes start at 10 because the expected words for an ordinary hour have no "oh". Hour 0
    // draws its own minutes below and covers the single digits there.
    const int hour = between(random, 1, 12), minute = between(random, 10, 59);
    switch (between(random, 0, 4)) {
    case 3: {
        // Hour 0, written with one zero or two.
        const int m = between(random, 0, 2) == 0 ? 0 : between(random, 1, 59);
        // The empty marker stands twice so that half of the draws have none, the case in which
        // midnight and the added "AM" arise.
        const std::string marker = pick(random, std::vector<std::string>{"", "", "am", "pm"});
        return framed(frame, {number_piece(pick(random, std::vector<std::string>{"0:", "00:"}) + two_digits(m) + (marker.empty() ? "" : " " + marker),
                                           hour_zero_words(m, marker))});
    }
    case 4: {
        // The twenty-four-hour clock on the hour, the day's end among them.
        const int h = between(random, 13, 24);
        // Starts at 13 because hours 1 to 12 on the hour say "o'clock" in the default branch.
        // 24:00 is "twenty four", "hundred", not midnight.
        return framed(frame, {number_piece(std::to_string(h) + ":00", {words(h), "hundred"})});
    }
    case 0: return framed(frame, {number_piece(std::to_string(hour) + ":" + std::to_string(minute), {words(hour), words(minute)})});
    case 1: return framed(frame, {number_piece(std::to_string(hour) + ":" + std::to_string(minute) + " pm", {words(hour), words(minute), "PM"})});
    default: return framed(frame, {number_piece(std::to_string(hour) + ":00", {words(hour), "o'clock"})});
    }
}

// Brings its own words and leaves the frame unused. Area code and exchange start at 200, so they
// have three digits and no leading zero, and each written group is one entry of digits.
std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    const std::string area = std::to_string(between(random, 200, 999)), exchange = std::to_string(between(random, 200, 999)),
                      line = std::to_string(between(random, 1000, 9999));
    switch (between(random, 0, 3)) {
    case 0: return {number_piece(exchange + "-" + line, {digits_said(exchange), digits_said(line)})};
    case 1: return {number_piece("(" + area + ") " + exchange + "-" + line, {digits_said(area), digits_said(exchange), digits_said(line)})};
    // A bare 911 or a bare four-digit number could be a count or a year. The word before it,
    // "dial" or "PIN", is what makes digit by digit the expected reading.
    case 2: return {plain_piece("dial"), number_piece("911", {digits_said("911")})};
    default: return {plain_piece("PIN"), number_piece(line, {digits_said(line)})};
    }
}

// A range is joined by a hyphen, an en dash or an em dash alike.
const std::vector<std::string> DASHES{"-", "\u2013", "\u2014"};

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // The high end is at least one above the low end, so the pair never falls or repeats, as a
    // score might. Both stay at 40 or below.
    const int low = between(random, 1, 20), high = low + between(random, 1, 20);
    const std::string l = std::to_string(low), h = std::to_string(high), dash = pick(random, DASHES);
    const WrittenPiece token = number_piece(l + dash + h, {words(low) + " to " + words(high)});
    switch (between(random, 0, 6)) {
    case 0: return {token, plain_piece("days")};
    case 1: return {token};
    case 2: return {plain_piece(pick(random, std::vector<std::string>{"Rooms", "Ages", "Open", "Gates"})), token, plain_piece("are")};
    case 3: {
        // "pp." is read as the word it stands for.
        const std::string word = pick(random, std::vector<std::string>{"pp.", "pages", "chapters"});
        return {word == "pp." ? number_piece(word, {"pages"}) : plain_piece(word), token};
    }
    case 4: {
        // A hyphen never has blanks around it here; the longer dashes have them in about half of
        // the draws. The currency sign is written once, before the low end, but said once after
        // the high one: "$5-9" is "five to nine", "dollars".
        const std::string gap = dash == "-" || between(random, 0, 1) ? "" : " ";
        return {number_piece("$" + l + gap + dash + gap + h, {words(low) + " to " + words(high), "dollars"})};
    }
    case 5: return {number_piece(l + dash + h + " dollars", {words(low) + " to " + words(high), "dollars"})};
    default: {
        static const std::vector<std::pair<std::string, std::string>> DAYS{{"Mon", "monday"}, {"Tue", "tuesday"}, {"Wed", "wednesday"},
                                                                            {"Thu", "thursday"}, {"Fri", "friday"}, {"Sat", "saturday"}};
        // The two days are drawn apart, so a range may run backwards through the week or name the
        // same day twice. Each is still expected as first "to" last.
        const auto& [first, first_said] = pick(random, DAYS);
        const auto& [last, last_said] = pick(random, DAYS);
        const std::string gap = dash == "-" || between(random, 0, 1) ? "" : " ";
        return {number_piece(first + gap + dash + gap + last, {first_said + " to " + last_said})};
    }
    }
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    static const std::vector<std::string> WORDS{"won", "lost", "drew", "beat", "ended"};
    // Both sides are single digits and may be 0 or equal, so "0-0" is "zero to zero". With a
    // colon, the one digit after it sets the score apart from a clock time, which has two.
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    const std::string said = words(a) + " to " + words(b);
    const std::string mark = pick(random, std::vector<std::string>{":", "-", "\u2013"});
    const WrittenPiece token = number_piece(std::to_string(a) + mark + std::to_string(b), {said});
    switch (between(random, 0, 4)) {
    case 0: return {plain_piece(pick(random, WORDS)), number_piece(std::to_string(a) + "-" + std::to_string(b), {said})};
    case 1: return {plain_piece("Arsenal"), token, plain_piece("Chelsea")};
    case 2: return {plain_piece("Leeds"), plain_piece(pick(random, std::vector<std::string>{"versus", "against"})), plain_piece("Chelsea"), token};
    // The dash between the team names is a plain piece, so only the mark inside the score may turn
    // into "to".
    case 3: return {plain_piece("Arsenal"), plain_piece(pick(random, std::vector<std::string>{"\u2013", "-"})), plain_piece("Chelsea"), token};
    default: return {plain_piece(pick(random, WORDS)), number_piece(std::to_string(a) + ":" + std::to_string(b), {said})};
    }
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // One draw gives two pairs of written and spoken forms. `written` belongs with `said` and
    // `written_two` with `said_two`; mixing them would expect the words of another number.
    const DrawnVersion v = draw_version(random, [](int64_t n) { return words(n); }, "point");
    switch (between(random, 0, 2)) {
    case 0: return {plain_piece("version"), number_piece(v.written, {v.said})};
    // The glued "v" is part of the token and is said as "version", whereas in the case above that
    // word stands in the sentence by itself.
    case 1: return {number_piece("v" + v.written, {"version " + v.said})};
    default: return {plain_piece("release"), number_piece(v.written_two, {v.said_two})};
    }
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 1, 999);
    // The string has 23 letters, so the index runs from 0 to 22. I, O and Q are left out, and the
    // upper bound must follow any change to the string.
    const std::string letter(1, "ABCDEFGHJKLMNPRSTUVWXYZ"[between(random, 0, 22)]);
    switch (between(random, 0, 3)) {
    case 0: return {number_piece("#" + std::to_string(n), {"number " + words(n)})};
    case 1: return {number_piece("No. " + std::to_string(n), {"number " + words(n)})};
    case 2: {
        const int d = between(random, 1, 99);
        // Letter and number are said in the order written: "gate B12" is "B twelve" here, and
        // "room 12B" below is "twelve B". The letter stays a capital in the expected words.
        return {plain_piece("gate"), number_piece(letter + std::to_string(d), {letter + " " + words(d)})};
    }
    default: {
        const int d = between(random, 1, 99);
        return {plain_piece("room"), number_piece(std::to_string(d) + letter, {words(d) + " " + letter})};
    }
    }
}

// The preposition marks the four digits as a year. The range reaches all the shapes of year_words:
// 1905 with "oh", 2000 with "thousand", 2005, and plain pairs such as 2024.
std::vector<WrittenPiece> year(std::mt19937_64& random, const MatrixFrame&) {
    const int64_t y = between(random, 1901, 2099);
    static const std::vector<std::string> BEFORE{"in", "since", "until", "by"};
    return {plain_piece(pick(random, BEFORE)), number_piece(std::to_string(y), {year_words(y)})};
}

// The lists are told apart by position only, so the empty one must stay to hold its place. "Dr."
// and "St." stand in both the first list, as titles, and the second, as street words; which
// reading is expected depends on the words around them.
const MatrixAbbreviations ABBREVIATIONS{
    {{"Dr.", "doctor"}, {"Mr.", "mister"}, {"Mrs.", "misses"}, {"Prof.", "professor"}, {"St.", "saint"}, {"Capt.", "captain"}},
    {{"St.", "Street"}, {"Rd.", "Road"}, {"Ave.", "Avenue"}, {"Dr.", "Drive"}, {"Blvd", "Boulevard"}, {"Ln", "Lane"}},
    {},
    {{"p.", "page"}, {"pp.", "pages"}, {"No.", "number"}, {"vol.", "volume"}, {"ch.", "chapter"}, {"fig.", "figure"}},
    {{"pts", "points"}, {"yrs", "years"}, {"wks", "weeks"}, {"mins", "minutes"}},
    {{"e.g.", "for example"}, {"i.e.", "that is"}, {"approx.", "approximately"}, {"incl.", "including"}, {"vs.", "versus"}},
    {{"etc.", "et cetera"}},
    {"Smith", "Jones", "Baker", "Carter"},
    [](int64_t n) { return words(n); }};

// Two kinds of numeral with two spellers: after a ruler's name the value is said as an ordinal
// with "the", so 8 is "the eighth", and the second list uses the plain cardinal, "eight". The
// first speller ignores the name and the frame, as English does not inflect for them.
const MatrixNumerals NUMERALS{{"Henry", "Louis", "Edward", "George", "Charles", "Elizabeth", "Pius"},
                              [](int value, const std::string&, const MatrixFrame&) { return "the " + ordinal_words(value); },
                              {"Volume", "Chapter", "Part", "Act", "World War", "Super Bowl", "phase", "type"},
                              [](int64_t n) { return words(n); }};

const std::vector<std::string> AFTER{"today", "again", "here"};
// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // Built on the first call and shared afterwards by the matrix and the neighbour test, so both
    // expect the same words. `words` is wrapped in lambdas because its second parameter has a
    // default, which a callable of one argument cannot use directly. The named initialisers must
    // follow the order in which SignSpeech declares its members.
    static const SignSpeech speech{
        .spaced = true, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n); }, .digits = digits_said, .address_words = true,
        .dot = "dot", .at_in_address = "at", .slash = "slash", .www = "WWW", .at = "at", .equals = "equals",
        .plus = "plus", .minus = "minus", .positive = "plus", .negative = "minus", .times = "times",
        .by = "by", .hashtag = "hash", .section = "section",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n), "percent"}; },
        .celsius_one = "degree Celsius", .celsius_many = "degrees Celsius",
        .fahrenheit_one = "degree Fahrenheit", .fahrenheit_many = "degrees Fahrenheit",
        .degree_one = "degree", .degree_many = "degrees",
        .date = [](int month, int day) { return MONTHS[static_cast<size_t>(month - 1)] + " " + ordinal_words(day); },
        .month_first = true, .date_before = {"on", "due", "until", "since", "before", "after", "Monday"},
        .fraction_before = {"by", "from"}, .reference_words = {"Case", "Invoice", "Order", "Ref"},
        .slash_word = "slash", .hours = "hours", .to = "to", .english_hours = true, .point = "point"};
    return speech;
}


// Rates (WrittenRateRows.h).
RateSpeech rate_speech() {
    return {.counting = [](int64_t n) { return words(n); },
            .money_counting = [](int64_t n) { return amount_words(n); },
            .per = "per",
            .quantities = {{"mg", "milligram", "milligrams"}, {"kg", "kilogram", "kilograms"}, {"km", "kilometer", "kilometers"},
                           {"L", "liter", "liters"}, {"ml", "milliliter", "milliliters"}},
            .money = {{"$", "", "dollars"}, {"\u20AC", "", "euros"}, {"\u00A3", "", "pounds"}, {"", " \u20AC", "euros"},
                      {"", " euros", "euros", true}, {"", " dollars", "dollars", true}, {"", " yuan", "yuan", true}, {"", " EUR", "EUR", true}},
            .per_units = {{"kg", "kilogram", "kilograms"}, {"h", "hour", "hours"}, {"km", "kilometer", "kilometers"},
                          {"L", "liter", "liters"}, {"ml", "milliliter", "milliliters"}, {"m\u00B2", "square meter", "square meters"},
                          {"m2", "square meter", "square meters"}, {"km\u00B2", "square kilometer", "square kilometers"}, {"m\u00B3", "cubic meter", "cubic meters"}},
            .per_words = {"day", "week", "month", "night", "person", "year", "dose"},
            .per_quantities = {{"km", "kilometer", "kilometers"}, {"g", "gram", "grams"}, {"ml", "milliliter", "milliliters"}}};
}

const WrittenMatrix& english_matrix() {
    // Built once, on first use, and shared by the reading test and the write-back test. The
    // arguments are positional: language, flag, fillers, marks and the word lists come before the
    // rows. A drawing function in a row takes the random source and the frame; those that leave
    // the frame unnamed supply their own context words.
    static const WrittenMatrix matrix({"en", true, FILLERS, {".", ",", ";", ":", "!", "?"},
                                       {"with", "for", "without", "from", "to", "of"},
                                       {"the", "a", "these", "those", "some"},
                                       NOUNS,
                                       with_rows({{"cardinal", cardinal},
                                        not_written_back("ordinal", ordinal),
                                        {"decimal", decimal},
                                        not_written_back("fraction", fraction),
                                        {"percentage", percentage},
                                        {"money", money},
                                        {"measure", measure},
                                        not_written_back("date", date),
                                        not_written_back("time", time_of_day),
                                        not_written_back("telephone", telephone),
                                        not_written_back("range", range),
                                        not_written_back("score", score),
                                        not_written_back("version", version),
                                        not_written_back("code", code),
                                        not_written_back("year", year),
                                        abbreviation_class(ABBREVIATIONS, AFTER),
                                        numeral_class(NUMERALS, AFTER)}, with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), counted_rate_row({[](int64_t n) { return words(n); }, "per", {"tablets", "times", "doses", "cups", "visits"}, {"day", "week", "month", "year", "night"}}), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.words = [](int64_t n) { return words(n); }, .to = "to", .before = {"ratio", "aspect ratio", "ratio of", "odds of", "scale", "mixed at"}, .after = {"ratio", "mix", "odds"}, .thousands = ","}), house_number_row({[](int64_t n) { return words(n); }, "abcdefABCDEF", {"Flat", "room", "house", "Section"}, 99}), english_postcode_row([](int64_t n) { return words(n); })})),
                                       {},
                                       ".:/%-"});
    return matrix;
}

TEST(EnglishWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    // The seed is fixed, so one build draws the same sentences on each run and a failure can be
    // repeated. A new class, or a changed number of draws in an old one, changes the sentences
    // that follow.
    english_matrix().expect_sound_readings(135'200'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(EnglishWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    std::mt19937_64 random(142100000);
    // Takes the same SignSpeech as the matrix rows, so a sign added there is also considered when
    // its look-alikes are made.
    expect_neighbours_keep_their_reading("en", sign_neighbours(random, 20, signs_speech()));
}

// Tokens that only look like a score, a version or a range keep their own reading, for many
// values: a time after a score word but "at" before it, or between two names with two minute
// digits; an internet address; a telephone number and a date with hyphens.
TEST(EnglishWrittenMatrix, NeighboursOfTheNewClassesKeepTheirOwnReading) {
    std::mt19937_64 random(135'250'000);
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 60; ++round) {
        // Minutes from 10 up need no "oh", so the wanted words are simply hour and minute: 7:45 is
        // "seven forty five". Days from 10 up, on the next line, let the ISO date below be written
        // without padding the day.
        const int hour = between(random, 1, 12), minute = between(random, 10, 59), a = between(random, 200, 999), b = between(random, 1000, 9999);
        const int day = between(random, 10, 28), month = between(random, 1, 12), year = between(random, 2010, 2030);
        // Each entry holds the sentence, the phrases that must be heard and those that must not.
        // "to" is the forbidden one for most, since it would show that the token had been taken
        // for a score or a range.
        neighbours.push_back({"The game ended at " + std::to_string(hour) + ":" + std::to_string(minute) + " pm.", {words(hour) + " " + words(minute)}, {"to"}});
        neighbours.push_back({"Leeds " + std::to_string(hour) + ":" + std::to_string(minute) + " London", {words(hour) + " " + words(minute)}, {"to"}});
        // Nothing is demanded of the address's own words; the entry only rules out "point", which
        // would mean it was read as a version or a decimal.
        neighbours.push_back({"The host 192.168." + std::to_string(hour) + "." + std::to_string(minute) + " is up", {}, {"point"}});
        neighbours.push_back({"Call " + std::to_string(a) + "-" + std::to_string(b) + " now", {digits_said(std::to_string(a))}, {"to"}});
        neighbours.push_back({"It was " + std::to_string(year) + "-" + two_digits(month) + "-" + std::to_string(day) + " then", {MONTHS[static_cast<size_t>(month - 1)]}, {"to"}});
        neighbours.push_back({"Arsenal \u2013 Chelsea at " + std::to_string(hour) + ":" + std::to_string(minute) + " pm.", {words(hour) + " " + words(minute)}, {"to"}});
        // Two codes in one sentence: the hyphen in "A-15" must not become "to", and "3B" must
        // still be heard as "three B".
        neighbours.push_back({"Take exit A-" + std::to_string(day) + " or gate " + std::to_string(month) + "B now", {words(month) + " B"}, {"to"}});
        neighbours.push_back({"Dial 0800-" + std::to_string(a) + " now", {}, {"to"}});
    }
    expect_neighbours_keep_their_reading("en", neighbours);
}

// Hours written "5h" are a length of time after a word that says how much ("about 5h", "cut by
// 2h") and an hour of the clock after one that says when ("at 17h", "until 9h").
TEST(EnglishWrittenMatrix, GluedHoursAreALengthUnlessAWordOfTheClockStandsBefore) {
    std::mt19937_64 random(135'260'000);
    const std::vector<std::string> length_words{"about", "around", "nearly", "by", "after", "before", "took", "only", "for"};
    const std::vector<std::string> clock_words{"at", "until", "till", "from"};
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 80; ++round) {
        // Starts at 2 because the wanted phrase is always the plural "hours".
        const int hours = between(random, 2, 24);
        const std::string glued = std::to_string(hours) + "h";
        // "o'clock" and "hundred" are both ruled out because either one would betray a clock
        // reading, the first for hours up to 12 and the second for later ones.
        neighbours.push_back({"It ran " + pick(random, length_words) + " " + glued + " today.", {words(hours) + " hours"}, {"o'clock", "hundred"}});
        // Only the number is demanded here, as the word after it differs between early and late
        // hours. The ban on "hours" is what tells this reading from a length of time.
        neighbours.push_back({"It ran " + pick(random, clock_words) + " " + glued + " today.", {words(hours)}, {"hours"}});
    }
    expect_neighbours_keep_their_reading("en", neighbours);
}

// A clock time of hour 0 is read alike written with one zero or two, in every place of a
// sentence, with or without a marker and before any mark: midnight on the hour, else twelve with
// its half of the day; never "zero". The hours beside it keep their readings: 1 to 12 on the
// hour "o'clock", 13 to 23 and the day's end 24:00 "hundred", and a minute past 24:00 is no time.
TEST(EnglishWrittenMatrix, AClockHourOfZeroIsMidnightOrTwelveWithOrWithoutItsZero) {
    std::mt19937_64 random(142'400'000);
    // The frames put the time at the start, in the middle and at the end, before various marks, in
    // brackets, and as the far end of a range ("22:00-"). None of their own words is "zero", which
    // the check below relies on.
    const std::vector<std::pair<std::string, std::string>> frames{
        {"", " is the time."}, {"We met at ", " today."}, {"Be there by ", ", then wait."}, {"It starts at ", "."},
        {"Open from 22:00-", " daily"}, {"At ", "; later"}, {"(", ") was the hour"}, {"until ", "!"}};
    const std::vector<std::string> markers{"", "", " am", " pm", " a.m."};
    const auto said = [](bool grammar, const std::string& text) {
        return call(grammar ? veve_tn_fst(text.c_str(), "en") : veve_tn_normalize_sentence_lang(text.c_str(), "en"));
    };
    for (int round = 0; round < 300; ++round) {
        // One draw in four is exactly on the hour, so that midnight comes up far more often than
        // the one minute in sixty would give.
        const int minute = between(random, 0, 3) == 0 ? 0 : between(random, 1, 59);
        const std::string marker = pick(random, markers);
        const auto& [before, after] = pick(random, frames);
        // The two sentences differ in the leading zero alone, so any difference in the answers
        // comes from it.
        const std::string one = before + "0:" + two_digits(minute) + marker + after, two = before + "00:" + two_digits(minute) + marker + after;
        // Turns the marker into the form hour_zero_words compares with: the leading blank is
        // dropped, and "a.m." is mapped to "am" by hand, as it would otherwise count as "PM".
        const std::string bare = marker == " a.m." ? "am" : marker.empty() ? "" : marker.substr(1);
        std::string phrase;
        for (const std::string& part : hour_zero_words(minute, bare)) phrase += (phrase.empty() ? "" : " ") + part;
        // The entries are joined and split again because one entry may hold several words: "thirty
        // five" must become two before it can be matched word by word.
        const std::vector<std::string> wanted = WrittenSentenceProperty::words_of(phrase);
        for (const bool grammar : {false, true}) {
            const std::string path = grammar ? " (veve_tn_fst)" : " (sentence search)";
            const std::string first = said(grammar, one);
            // First the two spellings on one path, then the same spelling on the other path. As
            // the outer loop visits both paths, all four answers are held equal.
            EXPECT_EQ(first, said(grammar, two)) << one << path;
            EXPECT_EQ(first, said(!grammar, one)) << one << path;
            const std::vector<std::string> heard = WrittenSentenceProperty::words_of(first);
            EXPECT_EQ(std::count(heard.begin(), heard.end(), "zero"), 0) << one << path << "\n  said: " << first;
            // Looks for the wanted words as an unbroken run, so "twelve" and "AM" found apart in
            // the sentence would not pass.
            EXPECT_NE(std::search(heard.begin(), heard.end(), wanted.begin(), wanted.end()), heard.end())
                << one << path << "\n  said: " << first;
        }
    }
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 40; ++round) {
        const int hour = between(random, 1, 23), minute = between(random, 1, 59);
        // 12:00 still says "o'clock" and 13:00 is the first to say "hundred".
        const std::string on_hour = hour <= 12 ? "o'clock" : "hundred";
        neighbours.push_back({"We met at " + std::to_string(hour) + ":00 today.", {words(hour) + " " + on_hour}, {"midnight", "AM"}});
        // Minutes below 10 are drawn too, and their wording is left open: only the hour is
        // demanded, with midnight and "AM" ruled out.
        neighbours.push_back({"We met at " + two_digits(hour) + ":" + two_digits(minute) + " today.", {words(hour)}, {"midnight", "AM", "twelve AM"}});
        neighbours.push_back({"Open until 24:00" + pick(random, std::vector<std::string>{"", ".", ",", " daily"}), {"twenty four hundred"}, {"midnight"}});
        // Minutes start at 1 because 24:00 itself is a time, tested in the entry above. The wanted
        // text is the token as written, such as "24:17", so it must come through unread.
        neighbours.push_back({"Open until 24:" + two_digits(minute) + " daily", {"24:" + two_digits(minute)}, {"twenty four hundred"}});
    }
    expect_neighbours_keep_their_reading("en", neighbours);
}

// Goes the other way: spoken sentences made from the matrix pass through veve_normalize_sentence,
// which takes no language here, and the numbers must come back in their written form. Its own seed
// keeps these draws apart from the reading test, so changing the rounds of one leaves the other as
// it was.
TEST(EnglishWrittenMatrix, TheSpokenFormWritesTheNumbersBack) {
    english_matrix().expect_numbers_written_back(135'300'000, 1000, [](const std::string& spoken) {
        return call(veve_normalize_sentence(spoken.c_str()));
    });
}

}  // namespace
}  // namespace veve::testing::english_matrix
