// Speech that no chunk emitted at a seam, found by its energy and decoded again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "aurivox/asr/parakeet/AsrManager.h"
#include "aurivox/asr/parakeet/ChunkProcessor.h"
#include "aurivox/asr/parakeet/detail/HypothesisChunkTokens.h"
#include "aurivox/shared/ASRConstants.h"
#include "platform/foundation/Text.h"

namespace aurivox {

using platform::foundation::Text;

namespace {

constexpr std::int64_t chunkProcessorSeamGapsFrame = ASRConstants::samplesPerEncoderFrame;
constexpr double frameSeconds = ASRConstants::secondsPerEncoderFrame;
// Serves both as the result when no frame holds any signal and as the upper limit of the adaptive
// threshold.
constexpr float silentThreshold = 0.008f;
constexpr float thresholdFloor = 0.0005f;
constexpr double speechLikeMinimum = 0.5;
constexpr int maxAttempts = 32;
constexpr int maxPasses = 3;
constexpr int anchorFrames = 6;

struct FrameEnergy {
    float sumOfSquares = 0;
    float rms = 0;
};

// The block must not be empty, because its size is the divisor; both callers ask for one whole
// frame.
FrameEnergy energyOf(const std::vector<float>& block) {
    float sum = 0;
    for (const float sample : block) sum += sample * sample;
    return {sum, std::sqrt(sum / static_cast<float>(block.size()))};
}

const std::string* pieceOf(const ChunkProcessor::Vocabulary& vocabulary, int id) {
    const auto found = vocabulary.find(id);
    return found == vocabulary.end() ? nullptr : &found->second;
}

bool onlyPunctuationAndSymbols(const std::string& piece) {
    const std::u32string scalars = Text::scalars(piece);
    return std::all_of(scalars.begin(), scalars.end(),
                       [](char32_t c) { return Text::isPunctuation(c) || Text::isSymbol(c); });
}

// A token whose id has no piece, or an empty one, counts as a word. The empty case needs its own
// test because all_of over no characters is true.
bool wordLike(const ChunkProcessor::Vocabulary& vocabulary, const ChunkToken& token) {
    const std::string* piece = pieceOf(vocabulary, token.token);
    return !piece || piece->empty() || !onlyPunctuationAndSymbols(*piece);
}

bool sameWord(const ChunkProcessor::Vocabulary& vocabulary, const ChunkToken& a, const ChunkToken& b) {
    if (a.token == b.token) return true;
    const std::string* left = pieceOf(vocabulary, a.token);
    const std::string* right = pieceOf(vocabulary, b.token);
    return left && right && Text::lowercased(*left) == Text::lowercased(*right);
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fs", seconds);
    return text;
}

}  // namespace

// Takes 0.3 of the 75th-percentile frame RMS and keeps it between 0.0005 and 0.008. With eight
// kept frames, index 6 is used: an RMS of 0.02 there gives 0.006, while 0.05 gives 0.015 and is
// cut to 0.008.
float ChunkProcessor::adaptiveSpeechRmsThreshold() const {
    std::vector<float> kept;
    for (std::int64_t offset = 0; offset + chunkProcessorSeamGapsFrame <= totalSamples; offset += chunkProcessorSeamGapsFrame) {
        const FrameEnergy energy = energyOf(read(offset, chunkProcessorSeamGapsFrame));
        // Frames of pure zeros are left out, so digital silence cannot drag the percentile down.
        if (energy.sumOfSquares > 0) kept.push_back(energy.rms);
    }
    if (kept.empty()) return silentThreshold;
    std::sort(kept.begin(), kept.end());
    const std::size_t at = std::min(kept.size() - 1, static_cast<std::size_t>(static_cast<double>(kept.size()) * 0.75));
    const float threshold = std::max(kept[at] * 0.3f, thresholdFloor);
    return threshold < silentThreshold ? threshold : silentThreshold;
}

// Loud frames count wherever they lie in the range and need not be adjacent; a trailing part of a
// frame is ignored.
double ChunkProcessor::speechLikeSeconds(std::int64_t from, std::int64_t to, float threshold) const {
    int count = 0;
    for (std::int64_t start = from; start + chunkProcessorSeamGapsFrame <= to; start += chunkProcessorSeamGapsFrame)
        if (energyOf(read(start, chunkProcessorSeamGapsFrame)).rms > threshold) ++count;
    return count * frameSeconds;
}

// Tokens must arrive in timestamp order, since a gap is measured between neighbours. Each pass
// decodes loud gaps again and merges what it recovers, which can expose smaller gaps for the next
// pass. Existing tokens are never removed or changed.
std::vector<ChunkToken> ChunkProcessor::repairSeamGaps(const std::vector<ChunkToken>& tokens, AsrManager& worker,
                                                       int decoderLayers, int maxModelSamples, double minGapSeconds,
                                                       float speechRmsThreshold,
                                                       const std::optional<std::unordered_set<int>>& spliceSafeTokenIds,
                                                       const Vocabulary& vocabulary, std::optional<Language> language,
                                                       std::stop_token stop) const {
    const int minGapFrames = std::max(2, static_cast<int>(minGapSeconds / frameSeconds));
    // Rounded down to whole frames so that a window starting on a frame boundary also ends on one,
    // unless the recording ends first.
    const std::int64_t windowSamples = std::max<std::int64_t>(chunkProcessorSeamGapsFrame, (maxModelSamples - 160) / chunkProcessorSeamGapsFrame * chunkProcessorSeamGapsFrame);
    if (tokens.size() < 2) return tokens;

    std::vector<ChunkToken> current = tokens;
    // Keyed by the gap's first frame and kept across passes, so a gap that yielded nothing is not
    // decoded again.
    std::set<int> attempted;
    int attempts = 0;
    // Dereferences the optional, so call it only where spliceSafeTokenIds is known to hold a set.
    const auto isSafe = [&](const ChunkToken& token) { return spliceSafeTokenIds->contains(token.token); };

    for (int pass = 0; pass < maxPasses; ++pass) {
        // This is a reference, not a copy: recovered tokens wait in found, because inserting them
        // during the scan would shift the indexes and could invalidate the anchors.
        const std::vector<ChunkToken>& snapshot = current;
        std::vector<ChunkToken> found;
        for (std::size_t j = 0; j + 1 < snapshot.size() && attempts < maxAttempts; ++j) {
            // A token without a duration still occupies one frame: at frame 100 with duration 0,
            // the gap starts at 101.
            const int gapStart = snapshot[j].timestamp + std::max(snapshot[j].duration, 1);
            const int gapEnd = snapshot[j + 1].timestamp;
            if (gapEnd - gapStart < minGapFrames || attempted.contains(gapStart)) continue;
            const std::int64_t s0 = static_cast<std::int64_t>(gapStart) * chunkProcessorSeamGapsFrame;
            const std::int64_t s1 = std::min(totalSamples, static_cast<std::int64_t>(gapEnd) * chunkProcessorSeamGapsFrame);
            if (s0 >= s1) continue;
            if (speechLikeSeconds(s0, s1, speechRmsThreshold) < speechLikeMinimum) continue;
            // Recorded only after the energy test, so quiet gaps use up no attempt.
            attempted.insert(gapStart);

            // The first window starts at the gap, the second is centred on it and runs only if the
            // first recovers nothing. For a gap of frames 100 to 140 and a window of 180 frames,
            // the second would start at frame 30.
            for (const std::int64_t candidate : {s0, (s0 + s1) / 2 - windowSamples / 2}) {
                // Pulled back to fit the recording, then clamped to 0 for recordings shorter than
                // a window. Frame alignment keeps the division that gives the window's frame
                // offset exact.
                const std::int64_t start =
                    std::max<std::int64_t>(std::min(candidate, totalSamples - windowSamples), 0) / chunkProcessorSeamGapsFrame * chunkProcessorSeamGapsFrame;
                const std::int64_t end = std::min(totalSamples, start + windowSamples);
                if (end <= start) continue;
                TdtDecoderState state(decoderLayers);
                std::vector<float> buffer = read(start, end - start);
                // Padded with zeros to the model's input size, while length still carries the
                // count of real samples.
                buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(maxModelSamples, end - start)), 0.0f);
                const int length = static_cast<int>(end - start);
                const auto inference = worker.executeMLInferenceWithTimings(
                    buffer, length, static_cast<int>(std::ceil(static_cast<double>(length) / chunkProcessorSeamGapsFrame)), state, 0,
                    start + windowSamples >= totalSamples, static_cast<int>(start / chunkProcessorSeamGapsFrame), language, std::nullopt,
                    std::nullopt, stop);
                const auto decoded = detail::hypothesisChunkTokens(inference.hypothesis);
                if (!decoded) continue;
                std::vector<ChunkToken> candidates;
                // Both edge frames are excluded: a gap from 101 to 120 accepts frames 102 to 118.
                for (const ChunkToken& token : *decoded)
                    if (gapStart < token.timestamp && token.timestamp < gapEnd - 1) candidates.push_back(token);

                // The anchors are the nearest words on each side, looking past punctuation that
                // could hide a repeated word. If none is found, the first or last token of the
                // list stands in.
                std::size_t left = 0;
                for (std::size_t k = j; k >= 1; --k) {
                    if (wordLike(vocabulary, snapshot[k])) {
                        left = k;
                        break;
                    }
                }
                std::size_t right = snapshot.size() - 1;
                for (std::size_t k = j + 1; k + 1 < snapshot.size(); ++k) {
                    if (wordLike(vocabulary, snapshot[k])) {
                        right = k;
                        break;
                    }
                }
                const ChunkToken& leftAnchor = snapshot[left];
                const ChunkToken& rightAnchor = snapshot[right];

                auto first = candidates.begin();
                auto last = candidates.end();
                if (spliceSafeTokenIds)
                    while (first != last && !isSafe(*first)) ++first;
                // Drops a second decoding of the word before the gap: with the anchor at frame
                // 100, the same word at 105 goes, but at 107 it stays.
                while (first != last && sameWord(vocabulary, *first, leftAnchor) &&
                       std::abs(first->timestamp - leftAnchor.timestamp) <= anchorFrames)
                    ++first;
                while (first != last && sameWord(vocabulary, *(last - 1), rightAnchor) &&
                       std::abs((last - 1)->timestamp - rightAnchor.timestamp) <= anchorFrames)
                    --last;
                // Dropping anchor repeats can leave an unsafe token or bare punctuation in front,
                // so the start is checked again.
                if (spliceSafeTokenIds) {
                    while (first != last) {
                        if (!isSafe(*first)) {
                            ++first;
                            continue;
                        }
                        const std::string* piece = pieceOf(vocabulary, first->token);
                        if (!piece || piece->empty() || !onlyPunctuationAndSymbols(*piece)) break;
                        ++first;
                    }
                }
                if (first == last) continue;
                logger.info("Seam-gap repair: recovered " + std::to_string(last - first) + " tokens in " +
                            secondsText(gapStart * frameSeconds) + "\u2013" + secondsText(gapEnd * frameSeconds) +
                            " gap");
                found.insert(found.end(), first, last);
                break;
            }
            // Counts gaps, not windows, so one attempt may cost two decodes.
            ++attempts;
        }
        if (found.empty()) return current;
        current.insert(current.end(), found.begin(), found.end());
        // Restores the order the next pass relies on; stability keeps tokens that share a frame in
        // decoded order.
        std::stable_sort(current.begin(), current.end(),
                         [](const ChunkToken& a, const ChunkToken& b) { return a.timestamp < b.timestamp; });
    }
    return current;
}

}  // namespace aurivox
