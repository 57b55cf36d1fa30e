// The matrix of Spanish written tokens (WrittenMatrix.h): every class Spanish writes, in every
// context, through both paths, with this test's own Spanish speller.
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

namespace veve::testing::spanish_matrix {
namespace {

// --- The speller: ASCII without accents ("dieciseis", "millon"); `noun` the gender of the noun
// the number counts: masculine shortens a final "uno" ("veintiun libros"), feminine makes every
// "uno" below the millions "una" and every hundred "-as".

enum class Counting { alone, masculine, feminine };

// The index is the value itself. Spanish writes every number up to 29 as one word, so chunk takes
// a whole rest below 30 from here, and digits_said uses the first ten entries for single digits.
constexpr std::array<const char*, 30> SMALL{"cero",      "uno",        "dos",        "tres",        "cuatro",     "cinco",
                                            "seis",      "siete",      "ocho",       "nueve",       "diez",       "once",
                                            "doce",      "trece",      "catorce",    "quince",      "dieciseis",  "diecisiete",
                                            "dieciocho", "diecinueve", "veinte",     "veintiuno",   "veintidos",  "veintitres",
                                            "veinticuatro", "veinticinco", "veintiseis", "veintisiete", "veintiocho", "veintinueve"};
// Indexed by the tens digit. chunk reads it from index 3 up, because any rest below 30 comes whole
// from SMALL.
constexpr std::array<const char*, 10> TENS{"", "", "", "treinta", "cuarenta", "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
// Indexed by the hundreds digit. "ciento" serves 101 to 199, since chunk returns "cien" for
// exactly 100 before it looks here. Entries 2 to 9 must end in "os", because chunk overwrites
// those two letters for a feminine noun.
constexpr std::array<const char*, 10> HUNDREDS{"", "ciento", "doscientos", "trescientos", "cuatrocientos", "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 1 to 999 with its last "uno" as the counting asks ("un" before "mil" too).
std::string chunk(int64_t n, Counting counting) {
    // The words are gathered in order and joined at the end, so that the last one can still be
    // changed for gender. This local hides the function words inside chunk. 231 counted as
    // feminine gives "doscientas", "treinta", "y", "una". The caller must keep n below 1000, as n
    // / 100 indexes HUNDREDS unchecked.
    std::vector<std::string> words;
    // Only the exact hundred is "cien", also before "mil": 100'000 is "cien mil", but 101'000 is
    // "ciento un mil".
    if (n == 100) return "cien";
    if (n >= 100) {
        std::string hundred = HUNDREDS[static_cast<size_t>(n / 100)];
        // "ciento" has no feminine form, hence the limit of 200: 101 stays "ciento una" while 201
        // turns into "doscientas una".
        if (counting == Counting::feminine && n >= 200) hundred.replace(hundred.size() - 2, 2, "as");
        words.push_back(hundred);
    }
    const int64_t rest = n % 100;
    if (rest > 0) {
        if (rest < 30) words.push_back(SMALL[static_cast<size_t>(rest)]);
        else {
            words.push_back(TENS[static_cast<size_t>(rest / 10)]);
            // Round tens stand alone: 40 is "cuarenta", 41 is "cuarenta y uno".
            if (rest % 10) {
                words.push_back("y");
                words.push_back(SMALL[static_cast<size_t>(rest % 10)]);
            }
        }
        // A rest above zero has just pushed a word, so back() exists. Only this last word can be a
        // "uno" within the chunk, and taking it by reference changes it in place.
        std::string& last = words.back();
        if (last == "uno" || last == "veintiuno") {
            // Dropping the "o" gives "un" and "veintiun". With Counting::alone neither line
            // applies and the full "uno" stays.
            if (counting == Counting::masculine) last.pop_back();
            if (counting == Counting::feminine) last.back() = 'a';
        }
    }
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// Splits n into millions, thousands and rest, and lets chunk spell each. 1'200'021 as feminine
// gives "un millon", "doscientas mil", "veintiuna". The size of n must stay below 1'000'000'000,
// because the millions go to chunk in one piece and chunk takes three digits at most.
std::string words(int64_t n, Counting counting = Counting::alone) {
    if (n < 0) return "menos " + words(-n, counting);
    // Zero needs its own answer: all three parts would be zero and the result would be empty.
    if (n == 0) return "cero";
    std::string out;
    const int64_t millions = n / 1'000'000, thousands = n / 1000 % 1000, rest = n % 1000;
    // "millones" is itself the masculine noun being counted, so the caller's gender is ignored
    // here: 21'000'000 is "veintiun millones" even before "personas".
    if (millions) out = millions == 1 ? "un millon" : chunk(millions, Counting::masculine) + " millones";
    if (thousands) {
        // Before "mil" a number said alone is shortened as well, so alone is turned into
        // masculine: 21'000 is "veintiun mil" by itself and "veintiuna mil" before a feminine
        // noun.
        const Counting before_mil = counting == Counting::feminine ? Counting::feminine : Counting::masculine;
        // One thousand is plain "mil" without "un", so 1001 is "mil uno".
        out += (out.empty() ? "" : " ") + (thousands == 1 ? std::string("mil") : chunk(thousands, before_mil) + " mil");
    }
    if (rest) out += (out.empty() ? "" : " ") + chunk(rest, counting);
    return out;
}

// Says each digit by itself, which keeps leading zeros and ignores gender: "050" is "cero cinco
// cero". The input must hold only the characters 0 to 9, since each one is turned into an index of
// SMALL without a check.
std::string digits_said(std::string_view digits) {
    std::string out;
    for (const char c : digits) {
        if (!out.empty()) out += ' ';
        out += SMALL[static_cast<size_t>(c - '0')];
    }
    return out;
}

// --- Words around the tokens.

const std::vector<std::string> FILLERS{"vimos", "hoy", "y", "o", "luego", "casi", "entonces", "ayer", "muy", "bien",
                                       "llegaron", "fueron", "solo", "tambien", "aqui"};
// The gender picks the Counting in cardinal. The two singular nouns leave out the plural flag, and
// cardinal then forces the value to 1.
const std::vector<MatrixNoun> NOUNS{{"libros", NounGender::masculine, true},   {"personas", NounGender::feminine, true},
                                    {"billetes", NounGender::masculine, true}, {"casas", NounGender::feminine, true},
                                    {"estudiantes", NounGender::masculine, true}, {"noches", NounGender::feminine, true},
                                    {"libro", NounGender::masculine},          {"casa", NounGender::feminine}};

// --- The classes.

std::vector<WrittenPiece> cardinal(std::mt19937_64& random, const MatrixFrame& frame) {
    // This draw covers the whole range the speller can say. With a noun it survives in one of the
    // four cases below, while the others replace it with values whose words change with gender.
    int64_t value = draw_number(random, 999'999'999);
    if (frame.noun) {
        // Values that end in one, hundreds and thousands agree with the noun.
        switch (between(random, 0, 3)) {
        // Gives 21, 31 and so on to 91. Starting at 2 brings in the one-word "veintiuno" and
        // leaves out 11, which is "once" and does not agree.
        case 0: value = between(random, 2, 9) * 10 + 1; break;
        case 1: value = between(random, 2, 9) * 100 + between(random, 0, 1); break;
        // Checks agreement on both sides of "mil": 201'101 before "personas" is "doscientas una
        // mil ciento una".
        case 2: value = between(random, 1, 900) * 1000 + between(random, 0, 1) * 101; break;
        default: break;
        }
        // Comes after the switch so that it overrides every case: "libro" and "casa" can only
        // follow 1, giving "un libro" and "una casa".
        if (!frame.noun->plural) value = 1;
        if (value == 0) value = 2;
    }
    // Without a noun nothing follows to agree with, so 21 stays "veintiuno"; "libros" makes it
    // "veintiun" and "casas" makes it "veintiuna".
    const Counting counting = !frame.noun ? Counting::alone : frame.noun->gender == NounGender::feminine ? Counting::feminine : Counting::masculine;
    // Only values from 1000 up have a group to separate, and about half of them get the full stop:
    // 21101 may be written "21.101". The expected words are the same for both spellings.
    const std::string written = value >= 1000 && between(random, 0, 1) ? grouped_digits(static_cast<uint64_t>(value), ".") : std::to_string(value);
    WrittenPiece number = number_piece(written, {words(value, counting)});
    if (value >= 1'000'000 && value % 1'000'000 == 0) number.back = "-";
    return framed(frame, {number});
}

std::vector<WrittenPiece> ordinal(std::mt19937_64& random, const MatrixFrame&) {
    static const std::vector<std::pair<std::string, std::string>> ORDINALS{
        {"1.\u00BA", "primero"}, {"2.\u00BA", "segundo"}, {"3.\u00BA", "tercero"}, {"4.\u00BA", "cuarto"}, {"5.\u00BA", "quinto"},
        {"2.\u00AA", "segunda"}, {"3.\u00AA", "tercera"}, {"10.\u00BA", "decimo"}};
    const auto& [written, said] = pick(random, ORDINALS);
    // "primero" and "tercero" before a masculine noun are "primer" and "tercer".
    if (between(random, 0, 1) && written.find("\u00BA") != std::string::npos) {
        // The change is made on a copy because said refers to an entry of the shared static table.
        std::string shortened = said;
        if (shortened == "primero" || shortened == "tercero") shortened.pop_back();
        // Only the entries with the masculine sign get here, so they agree with "el" and "piso".
        // "segundo" passes through unshortened.
        return {plain_piece("el"), number_piece(written, {shortened}), plain_piece("piso")};
    }
    // With no noun after it the full form is expected, "primero" and not "primer". The feminine
    // entries all end here.
    return {number_piece(written, {said})};
}

std::vector<WrittenPiece> decimal(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t whole = draw_number(random, 9999);
    // The fraction is kept as text so that its zeros survive. With 12 and "05" drawn, "12,05" must
    // give "doce", "coma", "cero cinco".
    const std::string fraction = random_digits(random, 3);
    return framed(frame, {number_piece(std::to_string(whole) + "," + fraction, {words(whole), "coma", digits_said(fraction)})});
}

std::vector<WrittenPiece> fraction(std::mt19937_64& random, const MatrixFrame& frame) {
    switch (between(random, 0, 3)) {
    case 0: return framed(frame, {number_piece("1/2", {"un medio"})});
    case 1: {
        // Starting at 2 keeps the plural "cuartos" right. The fraction is read as written and not
        // reduced: 2/4 is "dos cuartos".
        const int n = between(random, 2, 9);
        return framed(frame, {number_piece(std::to_string(n) + "/4", {words(n) + " cuartos"})});
    }
    case 2: {
        // No number from 2 to 20 ends in "uno", so the whole part needs no gender: "3 1/2" is
        // "tres y medio".
        const int whole = between(random, 2, 20);
        return framed(frame, {number_piece(std::to_string(whole) + " 1/2", {words(whole) + " y medio"})});
    }
    default: return framed(frame, {number_piece("\u00BE", {"tres cuartos"})});
    }
}

std::vector<WrittenPiece> percentage(std::mt19937_64& random, const MatrixFrame& frame) {
    const int64_t value = draw_number(random, 999) + 2;
    // "por ciento" counts as a masculine noun: "sesenta y un por ciento".
    return framed(frame, {number_piece(std::to_string(value) + " %", {words(value, Counting::masculine), "por ciento"})});
}

std::vector<WrittenPiece> money(std::mt19937_64& random, const MatrixFrame& frame) {
    // The shift by 2 turns a drawn 0 into 2, in keeping with the plural "euros" and "dolares" in
    // the cases below.
    const int64_t euros = draw_number(random, 99'999) + 2;
    // From 2 up, "centimos" is plural as well. Small values are written with two digits but said
    // as plain numbers: 5 is written "05" and said "cinco".
    const int cents = between(random, 2, 99);
    switch (between(random, 0, 2)) {
    case 0:
        return framed(frame, {number_piece(std::to_string(euros) + "," + two_digits(cents) + " \u20AC",
                                           {words(euros, Counting::masculine), "euros con", words(cents, Counting::masculine), "centimos"})});
    case 1: return framed(frame, {number_piece(std::to_string(euros) + " \u20AC", {words(euros, Counting::masculine), "euros"})});
    // The sign stands before the number but its word is said after it: "$21" is "veintiun
    // dolares".
    default: return framed(frame, {number_piece("$" + std::to_string(euros), {words(euros, Counting::masculine), "dolares"})});
    }
}

// One unit as written, its spoken singular and plural, and the gender its count must take.
struct Unit {
    const char* written;
    const char* one;
    const char* many;
    Counting counting;
};
// The gender follows the word being counted: "km/h" counts kilometres and is masculine although
// "hora" is feminine.
const std::vector<Unit> UNITS{{"km", "kilometro", "kilometros", Counting::masculine}, {"kg", "kilogramo", "kilogramos", Counting::masculine},
                              {"h", "hora", "horas", Counting::feminine},          {"min", "minuto", "minutos", Counting::masculine},
                              {"km/h", "kilometro por hora", "kilometros por hora", Counting::masculine}};

std::vector<WrittenPiece> measure(std::mt19937_64& random, const MatrixFrame& frame) {
    const Unit& unit = pick(random, UNITS);
    // One draw in five is the value 1, so that the singular is tested often: "1 h" is "una hora"
    // and "1 km" is "un kilometro". A drawn 0 becomes 2 and takes the plural.
    const int64_t value = between(random, 0, 4) == 0 ? 1 : draw_number(random, 9999) + 2;
    std::vector<std::string> said{words(value, unit.counting)};
    // "kilometros por hora" is split so that each of its words becomes an expected entry of its
    // own.
    for (const std::string& word : WrittenSentenceProperty::words_of(value == 1 ? unit.one : unit.many)) said.push_back(word);
    WrittenPiece piece = number_piece(std::to_string(value) + " " + unit.written, said);
    // The test on the last letter matches both "h" and "km/h".
    if (std::string_view(unit.written).ends_with("h")) piece.unit_words = {"horas"};
    return framed(frame, {piece});
}

// Indexed by month minus one. The names serve the numeric dates, the English dates, the sign rows
// and the year-first neighbours alike.
const std::vector<std::string> MONTHS{"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre", "octubre", "noviembre", "diciembre"};

std::vector<WrittenPiece> date(std::mt19937_64& random, const MatrixFrame&) {
    // Stopping at day 28 makes every day valid in every month, February included.
    const int day = between(random, 1, 28), month = between(random, 1, 12), year = between(random, 1901, 2099);
    const std::string m = MONTHS[static_cast<size_t>(month - 1)];
    // The first of the month is expected as the cardinal "uno", not as "primero".
    const std::string d = day == 1 ? "uno" : words(day);
    switch (between(random, 0, 3)) {
    // The day is written before the month, both with two digits: "05/03" is "cinco de marzo".
    case 0: return {plain_piece("el"), number_piece(two_digits(day) + "/" + two_digits(month), {d, "de", m})};
    case 1: return {plain_piece("el"), number_piece(std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year), {d, "de", m, "de", words(year)})};
    case 2: {
        // The year-first form draws its own date, so the day, month and year above are not used in
        // this case.
        const YearFirstDate iso = draw_year_first_date(random);
        std::vector<WrittenPiece> pieces;
        if (between(random, 0, 1)) pieces.push_back(plain_piece(pick(random, std::vector<std::string>{"el", "del", "al", "desde el"})));
        // The written order is turned round in speech: 2024-03-05 is "cinco de marzo de dos mil
        // veinticuatro".
        pieces.push_back(number_piece(iso.written, {iso.day == 1 ? "uno" : words(iso.day), "de", MONTHS[static_cast<size_t>(iso.month - 1)], "de", words(iso.year)}));
        return pieces;
    }
    default: return {number_piece(std::to_string(day) + " de " + m + " de " + std::to_string(year), {d, "de", m, "de", words(year)})};
    }
}

std::vector<WrittenPiece> time_of_day(std::mt19937_64& random, const MatrixFrame& frame) {
    // Minutes from 10 up need no padding, and hours from 2 up fit the plural "horas".
    const int hour = between(random, 2, 23), minute = between(random, 10, 59);
    // With its clock word the hour agrees with it: "veintiuna trece horas".
    if (between(random, 0, 1))
        return framed(frame, {{std::to_string(hour) + ":" + std::to_string(minute) + " h", false, {words(hour, Counting::feminine), words(minute), "horas"}, {"horas"}}});
    // Without the clock word there is nothing to agree with: "21:31" is "veintiuno", "treinta y
    // uno".
    return framed(frame, {number_piece(std::to_string(hour) + ":" + std::to_string(minute), {words(hour), words(minute)})});
}

std::vector<WrittenPiece> telephone(std::mt19937_64& random, const MatrixFrame&) {
    const std::string a = std::to_string(between(random, 600, 699)), b = std::to_string(between(random, 100, 999)), c = std::to_string(between(random, 100, 999));
    // The groups are separate expected entries, each read digit by digit: "612" is "seis uno dos".
    if (between(random, 0, 1)) return {number_piece(a + " " + b + " " + c, {digits_said(a), digits_said(b), digits_said(c)})};
    // The country code is said by digits too, so "+34" is "mas", "tres cuatro" and not "treinta y
    // cuatro".
    return {number_piece("+34 " + a + " " + b + " " + c, {"mas", digits_said("34"), digits_said(a), digits_said(b), digits_said(c)})};
}

// A range is joined by a hyphen, an en dash or an em dash alike.
const std::vector<std::string> DASHES{"-", "\u2013", "\u2014"};

std::vector<WrittenPiece> range(std::mt19937_64& random, const MatrixFrame&) {
    // The high end is above the low end in every draw. The low end, 2 to 12, has no value ending
    // in "uno", so its words need no gender. The high end can reach 21, which is why it takes a
    // Counting where a noun or unit follows.
    const int low = between(random, 2, 12), high = low + between(random, 1, 11);
    const std::string l = std::to_string(low), h = std::to_string(high), dash = pick(random, DASHES);
    // Draws of 2 and 6 have no case of their own and fall to the default.
    switch (between(random, 0, 6)) {
    case 0: return {number_piece(l + "-" + h, {words(low) + " a " + words(high, Counting::masculine)}), plain_piece("d\u00EDas")};
    case 3: {
        const std::string word = pick(random, std::vector<std::string>{"p\u00E1gs.", "p\u00E1ginas", "Habitaciones"});
        // A noun before the range does not change the number: "Habitaciones 10-21" keeps "diez a
        // veintiuno".
        return {word_piece(word, word == "p\u00E1gs." ? "paginas" : ""), number_piece(l + dash + h, {words(low) + " a " + words(high)})};
    }
    // The currency is said once, after the high end, which agrees with it: "10-21 €" is "diez a
    // veintiun euros".
    case 4: return {number_piece(l + dash + h + " \u20AC", {words(low) + " a " + words(high, Counting::masculine), "euros"})};
    case 5: return {number_piece("$" + l + dash + h, {words(low) + " a " + words(high, Counting::masculine), "dolares"})};
    // "horas" is feminine, so "10–21 h" ends in "veintiuna horas".
    case 1: return {{l + "\u2013" + h + " h", false, {words(low) + " a " + words(high, Counting::feminine) + " horas"}, {"horas"}}};
    default: return {number_piece(l + "\u2014" + h, {words(low) + " a " + words(high)})};
    }
}

std::vector<WrittenPiece> score(std::mt19937_64& random, const MatrixFrame&) {
    static const std::vector<std::string> WORDS{"gan\u00F3", "perdi\u00F3", "empat\u00F3", "termin\u00F3", "acab\u00F3"};
    // Unlike a range, a score may be level, fall or hold a zero: "3-0" is "tres a cero".
    const int a = between(random, 0, 9), b = between(random, 0, 9);
    // The mark is drawn for every round, but the default case below builds its own token with a
    // plain hyphen, so a colon or en dash appears only where both sides are named.
    const WrittenPiece token = number_piece(std::to_string(a) + pick(random, std::vector<std::string>{":", "-", "\u2013"}) + std::to_string(b), {words(a) + " a " + words(b)});
    switch (between(random, 0, 3)) {
    // Two sides named around or before the score, with or without a word of a match or a dash.
    case 0: return {plain_piece("Madrid"), plain_piece(pick(random, std::vector<std::string>{"contra", "vs", "\u2013"})), plain_piece("Barcelona"), token};
    case 1: return {plain_piece("Madrid"), plain_piece("Barcelona"), token, plain_piece("ayer")};
    case 2: return {plain_piece("Madrid"), token, plain_piece("Barcelona")};
    default: return {plain_piece(pick(random, WORDS)), number_piece(std::to_string(a) + "-" + std::to_string(b), {words(a) + " a " + words(b)})};
    }
}

std::vector<WrittenPiece> version(std::mt19937_64& random, const MatrixFrame&) {
    // The draw gets the speller and the word for the dot, and returns the written and the spoken
    // version together, so the two stay in step.
    const DrawnVersion v = draw_version(random, [](int64_t n) { return words(n); }, "punto");
    if (between(random, 0, 1)) return {plain_piece("la"), plain_piece("versi\u00F3n"), number_piece(v.written, {v.said})};
    // A leading "v" must be said as the word "version", which therefore belongs to the expected
    // reading here and is a plain word in the branch above.
    return {number_piece("v" + v.written, {"version " + v.said})};
}

std::vector<WrittenPiece> code(std::mt19937_64& random, const MatrixFrame&) {
    const int n = between(random, 2, 999);
    // The bound 21 is the last index of the 22 letters listed, so the two must change together. H,
    // I, O and Q are not in the list.
    const std::string letter(1, "ABCDEFGJKLMNPRSTUVWXYZ"[between(random, 0, 21)]);
    switch (between(random, 0, 2)) {
    case 0: return {number_piece("#" + std::to_string(n), {"numero " + words(n)})};
    // n % 98 + 2 folds the number into 2 to 99: 999 leaves 19 and becomes 21, so the door may be
    // "B21", said "B veintiuno".
    case 1: return {plain_piece("puerta"), number_piece(letter + std::to_string(n % 98 + 2), {letter + " " + words(n % 98 + 2)})};
    default: return {plain_piece("sala"), number_piece(std::to_string(n % 98 + 2) + letter, {words(n % 98 + 2) + " " + letter})};
    }
}

std::vector<WrittenPiece> year(std::mt19937_64& random, const MatrixFrame&) {
    // Years are said as whole numbers, not in pairs: 1999 is "mil novecientos noventa y nueve".
    // They are written without a full stop between the groups.
    const int64_t y = between(random, 1100, 2099);
    return {plain_piece(pick(random, std::vector<std::string>{"en", "desde", "hasta"})), number_piece(std::to_string(y), {words(y)})};
}

// The lists are matched by position, so the empty ones must stay to keep the later lists in place.
// Each pair holds the written form and its spoken form without accents.
const MatrixAbbreviations ABBREVIATIONS{
    {{"Sr.", "senor"}, {"Sra.", "senora"}, {"Dr.", "doctor"}, {"Dra.", "doctora"}, {"Prof.", "profesor"}},
    {},
    {{"Avda.", "avenida"}, {"C/", "calle"}, {"Pza.", "plaza"}},
    {{"p\u00E1g.", "pagina"}, {"n\u00FAm.", "numero"}, {"n.\u00BA", "numero"}, {"cap.", "capitulo"}, {"vol.", "volumen"},
     {"art.", "articulo"}},
    {},
    {{"aprox.", "aproximadamente"}, {"p. ej.", "por ejemplo"}},
    {{"etc.", "etcetera"}},
    {"P\u00E9rez", "Garc\u00EDa", "Mayor", "Sol"},
    [](int64_t n) { return words(n); }};

// A ruler's number: the first ten as ordinals in the name's gender, the others as cardinals.
std::string ruler_said(int value, const std::string& name, const MatrixFrame&) {
    static const std::vector<std::string> FIRST_TEN{"primero", "segundo", "tercero", "cuarto", "quinto",
                                                    "sexto",   "septimo", "octavo",  "noveno", "decimo"};
    // "Alfonso XIII" is "trece", while a value of ten or less takes the ordinal.
    if (value > 10) return words(value);
    // The value must be at least 1, because value - 1 is the index.
    std::string said = FIRST_TEN[static_cast<size_t>(value - 1)];
    // All ten ordinals end in "o", so changing one letter is enough: "Isabel II" is "segunda".
    // "Isabel" is the one feminine name in NUMERALS; another would have to be added to this test
    // too.
    if (name == "Isabel") said.back() = 'a';
    return said;
}

const MatrixNumerals NUMERALS{{"Felipe", "Alfonso", "Carlos", "Fernando", "Isabel"},
                              ruler_said,
                              {"siglo", "cap\u00EDtulo", "tomo", "parte"},
                              [](int64_t n) { return words(n); }};

const std::vector<std::string> AFTER{"hoy", "ayer", "luego"};

// How the language says the addresses, signs and temperatures of the matrix (WrittenSignRows.h).
const SignSpeech& signs_speech() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Three number spellers are needed: 21 is "veintiuno" alone, "veintiun" before a masculine
    // unit and "veintiuna" before "horas".
    static const SignSpeech speech{
        .spaced = true, .words = [](int64_t n) { return words(n); },
        .counting = [](int64_t n) { return words(n, Counting::masculine); }, .digits = digits_said,
        .dot = "punto", .at_in_address = "arroba", .slash = "barra", .www = "w w w", .at = "arroba",
        .equals = "igual a", .plus = "mas", .minus = "menos", .positive = "mas", .negative = "menos",
        .times = "por", .by = "por", .hashtag = "hashtag", .section = "parrafo",
        .percent = [](int64_t n) { return std::vector<std::string>{words(n, Counting::masculine), "por ciento"}; },
        .celsius_one = "grado celsius", .celsius_many = "grados celsius",
        .fahrenheit_one = "grado fahrenheit", .fahrenheit_many = "grados fahrenheit",
        .degree_one = "grado", .degree_many = "grados",
        .date = [](int month, int day) { return (day == 1 ? std::string("uno") : words(day)) + " de " + MONTHS[static_cast<size_t>(month - 1)]; },
        .date_before = {"hasta", "lunes", "viernes", "el"}, .fraction_before = {"desde"},
        .reference_words = {"Ley", "Factura", "Decreto", "Expediente"}, .slash_word = "barra", .hours = "horas",
        .hours_unit_word = true, .hours_count = [](int64_t n) { return words(n, Counting::feminine); }, .to = "a", .point = "coma"};
    return speech;
}


// Rates, names joined to a number by a hyphen and dates with an English month name
// (WrittenRateRows.h).
RateSpeech rate_speech() {
    // An amount gives the sign before and the sign after the number separately, so "$" leads while
    // "€" follows with its space. Written variants such as "m²" and "m2" are separate entries with
    // the same words.
    return {.counting = [](int64_t n) { return words(n, Counting::masculine); },
            .per = "por",
            .quantities = {{"mg", "miligramo", "miligramos"}, {"kg", "kilogramo", "kilogramos"}, {"km", "kilometro", "kilometros"},
                           {"L", "litro", "litros"}, {"ml", "mililitro", "mililitros"}},
            .money = {{"", " \u20AC", "euros"}, {"$", "", "dolares"}, {"", " euros", "euros", true}, {"", " pesos", "pesos", true}},
            .per_units = {{"kg", "kilogramo", "kilogramos"}, {"h", "hora", "horas", "horas"}, {"km", "kilometro", "kilometros"},
                          {"L", "litro", "litros"}, {"ml", "mililitro", "mililitros"}, {"m\u00B2", "metro cuadrado", "metros cuadrados"},
                          {"m2", "metro cuadrado", "metros cuadrados"}, {"km\u00B2", "kilometro cuadrado", "kilometros cuadrados"}, {"m\u00B3", "metro cubico", "metros cubicos"}},
            .per_words = {"d\u00EDa", "semana", "mes", "noche", "persona", "unidad", "a\u00F1o"},
            .per_quantities = {{"km", "kilometro", "kilometros"}, {"g", "gramo", "gramos"}, {"ml", "mililitro", "mililitros"}}};
}

std::vector<WrittenPiece> english_date(std::mt19937_64& random, const MatrixFrame&) {
    const EnglishDate date = draw_english_date(random);
    std::vector<std::string> said{date.day == 1 ? "uno" : words(date.day), "de", MONTHS[static_cast<size_t>(date.month - 1)]};
    // The year is optional. Its "de" belongs to it and is added only when there is a year.
    if (date.year) {
        said.push_back("de");
        said.push_back(words(*date.year));
    }
    WrittenPiece piece = number_piece(date.written, said);
    piece.gone = {date.month_name};
    std::vector<WrittenPiece> pieces;
    // "desde el" and "hasta el" become two plain pieces, one for each word, placed before the
    // date.
    for (const std::string& word : WrittenSentenceProperty::words_of(pick(random, std::vector<std::string>{"el", "del", "desde el", "hasta el"})))
        pieces.push_back(plain_piece(word));
    pieces.push_back(piece);
    return pieces;
}

const WrittenMatrix& spanish_matrix() {
    // Built once, on first use inside a test, when the tables it reads from this file are already
    // set up; the tests that call this function share it. A class is a name with its drawing
    // function, and a new one takes part only once it is listed here.
    static const WrittenMatrix matrix({"es", true, FILLERS, {".", ",", ";", ":", "!", "?"},
                                       {"con", "para", "sin", "desde", "sobre", "hacia"},
                                       {"los", "las", "estos", "unos", "sus"},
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
                                        {"year", year}}, with_rows(sign_rows(signs_speech()), {rate_row(rate_speech()), counted_rate_row({[](int64_t n) { return words(n, Counting::masculine); }, "por", {"comprimidos", "sobres", "vasos"}, {"d\u00EDa", "semana", "mes", "a\u00F1o", "noche"}}), round_the_clock_row([](int64_t n) { return words(n); }), hyphened_name_row([](int64_t n) { return words(n); }), ratio_row({.words = [](int64_t n) { return words(n); }, .to = "a", .before = {"proporci\u00F3n", "en proporci\u00F3n", "relaci\u00F3n", "escala", "formato", "diluido a"}, .after = {"ratio", "mezcla"}, .thousands = "."}), house_number_row({[](int64_t n) { return words(n); }, "bcdefABCDEF", {"calle Mayor", "portal", "aula", "casa"}}), not_written_back("english date", english_date)})),
                                       {{"horas", "hora", "h"}},
                                       ".:/%-"});
    return matrix;
}

TEST(SpanishWrittenMatrix, EveryClassInEveryContextReadsSoundlyOnBothPaths) {
    spanish_matrix().expect_sound_readings(135'400'000, 3000);
}

// A sign that only looks like one of the signs read keeps its own reading ("C#", "0x1F", "3XL").
TEST(SpanishWrittenMatrix, SignsThatAreNoneKeepTheirReading) {
    // The fixed seed repeats the same sentences in every run, so a failure can be reproduced.
    std::mt19937_64 random(142300000);
    expect_neighbours_keep_their_reading("es", sign_neighbours(random, 20, signs_speech()));
}

// What a hyphen or dash joins that is no range or score keeps its own reading, for many values:
// a time after two named sides, a telephone number with its leading zero, a date with hyphens.
TEST(SpanishWrittenMatrix, NeighboursOfRangesAndScoresKeepTheirOwnReading) {
    std::mt19937_64 random(135'450'000);
    std::vector<Neighbour> neighbours;
    for (int round = 0; round < 60; ++round) {
        const int hour = between(random, 1, 12), minute = between(random, 10, 59), b = between(random, 100, 999);
        const int day = between(random, 10, 28), month = between(random, 1, 12);
        // What the time would sound like if it were taken for a score: "3:45" as "tres a cuarenta
        // y cinco". The whole phrase is needed because the sentence has an "a" of its own in "a
        // las".
        const std::string score_reading = words(hour) + " a " + words(minute);
        neighbours.push_back({"Madrid \u2013 Barcelona a las " + std::to_string(hour) + ":" + std::to_string(minute) + " hoy", {}, {score_reading}});
        // The sentence holds no separate "a", so that single word is enough to show a range or
        // score reading. The same goes for the date below.
        neighbours.push_back({"Llame al 0800-" + std::to_string(b) + " hoy", {}, {"a"}});
        // Days start at 10 and need no padding; the month can be a single digit and does.
        neighbours.push_back({"Fue el 2024-" + two_digits(month) + "-" + std::to_string(day) + " entonces", {}, {"a"}});
    }
    expect_neighbours_keep_their_reading("es", neighbours);
}

TEST(SpanishWrittenMatrix, YearFirstShapesThatAreNoDateKeepTheirReading) {
    std::mt19937_64 random(135'450'000);
    // The shapes go between the two pieces of text, which is why these carry the spaces next to
    // the gap.
    expect_neighbours_keep_their_reading("es", year_first_neighbours(random, 40, "Llegó el ", " a casa.", digits_said, MONTHS));
}

TEST(SpanishWrittenMatrix, TheSpokenFormWritesTheNumbersBack) {
    // The lambda turns the spoken sentence back into writing through the library's own call, so
    // the matrix can compare the digits.
    spanish_matrix().expect_numbers_written_back(135'500'000, 1000, [](const std::string& spoken) {
        return call(veve_normalize_sentence_lang(spoken.c_str(), "es"));
    });
}

}  // namespace
}  // namespace veve::testing::spanish_matrix
