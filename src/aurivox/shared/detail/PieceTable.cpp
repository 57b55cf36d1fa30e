#include "aurivox/shared/detail/PieceTable.h"

#include "aurivox/shared/StringUtils.h"

namespace aurivox::detail {

std::optional<std::vector<std::pair<std::int64_t, std::string>>> decimalKeyedPieces(
    const platform::foundation::Json& document) {
    if (!document.is_object()) return std::nullopt;
    std::vector<std::pair<std::int64_t, std::string>> pieces;
    pieces.reserve(document.size());
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) return std::nullopt;
        if (const auto id = StringUtils::decimalInteger(key)) pieces.emplace_back(*id, value.get<std::string>());
    }
    return pieces;
}

}  // namespace aurivox::detail
