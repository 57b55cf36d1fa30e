/*
 * Hands a span to the shared cardinal reader together with a constant table of Hindi settings.
 */
#include "tn/hi/cardinal.h"

#include "tn/cardinal_reading.h"
#include "tn/hi/mod.h"

namespace veve::tn::hi::cardinal {
namespace {

// `minus` ends in its own space, so "-42" gives "rhin bayaalees".
constexpr cardinal_reading::CardinalWords WORDS{
    .separators = ",.",
    .grouping = nullptr,
    .minus = "rhin ",
    .words = number_to_words,
    .has_words = nullptr,
    .indian_groups = true,
};

}  // namespace

std::optional<std::string> parse(std::string_view span) { return cardinal_reading::parse(span, WORDS); }

}  // namespace veve::tn::hi::cardinal
