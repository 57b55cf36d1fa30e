#include "platform/speech/detail/SilenceGate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::speech::detail {

namespace {

// The last anchor at or before `decoderSample`, in a list kept in decoder order.
template <typename Anchors>
auto silenceGateAnchorAfter(const Anchors& anchors, std::int64_t decoderSample) {
    return std::upper_bound(anchors.begin(), anchors.end(), decoderSample,
                            [](std::int64_t value, const auto& anchor) { return value < anchor.decoder; });
}

}  // namespace

SilenceGate::SilenceGate(std::int64_t kept, double quietAmplitude)
    : kept_(std::max<std::int64_t>(kept, 0)),
      threshold_(static_cast<std::int64_t>(std::floor(std::max(quietAmplitude, 0.0)))),
      frameThreshold_(static_cast<std::int64_t>(std::floor(std::max(quietAmplitude, 0.0) * std::max(quietAmplitude, 0.0) *
                                                           static_cast<double>(frameSamples)))),
      stretch_(kept_),
      silenceGiven_(kept_),
      decoder_(kept_) {
    // The silence heard before the track maps onto the moments before it.
    anchors_.push_back({0, -kept_});
}

void SilenceGate::pass(std::span<const std::int16_t> samples, std::vector<std::int16_t>& out) {
    for (const std::int16_t sample : samples) {
        ahead_.push_back(sample);
        aheadEnergy_ += static_cast<std::int64_t>(sample) * sample;
        ++received_;
        if (static_cast<std::int64_t>(ahead_.size()) >= frameSamples) decideFront(out);
    }
}

void SilenceGate::flush(std::vector<std::int16_t>& out) {
    while (!ahead_.empty()) decideFront(out);
    // A quiet stretch that ends the track goes on as it was.
    out.insert(out.end(), held_.begin(), held_.end());
    decoder_ += static_cast<std::int64_t>(held_.size());
    held_.clear();
}

void SilenceGate::decideFront(std::vector<std::int16_t>& out) {
    const std::int16_t sample = ahead_.front();
    // The frame the sample begins: the samples after it that have come (all of a frame but at
    // the track's end).
    const auto window = static_cast<std::int64_t>(ahead_.size());
    const bool loud = std::abs(static_cast<int>(sample)) > threshold_ &&
                      aheadEnergy_ * frameSamples > frameThreshold_ * window;
    aheadEnergy_ -= static_cast<std::int64_t>(sample) * sample;
    ahead_.pop_front();
    decide(sample, loud, out);
}

void SilenceGate::decide(std::int16_t sample, bool loud, std::vector<std::int16_t>& out) {
    if (!loud) {
        ++stretch_;
        if (stretch_ <= kept_) {
            held_.push_back(sample);
        } else if (silenceGiven_ < kept_) {
            // The stretch is long: the decoder hears silence in its place, as long as it may.
            out.insert(out.end(), static_cast<size_t>(kept_ - silenceGiven_), 0);
            decoder_ += kept_ - silenceGiven_;
            silenceGiven_ = kept_;
            held_.clear();
        }
    } else {
        if (stretch_ > kept_) {
            // The silence heard in the stretch's place maps onto its last moments, before the
            // sound that ends it.
            const Anchor resumed{decoder_ - silenceGiven_, decided_ - silenceGiven_};
            while (!anchors_.empty() && anchors_.back().decoder >= resumed.decoder) anchors_.pop_back();
            anchors_.push_back(resumed);
        } else {
            out.insert(out.end(), held_.begin(), held_.end());
            decoder_ += static_cast<std::int64_t>(held_.size());
        }
        held_.clear();
        stretch_ = 0;
        silenceGiven_ = 0;
        out.push_back(sample);
        ++decoder_;
    }
    ++decided_;
}

std::int64_t SilenceGate::trackSample(std::int64_t decoderSample) const {
    const auto after = silenceGateAnchorAfter(anchors_, decoderSample);
    if (after == anchors_.begin()) return 0;
    const Anchor& anchor = *(after - 1);
    return std::clamp<std::int64_t>(anchor.track + (decoderSample - anchor.decoder), 0, received_);
}

void SilenceGate::forgetBefore(std::int64_t decoderSample) {
    const auto after = silenceGateAnchorAfter(anchors_, decoderSample);
    if (after - anchors_.begin() > 1) anchors_.erase(anchors_.begin(), after - 1);
}

}  // namespace platform::speech::detail
