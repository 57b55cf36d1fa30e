// CTC prefix beam search (Graves 2012; Hannun et al. 2014, "First-pass large vocabulary
// continuous speech recognition using bi-directional recurrent DNNs") with a word bigram
// model applied as words complete. Per frame: O(V log K) for the K candidates, then
// O(B × K) transitions for B hypotheses, each merged into its prefix's entry through a small
// hash table keyed by an incrementally computed prefix hash; only the B survivors of a frame
// get their prefix and word pieces copied.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>

#include "aurivox/asr/parakeet/slidingwindow/ctc/CtcDecoding.h"
#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {
namespace {

constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();

// Highest first; not-a-number below every number, so the order stays a strict weak one.
bool ranksAbove(float a, float b) { return !std::isnan(a) && (std::isnan(b) || a > b); }

std::uint64_t extendedHash(std::uint64_t hash, int token) {
    std::uint64_t mixed = (hash ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(token)) + 0x9e3779b97f4a7c15ULL +
                                   (hash << 6) + (hash >> 2))) *
                          0xff51afd7ed558ccdULL;
    return mixed ^ (mixed >> 33);
}

constexpr std::uint64_t emptyPrefixHash = 0x84222325cbf29ce4ULL;

// The word fields a prefix extended by one token starts with.
struct WordStep {
    std::vector<std::string> wordPieces;
    std::optional<std::string> prevWord;
};

std::string joinedPieces(const std::vector<std::string>& pieces) {
    std::string word;
    for (const auto& piece : pieces) word += piece;
    return word;
}

// The piece without its first character, the mark (a mark followed by a combining character
// forms one character with it, which goes as a whole).
std::string withoutFirstCharacter(const std::string& piece) {
    const std::size_t markSize = ASRConstants::sentencePieceWordBoundary.size();
    if (piece.size() == markSize || static_cast<unsigned char>(piece[markSize]) < 0x80) return piece.substr(markSize);
    return piece.substr(platform::foundation::Text::prefix(piece, 1).size());
}

// Without a model the fields are carried over. With one, a piece that begins with the mark
// completes the word in progress (which becomes the previous word when it is not empty) and
// starts a new one; any other piece, an empty one for a token without a piece, continues it.
WordStep wordStep(const CtcBeam& beam, int token, const CtcVocabulary& vocabulary, const ARPALanguageModel* lm) {
    if (!lm) return {beam.wordPieces, beam.prevWord};
    const auto found = vocabulary.find(token);
    static const std::string none;
    const std::string& piece = found == vocabulary.end() ? none : found->second;
    if (!piece.starts_with(ASRConstants::sentencePieceWordBoundary)) {
        WordStep step{beam.wordPieces, beam.prevWord};
        step.wordPieces.push_back(piece);
        return step;
    }
    WordStep step{{}, beam.prevWord};
    std::string word = joinedPieces(beam.wordPieces);
    if (!word.empty()) step.prevWord = std::move(word);
    std::string rest = withoutFirstCharacter(piece);
    if (!rest.empty()) step.wordPieces.push_back(std::move(rest));
    return step;
}

// A hypothesis of the next frame before it is known to survive the pruning: the current
// hypothesis that first reached its prefix and, for an extended prefix, the token added. Only
// the survivors are made into beams, so the prefixes and word pieces of the many pruned ones
// are never copied.
struct Pending {
    std::uint32_t parent = 0;
    bool extended = false;
    int token = 0;
    float pBlank = negativeInfinity;
    float pNonBlank = negativeInfinity;
    float lmScore = 0.0f;
    std::uint64_t hash = 0;
};

// The hypotheses of the next frame in the order they were first reached, found by prefix.
class NextBeams {
public:
    NextBeams(const std::vector<CtcBeam>& current, std::size_t capacity) : current_(current) {
        std::size_t size = 16;
        while (size < capacity * 2) size *= 2;
        slots_.assign(size, empty);
        pending_.reserve(capacity);
    }

    // The entry of hypothesis `from`'s prefix, extended by `token` when one is given; made
    // with the word score `lmScore` when it is not there yet.
    Pending& entry(std::uint32_t from, std::uint64_t fromHash, std::optional<int> token, float lmScore) {
        const std::uint64_t hash = token ? extendedHash(fromHash, *token) : fromHash;
        std::size_t slot = static_cast<std::size_t>(hash) & (slots_.size() - 1);
        for (; slots_[slot] != empty; slot = (slot + 1) & (slots_.size() - 1)) {
            Pending& candidate = pending_[slots_[slot]];
            if (candidate.hash == hash && samePrefix(candidate, from, token)) return candidate;
        }
        slots_[slot] = static_cast<std::uint32_t>(pending_.size());
        Pending& made = pending_.emplace_back();
        made.parent = from;
        made.extended = token.has_value();
        made.token = token.value_or(0);
        made.lmScore = lmScore;
        made.hash = hash;
        return made;
    }

    std::vector<Pending>& pending() { return pending_; }

private:
    // Whether the pending prefix (its parent's prefix, plus its token) equals `from`'s
    // prefix plus `token`.
    bool samePrefix(const Pending& candidate, std::uint32_t from, std::optional<int> token) const {
        const std::vector<int>& a = current_[candidate.parent].prefix;
        const std::vector<int>& b = current_[from].prefix;
        const std::size_t lengthA = a.size() + (candidate.extended ? 1 : 0);
        const std::size_t lengthB = b.size() + (token ? 1 : 0);
        if (lengthA != lengthB) return false;
        if (lengthA == 0) return true;
        const int lastA = candidate.extended ? candidate.token : a.back();
        const int lastB = token ? *token : b.back();
        if (lastA != lastB) return false;
        // std::equal, not memcmp: an empty prefix's data() may be null, which memcmp must not
        // be given even for no bytes.
        const auto shared = static_cast<std::ptrdiff_t>(lengthA - 1);
        return std::equal(a.begin(), a.begin() + shared, b.begin());
    }

    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
    const std::vector<CtcBeam>& current_;
    std::vector<std::uint32_t> slots_;
    std::vector<Pending> pending_;
};

// The frame's `count` best non-blank ids below `width`, highest first, equal values by
// ascending id: what a stable sort of all of them would put first.
void candidates(const std::vector<float>& frame, int width, int blankId, int count, std::vector<int>& ids) {
    ids.clear();
    for (int id = 0; id < width; ++id) {
        if (id != blankId) ids.push_back(id);
    }
    const auto value = [&](int id) {
        return static_cast<std::size_t>(id) < frame.size() ? frame[static_cast<std::size_t>(id)] : negativeInfinity;
    };
    const auto before = [&](int a, int b) {
        const float va = value(a);
        const float vb = value(b);
        if (ranksAbove(va, vb)) return true;
        if (ranksAbove(vb, va)) return false;
        return a < b;
    };
    const std::size_t kept = std::min(ids.size(), static_cast<std::size_t>(count));
    std::partial_sort(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(kept), ids.end(), before);
    ids.resize(kept);
}

}  // namespace

std::string ctcBeamSearch(const CtcLogProbs& logProbs, const CtcVocabulary& vocabulary, const ARPALanguageModel* lm,
                          int beamWidth, float lmWeight, float wordBonus, int blankId, int tokenCandidates) {
    if (logProbs.empty() || logProbs.front().empty()) return {};
    const int width = static_cast<int>(logProbs.front().size());
    const std::size_t keep = static_cast<std::size_t>(std::max(beamWidth, 0));
    const int candidateCount = std::max(tokenCandidates, 0);

    std::vector<CtcBeam> current(1);
    std::vector<std::uint64_t> currentHashes{emptyPrefixHash};
    std::vector<int> ids;
    std::vector<std::size_t> order;

    for (const auto& frame : logProbs) {
        const float blank = blankId >= 0 && static_cast<std::size_t>(blankId) < frame.size()
                                ? frame[static_cast<std::size_t>(blankId)]
                                : negativeInfinity;
        candidates(frame, width, blankId, candidateCount, ids);

        NextBeams next(current, current.size() * (1 + 2 * ids.size()));
        for (std::uint32_t b = 0; b < current.size(); ++b) {
            const CtcBeam& beam = current[b];
            const std::uint64_t hash = currentHashes[b];
            const float total = beam.totalAcoustic();
            Pending& stay = next.entry(b, hash, std::nullopt, beam.lmScore);
            stay.pBlank = logAddExp(stay.pBlank, blank + total);

            // The score of completing the word in progress is the same for every piece that
            // begins with the mark, so it is worked out once, when first needed.
            std::optional<float> completion;
            const auto extendedScore = [&](int token) {
                if (!lm) return beam.lmScore;
                const auto found = vocabulary.find(token);
                if (found == vocabulary.end() || !found->second.starts_with(ASRConstants::sentencePieceWordBoundary))
                    return beam.lmScore;
                if (!completion) {
                    const std::string word = joinedPieces(beam.wordPieces);
                    completion = word.empty() ? 0.0f : wordBonus + lmWeight * lm->score(word, beam.prevWord);
                }
                return beam.lmScore + *completion;
            };
            const std::optional<int> last = beam.lastToken();
            for (const int token : ids) {
                const float p = static_cast<std::size_t>(token) < frame.size() ? frame[static_cast<std::size_t>(token)]
                                                                                 : negativeInfinity;
                if (last && token == *last) {
                    Pending& repeated = next.entry(b, hash, std::nullopt, beam.lmScore);
                    repeated.pNonBlank = logAddExp(repeated.pNonBlank, beam.pNonBlank + p);
                    Pending& again = next.entry(b, hash, token, extendedScore(token));
                    again.pNonBlank = logAddExp(again.pNonBlank, beam.pBlank + p);
                } else {
                    Pending& grown = next.entry(b, hash, token, extendedScore(token));
                    grown.pNonBlank = logAddExp(grown.pNonBlank, total + p);
                }
            }
        }

        std::vector<Pending>& reached = next.pending();
        std::vector<float> totals(reached.size());
        for (std::size_t i = 0; i < reached.size(); ++i)
            totals[i] = logAddExp(reached[i].pBlank, reached[i].pNonBlank) + reached[i].lmScore;
        order.resize(reached.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return ranksAbove(totals[a], totals[b]); });
        order.resize(std::min(order.size(), keep));

        std::vector<CtcBeam> survivors;
        std::vector<std::uint64_t> survivorHashes;
        survivors.reserve(order.size());
        survivorHashes.reserve(order.size());
        for (const std::size_t index : order) {
            const Pending& kept = reached[index];
            const CtcBeam& parent = current[kept.parent];
            CtcBeam& made = survivors.emplace_back();
            if (kept.extended) {
                WordStep step = wordStep(parent, kept.token, vocabulary, lm);
                made.prefix.reserve(parent.prefix.size() + 1);
                made.prefix = parent.prefix;
                made.prefix.push_back(kept.token);
                made.wordPieces = std::move(step.wordPieces);
                made.prevWord = std::move(step.prevWord);
            } else {
                made.prefix = parent.prefix;
                made.wordPieces = parent.wordPieces;
                made.prevWord = parent.prevWord;
            }
            made.pBlank = kept.pBlank;
            made.pNonBlank = kept.pNonBlank;
            made.lmScore = kept.lmScore;
            survivorHashes.push_back(kept.hash);
        }
        current = std::move(survivors);
        currentHashes = std::move(survivorHashes);
    }

    // The word each hypothesis is still spelling is scored at the end.
    if (lm) {
        for (CtcBeam& beam : current) {
            const std::string word = joinedPieces(beam.wordPieces);
            if (!word.empty()) beam.lmScore += wordBonus + lmWeight * lm->score(word, beam.prevWord);
        }
    }
    const CtcBeam* best = nullptr;
    for (const CtcBeam& beam : current) {
        if (!best || beam.total() > best->total()) best = &beam;
    }
    return best ? decodeCtcTokenIds(best->prefix, vocabulary) : std::string();
}

}  // namespace aurivox
