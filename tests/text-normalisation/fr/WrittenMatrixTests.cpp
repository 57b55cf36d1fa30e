// The matrix of French written tokens (WrittenMatrix.h): every class French writes, in every
// context, through both paths, with this test's own French speller.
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

namespace veve::testing::french_matrix {
namespace {

// --- The speller: ASCII, hyphens inside the compounds ("quatre-vingt-dix-sept"), " et un" for
// 21 to 61 and "soixante et onze"; "cents" and "quatre-vingts" plural at the end; a final "un"
// is "une" before a feminine noun.

constexpr std::array<const char*, 17> SMALL{"zero", "un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit",
                                            "neuf", "dix", "onze", "douze", "treize", "quatorze", "quinze", "seize"};
// Indexed by the tens digit. The first two entries are empty because numbers below 20 are answered
// before the table is used, and it stops at 60 because 70 to 99 are built on 60 and 80.
constexpr std::array<const char*, 7> TENS{"", "", "vingt", "trente", "quarante", "cinquante", "soixante"};

// Takes 0 to 99. French counts 70 to 79 on from sixty and 81 to 99 on from eighty, so those ranges
// call the function again with the remainder: 77 becomes "soixante-" plus the words for 17,
// "soixante-dix-sept", and 97 becomes "quatre-vingt-dix-sept".
std::string below_hundred(int64_t n) {
    if (n < 17) return SMALL[static_cast<size_t>(n)];
    if (n < 20) return std::string("dix-") + SMALL[static_cast<size_t>(n - 10)];
    if (n < 70) {
        const int64_t unit = n % 10;
        const std::string tens = TENS[static_cast<size_t>(n / 10)];
        if (unit == 0) return tens;
        if (unit == 1) return tens + " et un";
        return tens + "-" + SMALL[static_cast<size_t>(unit)];
    }
    // Within the seventies only 71 takes "et". The later tens do not follow it: 81 is
    // "quatre-vingt-un" and 91 "quatre-vingt-onze", both from the last return.
    if (n < 80) return n == 71 ? "soixante et onze" : "soixante-" + below_hundred(n - 60);
    // Must stay ahead of the last return, which would turn 80 into "quatre-vingt-zero".
    if (n == 80) return "quatre-vingts";
    return "quatre-vingt-" + below_hundred(n - 80);
}

// 1 to 999; `plural`: "cents" and "quatre-vingts" keep their "s" at the end.
std::string chunk(int64_t n, bool plural) {
    std::string out;
    const int64_t hundreds = n / 100, rest = n % 100;
    // One hundred is a bare "cent", without "un". The "s" needs an exact multiple and a plural
    // position: 200 is "deux cents", 201 is "deux cent un", and the 200 of 200 000 is "deux cent".
    if (hundreds) out = hundreds == 1 ? "cent" : std::string(SMALL[static_cast<size_t>(hundreds)]) + " cent" + (rest == 0 && plural ? "s" : "");
    if (rest) {
        std::string said = below_hundred(rest);
        // below_hundred knows nothing of what follows the number, so its "s" is taken off here: 80
        // 000 is "quatre-vingt mille".
        if (!plural && said == "quatre-vingts") said = "quatre-vingt";
        out += (out.empty() ? "" : " ") + said;
    }
    return out;
}

// Splits the number into millions, thousands and rest and joins the parts that are not zero: 21
// 201 gives "vingt et un mille" and "deux cent un". It holds below one thousand million, since
// chunk takes at most 999 and the millions are not split further.
std::string words(int64_t n, bool feminine = false) {
    if (n < 0) return "moins " + words(-n);
    if (n == 0) return "zero";
    std::string out;
    const int64_t millions = n / 1'000'000, thousands = n / 1000 % 1000, rest = n % 1000;
    // "million" is a noun, so it takes an "s" itself and the count before it keeps its own: 80 000
    // 000 is "quatre-vingts millions".
    if (millions) out = millions == 1 ? "un million" : chunk(millions, true) + " millions";
    // A single thousand is "mille", never "un mille". "mille" is invariable and strips the plural
    // "s" from the count before it, hence the false.
    if (thousands) out += (out.empty() ? "" : " ") + (thousands == 1 ? std::string("mille") : chunk(thousands, false) + " mille");
    if (rest) out += (out.empty() ? "" : " ") + chunk(rest, true);
    // Only a final "un" agrees. The three tests cover 1, then 21 or 101 with a blank, then 81 with
    // a hyphen. 71 and 91 end in "onze" and stay as they are, and so does "un million".
    if (feminine && (out == "un" || out.ends_with(" un") || out.ends_with("-un"))) out += "e";
    return out;
}

// Expects the characters 0 to 9 only, as each one is used directly as an index into SMALL. Leading
// zeros are kept: "05" gives "zero cinq".
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) {
        if (!out.empty()) out += ' ';
        out += SMALL[static_cast<size_t>(c - '0')];
    }
    return out;
}

// "troisieme", "vingt et unieme", "quatre-vingtieme": the number's last word and "ieme".
std::string ordinal_words(int64_t n) {
    std::string said = words(n);
    // Takes the plural "s" off "quatre-vingts", so that 80 gives "quatre-vingtieme". The "s" of
    // "trois" belongs to the word and stays, in 23 as in 3.
    if (said.ends_with('s') && !said.ends_with("trois")) said.pop_back();
    // The spelling changes come before the plain ending: "cinq" gains a "u" (cinquieme), "neuf"
    // turns its "f" into "v" (neuvieme), and a final "e" is dropped (quatre, quatrieme). A 1 would
    // give "unieme", so callers write "premier" themselves.
    if (said.ends_with("cinq")) return said + "uieme";
    if (said.ends_with("neuf")) return said.substr(0, said.size() - 1) + "vieme";
    if (said.ends_with('e')) said.pop_back();
    return said + "ieme";
}

// --- Words around the tokens.

const std::vector<std::string> FILLERS{"nous", "avons", "vu", "hier", "et", "ou", "puis", "alors", "environ", "encore",
                                       "aussi", "seulement", "ensuite", "presque", "bien"};
// The gender decides between "un" and "une" in the expected words. The trailing true marks a
// plural noun; the two without it are singular, and cardinal writes 1 before them.
const std::vector<MatrixNoun> NOUNS{{"voitures", NounGender::feminine, true}, {"jours", NounGender::masculine, true},
                                    {"lettres", NounGender::feminine, true},  {"livres", NounGender::masculine, true},
                                    {"personnes", NounGender::feminine, true}, {"arbres", NounGender::masculine, true},
                                    {"coupes", NounGender::feminine, true},   {"maison", NounGender::feminine},
                                    {"chat", NounGender::masculine}};

// --- The classes.

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    int64_t value = draw_number(random, 999'999'999);
    if (frame.noun) {
        // Before a noun the number must end in "un", or its gender would not be heard. One branch
        // gives 21 to 61, the other 201 to 99 901, so "31 voitures" expects "trente et une" and
        // "31 jours" expects "trente et un".
        value = between(random, 0, 1) ? between(random, 2, 6) * 10 + 1 : between(random, 2, 999) * 100 + 1;
        if (value % 100 == 71 || value % 100 == 91 || value % 100 == 11) value += 10;
        // A singular noun allows no other number than 1: "une maison", "un chat".
        if (!frame.noun->plural) value = 1;
    }
    const bool feminine = frame.noun && frame.noun->gender == NounGender::feminine;
    // Numbers from 1000 up are written either with blanks between the thousands or as plain
    // digits, and the expected words are the same for both. Smaller numbers skip the second draw,
    // so changing the condition also shifts the random values that follow.
    const std::string written = value >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(value), " ") : std::to_string(value);
    WrittenPiece number = number_piece(written, {words(value, feminine)});
    if (value >= 1'000'000 && value % 1'000'000 == 0) number.back = "-";
    return framed(frame, {number});
}

// The frame is not used: the two forms of 1 bring their own article, since "1er" and "1re" differ
// in gender. The numbered forms start at 2 because ordinal_words has no "premier". "21e" and
// "21ème" both expect "vingt et unieme".
std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame&) {
    const int64_t n = between(random, 2, 99);
    switch (between(random, 0, 3)) {
    case 0: return {number_piece(std::to_string(n) + "e", {ordinal_words(n)})};
    case 1: return {number_piece(std::to_string(n) + "\u00E8me", {ordinal_words(n)})};
    case 2: return {plain_piece("le"), number_piece("1er", {"premier"})};
    default: return {plain_piece("la"), number_piece("1re", {"premiere"})};
    }
}

// The two sides are said differently: the whole part as a number, the fraction digit by digit.
// "12,05" therefore expects "douze", "virgule", "zero cinq".
std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999);
    const std::string fraction = random_digits(random, 3);
    return framed(frame, {number_piece(std::to_string(whole) + "," + fraction, {words(whole), "virgule", digits_said(fraction)})});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    switch (between(random, 0, 3)) {
    case 0: return framed(frame, {number_piece("1/2", {"un demi"})});
    case 1: {
        // Starts at 2 so that "quarts" is right for every draw. Nothing is reduced: 2/4 is "deux
        // quarts" and 4/4 "quatre quarts".
        const int n = between(random, 2, 9);
        return framed(frame, {number_piece(std::to_string(n) + "/4", {words(n) + " quarts"})});
    }
    case 2: {
        // A whole number before the fraction changes the wording: "3 1/2" is "trois et demi", not
        // "trois un demi".
        const int whole = between(random, 2, 20);
        return framed(frame, {number_piece(std::to_string(whole) + " 1/2", {words(whole) + " et demi"})});
    }
    // The single character for three quarters must read like the fraction written out with a
    // slash.
    default: return framed(frame, {number_piece("\u00BE", {"trois quarts"})});
    }
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    // The 2 added lifts a draw of 0 or 1 to at least 2.
    const int64_t value = draw_number(random, 999) + 2;
    return framed(frame, {number_piece(std::to_string(value) + " %", {words(value), "pour cent"})});
}

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    // Euros and cents both stay above one, so the fixed plurals "euros", "centimes" and "dollars"
    // hold for every draw. An amount of 12 euros and 7 cents is written "12,07 €" and expects
    // "douze", "euros et", "sept", "centimes".
    const int64_t euros = draw_number(random, 99'999) + 2;
    const int cents = between(random, 2, 99);
    switch (between(random, 0, 2)) {
    case 0: return framed(frame, {number_piece(std::to_string(euros) + "," + two_digits(cents) + " \u20AC", {words(euros), "euros et", words(cents), "centimes"})});
    case 1: return framed(frame, {number_piece(std::to_string(euros) + " \u20AC", {words(euros), "euros"})});
    // The dollar sign stands before the number, but its word is expected after it, so the reading
    // has to change the order.
    default: return framed(frame, {number_piece("$" + std::to_string(euros), {words(euros), "dollars"})});
    }
}

// A unit as written, its singular and plural words, and whether a final "un" before it becomes
// "une".
struct Unit {
    const char* written;
    const char* one;
    const char* many;
    bool feminine;
};
const std::vector<Unit> UNITS{{"km", "kilometre", "kilometres", false}, {"kg", "kilogramme", "kilogrammes", false},
                              {"h", "heure", "heures", true},           {"min", "minute", "minutes", true},
                              {"t", "tonne", "tonnes", true}};

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const Unit& unit = pick(random, UNITS);
    // Part of the draws are forced to 1, because that is the only value that takes the singular
    // word. The others have 2 added to stay in the plural.
    const int64_t value = between(random, 0, 4) == 0 ? 1 : draw_number(random, 9999) + 2;
    // The unit's gender reaches the number, so 21 h expects "vingt et une" and 21 km "vingt et
    // un".
    std::vector<std::string> said{words(value, unit.feminine)};
    for (const std::string& word : WrittenSentenceProperty::words_of(value == 1 ? unit.one : unit.many)) said.push_back(word);
    WrittenPiece piece = number_piece(std::to_string(value) + " " + unit.written, said);
    // The comparison goes through string_view because the field is a char pointer; a plain ==
    // would compare addresses, not text.
    if (std::string_view(unit.written) == "h") piece.unit_words = {"heures"};
    return framed(frame, {piece});
}

const std::vector<std::string> MONTHS{"janvier", "fevrier", "mars", "avril", "mai", "juin", "juillet", "aout", "septembre", "octobre", "novembre", "decembre"};

// Draws one of three shapes: day and month, year first, or day, month and year. Whatever the
// written order, the expected words come as day, month, year. A first of the month is "premier",
// other days are cardinals.
std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // Days stop at 28 so that every drawn day exists in every month, February included.
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1901, 2099);
    const std::string m = MONTHS[static_cast<size_t>(month - 1)];
    const std::string d = day == 1 ? "premier" : words(day);
    switch (between(random, 0, 2)) {
    // The short form pads both parts, and "le" stands before it: "le 05/03" expects "cinq",
    // "mars".
    case 0: return {plain_piece("le"), number_piece(two_digits(day) + "/" + two_digits(month), {d, m})};
    case 1: {
        // This shape makes its own draw and ignores the day, month and year above. Its leading
        // word is optional, while the other two shapes always have "le" before them.
        const YearFirstDate iso = draw_year_first_date(random);
        std::vector<WrittenPiece> pieces;
        if (between(random, 0, 1)) pieces.push_back(plain_piece(pick(random, std::vector<std::string>{"le", "du", "au", "depuis le"})));
        pieces.push_back(number_piece(iso.written, {iso.day == 1 ? "premier" : words(iso.day), MONTHS[static_cast<size_t>(iso.month - 1)], words(iso.year)}));
        return pieces;
    }
    // Day and month are written without padding here, as in "5/3/1987", so both written widths are
    // covered.
    default: return {plain_piece("le"), number_piece(std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year), {d, m, words(year)})};
    }
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // Noon is "midi", without the clock word: not drawn.
    int hour = between(random, 2, 22);
    // The replacement 23 lies outside the drawn range and, like every hour from 2 up, takes the
    // plural "heures".
    if (hour == 12) hour = 23;
    const int minute = between(random, 10, 59);
    // Minutes start at 10, so no leading zero has to be written or said. The hour is feminine and
    // the minute is not: "21 h 31" expects "vingt et une", "heures", "trente et un".
    return framed(frame, {{std::to_string(hour) + " h " + std::to_string(minute), false, {words(hour, true), "heures", words(minute)}, {"heures"}}});
}

// Writes ten digits as five pairs: a zero with a digit from 1 to 9, then four pairs from 00 to 99.
// Each pair is an expected part of its own, spelled by digit, so "06 07" asks for "zero six" and
// "zero sept".
std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    std::string written = "0" + std::to_string(between(random, 1, 9));
    std::vector<std::string> said{digits_said(written)};
    for (int i = 0; i < 4; ++i) {
        const std::string pair = two_digits(between(random, 0, 99));
        written += " " + pair;
        said.push_back(digits_said(pair));
    }
    return {number_piece(written, said)};
}

// A range is joined by a hyphen, an en dash or an em dash alike.
const std::vector<std::string> DASHES{"-", "\u2013", "\u2014"};

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    const int low = between(random, 2, 12);
    // The upper end is always greater than the lower one, and replacing 12 by 13 keeps that: a low
    // of 5 and a step of 7 would give 12 and becomes 13. This avoids noon as the end of an hour
    // range, but applies to the other shapes too.
    int high = low + between(random, 1, 11);
    if (high == 12) high = 13;
    const std::string l = std::to_string(low), h = std::to_string(high), dash = pick(random, DASHES);
    // Cases 2 and 5 have no label of their own, so the bare range in the default branch takes two
    // of the six draws.
    switch (between(random, 0, 5)) {
    case 0: return {number_piece(l + "-" + h, {words(low) + " \u00E0 " + words(high)}), plain_piece("jours")};
    case 3: {
        const std::string word = pick(random, std::vector<std::string>{"p.", "pages", "Chambres"});
        // Only "p." is given a spoken form; the other two words pass an empty string in its place.
        return {word_piece(word, word == "p." ? "page" : ""), number_piece(l + dash + h, {words(low) + " \u00E0 " + words(high)})};
    }
    // The currency is said once, after both numbers: "5-8 €" expects "cinq à huit" and then
    // "euros".
    case 4: return {number_piece(l + dash + h + " \u20AC", {words(low) + " \u00E0 " + words(high), "euros"})};
    // Only the upper number is asked for in the feminine: "8–21 h" expects "huit à vingt et une
    // heures". The lower one runs from 2 to 12, where no number ends in "un".
    case 1: return {{l + "\u2013" + h + " h", false, {words(low) + " \u00E0 " + words(high, true) + " heures"}, {"heures"}}};
    default: return {number_piece(l + "\u2014" + h, {words(low) + " \u00E0 " + words(high)})};
    }
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    // The sides are independent, so draws such as 0-0 and scores with the smaller number first
    // occur, which sets a score apart from a rising range.
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    const WrittenPiece token = number_piece(std::to_string(a) + pick(random, std::vector<std::string>{":", "-", "\u2013"}) + std::to_string(b), {words(a) + " \u00E0 " + words(b)});
    switch (between(random, 0, 2)) {
    // Two sides named before or around the score, with a word of a match or a dash between them.
    case 0: return {plain_piece("Paris"), plain_piece(pick(random, std::vector<std::string>{"contre", "vs", "\u2013"})), plain_piece("Lyon"), token};
    case 1: return {plain_piece("Paris"), token, plain_piece("Lyon")};
    // No sides are named here: the verb before the numbers marks them as a score. This branch
    // builds its own piece, with a hyphen only, and leaves the token above unused.
    default:
        return {plain_piece("a"), plain_piece(pick(random, std::vector<std::string>{"gagn\u00E9", "perdu"})),
                number_piece(std::to_string(a) + "-" + std::to_string(b), {words(a) + " \u00E0 " + words(b)})};
    }
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // The lambda is needed because words has a second, defaulted parameter, and a default is lost
    // when a function is passed as a value. The same wrapper appears in the tables below.
    const DrawnVersion v = draw_version(random, [](int64_t n) { return words(n); }, "point");
    // The second number may be 0 for the "vers=" form, but the section form adds one to it, so a
    // section such as "3.0" is never written.
    const int a = between(random, 1, 30), b = between(random, 0, 19);
    switch (between(random, 0, 3)) {
    case 0: return {plain_piece("la"), plain_piece("version"), number_piece(v.written, {v.said})};
    // A section's number after its word, and a version after "vers=", said with "point".
    case 1:
        return {plain_piece(pick(random, std::vector<std::string>{"chapitre", "section", "article", "annexe"})),
                number_piece(std::to_string(a) + "." + std::to_string(b + 1), {words(a) + " point " + words(b + 1)})};
    case 2: return {number_piece("vers=" + std::to_string(a) + "." + std::to_string(b), {"vers egale " + words(a) + " point " + words(b)})};
    default: return {number_piece("v" + v.written, {"version " + v.said})};
    }
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 2, 999);
    // The string holds 22 letters, without H, I, O and Q, and the index runs from 0 to 21. The
    // bound has to change with the string.
    const std::string letter(1, "ABCDEFGJKLMNPRSTUVWXYZ"[between(random, 0, 21)]);
    switch (between(random, 0, 2)) {
    case 0: return {number_piece("#" + std::to_string(n), {"numero " + words(n)})};
    // The remainder plus two brings any draw into 2 to 99: 98 gives 2 and 97 gives 99. The letter
    // is said on the side where it is written, before the number for "porte" and after it for
    // "salle".
    case 1: return {plain_piece("porte"), number_piece(letter + std::to_string(n % 98 + 2), {letter + " " + words(n % 98 + 2)})};
    default: return {plain_piece("salle"), number_piece(std::to_string(n % 98 + 2) + letter, {words(n % 98 + 2) + " " + letter})};
    }
}

// A year is said as a plain cardinal: 1789 expects "mille sept cent quatre-vingt-neuf" and 1100
// "mille cent". The word before it is what distinguishes it from any other number of four digits.
std::vector<WrittenPiece> year(std::mt19937_64& random, const MatrixFrame&) {
    const int64_t y = between(random, 1100, 2099);
    return {plain_piece(pick(random, std::vector<std::string>{"en", "depuis", "jusqu'en"})), number_piece(std::to_string(y), {words(y)})};
}

// The groups are matched by position, so the empty braces hold the places of kinds left out for
// French and cannot be removed. Each pair is the written form and its spoken words; the names and
// the number speaker close the list.
const MatrixAbbreviations ABBREVIATIONS{
    {{"M.", "monsieur"}, {"Mme", "madame"}, {"Mlle", "mademoiselle"}, {"Dr", "docteur"}},
    {},
    {{"av.", "avenue"}, {"bd", "boulevard"}},
    {{"p.", "page"}, {"n\u00B0", "numero"}, {"chap.", "chapitre"}, {"fig.", "figure"}, {"vol.", "volume"}},
    {},
    {{"p. ex.", "par exemple"}},
    {{"etc.", "et cetera"}},
    {"Dupont", "Martin", "Foch", "Haussmann"},
    [](int64_t n) { return words(n); }};

// A ruler's number: the first is "premier", the others their cardinal ("Louis quatorze").
std::string ruler_said(int value, const std::string&, const MatrixFrame&) { return value == 1 ? "premier" : words(value); }

// The two word lists say their numbers differently. After a ruler's name 1 is "premier", through
// ruler_said, while after "chapitre" or "tome" it is the cardinal "un".
const MatrixNumerals NUMERALS{{"Louis", "Henri", "Charles", "Philippe"},
                              ruler_said,
                              {"chapitre", "tome", "acte", "volume"},
                              [](int64_t n) { return words(n); }};

// Shared by the abbreviation and numeral classes in the matrix below.
const std::vector<std::string> AFTER{"hier", "puis", "alors"};
// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // Built once, on the first call, and handed out by reference. Two entries are easily mixed up:
    // .dot is the "point" of an address, .point the "virgule" of a decimal. .hours_count is
    // feminine where .counting is not, so 21 is "vingt et une" before hours only. The designated
    // initialisers must keep the order in which the struct declares its fields.
    static const SignSpeech speech{
        .spaced = true, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n); }, .digits = digits_said, .dot = "point",
        .at_in_address = "arobase", .slash = "barre oblique", .www = "w w w", .at = "arobase",
        .equals = "egale", .plus = "plus", .minus = "moins", .positive = "plus", .negative = "moins",
        .times = "fois", .by = "sur", .hashtag = "hashtag", .section = "paragraphe",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n), "pour cent"}; },
        .celsius_one = "degre celsius", .celsius_many = "degres celsius",
        .fahrenheit_one = "degre fahrenheit", .fahrenheit_many = "degres fahrenheit",
        .degree_one = "degre", .degree_many = "degres",
        .date = [](int month, int day) { return (day == 1 ? std::string("premier") : words(day)) + " " + MONTHS[static_cast<size_t>(month - 1)]; },
        .date_before = {"jusqu'au", "le", "lundi"}, .fraction_before = {"depuis"},
        .reference_words = {"loi", "facture", "dossier"}, .slash_word = "barre", .hours = "heures",
        .hours_unit_word = true, .hours_count = [](int64_t n) { return words(n, true); }, .to = "\u00E0", .point = "virgule"};
    return speech;
}


// Rates, names joined to a number by a hyphen and dates with an English month name
// (WrittenRateRows.h).
RateSpeech rate_speech() {
    // Several written forms lead to the same words, such as "m²" and "m2", and an amount may carry
    // its currency before the number, after it as a sign, or after it as a word. Each needs an
    // entry of its own. Superscripts and accents are given as escapes, while the spoken unit words
    // are plain ASCII.
    return {.counting = [](int64_t n) { return words(n); },
            .per = "par",
            .quantities = {{"mg", "milligramme", "milligrammes"}, {"kg", "kilogramme", "kilogrammes"}, {"km", "kilometre", "kilometres"},
                           {"L", "litre", "litres"}, {"ml", "millilitre", "millilitres"}},
            .money = {{"", " \u20AC", "euros"}, {"$", "", "dollars"}, {"", " euros", "euros", true}, {"", " dollars", "dollars", true}},
            .per_units = {{"kg", "kilogramme", "kilogrammes"}, {"h", "heure", "heures", "heures"}, {"km", "kilometre", "kilometres"},
                          {"L", "litre", "litres"}, {"ml", "millilitre", "millilitres"}, {"m\u00B2", "metre carre", "metres carres"},
                          {"m2", "metre carre", "metres carres"}, {"km\u00B2", "kilometre carre", "kilometres carres"}, {"m\u00B3", "metre cube", "metres cubes"}},
            .per_words = {"jour", "semaine", "mois", "nuit", "personne", "an", "pi\u00E8ce"},
            .per_quantities = {{"km", "kilometre", "kilometres"}, {"g", "gramme", "grammes"}, {"ml", "millilitre", "millilitres"}}};
}

// The month is written in English but expected in French, with the day first whatever order was
// written. The year is optional, and its value is read only after the test that it is there.
std::vector<WrittenPiece> english_date(std::mt19937_64& random, const MatrixFrame&) {
    const EnglishDate date = draw_english_date(random);
    std::vector<std::string> said{date.day == 1 ? "premier" : words(date.day), MONTHS[static_cast<size_t>(date.month - 1)]};
    if (date.year) said.push_back(words(*date.year));
    WrittenPiece piece = number_piece(date.written, said);
    piece.gone = {date.month_name};
    return {plain_piece(pick(random, std::vector<std::string>{"le", "du", "depuis le", "au"})), piece};
}

// Gathers the generators and word lists into one matrix, built on the first call and shared by the
// reading test and the writing-back test. A new class is added as a named generator taking the
// random engine and the frame; those in not_written_back are kept apart from plain ones such as
// cardinal, money and year. The inner with_rows joins the shared rows for signs, rates, ratios and
// house numbers to one another, and the outer one adds them to the classes of this file.
const WrittenMatrix& french_matrix() {
    static const WrittenMatrix matrix({"fr", true, FILLERS, {".", ",", ";", ":", "!", "?"},
                                       {"avec", "pour", "sans", "vers", "sur", "chez"},
                                       {"les", "des", "ces", "nos", "leurs"},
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
                                        abbreviation_class(ABBREVIATIONS, AFTER),
                                        numeral_class(NUMERALS, AFTER),
                                        {"year", year}}, with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), counted_rate_row({[](int64_t n) { return words(n); }, "par", {"comprim\u00E9s", "cachets", "verres"}, {"jour", "semaine", "mois", "an", "nuit"}}), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.words = [](int64_t n) { return words(n); }, .to = "\u00E0", .before = {"rapport", "rapport de", "format", "au format", "\u00E9chelle", "dilu\u00E9 \u00E0"}, .after = {"ratio", "rapport"}, .thousands = "."}), house_number_row({[](int64_t n) { return words(n); }, "abcdfABCDF", {"au", "appartement", "b\u00E2timent", "salle"}}), not_written_back("english date", english_date)})),
                                       {{"heures", "heure", "h"}},
                                       ".:/%"});
    return matrix;
}

TEST(FrenchWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    french_matrix().expect_sound_readings(135'600'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(FrenchWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(142400000);
    expect_neighbours_keep_their_reading("fr", sign_neighbours(random, 20, signs_speech()));
}

// What a hyphen or dash joins that is no range or score keeps its own reading, for many values:
// a time after two named sides, a telephone number with its leading zero, a date with hyphens.
TEST(FrenchWrittenMatrix, NeighboursOfRangesAndScoresKeepTheirOwnReading) {
    std::mt19937_64 random(135'650'000);
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 60; ++round) {
        // The lower bounds keep the written text simple: minutes and days from 10 and three digits
        // from 100 need no padding. Only the month goes through two_digits.
        const int hour = between(random, 1, 23), minute = between(random, 10, 59), b = between(random, 100, 999);
        const int day = between(random, 10, 28), month = between(random, 1, 12);
        // What the time would sound like if it were taken for a score: 14:30 as "quatorze à
        // trente".
        const std::string score_reading = words(hour) + " \u00E0 " + words(minute);
        // This sentence has an "à" of its own before the time, so the whole score reading is
        // listed here. The two sentences below contain no other "à", and there the bare word is
        // enough to betray a range.
        neighbours.push_back({"Paris \u2013 Lyon \u00E0 " + std::to_string(hour) + ":" + std::to_string(minute) + " ce soir", {}, {score_reading}});
        neighbours.push_back({"Appelez le 0800-" + std::to_string(b) + " maintenant", {}, {"\u00E0"}});
        neighbours.push_back({"C'\u00E9tait le 2024-" + two_digits(month) + "-" + std::to_string(day) + " alors", {}, {"\u00E0"}});
    }
    expect_neighbours_keep_their_reading("fr", neighbours);
}

TEST(FrenchWrittenMatrix, YearFirstShapesThatAreNoDateKeepTheirReading) {
    // The engine is local to the test, so sharing a seed with the test above does not tie the two
    // together or make their order matter.
    std::mt19937_64 random(135'650'000);
    expect_neighbours_keep_their_reading("fr", year_first_neighbours(random, 40, "Il vient le ", " chez nous.", digits_said, MONTHS));
}

TEST(FrenchWrittenMatrix, TheSpokenFormWritesTheNumbersBack) {
    // The lambda is the way back: it takes a spoken sentence and returns the written one, through
    // veve_normalize_sentence_lang rather than the veve_tn functions that produce speech.
    french_matrix().expect_numbers_written_back(135'700'000, 1000, [](const std::string& spoken) {
        return call(veve_normalize_sentence_lang(spoken.c_str(), "fr"));
    });
}

// "livre" and "manche" are feminine only where the words around them say so (a pound before
// "sterling", a round among the words of a game), and masculine where nothing decides; a
// feminine noun whose key a masculine one shares once its accents are gone ("lettre", "lettré")
// is feminine as written. Every value ending in one, on both paths.
TEST(FrenchWrittenMatrix, HomographsAgreeAsTheWordsAroundThemSay) {
    // A sentence without its number: the value goes between the two texts, and the flag says which
    // gender its final "un" must take.
    struct Case {
        const char* before;
        const char* after;
        bool feminine;
    };
    // Several nouns appear with both genders, such as "manches" after a lost match and after a
    // sale. Fixing one gender for such a noun would satisfy one row and fail the other.
    const Case cases[] = {{"Il a", "livres sterling", true},        {"Il a lu", "livres", false},
                          {"Au match il a perdu", "manches", true}, {"Il a vendu", "manches", false},
                          {"Il a écrit", "lettres", true},          {"Il a bu", "coupes", true},
                          {"Il a vu", "côtes", true},
                          // "tour", "poste" and their like: feminine before a feminine adjective.
                          {"Il y a", "tours anciennes", true},     {"Il a fait", "tours rapides", false},
                          {"Il y a", "postes locales", true},      {"Il y a", "postes vacants", false},
                          {"Il a vu", "voiles blanches", true},    {"Il a vu", "modes nouvelles", true}};
    for (const Case& c : cases) {
        // Each value ends in a separate "un", after a blank or, in 81, after a hyphen. 11, 71 and
        // 91 are left out because "onze" has no feminine.
        for (const int64_t value : {21, 31, 41, 51, 61, 81, 101, 201, 1001}) {
            const std::string text = std::string(c.before) + " " + std::to_string(value) + " " + c.after + ".";
            // The search below puts a blank on both sides of these words. Without the one behind,
            // "vingt et un" would also be found inside "vingt et une", and a wrong gender would
            // pass.
            const std::string wanted = words(value, c.feminine);
            // Both paths get the same text and must agree on the gender. The message prints the
            // text, the reading and the wanted words, since the loops give no other hint which
            // case failed.
            for (const std::string& spoken : {call(veve_tn_normalize_sentence_lang(text.c_str(), "fr")), call(veve_tn_fst(text.c_str(), "fr"))})
                EXPECT_NE(spoken.find(" " + wanted + " "), std::string::npos) << text << "\n  said: " << spoken << "\n  wanted: " << wanted;
        }
    }
}

}  // namespace
}  // namespace veve::testing::french_matrix
