#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace mirelo {

// When a capture file's first sample was heard, told from the buffers written to it: each
// buffer says when its own first frame was heard (as the audio server timed it, else as it
// arrived), and less the audio written before it, that is a moment for the file's first
// sample. The estimate is the median of those of the first buffers, so that neither a late
// first buffer (a loaded machine, a busy process) nor a buffer timed badly moves it, and a
// buffer lost later on cannot either.
//
// Times are on the continuous clock (platform::foundation::ContinuousClock), so that two
// captures of the same moment compare whatever the wall clock does. Not thread-safe: its owner
// guards it.
class TrackStart {
public:
    // One buffer of `seconds` of audio, written to the file after those before it, whose first
    // frame was heard at `heardAt`.
    void written(std::chrono::nanoseconds heardAt, double seconds);
    // The estimate; none before the first buffer.
    std::optional<std::chrono::nanoseconds> at() const;

private:
    static constexpr std::size_t countedBuffers = 25;

    double writtenSeconds_ = 0;
    std::vector<std::chrono::nanoseconds> moments_;
};

}  // namespace mirelo
