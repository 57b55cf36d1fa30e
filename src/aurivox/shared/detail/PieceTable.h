#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"

namespace aurivox::detail {

// The entries of a vocabulary object whose keys are token ids written in decimal (an optional
// sign, then ASCII digits, within 64 bits): each parsed id with its piece, in the object's
// key order. Keys that are not such ids are left out. None when `document` is not an object
// whose values are all text.
std::optional<std::vector<std::pair<std::int64_t, std::string>>> decimalKeyedPieces(
    const platform::foundation::Json& document);

// A vocabulary in either of the two forms model folders use: an array of text pieces (the
// piece of id i at index i), or an object as decimalKeyedPieces reads it (of keys naming the
// same id, the last in key order wins). None for any other document.
std::optional<std::map<std::int64_t, std::string>> piecesByListOrDecimalKey(const platform::foundation::Json& document);

}  // namespace aurivox::detail
