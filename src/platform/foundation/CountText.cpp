/*
 * Joins a number and whichever of the caller's two noun forms fits it, with one space.
 */
#include "platform/foundation/CountText.h"

namespace platform::foundation {

std::string countText(std::int64_t count, std::string_view singular, std::string_view plural) {
    const bool one = count == 1 || count == -1;
    return std::to_string(count) + " " + std::string(one ? singular : plural);
}

}  // namespace platform::foundation
