#include "itn/numeral_runs.h"

#include <cstddef>

namespace veve::itn::numeral_runs {
namespace {

constexpr size_t NUMERAL_BYTES = 3;

// A character of other than three bytes is no numeral (`belongs` is asked no 0): told by its
// lead byte without asking.
bool lead_of_three(std::string_view text, size_t at) { return (static_cast<unsigned char>(text[at]) & 0xF0) == 0xE0; }

}  // namespace

std::string_view trailing(std::string_view text, Belongs belongs) {
    size_t start = text.size();
    while (start >= NUMERAL_BYTES && lead_of_three(text, start - NUMERAL_BYTES) &&
           belongs(three_byte_scalar(text.substr(start - NUMERAL_BYTES))))
        start -= NUMERAL_BYTES;
    return text.substr(start);
}

std::string_view leading(std::string_view text, Belongs belongs) {
    size_t end = 0;
    while (end + NUMERAL_BYTES <= text.size() && lead_of_three(text, end) &&
           belongs(three_byte_scalar(text.substr(end))))
        end += NUMERAL_BYTES;
    return text.substr(0, end);
}

}  // namespace veve::itn::numeral_runs
