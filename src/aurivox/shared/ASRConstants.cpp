/*
 * Holds the recognizer's punctuation tables and derives frame counts, minimum input lengths and
 * punctuation ids from the constants in the header.
 */
#include "aurivox/shared/ASRConstants.h"

#include <cmath>

#include "platform/foundation/Text.h"

namespace aurivox {

const std::vector<int>& ASRConstants::punctuationTokens() {
    static const std::vector<int> tokens{7883, 7956, 8020};
    return tokens;
}

const std::unordered_set<std::string>& ASRConstants::sentenceFinalPunctuation() {
    static const std::unordered_set<std::string> marks{".", "?", "!", "\u3002", "\uFF1F", "\uFF01"};
    return marks;
}

std::int64_t ASRConstants::calculateEncoderFrames(std::int64_t sampleCount) {
    // Divides in floating point so that a partial frame counts: 240000 / 1280 = 187.5 gives 188,
    // and 0 gives 0.
    return static_cast<std::int64_t>(
        std::ceil(static_cast<double>(sampleCount) / static_cast<double>(samplesPerEncoderFrame)));
}

int ASRConstants::minimumRequiredSamples(int sampleRate) {
    // 16000 gives 4800; 11025 gives 3307.5, cut to 3307.
    return static_cast<int>(static_cast<double>(sampleRate) * minimumAudioDurationSeconds);
}

std::unordered_set<int> ASRConstants::punctuationTokenIds(const std::unordered_map<int, std::string>& vocabulary) {
    std::unordered_set<int> ids;
    const auto& marks = sentenceFinalPunctuation();
    for (const auto& [id, text] : vocabulary) {
        // One leading user-perceived character at most: the marker, else a space.
        const std::string first = platform::foundation::Text::prefix(text, 1);
        // Only one marker is dropped, so "▁." matches but "▁▁." does not, and a bare marker leaves
        // an empty text that matches nothing. The view points into the vocabulary's string, which
        // outlives it.
        const std::string_view rest = (first == sentencePieceWordBoundary || first == " ")
                                          ? std::string_view(text).substr(first.size())
                                          : std::string_view(text);
        if (marks.contains(std::string(rest))) ids.insert(id);
    }
    return ids;
}

}  // namespace aurivox
