#include "aurivox/asr/parakeet/slidingwindow/customvocabulary/rescorer/WordBoundaryPiece.h"

#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

// The length of the piece's first character when that character is the mark or a space, else
// 0. A mark or space with combining marks after it is another character.
std::size_t boundaryLength(std::string_view piece) {
    const std::string_view mark = ASRConstants::sentencePieceWordBoundary;
    std::size_t length = 0;
    if (piece.starts_with(mark))
        length = mark.size();
    else if (piece.starts_with(' '))
        length = 1;
    if (length == 0 || length == piece.size()) return length;
    return platform::foundation::Text::prefix(piece, 1).size() == length ? length : 0;
}

}  // namespace

bool isWordBoundary(std::string_view piece) { return boundaryLength(piece) > 0; }

std::string stripWordBoundaryPrefix(std::string_view piece) { return std::string(piece.substr(boundaryLength(piece))); }

}  // namespace aurivox
