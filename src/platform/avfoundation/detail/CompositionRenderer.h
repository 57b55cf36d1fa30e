#pragma once

#include <filesystem>
#include <stop_token>
#include <vector>

#include "platform/avfoundation/AVMutableComposition.h"

namespace platform::avfoundation::detail {

// Plays every track of a composition from time zero, sums them with no gain change and
// encodes the sum as AAC into an MPEG-4 audio file, as long as the longest track. The output
// takes the highest sample rate among the sources (raised to the next rate AAC takes) and
// their largest channel count, at most 2. Sources at another rate are converted with
// libsoxr; a mono source feeds both channels of a stereo output, a stereo or wider source
// feeding a mono output is averaged, and a source wider than a stereo output puts the mean
// of its even channels on the left and of its odd channels on the right.
//
// Decoding and mixing run on a worker thread ahead of the encoder, a few blocks at most.
class CompositionRenderer {
public:
    static constexpr AVAudioFrameCount blockFrames = 8192;

    explicit CompositionRenderer(const AVMutableComposition& composition) : composition_(composition) {}

    // Throws AVFoundationError: invalidTimeRange (nothing to export), a source's open or read
    // error, the encoder's errors, cancelled (stop requested). A file left at `output` by a
    // failure is removed.
    void render(const std::filesystem::path& output, std::stop_token stop) const;

    struct OutputShape {
        double sampleRate = 0;
        AVAudioChannelCount channels = 0;
    };
    // The output's rate and channel count for sources of these rates and channel counts.
    static OutputShape outputShape(const std::vector<OutputShape>& sources);

private:
    void renderInto(const std::filesystem::path& output, std::stop_token stop) const;

    AVMutableComposition composition_;
};

}  // namespace platform::avfoundation::detail
