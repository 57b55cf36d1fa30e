// The seams of a chunked decode: the next chunk's tokens joined to the list merged so far,
// and the clean-up passes over the final list.
#include <algorithm>
#include <cmath>
#include <map>

#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/asr/parakeet/SequenceMatcher.h"
#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

constexpr double frameDuration = ASRConstants::secondsPerEncoderFrame;
constexpr std::string_view marker = ASRConstants::sentencePieceWordBoundary;

using SafeIds = std::optional<std::unordered_set<int>>;

// Accepts a plain leading space as well as the marker. A piece with neither continues the word
// before it.
bool startsWord(const std::string& piece) {
    return piece.starts_with(marker) || piece.starts_with(" ");
}

bool isPunctuationOrSymbol(char32_t scalar) { return Text::isPunctuation(scalar) || Text::isSymbol(scalar); }

bool isSafe(const std::unordered_set<int>& safe, const ChunkToken& token) { return safe.contains(token.token); }

// The first position at or after `from` whose token is splice-safe.
std::optional<std::size_t> nextSafe(const std::vector<ChunkToken>& tokens, std::size_t from,
                                    const std::unordered_set<int>& safe) {
    // A start at or beyond the end of the list simply finds nothing.
    for (std::size_t i = from; i < tokens.size(); ++i)
        if (isSafe(safe, tokens[i])) return i;
    return std::nullopt;
}

// Takes head by value so a caller can move its list in. A from at or past the end of tail appends
// nothing.
std::vector<ChunkToken> joined(std::vector<ChunkToken> head, const std::vector<ChunkToken>& tail, std::size_t from) {
    if (from < tail.size()) head.insert(head.end(), tail.begin() + static_cast<std::ptrdiff_t>(from), tail.end());
    return head;
}

// Cuts both lists at the middle of their shared time span, used when there are too few tokens to
// align or none that match. With left ending at 10.0 s and right starting at 8.0 s, left supplies
// the tokens before 9.0 s and right those from 9.0 s on.
std::vector<ChunkToken> mergeByMidpoint(const std::vector<ChunkToken>& left, const std::vector<ChunkToken>& right,
                                        double leftEndTime, double rightStartTime, const SafeIds& safe) {
    const double mid = (leftEndTime + rightStartTime) / 2;
    const auto cutOf = [mid](const std::vector<ChunkToken>& tokens) {
        // The scan stops at the first token at or after the midpoint, so it relies on the
        // timestamps being in order.
        std::size_t cut = 0;
        while (cut < tokens.size() && tokens[cut].timestamp * frameDuration < mid) ++cut;
        return cut;
    };
    std::size_t leftCut = cutOf(left);
    std::size_t rightCut = cutOf(right);
    // Without a set of safe ids, word boundaries are unknown and the raw time cuts stand.
    if (safe) {
        // The left chunk keeps the word that straddles the midpoint; the right one starts at a word.
        if (leftCut > 0 && leftCut < left.size()) leftCut = nextSafe(left, leftCut, *safe).value_or(left.size());
        // If no word starts after the cut, the right list keeps its time cut; falling back to its
        // end would drop the rest of the chunk.
        if (rightCut < right.size()) rightCut = nextSafe(right, rightCut, *safe).value_or(rightCut);
    }
    return joined(std::vector<ChunkToken>(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(leftCut)), right,
                  rightCut);
}

// The last position at or before `end` whose token is splice-safe.
std::optional<std::size_t> wordInitialIndex(const std::vector<ChunkToken>& tokens, std::size_t end,
                                            const std::unordered_set<int>& safe) {
    // Counts down with an unsigned index: the test runs before the decrement, so position 0 is
    // examined and the loop then ends without wrapping. The caller must pass an end inside the
    // list.
    for (std::size_t i = end + 1; i-- > 0;)
        if (isSafe(safe, tokens[i])) return i;
    return std::nullopt;
}

// Removes everything from the last splice-safe token on; false (nothing removed) without one.
bool popSeamWord(std::vector<ChunkToken>& tokens, const std::unordered_set<int>& safe) {
    // Checked first because size() - 1 would wrap around on an empty list.
    if (tokens.empty()) return false;
    const auto at = wordInitialIndex(tokens, tokens.size() - 1, safe);
    if (!at) return false;
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(*at), tokens.end());
    return true;
}

// Joins two lists along matched pairs given as positions in the overlap lists. Needs at least one
// pair, ascending on both sides. mergeChunks ensures the first by requiring one or more matches
// before either call.
std::vector<ChunkToken> mergeUsingMatches(const std::vector<std::pair<std::size_t, std::size_t>>& matches,
                                          const std::vector<ChunkProcessor::IndexedToken>& overlapLeft,
                                          const std::vector<ChunkProcessor::IndexedToken>& overlapRight,
                                          const std::vector<ChunkToken>& left, const std::vector<ChunkToken>& right,
                                          const SafeIds& safe) {
    std::vector<std::size_t> l;
    std::vector<std::size_t> r;
    for (const auto& [li, ri] : matches) {
        // Overlap positions are turned into indexes of the full lists, which all the slicing below
        // works with.
        l.push_back(static_cast<std::size_t>(overlapLeft[li].index));
        r.push_back(static_cast<std::size_t>(overlapRight[ri].index));
    }
    const auto slice = [](const std::vector<ChunkToken>& tokens, std::size_t from, std::size_t to) {
        // Two matches next to each other have no gap, and this returns an empty list for them.
        if (to <= from) return std::vector<ChunkToken>{};
        return std::vector<ChunkToken>(tokens.begin() + static_cast<std::ptrdiff_t>(from),
                                       tokens.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // Before the first match everything comes from the left chunk; right tokens ahead of that
    // match are dropped.
    std::vector<ChunkToken> result = slice(left, 0, l[0]);
    for (std::size_t k = 0; k < l.size(); ++k) {
        result.push_back(left[l[k]]);  // a matched token always comes from the left chunk
        if (k + 1 == l.size()) break;
        const auto leftGap = slice(left, l[k] + 1, l[k + 1]);
        const auto rightGap = slice(right, r[k] + 1, r[k + 1]);
        // Between two matches the chunk with more tokens supplies the gap, and a tie goes to the
        // left. A gap of two tokens on the left and three on the right is filled with the right's
        // three.
        const auto& gap = rightGap.size() > leftGap.size() ? rightGap : leftGap;
        result.insert(result.end(), gap.begin(), gap.end());
    }
    const std::size_t lastLeft = l.back();
    const std::size_t lastRight = r.back();
    const std::size_t tail = lastRight + 1;
    // The right chunk ends at the last match, so the merged list ends there too.
    if (tail >= right.size()) return result;
    // The next right token begins a word or is punctuation, or boundaries are unknown, so the rest
    // can follow without splitting a word.
    if (!safe || isSafe(*safe, right[tail])) return joined(std::move(result), right, tail);

    // The last match ended inside a word: take the word whole from the right chunk when it
    // can be lifted off the merged tokens, else finish it from the left chunk.
    const auto wordStart = wordInitialIndex(right, lastRight, *safe);
    // The word start is tested first, since popSeamWord changes result. If the last match is the
    // piece that opens a word and the right chunk continues with "lo", the matched piece is
    // removed from result and the right list is appended from its own opening piece, so the word
    // comes from one decode.
    if (wordStart && popSeamWord(result, *safe)) return joined(std::move(result), right, *wordStart);
    // Here the word is completed with the left chunk's continuation pieces, and the right chunk
    // joins in at its next word start. If it has none, it joins directly after the match.
    for (std::size_t j = lastLeft + 1; j < left.size() && !isSafe(*safe, left[j]); ++j) result.push_back(left[j]);
    return joined(std::move(result), right, nextSafe(right, tail, *safe).value_or(tail));
}

}  // namespace

// Collects the ids at which a list may be cut without breaking a word: pieces that start a word
// and pieces made only of punctuation or symbols. " the" and "," qualify, "ing" does not. No
// vocabulary gives no set, which turns off the word adjustments in the merge.
std::optional<std::unordered_set<int>> ChunkProcessor::spliceSafeTokenIds(const Vocabulary& vocabulary) {
    if (vocabulary.empty()) return std::nullopt;
    std::unordered_set<int> safe;
    for (const auto& [id, piece] : vocabulary) {
        // all_of is true for an empty sequence, so without this check an empty piece would count
        // as punctuation.
        if (piece.empty()) continue;
        const std::u32string scalars = Text::scalars(piece);
        if (startsWord(piece) || std::all_of(scalars.begin(), scalars.end(), isPunctuationOrSymbol)) safe.insert(id);
    }
    return safe;
}

// Maps pieces that differ only in case to one shared id, so that mergeChunks can match them. With
// "The" as 5 and "the" as 9, both map to 9, the piece that equals its lowercase form. If no such
// piece exists, the smallest id of the group is used.
std::optional<std::unordered_map<int, int>> ChunkProcessor::caseVariantCanonicalIds(const Vocabulary& vocabulary) {
    if (vocabulary.empty()) return std::nullopt;
    std::unordered_map<std::string, std::vector<int>> groups;
    for (const auto& [id, piece] : vocabulary) groups[Text::lowercased(piece)].push_back(id);
    std::unordered_map<int, int> canonical;
    for (const auto& [key, ids] : groups) {
        // Pieces without a variant are left out, so absence from the map means that only an equal
        // id can match.
        if (ids.size() < 2) continue;
        std::optional<int> chosen;
        for (const int id : ids) {
            if (vocabulary.at(id) == key) {
                chosen = id;
                break;
            }
        }
        const int target = chosen.value_or(*std::min_element(ids.begin(), ids.end()));
        for (const int id : ids) canonical[id] = target;
    }
    if (canonical.empty()) return std::nullopt;
    return canonical;
}

// Tries the strictest alignment first: plain joining when the lists do not overlap in time, then
// one long contiguous run of matches, then a common subsequence, and last the midpoint cut. Merged
// tokens keep the timestamps they had in their chunks.
std::vector<ChunkToken> ChunkProcessor::mergeChunks(const std::vector<ChunkToken>& left,
                                                    const std::vector<ChunkToken>& right,
                                                    const std::optional<std::unordered_set<int>>& safe,
                                                    const std::optional<std::unordered_map<int, int>>& caseVariantIds) const {
    if (left.empty()) return right;
    if (right.empty()) return left;
    // A token is taken to last one frame here, whatever its duration field holds.
    const double leftEndTime = left.back().timestamp * frameDuration + frameDuration;
    const double rightStartTime = right.front().timestamp * frameDuration;
    // Lists that only touch, with equal end and start times, count as not overlapping.
    if (leftEndTime <= rightStartTime) return joined(left, right, 0);

    // The overlap is widened by overlapSeconds on each side, so that a word timed slightly
    // differently in the two chunks is still compared. Each entry keeps its index in the full list
    // for the later splice.
    std::vector<IndexedToken> overlapLeft;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const double start = left[i].timestamp * frameDuration;
        if (start + frameDuration > rightStartTime - overlapSeconds)
            overlapLeft.push_back({static_cast<int>(i), left[i], start, start + frameDuration});
    }
    std::vector<IndexedToken> overlapRight;
    for (std::size_t i = 0; i < right.size(); ++i) {
        const double start = right[i].timestamp * frameDuration;
        if (start < leftEndTime + overlapSeconds)
            overlapRight.push_back({static_cast<int>(i), right[i], start, start + frameDuration});
    }
    if (overlapLeft.size() < 2 || overlapRight.size() < 2)
        return mergeByMidpoint(left, right, leftEndTime, rightStartTime, safe);

    // Equal tokens match only if their starts differ by less than half the overlap, which keeps a
    // word repeated later in the speech from being paired with the wrong occurrence.
    const double tolerance = overlapSeconds / 2;
    const bool variants = caseVariantIds && !caseVariantIds->empty();
    const auto matches = [&](const IndexedToken& a, const IndexedToken& b) {
        bool same = a.token.token == b.token.token;
        if (!same && variants) {
            const auto ca = caseVariantIds->find(a.token.token);
            const auto cb = caseVariantIds->find(b.token.token);
            // Both ids must be in the map and lead to the same canonical id; two ids that are both
            // absent do not match.
            same = ca != caseVariantIds->end() && cb != caseVariantIds->end() && ca->second == cb->second;
        }
        return same && std::abs(a.start - b.start) < tolerance;
    };

    // Tries every pair of starting positions and follows the diagonal while tokens match. Only a
    // strictly longer run replaces the best one, so the earliest wins a tie.
    std::vector<std::pair<std::size_t, std::size_t>> best;
    for (std::size_t i = 0; i < overlapLeft.size(); ++i) {
        for (std::size_t j = 0; j < overlapRight.size(); ++j) {
            std::vector<std::pair<std::size_t, std::size_t>> run;
            for (std::size_t a = i, b = j; a < overlapLeft.size() && b < overlapRight.size() &&
                                           matches(overlapLeft[a], overlapRight[b]);
                 ++a, ++b)
                run.emplace_back(a, b);
            if (run.size() > best.size()) best = std::move(run);
        }
    }
    // Half the left overlap, rounded down, but at least one: 2 or 3 tokens require 1 match, 5
    // require 2 and 10 require 5.
    const std::size_t minMatches = std::max<std::size_t>(overlapLeft.size(), 3) / 2;
    if (best.size() >= minMatches) return mergeUsingMatches(best, overlapLeft, overlapRight, left, right, safe);

    // Uses the same match test but allows gaps between the pairs; mergeUsingMatches fills these
    // from the longer side.
    const auto common = SequenceMatcher::findLongestCommonSubsequence(overlapLeft, overlapRight, matches);
    if (common.empty()) return mergeByMidpoint(left, right, leftEndTime, rightStartTime, safe);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const SequenceMatch& match : common)
        pairs.emplace_back(static_cast<std::size_t>(match.leftStartIndex), static_cast<std::size_t>(match.rightStartIndex));
    return mergeUsingMatches(pairs, overlapLeft, overlapRight, left, right, safe);
}

// Raises each timestamp to the highest one before it and leaves the token order alone: 5, 9, 7, 8,
// 12 becomes 5, 9, 9, 9, 12.
std::vector<ChunkToken> ChunkProcessor::enforceMonotonicTimestamps(std::vector<ChunkToken> tokens) {
    for (std::size_t i = 1; i < tokens.size(); ++i)
        tokens[i].timestamp = std::max(tokens[i].timestamp, tokens[i - 1].timestamp);
    return tokens;
}

// Removes one of two neighbouring words that differ only in case, as when a chunk begins by
// capitalising a word the previous chunk had already decoded. Exact repeats such as "the the"
// stay, since they may really have been spoken.
std::vector<ChunkToken> ChunkProcessor::collapseSeamWordDuplicates(const std::vector<ChunkToken>& tokens,
                                                                   const Vocabulary& vocabulary) const {
    if (vocabulary.empty() || tokens.size() <= 1) return tokens;
    // The limit is needed in frames because word starts are compared as frame timestamps.
    const long maxGapFrames = std::lround(overlapSeconds / frameDuration);

    struct Word {
        std::vector<ChunkToken> tokens;
        std::string core;
        int startTimestamp = 0;
        bool endsSentence = false;
    };
    const auto pieceOf = [&vocabulary](int id) {
        const auto piece = vocabulary.find(id);
        // An unknown id yields an empty piece, which does not start a word, so its token stays
        // attached to the word before it.
        return piece == vocabulary.end() ? std::string() : piece->second;
    };
    std::vector<Word> words;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The first token opens a word even without a boundary mark, so words.back() is valid for
        // the tokens that follow.
        if (i == 0 || startsWord(pieceOf(tokens[i].token))) words.push_back({{}, {}, tokens[i].timestamp, false});
        words.back().tokens.push_back(tokens[i]);
    }
    const auto trimmable = [](char32_t scalar) {
        return Text::isPunctuation(scalar) || Text::isHorizontalWhitespace(scalar);
    };
    for (Word& word : words) {
        std::string text;
        for (const ChunkToken& token : word.tokens) {
            std::string piece = pieceOf(token.token);
            // The boundary mark is removed so that it does not become part of the text being
            // compared.
            if (piece.starts_with(marker)) {
                piece.erase(0, marker.size());
            } else if (piece.starts_with(" ")) {
                piece.erase(0, 1);
            }
            text += piece;
        }
        // Trimming works on whole scalars rather than bytes, so a multi-byte character is not cut
        // apart. "Hello," gives the core "Hello".
        std::u32string scalars = Text::scalars(text);
        std::size_t first = 0;
        std::size_t last = scalars.size();
        while (first < last && trimmable(scalars[first])) ++first;
        while (last > first && trimmable(scalars[last - 1])) --last;
        word.core = Text::fromScalars(std::u32string_view(scalars).substr(first, last - first));
        // Read from the untrimmed text, because the core has already lost its punctuation.
        const std::string final = Text::suffix(text, 1);
        word.endsSentence = final == "." || final == "?" || final == "!" || final == ":";
    }

    std::vector<bool> kept(words.size(), true);
    // The last word that was kept, against which the next one is compared.
    std::optional<std::size_t> anchor;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!anchor) {
            anchor = i;
            continue;
        }
        const Word& prev = words[*anchor];
        const Word& cur = words[i];
        const std::string curLower = Text::lowercased(cur.core);
        // The empty checks come first, as front() below needs at least one scalar. A previous word
        // that ends a sentence rules out a duplicate, since a capital after it is expected: "so.
        // So" keeps both words.
        const bool duplicate = !prev.core.empty() && !cur.core.empty() && prev.core != cur.core &&
                               Text::lowercased(prev.core) == curLower &&
                               Text::isAlphabetic(Text::scalars(cur.core).front()) && !prev.endsSentence &&
                               cur.startTimestamp - prev.startTimestamp <= maxGapFrames;
        if (!duplicate) {
            anchor = i;
        } else if (cur.core != curLower) {
            kept[i] = false;  // the capitalised later word goes; prev stays the anchor
        } else {
            // The later word is all lower case and replaces the earlier one: of "We we" the second
            // remains and becomes the new anchor.
            kept[*anchor] = false;
            anchor = i;
        }
    }
    std::vector<ChunkToken> result;
    result.reserve(tokens.size());
    // Words are dropped whole, with their punctuation tokens; the tokens of the words that remain
    // are copied unchanged.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (kept[i]) result.insert(result.end(), words[i].tokens.begin(), words[i].tokens.end());
    return result;
}

}  // namespace aurivox
