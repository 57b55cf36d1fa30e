/*
 * Replaces word-boundary marks with spaces in one left-to-right pass over the bytes, with a trim
 * of the ends as an optional second step.
 */
#include "aurivox/shared/detail/PieceText.h"

#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox::detail {

std::string spacesForMarks(std::string_view joinedPieces) {
    const std::string_view mark = ASRConstants::sentencePieceWordBoundary;
    std::string spaced;
    spaced.reserve(joinedPieces.size());
    for (std::size_t at = 0; at < joinedPieces.size();) {
        // substr shortens itself near the end, so a truncated mark compares unequal and its bytes
        // are copied unchanged.
        if (joinedPieces.substr(at, mark.size()) == mark) {
            spaced += ' ';
            at += mark.size();
        } else {
            spaced += joinedPieces[at++];
        }
    }
    return spaced;
}

std::string textFromPieces(std::string_view joinedPieces) {
    return platform::foundation::Text::trimmedHorizontalWhitespace(spacesForMarks(joinedPieces));
}

}  // namespace aurivox::detail
