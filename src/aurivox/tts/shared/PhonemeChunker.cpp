/*
 * Cuts text into chunks of bounded length in one forward pass over its grapheme clusters. Each
 * round searches the window backwards from its end for a cut point, emits the trimmed piece and
 * skips the white space after it. The rest is emitted once it fits the limit. Only start carries
 * over between rounds, and it grows each time, so the loop ends.
 */
#include "aurivox/tts/shared/PhonemeChunker.h"

#include <algorithm>
#include <stdexcept>

#include "platform/foundation/Text.h"

namespace aurivox::PhonemeChunker {

using platform::foundation::Text;

namespace {

bool isWhitespace(const std::string& character) {
    const std::u32string scalars = Text::scalars(character);
    return !scalars.empty() && Text::isWhitespace(scalars.front());
}

std::string slice(const std::vector<std::string>& characters, size_t begin, size_t end) {
    std::string out;
    for (size_t i = begin; i < end; ++i) out += characters[i];
    return out;
}

void addTrimmed(std::vector<std::string>& chunks, const std::string& piece) {
    std::string trimmed = Text::trimmed(piece);
    if (!trimmed.empty()) chunks.push_back(std::move(trimmed));
}

}  // namespace

std::vector<std::string> chunk(std::string_view text, int maxLength, std::span<const std::string_view> boundaryPunctuation) {
    if (maxLength < 1) throw std::invalid_argument("a phoneme chunk holds at least one character");
    const std::vector<std::string> characters = Text::characters(text);
    std::vector<std::string> chunks;
    if (characters.empty()) return chunks;
    const size_t limit = static_cast<size_t>(maxLength);
    if (characters.size() <= limit) {
        addTrimmed(chunks, std::string(text));
        return chunks;
    }

    const auto isCutPoint = [&](const std::string& character) {
        return isWhitespace(character) ||
               std::find(boundaryPunctuation.begin(), boundaryPunctuation.end(), character) != boundaryPunctuation.end();
    };
    const auto skipWhitespace = [&](size_t position) {
        while (position < characters.size() && isWhitespace(characters[position])) ++position;
        return position;
    };

    size_t start = skipWhitespace(0);
    // start never passes the end of the characters, so this unsigned subtraction cannot wrap.
    while (characters.size() - start > limit) {
        size_t end = start + limit;  // a hard cut unless a cut point is found
        // With a limit of 5, "ab cdefg" is searched from the d back to the blank, giving "ab" and
        // then "cdefg". With a limit of 1 the search has no position to try, and every cut is a
        // hard one.
        for (size_t position = start + limit - 1; position > start; --position) {
            if (isCutPoint(characters[position])) {
                end = position + 1;
                break;
            }
        }
        addTrimmed(chunks, slice(characters, start, end));
        start = skipWhitespace(end);
    }
    addTrimmed(chunks, slice(characters, start, characters.size()));
    return chunks;
}

}  // namespace aurivox::PhonemeChunker
