/*
 * Folds one chunk's predictions and embeddings into the caller's streaming state and returns the
 * high-resolution probabilities of the chunk's core frames. update slices the packed model output
 * by the state's old lengths, rebuilds the FIFO, moves its oldest rows into the speaker cache and,
 * when that would exceed its capacity, calls compressSpkcache. There the scores pass through
 * logPredScores, disableLowScores, the boosts and topKIndices in that order, with negative
 * infinity marking a frame that must not be picked. The updater keeps nothing between chunks, so
 * the chunks of one stream have to arrive in order.
 */
#include "aurivox/diarizer/nemotron3/Nemotron3StateUpdater.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

namespace aurivox {

namespace {

constexpr float ln2 = 0.6931472f;
constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
constexpr float positiveInfinity = std::numeric_limits<float>::infinity();

// Both factors are widened before the multiplication, so a large matrix does not overflow int. Row
// and column must not be negative: they would wrap to huge offsets.
std::size_t at(int row, int width, int column = 0) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column);
}

// Rows first ... first + count - 1 of a frame-major matrix of the given width, appended.
void appendRows(std::vector<float>& to, std::span<const float> from, int first, int count, int width) {
    if (count <= 0) return;
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(at(first, width)),
              from.begin() + static_cast<std::ptrdiff_t>(at(first + count, width)));
}

}  // namespace

Nemotron3StateUpdater::Nemotron3StateUpdater(Nemotron3Config config, std::vector<float> silenceEmbedding)
    : config_(std::move(config)), silenceEmbedding_(std::move(silenceEmbedding)) {}

// A chunk whose valid frames end inside its left context yields 0, which update takes as the
// signal to empty the FIFO. With chunkEncFrames 16, lc 1 and rc 2, a full chunk gives min(15, 13)
// = 13.
int Nemotron3StateUpdater::coreFrames(int chunkEncLength, int lc, int rc) const {
    const int most = config_.chunkEncFrames() - lc - rc;
    return std::max(0, std::min(chunkEncLength - lc, most));
}

Nemotron3ChunkResult Nemotron3StateUpdater::update(Nemotron3StreamingState& state,
                                                   std::span<const float> chunkEmbeddings, int chunkEncLength,
                                                   std::span<const float> predictions,
                                                   std::span<const float> highResPredictions, int lc, int rc) const {
    const int N = config_.numSpeakers, D = config_.preEncoderDims, U = config_.upsampleFactor;
    const int F = config_.fifoLen, S = config_.spkcacheLen, P = config_.spkcacheUpdatePeriod;
    // Lengths from before this chunk. The model output was packed with them, so the slices below
    // need these copies rather than the state's fields, which change further down.
    const int l = state.spkcacheLength, C = state.fifoLength;
    const int a = coreFrames(chunkEncLength, lc, rc);

    std::vector<float> cachePreds, fifoPreds, chunkPreds;
    appendRows(cachePreds, predictions, 0, l, N);
    appendRows(fifoPreds, predictions, l, C, N);
    appendRows(chunkPreds, predictions, l + C + lc, a, N);

    Nemotron3ChunkResult result;
    // Offsets and counts scale by U. With U = 8, l = 100, C = 20, lc = 1 and a = 6, rows 968 to
    // 1015 are returned.
    appendRows(result.probabilities, highResPredictions, U * (l + C + lc), a * U, N);
    result.frameCount = a * U;
    result.numSpeakers = N;

    // The FIFO with the chunk's core frames; its predictions come fresh from this output.
    const int K = C + a;
    // Built as a copy because state.fifo is cleared and refilled from it below.
    std::vector<float> fifoEmbs;
    fifoEmbs.reserve(at(K, D));
    appendRows(fifoEmbs, state.fifo, 0, C, D);
    appendRows(fifoEmbs, chunkEmbeddings, lc, a, D);
    std::vector<float> newFifoPreds = std::move(fifoPreds);
    newFifoPreds.insert(newFifoPreds.end(), chunkPreds.begin(), chunkPreds.end());

    // Popping at least P rows at once keeps the cache from being rewritten on every chunk. With F
    // = 40, P = 30, C = 38 and a = 6, K is 44: the overflow is 4, yet 30 rows leave and 14 stay.
    // An overflowing FIFO loses at least K - F rows, so the rest fits, and the cap at K covers a
    // period longer than the queue.
    int L = 0;
    if (a == 0)
        L = C;  // no new frames: the whole FIFO moves into the cache
    else if (K > F)
        L = std::min(std::max(P, K - F), K);

    std::fill(state.fifo.begin(), state.fifo.end(), 0.0f);
    std::fill(state.fifoPreds.begin(), state.fifoPreds.end(), 0.0f);
    std::copy(fifoEmbs.begin() + static_cast<std::ptrdiff_t>(at(L, D)), fifoEmbs.end(), state.fifo.begin());
    std::copy(newFifoPreds.begin() + static_cast<std::ptrdiff_t>(at(L, N)), newFifoPreds.end(),
              state.fifoPreds.begin());
    state.fifoLength = K - L;

    const int W = l + L;
    if (W > S) {
        std::vector<float> embs(state.spkcache.begin(), state.spkcache.begin() + static_cast<std::ptrdiff_t>(at(l, D)));
        embs.insert(embs.end(), fifoEmbs.begin(), fifoEmbs.begin() + static_cast<std::ptrdiff_t>(at(L, D)));
        std::vector<float> preds;
        // Until the first compression the cache's probabilities come from this output, afterwards
        // from the rows stored with the cache. Silence slots are stored as zeros, so
        // disableLowScores rejects them next time and they are replaced instead of piling up.
        if (state.spkcacheCompressed)
            preds.assign(state.spkcachePreds.begin(), state.spkcachePreds.begin() + static_cast<std::ptrdiff_t>(at(l, N)));
        else
            preds = cachePreds;
        preds.insert(preds.end(), newFifoPreds.begin(), newFifoPreds.begin() + static_cast<std::ptrdiff_t>(at(L, N)));
        auto [cache, compressedPreds] = compressSpkcache(embs, preds, W);
        state.spkcache = std::move(cache);
        state.spkcachePreds = std::move(compressedPreds);
        // A compressed cache is full, with spare slots holding silence, so from now on any popped
        // frame triggers another compression.
        state.spkcacheLength = S;
        state.spkcacheCompressed = true;
    } else if (L > 0) {
        std::copy(fifoEmbs.begin(), fifoEmbs.begin() + static_cast<std::ptrdiff_t>(at(L, D)),
                  state.spkcache.begin() + static_cast<std::ptrdiff_t>(at(l, D)));
        std::copy(newFifoPreds.begin(), newFifoPreds.begin() + static_cast<std::ptrdiff_t>(at(L, N)),
                  state.spkcachePreds.begin() + static_cast<std::ptrdiff_t>(at(l, N)));
        state.spkcacheLength = W;
    }
    return result;
}

// Ranks pairs of speaker and frame together, so one frame that is chosen for two speakers fills
// two slots. Both inputs must hold frameCount rows in the same order, cache rows before popped
// FIFO rows.
std::pair<std::vector<float>, std::vector<float>> Nemotron3StateUpdater::compressSpkcache(
    const std::vector<float>& embs, const std::vector<float>& preds, int frameCount) const {
    const int N = config_.numSpeakers, D = config_.preEncoderDims, S = config_.spkcacheLen;
    const int Z = config_.spkcacheSilFramesPerSpk;
    const int W = frameCount;
    // Slots per speaker left for real frames. With S = 264, N = 8 and Z = 3 this is 33 - 3 = 30,
    // and a rate of 0.75 gives 22, as the cast truncates 22.5.
    const int quota = S / N - Z;
    const auto share = [quota](float rate) { return static_cast<int>(rate * static_cast<float>(quota)); };
    const int strong = share(config_.strongBoostRate);
    const int weak = share(config_.weakBoostRate);
    const int minPos = share(config_.minPosScoresRate);

    std::vector<float> scores = logPredScores(preds, W);
    disableLowScores(preds, scores, W, minPos);
    // Favours the newest rows, counted from S and not from the old cache length. With S = 100, 90
    // cached and 30 popped rows, rows 100 to 119 gain and popped rows 90 to 99 do not.
    if (config_.scoresBoostLatest > 0 && S < W) {
        for (int i = S; i < W; ++i) {
            for (int k = 0; k < N; ++k) {
                float& score = scores[at(i, N, k)];
                if (score != negativeInfinity) score += config_.scoresBoostLatest;
            }
        }
    }
    // The second pass ranks the already boosted scores, so the strong frames lead again and
    // collect both. With strong = 22 and weak = 45, a speaker's best 22 frames gain 3 ln 2 and the
    // next 23 gain ln 2, which lifts them over other speakers' ordinary frames.
    boostTopKScores(scores, W, strong, 2.0f);
    boostTopKScores(scores, W, weak, 1.0f);
    // The silence candidates, frames W ... W + Z - 1 of every speaker, always chosen.
    scores.resize(at(W + std::max(Z, 0), N), positiveInfinity);

    const auto [indices, disabled] = topKIndices(scores, W + Z, S);
    std::vector<float> cache(at(S, D), 0.0f);
    std::vector<float> cachePreds(at(S, N), 0.0f);
    for (int j = 0; j < S; ++j) {
        // The probabilities of such a slot stay zero. Silence candidates have no row in embs or
        // preds, so this test must come before the index is used.
        if (disabled[static_cast<std::size_t>(j)]) {
            std::copy_n(silenceEmbedding_.begin(), std::min<std::size_t>(silenceEmbedding_.size(), D),
                        cache.begin() + static_cast<std::ptrdiff_t>(at(j, D)));
            continue;
        }
        const int source = indices[static_cast<std::size_t>(j)];
        std::copy_n(embs.begin() + static_cast<std::ptrdiff_t>(at(source, D)), D,
                    cache.begin() + static_cast<std::ptrdiff_t>(at(j, D)));
        std::copy_n(preds.begin() + static_cast<std::ptrdiff_t>(at(source, N)), N,
                    cachePreds.begin() + static_cast<std::ptrdiff_t>(at(j, N)));
    }
    return {std::move(cache), std::move(cachePreds)};
}

// The speaker's own ln(1 - p) cancels out, leaving ln(2 * p * product of the others' (1 - p)). A
// speaker alone at 0.9 scores ln 1.8 = 0.59; with a second one at 0.8 it drops to ln 0.36 = -1.02.
// Positive therefore means clearly this speaker and no other.
std::vector<float> Nemotron3StateUpdater::logPredScores(const std::vector<float>& preds, int frameCount) const {
    const int N = config_.numSpeakers;
    const float t = config_.predScoreThreshold;
    const float largest = std::numeric_limits<float>::max();
    const std::size_t count = at(frameCount, N);
    // ln(clamp(p)) and ln(clamp(1 - p)) over the whole matrix, then the per-frame sums.
    std::vector<float> logP(count), log1mP(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A positive floor t keeps the logarithm finite at probabilities 0 and 1; an infinite
        // score would read as disabled.
        logP[i] = std::log(std::clamp(preds[i], t, largest));
        log1mP[i] = std::log(std::clamp(1.0f - preds[i], t, largest));
    }
    std::vector<float> scores(count);
    for (int i = 0; i < frameCount; ++i) {
        float sum = 0;
        for (int j = 0; j < N; ++j) sum += log1mP[at(i, N, j)];
        for (int k = 0; k < N; ++k) {
            const std::size_t x = at(i, N, k);
            scores[x] = logP[x] - log1mP[x] + sum + ln2;
        }
    }
    return scores;
}

// Frames at or below 0.5 always go. Overlapped frames, with a score of 0 or less, go only if the
// speaker has minPosScores clearly positive ones; otherwise they stay as the best material there
// is. The counting pass must finish before any score is overwritten.
void Nemotron3StateUpdater::disableLowScores(const std::vector<float>& preds, std::vector<float>& scores,
                                             int frameCount, int minPosScores) const {
    const int N = config_.numSpeakers;
    std::vector<int> positive(static_cast<std::size_t>(N), 0);
    for (int i = 0; i < frameCount; ++i) {
        for (int k = 0; k < N; ++k) {
            if (preds[at(i, N, k)] > 0.5f && scores[at(i, N, k)] > 0) ++positive[static_cast<std::size_t>(k)];
        }
    }
    for (int i = 0; i < frameCount; ++i) {
        for (int k = 0; k < N; ++k) {
            float& score = scores[at(i, N, k)];
            if (preds[at(i, N, k)] <= 0.5f)
                score = negativeInfinity;
            else if (score <= 0 && positive[static_cast<std::size_t>(k)] >= minPosScores)
                score = negativeInfinity;
        }
    }
}

void Nemotron3StateUpdater::boostTopKScores(std::vector<float>& scores, int frameCount, int k,
                                            float scaleFactor) const {
    if (k <= 0 || frameCount <= 0) return;
    const int N = config_.numSpeakers;
    const auto m = static_cast<std::size_t>(std::min(frameCount, k));
    std::vector<int> frames;
    for (int speaker = 0; speaker < N; ++speaker) {
        frames.clear();
        for (int i = 0; i < frameCount; ++i) {
            // Disabled frames are left out so that they do not use up any of the m boosts.
            if (scores[at(i, N, speaker)] != negativeInfinity) frames.push_back(i);
        }
        // Highest first; a stable sort leaves equal scores in time order, so the earlier wins.
        std::stable_sort(frames.begin(), frames.end(),
                         [&](int x, int y) { return scores[at(x, N, speaker)] > scores[at(y, N, speaker)]; });
        for (std::size_t r = 0; r < std::min(m, frames.size()); ++r)
            scores[at(frames[r], N, speaker)] += scaleFactor * ln2;
    }
}

std::pair<std::vector<int>, std::vector<bool>> Nemotron3StateUpdater::topKIndices(const std::vector<float>& scores,
                                                                                   int frameCount, int k) const {
    const int N = config_.numSpeakers;
    const int T = frameCount;
    const int Z = config_.spkcacheSilFramesPerSpk;
    // Candidates by speaker-major flattened index j * T + i; highest score first, and on equal
    // scores the smaller index (the stable sort keeps them in scan order).
    std::vector<int> candidates(static_cast<std::size_t>(std::max(T, 0) * N));
    std::iota(candidates.begin(), candidates.end(), 0);
    // Undoes the flattening: with T = 103, index 211 is speaker 2, frame 5.
    const auto score = [&](int flat) { return scores[at(flat % T, N, flat / T)]; };
    std::stable_sort(candidates.begin(), candidates.end(), [&](int x, int y) { return score(x) > score(y); });

    const auto slots = static_cast<std::size_t>(std::max(k, 0));
    // maxIndex marks an empty slot. It must be larger than any flattened index, or the sort below
    // would not put empty slots last.
    std::vector<int> selected(slots, config_.maxIndex);
    const std::size_t kept = std::min(slots, candidates.size());
    for (std::size_t r = 0; r < kept; ++r) {
        if (score(candidates[r]) != negativeInfinity) selected[r] = candidates[r];
    }
    // Grouped by speaker, frames in time order, unused slots last.
    std::sort(selected.begin(), selected.end());

    std::vector<int> indices(slots, 0);
    std::vector<bool> disabled(slots, false);
    for (std::size_t r = 0; r < slots; ++r) {
        const int value = selected[r];
        if (value == config_.maxIndex) {
            disabled[r] = true;
            continue;
        }
        const int frame = value % T;
        // The last Z frames of each speaker's block are the silence candidates: with T = 103 and Z
        // = 3, frames 100 to 102. They sort behind that speaker's real frames.
        if (frame >= T - Z) {
            disabled[r] = true;  // a silence slot
            continue;
        }
        indices[r] = frame;
    }
    return {std::move(indices), std::move(disabled)};
}

}  // namespace aurivox
