/*
 * Advances the streaming state by one model call. The chunk's core frames join the FIFO, the
 * oldest FIFO frames move on to the speaker cache when the FIFO overflows, and the cache is
 * compressed back to its capacity when it overflows in turn. Predictions arrive frame by frame in
 * the order cache, FIFO, chunk with contexts, and the slicing depends on that order. Frames
 * leaving the FIFO also feed a running mean of silence, which compression later uses as filler.
 * The updater keeps just its configuration and logger; everything that changes lives in the state
 * passed in.
 */
#include "aurivox/diarizer/sortformer/SortformerStateUpdater.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "aurivox/diarizer/sortformer/SortformerError.h"
#include "aurivox/shared/LogCategory.h"

namespace aurivox {
namespace {

// Marks a score as disabled. Adding a finite boost leaves it at negative infinity, so later boosts
// cannot bring such a frame back.
constexpr float negativeInfinity = -std::numeric_limits<float>::infinity();
constexpr float ln2 = 0.6931472f;
// Twice ln2.
constexpr float strongBoost = 1.3862944f;

std::string needed(const char* prefix, std::int64_t want, std::size_t have) {
    return std::string(prefix) + std::to_string(want) + " > " + std::to_string(have);
}

// The bounds are in values, not frames, and are not checked here; callers compare sizes first.
std::span<const float> slice(std::span<const float> values, std::int64_t from, std::int64_t to) {
    return values.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
}

void append(std::vector<float>& to, std::span<const float> values) { to.insert(to.end(), values.begin(), values.end()); }

// Offers one candidate to the best `capacity` kept so far, which are held highest score first
// and, among equal scores, earlier candidate first: a candidate enters a full buffer only with
// a score strictly above the lowest kept, which then drops out.
template <typename Score>
void keepBest(std::vector<std::int64_t>& kept, std::int64_t capacity, std::int64_t candidate, const Score& score) {
    const float value = score(candidate);
    // The capacity must be at least 1, because a full buffer of size 0 would have no back() to
    // compare with. Both callers return or skip the loop before that can happen.
    if (static_cast<std::int64_t>(kept.size()) == capacity) {
        if (!(value > score(kept.back()))) return;
        kept.pop_back();
    }
    // The upper bound places a newcomer behind entries of equal score: with 3.0 and 2.0 held,
    // another 2.0 goes last. This is what keeps the earlier candidate ahead.
    const auto at = std::upper_bound(kept.begin(), kept.end(), value,
                                     [&](float v, std::int64_t held) { return v > score(held); });
    kept.insert(at, candidate);
}

}  // namespace

SortformerStateUpdater::SortformerStateUpdater(SortformerConfig config)
    : logger_(LogCategory::sortformerStateUpdater), config_(std::move(config)) {}

std::vector<float> SortformerStateUpdater::applySigmoid(std::span<const float> values) {
    std::vector<float> out(values.size());
    std::transform(values.begin(), values.end(), out.begin(), [](float x) { return 1.0f / (1.0f + std::exp(-x)); });
    return out;
}

// `lc` and `rc` are the context frames before and after the chunk's core. All size checks come
// before the FIFO and cache embeddings or the lengths are touched; when a chunk check throws, only
// the FIFO predictions may already have been replaced.
StreamingUpdateResult SortformerStateUpdater::streamingUpdate(SortformerStreamingState& state,
                                                              std::span<const float> chunk,
                                                              std::span<const float> preds, std::int64_t lc,
                                                              std::int64_t rc) const {
    checkThreshold();
    const std::int64_t n = config_.numSpeakers;
    const std::int64_t d = config_.preEncoderDims;
    const std::int64_t s = state.spkcacheLength;
    const std::int64_t f = state.fifoLength;
    const auto count = static_cast<std::int64_t>(preds.size());

    if (f > 0) {
        if (count < n * (s + f))
            throw SortformerError::insufficientPredsLength(
                needed("Not enough predictions for FIFO in streaming update: ", n * (s + f), preds.size()));
        // The model has just scored the queued frames again with newer context, so its values
        // replace the stored ones instead of being appended.
        const auto fresh = slice(preds, n * s, n * (s + f));
        state.fifoPreds = std::vector<float>(fresh.begin(), fresh.end());
    }

    // Of `t` embedded frames, `c` form the core: 8 frames with 1 of context on each side leave 6.
    const std::int64_t t = static_cast<std::int64_t>(chunk.size()) / d;
    const std::int64_t c = t - lc - rc;
    if (static_cast<std::int64_t>(chunk.size()) < (lc + c) * d)
        throw SortformerError::insufficientChunkLength(
            needed("Not enough chunk embeddings for streaming update: ", (lc + c) * d, chunk.size()));
    const auto core = slice(chunk, lc * d, (lc + c) * d);

    // Offsets in values. With n = 4, s = 10, f = 5, lc = 1, rc = 1 and t = 8, the core spans 64 to
    // 88 and the right context 88 to 92.
    const std::int64_t a = n * (s + f + lc);
    const std::int64_t b = n * (s + f + lc + c);
    const std::int64_t e = n * (s + f + t);
    // One condition guards both slices; the nested test just decides which of them the message
    // names.
    if (count < e) {
        if (count >= b)
            throw SortformerError::insufficientPredsLength(
                needed("Not enough predictions for tentative predictions in streaming update: ", e, preds.size()));
        throw SortformerError::insufficientPredsLength(
            needed("Not enough predictions for chunk in streaming update: ", b, preds.size()));
    }
    const auto confirmed = slice(preds, a, b);
    const auto tentative = slice(preds, b, e);

    append(state.fifo, core);
    state.fifoLength = f + c;
    // On the first update the FIFO was empty, so no predictions were stored above and the list has
    // to be created.
    if (!state.fifoPreds) state.fifoPreds.emplace();
    append(*state.fifoPreds, confirmed);

    if (state.fifoLength > config_.fifoLen) {
        // Moves at least one update period, so that compression does not run for every few frames,
        // and never more than the FIFO holds. With a limit of 40, a length of 46 and a period of
        // 20, 20 frames leave and 26 stay; a period of 100 would move all 46.
        const std::int64_t moved =
            std::min(state.fifoLength, std::max(config_.spkcacheUpdatePeriod, state.fifoLength - config_.fifoLen));
        const std::span<const float> fifo(state.fifo);
        const std::span<const float> fifoPreds(*state.fifoPreds);
        // Copies are needed because the erase below removes these frames, while the cache still
        // has to receive them.
        const std::vector<float> movedEmbs(fifo.begin(), fifo.begin() + moved * d);
        const std::int64_t movedPredCount = std::min<std::int64_t>(moved * n, static_cast<std::int64_t>(fifoPreds.size()));
        const std::vector<float> movedPreds(fifoPreds.begin(), fifoPreds.begin() + movedPredCount);
        // Must come before the compression, which fills silence slots from this mean.
        updateSilenceProfile(state, movedEmbs, movedPreds, moved);
        state.fifo.erase(state.fifo.begin(), state.fifo.begin() + moved * d);
        state.fifoPreds->erase(state.fifoPreds->begin(), state.fifoPreds->begin() + movedPredCount);
        state.fifoLength -= moved;

        append(state.spkcache, movedEmbs);
        state.spkcacheLength = s + moved;
        // Until the cache first overflows it has no stored predictions, and this append is
        // skipped.
        if (state.spkcachePreds) append(*state.spkcachePreds, movedPreds);
        if (state.spkcacheLength > config_.spkcacheLen) {
            // On the first overflow the cache's predictions are taken from the front of this
            // call's output. From then on the stored ones are carried along, extended and
            // compressed, and are not refreshed from the model.
            if (!state.spkcachePreds) {
                std::vector<float> cachePreds(preds.begin(), preds.begin() + n * s);
                append(cachePreds, movedPreds);
                state.spkcachePreds = std::move(cachePreds);
            }
            compressSpkcache(state);
        }
    }
    return StreamingUpdateResult{std::vector<float>(confirmed.begin(), confirmed.end()),
                                 std::vector<float>(tentative.begin(), tentative.end()), n};
}

// Folds silent frames into the mean embedding one at a time, so no past frames need to be kept.
// Values missing from a short list count as 0.
void SortformerStateUpdater::updateSilenceProfile(SortformerStreamingState& state, std::span<const float> embs,
                                                  std::span<const float> preds, std::int64_t frameCount) const {
    const std::int64_t n = config_.numSpeakers;
    const std::int64_t d = config_.preEncoderDims;
    for (std::int64_t frame = 0; frame < frameCount; ++frame) {
        float sum = 0;
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t at = frame * n + k;
            if (at < static_cast<std::int64_t>(preds.size())) sum += preds[static_cast<std::size_t>(at)];
        }
        // A frame is silent when the probabilities of all speakers together stay below the
        // threshold, so several weak speakers can add up to speech.
        if (!(config_.silenceThreshold > sum)) continue;
        const auto count = static_cast<float>(state.silenceFrameCount);
        for (std::int64_t j = 0; j < d && j < static_cast<std::int64_t>(state.meanSilenceEmbedding.size()); ++j) {
            const std::int64_t at = frame * d + j;
            const float value = at < static_cast<std::int64_t>(embs.size()) ? embs[static_cast<std::size_t>(at)] : 0.0f;
            float& mean = state.meanSilenceEmbedding[static_cast<std::size_t>(j)];
            // Running mean: with mean 2 over 3 frames, a new value of 6 gives (2 * 3 + 6) / 4 = 3.
            // The count goes up after the loop, so every dimension uses the same weight.
            mean = (mean * count + value) / (count + 1.0f);
        }
        state.silenceFrameCount += 1;
    }
}

std::vector<float> SortformerStateUpdater::getLogPredScores(std::span<const float> preds,
                                                            std::int64_t frameCount) const {
    const std::int64_t n = config_.numSpeakers;
    const float t = config_.predScoreThreshold;
    const auto total = static_cast<std::size_t>(std::max<std::int64_t>(0, frameCount * n));
    std::vector<float> a(total), b(total), scores(total);
    for (std::size_t i = 0; i < total && i < preds.size(); ++i) {
        const float p = preds[i];
        // With a positive threshold both clamps keep the logarithms finite for probabilities of
        // exactly 0 or 1.
        a[i] = std::log(std::max(p, t));
        b[i] = std::log1p(-std::clamp(p, 0.0f, 1.0f - t));
    }
    for (std::int64_t frame = 0; frame < frameCount; ++frame) {
        float sumB = 0;
        for (std::int64_t k = 0; k < n; ++k) sumB += b[static_cast<std::size_t>(frame * n + k)];
        for (std::int64_t k = 0; k < n; ++k) {
            const auto at = static_cast<std::size_t>(frame * n + k);
            // `sumB` includes the speaker's own term, which subtracting `b[at]` takes out again.
            scores[at] = a[at] - b[at] + ln2 + sumB;
        }
    }
    return scores;
}

void SortformerStateUpdater::disableLowScores(std::span<const float> preds, std::vector<float>& scores,
                                              std::int64_t frameCount, std::int64_t minPosScores) const {
    const std::int64_t n = config_.numSpeakers;
    const auto prob = [&](std::int64_t frame, std::int64_t k) {
        const auto at = static_cast<std::size_t>(frame * n + k);
        return at < preds.size() ? preds[at] : 0.0f;
    };
    // Counted in a pass of its own, because the next loop overwrites the scores that are being
    // counted.
    std::vector<std::int64_t> positives(static_cast<std::size_t>(n), 0);
    for (std::int64_t frame = 0; frame < frameCount; ++frame)
        for (std::int64_t k = 0; k < n; ++k)
            if (prob(frame, k) > 0.5f && scores[static_cast<std::size_t>(frame * n + k)] > 0)
                ++positives[static_cast<std::size_t>(k)];
    for (std::int64_t frame = 0; frame < frameCount; ++frame) {
        for (std::int64_t k = 0; k < n; ++k) {
            float& score = scores[static_cast<std::size_t>(frame * n + k)];
            if (prob(frame, k) <= 0.5f)
                score = negativeInfinity;
            else if (score <= 0 && positives[static_cast<std::size_t>(k)] >= minPosScores)
                score = negativeInfinity;
        }
    }
}

void SortformerStateUpdater::boostTopKScores(std::vector<float>& scores, std::int64_t frameCount, std::int64_t k,
                                             float scaleFactor) const {
    const std::int64_t n = config_.numSpeakers;
    if (k < 1) return;
    std::vector<std::int64_t> kept;  // frames by descending score, earlier first among equals
    kept.reserve(static_cast<std::size_t>(k));
    for (std::int64_t speaker = 0; speaker < n; ++speaker) {
        kept.clear();
        const auto score = [&](std::int64_t frame) { return scores[static_cast<std::size_t>(frame * n + speaker)]; };
        // Disabled frames are left out here so that they do not use up places among the best k.
        for (std::int64_t frame = 0; frame < frameCount; ++frame)
            if (score(frame) != negativeInfinity) keepBest(kept, k, frame, score);
        // Applied after the scan is complete, since the selection reads the live scores and a
        // boost in between would upset its order.
        for (const std::int64_t frame : kept) scores[static_cast<std::size_t>(frame * n + speaker)] += scaleFactor;
    }
}

// Picks the k best frame and speaker pairs and returns exactly k frame numbers with a flag for
// each. The list is grouped by speaker and runs in time order within a speaker; a frame chosen for
// two speakers appears twice.
std::pair<std::vector<std::int64_t>, std::vector<bool>> SortformerStateUpdater::getTopKIndices(
    std::span<const float> scores, std::int64_t frameCount, std::int64_t k) const {
    const std::int64_t n = config_.numSpeakers;
    const std::int64_t maxIndex = config_.maxIndex;
    if (k < 1) return {};
    const std::int64_t candidates = frameCount * n;
    if (static_cast<std::int64_t>(scores.size()) < candidates)
        throw SortformerError::invalidState("Not enough scores for top-k selection: " + std::to_string(candidates) +
                                            " > " + std::to_string(scores.size()));
    const auto flatScore = [&](std::int64_t flat) {
        // Flat indices run through all frames of one speaker before the next. With 10 frames,
        // index 23 is frame 3 of speaker 2. The scores themselves are stored by frame, hence the
        // conversion.
        const std::int64_t speaker = flat / frameCount;
        const std::int64_t frame = flat % frameCount;
        return scores[static_cast<std::size_t>(frame * n + speaker)];
    };
    // The best min(candidates, k) flat indices, highest score first, smaller index among equals.
    const std::int64_t keep = std::min(candidates, k);
    std::vector<std::int64_t> best;
    best.reserve(static_cast<std::size_t>(keep));
    if (keep > 0)
        for (std::int64_t flat = 0; flat < candidates; ++flat) keepBest(best, keep, flat, flatScore);
    // Slots without a usable candidate hold maxIndex, which must lie above every real flat index
    // to sort to the end and not be mistaken for one.
    std::vector<std::int64_t> indices(static_cast<std::size_t>(k), maxIndex);
    for (std::size_t i = 0; i < best.size(); ++i)
        indices[i] = flatScore(best[i]) == negativeInfinity ? maxIndex : best[i];
    std::sort(indices.begin(), indices.end());
    std::vector<bool> disabled(indices.size(), false);
    // The last frames are the silence rows added by compressSpkcache. With 200 frames, 3 of them
    // silence, frames 197 to 199 are flagged.
    const std::int64_t firstSilence = frameCount - config_.spkcacheSilFramesPerSpk;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] == maxIndex) {
            disabled[i] = true;
        } else {
            indices[i] %= frameCount;
            if (indices[i] >= firstSilence) disabled[i] = true;
        }
        // Index 0 is just a valid number here; callers must test the flag before they use it.
        if (disabled[i]) indices[i] = 0;
    }
    return {std::move(indices), std::move(disabled)};
}

void SortformerStateUpdater::checkThreshold() const {
    // The scores clamp probabilities to 0 ... 1 - predScoreThreshold, an empty range above 1.
    if (config_.predScoreThreshold > 1.0f)
        throw SortformerError::configurationError("predScoreThreshold must not exceed 1, got " +
                                                  std::to_string(config_.predScoreThreshold));
}

// Rebuilds the cache at its fixed capacity from the most telling frames of each speaker, with a
// few silence slots per speaker. Does nothing until predictions for the cache exist.
void SortformerStateUpdater::compressSpkcache(SortformerStreamingState& state) const {
    if (!state.spkcachePreds) return;
    checkThreshold();
    const std::int64_t n = config_.numSpeakers;
    const std::int64_t d = config_.preEncoderDims;
    const std::int64_t capacity = config_.spkcacheLen;
    const std::int64_t length = state.spkcacheLength;
    const std::int64_t silenceFrames = config_.spkcacheSilFramesPerSpk;
    // A reference into the state, read until the end of the loop below; the new contents are
    // therefore built in separate buffers and moved in last.
    const auto& preds = *state.spkcachePreds;

    // Slots per speaker after silence, by integer division: capacity 40, 4 speakers and 3 silence
    // frames give 7. A rate of 0.75 then yields 5.25, truncated to 5.
    const float quota = static_cast<float>(capacity / n - silenceFrames);
    const auto strong = static_cast<std::int64_t>(config_.strongBoostRate * quota);
    const auto weak = static_cast<std::int64_t>(config_.weakBoostRate * quota);
    const auto minPositives = static_cast<std::int64_t>(config_.minPosScoresRate * quota);

    std::vector<float> scores = getLogPredScores(preds, length);
    disableLowScores(preds, scores, length, minPositives);
    // Frames beyond the capacity are the latest arrivals; the bonus favours them over older ones.
    for (std::int64_t frame = capacity; frame < length; ++frame)
        for (std::int64_t k = 0; k < n; ++k) scores[static_cast<std::size_t>(frame * n + k)] += config_.scoresBoostLatest;
    if (n > 0 && length > 0) {
        // The boosts add up: the weak round ranks scores already raised by the strong one, so a
        // frame picked in both gains three times ln2.
        if (strong >= 1) boostTopKScores(scores, length, std::min(length, strong), strongBoost);
        if (weak >= 1) boostTopKScores(scores, length, std::min(length, weak), ln2);
    }
    // Infinite scores outrank all real frames, which reserves silence slots for each speaker: 3
    // frames and 4 speakers take 12 slots. Being the last frames, they sort behind each speaker's
    // own.
    scores.insert(scores.end(), static_cast<std::size_t>(std::max<std::int64_t>(0, silenceFrames * n)),
                  std::numeric_limits<float>::infinity());

    // The frame count has to include the silence rows, or the flat indices would not line up with
    // the scores.
    const auto [indices, disabled] = getTopKIndices(scores, length + silenceFrames, capacity);
    std::vector<float> embeddings(static_cast<std::size_t>(capacity * d), 0.0f);
    std::vector<float> probabilities(static_cast<std::size_t>(capacity * n), 0.0f);
    for (std::size_t slot = 0; slot < indices.size(); ++slot) {
        float* emb = embeddings.data() + slot * static_cast<std::size_t>(d);
        // A flagged slot gets the mean silence embedding and keeps the zero probabilities the
        // buffer started with.
        if (disabled[slot]) {
            std::copy_n(state.meanSilenceEmbedding.begin(), std::min<std::int64_t>(d, static_cast<std::int64_t>(state.meanSilenceEmbedding.size())), emb);
            continue;
        }
        const std::int64_t frame = indices[slot];
        for (std::int64_t j = 0; j < d; ++j) {
            const std::int64_t at = frame * d + j;
            if (at < static_cast<std::int64_t>(state.spkcache.size())) emb[j] = state.spkcache[static_cast<std::size_t>(at)];
        }
        for (std::int64_t k = 0; k < n; ++k) {
            const std::int64_t at = frame * n + k;
            if (at < static_cast<std::int64_t>(preds.size()))
                probabilities[slot * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] = preds[static_cast<std::size_t>(at)];
        }
    }
    // The length equals the capacity from here on, even if few real frames were chosen, so the
    // next frames moved in trigger another compression.
    state.spkcache = std::move(embeddings);
    state.spkcacheLength = capacity;
    state.spkcachePreds = std::move(probabilities);
}

}  // namespace aurivox
