#pragma once

#include <optional>
#include <vector>

#include "platform/avfoundation/AVAssetTrack.h"
#include "platform/avfoundation/CMTime.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

// An audio file seen as a timed asset. The file is opened on the first load and the result
// (or the failure) kept for later loads. One object serves one thread at a time.
class AVURLAsset {
public:
    explicit AVURLAsset(foundation::Url url) : url_(std::move(url)) {}

    const foundation::Url& url() const { return url_; }
    // The asset's tracks of that media type: one audio track for an audio file, none for
    // another type. Throws AVFoundationError when the file cannot be opened as audio.
    std::vector<AVAssetTrack> loadTracks(AVMediaType mediaType) const;
    // The length of the file's audio (timescale: its sample rate). Throws like loadTracks.
    CMTime loadDuration() const;

private:
    void load() const;

    foundation::Url url_;
    mutable bool loaded_ = false;
    mutable std::optional<AVAssetTrack> track_;
    mutable std::exception_ptr failure_;
};

}  // namespace platform::avfoundation
