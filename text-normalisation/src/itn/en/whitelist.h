#pragma once

#include "Lazy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Spoken English fixed phrases with a fixed written form ("doctor" is "dr.", "s and p five
// hundred" "S&P 500"). Pure and thread-safe.
namespace veve::itn::en::whitelist {

struct Replacement {
    std::string_view spoken;  // lower case
    std::string_view written;
    bool whole_span_only;  // never matched inside a longer span
};

// The 12 pairs in the order they are tried. Built on first use, by one thread while concurrent
// first users wait.
extern const Lazy<std::vector<Replacement>> REPLACEMENTS;

// Rewrites the first whole-word occurrence of each phrase inside the span, in table order,
// keeping a capital at its start ("Doctor Gamma" is "Dr. Gamma"); a whole-span entry answers
// only for the whole span. Nothing when no phrase occurs: "the doctorate" and "dismisses" stay.
std::optional<std::string> parse(std::string_view text);

// The sentence search's form: an answer only for a span that is exactly one phrase, so that a
// longer span holding a phrase is left for the other classes to read.
std::optional<std::string> parse_whole_phrase(std::string_view text);

}  // namespace veve::itn::en::whitelist
