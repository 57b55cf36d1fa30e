// CTC prefix beam search (Graves 2012; Hannun et al. 2014, "First-pass large vocabulary
// continuous speech recognition using bi-directional recurrent DNNs") with a word bigram
// model applied as words complete. Per frame: O(V log K) for the K candidates, then
// O(B × K) transitions for B hypotheses, each merged into its prefix's entry through a small
// hash table keyed by an incrementally computed prefix hash.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The word fields a prefix extended by one token starts with, and the score that step adds.
struct WordStep {
    std::vector<std::string> wordPieces;
    std::optional<std::string> prevWord;
    float score = 0.0f;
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

WordStep wordStep(const CtcBeam& beam, int token, const CtcVocabulary& vocabulary, const ARPALanguageModel* lm,
                  float lmWeight, float wordBonus) {
    if (!lm) return {beam.wordPieces, beam.prevWord, 0.0f};
    const auto found = vocabulary.find(token);
    static const std::string none;
    const std::string& piece = found == vocabulary.end() ? none : found->second;
    if (!piece.starts_with(ASRConstants::sentencePieceWordBoundary)) {
        WordStep step{beam.wordPieces, beam.prevWord, 0.0f};
        step.wordPieces.push_back(piece);
        return step;
    }
    WordStep step{{}, beam.prevWord, 0.0f};
    const std::string word = joinedPieces(beam.wordPieces);
    if (!word.empty()) {
        step.score = wordBonus + lmWeight * lm->score(word, beam.prevWord);
        step.prevWord = word;
    }
    std::string rest = withoutFirstCharacter(piece);
    if (!rest.empty()) step.wordPieces.push_back(std::move(rest));
    return step;
}

// The hypotheses of the next frame in the order they were first reached, found by prefix.
class NextBeams {
public:
    explicit NextBeams(std::size_t capacity) {
        std::size_t size = 16;
        while (size < capacity * 2) size *= 2;
        slots_.assign(size, empty);
        beams_.reserve(capacity);
        hashes_.reserve(capacity);
    }

    // The entry of `prefix` extended by `token` (none: the prefix itself), made by `make`
    // when it is not there yet.
    template <typename Make>
    CtcBeam& entry(const CtcBeam& from, std::uint64_t fromHash, std::optional<int> token, Make&& make) {
        const std::uint64_t hash = token ? extendedHash(fromHash, *token) : fromHash;
        const std::size_t length = from.prefix.size() + (token ? 1 : 0);
        std::size_t slot = static_cast<std::size_t>(hash) & (slots_.size() - 1);
        for (; slots_[slot] != empty; slot = (slot + 1) & (slots_.size() - 1)) {
            const std::uint32_t index = slots_[slot];
            const CtcBeam& beam = beams_[index];
            if (hashes_[index] != hash || beam.prefix.size() != length) continue;
            if (token && beam.prefix.back() != *token) continue;
            if (std::memcmp(beam.prefix.data(), from.prefix.data(), from.prefix.size() * sizeof(int)) == 0)
                return beams_[index];
        }
        slots_[slot] = static_cast<std::uint32_t>(beams_.size());
        hashes_.push_back(hash);
        beams_.push_back(make());
        return beams_.back();
    }

    std::vector<CtcBeam>& beams() { return beams_; }
    std::vector<std::uint64_t>& hashes() { return hashes_; }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> slots_;
    std::vector<CtcBeam> beams_;
    std::vector<std::uint64_t> hashes_;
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

        NextBeams next(current.size() * (1 + 2 * ids.size()));
        for (std::size_t b = 0; b < current.size(); ++b) {
            const CtcBeam& beam = current[b];
            const std::uint64_t hash = currentHashes[b];
            const float total = beam.totalAcoustic();
            const auto same = [&] {
                CtcBeam made;
                made.prefix = beam.prefix;
                made.pBlank = negativeInfinity;
                made.lmScore = beam.lmScore;
                made.wordPieces = beam.wordPieces;
                made.prevWord = beam.prevWord;
                return made;
            };
            CtcBeam& stay = next.entry(beam, hash, std::nullopt, same);
            stay.pBlank = logAddExp(stay.pBlank, blank + total);

            const std::optional<int> last = beam.lastToken();
            for (const int token : ids) {
                const float p = static_cast<std::size_t>(token) < frame.size() ? frame[static_cast<std::size_t>(token)]
                                                                                 : negativeInfinity;
                const auto extended = [&] {
                    WordStep step = wordStep(beam, token, vocabulary, lm, lmWeight, wordBonus);
                    CtcBeam made;
                    made.prefix.reserve(beam.prefix.size() + 1);
                    made.prefix = beam.prefix;
                    made.prefix.push_back(token);
                    made.pBlank = negativeInfinity;
                    made.lmScore = beam.lmScore + step.score;
                    made.wordPieces = std::move(step.wordPieces);
                    made.prevWord = std::move(step.prevWord);
                    return made;
                };
                if (last && token == *last) {
                    CtcBeam& repeated = next.entry(beam, hash, std::nullopt, same);
                    repeated.pNonBlank = logAddExp(repeated.pNonBlank, beam.pNonBlank + p);
                    CtcBeam& again = next.entry(beam, hash, token, extended);
                    again.pNonBlank = logAddExp(again.pNonBlank, beam.pBlank + p);
                } else {
                    CtcBeam& grown = next.entry(beam, hash, token, extended);
                    grown.pNonBlank = logAddExp(grown.pNonBlank, total + p);
                }
            }
        }

        std::vector<CtcBeam>& made = next.beams();
        std::vector<float> totals(made.size());
        for (std::size_t i = 0; i < made.size(); ++i) totals[i] = made[i].total();
        order.resize(made.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return ranksAbove(totals[a], totals[b]); });
        order.resize(std::min(order.size(), keep));
        current.clear();
        currentHashes.clear();
        for (const std::size_t index : order) {
            current.push_back(std::move(made[index]));
            currentHashes.push_back(next.hashes()[index]);
        }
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
