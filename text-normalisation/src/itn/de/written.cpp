/*
 * Puts one zero before a single-character decimal text: 0 becomes "00", 12 stays.
 */
#include "itn/de/written.h"

#include "text.h"

namespace veve::itn::de::written {

std::string two_digits(int128 value) {
    const std::string digits = to_decimal(value);
    return digits.size() < 2 ? text::concat({"0", digits}) : digits;
}

}  // namespace veve::itn::de::written
