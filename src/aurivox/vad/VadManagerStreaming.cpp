// Speech start and end events of a live stream, one chunk at a time.
#include <algorithm>
#include <cmath>

#include "aurivox/vad/VadManager.h"

namespace aurivox {
namespace {

// Seconds of a stream position rounded to `decimals` places, halves away from zero. When the
// scaled value is no longer finite, more decimals than a double holds were asked for, and the
// unrounded seconds are the answer.
double roundedSeconds(std::int64_t sampleIndex, int decimals) {
    const double seconds = static_cast<double>(sampleIndex) / VadManager::sampleRate;
    const double scale = std::pow(10.0, decimals);
    const double scaled = seconds * scale;
    if (!std::isfinite(scaled) || scale == 0) return seconds;
    return std::round(scaled) / scale;
}

}  // namespace

VadStreamResult VadManager::processStreamingChunk(std::span<const float> chunk, const VadStreamState& state,
                                                  const VadSegmentationConfig& config, bool returnSeconds,
                                                  int timeResolution) {
    VadResult step;
    {
        std::lock_guard lock(mutex_);
        step = processChunkLocked(chunk, state.modelState);
    }
    const float p = step.probability;
    const auto length = static_cast<std::int64_t>(chunk.size());
    const std::int64_t position = state.processedSamples + length;

    float threshold = config_.defaultThreshold;
    float negative = 0;
    if (const auto given = config.negativeThreshold()) {
        negative = *given;
        threshold = std::min(negative + config.negativeThresholdOffset(), 1.0f);
    } else {
        negative = std::max(threshold - config.negativeThresholdOffset(), 0.01f);
    }
    const std::int64_t pad = samplesOf(config.speechPadding());
    const std::int64_t minSilence = samplesOf(config.minSilenceDuration());

    VadStreamResult result;
    result.probability = p;
    result.state = {std::move(step.outputState), state.triggered, state.tempEndSample, position};
    auto& next = result.state;
    std::optional<VadStreamEvent> event;
    if (p >= threshold) {
        if (!next.triggered) {
            next.triggered = true;
            event = VadStreamEvent{VadStreamEvent::Kind::speechStart, std::max<std::int64_t>(0, position - pad - length),
                                   std::nullopt};
        }
        next.tempEndSample.reset();
    } else if (p < negative && next.triggered) {
        const std::int64_t silenceStart = next.tempEndSample.value_or(position);
        if (position - silenceStart < minSilence) {
            next.tempEndSample = silenceStart;
        } else {
            next.triggered = false;
            next.tempEndSample.reset();
            event = VadStreamEvent{VadStreamEvent::Kind::speechEnd,
                                   std::max<std::int64_t>(0, silenceStart + pad - length), std::nullopt};
        }
    }
    // Between the thresholds, NaN, or low outside speech: nothing changes.
    if (event && returnSeconds) event->time = roundedSeconds(event->sampleIndex, timeResolution);
    result.event = event;
    return result;
}

}  // namespace aurivox
