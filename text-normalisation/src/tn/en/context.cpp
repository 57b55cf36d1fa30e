#include "tn/en/context.h"

#include "ascii.h"
#include "int128.h"
#include "tn/context_rules.h"
#include "tn/en/cardinal.h"
#include "tn/en/date.h"
#include "tn/en/measure.h"
#include "tn/en/mod.h"
#include "tn/en/telephone.h"
#include "text.h"

namespace veve::tn::en::context {
namespace {

constexpr std::string_view DIAL[] = {"dial", "dialed", "dialled", "dialing", "dialling"};
constexpr std::string_view CALL[] = {"call", "calling", "called", "phone", "ring", "text"};
constexpr std::string_view CODE[] = {"pin", "code", "extension", "ext", "passcode", "otp", "password"};
constexpr std::string_view BETWEEN[] = {"is", "was", "the", "number", "no", "#", ":", "at", "on", "ext", "."};

// Plurals that do not end in "s", and words in "s" that are no plural.
constexpr std::string_view IRREGULAR[] = {"people", "children", "men", "women", "feet", "teeth", "mice", "geese", "sheep"};
constexpr std::string_view NO_PLURALS[] = {"is", "was", "has", "this", "its", "his", "us", "as", "yes", "plus", "less", "thus"};

bool counts(std::string_view word) {
    if (context_rules::is_one_of(word, IRREGULAR)) return true;
    return word.size() >= 3 && ascii::is_letters(word) && word.back() == 's' && !context_rules::is_one_of(word, NO_PLURALS);
}

// The names of money that take no "s" in the plural, or that a plural may be written without
// ("1999 yen", "2000 euro"), in lower case.
constexpr std::string_view CURRENCY_WORDS[] = {
    "baht", "dinar", "dirham", "dollar", "euro", "eur", "franc", "gbp", "jpy", "krona", "krone", "lira", "peso",
    "pound", "quid", "rand", "real", "renminbi", "ringgit", "rouble", "ruble", "rupee", "rupiah", "shekel",
    "sterling", "usd", "won", "yen", "yuan", "zloty", "chf", "cny", "inr"};

// The words a year stands after whatever follows it ("fiscal 1986 deficits", "since 1990 prices").
constexpr std::string_view YEAR_BEFORE[] = {"fiscal", "fy", "since", "until", "till", "circa", "vintage", "year"};

// A plural written with a capital is a name's ("the 1984 Olympics", "In 1994 Professors"), which
// a year stands before; a name of money counts in any case ("1999 Euros").
bool counts_money(std::string_view word) {
    if (!ascii::is_letters(word)) return false;
    if (context_rules::is_one_of(word, CURRENCY_WORDS)) return true;
    if (word.size() > 3 && (word.back() == 's' || word.back() == 'S') && context_rules::is_one_of(word.substr(0, word.size() - 1), CURRENCY_WORDS))
        return true;
    return !word.empty() && !ascii::is_upper(word.front()) && counts(word);
}

// A number of four digits or more written without commas is a year or a code standing alone
// ("in 1990", "order 12345"), but before a plural or a name of money it counts: "12345 birds" is
// "twelve thousand three hundred and forty five birds", "1990 people" "one thousand nine hundred
// and ninety", "1999 yen" "one thousand nine hundred and ninety nine yen".
void read_counts(std::vector<Piece>& pieces) {
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (piece.written.size() < 4 || !ascii::is_digits(piece.written) || piece.written.front() == '0') continue;
        // A date only as a year standing alone, read as the date class reads one (the grammars'
        // words may end in a space).
        const bool year = piece.reading == Reading::date && date::parse(piece.written) == text::trim_view(piece.spoken);
        if (piece.reading != Reading::cardinal && !year) continue;
        if (pieces[i + 1].reading != Reading::word || !counts_money(pieces[i + 1].written)) continue;
        if (i > 0 && pieces[i - 1].reading == Reading::word && context_rules::is_one_of(pieces[i - 1].written, YEAR_BEFORE)) continue;
        if (const std::optional<uint128> value = parse_uint128(piece.written)) piece.spoken = number_to_words_and(*value);
    }
}

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits, counts});
    context_rules::read_ranges(pieces, {" to ", cardinal::parse, measure::parse, counts});
    read_counts(pieces);
}

}  // namespace veve::tn::en::context
