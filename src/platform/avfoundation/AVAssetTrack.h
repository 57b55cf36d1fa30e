#pragma once

#include "platform/avfoundation/AVAudioFormat.h"
#include "platform/avfoundation/AVMediaType.h"
#include "platform/avfoundation/CMTimeRange.h"
#include "platform/foundation/Url.h"

namespace platform::avfoundation {

// One track of an asset: an audio file's audio, spanning timeRange (from zero for the file's
// length), in the file's processing format.
struct AVAssetTrack {
    foundation::Url assetURL;
    CMPersistentTrackID trackID = 1;
    AVMediaType mediaType = AVMediaTypeAudio;
    CMTimeRange timeRange;
    double sampleRate = 0;
    AVAudioChannelCount channelCount = 0;
};

}  // namespace platform::avfoundation
