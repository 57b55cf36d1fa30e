/*
 * Turns vocabulary JSON into tables of token id and piece. The object form is first read as a list
 * of pairs, which keeps repeated ids, and the map is then filled from that list; the array form
 * numbers its pieces by position.
 */
#include "aurivox/shared/detail/PieceTable.h"

#include <algorithm>

#include "aurivox/shared/StringUtils.h"

namespace aurivox::detail {

std::optional<std::vector<std::pair<std::int64_t, std::string>>> decimalKeyedPieces(
    const platform::foundation::Json& document) {
    if (!document.is_object()) return std::nullopt;
    std::vector<std::pair<std::int64_t, std::string>> pieces;
    pieces.reserve(document.size());
    for (const auto& [key, value] : document.items()) {
        // Tested before the key is parsed, so one non-text value rejects the document even under a
        // key that is no id.
        if (!value.is_string()) return std::nullopt;
        if (const auto id = StringUtils::decimalInteger(key)) pieces.emplace_back(*id, value.get<std::string>());
    }
    return pieces;
}

std::optional<std::map<std::int64_t, std::string>> piecesByListOrDecimalKey(const platform::foundation::Json& document) {
    std::map<std::int64_t, std::string> vocabulary;
    if (document.is_array()) {
        if (!std::all_of(document.begin(), document.end(), [](const auto& piece) { return piece.is_string(); }))
            return std::nullopt;
        std::int64_t id = 0;
        for (const auto& piece : document) vocabulary[id++] = piece.template get<std::string>();
        return vocabulary;
    }
    const auto pieces = decimalKeyedPieces(document);
    if (!pieces) return std::nullopt;
    // Keys "7" and "07" both parse to 7; assignment lets the later pair replace the earlier.
    for (const auto& [id, piece] : *pieces) vocabulary[id] = piece;
    return vocabulary;
}

}  // namespace aurivox::detail
