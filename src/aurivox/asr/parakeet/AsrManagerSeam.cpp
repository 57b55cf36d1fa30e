// Word pieces and the seam between a window decoded from a fresh state and the transcript
// the caller already holds.
#include <algorithm>
#include <cstdlib>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

constexpr std::string_view marker = ASRConstants::sentencePieceWordBoundary;

// Either prefix means a new word begins at this piece. An unmarked piece continues the word before
// it or is punctuation attached to it.
bool isMarked(const std::string& piece) { return piece.starts_with(marker) || piece.starts_with(" "); }

// Matches the bare character alone, so a joiner carrying a word mark has to be stripped first, as
// startsWordPiece does.
bool isJoiner(std::string_view piece) { return piece == "'" || piece == "\u2019" || piece == "-"; }

// The second loop stops at begin, so a string made up entirely of dropped scalars comes back
// empty.
std::u32string trimmedScalars(std::u32string scalars, bool (*drop)(char32_t)) {
    std::size_t begin = 0;
    std::size_t end = scalars.size();
    while (begin < end && drop(scalars[begin])) ++begin;
    while (end > begin && drop(scalars[end - 1])) --end;
    return scalars.substr(begin, end - begin);
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one matches everywhere
// and the loop would not end.
std::string replacedAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool blankOrPunctuation(char32_t scalar) { return Text::isHorizontalWhitespace(scalar) || Text::isPunctuation(scalar); }

// An index past the end gives false, which lets callers ask about index + 1 without a bounds
// check.
bool unmarkedWordPiece(AsrManager::Pieces pieces, std::size_t index) {
    return index < pieces.size() && !isMarked(pieces[index]) && !AsrManager::isPunctuationPiece(pieces[index]);
}

}  // namespace

bool AsrManager::isPunctuationPiece(const std::string& piece) {
    // One leading marker is taken off before the test. A piece that is nothing but the marker or
    // blanks leaves no scalars and is not punctuation.
    const std::string rest = piece.starts_with(marker) ? piece.substr(marker.size()) : piece;
    const std::u32string scalars = trimmedScalars(Text::scalars(rest), Text::isHorizontalWhitespace);
    return !scalars.empty() && std::all_of(scalars.begin(), scalars.end(), Text::isPunctuation);
}

// Marked punctuation does not open a word, except a joiner with an unmarked word piece right
// behind it: a marked "'" followed by "tis" starts a word, a marked "-" followed by another marked
// piece does not. The index must be within the pieces.
bool AsrManager::startsWordPiece(Pieces pieces, std::size_t index) {
    const std::string& piece = pieces[index];
    if (!isMarked(piece)) return false;
    if (!isPunctuationPiece(piece)) return true;
    const std::string bare = Text::fromScalars(
        trimmedScalars(Text::scalars(replacedAll(piece, marker, "")), Text::isHorizontalWhitespace));
    return isJoiner(bare) && unmarkedWordPiece(pieces, index + 1);
}

// Returns the index one past the word that begins at from. For marked "don", "'", "t", ","
// starting at 0, the joiner and "t" are taken together, the comma stops the scan, and the result
// is 3. A joiner with no word piece after it is left out as ordinary punctuation.
std::size_t AsrManager::wordExtent(Pieces pieces, std::size_t from) {
    std::size_t j = from + 1;
    while (j < pieces.size()) {
        if (isMarked(pieces[j])) break;
        if (!isPunctuationPiece(pieces[j])) {
            j += 1;
        } else if (isJoiner(pieces[j]) && unmarkedWordPiece(pieces, j + 1)) {
            j += 2;
        } else {
            break;
        }
    }
    return j;
}

// Gives the form in which words are compared: lower case, straight apostrophes, no blanks or
// punctuation at either end. Marked "Don", "’", "t", "," becomes "don't", as punctuation inside
// the word survives. Punctuation alone gives an empty core, which callers must not treat as a
// word.
std::string AsrManager::wordCore(Pieces pieces) {
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    joined = replacedAll(replacedAll(joined, marker, " "), "\u2019", "'");
    return Text::fromScalars(trimmedScalars(Text::scalars(Text::lowercased(joined)), blankOrPunctuation));
}

std::vector<AsrManager::TimedWord> AsrManager::words(Pieces pieces, const std::vector<int>& timestamps,
                                                      std::size_t upTo) {
    // Clamping to the shortest input keeps timestamps[i] in range when the lists differ in length.
    const std::size_t n = std::min({upTo, pieces.size(), timestamps.size()});
    std::vector<TimedWord> found;
    std::size_t i = 0;
    while (i < n) {
        if (!startsWordPiece(pieces, i)) {
            ++i;
            continue;
        }
        // The extent is measured over all the pieces, so a word running across the limit is cut
        // there.
        const std::size_t end = std::min(wordExtent(pieces, i), n);
        found.push_back({wordCore(pieces.subspan(i, end - i)), timestamps[i]});
        i = end;
    }
    return found;
}

std::vector<std::string> AsrManager::firstWordPieces(Pieces pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (startsWordPiece(pieces, i)) {
            const std::size_t end = wordExtent(pieces, i);
            return {pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.begin() + static_cast<std::ptrdiff_t>(end)};
        }
    }
    return {};
}

// Finds the last marked piece, marked punctuation included. Index 0 yields none, because the seam
// logic needs at least one token to remain in front of the trailing word.
std::optional<std::size_t> AsrManager::trailingWordStartIndex(Pieces pieces) {
    for (std::size_t i = pieces.size(); i-- > 0;) {
        if (isMarked(pieces[i])) return i >= 1 ? std::optional<std::size_t>(i) : std::nullopt;
    }
    return std::nullopt;
}

// Returns how many tokens to drop from the end of the transcript and how many to skip at the start
// of the window. j only moves forward: past continuation pieces, words held earlier, a repeat of
// the trailing word, then tokens already held. The choice to drop the trailing word falls before
// the last two steps, as it decides what they compare against.
AsrManager::SeamReconciliation AsrManager::reconcileFinalWindowSeam(
    const std::vector<int>& previousTokens, const std::vector<int>& previousTimestamps, int trailingWordStart,
    const std::vector<int>& currentTokens, const std::vector<int>& currentTimestamps, Pieces currentPieces,
    Pieces previousPieces, Pieces suppressedPieces, const std::vector<int>& suppressedTimestamps, int jitterFrames,
    int frameTolerance) {
    const std::size_t previousCount = previousTokens.size();
    const std::size_t n = currentTokens.size();
    const int t = trailingWordStart;
    // Ids, frames and pieces are read by shared index below, so a length mismatch, an empty window
    // or a trailing word with nothing before it ends here with an empty result.
    if (t < 1 || previousCount <= static_cast<std::size_t>(t) || previousTimestamps.size() != previousCount ||
        currentTimestamps.size() != n || currentPieces.size() != n || n == 0 || previousPieces.size() != previousCount)
        return {};
    const auto trailing = static_cast<std::size_t>(t);
    const int anchor = previousTimestamps[trailing];
    const int coverageLimit = previousTimestamps[previousCount - 1] + jitterFrames;
    const std::string trailingCore = wordCore(previousPieces.subspan(trailing));
    // The trailing word is left out on purpose: its repeat is judged separately below, where it
    // may be replaced instead of skipped.
    const std::vector<TimedWord> earlierWords = words(previousPieces, previousTimestamps, trailing);
    const auto isPunctuationAt = [&](std::size_t i) { return isPunctuationPiece(currentPieces[i]); };
    // Punctuation continuing a word, emitted no later than the anchor: passed over.
    const auto passedPunctuation = [&](std::size_t i) {
        return isPunctuationAt(i) && !startsWordPiece(currentPieces, i) && anchor >= currentTimestamps[i];
    };

    // Leading pieces that only continue a word whose start this window did not emit.
    std::size_t continuation = 0;
    while (continuation < n) {
        // For "ing", "'", "s", marked "the", the count goes to 1, then 3, and stops at the marked
        // piece.
        if (!isMarked(currentPieces[continuation]) && !isPunctuationAt(continuation)) {
            continuation += 1;
        } else if (!isMarked(currentPieces[continuation]) && isJoiner(currentPieces[continuation]) &&
                   unmarkedWordPiece(currentPieces, continuation + 1)) {
            continuation += 2;
        } else {
            break;
        }
    }

    // Words the transcript already holds before its trailing word.
    std::size_t j = continuation;
    while (j < n) {
        if (passedPunctuation(j)) {
            ++j;
            continue;
        }
        const int time = currentTimestamps[j];
        if (!startsWordPiece(currentPieces, j)) break;
        const std::size_t end = wordExtent(currentPieces, j);
        const std::string core = wordCore(currentPieces.subspan(j, end - j));
        if (time > anchor + jitterFrames || core.empty() || earlierWords.empty()) break;
        // Both text and time must agree, so the same word spoken again later is kept. With a
        // tolerance of 2, "the" held at frame 40 covers one at 42 but not one at 43.
        const bool repeated = std::any_of(earlierWords.begin(), earlierWords.end(), [&](const TimedWord& word) {
            return word.core == core && std::abs(word.frame - time) <= frameTolerance;
        });
        if (!repeated) break;
        j = end;
    }

    // Does the window give a better reading of the trailing word?
    const bool extends = *std::max_element(currentTimestamps.begin(), currentTimestamps.end()) > coverageLimit;
    std::optional<std::size_t> k;
    for (std::size_t i = j; i < n; ++i) {
        if (startsWordPiece(currentPieces, i)) {
            k = i;
            break;
        }
    }
    const std::vector<std::string> firstWord = firstWordPieces(currentPieces.subspan(j));
    const std::string firstCore = wordCore(firstWord);
    // A different first word replaces the trailing one if it lengthens it ("trans" to
    // "translate"), or if the window opened without continuation pieces or before the anchor.
    // Otherwise those leading pieces may be the tail of the trailing word itself, and dropping it
    // would lose its beginning.
    const bool dropTrailing = extends && k && currentTimestamps[*k] <= coverageLimit && !firstCore.empty() &&
                              !trailingCore.empty() && firstCore != trailingCore &&
                              (firstCore.starts_with(trailingCore) || continuation == 0 ||
                               currentTimestamps[0] < anchor);
    const std::size_t keptCount = dropTrailing ? trailing : previousCount;
    const int droppedPrevious = dropTrailing ? static_cast<int>(previousCount - trailing) : 0;
    // keptCount is at least 1 here, since trailing is at least 1, so the index cannot wrap.
    const int lastKept = previousTimestamps[keptCount - 1];

    // The trailing word heard again at the start of the window.
    if (!dropTrailing && k && firstCore == trailingCore) {
        // If this word was already suppressed near the anchor, another hearing is not skipped at
        // this step, as it may be a real repetition. Suppressed lists of unequal length count as
        // no suppression.
        bool alreadySuppressed = false;
        if (suppressedPieces.size() == suppressedTimestamps.size()) {
            for (const TimedWord& word : words(suppressedPieces, suppressedTimestamps, suppressedPieces.size()))
                if (word.core == trailingCore && std::abs(word.frame - anchor) <= frameTolerance) alreadySuppressed = true;
        }
        if (!alreadySuppressed && std::abs(currentTimestamps[*k] - anchor) <= frameTolerance) {
            j = wordExtent(currentPieces, *k);
            // When the transcript already ends in punctuation, the mark after the repeated word is
            // skipped too, or it would appear twice. Otherwise it is new and stays.
            if (isPunctuationPiece(previousPieces[previousCount - 1])) {
                while (j < n && isPunctuationAt(j) && !startsWordPiece(currentPieces, j)) ++j;
            }
        }
    }

    // Pieces the kept transcript already holds at (nearly) the same frames.
    while (j < n) {
        if (passedPunctuation(j)) {
            ++j;
            continue;
        }
        const int time = currentTimestamps[j];
        const bool startsWord = startsWordPiece(currentPieces, j);
        if (time > lastKept + jitterFrames) break;
        // A word is tested as a whole and anything else piece by piece. One unmatched piece keeps
        // the entire word, so no word is cut in the middle.
        const std::size_t end = startsWord ? wordExtent(currentPieces, j) : j + 1;
        bool covered = true;
        for (std::size_t i = j; i < end && covered; ++i) {
            covered = false;
            // The search ends at keptCount, so tokens about to be dropped cannot cover their own
            // replacement.
            for (std::size_t p = 0; p < keptCount && !covered; ++p)
                covered = previousTokens[p] == currentTokens[i] &&
                          std::abs(previousTimestamps[p] - currentTimestamps[i]) <= frameTolerance;
        }
        if (!covered) break;
        j = end;
    }
    return {droppedPrevious, static_cast<int>(j)};
}

}  // namespace aurivox
