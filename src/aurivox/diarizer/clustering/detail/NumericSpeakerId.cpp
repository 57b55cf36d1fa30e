/*
 * Passes the id text straight to the shared decimal parser and returns its result unchanged.
 */
#include "aurivox/diarizer/clustering/detail/NumericSpeakerId.h"

#include "aurivox/shared/StringUtils.h"

namespace aurivox::detail {

std::optional<std::int64_t> numericSpeakerId(std::string_view id) { return StringUtils::decimalInteger(id); }

}  // namespace aurivox::detail
