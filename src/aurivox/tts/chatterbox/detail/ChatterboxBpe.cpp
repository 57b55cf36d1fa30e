/*
 * Breaks text around added tokens, joins symbols by merge rank and checks ids against a row count.
 * The functions share no state; what links them is the pair of added tokens and lengths.
 * sortLongestFirst reorders the tokens and returns the lengths in that same order, and
 * splitAddedTokens reads both by one index, so neither may be reordered alone. Since the split
 * takes the first token that matches, that ordering also lets a longer token win over a shorter
 * one that begins it.
 */
#include "aurivox/tts/chatterbox/detail/ChatterboxBpe.h"

#include <algorithm>
#include <optional>

#include "aurivox/tts/chatterbox/ChatterboxError.h"
#include "platform/foundation/Text.h"

namespace aurivox::detail::ChatterboxBpe {

namespace {

using platform::foundation::Text;

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Equality of two texts as the platform compares strings: canonical equivalence.
bool sameText(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Canonical normalisation leaves ASCII unchanged, so two ASCII texts with different bytes
    // cannot be equivalent and the fuller comparison is skipped.
    if (isAscii(a) && isAscii(b)) return false;
    return Text::canonicallyEquivalent(a, b);
}

}  // namespace

// With symbols a, b, c and ranks "a b" = 5 and "b c" = 2, the first pass joins b and c although "a
// b" stands further left; the next pass then looks up "a bc". Each merge shortens the list by one,
// so the loop ends.
void merge(std::vector<std::string>& symbols, const std::unordered_map<std::string, std::int64_t>& ranks) {
    std::string key;
    while (symbols.size() >= 2) {
        std::optional<std::size_t> best;
        std::int64_t bestRank = 0;
        for (std::size_t i = 0; i + 1 < symbols.size(); ++i) {
            key.assign(symbols[i]);
            key += ' ';
            key += symbols[i + 1];
            const auto found = ranks.find(key);
            if (found == ranks.end()) continue;
            if (!best || found->second < bestRank) {  // the leftmost of equal ranks stays
                best = i;
                bestRank = found->second;
            }
        }
        if (!best) break;
        symbols[*best] += symbols[*best + 1];
        symbols.erase(symbols.begin() + static_cast<std::ptrdiff_t>(*best) + 1);
    }
}

std::vector<std::size_t> sortLongestFirst(AddedTokens& tokens) {
    std::vector<std::size_t> lengths;
    for (const auto& token : tokens) lengths.push_back(Text::characterCount(token.first));
    std::vector<std::size_t> order(tokens.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lengths[a] > lengths[b]; });
    AddedTokens sorted;
    std::vector<std::size_t> sortedLengths;
    for (const std::size_t i : order) {
        // The move takes the token's text away, so the lengths had to be measured before this
        // point.
        sorted.push_back(std::move(tokens[i]));
        sortedLengths.push_back(lengths[i]);
    }
    tokens = std::move(sorted);
    return sortedLengths;
}

void splitAddedTokens(std::string_view text, const AddedTokens& tokens, const std::vector<std::size_t>& lengths,
                      const std::function<bool(std::string_view character)>& startsHere,
                      const std::function<void(std::string_view)>& onText,
                      const std::function<void(std::int64_t)>& onAdded) {
    if (text.empty()) return;
    // boundaries holds every character's start and the text's end.
    const std::vector<std::size_t> boundaries = Text::characterBoundaries(text);
    const std::size_t characters = boundaries.size() - 1;
    std::size_t pendingStart = 0;  // byte offset where the pending text begins
    std::size_t position = 0;
    while (position < characters) {
        const std::size_t begin = boundaries[position];
        std::optional<std::size_t> matched;
        if (startsHere(text.substr(begin, boundaries[position + 1] - begin))) {
            for (std::size_t t = 0; t < tokens.size() && !matched; ++t) {
                const std::size_t length = lengths[t];
                // A zero length would match without advancing, and a token reaching past the last
                // character would index beyond boundaries.
                if (length == 0 || position + length > characters) continue;
                const std::string_view candidate = text.substr(begin, boundaries[position + length] - begin);
                if (sameText(candidate, tokens[t].first)) matched = t;
            }
        }
        if (!matched) {
            ++position;
            continue;
        }
        // For "ab[X]c" with the added token "[X]" of length 3, the match at position 2 hands over
        // "ab", then the id, and moves to position 5; "c" follows after the loop.
        if (begin > pendingStart) onText(text.substr(pendingStart, begin - pendingStart));
        onAdded(tokens[*matched].second);
        position += lengths[*matched];
        pendingStart = boundaries[position];
    }
    if (text.size() > pendingStart) onText(text.substr(pendingStart));
}

void validateIds(std::string_view prefix, const std::unordered_map<std::string, std::int64_t>& vocab,
                 const AddedTokens& addedTokens, std::int64_t rows) {
    // With 10 rows, ids 0 and 9 pass while -1 and 10 are refused.
    const auto outside = [rows](std::int64_t id) { return id < 0 || id >= rows; };
    const auto message = [&](std::string_view kind, std::int64_t id, const std::string& text) {
        std::string out(prefix);
        out += kind;
        out += " id ";
        out += std::to_string(id);
        out += " for '";
        out += text;
        out += "' outside 0..<";
        out += std::to_string(rows);
        return out;
    };
    // The map has no fixed order, so with several ids out of range the one reported can vary.
    for (const auto& [token, id] : vocab) {
        if (outside(id)) throw ChatterboxError::malformedAsset(message("vocab", id, token));
    }
    for (const auto& [content, id] : addedTokens) {
        if (outside(id)) throw ChatterboxError::malformedAsset(message("added-token", id, content));
    }
}

}  // namespace aurivox::detail::ChatterboxBpe
