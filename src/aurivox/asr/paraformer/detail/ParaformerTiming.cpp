/*
 * Turns CIF weights, token pieces and samples into timed text segments. The weights are stretched
 * to 20 ms steps and summed until they fire, which gives a time per token and one closing time. An
 * energy envelope of the samples then supplies runs of sound, and the tokens are walked in order,
 * each taking the run nearest its time or a span derived from the firing times. The end of one
 * token is where the search for the next begins, so the order of that walk matters. Continuation
 * pieces are merged last, once the single tokens have their spans.
 */
#include "aurivox/asr/paraformer/detail/ParaformerTiming.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "aurivox/asr/paraformer/ParaformerConfig.h"
#include "aurivox/shared/ASRConstants.h"

namespace aurivox::detail {
namespace {

constexpr double weightStepSeconds = 0.02;  // one CIF weight covers three 20 ms steps
constexpr int stepsPerWeight = 3;
// Slightly under 1 so that float weights meant to add up to exactly one still fire when rounding
// leaves the sum a little short.
constexpr float fireThreshold = 0.9999f;
constexpr double envelopeHopSeconds = 0.01;
constexpr int smoothingWindow = 3;
constexpr float energyPercentile = 0.1f;
constexpr float energyFactor = 2.5f;
constexpr float energyFloor = 0.0001f;
constexpr int shortestRun = 3;  // envelope frames
constexpr double fallbackTypical = 0.6;
constexpr double longTypical = 0.4;
constexpr double shortestSpan = 0.1;

// A run of envelope frames above the threshold: its first frame and the frame it ends at
// (the first frame below it, or the last frame searched when the run reaches it).
struct Run {
    int start = 0;
    int end = 0;
};

// Needs `first` at 0 or above and `last` inside the envelope, as frames are read unchecked. With
// frames 4 to 6 loud and 7 quiet the run is {4, 7}, whose length of 3 is just enough; two loud
// frames are dropped.
std::vector<Run> energyRuns(const std::vector<float>& envelope, int first, int last, float threshold) {
    std::vector<Run> runs;
    int open = -1;  // the first frame of the run being scanned; -1 outside a run
    for (int frame = first; frame <= last; ++frame) {
        const bool loud = envelope[static_cast<std::size_t>(frame)] > threshold;
        if (loud && open < 0) open = frame;
        if (!loud && open >= 0) {
            if (frame - open >= shortestRun) runs.push_back({open, frame});
            open = -1;
        }
    }
    // A run still open at the last frame has no quiet frame to end at, so `last` itself becomes
    // its end and the length test adds one. Loud frames 4 to 6 with `last` at 6 give {4, 6}.
    if (open >= 0 && last - open + 1 >= shortestRun) runs.push_back({open, last});
    return runs;
}

struct Timed {
    std::string piece;
    double start = 0;
    double end = 0;
};

bool endsWithContinuation(const std::string& text) { return text.ends_with("@@"); }

std::string withoutLeadingMark(std::string text) {
    const std::string_view mark = ASRConstants::sentencePieceWordBoundary;
    if (text.starts_with(mark)) text.erase(0, mark.size());
    return text;
}

}  // namespace

// Taking off 1 instead of clearing the sum carries the remainder forward, so rounding does not
// drift the later fires. Four weights of 0.5 fire at indices 1 and 3. An index fires at most once,
// so the excess of a large weight is spent on the following indices.
std::vector<int> ParaformerTiming::cifWoHiddenFireIndices(const std::vector<float>& alphas, float threshold) {
    std::vector<int> fires;
    float sum = 0.0f;
    for (std::size_t i = 0; i < alphas.size(); ++i) {
        sum += alphas[i];
        if (sum >= threshold) {
            fires.push_back(static_cast<int>(i));
            sum -= 1.0f;
        }
    }
    return fires;
}

// At 16 kHz and 10 ms a hop is 160 samples: 1,000 samples give 6 values and the last 40 samples
// are left out. Frame k then starts at k × 10 ms, which the conversion between frames and seconds
// relies on.
std::vector<float> ParaformerTiming::energyEnvelope(const std::vector<float>& audio, int sampleRate, double hopSec) {
    const auto hop = static_cast<std::size_t>(std::lround(sampleRate * hopSec));
    std::vector<float> envelope;
    if (hop == 0 || audio.size() <= hop) return envelope;
    const std::size_t count = audio.size() / hop;
    envelope.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        float sum = 0.0f;
        for (std::size_t i = k * hop; i < (k + 1) * hop; ++i) sum += audio[i] * audio[i];
        envelope.push_back(std::sqrt(sum / static_cast<float>(hop)));
    }
    return envelope;
}

// The mean divides by the number of values really summed, so the ends are not pulled down: {3, 6,
// 9, 12} with a window of 3 becomes {4.5, 6, 9, 10.5}. Results go to a separate list because later
// means still need the unsmoothed neighbours.
std::vector<float> ParaformerTiming::smooth(const std::vector<float>& values, int window) {
    if (values.size() <= static_cast<std::size_t>(std::max(window, 0))) return values;
    const auto reach = static_cast<std::ptrdiff_t>(window / 2);
    const auto count = static_cast<std::ptrdiff_t>(values.size());
    std::vector<float> smoothed(values.size());
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, i - reach);
        const std::ptrdiff_t to = std::min(count - 1, i + reach);
        float sum = 0.0f;
        for (std::ptrdiff_t j = from; j <= to; ++j) sum += values[static_cast<std::size_t>(j)];
        smoothed[static_cast<std::size_t>(i)] = sum / static_cast<float>(to - from + 1);
    }
    return smoothed;
}

// Works on its own copy, so sorting leaves the caller's time order intact. No interpolation takes
// place: for four values and q = 0.5 the index is trunc(1.5) = 1, the lower of the two middle
// values.
float ParaformerTiming::percentile(std::vector<float> values, float q) {
    if (values.empty()) return 0.0f;
    std::sort(values.begin(), values.end());
    const auto last = static_cast<long>(values.size()) - 1;
    const long index = std::clamp(static_cast<long>(q * static_cast<float>(last)), 0L, last);
    return values[static_cast<std::size_t>(index)];
}

std::vector<TimestampedSegment> ParaformerTiming::segments(const std::vector<std::string>& tokens,
                                                           const std::vector<float>& alphas,
                                                           const std::vector<float>& audio) {
    if (tokens.empty()) return {};
    const int tokenCount = static_cast<int>(tokens.size());

    std::vector<float> weights;
    weights.reserve(alphas.size() * stepsPerWeight + 1);
    for (const float alpha : alphas)
        for (int step = 0; step < stepsPerWeight; ++step) weights.push_back(alpha);
    // The extra weight at the end helps the sum reach one more fire, the closing time after the
    // last token.
    weights.push_back(ParaformerConfig::cifTailThreshold);

    std::vector<int> fires = cifWoHiddenFireIndices(weights, fireThreshold);
    if (static_cast<int>(fires.size()) != tokenCount + 1) {
        // Rescaled once so that the weights fire once per token and once at the end.
        float total = 0.0f;
        for (const float weight : weights) total += weight;
        // Makes the weights add up to the wanted number of fires: 3 tokens with a total of 5 give
        // a scale of 4 / 5 = 0.8. The lower bound on the total avoids a division by zero when the
        // weights are all zero.
        const float scale = static_cast<float>(tokenCount + 1) / std::max(total, 0.000001f);
        for (float& weight : weights) weight *= scale;
        fires = cifWoHiddenFireIndices(weights, fireThreshold);
    }
    // A span needs a start and a closing fire, so a single fire yields nothing.
    if (fires.size() < 2) return {};
    std::vector<double> times;
    times.reserve(fires.size());
    for (const int fire : fires) times.push_back(fire * weightStepSeconds);

    const std::vector<float> envelope =
        smooth(energyEnvelope(audio, ParaformerConfig::sampleRate, envelopeHopSeconds), smoothingWindow);
    // The threshold follows the quiet tenth of the audio: a level of 0.002 there gives 0.005. The
    // floor keeps digital silence, where that level is 0, from making the faintest noise count as
    // sound.
    const float threshold =
        envelope.empty() ? energyFloor : std::max(energyFactor * percentile(envelope, energyPercentile), energyFloor);

    // The count may still differ after rescaling. The last fire only closes a span, and the token
    // count bounds the index into `tokens`; tokens beyond the fires get no segment.
    const int segmentCount = std::min(static_cast<int>(fires.size()) - 1, tokenCount);
    double typical = fallbackTypical;
    if (segmentCount >= 2) {
        std::vector<float> gaps;
        for (int k = 1; k < segmentCount; ++k)
            gaps.push_back(static_cast<float>(times[static_cast<std::size_t>(k)] - times[static_cast<std::size_t>(k - 1)]));
        // Twice the median distance between token starts, leaving out the closing fire; it only
        // limits the span of the last token.
        typical = 2.0f * percentile(gaps, 0.5f);
    }
    const double duration = static_cast<double>(audio.size()) / ParaformerConfig::sampleRate;
    const int envelopeCount = static_cast<int>(envelope.size());

    std::vector<Timed> timed;
    double previousEnd = 0;
    for (int k = 0; k < segmentCount; ++k) {
        const double at = times[static_cast<std::size_t>(k)];
        double span = 0;
        if (k < segmentCount - 1) {
            span = times[static_cast<std::size_t>(k + 1)] - at;
        } else {
            // The last token is held to the typical span, but not below 0.4 s unless the audio
            // ends sooner. A typical span of 0.3 s with 2 s left gives 0.4 s, one of 0.7 s gives
            // 0.7 s.
            span = typical > longTypical ? std::min(typical, duration - at) : std::min(duration - at, longTypical);
        }
        // Looks past the expected end, since sound may lag behind the weights: a token at 1.0 s
        // with a span of 0.2 s is searched up to 1.45 s.
        const double searchEnd = std::min(at + 1.5 * span + 0.15, duration);

        std::optional<Run> snapped;
        if (!envelope.empty() && previousEnd < searchEnd) {
            const int first = std::max(0, static_cast<int>(previousEnd / envelopeHopSeconds));
            if (first < envelopeCount) {
                const int last =
                    std::min(std::max(static_cast<int>(searchEnd / envelopeHopSeconds), first), envelopeCount - 1);
                // Both sides are doubled so that run midpoints compare as integers. For a token at
                // 0.5 s the centre is 100; run {46, 52} is 2 away and {53, 60} is 13 away, so the
                // first wins. On a tie the earlier run stays.
                const int centre = 2 * static_cast<int>(at / envelopeHopSeconds);
                for (const Run& run : energyRuns(envelope, first, last, threshold)) {
                    if (!snapped || std::abs(run.start + run.end - centre) < std::abs(snapped->start + snapped->end - centre))
                        snapped = run;
                }
            }
        }
        double start = 0;
        double end = 0;
        if (snapped) {
            start = snapped->start * envelopeHopSeconds;
            end = snapped->end * envelopeHopSeconds;
        } else {
            // Without a run the token follows the previous one directly instead of using its own
            // fire time, and lasts at least 0.1 s unless the audio ends first.
            start = previousEnd;
            end = span > shortestSpan ? std::min(previousEnd + span, duration) : std::min(previousEnd + shortestSpan, duration);
        }
        timed.push_back({tokens[static_cast<std::size_t>(k)], start, end});
        previousEnd = end;
    }

    std::vector<TimestampedSegment> segments;
    for (std::size_t i = 0; i < timed.size(); ++i) {
        const double start = timed[i].start;
        double end = timed[i].end;
        std::string text = timed[i].piece;
        // The pieces "mo@@" and "del" become one segment "model" with the start of the first and
        // the end of the second. The loop goes on while the joined text still ends in the mark; on
        // the last piece the mark is just removed, and as the text shrinks there the loop ends.
        while (endsWithContinuation(text)) {
            text.resize(text.size() - 2);
            if (i + 1 < timed.size()) {
                ++i;
                text += withoutLeadingMark(timed[i].piece);
                end = timed[i].end;
            }
        }
        text = withoutLeadingMark(std::move(text));
        if (!text.empty()) segments.push_back({std::max(start, 0.0), end, std::move(text)});
    }
    return segments;
}

}  // namespace aurivox::detail
