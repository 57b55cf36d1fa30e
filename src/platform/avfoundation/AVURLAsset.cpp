/*
 * Opens the audio file on the first request and describes it as a single track whose duration
 * comes from its frame count and sample rate. Both public loaders call load() first, then rethrow
 * the kept failure or answer from the kept track.
 */
#include "platform/avfoundation/AVURLAsset.h"

#include <cmath>
#include <limits>

#include "platform/avfoundation/AVAudioFile.h"
#include "platform/avfoundation/AVFoundationError.h"

namespace platform::avfoundation {

void AVURLAsset::load() const {
    if (loaded_) return;
    // Set before the attempt, so a failed open is not tried again: a file that appears later still
    // gives the first failure.
    loaded_ = true;
    try {
        AVAudioFile file = AVAudioFile::forReading(url_);
        const AVAudioFormat& format = file.processingFormat();
        AVAssetTrack track;
        track.assetURL = url_;
        track.sampleRate = format.sampleRate();
        track.channelCount = format.channelCount();
        // Whole-number rates give exact times in frames; others fall back to microseconds.
        const double rate = format.sampleRate();
        // 441000 frames at 44100 Hz become exactly 441000/44100, or 10 s. The upper limit keeps
        // the cast to a 32-bit timescale in range.
        if (rate == std::floor(rate) && rate <= std::numeric_limits<std::int32_t>::max())
            track.timeRange.duration = CMTime::make(file.length(), static_cast<std::int32_t>(rate));
        else
            track.timeRange.duration = CMTime::withSeconds(static_cast<double>(file.length()) / rate, 1000000);
        track_ = track;
    } catch (const AVFoundationError&) {
        failure_ = std::current_exception();
    }
}

std::vector<AVAssetTrack> AVURLAsset::loadTracks(AVMediaType mediaType) const {
    load();
    if (failure_) std::rethrow_exception(failure_);
    if (mediaType != AVMediaTypeAudio || !track_) return {};
    return {*track_};
}

CMTime AVURLAsset::loadDuration() const {
    load();
    if (failure_) std::rethrow_exception(failure_);
    return track_ ? track_->timeRange.duration : CMTime::zero();
}

}  // namespace platform::avfoundation
