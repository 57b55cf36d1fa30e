#include "tn/en/context.h"

#include "ascii.h"
#include "tn/context_rules.h"
#include "tn/en/cardinal.h"
#include "tn/en/measure.h"
#include "tn/en/mod.h"
#include "tn/en/telephone.h"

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

}  // namespace

void say_in_context(std::vector<Piece>& pieces) {
    context_rules::read_phone_runs(pieces, telephone::parse);
    context_rules::drop_abbreviation_points(pieces);
    context_rules::read_codes(pieces, {DIAL, CALL, CODE, BETWEEN, {}, spell_digits});
    context_rules::read_ranges(pieces, {" to ", cardinal::parse, measure::parse, counts});
}

}  // namespace veve::tn::en::context
