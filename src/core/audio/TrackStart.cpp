/*
 * Collects one guess of the file's start per early buffer and answers with their median.
 */
#include "core/audio/TrackStart.h"

#include <algorithm>

namespace mirelo {

void TrackStart::written(std::chrono::nanoseconds heardAt, double seconds) {
    if (!(seconds > 0)) return;
    // A buffer heard at 10.2 s after 0.2 s of audio gives 10.0 s.
    if (moments_.size() < countedBuffers)
        moments_.push_back(heardAt - std::chrono::duration_cast<std::chrono::nanoseconds>(
                                         std::chrono::duration<double>(writtenSeconds_)));
    writtenSeconds_ += seconds;
}

std::optional<std::chrono::nanoseconds> TrackStart::at() const {
    if (moments_.empty()) return std::nullopt;
    // nth_element reorders, so it works on a copy; an even count yields the upper middle.
    auto sorted = moments_;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    return *middle;
}

}  // namespace mirelo
