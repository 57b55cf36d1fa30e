/*
 * Edits transcripts as plain strings: cutting a retracted word off the end, lining frame numbers
 * up with tokens, and finding how a window's last word reads after rescoring. Words are split at
 * the space character alone, and two words are compared in a lower-cased form without surrounding
 * punctuation. The functions keep no state between calls; the first two change the caller's
 * strings or vector in place.
 */
#include "aurivox/asr/parakeet/slidingwindow/detail/TranscriptEdits.h"

#include <algorithm>

#include "platform/foundation/Text.h"

namespace aurivox::detail {

namespace {

using platform::foundation::Text;

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at <= text.size()) {
        // A missing space gives npos, which min turns into the text's size, so the last word ends
        // there and the loop stops after it.
        const std::size_t space = std::min(text.find(' ', at), text.size());
        // Leading, trailing and doubled spaces give no empty words: "a  b" yields "a" and "b".
        if (space > at) words.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// Works on Unicode scalars rather than bytes, so multi-byte punctuation is trimmed whole; "Hello,"
// becomes "hello". A word made only of punctuation becomes empty.
std::string comparable(const std::string& word) {
    std::u32string scalars = Text::scalars(Text::lowercased(word));
    const auto trimmable = [](char32_t c) { return Text::isPunctuation(c) || Text::isWhitespace(c); };
    while (!scalars.empty() && trimmable(scalars.back())) scalars.pop_back();
    std::size_t from = 0;
    while (from < scalars.size() && trimmable(scalars[from])) ++from;
    return Text::fromScalars(std::u32string_view(scalars).substr(from));
}

}  // namespace

bool retractTrailingText(std::string& volatileText, std::string& confirmedText,
                         const std::vector<std::string>& candidates) {
    for (const std::string& candidate : candidates) {
        for (std::string* transcript : {&volatileText, &confirmedText}) {
            if (*transcript == candidate) {
                transcript->clear();
                return true;
            }
            // The leading space keeps the match on a word boundary: "cat" is cut from "the cat",
            // leaving "the", but not from "concat".
            const std::string tail = " " + candidate;
            if (transcript->size() >= tail.size() &&
                transcript->compare(transcript->size() - tail.size(), tail.size(), tail) == 0) {
                transcript->resize(transcript->size() - tail.size());
                return true;
            }
        }
    }
    return false;
}

void appendFrameIndices(std::vector<int>& timestamps, const std::vector<int>& frames, std::size_t tokenCount) {
    const std::size_t taken = std::min(frames.size(), tokenCount);
    timestamps.insert(timestamps.end(), frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(taken));
    // Keeps the list at one entry per token: 3 frames for 5 tokens append the 3 frames and then -1
    // twice.
    timestamps.insert(timestamps.end(), tokenCount - taken, -1);
}

std::optional<std::string> renderedLastWord(const std::string& rawText, const std::string& renderedText,
                                            const std::vector<VocabularyRescorer::RescoringResult>& replacements) {
    const auto raw = wordsOf(rawText);
    if (raw.empty()) return std::nullopt;
    const std::string last = comparable(raw.back());
    // Searched from the back, because the same word may have been replaced earlier in the window
    // and the latest match is the one closest to its end.
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        if (!it->shouldReplace || comparable(it->originalWord) != last) continue;
        if (it->replacementWord && !it->replacementWord->empty()) return *it->replacementWord;
        // A matching replacement that carries no text ends the search; older ones are not tried
        // and the rendered text decides.
        break;
    }
    const auto rendered = wordsOf(renderedText);
    if (rendered.empty()) return std::nullopt;
    return rendered.back();
}

}  // namespace aurivox::detail
