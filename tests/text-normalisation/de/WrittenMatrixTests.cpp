// The matrix of German written tokens (WrittenMatrix.h): every class German writes, in every
// context, through both paths, with this test's own German speller.
#include "text-normalisation/SentenceProperties.h"
#include "text-normalisation/WrittenMatrix.h"
#include "text-normalisation/WrittenRateRows.h"
#include "text-normalisation/WrittenRatioRows.h"
#include "text-normalisation/WrittenSignRows.h"
#include "text-normalisation/fst/GrammarPathChecks.h"

#include <gtest/gtest.h>

#include <cctype>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

namespace veve::testing::german_matrix {
namespace {

// --- The speller: lower-case ASCII, umlauts and sharp s as two letters ("fuenf", "dreissig"),
// compounds in one word, a thousands group glued to a remainder below 100 and apart from a larger
// one, millions apart.

constexpr std::array<const char*, 20> SMALL{"null",    "eins",     "zwei",     "drei",     "vier",
                                            "fuenf",   "sechs",    "sieben",   "acht",     "neun",
                                            "zehn",    "elf",      "zwoelf",   "dreizehn", "vierzehn",
                                            "fuenfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
// The first two entries are empty because below_hundred answers everything under 20 before it
// comes here; its index n / 10 is therefore 2 to 9.
constexpr std::array<const char*, 10> TENS{"", "", "zwanzig", "dreissig", "vierzig", "fuenfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

// 1 to 99; `final_s` says "eins" for a one at the end, "ein" inside a compound.
std::string below_hundred(int64_t n, bool final_s = true) {
    // One is settled before the table, since SMALL holds only the form "eins". The flag matters
    // for n == 1 alone: 21 is "einundzwanzig" whichever way it is set.
    if (n == 1) return final_s ? "eins" : "ein";
    // Zero would come out as "null" here, so chunk and year_words test for an empty remainder
    // before they call.
    if (n < 20) return SMALL[static_cast<size_t>(n)];
    const int64_t unit = n % 10;
    if (unit == 0) return TENS[static_cast<size_t>(n / 10)];
    // German says the unit before the ten: 34 gives "vier" + "und" + "dreissig". A unit of one
    // loses its s, so 21 is "einundzwanzig" and not "einsundzwanzig".
    return (unit == 1 ? std::string("ein") : std::string(SMALL[static_cast<size_t>(unit)])) + "und" + TENS[static_cast<size_t>(n / 10)];
}

// 1 to 999, the empty text for 0.
std::string chunk(int64_t n, bool final_s = true) {
    // The empty text lets a caller append the chunk without asking whether it is zero. Zero as a
    // number of its own is said by words.
    if (n == 0) return "";
    std::string out;
    // One hundred is "einhundert", with the one spoken but without its s; 200 takes the plain
    // word, "zweihundert".
    if (n >= 100) out = (n / 100 == 1 ? std::string("ein") : below_hundred(n / 100)) + "hundert";
    // The flag reaches only the last two digits: chunk(101) is "einhunderteins", while chunk(101,
    // false) is "einhundertein", ready for "tausend" to follow.
    if (n % 100 != 0) out += below_hundred(n % 100, final_s);
    return out;
}

// Below a million: the thousands glued to a rest below 100, apart from a larger one.
std::string below_million(int64_t n) {
    // 1001 splits into 1 and 1 and becomes "eintausendeins"; 1200 splits into 1 and 200 and
    // becomes "eintausend zweihundert", with a blank because the rest is not below 100.
    const int64_t thousands = n / 1000, rest = n % 1000;
    if (thousands == 0) return chunk(rest);
    std::string out = chunk(thousands, false) + "tausend";
    if (rest == 0) return out;
    return out + (rest < 100 ? "" : " ") + chunk(rest);
}

// The number is cut into milliards, millions and a rest below a million, each said by the smaller
// spellers and joined by blanks. Most classes below take their expected words from here, so a
// change of spelling here changes what they expect.
std::string words(int64_t n) {
    if (n < 0) return "minus " + words(-n);
    // Without this line zero would leave all three parts empty and the result would be an empty
    // text.
    if (n == 0) return "null";
    std::string out;
    // The millions are reduced modulo 1000, the milliards are not. As chunk speaks 1 to 999, n has
    // to stay below a thousand milliards.
    const int64_t milliards = n / 1'000'000'000, millions = n / 1'000'000 % 1000, rest = n % 1'000'000;
    // Adds one scale word with its count and skips a count of zero, so 2'000'000'005 goes straight
    // from "zwei milliarden" to "fuenf". A count of one takes the whole feminine phrase "eine
    // million", which chunk, with its "eins", could not give.
    const auto scale = [&out](int64_t count, const char* one, const char* many) {
        if (count == 0) return;
        if (!out.empty()) out += ' ';
        out += count == 1 ? std::string(one) : chunk(count) + " " + many;
    };
    scale(milliards, "eine milliarde", "milliarden");
    scale(millions, "eine million", "millionen");
    // The blank is needed only after a larger scale: 1500 starts with "eintausend", 1'000'005 is
    // "eine million fuenf".
    if (rest > 0) out += (out.empty() ? "" : " ") + below_million(rest);
    return out;
}

// A year: 1100 to 1999 in hundreds ("neunzehnhundertachtundneunzig"), else the number.
std::string year_words(int64_t year) {
    // Outside 1100 to 1999 the year is an ordinary number: 1066 is "eintausendsechsundsechzig",
    // 2024 "zweitausendvierundzwanzig".
    if (year < 1100 || year > 1999) return words(year);
    // The test of the last two digits keeps 1900 at "neunzehnhundert"; below_hundred(0) would add
    // "null" to it. 1901 gives "neunzehnhunderteins".
    return below_hundred(year / 100) + "hundert" + (year % 100 ? below_hundred(year % 100) : "");
}

// A whole number as it stands alone: four digits from 1100 to 1999 are read in hundreds.
std::string standing_alone(int64_t n) { return n >= 1100 && n <= 1999 ? year_words(n) : words(n); }

// Speaks a text digit by digit, so leading zeros are kept: "030" gives "null drei null". It takes
// text and not a number for that reason.
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) {
        // Characters other than digits are passed over without a word or an extra blank.
        if (c < '0' || c > '9') continue;
        if (!out.empty()) out += ' ';
        out += SMALL[static_cast<size_t>(c - '0')];
    }
    return out;
}

// The ordinal without its ending: "dritt" for 3, "zwanzigst" for 20, "einhundertst" for 100.
std::string ordinal_stem(int64_t n) {
    // Only the last two digits decide the form of the ordinal; whatever stands before them is said
    // as a plain number.
    const int64_t last = n % 100;
    std::string head;
    // With the last two digits taken off, n - last is a multiple of 100 and words can say it
    // whole. For 1003 that is "eintausend", and "dritt" is glued on below; for 1234 it is
    // "eintausend zweihundert".
    if (n >= 100) {
        // "einhundertst", "eintausenddritt", "eintausend zweihundertvierunddreissigst"
        head = words(n - last);
        // A round hundred has no small part left, so the ending goes straight onto the head: 1000
        // gives "eintausendst".
        if (last == 0) return head + "st";
    }
    // Holds the last part without the final t that the return adds to each form: "ers", "drit",
    // "sieb" and "ach" are the irregular ones, 11 stays "elf" and 31 becomes "einunddreissigs",
    // giving "erst", "elft" and "einunddreissigst".
    std::string small;
    if (last == 1) small = "ers";
    else if (last == 3) small = "drit";
    else if (last == 7) small = "sieb";
    else if (last == 8) small = "ach";
    else if (last < 20) small = SMALL[static_cast<size_t>(last)];
    else small = below_hundred(last) + "s";
    // The stem ends in t and still lacks its case ending; callers add "e", "en", "er" or "es" as
    // the words before it ask.
    return head + small + "t";
}

// --- Words around the tokens.

const std::vector<std::string> FILLERS{"wir", "haben", "heute", "und", "oder", "sind", "etwa", "noch", "dann",
                                       "gestern", "sehr", "gut", "kamen", "waren", "auch", "nur", "fast", "genau"};

// Each entry gives the noun and its gender, and a third value of true marks a plural. Both numbers
// have to stay represented, because noun_of picks among the nouns of one number and needs at least
// one of them.
const std::vector<MatrixNoun> NOUNS{
    {"Frau", NounGender::feminine},   {"Kind", NounGender::neuter},      {"Mann", NounGender::masculine},
    {"Woche", NounGender::feminine},  {"Jahr", NounGender::neuter},      {"Tag", NounGender::masculine},
    {"Runde", NounGender::feminine},  {"Platz", NounGender::masculine},  {"Spiel", NounGender::neuter},
    {"Stunde", NounGender::feminine}, {"Versuch", NounGender::masculine}, {"Haus", NounGender::neuter},
    {"Kinder", NounGender::neuter, true}, {"Frauen", NounGender::feminine, true}, {"Tage", NounGender::masculine, true},
    {"Plätze", NounGender::masculine, true}, {"Wochen", NounGender::feminine, true}, {"Jahre", NounGender::neuter, true},
    // Nouns whose gender a table, an ending or a compound's last part tells.
    {"Tafel", NounGender::feminine},  {"Truthahnbrust", NounGender::feminine}, {"Haust\u00FCr", NounGender::feminine},
    {"Zeitung", NounGender::feminine}, {"Kinderbuch", NounGender::neuter},     {"Museum", NounGender::neuter},
    {"Ergebnis", NounGender::neuter}, {"Pfannkuchen", NounGender::masculine},  {"Wein", NounGender::masculine}};

// Draws a noun of the number asked for. The candidates are pointers into NOUNS, which lives as
// long as the program, so the returned reference outlives the local list.
const MatrixNoun& noun_of(std::mt19937_64& random, bool plural) {
    std::vector<const MatrixNoun*> fitting;
    for (const MatrixNoun& noun : NOUNS)
        if (noun.plural == plural) fitting.push_back(&noun);
    // Both bounds of between are inclusive, hence the size less one.
    return *fitting[static_cast<size_t>(between(random, 0, static_cast<int>(fitting.size()) - 1))];
}

// A preposition and the case it asks (dative "mit", accusative "für").
struct Preposition {
    const char* word;
    // False stands for the accusative; one_before knows no third case after a preposition.
    bool dative;
};
// Each of these words asks for one fixed case. A preposition that takes either case, such as "in",
// would not fit the single flag.
const std::vector<Preposition> PREPOSITIONS{{"mit", true}, {"von", true}, {"bei", true}, {"aus", true},
                                            {"nach", true}, {"für", false}, {"durch", false}, {"ohne", false}};

// "eine Frau", "ein Kind", "mit einer Frau", "für einen Mann": one before a noun, in the case its
// preposition asks.
std::string one_before(const MatrixNoun& noun, const Preposition* preposition) {
    // A null pointer means that no preposition stands before the noun, and the nominative is used:
    // "ein Mann", "eine Frau".
    if (!preposition) return noun.gender == NounGender::feminine ? "eine" : "ein";
    if (preposition->dative) return noun.gender == NounGender::feminine ? "einer" : "einem";
    if (noun.gender == NounGender::feminine) return "eine";
    // The accusative differs from the nominative only in the masculine: "für einen Mann", but "für
    // ein Kind".
    return noun.gender == NounGender::masculine ? "einen" : "ein";
}

// --- The classes.

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // Draws a value, one of four ways to write it and the words it should give. Beside a noun the
    // number has to agree with it, so that branch builds its own pieces; elsewhere the number, at
    // times negative, goes to framed.
    int64_t value = draw_number(random, 999'999'999);
    std::string written = std::to_string(value);
    // Below 1000 there is nothing to group, so the plain digits stay.
    if (value >= 1000) {
        switch (between(random, 0, 3)) {
        case 0: written = grouped_digits(static_cast<uint64_t>(value), "."); break;
        case 1: written = grouped_digits(static_cast<uint64_t>(value), " "); break;
        case 2: written = grouped_digits(static_cast<uint64_t>(value), "\u202F"); break;
        default: break;
        }
    }
    // A separator makes the text longer than the bare digits, which tells a grouped number from a
    // plain one without keeping the case drawn above.
    const bool grouped = written.size() != std::to_string(value).size();
    // Grouping changes the reading: a bare "1500" is "fuenfzehnhundert", as a year would be, while
    // "1.500" is "eintausend fuenfhundert".
    std::string said = grouped ? words(value) : standing_alone(value);
    std::vector<WrittenPiece> pieces;
    // One before a noun, in the case of the preposition before it.
    if (frame.context == MatrixContext::after_preposition || frame.noun) {
        // The preposition is kept as a pointer because one_before takes null for none; it points
        // into the constant list, not at a copy.
        const Preposition* preposition = frame.context == MatrixContext::after_preposition ? &pick(random, PREPOSITIONS) : nullptr;
        // About a third of the draws become one, whose form depends on gender and case. From here
        // on written and said may belong to the old value, which is why the branch for one writes
        // "1" itself.
        if (between(random, 0, 2) == 0) value = 1;
        // The frame's noun is used only when its number agrees with the value. With value 1 and
        // the noun "Kinder" a singular noun is drawn instead; zero counts as plural.
        const MatrixNoun& noun = frame.noun && frame.noun->plural == (value != 1) ? *frame.noun : noun_of(random, value != 1);
        if (preposition) pieces.push_back(plain_piece(preposition->word));
        // "1" before "Frau" after "mit" is expected as "einer", and before "Mann" after "für" as
        // "einen".
        if (value == 1) pieces.push_back(number_piece("1", {one_before(noun, preposition)}));
        else pieces.push_back(number_piece(written, {said}));
        pieces.push_back(plain_piece(noun.word));
        return pieces;
    }
    // One draw in six is negative. The remainder plus one lies between 1 and 99'999, so "-0"
    // cannot arise: 250'000 turns into 50'003. After the sign the number is said by words and not
    // in hundreds, so "-1500" is "minus eintausend fuenfhundert".
    if (between(random, 0, 5) == 0) return framed(frame, {number_piece("-" + std::to_string(value % 99'999 + 1), {"minus " + words(value % 99'999 + 1)})});
    // After an article the other direction takes the article into the number ("eine 97530").
    WrittenPiece number = number_piece(written, {said});
    // The other direction writes whole millions with their word ("2 millionen").
    if (value >= 1'000'000'000 && value % 1'000'000'000 == 0) number.back = std::to_string(value / 1'000'000'000);
    else if (value >= 1'000'000 && value % 1'000'000 == 0) number.back = std::to_string(value / 1'000'000);
    return framed(frame, {number});
}

// An ordinal takes the ending its article and noun ask: "-e" after der/die/das of the noun's
// own case (nominative), "-en" after every other article, a preposition with "dem" in it, or a
// plural article; after ein-words "-er" (masculine), "-es" (neuter), "-e" (feminine).
std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // Three draws in four stay between 1 and 31, where the irregular stems lie; the fourth reaches
    // into the thousands and tests the joined head.
    const int64_t n = between(random, 0, 3) == 0 ? draw_number(random, 9999) + 1 : between(random, 1, 31);
    const bool plural = between(random, 0, 4) == 0;
    // The drawn number, singular or plural, counts only when the frame brings no noun. The article
    // lists below follow the noun itself, so they fit in both cases.
    const MatrixNoun& noun = frame.noun ? *frame.noun : noun_of(random, plural);
    // One entry pairs the words before the number with the ending they ask. The words may be
    // several, such as "mit dem", and are split into pieces later.
    struct Article {
        std::string words;
        std::string ending;
    };
    std::vector<Article> articles;
    const NounGender g = noun.gender;
    if (noun.plural) {
        // In the plural even "die" asks for "-en", unlike the feminine singular "die" further
        // down. The same word appears in several lists with different endings, so an entry cannot
        // be moved between them unchecked.
        articles = {{"die", "en"}, {"der", "en"}, {"den", "en"}, {"in den", "en"}, {"mit den", "en"}, {"für die", "en"}};
    } else if (g == NounGender::masculine) {
        // "der" is the nominative here and takes "-e". "ein" does not show the gender, so the
        // ordinal shows it: "ein dritter Tag".
        articles = {{"der", "e"}, {"den", "en"}, {"dem", "en"}, {"des", "en"}, {"im", "en"}, {"am", "en"}, {"zum", "en"},
                    {"beim", "en"}, {"vom", "en"}, {"ein", "er"}, {"sein", "er"}, {"einen", "en"}, {"einem", "en"},
                    {"seinem", "en"}, {"mit dem", "en"}, {"für den", "en"}, {"in dem", "en"}};
    } else if (g == NounGender::neuter) {
        // "ins" and "für das" are accusative, but the neuter accusative looks like the nominative,
        // so they keep "-e": "ins dritte Jahr".
        articles = {{"das", "e"}, {"dem", "en"}, {"des", "en"}, {"im", "en"}, {"zum", "en"}, {"ein", "es"},
                    {"sein", "es"}, {"mein", "es"}, {"einem", "en"}, {"ins", "e"}, {"für das", "e"}, {"mit dem", "en"}};
    } else {
        // "der" before a feminine noun is dative or genitive and takes "-en", where the masculine
        // list has "-e" after the same word.
        articles = {{"die", "e"}, {"der", "en"}, {"zur", "en"}, {"eine", "e"}, {"seine", "e"}, {"einer", "en"},
                    {"in der", "en"}, {"an der", "en"}, {"mit der", "en"}, {"für die", "e"}, {"durch die", "e"},
                    {"auf die", "e"}, {"Ende der", "en"}};
    }
    const Article& article = pick(random, articles);
    std::vector<WrittenPiece> pieces;
    for (const std::string& word : WrittenSentenceProperty::words_of(article.words)) pieces.push_back(plain_piece(word));
    // The point belongs to the token as the mark of an ordinal: after "der" and before "Tag", "3."
    // is expected as "dritte", the stem "dritt" plus "e".
    pieces.push_back(number_piece(std::to_string(n) + ".", {ordinal_stem(n) + article.ending}));
    pieces.push_back(plain_piece(noun.word));
    // The pieces are returned without framed, because the ending was chosen for exactly this
    // article and this noun.
    return pieces;
}

std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999);
    std::string fraction = random_digits(random, 4);
    const bool point = between(random, 0, 2) == 0;
    // A full stop before exactly three digits would be a thousands group, as in "5.123". A fourth
    // digit makes it a decimal, "5.1235", and the digit is part of the expected words because it
    // is added before they are built.
    if (point && fraction.size() == 3) fraction += "5";
    // The whole part is said as a number and the fraction digit by digit, with "komma" for a
    // written full stop too: "12,05" gives "zwoelf", "komma", "null fuenf".
    std::vector<WrittenPiece> pieces{number_piece(std::to_string(whole) + (point ? "." : ",") + fraction, {words(whole), "komma", digits_said(fraction)})};
    // A point decimal before a full stop would be a date ("9.3.").
    if (point) pieces.push_back(plain_piece(pick(random, FILLERS)));
    return framed(frame, pieces);
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    // The denominators are spelt out by hand, since their words do not follow from the cardinal.
    // Two is not among them: a half is "halb" and has its own case below.
    static const std::vector<std::pair<std::string, std::string>> DENOMINATORS{
        {"3", "drittel"}, {"4", "viertel"}, {"5", "fuenftel"}, {"8", "achtel"}, {"10", "zehntel"}, {"16", "sechzehntel"},
        {"20", "zwanzigstel"}, {"100", "einhundertstel"}};
    switch (between(random, 0, 3)) {
    case 0: return framed(frame, {number_piece("1/2", {"ein halb"})});
    case 1: {
        const auto& [digits, said] = pick(random, DENOMINATORS);
        // The fraction is not reduced, so "4/8" can be drawn and is expected as "vier achtel".
        const int numerator = between(random, 1, 9);
        return framed(frame, {number_piece(std::to_string(numerator) + "/" + digits, {(numerator == 1 ? std::string("ein") : words(numerator)) + " " + said})});
    }
    case 2: {
        const int whole = between(random, 1, 20);
        // A mixed number is one word: "2 1/2" is "zweieinhalb" and "1 1/2" is "eineinhalb", where
        // the one loses its s.
        return framed(frame, {number_piece(std::to_string(whole) + " 1/2", {(whole == 1 ? std::string("ein") : below_hundred(whole)) + "einhalb"})});
    }
    default: {
        // The fraction signs are single characters that carry both numbers at once, so their words
        // come from this table and not from a numerator and denominator.
        static const std::vector<std::pair<std::string, std::string>> SIGNS{{"\u00BD", "ein halb"}, {"\u00BC", "ein viertel"}, {"\u00BE", "drei viertel"}};
        const auto& [sign, said] = pick(random, SIGNS);
        return framed(frame, {number_piece(sign, {said})});
    }
    }
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    // The 2 added keeps zero and one out of the draw, so words(value) does not have to say a one
    // before "prozent".
    const int64_t value = draw_number(random, 999) + 2;
    if (between(random, 0, 2) == 0) {
        // The tenth is 1 to 9, so a percentage with a comma has a digit other than zero after it:
        // "12,5 %" gives "zwoelf", "komma", "fuenf", "prozent".
        const std::string tenths = std::to_string(between(random, 1, 9));
        return framed(frame, {number_piece(std::to_string(value) + "," + tenths + " %", {words(value), "komma", digits_said(tenths), "prozent"})});
    }
    return framed(frame, {number_piece(std::to_string(value) + (between(random, 0, 1) ? " %" : "%"), {words(value), "prozent"})});
}

// Replaces the word for exactly one by the form given, since "eins" cannot stand before a noun.
// Larger numbers that end in one are left as words says them.
std::string one_or(int64_t n, const char* one) { return n == 1 ? std::string(one) : words(n); }

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t euros = draw_number(random, 99'999) + 1;
    // The cents start at 1, so the "und ... cent" part is always spoken in the first case.
    const int cents = between(random, 1, 99);
    switch (between(random, 0, 3)) {
    case 0:
        // two_digits pads the written cents while the words use the bare value: 3 and 5 give "3,05
        // €" and "drei euro und fuenf cent".
        return framed(frame, {number_piece(std::to_string(euros) + "," + two_digits(cents) + " \u20AC",
                                           {one_or(euros, "ein"), "euro", "und", one_or(cents, "ein"), "cent"})});
    // The sign stands before the number but is said after it: "€20" is "zwanzig euro". The dollar
    // case below does the same.
    case 1: return framed(frame, {number_piece("\u20AC" + std::to_string(euros), {one_or(euros, "ein"), "euro"})});
    case 2: return framed(frame, {number_piece("$" + std::to_string(euros), {one_or(euros, "ein"), "dollar"})});
    default: {
        // Starting at two keeps the scale word in the plural: 382 is written "382.000.000 €" and
        // said "dreihundertzweiundachtzig millionen euro".
        const int64_t millions = between(random, 2, 900);
        // The other direction writes millions with their word: "€382 millionen".
        return framed(frame, {written_back_as(number_piece(grouped_digits(static_cast<uint64_t>(millions) * 1'000'000, ".") + " \u20AC",
                                                           {words(millions * 1'000'000), "euro"}),
                                              std::to_string(millions))});
    }
    }
}

// A unit, what it says after one and after more.
struct Unit {
    const char* written;
    const char* one;
    const char* many;
    // The one has to agree with the gender of the unit's noun: "eine stunde", but "ein meter".
    const char* one_word;  // "ein", "eine"
};
// Where German leaves the unit unchanged after a number, both forms are the same text; only the
// hour and the minute take a plural here.
const std::vector<Unit> UNITS{{"km", "kilometer", "kilometer", "ein"},   {"kg", "kilogramm", "kilogramm", "ein"},
                              {"m", "meter", "meter", "ein"},             {"h", "stunde", "stunden", "eine"},
                              {"min", "minute", "minuten", "eine"},       {"Std.", "stunde", "stunden", "eine"},
                              {"km/h", "kilometer pro stunde", "kilometer pro stunde", "ein"},
                              {"l", "liter", "liter", "ein"},             {"g", "gramm", "gramm", "ein"},
                              {"GB", "gigabyte", "gigabyte", "ein"},      {"°C", "grad celsius", "grad celsius", "ein"}};

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const Unit& unit = pick(random, UNITS);
    // One draw in five is exactly one, to test the singular form with its own article; the others
    // start at two, so zero does not occur.
    const int64_t value = between(random, 0, 4) == 0 ? 1 : draw_number(random, 99'999) + 2;
    // The number comes first and the unit's words follow one by one, so "km/h" adds "kilometer",
    // "pro" and "stunde" as three expected parts.
    std::vector<std::string> said{value == 1 ? std::string(unit.one_word) : words(value)};
    for (const std::string& word : WrittenSentenceProperty::words_of(value == 1 ? unit.one : unit.many)) said.push_back(word);
    // A unit of one letter is a unit only after a blank.
    const bool attached = std::string_view(unit.written).size() > 1 && std::string_view(unit.written) != "Std." && between(random, 0, 3) == 0;
    std::vector<WrittenPiece> pieces{number_piece(std::to_string(value) + (attached ? "" : " ") + unit.written, said)};
    // A word after a unit written with its full stop: where a sentence could end there, the
    // stop would be the sentence's too, and said.
    if (std::string_view(unit.written).ends_with('.')) pieces.push_back(plain_piece(pick(random, FILLERS)));
    return framed(frame, pieces);
}

// The spoken names, in the speller's spelling. The list runs parallel to WRITTEN_MONTHS and both
// are indexed by month - 1, so their order must stay the same.
const std::vector<std::string> MONTHS{"januar", "februar", "maerz", "april", "mai", "juni", "juli", "august", "september", "oktober", "november", "dezember"};
// The names as they stand in a sentence, with capital and umlaut: "März" is written where "maerz"
// is expected.
const std::vector<std::string> WRITTEN_MONTHS{"Januar", "Februar", "M\u00E4rz", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"};

// A date, with and without its year and written year first, after the words a date stands
// after, its day's ending as they ask.
std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // A day up to 28 exists in each month, so no draw needs a calendar check. The years cover both
    // readings of year_words, in hundreds and as a number.
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1100, 2099);
    // The words before the date fix the ending of its day: with none it is "dritter januar", after
    // "am" "dritten januar", after "der" "dritte januar".
    static const std::vector<std::pair<std::string, std::string>> BEFORE{
        {"", "er"}, {"am", "en"}, {"vom", "en"}, {"bis zum", "en"}, {"ab dem", "en"}, {"den", "en"}, {"der", "e"}};
    const auto& [before, ending] = pick(random, BEFORE);
    std::vector<WrittenPiece> pieces;
    for (const std::string& word : WrittenSentenceProperty::words_of(before)) pieces.push_back(plain_piece(word));
    // Used by the cases that write the day and month drawn above; the year-first case has a day of
    // its own and builds its ordinal again.
    const std::string day_word = ordinal_stem(day) + ending;
    switch (between(random, 0, 4)) {
    case 0:
        pieces.push_back(number_piece(std::to_string(day) + ". " + WRITTEN_MONTHS[static_cast<size_t>(month - 1)] + " " + std::to_string(year),
                                      {day_word, MONTHS[static_cast<size_t>(month - 1)], year_words(year)}));
        break;
    case 1:
        // Day and month are padded to two digits, which must not be heard: "03.01.1998" is
        // expected as the same words as "3. Januar 1998".
        pieces.push_back(number_piece(two_digits(day) + "." + two_digits(month) + "." + std::to_string(year),
                                      {day_word, MONTHS[static_cast<size_t>(month - 1)], year_words(year)}));
        break;
    case 2:
        // Words after it: at the end of the sentence its point would be the sentence's too.
        pieces.push_back(written_back_as(number_piece(two_digits(day) + "." + two_digits(month) + ".", {day_word, MONTHS[static_cast<size_t>(month - 1)]}), "-"));
        pieces.push_back(plain_piece(pick(random, FILLERS)));
        break;
    case 3: {
        // This draw brings its own day, month and year, so the three drawn at the top must not be
        // mixed into its expected words.
        const YearFirstDate iso = draw_year_first_date(random);
        pieces.push_back(number_piece(iso.written, {ordinal_stem(iso.day) + ending, MONTHS[static_cast<size_t>(iso.month - 1)], year_words(iso.year)}));
        break;
    }
    default:
        pieces.push_back(number_piece(std::to_string(day) + ". " + WRITTEN_MONTHS[static_cast<size_t>(month - 1)], {day_word, MONTHS[static_cast<size_t>(month - 1)]}));
        break;
    }
    // The frame is not used: the ending depends on the word before the date, so this function
    // chooses that word itself.
    return pieces;
}

// "neun uhr fuenfzehn", "ein uhr", the clock word said once.
std::string clock(int hour, int minute) {
    // Hour one is "ein uhr", without the s. A minute of one keeps it: 1:01 gives "ein uhr eins".
    std::string out = (hour == 1 ? std::string("ein") : words(hour)) + " uhr";
    // A full hour ends with the clock word, so "9:00" and "9 Uhr" share the expected text "neun
    // uhr".
    if (minute > 0) out += " " + words(minute);
    return out;
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // Noon on the hour is "mittag", said without the clock word; not drawn.
    const int hour = between(random, 1, 23), minute = between(random, 0, 3) == 0 && hour != 12 ? 0 : between(random, 1, 59);
    const std::string hh = std::to_string(hour), mm = two_digits(minute);
    std::string written;
    switch (between(random, 0, 3)) {
    case 0: written = hh + ":" + mm; break;
    case 1: written = hh + ":" + mm + " Uhr"; break;
    case 2: written = hh + "." + mm + " Uhr"; break;
    // On the full hour this form drops the minutes altogether, "9 Uhr"; otherwise it ends in the
    // sign "h", as in "9:15 h".
    default: written = minute == 0 ? hh + " Uhr" : hh + ":" + mm + " h"; break;
    }
    // Written back as "07:06 Uhr", or "21 Uhr" on the hour.
    const std::string back = minute == 0 ? hh : two_digits(hour) + mm;
    return framed(frame, {written_back_as({written, false, {clock(hour, minute)}, {"uhr"}}, back)});
}

std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    // The area code is a zero and two digits, and the number has seven digits with no leading
    // zero. Both are kept as text, so that digits_said speaks the zero of the code.
    const std::string area = "0" + std::to_string(between(random, 10, 99)), number = std::to_string(between(random, 1'000'000, 9'999'999));
    switch (between(random, 0, 3)) {
    case 0: return {number_piece(area + " " + number, {digits_said(area), digits_said(number)})};
    // After the country code the area code loses its zero: "030" is written "+49 30" and said
    // "plus", "vier neun", "drei null", then the digits of the number.
    case 1: return {number_piece("+49 " + area.substr(1) + " " + number, {"plus", digits_said("49"), digits_said(area.substr(1)), digits_said(number)})};
    // The short number is said digit by digit, "eins eins null", and not as "einhundertzehn"; the
    // words around it give the context of a call.
    case 2: return {plain_piece("die"), number_piece("110", {digits_said("110")}), plain_piece("w\u00E4hlen")};
    default: return {plain_piece("Notruf"), number_piece("112", {digits_said("112")})};
    }
}

// A range is joined by a hyphen, an en dash or an em dash alike.
const std::vector<std::string> DASHES{"-", "\u2013", "\u2014"};

// Ranges whose words around are capitalised nouns (German writes every noun so) and no score's
// sign, money ranges, page ranges and weekday ranges, with any dash.
std::vector<WrittenPiece> range_among_nouns(std::mt19937_64& random) {
    // The upper end is at least one above the lower and at most 23, so it also serves as an hour
    // in the opening-time case.
    const int low = between(random, 2, 12), high = low + between(random, 1, 11);
    const std::string l = std::to_string(low), h = std::to_string(high), dash = pick(random, DASHES);
    // Both ends and the "bis" form one expected text, so the dash has to be heard between the two
    // numbers: "3-7" is "drei bis sieben".
    const WrittenPiece token = number_piece(l + dash + h, {words(low) + " bis " + words(high)});
    switch (between(random, 0, 5)) {
    case 0: return {plain_piece(pick(random, std::vector<std::string>{"Kinder", "Zimmer", "Gruppen"})), token, plain_piece(pick(random, std::vector<std::string>{"Jahre", "Personen", "Betten"}))};
    case 1: {
        // Only "S." has a spoken form that differs from its written one, "seite"; the other two
        // words are passed with an empty text.
        const std::string word = pick(random, std::vector<std::string>{"Zimmer", "Seiten", "S."});
        return {word_piece(word, word == "S." ? "seite" : ""), token};
    }
    case 2: return {number_piece(l + dash + h + " \u20AC", {words(low) + " bis " + words(high), "euro"})};
    // The sign stands before the first number, yet "euro" is expected once and after the whole
    // range, as in the case above.
    case 3: return {number_piece("\u20AC" + l + dash + h, {words(low) + " bis " + words(high), "euro"})};
    case 4:
        // The clock word belongs to both ends but is said once, after the second: "9-17 Uhr" is
        // "neun bis siebzehn uhr".
        return {plain_piece("Ge\u00F6ffnet"), {l + dash + h + " Uhr", false, {words(low) + " bis " + words(high) + " uhr"}, {"uhr"}}};
    default: {
        static const std::vector<std::pair<std::string, std::string>> DAYS{{"Mo", "montag"}, {"Di", "dienstag"}, {"Mi", "mittwoch"},
                                                                            {"Do", "donnerstag"}, {"Fr", "freitag"}, {"Sa", "samstag"}};
        // The two days are drawn independently, so they may run backwards or be the same: "Mo-Mo"
        // is expected as "montag bis montag".
        const auto& [first, first_said] = pick(random, DAYS);
        const auto& [last, last_said] = pick(random, DAYS);
        return {number_piece(first + dash + last, {first_said + " bis " + last_said})};
    }
    }
}

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // Here the lower end may be one, which is said "eins" because no noun follows it directly:
    // "1-3 Tage" gives "eins bis drei".
    const int low = between(random, 1, 12), high = low + between(random, 1, 11);
    const std::string l = std::to_string(low), h = std::to_string(high);
    switch (between(random, 0, 5)) {
    case 0: return {number_piece(l + "-" + h, {words(low) + " bis " + words(high)}), plain_piece("Tage")};
    // The other function draws its own ends and dash; the numbers drawn above are not used for
    // this case.
    case 5: return range_among_nouns(random);
    case 1:
        return {{l + "\u2013" + h + " Uhr", false, {words(low) + " bis " + words(high) + " uhr"}, {"uhr"}}};
    case 2: return {number_piece(l + "\u2014" + h, {words(low) + " bis " + words(high)})};
    case 3:
        // The range is written with its word, so each number is a token of its own. The upper end
        // is at least two, and clock gives it the hour word: "fuenf uhr".
        return {number_piece(l, {words(low)}), plain_piece("bis"), {h + " Uhr", false, {clock(high, 0)}, {"uhr"}}};
    default: {
        // Both days take "-en" after "vom": "4.–20. November" is "vierten bis zwanzigsten
        // november". The upper day is at most 23 and so exists in each month.
        const int month = between(random, 1, 12);
        // The other direction leaves the first day a word ("vom vierten bis 20. Nov.").
        return {plain_piece("vom"),
                written_back_as(number_piece(l + "." + pick(random, DASHES) + h + ". " + WRITTEN_MONTHS[static_cast<size_t>(month - 1)],
                                             {ordinal_stem(low) + "en bis " + ordinal_stem(high) + "en", MONTHS[static_cast<size_t>(month - 1)]}),
                                "-")};
    }
    }
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    static const std::vector<std::string> WORDS{"endete", "gewann", "verlor", "stand", "Endstand", "siegte"};
    // Both sides are single digits from zero, so "0:0" is drawn too and expected as "null zu
    // null".
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    const std::string said = words(a) + " zu " + words(b);
    // This token may carry a colon, a hyphen or an en dash. It is used only where two sides and a
    // word or dash between them have marked the match.
    const WrittenPiece token = number_piece(std::to_string(a) + pick(random, std::vector<std::string>{":", "-", "\u2013"}) + std::to_string(b), {said});
    switch (between(random, 0, 5)) {
    case 0: return {plain_piece(pick(random, WORDS)), number_piece(std::to_string(a) + ":" + std::to_string(b), {said})};
    case 1: return {plain_piece("Bayern"), number_piece(std::to_string(a) + ":" + std::to_string(b), {said}), plain_piece("Dortmund")};
    // Two sides named before the score, with a word of a match or a dash between them.
    case 2: return {plain_piece("Bayern"), plain_piece(pick(random, std::vector<std::string>{"gegen", "vs", "\u2013", "-"})), plain_piece("Dortmund"), token};
    // Beside two capitalised words a dash is a score only where no range could be meant: the
    // first number not below the last.
    case 3: {
        // Ordering the two numbers keeps the result from looking like a range: a draw of 1 and 3
        // is written "3-1" and said "drei zu eins". Equal numbers are allowed, as in "2-2".
        const int first = std::max(a, b), last = std::min(a, b);
        const WrittenPiece result = number_piece(std::to_string(first) + pick(random, std::vector<std::string>{"-", "\u2013"}) + std::to_string(last),
                                                 {words(first) + " zu " + words(last)});
        if (between(random, 0, 1)) return {plain_piece("Bayern"), result, plain_piece("Dortmund")};
        return {plain_piece("Bayern"), plain_piece("Dortmund"), result};
    }
    // After a word of a match a hyphen is enough, whichever number is larger: "endete 1-3" is
    // "eins zu drei".
    case 4: return {plain_piece(pick(random, WORDS)), number_piece(std::to_string(a) + "-" + std::to_string(b), {said})};
    // Two sides joined by an en dash before the score, said as a match's ("Bayern gegen Dortmund").
    default: return {number_piece("Bayern\u2013Dortmund", {"bayern gegen dortmund"}), number_piece(std::to_string(a) + ":" + std::to_string(b), {said})};
    }
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // The draw receives this test's speller and the word for the point, and brings each written
    // form together with its spoken one.
    const DrawnVersion v = draw_version(random, words, "punkt");
    switch (between(random, 0, 3)) {
    case 0: return {plain_piece("Version"), number_piece(v.written, {v.said})};
    // The letter glued to the number is spoken as the whole word "version", so the token itself
    // has to yield it.
    case 1: return {number_piece("v" + v.written, {"version " + v.said})};
    case 2: {
        // A section's number after its word, said as a version's ("Kapitel fünf Punkt eins").
        static const std::vector<std::string> SECTIONS{"Kapitel", "Abschnitt", "Absatz", "Anhang", "Tabelle"};
        // Both parts are said as numbers, not digit by digit: "12.10" is "zwoelf punkt zehn".
        const int a = between(random, 1, 30), b = between(random, 1, 19);
        return {plain_piece(pick(random, SECTIONS)), number_piece(std::to_string(a) + "." + std::to_string(b), {words(a) + " punkt " + words(b)})};
    }
    default: return {plain_piece("Version"), number_piece(v.written_two, {v.said_two})};
    }
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    // Used by the two cases with a number sign or "Nr."; the cases with a letter draw a shorter
    // number of their own.
    const int n = between(random, 1, 999);
    // Not "H", which the clock word's family holds.
    const std::string letter(1, "ABCDEFGJKLMNPRSTUVWXYZ"[between(random, 0, 21)]);
    switch (between(random, 0, 3)) {
    case 0: return {number_piece("#" + std::to_string(n), {"nummer " + words(n)})};
    case 1: return {number_piece("Nr. " + std::to_string(n), {"nummer " + words(n)})};
    case 2: {
        const int d = between(random, 1, 99);
        // The letter is expected as a capital, apart from the number: "B12" is "B zwoelf". The
        // room number below has the two the other way round, "12B" as "zwoelf B".
        return {plain_piece("Gate"), number_piece(letter + std::to_string(d), {letter + " " + words(d)})};
    }
    default: {
        const int d = between(random, 1, 99);
        return {plain_piece("Zimmer"), number_piece(std::to_string(d) + letter, {words(d) + " " + letter})};
    }
    }
}

std::vector<WrittenPiece> year(std::mt19937_64& random, const MatrixFrame&) {
    // The range crosses 2000 on purpose of both readings: 1998 in hundreds, 2024 as
    // "zweitausendvierundzwanzig".
    const int64_t y = between(random, 1100, 2099);
    // The empty entry stands for a year with no word before it.
    static const std::vector<std::string> BEFORE{"seit", "im Jahr", "bis", ""};
    std::vector<WrittenPiece> pieces;
    for (const std::string& word : WrittenSentenceProperty::words_of(pick(random, BEFORE))) pieces.push_back(plain_piece(word));
    pieces.push_back(number_piece(std::to_string(y), {year_words(y)}));
    return pieces;
}

// The lists are filled by position, so the empty third one has to stay: without it the later lists
// would move up by one. The spoken forms keep the speller's spelling, as in "strasse" and
// "stueck".
const MatrixAbbreviations ABBREVIATIONS{
    {{"Dr.", "doktor"}, {"Prof.", "professor"}, {"Fr.", "frau"}, {"Hr.", "herr"}},
    {{"Str.", "strasse"}},
    {},
    {{"S.", "seite"}, {"Nr.", "nummer"}, {"Kap.", "kapitel"}, {"Abb.", "abbildung"}, {"Bd.", "band"}, {"Tab.", "tabelle"}},
    {{"Mio.", "millionen"}, {"Mrd.", "milliarden"}, {"Pkt.", "punkte"}, {"Stk.", "stueck"}},
    {{"z. B.", "zum beispiel"}, {"d. h.", "das heisst"}, {"u. a.", "unter anderem"}, {"ca.", "circa"},
     {"bzw.", "beziehungsweise"}, {"vgl.", "vergleiche"}, {"inkl.", "inklusive"}},
    {{"usw.", "und so weiter"}, {"etc.", "et cetera"}},
    {"Weber", "Schmidt", "Berliner", "Wagner"},
    [](int64_t n) { return words(n); }};

// A ruler's number, "der Vierzehnte", in the case the word before the name asks.
std::string ruler_said(int value, const std::string& name, const MatrixFrame& frame) {
    // The stem plus "e" is the nominative, "vierzehnte"; the other cases only add an n to it
    // below.
    std::string ordinal = ordinal_stem(value) + "e";
    // The shift from small to capital works for ASCII letters, which the speller guarantees by
    // writing umlauts as two letters: 12 becomes "Zwoelfte".
    ordinal.front() = static_cast<char>(ordinal.front() - 'a' + 'A');
    const bool woman = name == "Elisabeth";
    // Copied into a string so that the comparisons below compare the text.
    const std::string before = frame.before;
    const bool dative = before == "mit" || before == "von" || before == "bei" || before == "aus" || before == "dem";
    const bool accusative = before == "für" || before == "ohne" || before == "den";
    // For a woman the accusative equals the nominative, so only the dative is set apart: "mit
    // Elisabeth" asks "der Zweiten", "für Elisabeth" asks "die Zweite".
    if (woman) return dative ? "der " + ordinal + "n" : "die " + ordinal;
    if (dative) return "dem " + ordinal + "n";
    if (accusative) return "den " + ordinal + "n";
    // Words in neither list, and no word at all, leave the name in the nominative.
    return "der " + ordinal;
}

// A further woman's name in the first list needs a change in ruler_said as well, which knows the
// feminine only by the name "Elisabeth".
const MatrixNumerals NUMERALS{{"Ludwig", "Heinrich", "Karl", "Friedrich", "Elisabeth"},
                              ruler_said,
                              {"Band", "Teil", "Kapitel", "Akt", "Staffel"},
                              [](int64_t n) { return words(n); },
                              39,
                              "."};

// Shared by the abbreviation and the numeral class. The bracket test declares a local list of the
// same name that hides this one.
const std::vector<std::string> AFTER{"heute", "noch", "dann"};

// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // Built once, at the first call, and shared by the matrix and the test of lookalike signs, so
    // both expect the same words. Numbers standing alone use the reading in hundreds; counting
    // uses "ein" for one, as before a noun.
    static const SignSpeech speech{
        .spaced = true, .words = [](int64_t n) { return standing_alone(n); },
        .counting = [](int64_t n) { return n == 1 ? std::string("ein") : words(n); },
        .digits = digits_said, .dot = "punkt", .at_in_address = "at", .slash = "schraegstrich",
        .www = "w w w", .at = "at", .equals = "gleich", .plus = "plus", .minus = "minus",
        .positive = "plus", .negative = "minus", .times = "mal", .by = "mal", .hashtag = "hashtag",
        .section = "paragraf",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n), "prozent"}; },
        .celsius_one = "grad celsius", .celsius_many = "grad celsius", .fahrenheit_one = "grad fahrenheit",
        .fahrenheit_many = "grad fahrenheit", .degree_one = "grad", .degree_many = "grad",
        .reference_words = {"Rechnung", "Aktenzeichen", "Bestellung"}, .slash_word = "schraegstrich",
        .hours = "stunden", .to = "bis", .point = "komma"};
    return speech;
}


// Rates, names joined to a number by a hyphen and dates with an English month name
// (WrittenRateRows.h).
RateSpeech rate_speech() {
    // A currency sign is expected as a small "euro", while a currency written as a word keeps its
    // capital, "Euro". "m²" and "m2" are two spellings with one spoken form.
    return {.counting = [](int64_t n) { return words(n); },
            .per = "pro",
            .quantities = {{"mg", "milligramm", "milligramm"}, {"kg", "kilogramm", "kilogramm"}, {"km", "kilometer", "kilometer"},
                           {"l", "liter", "liter"}, {"ml", "milliliter", "milliliter"}},
            .money = {{"", " \u20AC", "euro"}, {"\u20AC", "", "euro"}, {"$", "", "dollar"}, {"", " Euro", "Euro", true}, {"", " Dollar", "Dollar", true}, {"", " Franken", "Franken", true}},
            .per_units = {{"kg", "kilogramm", "kilogramm"}, {"h", "stunde", "stunden"}, {"km", "kilometer", "kilometer"},
                          {"l", "liter", "liter"}, {"ml", "milliliter", "milliliter"}, {"m\u00B2", "quadratmeter", "quadratmeter"},
                          {"m2", "quadratmeter", "quadratmeter"}, {"km\u00B2", "quadratkilometer", "quadratkilometer"}, {"m\u00B3", "kubikmeter", "kubikmeter"}},
            .per_words = {"Tag", "Woche", "Monat", "Nacht", "Person", "St\u00FCck", "Jahr"},
            .per_quantities = {{"km", "kilometer", "kilometer"}, {"g", "gramm", "gramm"}, {"ml", "milliliter", "milliliter"}}};
}

std::vector<WrittenPiece> english_date(std::mt19937_64& random, const MatrixFrame&) {
    // Each of these openings asks for the dative, which is why the day's ending below can be a
    // fixed "en".
    static const std::vector<std::string> BEFORE{"am", "vom", "bis zum", "ab dem"};
    const EnglishDate date = draw_english_date(random);
    const std::string& month = MONTHS[static_cast<size_t>(date.month - 1)];
    std::vector<std::string> said{ordinal_stem(date.day) + "en", month};
    // The year is optional in the draw; without one the expected words end at the month.
    if (date.year) said.push_back(year_words(*date.year));
    WrittenPiece piece = number_piece(date.written, said);
    // April, August, September and November are German names too.
    std::string lowered = date.month_name;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "March" lowers to "march", which differs from "maerz", so the English name is entered in
    // gone. "April" lowers to the German word itself and must not be entered.
    if (lowered != month) piece.gone = {date.month_name};
    std::vector<WrittenPiece> pieces;
    for (const std::string& word : WrittenSentenceProperty::words_of(pick(random, BEFORE))) pieces.push_back(plain_piece(word));
    pieces.push_back(piece);
    return pieces;
}

const WrittenMatrix& german_matrix() {
    // Built at the first use and shared by the tests that call it. A class function above is drawn
    // only if it is entered here by name; the rows for signs, rates, ratios and the rest are
    // joined to the list by with_rows.
    static const WrittenMatrix matrix({"de", true, FILLERS, {".", ",", ";", ":", "!", "?"},
                                       {"mit", "von", "für", "ohne", "bei", "aus"},
                                       {"der", "die", "das", "den", "dem", "ein", "eine", "sein"},
                                       NOUNS,
                                       with_rows({{"cardinal", cardinal},
                                        not_written_back("ordinal", ordinal),
                                        {"decimal", decimal},
                                        not_written_back("fraction", fraction),
                                        {"percentage", percentage},
                                        {"money", money},
                                        {"measure", measure},
                                        not_written_back("date", date),
                                        {"time", time_of_day},
                                        not_written_back("telephone", telephone),
                                        {"range", range},
                                        not_written_back("score", score),
                                        not_written_back("version", version),
                                        not_written_back("code", code),
                                        abbreviation_class(ABBREVIATIONS, AFTER),
                                        numeral_class(NUMERALS, AFTER),
                                        {"year", year}}, with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), counted_rate_row({[](int64_t n) { return words(n); }, "pro", {"Tabletten", "Mal", "Tassen", "Besuche"}, {"Tag", "Woche", "Monat", "Jahr", "Nacht"}}), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.words = [](int64_t n) { return words(n); }, .to = "zu", .before = {"Verh\u00E4ltnis", "im Verh\u00E4ltnis", "im Verh\u00E4ltnis von", "Ma\u00DFstab", "Format", "Seitenverh\u00E4ltnis"}, .after = {"Verh\u00E4ltnis", "Mischung"}, .thousands = "."}), house_number_row({[](int64_t n) { return words(n); }, "abcdeABCDEF", {"Goethestra\u00DFe", "Hausnummer", "Zimmer", "Gleis", "Klasse"}}), not_written_back("english date", english_date)})),
                                       {{"uhr", "Uhr", "h"}},
                                       ".:/%-"});
    return matrix;
}

TEST(GermanWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    german_matrix().expect_sound_readings(135'000'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(GermanWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // The fixed seed repeats the same draws in each run, so a failure can be reproduced.
    std::mt19937_64 random(142200000);
    // The lookalikes are built from the same speech table as the sign rows of the matrix.
    expect_neighbours_keep_their_reading("de", sign_neighbours(random, 20, signs_speech()));
}

// Tokens that only look like a score, a version, a range or a date without a year keep their
// own reading, for many values: a time after a score word but "um" before it, or between two
// names with a clock's two minute digits; thousands grouped with full stops; a date with a
// two-digit year; a telephone number and a date with hyphens, neither of which is a range.
TEST(GermanWrittenMatrix, NeighboursOfTheNewClassesKeepTheirOwnReading) {
    std::mt19937_64 random(135'050'000);
    std::vector<Neighbour> neighbours;
    // Each round adds ten sentences, 600 in all, each with the words of its own reading and a word
    // that would betray the wrong class.
    for (int round = 0; round < 60; ++round) {
        // Minutes start at 10 and b at 100, so they have two and three digits without padding; b
        // can then serve as a full thousands group.
        const int hour = between(random, 1, 23), minute = between(random, 10, 59), a = between(random, 1, 999), b = between(random, 100, 999);
        const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 10, 99);
        // The clock reading is expected, and "zu" would show that the time was taken for a score
        // because of "endete".
        neighbours.push_back({"Das Spiel endete um " + std::to_string(hour) + ":" + std::to_string(minute) + " Uhr.", {clock(hour, minute)}, {"zu"}});
        neighbours.push_back({"Abfahrt Berlin " + std::to_string(hour) + ":" + std::to_string(minute) + " Hamburg", {clock(hour, minute)}, {"zu"}});
        // The value repeats b in its last two groups: 5 and 123 give "5.123.123". The largest,
        // 999'999'999, still fits an int, in which the argument of words is computed.
        neighbours.push_back({"Es sind " + grouped_digits(static_cast<uint64_t>(a) * 1'000'000 + b * 1000 + b, ".") + " Leute", {words(a * 1'000'000 + b * 1000 + b)}, {"punkt"}});
        // Only the month's name is asked for, so the test does not fix how the two-digit year is
        // said.
        neighbours.push_back({"Am " + std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year) + " kam er", {MONTHS[static_cast<size_t>(month - 1)]}, {"punkt"}});
        // Seven digits follow the hyphen: 123 twice and a last digit of 5 give "030-1231235". The
        // spoken area code is expected, and "bis" would mean a range.
        neighbours.push_back({"Ruf 030-" + std::to_string(b) + std::to_string(b) + std::to_string(a % 10) + " an", {digits_said("030")}, {"bis"}});
        // The list of expected words is empty here: the sentence only has to do without "bis".
        neighbours.push_back({"Am 2024-" + two_digits(month) + "-" + two_digits(day) + " kam er", {}, {"bis"}});
        neighbours.push_back({"Bayern \u2013 Dortmund um " + std::to_string(hour) + ":" + std::to_string(minute) + " Uhr", {clock(hour, minute)}, {"zu"}});
        // Two traps in one sentence: the hyphen in "A-5" is no range, and the gate "3B" still has
        // to be said "drei B".
        neighbours.push_back({"Ausgang A-" + std::to_string(day) + " oder Gate " + std::to_string(month) + "B", {words(month) + " B"}, {"bis"}});
        neighbours.push_back({"Ruf 0800-" + std::to_string(b) + " an", {}, {"bis"}});
        // Two sides in one word, joined by a dash: a score after them, never a time.
        neighbours.push_back({"Bayern\u2013Dortmund " + std::to_string(day % 10) + ":" + std::to_string(month % 10) + " heute",
                              {words(day % 10) + " zu " + words(month % 10)}, {"uhr"}});
    }
    expect_neighbours_keep_their_reading("de", neighbours);
}

TEST(GermanWrittenMatrix, YearFirstShapesThatAreNoDateKeepTheirReading) {
    std::mt19937_64 random(135'060'000);
    // The helper gets the start and end of the sentence together with this test's digit speller
    // and month names, so its expectations follow the same spelling.
    expect_neighbours_keep_their_reading("de", year_first_neighbours(random, 40, "Am ", " kam er.", digits_said, MONTHS));
}

// A date in brackets is read as a date on both paths, its brackets kept: a bracket before a
// leading zero is no area code's.
TEST(GermanWrittenMatrix, ADateInBracketsIsReadAsADateWithItsBrackets) {
    std::mt19937_64 random(135'070'000);
    static const std::vector<std::string> BEFORE{"Am", "Es war", "Der Termin", "Wir kamen"};
    static const std::vector<std::string> AFTER{"ist es.", "an.", "vorbei.", "schon."};
    for (int round = 0; round < 120; ++round) {
        // No day, month or year in these ranges is spoken with "null", which the check below
        // relies on.
        const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1100, 2099);
        // One draw decides for day and month together, so the text is "03.04." or "3.4." and not a
        // mixture.
        const bool padded = between(random, 0, 1) == 1;
        // About a third of the dates have no year and end in a point directly before the closing
        // bracket, "(3.4.)".
        const std::string date = (padded ? two_digits(day) : std::to_string(day)) + "." +
                                 (padded ? two_digits(month) : std::to_string(month)) + "." +
                                 (between(random, 0, 2) == 0 ? std::string() : std::to_string(year));
        const std::string text = pick(random, BEFORE) + " (" + date + ") " + pick(random, AFTER);
        // The same sentence goes through both entry points and has to meet the same conditions in
        // each.
        for (const bool grammar : {true, false}) {
            char* out = grammar ? veve_tn_fst(text.c_str(), "de") : veve_tn_normalize_sentence_lang(text.c_str(), "de");
            // The result is copied before its buffer is released. A null result becomes a text
            // without brackets, so the expectation fails with a readable message instead of
            // reading through a null pointer.
            const std::string spoken = out ? out : "<null>";
            veve_free_string(out);
            const auto count = [&spoken](char mark) { return std::count(spoken.begin(), spoken.end(), mark); };
            // Exactly one bracket of each kind must remain and the month must be heard. A "null"
            // would mean that a leading zero, as in "(03.04.", was spoken as a digit.
            EXPECT_TRUE(count('(') == 1 && count(')') == 1 && spoken.find(MONTHS[static_cast<size_t>(month - 1)]) != std::string::npos &&
                        spoken.find("null") == std::string::npos)
                << text << (grammar ? " (veve_tn_fst)" : " (sentence search)") << "\n  said: " << spoken;
        }
    }
}

// The German speller writes umlauts and sharp s as two letters; the other direction reads them
// as written.
std::string with_umlauts(std::string text) {
    // Replacing inside words covers the compounds as well: both parts of "fuenfundfuenfzig"
    // change. A replacement does not contain the text searched for, so continuing at the same
    // position finds the next place and the loop ends.
    for (const auto& [plain, written] : {std::pair{"fuenf", "f\u00FCnf"}, std::pair{"zwoelf", "zw\u00F6lf"},
                                         std::pair{"dreissig", "drei\u00DFig"}, std::pair{"maerz", "m\u00E4rz"}})
        for (size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at)) text.replace(at, std::string(plain).size(), written);
    return text;
}

TEST(GermanWrittenMatrix, TheSpokenFormWritesTheNumbersBack) {
    german_matrix().expect_numbers_written_back(135'100'000, 1000, [](const std::string& spoken) {
        // The converted text is a temporary that lives until the end of the full expression, so
        // its c_str() stays valid throughout the call.
        return call(veve_normalize_sentence_lang(with_umlauts(spoken).c_str(), "de"));
    });
}

}  // namespace
}  // namespace veve::testing::german_matrix
