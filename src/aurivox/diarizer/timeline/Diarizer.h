#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "aurivox/diarizer/timeline/DiarizerSpeaker.h"
#include "aurivox/diarizer/timeline/DiarizerTimeline.h"
#include "aurivox/diarizer/timeline/DiarizerTimelineUpdate.h"

namespace aurivox {

// The speech package's interface of the streaming diarizers that feed a DiarizerTimeline.
// Not the application's own diarizer interface (mirelo::Diarizer). What each call does in
// detail — the progress numbers, enrolment, when process() has nothing to apply — is the
// implementing diarizer's.
class Diarizer {
public:
    // Three counts whose meaning the implementing diarizer states.
    using ProgressCallback = std::function<void(std::int64_t, std::int64_t, std::int64_t)>;

    virtual ~Diarizer() = default;

    // The models are loaded and the diarizer can process.
    virtual bool isAvailable() const = 0;
    // Output frames produced so far.
    virtual std::int64_t numFramesProcessed() const = 0;
    // The input sample rate the diarizer works at; absent until it can tell.
    virtual std::optional<std::int64_t> targetSampleRate() const = 0;
    // Output frames per second; absent until known.
    virtual std::optional<double> modelFrameHz() const = 0;
    // Speaker slots of the model; absent until known.
    virtual std::optional<std::int64_t> numSpeakers() const = 0;
    // The timeline this diarizer feeds (shared with the caller).
    virtual std::shared_ptr<DiarizerTimeline> timeline() const = 0;

    // Buffers audio for later processing; an absent source rate means the target rate.
    virtual void addAudio(std::span<const float> samples, std::optional<double> sourceSampleRate) = 0;
    // Processes what was buffered; absent when there was nothing to apply.
    virtual std::optional<DiarizerTimelineUpdate> process() = 0;
    // addAudio, then process.
    virtual std::optional<DiarizerTimelineUpdate> process(std::span<const float> samples,
                                                          std::optional<double> sourceSampleRate) = 0;
    // A whole recording, as samples or as an audio file.
    virtual std::shared_ptr<DiarizerTimeline> processComplete(std::span<const float> samples,
                                                              std::optional<double> sourceSampleRate,
                                                              std::optional<bool> keepingEnrolledSpeakers,
                                                              bool finalizeOnCompletion,
                                                              ProgressCallback progressCallback) = 0;
    virtual std::shared_ptr<DiarizerTimeline> processComplete(const std::filesystem::path& audioFile,
                                                              std::optional<bool> keepingEnrolledSpeakers,
                                                              bool finalizeOnCompletion,
                                                              ProgressCallback progressCallback) = 0;
    // Back to the start of a stream, timeline included.
    virtual void reset() = 0;
    // Releases the models; afterwards the diarizer is not available.
    virtual void cleanup() = 0;
    virtual std::shared_ptr<DiarizerSpeaker> enrollSpeaker(std::span<const float> samples,
                                                           std::optional<double> sourceSampleRate,
                                                           std::optional<std::string> named,
                                                           bool overwritingAssignedSpeakerName) = 0;
    // Ends the stream.
    virtual std::optional<DiarizerTimelineUpdate> finalizeSession() = 0;
};

}  // namespace aurivox
